#pragma once

#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/System.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Component;

/// A loaded scene: its name, build index and root objects in creation order.
struct Scene {
    std::string name;
    int buildIndex = -1;
    std::vector<std::unique_ptr<GameObject>> roots;
};

/// The clock and step settings of one engine.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    double fixedAccumulator = 0.0;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

/// The world of one run: scenes and their objects, the lifecycle of components, the clock, the
/// scheduler and the subsystems. Exactly one engine is current at a time in a context (the newest
/// one alive there); game code reaches it through the static facades (`Time`, `SceneManager`,
/// `Destroy`, ...). An engine belongs to the context current when it was made, and must be
/// destroyed before that context.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current context's current engine. Illegal when there is none (logs and aborts).
    static Engine& Current();
    static bool HasCurrent();
    /// The current engine, or nullptr when none is (or no context is current).
    static Engine* CurrentOrNull();

    /// Runs one frame of `unscaledDeltaSeconds` of real time. Order:
    ///  1. clock: frame count, unscaled time; game delta = min(real delta, maximumDeltaTime) x scale
    ///  2. input: key state latched; systems' BeginFrame (pointer events reach the UI, then the
    ///     services deliver their results)
    ///  3. pending Start calls
    ///  4. fixed steps, as many as the game time requires: every FixedUpdate, then the systems'
    ///     FixedStep (the physics step, then its buffered contact callbacks)
    ///  5. pending Start calls; every Update
    ///  6. systems' AfterUpdate (animation clips and tweens, then audio)
    ///  7. due delayed calls, then due routines
    ///  8. every LateUpdate
    ///  9. systems' Render
    /// 10. end-of-frame destruction (and destructions whose delay ran out); a requested scene load
    /// 11. systems' EndFrame
    /// In every step the systems run in their declared `SystemOrder`. FixedUpdate, Update and
    /// LateUpdate reach only the components whose type overrides them (`TD_COMPONENT`), each in
    /// the order the running components are kept: the order they started running (were enabled
    /// while active), except that one stopping outside a walk hands its place to the newest.
    void Frame(double unscaledDeltaSeconds);

    Scheduler& GetScheduler() { return m_scheduler; }
    TimeState& GetTime() { return m_time; }

    /// Adds a subsystem. Systems take part in every step of the frame in their declared
    /// `Order()`, whatever order they were added in; systems of the same order, in the order they
    /// were added. Not from inside a frame (the frame walks the systems).
    template <class T> T* AddSystem(std::unique_ptr<T> system)
    {
        T* raw = system.get();
        IndexSystem(typeid(T), raw);
        InsertSystem(std::move(system));
        return raw;
    }
    template <class T> T* GetSystem() const { return static_cast<T*>(FindSystem(typeid(T))); }

    // Scenes.
    using SceneBuilder = std::function<void()>;
    /// Registers a scene that `LoadScene` can build by name or build index.
    void RegisterScene(std::string_view name, int buildIndex, SceneBuilder builder);
    /// Loads a registered scene at the end of the current frame. Returns false (and logs) when no
    /// scene has that name.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    /// Replaces the active scene now: the old scene's objects are destroyed (their OnDisable and
    /// OnDestroy run), then the builder runs and every object it made wakes.
    bool LoadSceneNow(std::string_view name);
    Scene& ActiveScene() { return *m_activeScene; }
    /// Moves a root object (or the root of `object`) to the objects that survive scene loads.
    void DontDestroyOnLoad(GameObject* object);
    /// Roots of the loaded scenes: survivors of scene loads first, then the active scene's.
    std::vector<GameObject*> Roots() const;
    /// As `Roots`, into `out` (cleared first): a walk that runs every frame reuses its buffer.
    void CollectRoots(std::vector<GameObject*>& out) const;

    /// Runs `build` with waking deferred: objects and components created inside wake together
    /// afterwards (in creation order), so the builder can set fields and references first.
    void BuildDeferred(const std::function<void()>& build);

    // Objects.
    /// Destroys `object` (a game object or a component) at the end of this frame, or once
    /// `delaySeconds` of game time have passed. Null or already-destroyed objects are ignored.
    void Destroy(Object* object, float delaySeconds = 0.0f);
    /// Places a detached tree (built by a template) under `parent` (nullptr: scene root) and
    /// wakes it if it is active.
    GameObject* Adopt(std::unique_ptr<GameObject> root, Transform* parent);
    /// A new object that belongs to no scene yet and does not wake; see `Adopt`.
    std::unique_ptr<GameObject> CreateDetached(std::string_view name);
    /// Hangs a detached `child` under a detached `parent` (template building); nothing wakes.
    void AdoptDetached(std::unique_ptr<GameObject> child, GameObject& parent);

    /// Application pause and focus events, to every active component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    /// Components currently running (enabled, active, awake); for tests and benchmarks.
    std::size_t RunningBehaviourCount() const;

    // Called by GameObject and Component.
    void OnParentChanged(GameObject& object);
    void OnActiveSelfChanged(GameObject& object);
    void OnComponentAttached(Component& component);
    void OnComponentEnabledChanged(Component& component);
    std::unique_ptr<GameObject> TakeOut(GameObject& object);
    std::uint64_t NextCreationOrder() { return ++m_creationCounter; }
    /// Goes up whenever an object tree of any engine changes shape or an object is renamed (an
    /// object placed, taken out, moved to another parent or scene). Caches of lookups by name and
    /// path are valid while it stays the same.
    static std::uint64_t HierarchyVersion() { return s_hierarchyVersion; }
    static void HierarchyChanged() { ++s_hierarchyVersion; }
    bool IsBuildingDeferred() const { return m_deferDepth > 0; }

private:
    friend class ScopedCurrentEngine;
    static inline std::uint64_t s_hierarchyVersion = 0;
    struct PendingDestroy {
        ObjectId id;
        double due;
        bool isGameObject;
    };
    struct SceneEntry {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };

    void RefreshHierarchy(GameObject& object, bool parentActive);
    void ComponentWake(Component& component);
    void ComponentSleep(Component& component, bool byDeactivation);
    void InsertSystem(std::unique_ptr<EngineSystem> system);
    void IndexSystem(const std::type_info& type, EngineSystem* system);
    EngineSystem* FindSystem(const std::type_info& type) const;
    void RegisterBehaviour(Component& component);
    void UnregisterBehaviour(Component& component);
    void CompactBehaviours();
    void RunPendingStarts();
    template <class F> void ForEachBehaviour(F&& call);
    template <class F> void ForEachInPhase(FramePhase phase, F&& call);
    void FlushDestroys(bool all);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CallOnDestroy(GameObject& object);
    void LoadSceneEntry(const SceneEntry& entry);
    const SceneEntry* FindScene(std::string_view name) const;
    const SceneEntry* FindScene(int buildIndex) const;

    Context* m_context; ///< the context this engine was made in
    Engine* m_previous = nullptr;

    TimeState m_time;
    Scheduler m_scheduler;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    /// Each system by the type it was added as (a handful: found by a walk, see FindByType).
    std::vector<std::pair<const std::type_info*, EngineSystem*>> m_systemIndex;

    std::unique_ptr<Scene> m_persistentScene;
    std::unique_ptr<Scene> m_activeScene;
    std::vector<SceneEntry> m_sceneEntries;
    std::optional<SceneEntry> m_pendingLoad;

    std::vector<Component*> m_behaviours; ///< running components; nullptr marks a removed slot
    /// Per frame phase, the running components whose type takes part in it, in the order of
    /// `m_behaviours` (each list is always that list with the others left out); nullptr marks a
    /// removed slot, as there.
    std::array<std::vector<Component*>, kFramePhaseCount> m_phaseMembers;
    int m_iterationDepth = 0;
    bool m_behavioursDirty = false;
    std::vector<ObjectId> m_pendingStart;
    std::vector<PendingDestroy> m_pendingDestroy;
    std::vector<GameObject*> m_deferredRoots;
    std::vector<ObjectId> m_deferredComponents; ///< added to awake objects while deferring
    int m_deferDepth = 0;
    std::uint64_t m_creationCounter = 0;
};

/// Makes another engine current for as long as the scope lives, and puts back the one that was
/// current (or none) when it ends: how a second world (a replay shown in the window) is built,
/// stepped and drawn between the frames of the first. Every static facade (`Time`, `Destroy`,
/// physics, cameras, the scheduler) reaches the scope's engine while it lasts. Scopes nest.
/// An engine destroyed inside a scope that made it current is current no longer once the scope
/// ends; one made inside a scope stops being current when that scope ends.
class ScopedCurrentEngine {
public:
    /// `engine` nullptr: leaves the current engine as it is (for a scope that makes one).
    explicit ScopedCurrentEngine(Engine* engine)
        : m_context(Context::Current())
        , m_previous(m_context.CurrentEngine())
    {
        if (engine != nullptr) {
            m_context.SetCurrentEngine(engine);
        }
    }
    ~ScopedCurrentEngine() { m_context.SetCurrentEngine(m_previous); }
    ScopedCurrentEngine(const ScopedCurrentEngine&) = delete;
    ScopedCurrentEngine& operator=(const ScopedCurrentEngine&) = delete;

private:
    Context& m_context;
    Engine* m_previous;
};

/// `Engine::Current().Destroy(object, delaySeconds)`.
void Destroy(Object* object, float delaySeconds = 0.0f);
template <class T> void Destroy(const Ref<T>& object, float delaySeconds = 0.0f)
{
    Destroy(object.Get(), delaySeconds);
}

/// The first active component of type T in the loaded scenes (or any, with `includeInactive`).
template <class T> T* FindObjectOfType(bool includeInactive = false)
{
    for (GameObject* root : Engine::Current().Roots()) {
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    std::vector<T*> all;
    for (GameObject* root : Engine::Current().Roots()) {
        for (T* found : root->GetComponentsInChildren<T>(includeInactive)) {
            all.push_back(found);
        }
    }
    return all;
}

/// Scene loading, as the game sees it.
class SceneManager {
public:
    static bool LoadScene(std::string_view name) { return Engine::Current().LoadScene(name); }
    static bool LoadScene(int buildIndex) { return Engine::Current().LoadScene(buildIndex); }
    static const std::string& ActiveSceneName() { return Engine::Current().ActiveScene().name; }
    static int ActiveSceneBuildIndex() { return Engine::Current().ActiveScene().buildIndex; }
};

inline void DontDestroyOnLoad(GameObject* object)
{
    Engine::Current().DontDestroyOnLoad(object);
}

} // namespace engine
