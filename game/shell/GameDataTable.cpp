#include "game/shell/GameDataTable.h"

#include "engine/scenario/ScenarioHooks.h"
#include "game/shell/GameData.h"

const std::vector<GameDataTable::Property>& GameDataTable::All()
{
    static const std::vector<Property> properties = {
        {"Music", [] { return std::string(GameData::Music() ? "true" : "false"); }},
        {"Sound", [] { return std::string(GameData::Sound() ? "true" : "false"); }},
        {"Vibrate", [] { return std::string(GameData::Vibrate() ? "true" : "false"); }},
        {"ReduceMotion", [] { return std::string(GameData::ReduceMotion() ? "true" : "false"); }},
        {"SlowMeter", [] { return std::string(GameData::SlowMeter() ? "true" : "false"); }},
        {"ColorBlind", [] { return std::string(GameData::ColorBlind() ? "true" : "false"); }},
        {"LargeText", [] { return std::string(GameData::LargeText() ? "true" : "false"); }},
        {"Tutorial", [] { return std::to_string(GameData::Tutorial()); }},
        {"HighestQuiz", [] { return std::to_string(GameData::HighestQuiz()); }},
        {"Coin", [] { return std::to_string(GameData::Coin()); }},
        {"UnlockVideoMap4", [] { return std::to_string(GameData::UnlockVideoMap4()); }},
        {"UnlockVideoMap5", [] { return std::to_string(GameData::UnlockVideoMap5()); }},
        {"UnlockVideoMap6", [] { return std::to_string(GameData::UnlockVideoMap6()); }},
        {"UnlockVideoMap7", [] { return std::to_string(GameData::UnlockVideoMap7()); }},
        {"UnlockVideoSoccer", [] { return std::to_string(GameData::UnlockVideoSoccer()); }},
        {"UnlockVideoClown", [] { return std::to_string(GameData::UnlockVideoClown()); }},
        {"UnlockVideoSuit", [] { return std::to_string(GameData::UnlockVideoSuit()); }},
        {"UnlockVideoNormal", [] { return std::to_string(GameData::UnlockVideoNormal()); }},
        {"ValueFar", [] { return engine::FormatScenarioNumber(GameData::ValueFar()); }},
        {"Character", [] { return std::to_string(GameData::Character()); }},
        {"Character_Soccer", [] { return std::to_string(GameData::Character_Soccer()); }},
        {"Character_Clown", [] { return std::to_string(GameData::Character_Clown()); }},
        {"Character_Gym", [] { return std::to_string(GameData::Character_Gym()); }},
        {"Character_Suit", [] { return std::to_string(GameData::Character_Suit()); }},
        {"Character_Normal", [] { return std::to_string(GameData::Character_Normal()); }},
        {"Rank", [] { return std::to_string(GameData::Rank()); }},
        {"NumberBone", [] { return std::to_string(GameData::NumberBone()); }},
        {"TimeCollap", [] { return std::to_string(GameData::TimeCollap()); }},
        {"TimeInterAds", [] { return std::to_string(GameData::TimeInterAds()); }},
        {"Map_4", [] { return std::to_string(GameData::Map_4()); }},
        {"Map_5", [] { return std::to_string(GameData::Map_5()); }},
        {"Map_6", [] { return std::to_string(GameData::Map_6()); }},
        {"Map_7", [] { return std::to_string(GameData::Map_7()); }},
        {"ForceData", [] { return std::to_string(GameData::ForceData()); }},
        {"CoinPowerData", [] { return std::to_string(GameData::CoinPowerData()); }},
        {"CoinMoneyData", [] { return std::to_string(GameData::CoinMoneyData()); }},
        {"CoinUp", [] { return std::to_string(GameData::CoinUp()); }},
        {"ScorceData", [] { return std::to_string(GameData::ScorceData()); }},
    };
    return properties;
}

std::optional<std::string> GameDataTable::Read(std::string_view name)
{
    for (const Property& property : All()) {
        if (name == property.name) {
            return property.read();
        }
    }
    return std::nullopt;
}
