/*
 * Writes the balance at once on enabling, then animates currentAmount, the number on show, toward
 * later balances.
 */
#include "meta/currency/StarAmountView.h"

namespace meta {

void StarAmountView::OnEnable() {
    currentAmount = currencyDataSO->StarAmount();
    Write();
}

void StarAmountView::OnDisable() { roll_.Kill(); }

void StarAmountView::UpdateStarAmountUI() {
    // Killing the old roll keeps two tweens from writing currentAmount together; the new one
    // starts from the number on show, even mid-roll.
    roll_.Kill();
    roll_ = tween::Tween::To([this] { return currentAmount; }, [this](int v) { currentAmount = v; },
                             currencyDataSO->StarAmount(), animDuration)
                .SetTarget(static_cast<const engine::Object*>(this))
                .OnUpdate([this] { Write(); });
}

void StarAmountView::Write() {
    if (startAmountText) startAmountText->SetText(preText + std::to_string(currentAmount) + postText);
}

}  // namespace meta
