#pragma once

#include "engine/core/System.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

class Engine;

/// The engine's drawing step. After LateUpdate it places the cameras that follow virtual
/// cameras and, when drawing every frame (the window), draws the frame; presenting is the
/// window's. Headless, the off-screen renderer draws only when a screenshot asks.
class RenderSystem final : public EngineSystem {
public:
    RenderSystem(std::unique_ptr<Renderer> renderer, bool drawEveryFrame);

    /// The current engine's render system, or nullptr.
    static RenderSystem* Current();

    /// The renderer, or nullptr when none could be made.
    Renderer* GetRenderer() const { return m_renderer.get(); }
    /// Replaces the renderer (the window's takes over from the off-screen one).
    void SetRenderer(std::unique_ptr<Renderer> renderer, bool drawEveryFrame);
    bool DrawsEveryFrame() const { return m_drawEveryFrame; }

    /// Last: draws what every other system has moved.
    SystemOrder Order() const override { return SystemOrder::Render; }
    void Render() override;

private:
    std::unique_ptr<Renderer> m_renderer;
    bool m_drawEveryFrame;
};

/// Default size of the off-screen picture: the window's default size, so a headless screenshot
/// matches a window that was not resized.
inline constexpr int kDefaultFrameWidth = 540;
inline constexpr int kDefaultFrameHeight = 960;

/// Adds a render system with an off-screen renderer of `width` x `height` pixels that draws on
/// demand (screenshots). Works without a video device.
RenderSystem* AddOffscreenRendering(
    Engine& engine, int width = kDefaultFrameWidth, int height = kDefaultFrameHeight, RendererOptions options = {});

} // namespace engine
