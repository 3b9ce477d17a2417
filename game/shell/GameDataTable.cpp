/*
 * Gives access to the stored properties by name, generated from the same key list as `GameData`.
 * The table pairs each name with a reader function, and `Read` searches it.
 */
#include "game/shell/GameDataTable.h"

#include "engine/scenario/ScenarioHooks.h"
#include "game/shell/GameData.h"

namespace {

// The getter's return type picks the overload; without this one a bool would convert to int and
// print as 1 or 0.
std::string Format(bool value)
{
    return value ? "true" : "false";
}
std::string Format(int value)
{
    return std::to_string(value);
}
std::string Format(float value)
{
    return engine::FormatScenarioNumber(value);
}

} // namespace

const std::vector<GameDataTable::Property>& GameDataTable::All()
{
// The lambda captures nothing, so it converts to the plain function pointer in `Property`. It
// calls the getter when run, so the table never holds stale values.
#define TD_GAME_DATA_PROPERTY(KIND, NAME, KEY, DEFAULT, MEANING) {#NAME, [] { return Format(GameData::NAME()); }},
    static const std::vector<Property> properties = {TD_GAME_DATA_KEYS(TD_GAME_DATA_PROPERTY)};
#undef TD_GAME_DATA_PROPERTY
    return properties;
}

std::optional<std::string> GameDataTable::Read(std::string_view name)
{
    for (const Property& property : All()) {
        // Matches the whole property name, case included: `ScorceData` is found, its storage key
        // `scorce` is not.
        if (name == property.name) {
            return property.read();
        }
    }
    return std::nullopt;
}
