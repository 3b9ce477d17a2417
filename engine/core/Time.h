#pragma once

#include <cstdint>

namespace engine {

/// The clock of the current engine. Game time follows the time scale; "unscaled" and "real"
/// times do not.
class Time {
public:
    static float DeltaTime(); ///< seconds of game time this frame (fixedDeltaTime inside FixedUpdate)
    static float UnscaledDeltaTime(); ///< seconds of real frame time this frame
    static float FixedDeltaTime(); ///< seconds per physics step (0.02 by default)
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    /// 0 stops game time (physics, delayed calls, routines on game time); 1 is normal speed.
    static void SetTimeScale(float scale);
    static float GameTime(); ///< seconds of game time since start
    static float UnscaledTime(); ///< seconds of unscaled time since start
    static float MaximumDeltaTime(); ///< cap on the game time one frame may advance (catch-up limit)
    static void SetMaximumDeltaTime(float seconds);
    static std::uint64_t FrameCount(); ///< frames begun since start
    static bool InFixedTimeStep();
};

} // namespace engine
