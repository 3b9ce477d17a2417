/*
 * Separates input as it arrives from input as the game sees it. SetKey, TapKey and AddScroll only
 * record what is pending; Latch makes it current and keeps the former state as previous; the
 * queries read nothing but latched values. A change therefore shows after the next Latch, and a
 * key's down or up edge lasts until the one after. The state belongs to the current Context, which
 * each of these calls looks up.
 */
#include "engine/core/Input.h"

#include "engine/core/Context.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

Input::Snapshot& Input::State()
{
    return Context::Current().Services().Get<Snapshot>();
}

float Input::MouseScrollDelta()
{
    return State().scroll;
}

void Input::AddScroll(float notches)
{
    State().scrollPending += notches;
}

namespace {

// Indexed by KeyCode, so the order must match the enum. A name too few would leave a null pointer
// at the end, which Lower cannot take.
constexpr std::array<const char*, static_cast<std::size_t>(KeyCode::Count)> kNames
    = {"None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
        "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Space", "Return", "Escape",
        "Backspace", "Tab", "Left", "Right", "Up", "Down", "LeftShift", "LeftAlt", "LeftControl", "F1", "F2", "F3",
        "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack",
        "PadLeftShoulder", "PadRightShoulder", "PadLeft", "PadRight", "PadUp", "PadDown"};

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace

KeyCode ParseKeyCode(std::string_view name)
{
    const std::string wanted = Lower(name);
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (Lower(kNames[i]) == wanted) {
            return static_cast<KeyCode>(i);
        }
    }
    if (wanted == "enter") {
        return KeyCode::Return;
    }
    if (wanted == "esc") {
        return KeyCode::Escape;
    }
    return KeyCode::None;
}

const char* KeyName(KeyCode key)
{
    return kNames[static_cast<std::size_t>(key)];
}

bool Input::GetKey(KeyCode key)
{
    return State().current.test(static_cast<std::size_t>(key));
}
bool Input::GetKeyDown(KeyCode key)
{
    const auto index = static_cast<std::size_t>(key);
    return State().current.test(index) && !State().previous.test(index);
}
bool Input::GetKeyUp(KeyCode key)
{
    const auto index = static_cast<std::size_t>(key);
    return !State().current.test(index) && State().previous.test(index);
}

void Input::SetKey(KeyCode key, bool down)
{
    State().physical.set(static_cast<std::size_t>(key), down);
}
void Input::TapKey(KeyCode key)
{
    State().tapped.set(static_cast<std::size_t>(key));
}
void Input::ReleaseAll()
{
    // `current` is left alone, so a key that was held still reads as down until the next Latch,
    // which then gives its GetKeyUp.
    Snapshot& state = State();
    state.physical.reset();
    state.tapped.reset();
}

void Input::Latch()
{
    Snapshot& state = State();
    // Copied before `current` is overwritten, or no edge would ever show. Tapped keys are merged
    // in for one Latch: a tap of a key that is not held reads as down after this call and as up
    // after the next.
    state.previous = state.current;
    state.current = state.physical | state.tapped;
    state.tapped.reset();
    state.scroll = state.scrollPending;
    state.scrollPending = 0.0f;
}

Input::Snapshot Input::TakeAll()
{
    Snapshot& state = State();
    Snapshot taken = state;
    state = Snapshot{};
    return taken;
}

void Input::Restore(const Snapshot& snapshot)
{
    State() = snapshot;
}

} // namespace engine
