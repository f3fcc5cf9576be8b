/*
 * Finds the link under a press in the label's text layout and opens the link's identifier as its
 * address.
 */
#include "startup/popups/HyperLinkController.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace startup {

void HyperLinkController::Awake() {
    ContentText = GetBehaviour<ui::TextLabel>();
    // Runs after the label is fetched, because overrides write to ContentText.
    SetContentText();
}

void HyperLinkController::SetContentText() { engine::Log::Warning("Text content not set from script"); }

void HyperLinkController::OnPointerDown(ui::PointerEventData& eventData) {
    engine::Log::Info("OnPointerDown");
    if (!ContentText) return;
    const int index = ContentText->FindIntersectingLink(eventData.position, eventData.pressEventCamera);
    // A negative index means no link was hit and must be caught before the cast to size_t.
    if (index < 0) return;
    const std::string id = ContentText->GetTextInfo().linkInfo[static_cast<size_t>(index)].GetLinkID();
    if (id.empty()) return;
    engine::Log::InfoFormat("Open link {0}", id);
    engine::Application::OpenURL(id);
}

}  // namespace startup
