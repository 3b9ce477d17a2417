#include "game/entry/Game.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scenario/ScenarioDriver.h"
#include "engine/scenario/ScenarioPath.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/shell/GameData.h"
#include "game/shell/UtilGame.h"
#include "platform/FullScreenAdPresenter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iomanip>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kScreenTimeout = 30.0; ///< seconds a screen may take to come up
constexpr double kTumbleLimit = 60.0; ///< seconds of tumbling before the player skips
constexpr double kLeaderboardTimeout = 20.0; ///< after the skip
constexpr double kVideoTimeout = 12.0; ///< a rewarded video that never comes
constexpr int kMaps = 7;

engine::GameObject* Find(const std::string& path)
{
    return engine::ScenarioPath::Find(path);
}

bool Visible(const std::string& path)
{
    const engine::GameObject* object = Find(path);
    return object != nullptr && object->ActiveInHierarchy();
}

/// Visible and willing to be touched, as a player's finger would find it.
bool Touchable(const std::string& path)
{
    engine::GameObject* object = Find(path);
    if (object == nullptr || !object->ActiveInHierarchy()) {
        return false;
    }
    const auto* control = object->GetComponent<engine::IPointerTarget>();
    return control != nullptr && control->IsInteractable();
}

std::string TextOf(const std::string& path)
{
    const engine::GameObject* object = Find(path);
    const auto* label = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
    return label != nullptr ? label->text : std::string();
}

/// The number a label shows, or nothing when it shows something else ("MAX").
std::optional<int> NumberOf(const std::string& path)
{
    const std::string text = TextOf(path);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

/// One level as the summary reports it.
struct LevelReport {
    int map = 0; ///< 1 to 7
    int impacts = 0; ///< hard impacts during the level
    int coinsPaid = 0; ///< credited by the win screen
    bool collected = false; ///< the multiplier was collected (else declined)
    int damage = 0; ///< percent
    double seconds = 0.0; ///< game time from the release to the leaderboard
    bool skipped = false;
    std::string note; ///< a map picked in the shop, unlocked or given up
};

/// What the summary adds up over the levels played.
struct Totals {
    int levels = 0;
    int impacts = 0;
    int coins = 0;
    int damage = 0; ///< percent, summed
    double seconds = 0.0;
    std::set<int> maps; ///< one entry per map played

    void Add(const LevelReport& report)
    {
        levels = UtilGame::SaturatingAdd(levels, 1);
        impacts = UtilGame::SaturatingAdd(impacts, report.impacts);
        coins = UtilGame::SaturatingAdd(coins, report.coinsPaid);
        damage = UtilGame::SaturatingAdd(damage, report.damage);
        seconds += report.seconds;
        maps.insert(report.map);
    }
};

/// Plays levels the way a player would: everything goes through the controls on screen, with
/// the scenario driver's taps, presses and waits, and full-screen ads are sat through or closed.
class Autoplayer {
public:
    Autoplayer(const AutoplayRun& run, std::ostream& out, std::ostream& err)
        : m_run(run)
        , m_out(out)
        , m_err(err)
        , m_driver(out, err, DriverOptions(run), run.step)
        , m_random(run.seed)
    {
    }

    int Run()
    {
        // Totals, not a list of the levels: a run of any length holds the same.
        Totals totals;
        for (int level = 1; level <= m_run.levels; ++level) {
            LevelReport report;
            if (!PlayLevel(report)) {
                return 1;
            }
            Print(level, report);
            totals.Add(report);
        }
        Summary(totals);
        return 0;
    }

private:
    enum class Outcome { Done, TimedOut, Failed };

    static engine::ScenarioOptions DriverOptions(const AutoplayRun& run)
    {
        engine::ScenarioOptions scenario;
        scenario.frameSeconds = run.frameSeconds;
        scenario.logAfter = run.logStart;
        return scenario;
    }

    bool Do(const std::string& command) { return m_driver.RunLine(command, ++m_line); }
    /// Reports a step that cannot go on, as a script's failed command would be.
    bool Fail(const std::string& reason)
    {
        m_err << "FAIL autoplay: " << reason << '\n';
        return false;
    }

    double Chance() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
    double Between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }

    /// What comes up over the game on its own: the consent form (accepted), the no-connection
    /// panel (closed once the network is back) and full-screen ads.
    bool HandleInterruptions()
    {
        if (Touchable("ConsentForm/ConsentAccept")) {
            return Do("tap ConsentForm/ConsentAccept");
        }
        if (Visible("PanelNoInternet")
            && engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable
            && Touchable("PanelNoInternet/BtnExit")) {
            return Do("tap PanelNoInternet/BtnExit");
        }
        return HandleAd();
    }

    /// Sits through whatever full-screen ad is up: a rewarded video to its end, anything else
    /// for a moment; then closes it.
    bool HandleAd()
    {
        auto& presenter = platform::FullScreenAdPresenter::Instance();
        if (!presenter.IsShowing() || !Touchable("AdOverlay/AdClose")) {
            m_adSeenFor = 0.0;
            return true;
        }
        m_adSeenFor += m_run.frameSeconds;
        const bool watched = presenter.Current().rewarded ? presenter.Remaining() <= 0.0f : m_adSeenFor >= 1.5;
        if (!watched) {
            return true;
        }
        m_adSeenFor = 0.0;
        return Do("tap AdOverlay/AdClose");
    }

    /// Advances frame by frame, minding ads, until `done` holds or `seconds` have passed.
    Outcome Until(const std::function<bool()>& done, double seconds)
    {
        const auto frames = static_cast<long>(std::ceil(seconds / m_run.frameSeconds));
        for (long frame = 0; frame < frames; ++frame) {
            if (done()) {
                return Outcome::Done;
            }
            if (!HandleInterruptions() || !Do("frames 1")) {
                return Outcome::Failed;
            }
        }
        return done() ? Outcome::Done : Outcome::TimedOut;
    }

    bool Wait(double seconds)
    {
        return Until([] { return false; }, seconds) != Outcome::Failed;
    }

    /// Waits for `path` to be touchable; a screen that never comes fails like the script would.
    bool WaitForControl(const std::string& path, double seconds = kScreenTimeout)
    {
        const Outcome outcome = Until([&path] { return Touchable(path); }, seconds);
        if (outcome == Outcome::TimedOut) {
            return Fail(path + " did not come up within " + std::to_string(static_cast<int>(seconds)) + " s");
        }
        return outcome == Outcome::Done;
    }

    bool PlayLevel(LevelReport& report)
    {
        if (!WaitForControl("PaneHome/BtnPush")) {
            return false;
        }
        if (!Shop(report)) {
            return false;
        }
        // Without a layout the push launches nothing and the run would only skip and shop. Coming
        // back from a shop spawns the level again a frame or so later.
        if (Until([] { return LevelSpawned(); }, 1.0) != Outcome::Done) {
            return Fail("no level to play: map " + std::to_string(CurrentMap()) + " has no layout (the log says why)");
        }
        report.map = CurrentMap();
        m_played.insert(report.map);
        const int impactsBefore = GameData::ScorceData();

        // Hold the push for a while: the meter swings, and its zone at the release counts.
        if (!Do("press PaneHome/BtnPush") || !Wait(Between(0.3, 2.6)) || !Do("release PaneHome/BtnPush")) {
            return false;
        }
        const double released = engine::Time::GameTime();
        Outcome rest = Until([] { return Visible("PaneLeaderBoard"); }, kTumbleLimit);
        if (rest == Outcome::TimedOut && Touchable("PanelGamePlay/BtnSkip")) {
            report.skipped = true;
            if (!Do("tap PanelGamePlay/BtnSkip")) {
                return false;
            }
            rest = Until([] { return Visible("PaneLeaderBoard"); }, kLeaderboardTimeout);
        }
        if (rest != Outcome::Done) {
            return rest == Outcome::TimedOut ? Fail("the leaderboard did not come up after the level") : false;
        }
        report.seconds = engine::Time::GameTime() - released;
        report.impacts = UtilGame::SaturatingSubtract(GameData::ScorceData(), impactsBefore);
        if (const GameManager* game = GameManager::Instance.Get()) {
            report.damage = game->valuePercent;
        }

        if (!WaitForControl("PaneLeaderBoard/btnNext") || !Wait(Between(0.2, 1.0))
            || !Do("tap PaneLeaderBoard/btnNext")) {
            return false;
        }
        return WinScreen(report) && AfterWin(report);
    }

    /// Collects the multiplier about half the time (sitting through the video), else declines.
    bool WinScreen(LevelReport& report)
    {
        if (!WaitForControl("PaneWin/BtnCollect") || !Wait(Between(0.4, 2.4))) {
            return false;
        }
        const int before = GameData::Coin();
        if (Chance() < 0.5) {
            if (!Do("tap PaneWin/BtnCollect")) {
                return false;
            }
            const Outcome paid = Until([] { return !Visible("PaneWin"); }, kVideoTimeout);
            if (paid == Outcome::Failed) {
                return false;
            }
            report.collected = paid == Outcome::Done;
        }
        if (!report.collected) {
            // No video came (or none was asked for): take the plain coins.
            if (!WaitForControl("PaneWin/BtnNext") || !Do("tap PaneWin/BtnNext")) {
                return false;
            }
        }
        report.coinsPaid = UtilGame::SaturatingSubtract(GameData::Coin(), before);
        return true;
    }

    /// A locked map came up: watch its videos (trying again when one does not come), else give it
    /// up for map 1.
    bool AfterWin(LevelReport& report)
    {
        if (Until([] { return Visible("PaneHome") || Visible("PanelUnlockMap"); }, 2.0) == Outcome::Failed) {
            return false;
        }
        static const char* const kVideoButtons[]
            = {"item4/BtnCoin", "item5/BtnCoin5", "item6/BtnCoin6", "item7/BtnCoin7"};
        const int lockedBefore = LockedMaps();
        for (int attempt = 0; attempt < 8 && Visible("PanelUnlockMap"); ++attempt) {
            std::string button;
            for (const char* candidate : kVideoButtons) {
                if (Touchable(std::string("PanelUnlockMap/") + candidate)) {
                    button = std::string("PanelUnlockMap/") + candidate;
                }
            }
            if (button.empty() || !Do("tap " + button)) {
                break;
            }
            const int counted = VideosCounted();
            if (Until([counted] { return !Visible("PanelUnlockMap") || VideosCounted() != counted; }, kVideoTimeout)
                == Outcome::Failed) {
                return false;
            }
            if (Visible("PanelUnlockMap") && VideosCounted() == counted && !Wait(2.0)) {
                return false; // no video came this time; try again in a moment
            }
        }
        if (Visible("PanelUnlockMap") && Touchable("PanelUnlockMap/BtnExit")) {
            report.note = "gave up a locked map";
            if (!Do("tap PanelUnlockMap/BtnExit")) {
                return false;
            }
        } else if (LockedMaps() < lockedBefore) {
            report.note = "unlocked map " + std::to_string(CurrentMap());
        }
        return true;
    }

    /// The current map's number, 1 for map 1 (the stored index may be anything).
    static int CurrentMap() { return UtilGame::SaturatingAdd(GameData::HighestQuiz(), 1); }

    static bool LevelSpawned()
    {
        const GameManager* game = GameManager::Instance.Get();
        if (game == nullptr) {
            return false;
        }
        return std::any_of(game->listLevelObject.begin(), game->listLevelObject.end(),
            [](const engine::Ref<engine::GameObject>& layout) { return layout && !layout->IsDestroying(); });
    }

    static int LockedMaps()
    {
        return (GameData::Map_4() == 0) + (GameData::Map_5() == 0) + (GameData::Map_6() == 0)
            + (GameData::Map_7() == 0);
    }

    static int VideosCounted()
    {
        return GameData::UnlockVideoMap4() + GameData::UnlockVideoMap5() + GameData::UnlockVideoMap6()
            + GameData::UnlockVideoMap7();
    }

    /// On the home screen: buys the upgrades it can afford, and now and then picks another open
    /// map in the map shop.
    bool Shop(LevelReport& report)
    {
        static const std::pair<const char*, const char*> kUpgrades[]
            = {{"BtnUpdatePower", "txtCoinPower"}, {"BtnUpdateCoin", "txtCoinMoney"}};
        for (const auto& [button, price] : kUpgrades) {
            // Only what the balance can pay for: a tap on a dearer one would open the coin shop.
            const std::optional<int> cost = NumberOf(std::string("PaneHome/") + price);
            if (cost && GameData::Coin() > *cost && Chance() < 0.7 && !Do(std::string("tap PaneHome/") + button)) {
                return false;
            }
        }
        // When the cycle comes back to a map played already, now and then an open map not played
        // yet in this run is picked in the map shop.
        const bool replay = m_played.count(CurrentMap()) > 0;
        if (replay && Chance() < 0.5 && Touchable("PaneHome/BtnShopMap")) {
            if (!Do("tap PaneHome/BtnShopMap") || !Wait(0.5)) {
                return false;
            }
            std::vector<int> fresh;
            for (int map = 1; map <= kMaps; ++map) {
                if (m_played.count(map) == 0 && map != CurrentMap()
                    && Touchable("PanelShopMap/btnFreeMap" + std::to_string(map))) {
                    fresh.push_back(map);
                }
            }
            if (!fresh.empty()) {
                const int map = fresh[std::uniform_int_distribution<std::size_t>(0, fresh.size() - 1)(m_random)];
                report.note = "picked map " + std::to_string(map) + " in the shop";
                if (!Do("tap PanelShopMap/btnFreeMap" + std::to_string(map))) {
                    return false;
                }
            } else if (Touchable("PanelShopMap/BtnBack") && !Do("tap PanelShopMap/BtnBack")) {
                return false;
            }
            return WaitForControl("PaneHome/BtnPush");
        }
        return true;
    }

    void Print(int level, const LevelReport& report)
    {
        std::ostringstream line;
        line << "level " << level << ": map " << report.map << ", " << report.impacts << " hard impacts, "
             << report.coinsPaid << " coins paid (" << (report.collected ? "collected" : "declined") << "), damage "
             << report.damage << "%, " << std::fixed << std::setprecision(1) << report.seconds << " s"
             << (report.skipped ? " (skipped)" : "");
        // What the home screen offers next, for the balance report's economy curve.
        const auto price = [](const char* label) {
            const std::optional<int> cost = NumberOf(std::string("PaneHome/") + label);
            return cost ? std::to_string(*cost) : std::string("none");
        };
        line << ", balance " << GameData::Coin() << ", power level " << GameData::CoinPowerData() << " (next "
             << price("txtCoinPower") << "), income level " << GameData::CoinMoneyData() << " (next "
             << price("txtCoinMoney") << ")";
        if (!report.note.empty()) {
            line << "; " << report.note;
        }
        m_out << line.str() << '\n';
    }

    void Summary(const Totals& totals)
    {
        const int count = totals.levels;
        std::ostringstream line;
        line << "summary: " << count << " levels on " << totals.maps.size() << " maps, " << totals.impacts
             << " hard impacts, " << totals.coins << " coins paid, average damage "
             << (count > 0 ? totals.damage / count : 0) << "%, " << std::fixed << std::setprecision(1) << totals.seconds
             << " s of play; balance " << GameData::Coin() << ", power level " << GameData::CoinPowerData()
             << ", income level " << GameData::CoinMoneyData();
        m_out << line.str() << '\n';
    }

    const AutoplayRun& m_run;
    std::ostream& m_out;
    std::ostream& m_err;
    engine::ScenarioDriver m_driver;
    std::mt19937 m_random;
    int m_line = 0;
    double m_adSeenFor = 0.0; ///< seconds the current non-rewarded ad has been up
    std::set<int> m_played; ///< maps played so far in this run
};

} // namespace

int RunAutoplay(const AutoplayRun& run, std::ostream& out, std::ostream& err)
{
    return Autoplayer(run, out, err).Run();
}
