/*
 * Counts reported completions against the number of operations and animates the displayed progress
 * towards that share. Each animation step goes through SetFillAmount, which keeps bar, slider and
 * label in agreement.
 */
#include "startup/operations/LoadingOperationController.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace startup {

void LoadingOperationController::Awake() {
    // Set before Begin, since an operation may finish inside its own Begin and report at once.
    totalOperationCount = static_cast<int>(operations.size());
    Init();
    Begin();
}

void LoadingOperationController::OnLoadingOperationComplete() {
    engine::Log::Info("Operation done");
    ++doneOperationCount;
    // With four operations the third report gives 0.75; an empty list gives 1 instead of a
    // division by zero.
    SetLoadingText(totalOperationCount > 0
                       ? static_cast<float>(doneOperationCount) / static_cast<float>(totalOperationCount)
                       : 1.f);
}

void LoadingOperationController::SetLoadingText(float loadingProgress) {
    progressTween.Kill();
    // Capped at 1, so surplus reports cannot push the bar past full.
    progressTween = tween::Tween::To([this] { return FillAmount(); }, [this](float v) { SetFillAmount(v); },
                                     std::min(loadingProgress, 1.f), ProgressSeconds)
                        .SetTarget(this);  // ends with the controller
}

void LoadingOperationController::SetFillAmount(float value) {
    fillAmount = value;
    if (auto* image = loadingFillImage.Get()) image->SetFillAmount(value);
    if (auto* slider = loadingSlider.Get()) slider->SetValue(value);
    // The cast cuts off the fraction: 0.429 shows as 42%.
    if (auto* label = loadingText.Get()) label->SetText(engine::Format("{0}%", static_cast<int>(value * 100)));
}

}  // namespace startup
