/*
 * Turns a list of points into a path that can be sampled by distance. The constructor walks the
 * segments and tables the running length against a curve parameter; PointAt looks a distance up in
 * that table and has PointOf evaluate the curve there. Equal shares thus cover nearly equal
 * lengths, however unevenly the points are spaced.
 */
#include "platform/tween/Path.h"

#include <algorithm>
#include <cmath>

namespace tween::detail {

using engine::Vector3;

CurvePath::CurvePath(std::vector<Vector3> points, PathType type, int resolution)
    : points_(std::move(points)), type_(type) {
    if (points_.size() < 2) return;
    const int steps = std::max(1, resolution);
    const int segments = static_cast<int>(points_.size()) - 1;
    table_.push_back({0, 0});
    Vector3 previous = points_.front();
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= steps; ++k) {
            const double parameter = s + static_cast<double>(k) / steps;
            // The last sample of a segment takes the waypoint itself, free of rounding from the
            // curve formula.
            const Vector3 p = k == steps ? points_[s + 1] : PointOf(parameter);
            table_.push_back({table_.back().length + Vector3::Distance(previous, p), parameter});
            previous = p;
        }
    }
}

Vector3 CurvePath::Control(int index) const {
    const int last = static_cast<int>(points_.size()) - 1;
    if (index < 0) return points_[0] * 2 - points_[1];
    if (index > last) return points_[last] * 2 - points_[last - 1];
    return points_[index];
}

Vector3 CurvePath::PointOf(double parameter) const {
    const int last = static_cast<int>(points_.size()) - 1;
    // The very end belongs to the last segment: with 3 points, parameter 2 gives s = 1 and u = 1,
    // which keeps points_[s + 1] in range.
    const int s = std::clamp(static_cast<int>(std::floor(parameter)), 0, last - 1);
    const auto u = static_cast<float>(parameter - s);
    const Vector3 p1 = points_[s], p2 = points_[s + 1];
    if (type_ == PathType::Linear) return Vector3::Lerp(p1, p2, u);
    const Vector3 p0 = Control(s - 1), p3 = Control(s + 2);
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

Vector3 CurvePath::PointAt(double share) const {
    if (points_.empty()) return {};
    if (table_.empty() || Length() <= 0) return points_.front();
    const double distance = std::clamp(share, 0.0, 1.0) * Length();
    // Two points 10 apart on a straight line, resolution 10: share 0.25 is distance 2.5, between
    // the samples at 2 and 3, so f = 0.5 and the parameter is 0.25.
    auto hi = std::lower_bound(table_.begin(), table_.end(), distance,
                               [](const Sample& s, double d) { return s.length < d; });
    if (hi == table_.begin()) return points_.front();
    if (hi == table_.end()) return points_.back();
    const Sample& lo = *(hi - 1);
    const double span = hi->length - lo.length;
    const double f = span > 0 ? (distance - lo.length) / span : 1.0;
    return PointOf(lo.parameter + (hi->parameter - lo.parameter) * f);
}

}  // namespace tween::detail
