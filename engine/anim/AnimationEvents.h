#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Animation events call member functions of components, bound when the clip is authored:
///
///     clip->AddEvent(0.5f, &CheckFocre::FocerBig1);          // in code
///     AnimationEvents::Register(&CheckFocre::FocerBig1, "FocerBig1"); // once, for clip files
///     ... "events": [{"time": 0.5, "function": "CheckFocre.FocerBig1"}]
///
/// A bound event calls the method on every component of that type on the animated object (or on
/// the object at the event's path below it). Names are looked up once, when a clip file is read;
/// playing a clip never looks anything up by name.
class AnimationEvents {
public:
    /// Calls the bound method on the event's target object.
    using Call = std::function<void(GameObject& target)>;

    /// A call of `method` on each T of the target; a target without a T logs one warning.
    template <class T> static Call Bind(void (T::*method)())
    {
        static_assert(std::is_base_of_v<Component, T>, "animation events call component methods");
        auto warned = std::make_shared<bool>(false);
        return [method, warned](GameObject& target) {
            bool called = false;
            for (T* component : target.GetComponents<T>()) {
                (component->*method)();
                called = true;
            }
            if (!called && !*warned) {
                *warned = true;
                Debug::LogWarning(
                    std::string("animation event: ") + target.Name() + " has no " + T::kTypeName + " to call");
            }
        };
    }

    /// Makes `method` callable from clip files as "<TypeName>.<methodName>".
    template <class T> static void Register(void (T::*method)(), std::string_view methodName)
    {
        RegisterCall(std::string(T::kTypeName) + "." + std::string(methodName), Bind(method));
    }
    static void RegisterCall(std::string qualifiedName, Call call);
    /// The call registered under "<TypeName>.<methodName>", or nullptr.
    static const Call* Find(std::string_view qualifiedName);
};

} // namespace engine
