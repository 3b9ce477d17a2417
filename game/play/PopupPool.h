#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

#include <memory>
#include <vector>

/// Short-lived copies of one template (the "+N" coin pop-ups), made once and then used again:
/// a hard impact takes one instead of building the template anew, and one whose time is up is
/// parked instead of destroyed.
///
/// What the player and the scenario scripts see is what a fresh copy destroyed after its time
/// would give: a copy taken comes back under its parent as the newest child (drawn last among
/// its siblings), in the local poses the template gives it and active; a copy released hides at
/// the end of the frame in which its delay runs out, after that frame is drawn, in the same
/// pass of the frame as a delayed `engine::Destroy` (it is one: see `PopupParking`). A parked
/// copy is in no scene, so no lookup by name or path finds it. One that something else destroys
/// is simply gone.
///
/// Owned by the component that uses it (its copies are children of that component's object);
/// parked copies go with it.
class PopupPool {
public:
    PopupPool() = default;
    PopupPool(const PopupPool&) = delete;
    PopupPool& operator=(const PopupPool&) = delete;

    /// A copy of `source` under `parent` (nullptr: the scene root), awake and active: a parked
    /// one when there is one, else a new instance. `owner` is the component the pool belongs to;
    /// it must stay alive while the copy is out. Nullptr when the template cannot be built.
    engine::GameObject* Take(const engine::Template* source, engine::Transform* parent, engine::Component& owner);
    /// Builds `count` copies of `source` ahead of their use and parks them, so that the first
    /// impacts of a level build nothing: for a level's start, not for the middle of play.
    void Prepare(const engine::Template* source, int count, engine::Transform* parent, engine::Component& owner);
    /// `copy` (taken from this pool) hides and is parked once `delaySeconds` of game time have
    /// passed, at the end of that frame. A second release of the same copy is ignored.
    void Release(engine::GameObject* copy, float delaySeconds);

    /// Copies parked now, ready to be taken.
    int ParkedCount() const;

private:
    friend class PopupParking;

    /// A node's local pose as the template built it.
    struct FreshPose {
        engine::Ref<engine::GameObject> node;
        engine::Vector2 position;
        float rotation = 0.0f;
        engine::Vector2 scale{1.0f, 1.0f};
    };
    /// A copy this pool made: out in the scene (`parked` empty) or parked (`parked` owns it).
    struct Copy {
        engine::Ref<engine::GameObject> object;
        const engine::Template* source = nullptr;
        std::vector<FreshPose> poses; ///< root first
        std::unique_ptr<engine::GameObject> parked;
        bool releasing = false; ///< its parking marker is on its way
    };

    /// Called by the copy's parking marker when its delay has run out.
    void Park(engine::GameObject& copy);
    Copy* Find(const engine::GameObject& copy);
    /// A new instance of `source` under `parent`, remembered with its fresh local poses.
    engine::GameObject* Build(const engine::Template* source, engine::Transform* parent, engine::Component& owner);

    std::vector<Copy> m_copies;
    engine::Ref<engine::Component> m_owner; ///< the component this pool belongs to
};

/// The marker a released copy carries: the engine destroys it when the copy's delay runs out,
/// at the end of the frame, and its going parks the copy (or, when the pool's owner has gone,
/// destroys the copy as it would have been without a pool).
class PopupParking final : public engine::Component {
    TD_COMPONENT(PopupParking)
public:
    void OnDestroy() override;

private:
    friend class PopupPool;
    PopupPool* m_pool = nullptr;
    engine::Ref<engine::Component> m_owner; ///< the pool is alive while its owner is
};
