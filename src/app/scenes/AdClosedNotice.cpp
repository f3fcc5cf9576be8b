/*
 * Follows a rewarded ad through the mediation service's events and shows a short line when it
 * hides without having paid. The displayed event clears a flag, the reward event sets it and the
 * hidden event reads it; Update then hands the running time to the hiding helper.
 */
#include "app/scenes/AdClosedNotice.h"

#include "app/scenes/UiKit.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Services.h"

namespace app {

namespace {
constexpr int kSortingOrder = 900;  // over the scenes, under the transition screen
constexpr engine::Vector2 kPosition{0, -560};
constexpr float kFontSize = 34;
}  // namespace

void AdClosedNotice::Awake() {
    auto& rewarded = services::Services::Get<services::AdMediation>().Rewarded;
    rewarded.OnAdDisplayed.AddConfigured(this, [this](const std::string&, const services::AdInfo&) {
        _rewarded = false;
    });
    rewarded.OnAdReceivedReward.AddConfigured(
        this, [this](const std::string&, const services::Reward&, const services::AdInfo&) { _rewarded = true; });
    rewarded.OnAdHidden.AddConfigured(this, [this](const std::string&, const services::AdInfo&) {
        if (_rewarded) return;
        // Counting restarts here, so time left over from an earlier notice does not shorten this
        // one.
        _shownFor = 0;
        if (auto* shown = notice.Get()) shown->SetActive(true);
    });
}

void AdClosedNotice::Update() { uikit::HideAfter(notice.Get(), _shownFor, ShowSeconds); }

void AddAdClosedNotice(engine::Scene& scene) {
    engine::SceneObject* root = uikit::MakeCanvas(scene, "AdClosedNotice", kSortingOrder);
    ui::TextLabel* label = uikit::MakeLabel(root, "Notice", AdClosedNotice::Text, kFontSize, kPosition);
    label->SetColor(render::Palette::Text);
    // The behaviour sits on the canvas root, so hiding the label does not switch off the object
    // that must show it again.
    label->Owner()->SetActive(false);
    root->AddBehaviour<AdClosedNotice>()->notice = label->Owner();
}

}  // namespace app
