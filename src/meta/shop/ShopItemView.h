#pragma once
// One item of the shop: its button, the skin picture, and a look for each state.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/events/BaseGameEvent.h"

namespace meta {

class ShopItemView : public engine::Behaviour {
public:
    enum class ButtonState { Locked = 0, Unlocked = 1, Selected = 2, Rewarded = 3 };

    NonOwning<Norra::Toolbox::IntGameEvent*> onShopItemClicked = nullptr;
    engine::Ref<ui::Button> btn;
    int Index = 0;
    engine::Ref<ui::Image> LockedIcon;
    engine::Ref<ui::TextLabel> PriceText;
    engine::Ref<engine::SceneObject> PriceUI;
    engine::Ref<engine::SceneObject> RewardedUI;
    engine::Ref<ui::Image> SelectedBgImage;
    engine::Ref<ui::Image> UnlockedIcon;
    ButtonState State = ButtonState::Locked;

    // Binds the button to raising onShopItemClicked with Index.
    void Start() override;
    void SetItemState(ButtonState state);

private:
    void LockedLook();
    void UnlockedLook();
};

}  // namespace meta
