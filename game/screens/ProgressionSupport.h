#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

struct VideoUnlock;

/// What the shops and the small panels need beyond `ScreenSupport`: starting the current map's
/// level, the coin labels, the banner's hiding, and the rewarded-video request shared by every
/// video button that unlocks a map or a skin. Each call copes with a missing piece (a test scene
/// without a game manager or ads) with a log line or nothing, and play goes on.
class ProgressionSupport {
public:
    /// `GameManager.startGame(GameData.HighestQuiz)`.
    static void StartCurrentLevel();
    /// `GameManager.RemoveLevelObjects()`.
    static void RemoveLevel();
    /// `GameManager.UpdateCoin()`.
    static void UpdateCoin();
    /// `AdsManager.HideBanner()`.
    static void HideBanner();

    /// A video button of `unlock`: with ads on, asks for a rewarded video of its placement and,
    /// once it is earned, preloads the next one, runs `credit` and logs the placement's event;
    /// with ads off, runs `credit` at once, without event or preload. `credit` runs even when the
    /// panel that asked is gone by then: the reward was earned.
    static void WatchVideoFor(const VideoUnlock& unlock, std::function<void()> credit);

    /// Shows or hides `object` when it is there.
    static void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
    /// Sets `label`'s text when it is there.
    static void SetText(const engine::Ref<engine::Text>& label, const std::string& text);
};
