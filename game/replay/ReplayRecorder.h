#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayProbe.h"

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Records every level of the live game as a replay: a system of the main engine that watches the
/// game manager's layout from the frame it starts to the frame it is cleared. Costs a few bytes and
/// one hash of the body per frame; the file is written once, when the level ends, on a thread of
/// its own: `replays/last.tdreplay` and, when it has more hard impacts than the one before (or is
/// the first), `replays/best-map<N>.tdreplay` in the data folder. Nothing of it touches the store.
///
/// Must be added after the UI system, so that the nudges it samples are those the frame's
/// Update sees (buttons change them as the UI system's BeginFrame delivers pointer events).
class ReplayRecorder final : public engine::EngineSystem {
public:
    /// `folder`: where `replays/` goes; empty: nothing is written (the last replay is still kept).
    ReplayRecorder(engine::Engine& engine, std::filesystem::path folder);
    ~ReplayRecorder() override;

    /// Last of all: it reads what the other systems made of the frame.
    engine::SystemOrder Order() const override { return engine::SystemOrder::Observers; }
    void BeginFrame() override;
    void Render() override;
    void EndFrame() override;

    /// The last level recorded to its end (launched or not), or nothing yet.
    const std::optional<Replay>& Last() const { return m_last; }
    /// Waits for the files being written.
    void Flush();

    /// The recorder of the current engine, or none.
    static ReplayRecorder* Current();

private:
    void Begin(engine::GameObject& layout, bool startedThisFrame);
    void Subscribe();
    void Finish(bool skipped);
    void Write(Replay replay);

    engine::Engine& m_engine;
    std::filesystem::path m_folder;
    engine::TimeState m_enter; ///< the clock as the current frame began (the last one's end)
    engine::ObjectId m_lastLayout;
    engine::Ref<engine::GameObject> m_layout;
    bool m_recording = false;
    bool m_subscribed = false;
    std::uint8_t m_inputs = 0;
    Replay m_replay;
    ReplayProbe m_probe;
    std::uint32_t m_frameHash = 0;
    std::optional<Replay> m_last;
    std::vector<std::future<std::string>> m_writers; ///< each gives its warning, or nothing
    void ReportWrites(bool wait);
};

/// Adds a recorder writing to the app's data folder to `engine`.
ReplayRecorder* AddReplayRecorder(engine::Engine& engine, std::filesystem::path folder);
