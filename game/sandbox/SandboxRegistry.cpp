/*
 * Collects scenes during static initialisation and puts them in order when they are first read.
 * Add only appends and marks the list unsorted; All sorts it when needed, and Find and NameList go
 * through All, so they see the sorted list.
 */
#include "game/sandbox/SandboxRegistry.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace {

// A function-local static: registrars in other files may run before this file's statics.
std::vector<SandboxScene>& Scenes()
{
    static std::vector<SandboxScene> scenes;
    return scenes;
}

bool& Sorted()
{
    // Function-local for the same reason as the list: Add writes it during static initialisation.
    static bool sorted = false;
    return sorted;
}

} // namespace

void SandboxRegistry::Add(SandboxScene scene)
{
    Scenes().push_back(std::move(scene));
    Sorted() = false;
}

const std::vector<SandboxScene>& SandboxRegistry::All()
{
    std::vector<SandboxScene>& scenes = Scenes();
    if (!Sorted()) {
        // Stable, so scenes of equal name keep their registration order and Find meets the earlier
        // one first.
        std::stable_sort(
            scenes.begin(), scenes.end(), [](const SandboxScene& a, const SandboxScene& b) { return a.name < b.name; });
        // Registration cannot log (the log may not exist yet during static initialisation).
        const auto twin = std::adjacent_find(scenes.begin(), scenes.end(),
            [](const SandboxScene& a, const SandboxScene& b) { return a.name == b.name; });
        // Equal names are neighbours after the sort; the search stops at the first such pair, so
        // one clash is logged per sort.
        if (twin != scenes.end()) {
            engine::Debug::LogError("sandbox: two scenes are named " + twin->name + "; the first registered is used");
        }
        Sorted() = true;
    }
    // This is the live list: a later Add can move its elements and invalidate references to them.
    return scenes;
}

const SandboxScene* SandboxRegistry::Find(std::string_view name)
{
    for (const SandboxScene& scene : All()) {
        if (scene.name == name) {
            return &scene;
        }
    }
    return nullptr;
}

std::string SandboxRegistry::NameList()
{
    std::string list;
    for (const SandboxScene& scene : All()) {
        list += (list.empty() ? "" : ", ") + scene.name;
    }
    return list;
}
