#pragma once
// The field's designs as prefabs: obstacles made of coloured segments (trigger colliders tagged
// with their colour) with a star, a checkpoint and an end point; the colour changer; the ball and
// its explosion. Sizes are world units; the view is 10 units tall and about 5.6 wide.

#include <string>
#include <vector>

#include "app/gameplay/Pace.h"
#include "app/gameplay/RunAssets.h"
#include "gameplay/data/SingleColor.h"
#include "gameplay/field/ColorChanger.h"
#include "gameplay/field/Obstacle.h"
#include "platform/engine/SceneObject.h"

namespace app {

// The tuning of the field and the ball.
struct FieldTuning {
    static constexpr float betweenSpace = 1.3f;
    static constexpr float changerHeight = 0.6f;
    static constexpr float checkPointUnderChanger = 0.35f;
    static constexpr int startObstacleLimit = 2;  // three opening obstacles
    static constexpr float segmentThickness = 0.26f;
    static constexpr float ballRadius = 0.2f;          // as drawn
    static constexpr float ballColliderRadius = 0.17f;  // a little inside the picture: near misses pass
};

// Physics layers of the run: the field's parts (and the kill zone) meet only the ball, whose
// contacts are all that the run answers.
struct RunLayers {
    static constexpr int Field = 1;
    static constexpr int Ball = 2;
};

inline const std::vector<gameplay::SingleColor> kRunColors{gameplay::SingleColor::Blue, gameplay::SingleColor::Green,
                                                           gameplay::SingleColor::Red, gameplay::SingleColor::Yellow};

struct DesignSet {
    std::vector<gameplay::Obstacle*> opening;
    std::vector<gameplay::Obstacle*> main;
    std::vector<gameplay::ColorChanger*> changers;
};

// The templates, inactive children of `library`; the obstacles' motions run at `pace`.
DesignSet MakeDesigns(engine::SceneObject* library, const RunAssets& assets, FieldPace* pace);

// The effects, each removing itself when done: the ball's explosion, a burst in the four
// colours; the pop of a star taken; the burst of a colour change (tinted when spawned).
engine::SceneObject* MakeExplosionTemplate(engine::SceneObject* library);
engine::SceneObject* MakeStarPopTemplate(engine::SceneObject* library);
engine::SceneObject* MakeColorBurstTemplate(engine::SceneObject* library);

// The ball's behaviours and looks on `ball` (the run's wiring is the scene's).
void BuildBall(engine::SceneObject& ball, const RunAssets& assets);

}  // namespace app
