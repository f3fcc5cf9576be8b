/*
 * Checks how the leaderboard ranks a real player among computer players, which cards it shows, and
 * how the computer players are made, saved and raised. The fixture wires a board to a content
 * object, card templates, badges and a data asset backed by in-memory files. Ranking tests fill
 * the player list by hand through Players and then call Init on the board; the last test lets the
 * data asset generate its own list. Places are counted from 0 in the code and from 1 in the text
 * on the cards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <regex>
#include <set>
#include <stdexcept>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Random.h"
#include "platform/render/Art.h"
#include "platform/ui/RectTransform.h"
#include "toolbox/leaderboard/FakeLeaderboardManager.h"
#include "toolbox/leaderboard/RandomName.h"
#include "toolbox/saving/MemorySavedRecordFiles.h"

namespace {

using namespace Norra::Toolbox;
using engine::SceneObject;

// A card: a badge, an order, a name and a score.
void BuildCard(SceneObject& root) {
    ui::RectTransform::Of(&root);
    auto* card = root.AddBehaviour<PlayerCard>();
    card->badgeIcon = ui::NewUIObject("Badge", &root)->AddBehaviour<ui::Image>();
    card->orderText = ui::NewUIObject("Order", &root)->AddBehaviour<ui::TextLabel>();
    card->nameText = ui::NewUIObject("Name", &root)->AddBehaviour<ui::TextLabel>();
    card->scoreText = ui::NewUIObject("Score", &root)->AddBehaviour<ui::TextLabel>();
}

struct Leaderboard : ::testing::Test {
    engine::HeadlessRunner run;
    MemorySavedRecordFiles& files = MemorySavedRecordFiles::Install();
    FakePlayersData* data = engine::Assets::Create<FakePlayersData>("FakePlayersData");
    SceneObject* content = ui::NewUIObject("Content", SceneObject::Create("Canvas"));
    FakeLeaderboardManager* board = content->Parent()->AddBehaviour<FakeLeaderboardManager>();
    std::vector<render::SpritePtr> badges{render::Art::Star(), render::Art::ColorChanger(), render::Art::Star()};

    void SetUp() override {
        board->content = content;
        // The templates hang under the canvas, not under content, so the child counts in the tests
        // cover only the cards the board makes.
        board->cardTemplate = engine::MakeTemplate("Card", BuildCard, content->Parent());
        board->mainPlayerCardTemplate = engine::MakeTemplate("MainCard", BuildCard, content->Parent());
        board->badgeSprites = badges;
        board->fakePlayersData = data;
    }
    // `count` computer players, the i-th with score(i).
    void Players(int count, const std::function<int(int)>& score) {
        data->players.clear();
        for (int i = 0; i < count; ++i) data->players.emplace_back("P" + std::to_string(i), score(i));
    }
    PlayerCard* Card(int i) { return board->PlayerCards()[static_cast<size_t>(i)].Get(); }
    std::string Order(PlayerCard* card) { return card->orderText->Text(); }
};

// The far rank: (int)(1.042^d) + d * (listed + 42).
TEST_F(Leaderboard, RanksBelowTheTopAreInventedFromTheGap) {
    // 1.042^100 is about 61.2, cut to 61; 100 * (100 + 42) adds 14200, which gives 14261.
    EXPECT_EQ(FakeLeaderboardManager::FarRank(100, 100), 14261);
    EXPECT_EQ(FakeLeaderboardManager::FarRank(0, 100), 1);
    EXPECT_EQ(FakeLeaderboardManager::FarRank(5000, 100), INT_MAX);  // a far-behind player, not garbage

    // Defaults, real score 0, last listed score 100.
    Players(255, [](int i) { return i < 100 ? 100 + i : 50; });
    // The hundred players with 199 down to 100 fill the list and the other 155 have 50. With 0 the
    // real player comes after all 255, so the order is 255, but the card shows the rank invented
    // from the gap of 100.
    board->Init(FakePlayer("You", 0));
    EXPECT_EQ(board->MainPlayerOrder(), 255);
    EXPECT_EQ(Order(board->MainCard()), "14261");
    EXPECT_EQ(board->MainCard()->nameText->Text(), "You");
    EXPECT_EQ(board->MainCard()->Owner()->transform().GetSiblingIndex(), content->ChildCount() - 1);
    EXPECT_FALSE(board->MainCard()->badgeIcon->Owner()->ActiveSelf());
    // First place with the first badge and no number; the fourth with a number.
    EXPECT_EQ(Order(Card(0)), "");
    EXPECT_EQ(Card(0)->badgeIcon->Sprite(), badges[0]);
    EXPECT_EQ(Card(0)->scoreText->Text(), "199");
    EXPECT_EQ(Order(Card(3)), "4");
    EXPECT_FALSE(Card(3)->badgeIcon->Owner()->ActiveSelf());

    // Equal to the last listed score but after it: d = 0, rank 1.
    board->UpdateMainPlayerScore(100);
    // All 100 listed players have at least 100 and a tie puts the real player last, so the order
    // is 100, the first place outside the list.
    EXPECT_EQ(board->MainPlayerOrder(), 100);
    EXPECT_EQ(Order(board->MainCard()), "1");
}

// At the top the real player's card takes the place of the hidden top card.
TEST_F(Leaderboard, RealPlayerAtTheTopTakesItsPlace) {
    Players(255, [](int i) { return 300 - i; });
    board->Init(FakePlayer("You", 1000));
    EXPECT_EQ(board->MainPlayerOrder(), 0);
    EXPECT_FALSE(Card(0)->Owner()->ActiveSelf());
    EXPECT_EQ(Order(board->MainCard()), "");
    EXPECT_EQ(board->MainCard()->badgeIcon->Sprite(), badges[0]);
    EXPECT_TRUE(board->MainCard()->badgeIcon->Owner()->ActiveSelf());
    EXPECT_EQ(board->MainCard()->Owner()->transform().GetSiblingIndex(), 0);
    // Card i stands for place i of the whole ranking, the real player included. With that player
    // at 0, P0 moves to card 1, and card 0 is hidden to avoid showing the place twice.
    EXPECT_EQ(Card(1)->nameText->Text(), "P0");
    EXPECT_EQ(Order(Card(3)), "4");

    board->UpdateMainPlayerScore(299);  // equal to P1: after it, fourth
    // P0 with 300 and P1 with 299 stay ahead, so the order is 2: the third badge is used and card
    // 2 is the one hidden.
    EXPECT_EQ(board->MainPlayerOrder(), 2);
    EXPECT_TRUE(Card(0)->Owner()->ActiveSelf());
    EXPECT_FALSE(Card(2)->Owner()->ActiveSelf());
    EXPECT_EQ(board->MainCard()->badgeIcon->Sprite(), badges[2]);
    board->UpdateMainPlayerNick("Ace");
    EXPECT_EQ(board->MainCard()->nameText->Text(), "Ace");
    // 100 listed cards and the real player's own; the updates reuse them instead of adding more.
    EXPECT_EQ(content->ChildCount(), 101);
}

// More places than computer players + 1: refused when set, and by Init, instead of failing in the ranking.
TEST_F(Leaderboard, TooFewComputerPlayersAreRefused) {
    EXPECT_THROW(data->SetCounts(100, 102), std::invalid_argument);
    // One place would fit the real player alone, but having no computer players is refused as
    // well. A refused call leaves both earlier counts unchanged.
    EXPECT_THROW(data->SetCounts(0, 1), std::invalid_argument);
    EXPECT_EQ(data->FakePlayerCount(), 255);
    EXPECT_EQ(data->ListedPlayerCount(), 100);
    data->SetCounts(100, 101);
    EXPECT_EQ(data->ListedPlayerCount(), 101);
    Players(99, [](int i) { return i; });
    // 99 computer players and the real one fill 100 places, one short of 101. The refusal comes
    // before any card is made. With 100 players it fits: 101 listed cards and the main card make
    // 102.
    EXPECT_THROW(board->Init(FakePlayer("You", 5)), std::invalid_argument);
    EXPECT_EQ(content->ChildCount(), 0);
    Players(100, [](int i) { return i; });
    board->Init(FakePlayer("You", 5));
    EXPECT_EQ(content->ChildCount(), 102);
}

TEST_F(Leaderboard, ComputerPlayersAreMadeOnceAndRiseOncePerDay) {
    const auto& names = RandomName::Names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 113u);
    EXPECT_STREQ(names.front(), "Casey");
    EXPECT_STREQ(names[9], "Emerson");
    EXPECT_STREQ(names.back(), "Linden");

    // A fixed seed makes the draws repeatable, so the wide bounds on the share of real names below
    // can't fail by chance.
    engine::Random::InitState(7);
    data->Init();
    data->KeepPlayers();
    ASSERT_EQ(data->players.size(), 255u);
    const std::regex generated("Player_[0-9]{5}");
    const std::set<std::string> known(names.begin(), names.end());
    int real = 0;
    for (const FakePlayer& p : data->players) {
        EXPECT_GE(p.score, 11);
        EXPECT_LT(p.score, 420);
        if (known.contains(p.nick)) ++real;
        else EXPECT_TRUE(std::regex_match(p.nick, generated)) << p.nick;
    }
    EXPECT_GT(real, 60);  // about 42 % of 255
    EXPECT_LT(real, 160);
    // A copy, because the daily rise changes the scores in place and the old ones are needed for
    // the difference of 1 to 10.
    const std::vector<FakePlayer> made = data->players;

    EXPECT_TRUE(data->AddRandomScoreOnNewDay("2026-12-25"));
    EXPECT_FALSE(data->AddRandomScoreOnNewDay("2026-12-25"));
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_GE(data->players[i].score - made[i].score, 1);
        EXPECT_LT(data->players[i].score - made[i].score, 11);
    }
    const std::vector<FakePlayer> risen = data->players;

    // Another start: the same players, their scores as saved.
    auto* again = engine::Assets::Create<FakePlayersData>("FakePlayersData2");
    // Saved text is kept under the asset's name, so it is copied to the second name before Init
    // reads it. The date of the last rise is saved too: the same day is refused even by the new
    // object.
    files.texts["FakePlayersData2"] = files.texts["FakePlayersData"];
    again->Init();
    again->KeepPlayers();
    ASSERT_EQ(again->players.size(), risen.size());
    EXPECT_EQ(again->players[17].nick, risen[17].nick);
    EXPECT_EQ(again->players[17].score, risen[17].score);
    EXPECT_FALSE(again->AddRandomScoreOnNewDay("2026-12-25"));
    EXPECT_TRUE(again->AddRandomScoreOnNewDay("2026-12-26"));
}

}  // namespace
