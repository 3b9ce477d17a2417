#include "engine/render/internal/SpanBlend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace {

using engine::PixelLayout;

// Source-over one channel at a time, in the plainest arithmetic: what SDL_BLENDMODE_BLEND does,
// and what every blend path must give bit for bit.
std::uint32_t ScalarBlend(std::uint32_t destination, SDL_Color c, const PixelLayout& f)
{
    const int inverse = 255 - c.a;
    const auto mix = [&](int source, int shift) {
        const int channel = static_cast<int>((destination >> shift) & 0xFF);
        return static_cast<std::uint32_t>((source * c.a + channel * inverse + 127) / 255) << shift;
    };
    std::uint32_t pixel = mix(c.r, f.red) | mix(c.g, f.green) | mix(c.b, f.blue);
    if (f.alpha >= 0) {
        const int alpha = static_cast<int>((destination >> f.alpha) & 0xFF);
        pixel |= static_cast<std::uint32_t>(c.a + (alpha * inverse + 127) / 255) << f.alpha;
    }
    return pixel;
}

struct Format {
    const char* name;
    Uint32 sdl;
};
// The window's surface under X (no alpha), the off-screen target, and a format with red lowest.
const Format kFormats[] = {
    {"RGB888", SDL_PIXELFORMAT_RGB888}, {"ARGB8888", SDL_PIXELFORMAT_ARGB8888}, {"ABGR8888", SDL_PIXELFORMAT_ABGR8888}};

PixelLayout LayoutOf(Uint32 format)
{
    SDL_PixelFormat* details = SDL_AllocFormat(format);
    const PixelLayout layout = PixelLayout::Of(*details);
    SDL_FreeFormat(details);
    return layout;
}

// Every source value, destination value and alpha of one channel (256^3 cases), through the span
// paths and the single-pixel one. Red, green and blue each carry a different mix, so a channel
// routed to the wrong byte shows too.
TEST(SpanBlend, EveryChannelValueAndAlphaMatchesTheScalarBlend)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const PixelLayout f = LayoutOf(format.sdl);
        std::vector<std::uint32_t> row(256);
        std::vector<std::uint32_t> simd(256);
        std::vector<std::uint32_t> portable(256);
        int mismatches = 0;
        for (int alpha = 0; alpha < 256; ++alpha) {
            for (int source = 0; source < 256; ++source) {
                const SDL_Color color{static_cast<Uint8>(source), static_cast<Uint8>(255 - source),
                    static_cast<Uint8>((source * 7) & 0xFF), static_cast<Uint8>(alpha)};
                for (int d = 0; d < 256; ++d) {
                    const auto byte = [](int v) { return static_cast<std::uint32_t>(v & 0xFF); };
                    row[static_cast<std::size_t>(d)] = (byte(d) << f.red) | (byte(d * 3 + 1) << f.green)
                        | (byte(255 - d) << f.blue) | (byte(d * 5 + 2) << (f.alpha >= 0 ? f.alpha : 24));
                }
                simd = row;
                portable = row;
                engine::BlendSpan(simd.data(), 256, color, f);
                engine::BlendSpanPortable(portable.data(), 256, color, f);
                for (std::size_t i = 0; i < row.size(); ++i) {
                    const std::uint32_t expected = ScalarBlend(row[i], color, f);
                    const bool ok = simd[i] == expected && portable[i] == expected
                        && engine::BlendPixel(row[i], color, f) == expected;
                    if (!ok && ++mismatches <= 5) {
                        ADD_FAILURE() << std::hex << "destination 0x" << row[i] << " colour " << source << " alpha "
                                      << std::dec << alpha << ": expected 0x" << std::hex << expected << ", span 0x"
                                      << simd[i] << ", portable 0x" << portable[i];
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Spans of every length up to a few SIMD widths, at every start within a vector: the SIMD body and
// its tail together touch exactly the pixels asked for, each once; blended and opaque alike.
TEST(SpanBlend, SpansOfEveryLengthAndOffsetTouchOnlyTheirPixels)
{
    const PixelLayout f = LayoutOf(SDL_PIXELFORMAT_RGB888);
    const SDL_Color colors[] = {{0, 0, 0, 184}, {255, 255, 255, 1}, {13, 200, 77, 128}, {90, 10, 250, 254}};
    constexpr std::uint32_t kGuard = 0x00C0FFEEu;
    for (const SDL_Color color : colors) {
        for (int offset = 0; offset < 4; ++offset) {
            for (int length = 0; length <= 19; ++length) {
                SCOPED_TRACE(
                    testing::Message() << "alpha " << int(color.a) << " offset " << offset << " length " << length);
                std::vector<std::uint32_t> pixels(32);
                for (std::size_t i = 0; i < pixels.size(); ++i) {
                    pixels[i] = 0x00123456u + static_cast<std::uint32_t>(i) * 0x00010307u;
                }
                std::vector<std::uint32_t> before = pixels;
                pixels[static_cast<std::size_t>(offset + length)] = kGuard;
                before[static_cast<std::size_t>(offset + length)] = kGuard;
                std::vector<std::uint32_t> filled = pixels;
                engine::BlendSpan(pixels.data() + offset, length, color, f);
                const std::uint32_t opaque = f.Pack(color.r, color.g, color.b);
                engine::FillSpan(filled.data() + offset, length, opaque);
                for (int i = 0; i < static_cast<int>(pixels.size()); ++i) {
                    const std::uint32_t old = before[static_cast<std::size_t>(i)];
                    const bool inside = i >= offset && i < offset + length;
                    EXPECT_EQ(pixels[static_cast<std::size_t>(i)], inside ? ScalarBlend(old, color, f) : old)
                        << "pixel " << i;
                    EXPECT_EQ(filled[static_cast<std::size_t>(i)], inside ? opaque : old) << "filled pixel " << i;
                }
            }
        }
    }
}

// Glyph coverage: every coverage value under tints light, dark and faded, at every length and
// start around the SIMD width, equals the single-pixel blend at alpha (tint.a * coverage) / 255
// rounded; pixels of no coverage stay exactly as they were.
TEST(SpanBlend, CoverageBlendMatchesThePerPixelBlendAtTheMaskedAlpha)
{
    const SDL_Color tints[]
        = {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 215, 0, 200}, {30, 60, 90, 90}, {200, 10, 120, 1}};
    for (const Format& format : kFormats) {
        const PixelLayout f = LayoutOf(format.sdl);
        for (const SDL_Color tint : tints) {
            SCOPED_TRACE(testing::Message() << format.name << " tint alpha " << int(tint.a));
            std::vector<std::uint32_t> mask(256 + 8);
            std::vector<std::uint32_t> row(mask.size());
            for (std::size_t i = 0; i < mask.size(); ++i) {
                mask[i] = (static_cast<std::uint32_t>((i * 97) & 0xFF) << 24) | 0x00FFFFFFu;
                row[i] = 0x5A000000u | static_cast<std::uint32_t>(i * 0x00030507u);
            }
            for (int offset = 0; offset < 4; ++offset) {
                for (const int length : {0, 1, 3, 4, 5, 7, 8, 9, 256}) {
                    std::vector<std::uint32_t> pixels = row;
                    engine::BlendCoverage(pixels.data() + offset, mask.data() + offset, length, tint, f);
                    for (int i = 0; i < static_cast<int>(pixels.size()); ++i) {
                        const std::uint32_t old = row[static_cast<std::size_t>(i)];
                        const std::uint32_t coverage = mask[static_cast<std::size_t>(i)] >> 24;
                        const auto alpha = static_cast<Uint8>((coverage * tint.a + 127) / 255);
                        const bool inside = i >= offset && i < offset + length;
                        const std::uint32_t expected = inside && alpha != 0
                            ? ScalarBlend(old, SDL_Color{tint.r, tint.g, tint.b, alpha}, f)
                            : old;
                        ASSERT_EQ(pixels[static_cast<std::size_t>(i)], expected)
                            << "offset " << offset << " length " << length << " pixel " << i;
                    }
                }
            }
        }
    }
}

} // namespace
