#pragma once

namespace engine {

/// Registers the rendering components (Camera2D, VirtualCamera, ShapeRenderer, WorldText).
void RegisterRenderComponents();

} // namespace engine
