/*
 * Carries out the changes to a scene node that the rest of the engine has to hear about, and
 * searches the current engine's roots by name or tag. A new object is made detached and then
 * handed to the engine. From then on, a changed active flag or an added component is passed on
 * only if the object is placed in a scene. Renames and layer changes are announced through
 * process-wide state instead, placed or not.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/NameChanges.h"
#include "engine/log/Log.h"

namespace engine {

GameObject::GameObject(std::string_view name)
    : m_name(name)
    , m_transform(*this)
{
}

GameObject::~GameObject()
{
    // Children first, then our own components: a component may still look at its object while it
    // goes, never at a child that is already gone.
    m_children.clear();
    m_components.clear();
}

GameObject* GameObject::Create(std::string_view name, Transform* parent)
{
    Engine& engine = Engine::Current();
    return engine.Adopt(engine.CreateDetached(name), parent);
}

void GameObject::SetName(std::string_view name)
{
    Engine::HierarchyChanged(); // lookups by name see the new one
    // Noted under the old name and again under the new one, so both names count as changed. The
    // first call has to come before the assignment, while m_name still holds the old name.
    NameChanges::Note(m_name);
    m_name = name;
    NameChanges::Note(m_name);
}

void GameObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31) {
        Debug::LogError("layer " + std::to_string(layer) + " of '" + m_name + "' is outside 0..31; kept "
            + std::to_string(m_layer));
        return;
    }
    // Setting the layer it already has leaves the version alone, so caches of layers are not made
    // stale for nothing.
    if (layer != m_layer) {
        m_layer = layer;
        ++s_layerVersion;
    }
}

void GameObject::SetActive(bool active)
{
    if (m_activeSelf == active) {
        return;
    }
    m_activeSelf = active;
    // A detached object only stores the flag here; nothing is woken or put to sleep.
    if (m_placed && Engine::HasCurrent()) {
        Engine::Current().OnActiveSelfChanged(*this);
    }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component)
{
    // Taken before the move, which leaves `component` empty. The back pointer is set before the
    // engine is told, so the component can already reach its object when the engine handles it.
    Component* raw = component.get();
    raw->m_gameObject = this;
    m_components.push_back(std::move(component));
    if (m_placed && Engine::HasCurrent()) {
        Engine::Current().OnComponentAttached(*raw);
    }
}

namespace {

template <class Predicate> GameObject* FindFirst(GameObject& node, const Predicate& predicate)
{
    // Being active in the hierarchy needs every ancestor active, so an inactive node rules out its
    // whole subtree.
    if (!node.ActiveInHierarchy()) {
        return nullptr;
    }
    if (predicate(node)) {
        return &node;
    }
    for (const auto& child : node.Children()) {
        if (GameObject* found = FindFirst(*child, predicate)) {
            return found;
        }
    }
    return nullptr;
}

template <class Predicate> void FindAll(GameObject& node, const Predicate& predicate, std::vector<GameObject*>& out)
{
    if (!node.ActiveInHierarchy()) {
        return;
    }
    // A match does not end the descent: matching children are added too, after their parent.
    if (predicate(node)) {
        out.push_back(&node);
    }
    for (const auto& child : node.Children()) {
        FindAll(*child, predicate, out);
    }
}

} // namespace

GameObject* GameObject::Find(std::string_view name)
{
    for (GameObject* root : Engine::Current().Roots()) {
        if (GameObject* found = FindFirst(*root, [name](const GameObject& o) { return o.Name() == name; })) {
            return found;
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    for (GameObject* root : Engine::Current().Roots()) {
        if (GameObject* found = FindFirst(*root, [tag](const GameObject& o) { return o.CompareTag(tag); })) {
            return found;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag)
{
    std::vector<GameObject*> found;
    for (GameObject* root : Engine::Current().Roots()) {
        FindAll(
            *root, [tag](const GameObject& o) { return o.CompareTag(tag); }, found);
    }
    return found;
}

} // namespace engine
