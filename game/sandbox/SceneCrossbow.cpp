// A crossbow on the right: bolts fly straight within 40 units and stick where they hit.
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"

namespace {

void Build(SandboxStage& stage)
{
    stage.Floor(-4.0f);
    stage.Ragdoll(-14.0f, 10.0f);
    stage.Place("hazards/crossbow", {20.0f, 16.0f}, 195.0f);
    stage.Push({0.0f, 0.0f}, 0.2f);
}

const SandboxRegistrar registrar{{"crossbow", "a crossbow: up to 49 bolts that stick in the limbs they hit", Build}};

} // namespace
