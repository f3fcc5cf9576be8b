/*
 * Writes a label through the subclass's Score(), which is called only once scoreDataSO is known to
 * be set.
 */
#include "gameplay/score/ScoreView.h"

#include <string>

#include "platform/engine/Log.h"

namespace gameplay {

void ScoreLabel::UpdateScoreUI() {
    if (scoreDataSO && scoreText) scoreText->SetText(std::to_string(Score()));
    engine::Log::Info(WrittenLine());
}

}  // namespace gameplay
