#pragma once

#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/PopupPool.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SpawnLevel;
class UIController;

/// The gameplay hub of the main scene: spawns the current map's layout and clears it, holds the
/// level's tallies (coins, damage zones) that the HUD and win screen show, carries the push
/// parameters, and reads the ad pacing values from remote configuration when the scene starts.
/// Reached through `GameManager::Instance`. Every widget field is optional: an unwired label or
/// image is skipped.
class GameManager : public engine::Component {
    TD_COMPONENT(GameManager)
public:
    bool win = false; ///< latch of `Win()`
    static inline engine::Ref<GameManager> Instance;
    std::vector<engine::Ref<engine::GameObject>> listLevelObject; ///< layouts of the current level
    std::vector<engine::Ref<engine::GameObject>> listObsObject; ///< projectiles hazards spawned this level
    engine::Ref<SpawnLevel> spawner;
    engine::Action m_DownAction; ///< push button pressed
    engine::Action m_UpAction; ///< push button released
    std::vector<engine::Ref<engine::Text>> txtCoin; ///< every label of the coin balance
    int ForceData = 0; ///< base push impulse, kg·unit/s
    int coinInGame = 0; ///< coins collected this level
    engine::Ref<engine::Text> txtCoinInGame;
    engine::Template* coinTemplate = nullptr; ///< the "+N" pop-up of a hard impact
    bool isPlay = false; ///< launched and not yet at rest
    bool isPlayFall = false; ///< one-shot: the rest detector should arm
    int scorce = 0; ///< lifetime impacts as of the last rest
    int xData = 0; ///< last parse of "inter_capping"
    int yData = 0; ///< last parse of "collapsible_capping"
    engine::Ref<engine::Button> btnLeft;
    engine::Ref<engine::Button> BtnRight;
    engine::Ref<engine::GameObject> bot; ///< HUD group hidden when the body rests
    int valueForce = 0; ///< power meter bonus, kg·unit/s
    bool isPressLeft = false;
    bool isPressRight = false;
    engine::Color colorRed;
    engine::Color colorWhite;
    engine::Color colorGreen;
    engine::Ref<engine::Text> txtPercent;
    engine::Ref<engine::Text> txtPercent_1;
    int valuePercent = 0; ///< damage percentage of the level
    // The first damage diagram.
    engine::Ref<engine::Image> head, UpHandLeft, UpHandRight, LowHandLeft, LowHandRight, UpLegLeft, UpLegRight,
        LowLegLeft, LowLegRight, handleft, handRight, legLeft, legRight, body1, body2;
    // The second damage diagram (the win screen's).
    engine::Ref<engine::Image> head_1, UpHandLeft_1, UpHandRight_1, LowHandLeft_1, LowHandRight_1, UpLegLeft_1,
        UpLegRight_1, LowLegLeft_1, LowLegRight_1, handleft_1, handRight_1, legLeft_1, legRight_1, body1_1, body2_1;
    int aHead = 0; ///< zones hit this level: head (0..1)
    int aBody = 0; ///< torso (0..1)
    int aHand = 0; ///< arms (0..4)
    int aLeg = 0; ///< legs (0..4)
    static constexpr int kPartCount = 12; ///< body parts, by `BodyPlayer` value
    /// Kinetic energy of every hard impact this level, summed per body part (index: the part's
    /// `BodyPlayer` value); the win screen's heat map reads it. Cleared with the diagrams.
    std::array<float, kPartCount> impactEnergy{};

    void Fields(engine::FieldVisitor& visitor) override;
    void Awake() override;
    void Start() override;

    /// The panel hub.
    UIController* UI() const;

    /// Shows the no-connection panel when offline, then spawns layout `level`. Never clears.
    void startGame(int level);
    /// Clears the level, then spawns layout `level`.
    void restartGame(int level);
    void btnRestartGame();
    /// Clears and spawns layout `level`; past the last layout, `ResetComingSoon()`.
    void nextLevel(int level);
    /// Map index 1, clears, spawns layout 1.
    void ResetComingSoon();
    /// Destroys every spawned layout and projectile (at the end of the frame) and empties both lists.
    void RemoveLevelObjects();
    /// Every coin balance label shows `GameData::Coin()`.
    void UpdateCoin();
    void Reload();
    void OpenScene(int index);
    /// Erases the whole store, then loads the first scene of the build.
    void Home();
    void WinGame();
    void ShowWinPanel();
    void Win();

    // Nudge buttons, press and release.
    void OnClickLeft();
    void OffClickLeft();
    void OnClickRight();
    void OffClickRight();
    /// Lets go of both nudges. A button that hides while held never sees its release, so
    /// whatever hides the nudge buttons, and the HUD as it opens, calls this; otherwise a nudge
    /// held as the body came to rest would push the next level's body with no finger down.
    void ReleaseNudges();

    /// The coin pop-up at `pos` (world units), gone 0.5 s later.
    void Spawn_Coin(engine::Vector2 pos);
    /// As above, the label showing `coins` (what the impact paid).
    void Spawn_Coin(engine::Vector2 pos, int coins);
    static constexpr float kCoinLifetime = 0.5f; ///< seconds a `Spawn_Coin` pop-up stays up
    void UpdateCoinIngame();
    /// Both diagrams white, both labels "0%", percentage, zone counters and impact energies 0.
    void ResetImageBody();

    // Zone tallies of a part's first hard impact.
    void DameHead();
    void DameBody();
    void DameUphandLeft();
    void DameUpHandRight();
    void DameLowHandLeft();
    void DameLowHandRight();
    void DameUpLegLeft();
    void DameUpLegRight();
    void DameLowLegLeft();
    void DameLowLegRight();

    /// Parses a remote text as a decimal 32-bit integer: optional sign, white space around
    /// allowed; nothing for an empty, fractional, non-numeric or out-of-range text.
    static std::optional<int> ParseInt(std::string_view text);

private:
    using ImageField = engine::Ref<engine::Image> GameManager::*;
    /// Colours the first diagram's `images` red and their "_1" twins green (or their colour-blind
    /// stand-ins, `Palette`), adds 10 to the
    /// percentage, refreshes both labels and counts the zone.
    void Tally(std::initializer_list<std::pair<ImageField, ImageField>> images, int& counter);
    void SetPercentLabels(const std::string& text);

    PopupPool m_coins; ///< the pop-ups of `Spawn_Coin`
};
