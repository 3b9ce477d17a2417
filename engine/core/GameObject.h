#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

/// `component` as a T, or nullptr: dynamic_cast<T*>, and for a final component type one pointer
/// comparison (defined with Component).
template <class T> T* ComponentAs(Component* component);
template <class T> const T* ComponentAs(const Component* component);
class Engine;
struct Scene;

/// A node of the scene: name, tag, layer, an active flag, a transform and components.
/// Created through `GameObject::Create` (or `Instantiate` from a template) and destroyed through
/// `engine::Destroy`, which takes effect at the end of the frame.
class GameObject final : public Object {
public:
    /// Creates an active object under `parent` (nullptr: a root of the active scene).
    static GameObject* Create(std::string_view name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string_view name);
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string_view tag) { m_tag = tag; }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; } ///< 0..31
    void SetLayer(int layer);
    /// Goes up whenever any object's layer changes (process-wide, like the hierarchy version:
    /// it only tells a cache of layers that it may be stale).
    static std::uint64_t LayerVersion() { return s_layerVersion; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    bool ActiveSelf() const { return m_activeSelf; }
    /// Active itself and every ancestor active, and placed in a scene.
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    /// Shows or hides the object. Components of objects that become active in the hierarchy
    /// get Awake (first time) and OnEnable; those that become inactive get OnDisable and lose
    /// their routines.
    void SetActive(bool active);

    /// Adds a component of type T. On an object active in the hierarchy it wakes at once
    /// (Awake, OnEnable); otherwise when the object first becomes active.
    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }

    /// Adds an already-made component (templates create them by type name).
    Component* AddComponent(std::unique_ptr<Component> component);

    /// The first component of type T (or derived, or implementing the interface T), or nullptr.
    template <class T> T* GetComponent() const
    {
        for (const auto& component : m_components) {
            if (auto* match = ComponentAs<T>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
    template <class T> bool TryGetComponent(T*& out) const
    {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : m_components) {
            if (auto* match = ComponentAs<T>(component.get())) {
                found.push_back(match);
            }
        }
        return found;
    }
    /// Depth first from this object; inactive objects are skipped unless `includeInactive`.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !m_activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : m_children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    /// This object or the nearest ancestor with a T.
    template <class T> T* GetComponentInParent() const
    {
        for (const GameObject* node = this; node != nullptr; node = node->m_parent) {
            if (T* found = node->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    GameObject* ParentObject() const { return m_parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_children; }
    /// Order of creation over the whole run; the scenario driver's path search follows it.
    std::uint64_t CreationOrder() const { return m_creationOrder; }
    bool IsDestroying() const { return m_destroying; }

    /// First active object named `name` in the loaded scenes, or nullptr.
    static GameObject* Find(std::string_view name);
    /// First active object with `tag`, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    explicit GameObject(std::string_view name);

    void AttachComponent(std::unique_ptr<Component> component);
    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !m_activeInHierarchy) {
            return;
        }
        for (const auto& component : m_components) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                found.push_back(match);
            }
        }
        for (const auto& child : m_children) {
            child->CollectInChildren<T>(found, includeInactive);
        }
    }

    std::string m_name;
    std::string m_tag = "Untagged";
    static inline std::uint64_t s_layerVersion = 0;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_placed = false; ///< in a scene (detached trees are being built and stay asleep)
    bool m_destroying = false;
    std::uint64_t m_creationOrder = 0;
    Transform m_transform;
    GameObject* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
};

} // namespace engine

// Component needs GameObject complete; GameObject's templates need Component complete.
#include "engine/core/Component.h"
