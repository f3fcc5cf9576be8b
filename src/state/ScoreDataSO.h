#pragma once
// The best score, kept in a saved file, and the score of the run in progress, which is not saved.
// Every change of the current score re-checks the best score, so the file follows it live.

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"
#include "toolbox/events/GameEvent.h"

namespace gameplay {

struct ScoreData {
    int BestScore = 0;
    CHROMA_RECORD(ScoreData, BestScore)
};

class ScoreDataSO : public Norra::Toolbox::SavedObjectBaseSO<ScoreData> {
public:
    Norra::Toolbox::GameEvent* onCurrentScoreChanged = nullptr;
    Norra::Toolbox::GameEvent* onBestScoreChanged = nullptr;

    int CurrentScore() const { return _currentScore; }
    // Raises onCurrentScoreChanged, then raises the best score when this one passes it.
    void SetCurrentScore(int value);
    int BestScore() const { return SavedData().BestScore; }
    // Raises onBestScoreChanged, then saves the file.
    void SetBestScore(int value);

    void OnEnable() override { _currentScore = 0; }

private:
    int _currentScore = 0;
};

}  // namespace gameplay
