/*
 * Reads animation clips from JSON. The first test parses a valid clip and plays it on a small
 * object tree, the second feeds in broken ones and compares the exact error text.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;
using testing_support::TestWorld;

namespace {

// Receives the clip's event and counts the calls, so a test can tell one firing from none or
// several.
class CheckZone : public Component {
    TD_COMPONENT(CheckZone)
public:
    void ZoneBig() { ++hits; }
    int hits = 0;
};

TEST(ClipFileTest, ReadsCurvesAndEventsBoundByName)
{
    // Has to come before FromJson, which looks event functions up while reading and rejects
    // unregistered ones. The file writes the component type in front of the registered name:
    // `CheckZone.ZoneBig`.
    AnimationEvents::Register(&CheckZone::ZoneBig, "ZoneBig");
    const auto json = nlohmann::json::parse(R"({
        "type": "AnimationClip", "name": "Rotation", "length": 1, "wrapMode": "Loop",
        "curves": [ { "path": "Needle", "property": "localRotation", "keys": [[0, -60], [1, 60]] } ],
        "events": [ { "time": 0.25, "function": "CheckZone.ZoneBig" } ] })");
    std::vector<std::string> errors;
    std::shared_ptr<AnimationClip> clip = AnimationClip::FromJson(json, "meter.clip.json", errors);
    ASSERT_TRUE(clip) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(clip->name, "Rotation");
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    ASSERT_EQ(clip->Curves().size(), 1u);
    EXPECT_EQ(clip->Curves()[0].property, AnimatedProperty::LocalRotation);

    TestWorld world;
    AddAnimation(world.Engine());
    GameObject* meter = GameObject::Create("Push");
    GameObject* needle = GameObject::Create("Needle", &meter->transform());
    auto* zone = meter->AddComponent<CheckZone>();
    meter->AddComponent<Animation>()->AddClip(clip);
    world.Frames(1 + 30);
    EXPECT_EQ(zone->hits, 1);
    // Halfway through, the needle is at -60 + 0.5 * 120 = 0 degrees, and the event at 0.25 s has
    // been passed once.
    EXPECT_NEAR(needle->transform().LocalRotation(), 0.0f, 0.5f);
}

TEST(ClipFileTest, ProblemsAreNamed)
{
    struct Case {
        const char* json;
        const char* problem;
    };
    // Each clip has exactly one problem. Several also leave out the name, type or length, so those
    // omissions must not be reported as errors.
    const Case cases[] = {
        {R"({"curves": [{"property": "spin", "keys": [[0, 1]]}]})",
            "meter.clip.json: curves[0]: unknown or missing \"property\""},
        {R"({"events": [{"time": 1, "function": "Nobody.Nothing"}]})",
            "meter.clip.json: events[0]: no event function \"Nobody.Nothing\" is registered"},
        {R"({"wrapMode": "Bounce"})",
            "meter.clip.json: \"wrapMode\" must be one of Once, Loop, PingPong, ClampForever"},
        {R"({"curves": [{"property": "active", "keys": [[0]]}]})",
            "meter.clip.json: curves[0]: every key is [time, value]"},
        {R"({"lenght": 2})", "meter.clip.json: unknown or malformed key \"lenght\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> errors;
        // A single problem is enough to get no clip at all, and the file name passed in starts
        // each message.
        EXPECT_EQ(AnimationClip::FromJson(nlohmann::json::parse(c.json), "meter.clip.json", errors), nullptr);
        // Stops here on any other count, as the next line reads the first entry.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.problem);
    }
}

} // namespace
