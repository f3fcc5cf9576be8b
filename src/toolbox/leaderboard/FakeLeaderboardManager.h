#pragma once
// An offline leaderboard view: the computer players of a FakePlayersData ranked with the real
// player. The first `ListedPlayerCount()` places are cards copied from `cardTemplate` under
// `content` (the first places show badge images instead of numbers); the real player has a card
// of its own from `mainPlayerCardTemplate`, put in its place among the top cards when it ranks
// there (the top card of that place is hidden), or last with an invented, far-away rank:
// (int)(1.042^d) + d * (listed + 42), d = last listed score - the real player's score.
//
//   leaderboard->fakePlayersData = data;         // with its players made (KeepPlayers)
//   leaderboard->Init(FakePlayer("You", best));
//   leaderboard->UpdateMainPlayerScore(newBest);
//
// Ranking: the computer players in list order, then the real player, sorted by score from the
// highest with equal scores kept in that order (the real player comes after computer players of
// its score). Templates are inactive objects (engine::MakeTemplate) with a PlayerCard on the
// root. Init refuses (std::invalid_argument, no cards) data with fewer computer players than
// ListedPlayerCount() - 1. Main thread only.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLabel.h"
#include "toolbox/leaderboard/FakePlayersData.h"

namespace Norra::Toolbox {

class PlayerCard : public engine::Behaviour {
public:
    engine::Ref<ui::Image> badgeIcon;
    engine::Ref<ui::TextLabel> orderText;
    engine::Ref<ui::TextLabel> nameText;
    engine::Ref<ui::TextLabel> scoreText;

    // With a badge the order text is empty and the badge shows; without, the order shows as a
    // number and the badge is hidden.
    void SetOrder(int order, const render::SpritePtr& badge);
    void SetPlayerData(const FakePlayer& player);
    void Show() { Owner()->SetActive(true); }
    void Hide() { Owner()->SetActive(false); }
    void SetSibling(int index) { Owner()->transform().SetSiblingIndex(index); }
    void SetLastSibling() { Owner()->transform().SetAsLastSibling(); }
};

class FakeLeaderboardManager : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::SceneObject> cardTemplate;
    engine::Ref<engine::SceneObject> mainPlayerCardTemplate;
    std::vector<render::SpritePtr> badgeSprites;  // index 0 for first place
    FakePlayersData* fakePlayersData = nullptr;   // non-owning

    void Init(const FakePlayer& mainPlayer);
    void UpdateMainPlayerScore(int score);
    // Refreshes the real player's card only (its place is not recomputed).
    void UpdateMainPlayerNick(const std::string& nick);

    // The real player's index in the whole ranking (0: first).
    int MainPlayerOrder() const { return _mainPlayerOrder; }
    const std::vector<engine::Ref<PlayerCard>>& PlayerCards() const { return _playerCards; }
    PlayerCard* MainCard() const { return _mainCard.Get(); }
    const FakePlayer& MainPlayer() const { return _mainPlayer; }

    // The rank shown for a real player `d` points below the last listed place.
    static int FarRank(int d, int listedPlayerCount);

private:
    void CreateCards();
    void GetFirstXPlayer();
    void FillCards();

    std::vector<engine::Ref<PlayerCard>> _playerCards;
    engine::Ref<PlayerCard> _mainCard;
    int _mainPlayerOrder = -1;
    FakePlayer _mainPlayer;
    std::vector<FakePlayer> _orderedPlayers;
};

}  // namespace Norra::Toolbox
