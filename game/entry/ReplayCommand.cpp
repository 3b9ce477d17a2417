/*
 * Runs one replay request from start to exit code: load the file, check that this build can play
 * it, then verify it, export it, or both in that order. A failed verification ends the run before
 * any export. With neither asked for, a readable and playable file simply gives 0.
 */
#include "game/entry/Game.h"

#include "engine/store/KeyValueStore.h"
#include "engine/store/PlayerPrefs.h"
#include "game/replay/ReplayExport.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayWorld.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

int RunReplay(const ReplayRequest& request, std::ostream& out, std::ostream& err)
{
    // The re-simulation writes its level's values somewhere; never to the player's store.
    const std::unique_ptr<engine::KeyValueStore> scratch = engine::KeyValueStore::OpenInMemory();
    engine::PlayerPrefs::Attach(scratch.get());
    // Detaches the store on every return path. Being declared after scratch, it is destroyed
    // first, so PlayerPrefs never points at a store that is already freed.
    struct Detach {
        ~Detach() { engine::PlayerPrefs::Attach(nullptr); }
    } detach;
    std::string error;
    const std::optional<Replay> replay = LoadReplay(request.file, error);
    if (!replay) {
        err << "tumbledown: " << error << '\n';
        return 2;
    }
    if (std::string why; !ReplayIsPlayable(*replay, why)) {
        err << "tumbledown: " << request.file << " refused: " << why << '\n';
        return 2;
    }
    if (request.verify) {
        const ReplayCheck check = VerifyReplay(*replay);
        out << check.message << '\n';
        if (!check.verified) {
            return 1;
        }
    }
    if (!request.exportClip.empty()) {
        ReplayExportOptions clip;
        clip.width = request.width;
        clip.height = request.height;
        clip.fps = request.fps;
        clip.speed = request.speed;
        // Starts at a value no percentage takes, so the bar is drawn at 0 percent too.
        int shown = -1;
        clip.onProgress = [&err, &shown](double done) {
            constexpr int kWidth = 30;
            const int percent = static_cast<int>(std::floor(done * 100.0));
            // Progress may be reported far more often than the whole percentage changes; redrawing
            // only on a change keeps the terminal output small.
            if (percent == shown) {
                return;
            }
            shown = percent;
            // Integer division rounds down: 50 percent fills 15 of the 30 cells and 99 percent
            // fills 29, so the bar is full only at 100.
            const int filled = percent * kWidth / 100;
            // The carriage return redraws the bar over itself on one line, and the flush is needed
            // because no newline follows.
            err << "\rexport [" << std::string(static_cast<std::size_t>(filled), '#')
                << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << percent << '%' << std::flush;
        };
        const auto started = std::chrono::steady_clock::now();
        const ReplayExportResult result = ExportReplay(*replay, request.exportClip, clip);
        // Ends the bar's line, so that the error or the summary starts on a fresh one.
        err << '\n';
        if (!result.ok) {
            err << "tumbledown: " << result.error << '\n';
            return 1;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        out << "exported " << request.exportClip << ": " << result.frames << " frames, " << clip.width << 'x'
            << clip.height << " at " << clip.fps << " fps, in " << std::lround(seconds * 1000.0) << " ms\n";
    }
    return 0;
}
