/*
 * Checks how the controller hands remote documents to the assets that hold game settings, and that
 * it signals the end of the hand-over whatever the documents contain. The fixture creates assets
 * with known defaults, and Start builds a scene in which the ad and reward documents are
 * registered with the controller. A test puts raw document text into the fake service, calls Init
 * and then compares the assets, the log and the number of times the final channel was raised.
 * Documents are applied one after another, so the tests also fix which of them still count when an
 * earlier one is refused or malformed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/Services.h"
#include "remoteconfig/FirebaseInit.h"
#include "remoteconfig/documents/RemoteConfigController.h"
#include "ads/AdsRemoteDocuments.h"
#include "rewards/RewardsRemoteDocuments.h"

namespace {

using remoteconfig::RemoteConfigController;

// The in-game delay tells the sources apart: 61 comes from this document, 41 from the default one
// below, and 40 is the asset's own value when neither was applied.
constexpr const char* kP2eAds =
    R"({"isInterstitialsActive":false,"delayInGameInterstitial":61,"delayInterstitialAtInterstitial":181,"delayRewardedAtInterstitial":46,"interstitialStartLevel":14,"rewardedStarAmount":76})";
constexpr const char* kDefaultAds = R"({"delayInGameInterstitial":41})";

// Members are initialised in the order they are declared, so the runner exists and the fake
// service is installed before the assets are created. Destruction runs the other way, which leaves
// the runner until last.
struct RemoteDocuments : ::testing::Test {
    engine::HeadlessRunner run;
    services::FakeRemoteConfig& remote = services::Services::Install<services::FakeRemoteConfig>();
    Norra::Toolbox::GameEvent* done = engine::Assets::Create<Norra::Toolbox::GameEvent>("onAllRemoteDataSet");
    Norra::Toolbox::GameResponse counter;
    int raised = 0;
    rewards::PlayerTokenData* token = engine::Assets::Create<rewards::PlayerTokenData>("PlayerTokenData");
    rewards::PlumoPostRequestData* endpoint = Saved<rewards::PlumoPostRequestData>(
        "PlumoPostRequestData", [](auto& d) { d.defaultValues.data.config.uri = "https://127.0.0.1:8471/v1/encEvent"; });
    rewards::PlumoAppRedirectionData* redirection = Saved<rewards::PlumoAppRedirectionData>(
        "PlumoAppRedirectionData", [](auto& d) { d.defaultValues.data.config.frequency = {1, 3, 5}; });
    ads::RemoteAdvertisementData* adsData = Saved<ads::RemoteAdvertisementData>("RemoteAdvertisementData");
    rewards::FirebaseScoreCheckpointDataSO* checkpoints = Saved<rewards::FirebaseScoreCheckpointDataSO>("FirebaseScoreCheckpointDataSO");
    // Both pointers stay null until Start has built the scene, so a test calls Start before it
    // uses them.
    RemoteConfigController* controller = nullptr;
    remoteconfig::FirebaseInit* firebase = nullptr;

    template <class T>
    static T* Saved(const std::string& name, const std::function<void(T&)>& configure = {}) {
        // The defaults go in through Create, ahead of Init, and are what the tests expect to find
        // wherever no document was applied.
        T* asset = engine::Assets::Create<T>(name, configure);
        asset->Init();
        return asset;
    }

    RemoteDocuments() {
        counter.AddListener([this] { ++raised; });
        done->RegisterListener(&counter);
    }
    // The channel holds the address of counter, a member of this fixture, so it has to let go of
    // it before the member is destroyed.
    ~RemoteDocuments() override { done->UnregisterListener(&counter); }

    void Start(bool remoteConfigStarted) {
        engine::SceneManager::Register("Scenes/Remote", [&](engine::Scene& scene) {
            firebase = engine::SceneObject::CreateIn(scene, "FirebaseInit")->AddBehaviour<remoteconfig::FirebaseInit>();
            controller = engine::SceneObject::CreateIn(scene, "RemoteConfigController")->AddBehaviour<RemoteConfigController>();
            controller->onAllRemoteDataSet = done;
            // Ad documents are registered before reward documents, and the tests below rely on
            // this order: the ad settings are already applied when the checkpoint document fails.
            ads::AddRemoteDocuments(*controller, adsData, token);
            rewards::AddRemoteDocuments(*controller, checkpoints, endpoint, redirection);
        });
        engine::SceneManager::LoadScene("Scenes/Remote");
        run.Step();
        // The flag is set by hand after the scene has had its first frame, so no fetch has to run;
        // false stands for a fetch that brought nothing.
        firebase->isRemoteConfigInitialized = remoteConfigStarted;
    }
    // Looks for the line logged when a key is read, so it tells whether a document was asked for,
    // not whether it was applied. The odd spacing has to match the log text exactly.
    bool Read(const std::string& key) { return run.Logs().Contains("Remote key = " + key + " ,value ="); }
};

TEST_F(RemoteDocuments, EveryDocumentReachesItsAssetAndOnlyTheTokenTypesAdDocumentIsRead) {
    remote.SetActiveValue("PlayToEarnAdvertisementData", kP2eAds);
    remote.SetActiveValue("DefaultAdvertisementData", kDefaultAds);
    remote.SetActiveValue("DefaultFirebaseCheckpointData", R"({"ScoreCheckpoints":[300,100]})");
    remote.SetActiveValue("PlumoPostRequestData", R"({"uri":"https://127.0.0.1:9443/v2/encEvent"})");
    // "extra" is a field the asset does not know; it must be passed over without spoiling the rest
    // of the document.
    remote.SetActiveValue("PlumoAppRedirectionData", R"({"frequency":[2,5,10],"showOnAndroid":true,"androidLink":"http://127.0.0.1:8470/store/x","extra":1})");
    token->SetPlayerTokenType(rewards::TokenType::play_to_earn);
    Start(true);
    controller->Init();
    EXPECT_TRUE(Read("PlayToEarnAdvertisementData"));
    EXPECT_FALSE(Read("DefaultAdvertisementData"));
    EXPECT_EQ(adsData->Data().delayInGameInterstitial, 61);
    EXPECT_FALSE(adsData->Data().isInterstitialsActive);
    // The list keeps the document's order; 300 before 100 shows that it is not sorted on the way
    // in.
    EXPECT_EQ(checkpoints->Data().ScoreCheckpoints, (std::vector<int>{300, 100}));
    EXPECT_EQ(endpoint->Uri(), "https://127.0.0.1:9443/v2/encEvent");
    EXPECT_EQ(redirection->Frequency(), (std::vector<int>{2, 5, 10}));
    EXPECT_TRUE(redirection->ShowOnAndroid());
    EXPECT_EQ(raised, 1);
    const char* order[] = {"RemoteConfig: FetchTokenDependentData", "RemoteConfig: SetFirebaseCheckpointData",
                           "RemoteConfig: SetPlumoPostRequestData", "RemoteConfig: SetPlumoAppRedirectionData",
                           "RemoteConfig: All data are done!"};
    // Walks the log once and moves on only when the next expected line turns up. Other lines may
    // stand in between, but a missing or misplaced one leaves the index short of the array's size.
    // The bound is tested first so that order is not read past its end.
    size_t at = 0;
    for (const auto& line : run.Logs().Lines())
        if (at < std::size(order) && line.text == order[at]) ++at;
    EXPECT_EQ(at, std::size(order));

    // An organic player's run reads the other document.
    token->SetPlayerTokenType(rewards::TokenType::organic);
    // Clearing the log makes sure that the line found next comes from the second read.
    run.Logs().Clear();
    // This call reads the ad document again for the current token type, without a whole new
    // hand-over.
    controller->FetchTokenDependentData();
    EXPECT_TRUE(Read("DefaultAdvertisementData"));
    EXPECT_EQ(adsData->Data().delayInGameInterstitial, 41);
}

TEST_F(RemoteDocuments, AnEmptyEndpointDocumentKeepsTheEndpointInForce) {
    // This address differs from the asset's default, so the check below can tell keeping the value
    // in force from falling back to the default.
    endpoint->SetConfig({"https://127.0.0.1:9443/v1/encEvent"});  // from an earlier run
    remote.SetActiveValue("PlumoPostRequestData", "");
    remote.SetActiveValue("DefaultFirebaseCheckpointData", R"({"ScoreCheckpoints":[]})");
    Start(true);
    controller->Init();
    EXPECT_EQ(endpoint->Uri(), "https://127.0.0.1:9443/v1/encEvent");
    // An empty list is a valid value: it replaces the 15 default checkpoints and is not treated as
    // a missing document.
    EXPECT_TRUE(checkpoints->Data().ScoreCheckpoints.empty());
    EXPECT_EQ(raised, 1);
}

TEST_F(RemoteDocuments, ADocumentThatDoesNotFitStopsTheRestButStillEndsTheHandOver) {
    // In turn: broken syntax, a list where an object belongs, a string where a list belongs, a
    // well-formed document padded with 70,000 spaces, and balanced brackets 300 levels deep. The
    // fourth has nothing wrong but its length, so it shows that there is a size limit.
    const std::string cases[] = {"{not json", "[500,1000]", R"({"ScoreCheckpoints":"many"})",
                                 R"({"ScoreCheckpoints":[1,)" + std::string(70000, ' ') + "2]}",
                                 std::string(300, '[') + std::string(300, ']')};
    Start(true);
    for (const std::string& bad : cases) {
        // The other documents are valid in every round, so whatever is not applied was held back
        // by the bad one and not by its own content.
        remote.SetActiveValue("DefaultAdvertisementData", kDefaultAds);
        remote.SetActiveValue("DefaultFirebaseCheckpointData", bad);
        remote.SetActiveValue("PlumoPostRequestData", R"({"uri":"https://127.0.0.1:9443/elsewhere"})");
        remote.SetActiveValue("PlumoAppRedirectionData", R"({"frequency":[7]})");
        // The scene and its controller are shared by all rounds, so the count and the log start
        // afresh to make the checks below hold for one round.
        raised = 0;
        run.Logs().Clear();
        // The error reaches the caller of Init, yet the closing log line and the channel still
        // come exactly once, so whoever waits for the hand-over is not left hanging.
        EXPECT_THROW(controller->Init(), records::JsonError) << bad.substr(0, 40);
        EXPECT_EQ(run.Logs().Count("<color=red>[RemoteConfigController]</color> Exception: DefaultFirebaseCheckpointData"), 1)
            << bad.substr(0, 40);
        EXPECT_TRUE(run.Logs().Contains("RemoteConfig: All data are done!"));
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(adsData->Data().delayInGameInterstitial, 41);  // read before the bad one
        // The asset still has its 15 default checkpoints, so a failed document leaves no partly
        // read list behind, even where its first number was fine.
        EXPECT_EQ(checkpoints->Data().ScoreCheckpoints.size(), 15u);
        // The endpoint and redirection documents come after the bad one, so their assets keep the
        // defaults set in the fixture.
        EXPECT_EQ(endpoint->Uri(), "https://127.0.0.1:8471/v1/encEvent");
        EXPECT_EQ(redirection->Frequency(), (std::vector<int>{1, 3, 5}));
        EXPECT_FALSE(run.Logs().Contains("RemoteConfig: SetFirebaseCheckpointData"));
    }
}

TEST_F(RemoteDocuments, APlainEndpointIsRefusedAndTheRestStillApplies) {
    remote.SetActiveValue("PlumoPostRequestData", R"({"uri":"http://127.0.0.1:8470/v1/encEvent"})");
    remote.SetActiveValue("PlumoAppRedirectionData", R"({"frequency":[4]})");
    Start(true);
    controller->Init();
    EXPECT_EQ(endpoint->Uri(), "https://127.0.0.1:8471/v1/encEvent");
    // An address without TLS is turned down with one logged error and no exception, which is why
    // the redirection document after it is still applied. A malformed document, by contrast, stops
    // the ones that follow.
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(redirection->Frequency(), (std::vector<int>{4}));
}

TEST_F(RemoteDocuments, AFailedFetchOnAFreshInstallChangesNothingAndEndsTheHandOver) {
    Start(false);
    controller->Init();
    // Without a started remote configuration neither ad document is read, whatever the token type.
    EXPECT_FALSE(Read("DefaultAdvertisementData"));
    EXPECT_FALSE(Read("PlayToEarnAdvertisementData"));
    // The other documents are still asked for, but with no value set for them the assets keep
    // their defaults.
    EXPECT_TRUE(Read("DefaultFirebaseCheckpointData"));
    EXPECT_EQ(checkpoints->Data().ScoreCheckpoints.size(), 15u);
    EXPECT_EQ(endpoint->Uri(), "https://127.0.0.1:8471/v1/encEvent");
    EXPECT_EQ(redirection->Frequency(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(adsData->Data().delayInGameInterstitial, 40);
    // The channel is raised even though nothing changed, so it marks the end of the hand-over and
    // not the arrival of new values.
    EXPECT_EQ(raised, 1);
}

}  // namespace
