/*
 * Turns the score into a pace and applies it to an obstacle's motions whenever it is enabled.
 * Speeds are worked out from the values kept in Awake, so repeated placing does not compound them.
 */
#include "app/gameplay/Pace.h"

#include <algorithm>
#include <cmath>

namespace app {

// With the default values the cap is reached at 30: 0.8 + 0.015 * 30 = 1.25. Negative scores count
// as 0.
float FieldPace::PaceAt(int score) const {
    return std::min(maxPace, startPace + pacePerStar * static_cast<float>(std::max(0, score)));
}

void FieldPace::OnCurrentScoreChanged() { pace_ = PaceAt(scoreDataSO ? scoreDataSO->CurrentScore() : 0); }

void MotionPace::Awake() {
    for (auto* turn : Owner()->GetBehavioursInChildren<gameplay::SimpleTurningAnim>(true))
        turns_.push_back({turn, turn->AnimSpeed});
    for (auto* slide : Owner()->GetBehavioursInChildren<gameplay::NodedAnim>(true))
        slides_.push_back({slide, slide->animDuration});
    for (auto* pulse : Owner()->GetBehavioursInChildren<gameplay::ScalingAnim>(true))
        pulses_.push_back({pulse, pulse->animDuration});
}

void MotionPace::OnEnable() {
    float p = !pace ? 1.f : pace->Pace() > 0 ? pace->Pace() : pace->PaceAt(0);
    // The turning clip plays at AnimSpeed squared.
    for (auto& t : turns_)
        if (t.motion) t.motion->AnimSpeed = t.value * std::sqrt(p);
    // Durations are divided: at a pace of 0.8, 2 seconds become 2.5.
    for (auto& s : slides_)
        if (s.motion) s.motion->animDuration = s.value / p;
    for (auto& s : pulses_)
        if (s.motion) s.motion->animDuration = s.value / p;
}

}  // namespace app
