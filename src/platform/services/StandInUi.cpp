#include "platform/services/StandInUi.h"

#include "platform/engine/Scene.h"
#include "platform/render/Art.h"
#include "platform/render/RenderSystem.h"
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

// Target pixels (y down) from screen pixels (y up), as the UI draws.
engine::Affine2D ScreenToTarget(const render::Viewport& viewport) {
    // Only y is flipped: with a viewport 720 high, screen y 700 becomes target y 20.
    return {1, 0, 0, -1, 0, static_cast<float>(viewport.height)};
}

void DrawTree(SceneObject& object, render::DrawList& list, const engine::Affine2D& screenToTarget) {
    // An inactive object hides its whole subtree; otherwise its own graphics come before its
    // children's, which therefore lie on top.
    if (!object.ActiveSelf()) return;
    for (ui::Graphic* g : object.GetBehaviours<ui::Graphic>())
        if (g->IsActiveAndEnabled()) g->DrawGraphic(list, screenToTarget * object.transform().WorldMatrix(), 1);
    for (int i = 0; i < object.ChildCount(); ++i) DrawTree(*object.GetChild(i), list, screenToTarget);
}

}  // namespace

void Snapshot::SetSource(SceneObject* source) {
    source_ = source;
    Refresh();
}

void Snapshot::Refresh() {
    picture_.reset();
    // Forgetting the failed size as well lets the renderer be asked again at that size.
    failedWidth_ = failedHeight_ = 0;
}

void Snapshot::DrawGraphic(render::DrawList& list, const engine::Affine2D&, float) {
    render::Backend* backend = render::RenderSystem::Get().GetBackend();
    if (!backend || !source_) return;
    const render::Viewport& viewport = backend->CurrentViewport();
    const engine::Affine2D screenToTarget = ScreenToTarget(viewport);
    const bool fits = picture_ && picture_->Width() == viewport.width && picture_->Height() == viewport.height;
    const bool failed = failedWidth_ == viewport.width && failedHeight_ == viewport.height;
    // Without the failed check, a renderer that cannot make the picture would be asked again every
    // frame.
    if (!fits && !failed) {
        // Dropped before the attempt, so a failure after a resize leads to direct drawing and not
        // to a copy of the wrong size.
        picture_.reset();
        // A list of its own keeps the source's graphics out of the frame's list, which gets just
        // the finished copy.
        render::DrawList source;
        DrawTree(*source_, source, screenToTarget);
        if (std::optional<render::Image> image = backend->DrawToImage(source, viewport.width, viewport.height)) {
            picture_ = std::make_shared<render::Texture>(image->width, image->height, Owner()->Name());
            picture_->EditPixels() = std::move(image->pixels);
            ++compositions_;
        } else {
            failedWidth_ = viewport.width;
            failedHeight_ = viewport.height;
        }
    }
    if (!picture_) {
        DrawTree(*source_, list, screenToTarget);
        return;
    }
    // Pixel for pixel where it was drawn, whatever this graphic's own rectangle.
    list.AddCopy(picture_.get(), 0, 0);
}

ui::Image* Picture(SceneObject* parent, std::string name, render::SpritePtr sprite, Vector2 position, Vector2 size,
                   Color color, bool catchesTouches) {
    SceneObject* object = Place(ui::NewUIObject(std::move(name), parent), position, size);
    auto* image = object->AddBehaviour<ui::Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->raycastTarget = catchesTouches;
    // The shared rounded panel is sliced so that its corners keep their shape at any size; it is
    // recognised by pointer, so another sprite with the same look is not.
    if (image->Sprite() == render::Art::RoundedPanel()) image->type = ui::Image::Type::Sliced;
    return image;
}

ui::TextLabel* Text(SceneObject* parent, std::string name, std::string text, float size, Vector2 position, Color color,
                    float width, bool bold, float height) {
    // With no height given, a font size of 30 makes a box 42 high.
    SceneObject* object =
        Place(ui::NewUIObject(std::move(name), parent), position, {width, height > 0 ? height : size * 1.4f});
    auto* label = object->AddBehaviour<ui::TextLabel>();
    label->SetFontSize(size);
    label->SetAlignment(ui::TextAlignment::Center);
    label->SetColor(color);
    label->SetBold(bold);
    // A label placed over a button must leave touches to what lies under it.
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
    // The picture has to catch touches, as the button sits on the same object and has no graphic
    // of its own.
    ui::Image* image = Picture(parent, std::move(name), std::move(sprite), position, size, color, true);
    auto* button = image->Owner()->AddBehaviour<ui::Button>();
    button->targetGraphic = image;
    button->onClick.AddListener(std::move(onClick));
    return button;
}

}  // namespace services::standin
