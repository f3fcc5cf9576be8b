#pragma once
// Layout groups place the rect transforms of their active children in the layout pass that
// the UI runs every frame (parents before children): horizontal and vertical rows, and grids
// with a cell size, spacing, start corner, start axis and a column or row constraint. A layout
// element can take a child out of its group's layout; a content size fitter sizes a rectangle
// to its layout group's preferred size. Derived groups override the four layout steps.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"

namespace ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class LayoutElement : public engine::Behaviour {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;   // -1: the element's own size
    float preferredHeight = -1;
};

class LayoutGroup : public engine::Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The steps of one layout pass, in this order.
    virtual void CalculateLayoutInputHorizontal();
    virtual void CalculateLayoutInputVertical() = 0;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    // Sizes the children ask for, set by the input steps.
    float PreferredWidth() const { return preferred_[0]; }
    float PreferredHeight() const { return preferred_[1]; }
    RectTransform* GetRectTransform() const { return RectTransform::Of(Owner()); }
    const std::vector<RectTransform*>& RectChildren() const { return rectChildren; }

protected:
    // 0 for left/top, 0.5 for the middle, 1 for right/bottom along an axis (0 x, 1 y).
    float GetAlignmentOnAxis(int axis) const;
    // Distance from the start edge (left or top) at which content of this size begins.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child `pos` from the left (axis 0) or top (axis 1) edge, keeping or setting its size.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const;
    static float SizeOf(const RectTransform* rect, int axis);
    void SetLayoutInput(int axis, float preferred) { preferred_[axis] = preferred; }

    std::vector<RectTransform*> rectChildren;

private:
    float preferred_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool childControlWidth = false;
    bool childControlHeight = false;

    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void CalculateAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);

private:
    float ChildSize(const RectTransform* rect, int axis) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    void CalculateLayoutInputHorizontal() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    void CalculateLayoutInputHorizontal() override;
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

protected:
    struct Grid {
        int cellCountX = 1, cellCountY = 1;      // cells the constraint or the size allows
        int cellsPerMainAxis = 1;
        int actualCellCountX = 1, actualCellCountY = 1;
    };
    Grid ComputeGrid() const;
    // Places every cell along one axis (0 x, 1 y).
    virtual void SetCellsAlongAxis(int axis);
};

class ContentSizeFitter : public engine::Behaviour {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// The layout step of one object: its size fitter, then its layout group.
void ApplyLayout(engine::SceneObject& object);
// The same for an object whose parts (see Parts.h) are known.
void ApplyLayout(engine::SceneObject& object, unsigned parts);

class LayoutRebuilder {
public:
    // Lays out `rect` and everything under it now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace ui
