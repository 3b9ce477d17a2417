// The TNT crate alone: the body slides into it and the first limb is blown up and away.
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"

namespace {

void Build(SandboxStage& stage)
{
    stage.Floor(-4.0f);
    stage.Ragdoll(-20.0f);
    stage.OnFloor("hazards/tnt", 2.0f);
    stage.Push({4000.0f, 0.0f});
}

const SandboxRegistrar registrar{{"tnt", "a TNT crate: the first limb to touch it is flung, then it is gone", Build}};

} // namespace
