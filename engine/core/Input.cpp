#include "engine/core/Input.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

std::bitset<Input::kKeys> Input::s_physical;
std::bitset<Input::kKeys> Input::s_tapped;
std::bitset<Input::kKeys> Input::s_current;
std::bitset<Input::kKeys> Input::s_previous;

namespace {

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
    return s_current.test(static_cast<std::size_t>(key));
}
bool Input::GetKeyDown(KeyCode key)
{
    const auto index = static_cast<std::size_t>(key);
    return s_current.test(index) && !s_previous.test(index);
}
bool Input::GetKeyUp(KeyCode key)
{
    const auto index = static_cast<std::size_t>(key);
    return !s_current.test(index) && s_previous.test(index);
}

void Input::SetKey(KeyCode key, bool down)
{
    s_physical.set(static_cast<std::size_t>(key), down);
}
void Input::TapKey(KeyCode key)
{
    s_tapped.set(static_cast<std::size_t>(key));
}
void Input::ReleaseAll()
{
    s_physical.reset();
    s_tapped.reset();
}

void Input::Latch()
{
    s_previous = s_current;
    s_current = s_physical | s_tapped;
    s_tapped.reset();
    s_scroll = s_scrollPending;
    s_scrollPending = 0.0f;
}

Input::Snapshot Input::TakeAll()
{
    Snapshot taken{s_physical, s_tapped, s_current, s_previous, s_scrollPending, s_scroll};
    s_physical.reset();
    s_tapped.reset();
    s_current.reset();
    s_previous.reset();
    s_scrollPending = 0.0f;
    s_scroll = 0.0f;
    return taken;
}

void Input::Restore(const Snapshot& snapshot)
{
    s_physical = snapshot.physical;
    s_tapped = snapshot.tapped;
    s_current = snapshot.current;
    s_previous = snapshot.previous;
    s_scrollPending = snapshot.scrollPending;
    s_scroll = snapshot.scroll;
}

} // namespace engine
