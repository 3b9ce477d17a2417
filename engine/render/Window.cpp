#include "engine/render/Window.h"

#include <cstdlib>
#include <string>

namespace engine {

namespace {

// Without a display SDL falls back to drivers that show nothing; a window there is no window,
// unless someone asked for that driver by name.
bool RealDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    const std::string name = driver;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool askedFor = asked != nullptr && name == asked;
    return askedFor || (name != "offscreen" && name != "dummy" && name != "evdev");
}

} // namespace

bool Window::VideoAvailable()
{
    const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const bool available = RealDisplay();
    if (!wasUp) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return available;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error)
{
    const auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error != nullptr) {
            *error = what + ": " + SDL_GetError();
        }
        return nullptr;
    };
    // Touch and mouse each arrive once, as themselves: no synthesised copies of the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (const char* driver = std::getenv("TD_RENDER_DRIVER"); driver != nullptr && *driver != '\0') {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail("no display to open a window on");
    }
    if (!RealDisplay()) {
        SDL_SetError("SDL found only its \"%s\" video driver (no DISPLAY?)", SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no display to open a window on");
    }
    auto window = std::unique_ptr<Window>(new Window());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(1, options.width), std::max(1, options.height), flags);
    if (window->m_window == nullptr) {
        return fail("cannot create the window");
    }
    SDL_SetWindowMinimumSize(window->m_window, 135, 240);
    const Uint32 rendererFlags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    window->m_renderer = SDL_CreateRenderer(window->m_window, -1, rendererFlags);
    if (window->m_renderer == nullptr) {
        window->m_renderer = SDL_CreateRenderer(window->m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (window->m_renderer == nullptr) {
        return fail("cannot create a renderer for the window");
    }
    return window;
}

Window::~Window()
{
    if (m_renderer != nullptr) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string Window::RendererName() const
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name != nullptr ? info.name : "unknown";
}

Vector2 Window::WindowSize() const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Vector2 Window::OutputSize() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::SetFullscreen(bool fullscreen)
{
    SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Present() { SDL_RenderPresent(m_renderer); }

} // namespace engine
