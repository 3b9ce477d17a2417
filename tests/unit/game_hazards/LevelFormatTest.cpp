/*
 * Feeds the level spawner a table holding one usable template and one whose component field has
 * the wrong type. The broken one must yield a null result, an untouched level list and an error
 * log entry, and the same spawner must then still build the usable one. Frames run in between, so
 * trouble left behind by the refused spawn would have a chance to show.
 */
#include "engine/core/Application.h"
#include "game/data/DataLevel.h"
#include "game/play/GameManager.h"
#include "game/play/SpawnLevel.h"
#include "game/shell/GameData.h"
#include "tests/unit/game_hazards/HazardFixture.h"

using engine::GameObject;

TEST_F(HazardTest, ABrokenLayoutIsAnErrorLineAndNoSpawnAndTheGameGoesOn)
{
    engine::Template good{nlohmann::json::parse(R"({"name": "Good", "children": [
        {"name": "TNT", "components": [{"type": "BoxCollider2D", "size": [4, 4]}, {"type": "ObsTNT", "force": 100, "fieldofInpact": 5}]}]})"),
        "levels/good.json"};
    engine::Template broken{nlohmann::json::parse(R"({"name": "Broken", "children": [
        {"name": "TNT", "components": [{"type": "ObsTNT", "force": "lots"}]}]})"),
        "levels/broken.json"};
    DataLevel table;
    table.entitys = {&good, &broken};
    GameData::HighestQuiz(0);
    engine::Application::OverrideReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    GameObject* hub = GameObject::Create("GameManager");
    auto* manager = hub->AddComponent<GameManager>();
    auto* spawner = hub->AddComponent<SpawnLevel>();
    spawner->dataLevel = &table;
    spawner->gameController = manager;

    // Index 1 is the broken template, whose force is text where a number belongs.
    EXPECT_EQ(spawner->SpawnEntities(1), nullptr);
    EXPECT_TRUE(manager->listLevelObject.empty());
    bool named = false;
    for (const engine::LogEntry& entry : engine::Debug::EntriesSince(0)) {
        // One entry has to name both the template path and the component field; two separate lines
        // would not count.
        named = named
            || (entry.level == engine::LogLevel::Error && entry.text.find("levels/broken.json") != std::string::npos
                && entry.text.find("ObsTNT.force") != std::string::npos);
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(GameObject::Find("Broken"), nullptr);

    world.Frames(3);
    GameObject* level = spawner->SpawnEntities(0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(manager->listLevelObject.size(), 1u);
    world.Frames(3);
}
