/*
 * Checks how anchors, pivot, size and anchored position turn into a rectangle, a local position
 * and world corners. Most tests hang a child on a 400 x 300 panel centred on the canvas, so the
 * panel's edges lie at 200 and 150 from its centre and the expected numbers can be worked out by
 * hand. Setters are read back at once, while changes that come from the parent or the canvas
 * scaler are given a step of the runner first.
 */
#include "UIFixture.h"

using namespace ui;
using engine::SceneObject;

namespace {

using RectTransforms = uitest::UIWorld;

// Rectangles are in the element's own space, with the pivot as the origin: 100 x 50 with a centred
// pivot starts at (-50, -25).
void ExpectRect(const Rect& r, Rect expected) {
    EXPECT_NEAR(r.x, expected.x, 1e-3);
    EXPECT_NEAR(r.y, expected.y, 1e-3);
    EXPECT_NEAR(r.width, expected.width, 1e-3);
    EXPECT_NEAR(r.height, expected.height, 1e-3);
}

}  // namespace

TEST_F(RectTransforms, AnchorsPivotSizeAndPositionGiveTheRectangleAndItsPlace) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* parent = Element("Panel", canvas->Owner(), {400, 300});  // centred on the screen
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect rect;              // in its own space
        Vector2 localPosition;  // in the panel's space (its centre is 0, 0)
    };
    // Size is the anchor span times the panel's size, plus sizeDelta: the inset case gives 400 -
    // 20 = 380 by 300 - 40 = 260. The local position is the anchor point plus anchoredPosition:
    // the panel's top-left corner is (-200, 150), and adding (15, -5) gives (-185, 145).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {10, 20}},
        {"stretched inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-190, -130, 380, 260}, {0, 0}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {80, 60}, {15, -5}, {0, -60, 80, 60}, {-185, 145}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 10}, {-200, 0, 400, 40}, {0, -140}},
        {"pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {50, 50}, {-10, 10}, {-50, 0, 50, 50}, {190, -140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* r = Element(c.name, parent->Owner(), c.sizeDelta);
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->SetPivot(c.pivot);
        // The anchored position runs from the anchors to the pivot, so it is set once both have
        // their final values.
        r->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(r->GetRect(), c.rect);
        EXPECT_NEAR(r->transform().LocalPosition().x, c.localPosition.x, 1e-3);
        EXPECT_NEAR(r->transform().LocalPosition().y, c.localPosition.y, 1e-3);
    }
}

TEST_F(RectTransforms, WorldCornersFollowScaleAndRotation) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* r = Element("Box", canvas->Owner(), {100, 50}, {100, 0});
    // Scaling works about the centred pivot: 100 x 50 becomes 200 x 100, so the corners lie 100
    // across and 50 up or down from the centre.
    r->transform().SetLocalScale({2, 2, 1});
    Vector3 corners[4];
    r->GetWorldCorners(corners);
    // The screen centre is (540, 960); the box's centre sits 100 to the right of it.
    EXPECT_NEAR(corners[0].x, 540 + 100 - 100, 1e-3);
    EXPECT_NEAR(corners[0].y, 960 - 50, 1e-3);
    EXPECT_NEAR(corners[2].x, 540 + 100 + 100, 1e-3);
    EXPECT_NEAR(corners[2].y, 960 + 50, 1e-3);
    r->transform().SetLocalEulerAngles({0, 0, 90});
    // After the quarter turn the box reaches 100 up and down from (640, 960) but only 50 sideways.
    // A point 90 above is therefore inside and one 90 to the right is outside; without the turn
    // both answers would be reversed.
    EXPECT_TRUE(r->ContainsWorldPoint({640, 960 + 90}));   // turned upright: 100 tall, 200 wide before
    EXPECT_FALSE(r->ContainsWorldPoint({640 + 90, 960}));
}

TEST_F(RectTransforms, OffsetsAndEdgeInsetsResizeWithinTheParent) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* parent = Element("Panel", canvas->Owner(), {400, 300});
    RectTransform* r = Element("Child", parent->Owner(), {0, 0});
    r->SetAnchors({0, 0}, {1, 1});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    // The offsets are distances from the anchored corners: the width is 400 - 10 - 30 = 360 and
    // the height 300 - 20 - 40 = 240. The uneven insets shift the centre by (10 - 30) / 2 = -10
    // and (20 - 40) / 2 = -10.
    ExpectRect(r->GetRect(), {-180, -120, 360, 240});
    EXPECT_NEAR(r->transform().LocalPosition().x, -10, 1e-3);
    EXPECT_NEAR(r->transform().LocalPosition().y, -10, 1e-3);

    r->SetInsetAndSizeFromParentEdge(Edge::Top, 25, 50);
    EXPECT_NEAR(r->GetRect().height, 50, 1e-3);
    EXPECT_NEAR(r->transform().LocalPosition().y, 150 - 25 - 25, 1e-3);  // centre 25 below the inset

    r->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);  // anchors still stretch across
    // With stretched anchors the width is 400 plus sizeDelta, so a width of 100 needs a sizeDelta
    // of -300, not 100.
    EXPECT_NEAR(r->GetRect().width, 100, 1e-3);
}

TEST_F(RectTransforms, ParentResizeKeepsAnchoredPositionAndDirectMovesAreTakenIn) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* parent = Element("Panel", canvas->Owner(), {400, 300});
    RectTransform* r = Element("Corner", parent->Owner(), {50, 50});
    r->SetAnchors({1, 1}, {1, 1});
    r->SetAnchoredPosition({-25, -25});
    parent->SetSizeDelta({600, 300});
    run.Step(1);  // the layout pass places children again
    // Widening the panel moves its right edge from 200 to 300, and the child keeps its 25 distance
    // from that edge.
    EXPECT_NEAR(r->transform().LocalPosition().x, 300 - 25, 1e-3);

    // A tween moving the transform moves the anchored position with it.
    r->transform().SetLocalPosition({200, 100, 0});
    // The anchor is now at (300, 150), so a local position of (200, 100) lies (-100, -50) from it.
    EXPECT_NEAR(r->AnchoredPosition().x, -100, 1e-3);
    EXPECT_NEAR(r->AnchoredPosition().y, -50, 1e-3);
    run.Step(1);
    // Another layout pass must keep the move, not put the child back at 275.
    EXPECT_NEAR(r->transform().LocalPosition().x, 200, 1e-3);
}

TEST_F(RectTransforms, ScalerFitsTheReferenceResolutionToTheScreen) {
    // The screen is halved before the canvas exists. Both sides are half of 1080 x 1920, so the
    // factor is 0.5 whichever side it is taken from, and the canvas still measures 1080 x 1920 in
    // its own units.
    engine::Screen::State().width = 540;
    engine::Screen::State().height = 960;
    Canvas* canvas = MakeCanvas("Canvas");
    run.Step(1);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_NEAR(canvas->GetRectTransform()->Size().x, 1080, 1e-3);
    EXPECT_NEAR(canvas->GetRectTransform()->Size().y, 1920, 1e-3);
    RectTransform* full = Element("Full", canvas->Owner(), {0, 0});
    full->Stretch();
    Vector3 corners[4];
    full->GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].x, 540, 1e-3);  // world space is screen pixels
    EXPECT_NEAR(corners[2].y, 960, 1e-3);
}
