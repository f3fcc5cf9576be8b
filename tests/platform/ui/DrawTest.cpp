#include "UIFixture.h"
#include "platform/render/Art.h"
#include "platform/render/Presentation.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/TextLabel.h"

using namespace ui;
using engine::Color;

namespace {

// UI drawn off-screen at 540 x 960: canvas units are half a pixel.
class UIDrawing : public uitest::UIWorld {
protected:
    void SetUp() override {
        UIWorld::SetUp();
        ASSERT_TRUE(render::Presentation::OpenOffscreen(540, 960));
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override { render::Presentation::Close(); }
    render::Image Frame() {
        run.Step(1);
        return render::Presentation::GetBackend()->ReadPixels();
    }
    Canvas* canvas = nullptr;
};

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
    EXPECT_TRUE(Near(image.At(270 + 50, 480), render::Palette::Yellow));
    EXPECT_TRUE(Near(image.At(270 + 150, 480), Color::Black()));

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
    int y = 480 - 200;
    EXPECT_TRUE(Near(image.At(270 - 90, y), render::Palette::Green));  // within the first quarter
    EXPECT_TRUE(Near(image.At(270 - 10, y), Color::Black()));

    int inked = 0;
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
    EXPECT_TRUE(Near(Frame().At(40, 40), render::Palette::Blue));
    cover->SetCoversScreen(true);
    render::Image image = Frame();
    EXPECT_TRUE(Near(image.At(40, 40), Color::Black()));
    EXPECT_TRUE(Near(image.At(270, 480), render::Palette::Yellow));
    cover->Owner()->SetActive(false);  // only while it is shown
    EXPECT_TRUE(Near(Frame().At(40, 40), render::Palette::Blue));
}
