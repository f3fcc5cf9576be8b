#include <gtest/gtest.h>

#include "platform/render/Font.h"

using render::Font;

namespace {

TEST(Font, GlyphsAreRasterisedInStepsThatStretchByAtMostAThirtySecond) {
    const std::pair<int, int> cases[] = {{1, 1}, {12, 12}, {31, 31}, {32, 32}, {33, 34}, {45, 46},
                                         {63, 64}, {64, 64}, {66, 68}, {130, 128}, {900, 512}};
    for (auto [size, raster] : cases) EXPECT_EQ(Font::RasterSize(size), raster) << size;
    for (int size = 1; size <= 512; ++size)
        EXPECT_LE(std::abs(Font::RasterSize(size) - size) * 32, size) << size;
}

// Text that is scaled for a while (a panel that pops open) draws at many sizes: older glyph sets
// go once they are off the screen, but none that the current frame uses.
TEST(Font, GlyphSetsAreBoundedAndNoneOfTheCurrentFrameGoes) {
    std::shared_ptr<Font> font = Font::Load(Font::Find("DejaVu Sans").value_or(""));
    ASSERT_TRUE(font && font->Valid()) << "fonts-dejavu-core is needed";
    for (int size = 10; size < 40; ++size) {
        Font::BeginFrame();
        const render::GlyphImage& glyph = font->Raster(U'A', size);
        EXPECT_NE(glyph.texture, nullptr);
        EXPECT_LE(font->AtlasCount(), Font::kMaxAtlases);
    }
    Font::BeginFrame();
    std::vector<const render::Texture*> drawn;
    for (int size = 10; size < 30; ++size) drawn.push_back(font->Raster(U'B', size).texture);
    EXPECT_EQ(font->AtlasCount(), 20u) << "all are in this frame's picture";
    for (size_t i = 0; i < drawn.size(); ++i)  // still there: the same set answers again
        EXPECT_EQ(font->Raster(U'B', static_cast<int>(10 + i)).texture, drawn[i]);
    Font::BeginFrame();
    font->Raster(U'C', 60);
    EXPECT_LE(font->AtlasCount(), Font::kMaxAtlases);
}

// Small text takes small pages, and a glyph larger than a usual page still lies within its own.
TEST(Font, GlyphPagesFitTheSizeAndHoldEveryGlyphWhole) {
    std::shared_ptr<Font> font = Font::Load(Font::Find("DejaVu Sans").value_or(""));
    ASSERT_TRUE(font && font->Valid()) << "fonts-dejavu-core is needed";
    Font::BeginFrame();
    EXPECT_LE(font->Raster(U'a', 20).texture->Width(), 128);
    for (char32_t c : {U'|', U'\u00c5', U'W', U'g'}) {
        const render::GlyphImage& glyph = font->Raster(c, 512);
        ASSERT_NE(glyph.texture, nullptr);
        EXPECT_GE(glyph.rect.x, 0);
        EXPECT_GE(glyph.rect.y, 0);
        EXPECT_LE(glyph.rect.x + glyph.rect.width, glyph.texture->Width()) << static_cast<int>(c);
        EXPECT_LE(glyph.rect.y + glyph.rect.height, glyph.texture->Height()) << static_cast<int>(c);
    }
}

}  // namespace
