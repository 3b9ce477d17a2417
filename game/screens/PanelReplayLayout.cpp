#include "engine/log/Log.h"
#include "engine/ui/Slider.h"
#include "game/screens/PanelReplay.h"
#include "game/screens/ScreenLayouts.h"

// The replay over the win screen is the template panels/PanelReplay: the level's picture over the
// whole game area, a bar at the top with the title and the close button, and at the bottom the
// scrub bar with its impact markers, the zones' legend, and play, speed and camera. Code only
// hooks the scrub bar to the panel.
void FinishPanelReplay(MainSceneParts& /*scene*/, engine::GameObject& root)
{
    // A slider's callback takes the value, which a handler name cannot carry.
    auto* panel = root.GetComponent<PanelReplay>();
    if (panel == nullptr || !panel->scrub) {
        engine::Debug::LogError(
            "main scene: PanelReplay has no scrub bar (its field scrub); the replay cannot be scrubbed");
        return;
    }
    const engine::Ref<PanelReplay> owner(panel);
    panel->scrub->onValueChanged.Add([owner](float frame) {
        if (owner) {
            owner->OnScrub(frame);
        }
    });
}
