/*
 * Ranks the computer players together with the real player and writes the result onto cards. Init
 * checks the player data, stores the real player, creates the cards and fills them; a later score
 * change only runs the fill again. Each fill sorts a fresh copy of the players, keeps the listed
 * places and the real player's index, and uses that index to choose between a place among the list
 * cards and an invented rank at the end.
 */
#include "toolbox/leaderboard/FakeLeaderboardManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/Format.h"

namespace Norra::Toolbox {

void PlayerCard::SetOrder(int order, const render::SpritePtr& badge) {
    if (badge) {
        if (orderText) orderText->SetText("");
        if (badgeIcon) {
            badgeIcon->SetSprite(badge);
            badgeIcon->Owner()->SetActive(true);
        }
    } else {
        if (orderText) orderText->SetText(std::to_string(order));
        if (badgeIcon) badgeIcon->Owner()->SetActive(false);
    }
}

void PlayerCard::SetPlayerData(const FakePlayer& player) {
    if (nameText) nameText->SetText(player.nick);
    if (scoreText) scoreText->SetText(std::to_string(player.score));
}

int FakeLeaderboardManager::FarRank(int d, int listedPlayerCount) {
    // The power in single precision, truncated; a rank past the largest int stays at the largest.
    const float power = powf(1.042f, static_cast<float>(d));
    // Summed in double so that a large gap cannot overflow int. With d = 10 and 100 listed places
    // the power is about 1.509, truncated to 1, and 1 + 10 * 142 gives rank 1421.
    const double rank = std::trunc(static_cast<double>(power)) + static_cast<double>(d) * (listedPlayerCount + 42.0);
    // The power grows fast: with 100 listed places the limit is reached at about d = 523, and for
    // far larger gaps the float becomes infinite. Casting such a value to int is undefined, so the
    // test must come before the cast.
    if (!(rank < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return static_cast<int>(rank);
}

void FakeLeaderboardManager::Init(const FakePlayer& mainPlayer) {
    if (!fakePlayersData) throw std::invalid_argument("[FakeLeaderboardManager] No fakePlayersData");
    const int listed = fakePlayersData->ListedPlayerCount();
    const int computers = static_cast<int>(fakePlayersData->players.size());
    // The real player can fill one place, hence the + 1. The check runs before any member changes,
    // so a refused Init leaves earlier cards as they were.
    if (computers + 1 < listed)
        throw std::invalid_argument(engine::Format(
            "[FakeLeaderboardManager] {0} listed places need at least {1} computer players, not {2}", listed,
            listed - 1, computers));
    _mainPlayer = mainPlayer;
    // GetFirstXPlayer finds the real player by this flag, which the FakePlayer(nick, score)
    // constructor leaves false.
    _mainPlayer.isMainPlayer = true;
    CreateCards();
    FillCards();
}

void FakeLeaderboardManager::UpdateMainPlayerScore(int score) {
    _mainPlayer.score = score;
    FillCards();
}

void FakeLeaderboardManager::UpdateMainPlayerNick(const std::string& nick) {
    _mainPlayer.nick = nick;
    if (_mainCard) _mainCard->SetPlayerData(_mainPlayer);
}

// Gives up the cards of an earlier Init first, so Init can run again. The main card is made last:
// if a template is missing, the exception leaves _mainCard null and FillCards then does nothing.
void FakeLeaderboardManager::CreateCards() {
    for (const auto& card : _playerCards)
        if (card) engine::Destroy(card->Owner());
    if (_mainCard) engine::Destroy(_mainCard->Owner());
    _playerCards.clear();
    _mainCard.Reset();
    auto copy = [this](const engine::Ref<engine::SceneObject>& original) -> PlayerCard* {
        if (!original) throw std::invalid_argument("[FakeLeaderboardManager] A card template is missing");
        engine::SceneObject* object = engine::Instantiate(original.Get(), content.Get());
        auto* card = object->GetBehaviour<PlayerCard>();
        return card ? card : object->AddBehaviour<PlayerCard>();
    };
    for (int i = 0; i < fakePlayersData->ListedPlayerCount(); ++i) _playerCards.emplace_back(copy(cardTemplate));
    _mainCard = copy(mainPlayerCardTemplate);
}

void FakeLeaderboardManager::GetFirstXPlayer() {
    std::vector<FakePlayer> all = fakePlayersData->players;
    all.push_back(_mainPlayer);
    std::stable_sort(all.begin(), all.end(), [](const FakePlayer& a, const FakePlayer& b) { return a.score > b.score; });
    // Taken from the full ranking before it is cut to the listed places, so the index can lie
    // beyond _orderedPlayers.
    _mainPlayerOrder = static_cast<int>(
        std::find_if(all.begin(), all.end(), [](const FakePlayer& p) { return p.isMainPlayer; }) - all.begin());
    const size_t listed = std::min(all.size(), static_cast<size_t>(fakePlayersData->ListedPlayerCount()));
    _orderedPlayers.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(listed));
}

void FakeLeaderboardManager::FillCards() {
    if (!_mainCard) return;
    GetFirstXPlayer();
    auto badgeAt = [this](size_t i) { return i < badgeSprites.size() ? badgeSprites[i] : render::SpritePtr(); };
    int mainIndex = -1;
    for (size_t i = 0; i < _orderedPlayers.size() && i < _playerCards.size(); ++i) {
        PlayerCard* card = _playerCards[i].Get();
        if (!card) continue;
        if (static_cast<int>(i) == _mainPlayerOrder) {
            card->Hide();
            mainIndex = static_cast<int>(i);
            continue;
        }
        card->Show();
        card->SetOrder(static_cast<int>(i) + 1, badgeAt(i));
        card->SetPlayerData(_orderedPlayers[i]);
    }
    _mainCard->Show();
    _mainCard->SetPlayerData(_mainPlayer);
    if (mainIndex < 0) {
        const int d = _orderedPlayers.back().score - _mainPlayer.score;
        _mainCard->SetOrder(FarRank(d, fakePlayersData->ListedPlayerCount()), nullptr);
        _mainCard->SetLastSibling();
    } else {
        _mainCard->SetOrder(mainIndex + 1, badgeAt(static_cast<size_t>(mainIndex)));
        // The list cards were created in rank order, so the index of the hidden card is also the
        // sibling index for the real player's card.
        _mainCard->SetSibling(mainIndex);
    }
}

}  // namespace Norra::Toolbox
