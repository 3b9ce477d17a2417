#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// Identity of a live engine object: a slot index and the generation the slot had when the
/// object took it. A slot's generation changes when its object is freed, so a stale id is
/// detected instead of dereferenced. Generation 0 is never handed out: it means "none".
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

/// Base of everything a `Ref` can point at (game objects, components, assets).
/// Non-copyable, non-movable: its address is its identity for its whole life.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetId() const { return m_id; }

    /// True while `id` names a living object.
    static bool IsAlive(ObjectId id) { return Resolve(id) != nullptr; }
    /// The living object of `id`, or nullptr.
    static Object* Resolve(ObjectId id);
    /// Number of living objects; for tests and leak checks.
    static std::size_t LiveCount();

private:
    /// One handle slot: its object while taken, and the generation an id must carry to reach it.
    struct HandleSlot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    struct HandleRegistry;
    static HandleRegistry& Slots();

    // Where the registry's slots are now (moved whenever the registry grows), read by the inline
    // lookup: a handle is checked on every `Ref` use, so the check costs no call. Process-wide,
    // like the registry; the game runs on one thread.
    static inline const HandleSlot* s_slots = nullptr;
    static inline std::uint32_t s_slotCount = 0;

    ObjectId m_id;
};

inline Object* Object::Resolve(ObjectId id)
{
    if (id.generation == 0 || id.index >= s_slotCount) {
        return nullptr;
    }
    const HandleSlot& slot = s_slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

} // namespace engine
