/*
 * Checks how start-up and the remote configuration fetch report their outcome when the platform is
 * unavailable, slow, throttled or asked twice. The test world supplies fakes for the app and the
 * remote service; each test scripts their answers, starts FirebaseInit and moves time on by frames
 * or seconds. Results are seen through three counted channels, the flags on FirebaseInit and the
 * log. A timer of seven seconds runs beside both requests, so the tests also check that a channel
 * is not raised twice for one outcome.
 */
#include <gtest/gtest.h>

#include "../analytics/AnalyticsTestSupport.h"
#include "analytics/EventSender.h"

using analyticstest::AnalyticsWorld;
using Norra::Toolbox::GameEvent;
using services::FetchFailureReason;
using services::LastFetchStatus;
using services::TaskOutcome;

namespace {
// Counts the raises of a channel.
struct Counted {
    GameEvent* channel;
    engine::Response<> response;
    int count = 0;
    // The listener captures this object and the channel is given the address of its response, so a
    // Counted has to stay where it was constructed and must not be copied or moved.
    explicit Counted(const std::string& name) : channel(engine::Assets::Create<GameEvent>(name)) {
        response.AddListener([this] { ++count; });
        channel->RegisterListener(&response);
    }
};

// Base classes are constructed before members, so the world and its FirebaseInit exist by the time
// the channels are created and handed over in the constructor.
struct StartUp : ::testing::Test, AnalyticsWorld {
    Counted initialized{"onFirebaseInitialized"};
    Counted fetchFailed{"onRemoteConfigFetchFailed"};
    Counted fetchCompleted{"onRemoteConfigFetchCompleted"};
    std::vector<std::string> order;

    StartUp() {
        firebase->onFirebaseInitialized = initialized.channel;
        firebase->onRemoteConfigFetchFailed = fetchFailed.channel;
        firebase->onRemoteConfigFetchCompleted = fetchCompleted.channel;
        // These second listeners record the order across the two channels, which separate counts
        // could not show.
        fetchFailed.response.AddListener([this] { order.push_back("failed"); });
        fetchCompleted.response.AddListener([this] { order.push_back("completed"); });
    }
};
}  // namespace

TEST_F(StartUp, UnavailableDependenciesAreReportedAtOnceAndEventsStayQueued) {
    app.dependencyStatus = services::DependencyStatus::UnavailableMissing;
    firebase->Init();
    run.Step(2);  // the answer, then the waiters: long before the timer
    EXPECT_TRUE(run.Logs().Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    // The channel says that the wait is over, not that it went well: it is raised here although
    // the flag stays false. A listener has to ask IsFirebaseInitialized.
    EXPECT_EQ(initialized.count, 1);
    EXPECT_FALSE(firebase->IsFirebaseInitialized());
    analytics::EventSender::LogFirebaseEvent("menu");
    EXPECT_TRUE(app.Events().empty());
    run.AdvanceSeconds(8);
    // Eight seconds take the run past the timer, which must not raise the channel again after the
    // early answer.
    EXPECT_EQ(initialized.count, 1);
}

TEST_F(StartUp, APlatformThatAnswersAfterTenSecondsWakesWaitersAtSeven) {
    app.AnswerAfter(10);
    firebase->Init();
    run.AdvanceSeconds(6.9);
    EXPECT_EQ(initialized.count, 0);
    // 6.9 + 0.2 = 7.1 seconds, just past the limit, while the platform's answer is still about
    // three seconds away.
    run.AdvanceSeconds(0.2);
    EXPECT_EQ(initialized.count, 1);
    EXPECT_FALSE(firebase->IsFirebaseInitialized());
    run.AdvanceSeconds(3);
    EXPECT_TRUE(firebase->IsFirebaseInitialized());
    EXPECT_TRUE(app.DefaultAppCreated());
    EXPECT_TRUE(run.Logs().Contains("Firebase initialized"));
    // The late answer sets the flag and creates the app but raises nothing more, so code woken at
    // seven seconds gets no second call.
    EXPECT_EQ(initialized.count, 1);
}

TEST_F(StartUp, AThrottledFetchFailsOnce) {
    remote.fetchOutcome = TaskOutcome::Faulted;
    remote.fetchInfo.lastFetchStatus = LastFetchStatus::Failure;
    remote.fetchInfo.lastFetchFailureReason = FetchFailureReason::Throttled;
    remote.fetchInfo.throttledEndTime = engine::SystemTime(std::chrono::seconds(1798765200));  // 2027-01-01 01:00 UTC
    firebase->InitFirebaseRemoteConfig();
    run.Step(3);
    EXPECT_TRUE(remote.WasCalled("Fetch 0"));
    EXPECT_EQ(LinesWith({"RemoteConfig", "Fetch"}),
              (std::vector<std::string>{"RemoteConfig configured and ready!", "Fetching data...", "Fetch encountered an error.",
                                        "Fetch throttled until 2027-01-01T01:00:00Z"}));
    EXPECT_TRUE(firebase->isRemoteConfigInitializeFailed);
    run.AdvanceSeconds(8);
    // The failure was already reported within the first frames, so the timer running out must not
    // report it again.
    EXPECT_EQ(fetchFailed.count, 1);
    EXPECT_EQ(fetchCompleted.count, 0);
}

TEST_F(StartUp, ALateSuccessRaisesBothChannelsFailureFirst) {
    remote.remoteValues = {{"DefaultAdvertisementData", "{\"x\":1}"}};
    // Held answers keep the request open past the limit, so the timer reports a failure first.
    remote.HoldAnswers();
    firebase->InitFirebaseRemoteConfig();
    run.AdvanceSeconds(7.1);
    EXPECT_EQ(order, std::vector<std::string>{"failed"});
    // Each release lets one stage finish, and the two frames after it give FirebaseInit time to
    // ask for the next, whose answer is held again.
    for (int i = 0; i < 3; ++i) {  // defaults, fetch, activation
        remote.ReleaseAnswers();
        run.Step(2);
    }
    // A reported failure is therefore not final, and listeners must cope with a completion that
    // follows it.
    EXPECT_EQ(order, (std::vector<std::string>{"failed", "completed"}));
    EXPECT_TRUE(firebase->IsRemoteConfigInitialized());
    EXPECT_EQ(firebase->GetString("DefaultAdvertisementData"), "{\"x\":1}");
    EXPECT_TRUE(run.Logs().Contains("Remote data loaded and ready (last fetch time"));
}

TEST_F(StartUp, ASecondFetchClearsTheFlagUntilItsValuesAreActive) {
    firebase->InitFirebaseRemoteConfig();
    run.Step(4);
    ASSERT_TRUE(firebase->IsRemoteConfigInitialized());
    remote.HoldAnswers();
    firebase->InitFirebaseRemoteConfig();
    // The flag drops within the call itself, before any frame has run, so nobody takes the earlier
    // values for the new ones.
    EXPECT_FALSE(firebase->IsRemoteConfigInitialized());
    run.Step(3);
    EXPECT_FALSE(firebase->IsRemoteConfigInitialized());
    for (int i = 0; i < 3; ++i) {
        remote.ReleaseAnswers();
        run.Step(2);
    }
    EXPECT_TRUE(firebase->IsRemoteConfigInitialized());
    // One completion for each fetch; the few frames stepped here stay well short of the failure
    // timer.
    EXPECT_EQ(fetchCompleted.count, 2);
    EXPECT_EQ(fetchFailed.count, 0);
}

TEST_F(StartUp, CollectionWaitsForTheRemoteValuesThenSendsTheQueue) {
    analytics::EventSender::LogFirebaseEvent("early");
    // Setting the flag by hand skips Init, which leaves the remote values as the one thing the
    // routine still waits for.
    firebase->isFirebaseInitialized = true;
    auto* holder = Make<analytics::GAInit>("Holder");  // any behaviour can run the routine
    holder->StartRoutine(firebase->SetCollectionEnabled(true));
    run.Step(2);
    EXPECT_TRUE(app.Events().empty());
    firebase->InitFirebaseRemoteConfig();
    run.Step(6);
    EXPECT_EQ(app.CollectionEnabled(), std::optional<bool>(true));
    // The event logged before anything was ready has been kept, and goes out once collection is
    // switched on.
    EXPECT_EQ(AppEvents(), std::vector<std::string>{"early"});
}
