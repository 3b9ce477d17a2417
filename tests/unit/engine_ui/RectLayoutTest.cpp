/*
 * Checks where anchors, pivot, position and size put a rect, and how scale and rotation change it
 * and its children. Expected rects are x, y, width and height in canvas units, measured from the
 * bottom-left corner with y running up. The canvas is 1080 x 1920, which the stretch and centre
 * examples rely on.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::TestWorld;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected; // in a 400 x 200 parent whose bottom-left corner is at (100, 50)
};

TEST(RectLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectInsideItsParent)
{
    TestWorld world;
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    GameObject* parent = UiFactory::CreateGroup(canvas, "Parent", UiLayout::At({0, 0}, {400, 200}, {100, 50}));

    // Size is the parent's size times the anchor span, plus sizeDelta; the pivot then lands on the
    // anchor point plus anchoredPosition. For the top row: width 400 * 1 + 0 = 400 and height 0 +
    // 60 = 60; the pivot is at (300, 250 - 5 = 245), so the corner is (300 - 200, 245 - 60) =
    // (100, 185).
    const LayoutCase cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 40}, {260, 110, 100, 40}},
        {"top-left corner pivot", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {80, 30}, {100, 220, 80, 30}},
        {"bottom-right, pivot at centre", {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {50, 50}, {475, 25, 50, 50}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        {"stretch with 10 margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
        {"top row, fixed height", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 60}, {100, 185, 400, 60}},
        {"half width from the left", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {100, 50, 200, 200}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Children of earlier cases stay under the parent; this does no harm, as a rect is placed
        // from its parent and not from its siblings.
        GameObject* child = GameObject::Create("Child", &parent->transform());
        auto* rect = child->AddComponent<RectTransform>();
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->anchoredPosition = c.anchoredPosition;
        rect->sizeDelta = c.sizeDelta;
        ExpectRect(rect->WorldRect(), c.expected);
    }
}

TEST(RectLayoutTest, CanvasIsItsReferenceSizeAndPlainObjectsFillTheirParent)
{
    TestWorld world;
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    ExpectRect(canvas->GetComponent<RectTransform>()->WorldRect(), {0, 0, 1080, 1920});
    // Gets no RectTransform, so its rect has to come from the parent's.
    GameObject* plain = GameObject::Create("Plain", &canvas->transform());
    ExpectRect(ui_layout::WorldRectOf(*plain), {0, 0, 1080, 1920});
}

TEST(RectLayoutTest, ScaleAndRotationTurnAroundThePivotAndCarryToChildren)
{
    TestWorld world;
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    GameObject* popup = UiFactory::CreateGroup(canvas, "Popup", UiLayout::Center({200, 100}));
    GameObject* inner = UiFactory::CreateGroup(popup, "Inner", UiLayout::Stretch(50, 25, 50, 25));

    // Halving about the centre (540, 960) turns the 200 x 100 popup into 100 x 50 at (490, 935).
    // The inner 100 x 50 rect shrinks with it to 50 x 25.
    popup->transform().SetLocalScale({0.5f, 0.5f});
    ExpectRect(popup->GetComponent<RectTransform>()->WorldRect(), {490, 935, 100, 50});
    ExpectRect(inner->GetComponent<RectTransform>()->WorldRect(), {515, 947.5f, 50, 25});

    popup->transform().SetLocalScale({1, 1});
    popup->transform().SetLocalRotation(90.0f);
    auto* rect = popup->GetComponent<RectTransform>();
    // A turned rect reports its upright bounding box, so 200 x 100 becomes 100 x 200. The corner
    // at (-100, -50) from the pivot turns to (50, -100), which is (590, 860).
    ExpectRect(rect->WorldRect(), {490, 860, 100, 200});
    const auto corners = rect->WorldCorners();
    EXPECT_NEAR(corners[0].x, 590.0f, 1e-3f); // bottom-left corner turned a quarter anticlockwise
    EXPECT_NEAR(corners[0].y, 860.0f, 1e-3f);
    // Both points tell the turned shape from the unturned one, which reached only to y 1010 but
    // out to x 640.
    EXPECT_TRUE(rect->ContainsCanvasPoint({540, 1050}));
    EXPECT_FALSE(rect->ContainsCanvasPoint({620, 960}));
}

TEST(RectLayoutTest, StretchAndOffsetsRoundTrip)
{
    TestWorld world;
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    auto* rect = UiFactory::CreateGroup(canvas, "Panel")->GetComponent<RectTransform>();
    // The margins are left, bottom, right and top: 1080 - 40 - 60 = 980 wide and 1920 - 100 - 20 =
    // 1800 high. OffsetMax is measured from the parent's top-right corner, so margins inwards come
    // out negative.
    rect->Stretch(40, 100, 60, 20);
    ExpectRect(rect->WorldRect(), {40, 100, 980, 1800});
    EXPECT_EQ(rect->OffsetMin(), (Vector2{40, 100}));
    EXPECT_EQ(rect->OffsetMax(), (Vector2{-60, -20}));
    ExpectRect(ui_layout::WorldRectOf(*UiFactory::CreateGroup(canvas, "Same", UiLayout::Stretch(40, 100, 60, 20))),
        rect->WorldRect());
}

} // namespace
