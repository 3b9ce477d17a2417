#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One shape of an icon, in the icon's unit square (-0.5..0.5, y up).
struct IconShape {
    enum class Kind { Circle, Ring, Box, Polygon, Line, Arc, Star };
    /// How the shape's colour follows the image's: as it is, shaded (times `toneAmount`) or tinted
    /// (`toneAmount` of the way towards white).
    enum class Tone { Base, Shade, Tint };

    Kind kind = Kind::Box;
    Vector2 at; ///< centre (circle, ring, box, arc, star), unit square
    Vector2 size; ///< box: width x height
    float diameter = 0.0f; ///< circle, ring
    float thickness = 0.0f; ///< ring: outline width
    float rotation = 0.0f; ///< box: degrees anticlockwise; star: angle of the first tip
    float corner = 0.0f; ///< box: corner radius; 0: square corners
    std::vector<Vector2> points; ///< polygon outline or line vertices, unit square
    float width = 0.0f; ///< line and arc: stroke width
    bool closed = false; ///< line: also joins the last point to the first
    float radius = 0.0f; ///< arc
    float from = 0.0f; ///< arc: start, degrees anticlockwise from +x
    float to = 0.0f; ///< arc: end, degrees
    int tips = 0; ///< star
    float outer = 0.0f; ///< star: tip radius
    float inner = 0.0f; ///< star: radius between the tips
    Tone tone = Tone::Base;
    float toneAmount = 0.0f;
    int repeat = 1; ///< copies drawn, each turned `turn` further about the icon's middle
    float turn = 0.0f; ///< degrees between copies
};

/// The icons a game draws through `Image::sprite` ("icon_coin"), as data: the asset `kName`
/// (assets/ui/look.icons.json), read on first use. The engine draws whatever icons the file
/// holds and knows none of them itself:
///
///     { "icons": [ { "name": "icon_play", "shapes": [
///         { "shape": "polygon", "points": [[-0.28, -0.4], [0.4, 0.0], [-0.28, 0.4]] } ] } ] }
///
/// Shapes and their keys: circle (at, diameter), ring (at, diameter, thickness), box (at, size,
/// rotation, corner), polygon (points), line (points, width, closed), arc (at, radius, from, to,
/// width), star (at, tips, outer, inner, rotation: 90 when not given); any of them "shade" or
/// "tint" (a factor) and "repeat"/"turn". A broken file is an error naming the file, the icon and
/// the key, and no icon draws.
class IconSet : public Asset {
public:
    static constexpr const char* kName = "ui/look";
    static constexpr const char* kFile = "assets/ui/look.icons.json";

    /// The icon set of the asset database (its loader registered on first use), or nullptr when
    /// the file is missing or broken (its errors logged once).
    static const IconSet* Current();

    /// The shapes of icon `name`, or nullptr when the set has no such icon.
    const std::vector<IconShape>* Find(std::string_view name) const;
    /// Every icon's name, in the file's order.
    const std::vector<std::string>& Names() const { return m_names; }

    /// Registers the loader of icon sets (".icons.json" files) with the asset database.
    static void RegisterLoader();
    /// Reads a set from JSON; problems name `file`, the icon and the key. Nullptr when any is bad.
    static std::unique_ptr<IconSet> FromJson(
        const nlohmann::json& root, const std::string& file, std::vector<std::string>& errors);

private:
    std::vector<std::string> m_names;
    std::map<std::string, std::vector<IconShape>, std::less<>> m_icons;
};

} // namespace engine
