/*
 * Sends pointer events through an EventSystem into buttons and a scroll view, and checks which
 * control reacts and in what order. Pointer calls only queue; a frame of the world delivers them,
 * so the tests run one before looking at the result. The fixture's buttons append to one shared
 * string that is compared whole, so a missing, extra or misplaced call fails the test. Points are
 * in the 1080 x 1920 canvas with y running up, which puts the centre at (540, 960).
 */
#include "engine/ui/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace engine;
using testing_support::TestWorld;

namespace {

/// A world with an event system and a log of what each button heard ("A down", "A click", ...).
class EventSystemTest : public testing::Test {
protected:
    EventSystemTest()
        : events(AddUi(world.Engine()))
    {
    }

    Button* MakeButton(UiParent parent, const std::string& name, const UiLayout& layout)
    {
        // The callbacks copy the name, because the parameter is a reference that may be gone by
        // the time they run.
        Button* button = UiFactory::CreateButton(parent, name, "", layout);
        button->onPointerDown.Add([this, name] { heard += name + " down,"; });
        button->onPointerUp.Add([this, name] { heard += name + " up,"; });
        button->onClick.Add([this, name] { heard += name + " click,"; });
        return button;
    }
    // Clears the log, queues a press and a release at one point and runs a frame, so the returned
    // text covers this tap alone.
    std::string Tap(Vector2 at)
    {
        heard.clear();
        events->PointerDown(at);
        events->PointerUp(at);
        world.Frames(1);
        return heard;
    }

    // Must stay declared before the event system: members are initialised in declaration order,
    // and the constructor builds the event system from this world.
    TestWorld world;
    EventSystem* events;
    std::string heard;
};

TEST_F(EventSystemTest, TheTopMostActiveTargetTakesThePointer)
{
    // A spans x 340 to 740 and B 440 to 640. Both hold the centre, where the later sibling B wins;
    // x 690 is in A only.
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    MakeButton(canvas, "A", UiLayout::Center({400, 400}));
    Button* b = MakeButton(canvas, "B", UiLayout::Center({200, 200}));

    EXPECT_EQ(Tap({540, 960}), "B down,B up,B click,");
    EXPECT_EQ(Tap({540 + 150, 960}), "A down,A up,A click,"); // outside B, inside A
    b->gameObject().SetActive(false);
    EXPECT_EQ(Tap({540, 960}), "A down,A up,A click,");
    EXPECT_EQ(Tap({100, 100}), "");
}

TEST_F(EventSystemTest, HigherSortingOrderCanvasesAreOnTopWhateverTheirCreationOrder)
{
    Canvas* top = UiFactory::CreateCanvas("Top", 5);
    // Created last on purpose: if creation order decided, this canvas would be on top.
    Canvas* bottom = UiFactory::CreateCanvas("Bottom", 0);
    MakeButton(top, "OnTop", UiLayout::Center({200, 200}));
    MakeButton(bottom, "Below", UiLayout::Center({400, 400}));
    EXPECT_EQ(Tap({540, 960}), "OnTop down,OnTop up,OnTop click,");
    top->SetEnabled(false);
    EXPECT_EQ(Tap({540, 960}), "Below down,Below up,Below click,");
}

TEST_F(EventSystemTest, WhatStopsThePointerAndWhatLetsItThrough)
{
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    // Fills the whole canvas, so it hears any tap that the objects above it let through.
    MakeButton(canvas, "Under", UiLayout::Stretch());
    Button* cover = MakeButton(canvas, "Cover", UiLayout::Center({300, 300}));
    GameObject* panel = UiFactory::CreatePanel(canvas, "Panel", UiLayout::At({0, 0}, {200, 200}));
    Text* label = UiFactory::CreateText(cover, "Label", "Go", 40);

    // A button that is not interactable swallows the press and calls nothing.
    cover->interactable = false;
    EXPECT_EQ(Tap({540, 960}), "");
    // The empty log alone could also mean that nothing was hit; the raycast shows that the cover
    // took the pointer.
    EXPECT_EQ(events->Raycast({540, 960}), &cover->gameObject());
    cover->interactable = true;

    // A label does not take the pointer; one that does hands it to the button above it.
    label->raycastTarget = true;
    EXPECT_EQ(Tap({540, 960}), "Cover down,Cover up,Cover click,");
    // The object hit and the control that handles the press differ: the label is hit, its parent
    // button is called.
    EXPECT_EQ(events->Raycast({540, 960}), &label->gameObject());

    // A panel's transparent background blocks; without raycastTarget it lets the pointer through.
    EXPECT_EQ(Tap({50, 50}), "");
    panel->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(Tap({50, 50}), "Under down,Under up,Under click,");
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOnTheControlThatWasPressed)
{
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    Button* a = MakeButton(canvas, "A", UiLayout::Center({200, 200}, {-300, 0}));
    MakeButton(canvas, "B", UiLayout::Center({200, 200}, {300, 0}));

    // A is centred on x 540 - 300 = 240 and B on 840, so the release below happens over B, which
    // must hear nothing.
    events->PointerDown({240, 960});
    world.Frames(1);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(events->PressedControl(), a);
    events->PointerMove({840, 960});
    events->PointerUp({840, 960});
    world.Frames(1);
    EXPECT_EQ(heard, "A down,A up,");
    EXPECT_FALSE(a->IsPressed());
    EXPECT_FALSE(events->IsPointerDown());

    // Wandering off and coming back before the release still clicks.
    heard.clear();
    events->PointerDown({240, 960});
    // x 600 lies in the gap between A, which ends at 340, and B, which starts at 740.
    events->PointerMove({600, 960});
    events->PointerUp({250, 960});
    world.Frames(1);
    EXPECT_EQ(heard, "A down,A up,A click,");
}

TEST_F(EventSystemTest, PressedButtonTintsItsGraphic)
{
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    Button* button = MakeButton(canvas, "A", UiLayout::Center({200, 200}));
    Graphic* graphic = button->TargetGraphic();
    world.Frames(1);
    EXPECT_EQ(graphic->DrawColor(), button->normalColor);
    events->PointerDown({540, 960});
    world.Frames(1);
    EXPECT_EQ(graphic->DrawColor(), button->pressedColor);
    events->PointerUp({540, 960});
    // Release and disabling reach the same frame; the disabled colour must win over the normal
    // one.
    button->interactable = false;
    world.Frames(1);
    EXPECT_EQ(graphic->DrawColor(), button->disabledColor);
}

TEST_F(EventSystemTest, ScrollViewClipsItsRowsAndADragScrollsInsteadOfClicking)
{
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    MakeButton(canvas, "Back", UiLayout::Stretch());
    // A 600 x 400 view in the middle of the canvas over 1000 units of rows.
    ScrollRect* scroll = UiFactory::CreateScrollView(canvas, "List", UiLayout::Center({600, 400}), {0, 1000});
    // Ten rows of 100 units, each placed 100 lower than the one before, fill the 1000 units of
    // content exactly.
    for (int i = 0; i < 10; ++i) {
        MakeButton(
            scroll->content.Get(), "Row" + std::to_string(i), UiLayout::Row(100, 1, -100.0f * static_cast<float>(i)));
    }
    scroll->SetVerticalNormalizedPosition(1.0f); // top rows showing: Row0 at the view's top edge

    EXPECT_EQ(Tap({540, 960 + 150}), "Row0 down,Row0 up,Row0 click,");
    // Row5 lies below the view: the pointer reaches what is behind the list there.
    EXPECT_EQ(Tap({540, 960 - 300}), "Back down,Back up,Back click,");

    heard.clear();
    // The view spans y 760 to 1160 and Row3 spans 760 to 860, so y 810 presses it. The drag moves
    // the row up to 960 to 1060, still under the release at y 1010; the click is therefore lost to
    // the drag itself, not to leaving the row.
    events->PointerDown({540, 960 - 150}); // on Row3
    events->PointerMove({540, 960 - 140});
    events->PointerMove({540, 960 + 50});
    events->PointerUp({540, 960 + 50});
    world.Frames(1);
    EXPECT_EQ(heard, "Row3 down,Row3 up,");
    // The scrollable range is 1000 - 400 = 600 units. The pointer rose 200 in total, and the small
    // first move of 10 counts towards that.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f - 200.0f / 600.0f, 1e-4f);
}

TEST_F(EventSystemTest, EventsWaitForTheNextFrame)
{
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    MakeButton(canvas, "A", UiLayout::Stretch());
    events->PointerDown({10, 10});
    EXPECT_EQ(events->QueuedCount(), 1u);
    EXPECT_EQ(heard, "");
    world.Frames(1);
    EXPECT_EQ(heard, "A down,");
    EXPECT_EQ(events->QueuedCount(), 0u);
}

} // namespace
