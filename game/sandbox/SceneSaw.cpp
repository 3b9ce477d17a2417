// A saw blade sunk in the floor: only the teeth show; the body's own impact is what counts.
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"

namespace {

void Build(SandboxStage& stage)
{
    stage.Floor(-4.0f);
    stage.Ragdoll(-20.0f);
    // The hub under the surface, as on the maps: the teeth stand 1.9 units proud of the floor.
    stage.OnFloor("hazards/saw", -9.0f, 1.5f);
    stage.Push({5000.0f, 0.0f});
}

const SandboxRegistrar registrar{{"saw", "a spinning saw: sparks where a limb touches, no push of its own", Build}};

} // namespace
