/*
 * Adds separate alignment of a short last line to the engine's grid. The horizontal input step
 * compares signatures and leaves the answer in changed_, which lets the cell passes after it
 * return at once when nothing changed. The axis 0 pass goes to the base class; the axis 1 pass
 * then places each cell on both axes.
 */
#include "toolbox/ui/FlowGridLayout.h"

#include <algorithm>

namespace Norra::Toolbox {

LayoutSignature FlowGridLayout::Signature() const {
    LayoutSignature now;
    now.Add(GetRectTransform()->Size());
    now.Add(cellSize);
    now.Add(spacing);
    now.Add({static_cast<float>(startCorner), static_cast<float>(startAxis)});
    now.Add({static_cast<float>(constraint), static_cast<float>(constraintCount)});
    now.Add(static_cast<float>(childAlignment));
    now.Add({padding.left, padding.right});
    now.Add({padding.top, padding.bottom});
    for (ui::RectTransform* child : rectChildren) now.Add(child);
    return now;
}

void FlowGridLayout::CalculateLayoutInputHorizontal() {
    GridLayoutGroup::CalculateLayoutInputHorizontal();
    changed_ = Signature().Changed(last_);
}

void FlowGridLayout::SetCellsAlongAxis(int axis) {
    if (!changed_) return;
    if (axis == 0) {
        GridLayoutGroup::SetCellsAlongAxis(0);
        return;
    }
    ++layoutCount_;
    const Grid g = ComputeGrid();
    const int count = static_cast<int>(rectChildren.size());
    const int perLine = std::max(1, g.cellsPerMainAxis);
    const int main = startAxis == StartAxis::Horizontal ? 0 : 1;
    // Rounds up: 5 cells at 3 a line give 2 lines, with 2 cells in the last. When the division is
    // exact, the last line counts as full.
    const int lines = (count + perLine - 1) / perLine;
    const int rest = count % perLine;
    const int lastLineCells = rest == 0 ? perLine : rest;
    // The corner's number splits into one flag per axis, so 3 sets both; a set flag reverses the
    // order along its axis.
    const int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    const engine::Vector2 step{cellSize.x + spacing.x, cellSize.y + spacing.y};
    // Gaps lie only between cells: 3 cells of 100 with spacing 10 span 320, and 2 span 210.
    auto span = [&](int cells, int a) {
        const float cell = a == 0 ? cellSize.x : cellSize.y, gap = a == 0 ? spacing.x : spacing.y;
        return static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap;
    };
    const engine::Vector2 start{GetStartOffset(0, span(g.actualCellCountX, 0)), GetStartOffset(1, span(g.actualCellCountY, 1))};
    const float lastStart = GetStartOffset(main, span(lastLineCells, main));
    for (int i = 0; i < count; ++i) {
        const int line = i / perLine;
        const bool last = line == lines - 1 && lastLineCells < perLine;
        int along = i % perLine;  // position within the line
        int across = line;
        const int cellsInLine = last ? lastLineCells : (main == 0 ? g.actualCellCountX : g.actualCellCountY);
        // Mirrors within the cells that the line holds, so a last line of 2 swaps places 0 and 1
        // and leaves no hole.
        if ((main == 0 ? cornerX : cornerY) == 1) along = cellsInLine - 1 - along;
        if ((main == 0 ? cornerY : cornerX) == 1) across = (main == 0 ? g.actualCellCountY : g.actualCellCountX) - 1 - across;
        const float alongStart = last ? lastStart : (main == 0 ? start.x : start.y);
        const float alongStep = main == 0 ? step.x : step.y;
        const float acrossStart = main == 0 ? start.y : start.x;
        const float acrossStep = main == 0 ? step.y : step.x;
        const float x = main == 0 ? alongStart + alongStep * static_cast<float>(along) : acrossStart + acrossStep * static_cast<float>(across);
        const float y = main == 0 ? acrossStart + acrossStep * static_cast<float>(across) : alongStart + alongStep * static_cast<float>(along);
        SetChildAlongAxis(rectChildren[static_cast<size_t>(i)], 0, x, cellSize.x);
        SetChildAlongAxis(rectChildren[static_cast<size_t>(i)], 1, y, cellSize.y);
    }
    // Called for its side effect of replacing last_. The signature includes the children's sizes,
    // so without this a resized cell would make the next pass lay out again.
    Signature().Changed(last_);  // the cells now have the grid's size
}

}  // namespace Norra::Toolbox
