#include "gameplay/score/ScoreView.h"

#include <string>

#include "platform/engine/Log.h"

namespace gameplay {

namespace {
void Write(const engine::Ref<ui::TextLabel>& label, int value) {
    if (label) label->SetText(std::to_string(value));
}
}  // namespace

void ScoreView::UpdateScoreUI() {
    if (scoreDataSO) Write(scoreText, scoreDataSO->CurrentScore());
    engine::Log::Info("Current score written!");
}

void BestScoreView::UpdateScoreUI() {
    if (scoreDataSO) Write(scoreText, scoreDataSO->BestScore());
    engine::Log::Info("Best score written!");
}

}  // namespace gameplay
