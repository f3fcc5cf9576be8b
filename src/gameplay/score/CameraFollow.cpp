/*
 * LateUpdate lifts the camera by just the amount the ball exceeds its best height in _playerY, so
 * a falling ball leaves it alone.
 */
#include "gameplay/score/CameraFollow.h"

namespace gameplay {

void CameraFollow::Start() {
    _playerY = 0;
    _startYDistance = 0 - transform().Position().y;
    _currentPos = transform().Position();
}

void CameraFollow::LateUpdate() {
    if (!player) return;
    const float ballY = player->transform().Position().y;
    const float d = ballY - _playerY;
    if (d <= 0) return;
    _currentPos = transform().Position() + engine::Vector3(0, d, 0);
    transform().SetPosition(_currentPos);
    _playerY = ballY;
}

void CameraFollow::OnContinueGame() {
    _playerY = 0;
    engine::Vector3 position = transform().Position();
    // Start stored the negated height: a start at y 3 gives -3, and 0 - -3 is 3 again.
    _currentPos = {position.x, _playerY - _startYDistance, position.z};
    transform().SetPosition(_currentPos);
}

}  // namespace gameplay
