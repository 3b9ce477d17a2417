#pragma once

#include <string>
#include <string_view>
#include <vector>

class SandboxStage;

/// One scene of the sandbox: a hazard alone with a ragdoll, the ragdoll on a slope, the tuning
/// bench. Each scene file registers its own with a `SandboxRegistrar` at static initialisation,
/// so adding a scene is adding a file.
struct SandboxScene {
    std::string name; ///< what `--sandbox NAME` takes: lower case, no blanks
    std::string summary; ///< one line for the listing and the on-screen caption
    /// Builds the scene's objects into the freshly loaded engine scene. The stage gives the
    /// shared pieces (camera, floor, ragdoll, the automatic push).
    void (*build)(SandboxStage& stage) = nullptr;
};

/// Every registered sandbox scene, sorted by name (static initialisation runs in no fixed order
/// across files; the sort makes the listing and N/P stepping the same on every build).
class SandboxRegistry {
public:
    /// Adds `scene`; a second scene of the same name replaces nothing and is logged at first use.
    static void Add(SandboxScene scene);
    static const std::vector<SandboxScene>& All();
    /// The scene named `name`, or nullptr.
    static const SandboxScene* Find(std::string_view name);
    /// The names, comma separated, for messages.
    static std::string NameList();
};

/// Registers one scene when its file's statics are initialised:
///     static const SandboxRegistrar registrar{{"saw", "a spinning saw", BuildSaw}};
struct SandboxRegistrar {
    explicit SandboxRegistrar(SandboxScene scene) { SandboxRegistry::Add(std::move(scene)); }
};
