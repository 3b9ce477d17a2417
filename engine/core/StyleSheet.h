#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Named colours and named component styles that templates share, so an authored UI reads as
/// "a caption in gold" rather than every channel and flag of every label. One sheet serves
/// every template: the asset `kName` (assets/ui/look.sheet.json):
///
///     { "colours": { "ink": "#1B2440", "dim": [0.05, 0.07, 0.16, 0.72] },
///       "styles": { "Text": { "caption": { "bold": true, "outline": true, "outlineColor": "ink" } } } }
///
/// A colour field may hold a colour name instead of "#RRGGBB"; a component entry may name a
/// style (`{ "type": "Text", "style": "caption", "text": "RATE" }`): the style's values apply
/// first and the entry's own values override them. Colour values in the sheet are "#RRGGBB",
/// "#RRGGBBAA" or [r, g, b, a]; style values are checked against the component's fields when the
/// sheet loads.
class StyleSheet : public Asset {
public:
    static constexpr const char* kName = "ui/look";
    static constexpr const char* kFile = "assets/ui/look.sheet.json";

    /// The colour named `name` in the sheet, into `out`; false when there is no such colour (or
    /// no sheet).
    static bool NamedColor(std::string_view name, Color& out);
    /// The values of style `style` for component type `type`, or nullptr when the sheet has none.
    static const nlohmann::json* StyleFor(std::string_view type, std::string_view style);
    /// The name of colour `color` in the sheet, or "" when no colour there is exactly it (tools
    /// that write templates use it).
    static std::string NameOf(Color color);

    /// Registers the loader of style sheets (".sheet.json" files) with the asset database.
    static void RegisterLoader();

    /// Reads a sheet from JSON; problems name `file` and the entry. Nullptr when any entry is bad.
    static std::unique_ptr<StyleSheet> FromJson(
        const nlohmann::json& root, const std::string& file, std::vector<std::string>& errors);

    const std::map<std::string, Color>& Colours() const { return m_colours; }

private:
    static const StyleSheet* Current();

    std::map<std::string, Color> m_colours;
    nlohmann::json m_styles = nlohmann::json::object();
};

} // namespace engine
