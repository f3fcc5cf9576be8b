#include "platform/services/StandInUi.h"

#include "platform/engine/Scene.h"
#include "platform/render/Art.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace services::standin {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

namespace {
SceneObject* Place(SceneObject* object, Vector2 position, Vector2 size) {
    auto* rect = ui::RectTransform::Of(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

}  // namespace

ui::Image* Picture(SceneObject* parent, std::string name, render::SpritePtr sprite, Vector2 position, Vector2 size,
                   Color color, bool catchesTouches) {
    SceneObject* object = Place(ui::NewUIObject(std::move(name), parent), position, size);
    auto* image = object->AddBehaviour<ui::Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->raycastTarget = catchesTouches;
    if (image->Sprite() == render::Art::RoundedPanel()) image->type = ui::Image::Type::Sliced;
    return image;
}

ui::TextLabel* Text(SceneObject* parent, std::string name, std::string text, float size, Vector2 position, Color color,
                    float width, bool bold, float height) {
    SceneObject* object =
        Place(ui::NewUIObject(std::move(name), parent), position, {width, height > 0 ? height : size * 1.4f});
    auto* label = object->AddBehaviour<ui::TextLabel>();
    label->SetFontSize(size);
    label->SetAlignment(ui::TextAlignment::Center);
    label->SetColor(color);
    label->SetBold(bold);
    label->raycastTarget = false;
    label->SetText(std::move(text));
    return label;
}

SceneObject* OverlayRoot(std::string name, int sortingOrder) {
    if (engine::SceneManager::SceneCount() == 0) return nullptr;
    SceneObject* root = SceneObject::CreateIn(*engine::SceneManager::GetSceneAt(0), std::move(name));
    root->AddBehaviour<ui::Canvas>()->SetSortingOrder(sortingOrder);
    root->AddBehaviour<ui::CanvasScaler>();
    return root;
}

ui::Button* Button(SceneObject* parent, std::string name, render::SpritePtr sprite, Vector2 position, Vector2 size, Color color,
                   std::function<void()> onClick) {
    ui::Image* image = Picture(parent, std::move(name), std::move(sprite), position, size, color, true);
    auto* button = image->Owner()->AddBehaviour<ui::Button>();
    button->targetGraphic = image;
    button->onClick.AddListener(std::move(onClick));
    return button;
}

}  // namespace services::standin
