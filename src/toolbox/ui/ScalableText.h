#pragma once
// Pops a label's characters in by scaling their glyph quads from 0 to 1: one after another
// (OneByOne), all together (All), or each after a growing delay (Delayed). The label must have
// laid out its text before Scale is called. onScaleComplete runs when the effect ends; in
// Delayed mode that is when the last character's tween completes, so a text ending in white
// space never completes.

#include <string>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Response.h"
#include "platform/ui/TextLabel.h"

namespace Norra::Toolbox {

class ScalableText : public engine::Behaviour {
public:
    enum class ScaleBehaviour { OneByOne = 0, All = 1, Delayed = 2 };

    float duration = 0.3f;
    engine::AnimationCurve easeCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    ScaleBehaviour scaleBehaviour = ScaleBehaviour::OneByOne;
    float delayAmount = 0.05f;
    engine::Response<> onScaleComplete;

    const std::string& Text() const;
    void SetText(std::string text);
    void Scale();

    void Awake() override;
    void OnDestroy() override;
    // Tweens started by the last Scale.
    int TweenCount() const { return tweens_; }

private:
    void SetCharScale(int index, float scale);
    void StartTween(float* value, float delay, std::function<void()> update, std::function<void()> step,
                    std::function<void()> done, int loops = 1);

    ui::TextLabel* _text = nullptr;
    float _charScale = 0;
    std::vector<float> _charScales;
    std::vector<engine::Vector3> _meshData;
    int _currentCharIndex = 0;
    int tweens_ = 0;
};

}  // namespace Norra::Toolbox
