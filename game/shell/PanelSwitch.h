#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string_view>

/// Shows (activates) or hides (deactivates) a panel object, which runs its OnEnable or
/// OnDisable. A panel that is not wired (an empty reference: a hub made on demand, a scene
/// without that panel) is one error log line "panel <name> is not wired" and nothing else.
/// Returns whether the panel was there.
bool SetPanelActive(const engine::Ref<engine::GameObject>& panel, std::string_view name, bool active);
inline bool ShowPanel(const engine::Ref<engine::GameObject>& panel, std::string_view name)
{
    return SetPanelActive(panel, name, true);
}
inline bool HidePanel(const engine::Ref<engine::GameObject>& panel, std::string_view name)
{
    return SetPanelActive(panel, name, false);
}
