/*
 * Drives a running sandbox scene from its start to its replacement. Start schedules Release, which
 * frees the ragdoll's parts and pushes it at most once, while Update turns key presses into scene
 * loads. Restart and Step both go through EngineSceneName, so a scene must be registered under
 * that same name to be found.
 */
#include "game/sandbox/SandboxDirector.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/play/TestAddForce.h"
#include "game/sandbox/SandboxRegistry.h"

#include <vector>

void SandboxDirector::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("sceneName", sceneName);
    visitor.Field("ragdoll", ragdoll);
    visitor.Field("pushImpulse", pushImpulse);
    visitor.Field("pushDelay", pushDelay);
    visitor.Field("pushed", pushed);
}

void SandboxDirector::Start()
{
    if (ragdoll) {
        // The delay is read here but the impulse only in Release, so a delay changed after this no
        // longer counts.
        Invoke(&SandboxDirector::Release, pushDelay);
    }
}

void SandboxDirector::Update()
{
    // One key is answered per frame; R wins over N, and N over P.
    if (engine::Input::GetKeyDown(kRestartKey)) {
        Restart();
    } else if (engine::Input::GetKeyDown(kNextKey)) {
        Next();
    } else if (engine::Input::GetKeyDown(kPreviousKey)) {
        Previous();
    }
}

void SandboxDirector::Release()
{
    if (pushed || !ragdoll) {
        return;
    }
    auto* rig = ragdoll->GetComponent<TestAddForce>();
    if (rig == nullptr) {
        engine::Debug::LogError("sandbox: the ragdoll " + ragdoll->Name() + " has no TestAddForce; nothing to push");
        return;
    }
    // Set only once the rig is found, so a call that fails above leaves the release still to be
    // done.
    pushed = true;
    // The game's release, without the game manager it takes the force from.
    for (const auto& part : rig->rb2) {
        if (part) {
            part->SetGravityScale(1.0f);
            part->SetConstraints(engine::RigidbodyConstraints2D::None);
        }
    }
    // The impulse comes after the loop, when the constraints are already lifted and the body is
    // free to move.
    if (rig->rb && (pushImpulse.x != 0.0f || pushImpulse.y != 0.0f)) {
        rig->rb->AddForce(pushImpulse, engine::ForceMode2D::Impulse);
    }
}

void SandboxDirector::Restart()
{
    engine::Engine::Current().LoadScene(EngineSceneName(sceneName));
}

void SandboxDirector::Next()
{
    Step(1);
}

void SandboxDirector::Previous()
{
    Step(-1);
}

void SandboxDirector::Step(int offset)
{
    const std::vector<SandboxScene>& scenes = SandboxRegistry::All();
    if (scenes.empty()) {
        return;
    }
    // A name that is not in the list counts as the first scene.
    int index = 0;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].name == sceneName) {
            index = static_cast<int>(i);
        }
    }
    // Signed, because adding -1 to an unsigned index 0 would wrap to a huge number.
    const int count = static_cast<int>(scenes.size());
    // The remainder of a negative number is negative, hence the second round: with 5 scenes, 0 - 1
    // gives -1, then 4. A lone scene steps to itself.
    const int next = ((index + offset) % count + count) % count;
    engine::Engine::Current().LoadScene(EngineSceneName(scenes[static_cast<std::size_t>(next)].name));
}

std::string SandboxDirector::EngineSceneName(const std::string& sceneName)
{
    return "Sandbox/" + sceneName;
}
