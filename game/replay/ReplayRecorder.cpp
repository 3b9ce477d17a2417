#include "game/replay/ReplayRecorder.h"

#include "engine/core/Input.h"
#include "engine/log/Log.h"
#include "game/play/GameManager.h"
#include "game/play/RagdollJitter.h"
#include "game/shell/GameData.h"

#include <algorithm>
#include <chrono>

namespace {

ReplayRecorder* g_current = nullptr;

/// The generator as the layout's first skin drew its pose, if one has drawn.
std::optional<engine::RandomState> DrawnSeed(engine::GameObject& layout)
{
    for (RagdollJitter* jitter : layout.GetComponentsInChildren<RagdollJitter>(true)) {
        if (jitter->drawn) {
            return jitter->drawnFrom;
        }
    }
    return std::nullopt;
}

engine::GameObject* CurrentLayout()
{
    GameManager* manager = GameManager::Instance.Get();
    if (manager == nullptr || manager->listLevelObject.empty()) {
        return nullptr;
    }
    engine::GameObject* layout = manager->listLevelObject.front().Get();
    return layout != nullptr && !layout->IsDestroying() ? layout : nullptr;
}

} // namespace

ReplayRecorder::ReplayRecorder(engine::Engine& engine, std::filesystem::path folder)
    : m_engine(engine)
    , m_folder(std::move(folder))
    , m_enter(engine.GetTime())
{
    g_current = this;
}

ReplayRecorder::~ReplayRecorder()
{
    Flush();
    if (g_current == this) {
        g_current = nullptr;
    }
}

ReplayRecorder* ReplayRecorder::Current()
{
    return g_current;
}

void ReplayRecorder::Flush()
{
    ReportWrites(true);
}

void ReplayRecorder::ReportWrites(bool wait)
{
    // The log is the main thread's: a writer's outcome is reported from here.
    std::erase_if(m_writers, [wait](std::future<std::string>& writer) {
        // A deferred writer (the browser build's) runs here, on its first look.
        if (!wait && writer.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
            return false;
        }
        if (const std::string warning = writer.get(); !warning.empty()) {
            engine::Debug::LogWarning(warning);
        }
        return true;
    });
}

void ReplayRecorder::BeginFrame()
{
    if (!m_recording) {
        return;
    }
    // After the UI's events: the nudges as this frame's Update will read them.
    if (const GameManager* manager = GameManager::Instance.Get()) {
        m_inputs |= manager->isPressLeft ? ReplayFrame::kNudgeLeft : 0;
        m_inputs |= manager->isPressRight ? ReplayFrame::kNudgeRight : 0;
    }
    m_inputs |= engine::Input::GetKeyDown(engine::KeyCode::T) ? ReplayFrame::kSlowKey : 0;
    m_inputs |= engine::Input::GetKeyDown(engine::KeyCode::R) ? ReplayFrame::kNormalKey : 0;
}

void ReplayRecorder::Render()
{
    // Before end-of-frame destruction, so the frame that clears the level still hashes its body.
    if (m_recording) {
        m_probe.Impacts();
        m_frameHash = m_probe.Hash();
    }
}

void ReplayRecorder::Begin(engine::GameObject& layout, bool startedThisFrame)
{
    m_recording = true;
    m_subscribed = false;
    m_layout = engine::Ref<engine::GameObject>(&layout);
    m_replay = Replay{};
    m_replay.buildId = ReplayBuildId();
    m_replay.map = GameData::HighestQuiz();
    m_replay.skin = GameData::Character();
    m_replay.coinUp = GameData::CoinUp();
    // The level began with this frame (its components started in it) or begins with the next.
    const engine::TimeState& start = startedThisFrame ? m_enter : m_engine.GetTime();
    m_replay.gameTime = start.gameTime;
    m_replay.unscaledTime = start.unscaledTime;
    m_replay.fixedAccumulator = start.fixedAccumulator;
    m_replay.maximumDeltaTime = start.maximumDeltaTime;
    m_replay.frameCount = start.frameCount;
    m_probe.Clear();
    m_inputs = 0;
}

void ReplayRecorder::Subscribe()
{
    GameManager* manager = GameManager::Instance.Get();
    engine::GameObject* layout = m_layout.Get();
    if (m_subscribed || manager == nullptr || layout == nullptr) {
        return;
    }
    const std::optional<engine::RandomState> seed = DrawnSeed(*layout);
    if (!seed) {
        return; // the layout has not started yet
    }
    m_replay.seed = *seed;
    m_probe.Watch(layout);
    m_subscribed = true;
    // After the level's own subscribers, which subscribed as it started: they act first.
    manager->m_DownAction.Add([this] {
        if (m_recording && m_replay.pressFrame < 0) {
            m_inputs |= ReplayFrame::kPress;
            m_replay.pressFrame = static_cast<std::int32_t>(m_replay.frames.size());
        }
    });
    manager->m_UpAction.Add([this] {
        const GameManager* current = GameManager::Instance.Get();
        if (m_recording && m_replay.releaseFrame < 0 && current != nullptr) {
            m_inputs |= ReplayFrame::kRelease;
            m_replay.releaseFrame = static_cast<std::int32_t>(m_replay.frames.size());
            m_replay.force = current->ForceData;
            m_replay.bonus = current->valueForce;
        }
    });
}

void ReplayRecorder::EndFrame()
{
    const engine::TimeState& now = m_engine.GetTime();
    if (m_recording) {
        const bool first = !m_subscribed;
        Subscribe();
        if (m_subscribed) {
            if (first) {
                // The frame the layout started in: its hash is read here, not at Render.
                m_probe.Impacts();
                m_frameHash = m_probe.Hash();
            }
            ReplayFrame frame;
            frame.inputs = m_inputs;
            frame.delta = now.unscaledDeltaTime;
            frame.timeScale = m_enter.timeScale;
            frame.fixedDeltaTime = m_enter.fixedDeltaTime;
            m_replay.frames.push_back(frame);
            m_replay.hashes.push_back(m_frameHash);
            m_inputs = 0;
        } else {
            // Begun before its components started: the level's first frame is a later one.
            Begin(*m_layout, false);
        }
        engine::GameObject* layout = m_layout.Get();
        if (layout == nullptr || layout->IsDestroying()) {
            const GameManager* manager = GameManager::Instance.Get();
            Finish(manager != nullptr && manager->isPlay);
        }
    } else if (engine::GameObject* layout = CurrentLayout(); layout != nullptr && !(layout->GetId() == m_lastLayout)) {
        m_lastLayout = layout->GetId();
        const bool started = DrawnSeed(*layout).has_value();
        Begin(*layout, started);
        if (started) {
            // Its first frame was this one: record it now.
            m_recording = true;
            Subscribe();
            m_probe.Impacts();
            m_frameHash = m_probe.Hash();
            ReplayFrame frame;
            frame.delta = now.unscaledDeltaTime;
            frame.timeScale = m_enter.timeScale;
            frame.fixedDeltaTime = m_enter.fixedDeltaTime;
            m_replay.frames.push_back(frame);
            m_replay.hashes.push_back(m_frameHash);
        }
    }
    m_enter = now;
    if (!m_writers.empty()) {
        ReportWrites(false);
    }
}

void ReplayRecorder::Finish(bool skipped)
{
    m_recording = false;
    m_layout = {};
    if (m_replay.frames.empty()) {
        return;
    }
    if (skipped && m_replay.releaseFrame >= 0) {
        m_replay.frames.back().inputs |= ReplayFrame::kSkip;
    }
    m_replay.hardImpacts = m_probe.Impacts();
    m_replay.finalHash = m_replay.hashes.back();
    m_probe.Clear();
    m_last = m_replay;
    // A level left before the push (a shop opened from the home screen) was no tumble.
    if (m_replay.releaseFrame >= 0 && !m_folder.empty()) {
        Write(std::move(m_replay));
    }
    m_replay = Replay{};
}

void ReplayRecorder::Write(Replay replay)
{
    // Earlier writes first: two levels in a row must not race for last.tdreplay.
    Flush();
    const std::filesystem::path folder = m_folder / "replays";
#if defined(__EMSCRIPTEN__)
    // The browser build has no threads: a writer there would wait for one for ever.
    constexpr std::launch kLaunch = std::launch::deferred;
#else
    constexpr std::launch kLaunch = std::launch::async;
#endif
    m_writers.push_back(std::async(kLaunch, [folder, replay = std::move(replay)]() -> std::string {
        const std::optional<std::vector<std::uint8_t>> bytes = EncodeReplay(replay);
        if (!bytes) {
            return "replay: the level of " + std::to_string(replay.frames.size())
                + " frames does not fit a replay file; not saved";
        }
        std::string error;
        if (!SaveReplayBytes(folder / "last.tdreplay", *bytes, error)) {
            return "replay: " + error;
        }
        const std::filesystem::path best = folder / ("best-map" + std::to_string(replay.map + 1) + ".tdreplay");
        std::string ignored;
        const std::optional<Replay> before = LoadReplay(best, ignored);
        if (!before || before->hardImpacts < replay.hardImpacts || !ReplayIsPlayable(*before, ignored)) {
            if (!SaveReplayBytes(best, *bytes, error)) {
                return "replay: " + error;
            }
        }
        return {};
    }));
}

ReplayRecorder* AddReplayRecorder(engine::Engine& engine, std::filesystem::path folder)
{
    return engine.AddSystem(std::make_unique<ReplayRecorder>(engine, std::move(folder)));
}
