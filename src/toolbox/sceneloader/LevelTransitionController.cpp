/*
 * Pairs the touch-blocking image with the transition effect: Fill enables the image before the
 * effect starts to cover, and a listener on the effect's OnClear, added in Awake, disables it
 * again.
 */
#include "toolbox/sceneloader/LevelTransitionController.h"

namespace startup {

void LevelTransitionController::Awake() {
    Singleton::Awake();
    // An object that did not become the singleton adds no listener.
    if (Instance() != this) return;
    if (auto* effect = transitionEffect.Get()) {
        effect->Init();
        _clearListener = effect->OnClear.AddListener([this] { DisableBlockImage(); });
    }
}

void LevelTransitionController::OnDestroy() {
    Singleton::OnDestroy();
    // The effect may already be gone by now, so it is asked for again.
    if (auto* effect = transitionEffect.Get()) effect->OnClear.RemoveListener(_clearListener);
}

float LevelTransitionController::Fill() {
    if (auto* image = blockImage.Get()) image->SetEnabled(true);
    auto* effect = transitionEffect.Get();
    return effect ? effect->FillScreen() : 0.f;
}

void LevelTransitionController::ClearScreen() {
    if (auto* effect = transitionEffect.Get()) effect->ClearScreen();
}

void LevelTransitionController::DisableBlockImage() {
    if (auto* image = blockImage.Get()) image->SetEnabled(false);
}

}  // namespace startup
