// A bumper box flush with the floor; it bumps each limb on each contact, so the body bounces on.
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"

namespace {

void Build(SandboxStage& stage)
{
    // Steep enough that the body bounces over the box rather than settling against it.
    stage.Floor(-20.0f);
    stage.Ragdoll(-20.0f);
    stage.OnFloor("hazards/boxpush", 0.0f);
    stage.Push({4000.0f, 0.0f});
}

const SandboxRegistrar registrar{{"boxpush", "a bumper box: flings every limb that touches it, every time", Build}};

} // namespace
