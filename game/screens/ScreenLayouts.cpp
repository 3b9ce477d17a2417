#include "game/screens/ScreenLayouts.h"

#include "engine/ui/UiFactory.h"

engine::GameObject* CreatePanelRoot(MainSceneParts& scene, std::string_view name)
{
    // Full-screen and pointer-blocking, so a panel on top keeps taps from the ones below.
    return engine::UiFactory::CreatePanel(scene.canvas, name);
}
