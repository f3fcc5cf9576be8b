/*
 * Follows the score from a collected star to the change events, the saved file and the labels, and
 * checks how the camera follows the ball. The score asset holds the current and the best score and
 * raises one event for each. MakeScore has to come before StartRun, which hands that asset to the
 * controller. The camera tests use a fixture of their own and share no state with the score.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "state/ScoreDataSO.h"
#include "gameplay/score/CameraFollow.h"
#include "gameplay/score/ScoreController.h"
#include "gameplay/score/ScoreView.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"

using gameplay::ScoreDataSO;
using Norra::Toolbox::GameEvent;
using Norra::Toolbox::GameResponse;

namespace {
struct ScoreTest : ::testing::Test {
    engine::HeadlessRunner run;
    // Both listeners write to this one list, so it shows the order of the events as well as their
    // number.
    std::vector<std::string> raised;
    GameResponse onCurrent, onBest;
    ScoreDataSO* score = nullptr;

    void MakeScore() {
        auto* current = engine::Assets::Create<GameEvent>("onCurrentScoreChanged");
        auto* best = engine::Assets::Create<GameEvent>("onBestScoreChanged");
        onCurrent.AddListener([this] { raised.push_back("current"); });
        onBest.AddListener([this] { raised.push_back("best"); });
        current->RegisterListener(&onCurrent);
        best->RegisterListener(&onBest);
        // Both events are assigned while the asset is being created, so they are in place before
        // Init runs.
        score = engine::Assets::Create<ScoreDataSO>("ScoreDataSO", [&](ScoreDataSO& s) {
            s.onCurrentScoreChanged = current;
            s.onBestScoreChanged = best;
        });
        score->Init();
    }
    // The score's file, once the writer thread has put every save on disk.
    std::filesystem::path File() const {
        engine::World::Current().FlushWrites();
        return run.DataDir() / "scoredataso.zub";
    }
    gameplay::ScoreController* StartRun() {
        auto* controller = engine::SceneObject::Create("Score")->AddBehaviour<gameplay::ScoreController>();
        controller->scoreDataSO = score;
        // This frame runs the controller's start, which sets the current score to 0 and raises its
        // event. Tests therefore clear the recorded events before they count stars.
        run.Step(1);
        return controller;
    }
};
}  // namespace

TEST_F(ScoreTest, TheFirstStarRaisesTheCurrentThenTheBestScoreAndWritesTheFile) {
    MakeScore();
    auto* controller = StartRun();
    EXPECT_EQ(raised, (std::vector<std::string>{"current"}));  // reset to 0 at the run start
    const std::string defaults = engine::Files::ReadAllText(File()).value_or("");
    raised.clear();
    // The score goes from 0 to 1 and beats a best of 0, so a single star raises both events.
    controller->OnStarCollected();
    EXPECT_EQ(raised, (std::vector<std::string>{"current", "best"}));
    EXPECT_EQ(score->BestScore(), 1);
    EXPECT_NE(engine::Files::ReadAllText(File()).value_or(""), defaults);

    run.Restart();  // a new start reads the best score back; the current one starts at 0
    MakeScore();
    EXPECT_EQ(score->BestScore(), 1);
    EXPECT_EQ(score->CurrentScore(), 0);
}

TEST_F(ScoreTest, ARunBelowTheBestLeavesTheBestAndItsFileAlone) {
    MakeScore();
    score->SetBestScore(5);
    auto* controller = StartRun();
    const std::string saved = engine::Files::ReadAllText(File()).value_or("");
    // The write time also reveals a save that puts the same text back, which comparing contents
    // would miss.
    const auto savedAt = std::filesystem::last_write_time(File());
    raised.clear();
    // The fifth star only equals the best of 5. A tie raises no best event and writes nothing; the
    // sixth star does both.
    for (int i = 0; i < 5; ++i) controller->OnStarCollected();
    EXPECT_EQ(raised, std::vector<std::string>(5, "current"));
    EXPECT_EQ(std::filesystem::last_write_time(File()), savedAt);
    controller->OnStarCollected();  // passes the best: saved live, during the run
    EXPECT_EQ(score->BestScore(), 6);
    EXPECT_NE(engine::Files::ReadAllText(File()).value_or(""), saved);
}

namespace {
struct CameraTest : ::testing::Test {
    engine::HeadlessRunner run;
    engine::SceneObject* ball = engine::SceneObject::Create("Ball");
    engine::SceneObject* camera = engine::SceneObject::Create("Camera");
    gameplay::CameraFollow* follow = camera->AddBehaviour<gameplay::CameraFollow>();
    CameraTest() {
        follow->player = ball;
        // The height of 2 is the camera's lead over the ball in the tests below. The uneven x and
        // z let a test notice if following changes them.
        camera->transform().SetPosition({0.5f, 2, -10});
    }
    void BallAt(float y) {
        ball->transform().SetPosition({0, y, 0});
        run.Step(1);
    }
    float CameraY() const { return camera->transform().Position().y; }
};
}  // namespace

TEST_F(CameraTest, RisesWithTheBallAboveZeroAndNeverComesDown) {
    BallAt(-3);
    EXPECT_EQ(CameraY(), 2);  // below world height 0 the camera waits
    BallAt(-0.5f);
    EXPECT_EQ(CameraY(), 2);
    BallAt(1.5f);
    // Ball height 1.5 plus the lead of 2.
    EXPECT_FLOAT_EQ(CameraY(), 3.5f);
    BallAt(4);
    EXPECT_FLOAT_EQ(CameraY(), 6);
    BallAt(1);
    // The ball at 1 would put the camera at 3, which is below the 6 already reached, so it stays.
    EXPECT_FLOAT_EQ(CameraY(), 6);
    EXPECT_EQ(camera->transform().Position().x, 0.5f);
    EXPECT_EQ(camera->transform().Position().z, -10);
}

TEST_F(CameraTest, ContinueGoesBackToTheStartAndTheNextFrameMatchesTheRespawnHeight) {
    BallAt(8);
    follow->OnContinueGame();
    // No frame is stepped in between, so the call itself moves the camera back.
    EXPECT_FLOAT_EQ(CameraY(), 2);
    EXPECT_EQ(camera->transform().Position().z, -10);
    BallAt(3);
    // The earlier height of 10 is forgotten: the camera rises afresh to 3 plus 2.
    EXPECT_FLOAT_EQ(CameraY(), 5);
}

TEST_F(ScoreTest, LabelsShowTheScoresWhenEnabledAndOnEveryChange) {
    MakeScore();
    score->SetBestScore(12);
    gameplay::ScoreView* current = nullptr;
    gameplay::BestScoreView* best = nullptr;
    {
        // Each view gets its score asset and label after it is added, so the set-up shares one
        // scope. The texts are right as soon as it closes, with no frame stepped.
        engine::BuildScope scope;
        auto* labels = engine::SceneObject::Create("Labels");
        current = labels->AddBehaviour<gameplay::ScoreView>();
        current->scoreDataSO = score;
        current->scoreText = labels->AddBehaviour<ui::TextLabel>();
        auto* bestObject = engine::SceneObject::Create("Best", labels);
        best = bestObject->AddBehaviour<gameplay::BestScoreView>();
        best->scoreDataSO = score;
        best->scoreText = bestObject->AddBehaviour<ui::TextLabel>();
    }
    EXPECT_EQ(current->scoreText->Text(), "0");
    EXPECT_EQ(best->scoreText->Text(), "12");
    // 13 beats the best of 12, so this one call changes both scores.
    score->SetCurrentScore(13);
    // The labels are not connected to the events here, so the test makes the update calls itself.
    current->UpdateScoreUI();
    best->UpdateScoreUI();
    EXPECT_EQ(current->scoreText->Text(), "13");
    EXPECT_EQ(best->scoreText->Text(), "13");
    // One write came from enabling the view and one from the direct call.
    EXPECT_EQ(run.Logs().Count("Current score written!"), 2);
    EXPECT_EQ(run.Logs().Count("Best score written!"), 2);
}
