#include "game_results.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fatal.h"
#include "game_setup.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "io/mono.h"
#include "vosk/host/host.h"
#include "league.h"
#include "paths.h"
#include "player.h"
#include "playerpool.h"
#include "checkpoint.h"
#include "roster_management.h"
#include "schedule.h"
#include "statfile.h"
#include "team.h"
#include "team_news.h"

const char* const kSuspendedFiles[kSuspendedFileCount] = {"game.in",  "game.in2", "game.org",  "game.out",
                                                          "game.sav", "game.set", "stats.out", "tapes.dat"};

namespace {

std::string& LastError() {
  static std::string s;
  return s;
}

bool Exists(const char* name) { return platform::fileExists(name); }

std::string CurrentFolder() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

bool EnterFolder(const std::string& folder) { return ::chdir(platform::hostPath(folder.c_str()).c_str()) == 0; }

void LeaveFolder(const std::string& back) {
  if (::chdir(back.c_str()) != 0) mono.printf("cannot return to %s\n", back.c_str());
}

// The names a search finds, taken whole before anything acts on them (the
// host has one search at a time).
std::vector<std::string> FindNames(const char* pattern, bool folders) {
  std::vector<std::string> names;
  for (int32_t r = DOSFILE::findfirst(pattern, 0); r == 0; r = DOSFILE::findnext()) {
    bool isFolder = (DOSFILE::getFindAttrib() & kFindAttribFolder) != 0;
    std::string name = DOSFILE::getFindName();
    if (isFolder == folders && name != "." && name != "..") names.push_back(name);
  }
  DOSFILE::cleanup();
  return names;
}


// Appends the whole of source to the open destination.
bool AppendFile(FILE* destination, const char* source) {
  FILE* in = my_fopen(source, "rb");
  if (!in) return false;
  bool ok = copyFile(destination, in) != 0;
  my_fclose(in);
  return ok;
}

}  // namespace

const std::string& ResultsError() { return LastError(); }

namespace {

// The league keeps a score in a signed byte: a higher one is refused, not
// cut to what fits.
std::string ScoreBeyondRecords(const handoff::GdoBlock& block) {
  for (int side = 0; side < 2; ++side) {
    const int points = handoff::GdoTotalPoints(block, side);
    if (points > 127)
      return "a score of " + std::to_string(points) + " points is more than the league's records hold (127)";
  }
  return "";
}

}  // namespace

int32_t CheckGameOut(std::string* refused) {
  if (refused) refused->clear();
  if (!CurrentGame) return 0;
  Game& game = *CurrentGame;
  BFILE file;
  // Read whole at once: each result block is searched for from the start.
  if (!file.xopen("game.out", hostio::kWholeBufferLimit)) return 0;
  int32_t count = 0;
  for (int n = 1;; ++n) {
    std::vector<uint8_t> bytes;
    std::string error;
    int found = handoff::ReadBlockPayload(file, handoff::kGdoTag, n, &bytes, &error);
    if (found == 0) break;
    handoff::GdoBlock block;
    if (found > 0 && handoff::ReadGdo(bytes.data(), bytes.size(), &block, &error) && block.periods > 0) {
      error = ScoreBeyondRecords(block);
      if (error.empty()) continue;
    }
    if (found > 0 && block.periods == 0 && error.empty()) error = "it played no period";
    // Names the game as the summary of a suspended game does.
    char home[17] = {}, road[17] = {};
    std::string name = "game " + std::to_string(n);
    if (game.ReadGameSummary(n, home, road) >= 0) name = std::string(road) + " at " + home;
    if (refused) *refused += name + ": " + error + "\n";
    ++count;
    if (found < 0) break;  // a block that runs past the file hides those after it
  }
  file.close();
  return count;
}

// ---- suspended list ------------------------------------------------------------------

void SuspendedList::AddEntry(const char* label, const char* roadCity, const char* homeCity, const char* folder) {
  std::string text = std::string(label) + ": " + roadCity + " at " + homeCity + " " + folder;
  char* entry = Add(text.c_str());
  if (!entry) return;
  // The summary ends before the blank and the folder name.
  size_t cut = std::strlen(entry) - std::strlen(folder) - 1;
  entry[cut] = 0;
}

constexpr char kDamagedLabel[] = "Damaged: ";

void SuspendedList::AddDamaged(const char* folder) {
  std::string text = std::string(kDamagedLabel) + folder + " cannot be read " + folder;
  char* entry = Add(text.c_str());
  if (entry) entry[std::strlen(entry) - std::strlen(folder) - 1] = 0;
}

bool SuspendedList::IsDamaged(int index) const {
  const char* entry = index >= 0 && index < Size() ? Get(index) : nullptr;
  return entry && std::strncmp(entry, kDamagedLabel, sizeof kDamagedLabel - 1) == 0;
}

const char* SuspendedList::FolderName(int index) const {
  if (index < 0 || index >= Size()) return nullptr;
  const char* entry = Get(index);
  return entry ? entry + std::strlen(entry) + 1 : nullptr;
}

// ---- results -------------------------------------------------------------------------

int32_t CountGameOutBlocks() {
  BFILE file;
  if (!file.xopen("game.out", hostio::kWholeBufferLimit)) return 1;
  int32_t n = 1;
  while (file.bfind(handoff::kGdoTag, n) >= 0) ++n;
  file.close();
  return n;
}

int32_t ReadGameOut(int n, Statfile* statistics, int mode, bool withInjuries) {
  LastError().clear();
  if (!CurrentGame) return 0;
  // The game's league is the one its result goes to.
  LeagueWorkScope scope(CurrentLeague);
  Game& game = *CurrentGame;
  BFILE& out = game.OutReader();
  if (!out.isopen() && !out.xopen("game.out")) FatalError("Game", __LINE__, 4);
  std::vector<uint8_t> bytes;
  std::string error;
  int32_t at = 0;
  int found = handoff::ReadBlockPayload(out, handoff::kGdoTag, n, &bytes, &error, &at);
  handoff::GdoBlock block;
  if (found > 0 && !handoff::ReadGdo(bytes.data(), bytes.size(), &block, &error)) found = -1;
  // A game of no periods was never played: nothing of it is taken in.
  if (found > 0 && block.periods == 0) {
    error = "result block of a game that played no period";
    found = -1;
  }
  if (found > 0 && !(error = ScoreBeyondRecords(block)).empty()) found = -1;
  if (found < 0) {
    LastError() = "game.out: " + error;
    mono.printf("%s\n", LastError().c_str());
    return 0;
  }
  if (found == 0) return 0;

  Team* home = game.GetTeam(0);
  Team* road = game.GetTeam(1);
  int32_t periods = block.periods;
  if (statistics) {
    // The intake reads the block from its period byte on.
    out.seek(at + handoff::kGdoPeriods, 0);
    periods = statistics->ReadGameStatistics(out, home ? (int8_t)home->GetId() : 0, game.ScoreField(0),
                                             road ? (int8_t)road->GetId() : 0, game.ScoreField(1), (int16_t)mode,
                                             (int8_t)game.GetGameNumber());
    if (periods < 0) {
      LastError() = "game.out: the statistics of the result block are damaged";
      mono.printf("%s\n", LastError().c_str());
      return 0;
    }
  } else {
    for (int side = 0; side < 2; ++side) *game.ScoreField(side) = (int8_t)handoff::GdoTotalPoints(block, side);
  }
  if (!withInjuries) return periods;
  // The action game lists both teams' injuries in one list; the fast
  // simulation writes one list per team. Both are taken in.
  std::vector<handoff::GdoInjury> injuries;
  for (const std::vector<handoff::GdoInjury>& list : block.injuryLists)
    injuries.insert(injuries.end(), list.begin(), list.end());
  if (CurrentLeague)
    ApplyInjuries(CurrentLeague, (int)injuries.size(), injuries.data(), game.GetWeek(), home, road);
  return periods;
}

void ApplyInjuries(League* league, int count, const handoff::GdoInjury* list, int week, Team* home, Team* road) {
  if (!league) return;
  LeagueWorkScope scope(league);
  TeamNews news(league->GetPath(), league->GetFileName(), 0);
  for (int i = 0; i < count; ++i) {
    uint16_t id = list[i].playerId;
    uint16_t time = list[i].time;
    Team* team = home;
    RosPlayer* player = home ? home->GetPlayer(id) : nullptr;
    if (!player && road) {
      team = road;
      player = road->GetPlayer(id);
    }
    if (!player) continue;
    if (time == handoff::kCareerEndingInjury && league->GetLeagueType() == 1) time = 4999;
    player->Injure((int8_t)week, time);
    if (time == handoff::kCareerEndingInjury) {
      news.AddCareerEndingInjury(team->GetId(), id);
      if (!league->Data()->freeAgents) league->GetPlayerPool(2, 1);
      if (PlayerRdWr* file = league->GetPlayerFile()) player->WriteBack(*file);
      // His team signs the best free agent of the section its roster asks
      // for (the choice for a player lost for good, which passes over the
      // roster lock) in place of its release candidate.
      league->SignFromPool(team, 4, 1, false);
    }
  }
  news.Save(league->GetPath(), league->GetFileName());
  if (FreeAgentPool* pool = league->Data()->freeAgents) {
    pool->Save(league->GetPath(), league->GetFileName());
    league->FreePlayerPool(2);
    league->FreePoolPositionLists();
  }
}

// ---- reading games back ------------------------------------------------------------------

int32_t Game::ReadGameSummary(int n, char* homeCity, char* roadCity) {
  if (n == 0) n = CountGameOutBlocks();
  Kept kept = Keep();
  int32_t result = -1;
  // A folder without its game copy has nothing to show.
  if (orgReader_.IsOpen() || Exists("game.org")) {
    scanning_ = 1;
    result = LoadGameIn(n, 0, homeCity, roadCity) == 0 ? leagueGameType_ : -1;
    orgReader_.Close();
    scanning_ = 0;
  }
  PutBack(kept);
  return result;
}

int32_t Game::LoadPlayedGame(int n, Team** home, Team** road) {
  if (n != 0 && LoadGameIn(n, 1, nullptr, nullptr) == 0) {
    if (home) *home = sides_[0].team;
    if (road) *road = sides_[1].team;
    return 1;
  }
  CloseReaders();
  GameInProgress = 0;
  RotateGameFiles(1);
  if (home) *home = nullptr;
  if (road) *road = nullptr;
  return 0;
}

bool Game::LoadGameFromFile(const char* path) {
  orgReader_.Close();
  if (!path || !copyFileThroughTemp("game.org", path)) return false;
  return LoadGameIn(1, 1, nullptr, nullptr) == 0;
}

// ---- rotation ----------------------------------------------------------------------------

int32_t RotateGameFiles(int check) {
  if (!CurrentGame) return 0;
  Game& game = *CurrentGame;
  bool saved = Exists("game.sav");
  if (saved) copyFileThroughTemp("gamesav.bak", "game.sav");
  bool remote = false;
  if (check == 0 && saved && Exists("game.org")) {
    game.SetScanning(1);
    game.LoadGameIn(1, 0, nullptr, nullptr);
    game.SetScanning(0);
    game.OrgReader().Close();
    if (game.GetInputDevice(0) != kInputRemote && game.GetInputDevice(1) != kInputRemote) {
      GameInProgress = 1;
      return 1;
    }
    remote = true;
  }
  if (GameInProgress && (check != 0 || remote) && Exists("game.org")) {
    game.LoadGameIn(1, 0, nullptr, nullptr);
  }
  game.CloseReaders();
  platform::removeFile("game.in");
  static const char* const kPairs[3][2] = {{"game.org", "game.bki"}, {"game.out", "game.bko"}, {"game.sav", "game.bks"}};
  for (const auto& pair : kPairs) {
    platform::removeFile(pair[1]);
    platform::renameFile(pair[0], pair[1]);
  }
  GameInProgress = 0;
  // A two-player game broken off (a lost connection, a player who left) is
  // not suspended: the user is told where it went.
  if (remote)
    MyMessageBox(hwndApp,
                 "The two-player game that was broken off cannot be resumed: only a game on this machine alone "
                 "can be suspended.\nIts files were kept as game.bki, game.bko and game.bks.",
                 "Two-Player Game", MB_OK | MB_ICONINFORMATION);
  return 0;
}

// ---- suspended games -----------------------------------------------------------------------

int32_t SuspendGame() {
  if (CurrentGame) CurrentGame->CloseReaders();
  char folder[16] = {};
  bool made = false;
  for (int i = 0; i < kSuspendedFolderLimit && !made; ++i) {
    std::snprintf(folder, sizeof folder, "GAME%.4d", i);
    made = ::mkdir(platform::hostPath(folder).c_str(), 0777) == 0;
  }
  if (!made) {
    LastError() = "no folder for the suspended game could be made";
    mono.printf("%s\n", LastError().c_str());
    return 0;
  }
  for (const char* name : kSuspendedFiles) {
    if (!Exists(name)) continue;
    std::string to = std::string(folder) + "\\" + name;
    if (!copyFile(to.c_str(), name)) FatalError("Game", __LINE__, 5);
    platform::removeFile(name);
  }
  GameInProgress = 0;
  return 1;
}

void DeleteSuspendedFolder(const char* folder) {
  if (!folder || !platform::isPlainName(folder)) return;
  std::string pattern = std::string(folder) + "\\*.*";
  for (const std::string& name : FindNames(pattern.c_str(), false))
    platform::removeFile((std::string(folder) + "\\" + name).c_str());
  ::rmdir(platform::hostPath(folder).c_str());
}

namespace {

SuspendedList* ListSuspendedGamesFor(Game& game, const char* exhibitionLabel, const char* leagueLabel) {
  game.OrgReader().Close();
  SuspendedList* list = new SuspendedList;
  std::string back = CurrentFolder();
  std::vector<std::string> damagedFolders;
  for (const std::string& folder : FindNames("GAME0???", true)) {
    char home[17] = {}, road[17] = {};
    int32_t type = -1;
    bool damaged = false;
    if (EnterFolder(folder)) {
      type = game.ReadGameSummary(0, home, road);
      damaged = type < 0 && !game.GetReadError().empty();
      game.OutReader().close();
      LeaveFolder(back);
    }
    if (type >= 0) {
      list->AddEntry(type == 0 ? exhibitionLabel : leagueLabel, road, home, folder.c_str());
    } else if (damaged) {
      // A damaged game copy may still be mended by hand: the folder stays,
      // listed as damaged so that it can also be deleted.
      mono.printf("%s: %s; the suspended game is kept, marked damaged\n", folder.c_str(), game.GetReadError().c_str());
      damagedFolders.push_back(folder);
    } else {
      DeleteSuspendedFolder(folder.c_str());
    }
  }
  // After the games that can be resumed.
  for (const std::string& folder : damagedFolders) list->AddDamaged(folder.c_str());
  return list;
}

}  // namespace

SuspendedList* ListSuspendedGames(const char* exhibitionLabel, const char* leagueLabel) {
  if (!CurrentGame) return new SuspendedList;
  return ListSuspendedGamesFor(*CurrentGame, exhibitionLabel, leagueLabel);
}

SuspendedList* Game::GetSuspendedList(const char* exhibitionLabel, const char* leagueLabel) {
  if (!suspended_) suspended_ = ListSuspendedGamesFor(*this, exhibitionLabel, leagueLabel);
  return suspended_;
}

const char* Game::GetSuspendedFolderName(SuspendedList* list, int index) {
  return list ? list->FolderName(index) : nullptr;
}

int32_t Game::RestoreSuspendedGame(int index) {
  const char* kept = GetSuspendedFolderName(suspended_, index);
  if (!kept || suspended_->IsDamaged(index)) return 0;
  std::string folder = kept;
  CloseReaders();
  // Every file is copied to a temporary name first; only when all are
  // there do they take their places and the folder go, so a copy that
  // fails keeps the suspended game whole.
  std::vector<std::string> copied;
  bool failed = false;
  for (const char* name : kSuspendedFiles) {
    std::string from = folder + "\\" + name;
    if (!Exists(from.c_str())) continue;
    std::string temp = std::string(name) + ".xxx";
    if (!copyFile(temp.c_str(), from.c_str())) {
      platform::removeFile(temp.c_str());
      failed = true;
      break;
    }
    copied.push_back(name);
  }
  for (const std::string& name : copied) {
    const std::string temp = name + ".xxx";
    if (failed)
      platform::removeFile(temp.c_str());
    else if (!updateFile(temp.c_str(), name.c_str()))
      failed = true;
  }
  if (failed) FatalError("Game", __LINE__, 5);
  DeleteSuspendedFolder(folder.c_str());
  return 1;
}

int32_t Game::ReadSuspendedSite(int index) {
  if (!GetSuspendedFolderName(suspended_, index)) return 0;
  ReadBFile file;
  if (!file.Open("game.org")) return 1;
  std::vector<uint8_t> bytes;
  std::string error;
  handoff::StdBlock site;
  if (handoff::ReadBlockPayload(file, handoff::kStdTag, 1, &bytes, &error) > 0 &&
      handoff::ReadStd(bytes.data(), bytes.size(), &site, &error)) {
    SiteStadiumValue = (int16_t)site.stadiumValue;
    SiteHomeLogo = site.homeLogo;
    SiteHomeTeamId = site.homeTeamId;
  }
  file.Close();
  return 1;
}

void Game::FindSuspendedLeagueGames(League* league) {
  orgReader_.Close();
  Kept kept = Keep();
  for (int8_t& f : suspendedFolders_) f = -1;
  SuspendedList* list = ListSuspendedGamesFor(*this, "E", "L");
  std::string back = CurrentFolder();
  for (int i = 0; i < list->Size(); ++i) {
    const char* folder = list->FolderName(i);
    if (!folder || !EnterFolder(folder)) continue;
    // Only a look: an exhibition's league is neither read nor deleted.
    scanning_ = 1;
    for (int n = 1; n <= kWeekGameSlots && Exists("game.org"); ++n) {
      if (LoadGameIn(n, 0, nullptr, nullptr) != 0 || leagueGameType_ != kRegularSeasonGame || !league ||
          !league->IsFile(scratchPath_, scratchName_))
        break;
      if (gameNumber_ >= 0 && gameNumber_ < kWeekGameSlots) suspendedFolders_[gameNumber_] = (int8_t)i;
    }
    scanning_ = 0;
    orgReader_.Close();
    LeaveFolder(back);
  }
  PutBack(kept);
  delete list;
}

int32_t Game::GetSuspendedFolder(int week, int gameNumber) const {
  if (week != week_ || gameNumber < 0 || gameNumber >= kWeekGameSlots) return -1;
  return suspendedFolders_[gameNumber];
}

// ---- remote commissioner ------------------------------------------------------------------

int32_t MergeRemoteResults() {
  FILE* org = my_fopen("game.org", "wb");
  FILE* out = my_fopen("game.out", "wb");
  if (!org || !out) {
    if (org) my_fclose(org);
    if (out) my_fclose(out);
    return 0;
  }
  int opened = 0;
  bool failed = false;
  for (const std::string& result : FindNames("game*.out", false)) {
    if (result.size() < 5 || result[4] == '.') continue;
    if (!platform::isPlainName(result.c_str())) continue;
    ++opened;
    std::string game = result.substr(0, result.find('.') + 1) + "in";
    if (!Exists(game.c_str()) || !AppendFile(org, game.c_str()) || !AppendFile(out, result.c_str())) {
      failed = true;
      break;
    }
  }
  my_fclose(org);
  my_fclose(out);
  return opened > 0 && !failed ? 1 : 0;
}

void DeleteRemoteFiles() {
  // The week files only: "game.in" itself is the live queue and stays.
  for (const std::string& name : FindNames("game*.in", false))
    if (name.size() > 4 && name[4] != '.') platform::removeFile(name.c_str());
  for (const std::string& name : FindNames("game*.out", false)) platform::removeFile(name.c_str());
  platform::removeFile("game.org");
}

// ---- taking played games in ------------------------------------------------------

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

}  // namespace

int32_t TakeInGameResults(const ResultsHooks* hooks) {
  if (!platform::fileExists("game.org")) return 0;
  BackupGameIn(1);
  // A result that cannot be taken in stops the intake before anything is
  // entered: game.org and game.out stay for the games to be entered again,
  // and no game of them counts as played.
  std::string refused;
  if (CheckGameOut(&refused) > 0) {
    CurrentGame->CloseReaders();
    std::string text = "These game results cannot be entered into the league:\n" + refused +
                       "The games stay unplayed; the result files are kept.";
    mono.printf("Results: %s\n", text.c_str());
    MyMessageBox(hwndApp, text.c_str(), "Results", MB_OK | MB_ICONEXCLAMATION);
    return -1;
  }
  Statfile* statistics = nullptr;
  League* league = nullptr;
  Team* home = nullptr;
  Team* road = nullptr;
  int32_t taken = 0;
  // The league's part of every game is one piece of work: a run stopped in
  // it finds the league as it was before the first game, and each game's
  // statistics say themselves that they are in. One checkpoint for the
  // week costs one set of links rather than one for each game.
  std::optional<LeagueCheckpoint> intake;
  for (int n = 1; CurrentGame->LoadGameIn(n, 1, nullptr, nullptr) == 0; ++n) {
    home = CurrentGame->GetTeam(0);
    road = CurrentGame->GetTeam(1);
    // Only league games have results to take in.
    if (CurrentGame->GetLeagueGameType() == kNotLeagueGame || !CurrentLeague) continue;
    if (n == 1 || league != CurrentLeague) {
      league = CurrentLeague;
      statistics = league->OpenStatfile(1);
      Schedule* schedule = league->GetSchedule();
      if (schedule) schedule->FindCurrentWeek();
      // The first result of a week starts the week's statistics afresh.
      if (schedule && !WeekBegun(*statistics, *schedule, CurrentGame->GetWeek())) {
        if (hooks && hooks->weekStarts) hooks->weekStarts();
        statistics->ClearSpan(0);
        league->SaveRosters();
      }
      league->LoadAllRosters();
      intake.reset();
      intake.emplace(*league);
    }
    // The results, the awards and the roster work of the intake go to the
    // game's league.
    LeagueWorkScope scope(league);
    Schedule* schedule = league->GetSchedule();
    const int week = CurrentGame->GetWeek(), number = CurrentGame->GetGameNumber();
    // A game the league holds a result of was taken in by a run that was cut
    // short: its statistics are in already.
    if (schedule && schedule->SelectGame(week, number) && !schedule->GetGameFlag(1)) continue;
    if (hooks && hooks->eachGame) hooks->eachGame(n, home, road);
    int playoffs = schedule && schedule->GetInfo(2, 0) >= schedule->GetInfo(3, 0) ? 1 : 0;
    // First the game's statistics with the note that they are in. Their
    // flush point comes before the intake's checkpoint ends: a run cut short
    // before it finds neither these statistics nor the league's part, one
    // cut short after it finds the notes and enters them no more. Without
    // that checkpoint each game's statistics have a flush point of their own.
    if (statistics && !statistics->HasGameTakenIn(week, number)) {
      if (ReadGameOut(n, statistics, playoffs, false) <= 0) {
        mono.printf("Results: no result for game %d: %s\n", n, ResultsError().c_str());
        continue;
      }
      statistics->NoteGameTakenIn(week, number);
      if (!intake->Active() && statistics->Flush() != 0)
        mono.printf("Results: the statistics of game %d cannot be written\n", n);
    }
    // Then the league's part, under the intake's checkpoint: the injuries
    // with the news and signings they bring, the result and the players.
    // The league file is written once, after the last game.
    int32_t periods = ReadGameOut(n, nullptr, playoffs);
    if (periods > 0) {
      RecordResult(*league, *CurrentGame, periods);
      ++taken;
      league->SavePlayers();
    } else {
      mono.printf("Results: no result for game %d: %s\n", n, ResultsError().c_str());
    }
  }
  if (statistics && intake && intake->Active() && statistics->Flush() != 0)
    mono.printf("Results: the statistics of the games cannot be written\n");
  // The files stay where they are: the front end reads them back and puts
  // them away once.
  CurrentGame->CloseReaders();
  if (league && league == CurrentLeague) {
    LeagueWorkScope scope(league);
    LeagueCheckpoint checkpoint(*league);
    league->CloseStatfile();
    league->SavePlayers();
    league->Save();
  }
  return taken;
}
