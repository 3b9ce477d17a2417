/*
 * Loads the assets under a folder the way the game does and gathers a line of text for each
 * problem found. `AssetCheck::Run` goes through data assets first, because the level table tells
 * which templates are layouts and which names lists are in use; then it checks the names lists,
 * and last it builds each template and hands the tree to `TreeCheck`. `FieldProbe` reads
 * components and data assets through their own `Fields` declarations, so the rules here work on
 * field names. The loader, the builder and the checks append to one list, which is stripped of
 * repeats at the end. `CheckAssets` prints it and turns it into an exit code.
 */
#include "game/scenes/AssetCheck.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/StyleSheet.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/play/IHealth_Player.h"
#include "game/shell/Palette.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>

using engine::Asset;
using engine::Component;
using engine::GameObject;
using engine::Template;
using engine::Vector2;

namespace {

/// The authored values of one component, by field name, as its `Fields` declaration reports
/// them. Lists keep their element names ("character[0]").
class FieldProbe final : public engine::FieldVisitor {
public:
    // A null `object` means the field was declared but points at nothing, which differs from a
    // field that was never reported.
    struct ReferenceValue {
        std::string name;
        GameObject* object = nullptr;
    };
    struct AssetValue {
        std::string name;
        Asset* asset = nullptr;
        // `isTemplate` and `isText` come from the slot's declared type, so they hold even when
        // `asset` is null and there is no object to ask.
        bool isTemplate = false;
        bool isText = false;
    };

    std::map<std::string, double> numbers;
    std::map<std::string, Vector2> vectors;
    std::vector<ReferenceValue> references;
    std::vector<AssetValue> assets;
    std::map<std::string, std::size_t> listSizes;

    // Returns null when the component reports no such field, and callers skip the rule then. The
    // pointer goes into `references`, so it is good only until another entry is added.
    const ReferenceValue* FindReference(const std::string& name) const
    {
        for (const ReferenceValue& value : references) {
            if (value.name == name) {
                return &value;
            }
        }
        return nullptr;
    }
    const AssetValue* FindAsset(const std::string& name) const
    {
        for (const AssetValue& value : assets) {
            if (value.name == name) {
                return &value;
            }
        }
        return nullptr;
    }

    // Whole numbers and floats share one map of doubles, so a single "above zero" test serves
    // both.
    void Value(std::string_view name, int& value) override { numbers[Key(name)] = value; }
    void Value(std::string_view name, float& value) override { numbers[Key(name)] = value; }
    void Value(std::string_view, bool&) override { }
    void Value(std::string_view, std::string&) override { }
    void Value(std::string_view name, Vector2& value) override { vectors[Key(name)] = value; }
    void Value(std::string_view, engine::Color&) override { }
    void Enumeration(std::string_view, int&, std::span<const char* const>) override { }
    void Reference(std::string_view name, const engine::ReferenceSlot& slot) override
    {
        references.push_back({Key(name), slot.current()});
    }
    void AssetReference(std::string_view name, const engine::AssetSlot& slot) override
    {
        assets.push_back(
            {Key(name), slot.current(), *slot.type == typeid(Template), *slot.type == typeid(engine::TextAsset)});
    }
    bool BeginList(std::string_view name, std::size_t& size) override
    {
        // The size is noted but left as it is, so probing does not resize the list; returning true
        // asks for its elements to be visited too.
        listSizes[Key(name)] = size;
        return true;
    }
    void EndList() override { }
    bool BeginRecord(std::string_view name) override
    {
        // Each entry holds the full prefix, not just its own name. Inside record "a" and then "b"
        // the stack is "a.", "a.b.", and a field "x" gets the key "a.b.x". `EndRecord` must match
        // every `BeginRecord`, or later keys carry a stale prefix.
        m_records.push_back(Key(name) + ".");
        return true;
    }
    void EndRecord() override { m_records.pop_back(); }

private:
    std::string Key(std::string_view name) const
    {
        return (m_records.empty() ? std::string() : m_records.back()) + std::string(name);
    }
    std::vector<std::string> m_records;
};

/// What a hazard cannot work without. Force and radius fields must be above zero; the
/// templates are what it spawns; the references are parts of its own object tree.
struct HazardRule {
    const char* type;
    std::vector<const char*> positive;
    std::vector<const char*> templates;
    std::vector<const char*> references;
};

// Type and field names must be spelled as the components report them: a field the probe does not
// find is passed over, not reported. An empty list means the rule has nothing to ask of that kind.
const std::vector<HazardRule>& HazardRules()
{
    static const std::vector<HazardRule> rules = {
        {"ObsTNT", {"force", "fieldofInpact"}, {"effect"}, {}},
        {"ObsMine", {"force", "fieldofInpact"}, {"effect"}, {}},
        {"ObsBoom", {"force", "fieldofInpact"}, {"effect"}, {}},
        {"ObsSaw", {"force", "fieldofInpact"}, {"effect"}, {}},
        {"ObsBoxPush", {"force"}, {"effect"}, {}},
        {"SpawnRocket", {}, {"bulletGame"}, {"bulletSpawnPoint"}},
        {"SpawnCrossbow", {"bulletSpeed"}, {"bulletGame"}, {"bulletSpawnPoint"}},
        {"ObsRocket", {"force", "speed"}, {"effect"}, {}},
        {"ObsCrossbow", {"force"}, {}, {"box"}},
    };
    return rules;
}

/// The authored tables whose lists the game indexes without a fallback: a table with no entries
/// loads fine and only fails when the game first reads it (no level to spawn, no force to push
/// with, no price to show).
struct TableRule {
    const char* type;
    const char* list;
};

// `list` is looked up among the sizes the probe noted, so it has to match the name the data asset
// gives its list.
const std::vector<TableRule>& TableRules()
{
    static const std::vector<TableRule> rules = {
        {"DataLevel", "entitys"},
        {"DataForce", "entitys"},
        {"DataCoinPower", "entitys"},
        {"DataCoinMoney", "entitys"},
    };
    return rules;
}

/// The names lists: the text the leaderboard's rows draw their invented names from (loaded by
/// name), and whatever text a data asset's `usernamesText` names.
constexpr const char* kNamesListAsset = "names";
constexpr const char* kNamesListField = "usernamesText";

/// Problems of one names list: one name a line (line feeds; a final line feed ends the last name).
/// A list without a name leaves every row unnamed; a blank line is a row without a name.
void CheckNamesList(const std::string& file, const std::string& text, std::vector<std::string>& problems)
{
    int line = 0;
    int names = 0;
    std::vector<int> blank;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++line;
        const std::string_view name = std::string_view(text).substr(start, end - start);
        // The carriage return counts as blank, so an empty line from a file with CR LF endings is
        // still seen as empty.
        if (name.find_first_not_of(" \t\r") == std::string_view::npos) {
            blank.push_back(line);
        } else {
            ++names;
        }
        start = end + 1;
    }
    // Decided before the blank lines are listed, so a file of nothing but blank lines gives one
    // problem instead of one per line.
    if (names == 0) {
        problems.push_back(file + ": a names list needs at least one name, one a line; it has none");
        return;
    }
    for (const int number : blank) {
        problems.push_back(file + ": line " + std::to_string(number) + " is blank (a row would show no name)");
    }
}

constexpr const char* kPlayerTag = "BodyPlayer";
constexpr std::string_view kMapPrefix = "levels/map";

/// "levels/map8": the name the level format gives a map's layout.
bool IsMapFile(const std::string& name)
{
    // The size test refuses the bare prefix, since `all_of` is true for an empty range.
    // "levels/map8" passes; "levels/map" and "levels/map8b" do not.
    if (!name.starts_with(kMapPrefix) || name.size() == kMapPrefix.size()) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kMapPrefix.size()), name.end(),
        [](char c) { return c >= '0' && c <= '9'; });
}
constexpr const char* kGroundTag = "Ground";

/// The hazards that work by being touched where they lie: each must rest on the ground or hang
/// from it. Launchers are left out: they are placed in the air, above the body's path.
const std::set<std::string>& RestingHazards()
{
    static const std::set<std::string> types = {"ObsTNT", "ObsMine", "ObsBoom", "ObsSaw", "ObsBoxPush"};
    return types;
}

/// World units between a resting hazard's collider and the nearest ground collider at most: a
/// hazard placed on (or sunk into) a surface is at 0, one hanging in the air further off.
constexpr float kRestGap = 1.0f;

/// The world outline of a collider as a convex polygon (a circle as 24 points); empty for kinds
/// without an area (edges, capsules).
std::vector<Vector2> WorldOutline(const engine::Collider2D& collider)
{
    // Corners are collected in the collider's own space first, so one loop below can bring every
    // kind to world space. A kind not handled here leaves the list empty, which callers read as
    // "no outline".
    std::vector<Vector2> local;
    if (const auto* box = dynamic_cast<const engine::BoxCollider2D*>(&collider)) {
        const Vector2 half = box->Size() * 0.5f;
        local = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    } else if (const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(&collider)) {
        // The corners lie on the circle, so the polygon sits slightly inside it: with 24 sides the
        // middle of a side is short by under 1% of the radius.
        constexpr int kSides = 24;
        for (int i = 0; i < kSides; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / kSides;
            local.push_back({circle->Radius() * std::cos(angle), circle->Radius() * std::sin(angle)});
        }
    } else if (const auto* polygon = dynamic_cast<const engine::PolygonCollider2D*>(&collider)) {
        local = polygon->Points();
    }
    std::vector<Vector2> world;
    world.reserve(local.size());
    for (const Vector2 point : local) {
        // The offset is added before the transform, so it turns and scales along with the object.
        world.push_back(collider.transform().TransformPoint(point + collider.Offset()));
    }
    return world;
}

/// Distance from `point` to a convex polygon of either winding; 0 inside it.
float DistanceTo(const std::vector<Vector2>& polygon, Vector2 point)
{
    const std::size_t count = polygon.size();
    // Stays this large when the polygon has no corners, so an empty outline never counts as near.
    float nearest = 1e30f;
    int sign = 0;
    // Fewer than three corners enclose nothing, so for a point or a line only the distance counts.
    bool inside = count >= 3;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 a = polygon[i];
        const Vector2 edge = polygon[(i + 1) % count] - a;
        const float lengthSquared = edge.x * edge.x + edge.y * edge.y;
        // Projects the point onto the edge's line and clamps to its ends, so a point past a corner
        // is measured to that corner. Two equal corners make an edge of length zero; `t` is then 0
        // instead of a division by zero.
        const float t = lengthSquared > 0.0f
            ? std::clamp(((point.x - a.x) * edge.x + (point.y - a.y) * edge.y) / lengthSquared, 0.0f, 1.0f)
            : 0.0f;
        const Vector2 closest{a.x + edge.x * t, a.y + edge.y * t};
        nearest = std::min(nearest, (point - closest).Magnitude());
        // The sign tells on which side of the edge the point lies; inside a convex polygon it is
        // the same for every edge, whichever the winding. For the square (0,0) (2,0) (2,2) (0,2)
        // and the point (3,1), the first edge gives 2 and the second -2, so the point is outside,
        // and the second edge's closest point (2,1) makes the distance 1.
        const float cross = edge.x * (point.y - a.y) - edge.y * (point.x - a.x);
        const int side = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
        // A point exactly on an edge's line has no side and leaves the verdict to the other edges.
        if (side != 0) {
            inside = inside && (sign == 0 || side == sign);
            sign = side;
        }
    }
    return inside ? 0.0f : nearest;
}

/// Gap between two convex outlines (0 when one holds a corner of the other).
float GapBetween(const std::vector<Vector2>& first, const std::vector<Vector2>& second)
{
    float gap = 1e30f;
    for (const Vector2 point : first) {
        gap = std::min(gap, DistanceTo(second, point));
    }
    for (const Vector2 point : second) {
        gap = std::min(gap, DistanceTo(first, point));
    }
    return gap;
}

/// Checks of one built object tree: the rules that need the whole tree, not one field.
class TreeCheck {
public:
    TreeCheck(std::string file, std::vector<std::string>& problems)
        : m_file(std::move(file))
        , m_problems(problems)
    {
    }

    void Run(GameObject& root, bool isLayout)
    {
        // The whole tree is walked before anything is judged: ground, hazards and skins may come
        // in any order, and a hazard can be visited before the floor it rests on.
        Visit(root);
        // A hazard file on its own has no ground to rest on; the layout that places it does.
        if (!m_ground.empty()) {
            for (const auto& [hazard, type] : m_restingHazards) {
                CheckRests(*hazard, type);
            }
        }
        for (const auto& [skin, owner] : m_skins) {
            CheckSkin(*skin, owner);
        }
        if (isLayout) {
            if (m_levelManagers != 1) {
                Problem(
                    root, "a level layout needs exactly one LevelManager, found " + std::to_string(m_levelManagers));
            }
            // Where skins are known, `CheckSkin` has counted the parts of each one by itself, and
            // a layout with several skins rightly holds several parts. The count over the whole
            // tree is only for a layout without any.
            if (m_skins.empty()) {
                const int parts = CountPlayerParts(root);
                if (parts != 1) {
                    Problem(root, std::to_string(parts) + " \"BodyPlayer\" parts (a layout needs exactly one)");
                }
            }
        }
    }

private:
    struct SkinOwner {
        const GameObject* levelManager = nullptr; ///< the layout listing it, if any
        std::string field; ///< its entry there ("character[2]")
    };

    std::string PathOf(const GameObject& object) const
    {
        // Built from the object upwards, putting each parent in front, so the root's name ends up
        // first.
        std::string path = object.Name();
        for (const GameObject* node = object.ParentObject(); node != nullptr; node = node->ParentObject()) {
            path = node->Name() + "/" + path;
        }
        return path;
    }
    void Problem(const GameObject& object, const std::string& text)
    {
        m_problems.push_back(m_file + ": " + PathOf(object) + ": " + text);
    }
    void FieldProblem(
        const GameObject& object, const Component& component, const std::string& field, const std::string& text)
    {
        // A value that did not load is already reported; its default says nothing more.
        const std::string key = object.Name() + ": " + component.TypeName() + "." + field + ":";
        for (const std::string& line : m_problems) {
            if (line.find(key) != std::string::npos) {
                return;
            }
        }
        Problem(object, std::string(component.TypeName()) + "." + field + ": " + text);
    }

    void CheckRests(const GameObject& hazard, const std::string& type)
    {
        // Takes the smallest gap over all pairs of hazard collider and ground outline, so one
        // collider close enough to one piece of ground satisfies the rule.
        float gap = 1e30f;
        bool shaped = false;
        for (const engine::Collider2D* collider : hazard.GetComponents<engine::Collider2D>()) {
            const std::vector<Vector2> outline = WorldOutline(*collider);
            if (outline.empty()) {
                continue;
            }
            shaped = true;
            for (const std::vector<Vector2>& ground : m_ground) {
                gap = std::min(gap, GapBetween(outline, ground));
            }
        }
        // A hazard whose colliders have no outline cannot be measured and is not judged; without
        // `shaped` its untouched starting gap would be reported.
        if (shaped && gap > kRestGap) {
            // Rounded to one decimal for the message only: a gap of 2.34 becomes 23.4, then 23,
            // and reads 2.3. The comparison above uses the exact gap.
            Problem(hazard,
                type + " rests on nothing: the nearest ground is " + Number(std::round(gap * 10.0f) / 10.0)
                    + " units from its collider (place it on a surface, or sunk into one)");
        }
    }

    void Visit(GameObject& object)
    {
        if (object.CompareTag(kGroundTag)) {
            for (const engine::Collider2D* collider : object.GetComponents<engine::Collider2D>()) {
                if (std::vector<Vector2> outline = WorldOutline(*collider); !outline.empty()) {
                    m_ground.push_back(std::move(outline));
                }
            }
        }
        // The tag alone is not enough: the object must also carry a component that
        // `IHealth_Player` finds.
        if (object.CompareTag(kPlayerTag) && object.GetComponent<IHealth_Player>() == nullptr) {
            Problem(object, "tagged \"BodyPlayer\" but not a ragdoll part (no BodyCollision)");
        }
        for (const auto& component : object.Components()) {
            CheckComponent(object, *component);
        }
        for (const auto& child : object.Children()) {
            Visit(*child);
        }
    }

    void CheckComponent(GameObject& object, Component& component)
    {
        // A fresh probe for each component, so equal field names on neighbouring components do not
        // mix.
        FieldProbe probe;
        component.Fields(probe);
        const std::string type = component.TypeName();
        if (RestingHazards().contains(type)) {
            m_restingHazards.emplace_back(&object, type);
        }

        for (const HazardRule& rule : HazardRules()) {
            if (type != rule.type) {
                continue;
            }
            for (const char* field : rule.positive) {
                const auto found = probe.numbers.find(field);
                // Written as "not above zero" rather than "zero or less", so that NaN fails too.
                if (found != probe.numbers.end() && !(found->second > 0.0)) {
                    FieldProblem(object, component, field, "must be above zero, found " + Number(found->second));
                }
            }
            for (const char* field : rule.templates) {
                const FieldProbe::AssetValue* value = probe.FindAsset(field);
                // Two cases are kept apart: no value means the component has no such field, while
                // a value with a null asset is a slot left empty or not loaded.
                if (value != nullptr && value->asset == nullptr) {
                    FieldProblem(object, component, field, "missing template");
                }
            }
            for (const char* field : rule.references) {
                const FieldProbe::ReferenceValue* value = probe.FindReference(field);
                if (value != nullptr && value->object == nullptr) {
                    FieldProblem(object, component, field, "not set");
                }
            }
        }

        // Picks colliders by the end of their type name and tests whichever of the two fields they
        // report, so a collider with neither passes through untouched.
        if (type.ends_with("Collider2D")) {
            if (const auto radius = probe.numbers.find("radius");
                radius != probe.numbers.end() && !(radius->second > 0.0)) {
                FieldProblem(object, component, "radius", "must be above zero, found " + Number(radius->second));
            }
            if (const auto size = probe.vectors.find("size");
                size != probe.vectors.end() && !(size->second.x > 0.0f && size->second.y > 0.0f)) {
                FieldProblem(object, component, "size",
                    "must be above zero, found [" + Number(size->second.x) + ", " + Number(size->second.y) + "]");
            }
        }

        if (type == "LevelManager") {
            ++m_levelManagers;
            int skins = 0;
            for (const FieldProbe::ReferenceValue& value : probe.references) {
                // List elements arrive as "character[0]", "character[1]" and so on; the bracket
                // keeps out other fields that merely begin with the same word.
                if (!value.name.starts_with("character[")) {
                    continue;
                }
                ++skins;
                if (value.object == nullptr) {
                    FieldProblem(object, component, value.name, "skin not set");
                } else {
                    // Plain assignment here and `try_emplace` below work as a pair: the layout's
                    // entry replaces an ownerless one already there, and an ownerless one never
                    // replaces it. Whichever is visited first, the skin is checked once and
                    // reported under its entry in the list.
                    m_skins[value.object] = SkinOwner{&object, value.name};
                }
            }
            if (skins == 0) {
                FieldProblem(object, component, "character", "no skins");
            }
        } else if (type == "CharacterController") {
            // A tree with a controller but no level manager, such as a skin's own file, still gets
            // its skin checked, with no owner to name.
            m_skins.try_emplace(&object, SkinOwner{});
        }
    }

    void CheckSkin(const GameObject& skin, const SkinOwner& owner)
    {
        // A listed skin is reported at the level manager's field, where the entry can be changed;
        // any other skin is reported at its own path.
        const auto report = [&](const std::string& text) {
            if (owner.levelManager != nullptr) {
                Problem(*owner.levelManager, "LevelManager." + owner.field + ": skin " + skin.Name() + " " + text);
            } else {
                Problem(skin, "skin " + text);
            }
        };
        if (skin.Children().size() < 2) {
            report("has no follow child (the camera follows its second child)");
        }
        const int parts = CountPlayerParts(skin);
        if (parts != 1) {
            report("has " + std::to_string(parts) + " \"BodyPlayer\" parts (expected exactly one)");
        }
    }

    // Counts the object itself and everything below it, at any depth.
    static int CountPlayerParts(const GameObject& object)
    {
        int count = object.CompareTag(kPlayerTag) ? 1 : 0;
        for (const auto& child : object.Children()) {
            count += CountPlayerParts(*child);
        }
        return count;
    }

    static std::string Number(double value)
    {
        std::ostringstream text;
        // A stream drops trailing zeros, so 0.5 reads "0.5", where `std::to_string` would give
        // "0.500000".
        text << value;
        return text.str();
    }

    std::string m_file;
    // The caller's own list, not a copy: `FieldProblem` searches it for lines the loader and
    // builder added earlier. It must outlive this object.
    std::vector<std::string>& m_problems;
    int m_levelManagers = 0;
    std::map<const GameObject*, SkinOwner> m_skins;
    std::vector<std::vector<Vector2>> m_ground; ///< world outlines of the "Ground" colliders
    std::vector<std::pair<const GameObject*, std::string>> m_restingHazards;
};

/// Files that are plain settings, read by their own code rather than as templates.
const std::set<std::string>& PlainJsonAssets()
{
    // Such a file must still parse as a JSON object; no further check is made of it.
    static const std::set<std::string> names = {"settings"};
    return names;
}

/// Path under the assets folder without the loader's extension ("ragdoll/pusher_push").
std::string AssetNameOf(
    const std::filesystem::path& dir, const std::filesystem::path& file, std::size_t extensionLength)
{
    std::string relative = std::filesystem::relative(file, dir).generic_string();
    // For "hazards/saw.json" and a length of 5 this leaves "hazards/saw". The `min` keeps the
    // subtraction from wrapping round when the path is shorter than the extension.
    relative.resize(relative.size() - std::min(extensionLength, relative.size()));
    return relative;
}

} // namespace

AssetCheck::AssetCheck(std::filesystem::path dir)
    : m_dir(std::move(dir))
{
}

std::vector<std::string> AssetCheck::Run()
{
    std::vector<std::string> problems;
    m_filesChecked = 0;
    std::error_code error;
    // Returns before the shared database is touched, so a wrong folder leaves its root as it was.
    if (!std::filesystem::is_directory(m_dir, error)) {
        return {m_dir.string() + ": not a folder of assets"};
    }

    // An engine is made only when none is current. It is held for the whole function, since the
    // loading and building below run under it.
    std::unique_ptr<engine::Engine> ownEngine;
    if (!engine::Engine::HasCurrent()) {
        ownEngine = std::make_unique<engine::Engine>();
    }
    engine::AssetDatabase& database = engine::AssetDatabase::Instance();
    // The database is shared with the caller, so its root is kept here and put back at the end,
    // with a `Clear` on both sides of the switch.
    const std::filesystem::path previousRoot = database.Root();
    database.SetRoot(m_dir);
    database.Clear();
    Template::RegisterLoader();
    engine::AudioClip::RegisterLoader();
    engine::TextAsset::RegisterLoader();

    std::vector<std::filesystem::path> files;
    // The error code forms end the walk on a failure instead of throwing out of the check.
    for (auto it = std::filesystem::recursive_directory_iterator(m_dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) {
            files.push_back(it->path());
        }
    }
    // A directory is walked in no fixed order; sorting makes the report come out the same on each
    // run.
    std::sort(files.begin(), files.end());

    // Data assets first: the level table says which templates are layouts.
    std::vector<std::filesystem::path> templates;
    std::set<std::string> layouts;
    std::set<std::string> namesLists;
    // The default list joins only if its file exists, so a folder without one is not at fault.
    // Lists named by data assets are added further down.
    if (std::filesystem::exists(database.FileOf(typeid(engine::TextAsset), kNamesListAsset), error)) {
        namesLists.insert(kNamesListAsset);
    }
    for (const std::filesystem::path& file : files) {
        const auto [type, extension] = database.TypeOfFile(file.filename().string());
        if (type == nullptr) {
            continue; // not something the asset database loads (a names list, a readme)
        }
        const std::string name = AssetNameOf(m_dir, file, extension.size());
        // Kinds other than templates are loaded just for the problems this reports. Names lists
        // get their closer look later, once it is known which text files are such lists.
        if (*type != typeid(Template)) {
            ++m_filesChecked;
            database.LoadAny(*type, name, &problems);
            continue;
        }
        ++m_filesChecked;
        // Settings, data assets and templates all arrive here as the template type, so the file is
        // parsed to tell them apart: settings by name, data assets by their "type" key, templates
        // by the lack of one.
        nlohmann::json json;
        try {
            std::ifstream in(file);
            if (!in) {
                problems.push_back(file.string() + ": cannot be read");
                continue;
            }
            // The last two arguments make the parser throw on bad input, caught below, and accept
            // comments in the file.
            json = nlohmann::json::parse(in, nullptr, true, true);
        } catch (const nlohmann::json::exception& parseError) {
            // Not only parse_error: a number too large for a double throws out_of_range.
            problems.push_back(file.string() + ": not valid JSON (" + parseError.what() + ")");
            continue;
        }
        if (!json.is_object()) {
            problems.push_back(file.string() + ": expected a JSON object");
            continue;
        }
        if (PlainJsonAssets().contains(name)) {
            continue;
        }
        if (!json.contains("type")) {
            // Put off to the later loop, when `layouts` is complete; checked now, a layout could
            // be taken for an ordinary template.
            templates.push_back(file);
            continue;
        }
        auto* data = dynamic_cast<engine::DataAsset*>(database.LoadAny(typeid(engine::DataAsset), name, &problems));
        if (data == nullptr) {
            continue;
        }
        FieldProbe probe;
        data->Fields(probe);
        const std::string dataType = data->TypeName();
        for (const TableRule& rule : TableRules()) {
            if (dataType == rule.type) {
                const auto size = probe.listSizes.find(rule.list);
                // Only a list that is present and empty is reported; one the data asset does not
                // declare is passed over.
                if (size != probe.listSizes.end() && size->second == 0) {
                    problems.push_back(
                        file.string() + ": " + dataType + "." + rule.list + ": the table has no entries");
                }
            }
        }
        for (const FieldProbe::AssetValue& value : probe.assets) {
            if (value.isText && value.name == kNamesListField && value.asset != nullptr) {
                namesLists.insert(value.asset->AssetName());
            }
            if (!value.isTemplate) {
                continue;
            }
            if (value.asset == nullptr) {
                problems.push_back(file.string() + ": " + data->TypeName() + "." + value.name + ": missing template");
            } else if (std::string(data->TypeName()) == "DataLevel") {
                // Each template the level table points at is a layout, which turns on the stricter
                // rules in `TreeCheck::Run`.
                layouts.insert(value.asset->AssetName());
            }
        }
    }

    // Being a set, it has a list named by several data assets read and reported once.
    for (const std::string& name : namesLists) {
        if (const auto* names
            = dynamic_cast<engine::TextAsset*>(database.LoadAny(typeid(engine::TextAsset), name, &problems))) {
            CheckNamesList(database.FileOf(typeid(engine::TextAsset), name).string(), names->Contents(), problems);
        }
    }

    for (const std::filesystem::path& file : templates) {
        const std::string name = AssetNameOf(m_dir, file, std::string_view(".json").size());
        // A map not in the table (one played with --level) is checked as a layout too.
        if (IsMapFile(name)) {
            layouts.insert(name);
        }
        auto* source = dynamic_cast<Template*>(database.LoadAny(typeid(Template), name, &problems));
        if (source == nullptr) {
            continue;
        }
        // The builder adds its lines to `problems` before `TreeCheck` starts, which is what lets
        // `FieldProblem` stay quiet about a value already reported. The tree lives for this turn
        // of the loop only.
        std::unique_ptr<GameObject> root = engine::BuildTemplate(*source, problems, true);
        if (root) {
            // A new checker for each file, so ground, hazards and skins of one tree never count
            // for another.
            TreeCheck(file.string(), problems).Run(*root, layouts.contains(name));
        }
    }

    // The screens' palette reads these sheet colours by name; a renamed one would only show
    // as white on screen.
    if (std::filesystem::exists(database.FileOf(typeid(engine::StyleSheet), engine::StyleSheet::kName), error)) {
        for (const std::string_view colour : Palette::SheetNames()) {
            engine::Color unused;
            if (!engine::StyleSheet::NamedColor(colour, unused)) {
                problems.push_back((m_dir / "ui/look.sheet.json").string() + ": colours." + std::string(colour)
                    + ": missing (the screens' palette uses it)");
            }
        }
    }

    database.Clear();
    database.SetRoot(previousRoot);

    // A nested template reports its own problems again inside every template that uses it.
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (std::string& line : problems) {
        // `insert` says whether the line is new and stores a copy, so the original can then be
        // moved. The first of equal lines stays, in the order found.
        if (seen.insert(line).second) {
            unique.push_back(std::move(line));
        }
    }
    return unique;
}

// Returns 0 when nothing was found and 1 otherwise, so it can serve as a process exit code. The
// file count appears only in the success line.
int CheckAssets(const std::filesystem::path& dir, std::ostream& out)
{
    AssetCheck check(dir);
    const std::vector<std::string> problems = check.Run();
    for (const std::string& line : problems) {
        out << line << '\n';
    }
    if (problems.empty()) {
        out << "assets OK: " << check.FilesChecked() << " files in " << dir.string() << '\n';
        return 0;
    }
    return 1;
}
