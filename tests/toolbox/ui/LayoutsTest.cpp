/*
 * Checks where two layout components put their children and how often they lay out again. A test
 * builds a canvas, a panel and its children through Make, sets the layout's fields, steps the
 * runner so that the layout runs, and compares the children's corners with the panel's. The panel
 * and children live in the fixture, so a test that calls Make again has to clear the child list
 * first.
 */
#include <cmath>
#include <string>
#include <vector>

#include "../../platform/ui/UIFixture.h"
#include "toolbox/ui/FlexibleGridLayout.h"
#include "toolbox/ui/FlowGridLayout.h"

using namespace ui;
using Norra::Toolbox::FlexibleGridLayout;
using Norra::Toolbox::FlowGridLayout;

namespace {

class KitLayouts : public uitest::UIWorld {
protected:
    // A panel of `size` with `count` children of `child` size.
    template <class L>
    L* Make(Vector2 size, int count, Vector2 child = {100, 100}) {
        // Replaces panel but appends to children. Without a clear before a second call, index 0
        // would still mean a child of the earlier panel.
        panel = Element("Panel", MakeCanvas("Canvas")->Owner(), size);
        auto* layout = Add<L>(panel);
        for (int i = 0; i < count; ++i) children.push_back(Element("Child" + std::to_string(i), panel->Owner(), child));
        return layout;
    }
    // A child's top-left corner from the panel's top-left corner, y down.
    Vector2 TopLeftOf(int i) const {
        // Corner 1 is the top left. World y points up, so the y difference is taken the other way
        // round to make it grow downwards.
        Vector3 c[4], p[4];
        children[static_cast<size_t>(i)]->GetWorldCorners(c);
        panel->GetWorldCorners(p);
        return {c[1].x - p[1].x, p[1].y - c[1].y};
    }
    void ExpectAt(const std::vector<Vector2>& expected) const {
        for (size_t i = 0; i < expected.size(); ++i) {
            Vector2 at = TopLeftOf(static_cast<int>(i));
            EXPECT_NEAR(at.x, expected[i].x, 1e-3) << "child " << i;
            EXPECT_NEAR(at.y, expected[i].y, 1e-3) << "child " << i;
        }
    }

    RectTransform* panel = nullptr;
    std::vector<RectTransform*> children;
};

}  // namespace

// The seventh child is alone in its row, so it is centred by its own width: (300 - 100) / 2 = 100.
TEST_F(KitLayouts, FlexibleFixedColumnsMakesRowsOfThreeAndCentresTheLastOne) {
    auto* grid = Make<FlexibleGridLayout>({300, 400}, 7);
    grid->constraints = FlexibleGridLayout::Constraint::FixedColumns;
    grid->constraintsCount = 3;
    grid->childAlignment = TextAnchor::MiddleCenter;
    run.Step(1);
    // Three rows of 100 in a 400-high panel: everything moves down by 50.
    ExpectAt({{0, 50}, {100, 50}, {200, 50}, {0, 150}, {100, 150}, {200, 150}, {100, 250}});
}

// A third child would need 300 of the 250 available. On the right the full row starts at 250 - 200
// = 50 and the single child at 250 - 100 = 150. At the lower centre the two rows take 200 of 400,
// so they start at y 200, with x at 25 and 75.
TEST_F(KitLayouts, FlexibleRowsBreakAtTheWidthAndAlignEachRow) {
    struct Case {
        TextAnchor alignment;
        std::vector<Vector2> expected;
    };
    // Widths 100 in 250: two a row, the single one of the last row aligned on its own.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {{0, 0}, {100, 0}, {0, 100}}},
        {TextAnchor::UpperRight, {{50, 0}, {150, 0}, {150, 100}}},
        {TextAnchor::LowerCenter, {{25, 200}, {125, 200}, {75, 300}}},
    };
    for (const Case& c : cases) {
        children.clear();
        auto* grid = Make<FlexibleGridLayout>({250, 400}, 3);
        grid->childAlignment = c.alignment;
        run.Step(1);
        SCOPED_TRACE(static_cast<int>(c.alignment));
        ExpectAt(c.expected);
        // Removes the whole canvas, the panel's parent, so that the next case starts with its own
        // canvas.
        engine::Destroy(panel->Owner()->Parent());
        run.Step(1);
    }
}

TEST_F(KitLayouts, FlexiblePaddingIsTheGapAndTheRowStep) {
    auto* grid = Make<FlexibleGridLayout>({400, 400}, 3);
    grid->padding = {10, 0, 20, 0};  // left 10, top 20
    run.Step(1);
    // x starts at left - right, each child adds its width + left; rows add height + top - bottom.
    ExpectAt({{10, 20}, {120, 20}, {230, 20}});
    // The third child would end at 230 + 200 = 430, beyond the width of 400. Its new row starts at
    // 20 + 100 + 20 = 140.
    children[2]->SetSizeDelta({200, 100});  // no longer fits: a row of its own
    run.Step(1);
    ExpectAt({{10, 20}, {120, 20}, {10, 140}});
}

TEST_F(KitLayouts, FlexibleOddSettingsNeitherCrashNorLeaveEmptyRows) {
    auto* grid = Make<FlexibleGridLayout>({300, 300}, 2, {500, 100});
    run.Step(1);
    // Wider than the layout: each child keeps a row of its own, starting at the top.
    ExpectAt({{0, 0}, {0, 100}});
    grid->constraints = FlexibleGridLayout::Constraint::FixedColumns;
    // A count of zero must be reported in the log and still leave one child per row.
    grid->constraintsCount = 0;
    run.Step(1);
    ExpectAt({{0, 0}, {0, 100}});
    EXPECT_TRUE(run.Logs().Contains("constraintsCount must be at least 1"));
    auto* empty = Add<FlexibleGridLayout>(Element("Empty", panel->Owner()->Parent(), {0, 0}));
    run.Step(1);
    // With no children and no size the layout still runs once and must come through it.
    EXPECT_EQ(empty->LayoutCount(), 1);
}

// A full line of 300 leaves 200 free in 500, the last line of two cells leaves 300. Centred, they
// start at 100 and 150; aligned right, at 200 and 300. From the right corner the same places fill
// in reverse order, and with a vertical axis the sums apply to y.
TEST_F(KitLayouts, FlowGridAlignsAnIncompleteLastLineOnItsOwn) {
    struct Case {
        const char* name;
        TextAnchor alignment;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::StartAxis axis;
        std::vector<Vector2> expected;
    };
    using C = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::StartAxis;
    // 5 cells of 100, 3 a line, in a 500 x 500 panel.
    const Case cases[] = {
        {"centre", TextAnchor::UpperCenter, C::UpperLeft, A::Horizontal, {{100, 0}, {200, 0}, {300, 0}, {150, 100}, {250, 100}}},
        {"right", TextAnchor::UpperRight, C::UpperLeft, A::Horizontal, {{200, 0}, {300, 0}, {400, 0}, {300, 100}, {400, 100}}},
        {"left", TextAnchor::UpperLeft, C::UpperLeft, A::Horizontal, {{0, 0}, {100, 0}, {200, 0}, {0, 100}, {100, 100}}},
        {"from the right", TextAnchor::UpperCenter, C::UpperRight, A::Horizontal,
         {{300, 0}, {200, 0}, {100, 0}, {250, 100}, {150, 100}}},
        {"columns", TextAnchor::MiddleLeft, C::UpperLeft, A::Vertical, {{0, 100}, {0, 200}, {0, 300}, {100, 150}, {100, 250}}},
    };
    for (const Case& c : cases) {
        children.clear();
        auto* grid = Make<FlowGridLayout>({500, 500}, 5);
        grid->cellSize = {100, 100};
        grid->childAlignment = c.alignment;
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        // The constraint has to follow the axis: three columns for horizontal lines, three rows
        // for vertical ones. Otherwise the lines would not hold three cells.
        grid->constraint = c.axis == A::Horizontal ? GridLayoutGroup::Constraint::FixedColumnCount
                                                   : GridLayoutGroup::Constraint::FixedRowCount;
        grid->constraintCount = 3;
        run.Step(1);
        SCOPED_TRACE(c.name);
        ExpectAt(c.expected);
        engine::Destroy(panel->Owner()->Parent());
        run.Step(1);
    }
}

TEST_F(KitLayouts, FlowGridWithDegenerateSettingsStaysFinite) {
    auto* grid = Make<FlowGridLayout>({300, 300}, 4);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 0;
    run.Step(1);
    // A zero width and a negative height would spoil a division by the cell size, so the check
    // asks for finite corners and not for particular positions.
    grid->cellSize = {0, -10};
    grid->constraint = GridLayoutGroup::Constraint::Flexible;
    run.Step(1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(TopLeftOf(i).x));
        EXPECT_TRUE(std::isfinite(TopLeftOf(i).y));
    }
    children.clear();
    Make<FlowGridLayout>({300, 300}, 0);
    run.Step(1);
}

// Five steps without a change must cost one layout run. Afterwards each group of changes made
// before a step adds one run, however many changes it holds.
TEST_F(KitLayouts, LayoutsRunAgainOnlyWhenContentOrSizeChanges) {
    auto* flow = Make<FlowGridLayout>({500, 500}, 5);
    auto* flexible = Add<FlexibleGridLayout>(Element("Other", panel->Owner()->Parent(), {300, 300}));
    Element("A", flexible->Owner(), {50, 50});
    run.Step(5);
    EXPECT_EQ(flow->LayoutCount(), 1);
    EXPECT_EQ(flexible->LayoutCount(), 1);
    children[0]->SetSizeDelta({120, 120});  // a child's size
    Element("B", flexible->Owner(), {50, 50});  // new content
    run.Step(3);
    EXPECT_EQ(flow->LayoutCount(), 2);
    EXPECT_EQ(flexible->LayoutCount(), 2);
    // The new size and the deactivated child fall before the same step, so the count goes from 2
    // to 3 and not to 4.
    panel->SetSizeDelta({600, 500});  // its own size
    children[4]->Owner()->SetActive(false);
    run.Step(2);
    EXPECT_EQ(flow->LayoutCount(), 3);
}
