/*
 * Turns a sprite name, a rectangle and a colour into a list of shapes. `SpriteLibrary::Build`
 * matches the built-in names first and sizes their corners and rims from the rectangle's shorter
 * side; for other names it asks the current `IconSet` and replays the icon's description through
 * an `IconPen`. Both routes append to the caller's `ShapeList`, whose slots are recycled between
 * uses. Backing shapes, such as a panel's shadow, are added before what lies over them, so the
 * order of the list matters.
 */
#include "engine/render/internal/SpriteLibrary.h"

#include "engine/core/IconSet.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Each name here has its own branch in `Build`, so the two must change together. The empty name is
// the plain box.
constexpr std::array<std::string_view, 9> kShapeNames
    = {"", "rounded", "circle", "pill", "panel", "button", "gradient", "ring", "frame"};
Color Shade(Color color, float factor)
{
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}
// The white it moves towards carries the colour's own alpha, so tinting a translucent colour
// leaves its transparency alone.
Color Tint(Color color, float towardsWhite)
{
    return Color::Lerp(color, Color{1.0f, 1.0f, 1.0f, color.a}, towardsWhite);
}
Color WithAlpha(Color color, float alpha)
{
    return {color.r, color.g, color.b, color.a * alpha};
}

// Builds icons in a unit square (-0.5..0.5) mapped into the middle of the image's rectangle.
class IconPen {
public:
    // Scaling by the shorter side keeps icons square: in a 200 by 100 rectangle, unit 0.5 lies 50
    // from the centre on both axes. The pen keeps a reference to `out`, which must outlive it.
    IconPen(ShapeList& out, const Rect& rect, Color color)
        : m_out(out)
        , m_centre(rect.Center())
        , m_size(std::min(rect.width, rect.height))
        , m_color(color)
    {
    }

    Vector2 At(Vector2 unit) const { return m_centre + unit * m_size; }
    Color Base() const { return m_color; }

    Shape& Circle(Vector2 centre, float diameter, Color color)
    {
        Shape& shape = m_out.Add();
        shape.kind = ShapeKind::Circle;
        shape.offset = At(centre);
        shape.size = {diameter * m_size, diameter * m_size};
        shape.color = color;
        return shape;
    }
    Shape& Ring(Vector2 centre, float diameter, float thickness, Color color)
    {
        Shape& shape = Circle(centre, diameter, Color::Clear());
        shape.outlineWidth = thickness * m_size;
        shape.outlineColor = color;
        return shape;
    }
    Shape& Box(Vector2 centre, Vector2 size, Color color, float degrees = 0.0f, float corner = 0.0f)
    {
        Shape& shape = m_out.Add();
        shape.kind = corner > 0.0f ? ShapeKind::RoundedBox : ShapeKind::Box;
        shape.offset = At(centre);
        shape.size = size * m_size;
        shape.rotation = degrees;
        shape.cornerRadius = corner * m_size;
        shape.color = color;
        return shape;
    }
    // Unlike `Circle` and `Box`, the points are measured from the icon's centre, so the offset is
    // that centre and the points are only scaled.
    Shape& Polygon(std::span<const Vector2> points, Color color)
    {
        Shape& shape = m_out.Add();
        shape.kind = ShapeKind::Polygon;
        shape.offset = m_centre;
        for (const Vector2 point : points) {
            shape.points.push_back(point * m_size);
        }
        shape.color = color;
        return shape;
    }
    Shape& Line(std::span<const Vector2> points, float width, Color color, bool closed = false)
    {
        Shape& shape = m_out.Add();
        shape.kind = ShapeKind::Line;
        shape.offset = m_centre;
        for (const Vector2 point : points) {
            shape.points.push_back(point * m_size);
        }
        shape.lineWidth = width * m_size;
        shape.closed = closed;
        shape.color = color;
        return shape;
    }
    // Samples the curve at 13 points, both ends included, and joins them as an open line. The step
    // grows with the sweep: 7.5 degrees for a quarter turn, 30 for a full one.
    Shape& Arc(Vector2 centre, float radius, float fromDegrees, float toDegrees, float width, Color color)
    {
        Shape& shape = Line({}, width, color);
        constexpr int kSegments = 12;
        for (int i = 0; i <= kSegments; ++i) {
            const float angle
                = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / kSegments) * Mathf::kDeg2Rad;
            shape.points.push_back((centre + Vector2{std::cos(angle), std::sin(angle)} * radius) * m_size);
        }
        return shape;
    }
    // Alternates outer and inner points at even angles, starting with a tip at `degrees`. Five
    // tips give ten points 36 degrees apart. The points are relative to the star's own centre,
    // hence the offset replaced below.
    Shape& Star(Vector2 centre, int tips, float outer, float inner, Color color, float degrees = 90.0f)
    {
        Shape& shape = Polygon({}, color);
        shape.offset = At(centre);
        for (int i = 0; i < tips * 2; ++i) {
            const float radius = (i % 2 == 0 ? outer : inner) * m_size;
            const float angle = (degrees + 180.0f * static_cast<float>(i) / static_cast<float>(tips)) * Mathf::kDeg2Rad;
            shape.points.push_back({std::cos(angle) * radius, std::sin(angle) * radius});
        }
        return shape;
    }

private:
    ShapeList& m_out;
    Vector2 m_centre;
    float m_size;
    Color m_color;
};

// The amount runs opposite ways for the two tones: 0 is black for `Shade` but no change for
// `Tint`, while 1 is no change for `Shade` and white for `Tint`.
Color ToneOf(const IconShape& shape, Color base)
{
    switch (shape.tone) {
    case IconShape::Tone::Shade:
        return Shade(base, shape.toneAmount);
    case IconShape::Tone::Tint:
        return Tint(base, shape.toneAmount);
    case IconShape::Tone::Base:
        break;
    }
    return base;
}

void BuildIcon(const std::vector<IconShape>& shapes, IconPen& pen)
{
    for (const IconShape& shape : shapes) {
        const Color color = ToneOf(shape, pen.Base());
        // Copy 0 stays where it was described and each later one turns further about the icon's
        // centre: a repeat of 4 with a turn of 90 gives 0, 90, 180 and 270 degrees. A repeat of 0
        // draws nothing.
        for (int copy = 0; copy < shape.repeat; ++copy) {
            const float turn = shape.turn * static_cast<float>(copy);
            const Vector2 at = shape.repeat > 1 ? Vector2::Rotate(shape.at, turn) : shape.at;
            const float rotation = shape.repeat > 1 ? shape.rotation + turn : shape.rotation;
            switch (shape.kind) {
            case IconShape::Kind::Circle:
                pen.Circle(at, shape.diameter, color);
                break;
            case IconShape::Kind::Ring:
                pen.Ring(at, shape.diameter, shape.thickness, color);
                break;
            case IconShape::Kind::Box:
                pen.Box(at, shape.size, color, rotation, shape.corner);
                break;
            case IconShape::Kind::Polygon:
                pen.Polygon(shape.points, color);
                break;
            case IconShape::Kind::Line:
                pen.Line(shape.points, shape.width, color, shape.closed);
                break;
            case IconShape::Kind::Arc:
                pen.Arc(at, shape.radius, shape.from, shape.to, shape.width, color);
                break;
            case IconShape::Kind::Star:
                pen.Star(at, shape.tips, shape.outer, shape.inner, color, rotation);
                break;
            }
        }
    }
}

} // namespace

// Hands out the next slot reset to defaults, growing the list only when no used-up slot is left to
// recycle. Growth may move earlier shapes, so finish with one returned reference before calling
// this again.
Shape& ShapeList::Add()
{
    if (m_used == m_shapes.size()) {
        m_shapes.emplace_back();
    }
    Shape& shape = m_shapes[m_used++];
    // The point buffer is taken out before the reset and put back empty, so its capacity survives
    // and a recycled polygon or line need not allocate again.
    std::vector<Vector2> points = std::move(shape.points);
    points.clear();
    shape = Shape{};
    shape.points = std::move(points);
    return shape;
}

std::span<const std::string_view> SpriteLibrary::ShapeNames()
{
    return kShapeNames;
}
// With no current icon set the result is an empty span.
std::span<const std::string> SpriteLibrary::IconNames()
{
    const IconSet* icons = IconSet::Current();
    return icons != nullptr ? std::span<const std::string>(icons->Names()) : std::span<const std::string>();
}

// True for the names that `Build` turns into exactly one filled shape with no outline.
bool SpriteLibrary::IsSimple(std::string_view name)
{
    return name.empty() || name == "rounded" || name == "circle" || name == "pill" || name == "gradient";
}

// Appends to `out` without clearing it. `pressed` affects only the button. Built-in names win over
// an icon of the same name; an unknown name returns false and adds nothing.
bool SpriteLibrary::Build(std::string_view name, const Rect& rect, Color color, bool pressed, ShapeList& out)
{
    const Vector2 centre = rect.Center();
    const float shorter = std::min(rect.width, rect.height);
    const auto add = [&](ShapeKind kind, Vector2 offset, Vector2 size, Color fill, float corner = 0.0f) -> Shape& {
        Shape& shape = out.Add();
        shape.kind = kind;
        shape.offset = offset;
        shape.size = size;
        shape.color = fill;
        shape.cornerRadius = corner;
        return shape;
    };

    // A gradient gets the same single-colour box as the empty name.
    if (name.empty() || name == "gradient") {
        add(ShapeKind::Box, centre, rect.Size(), color);
    } else if (name == "rounded") {
        // A quarter of the shorter side, levelling off at 40 once that side reaches 160.
        add(ShapeKind::RoundedBox, centre, rect.Size(), color, std::min(shorter * 0.25f, 40.0f));
    } else if (name == "circle") {
        add(ShapeKind::Circle, centre, rect.Size(), color);
    } else if (name == "pill") {
        add(ShapeKind::Capsule, centre, rect.Size(), color);
    } else if (name == "ring") {
        // The fill is clear, so only the outline shows; its width never drops below 2, however
        // small the rectangle.
        Shape& ring = add(ShapeKind::Circle, centre, rect.Size(), Color::Clear());
        ring.outlineColor = color;
        ring.outlineWidth = std::max(2.0f, shorter * 0.1f);
    } else if (name == "frame") {
        Shape& frame = add(ShapeKind::RoundedBox, centre, rect.Size(), Color::Clear(), std::min(shorter * 0.2f, 36.0f));
        frame.outlineColor = color;
        frame.outlineWidth = std::max(3.0f, std::min(shorter * 0.05f, 10.0f));
    } else if (name == "panel") {
        const float corner = std::min(shorter * 0.12f, 48.0f);
        const float rim = std::clamp(shorter * 0.015f, 3.0f, 8.0f);
        // The shadow's alpha follows the panel's, so both fade together. With a shorter side of
        // 400 the rim is 6 and the shadow sits 12 off centre.
        add(ShapeKind::RoundedBox, centre + Vector2{0.0f, -rim * 2.0f}, rect.Size(),
            Color{0.0f, 0.0f, 0.0f, 0.22f * color.a}, corner);
        Shape& body = add(ShapeKind::RoundedBox, centre, rect.Size(), color, corner);
        body.outlineColor = Tint(color, 0.45f);
        body.outlineWidth = rim;
    } else if (name == "button") {
        const float corner = std::min(shorter * 0.3f, 44.0f);
        const float lip = std::clamp(shorter * 0.08f, 4.0f, 14.0f);
        // The face gives up the lip's height, so two faces shifted half a lip either way exactly
        // fill the rectangle. At 300 by 100 the lip is 8 and each face 92 high, covering -50 to 42
        // and -42 to 50.
        const Vector2 faceSize{rect.width, rect.height - lip};
        if (pressed) {
            // Pressed, the full-colour face takes the place of the darker backing, and the lip and
            // highlight go.
            add(ShapeKind::RoundedBox, centre + Vector2{0.0f, -lip * 0.5f}, faceSize, color, corner);
        } else {
            add(ShapeKind::RoundedBox, centre + Vector2{0.0f, -lip * 0.5f}, faceSize, Shade(color, 0.72f), corner);
            add(ShapeKind::RoundedBox, centre + Vector2{0.0f, lip * 0.5f}, faceSize, color, corner);
            // A translucent white band over the upper part of the face, narrowed by most of a
            // corner so that it stays clear of the rounded sides.
            add(ShapeKind::RoundedBox, centre + Vector2{0.0f, lip * 0.5f + faceSize.y * 0.22f},
                {faceSize.x - corner * 0.9f, faceSize.y * 0.34f}, WithAlpha(Color::White(), 0.18f * color.a),
                corner * 0.6f);
        }
    } else if (const IconSet* icons = IconSet::Current();
               const std::vector<IconShape>* icon = icons ? icons->Find(name) : nullptr) {
        IconPen pen(out, rect, color);
        BuildIcon(*icon, pen);
    } else {
        return false;
    }
    return true;
}

} // namespace engine
