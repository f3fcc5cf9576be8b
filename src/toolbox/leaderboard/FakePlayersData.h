#pragma once
// Computer players for an offline leaderboard. CreateFakePlayers makes `fakePlayerCount` players
// with plausible nicks (a name from RandomName with `realNamePossibility`, else "Player_<number>")
// and start scores in [scoreMin, scoreMax); AddRandomScore raises every score by a draw in
// [addScoreMin, addScoreMax). Both work on `players`, the asset's own list for the run.
//
// The asset is also a saved object: KeepPlayers() makes the players once and keeps them in its
// file (later starts read them back), and AddRandomScoreOnNewDay(day) raises the scores once per
// calendar day it is given, for a leaderboard that moves a little each day the game is opened.
//
// The counts are set through SetCounts, which refuses (std::invalid_argument, nothing changed) a
// list of top places longer than the computer players + 1 or counts below 1: the ranking could
// not fill it.

#include <string>
#include <vector>

#include "platform/json/Record.h"
#include "toolbox/saving/SavedRecordSO.h"

namespace Norra::Toolbox {

struct FakePlayer {
    std::string nick;
    int score = 0;
    bool isMainPlayer = false;

    FakePlayer() = default;
    FakePlayer(std::string nick, int score) : nick(std::move(nick)), score(score) {}
    CHROMA_RECORD(FakePlayer, nick, score, isMainPlayer)
};

// What the file keeps: the players, and the day their scores last rose ("" for none).
struct FakePlayersSave {
    std::vector<FakePlayer> players;
    std::string scoreDay;
    CHROMA_RECORD(FakePlayersSave, players, scoreDay)
};

class FakePlayersData : public SavedRecordSO<FakePlayersSave> {
public:
    int scoreMin = 11, scoreMax = 420;      // maximum exclusive
    int addScoreMin = 1, addScoreMax = 11;  // maximum exclusive
    float realNamePossibility = 0.42f;
    int defaultNameNoMin = 10000, defaultNameNoMax = 99999;  // maximum exclusive
    std::vector<FakePlayer> players;

    int FakePlayerCount() const { return _fakePlayerCount; }
    int ListedPlayerCount() const { return _listedPlayerCount; }
    // Both counts at once (designer ranges 100 to 255); see above for what is refused.
    void SetCounts(int fakePlayerCount, int listedPlayerCount);
    std::vector<FakePlayer>& Players() { return players; }

    void CreateFakePlayers();
    void AddRandomScore();

    // Reads the saved players into `players`, or makes them and saves them when there are none.
    void KeepPlayers();
    // Once per `day` (any text naming a calendar day, e.g. "2026-12-25"): AddRandomScore and save.
    // True when the scores rose.
    bool AddRandomScoreOnNewDay(const std::string& day);

private:
    void SavePlayers();
    int _fakePlayerCount = 255;
    int _listedPlayerCount = 100;
};

}  // namespace Norra::Toolbox
