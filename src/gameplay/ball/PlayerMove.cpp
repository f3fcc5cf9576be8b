/*
 * Moves the ball by its own speed arithmetic: Update turns a tap into a fresh leap, and
 * FixedUpdate spends that speed step by step. StartMove has to come first, since both ignore the
 * ball while _canMove is false. LeapHeight predicts the same steps in closed form, so Start can
 * refuse stored tuning; a change to the motion in FixedUpdate must be repeated there.
 */
#include "gameplay/ball/PlayerMove.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace gameplay {

namespace {
// A leap higher than this (world units) carries the ball out of the view.
constexpr float kMaxLeapHeight = 7.5f;

// The stored float, or `current` (with one warning) when the key is absent or its value fails `sane`.
template <class Sane>
float TuningFloat(std::string_view key, float current, Sane sane) {
    if (!engine::Prefs::HasKey(key)) return current;
    const float stored = engine::Prefs::GetFloat(key, current);
    if (std::isfinite(stored) && sane(stored)) return stored;
    engine::Log::Warning(engine::Format("The stored {0} {1} is out of range; the ball keeps {2}", key, stored, current));
    return current;
}
}  // namespace

// Sums the rising steps. Speed 1.6, gravity 0.09 and a step of 0.02 give n = 17 and 0.08 x (27.2 -
// 13.77), about 1.07 units. The negated test also catches a NaN gravity.
float PlayerMove::LeapHeight(float speed, float gravity, float step) {
    if (!(gravity > 0) || !std::isfinite(speed) || !std::isfinite(step)) return std::numeric_limits<float>::infinity();
    if (speed <= gravity) return 0;
    // The steps that still rise: speed - k * gravity > 0 for k = 1 .. n.
    const double n = std::ceil(static_cast<double>(speed) / gravity) - 1;
    const double height = 4.0 * step * (n * speed - gravity * n * (n + 1) / 2);
    return height < std::numeric_limits<float>::max() ? static_cast<float>(height) : std::numeric_limits<float>::infinity();
}

// Gravity is settled first, against the default speed; the stored speed is then checked against
// the gravity actually in use, so an accepted speed fits its partner.
void PlayerMove::Start() {
    const float step = engine::Time::FixedDeltaTime();
    gravity = TuningFloat("playerGravity", gravity,
                          [&](float g) { return g > 0 && LeapHeight(playerSpeed, g, step) <= kMaxLeapHeight; });
    playerSpeed = TuningFloat("playerSpeed", playerSpeed,
                              [&](float v) { return v > gravity && LeapHeight(v, gravity, step) <= kMaxLeapHeight; });
    if (animObject) animObject->SetEnabled(engine::Prefs::GetInt("canTurn", 0) == 1);
    speed = playerSpeed;
}

void PlayerMove::Update() {
    if (!_canMove || !input::Input::GetPrimaryPointerDown()) return;
    _isFirstMove = false;
    // Replaces the speed instead of adding to it, so quick taps do not build up.
    speed = playerSpeed;
    if (onTapToBall) onTapToBall->Invoke();
}

void PlayerMove::FixedUpdate() {
    if (!_canMove || _isFirstMove) return;
    // Gravity comes off before the move, so the first step already uses playerSpeed - gravity, as
    // LeapHeight's k = 1 does.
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
