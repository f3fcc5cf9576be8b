#include "ads/BannerHeight.h"

#include <cmath>

#include "platform/engine/Screen.h"

namespace ads {

float BannerHeight::Get() { return For(engine::Screen::Dpi(), engine::Screen::Height()); }

float BannerHeight::For(float dpi, int screenHeight) {
    const float s = std::nearbyint(dpi / 160.0f);  // the default rounding mode sends ties to even
    float result;
    if (static_cast<float>(screenHeight) > 400 * s) result = static_cast<float>(screenHeight) > 720 * s ? s * 60 : s * 50;
    else result = s * 40;
    return result;
}

}  // namespace ads
