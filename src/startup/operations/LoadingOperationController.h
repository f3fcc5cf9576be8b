#pragma once
// A self-starting sequence that shows its progress: a fill bar, a slider and a percentage label
// move to the share of counted completions over half a second each time one is reported.

#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "startup/operations/OperationSequence.h"

namespace startup {

class LoadingOperationController : public OperationSequence {
public:
    static constexpr float ProgressSeconds = 0.5f;

    engine::Ref<ui::TextLabel> loadingText;
    engine::Ref<ui::Image> loadingFillImage;
    engine::Ref<ui::Slider> loadingSlider;

    void Awake() override;

    // Wired in scene data to the completion of each operation to be counted.
    void OnLoadingOperationComplete();

    float FillAmount() const { return fillAmount; }
    // Shows the progress on the bar, the slider and the label ("42%").
    void SetFillAmount(float value);
    int TotalOperationCount() const { return totalOperationCount; }
    int DoneOperationCount() const { return doneOperationCount; }

private:
    // Replaces the running animation with one from where the bar stands to the progress.
    void SetLoadingText(float loadingProgress);

    tween::Tween progressTween;
    float fillAmount = 0;
    int totalOperationCount = 0;
    int doneOperationCount = 0;
};

}  // namespace startup
