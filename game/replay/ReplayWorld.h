#pragma once

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayProbe.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Engine;
class KeyValueStore;
class Renderer;
} // namespace engine
class GameManager;

struct ReplayWorldOptions {
    bool draw = false; ///< draws each frame off screen (for clips and the replay window)
    int width = 540; ///< pixels, when drawing
    int height = 960;
};

/// A recorded level played again in a world of its own: a fresh engine with the same level
/// building, physics and play code as the game, the replay's inputs fed frame by frame. It never
/// touches the live game: while it exists the engine, the game manager, the store (an in-memory
/// one) and the random generator are its own, and the caller's come back when it is destroyed.
/// Must not be made while another replay world exists.
class ReplayWorld {
public:
    ReplayWorld(const Replay& replay, ReplayWorldOptions options = {});
    ~ReplayWorld();
    ReplayWorld(const ReplayWorld&) = delete;
    ReplayWorld& operator=(const ReplayWorld&) = delete;

    /// Runs the next recorded frame. False when every frame has run.
    bool Step();
    /// Frames run so far; the state shown is the one after frame `Position() - 1`.
    int Position() const { return m_position; }
    int Frames() const { return static_cast<int>(m_replay.frames.size()); }
    /// Goes to the state after `frames` frames: on from here, or again from the start when it is
    /// behind. Re-simulating is cheap (a 15 s level in about 30 ms), so no snapshots are kept.
    void Seek(int frames);

    /// The body's hash after the last frame run (`ReplayProbe::Hash`).
    std::uint32_t Hash() const { return m_hash; }
    int Impacts() const { return static_cast<int>(m_impacts.size()); }
    /// Every hard impact so far, in order.
    const std::vector<ReplayImpact>& ImpactList() const { return m_impacts; }

    engine::Engine& Engine() { return *m_engine; }
    /// The off-screen renderer when drawing, else none.
    engine::Renderer* Renderer() const;
    const Replay& Recording() const { return m_replay; }

private:
    void Build();
    void Teardown();

    Replay m_replay;
    ReplayWorldOptions m_options;
    std::unique_ptr<engine::KeyValueStore> m_store;
    std::unique_ptr<engine::Engine> m_engine;
    engine::Ref<GameManager> m_manager;
    ReplayProbe m_probe;
    std::vector<ReplayImpact> m_impacts;
    int m_position = 0;
    std::uint32_t m_hash = 0;

    // What the world replaced, put back when it goes.
    engine::KeyValueStore* m_callerStore = nullptr;
    engine::RandomState m_callerRandom;
    engine::Ref<GameManager> m_callerManager;
};

/// The outcome of re-simulating a replay against its own hashes.
struct ReplayCheck {
    bool playable = false; ///< false: another build or format version (`message` says which)
    bool verified = false;
    int hardImpacts = 0;
    std::uint32_t finalHash = 0;
    int divergedFrame = -1; ///< the first frame whose hash differs, -1: none
    std::string message; ///< the line to print
};

/// Re-simulates `replay` and compares every recorded hash.
ReplayCheck VerifyReplay(const Replay& replay);

/// A hash as the replay lines print it: eight hexadecimal digits.
std::string FormatReplayHash(std::uint32_t hash);
