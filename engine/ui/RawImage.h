#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// A picture made at run time (another world drawn off screen, a video frame): RGBA bytes, rows
/// top first, `width` x `height` pixels. Whoever fills it raises `version` after each change,
/// which is how the renderer knows to upload it again.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; ///< width x height x 4 bytes
    std::uint64_t version = 0;

    bool Valid() const
    {
        return width > 0 && height > 0
            && rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

/// Shows a `PixelImage` stretched over the object's rectangle, tinted by `color`; with no picture
/// (or an empty one) it draws a plain rectangle in `color`. The picture is shared: its maker
/// keeps changing it and every frame shows the latest version. Not authored (the picture exists
/// only at run time); the fields are those of `Graphic`.
class RawImage final : public Graphic {
    TD_COMPONENT(RawImage)
public:
    std::shared_ptr<const PixelImage> pixels;

    void Fields(FieldVisitor& visitor) override { Graphic::Fields(visitor); }
};

} // namespace engine
