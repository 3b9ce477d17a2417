// A land mine flat on the floor, in the path of the tumbling body.
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"

namespace {

void Build(SandboxStage& stage)
{
    stage.Floor(-4.0f);
    stage.Ragdoll(-20.0f);
    stage.OnFloor("hazards/mine", 0.0f);
    stage.Push({4500.0f, 0.0f});
}

const SandboxRegistrar registrar{{"mine", "a land mine: a limb that steps on it is thrown up", Build}};

} // namespace
