#include "engine/render/TextCache.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::TextCache;
using engine::TextKey;

// A software renderer on a surface: text textures need a renderer, not a display.
class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(m_surface, nullptr);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_renderer, nullptr);
    }
    void TearDown() override
    {
        m_cache.reset();
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    TextCache& Cache(std::size_t capacity = 64)
    {
        m_cache = std::make_unique<TextCache>(m_renderer, engine::FontFiles{}, capacity);
        return *m_cache;
    }
    static TextKey Key(std::string_view text, int size = 24, bool bold = false)
    {
        TextKey key;
        key.text = text;
        key.pixelSize = size;
        key.bold = bold;
        return key;
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<TextCache> m_cache;
};

TEST_F(TextCacheTest, SecondRequestBuildsNothing)
{
    TextCache& cache = Cache();
    const engine::TextImage* first = cache.Get(Key("Coins: 100"));
    ASSERT_NE(first, nullptr) << "DejaVu Sans must be installed (fonts-dejavu-core)";
    EXPECT_GT(first->width, 0);
    EXPECT_EQ(cache.Builds(), 1u);

    const std::string sameText = "Coins: 100"; // equal text from another buffer
    const engine::TextImage* second = cache.Get(Key(sameText));
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache.Builds(), 1u);
    EXPECT_EQ(cache.Hits(), 1u);
}

// A software renderer blends the kept glyph surface itself; the texture is made only when asked.
TEST_F(TextCacheTest, SoftwareTextureIsMadeOnFirstAskFromTheGlyphs)
{
    TextCache& cache = Cache();
    const engine::TextImage* image = cache.Get(Key("+42"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->coverage, nullptr);
    EXPECT_EQ(image->texture, nullptr);

    SDL_Texture* texture = cache.Texture(*image);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache.Texture(*image), texture) << "made once";
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    EXPECT_EQ(width, image->width);
    EXPECT_EQ(height, image->height);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
}

TEST_F(TextCacheTest, EachPartOfTheKeyMakesItsOwnTexture)
{
    TextCache& cache = Cache();
    TextKey outlined = Key("Play");
    outlined.outline = 2;
    TextKey wrapped = Key("Play");
    wrapped.wrapWidth = 200;
    const TextKey keys[] = {Key("Play"), Key("Play", 32), Key("Play", 24, true), outlined, wrapped, Key("Pla")};
    for (const TextKey& key : keys) {
        ASSERT_NE(cache.Get(key), nullptr);
    }
    EXPECT_EQ(cache.Builds(), std::size(keys));
    EXPECT_EQ(cache.Size(), std::size(keys));
    EXPECT_GT(cache.Get(outlined)->width, cache.Get(Key("Play"))->width) << "an outline grows the glyphs";
}

TEST_F(TextCacheTest, EvictsTheLeastRecentlyUsed)
{
    TextCache& cache = Cache(2);
    cache.Get(Key("one"));
    cache.Get(Key("two"));
    cache.Get(Key("one")); // "two" is now the oldest
    cache.Get(Key("three"));
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Evictions(), 1u);

    const std::uint64_t builds = cache.Builds();
    cache.Get(Key("one"));
    EXPECT_EQ(cache.Builds(), builds) << "kept";
    cache.Get(Key("two"));
    EXPECT_EQ(cache.Builds(), builds + 1) << "evicted, so built again";
}

// The cache reads each font file once and keeps a bounded set of fonts, each set to a size and
// outline and reused, or set to another when all are taken: the glyphs and line heights must be
// the ones SDL_ttf gives for the file opened at that size, regular and bold, outlined, at several
// sizes, at a size asked for again, and after more sizes than the cache keeps fonts for (a font
// set to another size, one of the other weight opened in its place).
TEST_F(TextCacheTest, GlyphsMatchTheFontOpenedFromItsFile)
{
    TextCache& cache = Cache(1024);
    ASSERT_EQ(TTF_Init(), 0);
    const engine::FontFiles files;
    struct Case {
        const char* text;
        int size;
        bool bold;
        int outline;
    };
    std::vector<Case> cases = {{"+6", 31, false, 0}, {"+6", 31, false, 3}, {"MAP 1", 17, true, 0},
        {"MAP 1", 40, true, 2}, {"Coins: 100", 9, false, 0}, {"+6", 31, false, 0}};
    for (int i = 0; i < static_cast<int>(TextCache::kOpenFonts) + 8; ++i) {
        cases.push_back({i % 2 == 0 ? "+12" : "MAP 7", 10 + i, i % 3 == 0, i % 4});
    }
    cases.push_back({"MAP 1", 17, true, 0});
    cases.push_back({"+6", 31, false, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.text << " at " << c.size << (c.bold ? " bold" : "") << " outline " << c.outline);
        TextKey key = Key(c.text, c.size, c.bold);
        key.outline = c.outline;
        const engine::TextImage* image = cache.Get(key);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->coverage, nullptr) << "a software renderer keeps the glyphs' surface";

        TTF_Font* font = TTF_OpenFont((c.bold ? files.bold : files.regular).c_str(), c.size);
        ASSERT_NE(font, nullptr);
        TTF_SetFontOutline(font, c.outline);
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, c.text, SDL_Color{255, 255, 255, 255});
        EXPECT_EQ(cache.LineHeight(c.size, c.bold), TTF_FontLineSkip(font));
        TTF_CloseFont(font);
        ASSERT_NE(drawn, nullptr);
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(drawn);
        ASSERT_NE(expected, nullptr);
        ASSERT_EQ(image->coverage->w, expected->w);
        ASSERT_EQ(image->coverage->h, expected->h);
        int differentRows = 0;
        for (int y = 0; y < expected->h; ++y) {
            const auto* a = static_cast<const Uint8*>(image->coverage->pixels) + y * image->coverage->pitch;
            const auto* b = static_cast<const Uint8*>(expected->pixels) + y * expected->pitch;
            differentRows += std::memcmp(a, b, static_cast<std::size_t>(expected->w) * 4) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differentRows, 0);
        SDL_FreeSurface(expected);
    }
    TTF_Quit();
}

// SDL_ttf drops a font's rendered glyphs when it is set to another size or outline. A counter
// that changes with every hard impact, at the interface's fixed sizes, must keep its fonts while
// a text growing on screen asks for a new size every frame.
TEST_F(TextCacheTest, FixedSizesKeepTheirFontsWhileAGrowingTextPassesThroughSizes)
{
    TextCache& cache = Cache(1024);
    const auto counter = [&](int value) {
        const std::string text = std::to_string(value);
        TextKey outline = Key(text, 24, true);
        outline.outline = 2;
        ASSERT_NE(cache.Get(outline), nullptr);
        ASSERT_NE(cache.Get(Key(text, 24, true)), nullptr);
    };
    counter(0);
    counter(6); // asked for again: kept
    const std::uint64_t fontsSet = cache.FontsOpened() + cache.FontsRefitted();
    constexpr int kGrowingSizes = 120;
    for (int size = 0; size < kGrowingSizes; ++size) {
        TextKey growing = Key("+12", 8 + size);
        growing.outline = size % 3;
        ASSERT_NE(cache.Get(growing), nullptr);
        if (size % 40 == 39) { // after more new sizes than there are fonts
            counter(12 + size);
        }
    }
    EXPECT_EQ(cache.FontsOpened() + cache.FontsRefitted(), fontsSet + kGrowingSizes)
        << "one font set per new size of the growing text, none for the counter";
    EXPECT_LE(cache.FontsOpened(), TextCache::kOpenFonts);
}

TEST_F(TextCacheTest, EmptyTextAndMissingFontsDrawNothing)
{
    TextCache& cache = Cache();
    EXPECT_EQ(cache.Get(Key("")), nullptr);

    engine::FontFiles missing;
    missing.regular = "/no/such/font.ttf";
    missing.bold = "/no/such/font-bold.ttf";
    TextCache broken(m_renderer, missing);
    EXPECT_EQ(broken.Get(Key("Hello")), nullptr);
    EXPECT_EQ(broken.Builds(), 0u);
}

} // namespace
