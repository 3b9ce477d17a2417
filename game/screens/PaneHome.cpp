/*
 * Runs the home screen shown between levels. Enabling it clears the game manager's play flags,
 * refreshes prices and captions and restarts the meter. A purchase reads the level and balance
 * from GameData, takes the price, stores the new level and updates the label; when the balance
 * does not exceed the price, it leads to the coin shop instead. A push is a pair of calls,
 * BtnPushDown and then BtnPushUp, made by the button or by Space in Update, and the second hands
 * over to the play panel.
 */
#include "game/screens/PaneHome.h"

#include "engine/anim/Animation.h"
#include "engine/core/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/data/DataForce.h"
#include "game/play/GameManager.h"
#include "game/screens/DataCoinMoney.h"
#include "game/screens/DataCoinPower.h"
#include "game/screens/KeyRouter.h"
#include "game/screens/PanelGamePlay.h"
#include "game/screens/ScreenSupport.h"
#include "game/screens/UpgradeTable.h"
#include "game/shell/Accessibility.h"
#include "game/shell/GameData.h"
#include "game/shell/PanelSwitch.h"
#include "game/shell/UIController.h"
#include "game/shell/UtilGame.h"

#include <string>

namespace {

// Has to equal the name given to the clip where the layout code creates it, since the clip is
// looked up by this string.
constexpr const char* kRotationClip = "Rotation";

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active)
{
    // Empty references are skipped, so one unset entry does not keep the others from switching.
    for (const auto& object : objects) {
        if (object) {
            object->SetActive(active);
        }
    }
}

} // namespace

void PaneHome::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("objOff", objOff);
    visitor.Field("txtCoinPower", txtCoinPower);
    visitor.Field("txtCoinMoney", txtCoinMoney);
    visitor.Field("dataCoinPower", dataCoinPower);
    visitor.Field("dataCoinMoney", dataCoinMoney);
    visitor.Field("dataForce", dataForce);
    visitor.Field("effectPower", effectPower);
    visitor.Field("effectPrize", effectPrize);
    visitor.Field("animPush", animPush);
    visitor.Field("Push", Push);
    visitor.Field("txtLevelPower", txtLevelPower);
    visitor.Field("txtLevelMoney", txtLevelMoney);
    visitor.Field("txtNextMap", txtNextMap);
}

std::string PaneHome::LevelCaption(int level)
{
    return "Lv " + std::to_string(level);
}

std::string PaneHome::NextMapCaption(int highestQuiz)
{
    return "NEXT: " + PanelGamePlay::MapCaption(highestQuiz);
}

void PaneHome::ShowNextMap()
{
    m_nextMapStale = false;
    if (txtNextMap) {
        txtNextMap->text = NextMapCaption(GameData::HighestQuiz());
    }
}

UIController* PaneHome::UI() const
{
    return ScreenSupport::Hub();
}

void PaneHome::OnEnable()
{
    // A hold left over from an earlier showing would otherwise make Update call BtnPushUp,
    // launching without a new press.
    m_spaceHeld = false;
    ScreenSupport::ShowBanner();
    SetUpGameManager();
    // BtnPushDown hid these and BtnPushUp does not bring them back, so each showing has to.
    ShowAll(objOff, true);
    ShowPowerPrice(ClampUpgradeLevel(GameData::CoinPowerData(), "CoinPowerData"));
    ShowMoneyPrice(ClampUpgradeLevel(GameData::CoinMoneyData(), "CoinMoneyData"));
    ShowMeter();
    ShowNextMap();
    // Must follow ShowNextMap, which clears the flag; in the other order Update would not read the
    // caption again.
    m_nextMapStale = true;
}

void PaneHome::Start()
{
    // The set-up clears the play flags that BtnPushUp sets, so it must not run once this screen
    // has been hidden.
    if (gameObject().ActiveInHierarchy()) {
        SetUpGameManager();
    }
}

// Runs from OnEnable and again from Start, so its steps must bear repeating. Without a game
// manager it does nothing.
void PaneHome::SetUpGameManager()
{
    GameManager* game = ScreenSupport::Game();
    if (game == nullptr) {
        return;
    }
    game->UpdateCoin();
    game->isPlay = false;
    game->isPlayFall = false;
    game->ForceData = GameData::ForceData();
}

void PaneHome::ShowMeter()
{
    if (Push) {
        Push->SetActive(true);
    }
    if (animPush) {
        // Starts the needle from the beginning of its swing. The speed is set again too, because
        // BtnPushUp leaves it at 0 and the meter would stay still.
        animPush->Rewind();
        animPush->Play(kRotationClip);
        (*animPush)[kRotationClip].speed = Accessibility::MeterSpeed();
    }
}

void PaneHome::ApplyMeterSpeed()
{
    // Speed 0 is what BtnPushUp sets on release, so it serves here as the mark of a frozen meter.
    if (animPush && animPush->IsPlaying(kRotationClip) && (*animPush)[kRotationClip].speed != 0.0f) {
        (*animPush)[kRotationClip].speed = Accessibility::MeterSpeed();
    }
}

void PaneHome::Update()
{
    if (m_nextMapStale) {
        ShowNextMap();
    }
    // The keyboard's push: Space held and let go, as the button is.
    if (engine::Input::GetKeyDown(engine::KeyCode::Space) && !m_spaceHeld && !Covered()) {
        // Covered is asked only at the press; a panel opening during the hold does not block the
        // release. A tap within one frame goes down now and up in a later Update.
        m_spaceHeld = true;
        BtnPushDown();
    } else if (m_spaceHeld && !engine::Input::GetKey(engine::KeyCode::Space)) {
        m_spaceHeld = false;
        BtnPushUp();
    }
}

// Asks the key router first, then the hub's panels. A router whose top panel is null also counts
// as covering, since null is not this object.
bool PaneHome::Covered() const
{
    // The quit prompt and anything else keys know of over the home screen cover it too.
    if (const KeyRouter* router = KeyRouter::Current(); router != nullptr && router->TopPanel() != &gameObject()) {
        return true;
    }
    const UIController* ui = UI();
    if (ui == nullptr) {
        return false;
    }
    // A new panel that can open over the home screen belongs in this list, unless the key router
    // already reports it.
    for (const auto& panel : {ui->panelSetting, ui->panelRateUs, ui->panelInternet, ui->panelShopCoin, ui->panelShopMap,
             ui->panelShopPlayer, ui->panelUnlock}) {
        if (panel && panel->ActiveInHierarchy()) {
            return true;
        }
    }
    return false;
}

void PaneHome::ShowPowerPrice(int level)
{
    if (txtLevelPower) {
        txtLevelPower->text = LevelCaption(level);
    }
    if (!txtCoinPower) {
        return;
    }
    // Tested before the table is read, so the top level shows MAX whatever the table holds there.
    if (level >= kTopUpgradeLevel) {
        txtCoinPower->text = kMaxText;
        return;
    }
    const auto price
        = dataCoinPower != nullptr ? UpgradeTableEntry(dataCoinPower->entitys, level, "DataCoinPower") : std::nullopt;
    // A dash stands for a missing table or a level without an entry.
    txtCoinPower->text = price ? std::to_string(*price) : std::string("-");
}

// There is no MAX case here: BtnUpdateCoin goes on selling at the top level, so its price stays
// visible.
void PaneHome::ShowMoneyPrice(int level)
{
    if (txtLevelMoney) {
        txtLevelMoney->text = LevelCaption(level);
    }
    if (!txtCoinMoney) {
        return;
    }
    const auto price
        = dataCoinMoney != nullptr ? UpgradeTableEntry(dataCoinMoney->entitys, level, "DataCoinMoney") : std::nullopt;
    txtCoinMoney->text = price ? std::to_string(*price) : std::string("-");
}

void PaneHome::BtnSetting()
{
    ScreenSupport::Click();
    if (UIController* ui = UI()) {
        ui->Show(&UIController::panelSetting);
    }
}

// The argument picks a panel field of UIController, which lets the shop buttons and the purchases
// that cost too much share this one path.
void PaneHome::OpenShop(engine::Ref<engine::GameObject> UIController::*panel)
{
    if (GameManager* game = ScreenSupport::Game()) {
        game->RemoveLevelObjects();
    }
    if (UIController* ui = UI()) {
        ui->Show(panel);
        ui->Hide(&UIController::panelHome);
    }
}

void PaneHome::BtnShopCoin()
{
    ScreenSupport::Click();
    OpenShop(&UIController::panelShopCoin);
}

void PaneHome::BtnShopMap()
{
    ScreenSupport::Click();
    OpenShop(&UIController::panelShopMap);
}

void PaneHome::BtnShopSkins()
{
    ScreenSupport::Click();
    OpenShop(&UIController::panelShopPlayer);
}

// The level before the purchase selects the price and the level after it the force: buying at
// level 3 pays entry 3 and loads force entry 4.
void PaneHome::BtnUpdatePower()
{
    ScreenSupport::Click();
    engine::Debug::Log("Update power");
    const int level = ClampUpgradeLevel(GameData::CoinPowerData(), "CoinPowerData");
    // The top level has nothing left to sell: the button only clicks.
    if (level >= kTopUpgradeLevel || dataCoinPower == nullptr) {
        ShowPowerPrice(level);
        return;
    }
    const auto price = UpgradeTableEntry(dataCoinPower->entitys, level, "DataCoinPower");
    // Without a price nothing is charged and no level is stored.
    if (!price) {
        return;
    }
    // The balance must be strictly greater than the price.
    if (*price >= GameData::Coin()) {
        // With 100 coins a price of 100 ends here, while a price of 99 goes on and leaves 1 coin.
        OpenShop(&UIController::panelShopCoin);
        return;
    }
    GameData::Coin(UtilGame::SaturatingSubtract(GameData::Coin(), *price));
    GameManager* game = ScreenSupport::Game();
    if (game != nullptr) {
        // Comes after the new balance is stored, so that the labels can show it.
        game->UpdateCoin();
    }
    const int newLevel = level + 1;
    GameData::CoinPowerData(newLevel);
    ShowPowerPrice(newLevel);
    if (dataForce != nullptr) {
        if (const auto force = UpgradeTableEntry(dataForce->entitys, newLevel, "DataForce")) {
            GameData::ForceData(*force);
        }
    }
    if (game != nullptr) {
        // Copied from GameData, not from the table, so the manager matches the stored force even
        // when the table gave no entry.
        game->ForceData = GameData::ForceData();
    }
    if (effectPower) {
        effectPower->SetActive(true);
    }
    // Nothing else in this class hides the effect again.
    Invoke(&PaneHome::OffPower, kEffectSeconds);
}

void PaneHome::BtnUpdateCoin()
{
    ScreenSupport::Click();
    engine::Debug::Log("Update coin");
    const int level = ClampUpgradeLevel(GameData::CoinMoneyData(), "CoinMoneyData");
    const auto price
        = dataCoinMoney != nullptr ? UpgradeTableEntry(dataCoinMoney->entitys, level, "DataCoinMoney") : std::nullopt;
    if (!price) {
        return;
    }
    if (*price >= GameData::Coin()) {
        OpenShop(&UIController::panelShopCoin);
        return;
    }
    GameData::Coin(UtilGame::SaturatingSubtract(GameData::Coin(), *price));
    if (GameManager* game = ScreenSupport::Game()) {
        game->UpdateCoin();
    }
    // Past the top the level stays at 21, but every purchase still adds a coin per impact.
    const int newLevel = level + 1 > kTopUpgradeLevel ? kTopUpgradeLevel : level + 1;
    // With a top of 21, level 20 becomes 21 and level 21 stays there, so later purchases keep
    // paying the price of entry 21.
    GameData::CoinMoneyData(newLevel);
    GameData::CoinUp(UtilGame::SaturatingAdd(GameData::CoinUp(), 1));
    ShowMoneyPrice(newLevel);
    if (effectPrize) {
        effectPrize->SetActive(true);
    }
    Invoke(&PaneHome::OffPrize, kEffectSeconds);
}

void PaneHome::OffPower()
{
    if (effectPower) {
        effectPower->SetActive(false);
    }
}

void PaneHome::OffPrize()
{
    if (effectPrize) {
        effectPrize->SetActive(false);
    }
}

// Leaves the meter alone, so the needle keeps swinging until BtnPushUp stops it.
void PaneHome::BtnPushDown()
{
    ScreenSupport::Click();
    ShowAll(objOff, false);
    if (GameManager* game = ScreenSupport::Game(); game != nullptr && game->m_DownAction.HasSubscribers()) {
        game->m_DownAction.Invoke();
    }
}

// Stops the needle before m_UpAction runs, so the swing has ended by the time its subscribers act.
void PaneHome::BtnPushUp()
{
    if (animPush) {
        (*animPush)[kRotationClip].speed = 0.0f;
    }
    if (Push) {
        Push->SetActive(false);
    }
    GameManager* game = ScreenSupport::Game();
    if (game != nullptr && game->m_UpAction.HasSubscribers()) {
        // Subscribers run before the play flags are set below, so a handler must not count on
        // isPlay being true yet.
        game->m_UpAction.Invoke();
    }
    if (game != nullptr) {
        game->isPlay = true;
        game->isPlayFall = true;
    }
    if (UIController* ui = UI()) {
        // Ends this showing; the next OnEnable restores the meter and the objects hidden during
        // the push.
        ui->Show(&UIController::panelGamePlay);
        ui->Hide(&UIController::panelHome);
    }
}
