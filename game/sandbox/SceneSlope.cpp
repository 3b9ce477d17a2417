// The bare ragdoll on a 20 degree floor: a gentle push, and nothing but the rig itself.
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"

namespace {

void Build(SandboxStage& stage)
{
    stage.Floor(-20.0f);
    stage.Ragdoll(-18.0f);
    stage.Push({2500.0f, 0.0f});
}

const SandboxRegistrar registrar{{"slope", "the ragdoll alone on a tilted floor: joints, limits and friction", Build}};

} // namespace
