#pragma once
// Scroll views and pointers: the scroll position that centres a child, and what UI elements lie
// under the pointer. Main thread only: ScrollExtensions shares one scratch array of corners.

#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace Norra::Toolbox {

class ScrollExtensions {
public:
    static engine::Vector3 Corners[4];
    // The normalised position (0 ... 1) along `axis` that centres `target` in the viewport;
    // the current position when the content does not overflow the viewport.
    static float ScrollToCenter(const ui::ScrollRect& scrollRect, const ui::RectTransform& target, ui::Axis axis);
    // The box of `rect` in the local space of `space`.
    static engine::Rect BoundsIn(const ui::RectTransform& rect, const ui::RectTransform& space);
};

class TouchHelper {
public:
    static bool IsPointerOverUIObject();
    // The tags of every UI object under the pointer, topmost first.
    static std::vector<std::string> GetTagPointerOverUIObject();
};

}  // namespace Norra::Toolbox
