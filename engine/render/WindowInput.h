#pragma once

#include "engine/core/Input.h"
#include "engine/core/Math.h"

#include <SDL.h>

#include <cstdint>
#include <map>

namespace engine {

/// What an event asked of the window loop.
struct WindowRequests {
    bool toggleFullscreen = false; ///< F11 or Alt+Enter
    bool toggleColliders = false; ///< F3: the debug view of colliders (honoured only with the debug view allowed)
    bool focusLost = false;
    bool focusGained = false;
    bool minimized = false;
    bool restored = false;
    bool redraw = false; ///< exposed or resized: worth drawing again even while paused
};

/// Turns SDL events into the engine's input: keys into `Input`'s key state, mouse and touch into
/// the UI event system's pointer events (mapped through the letterbox into canvas units), the
/// close button into `Application::Quit`, game-pad buttons (SDL's game-controller layer) into the
/// `KeyCode::Pad…` keys of `Input`. Pads are opened as they are plugged in and closed as they go.
/// Window state changes are reported back for the loop.
/// Works on events however they were made, so tests feed it synthetic ones without a display.
class WindowInput {
public:
    WindowInput() = default;
    /// Closes the pads it opened.
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    /// Sizes the mapping uses: the window in window units (mouse coordinates), the drawable
    /// output in pixels, the canvas in canvas units.
    void SetGeometry(Vector2 windowSize, Vector2 outputSize, Vector2 canvasSize);

    /// Handles one event; adds to `requests` what the loop must do.
    void Handle(const SDL_Event& event, WindowRequests& requests);

    /// A point in window units to canvas units (origin bottom left), through the drawable/window
    /// ratio of high-DPI screens and the letterbox. Points on the bars land outside the canvas.
    static Vector2 WindowToCanvas(Vector2 windowPoint, Vector2 windowSize, Vector2 outputSize, Vector2 canvasSize);
    Vector2 WindowToCanvas(Vector2 windowPoint) const;

    /// The engine key for an SDL key, or KeyCode::None.
    static KeyCode MapKey(SDL_Keycode key);
    /// The engine key for a game-controller button (`SDL_GameControllerButton`), or KeyCode::None.
    static KeyCode MapPadButton(Uint8 button);

    /// Opens every game pad already plugged in (the loop calls it once; later ones arrive as
    /// device events). Needs SDL's game-controller subsystem; without it there are no pads.
    void OpenPads();
    /// Pads open now.
    std::size_t PadCount() const { return m_pads.size(); }

    static constexpr int kMousePointer = 0; ///< pointer id of the mouse; touches count from 1

private:
    int PointerForFinger(SDL_FingerID finger, bool create);
    void OpenPad(int deviceIndex);
    void ClosePad(SDL_JoystickID instance);

    Vector2 m_windowSize{540.0f, 960.0f};
    Vector2 m_outputSize{540.0f, 960.0f};
    Vector2 m_canvasSize{1080.0f, 1920.0f};
    bool m_mouseDown = false;
    std::map<SDL_FingerID, int> m_fingers;
    std::map<SDL_JoystickID, SDL_GameController*> m_pads; ///< by joystick instance id
};

} // namespace engine
