#pragma once

// Every value the game stores between launches, one line each: the one place that names a
// property, its storage key, its kind and its default. `GameData`'s accessors, the scenario
// driver's `pref NAME` and `GameDataTable` are all generated from this list.
//
//   X(KIND, NAME, "storage key", DEFAULT, "meaning")
//
// NAME is the property (`GameData::NAME()`, `GameData::NAME(value)`, `pref NAME`); the storage
// key is the name before "_none_" and the application identifier. A stored key must never
// change: saves hold it. KIND is one of
//   Switch     bool stored as 1 or 0; reads true only when the stored integer is exactly 1
//   Announced  a Switch whose every write then raises `GameData::On<NAME>Changed`
//   Int        32-bit integer
//   Flag       32-bit integer used as no (0) or yes (1)
//   Balance    integer that no path spends below zero: a stored negative reads 0, with a warning
//   Fixed      integer with a getter only (the game never writes it)
//   Float      32-bit float
//
// Adding a stored value is one line here, in the order the properties should list.
#define TD_GAME_DATA_KEYS(X)                                                                                           \
    X(Announced, Music, "Music", true, "background music on")                                                          \
    X(Switch, Sound, "Sound", true, "sound effects on")                                                                \
    X(Switch, Vibrate, "Vibrate", true, "vibration switch of the settings panel")                                      \
    X(Switch, ReduceMotion, "ReduceMotion", false, "reduced motion: no hit-stop, no camera shake, no hazard flashes")  \
    X(Switch, SlowMeter, "SlowMeter", false,                                                                           \
        "slower power meter: the needle swings at Accessibility::kSlowMeterSpeed")                                     \
    X(Switch, ColorBlind, "ColorBlind", false, "colour-blind-safe palette for the diagrams, heat map and bands")       \
    X(Switch, LargeText, "LargeText", false, "larger text: labels at Accessibility::kLargeTextScale where they fit")   \
    X(Flag, Tutorial, "Tutorial", 0, "1 once the play HUD has shown its first-time hint")                              \
    X(Int, HighestQuiz, "HighestQuiz", 0, "index of the current map and of the level layout to spawn (0 to 6)")        \
    X(Balance, Coin, "Coin", 100, "the coin balance")                                                                  \
    X(Int, UnlockVideoMap4, "UnlockVideoMap4", 0, "rewarded videos watched towards map 4")                             \
    X(Int, UnlockVideoMap5, "UnlockVideoMap5", 0, "rewarded videos watched towards map 5")                             \
    X(Int, UnlockVideoMap6, "UnlockVideoMap6", 0, "rewarded videos watched towards map 6")                             \
    X(Int, UnlockVideoMap7, "UnlockVideoMap7", 0, "rewarded videos watched towards map 7")                             \
    X(Int, UnlockVideoSoccer, "UnlockVideoSoccer", 0, "rewarded videos watched towards the soccer skin")               \
    X(Int, UnlockVideoClown, "UnlockVideoClown", 0, "rewarded videos watched towards the clown skin")                  \
    X(Int, UnlockVideoSuit, "UnlockVideoSuit", 0, "rewarded videos watched towards the suit skin")                     \
    X(Int, UnlockVideoNormal, "UnlockVideoNormal", 0, "rewarded videos watched towards the normal skin")               \
    X(Float, ValueFar, "ValueFar", 0.0f, "level of the win screen's progress bar")                                     \
    X(Int, Character, "Character", 0, "selected skin, an index into the level's characters (0: gym)")                  \
    X(Flag, Character_Soccer, "Character_Soccer", 0, "soccer skin owned")                                              \
    X(Flag, Character_Clown, "Character_Clown", 0, "clown skin owned")                                                 \
    X(Fixed, Character_Gym, "Character_Gym", 1, "gym skin owned; reads 1 unless the store holds another value")        \
    X(Flag, Character_Suit, "Character_Suit", 0, "suit skin owned")                                                    \
    X(Flag, Character_Normal, "Character_Normal", 0, "normal skin owned")                                              \
    X(Int, Rank, "Rank", 900, "the player's place in the rank leaderboard")                                            \
    X(Int, NumberBone, "NumberBone", 0, "the impact figure shown for the player in the rank leaderboard")              \
    X(Int, TimeCollap, "TimeCollap", 0, "capping period of the collapsible banner, seconds")                           \
    X(Int, TimeInterAds, "TimeInterAds", 0, "minimum period between interstitials, seconds")                           \
    X(Flag, Map_4, "Map_4", 0, "map 4 owned")                                                                          \
    X(Flag, Map_5, "Map_5", 0, "map 5 owned")                                                                          \
    X(Flag, Map_6, "Map_6", 0, "map 6 owned")                                                                          \
    X(Flag, Map_7, "Map_7", 0, "map 7 owned")                                                                          \
    X(Int, ForceData, "ForceData", 5000, "base push force of the current power level (impulse)")                       \
    X(Int, CoinPowerData, "CoinPowerData", 0, "push power upgrade level, 0 to 21")                                     \
    X(Int, CoinMoneyData, "CoinMoneyData", 0, "coin income upgrade level, 0 to 21")                                    \
    X(Int, CoinUp, "CoinUp", 5, "income step: every hard impact pays CoinUp + 1 coins")                                \
    X(Int, ScorceData, "scorce", 0, "lifetime count of hard impacts; never reset")
