#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

struct SandboxScene;
class SandboxDirector;

/// What a sandbox scene builds with: a fixed camera over a floor between two walls, one ragdoll
/// and the push that sets it going, the hazard under study, and a caption. Every scene is a few
/// calls on it, so each one reads as the small example it is:
///
///     void BuildSaw(SandboxStage& stage)
///     {
///         stage.Floor(-3.0f);
///         stage.Ragdoll(-18.0f);
///         stage.OnFloor("hazards/saw", 0.0f, -1.5f);
///         stage.Push({4000.0f, 0.0f});
///     }
///
/// Units are world units (10 to the metre), degrees anticlockwise, impulses kg·unit/s.
class SandboxStage {
public:
    static constexpr float kHalfWidth = 30.0f; ///< the floor runs from -30 to 30 between the walls
    static constexpr float kWallHeight = 60.0f; ///< world units above the floor's middle
    static constexpr float kRagdollLift = 0.8f; ///< the soles start this far above the floor, as on a map's platform

    /// Builds the camera, the canvas and the scene's director for `scene`.
    explicit SandboxStage(const SandboxScene& scene);

    /// The floor: a slab whose top passes through the origin tilted by `degrees` (negative:
    /// down to the right), from wall to wall, tagged "Ground". Tilted at least 3 degrees in
    /// the game's maps, since rest is read from vertical speed alone.
    engine::GameObject* Floor(float degrees);
    /// Height of the floor's top at `x` (the origin's height, 0, when no floor was built).
    float FloorY(float x) const;

    /// The "normal" skin standing with its soles over the floor at `x` (frozen until the push).
    engine::GameObject* Ragdoll(float x, float lift = kRagdollLift);

    /// A copy of `templateName` (an asset such as "hazards/saw") at `position`, turned `degrees`.
    engine::GameObject* Place(const std::string& templateName, engine::Vector2 position, float degrees);
    /// A ground hazard sitting on the floor at `x`, turned with it: its origin `depth` units
    /// under the surface along the floor's normal (the shipped hazards put it 2.5 under their base).
    engine::GameObject* OnFloor(const std::string& templateName, float x, float depth = 2.5f);

    /// After `delaySeconds` the ragdoll is released (constraints off, gravity on, as the game's
    /// push does) and its pushed part (the rig's `TestAddForce.rb`) gets `impulse`; a zero
    /// impulse just drops it.
    void Push(engine::Vector2 impulse, float delaySeconds = 0.4f);

    /// A line of text under the caption (what to watch for, which keys do what).
    engine::Text* Note(const std::string& text);

    SandboxDirector& Director() { return *m_director; }
    /// The scene's canvas (1080x1920 reference units), for a scene's own controls.
    engine::GameObject& Canvas() { return *m_canvas; }
    engine::GameObject* RagdollObject() const { return m_ragdoll; }

private:
    SandboxDirector* m_director = nullptr;
    engine::GameObject* m_canvas = nullptr;
    engine::GameObject* m_ragdoll = nullptr;
    float m_floorDegrees = 0.0f;
    bool m_hasFloor = false;
    int m_notes = 0;
};
