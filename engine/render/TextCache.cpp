/*
 * Renders texts into images once and keeps them, along with a small pool of open fonts. Get looks
 * a text up by hash; on a miss it takes a font from the pool, renders, puts the new entry at the
 * front of the list and drops old ones from the back until count and bytes fit. The index holds
 * list iterators, so list, index and byte total must change together. With a software renderer the
 * glyph surface is kept, and Texture makes a texture from it on demand. Measuring goes through the
 * same path.
 */
#include "engine/render/TextCache.h"

#include "engine/log/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace engine {
namespace {
// Past this many sizes, line heights are still measured but no longer remembered, which bounds the
// map.
constexpr std::size_t kMaxRememberedLineHeights = 256;
constexpr int kMaxPixelSize = 512;

// Feeds all eight bytes in, lowest first. Each step depends on the one before, so the order in
// which fields are mixed matters.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 1099511628211ull;
    }
    return hash;
}
} // namespace

// A failed start of SDL_ttf is logged, not fatal: Font then returns null, Get yields no image, and
// LineHeight falls back to the pixel size. The capacity is at least 1 because the newest entry is
// never evicted.
TextCache::TextCache(SDL_Renderer* renderer, FontFiles fonts, std::size_t capacity, std::size_t byteBudget)
    : m_renderer(renderer)
    , m_fonts(std::move(fonts))
    , m_capacity(std::max<std::size_t>(1, capacity))
    , m_byteBudget(byteBudget)
{
    SDL_RendererInfo info{};
    m_keepCoverage = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0
        && ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string_view(info.name) == "software");
    if (TTF_Init() == 0) {
        m_ttfStarted = true;
    } else {
        Debug::LogError(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
    }
}

TextCache::~TextCache()
{
    // Textures belong to the renderer, so this must run while it still exists. Fonts are closed
    // before TTF_Quit, and while the file bytes they read from are still alive as a member.
    Clear();
    for (const OpenFontEntry& open : m_openFonts) {
        TTF_CloseFont(open.font);
    }
    m_openFonts.clear();
    if (m_ttfStarted) {
        TTF_Quit();
    }
}

void TextCache::Release(TextImage& image)
{
    if (image.texture != nullptr) { // a kept text drawn only upright never had one
        SDL_DestroyTexture(image.texture);
    }
    SDL_FreeSurface(image.coverage);
    // Clears the pointers so that a second release does nothing.
    image = TextImage{};
}

// Drops the images only; open fonts, font bytes and remembered line heights stay. Image pointers
// handed out earlier are invalid afterwards.
void TextCache::Clear()
{
    for (Entry& entry : m_entries) {
        Release(entry.image);
    }
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

std::uint64_t TextCache::Hash(const TextKey& key)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : key.text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    hash = Mix(hash, static_cast<std::uint64_t>(key.pixelSize));
    // Packs two fields into one value without overlap: outline 1 gives 2, or 3 when bold. The next
    // line leaves room for four alignments in the same way.
    hash = Mix(hash, static_cast<std::uint64_t>(key.outline) * 2 + (key.bold ? 1 : 0));
    hash = Mix(hash, static_cast<std::uint64_t>(key.wrapWidth) * 4 + static_cast<std::uint64_t>(key.lineAlign));
    return hash;
}

// Compares the whole key, since equal hashes do not prove equal texts. The text comes last, after
// the cheap comparisons.
bool TextCache::Matches(const Entry& entry, const TextKey& key)
{
    return entry.pixelSize == key.pixelSize && entry.bold == key.bold && entry.outline == key.outline
        && entry.wrapWidth == key.wrapWidth && entry.lineAlign == key.lineAlign && entry.text == key.text;
}

TTF_Font* TextCache::OpenFont(const std::string& file, int pixelSize)
{
    // FreeType reads glyph outlines from the font's stream as it renders them; from the file,
    // that is a seek and a read per glyph. The file's bytes are read once and kept in memory.
    auto found = m_fontBytes.find(file);
    if (found == m_fontBytes.end()) {
        std::vector<unsigned char> bytes;
        if (SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb")) {
            const Sint64 size = SDL_RWsize(stream);
            if (size > 0) {
                bytes.resize(static_cast<std::size_t>(size));
                if (SDL_RWread(stream, bytes.data(), 1, bytes.size()) != bytes.size()) {
                    // A short read counts as unreadable. The empty result is remembered too, so
                    // the file's bytes are not read again.
                    bytes.clear();
                }
            }
            SDL_RWclose(stream);
        }
        found = m_fontBytes.emplace(file, std::move(bytes)).first;
    }
    const std::vector<unsigned char>& bytes = found->second;
    if (bytes.empty()) {
        return TTF_OpenFont(file.c_str(), pixelSize); // fails as the file does, with SDL's reason
    }
    // The stream reads straight from the stored bytes without copying them, so that map entry must
    // stay unchanged while the font is open. The 1 below makes SDL_ttf close the stream along with
    // the font.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return memory != nullptr ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
}

TTF_Font* TextCache::OpenFace(int pixelSize, bool bold)
{
    const std::string& file = bold ? m_fonts.bold : m_fonts.regular;
    TTF_Font* font = OpenFont(file, pixelSize);
    if (font == nullptr && bold) {
        // A missing bold file falls back to the regular face, which the pool still records as
        // bold.
        font = OpenFont(m_fonts.regular, pixelSize);
    }
    if (font == nullptr && !m_fontFailureLogged) {
        m_fontFailureLogged = true;
        Debug::LogError("text: cannot open the font " + file + " (" + TTF_GetError()
            + "); install fonts-dejavu-core. Texts are not drawn");
    }
    return font;
}

// Searches only the kept or only the other fonts, and returns null if that group is empty. The
// pointer is into the pool and ends when the pool grows or shrinks.
TextCache::OpenFontEntry* TextCache::LeastRecentlyUsedFont(bool kept)
{
    OpenFontEntry* oldest = nullptr;
    for (OpenFontEntry& open : m_openFonts) {
        if (open.kept == kept && (oldest == nullptr || open.lastUse < oldest->lastUse)) {
            oldest = &open;
        }
    }
    return oldest;
}

// Finds or prepares a font in a pool of two groups. A new font starts as not kept, and a second
// request makes it kept, so a run of sizes used once recycles the other slots and leaves the
// regular ones alone. Use the result before calling this again, since a later call may resize or
// close it.
TTF_Font* TextCache::Font(int pixelSize, bool bold, int outline)
{
    if (!m_ttfStarted) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    outline = std::max(0, outline);
    const std::uint64_t use = ++m_fontUses;
    const auto same = std::find_if(m_openFonts.begin(), m_openFonts.end(), [&](const OpenFontEntry& open) {
        return open.pixelSize == pixelSize && open.bold == bold && open.outline == outline;
    });
    if (same != m_openFonts.end()) {
        if (!same->kept) {
            // Asked for again: kept from now on, over the least recently used kept one if full.
            const auto kept = std::count_if(
                m_openFonts.begin(), m_openFonts.end(), [](const OpenFontEntry& open) { return open.kept; });
            if (static_cast<std::size_t>(kept) >= kKeptFonts) {
                if (OpenFontEntry* oldest = LeastRecentlyUsedFont(true)) {
                    // The demoted font stays open but can now be recycled. It is never the one
                    // just found, which is not kept yet.
                    oldest->kept = false;
                }
            }
            same->kept = true;
        }
        same->lastUse = use;
        return same->font;
    }

    if (m_openFonts.size() < kOpenFonts) {
        TTF_Font* font = OpenFace(pixelSize, bold);
        if (font == nullptr) {
            return nullptr;
        }
        TTF_SetFontOutline(font, outline);
        ++m_fontsOpened;
        m_openFonts.push_back(OpenFontEntry{font, pixelSize, bold, outline, false, use});
        return font;
    }

    // All open: the least recently used font asked for only once is set to this size instead
    // (a face of the other weight is closed and a new one opened).
    OpenFontEntry* oldest = LeastRecentlyUsedFont(false);
    if (oldest == nullptr) { // at most kKeptFonts are kept, so one always is not
        return nullptr;
    }
    if (oldest->bold != bold) {
        // The new face is opened before the old one is closed, so a failure leaves the pool as it
        // was.
        TTF_Font* font = OpenFace(pixelSize, bold);
        if (font == nullptr) {
            return nullptr;
        }
        TTF_CloseFont(oldest->font);
        oldest->font = font;
        ++m_fontsOpened;
    } else if (oldest->pixelSize != pixelSize && TTF_SetFontSize(oldest->font, pixelSize) != 0) {
        Debug::LogError("text: cannot set the font to " + std::to_string(pixelSize) + " pixels (" + TTF_GetError()
            + "); the text is not drawn");
        // After a failed resize the font's state cannot be relied on, so it leaves the pool, and a
        // later request opens a new one in its place.
        TTF_CloseFont(oldest->font);
        m_openFonts.erase(m_openFonts.begin() + (oldest - m_openFonts.data()));
        return nullptr;
    } else {
        // Also reached when only the outline differs; the size is then left as it is.
        ++m_fontsRefitted;
    }
    // The entry is rewritten as not kept, so the new size has to be asked for twice like any
    // other.
    TTF_SetFontOutline(oldest->font, outline);
    *oldest = OpenFontEntry{oldest->font, pixelSize, bold, outline, false, use};
    return oldest->font;
}

int TextCache::LineHeight(int pixelSize, bool bold)
{
    // Asked by layout every frame for several sizes; remembered so the font is not set to each.
    const auto key = std::make_pair(pixelSize, bold);
    if (const auto found = m_lineHeights.find(key); found != m_lineHeights.end()) {
        return found->second;
    }
    TTF_Font* font = Font(pixelSize, bold, 0);
    if (font == nullptr) {
        // Not remembered, so a later call tries the font again.
        return pixelSize;
    }
    const int height = TTF_FontLineSkip(font);
    if (m_lineHeights.size() < kMaxRememberedLineHeights) {
        m_lineHeights.emplace(key, height);
    }
    return height;
}

float TextCache::LineSkipRatio()
{
    // Zero or less means not measured yet. A line skip of 116 at the probe size gives 1.16.
    if (m_lineSkipRatio <= 0.0f) {
        constexpr int kProbeSize = 100;
        TTF_Font* font = Font(kProbeSize, false, 0);
        // Without a font nothing is drawn anyway; DejaVu Sans's own ratio keeps sizes sensible.
        m_lineSkipRatio = font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) / kProbeSize : 1.164f;
    }
    return m_lineSkipRatio;
}

std::pair<int, int> TextCache::Measure(const TextKey& key)
{
    // Measured by building: what is measured is nearly always drawn next, and a hit is free.
    const TextImage* image = Get(key);
    // An empty text, or one that cannot be rendered, measures 0 by 0.
    return image != nullptr ? std::make_pair(image->width, image->height) : std::make_pair(0, 0);
}

// Returns null on a miss, which includes a hash shared with another text.
const TextImage* TextCache::Find(const TextKey& key)
{
    if (key.text.empty()) {
        return nullptr;
    }
    const auto found = m_index.find(Hash(key));
    if (found == m_index.end() || !Matches(*found->second, key)) {
        return nullptr;
    }
    ++m_hits;
    // Moving the node to the front keeps the list in order of use and leaves the iterators in the
    // index valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return &found->second->image;
}

// Tells whether the key was asked for within the last kAskedFrames frames, and notes this request.
// A first request answers false. One that comes too late also answers false but renews the frame,
// so a prompt repeat is true. Only hashes are compared, so a collision can give a wrong answer
// here.
bool TextCache::AskedBefore(const TextKey& key)
{
    const std::uint64_t hash = Hash(key) | 1u; // never the empty slot's 0
    const auto same
        = std::find_if(m_asked.begin(), m_asked.end(), [&](const Asked& asked) { return asked.hash == hash; });
    if (same != m_asked.end()) {
        const bool recent = m_frame - same->frame <= kAskedFrames;
        same->frame = m_frame;
        return recent;
    }
    // Slots are overwritten in the order they were filled, whatever their last use.
    m_asked[m_nextAsked] = Asked{hash, m_frame};
    m_nextAsked = (m_nextAsked + 1) % m_asked.size();
    return false;
}

// Returns the cached image or builds it, or null if the text is empty or any step fails. The
// pointer stays good until the entry is evicted, replaced or cleared, which a later miss can
// cause.
const TextImage* TextCache::Get(const TextKey& key)
{
    if (key.text.empty() || m_renderer == nullptr) {
        return nullptr;
    }
    if (const TextImage* cached = Find(key)) {
        return cached;
    }
    const std::uint64_t hash = Hash(key);
    if (const auto found = m_index.find(hash); found != m_index.end()) {
        // A hash collision: the newer text takes the slot.
        Release(found->second->image);
        // The byte total is reduced first, because the erase ends the entry it is read from.
        m_bytes -= found->second->bytes;
        m_entries.erase(found->second);
        m_index.erase(found);
    }

    TTF_Font* font = Font(key.pixelSize, key.bold, key.outline);
    if (font == nullptr) {
        return nullptr;
    }
    const std::string text(key.text);
    // Colour is not part of the key: every text is rendered white, so one image serves all
    // colours.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    // Line breaks need the wrapping call even without a width; a width of 0 breaks only at the
    // newlines. Alignment is a setting of the shared font, so it is set each time.
    if (key.wrapWidth > 0 || text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(font,
            key.lineAlign == TextLineAlign::Center      ? TTF_WRAPPED_ALIGN_CENTER
                : key.lineAlign == TextLineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(
            font, text.c_str(), white, static_cast<Uint32>(std::max(0, key.wrapWidth)));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (surface == nullptr) {
        return nullptr;
    }
    // Read now, since the surface may be freed before the entry is filled in.
    const int width = surface->w;
    const int height = surface->h;
    SDL_Surface* coverage = nullptr;
    if (m_keepCoverage) {
        // A surface already in the right format is kept as it is, otherwise a converted copy is.
        // If the conversion fails, the code falls back to a texture.
        coverage = surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface)
            ? surface
            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    }
    // With the glyphs kept, the texture is made only if the text is drawn through SDL (`Texture`).
    SDL_Texture* texture = coverage == nullptr ? MakeTexture(surface) : nullptr;
    if (coverage != surface) {
        SDL_FreeSurface(surface);
    }
    if (texture == nullptr && coverage == nullptr) {
        return nullptr;
    }
    ++m_builds;
    Entry entry;
    entry.hash = hash;
    entry.text = text;
    entry.pixelSize = key.pixelSize;
    entry.bold = key.bold;
    entry.outline = key.outline;
    entry.wrapWidth = key.wrapWidth;
    entry.lineAlign = key.lineAlign;
    entry.image = TextImage{texture, width, height, coverage};
    // Four bytes per pixel, or eight with kept glyphs, which counts the texture that may be added
    // later. A 200 by 30 text counts 24000 or 48000.
    entry.bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (coverage != nullptr ? 8 : 4);
    m_bytes += entry.bytes;
    m_entries.push_front(std::move(entry));
    m_index[hash] = m_entries.begin();
    EvictToFit();
    return &m_entries.front().image;
}

SDL_Texture* TextCache::MakeTexture(SDL_Surface* surface)
{
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

// Makes the texture at the first request and stores it in the image; after a failure the next call
// tries again. Pass the cached image itself, as a texture stored in a copy would never reach
// Release.
SDL_Texture* TextCache::Texture(const TextImage& image)
{
    if (image.texture == nullptr && image.coverage != nullptr) {
        image.texture = MakeTexture(image.coverage);
    }
    return image.texture;
}

void TextCache::EvictToFit()
{
    // The newest entry always stays, even when it alone is over the budget.
    while (m_entries.size() > 1 && (m_entries.size() > m_capacity || m_bytes > m_byteBudget)) {
        // The back of the list is the least recently used entry. Its bytes and hash are read
        // before it is popped, and the hash finds the right index slot because Get allows one
        // entry per hash.
        Entry& oldest = m_entries.back();
        Release(oldest.image);
        m_bytes -= oldest.bytes;
        m_index.erase(oldest.hash);
        m_entries.pop_back();
        ++m_evictions;
    }
}

} // namespace engine
