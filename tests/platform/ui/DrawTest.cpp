/*
 * Draws UI without a window and checks the pixels. Most tests build canvases, step the world once
 * and read the finished frame back; the last one asks a label for its triangles and rasterises
 * them itself, so that it can hold glyphs against their texture page. The off-screen surface must
 * be open before a frame is drawn and is closed after each test.
 */
#include <cmath>
#include <vector>

#include "UIFixture.h"
#include "platform/render/Art.h"
#include "platform/render/Presentation.h"
#include "platform/render/Raster.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/TextLabel.h"

using namespace ui;
using engine::Color;

namespace {

// UI drawn off-screen at 540 x 960: canvas units are half a pixel.
class UIDrawing : public uitest::UIWorld {
protected:
    // If the surface cannot open, the ASSERT leaves before the canvas is made, and GoogleTest then
    // skips the test body, which would use a null `canvas`.
    void SetUp() override {
        UIWorld::SetUp();
        ASSERT_TRUE(render::Presentation::OpenOffscreen(540, 960));
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override { render::Presentation::Close(); }
    // UI changes show only after a step, so each call draws a new frame before reading it back.
    render::Image Frame() {
        run.Step(1);
        return render::Presentation::GetBackend()->ReadPixels();
    }
    Canvas* canvas = nullptr;
};

// Allows a difference of 3 levels out of 255 in a colour channel; alpha is not compared.
bool Near(render::Color32 a, Color b) {
    render::Color32 c = render::Color32::From(b);
    return std::abs(a.r - c.r) <= 3 && std::abs(a.g - c.g) <= 3 && std::abs(a.b - c.b) <= 3;
}

}  // namespace

TEST_F(UIDrawing, ImagesDrawInTheirRectanglesInHierarchyOrderAndGroupsFadeThem) {
    auto* back = Add<Image>(Element("Back", canvas->Owner(), {400, 400}));
    back->color = render::Palette::Blue;
    auto* front = Add<Image>(Element("Front", back->Owner(), {200, 200}, {100, 0}));
    front->color = render::Palette::Yellow;
    render::Image image = Frame();
    // Canvas (x, y) lands on pixel (270 + x/2, 480 - y/2).
    EXPECT_TRUE(Near(image.At(270 - 80, 480), render::Palette::Blue));
    // Front spans canvas x 0 .. 200, pixels 270 .. 370, so 320 is on it. Back ends at 370 too,
    // which leaves 420 in the next check on the background.
    EXPECT_TRUE(Near(image.At(270 + 50, 480), render::Palette::Yellow));
    EXPECT_TRUE(Near(image.At(270 + 150, 480), Color::Black()));

    // The group sits on Back but the pixel probed is Front's: the alpha has to reach children too.
    back->Owner()->AddBehaviour<CanvasGroup>()->SetAlpha(0);
    image = Frame();
    EXPECT_TRUE(Near(image.At(270 + 50, 480), Color::Black()));
}

TEST_F(UIDrawing, FilledImagesShowTheirAmountAndTextPutsInkInItsRectangle) {
    auto* bar = Add<Image>(Element("Bar", canvas->Owner(), {400, 40}, {0, 400}));
    bar->color = render::Palette::Green;
    bar->type = Image::Type::Filled;
    bar->SetFillAmount(0.25f);
    auto* label = Add<TextLabel>(Element("Score", canvas->Owner(), {400, 200}, {0, -400}));
    label->SetFontSize(120);
    label->SetAlignment(TextAlignment::Center);
    label->SetText("<color=#FF4D6D>88</color>");
    render::Image image = Frame();
    // The bar spans pixels 170 .. 370. A quarter of 200 is 50, so the fill ends at 220: 180 is
    // inside it and 260 is not.
    int y = 480 - 200;
    EXPECT_TRUE(Near(image.At(270 - 90, y), render::Palette::Green));  // within the first quarter
    EXPECT_TRUE(Near(image.At(270 - 10, y), Color::Black()));

    int inked = 0;
    // Scans the label's whole rectangle, 200 by 100 pixels. Glyph edges blended with the
    // background do not match, so a lower bound is checked, not an exact count.
    for (int py = 480 + 150; py < 480 + 250; ++py)
        for (int px = 170; px < 370; ++px)
            if (Near(image.At(px, py), render::Palette::Red)) ++inked;
    EXPECT_GT(inked, 200);
}

// A canvas that covers the screen (a full-screen ad) hides what sorts under it: it is not drawn.
TEST_F(UIDrawing, ACanvasThatCoversTheScreenLeavesWhatIsUnderItUndrawn) {
    auto* under = Add<Image>(Element("Under", canvas->Owner(), {1080, 1920}));
    under->color = render::Palette::Blue;
    Canvas* cover = MakeCanvas("Cover");
    cover->SetSortingOrder(5);
    Add<Image>(Element("Mark", cover->Owner(), {100, 100}))->color = render::Palette::Yellow;
    // Pixel (40, 40) is far outside the small mark, so sorting higher does not by itself hide the
    // canvas below.
    EXPECT_TRUE(Near(Frame().At(40, 40), render::Palette::Blue));
    cover->SetCoversScreen(true);
    render::Image image = Frame();
    EXPECT_TRUE(Near(image.At(40, 40), Color::Black()));
    EXPECT_TRUE(Near(image.At(270, 480), render::Palette::Yellow));
    cover->Owner()->SetActive(false);  // only while it is shown
    EXPECT_TRUE(Near(Frame().At(40, 40), render::Palette::Blue));
}

// Unturned text lands on whole pixels at its glyphs' own size: each pixel of a white glyph on
// black shows exactly its texel's alpha, wherever the label sits between pixels.
TEST_F(UIDrawing, UnturnedTextCopiesEachGlyphTexelForTexel) {
    auto* label = Add<TextLabel>(Element("Words", canvas->Owner(), {600, 120}));
    label->SetFontSize(44);
    label->color = Color::White();
    label->SetText("Ag&7");
    for (float offset : {0.f, 0.3f, 0.5f, 0.71f}) {
        render::DrawList list;
        // The matrix halves canvas units, turns y over and adds a fractional shift, which the
        // label has to round away itself.
        label->DrawGraphic(list, {0.5f, 0, 0, -0.5f, 270 + offset, 480 + offset / 2}, 1);
        std::vector<uint32_t> pixels(540 * 960, 0xff000000u);
        const render::PixelTarget target{pixels.data(), 540, 960, 540};
        int glyphs = 0;
        for (const render::DrawBatch& batch : list.Batches()) {
            if (!batch.texture) continue;
            const render::Texture& page = *batch.texture;
            render::DrawTriangles(target, 0, 0, {0, 0, 540, 960}, list.Vertices().data(), list.Indices().data() + batch.firstIndex,
                                  batch.indexCount, &page);
            for (int q = 0; q < batch.indexCount / 6; ++q) {
                // A glyph is a quad of 6 indices, the first naming its first vertex; the vertices
                // 1 and 3 after that are the top left and bottom right corners.
                const render::Vertex& topLeft = list.Vertices()[static_cast<size_t>(list.Indices()[batch.firstIndex + q * 6]) + 1];
                const render::Vertex& bottomRight = list.Vertices()[static_cast<size_t>(list.Indices()[batch.firstIndex + q * 6]) + 3];
                ASSERT_EQ(topLeft.x, std::round(topLeft.x)) << offset;
                ASSERT_EQ(topLeft.y, std::round(topLeft.y)) << offset;
                int u0 = static_cast<int>(std::lround(topLeft.u * page.Width())), v0 = static_cast<int>(std::lround(topLeft.v * page.Height()));
                int w = static_cast<int>(bottomRight.x - topLeft.x), h = static_cast<int>(bottomRight.y - topLeft.y);
                // As many texels as pixels across means no scaling, which the comparison below
                // depends on.
                ASSERT_EQ(std::lround(bottomRight.u * page.Width()) - u0, w);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // White blended over black leaves the alpha itself in each colour channel,
                        // so the lowest byte is enough.
                        uint32_t p = pixels[static_cast<size_t>(topLeft.y + y) * 540 + static_cast<size_t>(topLeft.x + x)];
                        ASSERT_EQ(p & 0xffu, page.GetPixel(u0 + x, v0 + y).a) << offset << " at " << x << "," << y;
                    }
                ++glyphs;
            }
        }
        // Without this count a label that drew nothing would pass, as the loops above would have
        // nothing to check.
        EXPECT_EQ(glyphs, 4) << offset;
    }
}
