#pragma once
// Watches one run for the moment its score passes the best score the player had when the run
// began. A first score of all (a best of 0) is no record to beat. onNewBest is raised once per
// run, when that record falls.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Response.h"
#include "state/ScoreDataSO.h"

namespace gameplay {

class NewBestWatch : public engine::Behaviour {
public:
    NonOwning<ScoreDataSO*> scoreDataSO = nullptr;
    engine::Response<> onNewBest;

    void Start() override;
    // Answers onBestScoreChanged.
    void OnBestScoreChanged();

    // The record this run has to beat.
    int RecordToBeat() const { return recordToBeat_; }
    bool IsNewBest() const { return fell_; }

private:
    int recordToBeat_ = 0;
    bool started_ = false;
    bool fell_ = false;
};

}  // namespace gameplay
