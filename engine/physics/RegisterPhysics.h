#pragma once

namespace engine {

/// Registers the physics component types (bodies, colliders, hinges) for templates. Call once
/// at start-up, with the other modules' registrations.
void RegisterPhysicsComponents();

} // namespace engine
