/*
 * Runs the generator that turns a designer's JSON list into analytics asset files, and checks the
 * files, the counters and the reported lines. Generator takes the parsed list, an output folder
 * and a callback that receives a line of text with an error flag; GenerateAllEvents then writes
 * everything and returns false if an error was reported. The tests write into a temporary folder
 * of their own. The last one compares the result with the files under resources, which ties the
 * list, the generator and those files together.
 */
#include <gtest/gtest.h>

#include <map>

#include "Generator.h"
#include "TestSupport.h"
#include "platform/engine/Files.h"

namespace fs = std::filesystem;
using chromaevents::Generator;
using chromaevents::Json;

namespace {
// What the callback received, split by its error flag, with the order kept inside each half.
struct Output {
    std::vector<std::string> lines, errors;
};

// Twelve events in eight lists, three of which must be skipped: menu_orphan has no gameEvent,
// "../../escape" would leave its folder, and "Unlisted" has no entry in resourceEventDataHandlers.
// The progression list gives its status once by name and once by number, since both forms are
// accepted.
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
    // A leftover from before the run, to show that old files do not survive it.
    engine::Files::WriteAllTextAtomic(root / "DesignEvents" / "handmade.asset", "{}");
    Output o;
    Generator g(DesignersList(), out.Path(), [&](const std::string& line, bool error) {
        (error ? o.errors : o.lines).push_back(line);
    });
    EXPECT_FALSE(g.GenerateAllEvents());  // the escaping name is an error

    // File names follow the kind: the eventKey for a design event, the gameEvent plus status for a
    // progression (3 becomes "Fail"), action plus type for an ad, and currency plus flow for a
    // resource, the last two looked up through its handler.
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
    // Nine written and three skipped account for all twelve events.
    EXPECT_EQ(g.FilesWritten(), 9);
    EXPECT_EQ(g.EventsSkipped(), 3);
    EXPECT_FALSE(fs::exists(root / "DesignEvents" / "handmade.asset"));  // the folder is replaced
    EXPECT_FALSE(fs::exists(out.Path() / "escape.asset"));

    auto asset = Json::parse(*engine::Files::ReadAllText(root / "DesignEvents/menu_play.asset"));
    // The kind follows from the list the event stood in; the JSON input does not name it.
    EXPECT_EQ(asset["kind"], "StandardAnalyticsObject");
    EXPECT_EQ(asset["zubEvent"]["gameEvent"], "onPlayButton");

    // The design list's lines, in order, then the progression list's first.
    std::vector<std::string> design(o.lines.begin(), o.lines.begin() + 8);
    // The business list reports first although the JSON names the design list first, so the
    // generator keeps an order of its own. menu_orphan fails with a plain line, while the escaping
    // key shows only its key line here because its refusal goes to the errors.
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
    // Two errors for three skipped events: the one without a gameEvent is not counted as an error.
    ASSERT_EQ(o.errors.size(), 2u);
    EXPECT_NE(o.errors[0].find("leaves its folder"), std::string::npos);
    EXPECT_NE(o.errors[1].find("'Unlisted' is not in"), std::string::npos);
}

// Entries the game would refuse or that would overwrite each other: one line naming them, no file.
TEST(ChromaEvents, EntriesTheGameRefusesOrThatShareAFileAreNotWritten) {
    // One run of the generator: the events as JSON text, the list they go into, a fragment of the
    // single error expected, and the files that must still be written.
    struct Case {
        const char* list;
        const char* kindList;
        const char* error;
        std::vector<std::string> written;
    };
    // A refused entry does not stop its neighbours: "Shown" is dropped and "Loaded" is written.
    // When two events make the same file, neither is written, not even the first. Names and
    // numbers are resolved before that comparison, so type 4 with "Show" and "Interstitial" with
    // action 2 collide.
    const Case cases[] = {
        {R"([{"gameEvent": "onShow", "gaAdType": "Interstitial", "gaAdAction": "Shown"},
             {"gameEvent": "onLoad", "gaAdType": "Interstitial", "gaAdAction": "Loaded"}])",
         "parametricAdsEventList", "onShow: its \"gaAdAction\" holds \"Shown\", which is no value of its kind",
         {"ParametricAdsEvents/Loaded_Interstitial.asset"}},
        {R"([{"gameEvent": "onRun", "progressionStatus": 9}])", "parametricProgressionEventList",
         "onRun: its \"progressionStatus\" holds 9, which is no value of its kind", {}},
        {R"([{"gameEvent": "onA", "eventKey": "same"}, {"gameEvent": "onB", "eventKey": "same"},
             {"gameEvent": "onC", "eventKey": "other"}])",
         "designEventList", "skipped 2 events that all make DesignEvents/same.asset: onA, onB", {"DesignEvents/other.asset"}},
        {R"([{"gameEvent": "onA", "gaAdType": 4, "gaAdAction": "Show"},
             {"gameEvent": "onB", "gaAdType": "Interstitial", "gaAdAction": 2}])",
         "parametricAdsEventList", "skipped 2 events that all make ParametricAdsEvents/Show_Interstitial.asset: onA, onB", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        testsupport::TempDir out;
        Json list = Json::object();
        // Wraps the events in one group, the shape the generator reads.
        list[c.kindList] = Json::array({Json{{"eventType", "T"}, {"zubEvents", Json::parse(c.list)}}});
        Output o;
        Generator g(list, out.Path(), [&](const std::string& line, bool error) { (error ? o.errors : o.lines).push_back(line); });
        EXPECT_FALSE(g.GenerateAllEvents());
        // One line even where two events are skipped, because it names both of them.
        ASSERT_EQ(o.errors.size(), 1u);
        EXPECT_NE(o.errors[0].find(c.error), std::string::npos) << o.errors[0];
        std::vector<std::string> written;
        // The iterator throws if the folder does not exist, so the cases that write nothing also
        // rely on the generator creating it.
        for (const auto& f : fs::recursive_directory_iterator(out.Path() / "AnalyticsEvents" / "GameAnalytics"))
            if (f.is_regular_file())
                written.push_back(fs::relative(f.path(), out.Path() / "AnalyticsEvents" / "GameAnalytics").string());
        // Directory order is unspecified; comparing vectors works because no case expects more
        // than one file. A case with more would have to sort first.
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(g.FilesWritten(), static_cast<int>(c.written.size()));
    }
}

// The game's own list makes exactly the files the game ships.
TEST(ChromaEvents, TheGamesListMakesTheShippedFilesByteForByte) {
    // A path that the build must define as a string: the root that holds both tools and resources.
    const fs::path source = CHROMA_SOURCE_DIR;
    auto text = engine::Files::ReadAllText(source / "tools/chroma-events/ChromaClimbEvents.json");
    ASSERT_TRUE(text);
    testsupport::TempDir out;
    Generator g(Json::parse(*text), out.Path(), [](const std::string&, bool) {});
    ASSERT_TRUE(g.GenerateAllEvents());
    // Maps relative path to content. The map sorts by path, so the order in which the file system
    // lists the files does not matter.
    auto files = [](const fs::path& root) {
        std::map<std::string, std::string> found;
        for (const auto& f : fs::recursive_directory_iterator(root))
            if (f.is_regular_file()) found[fs::relative(f.path(), root).string()] = *engine::Files::ReadAllText(f.path());
        return found;
    };
    const auto made = files(out.Path() / "AnalyticsEvents" / "GameAnalytics");
    const auto shipped = files(source / "resources" / "AnalyticsEvents" / "GameAnalytics");
    // Would differ if two events had been written to the same path, since the counter would then
    // be ahead of the files.
    EXPECT_EQ(made.size(), static_cast<size_t>(g.FilesWritten()));
    // Fails on a missing, extra or changed file, so a change to the list or to the output format
    // needs the files under resources generated again.
    EXPECT_EQ(made, shipped);
}
