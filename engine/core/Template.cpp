/*
 * Turns a template's JSON into a detached object tree, spawns such trees into the scene, and reads
 * typed data assets. A build has two passes over one TreeBuilder: Build creates objects and
 * components and queues the components' values, then ApplyFields writes the queued values once the
 * whole tree stands. Problems collect as text in the caller's list and building goes on where it
 * can, so a non-null tree may still come with errors. Instantiate spawns only when that list
 * stayed empty.
 */
#include "engine/core/Template.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/IconSet.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/StyleSheet.h"
#include "engine/log/Log.h"

#include <deque>
#include <fstream>
#include <set>

namespace engine {
namespace {

// Keys a strict build accepts on a node, plain or nested. A key newly read in BuildNode or
// ApplyNodeHeader must be added here too, or strict builds report it as unknown.
const std::set<std::string> kNodeKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale", "z",
    "components", "children", "template", "fields", "comment"};

/// Field values waiting until the whole tree exists, so references can point anywhere in it.
struct PendingFields {
    Component* component;
    // Not owned: points into a loaded template's JSON or into TreeBuilder::m_styled, and both must
    // outlive ApplyFields.
    const nlohmann::json* values;
    // Where reference paths start: the root of the template the component came from, or the nested
    // root for an override.
    GameObject* referenceRoot;
    std::string context;
};

// Serves one build: Build first, then ApplyFields once. The queue is not emptied afterwards, so a
// second ApplyFields would write all the values again.
class TreeBuilder {
public:
    TreeBuilder(std::vector<std::string>& errors, bool strict)
        : m_errors(errors)
        , m_strict(strict)
    {
    }

    std::unique_ptr<GameObject> Build(const Template& source, const std::string& path, int depth)
    {
        // Depth counts templates inside templates, not levels of children. The outermost is 0, so
        // a chain of 17 templates still builds and the 18th is refused, which ends a template that
        // includes itself.
        if (depth > 16) {
            m_errors.push_back(source.File() + ": " + path + ": templates nest too deep (a template includes itself?)");
            return nullptr;
        }
        return BuildNode(source.Root(), source, path, nullptr, depth);
    }

    void ApplyFields()
    {
        // Queue order matters: a nested template's own entries were queued before the overrides of
        // the node that includes it, so an override is written last. With a force of 20 in the
        // template and 900 in the node's "fields", the component ends at 900.
        for (const PendingFields& pending : m_pending) {
            JsonFieldReader reader(*pending.values, pending.context, pending.referenceRoot, m_errors);
            reader.SetOwner(&pending.component->gameObject());
            pending.component->Fields(reader);
            if (m_strict) {
                for (const std::string& key : reader.UnknownKeys({"type", "enabled", "comment", "style"})) {
                    m_errors.push_back(pending.context + "." + key + ": unknown field");
                }
            }
            if (const auto enabled = pending.values->find("enabled"); enabled != pending.values->end()) {
                if (enabled->is_boolean()) {
                    pending.component->SetEnabled(enabled->get<bool>());
                } else {
                    m_errors.push_back(pending.context + ".enabled: expected true or false");
                }
            }
        }
    }

private:
    void Error(const Template& source, const std::string& path, const std::string& problem)
    {
        m_errors.push_back(source.File() + ": " + path + ": " + problem);
    }

    // Touches only what the node names, so a node that includes a template keeps the nested root's
    // tag, layer or scale unless it gives its own. A bad value is reported and the old one stays.
    void ApplyNodeHeader(
        const nlohmann::json& node, GameObject& object, const Template& source, const std::string& path)
    {
        if (const auto it = node.find("tag"); it != node.end()) {
            it->is_string() ? object.SetTag(it->get<std::string>()) : Error(source, path, "tag: expected a string");
        }
        if (const auto it = node.find("layer"); it != node.end()) {
            // Read wide: a huge number must not wrap round into 0..31.
            if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 31) {
                object.SetLayer(static_cast<int>(it->get<long long>()));
            } else {
                Error(source, path, "layer: expected an integer 0..31");
            }
        }
        if (const auto it = node.find("active"); it != node.end()) {
            it->is_boolean() ? object.SetActive(it->get<bool>())
                             : Error(source, path, "active: expected true or false");
        }
        Transform& transform = object.transform();
        if (const auto it = node.find("position"); it != node.end()) {
            Vector2 position;
            JsonFieldReader::ParseVector(*it, position) ? transform.SetLocalPosition(position)
                                                        : Error(source, path, "position: expected [x, y]");
        }
        if (const auto it = node.find("rotation"); it != node.end()) {
            it->is_number() ? transform.SetLocalRotation(it->get<float>())
                            : Error(source, path, "rotation: expected degrees");
        }
        if (const auto it = node.find("scale"); it != node.end()) {
            Vector2 scale;
            JsonFieldReader::ParseVector(*it, scale) ? transform.SetLocalScale(scale)
                                                     : Error(source, path, "scale: expected [x, y]");
        }
        if (const auto it = node.find("z"); it != node.end()) {
            it->is_number() ? transform.SetLocalZ(it->get<float>()) : Error(source, path, "z: expected a number");
        }
        if (m_strict && node.is_object()) {
            for (const auto& [key, value] : node.items()) {
                if (!kNodeKeys.contains(key)) {
                    Error(source, path, "unknown key \"" + key + "\"");
                }
            }
        }
    }

    // Returns nullptr only when this node yields no object: it is not a JSON object, or the
    // template it names cannot be loaded or built. Other problems are recorded and the build goes
    // on, so one run can report several.
    std::unique_ptr<GameObject> BuildNode(const nlohmann::json& node, const Template& source,
        const std::string& parentPath, GameObject* referenceRoot, int depth)
    {
        if (!node.is_object()) {
            Error(source, parentPath, "expected an object");
            return nullptr;
        }
        std::string name = "GameObject";
        bool nameIsText = true;
        if (const auto it = node.find("name"); it != node.end()) {
            // json::value would throw on a name that is not a string.
            nameIsText = it->is_string();
            if (nameIsText) {
                name = it->get<std::string>();
            }
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (!nameIsText) {
            Error(source, path, "name: expected a string");
        }

        std::unique_ptr<GameObject> object;
        if (const auto nested = node.find("template"); nested != node.end()) {
            if (!nested->is_string()) {
                Error(source, path, "template: expected a template name");
                return nullptr;
            }
            std::vector<std::string> loadErrors;
            auto* inner = dynamic_cast<Template*>(
                AssetDatabase::Instance().LoadAny(typeid(Template), nested->get<std::string>(), &loadErrors));
            if (inner == nullptr) {
                Error(source, path,
                    "template \"" + nested->get<std::string>() + "\" does not load"
                        + (loadErrors.empty() ? std::string() : ": " + loadErrors.front()));
                return nullptr;
            }
            // Takes parentPath, not path, because the inner root appends its own name. Under
            // "Level", a nested root called "tnt" is reported as "Level/tnt" even if this node
            // renames it "TNT".
            object = Build(*inner, parentPath, depth + 1);
            if (!object) {
                return nullptr;
            }
            // Without this test the default "GameObject" would replace the nested root's own name.
            if (node.contains("name")) {
                object->SetName(name);
            }
            ApplyNodeHeader(node, *object, source, path);
            if (const auto overrides = node.find("fields"); overrides != node.end()) {
                ApplyOverrides(*overrides, *object, source, path);
            }
        } else {
            object = Engine::Current().CreateDetached(name);
            // The first plain node of a template becomes the reference root and hands itself down
            // to its children. A nested template starts again with none, so its references stay
            // inside it.
            GameObject* root = referenceRoot != nullptr ? referenceRoot : object.get();
            ApplyNodeHeader(node, *object, source, path);
            if (const auto components = node.find("components"); components != node.end()) {
                if (!components->is_array()) {
                    Error(source, path, "components: expected a list");
                } else {
                    for (const nlohmann::json& entry : *components) {
                        AddComponent(entry, *object, root, source, path);
                    }
                }
            }
            if (const auto children = node.find("children"); children != node.end()) {
                if (!children->is_array()) {
                    Error(source, path, "children: expected a list");
                } else {
                    for (const nlohmann::json& childNode : *children) {
                        // Depth goes on unchanged, as a child is still in the same template. A
                        // child that fails is left out, and its siblings are still built and
                        // checked.
                        std::unique_ptr<GameObject> child = BuildNode(childNode, source, path, root, depth);
                        if (child) {
                            Engine::Current().AdoptDetached(std::move(child), *object);
                        }
                    }
                }
            }
        }
        return object;
    }

    void AddComponent(const nlohmann::json& entry, GameObject& object, GameObject* root, const Template& source,
        const std::string& path)
    {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Error(source, path, "a component needs a \"type\"");
            return;
        }
        const std::string type = entry["type"].get<std::string>();
        std::unique_ptr<Component> component = ComponentRegistry::Create(type);
        if (!component) {
            Error(source, path, "unknown component type \"" + type + "\"");
            return;
        }
        Component* raw = object.AddComponent(std::move(component));
        const nlohmann::json* values = &entry;
        if (const auto style = entry.find("style"); style != entry.end()) {
            // A style that is not a string also gives nullptr, so both mistakes meet in one error.
            // The entry's own values are still queued and checked after it.
            const nlohmann::json* styled
                = style->is_string() ? StyleSheet::StyleFor(type, style->get<std::string>()) : nullptr;
            if (styled == nullptr) {
                Error(source, path,
                    type + ".style: "
                        + (style->is_string() ? "no style \"" + style->get<std::string>() + "\" for " + type + " in "
                                    + StyleSheet::kFile
                                              : std::string("expected a style name")));
            } else {
                // The style's values first, the entry's own over them.
                nlohmann::json merged = *styled;
                // Merges top-level keys only: an object or array in the entry replaces the style's
                // whole. A style with bold true and outlineColor "ink" under an entry with
                // outlineColor "dim" gives bold true and outlineColor "dim".
                for (const auto& [key, value] : entry.items()) {
                    merged[key] = value;
                }
                // The queued pointer must survive later components. A deque keeps its elements in
                // place when it grows at the end, where a vector could move them.
                values = &m_styled.emplace_back(std::move(merged));
            }
        }
        m_pending.push_back(PendingFields{raw, values, root, source.File() + ": " + path + ": " + type});
    }

    // Changes components the nested template already has and adds none. Child paths and references
    // in the values both start at the nested root, not at the including template's.
    void ApplyOverrides(
        const nlohmann::json& overrides, GameObject& object, const Template& source, const std::string& path)
    {
        if (!overrides.is_object()) {
            Error(source, path, "fields: expected an object of component types");
            return;
        }
        for (const auto& [key, values] : overrides.items()) {
            // "Type" for the nested root, "child/path:Type" for an object inside it.
            std::string childPath;
            std::string type = key;
            // "Skin/Head:Text" splits into the path "Skin/Head" and the type "Text"; "ObsTNT" has
            // no colon, so the path stays empty and the nested root is meant.
            if (const auto colon = key.find(':'); colon != std::string::npos) {
                childPath = key.substr(0, colon);
                type = key.substr(colon + 1);
            }
            GameObject* target = &object;
            if (!childPath.empty()) {
                Transform* found = object.transform().Find(childPath);
                if (found == nullptr) {
                    Error(source, path, "fields: no object \"" + childPath + "\" in the nested template");
                    continue;
                }
                target = &found->gameObject();
            }
            Component* component = nullptr;
            for (const auto& candidate : target->Components()) {
                if (type == candidate->TypeName()) {
                    component = candidate.get();
                    break;
                }
            }
            if (component == nullptr) {
                Error(source, path,
                    "fields: the nested template has no " + type + (childPath.empty() ? "" : " at " + childPath));
                continue;
            }
            m_pending.push_back(PendingFields{component, &values, &object, source.File() + ": " + path + ": " + type});
        }
    }

    std::vector<std::string>& m_errors;
    bool m_strict;
    std::vector<PendingFields> m_pending;
    std::deque<nlohmann::json> m_styled; ///< component entries merged with their style (stable addresses)
};

} // namespace

void Template::RegisterLoader()
{
    StyleSheet::RegisterLoader();
    IconSet::RegisterLoader();
    AssetDatabase::RegisterLoader<Template>(
        ".json", [](const std::filesystem::path& file, std::vector<std::string>& errors) -> std::unique_ptr<Asset> {
            auto json = ReadAssetJson(file, errors);
            if (!json) {
                return nullptr;
            }
            if (!json->is_object()) {
                errors.push_back(file.string() + ": a template must be a JSON object");
                return nullptr;
            }
            return std::make_unique<Template>(std::move(*json), file.string());
        });
}

// The merged style values die with the builder, so fields must be applied before returning.
// Callers have to look at the error list as well as the pointer.
std::unique_ptr<GameObject> BuildTemplate(const Template& source, std::vector<std::string>& errors, bool strict)
{
    TreeBuilder builder(errors, strict);
    std::unique_ptr<GameObject> root = builder.Build(source, "", 0);
    if (root) {
        builder.ApplyFields();
    }
    return root;
}

GameObject* Instantiate(const Template* source, Vector2 position, float rotation, Transform* parent)
{
    if (source == nullptr) {
        Debug::LogError("Instantiate: the template is missing");
        return nullptr;
    }
    std::vector<std::string> errors;
    std::unique_ptr<GameObject> root = BuildTemplate(*source, errors, true);
    // A tree built with any error is dropped here as root goes out of scope, so a half-configured
    // object never reaches the scene.
    if (!errors.empty() || !root) {
        for (const std::string& line : errors) {
            Debug::LogError(line);
        }
        Debug::LogError("Instantiate: " + source->File() + " has errors; nothing spawned");
        return nullptr;
    }
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalRotation(rotation);
    GameObject* raw = Engine::Current().Adopt(std::move(root), parent);
    if (parent != nullptr) {
        // Under a parent the arguments are world values. With an unturned, unscaled parent at (10,
        // 0) and position (4, 2), the object would stand at (14, 2); SetPosition makes its local
        // position (-6, 2).
        raw->transform().SetPosition(position);
        raw->transform().SetRotation(rotation);
    }
    return raw;
}

GameObject* Instantiate(const Template* source, Transform* parent)
{
    if (source == nullptr) {
        Debug::LogError("Instantiate: the template is missing");
        return nullptr;
    }
    Vector2 position;
    float rotation = 0.0f;
    // A malformed position is not reported here: the build that follows checks the same key and
    // refuses the spawn. Under a parent, both values go on to count as world values.
    JsonFieldReader::ParseVector(source->Root().value("position", nlohmann::json::array({0, 0})), position);
    if (const auto it = source->Root().find("rotation"); it != source->Root().end() && it->is_number()) {
        rotation = it->get<float>();
    }
    return Instantiate(source, position, rotation, parent);
}

// Applies the fields in one pass, with no queue and a null reference root, since there is no
// object tree to wait for. Unknown fields are errors here whatever the caller wants.
std::unique_ptr<Asset> LoadDataAsset(const std::filesystem::path& file, std::vector<std::string>& errors)
{
    auto json = ReadAssetJson(file, errors);
    if (!json) {
        return nullptr;
    }
    if (!json->is_object() || !json->contains("type") || !(*json)["type"].is_string()) {
        errors.push_back(file.string() + ": a data asset needs a \"type\"");
        return nullptr;
    }
    const std::string type = (*json)["type"].get<std::string>();
    std::unique_ptr<DataAsset> asset = ComponentRegistry::CreateData(type);
    if (!asset) {
        errors.push_back(file.string() + ": unknown data asset type \"" + type + "\"");
        return nullptr;
    }
    // The list may already hold problems from before this call, so only growth counts. Arriving
    // with 2 and leaving with 3 means failure.
    const std::size_t before = errors.size();
    JsonFieldReader reader(*json, file.string() + ": " + type, nullptr, errors);
    asset->Fields(reader);
    for (const std::string& key : reader.UnknownKeys({"type", "comment"})) {
        errors.push_back(file.string() + ": " + type + "." + key + ": unknown field");
    }
    if (errors.size() != before) {
        return nullptr;
    }
    return asset;
}

} // namespace engine
