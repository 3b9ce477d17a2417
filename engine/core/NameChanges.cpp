#include "engine/core/NameChanges.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kSlots = 4096; // a power of two

// One table for every engine, as the version it holds is one for every engine.
std::array<std::uint64_t, kSlots> g_lastChange{};
std::uint64_t g_everyName = 0; ///< the latest change too large to note name by name

std::size_t Slot(std::string_view name)
{
    return std::hash<std::string_view>{}(name) & (kSlots - 1);
}

} // namespace

std::uint64_t NameChanges::LastChange(std::string_view name)
{
    return std::max(g_lastChange[Slot(name)], g_everyName);
}

void NameChanges::Note(std::string_view name)
{
    g_lastChange[Slot(name)] = Engine::HierarchyVersion();
}

void NameChanges::NoteTree(const GameObject& root)
{
    std::vector<const GameObject*> stack{&root};
    int noted = 0;
    while (!stack.empty()) {
        const GameObject* node = stack.back();
        stack.pop_back();
        if (++noted > kLargestTreeNoted) {
            g_everyName = Engine::HierarchyVersion();
            return;
        }
        Note(node->Name());
        for (const auto& child : node->Children()) {
            stack.push_back(child.get());
        }
    }
}

} // namespace engine
