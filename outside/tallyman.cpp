// Module 7, the statistics update that follows every league game: takes the
// results of the games of game.in (read back from game.org) in from
// game.out into the league files and the statistics database, then hands
// over to the league front end.
#include <cstdint>
#include <string>

#include "io/files.h"
#include "io/mono.h"
#include "league/checkpoint.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/game_statistics.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "launcher/host.h"
#include "paths.h"
#include "win.h"

namespace {

// Stores a game's score in the schedule (a game already played keeps its
// first result); the play-offs and the season's end follow from it.
void RecordResult(League& league, const Game& game, int periods) {
  league.RecordGameResult(game.GetWeek(), game.GetGameNumber(), (uint8_t)game.GetScore(0),
                          (uint8_t)game.GetScore(1), periods > 4 ? 1 : 0);
}

// Whether the intake of a week has begun: a game of it has its result in
// the league or its statistics in. The week is that of the games taken in,
// not the schedule's current one: a run stopped after the week's last
// result and before the game files were put away finds the schedule a week
// on when it takes the same games in again.
bool WeekBegun(Statfile& statistics, Schedule& schedule, int week) {
  const int games = schedule.GetInfo(1, week);
  if (games <= 0) return true;
  for (int g = 0; g < games; ++g)
    if ((schedule.SelectGame(week, g) && !schedule.GetGameFlag(1)) || statistics.HasGameTakenIn(week, g)) return true;
  return false;
}

void TakeInPlayedGames() {
  if (!platform::fileExists("game.org")) return;
  BackupGameIn(1);
  // A result that cannot be taken in stops the intake before anything is
  // entered: game.org and game.out stay for the games to be entered again,
  // and no game of them counts as played.
  std::string refused;
  if (CheckGameOut(&refused) > 0) {
    CurrentGame->CloseReaders();
    std::string text = "These game results cannot be entered into the league:\n" + refused +
                       "The games stay unplayed; the result files are kept.";
    mono.printf("Tallyman: %s\n", text.c_str());
    MyMessageBox(hwndApp, text.c_str(), "Results", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  Statfile* statistics = nullptr;
  League* league = nullptr;
  Team* home = nullptr;
  Team* road = nullptr;
  for (int n = 1; CurrentGame->LoadPlayedGame(n, &home, &road); ++n) {
    // Only league games have results to take in.
    if (CurrentGame->GetLeagueGameType() == kNotLeagueGame || !CurrentLeague) continue;
    if (n == 1 || league != CurrentLeague) {
      league = CurrentLeague;
      statistics = league->OpenStatfile(1);
      Schedule* schedule = league->GetSchedule();
      if (schedule) schedule->FindCurrentWeek();
      // The first result of a week starts the week's statistics afresh.
      if (schedule && !WeekBegun(*statistics, *schedule, CurrentGame->GetWeek())) {
        statistics->ClearSpan(0);
        league->SaveRosters();
      }
      league->LoadAllRosters();
    }
    // The results, the awards and the roster work of the intake go to the
    // game's league.
    LeagueWorkScope scope(league);
    Schedule* schedule = league->GetSchedule();
    const int week = CurrentGame->GetWeek(), number = CurrentGame->GetGameNumber();
    // A game the league holds a result of was taken in by a run that was cut
    // short: its statistics are in already.
    if (schedule && schedule->SelectGame(week, number) && !schedule->GetGameFlag(1)) continue;
    int playoffs = schedule && schedule->GetInfo(2, 0) >= schedule->GetInfo(3, 0) ? 1 : 0;
    // First the game's statistics with the note that they are in, up to a
    // flush point; a run cut short after it finds the note and enters them
    // no more.
    if (statistics && !statistics->HasGameTakenIn(week, number)) {
      if (ReadGameOut(n, statistics, playoffs, false) <= 0) {
        mono.printf("Tallyman: no result for game %d: %s\n", n, ResultsError().c_str());
        continue;
      }
      statistics->NoteGameTakenIn(week, number);
      if (statistics->Flush() != 0) mono.printf("Tallyman: the statistics of game %d cannot be written\n", n);
    }
    // Then the league's part, whole or not at all: the injuries with the
    // news and signings they bring, the result, the players and the league
    // file. A run stopped in it finds the files as they were before it.
    LeagueCheckpoint checkpoint(*league);
    int32_t periods = ReadGameOut(n, nullptr, playoffs);
    if (periods > 0) {
      RecordResult(*league, *CurrentGame, periods);
      league->SavePlayers();
      league->Save();
    } else {
      mono.printf("Tallyman: no result for game %d: %s\n", n, ResultsError().c_str());
    }
  }
  // LoadPlayedGame has closed and rotated the game files.
  if (league && league == CurrentLeague) {
    LeagueWorkScope scope(league);
    LeagueCheckpoint checkpoint(*league);
    league->CloseStatfile();
    league->SavePlayers();
    league->Save();
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  League::CreatePools();
  CurrentGame = new Game;
  TakeInPlayedGames();
  delete CurrentGame;
  CurrentGame = nullptr;
  delete CurrentLeague;
  CurrentLeague = nullptr;
  League::DestroyPools();
  CloseAllStreams();
  return 1;
}
