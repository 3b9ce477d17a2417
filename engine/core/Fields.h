#pragma once

#include "engine/core/Action.h"
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Component;

/// Names of an enumeration's members, in value order from 0, for authoring:
/// `template <> struct engine::EnumNames<BodyPlayer> { static constexpr std::array kNames{"Head", ...}; };`
template <class E> struct EnumNames;

/// A reference field as a visitor sees it: the wanted type and a way to assign a found object.
struct ReferenceSlot {
    const char* typeName; ///< "GameObject" or the component's type name
    std::function<bool(GameObject*)> assign; ///< false when the object lacks the wanted component
    std::function<GameObject*()> current; ///< the object currently referred to, or nullptr
};

/// An asset field: the wanted asset type and a way to assign a loaded asset.
struct AssetSlot {
    const std::type_info* type;
    std::function<bool(Asset*)> assign; ///< false when the asset has another type
    std::function<Asset*()> current;
};

namespace detail {
template <class T> struct IsVector : std::false_type {
};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {
};
template <class T> struct IsRef : std::false_type {
};
template <class T> struct IsRef<Ref<T>> : std::true_type {
};
template <class T>
concept HasFields = requires(T& value, class FieldVisitor& visitor)
{
    value.Fields(visitor);
};
template <class T> const char* ReferenceTypeName()
{
    if constexpr (std::is_same_v<T, GameObject>) {
        return "GameObject";
    } else if constexpr (requires { T::kTypeName; }) {
        return T::kTypeName;
    } else {
        return typeid(T).name();
    }
}
} // namespace detail

/// Walks a component's (or data asset's) authored fields, declared once in its `Fields` function:
///
///     void Fields(FieldVisitor& v) override { v.Field("force", force); v.Field("rb", rb); }
///
/// The same declaration loads asset JSON, checks assets, and names fields in errors.
/// Supported field types: int, float, bool, std::string, Vector2, Color, enumerations with
/// `EnumNames`, `Ref<GameObject>`, `Ref<SomeComponent>`, pointers to assets, structs with their
/// own `Fields`, and `std::vector` of any of these.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Value(std::string_view name, int& value) = 0;
    virtual void Value(std::string_view name, float& value) = 0;
    virtual void Value(std::string_view name, bool& value) = 0;
    virtual void Value(std::string_view name, std::string& value) = 0;
    virtual void Value(std::string_view name, Vector2& value) = 0;
    virtual void Value(std::string_view name, Color& value) = 0;
    virtual void Enumeration(std::string_view name, int& value, std::span<const char* const> names) = 0;
    virtual void Reference(std::string_view name, const ReferenceSlot& slot) = 0;
    virtual void AssetReference(std::string_view name, const AssetSlot& slot) = 0;
    /// Starts a list; the visitor may change `size` (a loader sets it from the data). Returns
    /// false to skip the elements (then EndList is not called).
    virtual bool BeginList(std::string_view name, std::size_t& size) = 0;
    virtual void EndList() = 0;
    /// Starts a nested record; false skips it (then EndRecord is not called).
    virtual bool BeginRecord(std::string_view name) = 0;
    virtual void EndRecord() = 0;
    /// A callback list wired by name (a button's `onClick`): `names` lists the registered
    /// handlers ("PanelRate.BtnRate", see `HandlerRegistry`) that were added to `action`. A
    /// loader binds each name it reads and adds it to both; every other visitor sees the names
    /// as a list of strings.
    virtual void Handlers(std::string_view name, Action& action, std::vector<std::string>& names)
    {
        (void)action;
        Field(name, names);
    }

    template <class T> void Field(std::string_view name, T& value)
    {
        if constexpr (
            std::is_same_v<T,
                int> || std::is_same_v<T, float> || std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> || std::is_same_v<T, Color>) {
            Value(name, value);
        } else if constexpr (std::is_enum_v<T>) {
            int raw = static_cast<int>(value);
            static constexpr auto kNames = EnumNames<T>::kNames;
            Enumeration(name, raw, std::span<const char* const>(kNames.data(), kNames.size()));
            value = static_cast<T>(raw);
        } else if constexpr (detail::IsRef<T>::value) {
            FieldRef(name, value);
        } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Asset, std::remove_pointer_t<T>>) {
            using A = std::remove_pointer_t<T>;
            AssetReference(name,
                AssetSlot{&typeid(A),
                    [&value](Asset* asset) {
                        auto* typed = dynamic_cast<A*>(asset);
                        if (asset != nullptr && typed == nullptr) {
                            return false;
                        }
                        value = typed;
                        return true;
                    },
                    [&value]() -> Asset* { return value; }});
        } else if constexpr (detail::IsVector<T>::value) {
            std::size_t size = value.size();
            if (BeginList(name, size)) {
                value.resize(size);
                for (std::size_t i = 0; i < value.size(); ++i) {
                    const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
                    Field(element, value[i]);
                }
                EndList();
            }
        } else if constexpr (detail::HasFields<T>) {
            if (BeginRecord(name)) {
                value.Fields(*this);
                EndRecord();
            }
        } else {
            static_assert(sizeof(T) == 0, "this field type cannot be authored");
        }
    }

private:
    template <class T> void FieldRef(std::string_view name, Ref<T>& ref);
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T> void FieldVisitor::FieldRef(std::string_view name, Ref<T>& ref)
{
    Reference(name,
        ReferenceSlot{detail::ReferenceTypeName<T>(),
            [&ref](GameObject* object) {
                if (object == nullptr) {
                    ref = nullptr;
                    return true;
                }
                if constexpr (std::is_same_v<T, GameObject>) {
                    ref = object;
                    return true;
                } else {
                    T* component = object->GetComponent<T>();
                    ref = component;
                    return component != nullptr;
                }
            },
            [&ref]() -> GameObject* {
                T* target = ref.Get();
                if (target == nullptr) {
                    return nullptr;
                }
                if constexpr (std::is_same_v<T, GameObject>) {
                    return target;
                } else {
                    return &target->gameObject();
                }
            }});
}

} // namespace engine
