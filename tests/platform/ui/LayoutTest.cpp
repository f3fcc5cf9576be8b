/*
 * Checks where grid and vertical layout groups place their children, and how a content fitter
 * sizes the panel around them. Each test builds a panel on a new canvas, sets the group's public
 * fields and steps the runner once, so that layout has run before anything is measured. Positions
 * are then read back from world corners relative to the panel, so the panel's own place on the
 * screen does not matter.
 */
#include "UIFixture.h"
#include "platform/ui/Layout.h"

using namespace ui;

namespace {

class Grids : public uitest::UIWorld {
protected:
    // A 400 x 400 panel with `count` children under a grid; positions are the children's
    // top-left corners from the panel's top-left corner, y down.
    GridLayoutGroup* MakeGrid(int count) {
        panel = Element("Grid", MakeCanvas("Canvas")->Owner(), {400, 400});
        auto* grid = Add<GridLayoutGroup>(panel);
        for (int i = 0; i < count; ++i) children.push_back(Element("Cell" + std::to_string(i), panel->Owner(), {10, 10}));
        return grid;
    }
    // Index 1 is the top-left corner, as the corners run from bottom-left clockwise. World y grows
    // upwards, so taking the child's y from the panel's gives a distance down. At the fixture's
    // screen size one world unit is one canvas unit, so no scale has to be divided out.
    Vector2 TopLeftOf(int i) const {
        Vector3 corners[4];
        children[static_cast<size_t>(i)]->GetWorldCorners(corners);
        Vector3 panelCorners[4];
        panel->GetWorldCorners(panelCorners);
        return {corners[1].x - panelCorners[1].x, panelCorners[1].y - corners[1].y};
    }
    void ExpectAt(int i, Vector2 expected) const {
        Vector2 at = TopLeftOf(i);
        EXPECT_NEAR(at.x, expected.x, 1e-3) << "cell " << i;
        EXPECT_NEAR(at.y, expected.y, 1e-3) << "cell " << i;
    }

    RectTransform* panel = nullptr;
    std::vector<RectTransform*> children;
};

}  // namespace

TEST_F(Grids, FixedColumnsFillRowsFromTheUpperLeftWithPaddingAndSpacing) {
    GridLayoutGroup* grid = MakeGrid(7);
    grid->cellSize = {100, 50};
    grid->spacing = {10, 20};
    grid->padding = {5, 0, 8, 0};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    run.Step(1);
    ExpectAt(0, {5, 8});
    // A column step is 100 + 10, so the third column starts 220 past the padding. A row step is 50
    // + 20 = 70.
    ExpectAt(2, {5 + 220, 8});
    ExpectAt(3, {5, 8 + 70});
    ExpectAt(6, {5, 8 + 140});
    EXPECT_NEAR(children[0]->Size().x, 100, 1e-3);
    EXPECT_NEAR(children[0]->Size().y, 50, 1e-3);
    // The last row has no gap after it, hence the - 20: 8 + 150 + 40 = 198.
    EXPECT_NEAR(grid->PreferredHeight(), 8 + 3 * 70 - 20, 1e-3);
}

TEST_F(Grids, StartCornerStartAxisAndAlignmentMoveTheCells) {
    GridLayoutGroup* grid = MakeGrid(5);
    grid->cellSize = {100, 100};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;

    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    run.Step(1);
    // Three rows of two; counting starts at the bottom-right of the 200 x 300 block.
    ExpectAt(0, {100, 200});
    ExpectAt(1, {0, 200});
    // Cell 4 is alone in the third row counted from the bottom, and as the first of its row it
    // takes the right-hand column.
    ExpectAt(4, {100, 0});

    grid->startCorner = GridLayoutGroup::Corner::UpperLeft;
    grid->startAxis = GridLayoutGroup::StartAxis::Vertical;
    run.Step(1);
    ExpectAt(1, {0, 100});  // down the first column first
    // Five cells in two columns need three rows, so cells 0 to 2 fill the first column and cell 3
    // starts the second.
    ExpectAt(3, {100, 0});

    grid->childAlignment = TextAnchor::MiddleCenter;
    run.Step(1);
    ExpectAt(0, {100, 50});  // the 200 x 300 block centred in 400 x 400
}

TEST_F(Grids, FlexibleFitsAsManyColumnsAsTheWidthAllowsAndIgnoresOptedOutChildren) {
    GridLayoutGroup* grid = MakeGrid(6);
    grid->cellSize = {120, 60};
    grid->spacing = {10, 0};
    children[1]->Owner()->AddBehaviour<LayoutElement>()->ignoreLayout = true;
    children[2]->Owner()->SetActive(false);
    run.Step(1);
    // (400 + 10) / 130 = 3 columns; the ignored and the inactive child take no cell.
    ExpectAt(0, {0, 0});
    ExpectAt(3, {130, 0});
    ExpectAt(4, {260, 0});
    // Cells 0, 3 and 4 use up the three columns, so child 5 is the first to wrap.
    ExpectAt(5, {0, 60});
    EXPECT_EQ(grid->RectChildren().size(), 4u);
}

TEST_F(Grids, VerticalGroupStacksWithSpacingAndAContentFitterTakesItsHeight) {
    // The panel is set here rather than by MakeGrid, which would add a grid group; ExpectAt still
    // measures from it.
    panel = Element("List", MakeCanvas("Canvas")->Owner(), {300, 50});
    auto* list = Add<VerticalLayoutGroup>(panel);
    list->spacing = 10;
    list->padding = {0, 0, 5, 5};
    list->childAlignment = TextAnchor::UpperCenter;
    Add<ContentSizeFitter>(panel)->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) children.push_back(Element("Row", panel->Owner(), {200, 40}));
    run.Step(1);
    // The panel starts 50 high, less than its rows need, so only the fitter can bring it to 150.
    EXPECT_NEAR(panel->Size().y, 5 + 40 * 3 + 20 + 5, 1e-3);
    ExpectAt(0, {50, 5});
    ExpectAt(2, {50, 5 + 100});
}
