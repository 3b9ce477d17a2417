/*
 * Registers the four rendering component types with the component registry in one call, so that
 * its caller need not know the concrete classes.
 */
#include "engine/render/RegisterRender.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/WorldText.h"

namespace engine {

void RegisterRenderComponents()
{
    ComponentRegistry::Register<Camera2D>();
    ComponentRegistry::Register<VirtualCamera>();
    ComponentRegistry::Register<ShapeRenderer>();
    ComponentRegistry::Register<WorldText>();
}

} // namespace engine
