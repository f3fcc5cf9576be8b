/*
 * Builds a menu controller with its panels, images and label in code, calls its button handlers
 * directly, and checks what the player would see. MakeMenu creates the object tree and fills the
 * controller's fields; a stored setting that should show at start is changed before it, and a
 * runner step follows where the test depends on start-up work. The channels write into one shared
 * journal, so a test can compare both the order of events and the music setting in force at each.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <deque>
#include <string>
#include <vector>

#include "meta/menu/MenuUIController.h"
#include "platform/engine/Application.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/render/Art.h"
#include "toolbox/sceneloader/SceneLoader.h"

using engine::SceneObject;
using meta::MenuUIController;
using Norra::Toolbox::GameEvent;
using render::Art;
using render::Icon;

namespace {

struct MenuFixture : ::testing::Test {
    std::vector<std::string> journal;
    std::deque<Norra::Toolbox::GameResponse> responses;  // stay in place while registered
    engine::HeadlessRunner run;
    meta::AudioSettingsSO* settings = engine::Assets::Create<meta::AudioSettingsSO>("AudioSettingsSO");
    MenuUIController* menu = nullptr;
    ui::Image* musicImage = nullptr;
    ui::Image* soundImage = nullptr;
    ui::TextLabel* version = nullptr;

    // A channel that writes down its name and the music setting it sees when raised.
    GameEvent* Channel(const std::string& name) {
        auto* channel = engine::Assets::Create<GameEvent>(name);
        // Growing a deque at its end leaves earlier elements where they are, so the addresses
        // registered on the channels stay valid while MakeMenu adds five responses. A vector could
        // reallocate and leave dangling pointers behind.
        auto& r = responses.emplace_back();
        // The name is captured by value because the argument is a temporary that is gone when the
        // channel is raised. The setting is read at raise time, which is what lets the journal
        // prove whether it was stored before the event.
        r.AddListener([this, name] {
            journal.push_back(name + (settings->IsMusicOpen() ? " music on" : " music off"));
        });
        channel->RegisterListener(&r);
        return channel;
    }

    void MakeMenu() {
        engine::BuildScope scope;
        auto* root = SceneObject::Create("Menu");
        menu = root->AddBehaviour<MenuUIController>();
        menu->audioSettingsSo = settings;
        menu->onMuteMusic = Channel("onMuteMusic");
        menu->onUnmuteMusic = Channel("onUnmuteMusic");
        menu->onMuteSounds = Channel("onMuteSounds");
        menu->onUnmuteSounds = Channel("onUnmuteSounds");
        menu->onClickedButton = Channel("onClickedButton");
        menu->menuPanel = SceneObject::Create("MenuPanel", root);
        menu->settingsPanel = SceneObject::Create("SettingsPanel", root);
        menu->spinPanel = SceneObject::Create("SpinPanel", root);
        menu->settingsPanel->SetActive(false);
        menu->spinPanel->SetActive(false);
        musicImage = SceneObject::Create("MusicImg", root)->AddBehaviour<ui::Image>();
        soundImage = SceneObject::Create("SoundImg", root)->AddBehaviour<ui::Image>();
        version = SceneObject::Create("Version", root)->AddBehaviour<ui::TextLabel>();
        menu->musicToggleImg = musicImage;
        menu->soundToggleImg = soundImage;
        menu->versionText = version;
        menu->musicOn = Art::IconSprite(Icon::MusicOn);
        menu->musicOff = Art::IconSprite(Icon::MusicOff);
        menu->soundOn = Art::IconSprite(Icon::SoundOn);
        menu->soundOff = Art::IconSprite(Icon::SoundOff);
        menu->privacyPolicyLink = "http://127.0.0.1/privacy-policy/";
        menu->termsOfUseLink = "http://127.0.0.1/terms-of-use/";
    }
    bool Shown(const engine::Ref<SceneObject>& panel) const { return panel->ActiveSelf(); }
};

TEST_F(MenuFixture, StartShowsTheVersionAndTheStoredSwitches) {
    // Set before the menu exists and only for sound, so the two pictures must differ and a mix-up
    // between the switches would show.
    settings->SetIsSoundOpen(false);
    MakeMenu();
    run.Step();
    EXPECT_EQ(version->Text(), "v." + engine::Application::Version());
    EXPECT_EQ(musicImage->Sprite(), menu->musicOn);
    EXPECT_EQ(soundImage->Sprite(), menu->soundOff);
}

TEST_F(MenuFixture, SwitchStoresTheSettingBeforeItTellsThePlayersAndShowsItsPicture) {
    MakeMenu();
    run.Step();
    menu->OnMusicBtnClicked();
    EXPECT_FALSE(settings->IsMusicOpen());
    EXPECT_EQ(musicImage->Sprite(), menu->musicOff);
    menu->OnMusicBtnClicked();
    EXPECT_EQ(musicImage->Sprite(), menu->musicOn);
    menu->OnSoundBtnClicked();
    EXPECT_FALSE(settings->IsSoundOpen());
    EXPECT_EQ(soundImage->Sprite(), menu->soundOff);
    // Each press leaves two entries: the click comes first and still sees the old setting, then
    // the mute or unmute channel sees the new one. The last pair reads "music on" twice because
    // the journal records the music switch even when sound is pressed.
    EXPECT_EQ(journal, (std::vector<std::string>{"onClickedButton music on", "onMuteMusic music off",
                                                 "onClickedButton music off", "onUnmuteMusic music on",
                                                 "onClickedButton music on", "onMuteSounds music on"}));
}

TEST_F(MenuFixture, PanelButtonsSwitchBetweenMenuSettingsAndWheel) {
    MakeMenu();
    menu->OnSettingsBtnClicked();
    EXPECT_TRUE(Shown(menu->settingsPanel));
    EXPECT_FALSE(Shown(menu->menuPanel));
    menu->OnReturnMenuBtnClicked();
    EXPECT_TRUE(Shown(menu->menuPanel));
    EXPECT_FALSE(Shown(menu->settingsPanel));
    menu->OnSpinBtnClicked();
    EXPECT_TRUE(Shown(menu->spinPanel));
    EXPECT_FALSE(Shown(menu->menuPanel));
    menu->OnReturnMenuBtnClicked();
    EXPECT_FALSE(Shown(menu->spinPanel));
    // Four presses were made and music stays on throughout, so all four click entries carry the
    // same text.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "onClickedButton music on"), 4);
}

TEST_F(MenuFixture, PageButtonsOpenTheConfiguredAddresses) {
    testsupport::FakeBrowser browser;
    MakeMenu();
    menu->OnPrivacyBtnClicked();
    menu->OnTermsBtnClicked();
    EXPECT_EQ(browser.opened, (std::vector<std::string>{menu->privacyPolicyLink, menu->termsOfUseLink}));
}

TEST_F(MenuFixture, PlayAndSkinsAskTheLoaderForTheirScenesBehindTheTransition) {
    engine::SceneManager::Register("Scenes/Gameplay", [](engine::Scene& s) { SceneObject::CreateIn(s, "Run"); });
    engine::SceneManager::Register("Scenes/Shop", [](engine::Scene& s) { SceneObject::CreateIn(s, "Shop"); });
    // MakeMenu never hands this loader to the menu; the test only creates it in the world before
    // the buttons are pressed.
    auto* loader = SceneObject::Create("Loader")->AddBehaviour<startup::SceneLoader>();
    loader->gameplaySceneReference = {"Scenes/Gameplay"};
    loader->shopSceneReference = {"Scenes/Shop"};
    MakeMenu();
    menu->OnPlayGameBtnClicked();
    // Simulated time, long enough for the transition to finish and the scene to be present.
    run.AdvanceSeconds(2.6);
    EXPECT_NE(engine::SceneManager::GetSceneByPath("Scenes/Gameplay"), nullptr);
    menu->OnSkinsBtnClicked();
    run.AdvanceSeconds(2.6);
    EXPECT_NE(engine::SceneManager::GetSceneByPath("Scenes/Shop"), nullptr);
    // Loading the shop must also remove the gameplay scene, not just add a second one beside it.
    EXPECT_EQ(engine::SceneManager::GetSceneByPath("Scenes/Gameplay"), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "onClickedButton music on"), 2);
}

}  // namespace
