/*
 * Runs the window, its loop and the renderer against a real display, and skips each test when
 * there is none. The usual course is to build a world with a camera, open a window and step a
 * WindowLoop, which takes the waiting SDL events and runs a frame. Key and window events are
 * posted to SDL's own queue with the window's id, so they travel the way a user's would. Locals
 * are declared in the order world, window, loop, so the loop, which is built from the other two,
 * is destroyed first.
 */
#include "RenderTestScene.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"

#include "tests/support/TestWorld.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// These need a display; CTest runs them again under `xvfb-run -a` when it is installed.
#define REQUIRE_DISPLAY()                                                                                              \
    if (!engine::Window::VideoAvailable()) {                                                                           \
        GTEST_SKIP() << "no display (run under xvfb-run -a for the window tests)";                                     \
    }

namespace {

using engine::Color;
using engine::Vector2;
using namespace render_test;

// The camera background; it is not black, so the game area can be told from the letterbox bars.
const Color kSky = Color::Hex(0x336699);
const Color kRed = Color::Hex(0xFF0000);

// Pause and focus calls go into one list, so a test can check their order against each other.
class Recorder : public engine::Component {
    TD_COMPONENT(Recorder)
public:
    std::vector<std::string> events;
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
};

void PushWindowEvent(engine::Window& window, Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = SDL_GetWindowID(window.Sdl());
    // Only queued here; the loop acts on it when it next pumps events.
    SDL_PushEvent(&event);
}

std::unique_ptr<engine::Window> OpenWindow()
{
    engine::WindowOptions options;
    std::string error;
    auto window = engine::Window::Open(options, &error);
    // ASSERT macros return without a value and do not compile in a function that returns one, so
    // each caller checks for null again before using the window.
    EXPECT_NE(window, nullptr) << error;
    return window;
}

TEST(Window, OpensPortraitAndRunsRealTimeFrames)
{
    // Skipping returns from the enclosing function, which is why this check is a macro placed
    // directly in the test body.
    REQUIRE_DISPLAY();
    testing_support::TestWorld world;
    MakeCamera(kSky);
    auto window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->WindowSize(), (Vector2{540.0f, 960.0f}));
    EXPECT_STREQ(SDL_GetWindowTitle(window->Sdl()), "Tumbledown");
    EXPECT_NE(SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_RESIZABLE, 0u);

    engine::WindowLoop loop(world.Engine(), *window);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(loop.Step());
    }
    EXPECT_EQ(loop.FramesRun(), 3u);
    EXPECT_EQ(engine::Time::FrameCount(), 3u);
    EXPECT_GT(loop.LastFrame().deltaSeconds, 0.0);
    ASSERT_NE(engine::RenderSystem::Current()->GetRenderer(), nullptr);
    EXPECT_EQ(engine::RenderSystem::Current()->GetRenderer()->Stats().cameras, 1) << "the frame drew the camera";
}

TEST(Window, ScreenshotOfTheWindowMatchesTheHeadlessPicture)
{
    REQUIRE_DISPLAY();
    testing_support::TestWorld world;
    MakeCamera(kSky);
    MakeBox("Crate", {1.0f, 1.0f}, {1.0f, 1.0f}, kRed);
    auto window = OpenWindow();
    ASSERT_NE(window, nullptr);
    engine::WindowLoop loop(world.Engine(), *window);
    loop.Step();
    engine::Renderer& windowed = *engine::RenderSystem::Current()->GetRenderer();
    // The same pixel positions are read from both pictures, so their sizes must match; another
    // size stops the test here.
    ASSERT_EQ(windowed.OutputWidth(), kWidth);
    // Drawn again right before reading, so the pixels come from this draw and not from whatever
    // Step left behind.
    windowed.DrawFrame();
    auto headless = engine::Renderer::Offscreen(kWidth, kHeight);
    headless->DrawFrame();
    // Both renderers draw the same scene, so the headless picture serves as the expected value and
    // no colours are written here.
    for (const Vector2 point :
        {Vector2{1.0f, 1.0f}, Vector2{-1.0f, -1.0f}, Vector2{1.45f, 1.0f}, Vector2{0.0f, 4.5f}}) {
        const Vector2 pixel = PixelOf(point);
        EXPECT_TRUE(ColorNear(PixelAt(windowed, pixel), PixelAt(*headless, pixel), 0.05f))
            << point.x << ", " << point.y;
    }

    const std::string file = testing::TempDir() + "td_window_shot.png";
    std::string error;
    EXPECT_TRUE(windowed.Screenshot(file, &error)) << error;
    std::remove(file.c_str());
}

TEST(Window, MinimisingPausesGameTimeAndComingBackDoesNotCatchUp)
{
    REQUIRE_DISPLAY();
    testing_support::TestWorld world;
    MakeCamera(kSky);
    auto* recorder = engine::GameObject::Create("Recorder")->AddComponent<Recorder>();
    auto window = OpenWindow();
    ASSERT_NE(window, nullptr);
    std::vector<bool> pauses;
    engine::WindowLoopOptions options;
    options.onPause = [&](bool paused) { pauses.push_back(paused); };
    engine::WindowLoop loop(world.Engine(), *window, options);
    loop.Step();
    // Starting up may already have recorded calls; the comparison below covers those from
    // minimising on.
    recorder->events.clear();
    const float gameTime = engine::Time::GameTime();

    PushWindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED);
    // PumpEvents handles the queue without running a frame, so the paused state can be checked by
    // itself.
    loop.PumpEvents();
    EXPECT_TRUE(loop.IsPaused());
    EXPECT_FALSE(engine::Application::IsFocused());
    // 250 ms is 15 frames of 1/60 s, so a loop that measured from the last frame before the pause
    // would show it clearly in the next delta.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));

    PushWindowEvent(*window, SDL_WINDOWEVENT_RESTORED);
    loop.PumpEvents();
    EXPECT_FALSE(loop.IsPaused());
    ASSERT_TRUE(loop.Step());
    EXPECT_DOUBLE_EQ(loop.LastFrame().deltaSeconds, 1.0 / 60.0) << "the first frame back is one frame long";
    EXPECT_NEAR(engine::Time::GameTime() - gameTime, 1.0f / 60.0f, 1e-4f) << "no time passed while away";
    // The one minimise event gives both blur and pause, and the order turns round on the way back.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST(Window, KeysAndFullscreenToggle)
{
    REQUIRE_DISPLAY();
    testing_support::TestWorld world;
    MakeCamera(kSky);
    auto window = OpenWindow();
    ASSERT_NE(window, nullptr);
    engine::WindowLoop loop(world.Engine(), *window);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    key.key.windowID = SDL_GetWindowID(window->Sdl());
    SDL_PushEvent(&key);
    // One Step takes the key from the queue, toggles the window and runs the frame in which the
    // key counts as just pressed.
    loop.Step();
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::F11));
    window->SetFullscreen(false);
    EXPECT_FALSE(window->IsFullscreen());
    engine::Input::ReleaseAll();
}

TEST(Window, LetterboxesWhenResized)
{
    REQUIRE_DISPLAY();
    testing_support::TestWorld world;
    MakeCamera(kSky);
    auto window = OpenWindow();
    ASSERT_NE(window, nullptr);
    engine::WindowLoop loop(world.Engine(), *window);
    SDL_SetWindowSize(window->Sdl(), 1000, 960);
    // The resize is a request to the window system and may arrive some frames later, so up to five
    // frames are given before the test is skipped.
    for (int i = 0; i < 5 && window->OutputSize().x != 1000.0f; ++i) {
        loop.Step();
    }
    if (window->OutputSize().x != 1000.0f) {
        GTEST_SKIP() << "this X server did not resize the window";
    }
    loop.Step();
    engine::Renderer& renderer = *engine::RenderSystem::Current()->GetRenderer();
    renderer.DrawFrame();
    // At 1000 x 960 the game area is 540 wide with 230 on each side: x = 100 is in the left bar,
    // and x = 500 lies inside the area, which runs from 230 to 770.
    EXPECT_TRUE(ColorNear(renderer.ReadPixel(100, 480), Color::Black())) << "a bar";
    EXPECT_TRUE(ColorNear(renderer.ReadPixel(500, 480), kSky)) << "the game area";
}

// A pad through SDL's virtual joystick: plugged in while the loop runs, its buttons are the
// engine's Pad keys, and unplugged with a button held, the button is let go.
TEST(Window, GamePadPluggedInWhileRunningDrivesThePadKeys)
{
    REQUIRE_DISPLAY();
    testing_support::TestWorld world;
    MakeCamera(kSky);
    auto window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the window starts the game-controller layer";
    engine::WindowLoop loop(world.Engine(), *window);
    loop.Step();

    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // This handle is the test's own, used to set button states and closed again before the pad is
    // detached.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // Gives the loop a frame to pick up the new pad before the first button is pressed.
    loop.Step();

    struct Case {
        SDL_GameControllerButton button;
        engine::KeyCode key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, engine::KeyCode::PadA},
        {SDL_CONTROLLER_BUTTON_B, engine::KeyCode::PadB},
        {SDL_CONTROLLER_BUTTON_START, engine::KeyCode::PadStart},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, engine::KeyCode::PadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, engine::KeyCode::PadRightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, engine::KeyCode::PadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::KeyCode::PadRight},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, engine::KeyCode::PadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::KeyCode::PadDown},
    };
    for (const Case& c : cases) {
        // The controller button number doubles as the index of the virtual joystick's button; the
        // new state becomes an event when SDL next updates its joysticks.
        SDL_JoystickSetVirtualButton(stick, c.button, SDL_PRESSED);
        loop.Step();
        EXPECT_TRUE(engine::Input::GetKeyDown(c.key)) << engine::KeyName(c.key);
        SDL_JoystickSetVirtualButton(stick, c.button, SDL_RELEASED);
        // A frame of its own for the release, so GetKeyUp can be seen and the next button starts
        // with nothing held.
        loop.Step();
        EXPECT_TRUE(engine::Input::GetKeyUp(c.key)) << engine::KeyName(c.key);
    }

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    loop.Step();
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::PadA));
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    // Two frames are allowed for the removal to be noticed and the release to reach Input.
    loop.Step();
    loop.Step();
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::PadA)) << "a pad that went lets go of its buttons";
    engine::Input::ReleaseAll();
}

TEST(Window, NeverSmallerThanTheMinimumAndOffEveryDisplayOpensCentred)
{
    REQUIRE_DISPLAY();
    engine::WindowOptions options;
    // Both sizes are under the minimum of 270 x 480 and the position lies far off screen, so Open
    // has to correct size and place.
    options.width = 100;
    options.height = 150;
    options.positioned = true;
    options.x = -40000;
    options.y = -40000;
    std::string error;
    auto window = engine::Window::Open(options, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_GE(window->WindowSize().x, static_cast<float>(engine::Window::kMinimumWidth));
    EXPECT_GE(window->WindowSize().y, static_cast<float>(engine::Window::kMinimumHeight));
    int minimumWidth = 0;
    int minimumHeight = 0;
    // The limit is also set on the SDL window, so a later resize by the user is held to it too.
    SDL_GetWindowMinimumSize(window->Sdl(), &minimumWidth, &minimumHeight);
    EXPECT_EQ(minimumWidth, 270);
    EXPECT_EQ(minimumHeight, 480);
    const engine::WindowPlacement placement = window->Placement();
    EXPECT_TRUE(engine::Window::OnSomeDisplay(placement)) << "at " << placement.x << "," << placement.y;
    // The counter-check: the position asked for is reported as off screen, so the check above does
    // not simply hold for any input.
    EXPECT_FALSE(engine::Window::OnSomeDisplay({-40000, -40000, 540, 960, false}));
    EXPECT_FALSE(placement.fullscreen);
}

TEST(Window, TheColliderViewIsOnlyThereWithTheDebugView)
{
    REQUIRE_DISPLAY();
    for (const bool debugView : {false, true}) {
        testing_support::TestWorld world;
        MakeCamera(kSky);
        auto window = OpenWindow();
        ASSERT_NE(window, nullptr);
        engine::WindowLoopOptions options;
        options.debugView = debugView;
        engine::WindowLoop loop(world.Engine(), *window, options);
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_F3;
        key.key.windowID = SDL_GetWindowID(window->Sdl());
        SDL_PushEvent(&key);
        loop.Step();
        // The same key press turns the colliders on with the debug view and must change nothing
        // without it.
        EXPECT_EQ(engine::RenderSystem::Current()->GetRenderer()->DrawColliders(), debugView)
            << "debug view " << debugView;
        engine::Input::ReleaseAll();
    }
}

} // namespace
