#include "app/rewards/RewardsScene.h"
#include "app/scenes/FlowAssets.h"
#include "app/scenes/SceneBuilders.h"
#include "app/scenes/UiKit.h"
#include "meta/menu/MenuUIController.h"
#include "platform/engine/Config.h"

namespace app {

using engine::SceneObject;
using engine::Vector2;
using meta::MenuUIController;
using render::Icon;
using render::Palette;

namespace {
constexpr Vector2 kWide{600, 140};

// A button that runs one of the menu's handlers.
void Bind(ui::Button* button, MenuUIController* menu, void (MenuUIController::*handler)()) {
    button->onClick.AddConfigured(menu, [menu, handler] { (menu->*handler)(); });
}

void MakeMenuPanel(SceneObject* canvas, MenuUIController* menu) {
    SceneObject* panel = uikit::MakePanel(canvas, "MenuPanel");
    uikit::MakeTitle(panel, {0, 560});
    uikit::MakeLabel(panel, "Subtitle", "Color Bounce", 52, {0, 450});
    Bind(uikit::MakeIconButton(panel, "PlayBtn", "PLAY", Icon::Play, {0, 120}, {600, 180}, Palette::Green), menu,
         &MenuUIController::OnPlayGameBtnClicked);
    Bind(uikit::MakeIconButton(panel, "SkinsBtn", "SKINS", Icon::Shop, {0, -100}, kWide, Palette::Blue), menu,
         &MenuUIController::OnSkinsBtnClicked);
    Bind(uikit::MakeButton(panel, "SpinBtn", "PRIZE WHEEL", {0, -280}, kWide, Palette::Yellow), menu,
         &MenuUIController::OnSpinBtnClicked);
    Bind(uikit::MakeIconButton(panel, "SettingsBtn", "SETTINGS", Icon::Settings, {0, -460}, kWide, Palette::Panel),
         menu, &MenuUIController::OnSettingsBtnClicked);
    AddPlumoRedirectionButton(panel, {0, -640});
    menu->versionText = uikit::MakeLabel(panel, "VersionText", "", 36, {0, -880});
    menu->menuPanel = panel;
}

void MakeSettingsPanel(SceneObject* canvas, MenuUIController* menu) {
    SceneObject* panel = uikit::MakePanel(canvas, "SettingsPanel");
    uikit::MakeLabel(panel, "Title", "SETTINGS", 96, {0, 560})->SetBold(true);
    ui::Image* musicIcon = nullptr;
    ui::Image* soundIcon = nullptr;
    Bind(uikit::MakeIconButton(panel, "MusicBtn", "MUSIC", Icon::MusicOn, {0, 240}, kWide, Palette::Panel, &musicIcon),
         menu, &MenuUIController::OnMusicBtnClicked);
    Bind(uikit::MakeIconButton(panel, "SoundBtn", "SOUND", Icon::SoundOn, {0, 60}, kWide, Palette::Panel, &soundIcon),
         menu, &MenuUIController::OnSoundBtnClicked);
    Bind(uikit::MakeButton(panel, "PrivacyBtn", "PRIVACY POLICY", {0, -160}, kWide, Palette::Panel), menu,
         &MenuUIController::OnPrivacyBtnClicked);
    Bind(uikit::MakeButton(panel, "TermsBtn", "TERMS OF USE", {0, -340}, kWide, Palette::Panel), menu,
         &MenuUIController::OnTermsBtnClicked);
    Bind(uikit::MakeIconButton(panel, "SettingsBackBtn", "BACK", Icon::Back, {0, -600}, kWide, Palette::Blue), menu,
         &MenuUIController::OnReturnMenuBtnClicked);
    menu->musicToggleImg = musicIcon;
    menu->soundToggleImg = soundIcon;
    menu->musicOn = render::Art::IconSprite(Icon::MusicOn);
    menu->musicOff = render::Art::IconSprite(Icon::MusicOff);
    menu->soundOn = render::Art::IconSprite(Icon::SoundOn);
    menu->soundOff = render::Art::IconSprite(Icon::SoundOff);
    menu->settingsPanel = panel;
    panel->SetActive(false);
}

// Holds the place of the prize wheel.
void MakeSpinPanel(SceneObject* canvas, MenuUIController* menu) {
    SceneObject* panel = uikit::MakePanel(canvas, "SpinPanel");
    uikit::MakeLabel(panel, "Title", "PRIZE WHEEL", 96, {0, 560})->SetBold(true);
    uikit::MakeLabel(panel, "Soon", "Coming soon", 56, {0, 0});
    Bind(uikit::MakeIconButton(panel, "SpinBackBtn", "BACK", Icon::Back, {0, -600}, kWide, Palette::Blue), menu,
         &MenuUIController::OnReturnMenuBtnClicked);
    menu->spinPanel = panel;
    panel->SetActive(false);
}
}  // namespace

void BuildMainMenuScene(engine::Scene& scene) {
    const FlowAssets assets = GetFlowAssets();
    SceneObject* canvas = uikit::MakeCanvas(scene, "Canvas", 0);
    uikit::MakeBackdrop(canvas, "Background", Palette::Background, true);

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
}

}  // namespace app
