#pragma once
// A path from a start point through waypoints, measured so that a share of its length maps to a
// point: Catmull-Rom curves through every point (the ends continued straight), or straight lines.

#include <vector>

#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace tween::detail {

class CurvePath {
public:
    CurvePath() = default;
    // `points`: the start and the waypoints. `resolution`: samples per segment for the length.
    CurvePath(std::vector<engine::Vector3> points, PathType type, int resolution);

    // The point `share` (0..1) of the length along the path.
    engine::Vector3 PointAt(double share) const;
    double Length() const { return table_.empty() ? 0 : table_.back().length; }

private:
    engine::Vector3 PointOf(double parameter) const;
    engine::Vector3 Control(int index) const;

    struct Sample {
        double length;     // from the start
        double parameter;  // segment index + position in the segment
    };
    std::vector<engine::Vector3> points_;
    PathType type_ = PathType::CatmullRom;
    std::vector<Sample> table_;
};

}  // namespace tween::detail
