#pragma once
// How the run stops and goes on around the in-game panels: a stop freezes the ball and the
// field and holds back the tap that starts the ball; going on thaws the field and lets the next
// tap lift the ball again, unless the ball is lost. Small helpers of the panels sit here too.

#include <functional>

#include "app/gameplay/RunFlow.h"
#include "gameplay/ball/PlayerMove.h"
#include "gameplay/feedback/FieldFreeze.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/TextLabel.h"

namespace app {

class RunPause : public engine::Behaviour {
public:
    engine::Ref<gameplay::PlayerMove> move;
    engine::Ref<gameplay::FieldFreeze> freeze;
    engine::Ref<StartOnTap> startOnTap;
    engine::Ref<ui::TextLabel> hint;

    // Answers onStopGameplay.
    void Stop();
    // Answers onContinueGameplay: the run goes on once the player taps.
    void GoOn();
    // Answers onContinueGame: the ball is back at its checkpoint, waiting for a tap.
    void Respawned();

private:
    void WaitForTap(bool started);
};

// Keeps `target` shown exactly while `when` holds, checked every frame.
class ShowWhile : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> target;
    std::function<bool()> when;

    void LateUpdate() override;
};

// Runs `onShown` each time its object is shown.
class OnShown : public engine::Behaviour {
public:
    std::function<void()> onShown;

    void OnEnable() override {
        if (onShown) onShown();
    }
};

}  // namespace app
