/*
 * Checks how the EventSender calls reach the two fake services, or wait in the queues of
 * BaseEventController until a service is ready. App events and user properties share
 * FirebaseEventQueue, which is emptied by the next event sent while ready or by
 * SendFirebaseQueuedEvents. GaEventQueue does the same for game analytics, but takes only events
 * from GaDesignEvent. AnalyticsWorld creates no GAInit, so a test that needs game analytics to be
 * held back makes one itself.
 */
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "analytics/EventSender.h"

using namespace analytics;
using analyticstest::AnalyticsWorld;
using analyticstest::Describe;

namespace {
// Leaves the app-analytics service not ready, so tests start out queueing.
struct Dispatch : ::testing::Test, AnalyticsWorld {};
}  // namespace

TEST_F(Dispatch, QueuedAppEventsGoOutAfterTheFirstReadyOneWithTheirLines) {
    EventSender::LogFirebaseEvent("A");
    EventSender::LogFirebaseParametricEvent("B", {TextParameter("k", "v")});
    EventSender::LogFirebaseEvent("C");
    EXPECT_TRUE(app.Events().empty());
    EXPECT_EQ(controller->FirebaseEventQueue.size(), 3u);
    firebase->isFirebaseInitialized = true;
    // Setting the flag sends nothing by itself. This event goes straight out and then triggers the
    // drain, which is why D comes before the older A, B and C.
    EventSender::LogFirebaseEvent("D");
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"D", "A", "B", "C"}));
    EXPECT_EQ(Describe(app.Events()[2].parameters), "k:s=v");
    // The count is logged before each entry is taken out, so it runs 3, 2, 1.
    EXPECT_EQ(LinesWith({"Queued events sending", "Event Dequeue"}),
              (std::vector<std::string>{"3 Queued events sending...", "Event Dequeue: A", "2 Queued events sending...",
                                        "Event Dequeue: B", "1 Queued events sending...", "Event Dequeue: C"}));
    EXPECT_TRUE(controller->FirebaseEventQueue.empty());
}

// A drain asked for while the service is not ready (the collection switch asks once the remote
// values are in, which can be before the service is up) stops and keeps the queue in order.
TEST_F(Dispatch, ADrainBeforeTheServiceIsReadyKeepsTheQueueInOrder) {
    EventSender::LogFirebaseEvent("A");
    EventSender::SetUserProperty("user_type", "organic");
    EventSender::LogFirebaseEvent("B");
    // Lets the routine get past its wait for the remote values and ask for a drain while the
    // service is still down.
    firebase->isRemoteConfigInitialized = true;
    firebase->StartRoutine(firebase->SetCollectionEnabled(true));
    run.Step(2);
    controller->SendFirebaseQueuedEvents();
    EXPECT_TRUE(app.Events().empty());
    // Two events and one user property: both kinds wait in one queue, which keeps their order
    // relative to each other.
    ASSERT_EQ(controller->FirebaseEventQueue.size(), 3u);
    firebase->isFirebaseInitialized = true;
    controller->SendFirebaseQueuedEvents();
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(app.UserProperties().at("user_type"), "organic");
    EXPECT_EQ(LinesWith({"Event Dequeue", "Set user"}),
              (std::vector<std::string>{"Event Dequeue: A", "Set user user property user_type successfully: organic",
                                        "Event Dequeue: B"}));
}

TEST_F(Dispatch, AUserPropertyWaitsWithoutADequeueLine) {
    EventSender::SetUserProperty("user_type", "organic");
    EXPECT_TRUE(app.UserProperties().empty());
    EXPECT_FALSE(run.Logs().Contains("Set user user property"));
    firebase->isFirebaseInitialized = true;
    controller->SendFirebaseQueuedEvents();
    EXPECT_EQ(app.UserProperties().at("user_type"), "organic");
    // The property counts as a queued entry but logs its own line in place of "Event Dequeue".
    EXPECT_EQ(LinesWith({"Queued events sending", "Event Dequeue", "Set user"}),
              (std::vector<std::string>{"1 Queued events sending...", "Set user user property user_type successfully: organic"}));
}

TEST_F(Dispatch, GameAnalyticsGoesOutAtOnceWithoutGAInit) {
    EventSender::GaDesignEvent("menu");
    EventSender::GAAdEvent(AnalyticsAdAction::Show, AnalyticsAdType::Interstitial, "net", "retry_btn");
    // No value is sent as an empty event name, hence the trailing space in the expected call.
    EventSender::GADesignEvent(std::nullopt);
    EXPECT_EQ(ga.Calls(), (std::vector<std::string>{"NewDesignEvent menu", "NewAdEvent 2 4 net retry_btn", "NewDesignEvent "}));
}

TEST_F(Dispatch, BeforeGAInitDesignEventsWaitForTheNextOneAndTheOtherKindsAreDropped) {
    // Once a GAInit exists, game analytics is held back until its Init has run.
    auto* gaInit = Make<GAInit>("GAInit");
    EventSender::GaDesignEvent("popup", "open");
    EventSender::GAAdEvent(AnalyticsAdAction::Show, AnalyticsAdType::Banner, "net", "x");
    // Differs from GaDesignEvent only in the case of one letter, but drops the event where the
    // other queues it.
    EventSender::GADesignEvent("dropped", "too");
    EventSender::GAResourceEvent(AnalyticsResourceFlow::Source, "star", "run", "star", 1);
    EventSender::GAParametricLevelStartEvent("run", {});
    EXPECT_TRUE(ga.Calls().empty());
    // Of the five calls only the first is kept.
    EXPECT_EQ(controller->GaEventQueue.size(), 1u);
    gaInit->Init();
    EXPECT_EQ(controller->GaEventQueue.size(), 1u);  // starting the service does not send them
    // The new event goes out first and the waiting one after it, its two parts joined by a colon.
    EventSender::GaDesignEvent("menu");
    EXPECT_EQ(ga.Calls(), (std::vector<std::string>{"Initialize", "NewDesignEvent menu", "NewDesignEvent popup:open"}));
    EXPECT_TRUE(run.Logs().Contains("Event Dequeue: popup:open"));
}

TEST_F(Dispatch, ResourceNamesAreRewrittenAndLevelEventsCarryTheirParts) {
    // Currency and item type are turned from snake case to camel case, gold_coin_pack to
    // goldCoinPack; the item id stays as it is.
    EventSender::GAResourceEvent(AnalyticsResourceFlow::Sink, "gold_coin_pack", "shop_item_skin", "skin_3", 25);
    EventDictionary fields;
    fields.Add("score", EventValue(std::int32_t{12}));
    EventSender::GAParametricLevelCompleteEvent("run", 90, fields);
    EXPECT_EQ(ga.Calls(), (std::vector<std::string>{"NewResourceEvent 2 goldCoinPack 25.000000 shopItemSkin skin_3",
                                                    "NewProgressionEvent 2 run Level_Progress 90"}));
    // The custom field score, 12, is separate from the 90 sent as the event's own value. It went
    // in as a 32-bit integer and must come out as long long, or std::get throws.
    EXPECT_EQ(std::get<long long>(ga.LastFields().at("score")), 12);
}

TEST_F(Dispatch, AdRevenueEventHasItsEightParameters) {
    firebase->isFirebaseInitialized = true;
    // Six arguments make eight parameters: the platform and the currency are added by the method.
    // The unit id is passed before the placement but sent after it.
    EventSender::FirebaseApplovinRevenueEvent(0.0125, "NetA", "unit-1", "retry_btn", "INTER", "retry");
    ASSERT_EQ(AppEvents(), std::vector<std::string>{"ad_impression"});
    EXPECT_EQ(Describe(app.Events()[0].parameters),
              "ad_platform:s=AppLovin,ad_source:s=NetA,ad_placement:s=retry_btn,ad_unit_name:s=unit-1,"
              "ad_format:s=INTER,ad_tag:s=retry,value:d=0.0125,currency:s=USD");
}

TEST_F(Dispatch, PopupEventsGoToBothServices) {
    firebase->isFirebaseInitialized = true;
    controller->SendPopupViewEvent("consent_popup");
    controller->SendPopupActionEvent("consent_popup", "accepted");
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"consent_popup", "consent_popup"}));
    EXPECT_EQ(Describe(app.Events()[1].parameters), "action:s=accepted");
    // The action is a parameter in app analytics, but part of the event name in game analytics.
    EXPECT_EQ(ga.Calls(), (std::vector<std::string>{"NewDesignEvent consent_popup", "NewDesignEvent consent_popup:accepted"}));
}
