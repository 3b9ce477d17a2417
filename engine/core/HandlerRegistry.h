#pragma once

#include "engine/core/Action.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// The named handlers that asset data may wire into a callback list (a button's `onClick`):
/// public member functions of components, each registered once under "Type.Method"
/// ("PanelRate.BtnRate"). A name binds to the nearest component of that type on the wired
/// object or one of its parents (the panel that owns the button), and the bound call does
/// nothing once that component is gone.
///
/// Register at start-up, with the component types (`ComponentRegistry::Register`), never while
/// a template is being built.
class HandlerRegistry {
public:
    template <class T> using Method = void (T::*)();

    /// Registers the handlers of component type T; names are "T.<name>". A name registered
    /// again replaces the older entry.
    template <class T> static void Register(std::initializer_list<std::pair<const char*, Method<T>>> handlers)
    {
        for (const auto& handler : handlers) {
            // Plain copies: a lambda may not capture a structured binding before C++20 compilers
            // caught up (clang 14 refuses it).
            const char* const method = handler.first;
            const Method<T> member = handler.second;
            Entry entry;
            entry.bind = [member](GameObject& from, Action& action) {
                T* target = nullptr;
                for (GameObject* node = &from; node != nullptr && target == nullptr; node = node->ParentObject()) {
                    target = node->GetComponent<T>();
                }
                if (target == nullptr) {
                    return false;
                }
                const Ref<T> ref(target);
                action.Add([ref, member] {
                    if (ref) {
                        (ref.Get()->*member)();
                    }
                });
                return true;
            };
            entry.type = std::type_index(typeid(Method<T>));
            entry.matches
                = [member](const void* candidate) { return *static_cast<const Method<T>*>(candidate) == member; };
            Entries()[std::string(T::kTypeName) + "." + method] = std::move(entry);
        }
    }

    /// Adds the handler `name` to `action`, bound to the nearest owner on `from` or its parents.
    /// False, with `error` saying why ("unknown handler", "no PanelRate on the object or its
    /// parents"), when it cannot be bound; `action` is then unchanged.
    static bool Bind(std::string_view name, GameObject& from, Action& action, std::string& error);

    /// True when `name` is registered.
    static bool Has(std::string_view name) { return Entries().contains(std::string(name)); }

    /// The registered name of `member` ("PanelRate.BtnRate"), or "" when it is not registered.
    template <class T> static std::string NameOf(Method<T> member)
    {
        const std::type_index type(typeid(Method<T>));
        for (const auto& [name, entry] : Entries()) {
            if (entry.type == type && entry.matches(&member)) {
                return name;
            }
        }
        return {};
    }

private:
    struct Entry {
        std::function<bool(GameObject&, Action&)> bind;
        std::type_index type = std::type_index(typeid(void));
        std::function<bool(const void*)> matches;
    };
    static std::map<std::string, Entry>& Entries();
};

} // namespace engine
