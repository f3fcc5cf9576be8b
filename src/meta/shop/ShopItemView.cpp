/*
 * Shows one shop item in the look of its state and reports clicks on it. SetItemState records the
 * state, starts from the full locked or unlocked look and then changes the parts in which Rewarded
 * and Selected differ. A part whose reference is unset is skipped.
 */
#include "meta/shop/ShopItemView.h"

namespace meta {

namespace {
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
template <class T>
void Show(const engine::Ref<T>& part, bool shown) {
    if (part) part->Owner()->SetActive(shown);
}
}  // namespace

void ShopItemView::Start() {
    if (!btn) return;
    // Index is read at the click, not at binding, so it may still be assigned after this has run.
    btn->onClick.AddConfigured(this, [this] {
        if (onShopItemClicked) onShopItemClicked->Invoke(Index);
    });
}

void ShopItemView::LockedLook() {
    Show(SelectedBgImage, false);
    Show(UnlockedIcon, false);
    Show(LockedIcon, true);
    Show(PriceUI, true);
}

void ShopItemView::UnlockedLook() {
    Show(SelectedBgImage, false);
    Show(LockedIcon, false);
    Show(PriceUI, false);
    Show(RewardedUI, false);
    Show(UnlockedIcon, true);
}

void ShopItemView::SetItemState(ButtonState state) {
    State = state;
    switch (state) {
        case ButtonState::Unlocked:
            UnlockedLook();
            break;
        case ButtonState::Selected:
            UnlockedLook();
            Show(SelectedBgImage, true);
            break;
        case ButtonState::Rewarded:
            LockedLook();
            // LockedLook has just switched the price on; RewardedUI takes its place.
            Show(PriceUI, false);
            Show(RewardedUI, true);
            break;
        default:
            LockedLook();
            break;
    }
}

}  // namespace meta
