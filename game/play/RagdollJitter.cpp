/*
 * Varies a ragdoll's starting pose with draws from the shared random generator. Start turns the
 * root without moving its parts, builds a map from each body to the parts hinged to it, then turns
 * each hinged part together with its subtree. The root's draw comes first and each hinged part
 * takes one more, so adding, removing or reordering draws changes the pose a seed gives.
 */
#include "game/play/RagdollJitter.h"

#include "engine/core/Random.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <map>
#include <vector>

namespace {

struct Pose {
    engine::Vector2 position;
    float rotation;
};

/// Turns `part` and everything hanging from it by `degrees` about the world point `pivot`.
void TurnSubtree(engine::Rigidbody2D* part, engine::Vector2 pivot, float degrees,
    const std::multimap<engine::Rigidbody2D*, engine::Rigidbody2D*>& children)
{
    // Turning the offset and the angle by the same amount keeps the subtree rigid: with the pivot
    // at (1,1) and 180 degrees, a part at (3,1) lands at (-1,1).
    engine::Transform& transform = part->transform();
    transform.SetPosition(pivot + engine::Vector2::Rotate(transform.Position() - pivot, degrees));
    transform.SetRotation(transform.Rotation() + degrees);
    // The recursion follows hinges, not the transform tree, and ends only if the hinges form no
    // loop.
    const auto [first, last] = children.equal_range(part);
    for (auto it = first; it != last; ++it) {
        TurnSubtree(it->second, pivot, degrees, children);
    }
}

} // namespace

void RagdollJitter::Fields(engine::FieldVisitor& visitor)
{
    visitor.Field("pushDegrees", pushDegrees);
    visitor.Field("jointDegrees", jointDegrees);
}

void RagdollJitter::Start()
{
    // Saved before the first draw, so that restoring it also repeats the root's turn.
    drawnFrom = engine::Random::GetState();
    drawn = true;
    // Parts are drawn from the generator in a fixed order, so a seed gives the same pose.
    const std::vector<engine::Rigidbody2D*> parts = gameObject().GetComponentsInChildren<engine::Rigidbody2D>();

    // World poses, put back below because turning the root carries its children along.
    std::vector<Pose> kept;
    kept.reserve(parts.size());
    for (engine::Rigidbody2D* part : parts) {
        kept.push_back({part->transform().Position(), part->transform().Rotation()});
    }
    transform().SetLocalRotation(transform().LocalRotation() + engine::Random::Range(-pushDegrees, pushDegrees));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i]->transform().SetPosition(kept[i].position);
        parts[i]->transform().SetRotation(kept[i].rotation);
    }

    // The hinge graph: each part's first hinge attaches it to its parent part.
    std::multimap<engine::Rigidbody2D*, engine::Rigidbody2D*> children;
    std::vector<std::pair<engine::Rigidbody2D*, engine::HingeJoint2D*>> hinged;
    for (engine::Rigidbody2D* part : parts) {
        auto* hinge = part->GetComponent<engine::HingeJoint2D>();
        // A part without a connected body takes no draw and turns only with nothing of its own.
        if (hinge == nullptr || hinge->ConnectedBody() == nullptr) {
            continue;
        }
        children.emplace(hinge->ConnectedBody(), part);
        hinged.emplace_back(part, hinge);
    }
    // Runs once the map is complete, as a turn needs the whole subtree. The pivot is read after
    // earlier turns, and turns add up: 1.5 from a parent and -0.5 of its own leave a part turned
    // by 1.
    for (const auto& [part, hinge] : hinged) {
        const float turn = engine::Random::Range(-jointDegrees, jointDegrees);
        TurnSubtree(part, part->transform().TransformPoint(hinge->Anchor()), turn, children);
    }
}
