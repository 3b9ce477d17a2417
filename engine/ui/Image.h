#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"

#include <array>
#include <string>
#include <vector>

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
/// How a Filled image shows its fill amount.
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <> struct EnumNames<ImageType> {
    static constexpr std::array kNames{"Simple", "Sliced", "Filled"};
};
template <> struct EnumNames<FillMethod> {
    static constexpr std::array kNames{"Horizontal", "Vertical", "Radial360"};
};

/// A sprite (by name; empty: a plain rectangle in `color`) stretched over the object's rectangle.
/// A Filled image shows only `FillAmount()` of itself: a bar growing from one edge, or a pie
/// sweeping round from one side.
class Image final : public Graphic, public IValueReadable {
    TD_COMPONENT(Image)
public:
    // Values of `fillOrigin` for each method.
    static constexpr int kOriginLeft = 0, kOriginRight = 1; ///< Horizontal
    static constexpr int kOriginBottom = 0, kOriginTop = 1; ///< Vertical
    static constexpr int kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3; ///< Radial360

    std::string sprite; ///< sprite name; empty: a plain coloured rectangle
    ImageType type = ImageType::Simple; ///< authored as "imageType" ("type" names the component in asset files)
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0; ///< edge or side the fill starts from (constants above)
    bool fillClockwise = true; ///< Radial360: direction of the sweep
    bool preserveAspect = false; ///< draw the sprite at its own aspect, centred in the rectangle
    float sliceBorder = 0.0f; ///< Sliced: canvas units of sprite edge kept unstretched

    void Fields(FieldVisitor& visitor) override;

    /// 0..1; what a Filled image shows.
    float FillAmount() const { return Mathf::Clamp01(m_fillAmount); }
    /// Clamps to 0..1.
    void SetFillAmount(float amount) { m_fillAmount = Mathf::Clamp01(amount); }

    float ReadValue() const override { return FillAmount(); }

    /// The visible part in the object's own space (the space of `RectTransform::LocalRect`): the
    /// whole rectangle unless the image is Filled; nothing when a Filled image is at 0. Draw it
    /// as a triangle fan around its first point.
    std::vector<Vector2> FillPolygon() const;
    /// As `FillPolygon`, for a given rectangle (pure; the renderer and tests use it).
    static std::vector<Vector2> FillPolygonFor(
        const Rect& rect, ImageType type, FillMethod method, int origin, bool clockwise, float amount);
    /// As `FillPolygonFor`, into `out` (cleared first) without allocating once `out` is warm: what
    /// the renderer calls every frame.
    static void FillPolygonInto(const Rect& rect, ImageType type, FillMethod method, int origin, bool clockwise,
        float amount, std::vector<Vector2>& out);

private:
    float m_fillAmount = 1.0f;
};

} // namespace engine
