/*
 * Turns a sprite name, a rectangle and a colour into a list of plain shapes. Build picks the
 * branch for the name: panels, buttons and other basic forms are added directly, while icons go
 * through a pen that maps unit coordinates into the rectangle. Both take their shapes from the
 * list's Add, which hands out reset slots and reuses their memory. The order of the calls matters,
 * since layered sprites count on later shapes covering earlier ones.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

// Each name here has its own test in Build, so a new name needs an entry in both places, and the
// array size must grow with it.
constexpr std::array<std::string_view, 9> kShapeNames = {"", "rounded", "circle", "pill", "panel", "button", "gradient", "ring", "frame"};
// Build accepts an icon only if it is listed here, and BuildIcon draws it. A name added only to
// BuildIcon is never reached; one added only here succeeds but adds no shapes.
constexpr std::array<std::string_view, 26> kIconNames = {
    "icon_coin",  "icon_star",   "icon_settings", "icon_back",  "icon_close",   "icon_play",  "icon_pause",
    "icon_lock",  "icon_video",  "icon_music",    "icon_sound", "icon_check",   "icon_shop",  "icon_map",
    "icon_shirt", "icon_trophy", "icon_plus",     "icon_hand",  "icon_arrow_left", "icon_arrow_right",
    "icon_skip",  "icon_gift",   "icon_wifi",     "icon_home",  "icon_heart",   "icon_muted"};

Color Shade(Color color, float factor) { return {color.r * factor, color.g * factor, color.b * factor, color.a}; }
// The white end of the blend carries the colour's own alpha, so only the colour channels move.
Color Tint(Color color, float towardsWhite) { return Color::Lerp(color, Color{1.0f, 1.0f, 1.0f, color.a}, towardsWhite); }
Color WithAlpha(Color color, float alpha) { return {color.r, color.g, color.b, color.a * alpha}; }

// Builds icons in a unit square (-0.5..0.5) mapped into the middle of the image's rectangle.
class IconPen {
public:
    // The shorter side sets the scale, so icons keep their proportions in a wide or tall
    // rectangle. In one of 200 by 100 the scale is 100, and unit x 0.5 lands 50 right of the
    // centre. The pen keeps a reference to the list, which must outlive it.
    IconPen(ShapeList& out, const Rect& rect, Color color)
        : m_out(out), m_centre(rect.Center()), m_size(std::min(rect.width, rect.height)), m_color(color)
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
        // The fill is clear and the outline lies inside the edge, so the diameter is the outer
        // one: 0.64 with thickness 0.17 leaves a hole of 0.3.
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
    Shape& Polygon(std::initializer_list<Vector2> points, Color color)
    {
        Shape& shape = m_out.Add();
        shape.kind = ShapeKind::Polygon;
        // Points are relative to the offset, so they are only scaled here. Passing them through At
        // would add the centre a second time.
        shape.offset = m_centre;
        for (const Vector2 point : points) {
            shape.points.push_back(point * m_size);
        }
        shape.color = color;
        return shape;
    }
    Shape& Line(std::initializer_list<Vector2> points, float width, Color color, bool closed = false)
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
    Shape& Arc(Vector2 centre, float radius, float fromDegrees, float toDegrees, float width, Color color)
    {
        // Starts as a stroke without points and appends 13, the ends of 12 equal segments. Angles
        // run anticlockwise from +x, so 0 to 180 is the upper half in steps of 15 degrees. The
        // arc's centre is added to each point because the offset stays at the middle of the image.
        Shape& shape = Line({}, width, color);
        constexpr int kSegments = 12;
        for (int i = 0; i <= kSegments; ++i) {
            const float angle = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / kSegments) * Mathf::kDeg2Rad;
            shape.points.push_back((centre + Vector2{std::cos(angle), std::sin(angle)} * radius) * m_size);
        }
        return shape;
    }
    Shape& Star(Vector2 centre, int tips, float outer, float inner, Color color, float degrees = 90.0f)
    {
        Shape& shape = Polygon({}, color);
        // Moves the offset to the star's own centre, so the points below are relative to that and
        // not to the middle of the image. The default of 90 degrees puts the first tip at the top.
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

// Adds the shapes of one icon, back to front, in units where the square runs from -0.5 to 0.5 and
// +y is up. Parts that must look joined overlap slightly or share an edge, so moving one usually
// means moving its neighbour. A name without a branch adds nothing.
void BuildIcon(std::string_view name, IconPen& pen)
{
    const Color c = pen.Base();
    if (name == "icon_coin") {
        pen.Circle({0, 0}, 0.9f, Shade(c, 0.78f));
        // The inner discs sit 0.02 higher than the rim disc, which leaves the rim 0.06 wide at the
        // top and 0.1 at the bottom, like a thick edge seen from above.
        pen.Circle({0, 0.02f}, 0.74f, c);
        pen.Circle({0, 0.02f}, 0.5f, Tint(c, 0.25f));
        pen.Box({0, 0.02f}, {0.1f, 0.34f}, Shade(c, 0.8f), 0.0f, 0.05f);
    } else if (name == "icon_star") {
        pen.Star({0, -0.03f}, 5, 0.5f, 0.21f, c);
    } else if (name == "icon_settings") {
        for (int i = 0; i < 8; ++i) {
            // Position and box turn by the same angle, so each tooth points outward. Teeth reach
            // from 0.26 to 0.46 and the ring's outer radius is 0.32, so they overlap by 0.06 and
            // no gap shows.
            pen.Box(Vector2::Rotate({0.0f, 0.36f}, 45.0f * static_cast<float>(i)), {0.18f, 0.2f}, c, 45.0f * static_cast<float>(i), 0.03f);
        }
        pen.Ring({0, 0}, 0.64f, 0.17f, c);
    } else if (name == "icon_back" || name == "icon_arrow_left") {
        if (name == "icon_back") {
            pen.Polygon({{-0.45f, 0.0f}, {-0.05f, 0.38f}, {-0.05f, 0.14f}, {0.42f, 0.14f}, {0.42f, -0.14f}, {-0.05f, -0.14f}, {-0.05f, -0.38f}}, c);
        } else {
            pen.Line({{0.15f, 0.35f}, {-0.2f, 0.0f}, {0.15f, -0.35f}}, 0.16f, c);
        }
    } else if (name == "icon_arrow_right") {
        pen.Line({{-0.15f, 0.35f}, {0.2f, 0.0f}, {-0.15f, -0.35f}}, 0.16f, c);
    } else if (name == "icon_close") {
        pen.Box({0, 0}, {0.9f, 0.18f}, c, 45.0f, 0.06f);
        pen.Box({0, 0}, {0.9f, 0.18f}, c, -45.0f, 0.06f);
    } else if (name == "icon_play") {
        pen.Polygon({{-0.28f, -0.4f}, {0.4f, 0.0f}, {-0.28f, 0.4f}}, c);
    } else if (name == "icon_pause") {
        pen.Box({-0.17f, 0}, {0.2f, 0.75f}, c, 0.0f, 0.04f);
        pen.Box({0.17f, 0}, {0.2f, 0.75f}, c, 0.0f, 0.04f);
    } else if (name == "icon_skip") {
        // The first triangle's tip touches the middle of the second one's base at x = 0.
        pen.Polygon({{-0.45f, -0.35f}, {0.0f, 0.0f}, {-0.45f, 0.35f}}, c);
        pen.Polygon({{0.0f, -0.35f}, {0.45f, 0.0f}, {0.0f, 0.35f}}, c);
    } else if (name == "icon_lock") {
        // The arc ends at x = -0.22 and 0.22 on y = 0.08, exactly where the two legs begin. The
        // legs run down to -0.05, inside the body whose top is at 0.06.
        pen.Arc({0.0f, 0.08f}, 0.22f, 0.0f, 180.0f, 0.1f, c);
        pen.Line({{-0.22f, 0.08f}, {-0.22f, -0.05f}}, 0.1f, c);
        pen.Line({{0.22f, 0.08f}, {0.22f, -0.05f}}, 0.1f, c);
        pen.Box({0, -0.2f}, {0.7f, 0.52f}, c, 0.0f, 0.08f);
        pen.Circle({0, -0.17f}, 0.13f, Shade(c, 0.55f));
        pen.Box({0, -0.27f}, {0.06f, 0.14f}, Shade(c, 0.55f));
    } else if (name == "icon_video") {
        pen.Box({-0.1f, 0}, {0.62f, 0.5f}, c, 0.0f, 0.08f);
        pen.Polygon({{0.2f, 0.0f}, {0.47f, 0.22f}, {0.47f, -0.22f}}, c);
        pen.Polygon({{-0.2f, -0.12f}, {0.04f, 0.0f}, {-0.2f, 0.12f}}, Shade(c, 0.55f));
    } else if (name == "icon_music") {
        pen.Circle({-0.17f, -0.26f}, 0.3f, c);
        // The stem's top, 0.06 + 0.33 = 0.39, and its left side at -0.09 match the first corner of
        // the flag below.
        pen.Box({-0.05f, 0.06f}, {0.08f, 0.66f}, c);
        pen.Polygon({{-0.09f, 0.39f}, {0.33f, 0.24f}, {0.33f, 0.06f}, {-0.09f, 0.2f}}, c);
    } else if (name == "icon_sound" || name == "icon_muted") {
        pen.Box({-0.3f, 0}, {0.18f, 0.3f}, c);
        pen.Polygon({{-0.24f, -0.15f}, {0.02f, -0.38f}, {0.02f, 0.38f}, {-0.24f, 0.15f}}, c);
        if (name == "icon_sound") {
            // Both waves share a centre on the mouth of the cone at x = 0.02, so they stay
            // parallel.
            pen.Arc({0.02f, 0.0f}, 0.18f, -50.0f, 50.0f, 0.07f, c);
            pen.Arc({0.02f, 0.0f}, 0.34f, -50.0f, 50.0f, 0.07f, c);
        } else {
            pen.Box({0.27f, 0}, {0.36f, 0.08f}, c, 45.0f);
            pen.Box({0.27f, 0}, {0.36f, 0.08f}, c, -45.0f);
        }
    } else if (name == "icon_check") {
        pen.Line({{-0.38f, 0.02f}, {-0.1f, -0.28f}, {0.4f, 0.3f}}, 0.17f, c);
    } else if (name == "icon_shop") {
        // The handle's ends rest on the bag's top edge at y = 0.12.
        pen.Arc({0.0f, 0.12f}, 0.18f, 0.0f, 180.0f, 0.08f, c);
        pen.Polygon({{-0.36f, 0.12f}, {0.36f, 0.12f}, {0.42f, -0.42f}, {-0.42f, -0.42f}}, c);
    } else if (name == "icon_map") {
        pen.Polygon({{-0.45f, -0.3f}, {-0.15f, -0.4f}, {-0.15f, 0.36f}, {-0.45f, 0.44f}}, c);
        // The panels share their edges at x = -0.15 and 0.15; the darker middle one makes them
        // read as folds.
        pen.Polygon({{-0.15f, -0.4f}, {0.15f, -0.3f}, {0.15f, 0.44f}, {-0.15f, 0.36f}}, Shade(c, 0.82f));
        pen.Polygon({{0.15f, -0.3f}, {0.45f, -0.4f}, {0.45f, 0.36f}, {0.15f, 0.44f}}, c);
    } else if (name == "icon_shirt") {
        pen.Polygon({{-0.18f, 0.38f}, {-0.46f, 0.2f}, {-0.36f, 0.02f}, {-0.24f, 0.08f}, {-0.24f, -0.42f}, {0.24f, -0.42f},
                     {0.24f, 0.08f}, {0.36f, 0.02f}, {0.46f, 0.2f}, {0.18f, 0.38f}, {0.08f, 0.3f}, {-0.08f, 0.3f}},
                    c);
    } else if (name == "icon_trophy") {
        // A sweep from 90 to 270 degrees bulges to the left, and its mirror from -90 to 90 to the
        // right.
        pen.Arc({-0.25f, 0.18f}, 0.13f, 90.0f, 270.0f, 0.07f, c);
        pen.Arc({0.25f, 0.18f}, 0.13f, -90.0f, 90.0f, 0.07f, c);
        pen.Polygon({{-0.28f, 0.4f}, {0.28f, 0.4f}, {0.2f, 0.02f}, {0.06f, -0.08f}, {-0.06f, -0.08f}, {-0.2f, 0.02f}}, c);
        pen.Box({0, -0.18f}, {0.1f, 0.22f}, c);
        pen.Box({0, -0.36f}, {0.44f, 0.12f}, c, 0.0f, 0.03f);
    } else if (name == "icon_plus") {
        pen.Box({0, 0}, {0.8f, 0.2f}, c, 0.0f, 0.06f);
        pen.Box({0, 0}, {0.2f, 0.8f}, c, 0.0f, 0.06f);
    } else if (name == "icon_hand") {
        // Corner radii of half the width, or close to it, give the fingers and the thumb round
        // ends.
        pen.Box({-0.02f, 0.2f}, {0.16f, 0.5f}, c, 0.0f, 0.08f);
        pen.Box({0.04f, -0.18f}, {0.5f, 0.46f}, c, 0.0f, 0.16f);
        pen.Box({0.18f, 0.0f}, {0.14f, 0.3f}, c, 0.0f, 0.07f);
        pen.Box({0.31f, -0.04f}, {0.13f, 0.26f}, c, 0.0f, 0.06f);
        pen.Box({-0.24f, -0.1f}, {0.14f, 0.3f}, c, 30.0f, 0.07f);
    } else if (name == "icon_gift") {
        pen.Box({0, -0.15f}, {0.7f, 0.5f}, c, 0.0f, 0.04f);
        pen.Box({0, 0.16f}, {0.8f, 0.16f}, c, 0.0f, 0.04f);
        // The ribbon and bow come after the box and lid so that they lie on top.
        pen.Box({0, -0.06f}, {0.14f, 0.74f}, Shade(c, 0.65f));
        pen.Circle({-0.12f, 0.32f}, 0.2f, Shade(c, 0.65f));
        pen.Circle({0.12f, 0.32f}, 0.2f, Shade(c, 0.65f));
    } else if (name == "icon_wifi") {
        pen.Circle({0, -0.3f}, 0.16f, c);
        pen.Arc({0, -0.3f}, 0.3f, 45.0f, 135.0f, 0.1f, c);
        pen.Arc({0, -0.3f}, 0.52f, 45.0f, 135.0f, 0.1f, c);
        // The outer arc spans 80 degrees instead of 90 to stay in the unit square: 0.74 * cos(50)
        // is about 0.48, while 45 degrees would reach 0.52.
        pen.Arc({0, -0.3f}, 0.74f, 50.0f, 130.0f, 0.1f, c);
    } else if (name == "icon_home") {
        pen.Polygon({{-0.46f, 0.02f}, {0.0f, 0.44f}, {0.46f, 0.02f}}, c);
        pen.Box({0, -0.2f}, {0.6f, 0.46f}, c);
        pen.Box({0, -0.28f}, {0.16f, 0.3f}, Shade(c, 0.6f));
    } else if (name == "icon_heart") {
        pen.Circle({-0.18f, 0.12f}, 0.44f, c);
        pen.Circle({0.18f, 0.12f}, 0.44f, c);
        // At y = 0.02 the circles reach out to about 0.376, so the triangle's corners at 0.38
        // continue their curve almost without a step.
        pen.Polygon({{-0.38f, 0.02f}, {0.38f, 0.02f}, {0.0f, -0.42f}}, c);
    }
}

} // namespace

// Hands out the next slot with default fields, growing the list only when all slots are in use.
// Callers finish with one shape before they ask for the next.
Shape& ShapeList::Add()
{
    if (m_used == m_shapes.size()) {
        m_shapes.emplace_back();
    }
    Shape& shape = m_shapes[m_used++];
    // Assigning a fresh shape would drop the point buffer, so it is moved aside, emptied and put
    // back. A reused slot then takes new points without allocating until it needs more room than
    // before.
    std::vector<Vector2> points = std::move(shape.points);
    points.clear();
    shape = Shape{};
    shape.points = std::move(points);
    return shape;
}

std::span<const std::string_view> SpriteLibrary::ShapeNames() { return kShapeNames; }
std::span<const std::string_view> SpriteLibrary::IconNames() { return kIconNames; }

// True for the names that Build turns into a single filled shape without an outline. Keep it in
// step with Build when a branch there gains a layer.
bool SpriteLibrary::IsSimple(std::string_view name)
{
    return name.empty() || name == "rounded" || name == "circle" || name == "pill" || name == "gradient";
}

// Adds the shapes of the named sprite in the rectangle's own units and returns true; an unknown
// name adds nothing and returns false. Only the button looks at the pressed flag.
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

    if (name.empty() || name == "gradient") {
        add(ShapeKind::Box, centre, rect.Size(), color);
    } else if (name == "rounded") {
        // A quarter of the shorter side up to 40, a limit reached at 160: a 100 by 60 rectangle
        // gets corners of 15.
        add(ShapeKind::RoundedBox, centre, rect.Size(), color, std::min(shorter * 0.25f, 40.0f));
    } else if (name == "circle") {
        add(ShapeKind::Circle, centre, rect.Size(), color);
    } else if (name == "pill") {
        add(ShapeKind::Capsule, centre, rect.Size(), color);
    } else if (name == "ring") {
        Shape& ring = add(ShapeKind::Circle, centre, rect.Size(), Color::Clear());
        ring.outlineColor = color;
        // A tenth of the shorter side, but at least 2 so that tiny rings stay visible.
        ring.outlineWidth = std::max(2.0f, shorter * 0.1f);
    } else if (name == "frame") {
        Shape& frame = add(ShapeKind::RoundedBox, centre, rect.Size(), Color::Clear(), std::min(shorter * 0.2f, 36.0f));
        frame.outlineColor = color;
        frame.outlineWidth = std::max(3.0f, std::min(shorter * 0.05f, 10.0f));
    } else if (name == "panel") {
        const float corner = std::min(shorter * 0.12f, 48.0f);
        const float rim = std::clamp(shorter * 0.015f, 3.0f, 8.0f);
        // The shadow goes first, to lie under the body, and its alpha follows the panel's so both
        // fade together. With a shorter side of 400 the rim is 6 and the shadow sits 12 lower.
        add(ShapeKind::RoundedBox, centre + Vector2{0.0f, -rim * 2.0f}, rect.Size(), Color{0.0f, 0.0f, 0.0f, 0.22f * color.a}, corner);
        Shape& body = add(ShapeKind::RoundedBox, centre, rect.Size(), color, corner);
        body.outlineColor = Tint(color, 0.45f);
        body.outlineWidth = rim;
    } else if (name == "button") {
        const float corner = std::min(shorter * 0.3f, 44.0f);
        // Worked for a button 300 wide and 100 high: the lip is 8 and the face 92 high. The dark
        // face covers -50 to 42 around the centre and the bright one -42 to 50, so 8 units of dark
        // edge show below.
        const float lip = std::clamp(shorter * 0.08f, 4.0f, 14.0f);
        const Vector2 faceSize{rect.width, rect.height - lip};
        if (pressed) {
            // Pressed, the one bright face takes the dark one's place, so it drops by the full lip
            // and leaves no edge showing.
            add(ShapeKind::RoundedBox, centre + Vector2{0.0f, -lip * 0.5f}, faceSize, color, corner);
        } else {
            add(ShapeKind::RoundedBox, centre + Vector2{0.0f, -lip * 0.5f}, faceSize, Shade(color, 0.72f), corner);
            add(ShapeKind::RoundedBox, centre + Vector2{0.0f, lip * 0.5f}, faceSize, color, corner);
            // The gloss is a strip on the upper part of the face, inset by the corner size so that
            // it stays clear of the rounding.
            add(ShapeKind::RoundedBox, centre + Vector2{0.0f, lip * 0.5f + faceSize.y * 0.22f},
                {faceSize.x - corner * 0.9f, faceSize.y * 0.34f}, WithAlpha(Color::White(), 0.18f * color.a), corner * 0.6f);
        }
    } else if (name.starts_with("icon_") && std::find(kIconNames.begin(), kIconNames.end(), name) != kIconNames.end()) {
        // The list was checked first because BuildIcon cannot report a name it does not know.
        IconPen pen(out, rect, color);
        BuildIcon(name, pen);
    } else {
        return false;
    }
    return true;
}

} // namespace engine
