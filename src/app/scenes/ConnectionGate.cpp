/*
 * Builds a popup canvas with its retry button, then a separate object whose InternetController
 * holds the popup and the player token data, and hands that controller to the caller. The popup
 * carries the stop and continue channels from MetaAssets, the same ones the gameplay scene listens
 * to, so it needs no pointer to the run. The popup is filled in before the controller receives it.
 */
#include "app/scenes/ConnectionGate.h"

#include "app/rewards/RewardsAssets.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/MetaAssets.h"
#include "app/scenes/PanelKit.h"
#include "rewards/gate/ConnectionPopUpController.h"

namespace app {

using engine::SceneObject;

namespace {
constexpr int kPopUpSortingOrder = 20;  // over the panels
}  // namespace

rewards::InternetController* AddConnectionGate(engine::Scene& scene) {
    const MetaAssets meta = GetMetaAssets();
    SceneObject* canvas = uikit::MakeCanvas(scene, "ConnectionCanvas", kPopUpSortingOrder);
    auto* popUp = canvas->AddBehaviour<rewards::ConnectionPopUpController>();
    popUp->onStopGameplay = meta.onStopGameplay;
    popUp->onContinueGameplay = meta.onContinueGameplay;
    popUp->blackCanvasBG = MakeDim(canvas, "BlackBG", {0, 0, 0, 0.75f})->Owner();
    SceneObject* panel = MakeCard(canvas, "NoConnectionPanel", "NO CONNECTION", {880, 700});
    uikit::MakeLabel(panel, "Info", "Check your internet connection<br>and try again.", 46, {0, 50}, {800, 140});
    ui::Button* retry = uikit::MakeIconButton(panel, "ConnectionRetryBtn", "RETRY", render::Icon::Retry, {0, -180},
                                              {640, 150}, render::Palette::Green);
    // The click channel is fetched once, at wiring, and kept in the lambda; a press raises it
    // before the retry is handled.
    retry->onClick.AddConfigured(popUp, [popUp, click = GetFlowAssets().onClickedButton] {
        click->Invoke();
        popUp->OnRetryButtonClicked();
    });
    popUp->noConnectPanel = panel;

    auto* gate = SceneObject::CreateIn(scene, "InternetController")->AddBehaviour<rewards::InternetController>();
    gate->connectionPopUpController = popUp;
    gate->playerTokenData = GetRewardsAssets().playerTokenData;
    return gate;
}

}  // namespace app
