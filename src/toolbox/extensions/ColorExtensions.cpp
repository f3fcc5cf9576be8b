/*
 * Compares colours in whole 8-bit steps and samples lines and quadratic curves at even steps of t.
 */
#include "toolbox/extensions/ColorExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Norra::Toolbox::Extensions {

namespace {
// Values outside 0 to 1 count as the nearer end; 0.5 becomes 127.5 and rounds to 128.
int Byte(float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// The bound is strict: an error of 1 accepts only equal bytes, and 0 accepts nothing.
bool ColorExtensions::Compare(engine::Color reference, engine::Color control, int error) {
    return std::abs(Byte(reference.r) - Byte(control.r)) < error && std::abs(Byte(reference.g) - Byte(control.g)) < error &&
           std::abs(Byte(reference.b) - Byte(control.b)) < error && std::abs(Byte(reference.a) - Byte(control.a)) < error;
}

std::vector<engine::Vector3> Bezier::DrawLinearCurve(engine::Vector3 p0, engine::Vector3 p1, int pointCount) {
    std::vector<engine::Vector3> points;
    // A count of 4 gives t = 0.25, 0.5, 0.75 and 1; zero or less gives no points and no division.
    for (int i = 1; i <= pointCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pointCount);
        points.push_back(p0 + (p1 - p0) * t);
    }
    return points;
}

std::vector<engine::Vector3> Bezier::DrawQuadraticCurve(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, int pointCount) {
    std::vector<engine::Vector3> points;
    for (int i = 1; i <= pointCount; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pointCount), u = 1 - t;
        // The weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
        points.push_back(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
    }
    return points;
}

}  // namespace Norra::Toolbox::Extensions
