#pragma once

#include <SDL.h>

#include <cstdint>

namespace engine {

/// Where the channels of a 32-bit pixel with 8-bit channels sit (bit shifts, multiples of 8).
struct PixelLayout {
    int red = 16;
    int green = 8;
    int blue = 0;
    int alpha = 24; ///< -1 when the format keeps no alpha (its spare byte is written as 0)

    /// The layout of `format` (which `SoftwareRasterizer::Supports`).
    static PixelLayout Of(const SDL_PixelFormat& format);
    /// `color` with full alpha as a pixel of this layout.
    std::uint32_t Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) const
    {
        const std::uint32_t pixel
            = (std::uint32_t{r} << red) | (std::uint32_t{g} << green) | (std::uint32_t{b} << blue);
        return alpha >= 0 ? pixel | (0xFFu << alpha) : pixel;
    }
};

/// Source-over as SDL_BLENDMODE_BLEND, exactly rounded: each colour channel becomes
/// (src * a + dst * (255 - a) + 127) / 255 and alpha a + (dstA * (255 - a) + 127) / 255.
/// `color.a` of 0 leaves the pixel as it is (apart from a spare byte, which becomes 0); 255
/// replaces it.
std::uint32_t BlendPixel(std::uint32_t destination, SDL_Color color, const PixelLayout& layout);

/// One colour made ready to blend over many spans: `BlendSpan` with its per-colour set-up done
/// once (a triangle's rows, a rectangle's lines). The same pixels as `BlendSpan`.
class SpanBlender {
public:
    SpanBlender(SDL_Color color, const PixelLayout& layout);
    /// `BlendPixel` of the colour over `count` consecutive pixels from `pixels`.
    void Blend(std::uint32_t* pixels, int count) const;
    /// The same one pixel at a time, with no SIMD: the path of builds without SSE2, and the tail.
    void BlendPortable(std::uint32_t* pixels, int count) const;

private:
    std::uint32_t m_inverse = 0; ///< 255 - alpha
    std::uint32_t m_keep = 0xFFFFFFFFu; ///< the bytes the format keeps
    std::uint32_t m_evenShare = 0; ///< the source's share of bytes 0 and 2, in 16-bit lanes
    std::uint32_t m_oddShare = 0; ///< of bytes 1 and 3
};

/// `BlendPixel` of one colour over `count` consecutive pixels, on the widest path the build has
/// (SSE2 on x86-64, four pixels at a time); the same pixels as `BlendSpanPortable`.
void BlendSpan(std::uint32_t* pixels, int count, SDL_Color color, const PixelLayout& layout);

/// The same without SIMD, two channels per multiply in plain 32-bit integers: the path of targets
/// without SSE2 (the browser build), and the tail of the SIMD one.
void BlendSpanPortable(std::uint32_t* pixels, int count, SDL_Color color, const PixelLayout& layout);

/// `tint` over `count` consecutive pixels through a coverage mask: pixel i gets `BlendPixel` with
/// alpha (tint.a * the alpha byte (bits 24..31) of `mask[i]` + 127) / 255; the mask's colour bytes
/// are not read (text glyphs are white). SSE2 where the build has it, else per pixel.
void BlendCoverage(
    std::uint32_t* pixels, const std::uint32_t* mask, int count, SDL_Color tint, const PixelLayout& layout);

/// Sets `count` consecutive pixels to `pixel` (an opaque fill), four at a time where SSE2 is there.
void FillSpan(std::uint32_t* pixels, int count, std::uint32_t pixel);

/// True when `BlendSpan` runs a SIMD path in this build.
bool BlendSpanHasSimd();

} // namespace engine
