/*
 * Sizes the element to the safe area's height less topHeight and bottomHeight, once at start. One
 * branch also rescales the element; the other takes the canvas's width. Both work from the current
 * position, so each further call moves the element down by topHeight again.
 */
#include "toolbox/ui/UIElementResizer.h"

#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"

namespace Norra::Toolbox {

namespace {
constexpr float kRatio = 1.7777778f;  // 16 : 9
}

void UIElementResizer::Start() { Resize(); }

void UIElementResizer::Resize() {
    _rect = ui::RectTransform::Of(Owner());
    if (!referenceCanvas) {
        engine::Log::Warning("[UIElementResizer] referenceCanvas is not set on " + Name());
        return;
    }
    _canvasScaleFactor = referenceCanvas->transform().LocalScale().x;
    const float f = _canvasScaleFactor;
    const float H = engine::Screen::SafeArea().height;
    const float Ws = static_cast<float>(engine::Screen::Width());
    if (f <= 0 || H <= 0 || Ws <= 0) return;
    const float a = Ws / ReferenceWidth * 0.66f;
    engine::Vector2 position = _rect->AnchoredPosition();
    position.y -= topHeight;
    if (kRatio / (H / a / Ws) > 1 && Ws >= 1081) {
        const engine::Vector3 s = _rect->transform().LocalScale();
        const engine::Vector3 scaled{a * (s.x / f), a * (s.y / f), a * (s.z / f)};
        _rect->transform().SetLocalScale(scaled);
        _rect->SetAnchoredPosition(position);
        const float b = scaled.x;
        // The size is in the element's own scaled units, so the margins are divided by its new
        // scale.
        _rect->SetSizeDelta({_rect->SizeDelta().x, H / a - topHeight / b - bottomHeight / b});
    } else {
        _rect->SetAnchoredPosition(position);
        // A safe height of 2000 at f 2 with margins 100 and 50 gives 1000 - 150 = 850.
        _rect->SetSizeDelta({referenceCanvas->Size().x, H / f - topHeight - bottomHeight});
    }
}

}  // namespace Norra::Toolbox
