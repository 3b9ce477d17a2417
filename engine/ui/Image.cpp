/*
 * Builds the outline of the part of an image that shows, in an order that can be drawn as a
 * triangle fan. Whole images and bars become four corners; a partial radial fill becomes the
 * centre, a start point, the corners the sweep passes and an end point. FillPolygon and
 * FillPolygonFor both end in FillPolygonInto, which makes the choice.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

void PushCorners(const Rect& r, std::vector<Vector2>& out)
{
    out.insert(out.end(), {r.Min(), {r.XMax(), r.YMin()}, r.Max(), {r.XMin(), r.YMax()}});
}

// Angles are measured in the rectangle's normalised space (a square), so the corners sit at
// 45-degree marks whatever the rectangle's shape and the sweep looks even on a wide bar.
Vector2 PointOnSquare(float degrees)
{
    const float radians = degrees * Mathf::kDeg2Rad;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Stretches the direction until its larger component is 1, which puts it on the edge of the
    // -1..1 square. At 45 degrees both parts are about 0.707, so reach is about 1.414 and the
    // point is (1, 1).
    const float reach = 1.0f / std::max(std::fabs(c), std::fabs(s));
    return {c * reach, s * reach};
}

void PushRadialFill(const Rect& rect, int origin, bool clockwise, float amount, std::vector<Vector2>& out)
{
    static constexpr float kStartAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f}; // bottom, right, top, left
    const float start = kStartAngle[std::clamp(origin, 0, 3)];
    const float direction = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    const Vector2 centre = rect.Center();
    const Vector2 half = rect.Size() * 0.5f;
    const auto toRect = [&](Vector2 unit) { return Vector2{centre.x + unit.x * half.x, centre.y + unit.y * half.y}; };
    out.push_back(centre);
    out.push_back(toRect(PointOnSquare(start)));
    float passed[4];
    int count = 0;
    for (const float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Degrees swept from the start to this corner, in 0..360. The difference can be as low as
        // -405, so adding 720 keeps fmod's operand positive. From the top (90) clockwise, corner
        // 45 gives 765, so 45, and corner 315 gives 495, so 135.
        const float along = std::fmod(direction * (corner - start) + 720.0f, 360.0f);
        if (along > 0.0f && along < sweep) {
            passed[count++] = along;
        }
    }
    // Corners are visited by angle, not in sweep order: from the top clockwise at 0.75 they arrive
    // as 45, 225, 135. Left unsorted, the outline would cross itself.
    for (int i = 1; i < count; ++i) { // at most four: an insertion sort
        for (int j = i; j > 0 && passed[j] < passed[j - 1]; --j) {
            std::swap(passed[j], passed[j - 1]);
        }
    }
    for (int i = 0; i < count; ++i) {
        out.push_back(toRect(PointOnSquare(start + direction * passed[i])));
    }
    out.push_back(toRect(PointOnSquare(start + direction * sweep)));
}

} // namespace

void Image::Fields(FieldVisitor& visitor)
{
    Graphic::Fields(visitor);
    visitor.Field("sprite", sprite);
    visitor.Field("imageType", type);
    visitor.Field("fillMethod", fillMethod);
    visitor.Field("fillOrigin", fillOrigin);
    // Binds the raw member, bypassing the clamp in SetFillAmount, which is why FillAmount clamps
    // again on reading.
    visitor.Field("fillAmount", m_fillAmount);
    visitor.Field("fillClockwise", fillClockwise);
    visitor.Field("preserveAspect", preserveAspect);
    visitor.Field("sliceBorder", sliceBorder);
}

std::vector<Vector2> Image::FillPolygon() const
{
    return FillPolygonFor(
        ui_layout::Compute(gameObject()).localRect, type, fillMethod, fillOrigin, fillClockwise, FillAmount());
}

std::vector<Vector2> Image::FillPolygonFor(
    const Rect& rect, ImageType type, FillMethod method, int origin, bool clockwise, float amount)
{
    std::vector<Vector2> polygon;
    FillPolygonInto(rect, type, method, origin, clockwise, amount, polygon);
    return polygon;
}

void Image::FillPolygonInto(const Rect& rect, ImageType type, FillMethod method, int origin, bool clockwise,
    float amount, std::vector<Vector2>& out)
{
    out.clear();
    if (type != ImageType::Filled) {
        PushCorners(rect, out);
        return;
    }
    amount = Mathf::Clamp01(amount);
    if (amount <= 0.0f) {
        return;
    }
    switch (method) {
    case FillMethod::Horizontal: {
        const float width = rect.width * amount;
        // From the right, a 200 wide rectangle at 0.25 gives a 50 wide bar starting 50 before
        // XMax. Any other origin fills from the left.
        const float left = origin == kOriginRight ? rect.XMax() - width : rect.XMin();
        PushCorners({left, rect.y, width, rect.height}, out);
        return;
    }
    case FillMethod::Vertical: {
        const float height = rect.height * amount;
        const float bottom = origin == kOriginTop ? rect.YMax() - height : rect.YMin();
        PushCorners({rect.x, bottom, rect.width, height}, out);
        return;
    }
    case FillMethod::Radial360:
        // At a full turn the start and end points would coincide, so the plain rectangle is used.
        if (amount >= 1.0f) {
            PushCorners(rect, out);
        } else {
            PushRadialFill(rect, origin, clockwise, amount, out);
        }
        return;
    }
    // Reached only with a method value outside the enumerators; the whole rectangle then shows.
    PushCorners(rect, out);
}

} // namespace engine
