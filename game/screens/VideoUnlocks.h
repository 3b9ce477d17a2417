#pragma once

#include <array>
#include <string>

/// One thing the player unlocks by watching rewarded videos (maps 4 to 7, the four locked
/// skins), with where its progress and its owned flag are stored. No unlock costs coins.
struct VideoUnlock {
    const char* name; ///< "Map4", "Clown": for log lines
    int index; ///< the map's `GameData.HighestQuiz` or the skin's `GameData.Character`
    int videosNeeded; ///< completed videos that unlock it
    int (*count)(); ///< videos credited so far
    void (*setCount)(int);
    int (*owned)(); ///< 1 once unlocked
    void (*setOwned)(int);
    const char* suffix; ///< progress text after the count: "/2"
    const char* placement; ///< rewarded-video placement
    bool unlockFirst = false; ///< one video always unlocks it, and the flag is stored before the count
};

/// The lockable maps and skins, and the texts they show.
class VideoUnlocks {
public:
    /// Maps 4, 5, 6 and 7, in that order.
    static const std::array<VideoUnlock, 4>& Maps();
    /// The map with `GameData.HighestQuiz` `index` (3 to 6), or nullptr for an open map.
    static const VideoUnlock* MapAt(int index);
    /// Clown, Soccer, Suit and Normal, in that order (Gym is owned from the start).
    static const std::array<VideoUnlock, 4>& Skins();

    /// "1/3": the videos credited so far, then the unlock's suffix, no spaces.
    static std::string ProgressText(const VideoUnlock& unlock);
    /// "ads_reward_show_" followed by the placement.
    static std::string RewardEvent(const VideoUnlock& unlock);

    /// Credits one video: the count goes up by one and, when it then equals the number needed
    /// exactly, the owned flag is set (an `unlockFirst` unlock sets its flag first, whatever the
    /// count). Returns whether the flag was set by this video.
    static bool AddVideo(const VideoUnlock& unlock);
};
