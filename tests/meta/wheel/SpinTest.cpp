/*
 * Tests the prize wheel from the button press through the rewarded ad, the four-second turn and
 * the payout. The fixture wires a controller to eight sectors and to fresh currency and spin-count
 * assets, and records each report along with whether the wheel was turning when it was sent. A
 * test that needs a known sector calls DrawNext before SpinWithAd, because the draw depends on the
 * state of the shared random generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../ads/AdsFixture.h"
#include "app/scenes/ServiceHooks.h"
#include "meta/seams/ServiceSeams.h"
#include "meta/wheel/SpinController.h"
#include "platform/engine/Random.h"

using engine::SceneObject;

namespace {

// Angles and star amounts are paired by position, so -315 pays 80. Apart from 0, each angle has
// its partner to -360 in the list: -45 with -315, -90 with -270, -135 with -225, and -180 with
// itself.
const std::vector<int> kAngles = {0, -45, -90, -135, -180, -225, -270, -315};
const std::vector<int> kStars = {10, 20, 30, 40, 50, 60, 70, 80};

struct Wheel : adstest::AdsFixture {
    meta::CurrencyDataSO* currency = nullptr;
    meta::SpinDataSO* spins = nullptr;
    meta::SpinController* spin = nullptr;
    std::vector<std::string> reports;

    void SetUp() override {
        app::FillServiceSeams();
        meta::seams::Services().sendPostRequest = [this](const std::string& type, int value,
                                                         const std::string& extra) {
            // The recorder reads the spin pointer when a report is sent, not when it is installed,
            // so it may be set up before the controller exists. A report sent before the pointer
            // is assigned would dereference null.
            reports.push_back(type + " " + std::to_string(value) + " [" + extra + "] wheel " + (spin->IsSpinning() ? "turning" : "still"));
        };
        Build();
        currency = engine::Assets::Create<meta::CurrencyDataSO>("CurrencyDataSO");
        currency->Init();
        spins = engine::Assets::Create<meta::SpinDataSO>("SpinDataSO");
        spins->Init();
        engine::BuildScope scope;
        auto* panel = SceneObject::Create("SpinPanel");
        spin = panel->AddBehaviour<meta::SpinController>();
        spin->spinAngles = kAngles;
        spin->spinRewardAmounts = kStars;
        spin->prizeUIDuration = 1.5f;
        spin->currencyDataSO = currency;
        spin->spinDataSO = spins;
        spin->spinCircle = SceneObject::Create("Wheel", panel);
        spin->spinBtn = SceneObject::Create("SpinBtn", panel)->AddBehaviour<ui::Button>();
        spin->prizePopUp = SceneObject::Create("Prize", panel);
        spin->prizePopUpText = spin->prizePopUp->AddBehaviour<ui::TextLabel>();
        spin->prizePopUp->SetActive(false);
    }
    void TearDown() override { meta::seams::Services() = {}; }

    float WheelAngle() const { return spin->spinCircle->transform().LocalEulerAngles().z; }
    // Presses spin and watches the rewarded ad to its payout.
    void SpinWithAd() {
        spin->OnStartSpinBtnClicked();
        ASSERT_TRUE(FullScreenShown());
        run.AdvanceSeconds(5.2);
        Overlay()->Close();
        run.Step();  // the reward arrives at the end of this frame
    }
    // A draw of the sector at `index` from the next Random::Range(0, 8).
    static void DrawNext(int index) {
        // Tries seeds 1, 2, 3 and so on until the first draw gives the wanted sector, then sets
        // that seed again because the trial draw used it up. The index must lie between 0 and 7 or
        // the search never ends, and another draw taken before the wheel's own would shift the
        // result.
        for (std::uint64_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            if (engine::Random::Range(0, 8) == index) {
                engine::Random::InitState(seed);
                return;
            }
        }
    }
};

TEST_F(Wheel, MinusFortyFiveEndsAtMinus1035AfterFourSecondsAndPaysTheMinus315Sector) {
    DrawNext(1);
    SpinWithAd();
    ASSERT_TRUE(spin->IsSpinning());
    // -1035 is two full turns, -720, plus -315. The wheel therefore rests at -315, and the payout
    // follows that resting angle to the last sector's 80 stars, not the drawn index 1, which would
    // give 20.
    EXPECT_EQ(spin->FinalAngle(), -1035);
    // Time is measured from the frame the turn began. The wait is capped at 20 game seconds, so a
    // wheel that never stops fails the test instead of hanging it.
    const double spinStart = engine::Time::GameTimeAsDouble();
    EXPECT_FALSE(spin->spinBtn->Interactable());
    while (spin->IsSpinning() && engine::Time::GameTimeAsDouble() - spinStart < 20) run.Step();
    EXPECT_NEAR(engine::Time::GameTimeAsDouble() - spinStart, 4.0, 0.05);
    EXPECT_FLOAT_EQ(WheelAngle(), -1035);
    EXPECT_FLOAT_EQ(spin->StartAngle(), -315);
    EXPECT_EQ(currency->StarAmount(), 80);
    EXPECT_TRUE(spin->prizePopUp->ActiveSelf());
    EXPECT_EQ(spin->prizePopUpText->Text(), "+80  <sprite=0>");
    EXPECT_TRUE(run.Logs().Contains("Award Amount: 80"));
    EXPECT_TRUE(spin->spinBtn->Interactable());
    // Just longer than the prize duration of 1.5 seconds set in the fixture.
    run.AdvanceSeconds(1.6);
    EXPECT_FALSE(spin->prizePopUp->ActiveSelf());
}

TEST_F(Wheel, EachCompletedAdCountsAndReportsOneSpinBeforeTheWheelStops) {
    SpinWithAd();
    EXPECT_EQ(rewardedInfo->AdTag(), "spin");
    EXPECT_EQ(spins->SpinAmount(), 1);
    EXPECT_EQ(reports, (std::vector<std::string>{"spin 1 [] wheel turning"}));
    spin->OnStartSpinBtnClicked();  // while it turns: the button is off, nothing happens
    EXPECT_FALSE(FullScreenShown());
    // Outlasts the four-second turn, so the button works again for the second spin. No sector is
    // fixed here, since only counts and reports are checked.
    run.AdvanceSeconds(4.5);
    SpinWithAd();
    EXPECT_EQ(spins->SpinAmount(), 2);
    EXPECT_EQ(reports.back(), "spin 2 [] wheel turning");
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(Wheel, AnAdClosedEarlyGivesNoSpinNoCountNoReport) {
    spin->OnStartSpinBtnClicked();
    ASSERT_TRUE(FullScreenShown());
    run.AdvanceSeconds(1);
    Overlay()->Close();
    run.Step(2);
    EXPECT_FALSE(spin->IsSpinning());
    EXPECT_EQ(spins->SpinAmount(), 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Wheel, SectorsThatBreakTheMatchingRulePayNothingAndLeaveTheButtonUsable) {
    // The partner of -40 would be -320, which is not in the list, so nothing matches where the
    // wheel stops. The turn must still end normally, with no stars, no pop-up and the button back
    // on.
    spin->spinAngles = {0, -40, -90, -135, -180, -225, -270, -315};  // -40 rests at -320
    DrawNext(1);
    SpinWithAd();
    run.AdvanceSeconds(4.2);
    EXPECT_FALSE(spin->IsSpinning());
    EXPECT_TRUE(run.Logs().Contains("[SpinController] No sector matches the resting angle -320"));
    EXPECT_EQ(currency->StarAmount(), 0);
    EXPECT_FALSE(spin->prizePopUp->ActiveSelf());
    EXPECT_TRUE(spin->spinBtn->Interactable());
}

TEST_F(Wheel, TheSmoothStepStartsAndEndsAtRest) {
    EXPECT_FLOAT_EQ(meta::SpinController::Progress(0), 0);
    EXPECT_FLOAT_EQ(meta::SpinController::Progress(2), 0.5f);
    EXPECT_FLOAT_EQ(meta::SpinController::Progress(4), 1);
    EXPECT_FLOAT_EQ(meta::SpinController::Progress(5), 1);
    // At 0.2 of 4 seconds a steady turn would already be at 0.05. The smooth-step curve 3x^2 -
    // 2x^3 gives about 0.007 there, so this bound demands a gentle start.
    EXPECT_LT(meta::SpinController::Progress(0.2f), 0.01f);
}

// Leaving the wheel mid-turn (BACK or Escape close the panel, Play unloads its scene): the prize is
// paid once, there and then; reopening the wheel pays nothing more.
struct WheelLeftMidTurn : Wheel, ::testing::WithParamInterface<bool> {};

TEST_P(WheelLeftMidTurn, PaysThePrizeExactlyOnce) {
    const bool destroyed = GetParam();
    DrawNext(1);
    SpinWithAd();
    run.AdvanceSeconds(1);
    ASSERT_TRUE(spin->IsSpinning());
    // Fetched while the controller is alive, since one of the two branches destroys it together
    // with its panel.
    SceneObject* panel = spin->Owner();
    if (destroyed) {
        engine::Destroy(panel);
    } else {
        panel->SetActive(false);
    }
    run.Step();
    EXPECT_EQ(currency->StarAmount(), 80);
    EXPECT_EQ(run.Logs().Count("Award Amount: 80"), 1);
    // After destruction neither the controller nor the panel may be touched. The balance could
    // still be checked above because the currency asset is separate from the panel.
    if (destroyed) return;
    EXPECT_FALSE(spin->IsSpinning());
    EXPECT_FLOAT_EQ(WheelAngle(), -1035);
    panel->SetActive(true);
    // Longer than a whole turn, so a spin that resumed on reopening would have time to pay again.
    // The count below matches any award text, not just 80, to catch a second payout of another
    // size.
    run.AdvanceSeconds(5);
    EXPECT_EQ(currency->StarAmount(), 80);
    EXPECT_EQ(run.Logs().Count("Award Amount: "), 1);
    EXPECT_FALSE(spin->prizePopUp->ActiveSelf());
    EXPECT_TRUE(spin->spinBtn->Interactable());
    SpinWithAd();  // the next spin starts from where the last one rests
    EXPECT_FLOAT_EQ(spin->StartAngle(), -315);
}

// Names the two runs after the parameter: false closes the panel, true destroys it.
INSTANTIATE_TEST_SUITE_P(ClosedOrUnloaded, WheelLeftMidTurn, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Unloaded" : "Closed"; });

}  // namespace
