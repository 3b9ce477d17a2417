#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

/// Base of the components that exist once: the first instance to wake registers itself in
/// `Instance`; a later one destroys its own object. `Instance` reads as empty once the
/// registered instance is destroyed (a scene reload), so the next one to wake takes its place.
/// T is the derived component type.
template <class T> class Singleton : public engine::Component {
public:
    static inline engine::Ref<T> Instance;

    void Awake() override { Claim(Lifetime::Scene); }

    void OnDestroy() override
    {
        if (Instance.Get() == this) {
            Instance = nullptr;
        }
    }

    /// Called once, on the instance that registers.
    virtual void Init() { }

protected:
    /// How long the registered instance's object lives: until its scene unloads, or for the
    /// whole run (kept across scene loads, as the services are).
    enum class Lifetime { Scene, Run };

    /// The wake-up of a singleton: the first instance registers (its object kept across scene
    /// loads for `Lifetime::Run`) and gets Init; a later one destroys itself.
    void Claim(Lifetime lifetime)
    {
        if (!Instance) {
            Instance = static_cast<T*>(this);
            if (lifetime == Lifetime::Run) {
                engine::DontDestroyOnLoad(&gameObject());
            }
            Init();
        } else if (Instance.Get() != this) {
            DestroyDuplicate();
        }
    }

    /// Removes this duplicate's object at the end of the frame. The component is disabled at
    /// once, so the duplicate never starts or updates in the meantime.
    void DestroyDuplicate()
    {
        SetEnabled(false);
        engine::Destroy(&gameObject());
    }
};
