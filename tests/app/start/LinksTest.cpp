/*
 * Checks that the links the game opens use the addresses of the settings profile in use, and that
 * the on-screen notice names the page or says that it was not opened. A fake browser collects the
 * addresses. The first test mixes a profile, sets it before building any scene, follows the
 * privacy, terms and store links and compares the browser's list. The second uses a browser that
 * refuses and watches the notice appear and expire.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/Scenes.h"
#include "app/rewards/RewardsAssets.h"
#include "app/rewards/RewardsScene.h"
#include "app/scenes/LinkNotice.h"
#include "meta/menu/MenuUIController.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/DesktopAdMediation.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UISystem.h"

namespace {

using engine::SceneManager;
using Json = engine::Config::Json;

Json Profile(const std::string& name) {
    return records::ParseJson(*engine::Files::ReadAllText(testsupport::BinDir() / "config" / name));
}

// Puts the development profile back whatever the test did.
struct DevProfileAfter {
    // As the first local of its test it is destroyed last, after the loop's runners and scenes,
    // and also when an exception ends the test early.
    ~DevProfileAfter() { engine::Config::Load(engine::Config::DefaultProfilePath()); }
};

struct Shown {
    std::string headline, address;
};
// A missing card and an inactive one both give two empty texts, so an empty headline stands for
// "no notice shown".
Shown NoticeIn(engine::Scene& scene) {
    engine::SceneObject* card = scene.Find("LinkNotice/Card");
    if (!card || !card->ActiveSelf()) return {};
    return {card->Find("Headline")->GetBehaviour<ui::TextLabel>()->Text(),
            card->Find("Address")->GetBehaviour<ui::TextLabel>()->Text()};
}

// A failed ASSERT_TRUE leaves this helper and not the test, which then goes on without the tap.
void Press(engine::HeadlessRunner& run, const std::string& button) {
    auto where = ui::UISystem::Get().LocateButton(button);
    ASSERT_TRUE(where) << button << " is not shown";
    input::PushTap(input::Input::System(), *where);
    run.Step();
}

// The publisher's pages, the invitation's store link and an ad's click go to the browser with the
// addresses of the profile in use: the local services' pages in development, the public ones in
// production. Only the link settings of production are taken, so nothing leaves loopback.
TEST(Links, EachLinkOpensTheAddressOfTheProfileInUse) {
    DevProfileAfter restore;
    struct Case {
        const char* profile;
        std::vector<std::string> pages;  // privacy policy, terms of use, companion store page
        std::string adClick;
    };
    const Case cases[] = {
        {"dev.json",
         {"http://127.0.0.1:8470/privacy-policy/", "http://127.0.0.1:8470/terms-of-use/",
          "http://127.0.0.1:8470/store/com.plumo.rewards"},
         "http://127.0.0.1:8470/store/com.orbitpop.game"},
        {"production.json",
         {"https://chromaclimb.com/privacy-policy/", "https://chromaclimb.com/terms-of-use/",
          "https://play.google.com/store/apps/details?id=com.plumo.rewards"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Json profile = Profile("dev.json");
        const Json chosen = Profile(c.profile);
        profile["webPages"] = chosen["webPages"];
        profile["rewards"]["storeLink"] = chosen["rewards"]["storeLink"];
        // Removed first, so that the development click address cannot linger when the chosen
        // profile has none. With production.json the key stays absent and the setting reads as "".
        profile["sdk"]["adMediation"].erase("clickUrl");
        if (const Json& ads = chosen["sdk"]["adMediation"]; ads.is_object() && ads.contains("clickUrl"))
            profile["sdk"]["adMediation"]["clickUrl"] = ads["clickUrl"];
        // Comes before the runner and the scenes, so whatever they read from the settings while
        // being built is already the mixed profile.
        engine::Config::Set(profile);
        EXPECT_EQ(services::DesktopAdSettings::FromConfig().clickUrl, c.adClick);

        engine::HeadlessRunner run;
        testsupport::FakeBrowser browser;
        app::RegisterScenes();
        engine::Scene* menuScene = SceneManager::LoadScene(app::MainMenuScenePath);
        SceneManager::Register("Scenes/Links", [](engine::Scene& scene) {
            app::AddPlumoAppRedirectionPopup(scene);
            app::AddLinkNotice(scene);
        });
        engine::Scene* links = SceneManager::LoadScene("Scenes/Links");
        run.Step();
        auto* menu = menuScene->Find("Canvas")->GetBehaviour<meta::MenuUIController>();
        menu->OnPrivacyBtnClicked();
        // Read with no frame stepped since the click, so the notice has to change within the click
        // call itself.
        EXPECT_EQ(NoticeIn(*links).headline, app::LinkNotice::Opening);
        EXPECT_EQ(NoticeIn(*links).address, app::ReadableAddress(c.pages[0]));
        menu->OnTermsBtnClicked();
        app::GetRewardsAssets().onOpenPlumoAppRedirectionPopup->Invoke();
        run.Step();
        Press(run, "PlumoRedirectBtn");
        // Compares order and number as well: privacy policy, terms of use, store page, in the
        // order they were followed, with no address opened twice.
        EXPECT_EQ(browser.opened, c.pages);
        EXPECT_EQ(NoticeIn(*links).address, app::ReadableAddress(c.pages[2]));
    }
}

// Where no browser takes the address the notice says so, and it goes after a few seconds.
TEST(Links, TheNoticeSaysWhenNoBrowserOpenedThePage) {
    engine::HeadlessRunner run;
    // The argument false makes this browser refuse the address, which leads to the other headline
    // and the logged message.
    testsupport::FakeBrowser browser(false);
    SceneManager::Register("Scenes/Links", [](engine::Scene& scene) { app::AddLinkNotice(scene); });
    engine::Scene* scene = SceneManager::LoadScene("Scenes/Links");
    run.Step();
    engine::Application::OpenURL("http://127.0.0.1:8470/terms-of-use/");
    EXPECT_EQ(NoticeIn(*scene).headline, app::LinkNotice::NotOpened);
    EXPECT_EQ(NoticeIn(*scene).address, "127.0.0.1:8470/terms-of-use/");
    EXPECT_TRUE(run.Logs().Contains("Cannot open http://127.0.0.1:8470/terms-of-use/"));
    // The extra 0.2 s carries the run past the moment the notice ends, so the check does not hang
    // on the exact frame.
    run.AdvanceSeconds(app::LinkNotice::ShowSeconds + 0.2);
    EXPECT_EQ(NoticeIn(*scene).headline, "");
}

}  // namespace
