#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/physics/HingeJoint2D.h"

#include <vector>

namespace engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
class Text;
} // namespace engine
class Blance;

/// The tuning scene's bench: remembers what the ragdoll's asset authored for every part, applies
/// `RagdollTuning::Current()` on top of it (authored value x factor, so applying twice changes
/// nothing), and takes the keys: Up/Down choose a value, Left/Right change it (applied at once),
/// Return prints the values as JSON to the log, Backspace puts them back to their defaults.
class TuningBench : public engine::Component {
    TD_COMPONENT(TuningBench)
public:
    static constexpr engine::KeyCode kPreviousValueKey = engine::KeyCode::UpArrow;
    static constexpr engine::KeyCode kNextValueKey = engine::KeyCode::DownArrow;
    static constexpr engine::KeyCode kLessKey = engine::KeyCode::LeftArrow;
    static constexpr engine::KeyCode kMoreKey = engine::KeyCode::RightArrow;
    static constexpr engine::KeyCode kPrintKey = engine::KeyCode::Return;
    static constexpr engine::KeyCode kResetKey = engine::KeyCode::Backspace;

    engine::Ref<engine::Text> listing; ///< shows every value, the chosen one marked

    void Fields(engine::FieldVisitor& visitor) override;
    void Update() override;

    /// Records the authored values of every part under `ragdoll` (call before any `Apply`).
    void Record(engine::GameObject& ragdoll);
    /// Applies the current tuning to the physics world's gravity and the recorded parts.
    void Apply();
    /// The listing's text for the current values.
    void Refresh();
    /// Total mass of the recorded parts as tuned, kg.
    float TotalMass() const;

    /// Changes the chosen value by `steps` presses and applies it.
    void Change(int steps);
    void Choose(int offset);
    /// Writes "sandbox tuning: {...}" to the log and returns the JSON.
    std::string Print() const;

private:
    struct Part {
        engine::Ref<engine::Rigidbody2D> body;
        float mass = 0.0f;
        float linearDrag = 0.0f;
        float angularDrag = 0.0f;
        engine::Ref<engine::HingeJoint2D> hinge;
        bool useLimits = false;
        engine::JointAngleLimits2D limits;
        engine::JointMotor2D motor;
        engine::Ref<Blance> steer;
        float steerForce = 0.0f;
        struct Surface {
            engine::Ref<engine::Collider2D> collider;
            float friction = 0.0f;
            float bounciness = 0.0f;
        };
        std::vector<Surface> surfaces;
    };
    std::vector<Part> m_parts;
    std::size_t m_chosen = 0;
};
