#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

/// Base of the components found on demand: `Instance()` returns the cached instance, else the
/// first active T of the loaded scenes, else a new object named after the type carrying a new T.
/// A cached instance that has been destroyed counts as none. Only the accessor sets `instance`;
/// a T that wakes while another is cached destroys its own object. T is the derived type.
template <class T> class SingletonMonoBehavior : public engine::Component {
public:
    static inline engine::Ref<T> instance;

    static T* Instance()
    {
        if (!instance) {
            instance = engine::FindObjectOfType<T>();
        }
        if (!instance) {
            engine::GameObject* object = engine::GameObject::Create(T::kTypeName);
            instance = object->AddComponent<T>();
        }
        return instance.Get();
    }

    void Awake() override
    {
        if (instance && instance.Get() != this) {
            // Disabled at once so the duplicate never starts before its object goes.
            SetEnabled(false);
            engine::Destroy(&gameObject());
        }
    }
};
