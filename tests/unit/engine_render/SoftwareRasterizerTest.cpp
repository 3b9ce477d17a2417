#include "engine/render/internal/SoftwareRasterizer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using engine::SoftwareRasterizer;

struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    Canvas() { SDL_FillRect(surface, nullptr, 0xFFFFFFFFu); }
    ~Canvas() { SDL_FreeSurface(surface); }
    Uint32 At(int x, int y) const { return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x]; }
    int Blue(int x, int y) const { return static_cast<int>(At(x, y) & 0xFF); }
};

SDL_Vertex Vertex(float x, float y, SDL_Color color)
{
    return SDL_Vertex{SDL_FPoint{x, y}, color, SDL_FPoint{0, 0}};
}

// A half-transparent black quad split in two triangles over white: a pixel covered twice would
// come out darker, one left out would stay white. Either would show as a line along the seam.
TEST(SoftwareRasterizer, SharedEdgesAreCoveredExactlyOnce)
{
    const SDL_Color shade{0, 0, 0, 128};
    struct Case {
        const char* name;
        float left, top, right, bottom;
        bool diagonalFromTopLeft;
    };
    const Case cases[] = {
        {"whole pixels", 5.0f, 5.0f, 30.0f, 20.0f, true},
        {"half pixels", 5.5f, 5.5f, 30.5f, 20.5f, true},
        {"fractions", 5.3f, 4.7f, 29.8f, 21.2f, false},
        {"thin sliver", 2.2f, 10.0f, 37.9f, 11.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        const std::vector<SDL_Vertex> corners = {Vertex(c.left, c.top, shade), Vertex(c.right, c.top, shade),
            Vertex(c.right, c.bottom, shade), Vertex(c.left, c.bottom, shade)};
        const std::vector<int> indices
            = c.diagonalFromTopLeft ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 1, 3, 1, 2, 3};
        SoftwareRasterizer::FillTriangles(canvas.surface, {0, 0, 40, 40}, corners, indices);
        int inside = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const float cx = static_cast<float>(x) + 0.5f;
                const float cy = static_cast<float>(y) + 0.5f;
                const bool covered = cx >= c.left && cx < c.right && cy >= c.top && cy < c.bottom;
                EXPECT_EQ(canvas.Blue(x, y), covered ? 127 : 255) << "pixel " << x << ", " << y;
                inside += covered ? 1 : 0;
            }
        }
        EXPECT_GT(inside, 0);
    }
}

TEST(SoftwareRasterizer, ClipsAndBlendsLikeSdl)
{
    Canvas canvas;
    SoftwareRasterizer::FillRect(canvas.surface, {10, 10, 5, 5}, {0, 0, 40, 40}, SDL_Color{255, 0, 0, 255});
    EXPECT_EQ(canvas.At(12, 12), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(9, 12), 0xFFFFFFFFu) << "outside the clip";
    EXPECT_EQ(canvas.At(15, 12), 0xFFFFFFFFu);

    SoftwareRasterizer::FillRect(canvas.surface, {0, 0, 40, 40}, {20, 20, 2, 2}, SDL_Color{0, 0, 255, 64});
    const Uint32 mixed = canvas.At(20, 20);
    EXPECT_EQ((mixed >> 24) & 0xFF, 255u) << "opaque stays opaque";
    EXPECT_EQ((mixed >> 16) & 0xFF, 191u);
    EXPECT_EQ(mixed & 0xFF, 255u);

    // Colours between vertices blend smoothly: an edge fading to transparent.
    Canvas fade;
    const std::vector<SDL_Vertex> ramp
        = {Vertex(0, 0, {0, 0, 0, 255}), Vertex(40, 0, {0, 0, 0, 0}), Vertex(0, 40, {0, 0, 0, 255})};
    SoftwareRasterizer::FillTriangles(fade.surface, {0, 0, 40, 40}, ramp, std::vector<int>{0, 1, 2});
    EXPECT_LT(fade.Blue(1, 1), 20);
    EXPECT_GT(fade.Blue(30, 1), fade.Blue(10, 1));
}

// Drawing inside a clip rect gives, inside it, exactly the pixels of the same draw without a clip,
// and leaves every pixel outside it alone: triangles wholly beside the clip, ones whose edges pass
// just either side of the first or last pixel centre inside it, ones across it, thin ones, shaded
// ones; then many seeded ones around the clip's edges at pixel and half-pixel positions.
TEST(SoftwareRasterizer, ClippedTrianglesMatchTheUnclippedDrawInsideTheClip)
{
    const SDL_Rect clip{12, 9, 15, 19}; // odd sizes; right edge 27, bottom 28
    const SDL_Color shade{20, 40, 200, 150};
    const SDL_Color solid{200, 30, 10, 255};
    struct Triangle {
        const char* name;
        SDL_Vertex a, b, c;
    };
    std::vector<Triangle> triangles = {
        {"wholly left", Vertex(1, 2, solid), Vertex(11, 20, solid), Vertex(3, 38, solid)},
        {"right edge just left of the first centre", Vertex(2, 2, solid), Vertex(12.49f, 20.5f, solid),
            Vertex(3, 38, solid)},
        {"right edge on the first centre", Vertex(2, 2, solid), Vertex(12.5f, 20.5f, solid), Vertex(3, 38, solid)},
        {"right edge just past the first centre", Vertex(2, 2, solid), Vertex(12.51f, 20.5f, solid),
            Vertex(3, 38, solid)},
        {"vertical edge on the clip's left", Vertex(12, 0, shade), Vertex(12, 40, shade), Vertex(4, 20, shade)},
        {"vertical edge on the clip's right", Vertex(27, 0, shade), Vertex(27, 40, shade), Vertex(36, 20, shade)},
        {"left edge just right of the last centre", Vertex(26.51f, 20.5f, solid), Vertex(38, 1, solid),
            Vertex(37, 39, solid)},
        {"left edge on the last centre", Vertex(26.5f, 20.5f, solid), Vertex(38, 1, solid), Vertex(37, 39, solid)},
        {"wholly right", Vertex(28, 20, shade), Vertex(38, 1, shade), Vertex(37, 39, shade)},
        {"across the clip", Vertex(0, 5, shade), Vertex(39, 14, shade), Vertex(20, 39, shade)},
        {"above and below", Vertex(15, 0, solid), Vertex(25, 1, solid), Vertex(18, 39.5f, solid)},
        {"shaded across the left edge", Vertex(5, 3, {255, 0, 0, 255}), Vertex(18, 15, {0, 255, 0, 128}),
            Vertex(7, 33, {0, 0, 255, 10})},
        {"thin sliver along the left", Vertex(11.9f, 0, solid), Vertex(12.2f, 0, solid), Vertex(12.6f, 40, solid)},
    };
    std::srand(7);
    const auto near = [](int edge) {
        return static_cast<float>(edge + std::rand() % 9 - 4) + static_cast<float>(std::rand() % 5) * 0.25f;
    };
    const auto anywhere = []() { return static_cast<float>(std::rand() % 160) * 0.25f; };
    for (int i = 0; i < 400; ++i) {
        const int edge = i % 2 == 0 ? clip.x : clip.x + clip.w;
        const SDL_Color color = i % 3 == 0 ? shade : solid;
        triangles.push_back({"seeded", Vertex(near(edge), anywhere(), color), Vertex(near(edge), anywhere(), color),
            Vertex(i % 4 == 0 ? anywhere() : near(edge), anywhere(), color)});
    }
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& t = triangles[i];
        SCOPED_TRACE(testing::Message() << t.name << " #" << i);
        const std::vector<SDL_Vertex> vertices = {t.a, t.b, t.c};
        const std::vector<int> indices = {0, 1, 2};
        Canvas whole;
        Canvas clipped;
        SoftwareRasterizer::FillTriangles(whole.surface, {0, 0, 40, 40}, vertices, indices);
        SoftwareRasterizer::FillTriangles(clipped.surface, clip, vertices, indices);
        int wrong = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                const Uint32 expected = inside ? whole.At(x, y) : 0xFFFFFFFFu;
                wrong += clipped.At(x, y) != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The span ends four rows at a time are the ends of the plain row loop, row for row: edges at and
// just off pixel centres and half pixels, steep and flat and vertical slopes, crossing edges,
// negative positions, rows far from the edge's point, and counts that leave a tail of 1 to 3.
TEST(SoftwareRasterizer, SpanEndsFourAtATimeMatchThePlainRowLoop)
{
    using engine::SpanEdge;
    std::vector<SpanEdge> edges = {{10.0f, 0.0f, 0.0f}, {10.5f, 0.5f, 0.0f}, {12.49999f, 3.0f, 0.25f},
        {12.500001f, 3.0f, -0.25f}, {-4.3f, -2.0f, 1.0f / 3.0f}, {300.7f, 900.2f, -37.5f}, {0.5f, 0.5f, 1e-7f},
        {539.5f, 959.5f, 0.5f}, {20.0f, 5.0f, 1e6f}};
    std::srand(11);
    for (int i = 0; i < 200; ++i) {
        const auto value = [](int range) {
            return static_cast<float>(std::rand() % (range * 8) - range * 4) / 8.0f
                + static_cast<float>(std::rand() % 3 - 1) * 1e-5f;
        };
        edges.push_back({value(600), value(600), value(16) / static_cast<float>(1 + std::rand() % 7)});
    }
    int mismatches = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const SpanEdge& a = edges[i];
        const SpanEdge& b = edges[(i * 7 + 3) % edges.size()];
        for (const int count : {1, 3, 4, 5, 7, 64}) {
            const int first = static_cast<int>(i % 40) - 20;
            std::vector<int> from(64, -1), to(64, -1), plainFrom(64, -1), plainTo(64, -1);
            engine::SpanEnds(first, count, a, b, from.data(), to.data());
            engine::SpanEndsPortable(first, count, a, b, plainFrom.data(), plainTo.data());
            for (int row = 0; row < count; ++row) {
                mismatches += from[row] != plainFrom[row] || to[row] != plainTo[row] ? 1 : 0;
            }
            EXPECT_EQ(from[count % 64], plainFrom[count % 64]) << "nothing written past the rows asked";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A convex outline filled a row at a time is, pixel for pixel, the fan of triangles over it
// (from its middle, as large and translucent shapes are drawn, and from its first corner, as small
// opaque ones are): seeded circles, ellipses, capsules and turned boxes of sizes from a pixel to
// most of the picture at any sub-pixel place, either winding, opaque and translucent, clipped and
// with part of the picture covered. An outline that is not convex is left to the triangles.
TEST(SoftwareRasterizer, ConvexRowFillMatchesTheFanOfTriangles)
{
    constexpr int kSize = 96;
    const auto surface = [] {
        SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(made, nullptr, 0xFF808080u);
        return made;
    };
    std::srand(5);
    const auto unit = [] { return static_cast<float>(std::rand() % 10000) / 10000.0f; };
    int mismatches = 0;
    int filled = 0;
    for (int shape = 0; shape < 400; ++shape) {
        const SDL_Color color = shape % 3 == 0 ? SDL_Color{200, 30, 10, 120} : SDL_Color{20, 90, 200, 255};
        const float cx = unit() * kSize;
        const float cy = unit() * kSize;
        const float rx = 0.3f + unit() * unit() * kSize * 0.6f;
        const float ry = shape % 4 == 0 ? rx : 0.3f + unit() * kSize * 0.4f;
        const float turn = unit() * 6.2831853f;
        const int points = 3 + std::rand() % 40;
        std::vector<SDL_Vertex> outline;
        for (int i = 0; i < points; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
            float x = std::cos(angle) * rx;
            float y = std::sin(angle) * ry;
            if (shape % 5 == 1) { // a capsule: two half circles apart
                x += (x >= 0.0f ? 1.0f : -1.0f) * rx;
            }
            if (shape % 7 == 2) { // a box: each corner several times over
                x = (std::cos(angle) >= 0.0f ? rx : -rx);
                y = (std::sin(angle) >= 0.0f ? ry : -ry);
            }
            outline.push_back(Vertex(
                cx + x * std::cos(turn) - y * std::sin(turn), cy + x * std::sin(turn) + y * std::cos(turn), color));
        }
        if (shape % 2 == 1) {
            std::reverse(outline.begin(), outline.end());
        }
        const SDL_Rect clip = shape % 6 == 0 ? SDL_Rect{7, 11, 61, 53} : SDL_Rect{0, 0, kSize, kSize};
        const engine::CoveredArea covered
            = shape % 8 == 3 ? engine::CoveredArea{20, 30, 70, 60} : engine::CoveredArea{};
        std::vector<SDL_Vertex> fan = outline;
        std::vector<int> indices;
        const int count = static_cast<int>(outline.size());
        if (shape % 2 == 0) {
            SDL_FPoint middle{0.0f, 0.0f};
            for (const SDL_Vertex& v : outline) {
                middle.x += v.position.x;
                middle.y += v.position.y;
            }
            fan.push_back(Vertex(middle.x / static_cast<float>(count), middle.y / static_cast<float>(count), color));
            for (int i = 0; i < count; ++i) {
                indices.insert(indices.end(), {count, i, (i + 1) % count});
            }
        } else {
            for (int i = 1; i + 1 < count; ++i) {
                indices.insert(indices.end(), {0, i, i + 1});
            }
        }
        SDL_Surface* byRows = surface();
        SDL_Surface* byTriangles = surface();
        ASSERT_TRUE(SoftwareRasterizer::FillConvex(byRows, clip, outline, color, covered)) << "shape " << shape;
        SoftwareRasterizer::FillTriangles(byTriangles, clip, fan, indices, covered);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Uint32 row = static_cast<const Uint32*>(byRows->pixels)[y * byRows->pitch / 4 + x];
                const Uint32 fanned = static_cast<const Uint32*>(byTriangles->pixels)[y * byTriangles->pitch / 4 + x];
                mismatches += row != fanned ? 1 : 0;
                filled += row != 0xFF808080u ? 1 : 0;
            }
        }
        SDL_FreeSurface(byRows);
        SDL_FreeSurface(byTriangles);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(filled, 100000);

    // A notch cut into the top: the outline runs up again on one side.
    const SDL_Color solid{0, 0, 0, 255};
    const std::vector<SDL_Vertex> notched = {
        Vertex(2, 2, solid), Vertex(10, 12, solid), Vertex(18, 2, solid), Vertex(18, 30, solid), Vertex(2, 30, solid)};
    Canvas canvas;
    EXPECT_FALSE(SoftwareRasterizer::FillConvex(canvas.surface, {0, 0, 40, 40}, notched, solid));
    EXPECT_EQ(canvas.At(10, 20), 0xFFFFFFFFu) << "nothing drawn";
}

// Text goes straight into the target on the software path: the same picture as SDL's own copy of
// the glyph texture with colour and alpha modulation, within SDL's own rounding (it truncates at
// each of its steps, which drifts by up to 3 from the exactly rounded blend drawn here), for
// every coverage value, tints light and dark, faded or not, over light and dark backgrounds, into
// the window's format (no alpha) and the off-screen one; clipped and placed as SDL places it.
TEST(SoftwareRasterizer, MaskedTextBlendMatchesSdlsModulatedCopy)
{
    constexpr int kWidth = 256;
    constexpr int kHeight = 4;
    SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(mask->pixels) + y * mask->pitch);
        for (int x = 0; x < kWidth; ++x) {
            const Uint32 coverage
                = static_cast<Uint32>((x * 97 + 61 * y) & 0xFF); // every value once a row, neighbours far apart
            row[x] = (coverage << 24) | 0x00FFFFFFu;
        }
    }
    const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};
    const SDL_Color tints[]
        = {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 215, 0, 200}, {30, 60, 90, 90}, {200, 10, 120, 3}};
    const Uint32 backgrounds[] = {0xFF20242Cu, 0xFFF0F0F0u, 0xFF87CEEBu};
    const SDL_Rect clip{3, 0, 240, 6}; // cuts the left and right ends off
    for (const Uint32 format : formats) {
        for (const SDL_Color tint : tints) {
            for (const Uint32 background : backgrounds) {
                SCOPED_TRACE(testing::Message()
                    << SDL_GetPixelFormatName(format) << " tint " << int(tint.r) << "," << int(tint.g) << ","
                    << int(tint.b) << "," << int(tint.a) << " over " << std::hex << background);
                SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, kWidth + 8, kHeight + 4, 32, format);
                SDL_Surface* direct = SDL_CreateRGBSurfaceWithFormat(0, kWidth + 8, kHeight + 4, 32, format);
                ASSERT_TRUE(bySdl != nullptr && direct != nullptr);
                SDL_FillRect(bySdl, nullptr, background);
                SDL_FillRect(direct, nullptr, background);
                SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
                ASSERT_NE(renderer, nullptr);
                SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, mask);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(texture, tint.a);
                SDL_RenderSetClipRect(renderer, &clip);
                const SDL_FRect at{2.7f, 1.2f, static_cast<float>(kWidth), static_cast<float>(kHeight)};
                SDL_RenderCopyF(renderer, texture, nullptr, &at);
                SDL_RenderFlush(renderer);
                SoftwareRasterizer::BlendMask(direct, clip, *mask, 2, 1, tint);

                int worst = 0;
                for (int y = 0; y < direct->h; ++y) {
                    for (int x = 0; x < direct->w; ++x) {
                        const Uint32 a = static_cast<const Uint32*>(bySdl->pixels)[y * bySdl->pitch / 4 + x];
                        const Uint32 b = static_cast<const Uint32*>(direct->pixels)[y * direct->pitch / 4 + x];
                        for (int shift = 0; shift < 24; shift += 8) {
                            const int difference = std::abs(
                                static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                            worst = std::max(worst, difference);
                        }
                    }
                }
                EXPECT_LE(worst, 3);
                SDL_DestroyTexture(texture);
                SDL_DestroyRenderer(renderer);
                SDL_FreeSurface(bySdl);
                SDL_FreeSurface(direct);
            }
        }
    }
    SDL_FreeSurface(mask);
}

} // namespace

namespace {

// Text drawn stretched: at its own size and a whole-pixel place it is the plain masked blend, pixel
// for pixel; stretched, a mask of one covered block covers the stretched block (its middle fully,
// nothing a pixel beyond it), clipped and outside a covered area like every other draw.
TEST(SoftwareRasterizer, StretchedTextBlendKeepsItsPlaceAndSize)
{
    SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < mask->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(mask->pixels) + y * mask->pitch);
        for (int x = 0; x < mask->w; ++x) {
            row[x] = (static_cast<Uint32>((x * 53 + y * 31) & 0xFF) << 24) | 0x00FFFFFFu;
        }
    }
    const SDL_Color tint{255, 215, 0, 200};
    Canvas plain;
    Canvas stretched;
    SoftwareRasterizer::BlendMask(plain.surface, {0, 0, 40, 40}, *mask, 7, 9, tint);
    SoftwareRasterizer::BlendMaskScaled(stretched.surface, {0, 0, 40, 40}, *mask, 7.0f, 9.0f, 1.0f, tint);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(plain.At(x, y), stretched.At(x, y)) << "pixel " << x << ", " << y;
        }
    }

    // A block of full coverage, a pixel in from each side of the 6 x 4 mask, drawn 2.5 times its size.
    for (int y = 0; y < 4; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(mask->pixels) + y * mask->pitch);
        for (int x = 0; x < 6; ++x) {
            row[x] = (x >= 1 && x <= 4 && y >= 1 && y <= 2 ? 0xFF000000u : 0u) | 0x00FFFFFFu;
        }
    }
    const SDL_Color black{0, 0, 0, 255};
    Canvas grown;
    SoftwareRasterizer::BlendMaskScaled(grown.surface, {0, 0, 40, 40}, *mask, 4.0f, 6.0f, 2.5f, black);
    // The block spans mask columns 1..5 and rows 1..3: output x 6.5..16.5, y 8.5..13.5, covered
    // fully between the centres of its outer pixels (x 7.75..15.25, y 9.75..12.25).
    EXPECT_EQ(grown.Blue(11, 11), 0) << "the middle is covered fully";
    EXPECT_EQ(grown.Blue(8, 10), 0);
    EXPECT_EQ(grown.Blue(14, 11), 0);
    EXPECT_EQ(grown.Blue(4, 11), 255) << "a pixel and more beyond the block, nothing";
    EXPECT_EQ(grown.Blue(18, 11), 255);
    EXPECT_EQ(grown.Blue(11, 6), 255);
    EXPECT_EQ(grown.Blue(11, 15), 255);
    EXPECT_GT(grown.Blue(6, 11), 0) << "its edge is blended";
    EXPECT_LT(grown.Blue(6, 11), 255);

    Canvas clipped;
    SoftwareRasterizer::BlendMaskScaled(
        clipped.surface, {0, 0, 11, 40}, *mask, 4.0f, 6.0f, 2.5f, black, engine::CoveredArea{0, 0, 9, 10});
    EXPECT_EQ(clipped.Blue(12, 11), 255) << "right of the clip";
    EXPECT_EQ(clipped.Blue(8, 9), 255) << "inside the covered area";
    EXPECT_EQ(clipped.Blue(10, 11), grown.Blue(10, 11));
    SDL_FreeSurface(mask);
}

} // namespace
