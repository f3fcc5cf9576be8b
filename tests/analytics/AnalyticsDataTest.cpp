/*
 * Checks the tables and conversions that analytics events pass through before they are sent: event
 * tokens, enum names, event dictionaries and rewritten names. Most tests call static helpers and
 * compare the resulting text. Where a helper reports bad input in the log rather than by throwing,
 * the log lines are checked as well. Dictionaries keep the order in which entries were added, and
 * several expectations depend on it.
 */
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"

#include "analytics/AdjustTokenController.h"
#include "analytics/AnalyticsObjects.h"
#include "analytics/EventDictionaryExtensions.h"
#include "analytics/EventSender.h"
#include "state/PurchaseInfo.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"

using namespace analytics;
using Ext = EventDictionaryExtensions;

namespace {
// Gives each test its own log and engine state; the tests of pure functions below do without it.
struct AnalyticsData : ::testing::Test {
    engine::HeadlessRunner run;
};
}  // namespace

TEST_F(AnalyticsData, TokenTableHasTwelveTokensAmong127Names) {
    AdjustEventHandler handler;
    AdjustTokenController::FillTable(handler);
    AdjustTokenController::FillTable(handler);  // cleared first: a second start does not collide
    EXPECT_EQ(handler.Count(), 127u);
    int withToken = 0;
    for (auto name : AdjustTokenController::TokenNames) {
        auto token = handler.GetAdjustEventTokenByKey(std::string(name));
        ASSERT_TRUE(token) << name;
        // The table must hold what the configuration gives for the same name, so tokens are not
        // repeated here.
        EXPECT_EQ(*token, engine::Config::GetString("/analytics/adjustTokens/" + std::string(name)));
        EXPECT_EQ(token->size(), 6u);
        EXPECT_EQ(token->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
        ++withToken;
    }
    EXPECT_EQ(withToken, 12);
    // Cleared so that the lines found below come from these lookups and not from the loop above.
    run.Logs().Clear();
    auto token = handler.GetAdjustEventTokenByKey("paidCPMgreaterthan100");
    EXPECT_TRUE(run.Logs().Contains("[GetAdjustEventTokenByKey] Key: paidCPMgreaterthan100,Token: " + *token));
    // A name in the table without a token gives an empty string. A name that is not in the table,
    // as further down, gives no value and logs nothing.
    EXPECT_EQ(handler.GetAdjustEventTokenByKey("level_end_0075"), std::optional<std::string>(""));
    EXPECT_TRUE(run.Logs().Contains("[GetAdjustEventTokenByKey] Key: level_end_0075,Token: "));
    EXPECT_EQ(handler.GetAdjustEventTokenByKey("iap_total"), std::optional<std::string>(""));
    EXPECT_TRUE(handler.GetAdjustEventTokenByKey("level_begin_0150"));
    run.Logs().Clear();
    EXPECT_FALSE(handler.GetAdjustEventTokenByKey("level_end_0055"));
    EXPECT_EQ(run.Logs().Lines().size(), 0u);
    // Adding a name twice throws, which is why FillTable has to clear the table first.
    EXPECT_THROW(handler.AddZubAdjustEvent("iap_total", "x"), std::invalid_argument);
}

TEST(AnalyticsEnums, LevelKeysAndNames) {
    EXPECT_EQ(NameOf(static_cast<LevelBeginKey>(0)), "level_begin_0001");
    EXPECT_EQ(NameOf(static_cast<LevelBeginKey>(49)), "level_begin_0050");
    // Up to index 49 the level is the index plus one. From index 50 the levels have gaps, so the
    // name cannot be worked out from the index: 50 is level 60, 52 is level 75 and 56 is level
    // 150.
    EXPECT_EQ(NameOf(static_cast<LevelEndKey>(50)), "level_end_0060");
    EXPECT_EQ(NameOf(static_cast<LevelEndKey>(52)), "level_end_0075");
    EXPECT_EQ(NameOf(static_cast<LevelEndKey>(56)), "level_end_0150");
    EXPECT_EQ(NameOf(AnalyticsAdType::RewardedVideo), "RewardedVideo");
    EXPECT_EQ(NameOf(PaidCpmKey::paid_adrevenue_total_exclude_banner), "paid_adrevenue_total_exclude_banner");
    EXPECT_EQ(MemberNamed<AnalyticsResourceFlow>("Sink"), AnalyticsResourceFlow::Sink);
    // A name that matches no member gives an empty result and does not throw.
    EXPECT_FALSE(MemberNamed<AnalyticsResourceFlow>("source"));
}

TEST_F(AnalyticsData, GetAsParameterConvertsByValueTypeAndReportsTheRest) {
    EventDictionary map;
    map.Add("text", EventValue(std::string("a")));
    map.Add("int", EventValue(std::int32_t{7}));
    // 2 to the power of 40 does not fit in 32 bits, so a narrowing conversion would show up in the
    // result.
    map.Add("long", EventValue(std::int64_t{1} << 40));
    map.Add("double", EventValue(0.0005));
    // Widening 0.1f directly would give about 0.10000000149, which is why the conversion goes
    // through text.
    map.Add("float", EventValue(0.1f));  // through its text: exactly the double 0.1
    map.Add("flag", EventValue(true));
    map.Add("none", EventValue());
    EXPECT_EQ(analyticstest::Describe(Ext::GetAsParameter(map)),
              "text:s=a,int:l=7,long:l=1099511627776,double:d=0.0005,float:d=0.1");
    EXPECT_TRUE(run.Logs().Contains("Invalid parameter value flag - True"));
    EXPECT_TRUE(run.Logs().Contains("Invalid parameter value none - "));
    // Each rejected entry has its own line, but the summary is logged once for the whole
    // dictionary.
    EXPECT_EQ(run.Logs().Count("Dictionary contains invalid values"), 1);
}

TEST_F(AnalyticsData, MapHelpers) {
    EventDictionary map;
    Ext::AddKvp(map, Kvp<std::string>("a", "x"));
    // A repeated key is logged and the first value stays, unlike AddRange below, which throws.
    Ext::AddKvp(map, Kvp<std::string>("a", "y"));
    Ext::AddKvp(map, Kvp<double>("b", 1.5));
    Ext::AddKvp(map, Kvp<double>("b", 2.5));
    EXPECT_TRUE(run.Logs().Contains("Dictionary already contains key (string): a"));
    EXPECT_TRUE(run.Logs().Contains("Dictionary already contains key (int): b"));
    EXPECT_EQ(std::get<std::string>(*map.Find("a")), "x");
    EXPECT_EQ(std::get<double>(*map.Find("b")), 1.5);

    EventDictionary more;
    more.Add("c", EventValue(std::int32_t{3}));
    Ext::AddRange(&map, &more);
    EXPECT_EQ(map.Count(), 3u);
    // Key "c" was copied in by the call above, so copying it again is a duplicate.
    EXPECT_THROW(Ext::AddRange(&map, &more), std::invalid_argument);
    EXPECT_THROW(Ext::AddRange(nullptr, &more), std::invalid_argument);
    try {
        Ext::AddRange(&map, nullptr);
    } catch (const std::invalid_argument& e) {
        // The message names the missing argument, which tells a null source from a null target.
        EXPECT_NE(std::string(e.what()).find("source"), std::string::npos);
    }
    // Works on a copy: the result has two entries while the map keeps its three.
    EXPECT_EQ(Ext::RemoveKey(map, "b").Count(), 2u);
    EXPECT_EQ(map.Count(), 3u);
    // Skips the first two entries in insertion order, "a" and "b", and returns the rest.
    EventDictionary rest = Ext::Pass(map, 2);
    ASSERT_EQ(rest.Count(), 1u);
    EXPECT_EQ(rest.Entries()[0].first, "c");
}

TEST(AnalyticsNames, ResourceNamesAreRewritten) {
    // Underscores are dropped and each later part is written with a capital first and small
    // letters after it, so COIN becomes Coin. The first part keeps its own capital. Doubled or
    // trailing underscores add nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"gold_coin_pack", "goldCoinPack"}, {"star", "star"},  {"Gold_COIN", "GoldCoin"},
        {"a__b", "aB"},                     {"coin_", "coin"}, {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(EventSender::RewriteResourceName(in), out) << in;
}

TEST(AnalyticsNames, CpmObjectBrackets) {
    // The input is a hundred times the number in the name: 1000 is where "greaterthan10" begins.
    // Lower bounds are inclusive, as 999.99 and 1000 show, and from 250000 on there is no name.
    const std::pair<double, const char*> cases[] = {
        {0, "paidCPMlessthan10"},         {50, "paidCPMlessthan10"},        {999.99, "paidCPMlessthan10"},
        {1000, "paidCPMgreaterthan10"},   {10000, "paidCPMgreaterthan100"}, {60000, "paidCPMgreaterthan500"},
        {100000, "paidCPMgreaterthan1000"}, {249999, "paidCPMgreaterthan1000"}, {250000, ""},
    };
    for (auto [v, name] : cases) EXPECT_EQ(CpmAnalyticsObject::CpmEventName(v), name) << v;
}

TEST(AnalyticsRecords, PurchaseInfoResetGivesAbsentValues) {
    PurchaseInfo p;
    p.SetCurrency("USD");
    p.SetAmount(2.99);
    p.ResetData();
    // After a reset the currency is absent, while the amount goes back to plain zero.
    EXPECT_FALSE(p.Currency());
    EXPECT_EQ(p.Amount(), 0);
}
