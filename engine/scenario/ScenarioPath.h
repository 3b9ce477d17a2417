#pragma once

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Finds objects by scenario path: names separated by '/'. The first name matches any object of
/// the loaded scenes (the objects that survive scene loads included), depth first, siblings and
/// roots in creation order; each next name matches a descendant of the previous match at any
/// depth. When an earlier name matches several objects, the first one under which the rest of
/// the path is found wins. Inactive objects match too. Needs a current engine.
///
/// Lookups share an index of the loaded scenes, made again on the first lookup after an object
/// is placed, taken out, moved or renamed (`Engine::HierarchyVersion`): a frame's lookups cost
/// one walk of the tree at most, and none while it stays the same. Each path's answer is kept
/// besides, until an object bearing one of its names changes so (`NameChanges`): a path looked
/// up every frame needs neither the walk nor the index while other objects come and go.
class ScenarioPath {
public:
    /// The object at `path`, or nullptr when nothing matches (or the path is empty or has an
    /// empty name, as "a//b").
    static GameObject* Find(std::string_view path);

    /// Every object of the loaded scenes in search order (depth first, creation order).
    static std::vector<GameObject*> SearchOrder();
    /// `root`'s descendants in search order, `root` itself excluded.
    static std::vector<GameObject*> Descendants(const GameObject& root);
    /// `parent`'s direct children in creation order.
    static std::vector<GameObject*> Children(const GameObject& parent);
};

} // namespace engine
