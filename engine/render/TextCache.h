#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// SDL_ttf's own declaration, reserved name and all.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Horizontal placement of the lines of a wrapped text.
enum class TextLineAlign { Left, Center, Right };

/// What a text texture is made from. Colour is not part of it: glyphs are white and tinted when
/// drawn, so fades and colour changes never rebuild a texture.
struct TextKey {
    std::string_view text;
    int pixelSize = 16; ///< font size in output pixels
    bool bold = false;
    int outline = 0; ///< glyphs grown by this many pixels (the outline pass of a text)
    int wrapWidth = 0; ///< lines break to fit this many pixels; 0: no wrapping
    TextLineAlign lineAlign = TextLineAlign::Left;
};

/// A built text: white glyphs, as a texture or (SDL's software renderer) as a surface.
struct TextImage {
    /// The glyphs as a texture (owned by the cache). With `coverage` kept it is made on first
    /// use, by `TextCache::Texture`, so it is nullptr until then: ask that, not this field.
    mutable SDL_Texture* texture = nullptr;
    int width = 0; ///< pixels
    int height = 0; ///< pixels
    /// With SDL's software renderer only: the same white glyphs as an ARGB8888 surface (owned by
    /// the cache), which the renderer blends straight into the target instead of through SDL.
    SDL_Surface* coverage = nullptr;
};

/// The fonts (DejaVu Sans and Sans Bold from fonts-dejavu-core unless told otherwise).
struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

/// Text textures for one SDL renderer, built with SDL2_ttf on first use and kept, least recently
/// used first out, within `capacity` entries and `byteBudget` bytes of pixels (a software
/// renderer's entries count their coverage surface too). A hit costs a
/// hash of the text and no allocation; nothing is rebuilt per frame.
class TextCache {
public:
    TextCache(
        SDL_Renderer* renderer, FontFiles fonts = {}, std::size_t capacity = 512, std::size_t byteBudget = 64u << 20);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The text image for `key`, built on a miss; nullptr for empty text or when no font opens
    /// (logged once).
    const TextImage* Get(const TextKey& key);
    /// The text image for `key` when it is cached (a hit), without building it on a miss.
    const TextImage* Find(const TextKey& key);
    /// True when `key` was asked about here within the last `kAskedFrames` frames (of the last 256
    /// keys asked about), so a size that soon comes back is worth building; remembers it either way.
    bool AskedBefore(const TextKey& key);
    /// Counts a frame drawn (the renderer calls it once a frame).
    void NextFrame() { ++m_frame; }
    static constexpr std::uint64_t kAskedFrames = 90;
    /// The texture of `image` (one of this cache's), made from its coverage on first use; nullptr
    /// when SDL cannot make it. Valid while the image is cached.
    SDL_Texture* Texture(const TextImage& image);
    /// Size of the texture for `key`, in pixels (built and cached, as it is about to be drawn).
    std::pair<int, int> Measure(const TextKey& key);
    /// Line height in pixels of the font at `pixelSize`.
    int LineHeight(int pixelSize, bool bold);
    /// Line height over font size: the font size that gives a wanted line height is that height
    /// over this ratio (UI and world text sizes are line heights).
    float LineSkipRatio();

    std::size_t Size() const { return m_entries.size(); }
    std::size_t Bytes() const { return m_bytes; }
    std::uint64_t Hits() const { return m_hits; }
    std::uint64_t Builds() const { return m_builds; }
    std::uint64_t Evictions() const { return m_evictions; }
    /// Fonts opened, and fonts set to another size or outline (each drops its rendered glyphs).
    std::uint64_t FontsOpened() const { return m_fontsOpened; }
    std::uint64_t FontsRefitted() const { return m_fontsRefitted; }

    /// Room for the interface's fixed sizes and the world texts' few rungs, each with and without
    /// an outline: a font set to another size draws its glyphs again (a text at a size its font
    /// has not drawn costs about 250 us, against about 3 us with the glyphs kept).
    static constexpr std::size_t kOpenFonts = 64;
    static constexpr std::size_t kKeptFonts = 48;
    void Clear();

private:
    struct Entry {
        std::uint64_t hash = 0;
        std::string text;
        int pixelSize = 0;
        bool bold = false;
        int outline = 0;
        int wrapWidth = 0;
        TextLineAlign lineAlign = TextLineAlign::Left;
        TextImage image;
        std::size_t bytes = 0;
    };

    static std::uint64_t Hash(const TextKey& key);
    static bool Matches(const Entry& entry, const TextKey& key);
    /// An open font of the weight at `pixelSize` with glyphs grown by `outline` pixels. Fonts
    /// are kept per size and outline (SDL_ttf keeps each one's rendered glyphs until it is set
    /// to another size or outline): up to `kOpenFonts`, of which up to `kKeptFonts` asked for
    /// more than once. A size asked for once (a text that grows on screen) takes over the
    /// least recently used of the others, so the fixed sizes of the interface keep their glyphs.
    TTF_Font* Font(int pixelSize, bool bold, int outline);
    /// A new face of the weight at `pixelSize` (bold falls back to regular); nullptr, logged
    /// once, when neither opens.
    TTF_Font* OpenFace(int pixelSize, bool bold);
    /// `file` at `pixelSize`, read from its bytes in memory (the file is read on first use).
    TTF_Font* OpenFont(const std::string& file, int pixelSize);
    /// `surface`'s pixels as a texture blended over what is below; nullptr when SDL cannot.
    SDL_Texture* MakeTexture(SDL_Surface* surface);
    void EvictToFit();
    static void Release(TextImage& image);

    SDL_Renderer* m_renderer;
    FontFiles m_fonts;
    std::size_t m_capacity;
    std::size_t m_byteBudget;
    std::list<Entry> m_entries; ///< most recently used first
    std::unordered_map<std::uint64_t, std::list<Entry>::iterator> m_index;
    struct OpenFontEntry {
        TTF_Font* font = nullptr;
        int pixelSize = 0; ///< what the font is set to
        bool bold = false;
        int outline = 0;
        bool kept = false; ///< asked for again since it was set to this size
        std::uint64_t lastUse = 0;
    };
    /// Of the open fonts kept (or not), the one asked for least recently; nullptr when none is.
    OpenFontEntry* LeastRecentlyUsedFont(bool kept);
    std::vector<OpenFontEntry> m_openFonts;
    std::uint64_t m_fontUses = 0;
    std::uint64_t m_fontsOpened = 0;
    std::uint64_t m_fontsRefitted = 0;
    std::map<std::pair<int, bool>, int> m_lineHeights; ///< pixels, by pixel size and weight
    /// Font files by path; empty when the file could not be read. Outlive every open font.
    std::map<std::string, std::vector<unsigned char>> m_fontBytes;
    std::size_t m_bytes = 0;
    struct Asked {
        std::uint64_t hash = 0;
        std::uint64_t frame = 0;
    };
    std::array<Asked, 256> m_asked{}; ///< `AskedBefore`'s keys, oldest overwritten
    std::size_t m_nextAsked = 0;
    std::uint64_t m_frame = 0;
    std::uint64_t m_hits = 0;
    std::uint64_t m_builds = 0;
    std::uint64_t m_evictions = 0;
    bool m_fontFailureLogged = false;
    float m_lineSkipRatio = 0.0f;
    bool m_ttfStarted = false;
    bool m_keepCoverage = false; ///< SDL's software renderer: keep each text's surface
};

} // namespace engine
