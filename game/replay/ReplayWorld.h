#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayProbe.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Camera2D;
class Engine;
class KeyValueStore;
struct PixelImage;
class Renderer;
} // namespace engine
class GameManager;
class UIController;

struct ReplayWorldOptions {
    bool draw = false; ///< draws each frame off screen (for clips and the replay window)
    int width = 540; ///< pixels, when drawing
    int height = 960;
};

/// Where a replay's picture looks from: the level's own follow camera, or a free one the viewer
/// places (centre in world units, half the view's height in world units).
struct ReplayView {
    bool follow = true;
    engine::Vector2 centre;
    float size = 0.0f;
};

/// A recorded level played again in a world of its own: a fresh engine with the same level
/// building, physics and play code as the game, the replay's inputs fed frame by frame. It never
/// touches the live game: each of its calls runs inside a scope in which the engine, the store
/// (an in-memory one), the random generator, the keyboard's state and the game's singletons
/// (`GameManager::Instance`, the panel hub, the audio manager) are the world's own, and the
/// caller's come back when the call returns. So the live game can go on existing, paused, while
/// the world steps and draws between its frames. Must not be made while another replay world
/// exists; main thread only.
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
    /// Recording seconds (unscaled frame time) from the first frame to the end of frame
    /// `frames - 1`.
    double SecondsAt(int frames) const;

    /// Drawing worlds only: draws the state now, seen as `view` says, into `image` (the size the
    /// world draws at). False when the world does not draw or the frame cannot be read.
    bool DrawInto(engine::PixelImage& image, const ReplayView& view = {});
    /// Drawing worlds only: a new picture size, pixels (16 to 4096 a side).
    bool Resize(int width, int height);
    /// Where the level's follow camera looks now, as a view (for a free camera to start from);
    /// an empty view when the world does not draw.
    ReplayView FollowView();

    /// The off-screen renderer when drawing, else none. Draw through `DrawInto`: the renderer
    /// draws whichever engine is current.
    engine::Renderer* Renderer() const;
    const Replay& Recording() const { return m_replay; }

private:
    class Scope;
    void Build();
    void Teardown();
    engine::Camera2D* ViewCamera() const;

    Replay m_replay;
    ReplayWorldOptions m_options;
    std::unique_ptr<engine::KeyValueStore> m_store;
    std::unique_ptr<engine::Engine> m_engine;
    engine::Ref<GameManager> m_manager;
    engine::Ref<UIController> m_ui; ///< the world's own hub (made on demand by the level's code)
    engine::Ref<engine::Camera2D> m_camera;
    engine::RandomState m_random; ///< the world's generator between two calls
    ReplayProbe m_probe;
    std::vector<ReplayImpact> m_impacts;
    int m_position = 0;
    std::uint32_t m_hash = 0;
    bool m_inside = false; ///< a scope is open (calls from inside the world's own frame nest)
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
