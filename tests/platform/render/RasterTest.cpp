#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Raster.h"

using namespace render;

namespace {

// A small opaque picture, red in the lowest byte like the off-screen surface.
struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    bool blueFirst = false;  // blue in the lowest byte and no alpha, like a window's surface
    Picture(int w, int h, Color32 fill, bool blueLow = false)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h), blueFirst(blueLow) {
        FillRect(Target(), {0, 0, w, h}, fill);
    }
    PixelTarget Target() {
        if (blueFirst) return {pixels.data(), width, height, width, 16, 8, 0, 0};
        return {pixels.data(), width, height, width, 0, 8, 16, 0xff000000u};
    }
    Color32 At(int x, int y) { return Target().Unpack(pixels[static_cast<size_t>(y) * width + x]); }
    void Draw(const std::vector<Vertex>& v, const std::vector<int>& indices, const Texture* texture = nullptr,
              ClipRect clip = {0, 0, 1 << 20, 1 << 20}, int originX = 0, int originY = 0) {
        DrawTriangles(Target(), originX, originY, clip, v.data(), indices.data(), static_cast<int>(indices.size()), texture);
    }
};

const Color32 kBlack{0, 0, 0, 255};

// Triangles that meet along edges, drawn half transparent: a pixel covered twice would show
// darker, one left out would show the background.
TEST(Raster, TrianglesThatShareEdgesCoverEachPixelOnce) {
    const Color32 half{255, 0, 0, 128};
    std::vector<Vertex> quad = {{2.3f, 2.7f, half}, {13.6f, 2.7f, half}, {13.6f, 13.2f, half}, {2.3f, 13.2f, half}};
    std::vector<Vertex> fan = {{16, 16, half}};
    std::vector<int> fanIndices;
    for (int i = 0; i < 7; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 7;
        fan.push_back({16 + 13 * std::cos(a), 16 + 13 * std::sin(a), half});
        fanIndices.insert(fanIndices.end(), {0, 1 + i, 1 + (i + 1) % 7});
    }
    struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    const Case cases[] = {{"quad", quad, {0, 1, 2, 0, 2, 3}}, {"fan", fan, fanIndices}};
    for (const Case& c : cases) {
        Picture picture(32, 32, kBlack);
        picture.Draw(c.vertices, c.indices);
        int covered = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                Color32 p = picture.At(x, y);
                EXPECT_TRUE(p == kBlack || p == (Color32{128, 0, 0, 255})) << c.name << " " << x << "," << y << " " << int(p.r);
                covered += p != kBlack;
            }
        EXPECT_GT(covered, 100) << c.name;
    }
}

TEST(Raster, DrawingKeepsWithinTheClipAndMovesByTheOrigin) {
    Picture picture(16, 16, kBlack);
    const Color32 green{0, 255, 0, 255};
    picture.Draw({{0, 0, green}, {16, 0, green}, {16, 16, green}, {0, 16, green}}, {0, 1, 2, 0, 2, 3}, nullptr,
                 {6, 6, 4, 4}, 5, 5);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(picture.At(x, y), (x >= 6 && x < 10 && y >= 6 && y < 10) ? green : kBlack) << x << "," << y;
    // Triangles far outside or not finite draw nothing and do not fail.
    picture.Draw({{-1e9f, -1e9f, green}, {1e9f, 3, green}, {NAN, 4, green}}, {0, 1, 2});
    picture.Draw({{-1e9f, -1e9f, green}, {1e9f, -1e9f, green}, {1e9f, 1e9f, green}}, {0, 1, 2});
    EXPECT_EQ(picture.At(0, 15), green);  // the huge one covers it all
}

// A white disc on clear texels, drawn at its own size and magnified, over white: filtering
// that mixed in the clear texels' black would leave a grey rim.
TEST(Raster, TexturesCopyAtTheirOwnSizeAndFilterWithoutDarkFringes) {
    Texture texture(4, 4);
    auto& texels = texture.EditPixels();
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) texels[static_cast<size_t>(y) * 4 + x] = {255, 255, 255, 255};
    texels[0] = {10, 20, 30, 255};
    auto quad = [](float x0, float y0, float side) {
        const Color32 white;
        return std::vector<Vertex>{{x0, y0, white, 0, 0}, {x0 + side, y0, white, 1, 0},
                                   {x0 + side, y0 + side, white, 1, 1}, {x0, y0 + side, white, 0, 1}};
    };
    Picture copy(8, 8, kBlack);
    copy.Draw(quad(2, 2, 4), {0, 1, 2, 0, 2, 3}, &texture);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Color32 expected = kBlack;
            if (x >= 3 && x < 5 && y >= 3 && y < 5) expected = {255, 255, 255, 255};
            if (x == 2 && y == 2) expected = {10, 20, 30, 255};
            EXPECT_EQ(copy.At(x, y), expected) << x << "," << y;
        }
    texture.EditPixels()[0] = {0, 0, 0, 0};
    Picture magnified(64, 64, {255, 255, 255, 255});
    magnified.Draw(quad(0, 0, 64), {0, 1, 2, 0, 2, 3}, &texture);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_GE(magnified.At(x, y).r, 254) << x << "," << y;
    // Between two opaque texels the colour moves evenly from one to the other.
    Texture pair(2, 1);
    pair.EditPixels() = {{250, 10, 0, 255}, {0, 90, 250, 255}};
    Picture blend(64, 1, kBlack);
    blend.Draw({{0, 0, Color32{}, 0, 0}, {64, 0, Color32{}, 1, 0}, {64, 1, Color32{}, 1, 1}, {0, 1, Color32{}, 0, 1}},
               {0, 1, 2, 0, 2, 3}, &pair);
    EXPECT_EQ(blend.At(0, 0), (Color32{250, 10, 0, 255}));
    EXPECT_EQ(blend.At(63, 0), (Color32{0, 90, 250, 255}));
    Color32 mid = blend.At(32, 0);
    EXPECT_NEAR(mid.r, 125, 6);
    EXPECT_NEAR(mid.g, 50, 6);
    EXPECT_NEAR(mid.b, 125, 6);
    for (int x = 1; x < 64; ++x) {
        EXPECT_LE(blend.At(x, 0).r, blend.At(x - 1, 0).r) << x;
        EXPECT_GE(blend.At(x, 0).b, blend.At(x - 1, 0).b) << x;
    }
    // A flat picture stretched and tinted half transparent: the texel times the tint everywhere.
    std::fill(texture.EditPixels().begin(), texture.EditPixels().end(), Color32{200, 100, 50, 255});
    std::vector<Vertex> tinted = quad(0, 0, 64);
    for (Vertex& v : tinted) v.color = {255, 255, 255, 128};
    Picture flat(64, 64, kBlack);
    flat.Draw(tinted, {0, 1, 2, 0, 2, 3}, &texture);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_EQ(flat.At(x, y), (Color32{100, 50, 25, 255})) << x << "," << y;
}

// The same picture drawn into either byte order comes out the same, filtered, tinted and copied
// texel for texel; an edit after a draw shows in the next one.
TEST(Raster, TexturesDrawAlikeInEitherByteOrderAndShowLaterEdits) {
    Texture texture(8, 8);
    auto& texels = texture.EditPixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texels[static_cast<size_t>(y) * 8 + x] = {static_cast<uint8_t>(x * 36), static_cast<uint8_t>(y * 36),
                                                      static_cast<uint8_t>(200 - x * 20), static_cast<uint8_t>(y * 36 + x * 3)};
    auto quad = [](float x0, float y0, float side, Color32 tint) {
        return std::vector<Vertex>{{x0, y0, tint, 0, 0}, {x0 + side, y0, tint, 1, 0},
                                   {x0 + side, y0 + side, tint, 1, 1}, {x0, y0 + side, tint, 0, 1}};
    };
    const Color32 grey{90, 90, 90, 255};
    auto draw = [&](bool blueLow) {
        Picture picture(40, 40, grey, blueLow);
        picture.Draw(quad(0, 0, 8, Color32{}), {0, 1, 2, 0, 2, 3}, &texture);
        picture.Draw(quad(8, 0, 32, Color32{255, 128, 40, 160}), {0, 1, 2, 0, 2, 3}, &texture);
        return picture;
    };
    Picture rgb = draw(false), bgr = draw(true);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(rgb.At(x, y), bgr.At(x, y)) << x << "," << y;
    // Texel for texel, a texel of alpha a over grey: c * a + 90 * (1 - a).
    for (auto [x, y] : {std::pair{1, 7}, {6, 3}, {7, 7}}) {
        const Color32 t = texels[static_cast<size_t>(y) * 8 + x];
        EXPECT_NEAR(rgb.At(x, y).r, (t.r * t.a + 90 * (255 - t.a)) / 255.0, 1.5) << x << "," << y;
        EXPECT_NEAR(rgb.At(x, y).b, (t.b * t.a + 90 * (255 - t.a)) / 255.0, 1.5) << x << "," << y;
    }

    const Color32 green{0, 255, 0, 255};
    auto& corner = texture.EditPixels({2, 2, 2, 2});
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) corner[static_cast<size_t>(y) * 8 + x] = green;
    Picture after = draw(true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool edited = x >= 2 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(after.At(x, y), edited ? green : rgb.At(x, y)) << x << "," << y;
        }
}

}  // namespace
