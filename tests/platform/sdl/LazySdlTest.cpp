#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "TestSupport.h"
#include "platform/render/Font.h"

namespace {

// In a process of its own: text is measured, and SDL is loaded only by the first call into it,
// which gets its arguments (integer, floating point, variadic) as they were passed.
void MeasureThenCallSdl() {
    const auto& font = render::Font::Default();
    if (!font->Valid() || font->Metrics('W').advance <= 0) std::exit(2);
    if (testsupport::LibraryMapped("libSDL2") || testsupport::LibraryMapped("libSDL2_ttf")) std::exit(3);
    char text[64];
    SDL_snprintf(text, sizeof text, "%d %.2f %s %ld", 7, 2.5, "x", 1L << 40);
    if (std::string(text) != "7 2.50 x 1099511627776") std::exit(4);
    if (!testsupport::LibraryMapped("libSDL2")) std::exit(5);
    std::exit(0);
}

}  // namespace

TEST(LazySdl, TextIsMeasuredWithoutSdlWhichLoadsOnItsFirstCall) {
#ifndef __x86_64__
    GTEST_SKIP() << "SDL is linked as usual here";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
    EXPECT_EXIT(MeasureThenCallSdl(), testing::ExitedWithCode(0), "");
}

// The metrics read with FreeType are those SDL_ttf gives for the same font and size.
TEST(LazySdl, FontMetricsMatchSdlTtf) {
    auto file = render::Font::Find("DejaVu Sans");
    ASSERT_TRUE(file);
    auto font = render::Font::Load(*file);
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    TTF_Font* ttf = TTF_OpenFont(file->c_str(), 64);
    ASSERT_NE(ttf, nullptr);
    TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
    EXPECT_FLOAT_EQ(font->Ascender(), TTF_FontAscent(ttf) / 64.f);
    EXPECT_FLOAT_EQ(font->Descender(), TTF_FontDescent(ttf) / 64.f);
    EXPECT_FLOAT_EQ(font->LineHeight(), TTF_FontLineSkip(ttf) / 64.f);
    for (char32_t c : std::u32string_view(U" AgjW09.,!?%★é€ÆßЖ\uFFFD\U0001F600")) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        ASSERT_EQ(TTF_GlyphMetrics32(ttf, c, &minx, &maxx, &miny, &maxy, &advance), 0);
        const render::GlyphMetrics& m = font->Metrics(c);
        EXPECT_FLOAT_EQ(m.advance * 64, advance) << static_cast<unsigned>(c);
        EXPECT_FLOAT_EQ(m.minX * 64, minx) << static_cast<unsigned>(c);
        EXPECT_FLOAT_EQ(m.maxX * 64, maxx) << static_cast<unsigned>(c);
        EXPECT_FLOAT_EQ(m.minY * 64, miny) << static_cast<unsigned>(c);
        EXPECT_FLOAT_EQ(m.maxY * 64, maxy) << static_cast<unsigned>(c);
    }
    TTF_CloseFont(ttf);
}
