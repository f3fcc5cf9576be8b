/*
 * Measures and places the children of layout groups, and fits objects to their content. A rebuild
 * walks the tree from the top, and ApplyLayout runs the steps on each object: the horizontal
 * input, the width, the horizontal placing, then the same for the vertical axis. The horizontal
 * input also fills `rectChildren`, which the later steps read, so it must run first. Positions are
 * worked out as distances from the left and top edges, and SetChildAlongAxis turns them into
 * anchored positions.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Parts.h"
#include "platform/ui/TextLabel.h"

namespace ui {

namespace {

float& On(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float On(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
// Rounds up, so 7 items in lines of 3 need 3 lines. A divisor of zero or less returns `a`, as if
// it were 1.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
// Cells of `cell` with gaps of `gap` in `available`: at least one, at most 2^30 (also when a
// step is not positive).
int CellsThatFit(float available, float cell, float gap) {
    constexpr int kMost = 1 << 30;
    // Written as a negated test so that NaN takes this branch too.
    if (!(cell + gap > 0)) return kMost;
    // The last cell needs no gap after it, so one gap is added to the space: 320 units hold three
    // cells of 100 with gaps of 10, as 330 / 110 is 3. The 0.001 keeps rounding errors from losing
    // a cell that just fits.
    const float fit = std::floor((available + gap + 0.001f) / (cell + gap));
    if (!(fit >= 1)) return 1;
    // Compared as a float before the cast, because converting a float too large for int is
    // undefined. The 2^30 limit also leaves CeilDiv room to add the item count without
    // overflowing.
    return fit >= static_cast<float>(kMost) ? kMost : static_cast<int>(fit);
}

}  // namespace

// Collects the direct children that take part, in sibling order, which becomes the layout order.
// The list is rebuilt at each pass, so children added, hidden or removed since the last one are
// accounted for. A disabled LayoutElement cannot opt its child out.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren.clear();
    engine::SceneObject* owner = Owner();
    for (int i = 0; i < owner->ChildCount(); ++i) {
        engine::SceneObject* child = owner->GetChild(i);
        if (!child->ActiveSelf()) continue;
        auto* rect = child->GetBehaviour<RectTransform>();
        if (!rect) continue;
        auto* element = child->GetBehaviour<LayoutElement>();
        if (element && element->Enabled() && element->ignoreLayout) continue;
        rectChildren.push_back(rect);
    }
}

// Reads the alignment's number as a cell in a table of three columns, giving 0, 0.5 or 1 for each
// axis: 5 is column 2 of row 1, so 1 across and 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// The space needed comes without padding, which is added here. With a width of 400, padding of 10
// on each side and 280 needed, 100 is left over, so centred content starts at 60. Content that is
// too large gives a negative surplus, and any alignment but the first moves its start back past
// the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    float available = On(GetRectTransform()->Size(), axis);
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Moves the child without resizing it, taking its size delta as its size.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
    SetChildAlongAxis(rect, axis, pos, On(rect->SizeDelta(), axis));
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    if (!rect) return;
    // With both anchors on the parent's top left corner, the size delta is the child's plain size
    // and the position counts from that corner.
    rect->SetAnchors({0, 1}, {0, 1});
    Vector2 delta = rect->SizeDelta();
    On(delta, axis) = size;
    rect->SetSizeDelta(delta);
    Vector2 p = rect->AnchoredPosition();
    float pivot = On(rect->Pivot(), axis);
    // The anchored position is that of the pivot, and y points up while `pos` counts down from the
    // top. For pos 20, size 100 and pivot 0.5, x is 70 and y is -70.
    On(p, axis) = axis == 0 ? pos + size * pivot : -pos - size * (1 - pivot);
    rect->SetAnchoredPosition(p);
}

float LayoutGroup::SizeOf(const RectTransform* rect, int axis) { return On(rect->Size(), axis); }

// --- Horizontal and vertical ---------------------------------------------------------------

float HorizontalOrVerticalLayoutGroup::ChildSize(const RectTransform* rect, int axis) const {
    if (auto* element = rect->GetBehaviour<LayoutElement>(); element && element->Enabled()) {
        float preferred = axis == 0 ? element->preferredWidth : element->preferredHeight;
        // A negative preferred size means unset, while 0 is a real size. The preferred size counts
        // only where the group controls that axis; otherwise the child keeps its present one.
        if (preferred >= 0 && (axis == 0 ? childControlWidth : childControlHeight)) return preferred;
    }
    return SizeOf(rect, axis);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call has to come first: it fills the list of children that is summed next.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalculateAlongAxis(0);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalculateAlongAxis(0);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputVertical() { CalculateAlongAxis(1); }
void HorizontalOrVerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }
void HorizontalOrVerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(int axis) {
    float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
    // True for the axis across the stacking direction: the width of a vertical group or the height
    // of a horizontal one. There the largest child decides; along the stack the sizes add up.
    bool alongOtherAxis = vertical_ != (axis == 1);
    float total = pad;
    for (RectTransform* child : rectChildren) {
        float size = ChildSize(child, axis);
        total = alongOtherAxis ? std::max(total, size + pad) : total + size + spacing;
    }
    // The loop adds a gap after each child, so the last one is taken off. Three children of 100
    // with spacing 10 and padding 20 make 340. An empty group keeps just its padding.
    if (!alongOtherAxis && !rectChildren.empty()) total -= spacing;
    SetLayoutInput(axis, total);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    float size = On(GetRectTransform()->Size(), axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
    bool alongOtherAxis = vertical_ != (axis == 1);
    if (alongOtherAxis) {
        float inner = size - pad;
        for (RectTransform* child : rectChildren) {
            float own = ChildSize(child, axis);
            // Across the stack, a controlled child fills the inner space when expanding and is
            // otherwise cut to fit it: 400 in an inner 300 becomes 300. A child that is not
            // controlled keeps its size, even if it sticks out.
            float space = control ? (expand ? inner : std::min(own, inner)) : own;
            float start = GetStartOffset(axis, space);
            if (control) SetChildAlongAxis(child, axis, start, space);
            else SetChildAlongAxis(child, axis, start + (space - own) * GetAlignmentOnAxis(axis));
        }
        return;
    }
    float preferred = axis == 0 ? PreferredWidth() : PreferredHeight();
    // The preferred size includes the padding, which GetStartOffset adds again, so it is taken off
    // here. The matching input step must have run before, or the block is aligned by an old total.
    float pos = GetStartOffset(axis, preferred - pad);
    for (RectTransform* child : rectChildren) {
        float own = ChildSize(child, axis);
        if (control) SetChildAlongAxis(child, axis, pos, own);
        else SetChildAlongAxis(child, axis, pos);
        pos += own + spacing;
    }
}

// --- Grid ----------------------------------------------------------------------------------

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(rectChildren.size());
    // The width is not settled yet at this step, so a grid without a fixed count asks for a
    // roughly square shape: 10 children ask for 4 columns.
    int columns = constraint == Constraint::FixedColumnCount ? constraintCount
                  : constraint == Constraint::FixedRowCount  ? CeilDiv(n, constraintCount)
                                                             : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    SetLayoutInput(0, padding.Horizontal() + (cellSize.x + spacing.x) * static_cast<float>(columns) - spacing.x);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(rectChildren.size());
    int rows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        rows = CeilDiv(n, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = constraintCount;
    } else {
        // Here the columns come from the actual width, so the width must be final before this
        // step. An inner width of 430 with cells of 100 and gaps of 10 holds 4 columns, and 10
        // children then need 3 rows.
        rows = CeilDiv(n, CellsThatFit(GetRectTransform()->Size().x - padding.Horizontal(), cellSize.x, spacing.x));
    }
    SetLayoutInput(1, padding.Vertical() + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y);
}

// Separates the cells that could fit, which decide where a line wraps, from those in use, which
// decide the size of the block to align. If 5 columns fit but there are 3 children, lines wrap at
// 5 while the block is 3 wide, so centring goes by the cells really filled.
GridLayoutGroup::Grid GridLayoutGroup::ComputeGrid() const {
    Grid g;
    int n = static_cast<int>(rectChildren.size());
    Vector2 size = GetRectTransform()->Size();
    if (constraint == Constraint::FixedColumnCount) {
        // At least 1, because the line length taken from this count is a divisor when cells are
        // placed.
        g.cellCountX = std::max(1, constraintCount);
        if (n > g.cellCountX) g.cellCountY = CeilDiv(n, g.cellCountX);
    } else if (constraint == Constraint::FixedRowCount) {
        g.cellCountY = std::max(1, constraintCount);
        if (n > g.cellCountY) g.cellCountX = CeilDiv(n, g.cellCountY);
    } else {
        g.cellCountX = CellsThatFit(size.x - padding.Horizontal(), cellSize.x, spacing.x);
        g.cellCountY = CellsThatFit(size.y - padding.Vertical(), cellSize.y, spacing.y);
    }
    int lines = 0;
    if (startAxis == StartAxis::Horizontal) {
        g.cellsPerMainAxis = g.cellCountX;
        lines = CeilDiv(n, g.cellsPerMainAxis);
        g.actualCellCountX = std::clamp(g.cellCountX, 1, std::max(1, n));
        g.actualCellCountY = std::clamp(g.cellCountY, 1, std::max(1, lines));
    } else {
        g.cellsPerMainAxis = g.cellCountY;
        lines = CeilDiv(n, g.cellsPerMainAxis);
        g.actualCellCountY = std::clamp(g.cellCountY, 1, std::max(1, n));
        g.actualCellCountX = std::clamp(g.cellCountX, 1, std::max(1, lines));
    }
    return g;
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    if (axis == 0) {
        // The horizontal step only sizes the cells; the vertical one places them on both axes.
        for (RectTransform* child : rectChildren) {
            child->SetAnchors({0, 1}, {0, 1});
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    Grid g = ComputeGrid();
    // The corner's number holds two choices: odd values start at the right, and values from 2 up
    // start at the bottom.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    Vector2 required{static_cast<float>(g.actualCellCountX) * cellSize.x + static_cast<float>(g.actualCellCountX - 1) * spacing.x,
                     static_cast<float>(g.actualCellCountY) * cellSize.y + static_cast<float>(g.actualCellCountY - 1) * spacing.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (size_t i = 0; i < rectChildren.size(); ++i) {
        int index = static_cast<int>(i);
        // The index within a line runs along the start axis and the line number along the other.
        // With 3 cells to a line, index 4 is the second cell of the second line.
        int x = startAxis == StartAxis::Horizontal ? index % g.cellsPerMainAxis : index / g.cellsPerMainAxis;
        int y = startAxis == StartAxis::Horizontal ? index / g.cellsPerMainAxis : index % g.cellsPerMainAxis;
        // Mirrors within the columns in use: with 3 of them, 0 becomes 2. A short last line
        // therefore also starts from the chosen corner.
        if (cornerX == 1) x = g.actualCellCountX - 1 - x;
        if (cornerY == 1) y = g.actualCellCountY - 1 - y;
        SetChildAlongAxis(rectChildren[i], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(rectChildren[i], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

// --- Passes --------------------------------------------------------------------------------

void ApplyLayout(engine::SceneObject& object) { ApplyLayout(object, PartsOf(object, object.GetBehaviour<RectTransform>())); }

void ApplyLayout(engine::SceneObject& object, unsigned parts) {
    auto* group = FindPart<LayoutGroup>(object, parts, kLayoutGroupPart);
    // A disabled group or fitter is treated as absent, so an enabled fitter beside a disabled
    // group measures the text instead.
    if (group && !group->Enabled()) group = nullptr;
    auto* fitter = FindPart<ContentSizeFitter>(object, parts, kFitterPart);
    if (fitter && !fitter->Enabled()) fitter = nullptr;
    if (!group && !fitter) return;
    RectTransform* rect = RectTransform::Of(&object);
    using Fit = ContentSizeFitter::FitMode;
    if (!group) {
        // With no group, a text label is the one source of a size to fit; without it the rectangle
        // stays as it is.
        auto* text = object.GetBehaviour<TextLabel>();
        if (!text) return;
        if (fitter->horizontalFit == Fit::PreferredSize) rect->SetSizeWithCurrentAnchors(Axis::Horizontal, text->PreferredWidth());
        if (fitter->verticalFit == Fit::PreferredSize) rect->SetSizeWithCurrentAnchors(Axis::Vertical, text->PreferredHeight());
        return;
    }
    group->CalculateLayoutInputHorizontal();
    // The fit sits between measuring and placing: it needs the width just measured, and the
    // placing aligns children within the resulting size. The whole horizontal half precedes the
    // vertical one because a grid's row count depends on the final width.
    if (fitter && fitter->horizontalFit == Fit::PreferredSize) rect->SetSizeWithCurrentAnchors(Axis::Horizontal, group->PreferredWidth());
    group->SetLayoutHorizontal();
    group->CalculateLayoutInputVertical();
    if (fitter && fitter->verticalFit == Fit::PreferredSize) rect->SetSizeWithCurrentAnchors(Axis::Vertical, group->PreferredHeight());
    group->SetLayoutVertical();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    // A std::function, since the lambda has to call itself by name. An inactive object ends the
    // walk for its whole subtree.
    std::function<void(engine::SceneObject&, bool)> pass = [&](engine::SceneObject& object, bool root) {
        if (!object.ActiveSelf()) return;
        // The parent has just moved and sized this child, so its rectangle is applied before its
        // own layout reads it. The root was not placed by this walk and is taken as it stands.
        if (!root)
            if (auto* r = object.GetBehaviour<RectTransform>()) r->Apply();
        ApplyLayout(object);
        for (int i = 0; i < object.ChildCount(); ++i) pass(*object.GetChild(i), false);
    };
    pass(*rect->Owner(), true);
}

}  // namespace ui
