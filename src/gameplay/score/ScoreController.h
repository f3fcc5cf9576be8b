#pragma once
// Counts the stars of a run into the current score.

#include "state/ScoreDataSO.h"
#include "platform/engine/Behaviour.h"

namespace gameplay {

class ScoreController : public engine::Behaviour {
public:
    ScoreDataSO* scoreDataSO = nullptr;

    void Start() override {
        if (scoreDataSO) scoreDataSO->SetCurrentScore(0);
    }
    void OnStarCollected() {
        if (scoreDataSO) scoreDataSO->SetCurrentScore(scoreDataSO->CurrentScore() + 1);
    }
};

}  // namespace gameplay
