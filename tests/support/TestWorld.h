#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace testing_support {

/// A fresh engine with a fixed frame time (1/60 s) and seeded randomness: build a small scene,
/// step, assert.
class TestWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit TestWorld(std::uint32_t seed = 1)
        : m_engine(std::make_unique<engine::Engine>())
    {
        engine::Random::InitState(seed);
    }

    engine::Engine& Engine() { return *m_engine; }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_engine->Frame(kFrame);
        }
    }
    /// Advances whole frames until at least `seconds` have passed.
    void Step(double seconds) { Frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }

private:
    std::unique_ptr<engine::Engine> m_engine;
};

} // namespace testing_support
