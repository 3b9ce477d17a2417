/*
 * Builds the main scene's panels by name from one table. BuildPanel looks the name up, loads the
 * template "panels/<name>", builds it, hands the result to the engine under the canvas, stores it
 * in the hub, runs the entry's finish function and lastly connects the coin label. A failure
 * before the hand-over logs what went wrong and returns nullptr with the hub untouched. PanelNames
 * exposes the table's names in the same order, so a caller can go through them and build each one.
 */
#include "game/screens/PanelAssets.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/screens/ScreenLayouts.h"
#include "game/screens/ScreenWiring.h"
#include "game/shell/UIController.h"

#include <array>
#include <string>
#include <vector>

namespace {

// One row of the panel table: the name doubles as the lookup key and the template's file name, so
// changing it means renaming the asset too.
struct PanelEntry {
    std::string_view name;
    // Pointer to the hub member that receives the built root; nullptr when the hub does not hold
    // the panel.
    UIController::PanelField hubField;
    /// Index into `GameManager.txtCoin` of the panel's coin balance label "txtCoin[N]"; -1: none.
    int coinLabel = -1;
    /// What code adds to the template once it is built (ScreenLayouts.h); nullptr: nothing.
    void (*finish)(MainSceneParts&, engine::GameObject&) = nullptr;
};

// In drawing order; the main scene shows only the home screen at start.
constexpr std::size_t kPanelCount = 14;
// The array size is fixed by kPanelCount, so a new row needs the count raised as well. With a
// count larger than the number of rows, the array would end in entries with an empty name.
const std::array<PanelEntry, kPanelCount> kPanels{{
    {"PaneHome", &UIController::panelHome, 0, FinishPaneHome},
    {"PanelGamePlay", &UIController::panelGamePlay, -1, FinishPanelGamePlay},
    {"PaneWin", &UIController::panelWin, -1, FinishPaneWin},
    {"PaneLeaderBoard", &UIController::panelLeader, -1},
    // The replay over the win screen: the win screen opens it, no hub field holds it.
    {"PanelReplay", nullptr, -1, FinishPanelReplay},
    {"PanelShopMap", &UIController::panelShopMap, 1},
    {"PanelUnlockMap", &UIController::panelUnlock, -1},
    {"PanelShopPlayer", &UIController::panelShopPlayer, 2},
    {"PanelShopCoin", &UIController::panelShopCoin, 3},
    // The desktop's pause menu and quit prompt: the key router opens them, no hub field holds them.
    {"PanelPause", nullptr, -1},
    {"PanelQuit", nullptr, -1},
    {"PanelSetting", &UIController::panelSetting, -1},
    {"PanelRate", &UIController::panelRateUs, -1},
    {"PanelNoInternet", &UIController::panelInternet, -1},
}};

// Copies the names out of the table so that PanelNames can return a plain span of them. The views
// point at string literals, which live as long as the program.
std::array<std::string_view, kPanelCount> NamesOfPanels()
{
    std::array<std::string_view, kPanelCount> names{};
    for (std::size_t i = 0; i < kPanelCount; ++i) {
        names[i] = kPanels[i].name;
    }
    return names;
}

// Must stay below kPanels: within one source file, namespace-scope objects are initialised in the
// order they are defined, and this one reads the table.
const std::array<std::string_view, kPanelCount> kNames = NamesOfPanels();

// Exact, case-sensitive match over the table. The returned pointer refers to the table itself, so
// it stays valid and is not to be freed; an unknown name gives nullptr.
const PanelEntry* Find(std::string_view name)
{
    for (const PanelEntry& entry : kPanels) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Depth-first search in child order that does not test the starting object itself. A child is
// checked before its own descendants, but those come before its next sibling: with children A and
// X, where A also holds an X, the one inside A is returned.
engine::GameObject* FindDescendant(engine::GameObject& object, std::string_view name)
{
    for (const auto& child : object.Children()) {
        if (child->Name() == name) {
            return child.get();
        }
        if (engine::GameObject* found = FindDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

/// What a template cannot say: the labels of other objects' fields (the game manager's).
void Hook(MainSceneParts& scene, const PanelEntry& entry, engine::GameObject& root)
{
    // Panels without a balance label have -1 here. Leaving early also makes the later cast to an
    // unsigned index valid.
    if (entry.coinLabel < 0) {
        return;
    }
    // The brackets are part of the object's name: coinLabel 1 looks for an object called
    // "txtCoin[1]".
    const std::string label = "txtCoin[" + std::to_string(entry.coinLabel) + "]";
    engine::GameObject* found = FindDescendant(root, label);
    // A missing object and an object without a Text component end in the same error; the panel
    // itself is kept either way.
    engine::Text* text = found != nullptr ? found->GetComponent<engine::Text>() : nullptr;
    if (text == nullptr) {
        engine::Debug::LogError(
            "main scene: " + std::string(entry.name) + " has no label " + label + "; its coin balance is not shown");
        return;
    }
    if (GameManager* game = ScreenWiring::GameManagerOf(scene, entry.name)) {
        ScreenWiring::SetCoinLabel(*game, static_cast<std::size_t>(entry.coinLabel), text);
    }
}

} // namespace

std::span<const std::string_view> PanelNames()
{
    return kNames;
}

engine::GameObject* BuildPanel(MainSceneParts& scene, std::string_view name)
{
    const PanelEntry* entry = Find(name);
    if (entry == nullptr) {
        engine::Debug::LogError("main scene: no panel named " + std::string(name));
        return nullptr;
    }
    const std::string asset = "panels/" + std::string(name);
    auto* source = engine::AssetDatabase::Instance().Load<engine::Template>(asset);
    if (source == nullptr) {
        engine::Debug::LogError("main scene: the template " + asset + " of " + std::string(name) + " does not load");
        return nullptr;
    }
    std::vector<std::string> errors;
    std::unique_ptr<engine::GameObject> root = engine::BuildTemplate(*source, errors, true);
    // One reported error is enough to reject the panel, even if a root was made. The unique_ptr
    // then destroys that root on return, so no half-built panel reaches the scene.
    if (!errors.empty() || !root) {
        for (const std::string& line : errors) {
            engine::Debug::LogError(line);
        }
        engine::Debug::LogError(
            "main scene: " + source->File() + " has errors; " + std::string(name) + " is not built");
        return nullptr;
    }
    // Ownership moves to the engine here; from this point the code holds only a plain pointer to
    // the panel.
    engine::GameObject* panel = engine::Engine::Current().Adopt(std::move(root), &scene.canvas.transform());
    // Stored before the finish function runs, so that function can already reach the panel through
    // the hub.
    if (entry->hubField != nullptr) {
        scene.ui.*(entry->hubField) = panel;
    }
    if (entry->finish != nullptr) {
        entry->finish(scene, *panel);
    }
    // Runs after the finish function, so a label which that function adds or renames is found too.
    Hook(scene, *entry, *panel);
    return panel;
}
