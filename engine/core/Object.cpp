#include "engine/core/Object.h"

#include "engine/core/Assert.h"

#include <vector>

namespace engine {

// The registry lives for the whole process, static destruction included (assets owned by
// other statics die then); the game runs on one thread.
struct Object::HandleRegistry {
    std::vector<HandleSlot> slots = std::vector<HandleSlot>(1); // slot 0 stays empty so index 0 is never valid
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
};

Object::HandleRegistry& Object::Slots()
{
    // Never destroyed: a static registry could go before the asset database's assets do.
    static HandleRegistry* const kRegistry = new HandleRegistry;
    return *kRegistry;
}

Object::Object()
{
    HandleRegistry& registry = Slots();
    std::uint32_t index;
    if (!registry.freeSlots.empty()) {
        index = registry.freeSlots.back();
        registry.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(registry.slots.size());
        registry.slots.emplace_back();
        s_slots = registry.slots.data();
        s_slotCount = static_cast<std::uint32_t>(registry.slots.size());
    }
    HandleSlot& slot = registry.slots[index];
    slot.object = this;
    m_id = ObjectId{index, slot.generation};
    ++registry.live;
}

Object::~Object()
{
    HandleRegistry& registry = Slots();
    // The slot must still be this object's: freeing another's would let a stale handle resolve
    // to whatever takes the slot next. Leaking the slot is the safe way out.
    if (!TD_CHECK(m_id.index < registry.slots.size() && registry.slots[m_id.index].object == this,
            "an object's handle slot belongs to another object")) {
        return;
    }
    HandleSlot& slot = registry.slots[m_id.index];
    slot.object = nullptr;
    slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
    registry.freeSlots.push_back(m_id.index);
    --registry.live;
}

std::size_t Object::LiveCount()
{
    return Slots().live;
}

} // namespace engine
