#pragma once
// A grid laid out as the engine's grid layout (cell size, spacing, start corner, start axis,
// constraint, child alignment), except that an incomplete last line along the start axis is
// aligned on its own: with centre alignment, 5 cells at 3 a row put the last two in the middle.
// It runs again only when its children, their sizes, its size or its settings change.

#include "platform/ui/Layout.h"
#include "toolbox/ui/LayoutSignature.h"

namespace Norra::Toolbox {

class FlowGridLayout : public ui::GridLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void SetDirty() { last_.Clear(); }
    // Layouts actually computed (for checks that a pass was skipped).
    int LayoutCount() const { return layoutCount_; }

protected:
    void SetCellsAlongAxis(int axis) override;

private:
    LayoutSignature Signature() const;
    LayoutSignature last_;
    bool changed_ = true;
    int layoutCount_ = 0;
};

}  // namespace Norra::Toolbox
