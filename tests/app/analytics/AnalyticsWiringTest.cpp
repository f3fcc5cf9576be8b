/*
 * Starts the game headless at its first scene, gives it a few frames, and then inspects what the
 * scene data produced: the log, the service objects by name, and the sizes of the subscriber's
 * event lists and of the Adjust handler's table.
 */
#include <gtest/gtest.h>

#include "analytics/AdjustEventHandler.h"
#include "analytics/AnalyticsEventSubscriber.h"
#include "app/Scenes.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"

using engine::SceneManager;

// The game's event files name channels, parameters and ad records that its scene data makes:
// every file loads, and the first scene holds the analytics services.
TEST(AnalyticsWiring, TheFirstSceneLoadsEveryEventFileOfTheGame) {
    engine::HeadlessRunner run;
    app::RegisterScenes();
    SceneManager::LoadScene(app::FirstScenePath);
    run.Step(3);
    // A log line with the subscriber's tag counts as a complaint here, and the whole log is
    // printed if there is one.
    EXPECT_EQ(run.Logs().Count("[AnalyticsEventSubscriber]"), 0) << run.Logs().Joined();
    engine::Scene* first = SceneManager::GetSceneByPath(app::FirstScenePath);
    ASSERT_TRUE(first);
    for (const char* name : {"BaseEventController", "FirebaseInit", "GAInit", "FacebookInit", "AnalyticsEventSubscriber",
                             "AdjustTokenController"})
        EXPECT_TRUE(first->Find(name)) << name;
    auto* subscriber = first->Find("AnalyticsEventSubscriber")->GetBehaviour<analytics::AnalyticsEventSubscriber>();
    // These sizes are exact, so adding or removing an event entry in the game's data means
    // changing the number here too.
    EXPECT_EQ(subscriber->designEvents.size(), 13u);
    EXPECT_EQ(subscriber->parametricDesignEvents.size(), 1u);
    EXPECT_EQ(subscriber->parametricProgressionEvents.size(), 2u);
    EXPECT_EQ(subscriber->parametricAdsEvents.size(), 3u);
    EXPECT_EQ(subscriber->cpmEvents.size(), 2u);
    EXPECT_EQ(engine::Assets::Get<analytics::AdjustEventHandler>("AdjustEventHandler")->Count(), 127u);
}
