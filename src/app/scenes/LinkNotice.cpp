/*
 * Tells the player which address the game handed to the browser. Waking registers a watcher with
 * the application, and its calls land in Tell, which fills the labels, restarts the clock and
 * shows the card; Update passes that clock on for hiding it. AddLinkNotice builds the canvas and
 * fills the references the other methods use.
 */
#include "app/scenes/LinkNotice.h"

#include "app/scenes/UiKit.h"
#include "platform/engine/Application.h"

namespace app {

namespace {
constexpr int kSortingOrder = 30500;  // over the ad overlay (an ad's INSTALL), under the companion's screen
constexpr engine::Vector2 kPosition{0, -560};
constexpr engine::Vector2 kSize{900, 150};
}  // namespace

std::string ReadableAddress(const std::string& url) {
    const size_t scheme = url.find("://");
    // The 3 skips the separator itself: found at index 5, it leaves the text from index 8.
    return scheme == std::string::npos ? url : url.substr(scheme + 3);
}

void LinkNotice::Awake() {
    // The watcher looks its Ref up at the time of the call, so one that finds no notice does
    // nothing.
    engine::Application::SetUrlWatcher(
        [self = engine::Ref<LinkNotice>(this)](const std::string& url, std::optional<bool> opened) {
            if (LinkNotice* notice = self.Get()) notice->Tell(url, opened);
        });
}

void LinkNotice::OnDestroy() { engine::Application::SetUrlWatcher(nullptr); }

void LinkNotice::Tell(const std::string& url, std::optional<bool> opened) {
    // No answer yet counts as opening; it takes an explicit false to pick the failure line.
    headline->SetText(opened.value_or(true) ? Opening : NotOpened);
    address->SetText(ReadableAddress(url));
    _shownFor = 0;
    card->SetActive(true);
}

void LinkNotice::Update() { uikit::HideAfter(card.Get(), _shownFor, ShowSeconds); }

void AddLinkNotice(engine::Scene& scene) {
    engine::SceneObject* root = uikit::MakeCanvas(scene, "LinkNotice", kSortingOrder);
    ui::Image* card = uikit::MakeImage(root, "Card", render::Art::RoundedPanel(), kPosition, kSize,
                                       render::Palette::Panel.WithAlpha(0.95f));
    card->type = ui::Image::Type::Sliced;
    auto* notice = root->AddBehaviour<LinkNotice>();
    notice->card = card->Owner();
    notice->headline = uikit::MakeLabel(card->Owner(), "Headline", LinkNotice::Opening, 38, {0, 28}, {kSize.x - 40, 0});
    notice->headline->SetBold(true);
    notice->address = uikit::MakeLabel(card->Owner(), "Address", "", 30, {0, -32}, {kSize.x - 40, 0});
    notice->address->SetColor(render::Palette::Text.WithAlpha(0.75f));
    notice->address->SetWordWrapping(false);
    // The behaviour sits on the root, which stays active while the card is hidden.
    card->Owner()->SetActive(false);
}

}  // namespace app
