#pragma once

#include <bitset>
#include <string_view>

namespace engine {

/// Keys the game and the window know about.
enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    LeftAlt,
    LeftControl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // The buttons of a game pad, as SDL's game-controller layer names them (any pad, any number).
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadBack,
    PadLeftShoulder,
    PadRightShoulder,
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
    Count
};

/// Parses "T", "Space", "Escape", "F11", "Left", "PadA" ...; KeyCode::None when unknown.
KeyCode ParseKeyCode(std::string_view name);
const char* KeyName(KeyCode key);

/// Keyboard and pad state of the current frame. The window or the scenario driver sets the physical
/// state between frames; `Engine::Frame` latches it at the start of the frame.
class Input {
public:
    static bool GetKey(KeyCode key); ///< held during this frame
    static bool GetKeyDown(KeyCode key); ///< went down at the start of this frame
    static bool GetKeyUp(KeyCode key); ///< went up at the start of this frame

    /// Physical key state, applied at the next frame.
    static void SetKey(KeyCode key, bool down);
    /// The key goes down for exactly the next frame, then up again.
    static void TapKey(KeyCode key);
    static void ReleaseAll();

    /// Mouse wheel notches turned this frame: positive away from the player (zoom in), negative
    /// towards. The window adds them between frames (`AddScroll`); the next frame latches them.
    static float MouseScrollDelta();
    static void AddScroll(float notches);

    /// Everything `Input` holds: keys held, tapped, this frame's and the last one's, and the wheel.
    struct Snapshot;
    /// Takes the whole state out and leaves nothing held, so a second world stepped between two
    /// frames (a replay) sees no key of the player's and latches nothing of theirs away;
    /// `Restore` puts it back exactly.
    static Snapshot TakeAll();
    static void Restore(const Snapshot& snapshot);

    /// Called by the engine at the start of each frame.
    static void Latch();

private:
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    /// The current context's key state (a `Snapshot` kept in its registry).
    static Snapshot& State();

public:
    struct Snapshot {
        std::bitset<kKeys> physical, tapped, current, previous;
        float scrollPending = 0.0f;
        float scroll = 0.0f;
    };
};

} // namespace engine
