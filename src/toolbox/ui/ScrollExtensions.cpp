/*
 * Works out scroll positions by bringing boxes into the viewport's local space, and reads pointer
 * hits from the event system. ScrollToCenter only returns a position; the caller has to apply it.
 * BoundsIn overwrites the shared Corners on each call.
 */
#include "toolbox/ui/ScrollExtensions.h"

#include <algorithm>

#include "platform/engine/Math.h"
#include "platform/ui/EventSystem.h"

namespace Norra::Toolbox {

engine::Vector3 ScrollExtensions::Corners[4];

engine::Rect ScrollExtensions::BoundsIn(const ui::RectTransform& rect, const ui::RectTransform& space) {
    rect.GetWorldCorners(Corners);
    const engine::Affine2D toSpace = space.transform().WorldMatrix().Inverse();
    // Taking the extremes over all four corners makes the box enclose a rectangle that is rotated
    // relative to space.
    engine::Vector2 lo = toSpace.Apply(Corners[0]), hi = lo;
    for (const engine::Vector3& c : Corners) {
        const engine::Vector2 p = toSpace.Apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float ScrollExtensions::ScrollToCenter(const ui::ScrollRect& scrollRect, const ui::RectTransform& target, ui::Axis axis) {
    const ui::RectTransform& view = *scrollRect.ViewRect();
    const bool horizontal = axis == ui::Axis::Horizontal;
    const engine::Rect viewRect = view.GetRect();
    const engine::Vector2 targetCentre = BoundsIn(target, view).Center();
    const float d = horizontal ? viewRect.Center().x - targetCentre.x : viewRect.Center().y - targetCentre.y;
    const engine::Rect content = scrollRect.content ? BoundsIn(*scrollRect.content, view) : engine::Rect{};
    const float hidden = horizontal ? content.width - viewRect.width : content.height - viewRect.height;
    const float current = horizontal ? scrollRect.HorizontalNormalizedPosition() : scrollRect.VerticalNormalizedPosition();
    // Without content the box is empty and hidden is not positive, so that case ends here too,
    // before the division.
    if (hidden <= 1e-4f) return engine::Mathf::Clamp01(current);
    // With a view 300 wide and content 900 wide, hidden is 600; a target centred 150 to the right
    // gives d -150 and moves 0.5 to 0.75.
    return engine::Mathf::Clamp01(current - d / hidden);
}

bool TouchHelper::IsPointerOverUIObject() { return !ui::EventSystem::RaycastAllAtPointer().empty(); }

std::vector<std::string> TouchHelper::GetTagPointerOverUIObject() {
    std::vector<std::string> tags;
    for (const ui::RaycastResult& hit : ui::EventSystem::RaycastAllAtPointer())
        if (hit.object) tags.push_back(hit.object->Tag());
    return tags;
}

}  // namespace Norra::Toolbox
