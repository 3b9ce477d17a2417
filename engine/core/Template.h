#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

/// An authored object tree (a level layout, the ragdoll, an effect, a projectile) that
/// `Instantiate` copies into the scene. Stored as JSON:
///
///     { "name": "Saw", "tag": "Untagged", "layer": 0, "active": true,
///       "position": [0, 0], "rotation": 0, "scale": [1, 1], "z": 0,
///       "components": [ { "type": "ObsSaw", "force": 20 } ],
///       "children": [ { ... }, { "template": "hazards/tnt", "name": "TNT", "position": [4, 2],
///                               "fields": { "ObsTNT": { "force": 900 } } } ] }
///
/// A reference field holds a path of child names from the template's root ("Skin/Head"; "."
/// for the root); an asset field holds an asset name ("templates/coin"); a handler list (a
/// button's "onClick") holds registered handler names ("PanelRate.BtnRate", `HandlerRegistry`).
/// A colour may be a name of the style sheet, and a component entry may name a style of it
/// (`"style": "caption"`), see `StyleSheet`.
///
/// `RegisterLoader` registers the style sheet's loader too.
class Template : public Asset {
public:
    Template(nlohmann::json root, std::string file)
        : m_root(std::move(root))
        , m_file(std::move(file))
    {
    }
    const nlohmann::json& Root() const { return m_root; }
    const std::string& File() const { return m_file; }

    /// Registers the loader of templates (".json" files) with the asset database.
    static void RegisterLoader();

private:
    nlohmann::json m_root;
    std::string m_file;
};

/// Builds a detached copy of `source` (it belongs to no scene and has not woken). Problems are
/// appended to `errors`; with `strict`, unknown keys and fields count as problems too. Returns
/// nullptr when the tree could not be built at all.
std::unique_ptr<GameObject> BuildTemplate(const Template& source, std::vector<std::string>& errors, bool strict = true);

/// Copies `source` into the scene at `position` and `rotation` (degrees) under `parent`
/// (nullptr: scene root) and wakes it. A template with errors logs them and spawns nothing.
GameObject* Instantiate(const Template* source, Vector2 position, float rotation, Transform* parent = nullptr);
/// As above, keeping the template's own root position and rotation.
GameObject* Instantiate(const Template* source, Transform* parent = nullptr);

/// Reads a data asset (`{"type": "DataForce", ...}`) from `file`.
std::unique_ptr<Asset> LoadDataAsset(const std::filesystem::path& file, std::vector<std::string>& errors);

} // namespace engine
