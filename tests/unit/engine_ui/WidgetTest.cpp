/*
 * Checks the widgets themselves: slider values, image fill shapes, scroll positions, the wiring
 * done by UiFactory and the canvas's draw list. Pointer handlers are called directly with a
 * hand-made event instead of going through an event system, so what a widget refuses here it
 * refuses by itself. Fill shapes are compared by area, which leaves the number and order of their
 * corners open except where a test looks at single points.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

// Shoelace formula: the cross products of neighbouring points add up to twice the signed area. The
// modulo joins the last point to the first, and the absolute value makes the winding direction
// irrelevant. An empty polygon gives 0.
float PolygonArea(const std::vector<Vector2>& points)
{
    float twice = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

TEST(SliderTest, ValueIsClampedRoundedAndReported)
{
    TestWorld world;
    Slider* slider
        = UiFactory::CreateSlider(UiFactory::CreateCanvas("Canvas"), "sliderCoin", UiLayout::Center({500, 40}), 0, 10);
    std::vector<float> heard;
    slider->onValueChanged.Add([&heard](float value) { heard.push_back(value); });

    struct Case {
        bool whole;
        float set;
        float expected;
    };
    // Values are clamped to 0 to 10 and, for whole numbers, rounded to the nearest: 3.6 gives 4
    // and 3.4 gives 3.
    const Case cases[]
        = {{false, 3.25f, 3.25f}, {false, 12, 10}, {false, -1, 0}, {true, 3.6f, 4}, {true, 3.4f, 3}, {true, 99, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << (c.whole ? " whole" : ""));
        slider->wholeNumbers = c.whole;
        // Starts from a value that no case expects, even if it is rounded to 5 or 6, so the
        // SetValue below is a real change and has to report exactly once.
        slider->SetValueWithoutNotify(5.5f);
        heard.clear();
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.expected);
        EXPECT_FLOAT_EQ(slider->ReadValue(), c.expected);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_FLOAT_EQ(heard[0], c.expected);
    }
    heard.clear();
    slider->SetValue(slider->Value());
    EXPECT_TRUE(heard.empty()) << "no change, no call";
}

TEST(SliderTest, FillAndHandleFollowTheValueAndThePointerSetsIt)
{
    TestWorld world;
    Slider* slider
        = UiFactory::CreateSlider(UiFactory::CreateCanvas("Canvas"), "s", UiLayout::Center({500, 40}), 0, 1, 0.25f);
    // The fill is sized through its anchor: a quarter of the 500-wide track is the 125 units
    // checked below.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);
    EXPECT_NEAR(slider->fillRect->WorldRect().width, 125.0f, 1e-3f);

    PointerEvent press;
    press.position = {290 + 400, 960}; // 80% along the 500-wide track starting at x 290
    slider->OnPointerDown(press);
    EXPECT_NEAR(slider->Value(), 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, slider->Value());

    slider->interactable = false;
    // The left end of the track would mean 0, so an accepted drag would show.
    press.position = {290, 960};
    slider->OnDrag(press);
    EXPECT_NEAR(slider->Value(), 0.8f, 1e-4f);
}

TEST(ImageTest, FillAmountIsClampedAndShapesTheVisiblePart)
{
    TestWorld world;
    Image* bar = UiFactory::CreateFilledImage(
        UiFactory::CreateCanvas("Canvas"), "fillMask", "", UiLayout::Center({200, 100}), FillMethod::Horizontal, 0.25f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.25f);
    // The nearest float is just above 1, the kind of overshoot that a computed ratio can produce;
    // it has to come back as exactly 1.
    bar->SetFillAmount(1.0000001f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);
    bar->SetFillAmount(-3);
    EXPECT_FLOAT_EQ(bar->ReadValue(), 0.0f);
    EXPECT_TRUE(bar->FillPolygon().empty());

    // Centred on the origin with an area of 20000, so a quarter is 5000 and the sign of a
    // coordinate tells which half a point is in.
    const Rect rect{-100, -50, 200, 100};
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float area;
    };
    // An eighth from the bottom runs from the middle of the bottom edge to a corner: a triangle of
    // 100 * 50 / 2 = 2500, exactly an eighth of the area although the rect is twice as wide as it
    // is high.
    const Case cases[] = {
        {FillMethod::Horizontal, Image::kOriginLeft, 0.25f, 5000},
        {FillMethod::Vertical, Image::kOriginTop, 0.5f, 10000},
        {FillMethod::Radial360, Image::kRadialTop, 0.25f, 5000},
        {FillMethod::Radial360, Image::kRadialBottom, 0.125f, 2500},
        {FillMethod::Radial360, Image::kRadialLeft, 0.625f, 12500}, // sweeps are even in the square's angles
        {FillMethod::Radial360, Image::kRadialRight, 1.0f, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " amount " << c.amount);
        const auto polygon = Image::FillPolygonFor(rect, ImageType::Filled, c.method, c.origin, true, c.amount);
        EXPECT_NEAR(PolygonArea(polygon), c.area, 1.0f);
    }
    // A bar filling from the right keeps its right edge.
    const auto fromRight
        = Image::FillPolygonFor(rect, ImageType::Filled, FillMethod::Horizontal, Image::kOriginRight, true, 0.5f);
    // Half of 200 units is left, from x 0 to 100. These two checks rely on the polygon starting
    // with its left corner, followed by its right one.
    EXPECT_FLOAT_EQ(fromRight[0].x, 0.0f);
    EXPECT_FLOAT_EQ(fromRight[1].x, 100.0f);
    // Clockwise from the top, a quarter covers the top-right part.
    const auto quarter
        = Image::FillPolygonFor(rect, ImageType::Filled, FillMethod::Radial360, Image::kRadialTop, true, 0.25f);
    // The rect is centred on the origin, so the top-right part has no negative coordinates; the
    // tolerance allows for points on the axes.
    for (const Vector2& point : quarter) {
        EXPECT_GT(point.x, -1e-3f);
        EXPECT_GT(point.y, -1e-3f);
    }
}

TEST(ScrollRectTest, NormalizedPositionRoundTripsAndDragsStayInRange)
{
    TestWorld world;
    ScrollRect* scroll = UiFactory::CreateScrollView(
        UiFactory::CreateCanvas("Canvas"), "scrollView", UiLayout::Center({600, 400}), {1200, 1000}, true, true);
    for (const float position : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(position);
        // The axes get opposite values, so mixing them up would show at every position but 0.5.
        scroll->SetNormalizedPosition({1.0f - position, position});
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), position, 1e-4f);
        EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1.0f - position, 1e-4f);
    }
    scroll->SetVerticalNormalizedPosition(1.0f);
    // Position 1 lines up the top edges of content and view, and 0 the bottom edges.
    const Rect view = scroll->ViewportRect();
    EXPECT_NEAR(scroll->content->WorldRect().YMax(), view.YMax(), 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(scroll->content->WorldRect().YMin(), view.YMin(), 1e-3f);
    scroll->SetVerticalNormalizedPosition(7.0f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4f);

    // Dragging the content up scrolls towards the bottom; it never runs past the end.
    scroll->SetNormalizedPosition({0, 1});
    PointerEvent drag;
    // The content is 600 units taller than the view, so 300 units up is half the range: 1 - 300 /
    // 600 = 0.5.
    drag.delta = {0, 300};
    scroll->OnDrag(drag);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4f);
    drag.delta = {0, 5000};
    scroll->OnDrag(drag);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
    scroll->SetEnabled(false);
    // This would scroll back to 0.5 if the disabled view still listened.
    drag.delta = {0, -300};
    scroll->OnDrag(drag);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(scroll->ReadValue(), scroll->VerticalNormalizedPosition());
}

TEST(UiFactoryTest, WidgetsAreNamedReadableAndWired)
{
    TestWorld world;
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    GameObject* panel = UiFactory::CreatePanel(canvas, "PaneHome");
    Button* button
        = UiFactory::CreateButton(panel, "BtnUpdatePower", "UPGRADE", UiLayout::At({0.5f, 0}, {400, 120}, {0, 80}));
    ScrollRect* scroll = UiFactory::CreateScrollView(panel, "scrollView", UiLayout::Center({600, 400}), {0, 900});

    EXPECT_EQ(button->gameObject().Name(), "BtnUpdatePower");
    EXPECT_EQ(button->TargetGraphic(), button->GetComponent<Image>());
    // The label is looked up by the child name "Text", so renaming that child in the factory
    // breaks this lookup.
    const auto* label = button->transform().Find("Text")->gameObject().GetComponent<ITextReadable>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->ReadText(), "UPGRADE");
    // The scroll view's own value is its scroll position, not its background image's fill.
    EXPECT_EQ(dynamic_cast<ScrollRect*>(scroll->gameObject().GetComponent<IValueReadable>()), scroll);
    EXPECT_EQ(scroll->content->gameObject().ParentObject(), &scroll->viewport->gameObject());
    // A bottom edge at 80 means that the pivot follows the bottom anchor; with a centred pivot the
    // 120-high button would start at 20.
    EXPECT_NEAR(button->GetComponent<RectTransform>()->WorldRect().y, 80.0f, 1e-3f);
    // Fractions run from the left and from the bottom, so lower right is (1, 0).
    EXPECT_EQ(Text::AlignmentFraction(TextAnchor::LowerRight), (Vector2{1.0f, 0.0f}));
    EXPECT_EQ(Text::AlignmentFraction(TextAnchor::UpperLeft), (Vector2{0.0f, 1.0f}));
}

TEST(CanvasTest, DrawListIsHierarchyOrderWithMaskClips)
{
    TestWorld world;
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    Image* back = UiFactory::CreateImage(canvas, "Back", "bg", UiLayout::Stretch());
    ScrollRect* scroll = UiFactory::CreateScrollView(canvas, "List", UiLayout::Center({600, 400}), {0, 1000});
    Text* row = UiFactory::CreateText(scroll->content.Get(), "Row", "A", 40, UiLayout::Row(100, 1));
    Image* hidden = UiFactory::CreateImage(canvas, "Hidden", "", UiLayout::Stretch());
    // Last in the hierarchy, so it would be the fourth item if inactive objects were drawn.
    hidden->gameObject().SetActive(false);

    const std::vector<UiDrawItem> items = canvas->DrawList();
    // Stops the test on a wrong count, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].graphic, back);
    EXPECT_FALSE(items[0].clip.has_value());
    EXPECT_EQ(items[1].graphic, scroll->GetComponent<Image>());
    EXPECT_EQ(items[2].graphic, row);
    // Has to hold before the clip is dereferenced; reading an empty optional is undefined.
    ASSERT_TRUE(items[2].clip.has_value());
    EXPECT_EQ(*items[2].clip, scroll->ClipRect());
}

} // namespace
