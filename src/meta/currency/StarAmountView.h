#pragma once
// A balance counter: shows the balance when enabled and rolls to each new balance over
// animDuration seconds, rewriting its label on every step.

#include <string>

#include "state/CurrencyDataSO.h"
#include "platform/engine/Behaviour.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TextLabel.h"

namespace meta {

class StarAmountView : public engine::Behaviour {
public:
    CurrencyDataSO* currencyDataSO = nullptr;
    engine::Ref<ui::TextLabel> startAmountText;
    float animDuration = 1;
    std::string preText;
    std::string postText;
    int currentAmount = 0;

    void OnEnable() override;
    void OnDisable() override;
    // Answers onStarAmountChanged.
    void UpdateStarAmountUI();

private:
    void Write();
    tween::Tween roll_;
};

}  // namespace meta
