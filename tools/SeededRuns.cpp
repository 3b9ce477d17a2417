/*
 * Records which hazards a run's body touched and gives the seeded-run tools a shared set-up and
 * option reader. A tool calls PrepareHeadlessRuns once, points its probes at one mask, and reads
 * the mask after the run. In between, collision callbacks look the other object up in an ordered
 * table and set a bit. ReadRunArg is called from the tool's own argument loop and declines what it
 * does not know.
 */
#include "SeededRuns.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/hazards/ObsBoom.h"
#include "game/hazards/ObsBoxPush.h"
#include "game/hazards/ObsCrossbow.h"
#include "game/hazards/ObsMine.h"
#include "game/hazards/ObsRocket.h"
#include "game/hazards/ObsSaw.h"
#include "game/hazards/ObsTNT.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/LevelRun.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace seeded_runs {

namespace {

template <class Hazard> bool Has(const engine::GameObject& object)
{
    return object.GetComponent<Hazard>() != nullptr;
}

/// The component that makes an object each kind of hazard; the first that matches counts.
constexpr std::array<std::pair<bool (*)(const engine::GameObject&), HazardKind>, kHazardKinds> kHazardTests = {{
    {&Has<ObsTNT>, HazardKind::TNT},
    {&Has<ObsMine>, HazardKind::Mine},
    {&Has<ObsBoom>, HazardKind::Bomb},
    {&Has<ObsSaw>, HazardKind::Saw},
    {&Has<ObsBoxPush>, HazardKind::PushBox},
    {&Has<ObsRocket>, HazardKind::Rocket},
    {&Has<ObsCrossbow>, HazardKind::Bolt},
}};

} // namespace

void HazardProbe::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    if (touched == nullptr || collision.gameObject == nullptr) {
        return;
    }
    // The position in HazardKind is the bit: a saw is kind 3 and adds 8 to the mask. Touching it
    // again changes nothing.
    for (const auto& [has, kind] : kHazardTests) {
        if (has(*collision.gameObject)) {
            *touched |= 1u << static_cast<int>(kind);
            return;
        }
    }
}

void PrepareHeadlessRuns(bool console)
{
    engine::Debug::SetConsoleEnabled(console);
    LevelRun::RegisterTypes();
    RegisterHazardsComponents();
}

// Numbers go through atoi, so "--runs abc" reads as 0 and is raised to 1.
bool ReadRunArg(int argc, char** argv, int& i, const RunArgs& args)
{
    if (i + 1 >= argc) {
        return false;
    }
    const char* arg = argv[i];
    const char* value = argv[i + 1];
    if (args.map != nullptr && std::strcmp(arg, "--map") == 0) {
        *args.map = std::atoi(value);
    } else if (args.runs != nullptr && std::strcmp(arg, "--runs") == 0) {
        *args.runs = std::max(1, std::atoi(value));
    } else if (args.seed != nullptr && std::strcmp(arg, "--seed") == 0) {
        *args.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    } else if (args.force != nullptr && std::strcmp(arg, "--force") == 0) {
        *args.force = std::atoi(value);
    } else {
        return false;
    }
    // Leaves `i` on the value, so the caller's own ++i moves on to the next option.
    ++i;
    return true;
}

} // namespace seeded_runs
