#pragma once
// A bar with milestone markers. GradualProgressView lays `pointCount` markers (copies of
// `gradualProgressPointTemplate` under its own object) along itself: each marker's anchors sit at
// value / (max - min) of the bar's width (or height when `vertical`), measured from the other end
// when `invert`. Values come from `pointValues`, or are spread evenly from 0 to `maxValue` when
// `usePredeterminedPointValues` is off. Markers are made as needed and reused, never removed.
//
//   view->SetGradualPoints({3, 5, 8}, 10, 0);   // three markers at 30 %, 50 % and 80 %
//
// A marker shows its value in its text (when it has one). A range of 0 puts every marker at the
// start; with predetermined values the list must hold `pointCount` of them (std::invalid_argument
// otherwise, before anything is made). UI thread (main thread) only.

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/TextLabel.h"

namespace Norra::Toolbox {

class GradualProgressPoint : public engine::Behaviour {
public:
    engine::Ref<ui::TextLabel> text;  // optional

    // Places the marker for `pointValue` on a bar whose range is `range`.
    void Init(float pointValue, float range, bool invert, bool vertical);
    // Sets the anchors directly: minimum `from`, maximum `to`.
    void Init(engine::Vector2 from, engine::Vector2 to);
    float PointValue() const { return _pointValue; }

private:
    float _pointValue = 0;
};

class GradualProgressView : public engine::Behaviour {
public:
    float minValue = 0;
    float maxValue = 0;
    engine::Ref<engine::SceneObject> gradualProgressPointTemplate;
    int pointCount = 0;
    bool vertical = false;
    bool invert = false;
    bool usePredeterminedPointValues = true;
    std::vector<float> pointValues;
    std::vector<engine::Ref<GradualProgressPoint>> gradualProgressPoints;

    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    int PointCount() const { return pointCount; }

    void SetGradualPoints();
    void SetGradualPoints(const std::vector<float>& pointValueList, float max, float min);
};

// A number as the platform writes it by default: the shortest text that reads back the same.
std::string DefaultNumberText(float value);

}  // namespace Norra::Toolbox
