/*
 * Shows one of the layout's skins and aims its camera at that skin's second child. Start hides
 * them all, then enables the one at the stored index, or the first when that index has no skin.
 */
#include "game/play/LevelManager.h"

#include "engine/log/Log.h"
#include "game/shell/GameData.h"

#include <string>

namespace {
constexpr int kFollowChild = 1; ///< the camera follows a skin's second child
}

void LevelManager::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("character", character);
    visitor.Field("camera", camera);
}

void LevelManager::Start()
{
    for (const auto& skin : character) {
        if (skin) {
            skin->SetActive(false);
        }
    }
    if (character.empty()) {
        engine::Debug::LogError("LevelManager: the layout has no skins; nothing shown");
        return;
    }
    int index = GameData::Character();
    // The range is tested before the vector is indexed, so -1, or 7 among 5 skins, is caught here.
    if (index < 0 || index >= static_cast<int>(character.size()) || !character[static_cast<std::size_t>(index)]) {
        engine::Debug::LogError("LevelManager: stored skin " + std::to_string(index) + " is not one of the layout's "
            + std::to_string(character.size()) + " skins; showing the first");
        index = 0;
    }
    engine::GameObject* skin = character[static_cast<std::size_t>(index)].Get();
    // The first slot, used as the fallback, may itself be empty.
    if (skin == nullptr) {
        engine::Debug::LogError("LevelManager: the first skin is missing; nothing shown");
        return;
    }
    skin->SetActive(true);
    // Set before the camera checks, so ShownSkin also works without a camera.
    m_shown = skin;
    if (!camera) {
        return;
    }
    engine::Transform* follow = skin->transform().GetChild(kFollowChild);
    if (follow == nullptr) {
        engine::Debug::LogError("LevelManager: skin " + skin->Name() + " has no follow child; the camera stays put");
        return;
    }
    camera->SetFollow(follow);
}
