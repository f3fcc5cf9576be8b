#pragma once
// Fits a panel to the device's safe area (the screen without its notch and rounded corners):
// its anchors become the safe area's share of its parent, once, when it is first created. The
// strip that its canvas keeps clear at the bottom (a banner's) is left out too.
// SafeAreaHelper answers the margins that the safe area leaves.

#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"

namespace Norra::Toolbox {

class SafeArea : public engine::Behaviour {
public:
    void Awake() override;
    void ApplySafeArea();

private:
    ui::RectTransform* _panel = nullptr;
};

class SafeAreaHelper {
public:
    // Screen height minus the top edge of the safe area; the unit form divides by the height.
    static float GetTopMarginPx();
    static float GetTopMarginUnit();
    // The safe area's bottom edge above the screen's bottom, in the same terms.
    static float GetBottomMarginPx();
    static float GetBottomMarginUnit();
};

}  // namespace Norra::Toolbox
