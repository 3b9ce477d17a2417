#pragma once

// What the seeded-run tools (balance_report, map_report, play_feel) share: the hazard kinds a
// run's body may touch and the probe that notes them, the headless set-up before the first run,
// and the options every one of them reads the same way.

#include "engine/core/Component.h"

#include <array>

namespace seeded_runs {

/// The hazard kinds a run reports, in the order of their columns.
enum class HazardKind { TNT, Mine, Bomb, Saw, PushBox, Rocket, Bolt, Count };
constexpr int kHazardKinds = static_cast<int>(HazardKind::Count);
constexpr std::array<const char*, kHazardKinds> kHazardKindNames
    = {"tnt", "mine", "bomb", "saw", "pushbox", "rocket", "bolt"};

/// Rides on a ragdoll part for one run and sets bit `1u << kind` of `*touched` for each hazard
/// kind the part touched. Does nothing while `touched` is null.
class HazardProbe final : public engine::Component {
    TD_COMPONENT(HazardProbe)

public:
    unsigned* touched = nullptr;

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

/// Whether bit `kind` is set in a probe's mask.
inline bool Touched(unsigned touched, int kind)
{
    return ((touched >> kind) & 1u) != 0;
}

/// Before the first run of a process: the console log on or off, the level run's types and the
/// hazards' components registered.
void PrepareHeadlessRuns(bool console);

/// Where a tool keeps the options every seeded-run tool reads alike; a null field is not an
/// option of that tool.
struct RunArgs {
    int* map = nullptr; ///< --map N
    int* runs = nullptr; ///< --runs N, at least 1
    unsigned* seed = nullptr; ///< --seed S
    int* force = nullptr; ///< --force F
};

/// Reads `argv[i]` and its value when it is one of the options in `args` and a value follows
/// (then `i` is left on the value); false, touching nothing, otherwise.
bool ReadRunArg(int argc, char** argv, int& i, const RunArgs& args);

} // namespace seeded_runs
