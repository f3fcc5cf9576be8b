#pragma once
// Lets one press through per short while, so a double tap on a button acts once. Real time,
// so a paused game (time scale 0) still takes presses.

#include "platform/engine/Time.h"

namespace meta {

class OneTap {
public:
    static constexpr double kWindowSeconds = 0.35;

    // True for the first press and for one that comes after the window.
    bool Accept() {
        const double now = engine::Time::RealtimeSinceStartupAsDouble();
        if (last_ >= 0 && now - last_ < kWindowSeconds) return false;
        last_ = now;
        return true;
    }

private:
    double last_ = -1;
};

}  // namespace meta
