#include "game/shell/GameData.h"

#include "game/shell/UtilGame.h"

#include "engine/log/Log.h"

#include <string>

namespace {

const std::string kChild = "none";

int ReadInt(const char* key, int defualt) { return UtilGame::GetDataInt(key, defualt, kChild); }
void WriteInt(const char* key, int value) { UtilGame::SetDataInt(key, value, kChild); }
bool ReadSwitch(const char* key) { return UtilGame::GetDataInt(key, 1, kChild) == 1; }
void WriteSwitch(const char* key, bool value) { UtilGame::SetDataInt(key, value ? 1 : 0, kChild); }

} // namespace

engine::Action GameData::OnMusicChanged;

bool GameData::Music() { return ReadSwitch("Music"); }
void GameData::Music(bool value)
{
    WriteSwitch("Music", value);
    if (OnMusicChanged.HasSubscribers()) {
        OnMusicChanged.Invoke();
    }
}
bool GameData::Sound() { return ReadSwitch("Sound"); }
void GameData::Sound(bool value) { WriteSwitch("Sound", value); }
bool GameData::Vibrate() { return ReadSwitch("Vibrate"); }
void GameData::Vibrate(bool value) { WriteSwitch("Vibrate", value); }
bool GameData::ReduceMotion() { return ReadInt("ReduceMotion", 0) == 1; }
void GameData::ReduceMotion(bool value) { WriteSwitch("ReduceMotion", value); }
bool GameData::SlowMeter() { return ReadInt("SlowMeter", 0) == 1; }
void GameData::SlowMeter(bool value) { WriteSwitch("SlowMeter", value); }
bool GameData::ColorBlind() { return ReadInt("ColorBlind", 0) == 1; }
void GameData::ColorBlind(bool value) { WriteSwitch("ColorBlind", value); }
bool GameData::LargeText() { return ReadInt("LargeText", 0) == 1; }
void GameData::LargeText(bool value) { WriteSwitch("LargeText", value); }

int GameData::Tutorial() { return ReadInt("Tutorial", 0); }
void GameData::Tutorial(int value) { WriteInt("Tutorial", value); }
int GameData::HighestQuiz() { return ReadInt("HighestQuiz", 0); }
void GameData::HighestQuiz(int value) { WriteInt("HighestQuiz", value); }
int GameData::Coin()
{
    const int coins = ReadInt("Coin", 100);
    // No path of the game spends below zero; a negative balance is a damaged or edited store.
    if (coins < 0) {
        engine::Debug::LogWarning("GameData.Coin: the stored balance " + std::to_string(coins) + " is negative; read as 0");
        return 0;
    }
    return coins;
}
void GameData::Coin(int value) { WriteInt("Coin", value); }
int GameData::UnlockVideoMap4() { return ReadInt("UnlockVideoMap4", 0); }
void GameData::UnlockVideoMap4(int value) { WriteInt("UnlockVideoMap4", value); }
int GameData::UnlockVideoMap5() { return ReadInt("UnlockVideoMap5", 0); }
void GameData::UnlockVideoMap5(int value) { WriteInt("UnlockVideoMap5", value); }
int GameData::UnlockVideoMap6() { return ReadInt("UnlockVideoMap6", 0); }
void GameData::UnlockVideoMap6(int value) { WriteInt("UnlockVideoMap6", value); }
int GameData::UnlockVideoMap7() { return ReadInt("UnlockVideoMap7", 0); }
void GameData::UnlockVideoMap7(int value) { WriteInt("UnlockVideoMap7", value); }
int GameData::UnlockVideoSoccer() { return ReadInt("UnlockVideoSoccer", 0); }
void GameData::UnlockVideoSoccer(int value) { WriteInt("UnlockVideoSoccer", value); }
int GameData::UnlockVideoClown() { return ReadInt("UnlockVideoClown", 0); }
void GameData::UnlockVideoClown(int value) { WriteInt("UnlockVideoClown", value); }
int GameData::UnlockVideoSuit() { return ReadInt("UnlockVideoSuit", 0); }
void GameData::UnlockVideoSuit(int value) { WriteInt("UnlockVideoSuit", value); }
int GameData::UnlockVideoNormal() { return ReadInt("UnlockVideoNormal", 0); }
void GameData::UnlockVideoNormal(int value) { WriteInt("UnlockVideoNormal", value); }
float GameData::ValueFar() { return UtilGame::GetDataFloat("ValueFar", 0.0f, kChild); }
void GameData::ValueFar(float value) { UtilGame::SetDataFloat("ValueFar", value, kChild); }
int GameData::Character() { return ReadInt("Character", 0); }
void GameData::Character(int value) { WriteInt("Character", value); }
int GameData::Character_Soccer() { return ReadInt("Character_Soccer", 0); }
void GameData::Character_Soccer(int value) { WriteInt("Character_Soccer", value); }
int GameData::Character_Clown() { return ReadInt("Character_Clown", 0); }
void GameData::Character_Clown(int value) { WriteInt("Character_Clown", value); }
int GameData::Character_Gym() { return ReadInt("Character_Gym", 1); }
int GameData::Character_Suit() { return ReadInt("Character_Suit", 0); }
void GameData::Character_Suit(int value) { WriteInt("Character_Suit", value); }
int GameData::Character_Normal() { return ReadInt("Character_Normal", 0); }
void GameData::Character_Normal(int value) { WriteInt("Character_Normal", value); }
int GameData::Rank() { return ReadInt("Rank", 900); }
void GameData::Rank(int value) { WriteInt("Rank", value); }
int GameData::NumberBone() { return ReadInt("NumberBone", 0); }
void GameData::NumberBone(int value) { WriteInt("NumberBone", value); }
int GameData::TimeCollap() { return ReadInt("TimeCollap", 0); }
void GameData::TimeCollap(int value) { WriteInt("TimeCollap", value); }
int GameData::TimeInterAds() { return ReadInt("TimeInterAds", 0); }
void GameData::TimeInterAds(int value) { WriteInt("TimeInterAds", value); }
int GameData::Map_4() { return ReadInt("Map_4", 0); }
void GameData::Map_4(int value) { WriteInt("Map_4", value); }
int GameData::Map_5() { return ReadInt("Map_5", 0); }
void GameData::Map_5(int value) { WriteInt("Map_5", value); }
int GameData::Map_6() { return ReadInt("Map_6", 0); }
void GameData::Map_6(int value) { WriteInt("Map_6", value); }
int GameData::Map_7() { return ReadInt("Map_7", 0); }
void GameData::Map_7(int value) { WriteInt("Map_7", value); }
int GameData::ForceData() { return ReadInt("ForceData", 5000); }
void GameData::ForceData(int value) { WriteInt("ForceData", value); }
int GameData::CoinPowerData() { return ReadInt("CoinPowerData", 0); }
void GameData::CoinPowerData(int value) { WriteInt("CoinPowerData", value); }
int GameData::CoinMoneyData() { return ReadInt("CoinMoneyData", 0); }
void GameData::CoinMoneyData(int value) { WriteInt("CoinMoneyData", value); }
int GameData::CoinUp() { return ReadInt("CoinUp", 5); }
void GameData::CoinUp(int value) { WriteInt("CoinUp", value); }
int GameData::ScorceData() { return ReadInt("scorce", 0); }
void GameData::ScorceData(int value) { WriteInt("scorce", value); }
