#pragma once
// Ease kinds: how a tween's progress (0 to 1 of its duration) maps to the share of the change it
// has made. Every kind maps 0 to 0 and 1 to 1; back and elastic overshoot in between.

namespace tween {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The ease of a tween that was given none. Sequences play their own timeline linearly.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased share of the change at `progress` (clamped to 0..1).
float Evaluate(Ease ease, float progress);

}  // namespace tween
