/*
 * Builds the star balance display: a sliced pill image, a label and the view that writes the
 * balance into it. The view updates when the star channel is raised, and FitOneLine runs in
 * LateUpdate to shrink a text that has grown too wide.
 */
#include "app/scenes/BalanceCounter.h"

#include <algorithm>

#include "app/gameplay/Listen.h"
#include "app/scenes/MetaAssets.h"
#include "app/scenes/UiKit.h"

namespace app {

using render::Palette;

namespace {
constexpr float kPillPadding = 24;  // each side of the text

// Keeps a label on one line inside its rectangle: a text too wide for the base font size gets a
// smaller one.
class FitOneLine : public engine::Behaviour {
public:
    engine::Ref<ui::TextLabel> label;
    float baseSize = 0;

    void LateUpdate() override {
        // Measuring happens when the text changes; a resized pill alone does not trigger a new
        // fit.
        if (!label || label->Text() == fitted_) return;
        fitted_ = label->Text();
        const float room = ui::RectTransform::Of(label->Owner())->GetRect().width - 2 * kPillPadding;
        const float now = label->FontSize();
        // Scales the measured width back to the base size, so a shorter text can grow again. With
        // the default pill the base is 56 and the room 420 - 48 = 372: a text 465 wide at the base
        // size gets 56 * 372 / 465 = 44.8.
        const float atBase = label->PreferredWidth() * baseSize / now;
        const float size = atBase > room && atBase > 0 ? baseSize * room / atBase : baseSize;
        if (size != now) label->SetFontSize(size);
    }

private:
    std::string fitted_;
};
}  // namespace

meta::StarAmountView* MakeBalanceCounter(engine::SceneObject* parent, engine::Vector2 position, engine::Vector2 size) {
    const MetaAssets meta = GetMetaAssets();
    ui::Image* pill = uikit::MakeImage(parent, "Balance", render::Art::RoundedPanel(), position, size, Palette::Panel);
    pill->type = ui::Image::Type::Sliced;
    ui::TextLabel* amount = uikit::MakeLabel(pill->Owner(), "StarAmount", "", size.y * 0.56f, {0, 0}, size);
    amount->SetBold(true);
    amount->SetColor(Palette::Star);
    amount->SetWordWrapping(false);  // the star stays beside the number
    auto* fit = pill->Owner()->AddBehaviour<FitOneLine>();
    fit->label = amount;
    fit->baseSize = amount->FontSize();
    auto* counter = pill->Owner()->AddBehaviour<meta::StarAmountView>();
    counter->currencyDataSO = meta.currencyDataSO;
    counter->startAmountText = amount;
    counter->preText = "<sprite=0>  ";
    Listen(*pill->Owner(), meta.onStarAmountChanged, counter, [counter] { counter->UpdateStarAmountUI(); });
    return counter;
}

}  // namespace app
