/*
 * Shows or hides one line of text to match the save status. The label is built inactive, and each
 * frame the component compares the status with the label's active state and switches it only when
 * the two differ.
 */
#include "app/scenes/SaveNotice.h"

#include "app/scenes/UiKit.h"
#include "persistence/SaveStatus.h"

namespace app {

namespace {
constexpr int kSortingOrder = 900;  // over the scenes, under the transition screen
constexpr engine::Vector2 kPosition{0, -715};  // above the version line, clear of the banner
constexpr float kFontSize = 30;
}  // namespace

void SaveNotice::Awake() { status_ = &Norra::Toolbox::SaveStatus::Current(); }

void SaveNotice::Update() {
    engine::SceneObject* shown = notice.Get();
    bool failing = status_->Failing();
    if (shown && shown->ActiveSelf() != failing) shown->SetActive(failing);
}

void AddSaveNotice(engine::Scene& scene) {
    engine::SceneObject* root = uikit::MakeCanvas(scene, "SaveNotice", kSortingOrder);
    ui::TextLabel* label = uikit::MakeLabel(root, "Notice", SaveNotice::Text, kFontSize, kPosition);
    label->SetColor(render::Palette::Text.WithAlpha(0.7f));
    label->Owner()->SetActive(false);
    // The component sits on the canvas root, so switching the label off leaves the object that
    // must switch it on again active.
    root->AddBehaviour<SaveNotice>()->notice = label->Owner();
}

}  // namespace app
