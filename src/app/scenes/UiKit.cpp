/*
 * Supplies the building blocks of the scenes' interface. Each Make function creates an object
 * under its parent, places it and returns the object or its main component for further changes.
 * The larger pieces are built on the smaller ones: an ad button is an icon button with a tag, an
 * icon button is a button with a picture, and a button is an image with a label. Two small
 * behaviours run in LateUpdate to keep a button's fade and a sign's position in step with what
 * they follow.
 */
#include "app/scenes/UiKit.h"

#include "ads/BannerHeight.h"
#include "app/scenes/Motion.h"
#include "platform/engine/NonOwning.h"
#include "platform/engine/Time.h"
#include "platform/ui/Layout.h"
#include "platform/render/Painter.h"
#include "platform/ui/ScrollRect.h"

namespace app::uikit {

namespace {
constexpr engine::Color kDarkText = engine::Color::FromHex(0x16161E);

// The size delta equals the real size only while the anchors meet in one point. A stretched object
// would be sized relative to its parent instead.
ui::RectTransform* Place(SceneObject* object, Vector2 position, Vector2 size) {
    auto* rect = ui::RectTransform::Of(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// A button that cannot be pressed now fades as a whole (its caption and icon too), so it reads
// as out of use and not as one more coloured button.
class UsableLook : public engine::Behaviour {
public:
    static constexpr float kUnusableAlpha = 0.4f;

    void Awake() override {
        button_ = GetBehaviour<ui::Selectable>();
        group_ = Owner()->AddBehaviour<ui::CanvasGroup>();
    }
    // One case out of three fades: enabled but not interactable. Running in LateUpdate lets the
    // fade take in changes that other behaviours made in Update during the same frame.
    void LateUpdate() override {
        // A button switched off entirely is no control any more (a badge): it keeps its look.
        if (button_ && group_) group_->SetAlpha(!button_->Enabled() || button_->IsInteractable() ? 1.f : kUnusableAlpha);
    }

private:
    NonOwning<ui::Selectable*> button_ = nullptr;
    NonOwning<ui::CanvasGroup*> group_ = nullptr;
};

// Weighted brightness, as the eye takes green as brighter than red and blue as darkest. Pure green
// gives 0.587 and counts as dark, yellow gives 0.886 and counts as light. Alpha plays no part.
bool IsLight(engine::Color fill) { return 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b > 0.6f; }

// Light buttons take dark captions.
engine::Color CaptionColorOn(engine::Color fill) { return IsLight(fill) ? kDarkText : render::Palette::Text; }

// Keeps its label's right edge at the left edge of another label's text.
class SignBefore : public engine::Behaviour {
public:
    engine::Ref<ui::TextLabel> text;
    engine::Ref<ui::TextLabel> sign;

    // The text can change in any Update, so the sign is placed afterwards, from the bounds of the
    // current text.
    void LateUpdate() override {
        if (!text || !sign) return;
        const engine::Rect bounds = text->TextBounds();
        const engine::Rect own = sign->TextBounds();
        const Vector2 at = ui::RectTransform::Of(text->Owner())->AnchoredPosition();
        // A sign with no measured width yet is taken as 0.6 of its font size, so at size 50 it
        // counts as 30 wide.
        const float width = own.width > 0 ? own.width : sign->FontSize() * 0.6f;
        // bounds.x is the left edge of the text measured from its label, and the sign is centred
        // on its own position, so half its width and a gap of 4 are taken off. For a label at 0
        // with its text starting at -60 and a sign 30 wide, the sign goes to -79 and ends at -64.
        ui::RectTransform::Of(sign->Owner())->SetAnchoredPosition({at.x + bounds.x - width / 2 - 4, at.y});
    }
};
}  // namespace

render::SpritePtr CaptionStar() {
    // The star is painted on the first call, and later calls return the same sprite.
    static const render::SpritePtr sprite = [] {
        auto texture = std::make_shared<render::Texture>(128, 128, "CaptionStar");
        // A radius of 58 around (64, 66) reaches no further than 6 to 122 across and 8 to 124 in
        // height, so the points aren't cut off by the 128-pixel texture.
        render::Painter(*texture).Fill(render::sdf::Polygon(render::StarPoints({64, 66}, 58, 25)), kDarkText);
        return render::Sprite::Create(texture, 128);
    }();
    return sprite;
}

SceneObject* MakeCanvas(engine::Scene& scene, std::string name, int sortingOrder, bool clearOfBanner) {
    SceneObject* root = SceneObject::CreateIn(scene, std::move(name));
    root->AddBehaviour<ui::Canvas>()->SetSortingOrder(sortingOrder);
    auto* scaler = root->AddBehaviour<ui::CanvasScaler>();
    // The scaler gets a function and not a number, so the height can be asked for again when the
    // banner appears or goes.
    if (clearOfBanner) scaler->reservedBottomPixels = [] { return ads::BannerHeight::Get(); };
    return root;
}

SceneObject* MakePanel(SceneObject* parent, std::string name) {
    SceneObject* panel = ui::NewUIObject(std::move(name), parent);
    ui::RectTransform::Of(panel)->Stretch();
    return panel;
}

ui::Image* MakeBackdrop(SceneObject* parent, std::string name, engine::Color color, bool catchesTouches) {
    auto* image = MakePanel(parent, std::move(name))->AddBehaviour<ui::Image>();
    image->SetColor(color);
    // A backdrop that catches touches keeps them from the controls of whatever lies under it.
    image->raycastTarget = catchesTouches;
    return image;
}

ui::Image* MakeImage(SceneObject* parent, std::string name, render::SpritePtr sprite, Vector2 position, Vector2 size,
                     engine::Color color) {
    SceneObject* object = ui::NewUIObject(std::move(name), parent);
    Place(object, position, size);
    auto* image = object->AddBehaviour<ui::Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    // Pictures ignore touches unless a caller turns them on, so decoration laid over a button
    // doesn't block it.
    image->raycastTarget = false;
    return image;
}

ui::TextLabel* MakeLabel(SceneObject* parent, std::string name, std::string text, float fontSize, Vector2 position,
                         Vector2 size) {
    SceneObject* object = ui::NewUIObject(std::move(name), parent);
    // A height of zero means one line of text: 1.4 times the font size, so 70 for a font of 50.
    Place(object, position, {size.x, size.y > 0 ? size.y : fontSize * 1.4f});
    auto* label = object->AddBehaviour<ui::TextLabel>();
    label->SetFontSize(fontSize);
    label->SetAlignment(ui::TextAlignment::Center);
    label->SetColor(render::Palette::Text);
    label->raycastTarget = false;
    label->SetText(std::move(text));
    return label;
}

ui::TextLabel* MakeTitle(SceneObject* parent, Vector2 position) {
    ui::TextLabel* title = MakeLabel(parent, "Title", "CHROMA CLIMB", 100, position);
    title->SetBold(true);
    return title;
}

ui::Image* MakeColorRing(SceneObject* parent, std::string name, Vector2 position, float side, float degreesPerSecond) {
    ui::Image* ring = MakeImage(parent, std::move(name), render::Art::ColorRing(), position, {side, side});
    // A ring with a speed of zero gets no Spin at all.
    if (degreesPerSecond != 0) ring->Owner()->AddBehaviour<Spin>()->degreesPerSecond = degreesPerSecond;
    return ring;
}

SceneObject* MakeVerticalScroll(SceneObject* parent, std::string name, Vector2 position, Vector2 size) {
    SceneObject* viewport = ui::NewUIObject(std::move(name), parent);
    auto* viewRect = Place(viewport, position, size);
    viewport->AddBehaviour<ui::RectMask2D>();
    auto* catcher = viewport->AddBehaviour<ui::Image>();  // drags between the items scroll too
    catcher->SetColor(engine::Color::Clear());

    SceneObject* content = ui::NewUIObject("Content", viewport);
    auto* contentRect = ui::RectTransform::Of(content);
    // The content spans the viewport's width and hangs from its top edge. With the pivot at the
    // top as well, it grows downwards as items are added and the first row stays in place.
    contentRect->SetAnchors({0, 1}, {1, 1});
    contentRect->SetPivot({0.5f, 1});
    contentRect->SetSizeDelta({0, 0});
    // The height comes from a layout on the content, which the caller has to add, as the shop does
    // with its grid.
    content->AddBehaviour<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    auto* scroll = viewport->AddBehaviour<ui::ScrollRect>();
    scroll->content = contentRect;
    scroll->viewport = viewRect;
    scroll->horizontal = false;
    return content;
}

ui::Button* MakeButton(SceneObject* parent, std::string name, std::string caption, Vector2 position, Vector2 size,
                       engine::Color color) {
    ui::Image* background = MakeImage(parent, std::move(name), render::Art::RoundedPanel(), position, size, color);
    background->type = ui::Image::Type::Sliced;
    background->raycastTarget = true;
    auto* button = background->Owner()->AddBehaviour<ui::Button>();
    button->targetGraphic = background;
    background->Owner()->AddBehaviour<PressIn>();
    button->colors.disabledColor = engine::Color::White();  // the whole button fades instead
    // UsableLook finds its button in Awake, so it must be added after the Button; otherwise it
    // would find none and the fade would not work.
    background->Owner()->AddBehaviour<UsableLook>();
    auto* label = MakeLabel(background->Owner(), "Caption", std::move(caption), size.y * 0.4f, {0, 0}, size);
    label->SetBold(true);
    label->SetColor(CaptionColorOn(color));
    // A star inside a caption would be hard to see on a light fill, so light buttons use the dark
    // one for sprite 0.
    if (IsLight(color)) label->sprites = {CaptionStar()};
    return button;
}

ui::Button* MakeIconButton(SceneObject* parent, std::string name, std::string caption, render::Icon picture,
                           Vector2 position, Vector2 size, engine::Color color, ui::Image** icon) {
    ui::Button* button = MakeButton(parent, std::move(name), std::move(caption), position, size, color);
    // The icon sits half the button's height in from the left edge. On a button of 600 by 140 it
    // is 84 wide and centred at -230, and the caption moves 42 to the right.
    const float side = size.y * 0.6f;
    ui::Image* image = MakeImage(button->Owner(), "Icon", render::Art::IconSprite(picture),
                                 {-size.x / 2 + size.y / 2, 0}, {side, side}, CaptionColorOn(color));
    if (icon) *icon = image;
    // The caption centred in the room right of the icon.
    ui::RectTransform::Of(button->Owner()->Find("Caption"))->SetAnchoredPosition({0.3f * size.y, 0});
    return button;
}

// Meant to be called each frame with a counter that the caller owns. The counter is only added to
// here, so the caller must set it back to zero before showing the notice again, or it hides at
// once. Unscaled time keeps it running while the game's time is stopped.
void HideAfter(SceneObject* notice, float& shownFor, float seconds) {
    if (!notice || !notice->ActiveSelf()) return;
    shownFor += engine::Time::UnscaledDeltaTime();
    if (shownFor >= seconds) notice->SetActive(false);
}

ui::Button* MakeAdButton(SceneObject* parent, std::string name, std::string caption, Vector2 position, Vector2 size,
                         engine::Color color) {
    ui::Button* button = MakeIconButton(parent, std::move(name), std::move(caption), render::Icon::Video, position,
                                        size, color);
    // The tag takes the opposite tone to the button, and its letters in turn follow the brightness
    // of the tag.
    const engine::Color tag = IsLight(color) ? kDarkText : render::Palette::Star;
    // The tag straddles the top edge near the right corner. On a button of 600 by 140 its centre
    // is at (248, 64), so it reaches up to 88, which is 18 above the button.
    ui::Image* mark = MakeImage(button->Owner(), "AdMark", render::Art::RoundedPanel(),
                                {size.x / 2 - 52, size.y / 2 - 6}, {92, 48}, tag);
    mark->type = ui::Image::Type::Sliced;
    ui::TextLabel* text = MakeLabel(mark->Owner(), "Caption", "AD", 30, {0, 0}, {92, 48});
    text->SetBold(true);
    text->SetColor(IsLight(tag) ? kDarkText : render::Palette::Text);
    return button;
}

ui::TextLabel* AddSignBefore(ui::TextLabel* label, std::string sign) {
    // The sign becomes a sibling of the label, because the follower copies the label's anchored
    // position and that has the same meaning only under the same parent. The label must therefore
    // have a parent.
    SceneObject* parent = label->Owner()->transform().Parent()->Owner();
    ui::TextLabel* mark = MakeLabel(parent, label->Owner()->Name() + "Sign", std::move(sign), label->FontSize(),
                                    ui::RectTransform::Of(label->Owner())->AnchoredPosition(), {120, 0});
    mark->SetBold(true);
    mark->SetColor(label->Color());
    auto* follow = mark->Owner()->AddBehaviour<SignBefore>();
    follow->text = label;
    follow->sign = mark;
    return mark;
}

}  // namespace app::uikit
