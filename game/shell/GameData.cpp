/*
 * Generates the accessors of `GameData` from the key list, so a property's declaration, definition
 * and default can't drift apart. The last line expands the list; each entry picks the macro for
 * its kind, which writes a getter and, except for Fixed, a setter. Those bodies go through the
 * small helpers above them or, for floats, straight to `UtilGame`. Nothing is held in memory here,
 * so each getter call reads the store again.
 */
#include "game/shell/GameData.h"

#include "game/shell/UtilGame.h"

#include "engine/log/Log.h"

#include <string>

namespace {

// Part of the storage key of each value, on reads and writes alike. Changing it would make
// existing saves look empty, and every property would fall back to its default.
const std::string kChild = "none";

int ReadInt(const char* key, int defualt)
{
    return UtilGame::GetDataInt(key, defualt, kChild);
}
void WriteInt(const char* key, int value)
{
    UtilGame::SetDataInt(key, value, kChild);
}
bool ReadSwitch(const char* key, bool defualt)
{
    // The default is turned into 1 or 0 first, so a missing key and a stored one pass the same
    // test. A stored 2 reads false, not true.
    return UtilGame::GetDataInt(key, defualt ? 1 : 0, kChild) == 1;
}
void WriteSwitch(const char* key, bool value)
{
    UtilGame::SetDataInt(key, value ? 1 : 0, kChild);
}

int ReadBalance(const char* name, const char* key, int defualt)
{
    // The default goes through the same check as a stored value.
    const int value = ReadInt(key, defualt);
    // No path of the game spends below zero; a negative balance is a damaged or edited store.
    if (value < 0) {
        engine::Debug::LogWarning(std::string("GameData.") + name + ": the stored balance " + std::to_string(value)
            + " is negative; read as 0");
        // Only the returned value is corrected; the store keeps the negative number, so the
        // warning comes back on each read until a new balance is written. With -5 stored, adding
        // 10 through getter and setter stores 10, not 5.
        return 0;
    }
    return value;
}

} // namespace

// Pastes KIND onto the macro name to choose the generator: `X(Announced, Music, "Music", true,
// ...)` becomes `TD_GAME_DATA_DEFINE_Announced(Music, "Music", true)`. The meaning text is
// dropped. A new kind needs a matching macro both here and among the declarations in the header.
#define TD_GAME_DATA_DEFINE(KIND, NAME, KEY, DEFAULT, MEANING) TD_GAME_DATA_DEFINE_##KIND(NAME, KEY, DEFAULT)
// Getter and setter share the property's name and are told apart by their argument: `Sound()`
// reads and `Sound(false)` stores.
#define TD_GAME_DATA_DEFINE_Switch(NAME, KEY, DEFAULT)                                                                 \
    bool GameData::NAME()                                                                                              \
    {                                                                                                                  \
        return ReadSwitch(KEY, DEFAULT);                                                                               \
    }                                                                                                                  \
    void GameData::NAME(bool value)                                                                                    \
    {                                                                                                                  \
        WriteSwitch(KEY, value);                                                                                       \
    }
// Also defines the static action, which the header only declares. The value is stored before the
// action is raised, so a subscriber that calls the getter sees the new value. Subscribers run
// inside the setter, so one that writes the same property again would re-enter it.
#define TD_GAME_DATA_DEFINE_Announced(NAME, KEY, DEFAULT)                                                              \
    engine::Action GameData::On##NAME##Changed;                                                                        \
    bool GameData::NAME()                                                                                              \
    {                                                                                                                  \
        return ReadSwitch(KEY, DEFAULT);                                                                               \
    }                                                                                                                  \
    void GameData::NAME(bool value)                                                                                    \
    {                                                                                                                  \
        WriteSwitch(KEY, value);                                                                                       \
        if (On##NAME##Changed.HasSubscribers()) {                                                                      \
            On##NAME##Changed.Invoke();                                                                                \
        }                                                                                                              \
    }
// No range is enforced in either direction: limits given in the key list, such as 0 to 21 for the
// upgrade levels, are up to the callers.
#define TD_GAME_DATA_DEFINE_Int(NAME, KEY, DEFAULT)                                                                    \
    int GameData::NAME()                                                                                               \
    {                                                                                                                  \
        return ReadInt(KEY, DEFAULT);                                                                                  \
    }                                                                                                                  \
    void GameData::NAME(int value)                                                                                     \
    {                                                                                                                  \
        WriteInt(KEY, value);                                                                                          \
    }
// Generated as a plain integer, so the getter returns an int and, unlike a Switch, passes on a
// stored value other than 0 or 1 unchanged.
#define TD_GAME_DATA_DEFINE_Flag(NAME, KEY, DEFAULT) TD_GAME_DATA_DEFINE_Int(NAME, KEY, DEFAULT)
// `#NAME` hands the property name to the warning, so the log says `GameData.Coin`. The setter
// doesn't check the sign: a negative amount is stored as given and reads as 0 from then on, so
// callers must check the price against the balance before they subtract.
#define TD_GAME_DATA_DEFINE_Balance(NAME, KEY, DEFAULT)                                                                \
    int GameData::NAME()                                                                                               \
    {                                                                                                                  \
        return ReadBalance(#NAME, KEY, DEFAULT);                                                                       \
    }                                                                                                                  \
    void GameData::NAME(int value)                                                                                     \
    {                                                                                                                  \
        WriteInt(KEY, value);                                                                                          \
    }
// With no setter generated, an attempt to write such a property, for example
// `GameData::Character_Gym(0)`, fails to compile.
#define TD_GAME_DATA_DEFINE_Fixed(NAME, KEY, DEFAULT)                                                                  \
    int GameData::NAME()                                                                                               \
    {                                                                                                                  \
        return ReadInt(KEY, DEFAULT);                                                                                  \
    }
// Calls `UtilGame` directly but passes the same `kChild`, so float keys are built with the same
// child name as the integer ones.
#define TD_GAME_DATA_DEFINE_Float(NAME, KEY, DEFAULT)                                                                  \
    float GameData::NAME()                                                                                             \
    {                                                                                                                  \
        return UtilGame::GetDataFloat(KEY, DEFAULT, kChild);                                                           \
    }                                                                                                                  \
    void GameData::NAME(float value)                                                                                   \
    {                                                                                                                  \
        UtilGame::SetDataFloat(KEY, value, kChild);                                                                    \
    }

// Expands to the definitions of all listed properties. It must come after the kind macros, because
// a kind not yet defined here would be left as an unknown name and fail to compile.
TD_GAME_DATA_KEYS(TD_GAME_DATA_DEFINE)
