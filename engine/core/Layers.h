#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// The 32 physics and drawing layers, by name. Layers 0 to 5 have the usual built-in names;
/// the game names the others it uses at start-up.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    /// Index of the layer called `name`, or -1.
    static int NameToLayer(std::string_view name);
    /// Name of layer `layer` ("" when unnamed or out of range).
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string_view name);
    /// Bit mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

private:
    static std::array<std::string, kLayerCount>& Names();
};

} // namespace engine
