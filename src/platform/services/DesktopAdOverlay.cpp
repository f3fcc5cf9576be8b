/*
 * Builds a house ad in code and runs it over the game: a bottom banner strip and a full-screen ad
 * with a looping scene and a countdown. Build creates every object once; showing and hiding
 * afterwards only fills in texts and switches objects on or off. ShowFullScreen stores the ad and
 * freezes the game, Update moves the scene and the countdown in unscaled time, and Close undoes
 * the freeze before it reports back. The flags shown_ and counting_ are separate, because the ad
 * stays up after its countdown ends.
 */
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
constexpr Color kSpace = Color::FromHex(0x1A2256);
constexpr float kBannerHeight = 150;
constexpr Vector2 kInstallAt{0, -490};
constexpr Vector2 kInstallSize{640, 160};

// The small mark that tells an ad from the game.
void AdMark(SceneObject* parent, Vector2 position, float scale) {
    ui::Image* mark = Picture(parent, "AdMark", render::Art::RoundedPanel(), position, {90 * scale, 56 * scale}, Palette::Yellow);
    Text(mark->Owner(), "Caption", "Ad", 36 * scale, {0, 0}, kInk, 90 * scale, true);
}

// The advertised game's scene: a planet with three moons in orbit and a cannon at the bottom
// that pops one moon after the other with a shot of its colour, in a loop of kLoopSeconds. Moon
// k is shot at kShotSeconds[k], hit kFlightSeconds later, pops, stays away and grows back.
constexpr float kLoopSeconds = 4;
// Moon 0 is shot at 0.15, hit at 0.55, gone by 0.85, starts to regrow at 1.25 and is whole at 1.5.
// The last moon is whole again at 2.65 + 0.4 + 0.3 + 0.4 + 0.25 = 4.0, exactly the loop's end, so
// a later shot or longer phases would make it jump when the loop restarts.
constexpr float kShotSeconds[3] = {0.15f, 1.4f, 2.65f};
constexpr float kFlightSeconds = 0.4f;
constexpr float kPopSeconds = 0.3f, kAwaySeconds = 0.4f, kRegrowSeconds = 0.25f, kSparkSeconds = 0.5f;
constexpr Color kMoonColors[3] = {Palette::Red, Palette::Yellow, Palette::Green};
constexpr Vector2 kSceneCentre{0, 380};
constexpr Vector2 kSceneSize{820, 700};
constexpr Vector2 kCannon{0, -270};
constexpr Vector2 kProgressAt{0, 812};
constexpr Vector2 kProgressSize{1000, 12};

// One full sine wave a loop, so the height runs between 68 and 92 and the end of the loop meets
// its start.
Vector2 PlanetAt(float t) { return {0, 80 + 12 * std::sin(2 * engine::Mathf::PI * t / kLoopSeconds)}; }

// Moon k's angle on its orbit, one turn a loop.
float MoonAngle(int k, float t) {
    // The moons stay a third of a turn apart; 0.6 radians only shifts where the loop starts.
    return 2 * engine::Mathf::PI * (t / kLoopSeconds + static_cast<float>(k) / 3.f) + 0.6f;
}

Vector2 MoonAt(int k, float t) {
    float a = MoonAngle(k, t);
    return PlanetAt(t) + Vector2{265 * std::cos(a), 125 * std::sin(a)};
}

float HitSeconds(int k) { return kShotSeconds[k] + kFlightSeconds; }

// Sets a square size, which suits the discs and stars; a label placed this way needs its own size
// set again afterwards. The alpha replaces the old one and the colour is kept, so hiding and
// showing can be repeated every frame.
void Place(ui::Graphic* graphic, Vector2 position, float size, float alpha = 1) {
    auto* rect = graphic->GetRectTransform();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta({size, size});
    graphic->SetColor(graphic->Color().WithAlpha(alpha));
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
    // Anchor and pivot are both the middle of the bottom edge, so position zero rests the strip on
    // the bottom of the canvas.
    bannerRect->SetSizeDelta({1080, kBannerHeight});
    bannerRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    bannerRect->SetPivot({0.5f, 0});
    bannerRect->SetAnchoredPosition({0, 0});
    // The handler is looked up at the time of the click, so ShowBanner can replace it without
    // rebuilding the strip.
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

    // The still parts, drawn only into the face's picture.
    SceneObject* still = ui::NewUIObject("Still", fullScreen_);
    ui::RectTransform::Of(still)->Stretch();
    still->AddBehaviour<ui::CanvasGroup>()->SetAlpha(0);
    ui::Image* backdrop = Picture(still, "Backdrop", nullptr, {0, 0}, {0, 0}, kNight);
    ui::RectTransform::Of(backdrop->Owner())->Stretch();
    AdMark(still, {-460, 880}, 1);
    Picture(still, "ProgressTrack", nullptr, kProgressAt, kProgressSize, Color::White().WithAlpha(0.18f));
    ui::Image* screen = Picture(still, "Screen", render::Art::RoundedPanel(), kSceneCentre, kSceneSize, kSpace);
    auto star = render::Art::Star();
    for (Vector2 at : {Vector2{-320, 170}, Vector2{-150, 230}, Vector2{250, 300}, Vector2{340, 40}, Vector2{-350, -40},
                       Vector2{-230, -250}, Vector2{260, -230}})
        Picture(screen->Owner(), "Twinkle", star, at, {22, 22}, Color::White().WithAlpha(0.5f));
    Picture(screen->Owner(), "CannonBase", render::Art::RoundedPanel(), kCannon + Vector2{0, -40}, {200, 60},
            Color::FromHex(0x3A4370));
    Text(still, "Title", "ORBIT POP", 124, {0, -80}, Color::White(), 1000, true);
    Text(still, "Tagline", "Pop the planets. Save the galaxy!", 50, {0, -200}, Color::White());
    Text(still, "Rating", "\u2605\u2605\u2605\u2605\u2605  4.8   |   Free", 44, {0, -275}, Palette::Yellow);
    // Shares its position and size constants with the clear button made further down; moving only
    // one of them would part the picture from its touch area.
    ui::Image* installPicture = Picture(still, "Install", render::Art::RoundedPanel(), kInstallAt, kInstallSize, Palette::Green);
    Text(installPicture->Owner(), "Caption", "INSTALL NOW", 64, {0, 0}, kInk, 640, true);
    network_ = Text(still, "Network", "", 34, {0, -860}, kMuted);

    // Made before the scene, the progress bar and the buttons, so that they draw over the picture.
    SceneObject* faceObject = ui::NewUIObject("Face", fullScreen_);
    ui::RectTransform::Of(faceObject)->Stretch();
    face_ = faceObject->AddBehaviour<standin::Snapshot>();
    face_->raycastTarget = true;  // the game under the ad gets no touches
    face_->SetSource(still);

    BuildScene(fullScreen_);
    progress_ = Picture(fullScreen_, "Progress", nullptr, kProgressAt, kProgressSize, Palette::Yellow);
    progress_->type = ui::Image::Type::Filled;
    countdown_ = Text(fullScreen_, "Countdown", "", 40, {200, 880}, Color::White(), 360);
    countdown_->SetAlignment(ui::TextAlignment::Right);
    // The picture shows the button; this takes its touches.
    standin::Button(fullScreen_, InstallButtonName, nullptr, kInstallAt, kInstallSize, Color::Clear(),
                    [this] { if (ad_.onClicked) ad_.onClicked(); });
    ui::Button* close = standin::Button(fullScreen_, CloseButtonName, render::Art::Disc(), {470, 880}, {100, 100},
                                   Color::White().WithAlpha(0.9f), [this] { Close(); });
    Picture(close->Owner(), "Icon", render::Art::IconSprite(render::Icon::Close), {0, 0}, {56, 56}, kInk);
    closeButton_ = close->Owner();
    fullScreen_->SetActive(false);
}

void DesktopAdOverlay::BuildScene(SceneObject* parent) {
    SceneObject* scene = ui::NewUIObject("Scene", parent);
    auto* rect = ui::RectTransform::Of(scene);
    rect->SetSizeDelta(kSceneSize);
    rect->SetAnchoredPosition(kSceneCentre);
    // Cuts off what leaves the scene's panel, such as sparks flying outwards.
    scene->AddBehaviour<ui::RectMask2D>();
    auto disc = render::Art::Disc();
    scene_.planet = Picture(scene, "Planet", disc, {}, {250, 250}, Palette::Blue);
    Picture(scene_.planet->Owner(), "Shade", disc, {45, -40}, {100, 100}, Color::FromHex(0x2478D0));
    for (int k = 0; k < 3; ++k) scene_.moons[k] = Picture(scene, "Moon", disc, {}, {}, kMoonColors[k]);
    scene_.cannon = Picture(scene, "Cannon", disc, kCannon, {110, 110}, kMoonColors[0]);
    scene_.shot = Picture(scene, "Shot", disc, {}, {}, kMoonColors[0]);
    for (auto& spark : scene_.sparks) spark = Picture(scene, "Spark", render::Art::Star(), {}, {}, Palette::Yellow);
    scene_.score = Text(scene, "Score", "", 40, {-250, 300}, Color::White(), 300, true);
    scene_.score->SetAlignment(ui::TextAlignment::Left);
    scene_.gain = Text(scene, "Gain", "+10", 44, {}, Palette::Yellow, 200, true);
    // No score is negative, so the first PlayScene writes the label.
    scene_.shownScore = -1;
    PlayScene(0);
}

// Works out the whole pose from the time alone, so any moment can be shown without playing what
// came before. At t = 2, moon 0 is whole again, moon 1 (hit at 1.8) is two thirds through its pop
// at about 1.53 times its size and a third of its alpha, and moon 2 is untouched; the score reads
// 20 and the cannon has moon 2's colour.
void DesktopAdOverlay::PlayScene(float seconds) {
    const float t = std::fmod(std::max(0.f, seconds), kLoopSeconds);
    scene_.planet->GetRectTransform()->SetAnchoredPosition(PlanetAt(t));
    int popped = 0;
    int next = 0;  // the moon the cannon aims at next
    for (int k = 0; k < 3; ++k) {
        const float hit = HitSeconds(k);
        if (t >= hit) ++popped;
        // Shot times rise with k, so the last match wins; after the third shot the cannon turns
        // back to moon 0.
        if (t >= kShotSeconds[k]) next = (k + 1) % 3;
        // Nearer moons (lower on the orbit) look bigger.
        const float size = 84 * (1 - 0.15f * std::sin(MoonAngle(k, t)));
        const float since = t - hit;
        // A popping moon stands still where it was hit. It goes back to its moving place on the
        // orbit while its size is 0, so the jump isn't seen.
        if (since < 0) Place(scene_.moons[k], MoonAt(k, t), size);
        else if (since < kPopSeconds) Place(scene_.moons[k], MoonAt(k, hit), size * (1 + 0.8f * since / kPopSeconds), 1 - since / kPopSeconds);
        else if (since < kPopSeconds + kAwaySeconds) Place(scene_.moons[k], MoonAt(k, t), 0, 0);
        else Place(scene_.moons[k], MoonAt(k, t), size * std::min(1.f, (since - kPopSeconds - kAwaySeconds) / kRegrowSeconds));
    }
    scene_.cannon->SetColor(kMoonColors[next]);

    // The shot in flight, and the sparks and gain of the last pop.
    Place(scene_.shot, {}, 0, 0);
    // Everything is hidden first and shown again below only if its time has come. One shot, one
    // set of sparks and one gain label serve all three moons because hits are 1.25 seconds apart
    // and the sparks last 0.5.
    Place(scene_.gain, {}, 200, 0);
    for (auto& spark : scene_.sparks) Place(spark, {}, 0, 0);
    for (int k = 0; k < 3; ++k) {
        const float flown = (t - kShotSeconds[k]) / kFlightSeconds;
        if (flown >= 0 && flown < 1) {
            scene_.shot->SetColor(kMoonColors[k]);
            // Aims at where the moon will be at the hit, not where it is now, so the two meet.
            // Moon 0's shot is halfway there at t = 0.35.
            Place(scene_.shot, Vector2::Lerp(kCannon, MoonAt(k, HitSeconds(k)), flown), 46);
        }
        const float since = t - HitSeconds(k);
        if (since < 0 || since >= kSparkSeconds) continue;
        const float v = since / kSparkSeconds;
        const Vector2 at = MoonAt(k, HitSeconds(k));
        const Vector2 ways[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        // Each spark flies out diagonally from 30 to 110 units along both axes while it shrinks
        // from 48 to 24 and fades out.
        for (int i = 0; i < 4; ++i) Place(scene_.sparks[i], at + ways[i] * (30 + 80 * v), 48 * (1 - 0.5f * v), 1 - v);
        Place(scene_.gain, at + Vector2{0, 60 + 90 * v}, 200, 1 - v);
    }
    // Place left the label 200 by 200; this gives it back a flat text box.
    scene_.gain->GetRectTransform()->SetSizeDelta({200, 62});
    // The text is set only when the score changes, not on each frame. It falls back to 0 when the
    // loop restarts.
    if (popped * 10 != scene_.shownScore) {
        scene_.shownScore = popped * 10;
        scene_.score->SetText("\u2605 " + std::to_string(popped * 10));
    }
}

void DesktopAdOverlay::ShowFullScreen(FullScreenAd ad) {
    // Closing the old ad puts its saved time scale back. Without this, the 0 of the paused game
    // would be saved below as the scale to return to.
    if (shown_) Close();
    ad_ = std::move(ad);
    shown_ = true;
    counting_ = true;
    // A negative length counts as 0, and the countdown then ends on the next Update.
    remaining_ = std::max(0.0f, ad_.seconds);
    shownCount_ = -1;
    network_->SetText("Test ad from " + ad_.network);
    // Comes after the network text is set, since that label is part of the picture.
    face_->Refresh();
    closeButton_->SetActive(ad_.format == Format::Rewarded);
    sceneSeconds_ = 0;
    PlayScene(0);
    ShowProgress();
    ShowCount();
    fullScreen_->SetActive(true);
    Owner()->GetBehaviour<ui::Canvas>()->SetCoversScreen(true);  // nothing of the game shows through
    savedTimeScale_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    engine::World::Current().SetApplicationPaused(true);
}

// Also serves a rewarded ad closed early: onClosed then runs without onCountdownDone having run,
// so there is no reward.
void DesktopAdOverlay::Close() {
    if (!shown_) return;
    shown_ = false;
    counting_ = false;
    fullScreen_->SetActive(false);
    face_->Refresh();  // frees the picture
    Owner()->GetBehaviour<ui::Canvas>()->SetCoversScreen(false);
    engine::World::Current().SetApplicationPaused(false);
    engine::Time::SetTimeScale(savedTimeScale_);
    // Taken out before ad_ is cleared and called last, because the callback may show another ad,
    // which fills ad_ and shown_ anew.
    auto onClosed = std::move(ad_.onClosed);
    ad_ = {};
    if (onClosed) onClosed();
}

void DesktopAdOverlay::ShowCount() {
    // Rounds up, so 4.2 seconds left reads 5 and the label doesn't reach 0 while time remains. The
    // early return looks at the number only; a change of counting_ alone needs shownCount_ reset
    // to -1 to be seen.
    const int whole = static_cast<int>(std::ceil(remaining_));
    if (whole == shownCount_) return;
    shownCount_ = whole;
    if (ad_.format == Format::Rewarded)
        countdown_->SetText(counting_ ? "Reward in " + std::to_string(whole) + " s" : "Reward earned!");
    else
        countdown_->SetText(counting_ ? "Close in " + std::to_string(whole) : "");
}

void DesktopAdOverlay::ShowProgress() {
    // With 6 of 15 seconds left the bar is 0.6 full; an ad without a length shows a full bar
    // instead of dividing by zero.
    progress_->SetFillAmount(ad_.seconds > 0 ? 1 - remaining_ / ad_.seconds : 1);
}

void DesktopAdOverlay::Update() {
    if (!shown_) return;
    // Unscaled time is needed here, as the ad itself has set the time scale to 0. Wrapping at the
    // loop's length keeps the value small however long the ad stays up.
    sceneSeconds_ = std::fmod(sceneSeconds_ + engine::Time::UnscaledDeltaTime(), kLoopSeconds);
    PlayScene(sceneSeconds_);
    if (!counting_) return;
    remaining_ -= engine::Time::UnscaledDeltaTime();
    ShowProgress();
    if (remaining_ > 0) {
        ShowCount();
        return;
    }
    // The last frame usually overshoots; 0 makes the bar end at exactly full.
    remaining_ = 0;
    ShowProgress();
    counting_ = false;
    // An ad of 0 seconds has already shown the count 0, so without this reset its final text would
    // be skipped.
    shownCount_ = -1;
    ShowCount();
    closeButton_->SetActive(true);
    // Runs once per ad, since counting_ is now false, and comes last because the callback may
    // close or replace the ad.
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
    // Only the time scale is put back; neither onClosed nor onCountdownDone is called.
    if (shown_) {  // the world is going: leave the game as it was
        engine::Time::SetTimeScale(savedTimeScale_);
        shown_ = false;
    }
}

}  // namespace services
