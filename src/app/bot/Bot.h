#pragma once
// A simple player for the gameplay scene: its pilot watches the ball and the field each frame and
// decides when to tap; outside a run it answers the start-up questions and presses the menu's
// play button, and after a loss it declines the offers and retries. It is an input source, so
// it plays the same with or without a window, and it keeps the counts of its runs for a one-line
// summary.

#include <initializer_list>
#include <string>
#include <string_view>

#include "app/bot/Pilot.h"
#include "gameplay/ball/PlayerMove.h"
#include "gameplay/ball/PlayerView.h"
#include "gameplay/field/ObstacleSpawn.h"
#include "gameplay/score/CameraFollow.h"
#include "platform/input/Input.h"

namespace app {

class Bot final : public input::InputSource {
public:
    struct Summary {
        int score = 0, best = 0, stars = 0, placed = 0, recycled = 0, lost = 0;
        double seconds = 0;
    };

    void Poll(input::InputSystem& input) override;

    Summary Totals() const;
    // "bot: score=12 best=20 stars=35 placed=40 recycled=31 lost=3 seconds=600.0"
    std::string SummaryLine() const;

private:
    bool Attach();
    void EndRun();
    void CountRun();
    // Presses the first of `buttons` that is shown, at most once a second.
    void PressFirst(input::InputSystem& input, std::initializer_list<std::string_view> buttons);
    bool ShouldTap();

    engine::Ref<gameplay::ObstacleSpawn> field_;
    engine::Ref<gameplay::PlayerMove> move_;
    engine::Ref<gameplay::PlayerView> view_;
    engine::Ref<gameplay::CameraFollow> camera_;
    engine::Ref<engine::CircleCollider2D> ballCollider_;
    float killZoneTop_ = 0;  // above the camera
    bot::Pilot pilot_;
    double attachedAt_ = 0;
    static constexpr double kGiveUpSeconds = 25;  // without a star, in game time
    int progressScore_ = -1;
    double progressAt_ = -1;
    double pressedAt_ = -1;

    // Counts of the runs that are over, and of the one in progress.
    Summary done_;
    int runStars_ = 0, runPlaced_ = 0, runRecycled_ = 0;
    bool runLost_ = false;
};

}  // namespace app
