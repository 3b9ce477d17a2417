#pragma once

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

/// Where a window is and how big, as the desktop sees it (window units).
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
};

/// How the game window opens.
struct WindowOptions {
    std::string title = "Tumbledown";
    int width = 540; ///< window units (portrait by default); at least `Window::kMinimumWidth`
    int height = 960; ///< at least `Window::kMinimumHeight`
    /// Top-left corner in desktop coordinates; without one the window opens centred. A corner that
    /// would put the window off every display is ignored (centred instead).
    bool positioned = false;
    int x = 0;
    int y = 0;
    bool vsync = true;
    bool fullscreen = false; ///< borderless fullscreen on the current display
    bool hidden = false; ///< never shown (benchmarks, tests)
    RendererOptions renderer;
};

/// The desktop window and its SDL renderer. Resizable down to `kMinimumWidth` × `kMinimumHeight`
/// (the 9:16 game area letterboxed into it is never smaller than that); the game area is
/// letterboxed into whatever size it has. F11 and Alt+Enter toggle borderless fullscreen (see
/// `WindowInput`). Opens SDL's game-controller subsystem beside the video, where it can.
/// The renderer is SDL's choice (GPU) on a machine with a GPU, SDL's software renderer otherwise
/// (Xvfb); `TD_RENDER_DRIVER` names one outright ("software", "opengl", ...).
/// Main thread only; one window per process.
class Window {
public:
    /// Opens the window. Nullptr, with `error` saying why, when there is no display or SDL cannot
    /// make a renderer for it.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// True when a video device can be opened here (a display, or Xvfb); for tests that skip.
    static bool VideoAvailable();

    SDL_Window* Sdl() const { return m_window; }
    SDL_Renderer* SdlRenderer() const { return m_renderer; }
    /// Name of the SDL render driver in use ("software", "opengl", ...).
    std::string RendererName() const;

    Vector2 WindowSize() const; ///< window units, as mouse events report them
    Vector2 OutputSize() const; ///< drawable pixels (larger than the window size on high-DPI screens)

    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

    void Present();

    /// The placement to remember: the last windowed size and position (the ones fullscreen
    /// returns to), and whether it is fullscreen now.
    WindowPlacement Placement() const;
    /// Records the current size and position as the windowed ones, unless fullscreen (the loop
    /// calls it as the window moves and resizes).
    void NoteWindowedPlacement();

    /// True when a window at `placement` would show at least a corner of itself (64 × 64 window
    /// units) on one of the displays.
    static bool OnSomeDisplay(const WindowPlacement& placement);

    static constexpr int kMinimumWidth = 270; ///< window units
    static constexpr int kMinimumHeight = 480; ///< window units

private:
    Window() = default;

    WindowPlacement m_windowed;
    bool m_pads = false; ///< the game-controller subsystem was started for this window

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

} // namespace engine
