/*
 * Drives the Android hand-over with a companion app through a faked platform: a test sets
 * installed packages, intent extras or capability text, starts the bridge in a scene, then checks
 * intents, saved identity, token type and log lines. The flow has two halves. At start the bridge
 * clears the stored identity and, with the companion installed, sends it an intent; on a later
 * resume it reads the answer from the launch intent. Packages and errors must therefore be set
 * before the start, and extras before the resume. The VPN check shares the helper but needs
 * neither half.
 */
#include <string>

#include "RewardsFixture.h"
#include "persistence/SavedObject.h"
#include "platform/engine/World.h"
#include "rewards/PlumoNativeAndroidCodeHelper.h"

namespace {

using rewards::PlumoNativeAndroidCodeHelper;
using rewards::TokenType;
using rewardstest::kCompanion;
using rewardstest::RaiseCounter;

class CompanionBridge : public rewardstest::RewardsTest {
protected:
    // Wires both assets inside the scene callback. The start has run when this returns, as the
    // tests read the sent intent and the cleared identity straight after it.
    void StartBridge() {
        LoadScene([this](engine::Scene& scene) {
            helper = engine::SceneObject::CreateIn(scene, "Bridge")->AddBehaviour<PlumoNativeAndroidCodeHelper>();
            helper->plumoUser = plumoUser;
            helper->playerTokenData = playerTokenData;
        });
    }
    // The second call is the resume on which the bridge reads the launch intent; the pause before
    // it gives the application a state to come back from.
    void PauseAndResume() {
        run.GetWorld().SetApplicationPaused(true);
        run.GetWorld().SetApplicationPaused(false);
    }
    // The identity as the saved file holds it.
    rewards::PlumoUserData OnDisk() {
        // Pending writes are flushed first, otherwise the load below could see an older file. A
        // separate SavedObject of the same name then reads the file, not the values plumoUser
        // holds in memory.
        engine::World::Current().FlushWrites();
        Norra::Toolbox::SavedObject<rewards::PlumoUserData> file("PlumoUser");
        file.LoadData();
        return file.data;
    }

    // Null until StartBridge has run.
    PlumoNativeAndroidCodeHelper* helper = nullptr;
};

TEST_F(CompanionBridge, InstalledCompanionHandsTheIdentityOverOnResume) {
    android->installedPackages = {kCompanion};
    // Stored before the start, so that the empty id checked below proves the start's clear.
    plumoUser->SetUserId("stale");
    RaiseCounter raised(onSetPlayerTokenType);
    StartBridge();

    // Asserted rather than expected, because the next line takes element 0.
    ASSERT_EQ(android->StartedIntents().size(), 1u);
    const services::Intent& out = android->StartedIntents()[0];
    EXPECT_EQ(out.packageName, kCompanion);
    EXPECT_EQ(out.className, std::string(kCompanion) + ".TransparentActivity");
    EXPECT_EQ(out.GetStringExtra("bundle_id"), "com.chromaclimb.game");
    EXPECT_EQ(out.GetStringExtra("activity_name"), PlumoNativeAndroidCodeHelper::DefaultMainActivityName);
    EXPECT_EQ(out.flags, services::Intent::FLAG_ACTIVITY_NEW_TASK);
    EXPECT_EQ(plumoUser->UserId(), "");  // cleared at start

    // Put in place only after the start, as the companion's answer comes while the game is away.
    android->launchIntent.PutExtra("USER_ID", "u1").PutExtra("DEVICE_ID", "d1");
    PauseAndResume();
    EXPECT_EQ(OnDisk().userId, "u1");
    EXPECT_EQ(OnDisk().deviceId, "d1");
    EXPECT_EQ(playerTokenData->PlayerTokenType(), TokenType::play_to_earn);
    // Exactly one such line must exist, or the loop below could pass without checking a single
    // line.
    ASSERT_EQ(run.Logs().Count("Set playerTokenType :"), 1);
    for (const auto& line : run.Logs().Lines())
        if (line.text.starts_with("Set playerTokenType :")) {
            EXPECT_TRUE(line.text.ends_with(":play_to_earn")) << line.text;
        }
    // The counter was made before StartBridge, so it covers start and resume together: one raise
    // in all.
    EXPECT_EQ(raised.count, 1);

    // A second resume with an identity stored does not read the intent again.
    android->launchIntent.PutExtra("USER_ID", "u2");
    // The intent now holds u2, but the stored u1 stops the read. The GetPlumoData line therefore
    // stays at one, and neither the id nor the raise count moves.
    PauseAndResume();
    EXPECT_EQ(run.Logs().Count("[PlumoIntentController] GetPlumoData"), 1);
    EXPECT_EQ(plumoUser->UserId(), "u1");
    EXPECT_EQ(raised.count, 1);
}

// A cheat found once stays found: it is saved at once, and a start clears only the identity.
TEST_F(CompanionBridge, ACheatMarkIsSavedAndOutlivesTheStartsClear) {
    android->installedPackages = {kCompanion};
    plumoUser->SetUserId("old");
    plumoUser->SetIsCheatDetected(true);
    // Read from the file before the bridge exists, so the mark was written by the setter and not
    // by the start.
    EXPECT_TRUE(OnDisk().isCheatDetected);
    StartBridge();
    EXPECT_EQ(plumoUser->UserId(), "");
    EXPECT_TRUE(plumoUser->IsCheatDetected());
    EXPECT_TRUE(OnDisk().isCheatDetected);
}

// The start clears the old id and country even with no companion, so both are empty on disk. What
// the missing companion prevents is the launch, the read of the intent and the raise.
TEST_F(CompanionBridge, WithoutTheCompanionNothingIsLaunchedOrRead) {
    plumoUser->SetUserId("old");
    plumoUser->SetCountryCode("DE");
    // A usable identity lies ready in the intent, so a bridge that skipped the installation check
    // would store u1 and fail here.
    android->launchIntent.PutExtra("USER_ID", "u1");
    RaiseCounter raised(onSetPlayerTokenType);
    StartBridge();
    PauseAndResume();
    EXPECT_TRUE(android->StartedIntents().empty());
    EXPECT_EQ(OnDisk().userId, "");
    EXPECT_EQ(OnDisk().countryCode, "");
    EXPECT_FALSE(run.Logs().Contains("GetPlumoData"));
    EXPECT_EQ(raised.count, 0);
    EXPECT_TRUE(run.Logs().Contains("[AppInstallationChecker] App Installed = False"));
}

// Walks launch intents through one running bridge. A missing, empty or overlong user id stores
// nothing, not even a good device id beside it; a good user id is stored even when its device id
// is missing or overlong.
TEST_F(CompanionBridge, LaunchIntentsOfEveryShapeNeverStoreWhatIsNotAnIdentity) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> extras;
        // An empty string means the reset value was left alone; nullopt means the hand-over itself
        // wrote an absent device id, as in "user id alone".
        std::optional<std::string> storedUser, storedDevice;
        // Stays 0 only for an intent with no extras. An unrelated extra such as referrer, or a
        // refused id, still gives one raise.
        int raises;
    };
    // One character over the limit, the shortest id that must be refused.
    const std::string longId(PlumoNativeAndroidCodeHelper::MaxIdLength + 1, 'x');
    const Case cases[] = {
        {"no extras", {}, "", "", 0},
        {"other extras only", {{"referrer", "ad"}}, "", "", 1},
        {"empty user id", {{"USER_ID", ""}, {"DEVICE_ID", "d1"}}, "", "", 1},
        {"user id alone", {{"USER_ID", "u1"}}, "u1", std::nullopt, 1},
        {"very long user id", {{"USER_ID", longId}, {"DEVICE_ID", "d1"}}, "", "", 1},
        {"very long device id", {{"USER_ID", "u1"}, {"DEVICE_ID", longId}}, "u1", std::nullopt, 1},
    };
    android->installedPackages = {kCompanion};
    StartBridge();
    for (const Case& c : cases) {
        // A stored user id would stop the next resume from reading the intent, so each case has to
        // begin without one.
        helper->ResetPlumoUserData();
        // Gives the device id a known start value, which the expected "" and nullopt are judged
        // against.
        plumoUser->SetDeviceId("");
        // Replaces the whole intent, so that extras of the previous case do not linger.
        android->launchIntent = {};
        for (const auto& [key, value] : c.extras) android->launchIntent.PutExtra(key, value);
        // Made anew in each pass, so it counts the raises of this case alone.
        RaiseCounter raised(onSetPlayerTokenType);
        PauseAndResume();
        EXPECT_EQ(plumoUser->UserId(), c.storedUser) << c.name;
        EXPECT_EQ(plumoUser->DeviceId(), c.storedDevice) << c.name;
        EXPECT_EQ(raised.count, c.raises) << c.name;
    }
    EXPECT_EQ(playerTokenData->PlayerTokenType(), TokenType::play_to_earn);  // from the two ids taken
}

// The error text set here comes back when the bridge starts the companion's activity. The bridge
// catches it and logs it behind the red tag, and the token type stays organic.
TEST_F(CompanionBridge, AFailedLaunchIsLoggedInRedAndLeavesTheIdentityEmpty) {
    android->installedPackages = {kCompanion};
    android->startActivityError = "android.content.ActivityNotFoundException: no hand-over activity";
    StartBridge();
    EXPECT_TRUE(run.Logs().Contains(
        "<color=red>[PlumoIntentController]</color> Exception: android.content.ActivityNotFoundException: no hand-over activity"));
    EXPECT_EQ(plumoUser->UserId(), "");
    EXPECT_EQ(playerTokenData->PlayerTokenType(), TokenType::organic);
}

// The comparison is case-sensitive and has one fallback: other spellings, numbers, unknown words,
// empty text and an absent value all give organic.
TEST(PlumoUserData, TokenTypeIsReadOnlyFromItsExactName) {
    const std::pair<std::optional<std::string>, TokenType> cases[] = {
        {"play_to_earn", TokenType::play_to_earn}, {"organic", TokenType::organic},
        {"Play_To_Earn", TokenType::organic},      {"PLAY_TO_EARN", TokenType::organic},
        {"1", TokenType::organic},                 {"rich", TokenType::organic},
        {"", TokenType::organic},                  {std::nullopt, TokenType::organic},
    };
    for (const auto& [text, expected] : cases) {
        rewards::PlumoUserData data;
        data.userTokenType = text;
        // A missing value has no text to print, so the failure message names it instead.
        EXPECT_EQ(data.GetTokenType(), expected) << text.value_or("(absent)");
    }
}

// The list is the text between "Transports: " and the next blank, and VPN counts only inside it.
// "CELLULAR|VPN Capabilities: ..." yields CELLULAR|VPN and true, while NOT_VPN or VPN among the
// capabilities does not count.
TEST_F(CompanionBridge, VpnIsSeenOnlyInTheTransportList) {
    StartBridge();
    struct Case {
        std::optional<std::string> capabilities;
        // Holds the full expected log line and also labels the case in a failure message.
        const char* transportsLine;
        bool vpn;
    };
    // An empty transports value stands for no usable list: no text at all, no "Transports:" part,
    // no closing blank, or a list of 100000 characters, where the VPN after the blank is not
    // looked at either.
    const Case cases[] = {
        {"[ Transports: CELLULAR|VPN Capabilities: INTERNET&NOT_RESTRICTED ]", "[VpnChecker] Transports Value: CELLULAR|VPN", true},
        {"[ Transports: WIFI Capabilities: INTERNET&NOT_VPN&VALIDATED ]", "[VpnChecker] Transports Value: WIFI", false},
        {std::nullopt, "[VpnChecker] Transports Value: ", false},
        {"[ Capabilities: INTERNET&VPN ]", "[VpnChecker] Transports Value: ", false},
        {"Transports: VPN", "[VpnChecker] Transports Value: ", false},  // no blank after the list
        {"[ Transports: " + std::string(100000, 'W') + " VPN ]", "[VpnChecker] Transports Value: ", false},
    };
    for (const Case& c : cases) {
        android->capabilitiesText = c.capabilities;
        // Cleared in each pass, because the size and positions checked below assume the lines of
        // one call.
        run.Logs().Clear();
        EXPECT_EQ(helper->CheckAndroidVpnConnection(), c.vpn) << c.transportsLine;
        ASSERT_EQ(run.Logs().Lines().size(), 2u);
        EXPECT_EQ(run.Logs().Lines()[0].text, c.transportsLine);
        EXPECT_EQ(run.Logs().Lines()[1].text, c.vpn ? "[VpnChecker] VPN status: Active" : "[VpnChecker] VPN status: Passive");
    }
}

// A failed search for the service is not remembered, but a successful one is: null answers false,
// the next call searches again, and from then on the found service is used.
TEST_F(CompanionBridge, AMissingConnectivityServiceAnswersNoVpnAndIsAskedForAgain) {
    StartBridge();
    android->hasConnectivityManager = false;
    android->capabilitiesText = "[ Transports: WIFI|VPN ]";
    // The text does list VPN, so false here comes from the missing service alone.
    EXPECT_FALSE(helper->CheckAndroidVpnConnection());
    EXPECT_TRUE(run.Logs().Contains("[VpnChecker] connectivityManager: null"));
    android->hasConnectivityManager = true;
    EXPECT_TRUE(helper->CheckAndroidVpnConnection());
    android->hasConnectivityManager = false;  // kept once found
    EXPECT_TRUE(helper->CheckAndroidVpnConnection());
}

}  // namespace
