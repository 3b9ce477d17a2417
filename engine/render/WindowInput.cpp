/*
 * Translates SDL events, one at a time, into key state, UI pointer events and flags for the
 * caller. Handle is the entry point: it maps keys and pad buttons to KeyCode values for Input, and
 * turns mouse and finger positions into canvas points for the current EventSystem. Those points
 * depend on the sizes last given to SetGeometry, so that call has to come before the events it
 * should apply to. Two maps carry state from event to event: fingers to pointer numbers, and
 * joystick instances to open controllers. Window changes only raise flags in WindowRequests;
 * nothing here acts on the window itself.
 */
#include "engine/render/WindowInput.h"

#include "engine/core/Application.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Letterbox.h"

#include <string>

namespace engine {

// The three sizes belong together: finger fractions are scaled by the window size, then all three
// go into WindowToCanvas. After a resize they must be refreshed before the next pointer event, or
// it lands in the wrong place.
void WindowInput::SetGeometry(Vector2 windowSize, Vector2 outputSize, Vector2 canvasSize)
{
    m_windowSize = windowSize;
    m_outputSize = outputSize;
    m_canvasSize = canvasSize;
}

Vector2 WindowInput::WindowToCanvas(Vector2 windowPoint, Vector2 windowSize, Vector2 outputSize, Vector2 canvasSize)
{
    // Scales window units to drawable pixels first, as the letterbox is fitted to the output. With
    // a 540 × 960 window and a 1080 × 1920 output both ratios are 2, so (270, 480) becomes pixel
    // (540, 960). A window size of zero takes ratio 1 to avoid dividing by zero.
    const float ratioX = windowSize.x > 0.0f ? outputSize.x / windowSize.x : 1.0f;
    const float ratioY = windowSize.y > 0.0f ? outputSize.y / windowSize.y : 1.0f;
    const Vector2 pixel{windowPoint.x * ratioX, windowPoint.y * ratioY};
    return Letterbox::Fit(outputSize, canvasSize).ScreenToCanvas(pixel);
}

Vector2 WindowInput::WindowToCanvas(Vector2 windowPoint) const
{
    return WindowToCanvas(windowPoint, m_windowSize, m_outputSize, m_canvasSize);
}

KeyCode WindowInput::MapKey(SDL_Keycode key)
{
    // SDL's letter codes run on from 'a' without gaps, so the offset carries over: SDLK_c is 2
    // past SDLK_a and gives KeyCode::A + 2. This needs the engine's letters to be consecutive too;
    // the digits and F1 to F12 below rest on the same rule.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
    // The Android back button arrives as this key, so it acts as Escape.
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LSHIFT:
    // Both sides share one engine key here, as do Alt and Control below, so users of Input cannot
    // tell left from right.
    case SDLK_RSHIFT:
        return KeyCode::LeftShift;
    case SDLK_LALT:
    case SDLK_RALT:
        return KeyCode::LeftAlt;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return KeyCode::LeftControl;
    default:
        return KeyCode::None;
    }
}

KeyCode WindowInput::MapPadButton(Uint8 button)
{
    // Buttons without a case, such as the stick clicks, give None, and Handle then leaves Input
    // untouched.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return KeyCode::PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return KeyCode::PadB;
    case SDL_CONTROLLER_BUTTON_X:
        return KeyCode::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
        return KeyCode::PadY;
    case SDL_CONTROLLER_BUTTON_START:
        return KeyCode::PadStart;
    case SDL_CONTROLLER_BUTTON_BACK:
        return KeyCode::PadBack;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return KeyCode::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return KeyCode::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return KeyCode::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return KeyCode::PadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return KeyCode::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return KeyCode::PadDown;
    default:
        return KeyCode::None;
    }
}

WindowInput::~WindowInput()
{
    // The map owns the handles. ClosePad erases an entry as it closes it, so no pad is closed a
    // second time here.
    for (const auto& [instance, pad] : m_pads) {
        SDL_GameControllerClose(pad);
    }
}

void WindowInput::OpenPads()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return;
    }
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        OpenPad(index);
    }
}

void WindowInput::OpenPad(int deviceIndex)
{
    // Checked here as well as in OpenPads because device events call this directly. Joysticks that
    // SDL has no controller mapping for are passed over.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || SDL_IsGameController(deviceIndex) == SDL_FALSE) {
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A device index can shift as pads come and go, so pads are keyed by instance id. SDL may also
    // announce a pad that OpenPads has already opened; opening it again would raise SDL's
    // reference count, while ClosePad closes it just once.
    if (instance < 0 || m_pads.count(instance) != 0) {
        return;
    }
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) {
        Debug::LogWarning(std::string("window: the game pad cannot be opened: ") + SDL_GetError());
        return;
    }
    m_pads[instance] = pad;
    const char* name = SDL_GameControllerName(pad);
    Debug::Log(std::string("window: game pad connected: ") + (name != nullptr ? name : "unnamed"));
}

void WindowInput::ClosePad(SDL_JoystickID instance)
{
    const auto found = m_pads.find(instance);
    // Nothing was opened under this id, so there is no handle to close and no key to release.
    if (found == m_pads.end()) {
        return;
    }
    SDL_GameControllerClose(found->second);
    m_pads.erase(found);
    // A button held as the pad went stays held no more.
    for (int key = static_cast<int>(KeyCode::PadA); key <= static_cast<int>(KeyCode::PadDown); ++key) {
        // The loop needs the pad keys to lie together in KeyCode, from PadA to PadDown. Pads share
        // these keys, so they are released for the remaining pads too.
        Input::SetKey(static_cast<KeyCode>(key), false);
    }
    Debug::Log("window: game pad disconnected");
}

int WindowInput::PointerForFinger(SDL_FingerID finger, bool create)
{
    if (const auto found = m_fingers.find(finger); found != m_fingers.end()) {
        return found->second;
    }
    // Only a finger going down may claim a number; a move or release of an unknown finger gets -1,
    // which Handle drops.
    if (!create) {
        return -1;
    }
    const auto taken = [&](int pointer) {
        for (const auto& [id, used] : m_fingers) {
            if (used == pointer) {
                return true;
            }
        }
        return false;
    };
    // Takes the lowest free number above the mouse's: with 1 and 3 in use, the next finger gets 2.
    int pointer = kMousePointer + 1;
    while (taken(pointer)) {
        ++pointer;
    }
    m_fingers[finger] = pointer;
    return pointer;
}

void WindowInput::Handle(const SDL_Event& event, WindowRequests& requests)
{
    // Null when there is no current event system. Mouse buttons, drags and touches are then
    // dropped, while keys, pads and the wheel still work.
    EventSystem* ui = EventSystem::Current();
    switch (event.type) {
    case SDL_QUIT:
        Application::Quit();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Keycode key = event.key.keysym.sym;
        // Ignoring repeats keeps a held F11 from toggling again and again. The key is not
        // consumed: it still goes on to MapKey below.
        if (down && event.key.repeat == 0
            && (key == SDLK_F11
                || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0))) {
            requests.toggleFullscreen = true;
        }
        if (down && event.key.repeat == 0 && key == SDLK_F3) {
            requests.toggleColliders = true;
        }
        if (event.key.repeat == 0) {
            if (const KeyCode code = MapKey(key); code != KeyCode::None) {
                Input::SetKey(code, down);
            }
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device this field is a device index; for a removed one, below, it is an
        // instance id. The two are not interchangeable.
        OpenPad(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const KeyCode code = MapPadButton(event.cbutton.button); code != KeyCode::None) {
            Input::SetKey(code, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Mouse events that SDL makes out of touches are skipped, since the finger events already
        // deliver them.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || ui == nullptr) {
            break;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            m_mouseDown = true;
            ui->PointerDown(WindowToCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}),
                kMousePointer);
        } else if (m_mouseDown) {
            // A release is passed on only if its press was, so the UI gets no PointerUp for a
            // press that was dropped.
            m_mouseDown = false;
            ui->PointerUp(WindowToCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}),
                kMousePointer);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            // SDL negates the wheel value when the direction is flipped; negating it again gives
            // both modes the same sign, so a flipped -1 counts as +1.
            const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -static_cast<float>(event.wheel.y)
                                                                                  : static_cast<float>(event.wheel.y);
            Input::AddScroll(notches);
        }
        break;
    case SDL_MOUSEMOTION:
        // Only drags matter to the UI; hovering is not a thing on a touch game.
        if (m_mouseDown && event.motion.which != SDL_TOUCH_MOUSEID && ui != nullptr) {
            ui->PointerMove(WindowToCanvas({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}),
                kMousePointer);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        if (ui == nullptr) {
            break;
        }
        // Finger positions are fractions of the window.
        const Vector2 point{event.tfinger.x * m_windowSize.x, event.tfinger.y * m_windowSize.y};
        const int pointer = PointerForFinger(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (pointer < 0) {
            break;
        }
        // Touches join the mouse's path here: a finger at (0.5, 0.25) of a 540 × 960 window is at
        // (270, 240) window units before this conversion.
        const Vector2 canvas = WindowToCanvas(point);
        if (event.type == SDL_FINGERDOWN) {
            ui->PointerDown(canvas, pointer);
        } else if (event.type == SDL_FINGERMOTION) {
            ui->PointerMove(canvas, pointer);
        } else {
            ui->PointerUp(canvas, pointer);
            // Frees the number for a later finger, but only after PointerUp has used it.
            m_fingers.erase(event.tfinger.fingerId);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        // These cases only raise flags and never clear them, so the caller needs a fresh
        // WindowRequests for each batch of events.
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            requests.focusLost = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            requests.focusGained = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            requests.minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            requests.restored = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            requests.redraw = true;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

} // namespace engine
