/*
 * Runs a level from spawn to clear and keeps the counts that the labels and the two body diagrams
 * show. Awake claims the single Instance; Start then spawns the stored map and passes two ad
 * intervals from the remote values to GameData. RemoveLevelObjects empties the layout and
 * projectile lists before the next SpawnEntities, except in startGame, which spawns without
 * clearing. The Dame methods go through Tally, whose colours and counts last until ResetImageBody.
 * Coin pop-ups are taken from the pool m_coins and given back to it with a delay.
 */
#include "game/play/GameManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "game/play/CoinFly.h"
#include "game/play/CoinPopups.h"
#include "game/play/SpawnLevel.h"
#include "game/services/RemoteValues.h"
#include "game/shell/GameData.h"
#include "game/shell/Palette.h"
#include "game/shell/UIController.h"
#include "game/shell/UtilGame.h"

#include <cctype>
#include <charconv>
#include <string>

namespace {

constexpr int kTargetFrameRate = 60;
constexpr int kFallbackInterAds = 30; ///< seconds, when "inter_capping" does not parse
constexpr int kFallbackCollapsible = 10; ///< seconds, when "collapsible_capping" does not parse
/// Pop-ups built at the start: about as many as a busy tumble has up within one lifetime.
constexpr int kCoinsPrepared = 16;
constexpr float kShowWinDelay = 0.3f; ///< seconds

// The two diagrams, first-diagram field and its "_1" twin, by name.
struct DiagramPiece {
    // Also the name used by Fields: the first image is visited as "head", its twin as "head_1".
    const char* name;
    engine::Ref<engine::Image> GameManager::*first;
    engine::Ref<engine::Image> GameManager::*second;
};
// Fields and ResetImageBody both loop over this table, so an image left out of it would neither be
// visited nor turned white again. Tally does not use it: the Dame methods name their images
// themselves.
constexpr DiagramPiece kDiagram[] = {
    {"head", &GameManager::head, &GameManager::head_1},
    {"UpHandLeft", &GameManager::UpHandLeft, &GameManager::UpHandLeft_1},
    {"UpHandRight", &GameManager::UpHandRight, &GameManager::UpHandRight_1},
    {"LowHandLeft", &GameManager::LowHandLeft, &GameManager::LowHandLeft_1},
    {"LowHandRight", &GameManager::LowHandRight, &GameManager::LowHandRight_1},
    {"UpLegLeft", &GameManager::UpLegLeft, &GameManager::UpLegLeft_1},
    {"UpLegRight", &GameManager::UpLegRight, &GameManager::UpLegRight_1},
    {"LowLegLeft", &GameManager::LowLegLeft, &GameManager::LowLegLeft_1},
    {"LowLegRight", &GameManager::LowLegRight, &GameManager::LowLegRight_1},
    {"handleft", &GameManager::handleft, &GameManager::handleft_1},
    {"handRight", &GameManager::handRight, &GameManager::handRight_1},
    {"legLeft", &GameManager::legLeft, &GameManager::legLeft_1},
    {"legRight", &GameManager::legRight, &GameManager::legRight_1},
    {"body1", &GameManager::body1, &GameManager::body1_1},
    {"body2", &GameManager::body2, &GameManager::body2_1},
};

// An unwired label is skipped here, so callers need no check of their own.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text)
{
    if (label) {
        label->text = text;
    }
}

void SetColor(const engine::Ref<engine::Image>& image, engine::Color color)
{
    if (image) {
        image->color = color;
    }
}

} // namespace

// The strings are what the visitor sees, separate from the C++ member names. The two actions,
// impactEnergy and the pool are not visited and hold only what code puts there at run time.
void GameManager::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("win", win);
    visitor.Field("listLevelObject", listLevelObject);
    visitor.Field("listObsObject", listObsObject);
    visitor.Field("spawner", spawner);
    visitor.Field("txtCoin", txtCoin);
    visitor.Field("ForceData", ForceData);
    visitor.Field("coinInGame", coinInGame);
    visitor.Field("txtCoinInGame", txtCoinInGame);
    visitor.Field("coinTemplate", coinTemplate);
    visitor.Field("isPlay", isPlay);
    visitor.Field("isPlayFall", isPlayFall);
    visitor.Field("scorce", scorce);
    visitor.Field("xData", xData);
    visitor.Field("yData", yData);
    visitor.Field("btnLeft", btnLeft);
    visitor.Field("BtnRight", BtnRight);
    visitor.Field("bot", bot);
    visitor.Field("valueForce", valueForce);
    visitor.Field("isPressLeft", isPressLeft);
    visitor.Field("isPressRight", isPressRight);
    visitor.Field("colorRed", colorRed);
    visitor.Field("colorWhite", colorWhite);
    visitor.Field("colorGreen", colorGreen);
    visitor.Field("txtPercent", txtPercent);
    visitor.Field("txtPercent_1", txtPercent_1);
    visitor.Field("valuePercent", valuePercent);
    // Two passes keep the first diagram's fields together, ahead of all the "_1" ones.
    for (const DiagramPiece& piece : kDiagram) {
        visitor.Field(piece.name, this->*piece.first);
    }
    for (const DiagramPiece& piece : kDiagram) {
        visitor.Field(std::string(piece.name) + "_1", this->*piece.second);
    }
    visitor.Field("aHead", aHead);
    visitor.Field("aBody", aBody);
    visitor.Field("aHand", aHand);
    visitor.Field("aLeg", aLeg);
}

// The first manager to wake takes Instance. A later one removes its whole object and returns
// before it touches the frame rate.
void GameManager::Awake()
{
    if (!Instance) {
        Instance = this;
    } else if (Instance.Get() != this) {
        // Disabled at once so the duplicate never starts before its object goes.
        SetEnabled(false);
        engine::Destroy(&gameObject());
        return;
    }
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
}

void GameManager::Start()
{
    // The stored map survives a restart only once every lockable map is owned.
    if (GameData::Map_4() == 0 || GameData::Map_5() == 0 || GameData::Map_6() == 0 || GameData::Map_7() == 0) {
        // One unowned map is enough: with Map_4 to Map_7 at 1, 1, 0, 1 the stored map goes back to
        // 0. This has to precede startGame, which is given the stored value.
        GameData::HighestQuiz(0);
    }
    startGame(GameData::HighestQuiz());
    // The pop-ups of a level's hard impacts are built now rather than in the middle of a tumble;
    // where `CoinPopups` shows them, that one keeps its own.
    if (coinTemplate != nullptr && GetComponent<CoinPopups>() == nullptr) {
        m_coins.Prepare(coinTemplate, kCoinsPrepared, &transform(), *this);
    }

    // A text of "45" puts 45 in both xData and GameData. A text that does not parse leaves xData
    // at 0 while GameData gets 30, so xData alone cannot tell a failed parse from a real "0".
    const std::optional<int> inter = ParseInt(RemoteValues::GetString("inter_capping"));
    xData = inter.value_or(0);
    if (inter) {
        engine::Debug::Log("A = " + std::to_string(xData));
        GameData::TimeInterAds(xData);
    } else {
        engine::Debug::Log("B = " + std::to_string(xData));
        GameData::TimeInterAds(kFallbackInterAds);
    }
    // Same scheme as above, with yData and a fallback of 10 seconds.
    const std::optional<int> collapsible = ParseInt(RemoteValues::GetString("collapsible_capping"));
    yData = collapsible.value_or(0);
    if (collapsible) {
        engine::Debug::Log("A222 = " + std::to_string(yData));
        GameData::TimeCollap(yData);
    } else {
        engine::Debug::Log("B222 = " + std::to_string(yData));
        GameData::TimeCollap(kFallbackCollapsible);
    }
}

// Trims the view, then has from_chars read base 10 and requires it to consume the whole text. So "
// 25 " gives 25 and "+7" gives 7, while "3.5" stops at the point and gives nothing.
std::optional<int> GameManager::ParseInt(std::string_view text)
{
    // The cast matters: isspace is undefined for a negative value, which a plain char can hold for
    // bytes above 127.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes a minus but not a plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        // Without the look at the second character, "+-5" would lose its plus and pass as -5. A
        // lone "+" is left in place and fails below.
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // A number such as 3000000000 sets the error code; trailing characters leave `end` short of
    // the text's end.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

UIController* GameManager::UI() const
{
    return SingletonMonoBehavior<UIController>::Instance();
}

void GameManager::startGame(int level)
{
    // Being offline only brings up the panel; the level is spawned all the same.
    if (!UtilGame::IsConnectionNetwork()) {
        UI()->Show(&UIController::panelInternet);
    }
    if (!spawner) {
        engine::Debug::LogError(
            "GameManager.startGame: no spawner is wired; level " + std::to_string(level) + " not spawned");
        return;
    }
    spawner->SpawnEntities(level);
}

// The clear must come first, because it destroys whatever the lists hold and would take a freshly
// spawned layout with it. Without a spawner the level is still cleared.
void GameManager::restartGame(int level)
{
    RemoveLevelObjects();
    if (spawner) {
        spawner->SpawnEntities(level);
    }
}

// Works on Instance rather than on this object, and restarts the map that is stored at the time of
// the press.
void GameManager::btnRestartGame()
{
    if (Instance) {
        Instance->restartGame(GameData::HighestQuiz());
    }
}

void GameManager::nextLevel(int level)
{
    // Valid layouts run from 0 to LayoutCount() - 1, so with 10 layouts level 10 already goes to
    // ResetComingSoon. A missing spawner takes the same way, which stores map 1 and clears the
    // level.
    if (!spawner || level >= spawner->LayoutCount()) {
        ResetComingSoon();
        return;
    }
    RemoveLevelObjects();
    spawner->SpawnEntities(level);
}

void GameManager::ResetComingSoon()
{
    GameData::HighestQuiz(1);
    RemoveLevelObjects();
    if (spawner) {
        spawner->SpawnEntities(1);
    }
}

void GameManager::RemoveLevelObjects()
{
    // Taken out first: a destroyed object's handlers may spawn into the lists again.
    std::vector<engine::Ref<engine::GameObject>> layouts;
    layouts.swap(listLevelObject);
    for (const auto& layout : layouts) {
        engine::Destroy(layout);
    }
    std::vector<engine::Ref<engine::GameObject>> projectiles;
    projectiles.swap(listObsObject);
    for (const auto& projectile : projectiles) {
        engine::Destroy(projectile);
    }
}

// The balance is read at the time of the call, so a later change needs another call to show in
// these labels.
void GameManager::UpdateCoin()
{
    const std::string coins = std::to_string(GameData::Coin());
    for (const auto& label : txtCoin) {
        SetText(label, coins);
    }
}

void GameManager::Reload()
{
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneBuildIndex());
}

void GameManager::OpenScene(int index)
{
    engine::SceneManager::LoadScene(index);
}

void GameManager::Home()
{
    // Erased before the load, so the first scene starts with no stored values.
    engine::PlayerPrefs::DeleteAll();
    engine::SceneManager::LoadScene(0);
}

void GameManager::WinGame()
{
    Invoke(&GameManager::ShowWinPanel, kShowWinDelay);
}

void GameManager::ShowWinPanel()
{
    CancelInvoke();
}

// Repeated calls do nothing, so "Win" is logged once. No method of this class sets the flag back.
void GameManager::Win()
{
    if (!win) {
        engine::Debug::Log("Win");
        win = true;
    }
}

// The press flags are states, not events: a nudge counts as held from here until OffClickLeft or
// ReleaseNudges.
void GameManager::OnClickLeft()
{
    isPressLeft = true;
}
void GameManager::OffClickLeft()
{
    isPressLeft = false;
}
void GameManager::OnClickRight()
{
    isPressRight = true;
}
void GameManager::OffClickRight()
{
    isPressRight = false;
}
void GameManager::ReleaseNudges()
{
    isPressLeft = false;
    isPressRight = false;
}

// The label shows one more than CoinUp(): a value of 2 gives 3.
void GameManager::Spawn_Coin(engine::Vector2 pos)
{
    Spawn_Coin(pos, UtilGame::SaturatingAdd(GameData::CoinUp(), 1));
}

void GameManager::Spawn_Coin(engine::Vector2 pos, int coins)
{
    if (coinTemplate == nullptr) {
        return;
    }
    engine::GameObject* coin = m_coins.Take(coinTemplate, &transform(), *this);
    // If the pool has nothing to give, the pop-up is left out; the payment itself does not depend
    // on it here.
    if (coin == nullptr) {
        return;
    }
    // Set here rather than by the label's Start: a label used again started long ago.
    if (auto* label = coin->GetComponent<CoinFly>()) {
        label->Show(coins);
    }
    coin->transform().SetPosition(pos);
    // Called straight away with the lifetime as its delay, so the pop-up needs no timer in this
    // class.
    m_coins.Release(coin, kCoinLifetime);
}

void GameManager::UpdateCoinIngame()
{
    SetText(txtCoinInGame, std::to_string(coinInGame));
}

// No spawning or clearing method of this class calls this, so the tallies carry over a restartGame
// or nextLevel unless a reset is made as well.
void GameManager::ResetImageBody()
{
    for (const DiagramPiece& piece : kDiagram) {
        SetColor(this->*piece.first, colorWhite);
        SetColor(this->*piece.second, colorWhite);
    }
    // Written directly to match valuePercent, since only Tally derives the text from the number.
    SetPercentLabels("0%");
    valuePercent = 0;
    aHead = 0;
    aBody = 0;
    aHand = 0;
    aLeg = 0;
    impactEnergy.fill(0.0f);
}

void GameManager::SetPercentLabels(const std::string& text)
{
    SetText(txtPercent, text);
    SetText(txtPercent_1, text);
}

// The images come as pointers to members and the zone counter by reference, so one routine serves
// all ten zones. Each call adds 10 however many images it colours: ten zones hit once each make
// 100%. A repeated zone is not detected and would count again, so callers must report a zone once
// per level.
void GameManager::Tally(std::initializer_list<std::pair<ImageField, ImageField>> images, int& counter)
{
    for (const auto& [first, second] : images) {
        SetColor(this->*first, Palette::DiagramHit(colorRed));
        SetColor(this->*second, Palette::DiagramHitSecond(colorGreen));
    }
    valuePercent += 10;
    SetPercentLabels(std::to_string(valuePercent) + "%");
    counter += 1;
}

void GameManager::DameHead()
{
    Tally({{&GameManager::head, &GameManager::head_1}}, aHead);
}

// Two torso images but a single zone: the percentage rises by 10, not 20, and aBody by 1.
void GameManager::DameBody()
{
    Tally({{&GameManager::body1, &GameManager::body1_1}, {&GameManager::body2, &GameManager::body2_1}}, aBody);
}

void GameManager::DameUphandLeft()
{
    Tally({{&GameManager::UpHandLeft, &GameManager::UpHandLeft_1}}, aHand);
}

void GameManager::DameUpHandRight()
{
    Tally({{&GameManager::UpHandRight, &GameManager::UpHandRight_1}}, aHand);
}

// The lower arm and the hand are coloured together and count as one zone, so the four arm methods
// called once each bring aHand to 4.
void GameManager::DameLowHandLeft()
{
    Tally(
        {{&GameManager::LowHandLeft, &GameManager::LowHandLeft_1}, {&GameManager::handleft, &GameManager::handleft_1}},
        aHand);
}

void GameManager::DameLowHandRight()
{
    Tally({{&GameManager::LowHandRight, &GameManager::LowHandRight_1},
              {&GameManager::handRight, &GameManager::handRight_1}},
        aHand);
}

void GameManager::DameUpLegLeft()
{
    Tally({{&GameManager::UpLegLeft, &GameManager::UpLegLeft_1}}, aLeg);
}

void GameManager::DameUpLegRight()
{
    Tally({{&GameManager::UpLegRight, &GameManager::UpLegRight_1}}, aLeg);
}

// As with the arms, the lower leg takes its second image along and still adds one to aLeg.
void GameManager::DameLowLegLeft()
{
    Tally({{&GameManager::LowLegLeft, &GameManager::LowLegLeft_1}, {&GameManager::legLeft, &GameManager::legLeft_1}},
        aLeg);
}

void GameManager::DameLowLegRight()
{
    Tally(
        {{&GameManager::LowLegRight, &GameManager::LowLegRight_1}, {&GameManager::legRight, &GameManager::legRight_1}},
        aLeg);
}
