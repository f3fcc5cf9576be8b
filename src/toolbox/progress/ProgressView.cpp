/*
 * Shows one progress on labels and passes button presses on to ProgressService. After each press
 * the value label is read again from the service, not computed here. News texts share one label
 * and one fade sequence, so a new text replaces the one still showing. ProgressController readies
 * the save before its views.
 */
#include "toolbox/progress/ProgressView.h"

#include "toolbox/progress/ProgressService.h"

namespace Norra::Toolbox {

namespace {
constexpr float kInfoSeconds = 1.42f;
}

void ProgressView::Refresh() {
    if (!progress) return;
    if (keyText) keyText->SetText(progress->Name());
    if (valueText) valueText->SetText(std::to_string(ProgressService::Instance()->GetCurrentProgress(progress->id)));
}

void ProgressView::Init() {
    if (infoText) {
        // Only the alpha changes, so the label keeps its own colour for ShowInfo to bring back.
        engine::Color hidden = infoText->Color();
        hidden.a = 0;
        infoText->SetColor(hidden);
    }
    Refresh();
}

void ProgressView::IncreaseProgress() {
    if (!progress) return;
    ProgressService::Instance()->IncreaseProgress(progress->id, 1);
    Refresh();
}

void ProgressView::ResetProgress() {
    if (!progress) return;
    ProgressService::Instance()->ResetProgress(progress->id);
    Refresh();
}

void ProgressView::ShowInfo(std::string text) {
    ui::TextLabel* info = infoText.Get();
    if (!info) return;
    // The running fade must stop first, or it would go on lowering the alpha of the new text.
    _fade.Kill();
    info->SetText(std::move(text));
    engine::Color shown = info->Color();
    shown.a = 1;
    info->SetColor(shown);
    engine::Color hidden = shown;
    hidden.a = 0;
    _fade = tween::Sequence::Create();
    // The lambdas hold a plain pointer to the label, so the sequence must not outlive it;
    // OnDestroy kills the sequence with the view.
    _fade.AppendInterval(kInfoSeconds)
        .Append(tween::Tween::To([info] { return info->Color(); }, [info](engine::Color c) { info->SetColor(c); },
                                 hidden, kInfoSeconds)
                    .SetTarget(info));
    _fade.SetTarget(info);
}

void ProgressView::ShowSubValueReachedText(int subValue) {
    if (progress) ShowInfo(engine::Format("{0} SubValue {1} is reached", progress->Name(), subValue));
}

void ProgressView::ShowProgressCompleteText() {
    if (progress) ShowInfo(progress->Name() + " Complete");
}

void ProgressController::Start() {
    // Comes before the views, whose Refresh reads a stored record and throws when the id has none.
    if (userProgress && !userProgress->IsLive()) userProgress->Init();
    for (const auto& view : {levelProgressView, journeyProgressView})
        if (view) view->Init();
}

}  // namespace Norra::Toolbox
