#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/shell/SingletonMonoBehavior.h"

#include <string_view>
#include <vector>

/// The panel hub: one reference per screen panel of the main scene, so any handler can show or
/// hide any panel. Reached through `SingletonMonoBehavior<UIController>::Instance()`.
class UIController : public SingletonMonoBehavior<UIController> {
    TD_COMPONENT(UIController)
public:
    engine::Ref<engine::GameObject> panelHome;
    engine::Ref<engine::GameObject> panelGamePlay;
    engine::Ref<engine::GameObject> panelSetting;
    engine::Ref<engine::GameObject> panelRateUs;
    engine::Ref<engine::GameObject> panelShopPlayer;
    engine::Ref<engine::GameObject> panelShopMap;
    engine::Ref<engine::GameObject> panelShopCoin;
    engine::Ref<engine::GameObject> panelWin;
    engine::Ref<engine::GameObject> panelLeader;
    engine::Ref<engine::GameObject> panelUnlock;
    engine::Ref<engine::GameObject> panelInternet;
    std::vector<engine::Ref<engine::GameObject>> obj;

    using PanelField = engine::Ref<engine::GameObject> UIController::*;

    void Start() override;
    void Fields(engine::FieldVisitor& visitor) override;

    /// Shows every object of `obj`, in order.
    void BtnOn();
    /// Hides every object of `obj`.
    void BtnOff();

    /// Shows or hides the panel in `field` (`ui->Show(&UIController::panelShopCoin)`); a panel that
    /// is not wired is an error log line naming the field, never a crash. Returns whether it was there.
    bool Show(PanelField field) { return SetActive(field, true); }
    bool Hide(PanelField field) { return SetActive(field, false); }
    bool SetActive(PanelField field, bool active);

    /// The field's name ("panelHome"), for messages.
    static std::string_view FieldName(PanelField field);
};
