#pragma once

#include "engine/core/Action.h"

/// Everything the game remembers between launches, one typed property per stored value. Each
/// read goes to the store (nothing is cached); each write stores the value and flushes the store
/// before returning. Storage keys are built by `UtilGame` with the child name "none".
/// Flags are integers used as yes (1) or no (0); the three switches are booleans stored as 1/0
/// that read true only when the stored integer is exactly 1.
class GameData {
public:
    /// Raised after every write of `Music`, whether or not the value changed.
    static engine::Action OnMusicChanged;

    static bool Music(); ///< background music on; default true
    static void Music(bool value);
    static bool Sound(); ///< sound effects on; default true
    static void Sound(bool value);
    static bool Vibrate(); ///< vibration switch of the settings panel; default true
    static void Vibrate(bool value);
    /// Reduced motion: no hit-stop, no camera shake and no hazard flashes. Off unless the stored integer is exactly 1
    /// (unlike the three switches, which default on); a stored value other than 0 or 1 reads off.
    static bool ReduceMotion();
    static void ReduceMotion(bool value);
    /// Slower power meter: the needle swings at `Accessibility::kSlowMeterSpeed` of its speed;
    /// the zones keep their angles. Off unless the stored integer is exactly 1.
    static bool SlowMeter();
    static void SlowMeter(bool value);
    /// Colour-blind-safe palette for the damage diagrams, the heat map and the multiplier
    /// bands (`Palette`). Off unless the stored integer is exactly 1.
    static bool ColorBlind();
    static void ColorBlind(bool value);
    /// Larger text: labels draw at `Accessibility::kLargeTextScale` where they fit. Off unless
    /// the stored integer is exactly 1.
    static bool LargeText();
    static void LargeText(bool value);
    static int Tutorial(); ///< 1 once the play HUD has shown its first-time hint; default 0
    static void Tutorial(int value);
    static int HighestQuiz(); ///< index of the current map and of the level layout to spawn (0 to 6); default 0
    static void HighestQuiz(int value);
    static int Coin(); ///< the coin balance; default 100
    static void Coin(int value);
    static int UnlockVideoMap4(); ///< rewarded videos watched towards map 4; default 0
    static void UnlockVideoMap4(int value);
    static int UnlockVideoMap5(); ///< rewarded videos watched towards map 5; default 0
    static void UnlockVideoMap5(int value);
    static int UnlockVideoMap6(); ///< rewarded videos watched towards map 6; default 0
    static void UnlockVideoMap6(int value);
    static int UnlockVideoMap7(); ///< rewarded videos watched towards map 7; default 0
    static void UnlockVideoMap7(int value);
    static int UnlockVideoSoccer(); ///< rewarded videos watched towards the soccer skin; default 0
    static void UnlockVideoSoccer(int value);
    static int UnlockVideoClown(); ///< rewarded videos watched towards the clown skin; default 0
    static void UnlockVideoClown(int value);
    static int UnlockVideoSuit(); ///< rewarded videos watched towards the suit skin; default 0
    static void UnlockVideoSuit(int value);
    static int UnlockVideoNormal(); ///< rewarded videos watched towards the normal skin; default 0
    static void UnlockVideoNormal(int value);
    static float ValueFar(); ///< level of the win screen's progress bar; default 0
    static void ValueFar(float value);
    static int Character(); ///< selected skin, an index into the level's characters (0: gym); default 0
    static void Character(int value);
    static int Character_Soccer(); ///< soccer skin owned (flag); default 0
    static void Character_Soccer(int value);
    static int Character_Clown(); ///< clown skin owned (flag); default 0
    static void Character_Clown(int value);
    static int Character_Gym(); ///< gym skin owned (flag); read-only; default 1
    static int Character_Suit(); ///< suit skin owned (flag); default 0
    static void Character_Suit(int value);
    static int Character_Normal(); ///< normal skin owned (flag); default 0
    static void Character_Normal(int value);
    static int Rank(); ///< the player's place in the rank leaderboard; default 900
    static void Rank(int value);
    static int NumberBone(); ///< the impact figure shown for the player in the rank leaderboard; default 0
    static void NumberBone(int value);
    static int TimeCollap(); ///< capping period of the collapsible banner, seconds; default 0
    static void TimeCollap(int value);
    static int TimeInterAds(); ///< minimum period between interstitials, seconds; default 0
    static void TimeInterAds(int value);
    static int Map_4(); ///< map 4 owned (flag); default 0
    static void Map_4(int value);
    static int Map_5(); ///< map 5 owned (flag); default 0
    static void Map_5(int value);
    static int Map_6(); ///< map 6 owned (flag); default 0
    static void Map_6(int value);
    static int Map_7(); ///< map 7 owned (flag); default 0
    static void Map_7(int value);
    static int ForceData(); ///< base push force of the current power level (impulse); default 5000
    static void ForceData(int value);
    static int CoinPowerData(); ///< push power upgrade level, 0 to 21; default 0
    static void CoinPowerData(int value);
    static int CoinMoneyData(); ///< coin income upgrade level, 0 to 21; default 0
    static void CoinMoneyData(int value);
    static int CoinUp(); ///< income step: every hard impact pays CoinUp + 1 coins; default 5
    static void CoinUp(int value);
    static int ScorceData(); ///< lifetime count of hard impacts; never reset; default 0
    static void ScorceData(int value);
};
