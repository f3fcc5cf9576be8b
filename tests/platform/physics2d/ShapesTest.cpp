/*
 * Checks that ConvexPieces cuts an outline into convex pieces of at most eight corners whose areas
 * add up to the outline's. Area and Convex both depend on winding, so a piece that runs clockwise
 * fails even when the outline itself did. Outlines that enclose no area must give no pieces.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics2d/Shapes.h"

using namespace engine;
using engine::physics2d::ConvexPieces;

namespace {
// Shoelace sum, halved: positive for a counter-clockwise outline, negative for a clockwise one.
float Area(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return a / 2;
}

// Each turn from one edge to the next must be to the left or straight on, so a clockwise polygon
// fails too; -1e-6 lets rounding on a straight run pass.
bool Convex(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if ((b - a).x * (c - b).y - (b - a).y * (c - b).x < -1e-6f) return false;
    }
    return true;
}

// A quarter of a ring, the shape of one segment of a turning ring: outer arc out, inner arc back.
std::vector<Vector2> RingSegment(int steps) {
    std::vector<Vector2> p;
    for (int i = 0; i <= steps; ++i) {
        float a = Mathf::PI / 2 * i / steps;
        p.push_back({2 * std::cos(a), 2 * std::sin(a)});
    }
    for (int i = steps; i >= 0; --i) {
        float a = Mathf::PI / 2 * i / steps;
        p.push_back({1.6f * std::cos(a), 1.6f * std::sin(a)});
    }
    return p;
}
}  // namespace

TEST(ConvexPieces, CoverTheOutlineWithSmallConvexPieces) {
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
        float area;
    };
    std::vector<Vector2> octagon;
    for (int i = 0; i < 8; ++i) octagon.push_back({std::cos(i * Mathf::PI / 4), std::sin(i * Mathf::PI / 4)});
    std::vector<Vector2> circle;
    for (int i = 0; i < 20; ++i) circle.push_back({std::cos(i * Mathf::PI / 10), std::sin(i * Mathf::PI / 10)});
    std::vector<Vector2> clockwiseArc = RingSegment(12);
    std::reverse(clockwiseArc.begin(), clockwiseArc.end());
    // The C is a 3 by 3 square less a 2 by 1 notch: 9 - 2 = 7. The bow tie's own shoelace sum is
    // 0, as its two halves cancel, so the 2 by 2 = 4 of its hull is given instead.
    const Case cases[] = {
        {"octagon", octagon, Area(octagon)},
        {"20-gon", circle, Area(circle)},
        {"ring segment", RingSegment(12), std::fabs(Area(RingSegment(12)))},
        {"clockwise ring segment", clockwiseArc, std::fabs(Area(clockwiseArc))},
        {"C shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}, 7},
        {"bow tie (crosses itself): its hull", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = ConvexPieces(c.outline);
        ASSERT_FALSE(pieces.empty());
        float total = 0;
        for (const auto& piece : pieces) {
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(Convex(piece));
            total += Area(piece);
        }
        EXPECT_NEAR(total, c.area, 1e-3f);
    }
}

TEST(ConvexPieces, OutlinesWithoutAreaHaveNoPieces) {
    EXPECT_TRUE(ConvexPieces({}).empty());
    EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 1}, {2, 2}, {0, 0}}).empty());  // on one line
}
