/*
 * Sorts what the ball touches and passes the result on to the view, the checkpoint controller, the
 * spawner and the events. The tests in OnTriggerEnter2D form one chain in which the first match
 * wins, so an object with a colour tag is treated as a segment whatever else it carries.
 */
#include "gameplay/contact/PlayerCollision.h"

#include "gameplay/field/Collectible.h"
#include "gameplay/field/ColorChanger.h"
#include "platform/engine/Log.h"

namespace gameplay {

using engine::Log;
using engine::SceneObject;

void PlayerCollision::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    SceneObject& object = *other->Owner();
    if (playerView && playerView->IsColorTag(object.Tag())) {
        MeetSegment(object);
    } else if (auto* collectible = object.GetBehaviour<ICollectible>()) {
        collectible->Collect();
        Log::Info("Collected Star!");
    } else if (object.CompareTag("CheckPoint")) {
        PassCheckPoint(object);
    } else if (auto* changer = object.GetBehaviour<ColorChanger>()) {
        TakeChanger(*other, *changer);
    } else if (object.CompareTag("PlayerDestroy")) {
        Fail();
    }
}

// Needs playerView, which the caller has tested. The obstacle is the segment's grandparent and
// serves only the log; the tag alone decides whether the run fails.
void PlayerCollision::MeetSegment(const SceneObject& segment) {
    Log::Info("Game Object Collided: " + segment.Tag());
    Log::Info("Player: " + playerView->PlayerColorName);
    const SceneObject* obstacle = segment.Parent() ? segment.Parent()->Parent() : nullptr;
    const std::string obstacleName = obstacle ? obstacle->Name() : std::string();
    if (segment.Tag() == playerView->PlayerColorName) {
        Log::Info("Collided True Color! " + obstacleName);
        return;
    }
    Fail();
    Log::Info("Collided False Color! " + obstacleName);
}

void PlayerCollision::PassCheckPoint(SceneObject& checkPoint) {
    if (checkPointController) checkPointController->UpdatePlayerCheckPoint(checkPoint.transform().Position());
    // Listeners get the checkpoint's parent, or the checkpoint itself when it stands at the root.
    if (onDestroyObstacle) onDestroyObstacle->Invoke(checkPoint.Parent() ? checkPoint.Parent() : &checkPoint);
    Log::Info("Invoked onDestroyedObject");
    if (obstacleSpawn) {
        obstacleSpawn->PutRandomObstacle(false);
        obstacleSpawn->PutRandomObstacle(false);
    }
    // An inactive checkpoint cannot be triggered again, so one pass asks for two obstacles and no
    // more.
    checkPoint.SetActive(false);
}

void PlayerCollision::TakeChanger(engine::Collider2D& other, const ColorChanger& changer) {
    if (playerView) playerView->ChangePlayerColor(changer.ColorIndex);
    if (changer.onChangeColor) changer.onChangeColor->Invoke();
    if (other.Owner()->ChildCount() > 0) other.Owner()->GetChild(0)->SetActive(false);
    // Turning off the collider makes the changer work once; its object stays active, with just the
    // first child hidden.
    other.SetEnabled(false);
    Log::Info("Collided color changer!");
}

void PlayerCollision::Fail() {
    if (onFailGame) onFailGame->Invoke();
}

}  // namespace gameplay
