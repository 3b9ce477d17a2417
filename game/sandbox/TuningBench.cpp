/*
 * Scales a ragdoll's physics live from the shared tuning values and shows those values in a text
 * listing. `Record` comes first and keeps the authored numbers of each body with its joint,
 * steering and colliders; `Apply` multiplies them by the current factors and writes the results to
 * the live parts. `Choose` moves the marked row, while `Change` nudges its value and goes through
 * `Apply`, which ends in `Refresh`, so physics and listing stay in step. The keys read in `Update`
 * take the same paths.
 */
#include "game/sandbox/TuningBench.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scenario/ScenarioHooks.h"
#include "engine/ui/Text.h"
#include "game/play/Blance.h"
#include "game/sandbox/RagdollTuning.h"

void TuningBench::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("listing", listing);
}

void TuningBench::Record(engine::GameObject& ragdoll)
{
    // Recording again replaces the parts instead of doubling them. After an `Apply` the live
    // values are already scaled, so reading them here would scale them a second time.
    m_parts.clear();
    for (engine::Rigidbody2D* body : ragdoll.GetComponentsInChildren<engine::Rigidbody2D>(true)) {
        Part part;
        part.body = body;
        part.mass = body->Mass();
        part.linearDrag = body->LinearDrag();
        part.angularDrag = body->AngularDrag();
        engine::GameObject& object = body->gameObject();
        if (auto* hinge = object.GetComponent<engine::HingeJoint2D>()) {
            part.hinge = hinge;
            part.useLimits = hinge->UseLimits();
            part.limits = hinge->Limits();
            part.motor = hinge->Motor();
        }
        if (auto* steer = object.GetComponent<Blance>()) {
            part.steer = steer;
            part.steerForce = steer->force;
        }
        for (engine::Collider2D* collider : object.GetComponents<engine::Collider2D>()) {
            part.surfaces.push_back({collider, collider->Friction(), collider->Bounciness()});
        }
        m_parts.push_back(std::move(part));
    }
}

void TuningBench::Apply()
{
    const RagdollTuning& tuning = RagdollTuning::Current();
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
        world->SetGravity({0.0f, -tuning.Get("gravity")});
    }
    const float massScale = tuning.Get("massScale");
    // The tuning holds numbers only, so this switch counts as on from 0.5 upwards.
    const bool limits = tuning.Get("jointLimits") >= 0.5f;
    const float limitScale = tuning.Get("limitScale");
    const float frictionTorqueScale = tuning.Get("jointFrictionScale");
    const float linearScale = tuning.Get("linearDampingScale");
    const float angularScale = tuning.Get("angularDampingScale");
    const float steerScale = tuning.Get("steerScale");
    const float frictionScale = tuning.Get("frictionScale");
    const float bouncinessScale = tuning.Get("bouncinessScale");
    for (const Part& part : m_parts) {
        if (part.body) {
            part.body->SetMass(part.mass * massScale);
            part.body->SetLinearDrag(part.linearDrag * linearScale);
            part.body->SetAngularDrag(part.angularDrag * angularScale);
        }
        if (part.hinge) {
            // The switch can only take limits away: a joint authored without them stays free
            // whatever the tuning says.
            part.hinge->SetUseLimits(part.useLimits && limits);
            part.hinge->SetLimits({part.limits.min * limitScale, part.limits.max * limitScale});
            // Scaled on a copy, so the recorded motor keeps its authored torque for the next call.
            engine::JointMotor2D motor = part.motor;
            motor.maxMotorTorque *= frictionTorqueScale;
            part.hinge->SetMotor(motor);
        }
        if (part.steer) {
            part.steer->force = part.steerForce * steerScale;
        }
        for (const Part::Surface& surface : part.surfaces) {
            if (surface.collider) {
                surface.collider->SetFriction(surface.friction * frictionScale);
                surface.collider->SetBounciness(surface.bounciness * bouncinessScale);
            }
        }
    }
    Refresh();
}

// Asks the live bodies rather than the recorded masses, so the sum already includes `massScale`
// once `Apply` has run.
float TuningBench::TotalMass() const
{
    float total = 0.0f;
    for (const Part& part : m_parts) {
        if (part.body) {
            total += part.body->Mass();
        }
    }
    return total;
}

void TuningBench::Refresh()
{
    if (!listing) {
        return;
    }
    const auto& values = RagdollTuning::Current().Values();
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i == m_chosen ? "> " : "   ") + values[i].name + " = " + engine::FormatScenarioNumber(values[i].value)
            + "   (" + values[i].meaning + ")\n";
    }
    text += "total mass " + engine::FormatScenarioNumber(TotalMass()) + " kg";
    listing->text = text;
}

void TuningBench::Change(int steps)
{
    RagdollTuning::Current().Nudge(m_chosen, steps);
    Apply();
}

void TuningBench::Choose(int offset)
{
    const auto count = static_cast<int>(RagdollTuning::Current().Values().size());
    // Wraps at both ends. With 10 values, going up from row 0 gives -1 % 10 = -1, then (-1 + 10) %
    // 10 = 9, the last row; the added count is needed because `%` keeps the minus sign. The list
    // must hold at least one value.
    m_chosen = static_cast<std::size_t>(((static_cast<int>(m_chosen) + offset) % count + count) % count);
    Refresh();
}

std::string TuningBench::Print() const
{
    std::string json = RagdollTuning::Current().Json();
    engine::Debug::Log("sandbox tuning: " + json);
    return json;
}

void TuningBench::Update()
{
    using engine::Input;
    if (Input::GetKeyDown(kPreviousValueKey)) {
        Choose(-1);
    }
    if (Input::GetKeyDown(kNextValueKey)) {
        Choose(1);
    }
    if (Input::GetKeyDown(kLessKey)) {
        Change(-1);
    }
    if (Input::GetKeyDown(kMoreKey)) {
        Change(1);
    }
    if (Input::GetKeyDown(kPrintKey)) {
        Print();
    }
    if (Input::GetKeyDown(kResetKey)) {
        // Resetting touches only the shared values; the parts and the listing follow through
        // `Apply`.
        RagdollTuning::Current().Reset();
        Apply();
    }
}
