/*
 * Puts one map's layout into the scene and sets the gravity it is played in. LoadTable points
 * dataLevel either at the asset database's table or at a copy this spawner owns, and SpawnEntities
 * then takes both gravity and layout from it. A layout set through OverrideLayout is shared by all
 * spawners and replaces the table's choice, while gravity still comes from the table. When a game
 * controller is wired, a spawned root is appended to its listLevelObject.
 */
#include "game/play/SpawnLevel.h"

#include "engine/core/AssetDatabase.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/play/GameManager.h"
#include "game/shell/GameData.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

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

namespace {
const engine::Template* g_layoutOverride = nullptr;
}

void SpawnLevel::OverrideLayout(const engine::Template* layout)
{
    g_layoutOverride = layout;
}

const engine::Template* SpawnLevel::LayoutOverride()
{
    return g_layoutOverride;
}

void SpawnLevel::ApplyGravity() const
{
    // A gravity of exactly 0 means the table gives none, so the world's gravity stays and nothing
    // is logged.
    if (dataLevel == nullptr || dataLevel->gravity == 0.0f) {
        return;
    }
    // Negative values fail the first test. Positive infinity passes it and is stopped by isfinite,
    // so neither reaches the physics world.
    if (!(dataLevel->gravity > 0.0f && std::isfinite(dataLevel->gravity))) {
        engine::Debug::LogError("SpawnLevel: the level table's gravity " + std::to_string(dataLevel->gravity)
            + " is not a downward acceleration; the world keeps its own");
        return;
    }
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
        // The table holds the strength as a positive number and the sign is added here: 9.8
        // becomes (0, -9.8).
        world->SetGravity({0.0f, -dataLevel->gravity});
    }
}

engine::GameObject* SpawnLevel::SpawnEntities(int levelIndex)
{
    // Runs before every check below, so a call that ends up spawning nothing has still set the
    // world's gravity.
    ApplyGravity();
    // With an override set, levelIndex and the stored map index are not looked at, and no table is
    // needed.
    if (g_layoutOverride != nullptr) {
        engine::GameObject* root
            = engine::Instantiate(g_layoutOverride, engine::Vector2{}, 0.0f, parent ? &parent->transform() : nullptr);
        if (root != nullptr && gameController) {
            gameController->listLevelObject.emplace_back(root);
        }
        return root;
    }
    const int count = LayoutCount();
    // Tested ahead of the range check: without a table the count is 0, and that check would return
    // before this error could be logged.
    if (dataLevel == nullptr) {
        engine::Debug::LogError("SpawnLevel: no level table is wired; nothing spawned");
        return nullptr;
    }
    // Every caller but nextLevel passes the stored map index; both must name a layout.
    const int stored = GameData::HighestQuiz();
    // With 7 layouts, indices 0 to 6 pass. A stored index of 7 refuses the spawn even when
    // levelIndex is 3, and this refusal is not logged.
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

float SpawnLevel::GameGravity()
{
    // Being static, this has no spawner to ask and reads the table by its fixed name, so a
    // different table given to LoadTable does not change the answer.
    const DataLevel* table = engine::AssetDatabase::Instance().Load<DataLevel>("data/levels");
    return table != nullptr && table->gravity > 0.0f && std::isfinite(table->gravity) ? table->gravity : 0.0f;
}

bool SpawnLevel::LoadTable(std::string_view name)
{
    auto& assets = engine::AssetDatabase::Instance();
    // Frees the copy made by an earlier call. dataLevel may still point at it, so it must be
    // reassigned before anyone reads it, as happens just below.
    m_partialTable.reset();
    std::vector<std::string> errors;
    // The errors are collected and not logged yet, because the second reading below may still
    // succeed and then reports its own.
    dataLevel = dynamic_cast<DataLevel*>(assets.LoadAny(typeid(DataLevel), name, &errors));
    if (dataLevel != nullptr) {
        return true;
    }
    // The asset database drops a whole table over one bad entry. Read it again here, keeping
    // every entry that loads: one broken map must not take the other six with it.
    const std::filesystem::path file = assets.FileOf(typeid(DataLevel), name);
    // Starts as null, so a file that does not open ends in the is_object test below, just like one
    // with broken syntax.
    nlohmann::json json;
    try {
        std::ifstream in(file);
        if (in) {
            json = nlohmann::json::parse(in, nullptr, true, true);
        }
    } catch (const nlohmann::json::exception&) {
        json = nullptr; // the first attempt's errors say what is wrong
    }
    if (!json.is_object() || json.value("type", std::string()) != DataLevel::kTypeName) {
        for (const std::string& line : errors) {
            engine::Debug::LogError(line);
        }
        engine::Debug::LogError(
            "SpawnLevel: the level table " + std::string(name) + " does not load; no level will spawn");
        return false;
    }
    auto table = std::make_unique<DataLevel>();
    std::vector<std::string> entryErrors;
    engine::JsonFieldReader reader(json, file.string() + ": " + DataLevel::kTypeName, nullptr, entryErrors);
    table->Fields(reader);
    for (const std::string& line : entryErrors) {
        engine::Debug::LogError(line);
    }
    int missing = 0;
    for (std::size_t i = 0; i < table->entitys.size(); ++i) {
        if (table->entitys[i] == nullptr) {
            ++missing;
            // Messages count maps from 1: an empty entry 2 is reported as map 3.
            engine::Debug::LogError(file.string() + ": " + DataLevel::kTypeName + ".entitys[" + std::to_string(i)
                + "]: map " + std::to_string(i + 1) + " has no layout and will not spawn");
        }
    }
    if (missing == 0 && !entryErrors.empty()) {
        // Something other than an entry is wrong; the entries themselves are whole.
        engine::Debug::LogWarning(
            "SpawnLevel: the level table " + std::string(name) + " has the errors above; its layouts are used as read");
    }
    // m_partialTable owns the copy and dataLevel only points into it, so the pointer lasts until
    // the next LoadTable or the end of this spawner.
    m_partialTable = std::move(table);
    dataLevel = m_partialTable.get();
    return true;
}
