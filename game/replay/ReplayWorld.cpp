#include "game/replay/ReplayWorld.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/System.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "game/hazards/RegisterHazards.h"
#include "game/play/GameManager.h"
#include "game/play/LevelRun.h"
#include "game/play/SpawnLevel.h"
#include "game/shell/GameData.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void RegisterReplayTypes()
{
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
    explicit ProbeAtRender(std::function<void()> read) : m_read(std::move(read)) {}
    engine::SystemOrder Order() const override { return engine::SystemOrder::Observers; }
    void Render() override { m_read(); }

private:
    std::function<void()> m_read;
};

} // namespace

std::string FormatReplayHash(std::uint32_t hash)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

ReplayWorld::ReplayWorld(const Replay& replay, ReplayWorldOptions options) : m_replay(replay), m_options(options)
{
    RegisterReplayTypes();
    m_callerStore = &engine::PlayerPrefs::Current();
    m_callerRandom = engine::Random::GetState();
    m_callerManager = GameManager::Instance;
    Build();
}

ReplayWorld::~ReplayWorld()
{
    Teardown();
    GameManager::Instance = m_callerManager;
    engine::PlayerPrefs::Attach(m_callerStore);
    engine::Random::SetState(m_callerRandom);
}

engine::Renderer* ReplayWorld::Renderer() const
{
    engine::RenderSystem* render = m_engine ? m_engine->GetSystem<engine::RenderSystem>() : nullptr;
    return render != nullptr ? render->GetRenderer() : nullptr;
}

void ReplayWorld::Teardown()
{
    // The engine first: its components may still write to the store as they go.
    m_engine.reset();
    m_store.reset();
    m_probe.Clear();
    m_impacts.clear();
    m_position = 0;
    m_hash = 0;
}

void ReplayWorld::Build()
{
    Teardown();
    // Every write of the replayed level lands here and is dropped with it.
    m_store = engine::KeyValueStore::OpenInMemory();
    engine::PlayerPrefs::Attach(m_store.get());
    GameManager::Instance = {};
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
        manager->ForceData = m_replay.force;
        manager->valueForce = m_replay.bonus;
        auto* spawner = engine::GameObject::Create("SpawnLevel")->AddComponent<SpawnLevel>();
        spawner->LoadTable("data/levels");
        spawner->gameController = manager;
        manager->spawner = spawner;
        if (m_options.draw) {
            engine::GameObject* camera = engine::GameObject::Create("MainCamera");
            camera->SetTag("MainCamera");
            camera->AddComponent<engine::Camera2D>()->followVirtualCameras = true;
        }
    });
    m_manager = GameManager::Instance;
    engine::Random::SetState(m_replay.seed);
}

bool ReplayWorld::Step()
{
    if (m_position >= Frames() || !m_engine) {
        return false;
    }
    const ReplayFrame& frame = m_replay.frames[static_cast<std::size_t>(m_position)];
    engine::TimeState& time = m_engine->GetTime();
    time.timeScale = frame.timeScale;
    time.fixedDeltaTime = frame.fixedDeltaTime;
    if (GameManager* manager = m_manager.Get()) {
        manager->isPressLeft = (frame.inputs & ReplayFrame::kNudgeLeft) != 0;
        manager->isPressRight = (frame.inputs & ReplayFrame::kNudgeRight) != 0;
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
    ++m_position;
    return true;
}

void ReplayWorld::Seek(int frames)
{
    frames = std::clamp(frames, 0, Frames());
    if (frames < m_position) {
        Build();
    }
    while (m_position < frames && Step()) {
    }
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
    const std::size_t every = std::max<std::size_t>(replay.hashEvery, 1);
    while (world.Position() < world.Frames()) {
        const int frame = world.Position();
        world.Step();
        const std::size_t index = static_cast<std::size_t>(frame) / every;
        if (static_cast<std::size_t>(frame) % every == 0 && index < replay.hashes.size() && replay.hashes[index] != world.Hash()) {
            check.divergedFrame = frame;
            check.message = "replay diverged at frame " + std::to_string(frame) + " of " + std::to_string(world.Frames()) +
                            ": hash " + FormatReplayHash(world.Hash()) + ", recorded " + FormatReplayHash(replay.hashes[index]);
            return check;
        }
    }
    check.hardImpacts = world.Impacts();
    check.finalHash = world.Hash();
    if (check.finalHash != replay.finalHash || check.hardImpacts != replay.hardImpacts) {
        check.divergedFrame = world.Frames() - 1;
        check.message = "replay diverged at its end: " + std::to_string(check.hardImpacts) + " hard impacts, final hash " +
                        FormatReplayHash(check.finalHash) + "; recorded " + std::to_string(replay.hardImpacts) + ", " +
                        FormatReplayHash(replay.finalHash);
        return check;
    }
    check.verified = true;
    check.message = "replay verified: " + std::to_string(check.hardImpacts) + " hard impacts, final hash " + FormatReplayHash(check.finalHash);
    return check;
}
