/*
 * Keeps one table that pairs each panel member with its name, and uses it both to expose the
 * fields and to name a panel in error messages. Switching itself goes through SetPanelActive,
 * which handles references that are not wired.
 */
#include "game/shell/UIController.h"

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "game/shell/PanelSwitch.h"

#include <string>
#include <utility>

namespace {

// A panel member without a row here is not visited by Fields and is reported as "(unknown panel)",
// so a new panel needs its row.
constexpr std::pair<UIController::PanelField, std::string_view> kPanels[] = {
    {&UIController::panelHome, "panelHome"},
    {&UIController::panelGamePlay, "panelGamePlay"},
    {&UIController::panelSetting, "panelSetting"},
    {&UIController::panelRateUs, "panelRateUs"},
    {&UIController::panelShopPlayer, "panelShopPlayer"},
    {&UIController::panelShopMap, "panelShopMap"},
    {&UIController::panelShopCoin, "panelShopCoin"},
    {&UIController::panelWin, "panelWin"},
    {&UIController::panelLeader, "panelLeader"},
    {&UIController::panelUnlock, "panelUnlock"},
    {&UIController::panelInternet, "panelInternet"},
};

} // namespace

void UIController::Start()
{
    engine::Application::SetTargetFrameRate(60);
}

void UIController::Fields(engine::FieldVisitor& visitor)
{
    for (const auto& [field, name] : kPanels) {
        visitor.Field(name, this->*field);
    }
    visitor.Field("obj", obj);
}

void UIController::BtnOn()
{
    // An empty entry is logged under its index, such as "obj[2]", and the loop goes on to the
    // rest.
    for (std::size_t i = 0; i < obj.size(); ++i) {
        SetPanelActive(obj[i], "obj[" + std::to_string(i) + "]", true);
    }
}

void UIController::BtnOff()
{
    for (std::size_t i = 0; i < obj.size(); ++i) {
        SetPanelActive(obj[i], "obj[" + std::to_string(i) + "]", false);
    }
}

bool UIController::SetActive(PanelField field, bool active)
{
    return SetPanelActive(this->*field, FieldName(field), active);
}

std::string_view UIController::FieldName(PanelField field)
{
    // Member pointers compare equal when they name the same member, so no instance is needed.
    for (const auto& [candidate, name] : kPanels) {
        if (candidate == field) {
            return name;
        }
    }
    return "(unknown panel)";
}
