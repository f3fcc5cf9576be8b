#pragma once
// Confetti on the screens: a burst of paper bits in the game's colours that fly out of a point,
// slow down, fall and fade. The bits are the engine's particles, drawn on the canvas of the
// burst's object and moved on real time (a burst plays while a run is paused too).

#include <string>

#include "platform/engine/NonOwning.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "toolbox/animation/AnimationObjectBase.h"

namespace app {

class Confetti : public ui::Graphic {
public:
    int pieces = 36;

    void Awake() override;
    void Update() override;
    // Throws a new burst from where the object is now.
    void Burst();
    bool Playing() const { return system_ && system_->IsAlive(); }
    int PieceCount() const { return system_ ? system_->ParticleCount() : 0; }

    void DrawGraphic(render::DrawList& list, const engine::Affine2D& toTarget, float alpha) override;
    bool HitTest(engine::Vector2) const override { return false; }

private:
    render::ParticleSystem* System();

    NonOwning<render::ParticleSystem*> system_ = nullptr;
    uint32_t bursts_ = 0;
};

// Plays its object's confetti as the start or end effect of a kit animation.
class ConfettiHandler : public Norra::Toolbox::ParticleHandler {
public:
    void Play() override;
};

// A burst on `parent` at `position` (reference units from the parent's centre), ready to Burst.
Confetti* MakeConfetti(engine::SceneObject* parent, std::string name, engine::Vector2 position = {});
// A template of a burst that plays as an animation's effect, kept under `holder`.
engine::SceneObject* MakeConfettiTemplate(engine::SceneObject* holder);

}  // namespace app
