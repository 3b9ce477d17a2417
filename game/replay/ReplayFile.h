#pragma once

#include "engine/core/Random.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// What the player did in one frame of a recorded level, and the frame's clock.
struct ReplayFrame {
    enum Bits : std::uint8_t {
        kNudgeLeft = 1 << 0, ///< the left nudge was held as the frame's Update ran
        kNudgeRight = 1 << 1,
        kPress = 1 << 2, ///< the push button went down (`GameManager::m_DownAction`)
        kRelease = 1 << 3, ///< the push button came up (`GameManager::m_UpAction`): the launch
        kSlowKey = 1 << 4, ///< the slow-motion key T went down
        kNormalKey = 1 << 5, ///< the key R (normal speed) went down
        kSkip = 1 << 6, ///< the level ended here before the body came to rest (the HUD's skip)
    };
    std::uint8_t inputs = 0;
    float delta = 1.0f / 60.0f; ///< unscaled seconds the engine was given for the frame
    float timeScale = 1.0f; ///< in force as the frame began
    float fixedDeltaTime = 0.02f; ///< physics step in force as the frame began, seconds
};

/// A recorded level: what builds it and every frame's inputs, with per-frame checks of the
/// body's state so that a re-simulation can name the first frame that went another way. Small:
/// a 15 s level is a few kilobytes; the whole file is at most `kMaxBytes`.
struct Replay {
    static constexpr std::uint16_t kFormatVersion = 1;
    static constexpr std::size_t kMaxBytes = 20 * 1024;

    std::uint16_t formatVersion = kFormatVersion;
    std::string buildId; ///< the build that recorded it (`ReplayBuildId()`)
    engine::RandomState seed; ///< the generator as the ragdoll's jitter drew its pose
    std::int32_t map = 0; ///< layout index, 0 for map 1
    std::int32_t skin = 0; ///< GameData::Character
    std::int32_t force = 0; ///< GameManager::ForceData at the release (push upgrade)
    std::int32_t bonus = 0; ///< GameManager::valueForce at the release: where the meter stood
    std::int32_t coinUp = 0; ///< GameData::CoinUp (income upgrade)
    std::int32_t pressFrame = -1; ///< frame index of the press, -1: none
    std::int32_t releaseFrame = -1; ///< frame index of the release, -1: none
    // The engine's clock as the level's first frame began.
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    double fixedAccumulator = 0.0;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;

    std::vector<ReplayFrame> frames; ///< frame 0 is the level's first
    std::uint16_t hashEvery = 1; ///< `hashes[i]` is the state after frame i × hashEvery
    std::vector<std::uint32_t> hashes;
    std::int32_t hardImpacts = 0; ///< over the whole recording
    std::uint32_t finalHash = 0; ///< state after the last frame

    /// Frames between the release and the end, seconds of unscaled time.
    double TumbleSeconds() const;
};

/// The build's identity: compiler, its version, build type and source revision, fixed when the
/// build was configured. A replay re-simulates byte for byte only on the build that made it.
std::string ReplayBuildId();

/// The file's bytes; thins the per-frame hashes (every 2nd, 3rd, ... frame) until the whole fits
/// `Replay::kMaxBytes`. Nothing when even the inputs alone do not fit.
std::optional<std::vector<std::uint8_t>> EncodeReplay(const Replay& replay);
/// Reads a replay; a damaged or foreign file is nothing, with `error` naming the field.
std::optional<Replay> DecodeReplay(const std::vector<std::uint8_t>& bytes, std::string& error);

/// Reads `file`; `error` names the file and the field that is wrong.
std::optional<Replay> LoadReplay(const std::filesystem::path& file, std::string& error);
/// Writes `bytes` to `file` through a temporary beside it, so a reader never sees half a file.
bool SaveReplayBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string& error);

/// Whether this build can re-simulate `replay`; otherwise `why` says whose it is.
bool ReplayIsPlayable(const Replay& replay, std::string& why);
