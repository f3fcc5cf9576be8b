#include "gameplay/score/NewBestWatch.h"

namespace gameplay {

void NewBestWatch::Start() {
    if (started_ || !scoreDataSO) return;
    started_ = true;
    recordToBeat_ = scoreDataSO->BestScore();
}

void NewBestWatch::OnBestScoreChanged() {
    Start();  // a best score that changes before the first frame still counts against the old record
    if (fell_ || recordToBeat_ <= 0 || scoreDataSO->CurrentScore() <= recordToBeat_) return;
    fell_ = true;
    onNewBest.Invoke();
}

}  // namespace gameplay
