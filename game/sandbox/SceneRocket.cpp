// A rocket launcher high on the right: it fires once the body is in sight (60 units), four rockets at most.
#include "game/sandbox/SandboxRegistry.h"
#include "game/sandbox/SandboxStage.h"

namespace {

void Build(SandboxStage& stage)
{
    stage.Floor(-4.0f);
    stage.Ragdoll(-18.0f, 12.0f);
    // Barrel along local +x: turned to face the body across the room.
    stage.Place("hazards/rocket_launcher", {24.0f, 34.0f}, 200.0f);
    stage.Push({0.0f, 0.0f}, 0.2f);
}

const SandboxRegistrar registrar{{"rocket", "a rocket launcher: up to 4 homing rockets once it sees the body", Build}};

} // namespace
