#pragma once
// Labels of the current and of the best score, written when enabled and on every change.

#include "gameplay/data/ScoreDataSO.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/TextLabel.h"

namespace gameplay {

class ScoreView : public engine::Behaviour {
public:
    ScoreDataSO* scoreDataSO = nullptr;
    engine::Ref<ui::TextLabel> scoreText;

    void OnEnable() override { UpdateScoreUI(); }
    void UpdateScoreUI();
};

class BestScoreView : public engine::Behaviour {
public:
    ScoreDataSO* scoreDataSO = nullptr;
    engine::Ref<ui::TextLabel> scoreText;

    void OnEnable() override { UpdateScoreUI(); }
    void UpdateScoreUI();
};

}  // namespace gameplay
