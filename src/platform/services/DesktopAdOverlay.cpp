#include "platform/services/DesktopAdOverlay.h"

#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/Art.h"
#include "platform/services/StandInUi.h"
#include "platform/ui/Canvas.h"

namespace services {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using render::Palette;

namespace {
using standin::Picture;
using standin::Text;

engine::Ref<DesktopAdOverlay> g_overlay;

constexpr Color kNight = Color::FromHex(0x0E1433);
constexpr Color kInk = Color::FromHex(0x1E1E28);
constexpr Color kMuted = Color::FromHex(0x9AA3C7);
constexpr float kBannerHeight = 150;

// The small mark that tells an ad from the game.
void AdMark(SceneObject* parent, Vector2 position, float scale) {
    ui::Image* mark = Picture(parent, "AdMark", render::Art::RoundedPanel(), position, {90 * scale, 56 * scale}, Palette::Yellow);
    Text(mark->Owner(), "Caption", "Ad", 36 * scale, {0, 0}, kInk, 90 * scale, true);
}

// The planets of the made-up game "Orbit Pop".
void Planets(SceneObject* parent, Vector2 centre, float scale) {
    auto disc = render::Art::Disc();
    Picture(parent, "Planet", disc, centre, {380 * scale, 380 * scale}, Palette::Blue);
    Picture(parent, "PlanetShade", disc, centre + Vector2{70, -60} * scale, {150 * scale, 150 * scale},
            Color::FromHex(0x2478D0));
    Picture(parent, "MoonRed", disc, centre + Vector2{-300, 170} * scale, {130 * scale, 130 * scale}, Palette::Red);
    Picture(parent, "MoonYellow", disc, centre + Vector2{280, 220} * scale, {90 * scale, 90 * scale}, Palette::Yellow);
    Picture(parent, "MoonGreen", disc, centre + Vector2{300, -200} * scale, {150 * scale, 150 * scale}, Palette::Green);
    auto star = render::Art::Star();
    Picture(parent, "Star1", star, centre + Vector2{-330, -220} * scale, {70 * scale, 70 * scale}, Color::White());
    Picture(parent, "Star2", star, centre + Vector2{-120, 290} * scale, {50 * scale, 50 * scale}, Color::White());
    Picture(parent, "Star3", star, centre + Vector2{150, -300} * scale, {40 * scale, 40 * scale}, Color::White());
}
}  // namespace

DesktopAdOverlay* DesktopAdOverlay::Find() { return g_overlay.Get(); }

DesktopAdOverlay* DesktopAdOverlay::Get() {
    return standin::Overlay(g_overlay, ObjectName, SortingOrder, [](auto& overlay) { overlay.Build(); });
}

void DesktopAdOverlay::Build() {
    SceneObject* root = Owner();
    // The banner first, so a full-screen ad draws over it.
    banner_ = ui::NewUIObject("Banner", root);
    auto* bannerRect = ui::RectTransform::Of(banner_);
    bannerRect->SetSizeDelta({1080, kBannerHeight});
    bannerRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    bannerRect->SetPivot({0.5f, 0});
    bannerRect->SetAnchoredPosition({0, 0});
    ui::Button* strip = standin::Button(banner_, BannerButtonName, nullptr, {0, 0}, {1080, kBannerHeight}, Color::White(),
                                   [this] { if (bannerClicked_) bannerClicked_(); });
    SceneObject* s = strip->Owner();
    Picture(s, "Planet", render::Art::Disc(), {-430, -4}, {100, 100}, Palette::Blue);
    Picture(s, "Moon", render::Art::Disc(), {-384, 34}, {32, 32}, Palette::Red);
    AdMark(s, {-505, 50}, 0.7f);
    ui::TextLabel* title = Text(s, "Title", "ORBIT POP", 46, {-60, 24}, kInk, 580, true);
    title->SetAlignment(ui::TextAlignment::Left);
    ui::TextLabel* tagline = Text(s, "Tagline", "Pop the planets. Free to play!", 30, {-60, -28}, Color::FromHex(0x545A78), 580);
    tagline->SetAlignment(ui::TextAlignment::Left);
    tagline->SetWordWrapping(false);
    ui::Image* pill = Picture(s, "Install", render::Art::RoundedPanel(), {410, 14}, {210, 80}, Palette::Green);
    Text(pill->Owner(), "Caption", "INSTALL", 34, {0, 0}, kInk, 210, true);
    bannerNetwork_ = Text(s, "Network", "", 24, {410, -50}, kMuted, 300);
    banner_->SetActive(false);

    fullScreen_ = ui::NewUIObject("FullScreen", root);
    ui::RectTransform::Of(fullScreen_)->Stretch();
    auto* backdrop = fullScreen_->AddBehaviour<ui::Image>();
    backdrop->SetColor(kNight);
    backdrop->raycastTarget = true;  // the game under the ad gets no touches
    AdMark(fullScreen_, {-460, 880}, 1);
    countdown_ = Text(fullScreen_, "Countdown", "", 40, {200, 880}, Color::White(), 360);
    countdown_->SetAlignment(ui::TextAlignment::Right);
    ui::Button* close = standin::Button(fullScreen_, CloseButtonName, render::Art::Disc(), {470, 880}, {100, 100},
                                   Color::White().WithAlpha(0.9f), [this] { Close(); });
    Picture(close->Owner(), "Icon", render::Art::IconSprite(render::Icon::Close), {0, 0}, {56, 56}, kInk);
    closeButton_ = close->Owner();

    Planets(fullScreen_, {0, 380}, 0.85f);
    Text(fullScreen_, "Title", "ORBIT POP", 124, {0, -30}, Color::White(), 1000, true);
    Text(fullScreen_, "Tagline", "Pop the planets. Save the galaxy!", 50, {0, -160}, Color::White());
    Text(fullScreen_, "Rating", "\u2605\u2605\u2605\u2605\u2605  4.8   |   Free", 44, {0, -240}, Palette::Yellow);
    ui::Button* install = standin::Button(fullScreen_, InstallButtonName, render::Art::RoundedPanel(), {0, -480},
                                     {640, 160}, Palette::Green, [this] { if (ad_.onClicked) ad_.onClicked(); });
    install->Owner()->GetBehaviour<ui::Image>()->type = ui::Image::Type::Sliced;
    Text(install->Owner(), "Caption", "INSTALL NOW", 64, {0, 0}, kInk, 640, true);
    network_ = Text(fullScreen_, "Network", "", 34, {0, -860}, kMuted);
    fullScreen_->SetActive(false);
}

void DesktopAdOverlay::ShowFullScreen(FullScreenAd ad) {
    if (shown_) Close();
    ad_ = std::move(ad);
    shown_ = true;
    counting_ = true;
    remaining_ = std::max(0.0f, ad_.seconds);
    shownCount_ = -1;
    network_->SetText("Test ad from " + ad_.network);
    closeButton_->SetActive(ad_.format == Format::Rewarded);
    ShowCount();
    fullScreen_->SetActive(true);
    Owner()->GetBehaviour<ui::Canvas>()->SetCoversScreen(true);  // nothing of the game shows through
    savedTimeScale_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    engine::World::Current().SetApplicationPaused(true);
}

void DesktopAdOverlay::Close() {
    if (!shown_) return;
    shown_ = false;
    counting_ = false;
    fullScreen_->SetActive(false);
    Owner()->GetBehaviour<ui::Canvas>()->SetCoversScreen(false);
    engine::World::Current().SetApplicationPaused(false);
    engine::Time::SetTimeScale(savedTimeScale_);
    auto onClosed = std::move(ad_.onClosed);
    ad_ = {};
    if (onClosed) onClosed();
}

void DesktopAdOverlay::ShowCount() {
    const int whole = static_cast<int>(std::ceil(remaining_));
    if (whole == shownCount_) return;
    shownCount_ = whole;
    if (ad_.format == Format::Rewarded)
        countdown_->SetText(counting_ ? "Reward in " + std::to_string(whole) + " s" : "Reward earned!");
    else
        countdown_->SetText(counting_ ? "Close in " + std::to_string(whole) : "");
}

void DesktopAdOverlay::Update() {
    if (!shown_ || !counting_) return;
    remaining_ -= engine::Time::UnscaledDeltaTime();
    if (remaining_ > 0) {
        ShowCount();
        return;
    }
    remaining_ = 0;
    counting_ = false;
    shownCount_ = -1;
    ShowCount();
    closeButton_->SetActive(true);
    if (ad_.onCountdownDone) ad_.onCountdownDone();
}

void DesktopAdOverlay::ShowBanner(const std::string& network, std::function<void()> onClicked) {
    bannerClicked_ = std::move(onClicked);
    bannerNetwork_->SetText("Test ad - " + network);
    banner_->SetActive(true);
}

void DesktopAdOverlay::HideBanner() { banner_->SetActive(false); }

bool DesktopAdOverlay::IsBannerShown() const { return banner_->ActiveSelf(); }

void DesktopAdOverlay::OnDestroy() {
    if (shown_) {  // the world is going: leave the game as it was
        engine::Time::SetTimeScale(savedTimeScale_);
        shown_ = false;
    }
}

}  // namespace services
