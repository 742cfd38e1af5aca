// A league front end built only for the tests of the fast simulation: on
// its first entry it queues a week of the league in game.in as the front
// end does and hands over to module 8; on the next it writes down what it
// finds (the shared exit flag, the week's results in the schedule, the
// standings) and ends the program. "fastsim.plan" in the working folder
// says what to do:
//   week <league base name> <week> [flag=N] [seed=N] [twice] [edited]   queue the week's games
//   given [flag=N] [seed=N]                                   game.in is there already
// With "twice" the week goes to module 8 again on the second entry (the
// first week's game.bko kept as first.bko); with "edited" the league's
// teams count as edited.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "io/files.h"
#include "vosk/host/glue.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"

namespace {

struct Plan {
  std::string mode, league;
  int week = 0;
  int flag = 0;
  int seed = -1;
  bool twice = false;
  bool edited = false;
};

Plan readPlan() {
  Plan p;
  std::ifstream in("fastsim.plan");
  in >> p.mode;
  if (p.mode == "week") in >> p.league >> p.week;
  std::string opt;
  while (in >> opt) {
    if (opt.rfind("flag=", 0) == 0) p.flag = std::atoi(opt.c_str() + 5);
    if (opt.rfind("seed=", 0) == 0) p.seed = std::atoi(opt.c_str() + 5);
    if (opt == "twice") p.twice = true;
    if (opt == "edited") p.edited = true;
  }
  return p;
}

std::string folder() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? buf : ".";
}

// The week's games into game.in, as the front end hands an unattended week
// to the fast simulation; the rosters of its teams into fastsim.rosters.
void queueWeek(const Plan& plan) {
  CurrentLeague = new League(folder().c_str(), plan.league.c_str(), 1);
  League& league = *CurrentLeague;
  Schedule* schedule = league.GetSchedule();
  std::ofstream rosters("fastsim.rosters");
  {
    Game game;
    for (int g = 0, n = schedule->GetInfo(1, plan.week); g < n; ++g) {
      if (!schedule->SelectGame(plan.week, g)) continue;
      for (int side = 0; side < 2; ++side) {
        Team* team = schedule->GetGameTeam(side);
        game.SetLeague(side, &league);
        game.SetTeam(side, team);
        game.SetInputDevice(side, kInputComputer);
        rosters << "game " << g << " side " << side << " team " << (int)team->GetId();
        for (int s = 0; s < 45; ++s) rosters << " " << team->GetRoster()->Data()->slots[s].id;
        rosters << "\n";
      }
      game.SetLeagueGameType(kRegularSeasonGame);
      game.SetWeek((int8_t)plan.week);
      game.SetGameNumber((int8_t)g);
      game.SetGameSim(0);
      game.SetFastSim(1);
      game.SetQtrLength((int16_t)league.GetQtrLength());
      game.SetFatigue((uint8_t)league.GetFatigue());
      game.SetFumbles((uint8_t)league.GetFumbles());
      game.SetInjuries((uint8_t)league.GetInjuries());
      game.SetInterceptions((uint8_t)league.GetInterceptions());
      game.SetPenalties((uint8_t)league.GetPenalties());
      game.AppendGameIn();
    }
  }
  if (plan.edited) league.SetBuiltInTeams(0);
  league.Save();
  delete CurrentLeague;
  CurrentLeague = nullptr;
}

void report(const Plan& plan) {
  std::ofstream out("fastsim.report");
  out << "flag " << GlueApp.GetExitFlag() << "\n";
  if (plan.mode != "week") return;
  League league(folder().c_str(), plan.league.c_str(), 1);
  Schedule* schedule = league.GetSchedule();
  for (int g = 0, n = schedule->GetInfo(1, plan.week); g < n; ++g) {
    if (!schedule->SelectGame(plan.week, g)) continue;
    const ScheduleGame& game = schedule->Record()->weeks[plan.week].games[g];
    out << "game " << g << " home " << (int)game.team0 << " road " << (int)game.team1 << " points "
        << (int)game.points0 << " " << (int)game.points1 << " overtime " << (int)game.overtime << " open "
        << (int)game.open << "\n";
  }
  league.ComputeRecords(1);
  int wins = 0, losses = 0, ties = 0;
  for (int id = 1; id <= 30; ++id)
    if (Team* t = league.GetTeam(id)) {
      wins += t->GetWins();
      losses += t->GetLosses();
      ties += t->GetTies();
    }
  out << "standings " << wins << " " << losses << " " << ties << "\n";
}

// The game files put away once, as the front end's return does after the
// statistics update took them in (a cancelled week is left as it is, for
// the tests to read what the fast simulation wrote).
void putAwayGameFiles() {
  if (GlueApp.GetExitFlag() == 16) return;
  std::remove("game.in");
  const char* const kPairs[3][2] = {{"game.org", "game.bki"}, {"game.out", "game.bko"}, {"game.sav", "game.bks"}};
  for (const auto& pair : kPairs) {
    std::ifstream exists(pair[0]);
    if (!exists) continue;
    exists.close();
    std::remove(pair[1]);
    std::rename(pair[0], pair[1]);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  const Plan plan = readPlan();
  League::CreatePools();
  int entry = 0;
  std::ifstream("fastsim.entered") >> entry;
  std::ofstream("fastsim.entered", std::ios::trunc) << ++entry;
  int next = 0;
  if (entry > 1 && plan.mode == "week") putAwayGameFiles();
  if (entry == 1) {
    if (plan.seed >= 0) GlueApp.SetSeed(plan.seed);
    if (plan.mode == "week") {
      queueWeek(plan);
      copyFile("fastsim.queue", "game.in");
    }
    GlueApp.SetExitFlag((int16_t)plan.flag);
    next = 8;
  } else if (entry == 2 && plan.twice) {
    std::rename("game.bko", "first.bko");
    copyFile("game.in", "fastsim.queue");
    copyFile("game.org", "fastsim.queue");
    GlueApp.SetExitFlag((int16_t)plan.flag);
    next = 8;
  } else {
    report(plan);
  }
  League::DestroyPools();
  CloseAllStreams();
  return next;
}
