/*
 * Seeds the respawn point from the player's position in Start; without a player, Start and
 * OnContinueGame do nothing.
 */
#include "gameplay/ball/CheckPointController.h"

namespace gameplay {

void CheckPointController::Start() {
    if (player) playerCheckPoint = player->transform().Position();
}

void CheckPointController::OnContinueGame() {
    if (!player) return;
    player->transform().SetPosition({playerCheckPoint.x, playerCheckPoint.y, 0});
    player->SetActive(true);
}

}  // namespace gameplay
