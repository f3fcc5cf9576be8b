#pragma once
// Facts of the screen the game draws on; the presentation back end keeps them up to date.

#include "platform/engine/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// A phone's cut-outs as a desktop simulates them: insets from the picture's edges in pixels
// (the notch's height at the top, a gesture bar at the bottom), and the notch's width and the
// radius of the screen's rounded corners, drawn over the picture. All zero: the whole window.
struct ScreenCutout {
    float top = 0, bottom = 0, left = 0, right = 0;
    float notchWidth = 0;
    float cornerRadius = 0;
    bool Any() const { return top > 0 || bottom > 0 || left > 0 || right > 0 || notchWidth > 0 || cornerRadius > 0; }
};

struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 160;
    Rect safeArea{0, 0, 1080, 1920};  // pixels, origin bottom-left
    ScreenCutout cutout;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = -2;  // -1 never sleep, -2 system setting
};

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int Width();
    static int Height();
    static float Dpi();
    static Rect SafeArea();
    static ScreenOrientation Orientation();
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
    // Back ends and tests.
    static ScreenState& State();
    // The part of a width x height picture that the cut-outs leave free (never negative).
    static Rect SafeAreaOf(int width, int height, const ScreenCutout& cutout);
};

}  // namespace engine
