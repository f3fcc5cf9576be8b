/*
 * Runs a spin from the button to the payout. A click asks for the ad, its reward calls StartSpin
 * to draw the target, Update turns the wheel each frame, and FinishSpin sets it to rest and calls
 * Award. _canSpin is true while a spin is running, which blocks a second one and tells OnDisable
 * that a prize is still due. _startAngle carries the resting angle into the next spin and is also
 * what Award looks up.
 */
#include "meta/wheel/SpinController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "meta/seams/ServiceSeams.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "rewards/gate/InternetController.h"
#include "toolbox/internet/InternetChecker.h"

namespace meta {

using engine::Log;

void SpinController::OnEnable() {
    if (auto* checker = Norra::Toolbox::InternetChecker::Instance()) checker->CheckPings();
}

void SpinController::OnStartSpinBtnClicked() {
    if (onClickedButton) onClickedButton->Invoke();
    if (_canSpin || (spinBtn && !spinBtn->Interactable())) return;
    auto showAd = [this] { seams::ShowRewardedVideo("spin", [this] { StartSpin(); }); };
    if (auto* gate = rewards::InternetController::Instance()) {
        gate->CheckConnectionByPlayerToken(showAd);
    } else {
        showAd();
    }
}

void SpinController::StartSpin() {
    if (_canSpin || spinAngles.empty()) return;  // one spin at a time
    if (spinBtn) spinBtn->SetInteractable(false);
    _currentLerpRotationTime = 0;
    const int r = spinAngles[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spinAngles.size())))];
    // With 3 full turns and a drawn entry of -90 the target is -(1080 - 90) = -990.
    _finalAngle = -(fullTurnAmount * 360 + r);
    _canSpin = true;
    // Counted before the report, so the number sent includes this spin.
    spinDataSO->SetSpinAmount(spinDataSO->SpinAmount() + 1);
    seams::SendPostRequest("spin", spinDataSO->SpinAmount(), "");
}

// Speed is zero at both ends. At t = 1 the wheel has made about 0.10 of its way, at t = 2 exactly
// half.
float SpinController::Progress(float t) {
    const float u = t / kSpinSeconds;
    return std::clamp(u * u * u * (u * (6 * u - 15) + 10), 0.f, 1.f);
}

void SpinController::Update() {
    if (!_canSpin) return;
    float t = _currentLerpRotationTime + engine::Time::DeltaTime();
    _currentLerpRotationTime = t;
    // The wheel's turn as 0 ... 360.
    float current = spinCircle ? std::fmod(spinCircle->transform().EulerAngles().z, 360.f) : 0;
    // fmod keeps the sign, so -90 becomes 270 here.
    if (current < 0) current += 360;
    const bool ended = t > kSpinSeconds || std::fabs(current - static_cast<float>(_finalAngle)) < 3;
    if (ended) {
        FinishSpin(true);
        return;
    }
    TurnTo(t);
}

void SpinController::TurnTo(float t) {
    if (!spinCircle) return;
    // From -270 to -990, half progress gives -270 - 720 * 0.5 = -630.
    const float z = _startAngle + (static_cast<float>(_finalAngle) - _startAngle) * Progress(t);
    spinCircle->transform().SetLocalEulerAngles({0, 0, z});
}

void SpinController::FinishSpin(bool showPrize) {
    _currentLerpRotationTime = kSpinSeconds;
    _canSpin = false;
    if (spinBtn) spinBtn->SetInteractable(true);
    // Must run before _startAngle is replaced, since TurnTo still measures from the old one.
    // Progress is 1 at this time, so the wheel lands on _finalAngle even if the spin was cut
    // short.
    TurnTo(kSpinSeconds);
    // The remainder keeps the sign of the dividend: -990 rests at -270, and that sector's stars
    // are paid.
    _startAngle = static_cast<float>(_finalAngle % 360);
    Award(showPrize);
}

void SpinController::OnDisable() {
    // A spin that has started is paid even when the panel closes or its scene unloads mid-turn.
    if (_canSpin) FinishSpin(false);
    // With the delayed call cancelled nothing else would hide the popup, so it is hidden here.
    CancelInvoke(kHidePrize);
    if (prizePopUp) prizePopUp->SetActive(false);
}

bool SpinController::RewardFor(int angle, int& amount) const {
    // The shortest length limits the search, so an angle without an amount is never matched.
    const size_t n = std::min<size_t>({8, spinAngles.size(), spinRewardAmounts.size()});
    for (size_t i = 0; i < n; ++i)
        if (std::abs(angle - spinAngles[i]) <= 2) {
            amount = spinRewardAmounts[i];
            return true;
        }
    return false;
}

void SpinController::Award(bool showPrize) {
    const int angle = static_cast<int>(_startAngle);
    int a = 0;
    if (!RewardFor(angle, a)) {
        Log::Error("[SpinController] No sector matches the resting angle " + std::to_string(angle));
        return;
    }
    if (showPrize && prizePopUpText) prizePopUpText->SetText(kPrizePrefix + std::to_string(a) + kPrizeSuffix);
    if (showPrize && prizePopUp) {
        prizePopUp->SetActive(true);
        // Drops a hide still pending from an earlier prize, which would close this popup too soon.
        CancelInvoke(kHidePrize);
        Invoke(kHidePrize, [popup = prizePopUp] {
            if (popup) popup->SetActive(false);
        }, prizeUIDuration);
    }
    currencyDataSO->SetStarAmount(currencyDataSO->StarAmount() + a);
    Log::Info("Award Amount: " + std::to_string(a));
}

}  // namespace meta
