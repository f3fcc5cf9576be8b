#include "app/scenes/PanelKit.h"

#include "app/scenes/PanelPop.h"

namespace app {

ui::Image* MakeDim(engine::SceneObject* parent, const char* name, engine::Color color) {
    ui::Image* dim = uikit::MakeBackdrop(parent, name, color, true);
    dim->Owner()->AddBehaviour<PanelPop>()->grow = false;
    dim->Owner()->SetActive(false);
    return dim;
}

engine::SceneObject* MakeCard(engine::SceneObject* parent, const char* name, const char* title, engine::Vector2 size) {
    ui::Image* card = uikit::MakeImage(parent, name, render::Art::RoundedPanel(), {0, 40}, size, render::Palette::Panel);
    card->type = ui::Image::Type::Sliced;
    card->raycastTarget = true;
    card->Owner()->AddBehaviour<PanelPop>();
    uikit::MakeLabel(card->Owner(), "Title", title, 96, {0, size.y / 2 - 120})->SetBold(true);
    card->Owner()->SetActive(false);
    return card->Owner();
}

}  // namespace app
