/*
 * Drives the engine from a real window, one frame at a time. Run repeats Step, which handles
 * events, waits while paused, runs an engine frame, presents it and sleeps to the frame cap.
 * PumpEvents gathers the requests of a whole batch of events before acting on them, and pause
 * changes go through SetPaused. The constructor gives the render system the window's renderer and
 * the destructor replaces it, so both engine and window must outlive the loop.
 */
#include "engine/render/WindowLoop.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;

// Taken while the program starts (static initialisation), for the start-up figure in the log.
const Clock::time_point kProcessStart = Clock::now();

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// CPU time of the calling thread; the process's where the platform keeps no per-thread clock.
double ThreadCpuSeconds()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0) {
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
#endif
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double FrameSeconds()
{
    const int rate = Application::TargetFrameRate();
    // A rate of zero or less counts as 60, which keeps the division valid: 30 gives about 33.3 ms,
    // 0 about 16.7 ms.
    return 1.0 / static_cast<double>(rate > 0 ? rate : 60);
}
} // namespace

WindowLoop::WindowLoop(Engine& engine, Window& window, WindowLoopOptions options)
    : m_engine(engine)
    , m_window(window)
    , m_options(std::move(options))
{
    auto renderer = Renderer::ForWindow(window.SdlRenderer());
    if (RenderSystem* system = engine.GetSystem<RenderSystem>()) {
        system->SetRenderer(std::move(renderer), true);
    } else {
        engine.AddSystem(std::make_unique<RenderSystem>(std::move(renderer), true));
    }
    // Only a starting value: m_clampNextDelta begins true, so time spent between construction and
    // the first frame never reaches the game.
    m_lastFrameStart = Clock::now();
    m_input.OpenPads();
    if (const char* file = std::getenv("TD_FRAME_TIMES"); file != nullptr && *file != '\0') {
        // Empties a file left from an earlier run. If it cannot be opened the pointer stays null,
        // and Step simply writes no times.
        m_frameTimes = std::fopen(file, "w");
        if (m_frameTimes == nullptr) {
            Debug::LogWarning(std::string("window: cannot write frame times to ") + file + ": " + std::strerror(errno));
        }
    }
}

WindowLoop::~WindowLoop()
{
    if (m_frameTimes != nullptr) {
        std::fclose(m_frameTimes);
    }
    if (RenderSystem* system = m_engine.GetSystem<RenderSystem>()) {
        system->SetRenderer(Renderer::Offscreen(kDefaultFrameWidth, kDefaultFrameHeight), false);
    }
}

void WindowLoop::SetPaused(bool paused)
{
    // PumpEvents calls this on every pass; returning here means the engine and the callback hear
    // only of changes.
    if (paused == m_paused) {
        return;
    }
    m_paused = paused;
    // Going away, focus goes first; coming back, the app resumes before it regains focus.
    if (paused) {
        Application::SetFocused(false);
        m_engine.SendApplicationFocus(false);
        m_engine.SendApplicationPause(true);
    } else {
        m_engine.SendApplicationPause(false);
        Application::SetFocused(true);
        m_engine.SendApplicationFocus(true);
        // Without this the first delta would hold the whole absence: after 10 seconds away at 60
        // frames a second, the game gets about 0.017, not 10.
        m_clampNextDelta = true;
    }
    if (m_options.onPause) {
        m_options.onPause(paused);
    }
}

void WindowLoop::Redraw()
{
    RenderSystem* system = m_engine.GetSystem<RenderSystem>();
    if (system != nullptr && system->GetRenderer() != nullptr) {
        // Draws without Engine::Frame, so an uncovered or resized window is filled again while
        // game time stands still.
        system->GetRenderer()->DrawFrame();
        m_window.Present();
    }
}

void WindowLoop::PumpEvents()
{
    m_input.SetGeometry(m_window.WindowSize(), m_window.OutputSize(), Canvas::kDefaultSize);
    WindowRequests requests;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        m_input.Handle(event, requests);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // Refreshed in the middle of the batch too, so that pointer events queued behind a
            // resize are mapped with the new sizes.
            m_input.SetGeometry(m_window.WindowSize(), m_window.OutputSize(), Canvas::kDefaultSize);
        }
        if (event.type == SDL_WINDOWEVENT
            && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_MOVED)) {
            m_window.NoteWindowedPlacement();
        }
    }
    // Requests are carried out once the queue is empty. Events that the toggle itself causes, such
    // as a size change, wait for the next pump.
    if (requests.toggleFullscreen) {
        m_window.ToggleFullscreen();
    }
    if (requests.toggleColliders && m_options.debugView) {
        if (RenderSystem* system = m_engine.GetSystem<RenderSystem>();
            system != nullptr && system->GetRenderer() != nullptr) {
            Renderer& renderer = *system->GetRenderer();
            renderer.SetDrawColliders(!renderer.DrawColliders());
        }
    }
    if (requests.focusGained) {
        m_everFocused = true;
        m_focusLost = false;
    }
    // Some X servers without a window manager report focus loss without ever giving focus.
    if (requests.focusLost && m_everFocused && m_options.pauseOnFocusLoss) {
        m_focusLost = true;
    }
    if (requests.minimized) {
        m_minimized = true;
    }
    if (requests.restored) {
        m_minimized = false;
    }
    // Either cause alone holds the pause: a window that is restored but still lacks focus after
    // losing it stays paused.
    SetPaused(m_minimized || m_focusLost);
    // Needed only while paused; otherwise the coming frame draws the window anyway.
    if (m_paused && requests.redraw) {
        Redraw();
    }
}

bool WindowLoop::Step()
{
    double cpuStart = ThreadCpuSeconds();
    PumpEvents();
    const bool waited = m_paused;
#if defined(__EMSCRIPTEN__)
    // A page cannot wait: in the background its frame only handles events, and the browser calls
    // again on its next animation frame.
    if (m_paused) {
        return !Application::QuitRequested();
    }
#endif
    while (m_paused && !Application::QuitRequested()) {
        // With a null event SDL leaves what arrived in the queue for PumpEvents to read. The 100
        // ms limit lets the loop notice a quit request that came without an event.
        SDL_WaitEventTimeout(nullptr, 100);
        PumpEvents();
    }
    // A quit found while handling events ends the loop before another frame runs.
    if (Application::QuitRequested()) {
        return false;
    }
    if (waited) {
        cpuStart = ThreadCpuSeconds(); // the time in the background is no frame's
    }

    const Clock::time_point start = Clock::now();
    const double frame = FrameSeconds();
    // Measured from start to start, so it includes the previous frame's present and its sleep to
    // the cap.
    double delta = Seconds(start - m_lastFrameStart);
    if (m_clampNextDelta) {
        delta = frame;
        m_clampNextDelta = false;
    }
    m_lastFrameStart = start;

    m_engine.Frame(delta);
    const Clock::time_point rendered = Clock::now();
    m_window.Present();
    const Clock::time_point presented = Clock::now();
    m_last
        = FrameTiming{Seconds(rendered - start), Seconds(presented - rendered), delta, ThreadCpuSeconds() - cpuStart};
    if (m_frameTimes != nullptr) {
        // Seconds become microseconds: 0.0042 is written as 4200.0.
        std::fprintf(m_frameTimes, "%.1f\n", m_last.cpuSeconds * 1e6);
    }
    if (++m_frames == 1) {
        Debug::Log("window: first frame presented "
            + std::to_string(std::lround(Seconds(presented - kProcessStart) * 1000.0)) + " ms after start ("
            + m_window.RendererName() + " renderer)");
    }

#if defined(__EMSCRIPTEN__)
    // The browser paces the frames (its animation frames); a page that slept would only stall.
    return !Application::QuitRequested();
#endif
    // The cap: vsync may already have waited; sleep whatever is left of the frame.
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame));
    // The deadline counts from this frame's start: after 6 ms of work in a 16.7 ms frame, about
    // 10.7 ms are slept. A frame that overruns does not sleep, and the next one gets its own full
    // span, so lateness is not made up.
    if (Clock::now() < deadline) {
        std::this_thread::sleep_until(deadline);
    }
    // Asked again because the frame itself may have requested the quit.
    return !Application::QuitRequested();
}

int WindowLoop::Run()
{
    while (Step()) { }
    return 0;
}

} // namespace engine
