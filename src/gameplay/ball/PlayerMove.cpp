#include "gameplay/ball/PlayerMove.h"

#include <cmath>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace gameplay {

namespace {
// The stored float, or `current` when the key is absent or holds no finite number.
float TuningFloat(std::string_view key, float current) {
    if (!engine::Prefs::HasKey(key)) return current;
    float stored = engine::Prefs::GetFloat(key, current);
    if (std::isfinite(stored)) return stored;
    engine::Log::Warning(engine::Format("The stored {0} is not a number; the ball keeps {1}", key, current));
    return current;
}
}  // namespace

void PlayerMove::Start() {
    playerSpeed = TuningFloat("playerSpeed", playerSpeed);
    gravity = TuningFloat("playerGravity", gravity);
    if (animObject) animObject->SetEnabled(engine::Prefs::GetInt("canTurn", 0) == 1);
    speed = playerSpeed;
}

void PlayerMove::Update() {
    if (!_canMove || !input::Input::GetPrimaryPointerDown()) return;
    _isFirstMove = false;
    speed = playerSpeed;
    if (onTapToBall) onTapToBall->Invoke();
}

void PlayerMove::FixedUpdate() {
    if (!_canMove || _isFirstMove) return;
    speed -= gravity;
    const engine::Vector2 position = rigidbody2D ? rigidbody2D->Position() : engine::Vector2(transform().Position());
    MoveTo(position + engine::Vector2(0, 1) * (4 * engine::Time::FixedDeltaTime() * speed));
}

void PlayerMove::StartMove() {
    _canMove = true;
    _isFirstMove = false;
    speed = playerSpeed;
}

void PlayerMove::MoveTo(engine::Vector2 position) {
    if (rigidbody2D) {
        rigidbody2D->MovePosition(position);
        return;
    }
    transform().SetPosition({position.x, position.y, transform().Position().z});
}

}  // namespace gameplay
