/*
 * Makes the computer players, raises their scores and keeps them between runs. `players` is the
 * working list and the saved record holds a second copy: KeepPlayers fills one from the other, and
 * SavePlayers overwrites the record's list before writing it out.
 */
#include "toolbox/leaderboard/FakePlayersData.h"

#include <limits>
#include <stdexcept>

#include "platform/engine/Format.h"

#include "platform/engine/Random.h"
#include "toolbox/leaderboard/RandomName.h"

namespace Norra::Toolbox {

void FakePlayersData::SetCounts(int fakePlayerCount, int listedPlayerCount) {
    if (fakePlayerCount < 1 || listedPlayerCount < 1)
        throw std::invalid_argument("[FakePlayersData] Player counts must be at least 1");
    if (listedPlayerCount > fakePlayerCount + 1)
        throw std::invalid_argument(engine::Format(
            "[FakePlayersData] {0} listed places need at least {1} computer players, not {2}", listedPlayerCount,
            listedPlayerCount - 1, fakePlayerCount));
    _fakePlayerCount = fakePlayerCount;
    _listedPlayerCount = listedPlayerCount;
}

void FakePlayersData::CreateFakePlayers() {
    players.clear();
    for (int i = 0; i < _fakePlayerCount; ++i) {
        const float v = engine::Random::Value();
        // With a possibility of 0.42, a draw of 0.30 takes a listed name and a draw of 0.50 a
        // numbered one.
        std::string nick = realNamePossibility > v
                               ? RandomName::Get()
                               : "Player_" + std::to_string(engine::Random::Range(defaultNameNoMin, defaultNameNoMax));
        players.emplace_back(std::move(nick), engine::Random::Range(scoreMin, scoreMax));
    }
}

void FakePlayersData::AddRandomScore() {
    for (FakePlayer& player : players) {
        // Added in long long so the sum cannot wrap: 2147483640 plus 10 is held at 2147483647.
        const long long raised = static_cast<long long>(player.score) + engine::Random::Range(addScoreMin, addScoreMax);
        player.score = raised > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                : static_cast<int>(raised);
    }
}

void FakePlayersData::SavePlayers() {
    SavedData().players = players;
    SaveManual();
}

void FakePlayersData::KeepPlayers() {
    if (SavedData().players.empty()) {
        CreateFakePlayers();
        SavePlayers();
    } else {
        players = SavedData().players;
    }
}

// Days are compared as text for equality only, so an earlier day also counts as new. Call
// KeepPlayers first, because saving a still empty `players` would replace the saved ones.
bool FakePlayersData::AddRandomScoreOnNewDay(const std::string& day) {
    if (SavedData().scoreDay == day) return false;
    AddRandomScore();
    SavedData().scoreDay = day;
    SavePlayers();
    return true;
}

}  // namespace Norra::Toolbox
