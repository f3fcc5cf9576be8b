// The full-screen house ad as a player sees it, drawn off-screen at 540 x 960: canvas (x, y)
// lands on pixel (270 + x/2, 480 - y/2).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/render/Art.h"
#include "platform/render/Presentation.h"
#include "platform/services/DesktopAdOverlay.h"
#include "platform/ui/UISystem.h"

namespace {

using services::DesktopAdOverlay;

struct Box {
    int x0, y0, x1, y1;  // pixels, end exclusive
};
constexpr Box kScene{65, 115, 475, 465};
constexpr Box kBelowScene{0, 470, 540, 960};  // title, rating, INSTALL, network: all still
constexpr int kProgressRow = 74;

int Channel(render::Color32 a, render::Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool Near(render::Color32 a, engine::Color b) { return Channel(a, render::Color32::From(b)) <= 8; }

// The largest channel difference between two pictures inside `box`.
int Difference(const render::Image& a, const render::Image& b, Box box) {
    int most = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) most = std::max(most, Channel(a.At(x, y), b.At(x, y)));
    return most;
}

class AdOverlayPicture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::Register("Scenes/Test", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Scenes/Test");
        ASSERT_TRUE(render::Presentation::OpenOffscreen(540, 960));
        run.Step(1);
        overlay = DesktopAdOverlay::Get();
        ASSERT_NE(overlay, nullptr);
    }
    void TearDown() override { render::Presentation::Close(); }

    void Show(std::string network, float seconds = 8) {
        DesktopAdOverlay::FullScreenAd ad;
        ad.format = DesktopAdOverlay::Format::Rewarded;
        ad.network = std::move(network);
        ad.seconds = seconds;
        ad.onClicked = [this] { ++clicks; };
        overlay->ShowFullScreen(std::move(ad));
    }
    render::Image Frame(int steps = 1) {
        run.Step(steps);
        return render::Presentation::GetBackend()->ReadPixels();
    }
    int ProgressPixels(const render::Image& image) const {
        int count = 0;
        for (int x = 0; x < image.width; ++x) count += Near(image.At(x, kProgressRow), render::Palette::Yellow);
        return count;
    }

    engine::HeadlessRunner run;
    DesktopAdOverlay* overlay = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(AdOverlayPicture, TheStillPartsAreOnePictureInPlaceWhileTheSceneMovesLoopsAndTheBarFills) {
    Show("NetA");
    render::Image first = Frame();
    EXPECT_EQ(overlay->FaceCompositions(), 1);
    // Registered, not flipped: the INSTALL button's green at its place, the scene's backdrop above.
    EXPECT_TRUE(Near(first.At(145, 725), render::Palette::Green));
    EXPECT_FALSE(Near(first.At(145, 235), render::Palette::Green));

    render::Image later = Frame(36);  // 0.6 s on: a shot flies, a moon has popped
    EXPECT_GT(Difference(first, later, kScene), 100);
    EXPECT_EQ(Difference(first, later, kBelowScene), 0);

    // Two seconds into an eight-second count the bar is a quarter full; at six, three quarters.
    render::Image atTwo = Frame(120 - 37);
    EXPECT_NEAR(ProgressPixels(atTwo), 125, 8);
    render::Image atSix = Frame(240);  // one loop later: the scene is where it was
    EXPECT_NEAR(ProgressPixels(atSix), 375, 8);
    EXPECT_LE(Difference(atTwo, atSix, kScene), 8);
    EXPECT_EQ(overlay->FaceCompositions(), 1);
}

TEST_F(AdOverlayPicture, EachShowAndEachScreenSizeGetsItsOwnPictureAndInstallStillTakesTouches) {
    Show("NetA");
    render::Image a = Frame();
    overlay->Close();
    Show("NetB");
    render::Image b = Frame();
    EXPECT_EQ(overlay->FaceCompositions(), 2);
    EXPECT_GT(Difference(a, b, {0, 895, 540, 925}), 100);  // the network's line at the bottom

    auto install = ui::UISystem::Get().LocateButton(DesktopAdOverlay::InstallButtonName);
    ASSERT_TRUE(install.has_value());
    input::PushTap(input::Input::System(), *install);
    run.Step(2);
    EXPECT_EQ(clicks, 1);

    render::Presentation::Close();
    ASSERT_TRUE(render::Presentation::OpenOffscreen(360, 640));
    render::Image small = Frame(2);
    ASSERT_EQ(small.width, 360);
    EXPECT_EQ(overlay->FaceCompositions(), 3);
    EXPECT_TRUE(Near(small.At(97, 483), render::Palette::Green));  // the same place at two thirds
}
