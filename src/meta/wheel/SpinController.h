#pragma once
// The prize wheel: after a rewarded ad ("spin") it turns for four seconds with a smooth start and
// stop, comes to rest on one of its sectors and pays that sector's stars, shown in a short popup.
// Each spin is counted and reported as "spin" as it starts; a spin that has started pays once,
// also when the panel closes or its scene unloads during the turn.
//
// The resting angle is normalised into -359 ... 0 while the draw uses the raw entries, so the
// sector angles must map onto themselves under r -> -360 - r (0, -45, ..., -315 do).

#include <vector>

#include "platform/engine/NonOwning.h"
#include "state/CurrencyDataSO.h"
#include "meta/wheel/SpinDataSO.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/events/GameEvent.h"

namespace meta {

class SpinController : public engine::Behaviour {
public:
    static constexpr float kSpinSeconds = 4;
    static constexpr const char* kPrizePrefix = "+";
    static constexpr const char* kPrizeSuffix = "  <sprite=0>";

    int fullTurnAmount = 3;
    float prizeUIDuration = 1.5f;
    std::vector<int> spinAngles;
    std::vector<int> spinRewardAmounts;
    engine::Ref<engine::SceneObject> prizePopUp;
    engine::Ref<ui::TextLabel> prizePopUpText;
    NonOwning<CurrencyDataSO*> currencyDataSO = nullptr;
    NonOwning<SpinDataSO*> spinDataSO = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onClickedButton = nullptr;
    engine::Ref<engine::SceneObject> spinCircle;
    engine::Ref<ui::Button> spinBtn;

    // Starts a connectivity check.
    void OnEnable() override;
    // Ends a running spin at once and pays it; hides the prize popup.
    void OnDisable() override;
    void Update() override;
    // The spin button.
    void OnStartSpinBtnClicked();

    bool IsSpinning() const { return _canSpin; }
    int FinalAngle() const { return _finalAngle; }
    float StartAngle() const { return _startAngle; }

    // The smooth step of the spin: 6u^5 - 15u^4 + 10u^3 for u = t / 4, clamped to 0 ... 1.
    static float Progress(float t);
    // The stars of the sector at `angle` (within 2 degrees), among the first eight; false if none.
    bool RewardFor(int angle, int& amount) const;

    // What the rewarded ad pays for: the draw, the count and its report, and the turning.
    void StartSpin();

private:
    // The delayed call that hides the prize popup.
    static constexpr engine::InvokeName kHidePrize{"HidePrize"};
    // Stops the turn on its final angle and pays; the popup only while the panel shows.
    void FinishSpin(bool showPrize);
    void TurnTo(float t);
    void Award(bool showPrize);

    float _startAngle = 0;
    float _currentLerpRotationTime = 0;
    int _finalAngle = 0;
    bool _canSpin = false;
};

}  // namespace meta
