/*
 * Checks how cutouts shrink the screen's safe area and how interface elements fit themselves into
 * what remains. The tests write to the shared screen state, build a canvas with one element, add
 * the component under test and step the runner before they read anchors, corners or sizes. The
 * screen state has to be set before that step, because the expected results follow from it.
 */
#include "../../platform/ui/UIFixture.h"
#include "platform/engine/Screen.h"
#include "platform/render/Presentation.h"
#include "toolbox/ui/SafeArea.h"
#include "toolbox/ui/UIElementResizer.h"

using namespace ui;
using engine::Screen;
using Norra::Toolbox::SafeArea;
using Norra::Toolbox::SafeAreaHelper;
using Norra::Toolbox::UIElementResizer;

namespace {

class ScreenFit : public uitest::UIWorld {
protected:
    // A phone of 1080 x 1920 with a notch of 120 and a gesture bar of 60.
    void SimulateNotch() {
        engine::ScreenState& s = Screen::State();
        s.cutout = {120, 60, 0, 0, 360, 80};
        // The safe area is stored beside the cutout, so it is computed again after the cutout
        // changes.
        s.safeArea = Screen::SafeAreaOf(s.width, s.height, s.cutout);
    }
};

}  // namespace

TEST_F(ScreenFit, CutoutsLeaveTheSafeAreaAndNeverGoNegative) {
    struct Case {
        engine::ScreenCutout cutout;
        engine::Rect expected;
    };
    // The first four cutout numbers are top, bottom, left and right, while the rectangle starts at
    // the bottom left. Top 120 and bottom 60 give y 60 and height 1920 - 180 = 1740. Insets larger
    // than the screen stop at its far edge with size 0.
    const Case cases[] = {
        {{}, {0, 0, 1080, 1920}},
        {{120, 60, 0, 0, 360, 80}, {0, 60, 1080, 1740}},
        {{100, 0, 30, 50, 0, 0}, {30, 0, 1000, 1820}},
        {{5000, 5000, 2000, 0, 0, 0}, {1080, 1920, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Screen::SafeAreaOf(1080, 1920, c.cutout), c.expected);
}

TEST_F(ScreenFit, TheWindowsScreenFactsLeaveOutASimulatedNotch) {
    render::UpdateScreenFacts(540, 960);
    EXPECT_EQ(Screen::SafeArea(), engine::Rect(0, 0, 540, 960));  // a desktop: the whole window
    Screen::State().cutout = {48, 24, 0, 0, 180, 36};
    // The update derives the safe area from the cutout in the state: 960 - 48 - 24 = 888, starting
    // at the bottom inset of 24.
    render::UpdateScreenFacts(540, 960);
    EXPECT_EQ(Screen::SafeArea(), engine::Rect(0, 24, 540, 888));
}

TEST_F(ScreenFit, SafeAreaPanelCoversExactlyTheSafeArea) {
    SimulateNotch();
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = Element("Panel", canvas->Owner(), {0, 0});
    panel->Stretch();
    Add<SafeArea>(panel);
    run.Step(1);
    // The anchors are the safe area's edges as fractions of the screen: 60 / 1920 below and (1920
    // - 120) / 1920 above.
    EXPECT_EQ(panel->AnchorMin(), Vector2(0, 60.f / 1920));
    EXPECT_EQ(panel->AnchorMax(), Vector2(1, 1800.f / 1920));
    Vector3 corners[4];
    panel->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].y, 60, 1e-2);    // screen pixels, origin bottom-left
    EXPECT_NEAR(corners[1].y, 1800, 1e-2);
    EXPECT_NEAR(SafeAreaHelper::GetTopMarginPx(), 120, 1e-3);
    EXPECT_NEAR(SafeAreaHelper::GetTopMarginUnit(), 120.f / 1920, 1e-6);
    EXPECT_NEAR(SafeAreaHelper::GetBottomMarginPx(), 60, 1e-3);
    EXPECT_NEAR(SafeAreaHelper::GetBottomMarginUnit(), 60.f / 1920, 1e-6);
}

// A canvas that keeps a banner's strip clear: the panel starts above the strip or above the
// bottom inset, whichever is higher (the two overlap, they do not add up), and still ends at the
// safe area's top, although the canvas's own rectangle is raised by half the strip.
TEST_F(ScreenFit, SafeAreaPanelLeavesOutTheBannerStripOnce) {
    struct Case {
        engine::ScreenCutout cutout;
        float strip;
        engine::Rect expected;  // screen pixels
    };
    // With a strip of 150 above an inset of 60 the panel runs from 150 to 1800, a height of 1650.
    // With a strip of 40 the inset wins and it starts at 60. In the last case the safe area ends
    // at 120, below the strip's top, so the start is held at 120 and the height at 0.
    const Case cases[] = {
        {{120, 60, 0, 0, 360, 80}, 150, {0, 150, 1080, 1650}},
        {{120, 60, 0, 0, 360, 80}, 40, {0, 60, 1080, 1740}},
        {{}, 150, {0, 150, 1080, 1770}},
        {{100, 0, 30, 50, 0, 0}, 150, {30, 150, 1000, 1670}},
        {{1800, 0, 0, 0, 0, 0}, 150, {0, 120, 1080, 0}},  // the strip above the safe area: nothing left
    };
    for (const Case& c : cases) {
        engine::ScreenState& s = Screen::State();
        s.cutout = c.cutout;
        s.safeArea = Screen::SafeAreaOf(s.width, s.height, s.cutout);
        Canvas* canvas = MakeCanvas("Canvas");
        // The scaler takes a function for the strip's height, and the lambda holds its own copy of
        // the number.
        canvas->GetBehaviour<CanvasScaler>()->reservedBottomPixels = [strip = c.strip] { return strip; };
        RectTransform* panel = Element("Panel", canvas->Owner(), {0, 0});
        panel->Stretch();
        Add<SafeArea>(panel);
        run.Step(1);
        Vector3 corners[4];
        panel->GetWorldCorners(corners);
        // Corner 0 is the bottom left and corner 2 the top right, which gives the position and the
        // size.
        const engine::Rect shown{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
        EXPECT_NEAR(shown.x, c.expected.x, 0.05f) << c.strip;
        EXPECT_NEAR(shown.y, c.expected.y, 0.05f) << c.strip;
        EXPECT_NEAR(shown.width, c.expected.width, 0.05f) << c.strip;
        EXPECT_NEAR(shown.height, c.expected.height, 0.05f) << c.strip;
        engine::Destroy(canvas->Owner());
    }
}

TEST_F(ScreenFit, ResizerOnA1080WideScreenSpansTheCanvasBetweenTheBands) {
    SimulateNotch();
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* element = Element("List", canvas->Owner(), {500, 500}, {0, 0});
    auto* resizer = Add<UIElementResizer>(element);
    resizer->referenceCanvas = canvas->GetRectTransform();
    run.Step(1);
    const float f = canvas->transform().LocalScale().x;  // 1 on the reference screen
    EXPECT_NEAR(element->Size().x, canvas->GetRectTransform()->Size().x, 1e-3);
    // The safe height of 1740 in canvas units, less 440 for the two bands, 190 and 250. At a
    // canvas scale of 1 that is 1300.
    EXPECT_NEAR(element->Size().y, 1740 / f - 440, 1e-3);
    EXPECT_NEAR(element->AnchoredPosition().y, -190, 1e-3);
}

TEST_F(ScreenFit, ResizerOnAWideHighResolutionScreenScalesTheElementDown) {
    engine::ScreenState& s = Screen::State();
    s.width = 1440;
    s.height = 1800;
    s.safeArea = {0, 0, 1440, 1800};
    Canvas* canvas = MakeCanvas("Canvas");
    // Fits the canvas to the new screen before its scale is read below.
    canvas->FitScreen(1440, 1800);
    RectTransform* element = Element("List", canvas->Owner(), {500, 500});
    auto* resizer = Add<UIElementResizer>(element);
    resizer->referenceCanvas = canvas->GetRectTransform();
    run.Step(1);
    const float f = canvas->transform().LocalScale().x;
    // Here a is 1440 / 1080 x 0.66 = 0.88, the element's scale on the screen. Dividing by the
    // canvas scale f gives the local scale b, since the canvas multiplies it by f again.
    const float a = 1440.f / 1080 * 0.66f;
    const float b = a / f;
    EXPECT_NEAR(element->transform().LocalScale().x, b, 1e-4);
    EXPECT_NEAR(element->Size().x, 500, 1e-3);
    // On the screen the height is this size times a, or 1800 - 440 x f pixels: the full height
    // less both bands at canvas scale. The width stays 500 because the scale does the fitting.
    EXPECT_NEAR(element->Size().y, 1800 / a - 190 / b - 250 / b, 1e-2);
}
