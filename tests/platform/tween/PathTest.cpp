/*
 * Samples CurvePath directly for its shape, then moves objects along paths with tweens at 8 steps
 * a second, so that expected positions follow from path length and frame count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TweenFixture.h"
#include "platform/tween/Path.h"

using namespace engine;
using tween::Ease;
using tween::PathType;
using tween::Tween;
using tween::detail::CurvePath;
using tweentest::TweenTest;

namespace {
// Tries 4001 evenly spaced shares of the path and keeps the smallest distance. The straight path
// is 9 units long, so samples on the curve are a little over 0.002 apart; the 2e-3 allowed below
// covers a waypoint that falls between two of them.
float NearestApproach(const CurvePath& path, Vector3 point) {
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i <= 4000; ++i) best = std::min(best, Vector3::Distance(path.PointAt(i / 4000.0), point));
    return best;
}
}  // namespace

TEST(CurvePath, CatmullRomPassesThroughEveryWaypointAndBends) {
    const std::vector<Vector3> points{{0, 0, 0}, {2, 2, 1}, {4, 0, 0}, {6, 2, -1}};
    const CurvePath curve(points, PathType::CatmullRom, 10);
    const CurvePath lines(points, PathType::Linear, 10);
    EXPECT_EQ(curve.PointAt(0), points.front());
    EXPECT_EQ(curve.PointAt(1), points.back());
    for (const Vector3& p : points) EXPECT_LT(NearestApproach(curve, p), 2e-3f) << p;
    EXPECT_GT(curve.Length(), lines.Length());  // a curve through the corners is longer
    // Along the first segment the lines keep to y = x and the curve bends away from it.
    const Vector3 onCurve = curve.PointAt(1 / 6.0), onLine = lines.PointAt(1 / 6.0);
    EXPECT_GT(std::fabs(onCurve.y - onCurve.x), 0.1f);
    EXPECT_NEAR(onLine.y, onLine.x, 1e-5f);
}

TEST_F(TweenTest, PathTweenRunsAtAnEvenSpeedThroughItsWaypoints) {
    T().SetPosition({0, 0, 0});
    // The path begins at the object's own position, so it is 4 + 4 = 8 units long and covers 1
    // unit a frame: the corner comes at frame 4.
    Tween::Path(T(), {{4, 0, 0}, {4, 4, 0}}, 1.f, PathType::Linear).SetEase(Ease::Linear);
    Step(2);
    EXPECT_EQ(T().Position(), (Vector3{2, 0, 0}));
    Step(2);
    EXPECT_EQ(T().Position(), (Vector3{4, 0, 0}));
    Step(4);
    EXPECT_EQ(T().Position(), (Vector3{4, 4, 0}));
}

TEST_F(TweenTest, LocalCatmullRomPathEndsOnItsLastWaypoint) {
    object->transform().SetPosition({10, 10, 0});
    auto* child = SceneObject::Create("child", object);
    // Waypoints are in the parent's space: the last one, x = 3, is world x 10 + 3 = 13.
    Tween::LocalPath(child->transform(), {{1, 2, 0}, {3, 0, 0}}, 0.5f);
    Step(4);
    EXPECT_NEAR(child->transform().LocalPosition().x, 3.f, 1e-5f);
    EXPECT_NEAR(child->transform().LocalPosition().y, 0.f, 1e-5f);
    EXPECT_NEAR(child->transform().Position().x, 13.f, 1e-4f);
}
