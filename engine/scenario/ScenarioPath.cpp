#include "engine/scenario/ScenarioPath.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/NameChanges.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {
namespace {

bool EarlierCreated(const GameObject* a, const GameObject* b)
{
    return a->CreationOrder() < b->CreationOrder();
}

std::vector<GameObject*> ByCreation(std::vector<GameObject*> objects)
{
    std::stable_sort(objects.begin(), objects.end(), EarlierCreated);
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

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

/// The loaded scenes flattened in search order, with each object's subtree as the range of
/// entries after it, and every name's entries in that order. Built on the first lookup after the
/// tree changed (`Engine::HierarchyVersion`), so that the lookups of a frame share one walk.
class SearchIndex {
public:
    /// The current context's index, rebuilt first when stale.
    static SearchIndex& Current()
    {
        SearchIndex& index = Context::Current().Services().Get<SearchIndex>();
        const Engine* engine = &Engine::Current();
        if (index.m_engine != engine || index.m_version != Engine::HierarchyVersion() || !index.m_built) {
            index.Build(*engine);
        }
        return index;
    }

    /// The object at `names`: the first entry named names[0] in [first, last) under which the
    /// rest of the path is found, as the path rules say.
    GameObject* Resolve(
        const std::vector<std::string_view>& names, std::size_t level, std::uint32_t first, std::uint32_t last) const
    {
        const auto found = m_byName.find(names[level]);
        if (found == m_byName.end()) {
            return nullptr;
        }
        const std::vector<std::uint32_t>& entries = found->second;
        for (auto it = std::lower_bound(entries.begin(), entries.end(), first); it != entries.end() && *it < last;
             ++it) {
            if (level + 1 == names.size()) {
                return m_order[*it];
            }
            if (GameObject* match = Resolve(names, level + 1, *it + 1, m_subtreeEnd[*it])) {
                return match;
            }
        }
        return nullptr;
    }

    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_order.size()); }
    const std::vector<GameObject*>& Order() const { return m_order; }

private:
    void Build(const Engine& engine)
    {
        m_engine = &engine;
        m_version = Engine::HierarchyVersion();
        m_built = true;
        m_order.clear();
        m_subtreeEnd.clear();
        for (auto& [name, entries] : m_byName) {
            entries.clear();
        }
        std::vector<GameObject*> roots = engine.Roots();
        std::stable_sort(roots.begin(), roots.end(), EarlierCreated);
        for (GameObject* root : roots) {
            Add(*root);
        }
        // Names no object carries any more would only grow the table.
        std::erase_if(m_byName, [](const auto& entry) { return entry.second.empty(); });
    }

    void Add(GameObject& node)
    {
        const auto index = static_cast<std::uint32_t>(m_order.size());
        m_order.push_back(&node);
        m_subtreeEnd.push_back(0);
        auto found = m_byName.find(std::string_view(node.Name()));
        if (found == m_byName.end()) {
            found = m_byName.emplace(node.Name(), std::vector<std::uint32_t>{}).first;
        }
        found->second.push_back(index);

        const auto& children = node.Children();
        const bool inCreationOrder = std::is_sorted(children.begin(), children.end(),
            [](const auto& a, const auto& b) { return EarlierCreated(a.get(), b.get()); });
        if (inCreationOrder) {
            for (const auto& child : children) {
                Add(*child);
            }
        } else {
            for (GameObject* child : ScenarioPath::Children(node)) {
                Add(*child);
            }
        }
        m_subtreeEnd[index] = static_cast<std::uint32_t>(m_order.size());
    }

    const Engine* m_engine = nullptr;
    std::uint64_t m_version = 0;
    bool m_built = false;
    std::vector<GameObject*> m_order;
    std::vector<std::uint32_t> m_subtreeEnd; ///< one past the last entry of each entry's subtree
    std::unordered_map<std::string, std::vector<std::uint32_t>, NameHash, std::equal_to<>> m_byName;
};

/// What each path looked up found, kept until an object bearing one of the path's names is
/// placed, taken out, moved or renamed (`NameChanges`): only such a change can alter the
/// answer, since the search order of the objects that stay where they are never changes. So a
/// path polled every frame costs a few hashes while other objects (coin pop-ups, effects) come
/// and go, where the index would be made again after each of them.
class PathCache {
public:
    static PathCache& Current()
    {
        PathCache& cache = Context::Current().Services().Get<PathCache>();
        if (const Engine* engine = &Engine::Current(); cache.m_engine != engine) {
            cache.m_found.clear();
            cache.m_engine = engine;
        }
        return cache;
    }

    /// The kept answer for `path`, whose names are `names`; nullopt when none is kept or it may
    /// be out of date.
    std::optional<GameObject*> Find(std::string_view path, const std::vector<std::string_view>& names) const
    {
        const auto found = m_found.find(path);
        if (found == m_found.end()) {
            return std::nullopt;
        }
        for (const std::string_view name : names) {
            if (NameChanges::LastChange(name) > found->second.version) {
                return std::nullopt;
            }
        }
        return found->second.object;
    }

    void Keep(std::string_view path, GameObject* object)
    {
        const Answer answer{object, Engine::HierarchyVersion()};
        if (const auto found = m_found.find(path); found != m_found.end()) {
            found->second = answer;
            return;
        }
        if (m_found.size() >= kMostPaths) {
            m_found.clear(); // a script that looks up ever new paths keeps no more than these
        }
        m_found.emplace(std::string(path), answer);
    }

private:
    static constexpr std::size_t kMostPaths = 256;
    struct Answer {
        GameObject* object; ///< nullptr: nothing matched
        std::uint64_t version; ///< the hierarchy version it was found at
    };
    const Engine* m_engine = nullptr;
    std::unordered_map<std::string, Answer, NameHash, std::equal_to<>> m_found;
};

} // namespace

std::vector<GameObject*> ScenarioPath::SearchOrder()
{
    return SearchIndex::Current().Order();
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
    PathCache& cache = PathCache::Current();
    if (const std::optional<GameObject*> kept = cache.Find(path, names)) {
        return *kept;
    }
    SearchIndex& index = SearchIndex::Current();
    GameObject* found = index.Resolve(names, 0, 0, index.Size());
    cache.Keep(path, found);
    return found;
}

} // namespace engine
