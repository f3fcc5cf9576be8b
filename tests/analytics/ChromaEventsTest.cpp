#include <gtest/gtest.h>

#include "Generator.h"
#include "TestSupport.h"
#include "platform/engine/Files.h"

namespace fs = std::filesystem;
using chromaevents::Generator;
using chromaevents::Json;

namespace {
struct Output {
    std::vector<std::string> lines, errors;
};

Json DesignersList() {
    return Json::parse(R"({
      "designEventList": [{"eventType": "Menu", "zubEvents": [
          {"gameEvent": "onPlayButton", "eventKey": "menu_play"},
          {"eventKey": "menu_orphan"},
          {"gameEvent": "onEvil", "eventKey": "../../escape"}]}],
      "parametricProgressionEventList": [{"eventType": "Run", "zubEvents": [
          {"gameEvent": "onStartGame", "eventKey": "level_start", "progressionStatus": "Start", "progression": "Level"},
          {"gameEvent": "onFailGame", "eventKey": "level_fail", "progressionStatus": 3, "progression": "Level"}]}],
      "parametricAdsEventList": [{"eventType": "Ads", "zubEvents": [
          {"gameEvent": "onRewarded", "gaAdType": "RewardedVideo", "gaAdAction": "RewardReceived", "advertisementInfo": "RewardedInfo"}]}],
      "resourceEventList": [{"eventType": "Stars", "zubEvents": [
          {"gameEvent": "onStarCollected", "resourceEventDataHandler": "StarSource"},
          {"gameEvent": "onStarSpent", "resourceEventDataHandler": "Unlisted"}]}],
      "parametricBusinessEventList": [{"eventType": "Shop", "zubEvents": [{"gameEvent": "onBuy", "eventKey": "purchase_success", "purchaseInfo": "ShopPurchase"}]}],
      "parametricDesignEventList": [{"eventType": "Popups", "zubEvents": [{"gameEvent": "onPopup", "eventKey": "popup"}]}],
      "businessEventList": [{"eventType": "Store", "zubEvents": [{"gameEvent": "onStore", "eventKey": "purchase", "purchaseInfo": "StorePurchase"}]}],
      "cpmEventList": [{"eventType": "Cpm", "zubEvents": [{"gameEvent": "onRevenue", "advertisementInfo": "InterstitialInfo"}]}],
      "resourceEventDataHandlers": {"StarSource": {"resourceFlowType": "Source", "currency": "star"}}
    })");
}
}  // namespace

TEST(ChromaEvents, WritesOneFilePerEventWithTheFolderRulesAndSkipsTheRest) {
    testsupport::TempDir out;
    const fs::path root = out.Path() / "AnalyticsEvents" / "GameAnalytics";
    fs::create_directories(root / "DesignEvents");
    engine::Files::WriteAllTextAtomic(root / "DesignEvents" / "handmade.asset", "{}");
    Output o;
    Generator g(DesignersList(), out.Path(), [&](const std::string& line, bool error) {
        (error ? o.errors : o.lines).push_back(line);
    });
    EXPECT_FALSE(g.GenerateAllEvents());  // the escaping name is an error

    const char* expected[] = {
        "BusinessEvents/StorePurchase.asset",
        "DesignEvents/menu_play.asset",
        "ResourceEvents/star_Source.asset",
        "ParametricAdsEvents/RewardReceived_RewardedVideo.asset",
        "ParametricBusinessEvents/PurchaseEvent_onBuy.asset",
        "ParametricDesignEvents/onPopup.asset",
        "ParametricProgressionEvents/onStartGame_Start.asset",
        "ParametricProgressionEvents/onFailGame_Fail.asset",
        "CpmEvents/InterstitialInfo.asset",
    };
    for (const char* f : expected) EXPECT_TRUE(fs::exists(root / f)) << f;
    EXPECT_EQ(g.FilesWritten(), 9);
    EXPECT_EQ(g.EventsSkipped(), 3);
    EXPECT_FALSE(fs::exists(root / "DesignEvents" / "handmade.asset"));  // the folder is replaced
    EXPECT_FALSE(fs::exists(out.Path() / "escape.asset"));

    auto asset = Json::parse(*engine::Files::ReadAllText(root / "DesignEvents/menu_play.asset"));
    EXPECT_EQ(asset["kind"], "StandardAnalyticsObject");
    EXPECT_EQ(asset["zubEvent"]["gameEvent"], "onPlayButton");

    // The design list's lines, in order, then the progression list's first.
    std::vector<std::string> design(o.lines.begin(), o.lines.begin() + 8);
    EXPECT_EQ(design, (std::vector<std::string>{
                          "<color=red>Event Type: Store</color>",
                          "<color=green>Event subscribe to: onStore</color>",
                          "<color=red>Event Type: Menu</color>",
                          "<color=yellow>Event key: menu_play</color>",
                          "<color=green>Event subscribe to: onPlayButton</color>",
                          "<color=yellow>Event key: menu_orphan</color>",
                          "<color=red>Event subscription failed</color>",
                          "<color=yellow>Event key: ../../escape</color>",
                      }));
    ASSERT_EQ(o.errors.size(), 2u);
    EXPECT_NE(o.errors[0].find("leaves its folder"), std::string::npos);
    EXPECT_NE(o.errors[1].find("'Unlisted' is not in"), std::string::npos);
}
