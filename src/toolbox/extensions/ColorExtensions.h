#pragma once
// Comparing colours by their 8-bit channels, and points on Bezier curves.

#include <vector>

#include "platform/engine/Math.h"

namespace Norra::Toolbox::Extensions {

class ColorExtensions {
public:
    // True when each of red, green, blue and alpha, as 0-255, differs by less than `error`.
    static bool Compare(engine::Color reference, engine::Color control, int error);
};

// Points on Bezier curves.
class Bezier {
public:
    // `pointCount` points at t = i / pointCount for i = 1 ... pointCount: the start point is not
    // one of them, the end point is.
    static std::vector<engine::Vector3> DrawLinearCurve(engine::Vector3 p0, engine::Vector3 p1, int pointCount);
    static std::vector<engine::Vector3> DrawQuadraticCurve(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                           int pointCount);
};

}  // namespace Norra::Toolbox::Extensions
