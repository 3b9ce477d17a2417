/*
 * Re-simulates a recorded level in an engine of its own, beside the live game in the same process.
 * Both use the same globals (generator, preferences, singletons), so Scope swaps the world's in
 * around the calls that run or draw the level and then puts the caller's back. Build sets the
 * world up as before frame 0; Step feeds one recorded frame's clock and inputs to the engine,
 * whose render pass updates the hash and impacts. Seek goes back by building again and stepping
 * forward. VerifyReplay steps through a replay and stops at the first recorded hash that differs.
 */
#include "game/replay/ReplayWorld.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/GameManager.h"
#include "game/play/LevelRun.h"
#include "game/play/SpawnLevel.h"
#include "game/shell/AudioManager.h"
#include "game/shell/GameData.h"
#include "game/shell/Singleton.h"
#include "game/shell/SingletonMonoBehavior.h"
#include "game/shell/UIController.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

void RegisterReplayTypes()
{
    // The static's initialiser runs once per process, so later worlds do not register the types
    // again.
    static const bool registered = [] {
        LevelRun::RegisterTypes();
        RegisterHazardsComponents();
        return true;
    }();
    (void)registered;
}

/// Reads the body where the live recorder reads it: after LateUpdate, before end-of-frame
/// destruction, so the frame that clears the level hashes the same in both.
class ProbeAtRender final : public engine::EngineSystem {
public:
    explicit ProbeAtRender(std::function<void()> read)
        : m_read(std::move(read))
    {
    }
    engine::SystemOrder Order() const override { return engine::SystemOrder::Observers; }
    void Render() override { m_read(); }

private:
    std::function<void()> m_read;
};

} // namespace

std::string FormatReplayHash(std::uint32_t hash)
{
    // Eight hex digits and the terminating null: 255 gives 000000ff.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

/// The world's side of every call: its engine current, its store, generator and singletons in
/// place, no key of the player's held; on leaving, the world keeps what changed and the caller's
/// come back exactly. Opened again from inside (a call that makes another), it does nothing.
class ReplayWorld::Scope {
public:
    // Only the outermost scope does the swap. An inner one, such as Step's within Seek, would save
    // the world's state as the caller's and wind the generator back to the stale m_random.
    explicit Scope(ReplayWorld& world)
        : m_world(world)
        , m_entered(!world.m_inside)
    {
        if (!m_entered) {
            return;
        }
        world.m_inside = true;
        m_keys = engine::Input::TakeAll();
        m_engine.emplace(world.m_engine.get());
        m_store = &engine::PlayerPrefs::Current();
        m_random = engine::Random::GetState();
        m_manager = GameManager::Instance;
        m_ui = SingletonMonoBehavior<UIController>::instance;
        m_audio = Singleton<AudioManager>::Instance;
        // On the constructor's entry there is no store yet; Build attaches the one it opens.
        if (world.m_store) {
            engine::PlayerPrefs::Attach(world.m_store.get());
        }
        engine::Random::SetState(world.m_random);
        GameManager::Instance = world.m_manager;
        SingletonMonoBehavior<UIController>::instance = world.m_ui;
        // A replay is silent: the level's sounds would go to the live game's sources.
        Singleton<AudioManager>::Instance = nullptr;
    }
    ~Scope()
    {
        if (!m_entered) {
            return;
        }
        // The world's values must be read out before the caller's go back into the same globals.
        // The store needs no such step, as the world owns it.
        m_world.m_random = engine::Random::GetState();
        m_world.m_manager = GameManager::Instance;
        m_world.m_ui = SingletonMonoBehavior<UIController>::instance;
        engine::PlayerPrefs::Attach(m_store);
        engine::Random::SetState(m_random);
        GameManager::Instance = m_manager;
        SingletonMonoBehavior<UIController>::instance = m_ui;
        Singleton<AudioManager>::Instance = m_audio;
        m_engine.reset();
        engine::Input::Restore(m_keys);
        m_world.m_inside = false;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    ReplayWorld& m_world;
    bool m_entered;
    std::optional<engine::ScopedCurrentEngine> m_engine;
    engine::Input::Snapshot m_keys;
    engine::KeyValueStore* m_store = nullptr;
    engine::RandomState m_random;
    engine::Ref<GameManager> m_manager;
    engine::Ref<UIController> m_ui;
    engine::Ref<AudioManager> m_audio;
};

ReplayWorld::ReplayWorld(const Replay& replay, ReplayWorldOptions options)
    : m_replay(replay)
    , m_options(options)
{
    RegisterReplayTypes();
    // Build leaves the recorded seed in the generator; this scope's end saves it to m_random, from
    // which the first Step goes on.
    const Scope scope(*this);
    Build();
}

ReplayWorld::~ReplayWorld()
{
    const Scope scope(*this);
    Teardown();
}

engine::Renderer* ReplayWorld::Renderer() const
{
    engine::RenderSystem* render = m_engine ? m_engine->GetSystem<engine::RenderSystem>() : nullptr;
    return render != nullptr ? render->GetRenderer() : nullptr;
}

engine::Camera2D* ReplayWorld::ViewCamera() const
{
    return m_camera.Get();
}

void ReplayWorld::Teardown()
{
    // The engine first: its components may still write to the store as they go.
    m_engine.reset();
    // Freed while still attached, so nothing may use PlayerPrefs until Build attaches a new store
    // or the destructor's scope puts the caller's back.
    m_store.reset();
    m_manager = nullptr;
    m_ui = nullptr;
    m_camera = nullptr;
    m_probe.Clear();
    m_impacts.clear();
    m_position = 0;
    m_hash = 0;
}

void ReplayWorld::Build()
{
    // Called inside a scope: what it swaps in here is the world's, and goes when the scope ends.
    Teardown();
    // Every write of the replayed level lands here and is dropped with it.
    m_store = engine::KeyValueStore::OpenInMemory();
    // Must come before the setters below: during construction the caller's store is still the
    // attached one.
    engine::PlayerPrefs::Attach(m_store.get());
    GameManager::Instance = {};
    SingletonMonoBehavior<UIController>::instance = nullptr;
    // A replay has no field for these four, so they are the same for every recording.
    GameData::Map_4(1);
    GameData::Map_5(1);
    GameData::Map_6(1);
    GameData::Map_7(1);
    GameData::HighestQuiz(m_replay.map);
    GameData::Character(m_replay.skin);
    GameData::CoinUp(m_replay.coinUp);

    m_engine = std::make_unique<engine::Engine>();
    engine::AddPhysics(*m_engine);
    engine::AddAnimation(*m_engine);
    engine::AddAudio(*m_engine, false);
    // The layout is looked for at each render until one is found. Destroyed parts still count as
    // watched, so a layout spawned after the level was cleared does not replace the first.
    m_engine->AddSystem(std::make_unique<ProbeAtRender>([this] {
        if (!m_probe.Watching()) {
            if (GameManager* manager = m_manager.Get(); manager != nullptr && !manager->listLevelObject.empty()) {
                m_probe.Watch(manager->listLevelObject.front().Get());
            }
        }
        m_probe.Impacts(m_position, &m_impacts);
        m_hash = m_probe.Hash();
    }));
    if (m_options.draw) {
        engine::AddOffscreenRendering(*m_engine, m_options.width, m_options.height);
    }
    engine::TimeState& time = m_engine->GetTime();
    time.gameTime = m_replay.gameTime;
    time.unscaledTime = m_replay.unscaledTime;
    time.fixedAccumulator = m_replay.fixedAccumulator;
    time.maximumDeltaTime = m_replay.maximumDeltaTime;
    time.frameCount = m_replay.frameCount;

    auto& assets = engine::AssetDatabase::Instance();
    m_engine->BuildDeferred([&] {
        engine::GameObject* object = engine::GameObject::Create("GameManager");
        auto* manager = object->AddComponent<GameManager>();
        manager->coinTemplate = assets.Load<engine::Template>("play/coin");
        // Already set here, although the recorder took both at the release; Step sets them again
        // on that frame.
        manager->ForceData = m_replay.force;
        manager->valueForce = m_replay.bonus;
        auto* spawner = engine::GameObject::Create("SpawnLevel")->AddComponent<SpawnLevel>();
        spawner->LoadTable("data/levels");
        spawner->gameController = manager;
        manager->spawner = spawner;
        if (m_options.draw) {
            engine::GameObject* camera = engine::GameObject::Create("MainCamera");
            camera->SetTag("MainCamera");
            auto* view = camera->AddComponent<engine::Camera2D>();
            view->followVirtualCameras = true;
            m_camera = view;
        }
    });
    m_manager = GameManager::Instance;
    // Comes last, so that random numbers drawn during the build cannot shift the sequence the
    // level starts from.
    engine::Random::SetState(m_replay.seed);
}

// Runs the next recorded frame, or returns false and changes nothing once all have run. Clock and
// inputs go in before Frame, because the level reads them during it.
bool ReplayWorld::Step()
{
    if (m_position >= Frames() || !m_engine) {
        return false;
    }
    const Scope scope(*this);
    const ReplayFrame& frame = m_replay.frames[static_cast<std::size_t>(m_position)];
    engine::TimeState& time = m_engine->GetTime();
    // Set anew for each frame, whatever the level changed in the last one. The T and R keys are
    // not replayed: their effect arrives through the recorded time scale.
    time.timeScale = frame.timeScale;
    time.fixedDeltaTime = frame.fixedDeltaTime;
    if (GameManager* manager = m_manager.Get()) {
        manager->isPressLeft = (frame.inputs & ReplayFrame::kNudgeLeft) != 0;
        manager->isPressRight = (frame.inputs & ReplayFrame::kNudgeRight) != 0;
        // The frame index decides here, not the kPress bit. A pressFrame of -1 never matches,
        // since m_position starts at 0; the release works alike.
        if (m_position == m_replay.pressFrame && manager->m_DownAction.HasSubscribers()) {
            manager->m_DownAction.Invoke();
        }
        if (m_position == m_replay.releaseFrame) {
            // What the home screen does at the release.
            manager->ForceData = m_replay.force;
            manager->valueForce = m_replay.bonus;
            if (manager->m_UpAction.HasSubscribers()) {
                manager->m_UpAction.Invoke();
            }
            manager->isPlay = true;
            manager->isPlayFall = true;
        }
    }
    m_engine->Frame(frame.delta);
    // Only after Frame: the probe inside it stamps new impacts with m_position as the current
    // frame's index.
    ++m_position;
    return true;
}

// Leaves the world with exactly `frames` frames run, after clamping. The simulation cannot run
// backwards: going from 300 to 299 rebuilds the level and takes 299 steps, going from 300 to 310
// takes ten.
void ReplayWorld::Seek(int frames)
{
    frames = std::clamp(frames, 0, Frames());
    // Build needs an open scope, and holding it over the loop spares each Step its own swap.
    const Scope scope(*this);
    if (frames < m_position) {
        Build();
    }
    while (m_position < frames && Step()) { }
}

// Unscaled time taken by the first `frames` frames: with deltas 0.016, 0.017 and 0.018,
// SecondsAt(2) gives 0.033.
double ReplayWorld::SecondsAt(int frames) const
{
    double seconds = 0.0;
    const int end = std::clamp(frames, 0, Frames());
    for (int i = 0; i < end; ++i) {
        seconds += m_replay.frames[static_cast<std::size_t>(i)].delta;
    }
    return seconds;
}

bool ReplayWorld::DrawInto(engine::PixelImage& image, const ReplayView& view)
{
    engine::Renderer* renderer = Renderer();
    if (renderer == nullptr) {
        return false;
    }
    const Scope scope(*this);
    engine::Camera2D* camera = ViewCamera();
    // A free view is the viewer's, not the level's: the follow camera is put back as it was, so
    // looking around changes nothing of what the level's own frames go on from.
    std::optional<ReplayView> kept;
    if (camera != nullptr && !view.follow) {
        kept = ReplayView{camera->followVirtualCameras, camera->transform().Position(), camera->orthographicSize};
        camera->followVirtualCameras = false;
        camera->transform().SetPosition(view.centre);
        // A size of zero or less keeps the level's own zoom and moves only the centre.
        if (view.size > 0.0f) {
            camera->orthographicSize = view.size;
        }
    }
    renderer->DrawFrame();
    // Kept in a variable, not returned at once, so that the camera is put back even when reading
    // fails.
    const bool read = renderer->ReadFrameInto(image);
    if (kept && camera != nullptr) {
        camera->followVirtualCameras = kept->follow;
        camera->transform().SetPosition(kept->centre);
        camera->orthographicSize = kept->size;
    }
    return read;
}

bool ReplayWorld::Resize(int width, int height)
{
    engine::Renderer* renderer = Renderer();
    // Each side may be 16 to 4096 pixels, both included; without drawing there is no renderer to
    // resize.
    if (renderer == nullptr || width < 16 || height < 16 || width > 4096 || height > 4096) {
        return false;
    }
    if (renderer->OutputWidth() == width && renderer->OutputHeight() == height) {
        return true;
    }
    const Scope scope(*this);
    // Stored as well, because a later Seek backwards builds the renderer again from these options.
    m_options.width = width;
    m_options.height = height;
    return renderer->ResizeOffscreen(width, height);
}

ReplayView ReplayWorld::FollowView()
{
    const engine::Camera2D* camera = ViewCamera();
    // Build makes a camera only when drawing is on; otherwise the caller gets a default view.
    if (camera == nullptr) {
        return {};
    }
    return {true, camera->transform().Position(), camera->orthographicSize};
}

ReplayCheck VerifyReplay(const Replay& replay)
{
    ReplayCheck check;
    std::string why;
    if (!ReplayIsPlayable(replay, why)) {
        check.message = "replay refused: " + why;
        return check;
    }
    check.playable = true;
    ReplayWorld world(replay);
    // A hashEvery of 0 counts as 1, since the division and remainder below need a nonzero divisor.
    const std::size_t every = std::max<std::size_t>(replay.hashEvery, 1);
    while (world.Position() < world.Frames()) {
        // Read before Step moves the position on; Hash() then gives the state after this very
        // frame.
        const int frame = world.Position();
        world.Step();
        // With every = 3, frame 6 is compared with hashes[2] and frames 7 and 8 with nothing. A
        // difference reported at frame 6 may therefore have begun at frame 4.
        const std::size_t index = static_cast<std::size_t>(frame) / every;
        if (static_cast<std::size_t>(frame) % every == 0 && index < replay.hashes.size()
            && replay.hashes[index] != world.Hash()) {
            check.divergedFrame = frame;
            check.message = "replay diverged at frame " + std::to_string(frame) + " of "
                + std::to_string(world.Frames()) + ": hash " + FormatReplayHash(world.Hash()) + ", recorded "
                + FormatReplayHash(replay.hashes[index]);
            return check;
        }
    }
    check.hardImpacts = world.Impacts();
    check.finalHash = world.Hash();
    // Catches what the loop cannot: a change after the last sampled frame, or a different impact
    // total. Where it began is unknown, so the last frame is named.
    if (check.finalHash != replay.finalHash || check.hardImpacts != replay.hardImpacts) {
        check.divergedFrame = world.Frames() - 1;
        check.message = "replay diverged at its end: " + std::to_string(check.hardImpacts)
            + " hard impacts, final hash " + FormatReplayHash(check.finalHash) + "; recorded "
            + std::to_string(replay.hardImpacts) + ", " + FormatReplayHash(replay.finalHash);
        return check;
    }
    // Set only when the compared hashes, the final hash and the impact count all agree; playable
    // without verified means the run diverged.
    check.verified = true;
    check.message = "replay verified: " + std::to_string(check.hardImpacts) + " hard impacts, final hash "
        + FormatReplayHash(check.finalHash);
    return check;
}
