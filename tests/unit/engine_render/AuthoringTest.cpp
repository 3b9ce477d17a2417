/*
 * Covers two ways in which content reaches the screen and the player: render components built from
 * JSON templates, and buttons that are drawn and then clicked. The template test reads the built
 * tree back field by field and then feeds in a bad shape name. The click test renders two
 * overlapping buttons offscreen, samples pixels to see which is on top, and sends mouse events
 * through WindowInput at one of those pixels. Drawing order and hit order are thereby checked
 * against the same point.
 */
#include "RenderTestScene.h"

#include "engine/core/Template.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/WindowInput.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"

#include "tests/support/TestWorld.h"

#include <nlohmann/json.hpp>

namespace {

using engine::Color;
using engine::Vector2;
using namespace render_test;

// The skins and hazards are authored as data: the whole shape vocabulary must load from JSON.
TEST(RenderAuthoring, ShapesAndTextsLoadFromTemplates)
{
    // Comes before any template is built, because the JSON refers to components by their type
    // names.
    engine::RegisterRenderComponents();
    testing_support::TestWorld world;
    const auto json = nlohmann::json::parse(R"({
        "name": "Head",
        "components": [
            { "type": "ShapeRenderer", "kind": "Circle", "size": [0.6, 0.6], "color": "#FFD8B0",
              "outlineColor": "#333333", "outlineWidth": 0.03, "sortingOrder": 4, "alpha": 0.3,
              "details": [
                { "kind": "Circle", "size": [0.08, 0.08], "offset": [-0.1, 0.06], "color": "#000000" },
                { "kind": "Polygon", "points": [[-0.3, 0.25], [0.3, 0.25], [0.0, 0.6]], "color": "#CC2222", "behind": true },
                { "kind": "Line", "points": [[-0.1, -0.1], [0.1, -0.1]], "lineWidth": 0.02 }
              ] },
            { "type": "WorldText", "text": "+10", "fontSize": 0.8, "anchor": "LowerCenter" }
        ],
        "children": [ { "name": "Camera", "components": [ { "type": "Camera2D", "orthographicSize": 7,
                        "viewport": { "x": 0.6, "y": 0.7, "width": 0.35, "height": 0.25 }, "depth": 2 } ] } ]
    })");
    const engine::Template source(json, "test/head.json");
    std::vector<std::string> errors;
    auto tree = engine::BuildTemplate(source, errors);
    // The first error is streamed just when the assertion fails, and then the list has one, so
    // front() has an element to return.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_NE(tree, nullptr);

    const auto* shape = tree->GetComponent<engine::ShapeRenderer>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->kind, engine::ShapeKind::Circle);
    EXPECT_FLOAT_EQ(shape->alpha, 0.3f);
    EXPECT_EQ(shape->sortingOrder, 4);
    // A fatal check, since the lines below index into the details.
    ASSERT_EQ(shape->details.size(), 3u);
    EXPECT_EQ(shape->details[1].kind, engine::ShapeKind::Polygon);
    EXPECT_EQ(shape->details[1].points.size(), 3u);
    EXPECT_TRUE(shape->details[1].behind);
    EXPECT_FLOAT_EQ(shape->details[2].lineWidth, 0.02f);
    const auto* text = tree->GetComponent<engine::WorldText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->anchor, engine::TextAnchor::LowerCenter);
    const auto* camera = tree->transform().Find("Camera")->gameObject().GetComponent<engine::Camera2D>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->viewport.x, 0.6f);
    EXPECT_FLOAT_EQ(camera->depth, 2.0f);

    // An unknown kind must be reported through the error list, and the message has to contain the
    // key "kind" so an author can find the mistake.
    const auto bad = nlohmann::json::parse(R"({ "components": [ { "type": "ShapeRenderer", "kind": "Hexagon" } ] })");
    errors.clear();
    engine::BuildTemplate(engine::Template(bad, "test/bad.json"), errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("kind"), std::string::npos) << errors.front();
}

// What is drawn on top is what the pointer hits: the later sibling covers the earlier one on
// screen, and a click on the overlap reaches it, through the window's letterbox mapping.
TEST(RenderAuthoring, TheTopDrawnControlTakesTheClick)
{
    testing_support::TestWorld world;
    engine::AddUi(world.Engine());
    MakeCamera(Color::Black());
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    // On the 1080-wide canvas this button spans x 390 to 690, and the second one, shifted by 100,
    // spans 490 to 790. They share 490 to 690.
    const engine::UiLayout overlap = engine::UiLayout::Center({300, 300});
    engine::Button* under = engine::UiFactory::CreateButton(canvas, "Under", "", overlap, 40, Color::Hex(0xFF0000));
    engine::Button* over = engine::UiFactory::CreateButton(
        canvas, "Over", "", engine::UiLayout::Center({300, 300}, {100, 0}), 40, Color::Hex(0x0000FF));
    int underClicks = 0;
    int overClicks = 0;
    under->onClick.Add([&] { ++underClicks; });
    over->onClick.Add([&] { ++overClicks; });
    world.Frames(1);

    auto renderer = engine::Renderer::Offscreen(kWidth, kHeight);
    renderer->DrawFrame();
    const Vector2 overlapPixel{270.0f + 20.0f, 480.0f}; // canvas (580, 960): inside both
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, overlapPixel), Color::Hex(0x0000FF)));
    // Pixel 210 is canvas x 420, left of the upper button's edge at 490, so the lower button must
    // show there.
    EXPECT_TRUE(ColorNear(PixelAt(*renderer, {270.0f - 60.0f, 480.0f}), Color::Hex(0xFF0000))) << "only the lower one";

    engine::WindowInput input;
    // Window and drawable have the same size, so no extra pixel scale applies; pixel (290, 480)
    // becomes canvas (580, 960).
    input.SetGeometry({kWidth, kHeight}, {kWidth, kHeight}, engine::Canvas::kDefaultSize);
    engine::WindowRequests requests;
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<int>(overlapPixel.x);
    event.button.y = static_cast<int>(overlapPixel.y);
    input.Handle(event, requests);
    // The same event is reused, so the release keeps the button and position of the press. Both
    // are handled before the next frame, which has to turn them into one full click.
    event.type = SDL_MOUSEBUTTONUP;
    input.Handle(event, requests);
    world.Frames(1);
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
}

} // namespace
