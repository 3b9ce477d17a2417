#include "engine/render/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera2D.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer, bool drawEveryFrame)
    : m_renderer(std::move(renderer))
    , m_drawEveryFrame(drawEveryFrame)
{
}

RenderSystem* RenderSystem::Current()
{
    return Engine::HasCurrent() ? Engine::Current().GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> renderer, bool drawEveryFrame)
{
    m_renderer = std::move(renderer);
    m_drawEveryFrame = drawEveryFrame;
}

void RenderSystem::Render()
{
    // Cameras follow their virtual camera every frame, drawn or not, so game code that reads
    // the camera sees the same place headless and in the window.
    VirtualCamera::UpdateBrains(Camera2D::AllCameras());
    if (m_drawEveryFrame && m_renderer) {
        m_renderer->DrawFrame();
    } else if (m_renderer) {
        m_renderer->PlaceCameras();
    }
}

RenderSystem* AddOffscreenRendering(Engine& engine, int width, int height, RendererOptions options)
{
    return engine.AddSystem(
        std::make_unique<RenderSystem>(Renderer::Offscreen(width, height, std::move(options)), false));
}

} // namespace engine
