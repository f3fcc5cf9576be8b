/*
 * Finds font files, measures characters and keeps their images in texture pages. Measuring uses a
 * FreeType face at one reference size and gives fractions of the font size, so it serves all
 * sizes. Images are drawn by SDL_ttf on first use and packed into a set of pages per raster size,
 * and sets that have gone unused are dropped when there are too many. The default files are
 * searched on another thread, which Default waits for.
 */
#include "platform/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <future>
#include <mutex>

#include "platform/engine/Log.h"

namespace render {

namespace {

constexpr int kReferenceSize = 64;  // the size metrics are read at
// A page's side: room for a few dozen glyphs of the size (small text gets small pages), and
// never less than the glyph at hand with its gap.
int PageSide(int pixelSize, int glyphWidth, int glyphHeight) {
    // A size of 16 asks for 80 pixels and gets a side of 128. The limit of 512 holds only for the
    // first loop: a glyph 600 pixels wide needs 602 and gets 1024.
    int side = 64;
    while (side < 512 && side < pixelSize * 5) side *= 2;
    while (side < std::max(glyphWidth, glyphHeight) + 2) side *= 2;
    return side;
}

bool InitTtf() {
    // The static runs this once, even with several threads, and remembers a failure too, so the
    // error is logged a single time.
    static const bool ready = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        engine::Log::Error(std::string("[Font] SDL_ttf did not start: ") + TTF_GetError());
        return false;
    }();
    return ready;
}

// Metrics are read with FreeType itself, the same numbers SDL_ttf gives (rounded the same way),
// so that laying text out needs neither SDL_ttf nor SDL: a headless run never loads them.
FT_Library FreeType() {
    // Made at first use and kept for good, since faces must not outlive their library. After a
    // failure it stays null, which Load checks.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            engine::Log::Error("[Font] FreeType did not start");
            made = nullptr;
        }
        return made;
    }();
    return library;
}

// FreeType's positions count 64ths of a pixel. The shifts round towards larger and smaller values
// also below zero: Ceil(65) is 2, Ceil(-65) is -1 and Floor(-1) is -1.
int Ceil(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
int Floor(FT_Pos value) { return static_cast<int>(value >> 6); }

// The file fontconfig's `config` gives for `pattern`.
std::optional<std::filesystem::path> FindIn(FcConfig* config, const std::string& pattern) {
    std::optional<std::filesystem::path> found;
    if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
        // Both substitutions have to precede FcFontMatch. The match is the closest font installed,
        // so a result does not mean that the named font exists.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pat, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                found = std::filesystem::path(reinterpret_cast<const char*>(file));
            // `file` belongs to the match, so the path had to be copied out before this.
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    return found;
}

struct DefaultFiles {
    std::filesystem::path regular, bold;
};

// Both default faces from one load of fontconfig's settings and cache (the slow part).
DefaultFiles FindDefaultFiles() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    // A face that is not found becomes an empty path, which Load turns into a font that shows
    // nothing.
    DefaultFiles files{FindIn(config, "DejaVu Sans").value_or(""), FindIn(config, "DejaVu Sans:style=Bold").value_or("")};
    FcConfigDestroy(config);
    return files;
}

// Holds no result until FindDefaultsAhead has filled it, so that call must come before any get().
std::shared_future<DefaultFiles>& DefaultFilesFound() {
    static std::shared_future<DefaultFiles> found;
    return found;
}

}  // namespace

std::optional<std::filesystem::path> Font::Find(const std::string& pattern) {
    // The settings are loaded and freed for this one search, so every call pays the full cost.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    std::optional<std::filesystem::path> found = FindIn(config, pattern);
    FcConfigDestroy(config);
    return found;
}

void Font::FindDefaultsAhead() {
    static std::once_flag once;
    // Starts the search on its own thread and returns at once; calling this early shortens the
    // wait in Default. Further calls do nothing.
    std::call_once(once, [] { DefaultFilesFound() = std::async(std::launch::async, FindDefaultFiles).share(); });
}

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    FT_Face reference = nullptr;
    if (FT_Library library = FreeType(); library && !file.empty()) {
        if (FT_New_Face(library, file.c_str(), 0, &reference) != 0 ||
            FT_Set_Char_Size(reference, 0, kReferenceSize * 64, 0, 0) != 0) {
            if (reference) FT_Done_Face(reference);
            reference = nullptr;
        }
    }
    if (!reference) engine::Log::Error("[Font] Cannot read the font " + file.string() + "; text will not show");
    return std::shared_ptr<Font>(new Font(reference, file));
}

const std::shared_ptr<Font>& Font::Default(bool bold) {
    // The first call waits here for the search, starting it if nobody has. Both faces are then
    // loaded, whichever was asked for.
    static const DefaultFiles files = [] {
        FindDefaultsAhead();
        return DefaultFilesFound().get();
    }();
    static const std::shared_ptr<Font> regular = Load(files.regular);
    static const std::shared_ptr<Font> heavy = Load(files.bold);
    return bold ? heavy : regular;
}

Font::Font(FT_FaceRec_* reference, std::filesystem::path file) : reference_(reference), file_(std::move(file)) {
    if (!reference_) return;
    // The scale turns font units into 64ths of a pixel at the reference size. With 2048 units to
    // the em, an ascender of 1901 is 59.4 pixels, rounded up to 60 and stored as 60 / 64 = 0.9375.
    const FT_Fixed scale = reference_->size->metrics.y_scale;
    ascender_ = static_cast<float>(Ceil(FT_MulFix(reference_->ascender, scale))) / kReferenceSize;
    descender_ = static_cast<float>(Ceil(FT_MulFix(reference_->descender, scale))) / kReferenceSize;
    lineHeight_ = static_cast<float>(Ceil(FT_MulFix(reference_->height, scale))) / kReferenceSize;
}

Font::~Font() {
    if (reference_) FT_Done_Face(reference_);
    // Fonts live until the process ends; SDL_ttf may already be shut down by then.
    if (raster_ && TTF_WasInit()) TTF_CloseFont(raster_);
}

const GlyphMetrics& Font::Metrics(char32_t c) {
    auto it = metrics_.find(c);
    if (it != metrics_.end()) return it->second;
    GlyphMetrics m;
    // A character the font lacks gets index 0, the font's own sign for missing glyphs, and is
    // measured as that. Results are fractions of the font size: an advance of 2300 rounds up to 36
    // pixels and is kept as 0.5625.
    if (reference_ && FT_Load_Glyph(reference_, FT_Get_Char_Index(reference_, c), FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_Glyph_Metrics& g = reference_->glyph->metrics;
        const int minx = Floor(g.horiBearingX), maxy = Ceil(g.horiBearingY);
        constexpr float k = 1.f / kReferenceSize;
        m = {Ceil(g.horiAdvance) * k, minx * k, (minx + Ceil(g.width)) * k, (maxy - Ceil(g.height)) * k, maxy * k};
    } else {
        // Without a face or a loadable glyph, a plausible box keeps the layout going.
        m = {0.6f, 0.05f, 0.55f, 0, 0.7f};
    }
    return metrics_.emplace(c, m).first->second;
}

// Rounds a size so that near ones share a set of pages, as during a smooth zoom. Sizes up to 32
// stay exact. For 101 the loop ends at 8, halved to 4, and the result is 100; 102 gives 104.
// Nothing exceeds 512, so the image can differ in size from what was asked.
int Font::RasterSize(int pixelSize) {
    int step = 1;  // the power of two in [size / 32, size / 16)
    while (step * 16 <= pixelSize) step *= 2;
    step = std::max(1, step / 2);
    return std::min(512, (pixelSize + step / 2) / step * step);
}

const GlyphImage& Font::Raster(char32_t c, int pixelSize) {
    static const GlyphImage none;
    if (!reference_ || pixelSize <= 0) return none;
    pixelSize = RasterSize(pixelSize);
    auto [found, added] = atlases_.try_emplace(pixelSize);
    Atlas& atlas = found->second;
    // Must be set before Trim, which drops only sets last used in an earlier frame; otherwise the
    // new set could be erased while `atlas` refers to it.
    atlas.lastFrame = frame_;
    if (added) Trim();
    auto it = atlas.glyphs.find(c);
    if (it != atlas.glyphs.end()) return it->second;
    // Blank and failed glyphs are stored as well, so they are not drawn again at each request.
    return atlas.glyphs.emplace(c, Rasterise(atlas, c, pixelSize)).first->second;
}

// Drops the set unused for longest until the limit holds. The limit may be exceeded while all sets
// belong to the current frame. Glyph images point into their set's pages, so they must not be used
// after it is dropped.
void Font::Trim() {
    while (atlases_.size() > kMaxAtlases) {
        auto oldest = atlases_.end();
        for (auto it = atlases_.begin(); it != atlases_.end(); ++it)
            if (it->second.lastFrame < frame_ && (oldest == atlases_.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == atlases_.end()) return;  // every set is on the screen now
        atlases_.erase(oldest);
    }
}

GlyphImage Font::Rasterise(Atlas& atlas, char32_t c, int pixelSize) {
    GlyphImage image;
    if (!raster_) {
        if (!InitTtf()) return image;
        raster_ = TTF_OpenFont(file_.c_str(), pixelSize);
        if (!raster_) return image;
        TTF_SetFontHinting(raster_, TTF_HINTING_LIGHT);
        rasterSize_ = pixelSize;
    }
    // One SDL_ttf font serves all sizes, and `rasterSize_` records its present one; it changes
    // only after the switch succeeded.
    if (rasterSize_ != pixelSize) {
        if (TTF_SetFontSize(raster_, pixelSize) != 0) return image;
        rasterSize_ = pixelSize;
    }
    TTF_Font* font = raster_;
    // Drawn in white, so the shape lies in the alpha alone and the text colour can be applied
    // later. The conversion below fixes the layout that `alphaAt` reads, with alpha in the top
    // byte.
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
    if (!raw) return image;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return image;
    auto alphaAt = [s](int x, int y) {
        return static_cast<uint8_t>(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24);
    };
    // The ink's box within the surface, whose left edge is the pen plus any negative bearing
    // and whose top row is the ascent line.
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x); x1 = std::max(x1, x);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
    // Still -1 if no pixel had ink, as for a space; such a glyph takes no room on a page.
    if (x1 >= 0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int side = atlas.pages.empty() ? 0 : atlas.pages.back()->Width();
        // Glyphs fill rows from left to right with one empty pixel between them. On a side of 64,
        // a width of 20 at x = 50 would need 71, so a new row starts below the tallest glyph of
        // this one.
        if (atlas.x + w + 1 > side) {
            atlas.x = 1;
            atlas.y += atlas.rowHeight + 1;
            atlas.rowHeight = 0;
        }
        // A new page is needed when there is none, when the row would pass the bottom, or when the
        // glyph is too wide even for a fresh row. Only the last page is filled; earlier ones keep
        // their glyphs.
        if (atlas.pages.empty() || atlas.y + h + 1 > side || atlas.x + w + 1 > side) {
            side = PageSide(pixelSize, w, h);
            atlas.pages.push_back(std::make_shared<Texture>(side, side, "Glyphs"));
            atlas.x = atlas.y = 1;
            atlas.rowHeight = 0;
        }
        Texture& page = *atlas.pages.back();
        auto& pixels = page.EditPixels({atlas.x, atlas.y, w, h});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(atlas.y + y) * side + atlas.x + x] = {255, 255, 255, alphaAt(x0 + x, y0 + y)};
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance);
        image.texture = &page;
        image.rect = {static_cast<float>(atlas.x), static_cast<float>(atlas.y), static_cast<float>(w), static_cast<float>(h)};
        // Distances from the pen and the baseline to the ink's corner: a bearing of -2 with ink
        // from column 0 gives left -2, and an ascent of 15 with ink from row 4 gives top 11.
        image.left = static_cast<float>(std::min(0, minx) + x0);
        image.top = static_cast<float>(TTF_FontAscent(font) - y0);
        atlas.x += w + 1;
        atlas.rowHeight = std::max(atlas.rowHeight, h);
    }
    SDL_FreeSurface(s);
    return image;
}

}  // namespace render
