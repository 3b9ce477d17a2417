// sound_report: prints duration, peak and RMS of every WAV file in a folder, read back through
// the engine's own loader, so what the generator wrote is checked the way the game will see it.
//
//   sound_report [folder]      (default: assets/sounds)
//
// Exits with 1 when a file does not load, is empty, or reaches full scale (a sign of clipping).

#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double GainToDb(double gain)
{
    return gain > 0.0 ? 20.0 * std::log10(gain) : -120.0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "assets/sounds";
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".wav") {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        std::fprintf(stderr, "sound_report: cannot list %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    std::printf(
        "%-14s %5s %3s %9s %10s %10s %8s\n", "file", "rate", "ch", "seconds", "peak dBFS", "RMS dBFS", "clipped");
    int problems = 0;
    for (const auto& file : files) {
        std::string error;
        const auto clip = engine::LoadWav(file, &error);
        if (!clip) {
            std::printf("%s\n", error.c_str());
            ++problems;
            continue;
        }
        double peak = 0.0;
        double sum = 0.0;
        std::size_t clipped = 0;
        for (float sample : clip->samples) {
            const double magnitude = std::abs(static_cast<double>(sample));
            peak = std::max(peak, magnitude);
            sum += magnitude * magnitude;
            // 16-bit full scale decodes to 32767/32768 or -1.
            if (magnitude >= 32767.0 / 32768.0) {
                ++clipped;
            }
        }
        const double rms = clip->samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip->samples.size()));
        std::printf("%-14s %5d %3d %9.3f %10.2f %10.2f %8zu\n", file.filename().string().c_str(), clip->sampleRate,
            clip->channels, static_cast<double>(clip->Length()), GainToDb(peak), GainToDb(rms), clipped);
        if (clip->samples.empty() || clipped > 0) {
            ++problems;
        }
    }
    return problems == 0 ? 0 : 1;
}
