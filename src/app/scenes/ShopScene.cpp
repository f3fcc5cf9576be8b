#include "app/scenes/FlowAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/UiKit.h"
#include "platform/ui/BackKey.h"
#include "startup/sceneloader/SceneLoader.h"

namespace app {

using engine::SceneObject;
using render::Palette;

// Holds the place of the skin shop: a title and the way back to the menu.
void BuildShopScene(engine::Scene& scene) {
    Norra::Toolbox::GameEvent* onClickedButton = GetFlowAssets().onClickedButton;
    SceneObject* canvas = uikit::MakeCanvas(scene, "Canvas", 0);
    uikit::MakeBackdrop(canvas, "Background", Palette::Background, true);
    uikit::MakeLabel(canvas, "Title", "SKINS", 96, {0, 560})->SetBold(true);
    uikit::MakeLabel(canvas, "Soon", "Coming soon", 56, {0, 0});
    ui::Button* back = uikit::MakeIconButton(canvas, "ShopBackBtn", "BACK", render::Icon::Back, {0, -600},
                                             {600, 140}, Palette::Blue);
    back->Owner()->AddBehaviour<ui::BackKeyTarget>();
    back->onClick.AddConfigured(back, [onClickedButton] {
        onClickedButton->Invoke();
        if (auto* loader = startup::SceneLoader::Instance()) loader->LoadMainMenu(true);
    });
}

}  // namespace app
