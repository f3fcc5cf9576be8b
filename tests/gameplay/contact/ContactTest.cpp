/*
 * Checks what happens when the ball touches coloured parts, colour changers, checkpoints, stars
 * and the kill zone. The fixture builds a field with the ball on it and wires the ball's
 * PlayerCollision to event channels. A test places triggers, moves the ball onto them with BallAt,
 * which also runs the frame that reports the contact, and reads the counters, the log and the
 * objects. Contacts count on entry, so touching something again means moving the ball away first.
 */
#include <gtest/gtest.h>

#include "FieldKit.h"
#include "gameplay/contact/PlayerCollision.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Random.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

using gameplay::ColorChanger;
using gameplay::PlayerCollision;
using gameplay::SingleColor;
using Norra::Toolbox::GameEvent;
using Norra::Toolbox::GameResponse;

namespace {
// Counts the raises of a channel.
struct Counter {
    GameResponse response;
    int count = 0;
    // The listener holds `this` and the channel gets the address of `response`, so a Counter must
    // stay where it was built; copying or moving one would leave both pointing at the old object.
    explicit Counter(GameEvent* channel) {
        response.AddListener([this] { ++count; });
        channel->RegisterListener(&response);
    }
};

// The counters are declared after the channels they listen to, because members are initialised in
// order of declaration.
struct ContactTest : ::testing::Test {
    engine::HeadlessRunner run;
    GameEvent* onFail = engine::Assets::Create<GameEvent>("onFailGame");
    GameEvent* onStar = engine::Assets::Create<GameEvent>("onStarCollected");
    GameEvent* onChange = engine::Assets::Create<GameEvent>("onChangeColor");
    Norra::Toolbox::SceneObjectGameEvent* onDestroy =
        engine::Assets::Create<Norra::Toolbox::SceneObjectGameEvent>("onDestroyObstacle");
    Counter fails{onFail}, stars{onStar}, changes{onChange};
    gameplay::ObstacleSpawn* field = nullptr;
    engine::SceneObject* ball = nullptr;
    PlayerCollision* collision = nullptr;

    ContactTest() {
        // A fixed seed, set before the field is made, so that its random choices are the same on
        // every run.
        engine::Random::InitState(11);
        field = fieldkit::MakeSpawner(fieldkit::FourColorDesigns());
        engine::BuildScope scope;
        // The field kit has already made the ball as the owner of the player view; the physics
        // parts and the collision are added to that same object.
        ball = field->playerView->Owner();
        ball->AddBehaviour<engine::Rigidbody2D>();
        auto* trigger = ball->AddBehaviour<engine::CircleCollider2D>();
        trigger->SetRadius(0.2f);
        trigger->SetIsTrigger(true);
        collision = ball->AddBehaviour<PlayerCollision>();
        collision->onFailGame = onFail;
        collision->onDestroyObstacle = onDestroy;
        collision->playerView = field->playerView;
        collision->obstacleSpawn = field;
        // The controller sits on the ball it brings back, so its `player` is its own object.
        collision->checkPointController = ball->AddBehaviour<gameplay::CheckPointController>();
        collision->checkPointController->player = ball;
    }
    // A trigger box at height y, with the tag given, under `parent`.
    engine::SceneObject* Trigger(const std::string& tag, float y, engine::SceneObject* parent = nullptr) {
        // The object's name is the same as its tag, which is why the log below can be searched for
        // "Red".
        engine::BuildScope scope;
        auto* o = engine::SceneObject::Create(tag, parent);
        o->SetTag(tag);
        o->transform().SetPosition({0, y, 0});
        o->AddBehaviour<engine::BoxCollider2D>()->SetIsTrigger(true);
        return o;
    }
    // The ball jumps to the height without passing through what lies between, so a move from 0 to
    // 4 doesn't touch a trigger at 2.
    void BallAt(float y) {
        ball->transform().SetPosition({0, y, 0});
        run.Step(1);
    }
};
}  // namespace

TEST_F(ContactTest, OwnColourPassesAndEveryOtherColourContactEndsTheRun) {
    engine::SceneObject* obstacle = engine::SceneObject::Create("Ring");
    // The triggers sit two levels below "Ring", and the log lines below must name the ring, not
    // "Body" or the trigger.
    engine::SceneObject* body = engine::SceneObject::Create("Body", obstacle);
    field->playerView->ChangePlayerColor(0);  // Blue
    Trigger("Blue", 2, body);
    Trigger("Red", 4, body);
    run.Step(1);
    BallAt(2);
    EXPECT_EQ(fails.count, 0);
    EXPECT_TRUE(run.Logs().Contains("Collided True Color! Ring"));
    BallAt(4);
    EXPECT_EQ(fails.count, 1);
    EXPECT_TRUE(run.Logs().Contains("Game Object Collided: Red"));
    EXPECT_TRUE(run.Logs().Contains("Player: Blue"));
    EXPECT_TRUE(run.Logs().Contains("Collided False Color! Ring"));
    BallAt(4);  // still inside: no new contact
    EXPECT_EQ(fails.count, 1);
    // The ball has to leave the trigger before it can enter it again.
    BallAt(0);
    BallAt(4);  // a second contact
    EXPECT_EQ(fails.count, 2);
}

TEST_F(ContactTest, AChangerGivesItsColourOnceAndStaysSpent) {
    engine::SceneObject* changerObject = nullptr;
    {
        engine::BuildScope scope;
        changerObject = engine::SceneObject::Create("Changer");
        changerObject->transform().SetPosition({0, 3, 0});
        engine::SceneObject::Create("Content", changerObject);
        auto* changer = changerObject->AddBehaviour<ColorChanger>();
        changer->onChangeColor = onChange;
        // Position 3 is Yellow. The ball is set to Blue before the contact, so the yellow found
        // afterwards must come from the changer.
        changer->ColorIndex = 3;
        changer->content = changerObject->GetChild(0);
        auto* trigger = changerObject->AddBehaviour<engine::CircleCollider2D>();
        trigger->SetIsTrigger(true);
        changer->collider2D = trigger;
    }
    field->playerView->ChangePlayerColor(0);
    run.Step(1);
    BallAt(3);
    EXPECT_EQ(field->playerView->PlayerColor, SingleColor::Yellow);
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(changerObject->GetChild(0)->ActiveSelf());
    EXPECT_FALSE(changerObject->GetBehaviour<engine::CircleCollider2D>()->Enabled());
    // Green is neither the starting colour nor the changer's, so if the spent changer worked again
    // the ball would turn yellow and the last checks would catch it.
    field->playerView->ChangePlayerColor(1);
    BallAt(0);
    BallAt(3);
    EXPECT_EQ(field->playerView->PlayerColor, SingleColor::Green);
    EXPECT_EQ(changes.count, 1);
}

TEST_F(ContactTest, ACheckpointMovesTheRespawnPointAddsTwoPlacementsAndCountsOnce) {
    run.Step(1);
    // Places the first obstacle, whose checkpoint is used from here on.
    field->OnGameplayLoaded();
    std::vector<engine::SceneObject*> destroyed;
    Norra::Toolbox::SceneObjectGameEventListener* listener = nullptr;
    {
        engine::BuildScope scope;
        listener = engine::SceneObject::Create("Listener")->AddBehaviour<Norra::Toolbox::SceneObjectGameEventListener>();
        // The channel and the response are set while the scope is open, so the listener is
        // complete when it closes. The response holds `destroyed` by reference, and that list
        // lives to the end of the test.
        listener->events = {onDestroy};
        listener->response.AddListener([&](engine::SceneObject* o) { destroyed.push_back(o); });
    }
    engine::SceneObject* checkPoint = field->firstObstacle->checkPoint.Get();
    // The checkpoint needs a trigger collider for the ball to run into.
    checkPoint->AddBehaviour<engine::BoxCollider2D>()->SetIsTrigger(true);
    const engine::Vector2 before = field->PreviousObjectPos;
    // Height and last placement are noted before the contact, which hides the checkpoint and moves
    // the placement on.
    const float y = checkPoint->transform().Position().y;
    BallAt(y);
    EXPECT_EQ(destroyed, (std::vector<engine::SceneObject*>{field->firstObstacle->Owner()}));
    EXPECT_EQ(collision->checkPointController->playerCheckPoint, engine::Vector2(0, y));
    EXPECT_GT(field->PreviousObjectPos.y, before.y);
    // Two things were placed, but the changer doesn't count as an obstacle, so the amount is 1.
    EXPECT_EQ(field->spawnedObstacleAmount, 1);  // a changer and an obstacle
    EXPECT_FALSE(checkPoint->ActiveSelf());
    // Leaves and comes back to the same height; the checkpoint is inactive by now, so nothing more
    // is placed or reported.
    BallAt(y - 3);
    BallAt(y);
    EXPECT_EQ(field->spawnedObstacleAmount, 1);
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(ContactTest, StarsAreCollectedAndTheKillZoneEndsTheRun) {
    // The star has no telling tag, so it must be recognised by its Star behaviour; the kill zone
    // below is the opposite, a bare trigger known by its tag.
    engine::SceneObject* star = Trigger("Untagged", 2);
    star->AddBehaviour<gameplay::Star>()->onStarCollected = onStar;
    Trigger("PlayerDestroy", -3);
    run.Step(1);
    BallAt(2);
    EXPECT_EQ(stars.count, 1);
    EXPECT_FALSE(star->ActiveSelf());
    EXPECT_TRUE(run.Logs().Contains("Collected Star!"));
    BallAt(-3);
    // The count covers the whole test, so it also shows that touching the star didn't end the run.
    EXPECT_EQ(fails.count, 1);
}
