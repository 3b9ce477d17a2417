#include "engine/render/internal/SpanBlend.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TD_SPAN_BLEND_SSE2 1
#endif

namespace engine {
namespace {

// For each byte of a pixel, the source's share of the sum plus the rounding bias: src * a + 128
// (alpha's own byte: 255 * a + 128, so that it comes out as a + dstA * (255 - a) / 255).
// Every channel then is (dst * (255 - a) + share) and, with t that sum, t / 255 rounded to
// nearest is (t + (t >> 8)) >> 8: exact for every t up to 255 * 255 + 128, and no lane of 16
// bits overflows on the way.
struct Source {
    std::uint32_t share[4] = {128, 128, 128, 128}; ///< by byte, lowest first
    std::uint32_t inverse = 0; ///< 255 - a
    std::uint32_t keep = 0xFFFFFFFFu; ///< the bytes the format keeps
};

Source SourceOf(SDL_Color color, const PixelLayout& layout)
{
    Source source;
    const std::uint32_t a = color.a;
    source.inverse = 255u - a;
    source.share[layout.red / 8] = color.r * a + 128u;
    source.share[layout.green / 8] = color.g * a + 128u;
    source.share[layout.blue / 8] = color.b * a + 128u;
    if (layout.alpha >= 0) {
        source.share[layout.alpha / 8] = 255u * a + 128u;
    } else {
        source.keep = (0xFFu << layout.red) | (0xFFu << layout.green) | (0xFFu << layout.blue);
    }
    return source;
}

// Bytes 0 and 2 (then 1 and 3) side by side in 16-bit lanes of one 32-bit word.
std::uint32_t BlendSwar(std::uint32_t destination, std::uint32_t inverse, std::uint32_t keep, std::uint32_t evenShare,
    std::uint32_t oddShare)
{
    constexpr std::uint32_t kLanes = 0x00FF00FFu;
    const std::uint32_t even = (destination & kLanes) * inverse + evenShare;
    const std::uint32_t odd = ((destination >> 8) & kLanes) * inverse + oddShare;
    const std::uint32_t evenOut = ((even + ((even >> 8) & kLanes)) >> 8) & kLanes;
    const std::uint32_t oddOut = (odd + ((odd >> 8) & kLanes)) & ~kLanes;
    return (evenOut | oddOut) & keep;
}

std::uint32_t EvenShare(const Source& source)
{
    return source.share[0] | (source.share[2] << 16);
}
std::uint32_t OddShare(const Source& source)
{
    return source.share[1] | (source.share[3] << 16);
}

// Alpha of one masked pixel: tint alpha times coverage, rounded as the blend rounds.
std::uint8_t MaskedAlpha(std::uint32_t mask, std::uint32_t tintAlpha)
{
    return static_cast<std::uint8_t>(((mask >> 24) * tintAlpha + 127u) / 255u);
}

void PortableCoverage(
    std::uint32_t* pixels, const std::uint32_t* mask, int count, SDL_Color tint, const PixelLayout& layout)
{
    for (int i = 0; i < count; ++i) {
        const std::uint8_t alpha = MaskedAlpha(mask[i], tint.a);
        if (alpha != 0) {
            pixels[i] = BlendPixel(pixels[i], SDL_Color{tint.r, tint.g, tint.b, alpha}, layout);
        }
    }
}

} // namespace

PixelLayout PixelLayout::Of(const SDL_PixelFormat& format)
{
    return {format.Rshift, format.Gshift, format.Bshift, format.Amask != 0 ? format.Ashift : -1};
}

std::uint32_t BlendPixel(std::uint32_t destination, SDL_Color color, const PixelLayout& layout)
{
    const Source source = SourceOf(color, layout);
    return BlendSwar(destination, source.inverse, source.keep, EvenShare(source), OddShare(source));
}

void BlendSpanPortable(std::uint32_t* pixels, int count, SDL_Color color, const PixelLayout& layout)
{
    SpanBlender(color, layout).BlendPortable(pixels, count);
}

SpanBlender::SpanBlender(SDL_Color color, const PixelLayout& layout)
{
    const Source source = SourceOf(color, layout);
    m_inverse = source.inverse;
    m_keep = source.keep;
    m_evenShare = EvenShare(source);
    m_oddShare = OddShare(source);
}

void SpanBlender::BlendPortable(std::uint32_t* pixels, int count) const
{
    for (int i = 0; i < count; ++i) {
        pixels[i] = BlendSwar(pixels[i], m_inverse, m_keep, m_evenShare, m_oddShare);
    }
}

#if defined(TD_SPAN_BLEND_SSE2)

void SpanBlender::Blend(std::uint32_t* pixels, int count) const
{
    int i = 0;
    if (count >= 4) {
        // The lanes of BlendSpan's loop, rebuilt from the shares: bytes 0..3 of a pixel, twice.
        const auto lane = [](std::uint32_t share) { return static_cast<short>(share & 0xFFFFu); };
        const short s0 = lane(m_evenShare);
        const short s1 = lane(m_oddShare);
        const short s2 = lane(m_evenShare >> 16);
        const short s3 = lane(m_oddShare >> 16);
        const __m128i share = _mm_setr_epi16(s0, s1, s2, s3, s0, s1, s2, s3);
        const __m128i inverse = _mm_set1_epi16(static_cast<short>(m_inverse));
        const __m128i keep = _mm_set1_epi32(static_cast<int>(m_keep));
        const __m128i zero = _mm_setzero_si128();
        const __m128i by257 = _mm_set1_epi16(257);
        const auto half = [&](__m128i wide) {
            // (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every t here: the high half of one product.
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(wide, inverse), share);
            return _mm_mulhi_epu16(sum, by257);
        };
        for (; i + 4 <= count; i += 4) {
            auto* at = reinterpret_cast<__m128i*>(pixels + i);
            const __m128i destination = _mm_loadu_si128(at);
            const __m128i low = half(_mm_unpacklo_epi8(destination, zero));
            const __m128i high = half(_mm_unpackhi_epi8(destination, zero));
            _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(low, high), keep));
        }
    }
    BlendPortable(pixels + i, count - i);
}

bool BlendSpanHasSimd()
{
    return true;
}

void BlendSpan(std::uint32_t* pixels, int count, SDL_Color color, const PixelLayout& layout)
{
    SpanBlender(color, layout).Blend(pixels, count);
}

void BlendCoverage(
    std::uint32_t* pixels, const std::uint32_t* mask, int count, SDL_Color tint, const PixelLayout& layout)
{
    // The tint by byte of a pixel (alpha's own byte 255, so that it comes out as in BlendPixel;
    // a spare byte 0, masked off at the end), for two pixels of 16-bit lanes.
    short channel[4] = {0, 0, 0, 0};
    channel[layout.red / 8] = tint.r;
    channel[layout.green / 8] = tint.g;
    channel[layout.blue / 8] = tint.b;
    if (layout.alpha >= 0) {
        channel[layout.alpha / 8] = 255;
    }
    const std::uint32_t keep
        = layout.alpha >= 0 ? 0xFFFFFFFFu : (0xFFu << layout.red) | (0xFFu << layout.green) | (0xFFu << layout.blue);
    const __m128i color = _mm_setr_epi16(
        channel[0], channel[1], channel[2], channel[3], channel[0], channel[1], channel[2], channel[3]);
    const __m128i tintAlpha = _mm_set1_epi32(tint.a);
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i keepMask = _mm_set1_epi32(static_cast<int>(keep));
    const __m128i zero = _mm_setzero_si128();
    // (t + (t >> 8)) >> 8 as (t * 257) >> 16, one multiply's high half: equal for every t up to
    // 255 * 255 + 128 (adding t / 256's fraction cannot carry t past a multiple of 256).
    const __m128i by257 = _mm_set1_epi16(257);
    const auto divide255 = [&](__m128i sum) { return _mm_mulhi_epu16(sum, by257); };
    const auto half = [&](__m128i destination, __m128i alpha) {
        const __m128i share = _mm_add_epi16(_mm_mullo_epi16(color, alpha), bias);
        return divide255(_mm_add_epi16(_mm_mullo_epi16(destination, _mm_sub_epi16(full, alpha)), share));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i coverage = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i)), 24);
        // (coverage * tint.a + 127) / 255 in 32-bit lanes whose top halves stay zero.
        const __m128i alpha32 = divide255(_mm_add_epi32(_mm_mullo_epi16(coverage, tintAlpha), _mm_set1_epi32(128)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha32, zero)) == 0xFFFF) {
            continue; // the empty space between glyphs
        }
        const __m128i alpha16 = _mm_packs_epi32(alpha32, alpha32); // a0 a1 a2 a3 a0 a1 a2 a3
        const __m128i pairs = _mm_unpacklo_epi16(alpha16, alpha16); // a0 a0 a1 a1 a2 a2 a3 a3
        const __m128i first = _mm_unpacklo_epi32(pairs, pairs); // a0 x4, a1 x4
        const __m128i second = _mm_unpackhi_epi32(pairs, pairs); // a2 x4, a3 x4
        auto* at = reinterpret_cast<__m128i*>(pixels + i);
        const __m128i destination = _mm_loadu_si128(at);
        const __m128i low = half(_mm_unpacklo_epi8(destination, zero), first);
        const __m128i high = half(_mm_unpackhi_epi8(destination, zero), second);
        // Pixels of zero alpha come out unchanged apart from a spare byte; keep them as they were.
        const __m128i blended = _mm_and_si128(_mm_packus_epi16(low, high), keepMask);
        const __m128i untouched = _mm_cmpeq_epi32(alpha32, zero);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(untouched, destination), _mm_andnot_si128(untouched, blended)));
    }
    PortableCoverage(pixels + i, mask + i, count - i, tint, layout);
}

void FillSpan(std::uint32_t* pixels, int count, std::uint32_t pixel)
{
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i + 4), four);
    }
    for (; i < count; ++i) {
        pixels[i] = pixel;
    }
}

#else

void SpanBlender::Blend(std::uint32_t* pixels, int count) const
{
    BlendPortable(pixels, count);
}

bool BlendSpanHasSimd()
{
    return false;
}

void BlendSpan(std::uint32_t* pixels, int count, SDL_Color color, const PixelLayout& layout)
{
    SpanBlender(color, layout).Blend(pixels, count);
}

void BlendCoverage(
    std::uint32_t* pixels, const std::uint32_t* mask, int count, SDL_Color tint, const PixelLayout& layout)
{
    PortableCoverage(pixels, mask, count, tint, layout);
}

void FillSpan(std::uint32_t* pixels, int count, std::uint32_t pixel)
{
    for (int i = 0; i < count; ++i) {
        pixels[i] = pixel;
    }
}

#endif

} // namespace engine
