/*
 * Turns a JSON style sheet into named colours and per-component style values, and answers lookups
 * in them. Loading parses the colours first, then tries each style on a throwaway component, so
 * mistakes show up at load time. During that trial a per-context pointer makes lookups use the
 * sheet being built; otherwise they go to the one from the asset database. A sheet with any error
 * is discarded whole, after as many errors as possible have been gathered.
 */
#include "engine/core/StyleSheet.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Context.h"
#include "engine/core/JsonFieldReader.h"

#include <fstream>

namespace engine {
namespace {

// The sheet whose styles are being checked while it loads: its own colour names resolve from
// it, not through the asset database (which has not stored it yet). One per context.
struct LoadingSheet {
    const StyleSheet* sheet = nullptr;
};

// Returns a reference to the pointer itself, so FromJson can set and restore it through this call.
const StyleSheet*& Loading()
{
    return Context::Current().Services().Get<LoadingSheet>().sheet;
}

} // namespace

const StyleSheet* StyleSheet::Current()
{
    // The sheet being loaded wins, so a style that names one of its own colours is checked against
    // the new colours.
    if (const StyleSheet* loading = Loading()) {
        return loading;
    }
    return AssetDatabase::Instance().Load<StyleSheet>(kName);
}

// Leaves `out` untouched when it returns false, whether for want of a sheet or of the name.
bool StyleSheet::NamedColor(std::string_view name, Color& out)
{
    const StyleSheet* sheet = Current();
    if (sheet == nullptr) {
        return false;
    }
    const auto found = sheet->m_colours.find(std::string(name));
    if (found == sheet->m_colours.end()) {
        return false;
    }
    out = found->second;
    return true;
}

// The result points into the sheet's own JSON, so it holds only as long as that sheet does. An
// unknown type and an unknown style both give nullptr.
const nlohmann::json* StyleSheet::StyleFor(std::string_view type, std::string_view style)
{
    const StyleSheet* sheet = Current();
    if (sheet == nullptr) {
        return nullptr;
    }
    const auto byType = sheet->m_styles.find(std::string(type));
    if (byType == sheet->m_styles.end()) {
        return nullptr;
    }
    const auto found = byType->find(std::string(style));
    return found == byType->end() ? nullptr : &*found;
}

// The reverse of NamedColor. Channels are compared exactly, so a colour that differs even slightly
// has no name and gives an empty string. Where several names share a colour, the first in the
// map's order is returned.
std::string StyleSheet::NameOf(Color color)
{
    const StyleSheet* sheet = Current();
    if (sheet == nullptr) {
        return {};
    }
    for (const auto& [name, value] : sheet->m_colours) {
        if (value.r == color.r && value.g == color.g && value.b == color.b && value.a == color.a) {
            return name;
        }
    }
    return {};
}

std::unique_ptr<StyleSheet> StyleSheet::FromJson(
    const nlohmann::json& root, const std::string& file, std::vector<std::string>& errors)
{
    // The list may already hold errors from elsewhere, so success is judged by whether it grew,
    // not by whether it is empty.
    const std::size_t before = errors.size();
    auto sheet = std::make_unique<StyleSheet>();
    if (!root.is_object()) {
        errors.push_back(file + ": a style sheet must be a JSON object");
        return nullptr;
    }
    for (const auto& [key, value] : root.items()) {
        if (key != "colours" && key != "styles" && key != "comment") {
            errors.push_back(file + ": unknown key \"" + key + "\"");
        }
    }
    if (const auto colours = root.find("colours"); colours != root.end()) {
        if (!colours->is_object()) {
            errors.push_back(file + ": colours: expected an object of colour names");
        } else {
            for (const auto& [name, value] : colours->items()) {
                // With "gold": "#FFD700" and "accent": "gold", the first is stored and the second
                // is reported, which in the end rejects the sheet.
                Color colour;
                // Only literal colours here: a name defined by another name would hide a cycle.
                if ((value.is_string() && !value.get<std::string>().starts_with('#'))
                    || !JsonFieldReader::ParseColor(value, colour)) {
                    errors.push_back(file + ": colours." + name
                        + ": expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found " + value.dump());
                } else {
                    sheet->m_colours[name] = colour;
                }
            }
        }
    }
    if (const auto styles = root.find("styles"); styles != root.end()) {
        if (!styles->is_object()) {
            errors.push_back(file + ": styles: expected an object of component types");
        } else {
            // Stored before the checks below, so a style lookup made while a probe reads its
            // fields already finds this sheet's styles.
            sheet->m_styles = *styles;
            // Kept so that a load begun inside another puts the outer sheet back when it ends,
            // rather than clearing it.
            const StyleSheet* previous = Loading();
            Loading() = sheet.get();
            for (const auto& [type, named] : styles->items()) {
                if (!named.is_object()) {
                    errors.push_back(file + ": styles." + type + ": expected an object of style names");
                    continue;
                }
                for (const auto& [style, values] : named.items()) {
                    const std::string context = file + ": styles." + type + "." + style;
                    // A fresh component for each style, so no values carry over from the style
                    // before. It exists only to have its fields read and is dropped at the end of
                    // the iteration.
                    std::unique_ptr<Component> probe = ComponentRegistry::Create(type);
                    if (!probe) {
                        errors.push_back(context + ": unknown component type \"" + type + "\"");
                        continue;
                    }
                    if (!values.is_object()) {
                        errors.push_back(context + ": expected an object of field values");
                        continue;
                    }
                    JsonFieldReader reader(values, context + ": " + type, nullptr, errors);
                    probe->Fields(reader);
                    // Asked after Fields has run, since the component's own reads show which keys
                    // it knows. A "comment" key is allowed in any style.
                    for (const std::string& key : reader.UnknownKeys({"comment"})) {
                        errors.push_back(context + "." + key + ": unknown field");
                    }
                }
            }
            // The checks above skip with `continue` and do not return, so they all reach this
            // line. The pointer must not outlive the load, as the sheet may be destroyed just
            // below.
            Loading() = previous;
        }
    }
    // One bad colour or field is enough to give up the sheet, so a caller gets either a fully
    // checked one or nullptr.
    if (errors.size() != before) {
        return nullptr;
    }
    return sheet;
}

void StyleSheet::RegisterLoader()
{
    AssetDatabase::RegisterLoader<StyleSheet>(".sheet.json",
        [](const std::filesystem::path& file, std::vector<std::string>& errors) -> std::unique_ptr<Asset> {
            // Without readable JSON there is nothing to parse, and the loader yields nullptr just
            // as it does for a rejected sheet.
            const std::optional<nlohmann::json> root = ReadAssetJson(file, errors);
            return root ? FromJson(*root, file.string(), errors) : nullptr;
        });
}

} // namespace engine
