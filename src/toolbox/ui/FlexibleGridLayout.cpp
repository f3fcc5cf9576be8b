/*
 * Places children in wrapping rows, run from the vertical input step when the signature of the
 * inputs differs from the kept one. Layout first collects positions in a list, shifting each row
 * sideways when it closes, and writes them to the children only once the total height is known,
 * because vertical alignment needs it. Left and upper alignments match none of the four alignment
 * tests and shift by 0.
 */
#include "toolbox/ui/FlexibleGridLayout.h"

#include <vector>

#include "platform/engine/Log.h"

namespace Norra::Toolbox {

using ui::TextAnchor;

bool FlexibleGridLayout::IsCenterAlign() const {
    return childAlignment == TextAnchor::UpperCenter || childAlignment == TextAnchor::MiddleCenter ||
           childAlignment == TextAnchor::LowerCenter;
}
bool FlexibleGridLayout::IsRightAlign() const {
    return childAlignment == TextAnchor::UpperRight || childAlignment == TextAnchor::MiddleRight ||
           childAlignment == TextAnchor::LowerRight;
}
bool FlexibleGridLayout::IsMiddleAlign() const {
    return childAlignment == TextAnchor::MiddleLeft || childAlignment == TextAnchor::MiddleCenter ||
           childAlignment == TextAnchor::MiddleRight;
}
bool FlexibleGridLayout::IsLowerAlign() const {
    return childAlignment == TextAnchor::LowerLeft || childAlignment == TextAnchor::LowerCenter ||
           childAlignment == TextAnchor::LowerRight;
}

void FlexibleGridLayout::CalculateLayoutInputVertical() {
    // An input that Layout reads must be added here, or changing it alone would leave the old
    // positions in place. The empty signature kept at the start differs from this one, so the
    // first pass lays out.
    LayoutSignature now;
    now.Add(GetRectTransform()->Size());
    now.Add(static_cast<float>(constraints));
    now.Add(static_cast<float>(constraintsCount));
    now.Add(static_cast<float>(childAlignment));
    now.Add({padding.left, padding.right});
    now.Add({padding.top, padding.bottom});
    for (ui::RectTransform* child : rectChildren) now.Add(child);
    if (now.Changed(last_)) Layout();
}

void FlexibleGridLayout::Layout() {
    ++layoutCount_;
    const ui::Rect rect = GetRectTransform()->GetRect();
    const float width = rect.width, height = rect.height;
    int perRow = constraintsCount;
    if (constraints == Constraint::FixedColumns && perRow < 1) {
        if (!warned_) engine::Log::Warning("[FlexibleGridLayout] constraintsCount must be at least 1; one item per row");
        warned_ = true;
        perRow = 1;
    }
    struct Placed {
        ui::RectTransform* rect;
        float x, y;
    };
    std::vector<Placed> placed;
    placed.reserve(rectChildren.size());
    size_t rowStart = 0;
    float x = padding.left - padding.right, y = padding.top - padding.bottom;
    int n = 0;
    // Shifts the children placed since rowStart, then moves rowStart past them so that no row is
    // shifted twice. In a width of 300, a centred row of 220 moves by 40 and a right-aligned one
    // by 80.
    auto alignRow = [&](float rowWidth) {
        const float shift = IsCenterAlign() ? (width - rowWidth) / 2 : IsRightAlign() ? width - rowWidth : 0;
        for (size_t i = rowStart; i < placed.size(); ++i) placed[i].x += shift;
        rowStart = placed.size();
    };
    for (size_t i = 0; i < rectChildren.size(); ++i) {
        ui::RectTransform* child = rectChildren[i];
        const engine::Vector2 size = child->Size();
        // A child that does not fit an empty row stays in it: breaking would leave the row empty.
        const bool full = constraints == Constraint::FixedColumns ? n >= perRow : width - padding.right < x + size.x;
        // With width 300, side paddings of 10 and children 100 wide, the second child fits, as 110
        // + 100 is within 290, but the third would reach 320 and opens a new row.
        if (full && n > 0) {
            alignRow(x);
            n = 0;
            y += size.y + padding.top - padding.bottom;
            x = padding.left - padding.right;
        }
        placed.push_back({child, x, y});
        if (i + 1 == rectChildren.size()) y += size.y + padding.top - padding.bottom;
        ++n;
        x += size.x + padding.left;
    }
    // The loop closes a row only when another child follows, so the last row is aligned here.
    alignRow(x);
    const float drop = IsMiddleAlign() ? (height - y) / 2 : IsLowerAlign() ? height - y : 0;
    for (Placed& p : placed) {
        SetChildAlongAxis(p.rect, 0, p.x);
        SetChildAlongAxis(p.rect, 1, p.y + drop);
    }
    SetLayoutInput(1, y);
}

}  // namespace Norra::Toolbox
