/*
 * Fits the invitation to the screen, fills its texts with the game's title and wires its two
 * buttons. Awake adapts the layout once, Start writes the texts, and OnEnable and OnDisable attach
 * and detach the button listeners in pairs. Showing and hiding only switch the canvas, so the
 * listeners stay attached while the popup is hidden.
 */
#include "rewards/PlumoAppRedirectionPopup.h"

#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Screen.h"

namespace rewards {

std::string PlumoAppRedirectionPopup::GameTitle(const std::string& productName, char separator) {
    // Without a separator find gives npos and substr keeps the whole name. With '-', "Block Run -
    // Puzzle" is cut to "Block Run " and then trimmed to "Block Run".
    std::string title = productName.substr(0, productName.find(separator));
    const char* space = " \t\r\n\f\v";
    auto first = title.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return title.substr(first, title.find_last_not_of(space) - first + 1);
}

void PlumoAppRedirectionPopup::Awake() {
    auto orientation = engine::Screen::Orientation();
    if (orientation != engine::ScreenOrientation::LandscapeLeft && orientation != engine::ScreenOrientation::LandscapeRight)
        return;
    if (auto* rect = contentOuter.Get()) {
        // Width and height trade places, so a frame of 900 by 1600 becomes 1600 by 900.
        engine::Vector2 size = rect->SizeDelta();
        rect->SetSizeDelta({size.y, size.x});
    }
    if (auto* scaler = canvasScaler.Get()) std::swap(scaler->referenceResolution.x, scaler->referenceResolution.y);
    if (auto* top = topBackgroundImage.Get()) top->SetSprite(landscapeTopBackgroundSprite);
    if (auto* frame = contentOuterImage.Get()) frame->pixelsPerUnitMultiplier = 0.75f;
}

void PlumoAppRedirectionPopup::OnEnable() {
    // The ids are kept because OnDisable needs them to remove these same listeners.
    if (auto* button = redirectButton.Get()) redirectListener_ = button->onClick.AddListener([this] { OnRedirectButtonClick(); });
    if (auto* button = closeButton.Get()) closeListener_ = button->onClick.AddListener([this] { HidePopup(); });
}

void PlumoAppRedirectionPopup::OnDisable() {
    if (auto* button = redirectButton.Get()) button->onClick.RemoveListener(redirectListener_);
    if (auto* button = closeButton.Get()) button->onClick.RemoveListener(closeListener_);
}

void PlumoAppRedirectionPopup::ShowPopup() {
    if (auto* c = canvas.Get()) c->SetEnabled(true);
}

void PlumoAppRedirectionPopup::HidePopup() {
    if (auto* c = canvas.Get()) c->SetEnabled(false);
    // Raised even when there is no canvas to switch off.
    if (onPlumoAppRedirectionPopupHide) onPlumoAppRedirectionPopupHide->Invoke();
}

void PlumoAppRedirectionPopup::OnRedirectButtonClick() {
    engine::Application::OpenURL(plumoAppRedirectionData->AndroidLink());
    engine::Application::Quit();
}

void PlumoAppRedirectionPopup::SetText() {
    std::string title = GameTitle(engine::Application::ProductName(), splitGameTitleAt);
    if (auto* t = titleText.Get()) t->SetText("Do you want to earn money while playing " + title + "?");
    if (auto* d = descriptionText.Get())
        d->SetText("Download Plumo Rewards now to earn by playing " + title + " and similar multiple games.");
}

}  // namespace rewards
