// A round bomb on the floor; it logs "PushBom" when a limb sets it off.
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"

namespace {

void Build(SandboxStage& stage)
{
    stage.Floor(-4.0f);
    stage.Ragdoll(-20.0f);
    stage.OnFloor("hazards/boom", 2.0f);
    stage.Push({4000.0f, 0.0f});
}

const SandboxRegistrar registrar{{"boom", "a bomb: one-shot, a wider kick than the crate", Build}};

} // namespace
