#include "engine/render/Window.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

// A GPU driver shows itself as a DRM device node.
bool HasGpu()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Starts SDL's video on a real display. Under a loaded X server SDL's X11 driver now and then
// fails to connect and SDL falls back to its invisible drivers; with a display named in the
// environment that is worth a few more tries.
bool StartVideo()
{
    const bool displayNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!displayNamed && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    const int attempts = displayNamed ? 5 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            SDL_Delay(static_cast<Uint32>(20 * attempt));
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            continue;
        }
        if (RealDisplay()) {
            return true;
        }
        SDL_SetError("SDL found only its \"%s\" video driver (no DISPLAY?)", SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    return false;
}

} // namespace

bool Window::VideoAvailable()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && RealDisplay()) {
        return true;
    }
    if (!StartVideo()) {
        return false;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return true;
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
    // Without a GPU (Xvfb in CI, a bare VM) SDL's GL would be a software GL, far heavier in memory
    // and start-up than SDL's own software renderer; that one then draws into the window's own
    // framebuffer, not into a GL texture. TD_RENDER_DRIVER names a driver outright.
    const char* chosen = std::getenv("TD_RENDER_DRIVER");
    const std::string driver = chosen != nullptr && *chosen != '\0' ? chosen : (HasGpu() ? "" : "software");
    if (!driver.empty()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
    }
    if (driver == "software") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!StartVideo()) {
        return fail("no display to open a window on");
    }
    auto window = std::unique_ptr<Window>(new Window());
    // Pads are a bonus: without the subsystem the keyboard and the mouse still play.
    window->m_pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!window->m_pads) {
        Debug::LogWarning(std::string("window: no game pads: ") + SDL_GetError());
    }
    const int width = std::max(kMinimumWidth, options.width);
    const int height = std::max(kMinimumHeight, options.height);
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    if (options.positioned) {
        if (OnSomeDisplay(WindowPlacement{options.x, options.y, width, height, false})) {
            x = options.x;
            y = options.y;
        } else {
            Debug::Log("window: the remembered position is off every display; the window opens centred");
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window->m_window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (window->m_window == nullptr) {
        return fail("cannot create the window");
    }
    SDL_SetWindowMinimumSize(window->m_window, kMinimumWidth, kMinimumHeight);
    window->m_windowed = WindowPlacement{x, y, width, height, false};
    if (!options.fullscreen) {
        window->NoteWindowedPlacement();
    }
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
    if (m_pads) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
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

bool Window::IsFullscreen() const
{
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool fullscreen)
{
    SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Present()
{
    SDL_RenderPresent(m_renderer);
}

WindowPlacement Window::Placement() const
{
    WindowPlacement placement = m_windowed;
    placement.fullscreen = IsFullscreen();
    return placement;
}

void Window::NoteWindowedPlacement()
{
    if (IsFullscreen() || (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) {
        return;
    }
    SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
    SDL_GetWindowSize(m_window, &m_windowed.width, &m_windowed.height);
}

bool Window::OnSomeDisplay(const WindowPlacement& placement)
{
    constexpr int kVisible = 64;
    const int displays = SDL_GetNumVideoDisplays();
    for (int display = 0; display < displays; ++display) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) != 0) {
            continue;
        }
        const int left = std::max(bounds.x, placement.x);
        const int right = std::min(bounds.x + bounds.w, placement.x + placement.width);
        const int top = std::max(bounds.y, placement.y);
        const int bottom = std::min(bounds.y + bounds.h, placement.y + placement.height);
        if (right - left >= kVisible && bottom - top >= kVisible) {
            return true;
        }
    }
    return false;
}

} // namespace engine
