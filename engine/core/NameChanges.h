#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class GameObject;

/// Which names the latest changes to the object trees touched, for caches of lookups by name or
/// path that would otherwise start again at every step of `Engine::HierarchyVersion`: a lookup
/// of "PaneLeaderBoard" made before a coin pop-up came and went still holds, since no object of
/// that name (and none under one) was placed, taken out, moved or renamed in between.
///
/// The engine notes, at the version a change takes it to, the name of every object of the tree
/// placed or taken out (a move is a take-out and a placing) and both names of a renamed object.
/// Names are kept by their hash in a table of fixed size: two names may share a slot, which only
/// makes a cache start again when it need not; a tree too large to note name by name (a scene
/// loading or going) counts as a change to every name.
class NameChanges {
public:
    /// The hierarchy version of the latest change that touched an object named `name`; 0 if none.
    static std::uint64_t LastChange(std::string_view name);

    /// Notes `name` as changed at the current hierarchy version (the engine's calls).
    static void Note(std::string_view name);
    /// Notes every name of the tree under `root`, `root` included.
    static void NoteTree(const GameObject& root);

    /// Trees larger than this count as a change to every name.
    static constexpr int kLargestTreeNoted = 256;
};

} // namespace engine
