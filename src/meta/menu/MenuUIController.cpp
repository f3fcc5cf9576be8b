/*
 * Each handler raises the click channel, then swaps panels, loads a scene, opens a page or flips
 * an audio switch. The menu keeps no copy of the switches: a press reads the stored setting to
 * find the new state, and the pictures follow from it. Unset channels, panels, images and labels
 * are skipped, but audioSettingsSo must be set before Start.
 */
#include "meta/menu/MenuUIController.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "toolbox/sceneloader/SceneLoader.h"

namespace meta {

namespace {
void Raise(Norra::Toolbox::GameEvent* channel) {
    if (channel) channel->Invoke();
}
void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
void ShowPicture(const engine::Ref<ui::Image>& image, const render::SpritePtr& picture) {
    if (auto* i = image.Get()) i->SetSprite(picture);
}
// Logs when there is no loader and returns null, so callers test the result and the press then
// loads nothing.
startup::SceneLoader* Loader() {
    auto* loader = startup::SceneLoader::Instance();
    if (!loader) engine::Log::Error("[MenuUIController] No scene loader");
    return loader;
}
}  // namespace

void MenuUIController::Start() {
    if (auto* label = versionText.Get()) label->SetText("v." + engine::Application::Version());
    ShowSwitchPictures();
}

void MenuUIController::OnPlayGameBtnClicked() {
    Raise(onClickedButton);
    if (auto* loader = Loader()) loader->LoadGamePlay(true);
}

void MenuUIController::OnSkinsBtnClicked() {
    Raise(onClickedButton);
    if (auto* loader = Loader()) loader->LoadShopScene(true);
}

void MenuUIController::OnSettingsBtnClicked() {
    Raise(onClickedButton);
    SetActive(menuPanel, false);
    SetActive(settingsPanel, true);
}

void MenuUIController::OnSpinBtnClicked() {
    Raise(onClickedButton);
    SetActive(menuPanel, false);
    SetActive(spinPanel, true);
}

// Serves settingsPanel and spinPanel alike, so it closes both without asking which is open.
void MenuUIController::OnReturnMenuBtnClicked() {
    Raise(onClickedButton);
    SetActive(settingsPanel, false);
    SetActive(spinPanel, false);
    SetActive(menuPanel, true);
}

void MenuUIController::OnPrivacyBtnClicked() {
    Raise(onClickedButton);
    engine::Application::OpenURL(privacyPolicyLink);
}

void MenuUIController::OnTermsBtnClicked() {
    Raise(onClickedButton);
    engine::Application::OpenURL(termsOfUseLink);
}

void MenuUIController::OnMusicBtnClicked() {
    Raise(onClickedButton);
    // With music on, the press calls SetMusic(false): 0 is stored, onMuteMusic is raised and
    // musicOff is shown.
    SetMusic(!audioSettingsSo->IsMusicOpen());
}

void MenuUIController::OnSoundBtnClicked() {
    Raise(onClickedButton);
    SetSounds(!audioSettingsSo->IsSoundOpen());
}

// Reads both stored switches; later presses redraw just the picture they change.
void MenuUIController::ShowSwitchPictures() {
    ShowPicture(musicToggleImg, audioSettingsSo->IsMusicOpen() ? musicOn : musicOff);
    ShowPicture(soundToggleImg, audioSettingsSo->IsSoundOpen() ? soundOn : soundOff);
}

void MenuUIController::SetMusic(bool open) {
    audioSettingsSo->SetIsMusicOpen(open);
    Raise(open ? onUnmuteMusic : onMuteMusic);
    ShowPicture(musicToggleImg, open ? musicOn : musicOff);
}

void MenuUIController::SetSounds(bool open) {
    audioSettingsSo->SetIsSoundOpen(open);
    Raise(open ? onUnmuteSounds : onMuteSounds);
    ShowPicture(soundToggleImg, open ? soundOn : soundOff);
}

}  // namespace meta
