#include "engine/scenario/ScenarioPath.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

std::vector<GameObject*> ByCreation(std::vector<GameObject*> objects)
{
    std::stable_sort(objects.begin(), objects.end(),
                     [](const GameObject* a, const GameObject* b) { return a->CreationOrder() < b->CreationOrder(); });
    return objects;
}

void Walk(GameObject& node, std::vector<GameObject*>& out)
{
    out.push_back(&node);
    for (GameObject* child : ScenarioPath::Children(node)) {
        Walk(*child, out);
    }
}

bool SplitPath(std::string_view path, std::vector<std::string_view>& names)
{
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        if (name.empty()) {
            return false;
        }
        names.push_back(name);
        if (slash == std::string_view::npos) {
            return true;
        }
        path.remove_prefix(slash + 1);
    }
}

GameObject* Resolve(const std::vector<GameObject*>& candidates, const std::vector<std::string_view>& names, std::size_t index)
{
    for (GameObject* candidate : candidates) {
        if (candidate->Name() != names[index]) {
            continue;
        }
        if (index + 1 == names.size()) {
            return candidate;
        }
        if (GameObject* found = Resolve(ScenarioPath::Descendants(*candidate), names, index + 1)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

std::vector<GameObject*> ScenarioPath::SearchOrder()
{
    std::vector<GameObject*> all;
    for (GameObject* root : ByCreation(Engine::Current().Roots())) {
        Walk(*root, all);
    }
    return all;
}

std::vector<GameObject*> ScenarioPath::Children(const GameObject& parent)
{
    std::vector<GameObject*> children;
    children.reserve(parent.Children().size());
    for (const auto& child : parent.Children()) {
        children.push_back(child.get());
    }
    return ByCreation(std::move(children));
}

std::vector<GameObject*> ScenarioPath::Descendants(const GameObject& root)
{
    std::vector<GameObject*> all;
    for (GameObject* child : Children(root)) {
        Walk(*child, all);
    }
    return all;
}

GameObject* ScenarioPath::Find(std::string_view path)
{
    std::vector<std::string_view> names;
    if (!SplitPath(path, names)) {
        return nullptr;
    }
    return Resolve(SearchOrder(), names, 0);
}

} // namespace engine
