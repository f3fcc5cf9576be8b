/*
 * Makes the hidden backdrop and card of a popup, both with a PanelPop for their entrance, and
 * arranges a card's parts in a column. StackCard finds the title by the name MakeCard gives it, so
 * it needs a card made there.
 */
#include "app/scenes/PanelKit.h"

#include "app/scenes/PanelPop.h"

namespace app {

namespace {
constexpr float kCardPadding = 70;  // above the title and below the last part
constexpr float kTitleHeight = 134;
}  // namespace

ui::Image* MakeDim(engine::SceneObject* parent, const char* name, engine::Color color) {
    ui::Image* dim = uikit::MakeBackdrop(parent, name, color, true);
    // The backdrop fades without growing; scaled down, it would leave the screen's edges
    // uncovered.
    dim->Owner()->AddBehaviour<PanelPop>()->grow = false;
    dim->Owner()->SetActive(false);
    return dim;
}

engine::SceneObject* MakeCard(engine::SceneObject* parent, const char* name, const char* title, engine::Vector2 size) {
    ui::Image* card = uikit::MakeImage(parent, name, render::Art::RoundedPanel(), {0, 40}, size, render::Palette::Panel);
    card->type = ui::Image::Type::Sliced;
    card->raycastTarget = true;
    card->Owner()->AddBehaviour<PanelPop>();
    uikit::MakeLabel(card->Owner(), "Title", title, 96, {0, size.y / 2 - 120}, {1000, kTitleHeight})->SetBold(true);
    card->Owner()->SetActive(false);
    return card->Owner();
}

void StackCard(engine::SceneObject* card, const std::vector<engine::SceneObject*>& parts, float gap) {
    std::vector<engine::SceneObject*> column{card->Find("Title")};
    column.insert(column.end(), parts.begin(), parts.end());
    // The loop adds a gap after the last part too, so one is taken off here. A title of 134 and a
    // part of 140 with gap 44 give 96 + 178 + 184 = 458.
    float height = 2 * kCardPadding - gap;
    for (engine::SceneObject* part : column) height += ui::RectTransform::Of(part)->SizeDelta().y + gap;
    auto* rect = ui::RectTransform::Of(card);
    rect->SetSizeDelta({rect->SizeDelta().x, height});
    float top = height / 2 - kCardPadding;
    for (engine::SceneObject* part : column) {
        const float h = ui::RectTransform::Of(part)->SizeDelta().y;
        ui::RectTransform::Of(part)->SetAnchoredPosition({0, top - h / 2});
        top -= h + gap;
    }
}

}  // namespace app
