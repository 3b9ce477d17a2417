/*
 * Keeps one process-wide table of layer names, which the lookups and masks read and SetLayerName
 * changes, so a layer must be named before it is looked up.
 */
#include "engine/core/Layers.h"

namespace engine {

std::array<std::string, LayerMask::kLayerCount>& LayerMask::Names()
{
    static std::array<std::string, kLayerCount> names
        = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return names;
}

int LayerMask::NameToLayer(std::string_view name)
{
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i) {
        // Unnamed layers hold "", so without this test an empty name would match the first of
        // them.
        if (!names[static_cast<std::size_t>(i)].empty() && names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    if (layer < 0 || layer >= kLayerCount) {
        return {};
    }
    return Names()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string_view name)
{
    if (layer >= 0 && layer < kLayerCount) {
        Names()[static_cast<std::size_t>(layer)] = std::string(name);
    }
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = 0;
    for (const std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            // "Default" and "UI" are layers 0 and 5, giving 1 | 32 = 33.
            mask |= 1u << static_cast<unsigned>(layer);
        }
    }
    return mask;
}

} // namespace engine
