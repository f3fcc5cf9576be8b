#include "app/bot/Bot.h"

#include <cstdio>
#include <string_view>

#include "app/gameplay/GameplayScene.h"
#include "state/ScoreDataSO.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/input/InputScript.h"

namespace app {

using engine::SceneObject;

namespace {
constexpr double kStartDelay = 0.5;  // seconds before the first tap of a run
constexpr double kPressEvery = 1;    // seconds between presses of buttons outside the run

template <class T>
T* FindIn(engine::Scene& scene) {
    for (SceneObject* root : scene.RootObjects())
        if (T* found = root->GetBehaviourInChildren<T>(true)) return found;
    return nullptr;
}

gameplay::ScoreDataSO* Score() { return engine::Assets::Get<gameplay::ScoreDataSO>("ScoreDataSO"); }
}  // namespace

void Bot::Poll(input::InputSystem& input) {
    // Outside a run it answers the start-up questions, declines the companion's invitation, waits
    // out ads and starts a run; after a loss it declines the offers and plays again.
    if (!Attach()) {
        PressFirst(input, {"AdCloseButton", "AcceptBtn", "AgreeBtn", "PlumoCloseBtn", "ConnectionRetryBtn", "PlayBtn"});
        return;
    }
    CountRun();
    if (!move_->Owner()->ActiveSelf()) {
        PressFirst(input, {"AdCloseButton", "PlumoCloseBtn", "NoThanksStarBtn", "NoThanksAdBtn", "ConnectionRetryBtn", "RetryBtn"});
        return;
    }
    if (ShouldTap()) input.PushKey(input::Key::Space);
}

bool Bot::Attach() {
    if (field_ && move_ && view_ && camera_ && ballCollider_) return true;
    if (field_.IsMissing() || move_.IsMissing()) EndRun();  // the run's scene is gone
    field_.Reset();
    pilot_.Reset();
    engine::Scene* scene = engine::SceneManager::GetSceneByPath(GameplayScenePath);
    if (!scene) return false;
    field_ = FindIn<gameplay::ObstacleSpawn>(*scene);
    move_ = FindIn<gameplay::PlayerMove>(*scene);
    camera_ = FindIn<gameplay::CameraFollow>(*scene);
    if (!field_ || !move_ || !camera_) return false;
    view_ = move_->GetBehaviour<gameplay::PlayerView>();
    ballCollider_ = move_->GetBehaviour<engine::CircleCollider2D>();
    killZoneTop_ = -camera_->transform().Position().y;
    for (auto* box : camera_->Owner()->GetBehavioursInChildren<engine::BoxCollider2D>(true))
        if (box->CompareTag("PlayerDestroy"))
            killZoneTop_ = box->transform().Position().y - camera_->transform().Position().y + box->Size().y / 2;
    attachedAt_ = engine::Time::GameTimeAsDouble();
    return view_ && ballCollider_;
}

void Bot::EndRun() {
    done_.stars += runStars_;
    done_.placed += runPlaced_;
    done_.recycled += runRecycled_;
    done_.lost += runLost_ ? 1 : 0;
    runStars_ = runPlaced_ = runRecycled_ = 0;
    runLost_ = false;
}

void Bot::CountRun() {
    if (auto* score = Score()) runStars_ = score->CurrentScore();
    runPlaced_ = field_->spawnedObstacleAmount + (field_->firstObstacle ? 1 : 0);
    runRecycled_ = field_->recycledObstacleAmount;
    runLost_ = runLost_ || !move_->Owner()->ActiveSelf();
}

void Bot::PressFirst(input::InputSystem& input, std::initializer_list<std::string_view> buttons) {
    const double now = engine::Time::RealtimeSinceStartupAsDouble();
    if (pressedAt_ >= 0 && now - pressedAt_ < kPressEvery) return;
    if (auto found = input.LocateFirstButton({buttons.begin(), buttons.size()})) {
        input::PushTap(input, found->point);
        pressedAt_ = now;
    }
}

bool Bot::ShouldTap() {
    if (!move_->Owner()->ActiveSelf()) return false;
    if (!move_->CanMove()) return engine::Time::GameTimeAsDouble() - attachedAt_ >= kStartDelay;
    // A field the ball cannot pass (no segment of its colour comes round) would hold it hovering
    // for ever: with no star for a while, the bot gives the run up and lets the ball fall.
    const double now = engine::Time::GameTimeAsDouble();
    const int score = Score() ? Score()->CurrentScore() : 0;
    if (score != progressScore_ || progressAt_ < attachedAt_) {
        progressScore_ = score;
        progressAt_ = now;
    }
    if (now - progressAt_ > kGiveUpSeconds) return false;
    const float radius = ballCollider_->Radius() * ballCollider_->transform().LossyScale().x;
    return pilot_.ShouldTap({move_.Get(), view_.Get(), camera_.Get(), radius, killZoneTop_}, *field_);
}

Bot::Summary Bot::Totals() const {
    Summary s = done_;
    s.stars += runStars_;
    s.placed += runPlaced_;
    s.recycled += runRecycled_;
    s.lost += runLost_ ? 1 : 0;
    if (auto* score = Score()) {
        s.score = score->CurrentScore();
        s.best = score->BestScore();
    }
    s.seconds = engine::Time::GameTimeAsDouble();
    return s;
}

std::string Bot::SummaryLine() const {
    const Summary s = Totals();
    char line[160];
    std::snprintf(line, sizeof line, "bot: score=%d best=%d stars=%d placed=%d recycled=%d lost=%d seconds=%.1f",
                  s.score, s.best, s.stars, s.placed, s.recycled, s.lost, s.seconds);
    return line;
}

}  // namespace app
