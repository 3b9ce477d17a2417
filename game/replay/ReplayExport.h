#pragma once

#include "game/replay/ReplayFile.h"

#include <filesystem>
#include <functional>
#include <string>

struct ReplayExportOptions {
    int width = 540; ///< pixels
    int height = 960;
    int fps = 30; ///< frames per second of the clip
    float speed = 1.0f; ///< 0.5: the tumble at half speed
    /// Called after each clip frame with the share done (0..1).
    std::function<void(double)> onProgress;
};

struct ReplayExportResult {
    bool ok = false;
    int frames = 0; ///< clip frames written
    std::string error;
};

/// Renders `replay` off screen and writes it as an animated WebP (".webp", libwebp's animation
/// encoder) or GIF (".gif", giflib, a fixed 6×7×6 colour cube) — which one by the file's name.
/// The clip covers the level from its first frame to its last at `speed`, one clip frame every
/// 1/fps seconds of the recording's own (unscaled) time.
ReplayExportResult ExportReplay(
    const Replay& replay, const std::filesystem::path& file, const ReplayExportOptions& options);
