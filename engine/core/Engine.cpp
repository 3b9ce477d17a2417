/*
 * Runs the frame loop and drives the life of game objects and their components. Frame() advances
 * the clocks, then calls systems, starts, fixed steps, updates, the scheduler, rendering, queued
 * destruction and scene loads in a fixed order. Changes of activity, parent or enabled state end
 * in ComponentWake and ComponentSleep, which add components to the walked lists and take them out
 * again. Callbacks may change the hierarchy at nearly any point, so pending work is held as object
 * ids and resolved again before use, and the lists are not shortened during a walk. Scene building
 * is deferred, so nothing wakes until the whole tree stands.
 */
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/NameChanges.h"
#include "engine/core/TypeLookup.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Needs a current context, since Context::Current() aborts without one. The two scenes exist
// before the engine becomes current.
Engine::Engine()
    : m_context(&Context::Current())
    , m_persistentScene(std::make_unique<Scene>(Scene{"DontDestroyOnLoad", -1, {}}))
    , m_activeScene(std::make_unique<Scene>(Scene{"Untitled", -1, {}}))
{
    // Remembered so that engines can nest: the destructor makes this one current again.
    m_previous = m_context->CurrentEngine();
    m_context->SetCurrentEngine(this);
    Input::ReleaseAll();
}

Engine::~Engine()
{
    // Tear down with callbacks, so components release what they hold (bodies, sources) in order.
    for (auto* scene : {m_activeScene.get(), m_persistentScene.get()}) {
        // DestroyNow removes the root from the list, which is what ends this loop. Taking from the
        // back destroys the newest root first, and roots that a callback adds meanwhile are
        // destroyed too.
        while (!scene->roots.empty()) {
            DestroyNow(*scene->roots.back());
        }
    }
    // Systems go after the objects of both scenes, so OnDisable and OnDestroy still run while the
    // systems exist.
    m_systems.clear();
    // Inside a scope that made another engine current, that scope puts the right one back.
    if (m_context->CurrentEngine() == this) {
        m_context->SetCurrentEngine(m_previous);
    }
}

Engine& Engine::Current()
{
    Engine* current = CurrentOrNull();
    if (current == nullptr) {
        // Game code reached the engine before one was made: a programming error, not a data one.
        Debug::LogError("no engine is running; create an engine::Engine first");
        std::abort();
    }
    return *current;
}

bool Engine::HasCurrent()
{
    return CurrentOrNull() != nullptr;
}

Engine* Engine::CurrentOrNull()
{
    const Context* context = Context::CurrentOrNull();
    return context != nullptr ? context->CurrentEngine() : nullptr;
}

// Does nothing for a null object or when no engine is current, unlike Engine::Current(), which
// would abort.
void Destroy(Object* object, float delaySeconds)
{
    if (object != nullptr && Engine::HasCurrent()) {
        Engine::Current().Destroy(object, delaySeconds);
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

template <class F> void Engine::ForEachBehaviour(F&& call)
{
    // Counts nested walks. While it is above zero, UnregisterBehaviour writes null into the lists
    // instead of shortening them, so the index of an outer walk stays valid.
    ++m_iterationDepth;
    // Components enabled during the walk are appended and skipped until they have started.
    for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
        // Read by index, with the size checked again each time, because a callback may register a
        // component and make the vector reallocate.
        Component* component = m_behaviours[i];
        if (component != nullptr && component->m_started && !component->m_gameObject->m_destroying) {
            call(*component);
        }
    }
    --m_iterationDepth;
    // Only the outermost walk compacts; doing it in an inner one would shift entries under the
    // outer index.
    if (m_iterationDepth == 0 && m_behavioursDirty) {
        CompactBehaviours();
    }
}

template <class F> void Engine::ForEachInPhase(FramePhase phase, F&& call)
{
    // The same walk as ForEachBehaviour, over the components that take part in `phase`: the
    // others' callbacks are the empty ones of Component, so the calls made are the same, in the
    // same order.
    std::vector<Component*>& members = m_phaseMembers[static_cast<std::size_t>(phase)];
    ++m_iterationDepth;
    for (std::size_t i = 0; i < members.size(); ++i) {
        Component* component = members[i];
        if (component != nullptr && component->m_started && !component->m_gameObject->m_destroying) {
            call(*component);
        }
    }
    --m_iterationDepth;
    if (m_iterationDepth == 0 && m_behavioursDirty) {
        CompactBehaviours();
    }
}

// Must run outside any walk. Removes the null entries without changing the order and renumbers the
// slots: from [A, null, C], C moves from slot 2 to slot 1.
void Engine::CompactBehaviours()
{
    std::erase(m_behaviours, nullptr);
    for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
        m_behaviours[i]->m_behaviourSlot = static_cast<int>(i);
    }
    for (std::size_t phase = 0; phase < kFramePhaseCount; ++phase) {
        std::vector<Component*>& members = m_phaseMembers[phase];
        std::erase(members, nullptr);
        for (std::size_t i = 0; i < members.size(); ++i) {
            members[i]->m_phaseSlot[phase] = static_cast<int>(i);
        }
    }
    m_behavioursDirty = false;
}

namespace {
const std::type_info* IndexedType(const std::pair<const std::type_info*, EngineSystem*>& entry)
{
    return entry.first;
}
} // namespace

void Engine::IndexSystem(const std::type_info& type, EngineSystem* system)
{
    // One entry per type: indexing a type again points it at the newer system.
    if (const auto found = FindByType(m_systemIndex.begin(), m_systemIndex.end(), type, IndexedType);
        found != m_systemIndex.end()) {
        found->second = system;
        return;
    }
    m_systemIndex.emplace_back(&type, system);
}

EngineSystem* Engine::FindSystem(const std::type_info& type) const
{
    const auto found = FindByType(m_systemIndex.begin(), m_systemIndex.end(), type, IndexedType);
    return found == m_systemIndex.end() ? nullptr : found->second;
}

void Engine::InsertSystem(std::unique_ptr<EngineSystem> system)
{
    const SystemOrder order = system->Order();
    // upper_bound puts a system after those of equal order, so systems with the same order run in
    // the sequence they were added.
    const auto place = std::upper_bound(m_systems.begin(), m_systems.end(), order,
        [](SystemOrder key, const std::unique_ptr<EngineSystem>& other) { return key < other->Order(); });
    m_systems.insert(place, std::move(system));
}

void Engine::Frame(double unscaledDeltaSeconds)
{
    // 1. clock
    m_time.frameCount += 1;
    // A negative delta counts as zero, so unscaled time never runs backwards.
    m_time.unscaledDeltaTime = static_cast<float>(std::max(0.0, unscaledDeltaSeconds));
    m_time.unscaledTime += m_time.unscaledDeltaTime;
    // Caps what game time may gain from one slow frame, while unscaledTime above takes the full
    // delta. With a cap of 0.25, a frame of 2 seconds at time scale 1 moves game time by 0.25.
    const float realDelta = std::min(m_time.unscaledDeltaTime, m_time.maximumDeltaTime);
    const float gameDelta = realDelta * std::max(0.0f, m_time.timeScale);
    // Game time has not advanced yet, so starts and fixed steps see the scheduler at the previous
    // frame's game time. The clock is set again before Update.
    m_scheduler.SetClock(m_time.gameTime, m_time.unscaledTime, m_time.frameCount);

    // 2. input
    Input::Latch();
    for (auto& system : m_systems) {
        system->BeginFrame();
    }

    // 3. starts
    RunPendingStarts();

    // 4. fixed steps
    m_time.fixedAccumulator += gameDelta;
    // The lower bound keeps the division below finite and makes sure each step takes something off
    // the accumulator.
    const float fixedDelta = std::max(1e-4f, m_time.fixedDeltaTime);
    // A long frame catches up at most maximumDeltaTime worth of steps; the rest is dropped.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(m_time.maximumDeltaTime / fixedDelta)) + 1);
    // With a maximum delta of 0.25 and a step of 0.0625, maxSteps is 4 + 1 = 5. At time scale 4 a
    // capped frame adds 1.0 second: five steps use 0.3125 and the remaining 0.6875 is cut to
    // 0.0625 below.
    int steps = 0;
    // Code running in a fixed step reads the step length as deltaTime; the frame's own delta is
    // put back before Update.
    m_time.deltaTime = fixedDelta;
    // The small tolerance lets a step run when rounding has left the accumulator just short of a
    // full one.
    while (m_time.fixedAccumulator + 1e-9 >= fixedDelta && steps < maxSteps) {
        m_time.fixedAccumulator -= fixedDelta;
        ++steps;
        m_time.inFixedStep = true;
        ForEachInPhase(FramePhase::FixedUpdate, [](Component& c) { c.FixedUpdate(); });
        for (auto& system : m_systems) {
            system->FixedStep(fixedDelta);
        }
        m_time.inFixedStep = false;
    }
    if (steps == maxSteps) {
        // Keeps at most one step of backlog, so a slow frame does not burden the following ones.
        m_time.fixedAccumulator = std::min(m_time.fixedAccumulator, static_cast<double>(fixedDelta));
    }

    // 5. update
    m_time.gameTime += gameDelta;
    m_time.deltaTime = gameDelta;
    m_scheduler.SetClock(m_time.gameTime, m_time.unscaledTime, m_time.frameCount);
    // Run a second time so that components enabled during the fixed steps have started before this
    // frame's Update.
    RunPendingStarts();
    ForEachInPhase(FramePhase::Update, [](Component& c) { c.Update(); });

    // 6. animation and tweens
    for (auto& system : m_systems) {
        // Gets both deltas, so a system can move by game time or go on while the time scale is
        // zero.
        system->AfterUpdate(gameDelta, m_time.unscaledDeltaTime);
    }

    // 7. delayed calls and routines
    m_scheduler.RunDue(m_time.gameTime, m_time.unscaledTime, m_time.frameCount);

    // 8. late update
    ForEachInPhase(FramePhase::LateUpdate, [](Component& c) { c.LateUpdate(); });

    // 9. render
    for (auto& system : m_systems) {
        system->Render();
    }

    // 10. destruction and scene loads
    FlushDestroys(false);
    if (m_pendingLoad) {
        // Copied and cleared before loading, so a LoadScene call made by the builder or a callback
        // stays queued for the next frame instead of being wiped here.
        const SceneEntry entry = *m_pendingLoad;
        m_pendingLoad.reset();
        LoadSceneEntry(entry);
    }

    // 11.
    for (auto& system : m_systems) {
        // Comes after destruction and loading, so systems see the hierarchy the next frame begins
        // with.
        system->EndFrame();
    }
}

void Engine::RunPendingStarts()
{
    // Starts can enable further components; those start in the same pass.
    while (!m_pendingStart.empty()) {
        std::vector<ObjectId> pending;
        // Swapped out so that Start callbacks queue into a fresh list. The outer loop ends once a
        // pass has queued nothing new.
        pending.swap(m_pendingStart);
        for (const ObjectId id : pending) {
            // Resolved from the id because the component may have been destroyed since it was
            // queued. An id can also be queued twice, by disabling and enabling before the start;
            // m_started makes the second one a no-op.
            auto* component = static_cast<Component*>(Object::Resolve(id));
            if (component == nullptr || component->m_started) {
                continue;
            }
            if (!component->m_onEnableCalled) {
                continue; // disabled again before it started; it is queued again when re-enabled
            }
            // Set before the call, so a Start that disables and enables its own component does not
            // queue it for another start.
            component->m_started = true;
            component->Start();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::RegisterBehaviour(Component& component)
{
    // The slot is the component's index in m_behaviours, which lets removal find it without a
    // search.
    component.m_behaviourSlot = static_cast<int>(m_behaviours.size());
    m_behaviours.push_back(&component);
    // The phases are read once per registration, so a changed answer takes effect only after the
    // component is disabled and enabled again.
    component.m_framePhases = component.FramePhases();
    for (std::size_t phase = 0; phase < kFramePhaseCount; ++phase) {
        std::vector<Component*>& members = m_phaseMembers[phase];
        // One bit per phase: a mask of 5 (binary 101) joins lists 0 and 2 and gets slot -1 for
        // list 1. Appending to the full list and the phase lists together keeps their relative
        // order the same.
        if ((component.m_framePhases >> phase & 1u) != 0) {
            component.m_phaseSlot[phase] = static_cast<int>(members.size());
            members.push_back(&component);
        } else {
            component.m_phaseSlot[phase] = -1;
        }
    }
}

void Engine::UnregisterBehaviour(Component& component)
{
    // A negative slot means the component is not registered, so a repeated call is harmless.
    if (component.m_behaviourSlot < 0) {
        return;
    }
    if (m_iterationDepth == 0 && m_behavioursDirty) {
        CompactBehaviours(); // outside a walk no list may hold a removed slot
    }
    const auto slot = static_cast<std::size_t>(component.m_behaviourSlot);
    component.m_behaviourSlot = -1;
    if (m_iterationDepth > 0) {
        // A walk is in progress, so the entry is blanked rather than removed; moving another
        // component here could make the walk skip it or call it twice. CompactBehaviours tidies up
        // afterwards.
        m_behaviours[slot] = nullptr;
        for (std::size_t phase = 0; phase < kFramePhaseCount; ++phase) {
            if (const int phaseSlot = component.m_phaseSlot[phase]; phaseSlot >= 0) {
                m_phaseMembers[phase][static_cast<std::size_t>(phaseSlot)] = nullptr;
                component.m_phaseSlot[phase] = -1;
            }
        }
        m_behavioursDirty = true;
        return;
    }
    // Swap-remove keeps removal O(1); update order among siblings is not promised.
    Component* last = m_behaviours.back();
    // Removing B from [A, B, C, D, E] gives [A, E, C, D], and E's slot becomes 1.
    m_behaviours[slot] = last;
    m_behaviours.pop_back();
    if (last != &component) {
        last->m_behaviourSlot = static_cast<int>(slot);
    }
    // Each phase list follows: it must stay `m_behaviours` with the other components left out.
    for (std::size_t phase = 0; phase < kFramePhaseCount; ++phase) {
        std::vector<Component*>& members = m_phaseMembers[phase];
        const int removedSlot = component.m_phaseSlot[phase];
        component.m_phaseSlot[phase] = -1;
        // Decides the case below: whether the component that moved in the full list is also a
        // member of this phase.
        const bool lastTakesPart = last != &component && last->m_phaseSlot[phase] >= 0;
        if (removedSlot < 0 && !lastTakesPart) {
            continue;
        }
        if (last == &component) {
            members.pop_back(); // it was the newest everywhere
        } else if (removedSlot >= 0 && lastTakesPart) {
            // The newest takes the removed one's place here as well.
            members[static_cast<std::size_t>(removedSlot)] = last;
            last->m_phaseSlot[phase] = removedSlot;
            members.pop_back();
        } else if (removedSlot >= 0) {
            // The newest does not take part here: the removed one just leaves.
            members.erase(members.begin() + removedSlot);
            // Everything after the gap has moved down by one, so the stored slots must follow.
            for (auto i = static_cast<std::size_t>(removedSlot); i < members.size(); ++i) {
                members[i]->m_phaseSlot[phase] = static_cast<int>(i);
            }
        } else {
            // The newest moved to `slot` in the full list; here it goes before the first one that
            // comes after that slot there.
            members.pop_back();
            // The members are sorted by their slot in the full list, so a binary search finds the
            // place. Continuing the example with B absent from this phase: [A, C, D, E] loses E at
            // the end, the first member with a slot of 1 or more is C, and the list becomes [A, E,
            // C, D].
            const auto place
                = std::lower_bound(members.begin(), members.end(), slot, [](const Component* member, std::size_t key) {
                      return static_cast<std::size_t>(member->m_behaviourSlot) < key;
                  });
            const auto from = static_cast<std::size_t>(place - members.begin());
            members.insert(place, last);
            for (std::size_t i = from; i < members.size(); ++i) {
                members[i]->m_phaseSlot[phase] = static_cast<int>(i);
            }
        }
    }
}

// Skips entries blanked during a walk. Components that are enabled but not yet started are
// counted.
std::size_t Engine::RunningBehaviourCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_behaviours.begin(), m_behaviours.end(), [](const Component* c) { return c != nullptr; }));
}

void Engine::ComponentWake(Component& component)
{
    GameObject& object = *component.m_gameObject;
    // Awake runs once in a component's life, when its object is first active, even if the
    // component itself is disabled.
    if (!component.m_awoken) {
        component.m_awoken = true;
        component.Awake();
    }
    // Awake may have hidden the object or disabled the component.
    if (component.m_enabled && object.m_activeInHierarchy && !component.m_onEnableCalled && !object.m_destroying) {
        // Set before registering and before OnEnable, so a callback that leads back here cannot
        // register the component twice.
        component.m_onEnableCalled = true;
        RegisterBehaviour(component);
        if (!component.m_started) {
            // Start is left to RunPendingStarts. A component that has already started is not
            // queued again when it is re-enabled.
            m_pendingStart.push_back(component.GetId());
        }
        component.OnEnable();
    }
}

void Engine::ComponentSleep(Component& component, bool byDeactivation)
{
    if (component.m_onEnableCalled) {
        // Cleared first, so OnDisable runs at most once for each OnEnable, even if the callback
        // leads back here.
        component.m_onEnableCalled = false;
        UnregisterBehaviour(component);
        component.OnDisable();
    }
    // Disabling a component alone leaves its routines running; deactivating its object or
    // destroying the component stops them.
    if (byDeactivation) {
        m_scheduler.StopAll(component.GetId());
    }
}

void Engine::RefreshHierarchy(GameObject& object, bool parentActive)
{
    // All conditions must hold. During BuildDeferred the depth is above zero, so a new object
    // stays inactive even when its parent and its own flag are active.
    const bool active = parentActive && object.m_activeSelf && object.m_placed && m_deferDepth == 0;
    if (active != object.m_activeInHierarchy) {
        object.m_activeInHierarchy = active;
        // Components can add components or change the hierarchy; walk snapshots.
        std::vector<Component*> components;
        for (const auto& c : object.m_components) {
            components.push_back(c.get());
        }
        for (Component* component : components) {
            // The nested refresh that hid the object has already put its components to sleep, so
            // going on would wake some of them again.
            if (!object.m_activeInHierarchy && active) {
                break; // a callback hid the object again
            }
            if (active) {
                ComponentWake(*component);
            } else {
                ComponentSleep(*component, true);
            }
        }
    }
    // Children are visited even when this object did not change, because a newly placed child may
    // still need its state worked out.
    std::vector<ObjectId> children;
    for (const auto& child : object.m_children) {
        children.push_back(child->GetId());
    }
    for (const ObjectId id : children) {
        // Skips a child that a callback destroyed or moved to another parent.
        if (auto* child = static_cast<GameObject*>(Object::Resolve(id));
            child != nullptr && child->m_parent == &object) {
            // Passes the object's present state rather than `active`, which a callback may have
            // made out of date.
            RefreshHierarchy(*child, object.m_activeInHierarchy);
        }
    }
}

void Engine::OnActiveSelfChanged(GameObject& object)
{
    // A root has no parent to hide it, so it is treated as if its parent were active.
    const bool parentActive = object.m_parent == nullptr || object.m_parent->m_activeInHierarchy;
    RefreshHierarchy(object, parentActive);
}

void Engine::OnParentChanged(GameObject& object)
{
    // A new parent can change only the inherited part of the active state, so the same
    // recomputation serves.
    OnActiveSelfChanged(object);
}

void Engine::OnComponentAttached(Component& component)
{
    if (m_deferDepth > 0) {
        // Kept as an id, since the build may still destroy the component. BuildDeferred wakes it
        // at the end.
        m_deferredComponents.push_back(component.GetId());
        return;
    }
    if (component.m_gameObject->m_activeInHierarchy) {
        ComponentWake(component);
    }
}

void Engine::OnComponentEnabledChanged(Component& component)
{
    // Nothing to do while the object is inactive: ComponentWake checks m_enabled when the object
    // becomes active.
    if (!component.m_gameObject->m_activeInHierarchy) {
        return;
    }
    if (component.m_enabled) {
        ComponentWake(component);
    } else {
        ComponentSleep(component, false);
    }
}

void Engine::BuildDeferred(const std::function<void()>& build)
{
    ++m_deferDepth;
    build();
    --m_deferDepth;
    // Builds can nest; only the outermost one wakes anything, so an inner build cannot wake part
    // of an unfinished tree.
    if (m_deferDepth == 0) {
        std::vector<GameObject*> roots;
        // Both lists are emptied before any callback runs, so a build started from Awake or
        // OnEnable collects into fresh ones.
        roots.swap(m_deferredRoots);
        std::vector<ObjectId> ids;
        ids.reserve(roots.size());
        for (GameObject* root : roots) {
            ids.push_back(root->GetId());
        }
        for (const ObjectId id : ids) {
            if (auto* root = static_cast<GameObject*>(Object::Resolve(id))) {
                // Roots wake in the order they were placed, each with its whole tree.
                OnActiveSelfChanged(*root);
            }
        }
        std::vector<ObjectId> components;
        components.swap(m_deferredComponents);
        for (const ObjectId id : components) {
            auto* component = static_cast<Component*>(Object::Resolve(id));
            // Catches components added during the build to objects that did not change state.
            // Those already woken with their root pass through ComponentWake without a second
            // Awake or OnEnable.
            if (component != nullptr && component->m_gameObject->m_activeInHierarchy) {
                ComponentWake(*component);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Placement

std::unique_ptr<GameObject> Engine::CreateDetached(std::string_view name)
{
    // Belongs to no scene yet and cannot become active until Adopt marks it as placed.
    auto object = std::unique_ptr<GameObject>(new GameObject(name));
    object->m_creationOrder = NextCreationOrder();
    return object;
}

void Engine::AdoptDetached(std::unique_ptr<GameObject> child, GameObject& parent)
{
    HierarchyChanged();
    if (parent.m_placed) { // a tree still being built is noted when it is placed
        NameChanges::NoteTree(*child);
    }
    // Only links the nodes; the scene, the placed mark and waking are left to Adopt, which handles
    // a whole tree at once.
    child->m_parent = &parent;
    child->m_transform.ParentChanged();
    parent.m_children.push_back(std::move(child));
}

GameObject* Engine::Adopt(std::unique_ptr<GameObject> root, Transform* parent)
{
    if (!root) {
        return nullptr;
    }
    HierarchyChanged();
    NameChanges::NoteTree(*root);
    GameObject* raw = root.get();
    // Every node of the tree now belongs to a scene.
    std::vector<GameObject*> stack{raw};
    // The tree joins its parent's scene, which may be the persistent one; without a parent it
    // joins the active scene.
    Scene* scene = parent != nullptr ? parent->gameObject().m_scene : m_activeScene.get();
    while (!stack.empty()) {
        GameObject* node = stack.back();
        stack.pop_back();
        // RefreshHierarchy keeps an object inactive until this is set, so the whole tree is marked
        // before anything wakes.
        node->m_placed = true;
        node->m_scene = scene;
        for (const auto& child : node->m_children) {
            stack.push_back(child.get());
        }
    }
    if (parent == nullptr) {
        raw->m_parent = nullptr;
        m_activeScene->roots.push_back(std::move(root));
    } else {
        GameObject& parentObject = parent->gameObject();
        raw->m_parent = &parentObject;
        parentObject.m_children.push_back(std::move(root));
    }
    raw->m_transform.ParentChanged();
    // Inside a build the root is only noted, and BuildDeferred activates it once the build is
    // done.
    if (m_deferDepth > 0) {
        m_deferredRoots.push_back(raw);
    } else {
        OnActiveSelfChanged(*raw);
    }
    return raw;
}

// Hands ownership to the caller, or returns nullptr when no list holds the object. The object's
// parent, scene and placed fields keep their old values, so a caller that puts it elsewhere must
// update them.
std::unique_ptr<GameObject> Engine::TakeOut(GameObject& object)
{
    HierarchyChanged();
    NameChanges::NoteTree(object);
    object.m_transform.SettleDeferredPoses(); // worked out under the parent it is leaving
    std::vector<std::unique_ptr<GameObject>>* owner = nullptr;
    if (object.m_parent != nullptr) {
        owner = &object.m_parent->m_children;
    } else if (object.m_scene != nullptr) {
        owner = &object.m_scene->roots;
    }
    if (owner == nullptr) {
        return nullptr;
    }
    for (auto it = owner->begin(); it != owner->end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<GameObject> taken = std::move(*it);
            owner->erase(it);
            return taken;
        }
    }
    return nullptr;
}

void Engine::DontDestroyOnLoad(GameObject* object)
{
    if (object == nullptr) {
        return;
    }
    // Only whole trees move: given a nested object, its root is moved with everything under it.
    GameObject* root = object;
    while (root->m_parent != nullptr) {
        root = root->m_parent;
    }
    if (root->m_scene == m_persistentScene.get()) {
        return;
    }
    std::unique_ptr<GameObject> taken = TakeOut(*root); // the search order changes with it
    if (!taken) {
        return;
    }
    std::vector<GameObject*> stack{taken.get()};
    while (!stack.empty()) {
        GameObject* node = stack.back();
        stack.pop_back();
        // Only ownership and the scene pointer change. The active state stays as it was, so no
        // OnDisable or OnEnable runs.
        node->m_scene = m_persistentScene.get();
        for (const auto& child : node->m_children) {
            stack.push_back(child.get());
        }
    }
    m_persistentScene->roots.push_back(std::move(taken));
}

std::vector<GameObject*> Engine::Roots() const
{
    std::vector<GameObject*> roots;
    CollectRoots(roots);
    return roots;
}

void Engine::CollectRoots(std::vector<GameObject*>& out) const
{
    // Clears and refills the caller's vector, so its storage can be reused between calls.
    // Persistent roots come before those of the active scene.
    out.clear();
    out.reserve(m_persistentScene->roots.size() + m_activeScene->roots.size());
    for (const auto& root : m_persistentScene->roots) {
        out.push_back(root.get());
    }
    for (const auto& root : m_activeScene->roots) {
        out.push_back(root.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::Destroy(Object* object, float delaySeconds)
{
    // Only queues the object; it stays alive at least until FlushDestroys runs. Queuing it twice
    // is harmless, as the second entry no longer resolves.
    if (object == nullptr || !Object::IsAlive(object->GetId())) {
        return;
    }
    // The kind is recorded now so that FlushDestroys can cast without another check; whatever is
    // not a GameObject is taken to be a Component.
    const bool isGameObject = dynamic_cast<GameObject*>(object) != nullptr;
    // The delay counts in game time: at 10 with a delay of 2 the entry is due at 12, and a time
    // scale of zero holds it back. A negative delay counts as none.
    m_pendingDestroy.push_back(
        PendingDestroy{object->GetId(), m_time.gameTime + std::max(0.0f, delaySeconds), isGameObject});
}

void Engine::FlushDestroys(bool all)
{
    // OnDestroy handlers may destroy more; keep going until nothing due is left.
    for (int pass = 0; pass < 64; ++pass) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (const PendingDestroy& entry : m_pendingDestroy) {
            (all || entry.due <= m_time.gameTime + 1e-9 ? due : later).push_back(entry);
        }
        if (due.empty()) {
            return;
        }
        // Stored before any handler runs, so entries added by OnDestroy join this list and are
        // seen by the next pass.
        m_pendingDestroy = std::move(later);
        for (const PendingDestroy& entry : due) {
            Object* object = Object::Resolve(entry.id);
            if (object == nullptr) {
                continue;
            }
            if (entry.isGameObject) {
                DestroyNow(*static_cast<GameObject*>(object));
            } else {
                DestroyComponentNow(*static_cast<Component*>(object));
            }
        }
    }
}

void Engine::CallOnDestroy(GameObject& object)
{
    // Set before any OnDestroy: walks now skip this object's components, and ComponentWake refuses
    // to enable them.
    object.m_destroying = true;
    for (const auto& component : object.m_components) {
        m_scheduler.CancelAll(component->GetId());
        m_scheduler.StopAll(component->GetId());
        // A component that never woke gets no OnDestroy, so the two callbacks stay paired.
        if (component->m_awoken) {
            component->OnDestroy();
        }
    }
    // A parent's components are told before those of its children, and nothing is freed until the
    // whole tree has been told.
    for (const auto& child : object.m_children) {
        CallOnDestroy(*child);
    }
}

void Engine::DestroyNow(GameObject& object)
{
    // Ends a repeated call from one of the object's own OnDestroy handlers.
    if (object.m_destroying) {
        return;
    }
    // Sleep first (OnDisable), then OnDestroy, then free: the usual order of engines like ours.
    if (object.m_activeInHierarchy) {
        // Cleared so that a refresh set off by an OnDisable callback does not bring the object
        // back.
        object.m_activeSelf = false;
        RefreshHierarchy(object, false);
    }
    CallOnDestroy(object);
    // Unlinked before it is freed, so the scene or parent no longer lists it while destructors
    // run. Its children are freed with it.
    std::unique_ptr<GameObject> owned = TakeOut(object);
    owned.reset();
}

void Engine::DestroyComponentNow(Component& component)
{
    GameObject& object = *component.m_gameObject;
    // Passing true also stops its routines, though the object itself may stay active.
    ComponentSleep(component, true);
    m_scheduler.CancelAll(component.GetId());
    if (component.m_awoken) {
        component.OnDestroy();
    }
    auto& list = object.m_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &component) {
            list.erase(it);
            // The component is gone and the iterator invalid, so nothing may follow the erase.
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(std::string_view name, int buildIndex, SceneBuilder builder)
{
    // Names and indices are not checked for duplicates; FindScene returns the first match, so the
    // earliest registration wins.
    m_sceneEntries.push_back(SceneEntry{std::string(name), buildIndex, std::move(builder)});
}

const Engine::SceneEntry* Engine::FindScene(std::string_view name) const
{
    for (const SceneEntry& entry : m_sceneEntries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

const Engine::SceneEntry* Engine::FindScene(int buildIndex) const
{
    for (const SceneEntry& entry : m_sceneEntries) {
        if (entry.buildIndex == buildIndex) {
            return &entry;
        }
    }
    return nullptr;
}

bool Engine::LoadScene(std::string_view name)
{
    const SceneEntry* entry = FindScene(name);
    if (entry == nullptr) {
        Debug::LogError("scene '" + std::string(name) + "' is not registered");
        return false;
    }
    // Stored as a copy and loaded at the end of the frame. A later request in the same frame
    // replaces this one.
    m_pendingLoad = *entry;
    return true;
}

bool Engine::LoadScene(int buildIndex)
{
    const SceneEntry* entry = FindScene(buildIndex);
    if (entry == nullptr) {
        Debug::LogError("no scene has build index " + std::to_string(buildIndex));
        return false;
    }
    m_pendingLoad = *entry;
    return true;
}

bool Engine::LoadSceneNow(std::string_view name)
{
    const SceneEntry* entry = FindScene(name);
    if (entry == nullptr) {
        Debug::LogError("scene '" + std::string(name) + "' is not registered");
        return false;
    }
    // Loads at once, within the call. The copy keeps the entry valid even if the builder registers
    // more scenes.
    LoadSceneEntry(SceneEntry(*entry));
    return true;
}

void Engine::LoadSceneEntry(const SceneEntry& entry)
{
    // The old roots go before the name changes, so their OnDestroy handlers still see the old
    // scene. Persistent roots are not touched.
    while (!m_activeScene->roots.empty()) {
        DestroyNow(*m_activeScene->roots.back());
    }
    m_activeScene->name = entry.name;
    m_activeScene->buildIndex = entry.buildIndex;
    // Deferred, so an Awake in the new scene can find objects that the builder makes later.
    BuildDeferred(entry.builder);
}

// ---------------------------------------------------------------------------------------------
// Application events

void Engine::SendApplicationPause(bool paused)
{
    // Walks the full list, since pause and focus events are not tied to a frame phase. Components
    // that have not started yet do not get them.
    ForEachBehaviour([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused)
{
    ForEachBehaviour([focused](Component& c) { c.OnApplicationFocus(focused); });
}

} // namespace engine
