/*
 * Guards each panel switch with a check of the reference, so callers can pass an empty one.
 */
#include "game/shell/PanelSwitch.h"

#include "engine/log/Log.h"

#include <string>

bool SetPanelActive(const engine::Ref<engine::GameObject>& panel, std::string_view name, bool active)
{
    if (!panel) {
        engine::Debug::LogError("panel " + std::string(name) + " is not wired");
        return false;
    }
    panel->SetActive(active);
    return true;
}
