#include "app/scenes/Confetti.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Art.h"
#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"

namespace app {

using engine::Color;
using render::Palette;

namespace {
// A bit of paper: a small rounded square, tinted per piece.
const render::SpritePtr& PaperSprite() {
    static const render::SpritePtr sprite = [] {
        auto texture = std::make_shared<render::Texture>(16, 16, "Confetti");
        render::Painter(*texture).Fill(render::sdf::RoundedRect({1, 3, 14, 10}, 2), Color::White());
        return render::Sprite::Create(texture, 16);
    }();
    return sprite;
}
}  // namespace

void Confetti::Awake() { System(); }

// Made on first use too: a burst may be asked for by a parent that is being shown, before this
// object has woken.
render::ParticleSystem* Confetti::System() {
    if (system_) return system_;
    system_ = Owner()->AddBehaviour<render::ParticleSystem>();
    system_->SetEnabled(false);  // drawn and moved by this graphic, not by the cameras
    system_->Stop();             // it woke playing
    system_->Clear();
    system_->playOnAwake = false;
    system_->sprite = PaperSprite();
    system_->startColors = {Palette::Blue, Palette::Green, Palette::Red, Palette::Yellow, Palette::Text};
    system_->startLifetime = {1.0f, 1.7f};
    system_->endSizeFactor = 0.8f;
    system_->endAlpha = 0;
    system_->drag = 2.4f;
    system_->duration = 0.1f;
    raycastTarget = false;
    return system_;
}

void Confetti::Burst() {
    // Particles live in the canvas's world space (screen pixels): speeds follow its scale.
    const engine::Affine2D world = transform().WorldMatrix();
    const float scale = std::hypot(world.a, world.b);
    render::ParticleSystem* system = System();
    system->burstCount = pieces;
    system->startSpeed = {450 * scale, 1100 * scale};
    system->startSize = {14 * scale, 24 * scale};
    system->spawnRadius = 30 * scale;
    system->gravity = 1500 * scale;
    system->randomSeed = 7u + 31u * bursts_++;
    system->Play();
}

void Confetti::Update() { System()->Simulate(engine::Time::UnscaledDeltaTime()); }

void Confetti::DrawGraphic(render::DrawList& list, const engine::Affine2D& toTarget, float) {
    if (!system_ || !system_->IsAlive()) return;
    render::DrawContext context{list, toTarget * transform().WorldMatrix().Inverse()};
    system_->Draw(context);
}

void ConfettiHandler::Play() {
    if (auto* confetti = GetBehaviour<Confetti>()) confetti->Burst();
}

Confetti* MakeConfetti(engine::SceneObject* parent, std::string name, engine::Vector2 position) {
    engine::SceneObject* object = ui::NewUIObject(std::move(name), parent);
    auto* rect = ui::RectTransform::Of(object);
    rect->SetSizeDelta({10, 10});
    rect->SetAnchoredPosition(position);
    return object->AddBehaviour<Confetti>();
}

engine::SceneObject* MakeConfettiTemplate(engine::SceneObject* holder) {
    return engine::MakeTemplate("ConfettiBurst", [](engine::SceneObject& root) {
        ui::RectTransform::Of(&root)->SetSizeDelta({10, 10});
        root.AddBehaviour<Confetti>();
        root.AddBehaviour<ConfettiHandler>();
    }, holder);
}

}  // namespace app
