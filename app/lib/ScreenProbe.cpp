/*
 * Tells a script where an object appears in a camera's view. The command resolves the object,
 * picks the named camera or else the main one, and turns the object's world position into two
 * fractions joined by a space. Each miss on the way returns a failed result saying what was
 * missing, so the conversion runs only with both pointers set.
 */
#include "app/lib/ScreenProbe.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera2D.h"
#include "engine/scenario/ScenarioHooks.h"
#include "engine/scenario/ScenarioPath.h"

namespace app {
namespace {

engine::ScenarioResult ScreenPosition(const engine::ScenarioArgs& args)
{
    if (args.empty() || args.size() > 2) {
        return engine::ScenarioResult::Failed("usage: screen PATH [CAMERA]");
    }
    // The object is looked up before the camera, so when both paths are wrong the message names
    // the object's.
    const engine::GameObject* object = engine::ScenarioPath::Find(args[0]);
    if (object == nullptr) {
        return engine::ScenarioResult::Failed("no object at " + args[0]);
    }
    const engine::Camera2D* camera = nullptr;
    if (args.size() == 2) {
        const engine::GameObject* holder = engine::ScenarioPath::Find(args[1]);
        if (holder == nullptr) {
            return engine::ScenarioResult::Failed("no object at " + args[1]);
        }
        camera = holder->GetComponent<engine::Camera2D>();
        if (camera == nullptr) {
            return engine::ScenarioResult::Failed(args[1] + " is not a camera");
        }
    } else {
        camera = engine::Camera2D::Main();
        if (camera == nullptr) {
            return engine::ScenarioResult::Failed("no main camera");
        }
    }
    const engine::Vector2 fraction = camera->WorldToViewFraction(object->transform().Position());
    return engine::ScenarioResult::Of(
        engine::FormatScenarioNumber(fraction.x) + " " + engine::FormatScenarioNumber(fraction.y));
}

} // namespace

void InstallScreenProbe()
{
    engine::ScenarioHooks::InstallValue("screen", ScreenPosition);
}

} // namespace app
