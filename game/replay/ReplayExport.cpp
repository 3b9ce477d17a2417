/*
 * Plays a recorded replay in an off-screen world, takes a picture at even intervals of recorded
 * time and feeds the pictures to a WebP or GIF encoder. ExportReplay checks its input, picks a
 * ClipWriter by file extension, then repeats the same round of stepping the world, drawing and
 * calling Add until the recording is used up, and closes with Finish. A failure on the way returns
 * at once with the error text set and ok still false.
 */
#include "game/replay/ReplayExport.h"

#include "engine/render/Renderer.h"
#include "engine/ui/RawImage.h"
#include "game/replay/ReplayWorld.h"

#include <SDL.h>
#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

/// Receives the clip's frames as RGBA rows, top first.
class ClipWriter {
public:
    // ExportReplay owns its writer through this base, so the destructor must be virtual for the
    // encoder handles to be released.
    virtual ~ClipWriter() = default;
    // A false return ends the export; durationMs is how long this frame stays on show.
    virtual bool Add(const std::uint8_t* rgba, int durationMs) = 0;
    virtual bool Finish(const std::filesystem::path& file, std::string& error) = 0;
};

// Gathers the clip in memory inside libwebp's encoder. The target file is first touched in Finish,
// so an export that fails earlier leaves an existing file as it was.
class WebpWriter final : public ClipWriter {
public:
    WebpWriter(int width, int height)
        : m_width(width)
    {
        WebPAnimEncoderOptions options;
        WebPAnimEncoderOptionsInit(&options);
        options.allow_mixed = 0;
        options.kmax = 60; // a key frame at least every 2 s at 30 fps: seeking in a browser stays quick
        // May come back null. The constructor cannot report that, so Add and Finish test for it.
        m_encoder = WebPAnimEncoderNew(width, height, &options);
        WebPConfigInit(&m_config);
        m_config.quality = 70.0f;
        m_config.method = 0; // the fastest: the clip of a 10 s tumble has 300 frames to encode
        WebPPictureInit(&m_picture);
        m_picture.use_argb = 1;
        m_picture.width = width;
        m_picture.height = height;
    }
    ~WebpWriter() override
    {
        // Releases the pixels held by the picture; the struct itself is a member.
        WebPPictureFree(&m_picture);
        if (m_encoder != nullptr) {
            WebPAnimEncoderDelete(m_encoder);
        }
    }
    bool Add(const std::uint8_t* rgba, int durationMs) override
    {
        // The stride of width * 4 means rows must be packed without padding. Each import replaces
        // the pixels of the one before, so one picture serves the whole clip.
        if (m_encoder == nullptr || !WebPPictureImportRGBA(&m_picture, rgba, m_width * 4)) {
            return false;
        }
        // The encoder takes start times, not durations: at 33 ms a frame they run 0, 33, 66.
        const bool ok = WebPAnimEncoderAdd(m_encoder, &m_picture, m_timestamp, &m_config) != 0;
        m_timestamp += durationMs;
        return ok;
    }
    bool Finish(const std::filesystem::path& file, std::string& error) override
    {
        // A null picture marks the end of the clip, and its timestamp is what gives the last frame
        // its duration.
        if (m_encoder == nullptr || !WebPAnimEncoderAdd(m_encoder, nullptr, m_timestamp, nullptr)) {
            error = "the WebP encoder failed";
            return false;
        }
        WebPData data;
        WebPDataInit(&data);
        if (!WebPAnimEncoderAssemble(m_encoder, &data)) {
            error = std::string("the WebP encoder failed: ") + WebPAnimEncoderGetError(m_encoder);
            return false;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.bytes), static_cast<std::streamsize>(data.size));
        // The assembled bytes belong to the caller. Releasing them ahead of the write check covers
        // both ways out.
        WebPDataClear(&data);
        // Also catches a file that could not be opened, since the stream has then been in a failed
        // state from the start.
        if (!out.flush()) {
            error = file.string() + " cannot be written";
            return false;
        }
        return true;
    }

private:
    int m_width;
    WebPAnimEncoder* m_encoder = nullptr;
    WebPConfig m_config;
    WebPPicture m_picture;
    int m_timestamp = 0;
};

// Streams frames to disk as they arrive, mapping each pixel to the nearest colour of one palette
// shared by the whole clip, without dithering. Open must have succeeded before Add or Finish is
// called, as neither tests m_gif.
class GifWriter final : public ClipWriter {
public:
    static constexpr int kRed = 6, kGreen = 7, kBlue = 6; ///< levels of the colour cube: 252 colours

    GifWriter(int width, int height)
        : m_width(width)
        , m_height(height)
    {
    }
    ~GifWriter() override
    {
        // Still open only when the export stopped before Finish; the part written so far stays on
        // disk.
        if (m_gif != nullptr) {
            int ignored = 0;
            EGifCloseFile(m_gif, &ignored);
        }
    }
    bool Open(const std::filesystem::path& file, std::string& error)
    {
        int code = 0;
        m_gif = EGifOpenFileName(file.c_str(), false, &code);
        if (m_gif == nullptr) {
            error = file.string() + " cannot be written: " + GifErrorString(code);
            return false;
        }
        // A GIF palette's size is a power of two, so 256 entries are given for the 252 colours;
        // the last four stay black and no pixel refers to them.
        std::vector<GifColorType> colours(256);
        for (int r = 0; r < kRed; ++r) {
            for (int g = 0; g < kGreen; ++g) {
                for (int b = 0; b < kBlue; ++b) {
                    GifColorType& c
                        = colours[(static_cast<std::size_t>(r) * kGreen + static_cast<std::size_t>(g)) * kBlue
                            + static_cast<std::size_t>(b)];
                    // Spreads the levels evenly over 0 to 255, both ends included: red level 3 of
                    // 0..5 gives 153, green level 3 of 0..6 gives 127.
                    c.Red = static_cast<GifByteType>(r * 255 / (kRed - 1));
                    c.Green = static_cast<GifByteType>(g * 255 / (kGreen - 1));
                    c.Blue = static_cast<GifByteType>(b * 255 / (kBlue - 1));
                }
            }
        }
        ColorMapObject* map = GifMakeMapObject(256, colours.data());
        // Must precede the screen descriptor, because the version is written in front of it; the
        // extension blocks used here belong to GIF89a.
        EGifSetGifVersion(m_gif, true);
        const bool ok = EGifPutScreenDesc(m_gif, m_width, m_height, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
        // Loops for ever (the NETSCAPE2.0 application block).
        const GifByteType loop[] = {1, 0, 0};
        if (!ok || EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK
            || EGifPutExtensionBlock(m_gif, 11, "NETSCAPE2.0") != GIF_OK
            || EGifPutExtensionBlock(m_gif, 3, loop) != GIF_OK || EGifPutExtensionTrailer(m_gif) != GIF_OK) {
            error = file.string() + ": " + GifErrorString(m_gif->Error);
            return false;
        }
        m_line.resize(static_cast<std::size_t>(m_width));
        return true;
    }
    bool Add(const std::uint8_t* rgba, int durationMs) override
    {
        GraphicsControlBlock control{};
        // GIF counts in hundredths of a second, so the duration is rounded: 33 ms becomes 3 and 17
        // ms becomes 2.
        control.DelayTime = (durationMs + 5) / 10;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t size = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) != GIF_OK
            || EGifPutImageDesc(m_gif, 0, 0, m_width, m_height, false, nullptr) != GIF_OK) {
            return false;
        }
        for (int y = 0; y < m_height; ++y) {
            const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) * 4;
            for (int x = 0; x < m_width; ++x) {
                const std::uint8_t* p = row + x * 4;
                // Adding 127 rounds to the nearest level instead of down: a value of 128 gives
                // (128 * 5 + 127) / 255 = 3 for red, shown as 153.
                const int r = (p[0] * (kRed - 1) + 127) / 255;
                const int g = (p[1] * (kGreen - 1) + 127) / 255;
                const int b = (p[2] * (kBlue - 1) + 127) / 255;
                // Must number the colours as the palette loop in Open does. Levels 3, 3, 3 give (3
                // * 7 + 3) * 6 + 3 = 147, and the highest, 5, 6, 5, give 251.
                m_line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((r * kGreen + g) * kBlue + b);
            }
            if (EGifPutLine(m_gif, m_line.data(), m_width) != GIF_OK) {
                return false;
            }
        }
        return true;
    }
    bool Finish(const std::filesystem::path& file, std::string& error) override
    {
        int code = 0;
        const int result = EGifCloseFile(m_gif, &code);
        // Cleared even when closing failed, so the destructor does not close the same handle
        // again.
        m_gif = nullptr;
        if (result != GIF_OK) {
            error = file.string() + ": " + GifErrorString(code);
            return false;
        }
        return true;
    }

private:
    int m_width;
    int m_height;
    GifFileType* m_gif = nullptr;
    std::vector<GifPixelType> m_line;
};

} // namespace

ReplayExportResult ExportReplay(
    const Replay& replay, const std::filesystem::path& file, const ReplayExportOptions& options)
{
    ReplayExportResult result;
    std::string why;
    // This and the options check come before a writer is made, because opening a GIF already
    // overwrites the target file.
    if (!ReplayIsPlayable(replay, why)) {
        result.error = "replay refused: " + why;
        return result;
    }
    // The speed test is written as a negated range so that NaN, which fails every comparison, is
    // refused too.
    if (options.width < 16 || options.height < 16 || options.width > 4096 || options.height > 4096 || options.fps < 1
        || options.fps > 60 || !(options.speed > 0.0f && options.speed <= 8.0f)) {
        result.error
            = "the clip's size (16 to 4096 pixels a side), fps (1 to 60) or speed (above 0, at most 8) is out of range";
        return result;
    }
    const std::string extension = file.extension().string();
    std::unique_ptr<ClipWriter> writer;
    if (extension == ".webp") {
        writer = std::make_unique<WebpWriter>(options.width, options.height);
    } else if (extension == ".gif") {
        auto gif = std::make_unique<GifWriter>(options.width, options.height);
        if (!gif->Open(file, result.error)) {
            return result;
        }
        writer = std::move(gif);
    } else {
        result.error = file.string() + ": a clip is written as .webp or .gif";
        return result;
    }

    ReplayWorld world(replay, {true, options.width, options.height});
    if (world.Renderer() == nullptr) {
        result.error = "the off-screen renderer cannot be made";
        return result;
    }
    double total = 0.0;
    for (const ReplayFrame& frame : replay.frames) {
        total += frame.delta;
    }
    // At speed 0.5 and 30 fps each clip frame moves the recording on by 1/60 s, so the clip lasts
    // twice as long.
    const double clipStep = static_cast<double>(options.speed) / options.fps; ///< recording seconds per clip frame
    const int durationMs = static_cast<int>(std::lround(1000.0 / options.fps));
    double played = 0.0;
    engine::PixelImage picture;
    for (int clipFrame = 0;; ++clipFrame) {
        // Multiplied afresh for each frame rather than summed, so rounding errors do not pile up
        // over a long clip.
        const double due = clipFrame * clipStep;
        // The small slack keeps the closing frame when rounding puts it just past the total. A
        // recording of 1 s at 30 fps and speed 1 gives clip frames 0 to 30, which is 31 pictures.
        if (due > total + 1e-9 && clipFrame > 0) {
            break;
        }
        // Catches the world up with the clip. A recording at 60 fps takes two steps per picture at
        // 30 fps; a slower one may take none, and the same state is drawn again. After a step,
        // Position() - 1 is the index of the recorded frame just played.
        while (played + 1e-9 < due && world.Step()) {
            played += replay.frames[static_cast<std::size_t>(world.Position() - 1)].delta;
        }
        if (world.Position() == 0) {
            world.Step(); // the level's first frame: before it nothing is built
        }
        // The writers read width * height * 4 bytes without a check of their own, so a picture of
        // another size must not reach them.
        if (!world.DrawInto(picture) || picture.width != options.width || picture.height != options.height) {
            result.error = "a frame cannot be read back";
            return result;
        }
        if (!writer->Add(picture.rgba.data(), durationMs)) {
            result.error = "the encoder refused frame " + std::to_string(clipFrame);
            return result;
        }
        ++result.frames;
        if (options.onProgress) {
            // A recording whose deltas add up to 0 reports 1 rather than dividing by zero.
            options.onProgress(total > 0.0 ? std::min(1.0, due / total) : 1.0);
        }
    }
    if (!writer->Finish(file, result.error)) {
        return result;
    }
    // Set only once Finish has succeeded; a failed result can still carry a frame count above 0.
    result.ok = true;
    return result;
}
