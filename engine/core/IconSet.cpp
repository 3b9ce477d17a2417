/*
 * Turns an icon file's JSON into a lookup of shapes by icon name, all or nothing. The asset loader
 * parses the file and passes it to FromJson, which walks the icons and calls ReadShape for each
 * shape; that in turn pulls the single keys through a ShapeReader. All of them append to one
 * shared error list and mostly carry on after a problem, so one load can report many mistakes.
 * Success is judged by whether that list has grown, which is why a reader that fails must add a
 * message.
 */
#include "engine/core/IconSet.h"

#include "engine/core/AssetDatabase.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <set>

namespace engine {
namespace {

// Ties a shape's name in the data to its kind and to the keys it accepts. A new kind needs a row
// in Kinds(), a case in the switch of ReadShape and a mention in the message for unknown shapes
// there.
struct KindSpec {
    const char* name;
    IconShape::Kind kind;
    std::set<std::string> keys; ///< besides "shape", the tones and the repeat
};

const std::vector<KindSpec>& Kinds()
{
    static const std::vector<KindSpec> kKinds = {
        {"circle", IconShape::Kind::Circle, {"at", "diameter"}},
        {"ring", IconShape::Kind::Ring, {"at", "diameter", "thickness"}},
        {"box", IconShape::Kind::Box, {"at", "size", "rotation", "corner"}},
        {"polygon", IconShape::Kind::Polygon, {"points"}},
        {"line", IconShape::Kind::Line, {"points", "width", "closed"}},
        {"arc", IconShape::Kind::Arc, {"at", "radius", "from", "to", "width"}},
        {"star", IconShape::Kind::Star, {"at", "tips", "outer", "inner", "rotation"}},
    };
    return kKinds;
}

// Accepted on a shape of any kind. "comment" is let through but never read, so authors can leave
// notes in the data.
const std::set<std::string> kCommonKeys = {"shape", "shade", "tint", "repeat", "turn", "comment"};

/// Reads one shape; problems go to `errors` prefixed with `context`.
class ShapeReader {
public:
    // Keeps references to the entry and the error list, so both must outlive the reader. The
    // context is its own copy and starts each message.
    ShapeReader(const nlohmann::json& entry, std::string context, std::vector<std::string>& errors)
        : m_entry(entry)
        , m_context(std::move(context))
        , m_errors(errors)
    {
    }

    // Leaves `out` as it was when the key is absent or bad, so the caller's default stands.
    // Absence is an error only when `required` is set.
    void Number(const char* key, float& out, bool required)
    {
        const auto it = m_entry.find(key);
        if (it == m_entry.end()) {
            if (required) {
                Error(key, "missing");
            }
            return;
        }
        // The type test has to come first: get<double>() throws on a value such as a string.
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            Error(key, "expected a number, found " + it->dump());
            return;
        }
        out = it->get<float>();
    }
    void Whole(const char* key, int& out, int least)
    {
        const auto it = m_entry.find(key);
        if (it == m_entry.end()) {
            return;
        }
        // Only a JSON integer passes: 5 is accepted, 5.0 is not. An absent key was let through
        // silently above, so a caller that needs the key must check for it.
        if (!it->is_number_integer() || it->get<long long>() < least || it->get<long long>() > 360) {
            Error(key, "expected a whole number from " + std::to_string(least) + " to 360, found " + it->dump());
            return;
        }
        out = static_cast<int>(it->get<long long>());
    }
    void Point(const char* key, Vector2& out)
    {
        const auto it = m_entry.find(key);
        if (it == m_entry.end()) {
            Error(key, "missing");
        } else if (!ParsePoint(*it, out)) {
            Error(key, "expected [x, y], found " + it->dump());
        }
    }
    // Needs at least one point and stops at the first bad one. The points before it stay in `out`,
    // but the recorded error makes ReadShape drop the whole shape.
    void Points(const char* key, std::vector<Vector2>& out)
    {
        const auto it = m_entry.find(key);
        if (it == m_entry.end() || !it->is_array() || it->empty()) {
            Error(key, it == m_entry.end() ? "missing" : "expected a list of [x, y] points");
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            Vector2 point;
            if (!ParsePoint((*it)[i], point)) {
                Error(std::string(key) + "[" + std::to_string(i) + "]", "expected [x, y], found " + (*it)[i].dump());
                return;
            }
            out.push_back(point);
        }
    }
    void Flag(const char* key, bool& out)
    {
        const auto it = m_entry.find(key);
        if (it == m_entry.end()) {
            return;
        }
        it->is_boolean() ? void(out = it->get<bool>()) : Error(key, "expected true or false");
    }
    void Error(const std::string& key, const std::string& problem)
    {
        m_errors.push_back(m_context + "." + key + ": " + problem);
    }

private:
    static bool ParsePoint(const nlohmann::json& value, Vector2& out)
    {
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
            return false;
        }
        out = {value[0].get<float>(), value[1].get<float>()};
        // `out` has been written by now even if the answer is false, so callers must go by the
        // result.
        return std::isfinite(out.x) && std::isfinite(out.y);
    }

    const nlohmann::json& m_entry;
    std::string m_context;
    std::vector<std::string>& m_errors;
};

// Finds the kind first, since the allowed and required keys depend on it; without a known kind
// nothing else is checked. After that, problems are gathered instead of ending the read, and the
// shape is returned only if there were none.
std::optional<IconShape> ReadShape(
    const nlohmann::json& entry, const std::string& context, std::vector<std::string>& errors)
{
    if (!entry.is_object()) {
        errors.push_back(context + ": expected an object");
        return std::nullopt;
    }
    const auto shapeName = entry.find("shape");
    const KindSpec* spec = nullptr;
    if (shapeName != entry.end() && shapeName->is_string()) {
        for (const KindSpec& candidate : Kinds()) {
            if (shapeName->get<std::string>() == candidate.name) {
                spec = &candidate;
            }
        }
    }
    if (spec == nullptr) {
        errors.push_back(context + ".shape: expected circle, ring, box, polygon, line, arc or star, found "
            + (shapeName == entry.end() ? std::string("nothing") : shapeName->dump()));
        return std::nullopt;
    }
    // The list may already hold errors from earlier shapes, so only growth counts: with 2 before
    // and 3 at the end, this shape is bad.
    const std::size_t before = errors.size();
    ShapeReader reader(entry, context, errors);
    // Catches misspelt keys as well as keys of another kind, such as "diameter" on a box, which
    // would otherwise be ignored without a word.
    for (const auto& [key, value] : entry.items()) {
        if (!kCommonKeys.contains(key) && !spec->keys.contains(key)) {
            reader.Error(key, std::string("unknown key for a ") + spec->name);
        }
    }
    IconShape shape;
    shape.kind = spec->kind;
    switch (spec->kind) {
    case IconShape::Kind::Circle:
        reader.Point("at", shape.at);
        reader.Number("diameter", shape.diameter, true);
        break;
    case IconShape::Kind::Ring:
        reader.Point("at", shape.at);
        reader.Number("diameter", shape.diameter, true);
        reader.Number("thickness", shape.thickness, true);
        break;
    case IconShape::Kind::Box:
        reader.Point("at", shape.at);
        reader.Point("size", shape.size);
        reader.Number("rotation", shape.rotation, false);
        reader.Number("corner", shape.corner, false);
        break;
    case IconShape::Kind::Polygon:
        reader.Points("points", shape.points);
        break;
    case IconShape::Kind::Line:
        reader.Points("points", shape.points);
        reader.Number("width", shape.width, true);
        reader.Flag("closed", shape.closed);
        break;
    case IconShape::Kind::Arc:
        reader.Point("at", shape.at);
        reader.Number("radius", shape.radius, true);
        reader.Number("from", shape.from, true);
        reader.Number("to", shape.to, true);
        reader.Number("width", shape.width, true);
        break;
    case IconShape::Kind::Star:
        reader.Point("at", shape.at);
        reader.Whole("tips", shape.tips, 2);
        // Whole() says nothing about an absent key, and the star would keep its default of 0 tips,
        // so absence is reported here.
        if (!entry.contains("tips")) {
            reader.Error("tips", "missing");
        }
        reader.Number("outer", shape.outer, true);
        reader.Number("inner", shape.inner, true);
        // Set before the read, because Number() leaves the value alone when the key is absent. A
        // star without "rotation" thus has its first tip at 90 degrees, while a box keeps 0.
        shape.rotation = 90.0f;
        reader.Number("rotation", shape.rotation, false);
        break;
    }
    // Both tones share the one `toneAmount`, so a shape can carry only one of them.
    if (entry.contains("shade") && entry.contains("tint")) {
        reader.Error("tint", "a shape is shaded or tinted, not both");
    } else if (entry.contains("shade")) {
        shape.tone = IconShape::Tone::Shade;
        reader.Number("shade", shape.toneAmount, true);
    } else if (entry.contains("tint")) {
        shape.tone = IconShape::Tone::Tint;
        reader.Number("tint", shape.toneAmount, true);
    }
    reader.Whole("repeat", shape.repeat, 1);
    reader.Number("turn", shape.turn, false);
    if (errors.size() != before) {
        return std::nullopt;
    }
    return shape;
}

} // namespace

const IconSet* IconSet::Current()
{
    // The initialiser of a local static runs once, even with several threads calling, so the
    // loader is registered before the first Load below and not again by later calls.
    static const bool kRegistered = [] {
        RegisterLoader();
        return true;
    }();
    (void)kRegistered;
    return AssetDatabase::Instance().Load<IconSet>(kName);
}

const std::vector<IconShape>* IconSet::Find(std::string_view name) const
{
    // The map compares with std::less<>, so a string_view is looked up without building a string.
    const auto found = m_icons.find(name);
    return found == m_icons.end() ? nullptr : &found->second;
}

std::unique_ptr<IconSet> IconSet::FromJson(
    const nlohmann::json& root, const std::string& file, std::vector<std::string>& errors)
{
    // Errors the caller already had in the list do not make this set fail; the final check
    // compares against this count.
    const std::size_t before = errors.size();
    if (!root.is_object()) {
        errors.push_back(file + ": an icon set must be a JSON object");
        return nullptr;
    }
    for (const auto& [key, value] : root.items()) {
        if (key != "icons" && key != "comment") {
            errors.push_back(file + ": unknown key \"" + key + "\"");
        }
    }
    const auto icons = root.find("icons");
    if (icons == root.end() || !icons->is_array()) {
        errors.push_back(file + ": icons: expected a list of icons");
        return nullptr;
    }
    auto set = std::make_unique<IconSet>();
    for (std::size_t i = 0; i < icons->size(); ++i) {
        const nlohmann::json& icon = (*icons)[i];
        std::string context = file + ": icons[" + std::to_string(i) + "]";
        // The order matters: operator[] on a const object needs the key to exist, and
        // get<std::string>() needs a string.
        if (!icon.is_object() || !icon.contains("name") || !icon["name"].is_string()
            || icon["name"].get<std::string>().empty()) {
            errors.push_back(context + ".name: expected the icon's sprite name");
            continue;
        }
        const std::string name = icon["name"].get<std::string>();
        // Messages from here on give position and name, for example "icons[3]
        // (icon_coin).shapes[0].at: missing" after the file.
        context += " (" + name + ")";
        // The first icon keeps the name while reading goes on, but the error still makes the whole
        // set fail at the end.
        if (set->m_icons.contains(name)) {
            errors.push_back(context + ".name: a second icon of this name");
            continue;
        }
        const auto shapes = icon.find("shapes");
        if (shapes == icon.end() || !shapes->is_array() || shapes->empty()) {
            errors.push_back(context + ".shapes: expected a list of shapes");
            continue;
        }
        std::vector<IconShape> read;
        for (std::size_t s = 0; s < shapes->size(); ++s) {
            if (std::optional<IconShape> shape
                = ReadShape((*shapes)[s], context + ".shapes[" + std::to_string(s) + "]", errors)) {
                read.push_back(std::move(*shape));
            }
        }
        // Stored even if some shapes were rejected, so a later icon of the same name is still
        // reported. Such a partial icon never gets out, because the count check below discards the
        // set.
        set->m_names.push_back(name);
        set->m_icons.emplace(name, std::move(read));
    }
    if (errors.size() != before) {
        return nullptr;
    }
    return set;
}

void IconSet::RegisterLoader()
{
    AssetDatabase::RegisterLoader<IconSet>(".icons.json",
        [](const std::filesystem::path& file, std::vector<std::string>& errors) -> std::unique_ptr<Asset> {
            const std::optional<nlohmann::json> root = ReadAssetJson(file, errors);
            return root ? FromJson(*root, file.string(), errors) : nullptr;
        });
}

} // namespace engine
