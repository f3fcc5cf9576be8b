#pragma once
// Labels of the current and of the best score, written when enabled and on every change.

#include "state/ScoreDataSO.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/TextLabel.h"

namespace gameplay {

class ScoreLabel : public engine::Behaviour {
public:
    ScoreDataSO* scoreDataSO = nullptr;
    engine::Ref<ui::TextLabel> scoreText;

    void OnEnable() override { UpdateScoreUI(); }
    // The score in plain decimal digits, then the view's log line.
    void UpdateScoreUI();

protected:
    virtual int Score() const = 0;
    virtual const char* WrittenLine() const = 0;
};

class ScoreView : public ScoreLabel {
protected:
    int Score() const override { return scoreDataSO->CurrentScore(); }
    const char* WrittenLine() const override { return "Current score written!"; }
};

class BestScoreView : public ScoreLabel {
protected:
    int Score() const override { return scoreDataSO->BestScore(); }
    const char* WrittenLine() const override { return "Best score written!"; }
};

}  // namespace gameplay
