#include "app/scenes/AdAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/UiKit.h"
#include "startup/popups/ConsentPopupController.h"
#include "startup/popups/PolicyPopupContentView.h"
#include "startup/popups/PolicyPopupController.h"

namespace app {

using engine::SceneObject;
using engine::Vector2;
using render::Palette;

namespace {
constexpr engine::Color kCardText = engine::Color::FromHex(0x1E1E28);
constexpr int kPopupSortingOrder = 500;  // over the start-up screens, under the transition

// The cards stand below the loading screen's title and ring, which stay in view above them.
constexpr float kCardTop = 40;

// A dimmed screen that catches every touch, with a white card and its title.
SceneObject* MakeCard(engine::Scene& scene, const std::string& name, const std::string& title, Vector2 size) {
    SceneObject* root = uikit::MakeCanvas(scene, name, kPopupSortingOrder);
    uikit::MakeBackdrop(root, "Dim", engine::Color::Black().WithAlpha(0.6f), true);
    ui::Image* card = uikit::MakeImage(root, "Card", render::Art::RoundedPanel(), {0, kCardTop - size.y / 2}, size);
    card->type = ui::Image::Type::Sliced;
    card->raycastTarget = true;
    ui::TextLabel* heading = uikit::MakeLabel(card->Owner(), "Title", title, 64, {0, size.y / 2 - 90}, {size.x - 80, 0});
    heading->SetBold(true);
    heading->SetColor(kCardText);
    return card->Owner();
}

ui::TextLabel* MakeCardText(SceneObject* card, const std::string& name, const std::string& text, Vector2 position,
                            Vector2 size) {
    ui::TextLabel* label = uikit::MakeLabel(card, name, text, 42, position, size);
    label->SetColor(kCardText);
    label->SetLineSpacing(12);
    return label;
}
}  // namespace

// The privacy question: a sentence with the two pages as tappable links, and an accept button.
void BuildPrivacyPolicyPopupScene(engine::Scene& scene) {
    const AdAssets assets = GetAdAssets();
    SceneObject* card = MakeCard(scene, "PrivacyPolicyPopup", "Privacy & Terms", {920, 680});
    ui::TextLabel* content = MakeCardText(card, "Content", "", {0, 40}, {820, 220});
    content->raycastTarget = true;  // it takes the presses on its links
    content->Owner()->AddBehaviour<startup::PolicyPopupContentView>()->policies = assets.policies;

    auto* controller = card->Parent()->AddBehaviour<startup::PolicyPopupController>();
    controller->policies = assets.policies;
    controller->onPoliciesAccepted = assets.onPoliciesAccepted;
    ui::Button* accept = uikit::MakeButton(card, "AcceptBtn", "ACCEPT", {0, -200}, {560, 130}, Palette::Green);
    accept->onClick.AddConfigured(controller, [controller] { controller->OnButtonClick(); });
}

// The consent question: may ads use personal data? Agree or refuse.
void BuildConsentPopupScene(engine::Scene& scene) {
    const AdAssets assets = GetAdAssets();
    SceneObject* card = MakeCard(scene, "ConsentPopup", "Personalised ads", {920, 840});
    MakeCardText(card, "Question",
                 "We and our ad partners use your device's advertising identifier to show ads that fit your "
                 "interests. Do you agree?",
                 {0, 90}, {820, 300});
    auto* controller = card->Parent()->AddBehaviour<startup::ConsentPopupController>();
    controller->policies = assets.policies;
    ui::Button* agree = uikit::MakeButton(card, "AgreeBtn", "AGREE", {0, -160}, {560, 120}, Palette::Green);
    agree->onClick.AddConfigured(controller, [controller] { controller->OnPopupAgreeButtonClicked(); });
    ui::Button* refuse = uikit::MakeButton(card, "RefuseBtn", "NO, THANKS", {0, -300}, {560, 100}, Palette::Panel);
    refuse->onClick.AddConfigured(controller, [controller] { controller->OnPopupRefuseButtonClicked(); });
}

}  // namespace app
