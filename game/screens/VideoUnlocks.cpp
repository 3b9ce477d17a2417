/*
 * Keeps two fixed tables of video unlocks and the one routine that credits a watched video. A row
 * holds no progress itself: it carries function pointers that read and write `GameData`, so the
 * texts and `AddVideo` work on the stored values at the moment of the call. Maps and skins share
 * the same code; only the row's data differs.
 */
#include "game/screens/VideoUnlocks.h"

#include "game/shell/AudioManager.h"
#include "game/shell/GameData.h"
#include "game/shell/UtilGame.h"

namespace {

// The number in the suffix repeats `videosNeeded` and must be changed with it: Map6 needs 3 and
// shows "/3". Rows that leave out the last value get `unlockFirst` false.
const std::array<VideoUnlock, 4> kMaps{{
    {"Map4", 3, 1, [] { return GameData::UnlockVideoMap4(); }, [](int v) { GameData::UnlockVideoMap4(v); },
        [] { return GameData::Map_4(); }, [](int v) { GameData::Map_4(v); }, "/1", "Reward_Map_4_Shop", true},
    {"Map5", 4, 2, [] { return GameData::UnlockVideoMap5(); }, [](int v) { GameData::UnlockVideoMap5(v); },
        [] { return GameData::Map_5(); }, [](int v) { GameData::Map_5(v); }, "/2", "Reward_Map_5_Shop"},
    {"Map6", 5, 3, [] { return GameData::UnlockVideoMap6(); }, [](int v) { GameData::UnlockVideoMap6(v); },
        [] { return GameData::Map_6(); }, [](int v) { GameData::Map_6(v); }, "/3", "Reward_Map_6_Shop"},
    {"Map7", 6, 3, [] { return GameData::UnlockVideoMap7(); }, [](int v) { GameData::UnlockVideoMap7(v); },
        [] { return GameData::Map_7(); }, [](int v) { GameData::Map_7(v); }, "/3", "Reward_Map_7_Shop"},
}};

// The placements name three skins as the ad dashboards know them: Doll, Zombie, Stickman.
const std::array<VideoUnlock, 4> kSkins{{
    {"Clown", 1, 2, [] { return GameData::UnlockVideoClown(); }, [](int v) { GameData::UnlockVideoClown(v); },
        [] { return GameData::Character_Clown(); }, [](int v) { GameData::Character_Clown(v); }, "/2",
        "Reward_Character_Clown_Shop"},
    {"Soccer", 2, 2, [] { return GameData::UnlockVideoSoccer(); }, [](int v) { GameData::UnlockVideoSoccer(v); },
        [] { return GameData::Character_Soccer(); }, [](int v) { GameData::Character_Soccer(v); }, "/2",
        "Reward_Character_Doll_Shop"},
    {"Suit", 3, 2, [] { return GameData::UnlockVideoSuit(); }, [](int v) { GameData::UnlockVideoSuit(v); },
        [] { return GameData::Character_Suit(); }, [](int v) { GameData::Character_Suit(v); }, "/2",
        "Reward_Character_Zombie_Shop"},
    {"Normal", 4, 1, [] { return GameData::UnlockVideoNormal(); }, [](int v) { GameData::UnlockVideoNormal(v); },
        [] { return GameData::Character_Normal(); }, [](int v) { GameData::Character_Normal(v); }, "/1",
        "Reward_Character_Stickman_Shop"},
}};

void PlayUnlockSound()
{
    if (AudioManager* audio = Singleton<AudioManager>::Instance.Get()) {
        audio->PlaySoundFXLayered(audio->unlock);
    }
}

} // namespace

const std::array<VideoUnlock, 4>& VideoUnlocks::Maps()
{
    return kMaps;
}

const VideoUnlock* VideoUnlocks::MapAt(int index)
{
    for (const VideoUnlock& map : kMaps) {
        if (map.index == index) {
            return &map;
        }
    }
    return nullptr;
}

const std::array<VideoUnlock, 4>& VideoUnlocks::Skins()
{
    return kSkins;
}

std::string VideoUnlocks::ProgressText(const VideoUnlock& unlock)
{
    // The count is not capped here: a second video for Map4 makes this "2/1".
    return std::to_string(unlock.count()) + unlock.suffix;
}

std::string VideoUnlocks::RewardEvent(const VideoUnlock& unlock)
{
    return std::string("ads_reward_show_") + unlock.placement;
}

bool VideoUnlocks::AddVideo(const VideoUnlock& unlock)
{
    if (unlock.unlockFirst) {
        // Read before the flag is written below; afterwards it would be 1 and the first unlock
        // would be silent. Later videos still count but play no sound.
        if (unlock.owned() == 0) {
            PlayUnlockSound();
        }
        unlock.setOwned(1);
        unlock.setCount(UtilGame::SaturatingAdd(unlock.count(), 1));
        return true;
    }
    const int count = UtilGame::SaturatingAdd(unlock.count(), 1);
    // Stored before the comparison, so progress short of the goal is kept. For Map6 the counts 1
    // and 2 return false and 3 unlocks; a fourth video raises the count to 4 and returns false.
    unlock.setCount(count);
    if (count != unlock.videosNeeded) {
        return false;
    }
    unlock.setOwned(1);
    PlayUnlockSound();
    return true;
}
