#pragma once
// The expected banner height in pixels from the screen's density and height.

namespace ads {

class BannerHeight {
public:
    // s = dpi / 160 rounded to the nearest integer (ties to even); 60 s on screens taller than
    // 720 s pixels, 50 s on those taller than 400 s, else 40 s.
    static float Get();
    static float For(float dpi, int screenHeight);
};

}  // namespace ads
