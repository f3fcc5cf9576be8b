#pragma once
// A wrapping row layout: children go left to right in rows from the top, a row breaks when the
// next child would pass the right padding (or, with FixedColumns, after constraintsCount
// children), each row is aligned on its own, then the rows as a whole. The gap between
// children equals the left padding. It lays out in the vertical input step; its set steps do
// nothing. It runs again only when its children, their sizes, its size or its settings change.

#include "platform/ui/Layout.h"
#include "toolbox/ui/LayoutSignature.h"

namespace Norra::Toolbox {

class FlexibleGridLayout : public ui::LayoutGroup {
public:
    enum class Constraint { Flexible = 0, FixedColumns = 1 };

    Constraint constraints = Constraint::Flexible;
    int constraintsCount = 1;

    bool IsCenterAlign() const;
    bool IsRightAlign() const;
    bool IsMiddleAlign() const;
    bool IsLowerAlign() const;

    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

    // Lays out on the next pass even when nothing seems to have changed.
    void SetDirty() { last_.Clear(); }
    // Layouts actually computed (for checks that a pass was skipped).
    int LayoutCount() const { return layoutCount_; }

private:
    void Layout();
    LayoutSignature last_;
    int layoutCount_ = 0;
    bool warned_ = false;
};

}  // namespace Norra::Toolbox
