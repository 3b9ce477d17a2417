#include "game/play/SpawnLevel.h"

#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "game/play/GameManager.h"
#include "game/shell/GameData.h"

#include <string>

void SpawnLevel::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("dataLevel", dataLevel);
    visitor.Field("parent", parent);
    visitor.Field("gameController", gameController);
}

int SpawnLevel::LayoutCount() const
{
    return dataLevel == nullptr ? 0 : static_cast<int>(dataLevel->entitys.size());
}

engine::GameObject* SpawnLevel::SpawnEntities(int levelIndex)
{
    const int count = LayoutCount();
    if (dataLevel == nullptr) {
        engine::Debug::LogError("SpawnLevel: no level table is wired; nothing spawned");
        return nullptr;
    }
    // Every caller but nextLevel passes the stored map index; both must name a layout.
    const int stored = GameData::HighestQuiz();
    if (stored >= count || levelIndex < 0 || levelIndex >= count) {
        return nullptr;
    }
    engine::Template* layout = dataLevel->entitys[static_cast<std::size_t>(levelIndex)];
    if (layout == nullptr) {
        engine::Debug::LogError("SpawnLevel: layout " + std::to_string(levelIndex) + " is missing; nothing spawned");
        return nullptr;
    }
    engine::GameObject* root
        = engine::Instantiate(layout, engine::Vector2{}, 0.0f, parent ? &parent->transform() : nullptr);
    if (root != nullptr && gameController) {
        gameController->listLevelObject.emplace_back(root);
    }
    return root;
}
