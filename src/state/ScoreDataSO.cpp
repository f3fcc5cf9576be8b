/*
 * Keeps the best score at or above each current score set; listeners of onCurrentScoreChanged run
 * before that check, so they still read the old best.
 */
#include "state/ScoreDataSO.h"

namespace gameplay {

void ScoreDataSO::SetCurrentScore(int value) {
    _currentScore = value;
    if (onCurrentScoreChanged) onCurrentScoreChanged->Invoke();
    if (BestScore() < _currentScore) SetBestScore(_currentScore);
}

void ScoreDataSO::SetBestScore(int value) {
    SavedData().BestScore = value;
    if (onBestScoreChanged) onBestScoreChanged->Invoke();
    SaveManual();
}

}  // namespace gameplay
