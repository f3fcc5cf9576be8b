/*
 * Answers which colours an obstacle holds and turns its stars and checkpoint back on, skipping
 * empty references.
 */
#include "gameplay/field/Obstacle.h"

#include <algorithm>

namespace gameplay {

void Obstacle::Init() {
    for (auto& star : stars)
        if (star) star->SetActive(true);
    if (checkPoint) checkPoint->SetActive(true);
}

bool Obstacle::HasColor(SingleColor color) const {
    return std::find(ObstacleColors.begin(), ObstacleColors.end(), color) != ObstacleColors.end();
}

}  // namespace gameplay
