#pragma once
// Facts of the screen the game draws on; the presentation back end keeps them up to date.

#include "platform/engine/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 160;
    Rect safeArea{0, 0, 1080, 1920};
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
};

}  // namespace engine
