#pragma once
// The screens of the gameplay scene around the run: the pause panel, the two continue offers
// after a first loss (pay stars, or watch a rewarded ad), the finish panel with retry, menu and
// the extra-star ad, and the dimming backdrops. One continue per run; every ad-bearing button
// passes the connection gate first. Every button handler raises onClickedButton first, and a
// double tap on a button acts once.

#include <functional>
#include <string>

#include "ads/RemoteAdvertisementData.h"
#include "state/CurrencyDataSO.h"
#include "meta/kit/OneTap.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/events/GameEvent.h"

namespace gameplay {

class GameUIController : public engine::Behaviour {
public:
    static constexpr const char* kStarSuffix = "  <sprite=0>";
    static constexpr float kLossWaitSeconds = 1.0f;

    meta::CurrencyDataSO* currencyDataSO = nullptr;
    ads::RemoteAdvertisementData* remoteAdvertisementData = nullptr;
    Norra::Toolbox::GameEvent* onContinueGame = nullptr;
    Norra::Toolbox::GameEvent* onContinueGameplay = nullptr;
    Norra::Toolbox::GameEvent* onStopGameplay = nullptr;
    Norra::Toolbox::GameEvent* onClickedButton = nullptr;
    engine::Ref<engine::SceneObject> pausePanel;
    engine::Ref<engine::SceneObject> continueWithStarPanel;
    engine::Ref<engine::SceneObject> continueWithoutStarPanel;
    engine::Ref<engine::SceneObject> finishPanel;
    engine::Ref<engine::SceneObject> ingamePanelBG;
    engine::Ref<engine::SceneObject> finishPanelBG;
    engine::Ref<ui::Button> rewardedEarnBtn;
    engine::Ref<ui::TextLabel> continuePriceText;
    engine::Ref<ui::TextLabel> rewardedEarnPrizeText;
    int continuePrice = 100;
    bool hasContinuedGame = false;

    void Start() override;

    void OnPauseBtnClicked();
    void OnContinueGameplayBtnClicked();
    // Answers onFailGame.
    void OnFailGame();
    void OnContinueWithStarBtnClicked();
    void OnContinueWithoutStarBtnClicked();
    void OnNoThanksBtnClicked();
    void OnRewardedEarnBtnClicked();
    void OnRetryBtnClicked();
    void OnReturnMenuBtnClicked();

    engine::SceneObject* CurrentPanel() const { return _currentPanel.Get(); }
    int RewardedPrizeAmount() const { return _rewardedPrizeAmount; }
    // A loss is waiting for its panel.
    bool IsLossWaiting() const { return IsInvoking("ShowLossPanel"); }

private:
    void DoContinueGameplay();
    void DoContinue();
    void DoNoThanksBtn();
    void DoRewardedEarn();
    void DoRetry();
    void ShowLossPanel();
    // Raises onClickedButton; false for the second press of a double tap.
    bool Press();
    static void Gate(std::function<void()> action);

    engine::Ref<engine::SceneObject> _currentPanel;
    int _rewardedPrizeAmount = 0;
    bool _earned = false;
    meta::OneTap oneTap_;
};

}  // namespace gameplay
