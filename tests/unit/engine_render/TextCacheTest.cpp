#include "engine/render/TextCache.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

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
