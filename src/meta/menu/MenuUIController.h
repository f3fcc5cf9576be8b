#pragma once
// The main menu: starts a run, opens the skin shop, switches between the menu, settings and
// prize-wheel panels, turns music and sounds on and off, and opens the publisher's pages.
// Every button press raises onClickedButton first.

#include <string>

#include "meta/audio/AudioSettingsSO.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/NonOwning.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/events/GameEvent.h"

namespace meta {

class MenuUIController : public engine::Behaviour {
public:
    NonOwning<AudioSettingsSO*> audioSettingsSo = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onMuteMusic = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onUnmuteMusic = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onMuteSounds = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onUnmuteSounds = nullptr;
    NonOwning<Norra::Toolbox::GameEvent*> onClickedButton = nullptr;
    engine::Ref<engine::SceneObject> menuPanel;
    engine::Ref<engine::SceneObject> spinPanel;
    engine::Ref<engine::SceneObject> settingsPanel;
    engine::Ref<ui::Image> musicToggleImg;
    engine::Ref<ui::Image> soundToggleImg;
    render::SpritePtr musicOn, musicOff, soundOn, soundOff;
    engine::Ref<ui::TextLabel> versionText;
    // The publisher's pages, from the settings profile.
    std::string privacyPolicyLink;
    std::string termsOfUseLink;

    // Shows the version and the pictures of the two switches.
    void Start() override;

    void OnPlayGameBtnClicked();
    void OnSkinsBtnClicked();
    void OnSettingsBtnClicked();
    void OnSpinBtnClicked();
    void OnReturnMenuBtnClicked();
    void OnPrivacyBtnClicked();
    void OnTermsBtnClicked();
    void OnMusicBtnClicked();
    void OnSoundBtnClicked();

private:
    void ShowSwitchPictures();
    // Stores the setting first, so every audio player and later scene sees it, then tells them.
    void SetMusic(bool open);
    void SetSounds(bool open);
};

}  // namespace meta
