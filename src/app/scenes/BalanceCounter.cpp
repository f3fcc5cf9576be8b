#include "app/scenes/BalanceCounter.h"

#include "app/gameplay/Listen.h"
#include "app/scenes/MetaAssets.h"
#include "app/scenes/UiKit.h"

namespace app {

using render::Palette;

meta::StarAmountView* MakeBalanceCounter(engine::SceneObject* parent, engine::Vector2 position, engine::Vector2 size) {
    const MetaAssets meta = GetMetaAssets();
    ui::Image* pill = uikit::MakeImage(parent, "Balance", render::Art::RoundedPanel(), position, size, Palette::Panel);
    pill->type = ui::Image::Type::Sliced;
    ui::TextLabel* amount = uikit::MakeLabel(pill->Owner(), "StarAmount", "", size.y * 0.56f, {0, 0}, size);
    amount->SetBold(true);
    amount->SetColor(Palette::Star);
    auto* counter = pill->Owner()->AddBehaviour<meta::StarAmountView>();
    counter->currencyDataSO = meta.currencyDataSO;
    counter->startAmountText = amount;
    counter->preText = "<sprite=0>  ";
    Listen(*pill->Owner(), meta.onStarAmountChanged, counter, [counter] { counter->UpdateStarAmountUI(); });
    return counter;
}

}  // namespace app
