#pragma once
// Bends a label's line along a designer curve: every glyph quad is lifted by curve(t) x
// curveRadius (t: the glyph's place between the text's left and right ends) and turned to follow
// the curve's slope. The bend is made again when the label lays its text out anew.

#include "platform/animation/AnimationCurve.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/TextLabel.h"

namespace Norra::Toolbox {

class CurvedText : public engine::Behaviour {
public:
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 0);
    float curveRadius = 0;

    const std::string& Text() const;
    void SetText(std::string text);
    void SetCurveRadius(float radius);
    void SetTextCurve();

    void Awake() override;
    void LateUpdate() override;
    // Quads bent by the last SetTextCurve.
    int BentCount() const { return bent_; }

private:
    ui::TextLabel* _text = nullptr;
    long long generation_ = -1;
    int bent_ = 0;
};

}  // namespace Norra::Toolbox
