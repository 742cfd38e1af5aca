// The shipped league's first week as if its games had been played
// elsewhere: each game queued in "game.in" as the front end queues it, a
// small box score for each in "game.out" as the game modules leave it, and
// both taken in through the league's intake, which enters the scores, the
// statistics and the records. The game files go afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "interlude/handoff_fixture.h"
#include "io/files.h"
#include "io/lists.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "league/testutil.h"

namespace firstweek {

struct Result {
  int game = 0;
  int home = 0, road = 0;
  int homePoints = 0, roadPoints = 0;
};

// The first player of a position on a team's roster, 0 when it has none.
inline uint16_t firstAt(League& l, int team, int position) {
  Roster* r = l.LoadRoster(l.GetTeam(team));
  if (!r) return 0;
  GenList<RosPlayer> players(0, 0);
  r->CollectPosition(&players, position, 0, 0, 0, 1, 0);
  return players.start() == kListOk ? (uint16_t)players.get()->GetId() : 0;
}

// One side of a box score: team totals and a passer, a runner and a
// receiver of its roster.
inline void addSide(handoff::GdoBlock& b, int side, League& l, int team, int yards) {
  handoff::GdoTeam& t = b.team[side];
  const uint16_t totals[13] = {6, 11, 1, 13, 5, 1, 0, 4, 35, 1, 1, 0, 0};
  for (int i = 0; i < 13; ++i) t.words[i] = totals[i];
  const int16_t y = (int16_t)yards;
  interludetest::AddLine(b, side, firstAt(l, team, 0), interludetest::kPassLine,
                         {31, (int16_t)(y + 90), 44, 2, 19, 1, 2, 13});
  interludetest::AddLine(b, side, firstAt(l, team, 2), interludetest::kRushLine, {22, y, 21, 1});
  interludetest::AddLine(b, side, firstAt(l, team, 4), interludetest::kCatchLine, {6, 88, 31, 1});
}

// Takes week 0 of league `name` in `folder` in; every home team wins by
// three to five points. The results as the league now holds them.
inline std::vector<Result> TakeInFirstWeek(const std::string& folder, const char* name) {
  std::vector<Result> results;
  leaguetest::InFolder in(folder);
  GameInProgress = 0;
  CurrentGame = new Game;
  CurrentLeague = new League(folder.c_str(), name, 1);
  Schedule* s = CurrentLeague->GetSchedule();
  EXPECT_NE(s, nullptr);
  std::vector<uint8_t> out;
  for (int g = 0; s && g < s->GetInfo(1, 0); ++g) {
    if (!s->SelectGame(0, g)) continue;
    Result r;
    r.game = g;
    r.home = s->GetGameSide(0, 0);
    r.road = s->GetGameSide(0, 1);
    r.homePoints = 20 + g % 3;
    r.roadPoints = 17;
    Game queued;
    for (int side = 0; side < 2; ++side) {
      queued.SetLeague(side, CurrentLeague);
      queued.SetInputDevice(side, kInputComputer);
    }
    queued.SetTeam(0, CurrentLeague->GetTeam(r.home));
    queued.SetTeam(1, CurrentLeague->GetTeam(r.road));
    queued.SetLeagueGameType(kRegularSeasonGame);
    queued.SetWeek(0);
    queued.SetGameNumber((int8_t)g);
    queued.SetGameSim(2);
    EXPECT_EQ(queued.WriteGameIn(0), 1);
    handoff::GdoBlock b = interludetest::MakeGdo(1, 4, {7, 3, 7, (uint8_t)(r.homePoints - 17)}, {7, 3, 0, 7});
    addSide(b, 0, *CurrentLeague, r.home, 131);
    addSide(b, 1, *CurrentLeague, r.road, 97);
    b.injuryLists = {{}, {}};
    interludetest::putBlock(out, handoff::kGdoTag, handoff::WriteGdo(b));
    results.push_back(r);
  }
  interludetest::WriteFile(folder + "/game.out", out);
  EXPECT_EQ(TakeInGameResults(nullptr), (int32_t)results.size()) << ResultsError();
  for (const char* f : {"game.in", "game.org", "game.out"}) std::remove((folder + "/" + f).c_str());
  delete CurrentLeague;
  CurrentLeague = nullptr;
  delete CurrentGame;
  CurrentGame = nullptr;
  return results;
}

}  // namespace firstweek
