#pragma once
// What the back key (Escape, and Android's back button, which SDL reports the same way) does: it
// acts on the topmost shown target. A target in the UI (the back or close button of the open
// panel) is tapped as a finger would tap it, so whatever lies over it (a fade, an ad) takes the
// press instead. A target outside the UI (a scene's way out) runs `onBack` when no UI element
// covers the middle of the screen; the UI's targets come first, then the one enabled last.
//
//   closeButton->Owner()->AddBehaviour<ui::BackKeyTarget>();
//   runObject->AddBehaviour<ui::BackKeyTarget>()->onBack.AddListener([] { LeaveRun(); });

#include "platform/engine/Behaviour.h"
#include "platform/engine/Response.h"

namespace ui {

class BackKeyTarget : public engine::Behaviour {
public:
    // Run for a target outside the UI.
    engine::Response<> onBack;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ui
