#include "game/play/PopupPool.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace {

void CollectNodes(engine::GameObject& node, std::vector<engine::GameObject*>& out)
{
    out.push_back(&node);
    for (const auto& child : node.Children()) {
        CollectNodes(*child, out);
    }
}

} // namespace

engine::GameObject* PopupPool::Take(const engine::Template* source, engine::Transform* parent, engine::Component& owner)
{
    // Copies that something else destroyed (a scene load, their parent going) are forgotten.
    std::erase_if(m_copies, [](const Copy& copy) { return !copy.parked && !copy.object; });

    for (Copy& copy : m_copies) {
        if (!copy.parked || copy.source != source) {
            continue;
        }
        // Placed inactive, then shown: it wakes under its new parent, as a fresh instance does.
        engine::GameObject* object = engine::Engine::Current().Adopt(std::move(copy.parked), parent);
        for (const FreshPose& pose : copy.poses) {
            if (engine::GameObject* node = pose.node.Get()) {
                node->transform().SetLocalPosition(pose.position);
                node->transform().SetLocalRotation(pose.rotation);
                node->transform().SetLocalScale(pose.scale);
            }
        }
        object->SetActive(true);
        return object;
    }

    return Build(source, parent, owner);
}

void PopupPool::Prepare(const engine::Template* source, int count, engine::Transform* parent, engine::Component& owner)
{
    for (int i = 0; i < count; ++i) {
        engine::GameObject* object = Build(source, parent, owner);
        if (object == nullptr) {
            return;
        }
        Park(*object);
    }
}

engine::GameObject* PopupPool::Build(
    const engine::Template* source, engine::Transform* parent, engine::Component& owner)
{
    engine::GameObject* object = engine::Instantiate(source, parent);
    if (object == nullptr) {
        return nullptr;
    }
    Copy copy;
    copy.object = object;
    copy.source = source;
    std::vector<engine::GameObject*> nodes;
    CollectNodes(*object, nodes);
    for (engine::GameObject* node : nodes) {
        const engine::Transform& transform = node->transform();
        copy.poses.push_back(
            FreshPose{node, transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale()});
    }
    m_copies.push_back(std::move(copy));
    m_owner = &owner;
    return object;
}

void PopupPool::Release(engine::GameObject* object, float delaySeconds)
{
    Copy* copy = object != nullptr ? Find(*object) : nullptr;
    if (copy == nullptr || copy->parked || copy->releasing) {
        return;
    }
    copy->releasing = true;
    auto* parking = object->AddComponent<PopupParking>();
    parking->m_pool = this;
    parking->m_owner = m_owner;
    engine::Destroy(parking, delaySeconds);
}

int PopupPool::ParkedCount() const
{
    return static_cast<int>(
        std::count_if(m_copies.begin(), m_copies.end(), [](const Copy& copy) { return copy.parked != nullptr; }));
}

PopupPool::Copy* PopupPool::Find(const engine::GameObject& object)
{
    const auto found = std::find_if(
        m_copies.begin(), m_copies.end(), [&](const Copy& copy) { return !copy.parked && copy.object == &object; });
    return found != m_copies.end() ? &*found : nullptr;
}

void PopupPool::Park(engine::GameObject& object)
{
    Copy* copy = Find(object);
    if (copy == nullptr) {
        return;
    }
    copy->releasing = false;
    object.SetActive(false);
    copy->parked = engine::Engine::Current().TakeOut(object);
    if (!copy->parked) {
        // Not where the pool put it (moved out of every scene by something else): let it go.
        engine::Destroy(&object);
    }
}

void PopupParking::OnDestroy()
{
    engine::GameObject& copy = gameObject();
    if (copy.IsDestroying()) {
        return; // the copy goes as a whole
    }
    if (m_pool != nullptr && m_owner) {
        m_pool->Park(copy);
    } else {
        // No pool to go back to: the copy goes now, as it would have without one (the flush
        // this runs in takes it in its next pass).
        engine::Destroy(&copy);
    }
}
