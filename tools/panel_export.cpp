// Turns panels laid out in code into templates, and checks a template against its code layout.
//   panel_export export DIR NAME...   writes DIR/NAME.json from the code layout of each panel
//   panel_export compare NAME...      builds each panel from code and from assets/panels/NAME.json
//                                     and compares names, hierarchy, transforms, every field of
//                                     every component (rects, colours, texts, references) and
//                                     the buttons' wiring; exit 1 on any difference
// Both build the main scene's hub, audio and game manager first, and read the trees before
// anything wakes, so what is compared is what the builders made.
#include "app/lib/Modules.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/StyleSheet.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/scenes/MainScene.h"
#include "game/screens/PanelAssets.h"
#include "game/screens/ScreenLayouts.h"
#include "game/shell/AudioManager.h"
#include "game/shell/UIController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

using Builder = engine::GameObject* (*)(MainSceneParts&);
// Panel name as given on the command line, mapped to the function that lays that panel out in
// code. A name with no entry here is reported by main and makes the exit code 1.
const std::map<std::string, Builder> kCodeLayouts = {};

// The component lists its own fields into the writer, so a new field shows up here once its Fields
// method reports it. Canonical passes named as false for comparing, Authored passes true for
// exporting.
json FieldsOf(engine::Component& component, const engine::GameObject* root, bool named)
{
    engine::JsonFieldWriter writer(root, named);
    component.Fields(writer);
    json values = writer.Result();
    // The keys ending in "#" are added only in the compare form, so they never end up in an
    // exported template.
    if (auto* button = dynamic_cast<engine::Button*>(&component); button != nullptr && !named) {
        // Callbacks added without a name would be lost in a template: count them all.
        values["onClick#"] = button->onClick.Count();
        values["onPointerDown#"] = button->onPointerDown.Count();
        values["onPointerUp#"] = button->onPointerUp.Count();
    }
    return values;
}

// Decides by the component's type name. Canonical and Authored use the answer to choose whether
// the object's own position is written.
bool IsUi(engine::GameObject& object)
{
    for (const auto& component : object.Components()) {
        if (std::strcmp(component->TypeName(), "RectTransform") == 0) {
            return true;
        }
    }
    return false;
}

/// Every detail of a tree, for comparing: nothing omitted, colours as literals.
json Canonical(engine::GameObject& object, const engine::GameObject& root)
{
    // Numbers go in as they are, without the Number call that Authored uses, because the two trees
    // are compared for exact equality.
    json node{{"name", object.Name()}, {"active", object.ActiveSelf()}, {"tag", object.Tag()},
        {"layer", object.Layer()}, {"rotation", object.transform().LocalRotation()},
        {"scale", {object.transform().LocalScale().x, object.transform().LocalScale().y}},
        {"z", object.transform().LocalZ()}};
    if (!IsUi(object)) {
        // A UI object's place is its RectTransform's; another's (a camera) is its own.
        node["position"] = {object.transform().LocalPosition().x, object.transform().LocalPosition().y};
    }
    // Components and children go into arrays in their order on the object, so the same parts in a
    // different order count as a difference.
    json components = json::array();
    for (const auto& component : object.Components()) {
        // The Transform's values already stand on the node itself.
        if (std::strcmp(component->TypeName(), "Transform") == 0) {
            continue;
        }
        json entry = FieldsOf(*component, &root, false);
        entry["type"] = component->TypeName();
        entry["enabled"] = component->Enabled();
        components.push_back(entry);
    }
    node["components"] = components;
    json children = json::array();
    for (const auto& child : object.Children()) {
        // The root stays the top of the panel at every depth; only the object changes.
        children.push_back(Canonical(*child, root));
    }
    node["children"] = children;
    return node;
}

/// The entry of one component as a person would write it: only what differs from a new
/// component, through the style of the sheet that saves the most keys.
json Authored(engine::Component& component, const engine::GameObject& root)
{
    const std::string type = component.TypeName();
    const json values = FieldsOf(component, &root, true);
    std::unique_ptr<engine::Component> fresh = engine::ComponentRegistry::Create(type);
    // The blank component belongs to no tree, hence the null root. When the registry cannot create
    // the type, the defaults are empty and every field counts as different, so the entry is
    // written in full.
    const json defaults = fresh ? FieldsOf(*fresh, nullptr, true) : json::object();

    std::string bestStyle;
    json base = defaults;
    int bestScore = 0;
    std::ifstream sheetFile(engine::AssetDatabase::Instance().Root() / "ui/look.sheet.json");
    // Parsing without exceptions turns a missing or broken sheet into a value that is not an
    // object. The style search is then skipped and the entry is written against the plain
    // defaults. Comments in the sheet are allowed.
    const json sheet = json::parse(sheetFile, nullptr, false, true);
    if (sheet.is_object() && sheet.contains("styles") && sheet["styles"].contains(type)) {
        for (const auto& [name, style] : sheet["styles"][type].items()) {
            json merged = defaults;
            int score = 0;
            for (const auto& [key, value] : style.items()) {
                if (key == "comment") {
                    continue;
                }
                merged[key] = value;
                // A style key counts +1 when the component holds the same value and -1 when it
                // holds another or has no such field. A style with three matching keys and one
                // other scores 3 - 1 = 2.
                score += values.contains(key) && values[key] == value ? 1 : -1;
            }
            // Starting from 0 with a strict comparison, a style must match more keys than it
            // misses to be used at all, and on a tie the first one found stays.
            if (score > bestScore) {
                bestScore = score;
                bestStyle = name;
                base = merged;
            }
        }
    }
    json entry{{"type", type}};
    if (!bestStyle.empty()) {
        entry["style"] = bestStyle;
    }
    for (const auto& [key, value] : values.items()) {
        // The base is the defaults overlaid with the chosen style, so a field can be written even
        // at its default value. If the default is 0, the style sets 5 and the component holds 0,
        // then 0 must be written to override the style.
        if (!base.contains(key) || base[key] != value) {
            entry[key] = value;
        }
    }
    if (!component.Enabled()) {
        entry["enabled"] = false;
    }
    return entry;
}

// Writes one object and, through itself, its children. A key is left out when the value is the
// usual one: active, "Untagged", layer 0, no offset, no rotation, scale 1, z 0.
json Authored(engine::GameObject& object, const engine::GameObject& root)
{
    json node{{"name", object.Name()}};
    if (!object.ActiveSelf()) {
        node["active"] = false;
    }
    if (object.Tag() != "Untagged") {
        node["tag"] = object.Tag();
    }
    if (object.Layer() != 0) {
        node["layer"] = object.Layer();
    }
    const engine::Transform& transform = object.transform();
    if (!IsUi(object) && (transform.LocalPosition().x != 0.0f || transform.LocalPosition().y != 0.0f)) {
        node["position"] = {engine::JsonFieldWriter::Number(transform.LocalPosition().x),
            engine::JsonFieldWriter::Number(transform.LocalPosition().y)};
    }
    if (transform.LocalRotation() != 0.0f) {
        node["rotation"] = engine::JsonFieldWriter::Number(transform.LocalRotation());
    }
    if (transform.LocalScale().x != 1.0f || transform.LocalScale().y != 1.0f) {
        node["scale"] = {engine::JsonFieldWriter::Number(transform.LocalScale().x),
            engine::JsonFieldWriter::Number(transform.LocalScale().y)};
    }
    if (transform.LocalZ() != 0.0f) {
        node["z"] = engine::JsonFieldWriter::Number(transform.LocalZ());
    }
    json components = json::array();
    for (const auto& component : object.Components()) {
        if (std::strcmp(component->TypeName(), "Transform") != 0) {
            components.push_back(Authored(*component, root));
        }
    }
    node["components"] = components;
    // Leaving the key out for an object without children matters to Write, which takes "children"
    // as the sign of a node that must be spread over several lines.
    if (!object.Children().empty()) {
        json children = json::array();
        for (const auto& child : object.Children()) {
            children.push_back(Authored(*child, root));
        }
        node["children"] = children;
    }
    return node;
}

/// JSON laid out for hand editing: anything short on one line, nodes one per line.
void Write(std::ostream& out, const json& value, int indent)
{
    std::string flat = value.dump();
    if (value.is_object() && value.contains("type")) {
        // "type" (and "style") first: what the entry is, then its values.
        json rest = value;
        // The JSON object keeps its keys sorted, so "type" would come after most fields. The text
        // is put together by hand: {"enabled":false,"type":"T"} becomes
        // {"type":"T","enabled":false}.
        std::string head = "{\"type\":" + rest["type"].dump();
        rest.erase("type");
        if (rest.contains("style")) {
            head += ",\"style\":" + rest["style"].dump();
            rest.erase("style");
        }
        const std::string tail = rest.dump();
        // An empty remainder dumps as "{}", two characters, and the head only needs closing.
        // Otherwise the remainder loses its opening brace and follows the head after a comma.
        flat = tail.size() > 2 ? head + "," + tail.substr(1) : head + "}";
    }
    const bool isNode = value.is_object() && value.contains("children");
    // The limit covers the compact text plus the indent: at indent 8, 110 characters stay on one
    // line and 111 are split. Plain values are printed on one line at any length, which ends the
    // recursion.
    if (!isNode && (flat.size() + static_cast<std::size_t>(indent) <= 118 || !value.is_structured())) {
        std::string spaced;
        // ", " and ": " between items, as a person writes them (strings keep their own commas).
        bool inString = false;
        for (std::size_t i = 0; i < flat.size(); ++i) {
            const char c = flat[i];
            spaced += c;
            if (c == '"' && (i == 0 || flat[i - 1] != '\\')) {
                inString = !inString;
            }
            if (!inString && (c == ',' || c == ':')) {
                spaced += ' ';
            }
        }
        out << spaced;
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    if (value.is_array()) {
        out << "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out << pad;
            // The padding before the item is already out; the indent passed on serves the item's
            // inner lines and its closing bracket.
            Write(out, value[i], indent + 2);
            out << (i + 1 < value.size() ? ",\n" : "\n");
        }
        out << std::string(static_cast<std::size_t>(indent), ' ') << "]";
        return;
    }
    out << "{\n";
    std::vector<std::string> keys;
    // Keys in reading order. Those not listed follow in sorted order, and "children" is held back
    // to the end so that a node's own data stands before its subtree.
    for (const char* key :
        {"name", "active", "tag", "layer", "position", "rotation", "scale", "z", "type", "style", "components"}) {
        if (value.contains(key)) {
            keys.emplace_back(key);
        }
    }
    for (const auto& [key, item] : value.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end() && key != "children") {
            keys.push_back(key);
        }
    }
    if (value.contains("children")) {
        keys.emplace_back("children");
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        out << pad << '"' << keys[i] << "\": ";
        Write(out, value[keys[i]], indent + 2);
        out << (i + 1 < keys.size() ? ",\n" : "\n");
    }
    out << std::string(static_cast<std::size_t>(indent), ' ') << "}";
}

// Members are destroyed in reverse order, so the store outlives the engine. Keep the store
// declared first.
struct Scene {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    engine::Engine engine;
};

/// Runs `use` on the hub and game manager of a main scene in the making, before anything wakes.
template <class F> void WithSceneParts(F use)
{
    engine::Engine::Current().BuildDeferred([&] {
        engine::GameObject* camera = engine::GameObject::Create("MainCamera");
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        auto* ui = engine::GameObject::Create("UIController")->AddComponent<UIController>();
        auto* audio = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        engine::GameObject* gameManager = engine::GameObject::Create("GameManager");
        MainSceneParts parts{*camera, canvas->gameObject(), *ui, *audio, *gameManager};
        BuildGameManager(parts);
        // The parts live on this lambda's stack, so the callback must not keep a reference to them
        // after it returns.
        use(parts);
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::string(argv[1]) != "export" && std::string(argv[1]) != "compare")) {
        std::cerr << "usage: panel_export export DIR NAME... | panel_export compare NAME...\n";
        return 2;
    }
    const std::string mode = argv[1];
    Scene scene;
    // Preferences work on the in-memory store from here on, set before any panel is built. Only a
    // raw pointer is handed over; the scene keeps ownership.
    engine::PlayerPrefs::Attach(scene.store.get());
    engine::Debug::SetConsoleEnabled(false);
    app::RegisterModules();
    if (std::filesystem::exists("assets/settings.json")) {
        engine::AssetDatabase::Instance().SetRoot("assets");
    }
    int status = 0;
    // In export mode argv[2] is the folder, so names start at 3; in compare mode they start at 2.
    const int first = mode == "export" ? 3 : 2;
    for (int i = first; i < argc; ++i) {
        const std::string name = argv[i];
        const auto code = kCodeLayouts.find(name);
        if (code == kCodeLayouts.end()) {
            std::cerr << name << ": no code layout\n";
            status = 1;
            continue;
        }
        // Each name gets a newly built set of parts. A return inside the lambda ends the work on
        // this name only, and status only ever goes from 0 to 1, so one failure is remembered
        // while the other names still run.
        WithSceneParts([&](MainSceneParts& parts) {
            engine::GameObject* built = code->second(parts);
            if (mode == "export") {
                std::ofstream out(std::filesystem::path(argv[2]) / (name + ".json"));
                Write(out, Authored(*built, *built), 0);
                out << '\n';
                std::cout << "wrote " << name << ".json\n";
                return;
            }
            // The template is built from the same parts as the code layout, so both trees start
            // from the same hub and game manager.
            engine::GameObject* loaded = BuildPanelFromTemplate(parts, name);
            if (loaded == nullptr) {
                std::cout << name << ": the template does not build\n";
                for (const engine::LogEntry& line : engine::Debug::EntriesSince(0)) {
                    std::cout << "  " << line.text << '\n';
                }
                status = 1;
                return;
            }
            const json a = Canonical(*built, *built);
            const json b = Canonical(*loaded, *loaded);
            if (a == b) {
                std::cout << name << ": same tree (" << a.dump().size() << " bytes of detail)\n";
            } else {
                std::cout << name << ": differs\n";
                // The operations form a JSON Patch that turns the code tree into the template's. A
                // "replace" at /children/0/name therefore shows the name the template gives the
                // first child.
                for (const json& op : json::diff(a, b)) {
                    std::cout << "  " << op.dump() << '\n';
                }
                status = 1;
            }
        });
    }
    // Detached before the scene, which owns the store, is destroyed on return.
    engine::PlayerPrefs::Attach(nullptr);
    return status;
}
