// The queue of game.in: game n is its n-th "GDI:" block with the "LDI:"
// block that follows it; the teams of each game read from their league's
// files; the league of the first game opened for the names the screens
// show.
#include <climits>
#include <cstdio>
#include <vector>

#include "hurryup.h"
#include "io/files.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
#include "team_ratings.h"

namespace hurryup {

QueueStep readGameSetup(int n, std::string* error) {
  QueuedGame queued;
  const QueueStep step = ReadQueuedGame("game.in", n, &queued, error);
  if (step != QueueStep::kGame) {
    // The queue's end: the player file is not held past its games.
    delete State.players;
    State.players = nullptr;
    return step;
  }
  fastsim::FastGame& game = *State.game;

  if (State.row == 0) {
    // The league of the first game stays open for the whole run.
    delete State.league;
    State.league = new League();
    if (State.league->ReadLeagueChecked(queued.leaguePath[0].c_str(), queued.leagueName[0].c_str(), 1) != 0) {
      const std::string why = State.league->ReadError();
      delete State.league;
      State.league = nullptr;
      return QueueBroken(error, n, why);
    }
    ShowLeagueName(State.league->GetLeagueName());
    Schedule* schedule = State.league->GetSchedule();
    int font = kWeekFont;
    const std::string title =
        schedule ? WeekTitle(queued.week, schedule->GetInfo(3, 0), schedule->GetPlayoffCode(), &font) : "";
    ShowWeekTitle(title, font);
  }
  Team* teams[2] = {};
  for (int s = 0; s < 2; ++s) {
    teams[s] = State.league ? State.league->GetTeam(queued.teamId[s]) : nullptr;
    if (!teams[s]) {
      char what[120];
      std::snprintf(what, sizeof what, "team %d is not a team of the league", queued.teamId[s]);
      return QueueBroken(error, n, what);
    }
  }
  ShowMatchup(teams[0], teams[1], State.row);

  if (!State.players) State.players = new fastsim::PlayerFileKeeper;
  game.qtrLength = (int16_t)queued.qtrLength;
  game.rules = queued.rules;
  for (int s = 0; s < 2; ++s) {
    std::string why;
    if (!fastsim::loadTeamRatings(queued.teamId[s], queued.leaguePath[s].c_str(), queued.leagueName[s].c_str(),
                                  game.team[s], &why, State.players))
      return QueueBroken(error, n, why);
    // A team that cannot take the field is not played.
    if (!fastsim::fieldsATeam(game.team[s], &why))
      return QueueBroken(error, n, std::string(teams[s]->GetCity()) + " " + teams[s]->GetNickname() + ": " + why);
  }
  return QueueStep::kGame;
}

QueueStep prepareNextGame(std::string* error) {
  const QueueStep step = readGameSetup(State.gameNumber, error);
  if (step != QueueStep::kGame) return step;
  for (fastsim::TeamBlock& t : State.game->team) fastsim::pickBallCarriers(t);
  fastsim::clearGame(*State.game);
  return QueueStep::kGame;
}

}  // namespace hurryup
