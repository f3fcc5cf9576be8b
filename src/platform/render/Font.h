#pragma once
// Fonts found through fontconfig, measured with FreeType and rasterised with SDL_ttf. Metrics are
// given per unit of font size, so layout is the same at every scale; glyph pictures are rasterised
// for the pixel size they are drawn at and kept in atlas textures. Metrics need no display, so
// headless runs lay text out exactly as the window does.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/NonOwning.h"
#include "platform/render/Texture.h"

typedef struct _TTF_Font TTF_Font;
struct FT_FaceRec_;

namespace render {

struct GlyphMetrics {
    float advance = 0;                     // per unit of font size
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  // ink box, y up from the baseline
};

struct GlyphImage {
    NonOwning<const Texture*> texture = nullptr;      // null for glyphs with no ink (spaces)
    engine::Rect rect;                     // in the atlas, pixels from the top-left
    float left = 0, top = 0;               // ink's top-left from the pen on the baseline, pixels, y up
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans (bold when asked), found once through fontconfig. Never null: without a font
    // file the metrics are estimates and nothing is drawn (one error is logged).
    static const std::shared_ptr<Font>& Default(bool bold = false);
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    static std::optional<std::filesystem::path> Find(const std::string& pattern);

    bool Valid() const { return reference_ != nullptr; }
    float Ascender() const { return ascender_; }    // per unit of size, above the baseline
    float Descender() const { return descender_; }  // negative
    float LineHeight() const { return lineHeight_; }
    const GlyphMetrics& Metrics(char32_t c);
    // The picture of a glyph for `pixelSize`, rasterised on first use. Sizes are taken in steps
    // (RasterSize), so that text that grows or shrinks does not make a new set of glyphs every
    // frame; the picture is drawn stretched to the exact size.
    const GlyphImage& Raster(char32_t c, int pixelSize);
    // The size glyphs of `pixelSize` are rasterised at: exact below 32 pixels, then in steps of
    // 1/32 to 1/16 of the size (32, 34, ... 62, 64, 68, ...), so a picture is never stretched by
    // more than 1/32.
    static int RasterSize(int pixelSize);
    // Glyph sets kept per font; the least recently drawn set beyond that goes (when it was not
    // drawn in the current frame).
    static constexpr size_t kMaxAtlases = 8;
    // Called before each frame is drawn: sets drawn before this may be freed.
    static void BeginFrame() { ++frame_; }
    size_t AtlasCount() const { return atlases_.size(); }

private:
    explicit Font(FT_FaceRec_* reference, std::filesystem::path file);
    struct Atlas {
        std::vector<std::shared_ptr<Texture>> pages;
        int x = 0, y = 0, rowHeight = 0;
        std::unordered_map<char32_t, GlyphImage> glyphs;
        unsigned long long lastFrame = 0;
    };
    GlyphImage Rasterise(Atlas& atlas, char32_t c, int pixelSize);
    // Frees the least recently drawn sets beyond kMaxAtlases, never one of this frame.
    void Trim();

    static inline unsigned long long frame_ = 1;

    FT_FaceRec_* reference_;  // owned: metrics at the reference size, closed in the destructor
    TTF_Font* raster_ = nullptr;  // owned: glyph pictures, set to each set's size in turn
    int rasterSize_ = 0;
    std::filesystem::path file_;
    float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.17f;
    std::unordered_map<char32_t, GlyphMetrics> metrics_;
    std::map<int, Atlas> atlases_;
};

}  // namespace render
