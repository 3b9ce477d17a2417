#pragma once

#include "engine/core/Action.h"
#include "game/shell/GameDataKeys.h"

/// Everything the game remembers between launches, one typed property per stored value. Each
/// read goes to the store (nothing is cached); each write stores the value and flushes the store
/// before returning. Storage keys are built by `UtilGame` with the child name "none".
/// The properties, their storage keys, kinds and defaults are the list in GameDataKeys.h:
/// `GameData::Coin()` reads the coin balance, `GameData::Coin(250)` stores it, and writing
/// `Music` raises `OnMusicChanged`.
class GameData {
public:
#define TD_GAME_DATA_DECLARE(KIND, NAME, KEY, DEFAULT, MEANING) TD_GAME_DATA_DECLARE_##KIND(NAME)
#define TD_GAME_DATA_DECLARE_Switch(NAME)                                                                              \
    static bool NAME();                                                                                                \
    static void NAME(bool value);
#define TD_GAME_DATA_DECLARE_Announced(NAME)                                                                           \
    static engine::Action On##NAME##Changed; /* raised after every write, whether or not the value changed */          \
    TD_GAME_DATA_DECLARE_Switch(NAME)
#define TD_GAME_DATA_DECLARE_Int(NAME)                                                                                 \
    static int NAME();                                                                                                 \
    static void NAME(int value);
#define TD_GAME_DATA_DECLARE_Flag(NAME) TD_GAME_DATA_DECLARE_Int(NAME)
#define TD_GAME_DATA_DECLARE_Balance(NAME) TD_GAME_DATA_DECLARE_Int(NAME)
#define TD_GAME_DATA_DECLARE_Fixed(NAME) static int NAME();
#define TD_GAME_DATA_DECLARE_Float(NAME)                                                                               \
    static float NAME();                                                                                               \
    static void NAME(float value);

    // One getter (and setter) per line of `TD_GAME_DATA_KEYS`, with its kind, key and default.
    TD_GAME_DATA_KEYS(TD_GAME_DATA_DECLARE)
};

#undef TD_GAME_DATA_DECLARE
#undef TD_GAME_DATA_DECLARE_Switch
#undef TD_GAME_DATA_DECLARE_Announced
#undef TD_GAME_DATA_DECLARE_Int
#undef TD_GAME_DATA_DECLARE_Flag
#undef TD_GAME_DATA_DECLARE_Balance
#undef TD_GAME_DATA_DECLARE_Fixed
#undef TD_GAME_DATA_DECLARE_Float
