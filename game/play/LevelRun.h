#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class KeyValueStore;
class Template;
} // namespace engine

class GameManager;

/// Which nudge button is held from the release to the end of a run.
enum class Nudge { None, Left, Right };

struct LevelRunOptions {
    int map = 0; ///< layout index, 0 for map 1
    /// A level file played in place of the table's layout (the map index is still stored); empty:
    /// the table's. A file with errors plays nothing; `LevelRunResult::errors` says why.
    std::string layoutFile;
    int force = 5000; ///< base push impulse (GameManager::ForceData), kg·unit/s
    int bonus = 0; ///< power meter bonus (GameManager::valueForce)
    int skin = 0; ///< GameData::Character
    std::uint32_t seed = 1; ///< engine::Random seed: the ragdoll's jitter, cries, thuds
    float holdSeconds = 0.6f; ///< push button held before the release, game seconds
    float timeoutSeconds = 60.0f; ///< game seconds after the release before a run gives up
    Nudge nudge = Nudge::None;
    float nudgeSeconds = 2.0f; ///< how long the nudge is held after the release, game seconds
    /// False removes the layout's "Hazards" group before the push: the bare terrain and body.
    bool hazards = true;
    /// Run on after rest is detected until the level has cleared itself (the 2 s to `Win`).
    bool untilCleared = false;
    /// Draws off screen through a main camera that follows the level's camera (for screenshots:
    /// `engine::RenderSystem::Current()->GetRenderer()->Screenshot(file)` from `onFrame`).
    bool draw = false;
    /// The store file (a fresh SQLite store, as the game's); empty: a store in memory.
    std::string storeFile;
    /// Called after every frame from the release on, with the run's engine.
    std::function<void(engine::Engine&)> onFrame;
};

struct LevelRunResult {
    int hardImpacts = 0; ///< growth of GameData::ScorceData over the run
    int coins = 0; ///< GameManager::coinInGame at the end
    float secondsToRest = -1.0f; ///< game seconds from the release to rest detection; -1: never
    bool leftLevel = false; ///< a part's centre went outside the ground's bounds
    bool tunnelled = false; ///< a part's centre was inside a ground piece
    float topSpeed = 0.0f; ///< fastest part, world units/s
    engine::Vector2 restPosition; ///< the watched body (hips) when the run ended, world units
    engine::Vector2 steerPosition; ///< the hips 1 s after the nudge was let go, world units
    int frames = 0; ///< frames from the release to the end of the run
    double wallSeconds = 0.0; ///< real time those frames took
    std::vector<std::string> errors; ///< why `layoutFile` could not be played
};

/// One push on one map, headless, as the game plays it: a fresh engine with physics, animation
/// and silent audio, an in-memory store, the game manager (with the game's coin pop-ups, without
/// its hit-stop) and spawner over the shipped level table, the push button pressed and released through the game
/// manager's push lists. For tools and benchmarks: it makes the current engine and attaches its own store, so it must
/// not run inside a running game.
class LevelRun {
public:
    LevelRun();
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    /// Plays one level from the press to rest (or the timeout).
    LevelRunResult Run(const LevelRunOptions& options);

    /// Builds the level of `options` and stops just before the release: for benchmarks that
    /// time the frames themselves. `Release` then pushes; `Frame` runs one 1/60 s frame.
    void Prepare(const LevelRunOptions& options);
    void Release();
    void Frame();
    engine::Engine& Engine() { return *m_engine; }
    GameManager* Manager() const;
    /// The ragdoll's twelve parts of the spawned level, or none.
    std::vector<engine::GameObject*> Parts() const;

    /// Registers every component type and loader a run needs (once per process).
    static void RegisterTypes();

    static constexpr double kFrame = 1.0 / 60.0; ///< seconds

private:
    void Reset();

    std::unique_ptr<engine::KeyValueStore> m_store;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::Template> m_layout; ///< `layoutFile`, while it is spawned
    std::vector<std::string> m_layoutErrors;
    LevelRunOptions m_options;
};
