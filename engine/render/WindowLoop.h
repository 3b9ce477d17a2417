#pragma once

#include "engine/render/WindowInput.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace engine {

class Engine;
class Window;

/// How the window loop runs.
struct WindowLoopOptions {
    /// Called when the app goes to the background (true) and comes back (false), after the
    /// engine's pause events: the place to hold the sound.
    std::function<void(bool paused)> onPause;
    /// Lost focus pauses the game as minimising does (a phone game in the background).
    bool pauseOnFocusLoss = true;
    /// F3 toggles the debug view of colliders; off, F3 does nothing (a player's build).
    bool debugView = false;
};

/// CPU time of one frame, for the benchmark.
struct FrameTiming {
    double updateAndRenderSeconds = 0.0; ///< Engine::Frame, which draws
    double presentSeconds = 0.0; ///< handing the picture to the window (vsync waits here)
    double deltaSeconds = 0.0; ///< the unscaled delta the frame ran with
    /// CPU time this thread spent on the frame (events, update and render, present), without the
    /// wait to the frame cap: what the frame costs the machine, whatever else runs beside it.
    double cpuSeconds = 0.0;
};

/// The real-time frame loop of the window: events, one engine frame with the real elapsed time
/// (which draws the frame), present, then a wait to the frame cap (`Application::TargetFrameRate`).
/// While the app is in the background (minimised, or without focus) no frame runs, so game time
/// stands still; the first frame back runs with a delta of one frame, so physics does not catch up.
class WindowLoop {
public:
    /// Makes `window`'s renderer the engine's (adding a render system when there is none).
    WindowLoop(Engine& engine, Window& window, WindowLoopOptions options = {});
    /// Hands drawing back to an off-screen renderer: the window's textures die with the window.
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    /// Runs one frame; while the app is in the background, first waits (handling events) until it
    /// comes back or quits. Returns false when the app asked to quit.
    /// With `TD_FRAME_TIMES` naming a file in the environment, each frame appends one line to it:
    /// the frame's `FrameTiming::cpuSeconds` in microseconds (the window benchmark reads it).
    bool Step();
    /// Steps until the app quits. Returns 0.
    int Run();

    bool IsPaused() const { return m_paused; }
    const FrameTiming& LastFrame() const { return m_last; }
    std::uint64_t FramesRun() const { return m_frames; }
    /// Handles every pending window event now (tests, and the loop itself).
    void PumpEvents();

private:
    void SetPaused(bool paused);
    void Redraw();

    Engine& m_engine;
    Window& m_window;
    WindowLoopOptions m_options;
    WindowInput m_input;
    bool m_paused = false;
    bool m_minimized = false;
    bool m_focusLost = false;
    bool m_everFocused = false;
    bool m_clampNextDelta = true;
    std::chrono::steady_clock::time_point m_lastFrameStart;
    FrameTiming m_last;
    std::uint64_t m_frames = 0;
    std::FILE* m_frameTimes = nullptr; ///< `TD_FRAME_TIMES`, when set
};

} // namespace engine
