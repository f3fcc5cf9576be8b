/*
 * Builds a fixed scene out of engine objects for the render benchmarks to draw and animate. One
 * builder makes the camera and the rings; the full one starts from that same scene, then adds the
 * sprites and a canvas with labels and a button. Both create their objects through the engine's
 * scene calls, so the benchmarks set up a runner and load a scene first. What comes back is a
 * handful of pointers to the parts that change between frames.
 */
#pragma once
// A stand-in for the gameplay view, all of it on screen: ten turning rings of four coloured arcs
// (five obstacles of two nested rings), thirty stars, the ball, a colour changer, and the
// in-game UI (score, best score, star balance with its icon, a pause button).

#include <string>

#include "platform/engine/Scene.h"
#include "platform/render/Art.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"

namespace benchview {

// Holds plain pointers and frees nothing. Arcs are stored four per ring in ring order, so the
// first 8 are the lowest obstacle, which the play-frame benchmark relies on. The score stays null
// when only the rings are built, so test it before use.
struct GameplayView {
    std::vector<render::ShapeRenderer*> arcs;
    ui::TextLabel* score = nullptr;
};

inline void AddSprite(const char* name, render::SpritePtr sprite, engine::Vector2 at, float scale, int order) {
    auto* s = engine::SceneObject::Create(name)->AddBehaviour<render::SpriteRenderer>();
    s->sprite = std::move(sprite);
    s->sortingOrder = order;
    s->transform().SetPosition(at);
    s->transform().SetLocalScale({scale, scale, 1});
}

inline ui::TextLabel* AddLabel(engine::SceneObject* canvas, const char* name, engine::Vector2 anchor, engine::Vector2 at,
                               float size, const std::string& text) {
    auto* rect = ui::RectTransform::Of(ui::NewUIObject(name, canvas));
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta({600, 140});
    rect->SetAnchoredPosition(at);
    auto* label = rect->Owner()->AddBehaviour<ui::TextLabel>();
    label->SetFontSize(size);
    label->SetAlignment(ui::TextAlignment::Center);
    label->color = render::Palette::Text;
    label->SetText(text);
    return label;
}

// The camera and the ten rings only.
inline GameplayView BuildRings() {
    GameplayView view;
    auto* camera = engine::SceneObject::Create("Main Camera")->AddBehaviour<render::Camera>();
    camera->backgroundColor = render::Palette::Background;
    camera->orthographicSize = 8;
    camera->transform().SetPosition({0, 6});
    for (int ring = 0; ring < 10; ++ring) {
        auto* centre = engine::SceneObject::Create("Ring" + std::to_string(ring));
        // Integer division pairs the rings: 0 and 1 share y = -0.8, 2 and 3 share y = 2.6.
        centre->transform().SetPosition({0, static_cast<float>(ring / 2) * 3.4f - 0.8f});
        // Even rings span radius 1.35 to 1.6 and odd ones 0.85 to 1.1, so a pair nests without
        // touching.
        float outer = ring % 2 == 0 ? 1.6f : 1.1f;
        for (int q = 0; q < 4; ++q) {
            auto* arc = engine::SceneObject::Create("Arc", centre)->AddBehaviour<render::ShapeRenderer>();
            arc->SetArc({outer - 0.25f, outer, 90.f * static_cast<float>(q), 90});
            arc->color = render::Palette::Of(q);
            view.arcs.push_back(arc);
        }
    }
    return view;
}

inline GameplayView BuildGameplayView() {
    GameplayView view = BuildRings();
    for (int i = 0; i < 30; ++i)
        AddSprite("Star", render::Art::Star(), {(i % 3 - 1) * 2.6f, i * 1.3f - 6}, 0.5f, 2);
    AddSprite("Ball", render::Art::Ball(1, 0), {0, -1.5f}, 0.55f, 5);
    AddSprite("Changer", render::Art::ColorChanger(), {0, 0}, 0.6f, 2);

    // The canvas object comes first because every label and the button take it as their parent.
    auto* canvasObject = engine::SceneObject::Create("Canvas");
    ui::RectTransform::Of(canvasObject);
    canvasObject->AddBehaviour<ui::Canvas>();
    canvasObject->AddBehaviour<ui::CanvasScaler>();
    view.score = AddLabel(canvasObject, "Score", {0.5f, 1}, {0, -150}, 120, "0");
    AddLabel(canvasObject, "Best", {0.5f, 1}, {0, -260}, 44, "BEST 128");
    AddLabel(canvasObject, "Stars", {1, 1}, {-200, -80}, 56, "245  <sprite=0>");
    auto* pause = ui::RectTransform::Of(ui::NewUIObject("PauseBtn", canvasObject));
    pause->SetAnchors({0, 1}, {0, 1});
    pause->SetSizeDelta({130, 130});
    pause->SetAnchoredPosition({110, -110});
    auto* icon = pause->Owner()->AddBehaviour<ui::Image>();
    icon->sprite = render::Art::IconSprite(render::Icon::Pause);
    pause->Owner()->AddBehaviour<ui::Button>();
    return view;
}

}  // namespace benchview
