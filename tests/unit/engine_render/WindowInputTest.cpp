/*
 * Checks how SDL events become engine input, without opening a window: events are filled in by
 * hand and passed straight to WindowInput::Handle. Pointer events go through the letterbox mapping
 * into the UI event queue and reach a button when the next frame runs; key events are looked up in
 * Input after a frame. Wishes that concern the window itself, such as toggling fullscreen, come
 * back in a WindowRequests struct. SetGeometry has to come before pointer events, because the
 * mapping depends on it.
 */
#include "engine/render/WindowInput.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;
using engine::WindowInput;

constexpr Vector2 kCanvas{1080.0f, 1920.0f};

TEST(WindowInputMapping, LetterboxMapsWindowPointsToCanvasUnits)
{
    // point is in the units of window, while output is in pixels; the two sizes differ in the
    // high-DPI rows.
    struct Case {
        const char* name;
        Vector2 window;
        Vector2 output;
        Vector2 point;
        Vector2 canvas;
    };
    // The scale is the smaller of output / canvas per axis, the rest is split into two equal bars,
    // and y is flipped because canvas y grows upwards. For 1000 x 960 the scale is min(0.93, 0.5)
    // = 0.5, the game is 540 wide and each bar 230, so x = 100 gives (100 - 230) / 0.5 = -260.
    // Points on a bar are not clamped; they map outside the canvas.
    const Case cases[] = {
        {"default window, top left", {540, 960}, {540, 960}, {0, 0}, {0, 1920}},
        {"default window, centre", {540, 960}, {540, 960}, {270, 480}, {540, 960}},
        {"default window, bottom right", {540, 960}, {540, 960}, {540, 960}, {1080, 0}},
        {"full reference size", {1080, 1920}, {1080, 1920}, {108, 192}, {108, 1728}},
        {"wide window: bars left and right", {1000, 960}, {1000, 960}, {230, 0}, {0, 1920}},
        {"wide window: centre", {1000, 960}, {1000, 960}, {500, 480}, {540, 960}},
        {"wide window: on the left bar", {1000, 960}, {1000, 960}, {100, 480}, {-260, 960}},
        {"tall window: bars top and bottom", {540, 1200}, {540, 1200}, {270, 120}, {540, 1920}},
        {"tall window: on the bottom bar", {540, 1200}, {540, 1200}, {270, 1150}, {540, -140}},
        {"landscape fullscreen", {1920, 1080}, {1920, 1080}, {960, 540}, {540, 960}},
        {"landscape fullscreen, left edge of the game", {1920, 1080}, {1920, 1080}, {656.25f, 0}, {0, 1920}},
        {"high-DPI: twice the pixels", {540, 960}, {1080, 1920}, {270, 480}, {540, 960}},
        {"high-DPI: a quarter in", {540, 960}, {1080, 1920}, {135, 240}, {270, 1440}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 mapped = WindowInput::WindowToCanvas(c.point, c.window, c.output, kCanvas);
        EXPECT_NEAR(mapped.x, c.canvas.x, 0.01f);
        EXPECT_NEAR(mapped.y, c.canvas.y, 0.01f);
    }
}

// Stands for the left button of a real mouse; a test changes `which` or `button` afterwards to get
// an event that must be ignored.
SDL_Event MouseButton(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = 0;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}

// A button 200 x 100 canvas units in the middle of the canvas: window (270, 480) at the default size.
struct ButtonScene {
    testing_support::TestWorld world;
    // Has to follow world: members are initialised in declaration order and this one needs its
    // engine.
    engine::EventSystem* ui = engine::AddUi(world.Engine());
    int clicks = 0;
    engine::Button* button = nullptr;

    ButtonScene()
    {
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        button = engine::UiFactory::CreateButton(canvas, "BtnPush", "PUSH", engine::UiLayout::Center({200, 100}));
        // The handler keeps a pointer to this scene, so a ButtonScene must stay where it was
        // built.
        button->onClick.Add([this] { ++clicks; });
    }
};

TEST(WindowInputPointer, MouseClickReachesTheButtonUnderIt)
{
    struct Case {
        const char* name;
        Vector2 window;
        int x;
        int y;
        int clicks;
    };
    // The button covers canvas x 440 to 640. At 540 x 960 the scale is 0.5, so x = 350 is canvas
    // 700, a miss; at 1000 x 960, x = 270 is (270 - 230) / 0.5 = 80, also a miss.
    const Case cases[] = {
        {"default window, on the button", {540, 960}, 270, 480, 1},
        {"default window, beside the button", {540, 960}, 350, 480, 0},
        {"wide window, on the button", {1000, 960}, 500, 480, 1},
        {"wide window, where the button would be without bars", {1000, 960}, 270, 480, 0},
        {"small window, on the button", {270, 480}, 135, 240, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScene scene;
        WindowInput input;
        input.SetGeometry(c.window, c.window, kCanvas);
        engine::WindowRequests requests;
        input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y), requests);
        input.Handle(MouseButton(SDL_MOUSEBUTTONUP, c.x, c.y), requests);
        // Both events are queued even for a miss: what lies under the pointer is settled in the
        // frame, not in Handle.
        EXPECT_EQ(scene.ui->QueuedCount(), 2u);
        scene.world.Frames(1);
        EXPECT_EQ(scene.clicks, c.clicks);
    }
}

TEST(WindowInputPointer, TouchMousCopiesAndOtherButtonsAreIgnored)
{
    ButtonScene scene;
    WindowInput input;
    input.SetGeometry({540, 960}, {540, 960}, kCanvas);
    engine::WindowRequests requests;
    SDL_Event fromTouch = MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480);
    // SDL can also report touches as mouse events with this id; taking those as well would count
    // one tap twice.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    input.Handle(fromTouch, requests);
    SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480);
    right.button.button = SDL_BUTTON_RIGHT;
    input.Handle(right, requests);
    EXPECT_EQ(scene.ui->QueuedCount(), 0u);

    // A finger tap, in fractions of the window.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    input.Handle(finger, requests);
    // The struct is reused, so the release carries the same finger id and position as the press.
    finger.type = SDL_FINGERUP;
    input.Handle(finger, requests);
    scene.world.Frames(1);
    EXPECT_EQ(scene.clicks, 1);
}

TEST(WindowInputKeys, KeysReachTheEngineAndFullscreenIsRequested)
{
    testing_support::TestWorld world;
    WindowInput input;
    engine::WindowRequests requests;
    input.Handle(Key(SDL_KEYDOWN, SDLK_t), requests);
    input.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE), requests);
    world.Frames(1);
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::T));
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
    input.Handle(Key(SDL_KEYUP, SDLK_t), requests);
    world.Frames(1);
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::T));
    EXPECT_FALSE(requests.toggleFullscreen);

    input.Handle(Key(SDL_KEYDOWN, SDLK_F11), requests);
    EXPECT_TRUE(requests.toggleFullscreen);
    // A fresh struct, because the flag set by F11 is still true in the first one.
    engine::WindowRequests altEnter;
    input.Handle(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), altEnter);
    EXPECT_TRUE(altEnter.toggleFullscreen);
    engine::WindowRequests plainEnter;
    input.Handle(Key(SDL_KEYDOWN, SDLK_RETURN), plainEnter);
    EXPECT_FALSE(plainEnter.toggleFullscreen);
    // Input is reached through static calls, and Escape, F11 and Return got no key-up here, so
    // they are let go before the next test.
    engine::Input::ReleaseAll();
}

TEST(WindowInputKeys, KeyTableCoversTheGameKeys)
{
    EXPECT_EQ(WindowInput::MapKey(SDLK_r), engine::KeyCode::R);
    EXPECT_EQ(WindowInput::MapKey(SDLK_SPACE), engine::KeyCode::Space);
    EXPECT_EQ(WindowInput::MapKey(SDLK_F11), engine::KeyCode::F11);
    EXPECT_EQ(WindowInput::MapKey(SDLK_7), engine::KeyCode::Alpha7);
    EXPECT_EQ(WindowInput::MapKey(SDLK_CAPSLOCK), engine::KeyCode::None);
}

TEST(WindowInputWindow, CloseAndFocusEventsAreReported)
{
    testing_support::TestWorld world;
    WindowInput input;
    engine::WindowRequests requests;
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.Handle(window, requests);
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    // The second event adds to the same requests and does not clear focusLost.
    input.Handle(window, requests);
    EXPECT_TRUE(requests.focusLost);
    EXPECT_TRUE(requests.minimized);
    EXPECT_FALSE(requests.focusGained);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.Handle(quit, requests);
    EXPECT_TRUE(engine::Application::QuitRequested());
    // The quit is recorded in Application and not in requests, so it is cleared for the tests that
    // follow.
    engine::Application::ResetQuit();
}

} // namespace
