#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/render/Backend.h"
#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"

using render::Backend;
using render::Color32;
using render::Texture;

namespace {

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

// A picture of the reference proportion, so the viewport is the whole target.
constexpr int kWidth = 90, kHeight = 160;

// Draws the textures side by side, each pixel for pixel, and reads the frame back.
render::Image Draw(Backend& backend, std::initializer_list<const Texture*> textures) {
    backend.BeginFrame(engine::Color::Black());
    render::DrawList list;
    int x = 0;
    for (const Texture* texture : textures) {
        list.AddCopy(texture, x, 0);
        x += texture->Width() + 2;
    }
    backend.Submit(list);
    return backend.ReadPixels();
}

Color32 At(const render::Image& image, int x, int y) { return image.pixels[static_cast<size_t>(y) * image.width + x]; }

void Fill(Texture& texture, Color32 colour) {
    for (Color32& c : texture.EditPixels()) c = colour;
}

struct RendererUpload : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        backend = Backend::OffscreenRenderer(kWidth, kHeight);
        ASSERT_TRUE(backend);
    }
    void TearDown() override {
        backend.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    std::unique_ptr<Backend> backend;
};

// A glyph added to a page is uploaded as its own rectangle, in its place, and nothing else of
// the page goes up again. A rectangle that reaches past the edge is cut to the texture.
TEST_F(RendererUpload, OnlyTheEditedRectanglesGoUpAgainInTheirPlace) {
    Texture page(32, 32, "Glyphs");
    Fill(page, kRed);
    EXPECT_EQ(At(Draw(*backend, {&page}), 10, 5), kRed);

    auto& pixels = page.EditPixels({8, 4, 10, 6});
    for (int y = 4; y < 10; ++y)
        for (int x = 8; x < 18; ++x) pixels[static_cast<size_t>(y) * 32 + x] = kBlue;
    // Written outside any declared rectangle: it stays as uploaded, which shows what went up.
    pixels[0] = kGreen;
    auto& corner = page.EditPixels({28, 28, 10, 10});
    for (int y = 28; y < 32; ++y)
        for (int x = 28; x < 32; ++x) corner[static_cast<size_t>(y) * 32 + x] = kBlue;

    const render::Image frame = Draw(*backend, {&page});
    const struct {
        int x, y;
        Color32 expected;
    } cases[] = {{8, 4, kBlue},  {17, 9, kBlue},  {7, 4, kRed},   {18, 9, kRed},  {8, 10, kRed},  {8, 3, kRed},
                 {28, 28, kBlue}, {31, 31, kBlue}, {27, 31, kRed}, {20, 20, kRed}, {0, 0, kRed}};
    for (const auto& c : cases) EXPECT_EQ(At(frame, c.x, c.y), c.expected) << c.x << "," << c.y;
}

// A device that loses its textures has each made and uploaded again from its pixels.
TEST_F(RendererUpload, TexturesAreMadeAgainAfterTheDeviceLostThem) {
    Texture page(16, 16, "Glyphs");
    Fill(page, kGreen);
    EXPECT_EQ(At(Draw(*backend, {&page}), 8, 8), kGreen);
    void* before = page.GpuCopy().handle;
    const uint64_t generation = page.GpuCopy().generation;
    Draw(*backend, {&page});
    EXPECT_EQ(page.GpuCopy().handle, before);

    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    EXPECT_EQ(At(Draw(*backend, {&page}), 8, 8), kGreen);
    // Made again (the new copy may reuse the old one's address).
    EXPECT_NE(page.GpuCopy().generation, generation);
}

}  // namespace
