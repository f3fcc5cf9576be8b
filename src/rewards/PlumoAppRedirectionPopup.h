#pragma once
// The full-screen invitation to install the companion rewards app: its button opens the store
// page and closes the game, the close button hides it. Landscape screens turn its frame.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "rewards/PlumoAppRedirectionData.h"
#include "toolbox/events/GameEvent.h"

namespace rewards {

class PlumoAppRedirectionPopup : public engine::Behaviour {
public:
    NonOwning<PlumoAppRedirectionData*> plumoAppRedirectionData = nullptr;
    char splitGameTitleAt = '-';
    engine::Ref<ui::Canvas> canvas;
    engine::Ref<ui::CanvasScaler> canvasScaler;
    engine::Ref<ui::RectTransform> contentOuter;
    engine::Ref<ui::Image> contentOuterImage;
    engine::Ref<ui::Image> topBackgroundImage;
    render::SpritePtr landscapeTopBackgroundSprite;
    engine::Ref<ui::TextLabel> titleText;
    engine::Ref<ui::TextLabel> descriptionText;
    engine::Ref<ui::Button> redirectButton;
    engine::Ref<ui::Button> closeButton;
    NonOwning<Norra::Toolbox::GameEvent*> onPlumoAppRedirectionPopupHide = nullptr;

    void Awake() override;
    void Start() override { SetText(); }
    void OnEnable() override;
    void OnDisable() override;

    void ShowPopup();
    // Hides the popup and raises onPlumoAppRedirectionPopupHide.
    void HidePopup();
    // Opens the companion's store page, then quits the game.
    void OnRedirectButtonClick();
    void SetText();

    // The product name's part before the separator, trimmed.
    static std::string GameTitle(const std::string& productName, char separator);

private:
    int redirectListener_ = -1;
    int closeListener_ = -1;
};

}  // namespace rewards
