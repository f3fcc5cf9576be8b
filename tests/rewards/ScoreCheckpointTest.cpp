/*
 * Checks how a changing score turns into published checkpoint names and logged reports. StartRun
 * builds the scene with the sender and the reporter, and Score then stores a value and calls the
 * reporter's handler directly. The results are read in three places: the string parameter, the
 * raises of the `reached` channel and the log. Tests that look at the log clear it first, so
 * earlier lines do not count.
 */
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "analytics/EventParameters.h"
#include "state/ScoreDataSO.h"
#include "rewards/FirebaseScoreEventSender.h"
#include "rewards/PlumoNativeAndroidCodeHelper.h"
#include "rewards/PlumoPostRequestSender.h"
#include "rewards/ScoreStringEventParameter.h"

namespace {

using rewardstest::RaiseCounter;

class ScoreCheckpoints : public rewardstest::RewardsTest {
protected:
    ScoreCheckpoints() {
        score = engine::Assets::Create<gameplay::ScoreDataSO>("ScoreDataSO");
        score->Init();
        checkpoints = engine::Assets::Create<rewards::FirebaseScoreCheckpointDataSO>("FirebaseScoreCheckpointDataSO");
        checkpoints->Init();
        plays = engine::Assets::Create<rewards::PlayDataSO>("PlayDataSO");
        plays->Init();
        parameter = engine::Assets::Create<analytics::StringEventParameter>("FirebaseScoreParameter");
        reached = engine::Assets::Create<Norra::Toolbox::GameEvent>("onFirebaseTargetReached");
        // The same package name is in the fixture's settings, so the companion counts as
        // installed. The base constructor has already created the bridge.
        android->installedPackages = {rewardstest::kCompanion};
    }
    // The first scene's sender for a companion user, and the gameplay scene's reporter.
    void StartRun() {
        LoadScene([this](engine::Scene& scene) {
            sender = engine::SceneObject::CreateIn(scene, "Sender")->AddBehaviour<rewards::PlumoPostRequestSender>();
            sender->plumoUser = plumoUser;
            sender->playerTokenData = playerTokenData;
            sender->plumoPostRequestData = postRequestData;
            reporter = engine::SceneObject::CreateIn(scene, "Reporter")->AddBehaviour<rewards::FirebaseScoreEventSender>();
            reporter->firebaseScoreCheckpointData = checkpoints;
            reporter->firebaseScoreParameter = parameter;
            reporter->onFirebaseTargetReached = reached;
            reporter->scoreData = score;
            reporter->playData = plays;
            // The user id is set before InitAndroid, and both happen while the scene is being
            // built, so they come before the first frame in which the reporter counts the play.
            plumoUser->SetUserId("u1");
            sender->InitAndroid();
        });
    }
    // The "score" reports made, by their event value.
    std::vector<std::string> ScoreReports() {
        std::vector<std::string> values;
        const std::string marker = R"("eventType":"score","eventValue":)";
        // The value runs from the end of the marker to the next comma: a line with
        // "eventValue":500.0, gives "500.0". Lines without the marker are skipped.
        for (const auto& line : run.Logs().Lines())
            if (auto at = line.text.find(marker); at != std::string::npos)
                values.push_back(line.text.substr(at + marker.size(), line.text.find(',', at + marker.size()) - at - marker.size()));
        return values;
    }
    void Score(int value) {
        score->SetCurrentScore(value);
        reporter->OnGameScoreChanged();
    }

    gameplay::ScoreDataSO* score = nullptr;
    rewards::FirebaseScoreCheckpointDataSO* checkpoints = nullptr;
    rewards::PlayDataSO* plays = nullptr;
    analytics::StringEventParameter* parameter = nullptr;
    Norra::Toolbox::GameEvent* reached = nullptr;
    rewards::PlumoPostRequestSender* sender = nullptr;
    rewards::FirebaseScoreEventSender* reporter = nullptr;
};

TEST_F(ScoreCheckpoints, EachRunStartCountsAPlayAndReportsIt) {
    StartRun();
    EXPECT_EQ(plays->PlayAmount(), 1);
    EXPECT_TRUE(run.Logs().Contains(R"("eventType":"play_count","eventValue":1.0)"));
    run.Restart();
    // A fresh asset after the restart reads 1 again, so the count comes from stored data and not
    // from the old object.
    auto* again = engine::Assets::Create<rewards::PlayDataSO>("PlayDataSO");
    again->Init();
    EXPECT_EQ(again->PlayAmount(), 1);
}

TEST_F(ScoreCheckpoints, TheHighestCheckpointReachedIsPublishedAndTheScoreReported) {
    StartRun();
    RaiseCounter raised(reached);
    Score(499);
    EXPECT_EQ(raised.count, 0);
    EXPECT_FALSE(parameter->HasParameterValue());
    // Clearing here makes the line logged for 500 the first one, and leaves the 499 step out of
    // the list compared at the end.
    run.Logs().Clear();
    Score(500);
    EXPECT_EQ(run.Logs().Lines().front().text, "500");
    EXPECT_EQ(parameter->GetParameterValue(), "score_500");
    Score(501);
    EXPECT_EQ(parameter->GetParameterValue(), "score_500");
    // 500 and 501 both publish score_500, yet the channel was raised twice: it is raised for a
    // score change at or above a checkpoint, not just for a new checkpoint.
    EXPECT_EQ(raised.count, 2);
    Score(12000);
    EXPECT_EQ(parameter->GetParameterValue(), "score_10000");
    Score(600);  // a later, lower run still publishes the highest checkpoint of this scene
    EXPECT_EQ(parameter->GetParameterValue(), "score_10000");
    // The reports carry the real scores, not the checkpoints: 12000 is reported as 12000.0
    // although score_10000 was published.
    EXPECT_EQ(ScoreReports(), (std::vector<std::string>{"500.0", "501.0", "12000.0", "600.0"}));
}

TEST_F(ScoreCheckpoints, RemoteListsNeedNotBeSortedAndAnEmptyListReportsNothing) {
    rewards::FirebaseScoreCheckpointData unsorted;
    // With {300, 100}, a score of 150 has passed 100 alone, and 350 has passed both, so the larger
    // one, 300, wins whatever its place in the list.
    unsorted.ScoreCheckpoints = {300, 100};
    checkpoints->SetData(unsorted);
    StartRun();
    Score(150);
    EXPECT_EQ(parameter->GetParameterValue(), "score_100");
    Score(350);
    EXPECT_EQ(parameter->GetParameterValue(), "score_300");

    // The list is swapped while the reporter is already running, and the next score change uses
    // it. The new counter starts at zero, so the raises for 150 and 350 are not in it.
    checkpoints->SetData(rewards::FirebaseScoreCheckpointData{std::vector<int>{}});
    RaiseCounter raised(reached);
    run.Logs().Clear();
    Score(100000);
    EXPECT_EQ(raised.count, 0);
    EXPECT_TRUE(ScoreReports().empty());
}

TEST(ScoreStringEventParameter, TheScoreHasAtLeastFourDigits) {
    // Short numbers are padded with zeros and longer ones are not cut. The minus sign is not one
    // of the four digits, so -7 becomes -0007.
    const std::pair<int, const char*> cases[] = {{0, "0000"}, {7, "0007"}, {123, "0123"}, {12345, "12345"}, {-7, "-0007"}};
    for (const auto& [score, text] : cases) EXPECT_EQ(rewards::ScoreStringEventParameter::Format(score), text);
}

}  // namespace
