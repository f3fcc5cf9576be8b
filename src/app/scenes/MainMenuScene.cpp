/*
 * Builds the main menu as one canvas with a single controller and three panels: menu, settings and
 * prize wheel. The controller is made first; the panel makers then bind their buttons to its
 * handlers and store in it the panels, labels and toggle images it works with. The settings and
 * wheel panels start hidden, so the menu panel is the one in view. The leaderboard and the
 * analytics are added last, when the controller's panel references are filled.
 */
#include "app/gallery/KitGallery.h"
#include "app/gameplay/RunAssets.h"
#include "app/kit/LeaderboardPanel.h"
#include "app/scenes/AnalyticsWiring.h"
#include "app/rewards/RewardsScene.h"
#include "app/scenes/BalanceCounter.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/UiKit.h"
#include "app/scenes/WheelPanel.h"
#include "gameplay/score/ScoreView.h"
#include "meta/menu/MenuUIController.h"
#include "platform/engine/Config.h"
#include "platform/ui/BackKey.h"
#include "toolbox/ui/CurvedText.h"
#include "toolbox/ui/SafeArea.h"

namespace app {

using engine::SceneObject;
using engine::Vector2;
using meta::MenuUIController;
using render::Icon;
using render::Palette;

namespace {
constexpr Vector2 kWide{600, 140};
constexpr Vector2 kSmall{600, 110};  // the links to the publisher's pages
constexpr float kGap = 40;           // between buttons

// A button that runs one of the menu's handlers.
void Bind(ui::Button* button, MenuUIController* menu, void (MenuUIController::*handler)()) {
    // The lambda keeps a plain pointer, so the controller must live as long as the button can be
    // clicked. Here it sits on the canvas that holds the buttons.
    button->onClick.AddConfigured(menu, [menu, handler] { (menu->*handler)(); });
}

// Stacks buttons downwards from `top`, `kGap` apart; the centre of the next one.
struct Column {
    float top;
    Vector2 Next(Vector2 size) {
        // `top` is the upper edge of the next button, not its centre. From 120, a button 180 high
        // gets its centre at 30 and leaves `top` at -100; one 140 high then gets -170. A call
        // moves the column on, so call it once for a button, in order from the top.
        const Vector2 centre{0, top - size.y / 2};
        top -= size.y + kGap;
        return centre;
    }
};

// The title bends in an arch over the ring.
void MakeCurvedTitle(SceneObject* panel, Vector2 position) {
    ui::TextLabel* title = uikit::MakeTitle(panel, position);
    auto* curved = title->Owner()->AddBehaviour<Norra::Toolbox::CurvedText>();
    // The curve climbs from 0 to 1 at the middle and falls back to 0. Its slopes are steep at the
    // ends and flat at the top, which gives a round arch, not a peak.
    curved->curve = engine::AnimationCurve({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
    curved->curveRadius = 70;
}

// A panel of the menu, inside the screen's safe area.
SceneObject* MakeSafePanel(SceneObject* canvas, std::string name) {
    SceneObject* panel = uikit::MakePanel(canvas, std::move(name));
    panel->AddBehaviour<Norra::Toolbox::SafeArea>();
    return panel;
}

// The best score and the star balance side by side under the title.
void MakeBestScore(SceneObject* panel) {
    uikit::MakeLabel(panel, "BestCaption", "BEST", 40, {-170, 280}, {300, 0});
    ui::TextLabel* number = uikit::MakeLabel(panel, "BestScore", "0", 72, {-170, 215}, {300, 0});
    number->SetBold(true);
    number->SetColor(Palette::Star);
    auto* best = number->Owner()->AddBehaviour<gameplay::BestScoreView>();
    // The view reads the score asset of the run's own set, so the menu needs no copy of the best
    // score.
    best->scoreDataSO = GetRunAssets().scoreDataSO;
    best->scoreText = number;
    MakeBalanceCounter(panel, {160, 240}, {340, 100});
}

void MakeMenuPanel(SceneObject* canvas, MenuUIController* menu) {
    SceneObject* panel = MakeSafePanel(canvas, "MenuPanel");
    // A ring turning slowly behind the title.
    ui::Image* ring = uikit::MakeColorRing(panel, "TitleRing", {0, 610}, 380, -14);
    // The ring has the title's centre, y 610, and is made before it; at 0.45 alpha it stays
    // fainter than the letters.
    ring->SetColor({1, 1, 1, 0.45f});
    MakeCurvedTitle(panel, {0, 610});
    uikit::MakeLabel(panel, "Subtitle", "Color Bounce", 52, {0, 370});
    MakeBestScore(panel);
    // The four buttons get their centres at 30, -170, -350 and -530. The last one ends at -600,
    // clear of the version text at -775, so a further button here needs the layout checked.
    Column column{120};
    Bind(uikit::MakeIconButton(panel, "PlayBtn", "PLAY", Icon::Play, column.Next({600, 180}), {600, 180}, Palette::Green),
         menu, &MenuUIController::OnPlayGameBtnClicked);
    Bind(uikit::MakeIconButton(panel, "SkinsBtn", "SKINS", Icon::Shop, column.Next(kWide), kWide, Palette::Blue), menu,
         &MenuUIController::OnSkinsBtnClicked);
    Bind(uikit::MakeIconButton(panel, "SpinBtn", "PRIZE WHEEL", Icon::Wheel, column.Next(kWide), kWide, Palette::Yellow),
         menu, &MenuUIController::OnSpinBtnClicked);
    Bind(uikit::MakeIconButton(panel, "SettingsBtn", "SETTINGS", Icon::Settings, column.Next(kWide), kWide,
                               Palette::Panel),
         menu, &MenuUIController::OnSettingsBtnClicked);
    AddPlumoRedirectionButton(panel, {310, 830});
    menu->versionText = uikit::MakeLabel(panel, "VersionText", "", 36, {0, -775});
    // The gallery has no button of its own; its long press is attached to the version label.
    AddKitGalleryLongPress(menu->versionText->Owner());
    menu->menuPanel = panel;
}

// A switch button: its icon on the left, the on/off toggle on the right.
ui::Image* MakeSwitch(SceneObject* panel, const char* name, const char* caption, Icon icon, Vector2 position,
                      MenuUIController* menu, void (MenuUIController::*handler)()) {
    ui::Button* button = uikit::MakeIconButton(panel, name, caption, icon, position, kWide, Palette::Panel);
    Bind(button, menu, handler);
    // The caption moves 20 to the left to make room for the toggle.
    ui::RectTransform::Of(button->Owner()->Find("Caption"))->SetAnchoredPosition({-20, 0});
    // The toggle's centre is at x 600 / 2 - 95 = 205. With a width of 120 it reaches from 145 to
    // 265, 35 short of the button's right edge. The image is returned so that the caller can store
    // it in the controller.
    return uikit::MakeImage(button->Owner(), "Toggle", render::Art::Toggle(true), {kWide.x / 2 - 95, 0}, {120, 60});
}

void MakeSettingsPanel(SceneObject* canvas, MenuUIController* menu) {
    SceneObject* panel = MakeSafePanel(canvas, "SettingsPanel");
    uikit::MakeLabel(panel, "Title", "SETTINGS", 96, {0, 560})->SetBold(true);
    Column column{320};
    menu->musicToggleImg = MakeSwitch(panel, "MusicBtn", "MUSIC", Icon::MusicOn, column.Next(kWide), menu,
                                      &MenuUIController::OnMusicBtnClicked);
    menu->soundToggleImg = MakeSwitch(panel, "SoundBtn", "SOUND", Icon::SoundOn, column.Next(kWide), menu,
                                      &MenuUIController::OnSoundBtnClicked);
    // One more gap parts the switches from the page links: SOUND ends at y 0 and PRIVACY POLICY
    // begins at -80, not at -40.
    column.top -= kGap;
    Bind(uikit::MakeButton(panel, "PrivacyBtn", "PRIVACY POLICY", column.Next(kSmall), kSmall, Palette::Panel), menu,
         &MenuUIController::OnPrivacyBtnClicked);
    Bind(uikit::MakeButton(panel, "TermsBtn", "TERMS OF USE", column.Next(kSmall), kSmall, Palette::Panel), menu,
         &MenuUIController::OnTermsBtnClicked);
    ui::Button* back = uikit::MakeIconButton(panel, "SettingsBackBtn", "BACK", Icon::Back, {0, -600}, kWide, Palette::Blue);
    Bind(back, menu, &MenuUIController::OnReturnMenuBtnClicked);
    // The wheel panel's back button carries the same behaviour. Both panels start hidden, so
    // neither target is active when the menu opens.
    back->Owner()->AddBehaviour<ui::BackKeyTarget>();
    // Music and sound share one pair of pictures but have separate fields in the controller.
    menu->musicOn = render::Art::Toggle(true);
    menu->musicOff = render::Art::Toggle(false);
    menu->soundOn = render::Art::Toggle(true);
    menu->soundOff = render::Art::Toggle(false);
    menu->settingsPanel = panel;
    panel->SetActive(false);
}

void MakeSpinPanel(SceneObject* canvas, MenuUIController* menu) {
    SceneObject* panel = MakeSafePanel(canvas, "SpinPanel");
    uikit::MakeLabel(panel, "Title", "PRIZE WHEEL", 96, {0, 800})->SetBold(true);
    AddPrizeWheel(panel);
    ui::Button* back = uikit::MakeIconButton(panel, "SpinBackBtn", "BACK", Icon::Back, {0, -700}, kWide, Palette::Blue);
    Bind(back, menu, &MenuUIController::OnReturnMenuBtnClicked);
    back->Owner()->AddBehaviour<ui::BackKeyTarget>();
    menu->spinPanel = panel;
    panel->SetActive(false);
}
}  // namespace

void BuildMainMenuScene(engine::Scene& scene) {
    const FlowAssets assets = GetFlowAssets();
    SceneObject* canvas = uikit::MakeCanvas(scene, "Canvas", 0);
    uikit::MakeBackdrop(canvas, "Background", Palette::Background, true);

    // The controller must exist before the panels, because their makers bind to it and write into
    // it.
    auto* menu = canvas->AddBehaviour<MenuUIController>();
    menu->audioSettingsSo = assets.audioSettingsSO;
    menu->onMuteMusic = assets.onMuteMusic;
    menu->onUnmuteMusic = assets.onUnmuteMusic;
    menu->onMuteSounds = assets.onMuteSounds;
    menu->onUnmuteSounds = assets.onUnmuteSounds;
    menu->onClickedButton = assets.onClickedButton;
    menu->privacyPolicyLink = engine::Config::GetString("/webPages/privacyPolicy");
    menu->termsOfUseLink = engine::Config::GetString("/webPages/termsOfUse");
    MakeMenuPanel(canvas, menu);
    MakeSettingsPanel(canvas, menu);
    MakeSpinPanel(canvas, menu);
    AddMenuLeaderboard(canvas, menu);
    // This has to follow the three panel makers: they set the references read here.
    AddMenuAnalytics(canvas, {menu->menuPanel.Get(), menu->settingsPanel.Get(), menu->spinPanel.Get()});
}

}  // namespace app
