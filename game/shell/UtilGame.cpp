#include "game/shell/UtilGame.h"

#include "engine/core/Application.h"
#include "engine/store/PlayerPrefs.h"

using engine::PlayerPrefs;

std::string UtilGame::StorageKey(const std::string& key, const std::string& child)
{
    return key + "_" + child + "_" + engine::Application::Identifier();
}

void UtilGame::SetDataInt(const std::string& key, int value, const std::string& child)
{
    PlayerPrefs::SetInt(StorageKey(key, child), value);
    PlayerPrefs::Save();
}

int UtilGame::GetDataInt(const std::string& key, int defualt, const std::string& child)
{
    return PlayerPrefs::GetInt(StorageKey(key, child), defualt);
}

void UtilGame::SetDataFloat(const std::string& key, float value, const std::string& child)
{
    PlayerPrefs::SetFloat(StorageKey(key, child), value);
    PlayerPrefs::Save();
}

float UtilGame::GetDataFloat(const std::string& key, float defualt, const std::string& child)
{
    return PlayerPrefs::GetFloat(StorageKey(key, child), defualt);
}

bool UtilGame::GetDataBool(const std::string& key, bool defualt, const std::string& child)
{
    return PlayerPrefs::GetBool(StorageKey(key, child), defualt);
}

bool UtilGame::GetBool(const std::string& key, bool adefualt) { return GetDataBool(key, adefualt, "none"); }

bool UtilGame::IsConnectionNetwork()
{
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}
