#pragma once

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

/// How the game window opens.
struct WindowOptions {
    std::string title = "Tumbledown";
    int width = 540;          ///< window units (portrait by default)
    int height = 960;
    bool vsync = true;
    bool fullscreen = false;  ///< borderless fullscreen on the current display
    bool hidden = false;      ///< never shown (benchmarks, tests)
    RendererOptions renderer;
};

/// The desktop window and its SDL renderer. Resizable; the game area is letterboxed into
/// whatever size it has. F11 and Alt+Enter toggle borderless fullscreen (see `WindowInput`).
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

    Vector2 WindowSize() const;  ///< window units, as mouse events report them
    Vector2 OutputSize() const;  ///< drawable pixels (larger than the window size on high-DPI screens)

    bool IsFullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

    void Present();

private:
    Window() = default;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

} // namespace engine
