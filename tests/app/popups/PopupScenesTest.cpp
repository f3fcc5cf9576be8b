/*
 * Runs the privacy and consent popups and the first scene against a fake ad SDK and a fake
 * browser. The fixture puts both fakes in place and registers the scenes before a test loads one.
 * A test prepares the stored policy answers, and where needed the SDK's configuration, before the
 * load, because the scenes act on them as they come up. It then looks at what the fakes, the log
 * and the policies asset have recorded.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "ads/AppLovinMaxManager.h"
#include "app/Scenes.h"
#include "app/scenes/AdAssets.h"
#include "platform/engine/Application.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/input/InputScript.h"
#include "platform/services/FakeAdMediation.h"
#include "platform/services/Services.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UISystem.h"

using engine::SceneManager;

namespace {
struct PopupScenes : ::testing::Test {
    engine::HeadlessRunner run;
    testsupport::FakeBrowser browser;
    // Members are initialised in the order they stand, so the runner exists before the fakes go
    // in, and the fakes before the constructor registers the scenes.
    services::FakeAdMediation& sdk = services::Services::Install<services::FakeAdMediation>();

    PopupScenes() {
        app::RegisterScenes();
    }
    void Press(const std::string& button) {
        auto where = ui::UISystem::Get().LocateButton(button);
        ASSERT_TRUE(where) << button << " is not shown";
        input::PushTap(input::Input::System(), *where);
        run.Step();
    }
};
}  // namespace

TEST_F(PopupScenes, TappingTermsOfUseOpensTheConfiguredAddress) {
    app::GetAdAssets().policies->Init();
    engine::Scene* popup = SceneManager::LoadScene(app::PrivacyPolicyPopupScenePath);
    run.Step();
    auto* content = popup->Find("PrivacyPolicyPopup/Card/Content")->GetBehaviour<ui::TextLabel>();
    // The text info gives character positions, so the layout has to be up to date before it is
    // read.
    ui::UISystem::Get().UpdateLayout();
    const ui::TextInfo& info = content->GetTextInfo();
    ASSERT_EQ(info.linkInfo.size(), 2u);
    // The middle character of the words "Terms Of Use".
    const ui::LinkInfo& terms = info.linkInfo[1];
    // With the first character at 40 and 12 characters in the link, this is character 46.
    const ui::CharacterInfo& c = info.characterInfo[static_cast<size_t>(terms.firstCharacterIndex + terms.characterCount / 2)];
    // The middle of that character in the label's own space, which the label's matrix then turns
    // into the point to tap.
    const engine::Vector2 local{(c.origin + c.xAdvance) / 2, (c.ascender + c.descender) / 2};
    const engine::Vector2 screen = content->transform().WorldMatrix().Apply(local);
    input::PushTap(input::Input::System(), screen);
    run.Step();
    const std::string address = engine::Config::GetString("/webPages/termsOfUse");
    // Comparing the whole list also shows that the link opened just once.
    EXPECT_EQ(browser.opened, (std::vector<std::string>{address}));
    EXPECT_TRUE(run.Logs().Contains("Open link " + address));

    Press("AcceptBtn");
    EXPECT_TRUE(app::GetAdAssets().policies->IsAccepted());
    EXPECT_FALSE(popup->Find("PrivacyPolicyPopup")->ActiveSelf());
}

TEST_F(PopupScenes, RefusingConsentStoresZeroLogsItTwiceAndTellsTheSdk) {
    sdk.configuration.consentDialogState = 1;
    app::GetAdAssets().policies->Init();
    app::GetAdAssets().policies->SetIsAccepted(true);
    SceneManager::LoadScene(app::FirstScenePath);
    run.AdvanceSeconds(0.5);
    // The SDK said consent rules apply and the player was never asked: the popup is up, and no
    // format has come up yet.
    ASSERT_NE(SceneManager::GetSceneByPath(app::ConsentPopupScenePath), nullptr);
    EXPECT_FALSE(ads::AppLovinMaxManager::Instance()->Rewarded()->IsInitialized());
    // Set to true first, so that the false found afterwards can only come from the refusal.
    sdk.SetHasUserConsent(true);
    Press("RefuseBtn");
    EXPECT_EQ(run.Logs().Count("HasUserConsent 0"), 2);
    EXPECT_FALSE(sdk.HasUserConsent());
    EXPECT_EQ(app::GetAdAssets().policies->HasUserConsent(), 0);
    EXPECT_TRUE(ads::AppLovinMaxManager::Instance()->Rewarded()->IsInitialized());
    run.Step(2);
    EXPECT_EQ(SceneManager::GetSceneByPath(app::ConsentPopupScenePath), nullptr);
}

TEST_F(PopupScenes, FirstSceneStartsTheAdsWithTheSettingsAndShowsTheBanner) {
    app::GetAdAssets().policies->Init();
    // Nothing is pressed in this test: with the policy accepted beforehand, the SDK, the formats
    // and the banner have to come up by themselves within half a second.
    app::GetAdAssets().policies->SetIsAccepted(true);
    SceneManager::LoadScene(app::FirstScenePath);
    run.AdvanceSeconds(0.5);
    auto* max = ads::AppLovinMaxManager::Instance();
    ASSERT_NE(max, nullptr);
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(sdk.UserId(), ads::AppLovinMaxManager::DeviceUniqueIdentifier());
    EXPECT_EQ(max->maxSdkKey, engine::Config::GetString("/ads/sdkKey"));
    EXPECT_TRUE(max->Interstitial()->IsInitialized());
    EXPECT_EQ(max->Banner()->AdID(), engine::Config::GetString("/ads/bannerIdAndroid"));
    EXPECT_TRUE(sdk.BannerShown(max->Banner()->AdID()));
    // The parameter goes to the SDK as text, so the capital letter counts.
    EXPECT_EQ(sdk.BannerExtraParameter(max->Banner()->AdID(), "adaptive_banner"), "False");
    // Consent rules do not apply: the SDK is told consent, the player's answer stays "never asked".
    EXPECT_TRUE(sdk.HasUserConsent());
    EXPECT_EQ(app::GetAdAssets().policies->HasUserConsent(), -1);
}
