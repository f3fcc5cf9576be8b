#pragma once
// What the ball's trigger meets, tried in this order: a colour segment (its own colour passes,
// another ends the run), a collectible, a checkpoint (respawn point, two more placements, counted
// once), a colour changer (spent once) and the kill zone under the view.

#include "gameplay/ball/CheckPointController.h"
#include "gameplay/ball/PlayerView.h"
#include "gameplay/field/ObstacleSpawn.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/physics2d/Collider2D.h"
#include "toolbox/events/BaseGameEvent.h"
#include "toolbox/events/GameEvent.h"

namespace gameplay {

class PlayerCollision : public engine::Behaviour {
public:
    NonOwning<Norra::Toolbox::SceneObjectGameEvent*> onDestroyObstacle = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onFailGame = nullptr;
    NonOwning<PlayerView*> playerView = nullptr;
    NonOwning<ObstacleSpawn*> obstacleSpawn = nullptr;
    NonOwning<CheckPointController*> checkPointController = nullptr;

    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    void MeetSegment(const engine::SceneObject& segment);
    void PassCheckPoint(engine::SceneObject& checkPoint);
    void TakeChanger(engine::Collider2D& other, const class ColorChanger& changer);
    void Fail();
};

}  // namespace gameplay
