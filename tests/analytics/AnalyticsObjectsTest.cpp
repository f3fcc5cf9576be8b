/*
 * Invokes game events and checks what the analytics objects registered on them send to the fake
 * app-analytics and game-analytics services. A test fills an event record, gives it to an object,
 * registers the object and invokes the event; the fakes keep the calls for comparison. Parameters,
 * purchase data and resource data are reached through pointers in the record, so a test can change
 * their values between two invokes. The ad tests also call AdEventController directly, without a
 * game event.
 */
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "analytics/AdEventController.h"
#include "analytics/AnalyticsEventSubscriber.h"
#include "analytics/AnalyticsObjects.h"

using namespace analytics;
using analyticstest::AnalyticsWorld;
using analyticstest::Describe;
using Norra::Toolbox::GameEvent;

namespace {
struct Objects : ::testing::Test, AnalyticsWorld {
    // Runs after the AnalyticsWorld base has created firebase. Without the flag, app events would
    // wait in the controller's queue and the tests would find none.
    Objects() { firebase->isFirebaseInitialized = true; }

    GameEvent* Channel(const std::string& name) { return engine::Assets::GetOrCreate<GameEvent>(name); }
    ads::AdvertisementInfo* AdInfo(const std::string& name, std::optional<double> revenue) {
        auto* info = engine::Assets::Create<ads::AdvertisementInfo>(name);
        // Without a revenue no ad is set at all, and a CPM object is then expected to send value 0
        // and cpm 0.
        if (revenue) {
            ads::AdInfo ad;
            ad.networkName = "NetA";
            ad.revenue = *revenue;
            info->SetAdInfo(ad);
        }
        info->SetAdMedium("retry_btn");
        return info;
    }
    // Takes the record by value, so a caller can change its own copy and use it again for the next
    // object. The record is set before registering because it names the event to listen to.
    template <class T>
    T* Object(const std::string& name, typename T::EventType record) {
        auto* o = engine::Assets::Create<T>(name);
        o->SetZubEvent(std::move(record));
        o->RegisterListener();
        return o;
    }
    std::string LastApp() const {
        if (app.Events().empty()) return "none";
        return app.Events().back().name + "(" + Describe(app.Events().back().parameters) + ")";
    }
};
}  // namespace

TEST_F(Objects, CpmObjectsNameTheBracketOfTheLastImpression) {
    // The cpm is the revenue times 100000: 0.0005 gives 50 and 0.6 gives 60000. Names count in
    // hundreds of that figure, so 50 falls under "lessthan10" and 60000 under "greaterthan500".
    const std::pair<std::optional<double>, const char*> cases[] = {
        {0.0005, "paidCPMlessthan10(currency:s=USD,value:d=0.0005,cpm:d=50)"},
        {0.6, "paidCPMgreaterthan500(currency:s=USD,value:d=0.6,cpm:d=60000)"},
        {std::nullopt, "paidCPMlessthan10(currency:s=USD,value:d=0,cpm:d=0)"},
        {2.5, "none"},  // from 250000 on no bracket: nothing sent
    };
    int i = 0;
    for (auto [revenue, expected] : cases) {
        app.ClearCalls();
        // Earlier objects stay registered, so each case needs its own event; on a shared one the
        // objects of the cases before would send as well.
        const std::string n = std::to_string(i++);
        ZubCpmEvent e;
        e.gameEvent = Channel("onRevenue" + n);
        e.advertisementInfo = AdInfo("Info" + n, revenue);
        Object<CpmAnalyticsObject>("Cpm" + n, e);
        // Compared after the invoke, so "none" means that this invoke added no event.
        const size_t before = app.Events().size();
        e.gameEvent->Invoke();
        EXPECT_EQ(app.Events().size() == before ? std::string("none") : LastApp(), expected);
    }
    EXPECT_TRUE(ga.Calls().empty());
    EXPECT_TRUE(run.Logs().Contains("no bracket for CPM 250000"));
}

TEST_F(Objects, AdObjectsNameTypeAndActionAndCarryTheAdsValues) {
    ZubParametricAdsEvent e;
    e.gameEvent = Channel("onRewardedAdDisplayed");
    e.gaAdType = AnalyticsAdType::RewardedVideo;
    e.gaAdAction = AnalyticsAdAction::Show;
    e.advertisementInfo = AdInfo("RewardedInfo", 0.02);
    e.stringParameters = {{engine::Assets::Create<StringEventParameter>("Where", [](StringEventParameter& p) {
        p.key = "where";
        p.SetParameterValue("wheel");
    })}};
    Object<ParametricAdsAnalyticsObject>("RewardedShow", e);
    e.gameEvent->Invoke();
    // The first 2 is the action Show, the second the type RewardedVideo. Network and placement
    // come from the ad info.
    EXPECT_EQ(ga.Calls(), std::vector<std::string>{"NewAdEvent 2 2 NetA retry_btn"});
    // The game-analytics event carries the generated fields only; the app-analytics one the ad's too.
    EXPECT_EQ(ga.LastFields(), (services::CustomFields{{"where", std::string("wheel")}}));
    // The record has no eventKey; the name is built as type, underscore, action. The ad's values
    // follow the generated parameters, and the revenue goes out as it is, not as a cpm.
    EXPECT_EQ(LastApp(), "RewardedVideo_Show(where:s=wheel,ad_medium:s=retry_btn,ad_network:s=NetA,value:d=0.02)");
}

TEST_F(Objects, AdEventControllerBrackets) {
    auto* c = Make<AdEventController>("AdEventController");
    c->SendEcpmEvent(999.99);
    EXPECT_TRUE(app.Events().empty());
    // The lower bound is inclusive: 999.99 sent nothing, 1000 sends. The value is the ecpm divided
    // by 100000, here 0.01.
    c->SendEcpmEvent(1000);
    EXPECT_EQ(LastApp(), "newCPMgreaterthan10(currency:s=USD,value:d=0.01,ecpm:d=1000)");
    c->SendPaidCpmEvents(250000);
    // Still the one event from above: 250000 is past the last paid bracket too.
    EXPECT_EQ(app.Events().size(), 1u);
    // Sends one event for every bracket reached, lowest first, where a CPM object sends only the
    // highest one.
    c->SendPaidCpmEvents(60000);
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"newCPMgreaterthan10", "paidCPMgreaterthan10", "paidCPMgreaterthan100",
                                                     "paidCPMgreaterthan500"}));
    // This bound is exclusive, unlike the one in SendEcpmEvent: exactly 1000 is refused.
    EXPECT_FALSE(c->CanSendRewardedOnlyEcpmEvent(1000));
    EXPECT_TRUE(c->CanSendRewardedOnlyEcpmEvent(1000.5));
    // The key getters return the highest bracket only. Below the first paid bracket the key is
    // empty, while a CPM object has a "lessthan10" name for that range.
    EXPECT_EQ(c->GetCpmKey(60000), "newCPMgreaterthan500");
    EXPECT_EQ(c->GetPaidCpmKey(500), "");
    c->SendEcpmEventExcludeBanner(-5);
    EXPECT_EQ(AppEvents().back(), "AdRevenue_Total");
}

TEST_F(Objects, AdStatusEventsWaitForTheServiceLikeTheRest) {
    // Takes back the ready flag the fixture set, so that the calls below are queued.
    firebase->isFirebaseInitialized = false;
    auto* c = Make<AdEventController>("AdEventController");
    c->SendBannerClickedEvent("NetB");
    // 20000 reaches the brackets 10 and 100 but not 500, so this one call queues two events and
    // the three calls make four.
    c->SendEcpmEvent(20000);
    c->SendInterstitialShowEvent("NetA", "retry_btn", {TextParameter("extra", "1")});
    EXPECT_TRUE(app.Events().empty());
    firebase->isFirebaseInitialized = true;
    controller->SendFirebaseQueuedEvents();
    ASSERT_EQ(AppEvents(), (std::vector<std::string>{"banner_click", "newCPMgreaterthan10", "newCPMgreaterthan100",
                                                     "interstitial_show"}));
    EXPECT_EQ(Describe(app.Events()[0].parameters), "ad_network_name:s=NetB");
    // Parameters passed by the caller come after the fixed ones.
    EXPECT_EQ(Describe(app.Events()[3].parameters), "ad_network_name:s=NetA,ad_medium:s=retry_btn,extra:s=1");
}

TEST_F(Objects, BusinessAmountsAreCentsTruncatedAndOnlyPurchaseSuccessGoesToGameAnalytics) {
    auto* purchase = engine::Assets::Create<PurchaseInfo>("ShopPurchase");
    purchase->SetCurrency("USD");
    purchase->SetItemType("skin");
    purchase->SetItemId("skin_7");
    purchase->SetCardType("shop");
    ZubBusinessEvent b;
    b.gameEvent = Channel("onBuy");
    b.purchaseInfo = purchase;
    Object<BusinessAnalyticsObject>("Business", b);
    // 0.29 * 100 is 28.999... in a double, and dropping the fraction leaves 28; 2.99 comes out as
    // 299. Rounding instead would change the first expected call.
    for (double amount : {0.29, 2.99}) {
        // The object holds the pointer and reads the purchase when the event is invoked, so an
        // amount set after registration is the one sent.
        purchase->SetAmount(amount);
        b.gameEvent->Invoke();
    }
    EXPECT_EQ(ga.Calls(), (std::vector<std::string>{"NewBusinessEvent USD 28 skin skin_7 shop",
                                                    "NewBusinessEvent USD 299 skin skin_7 shop"}));
    // App analytics gets the amount in currency units, 2.99, not in cents.
    EXPECT_EQ(LastApp(), "purchase(currency:s=USD,value:d=2.99,item_type:s=skin,item_id:s=skin_7,card_type:s=shop)");

    // Drops the two purchases above, so the empty check below speaks for purchase_started alone.
    ga.ClearCalls();
    ZubParametricBusinessEvent p;
    p.gameEvent = Channel("onBuyOpened");
    p.eventKey = "purchase_started";
    p.purchaseInfo = purchase;
    Object<ParametricBusinessAnalyticsObject>("ParametricBusiness", p);
    p.gameEvent->Invoke();
    EXPECT_TRUE(ga.Calls().empty());
    EXPECT_EQ(AppEvents().back(), "purchase_started");
}

TEST_F(Objects, ResourceFlowsAreReadByExactName) {
    auto* handler = engine::Assets::Create<ResourceEventDataHandler>("Stars");
    // Flow type, currency, amount, item type and item id, as the expected parameters below show.
    handler->resourceEventData = {"Sink", "star", 3, "continue", "run", 0};
    ZubParametricResourceEvent r;
    r.gameEvent = Channel("onStarsChanged");
    r.resourceEventDataHandler = handler;
    r.intParameters = {{engine::Assets::Create<IntEventParameter>("Balance", [](IntEventParameter& p) {
        p.key = "balance";
        p.SetParameterValue(40);
    })}};
    Object<ParametricResourceAnalyticsObject>("Resource", r);
    r.gameEvent->Invoke();
    EXPECT_EQ(ga.LastFields(), (services::CustomFields{{"balance", 40LL}}));
    // In lower case the flow matches neither name: game analytics gets flow 0 instead of 1 or 2,
    // and app analytics treats it as spending. Only "Source" gives an earn event.
    handler->resourceEventData.resourceFlowType = "source";
    r.gameEvent->Invoke();
    handler->resourceEventData.resourceFlowType = "Source";
    r.gameEvent->Invoke();
    EXPECT_EQ(ga.Calls(), (std::vector<std::string>{"NewResourceEvent 2 star 3.000000 continue run",
                                                    "NewResourceEvent 0 star 3.000000 continue run",
                                                    "NewResourceEvent 1 star 3.000000 continue run"}));
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"spend_virtual_currency", "spend_virtual_currency", "earn_virtual_currency"}));
    EXPECT_EQ(Describe(app.Events()[0].parameters),
              "balance:l=40,flowType:s=Sink,currency:s=star,amount:d=3,itemType:s=continue,itemId:s=run");
}

TEST_F(Objects, ProgressionObjectsReadTheirValuesBeforeTheGamesResponses) {
    auto* level = engine::Assets::Create<StringEventParameter>("Level", [](StringEventParameter& p) { p.key = "level"; });
    level->SetParameterValue("run");
    auto* score = engine::Assets::Create<IntEventParameter>("Score", [](IntEventParameter& p) { p.key = "score"; });
    score->SetParameterValue(41);
    auto* extra = engine::Assets::Create<LongEventParameter>("Seed", [](LongEventParameter& p) { p.key = "seed"; });
    extra->SetParameterValue(7);
    auto* onFail = Channel("onFailGame");
    // The game's own response changes the score when the run fails.
    engine::Response<> reset;
    reset.AddListener([score] { score->SetParameterValue(0); });
    // Registered before the analytics objects, so it is the earlier stage, not the order of
    // registration, that lets them still read 41. The response is a local and must outlive the
    // invoke below.
    onFail->RegisterListener(&reset);

    ZubParametricProgressionEvent withScore;
    withScore.gameEvent = onFail;
    withScore.eventKey = "run_fail";
    withScore.progressionStatus = AnalyticsProgressionStatus::Fail;
    withScore.progression = level;
    withScore.score = score;
    withScore.longParameters = {{extra}};
    auto* o = engine::Assets::Create<ParametricProgressionAnalyticsObject>("Fail");
    o->SetZubEvent(withScore);
    // Not made with the fixture's Object helper, which registers for the normal stage; there the
    // score could already be 0.
    o->RegisterPreEventListener();
    ZubParametricProgressionEvent bare = withScore;
    bare.score = nullptr;
    bare.longParameters.clear();
    bare.eventKey = "run_fail_bare";
    auto* b = engine::Assets::Create<ParametricProgressionAnalyticsObject>("FailBare");
    b->SetZubEvent(bare);
    b->RegisterPreEventListener();

    onFail->Invoke();
    // 3 is the status Fail, the gap after "run" is an empty second progression part, and -1 stands
    // in when there is no score. The object registered last is called first, so the bare one leads
    // in both services.
    EXPECT_EQ(ga.Calls(), (std::vector<std::string>{"NewProgressionEvent 3 run  -1", "NewProgressionEvent 3 run  41"}));
    EXPECT_EQ(Describe(app.Events()[0].parameters), "level:s=run");
    // The lists of extra parameters come first, then progression and score.
    EXPECT_EQ(Describe(app.Events()[1].parameters), "seed:l=7,level:s=run,score:l=41");
    EXPECT_EQ(score->GetParameterValue(), 0);
}

TEST_F(Objects, AKeyInTwoListsStopsTheEventWithAnError) {
    auto* a = engine::Assets::Create<StringEventParameter>("A", [](StringEventParameter& p) { p.key = "k"; p.SetParameterValue("x"); });
    // Has no value set; the shared key alone is enough for the clash.
    auto* n = engine::Assets::Create<IntEventParameter>("N", [](IntEventParameter& p) { p.key = "k"; });
    auto* unset = engine::Assets::Create<StringEventParameter>("U", [](StringEventParameter& p) { p.key = "u"; });
    ZubParametricEvent e;
    e.gameEvent = Channel("onPopup");
    e.eventKey = "popup";
    e.stringParameters = {{a}};
    e.intParameters = {{n}};
    Object<ParametricAnalyticsObject>("Popup", e);
    e.gameEvent->Invoke();
    // A clash between two lists drops the whole event, unlike the unset value and the repeat
    // within one list further down, which cost only that parameter.
    EXPECT_TRUE(app.Events().empty());
    EXPECT_TRUE(run.Logs().Contains("An item with the same key has already been added. Key: k"));

    e.intParameters.clear();
    // The first object kept its own copy of the record, so these changes do not reach it, and the
    // new event names keep it from firing again.
    e.stringParameters = {{a}, {unset}};
    e.gameEvent = Channel("onPopup2");
    Object<ParametricAnalyticsObject>("Popup2", e);
    e.gameEvent->Invoke();
    EXPECT_EQ(LastApp(), "popup(k:s=x)");
    EXPECT_TRUE(run.Logs().Contains("u parameter's value is null"));
    EXPECT_EQ(std::get<std::string>(ga.LastFields().at("k")), "x");

    // A key twice in one list, texts too: the generic duplicate line, the first value kept.
    auto* again = engine::Assets::Create<StringEventParameter>("A2", [](StringEventParameter& p) { p.key = "k"; p.SetParameterValue("y"); });
    e.stringParameters = {{a}, {again}};
    e.gameEvent = Channel("onPopup3");
    Object<ParametricAnalyticsObject>("Popup3", e);
    // Cleared so that the count below covers this invoke alone.
    run.Logs().Clear();
    e.gameEvent->Invoke();
    EXPECT_EQ(LastApp(), "popup(k:s=x)");
    EXPECT_EQ(run.Logs().Count("Dictionary already contains key (int): k"), 1);
    EXPECT_FALSE(run.Logs().Contains("(string)"));
}
