#pragma once

#include "engine/core/System.h"

namespace platform {

/// The engine system that delivers the services' results and events: at the start of every
/// frame it advances `MainThreadQueue` by the frame's unscaled time. Add it once per engine;
/// without it nothing a service posts is ever delivered.
class ServicePump final : public engine::EngineSystem {
public:
    /// After the UI's pointer events, before the physics: results arrive on the frame's input.
    engine::SystemOrder Order() const override { return engine::SystemOrder::Services; }
    void BeginFrame() override;
};

} // namespace platform
