#pragma once
// The difficulty curve of a run: the field's motions run at a pace that grows gently with the
// score up to a cap. FieldPace answers the current-score channel; MotionPace, on the root of
// every obstacle design, sets the design's motion speeds from it each time the obstacle is placed,
// before its motions start (they sit on its children, which are enabled after it).

#include <vector>

#include "state/ScoreDataSO.h"
#include "gameplay/motion/NodedAnim.h"
#include "gameplay/motion/ScalingAnim.h"
#include "gameplay/motion/SimpleTurningAnim.h"
#include "platform/engine/Behaviour.h"

namespace app {

class FieldPace : public engine::Behaviour {
public:
    gameplay::ScoreDataSO* scoreDataSO = nullptr;
    float startPace = 0.8f;    // at a score of 0; 1 is the designs' own speeds
    float pacePerStar = 0.015f;
    float maxPace = 1.25f;

    // The pace for a score.
    float PaceAt(int score) const;
    float Pace() const { return pace_; }
    void OnCurrentScoreChanged();

private:
    float pace_ = -1;  // not set: the pace at a score of 0
};

class MotionPace : public engine::Behaviour {
public:
    engine::Ref<FieldPace> pace;

    // Remembers the designs' own speeds.
    void Awake() override;
    void OnEnable() override;

private:
    template <class T>
    struct Base {
        engine::Ref<T> motion;
        float value;
    };
    std::vector<Base<gameplay::SimpleTurningAnim>> turns_;
    std::vector<Base<gameplay::NodedAnim>> slides_;
    std::vector<Base<gameplay::ScalingAnim>> pulses_;
};

}  // namespace app
