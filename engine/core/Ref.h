#pragma once

#include "engine/core/Object.h"

#include <type_traits>

namespace engine {

/// A handle to an engine object that reads as empty once its target is destroyed; never a
/// dangling pointer. Every "if X no longer exists" in the game is `if (!x)`.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(T* target)
        : m_target(target)
        , m_id(target != nullptr ? static_cast<const Object*>(target)->GetId() : ObjectId{})
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other)
        : Ref(other.Get())
    {
    }

    /// The target, or nullptr once it has been destroyed (or when none was set).
    T* Get() const { return Object::IsAlive(m_id) ? m_target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    void Reset() { *this = Ref(); }
    ObjectId Id() const { return m_id; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* m_target = nullptr;
    ObjectId m_id;
};

} // namespace engine
