#pragma once
// A text label with tappable links: a press on a link opens its address in the browser.

#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"

namespace startup {

class HyperLinkController : public engine::Behaviour, public ui::IPointerDownHandler {
public:
    NonOwning<ui::TextLabel*> ContentText = nullptr;

    // Takes the label on its own object, then sets its text.
    void Awake() override;
    // The base only warns; views set the label's text.
    virtual void SetContentText();
    // Opens the address of the link under the press, if there is one with an address.
    void OnPointerDown(ui::PointerEventData& eventData) override;
};

}  // namespace startup
