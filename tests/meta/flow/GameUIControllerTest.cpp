/*
 * Plays through the panels that follow a loss or a pause, with the ads fixture supplying ads,
 * pacing and recorded events. A loss waits one second, then opens an offer to continue, or the
 * finish panel if the run was already continued. The buttons then take stars or show an ad, and
 * the controller raises its events, which land in calls. Time is advanced by hand, and Later must
 * separate presses that are meant to count as separate ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ads/AdsFixture.h"
#include "app/scenes/ServiceHooks.h"
#include "meta/flow/GameUIController.h"
#include "meta/seams/ServiceSeams.h"

using engine::SceneObject;
using gameplay::GameUIController;

namespace {

constexpr int kPrice = 100;

struct Flow : adstest::AdsFixture {
    meta::CurrencyDataSO* currency = nullptr;
    GameUIController* ui = nullptr;

    void SetUp() override {
        // The service seams are filled before the fixture and the controller are built, so both
        // find the services in place.
        app::FillServiceSeams();
        Build();
        currency = engine::Assets::Create<meta::CurrencyDataSO>("CurrencyDataSO");
        currency->Init();
        engine::BuildScope scope;
        auto* root = SceneObject::Create("Panels");
        ui = root->AddBehaviour<GameUIController>();
        ui->currencyDataSO = currency;
        ui->remoteAdvertisementData = pacing;
        ui->continuePrice = kPrice;
        ui->onContinueGame = Channel("onContinueGame");
        ui->onContinueGameplay = Channel("onContinueGameplay");
        ui->onStopGameplay = Channel("onStopGameplay");
        ui->onClickedButton = Channel("onClickedButton");
        // Pairs each panel field with its object name, so one loop can create the panels, assign
        // them and hide them.
        const std::pair<engine::Ref<SceneObject>*, const char*> panels[] = {
            {&ui->pausePanel, "PausePanel"},       {&ui->continueWithStarPanel, "ContinueWithStarPanel"},
            {&ui->continueWithoutStarPanel, "ContinueWithoutStarPanel"}, {&ui->finishPanel, "FinishPanel"},
            {&ui->ingamePanelBG, "IngamePanelBG"}, {&ui->finishPanelBG, "FinishPanelBG"}};
        for (const auto& [panel, name] : panels) {
            *panel = SceneObject::Create(name, root);
            (*panel)->SetActive(false);
        }
        ui->rewardedEarnBtn = SceneObject::Create("ExtraStarBtn", root)->AddBehaviour<ui::Button>();
        ui->continuePriceText = SceneObject::Create("Price", root)->AddBehaviour<ui::TextLabel>();
        ui->rewardedEarnPrizeText = SceneObject::Create("Prize", root)->AddBehaviour<ui::TextLabel>();
    }
    // The services are shared between tests, so they are emptied here to keep this test's set from
    // reaching the next.
    void TearDown() override { meta::seams::Services() = {}; }
    bool Shown(const engine::Ref<SceneObject>& o) const { return o->ActiveSelf(); }
    std::string Current() const { return ui->CurrentPanel() ? ui->CurrentPanel()->Name() : "none"; }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    // A loss and its second of waiting.
    void Lose() {
        ui->OnFailGame();
        run.AdvanceSeconds(1.05);
    }
    // Apart from the last press by more than a double tap.
    void Later() { run.AdvanceSeconds(0.5); }
    void WatchAd() {
        // A failed assertion leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(FullScreenShown());
        run.AdvanceSeconds(5.2);
        Overlay()->Close();
        // The frames after closing let the ad's result reach the controller before the test looks
        // at it.
        run.Step(2);
    }
};

TEST_F(Flow, StartWritesThePriceAndTheAdsStarsWithTheStarIcon) {
    run.Step();
    EXPECT_EQ(ui->continuePriceText->Text(), "100  <sprite=0>");
    EXPECT_EQ(ui->rewardedEarnPrizeText->Text(), "50  <sprite=0>");
}

TEST_F(Flow, TheFirstLossOffersStarsAtTheExactPriceAndTheAdOneStarShort) {
    // A balance of 100 just meets the price and 99 falls one short, which fixes the comparison as
    // at least, not more than.
    for (int balance : {kPrice, kPrice - 1}) {
        SCOPED_TRACE(balance);
        currency->SetStarAmount(balance);
        ui->OnFailGame();
        // 0.9 and then 0.15 seconds bracket the one-second wait: nothing may show before it, and
        // the offer must show after it.
        run.AdvanceSeconds(0.9);
        EXPECT_FALSE(Shown(ui->continueWithStarPanel) || Shown(ui->continueWithoutStarPanel));
        run.AdvanceSeconds(0.15);
        EXPECT_EQ(Current(), balance >= kPrice ? "ContinueWithStarPanel" : "ContinueWithoutStarPanel");
        EXPECT_TRUE(Shown(ui->ingamePanelBG));
        // Hides the open offer by hand; otherwise the next round would find it during its wait and
        // fail.
        Shown(ui->continueWithStarPanel) ? ui->continueWithStarPanel->SetActive(false)
                                         : ui->continueWithoutStarPanel->SetActive(false);
    }
}

TEST_F(Flow, ContinuingWithStarsTakesThePriceOnceAndTheSecondLossGoesToTheFinishPanel) {
    run.Step();
    currency->SetStarAmount(kPrice + 5);
    Lose();
    Later();
    // Drops what the loss and the set-up recorded, so the counts below cover the two presses
    // alone.
    calls.clear();
    ui->OnContinueWithStarBtnClicked();
    run.Step();
    // Comes one frame after the first press, well inside the double-tap gap. It must neither take
    // stars nor raise the click event again.
    ui->OnContinueWithStarBtnClicked();  // a double tap
    EXPECT_EQ(currency->StarAmount(), 5);
    EXPECT_EQ(Count("onContinueGame"), 1);
    EXPECT_EQ(Count("onClickedButton"), 1);
    EXPECT_FALSE(FullScreenShown());
    EXPECT_FALSE(Shown(ui->continueWithStarPanel) || Shown(ui->ingamePanelBG));
    EXPECT_TRUE(ui->hasContinuedGame);

    // With stars enough for ten more continues, the finish panel can only come from the earlier
    // continue, not from the balance.
    currency->SetStarAmount(1000);
    ui->OnFailGame();
    run.AdvanceSeconds(0.9);
    EXPECT_FALSE(Shown(ui->finishPanel));
    run.AdvanceSeconds(0.15);
    EXPECT_EQ(Current(), "FinishPanel");
    EXPECT_TRUE(Shown(ui->finishPanelBG));
    EXPECT_FALSE(Shown(ui->continueWithStarPanel));
}

TEST_F(Flow, ContinuingByAdWaitsForTheReward) {
    // The balance starts at 0, so the loss leads to the offer without stars.
    Lose();
    Later();
    ui->OnContinueWithoutStarBtnClicked();
    // Pressing the button is not enough: the run goes on once the ad has been watched.
    EXPECT_EQ(Count("onContinueGame"), 0);
    WatchAd();
    EXPECT_EQ(rewardedInfo->AdTag(), "play_on");
    EXPECT_EQ(Count("onContinueGame"), 1);
    EXPECT_FALSE(Shown(ui->continueWithoutStarPanel));
    EXPECT_TRUE(ui->hasContinuedGame);
}

TEST_F(Flow, NoThanksWhenThePacingAllowsNoInterstitialShowsTheFinishPanelAtOnce) {
    // Rules out an interstitial for now, so the finish panel must open within the press itself,
    // with no frame stepped.
    pacing->SetBetweenIntTimer(100);
    Lose();
    Later();
    ui->OnNoThanksBtnClicked();
    EXPECT_FALSE(FullScreenShown());
    EXPECT_EQ(Current(), "FinishPanel");
    EXPECT_FALSE(Shown(ui->continueWithoutStarPanel) || Shown(ui->ingamePanelBG));
    EXPECT_TRUE(Shown(ui->finishPanelBG));
}

TEST_F(Flow, NoThanksWithAnInterstitialShowsTheFinishPanelWhenItCloses) {
    Lose();
    Later();
    ui->OnNoThanksBtnClicked();
    ASSERT_TRUE(FullScreenShown());
    // The finish panel is held back while the ad covers the screen.
    EXPECT_FALSE(Shown(ui->finishPanel));
    run.AdvanceSeconds(3.2);
    Overlay()->Close();
    run.Step(2);
    EXPECT_EQ(interstitialInfo->AdTag(), "no_thanks_btn");
    EXPECT_EQ(Current(), "FinishPanel");
}

TEST_F(Flow, TheExtraStarAdPaysOncePerScene) {
    run.Step();
    // Marks the run as already continued, so the loss leads to the finish panel, not to an offer.
    ui->hasContinuedGame = true;
    Lose();
    Later();
    ui->OnRewardedEarnBtnClicked();
    WatchAd();
    EXPECT_EQ(currency->StarAmount(), 50);
    EXPECT_FALSE(ui->rewardedEarnBtn->Interactable());
    // Waits out the double-tap gap, so the refusal below has to come from the once-per-scene rule.
    Later();
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse.
    ui->OnRewardedEarnBtnClicked();
    EXPECT_FALSE(FullScreenShown());
    EXPECT_EQ(currency->StarAmount(), 50);
}

TEST_F(Flow, PausingDuringTheLossWaitGivesWayToTheOffer) {
    ui->OnFailGame();
    run.AdvanceSeconds(0.4);
    ui->OnPauseBtnClicked();
    EXPECT_EQ(Count("onStopGameplay"), 1);
    EXPECT_EQ(Current(), "PausePanel");
    EXPECT_TRUE(Shown(ui->ingamePanelBG));
    // This makes 1.1 seconds since the loss: the wait went on under the pause panel, and the offer
    // then replaced it. Both use the same background, which therefore stays shown.
    run.AdvanceSeconds(0.7);
    EXPECT_FALSE(Shown(ui->pausePanel));
    EXPECT_EQ(Current(), "ContinueWithoutStarPanel");
    EXPECT_TRUE(Shown(ui->ingamePanelBG));
}

TEST_F(Flow, ResumingAfterPauseRaisesTheRunOnceTheInterstitialStepIsDone) {
    pacing->SetBetweenIntTimer(100);  // no interstitial now
    ui->OnPauseBtnClicked();
    Later();
    // With no ad to wait for, the event is raised and the panel closed within this call.
    ui->OnContinueGameplayBtnClicked();
    EXPECT_EQ(Count("onContinueGameplay"), 1);
    EXPECT_FALSE(Shown(ui->pausePanel) || Shown(ui->ingamePanelBG));
}

}  // namespace
