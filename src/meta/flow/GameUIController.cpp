/*
 * Drives the panels from button presses and from the loss event. Apart from pause, a handler goes
 * through Press(), then, where an ad is involved, through Gate() and the ad call, with the
 * matching Do method as the ad's completion. _currentPanel remembers the panel on show so that
 * closing code knows what to hide, and hasContinuedGame decides which panel the next loss brings.
 */
#include "meta/flow/GameUIController.h"

#include "meta/seams/ServiceSeams.h"
#include "rewards/gate/InternetController.h"
#include "toolbox/sceneloader/SceneLoader.h"
#include "toolbox/internet/InternetChecker.h"

namespace gameplay {

namespace {
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void CheckPings() {
    if (auto* checker = Norra::Toolbox::InternetChecker::Instance()) checker->CheckPings();
}

void Raise(Norra::Toolbox::GameEvent* channel) {
    if (channel) channel->Invoke();
}
}  // namespace

void GameUIController::Start() {
    // Read once here, so the amount on the label is also the amount DoRewardedEarn pays; with no
    // remote data both are 0.
    _rewardedPrizeAmount = remoteAdvertisementData ? remoteAdvertisementData->Data().rewardedStarAmount : 0;
    if (rewardedEarnPrizeText) rewardedEarnPrizeText->SetText(std::to_string(_rewardedPrizeAmount) + kStarSuffix);
    if (continuePriceText) continuePriceText->SetText(std::to_string(continuePrice) + kStarSuffix);
}

bool GameUIController::Press() {
    // oneTap_ is shared by all the handlers: a press within 0.35 s of an accepted one is dropped
    // even if it hits another button.
    if (!oneTap_.Accept()) return false;
    Raise(onClickedButton);
    return true;
}

void GameUIController::Gate(std::function<void()> action) {
    if (auto* gate = rewards::InternetController::Instance()) {
        gate->CheckConnectionByPlayerToken(std::move(action));
    } else {
        // With no gate instance the action runs at once instead of being lost.
        action();
    }
}

void GameUIController::OnPauseBtnClicked() {
    // Takes the tap directly rather than through Press(), so onStopGameplay goes out before
    // onClickedButton.
    if (!oneTap_.Accept()) return;
    Raise(onStopGameplay);
    Raise(onClickedButton);
    CheckPings();
    Show(pausePanel, true);
    Show(ingamePanelBG, true);
    _currentPanel = pausePanel;
}

void GameUIController::OnContinueGameplayBtnClicked() {
    if (!Press()) return;
    Gate([this] { meta::seams::ShowInterstitial("resume_btn", [this] { DoContinueGameplay(); }); });
}

void GameUIController::DoContinueGameplay() {
    Raise(onContinueGameplay);
    Show(_currentPanel, false);
    Show(ingamePanelBG, false);
}

void GameUIController::OnFailGame() {
    CheckPings();
    // Several contacts of one step raise the loss more than once: one wait.
    if (IsLossWaiting()) return;
    // The name must match the one IsLossWaiting() asks for, or repeated contacts would each
    // schedule a panel.
    Invoke("ShowLossPanel", [this] { ShowLossPanel(); }, kLossWaitSeconds);
}

void GameUIController::ShowLossPanel() {
    // The pause panel may have been opened during the wait, and the loss replaces it.
    Show(pausePanel, false);
    if (hasContinuedGame) {
        Show(finishPanel, true);
        Show(finishPanelBG, true);
        _currentPanel = finishPanel;
        return;
    }
    // A balance equal to the price is enough: at a price of 100, 100 stars bring the star offer
    // and 99 the video offer.
    const bool byStars = currencyDataSO->StarAmount() >= continuePrice;
    const engine::Ref<engine::SceneObject>& offer = byStars ? continueWithStarPanel : continueWithoutStarPanel;
    Show(offer, true);
    _currentPanel = offer;
    Show(ingamePanelBG, true);
}

void GameUIController::OnContinueWithStarBtnClicked() {
    if (!Press()) return;
    // Without an open star offer, or once the continue is used, no stars are taken.
    if (hasContinuedGame || !continueWithStarPanel || !continueWithStarPanel->ActiveSelf()) return;
    currencyDataSO->SetStarAmount(currencyDataSO->StarAmount() - continuePrice);
    DoContinue();
}

void GameUIController::OnContinueWithoutStarBtnClicked() {
    if (!Press()) return;
    Gate([this] {
        meta::seams::ShowRewardedVideo("play_on", [this] {
            // A video that completes after the continue was used must not continue the run again.
            if (!hasContinuedGame) DoContinue();
        });
    });
}

void GameUIController::DoContinue() {
    Show(_currentPanel, false);
    Show(ingamePanelBG, false);
    Show(finishPanelBG, false);
    // Set before the channel is raised, so listeners already find the continue spent.
    hasContinuedGame = true;
    Raise(onContinueGame);
}

void GameUIController::OnNoThanksBtnClicked() {
    if (!Press()) return;
    Gate([this] { meta::seams::ShowInterstitial("no_thanks_btn", [this] { DoNoThanksBtn(); }); });
}

void GameUIController::DoNoThanksBtn() {
    Show(continueWithStarPanel, false);
    Show(continueWithoutStarPanel, false);
    Show(ingamePanelBG, false);
    Show(finishPanel, true);
    Show(finishPanelBG, true);
    _currentPanel = finishPanel;
}

void GameUIController::OnRewardedEarnBtnClicked() {
    if (!Press()) return;
    // Keeps a further video from being shown once the prize is paid; DoRewardedEarn tests again
    // for a completion that arrives late.
    if (_earned) return;
    Gate([this] { meta::seams::ShowRewardedVideo("extra_star", [this] { DoRewardedEarn(); }); });
}

void GameUIController::DoRewardedEarn() {
    if (_earned) return;  // one reward per scene
    _earned = true;
    currencyDataSO->SetStarAmount(currencyDataSO->StarAmount() + _rewardedPrizeAmount);
    if (rewardedEarnBtn) rewardedEarnBtn->SetInteractable(false);
}

void GameUIController::OnRetryBtnClicked() {
    if (!Press()) return;
    Gate([this] { meta::seams::ShowInterstitial("retry_btn", [this] { DoRetry(); }); });
}

void GameUIController::DoRetry() {
    Show(_currentPanel, false);
    Show(ingamePanelBG, false);
    Show(finishPanelBG, false);
    if (auto* loader = startup::SceneLoader::Instance()) loader->LoadGamePlay(true);
}

void GameUIController::OnReturnMenuBtnClicked() {
    if (!Press()) return;
    if (auto* loader = startup::SceneLoader::Instance()) loader->LoadMainMenu(true);
}

}  // namespace gameplay
