// The season as a small state machine in the header's stage byte: the
// handler of each requested stage with its guard, the new season with its
// retirements, roster check, draft order, college pool and schedule, the
// weekly steps of a league game, the recording of results, and the
// completion of the computer's rosters.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "checkpoint.h"
#include "io/files.h"
#include "io/mono.h"
#include "vosk/host/host.h"
#include "league.h"
#include "paths.h"
#include "new_season_plan.h"
#include "player_ids.h"
#include "roster_management.h"
#include "schedule_templates.h"
#include "statfile.h"
#include "statistic.h"
#include "team_news.h"
#include "trades.h"
#include "win.h"

namespace {

template <class F>
void forTeams(League& league, F work) {
  for (Team* t : TeamsOf(league.TeamList())) work(t);
}

constexpr int16_t kRankTypes[7] = {133, 132, 200, 201, 141, 131, 136};
constexpr int kRankFields[7] = {1, 1, 1, 1, 0, 1, 1};

}  // namespace

int16_t League::DoStage(int stage) {
  LeagueWorkScope scope(this);
  // A stage is done whole or not at all: the new season saves the players,
  // the pools, the news and the league file, and a run stopped between two
  // of them would otherwise end the season twice. Its retirements are drawn
  // again when it is done again, so the hall of fame they decide in the
  // statistics goes back with it.
  LeagueCheckpoint checkpoint(*this, stage == 0);
  const uint8_t before = d_->stage;
  stageMessage_.clear();
  switch (stage) {
    case 0: StageNewSeason(); break;
    case 1: StageOpenFirstDraft(); break;
    case 2: StageFinishFirstDraft(); break;
    case 3: StageCloseFirstDraft(); break;
    case 4: StageOpenSecondDraft(); break;
    case 5: StageFinishSecondDraft(); break;
    case 6: StageCloseSecondDraft(); break;
    case 7: StageCompleteTraining(); break;
    case 8: StageEndPreSeason(); break;
    case 9: StageRegularSeason(); break;
    case 10: StageWeekGameSetUp(); break;
    case 11: StageEleven(); break;
    case 12: StagePlayoffs(); break;
    case 13: EndOfSeason(); break;
    default: break;
  }
  if (d_->stage != before) Save();
  return d_->stage == stage ? 1 : 0;
}

// ---- the stages --------------------------------------------------------------------------

void League::StageOpenFirstDraft() {
  if (d_->stage == 0 || d_->stage == 2) d_->stage = 1;
}

void League::StageFinishFirstDraft() {
  if (d_->stage == 1) d_->stage = 2;
}

void League::StageCloseFirstDraft() {
  if (d_->stage != 1) return;
  d_->stage = 3;
  GetPlayerPool(0, 0);
  GetPlayerPool(1, 0);
  MoveCollegeToFreeAgents();
  d_->collegePool->Save(path_, fileName_);
  d_->freeAgents->Save(path_, fileName_);
}

void League::StageOpenSecondDraft() {
  if (d_->stage < 6) d_->stage = 4;
}

void League::StageFinishSecondDraft() {
  if (d_->stage == 4) d_->stage = 5;
}

void League::StageCloseSecondDraft() {
  if (d_->stage == 4) d_->stage = 6;
}

void League::StageCompleteTraining() {
  if (d_->stage < 6) return;
  forTeams(*this, [&](Team* t) {
    if (LoadRoster(t)) t->UpdateRoster(1, 0);
  });
  bool complete = true;
  forTeams(*this, [&](Team* t) {
    if (!t->TrainingIsComplete()) complete = false;
  });
  if (complete) d_->stage = 7;
}

void League::StageEndPreSeason() {
  if (d_->stage != 7) return;
  d_->stage = 8;
  if (Statfile* stats = OpenStatfile(0)) {
    stats->ClearSpan(1);
    CloseStatfile();
  }
  forTeams(*this, [&](Team* t) {
    LoadRoster(t);
    t->ApplyTraining();
  });
  SavePlayers();
  ReleaseAllRosters();
  if (d_->freeAgents) {
    d_->freeAgents->TrainPlayers();
    d_->freeAgents->Save(path_, fileName_);
  }
}

void League::StageRegularSeason() {
  d_->stage = 9;
  if (d_->schedule) d_->schedule->FindCurrentWeek();
}

void League::StageWeekGameSetUp() { d_->stage = 10; }

// Only the byte.
void League::StageEleven() { d_->stage = 11; }

void League::StagePlayoffs() {
  d_->stage = 12;
  if (d_->schedule) d_->schedule->BuildPlayoffWeek(d_->sizeIndex);
}

// ---- the new season ----------------------------------------------------------------------
//
// Everything that can refuse the season (the roster check, the player ids
// of the college class) runs first, in memory; only then is anything
// saved. A season that cannot get its college class leaves the league as
// it was; a roster check that fails keeps the season's end (retirements
// and all) and sets stage 14, from which the season is asked for again.

void League::StageNewSeason() {
  if (d_->stage < 13) return;
  NewSeasonKept kept;
  kept.stage = d_->stage;
  kept.seasonsPlayed = d_->seasonsPlayed;
  kept.scheduleTemplate = d_->scheduleTemplate;
  kept.nextPlayerId = d_->nextPlayerId;
  forTeams(*this, [&](Team* t) {
    if (Roster* r = t->GetRoster()) kept.rosters.emplace_back(r, *r->Data());
  });
  const bool career = d_->leagueType == 0;
  const bool endOfSeason = d_->stage == 13;
  const bool agentsWereLoaded = d_->freeAgents != nullptr;

  // In memory: the season gone ends, and the rosters are checked.
  if (endOfSeason) {
    // The count is one byte in the file: past 255 it stays there, since a
    // count gone round to 0 would make the league a new one again (its first
    // common draft, its settings open to change).
    if (d_->seasonsPlayed < 255) ++d_->seasonsPlayed;
    if (career) RetireInMemory();
  }
  bool checked = true, rearranged = false;
  if (d_->stage != 15) {
    checked = RosterCheckInMemory(&rearranged);
    d_->scheduleTemplate = -1;
  }
  std::unique_ptr<CollegeClassPlan> college;
  if (checked && career) {
    college = PlanCollegeClass();
    if (college->ids->Available() < college->needed) {
      UndoNewSeason(kept);
      char text[300];
      std::snprintf(text, sizeof text,
                    "The new season cannot start: its college class needs %d player numbers and only %d are "
                    "left.\nNothing of the league was changed.",
                    (int)college->needed, (int)college->ids->Available());
      StageRefused(text);
      return;
    }
  }

  // Nothing can fail from here on: what was done in memory is saved. Once
  // the season's end is saved the league says so (stage 14, from which the
  // season is asked for again without ending it twice), so that a run
  // stopped before the new season is saved never retires anyone again.
  if (endOfSeason && career) SaveRetirements();
  d_->saveEnabled = 1;
  if (endOfSeason) {
    d_->stage = 14;
    Save();
  } else if (rearranged) {
    Save();
  }
  if (d_->freeAgents) d_->freeAgents->Save(path_, fileName_);
  if (!checked) {
    if (!agentsWereLoaded) FreePlayerPool(1);
    ReleaseAllRosters();
    d_->stage = 14;
    return;
  }
  if (career) {
    // The free agents of the season gone go; the college class fills the
    // league up to its population.
    char path[600];
    FileName(path, ".pyf");
    platform::removeFile(path);
    FreePlayerPool(1);
    GenerateCollegeClass(*college);
    SavePlayers();
    ClosePlayerFile();
    LoadRoster(nullptr);
  }
  if (!agentsWereLoaded) FreePlayerPool(1);
  ReleaseAllRosters();

  if (d_->sizeIndex == 4) d_->scheduleTemplate = 0;
  if (d_->sizeIndex > 3 && d_->sizeIndex != 5 && d_->scheduleTemplate == -1) {
    d_->stage = 15;
    return;
  }
  if (career) {
    ComputeRecords(0);
    GenList<Team> sorted(0, 0);
    GetTeams(&sorted);
    SortTeams(&sorted, 1);
    DraftOrder order;
    order.Build(&sorted, d_->schedule);
    SaveDraftOrder(&order);
  }
  d_->stage = 0;
  if (d_->sizeIndex == 5) d_->scheduleTemplate = 0;
  bool rebuilt = false;
  if (d_->sizeIndex == 5 && d_->seasonsPlayed > 0) {
    NumberTeamsForSchedule();
    char path[600];
    FileName(path, ".lge");
    if (CreateSchedule(path) == 1) {
      char folder[260], name[256];
      std::snprintf(folder, sizeof folder, "%s", path_);
      std::snprintf(name, sizeof name, "%s", fileName_);
      ReadLeague(folder, name, 1);
      rebuilt = true;
    }
  }
  if (!rebuilt) ResetSchedule(d_->scheduleTemplate);
  ComputeRecords(1);
  if (Statfile* stats = OpenStatfile(0)) {
    if (career) StoreStatisticRanks(*stats);
    stats->ClearSpan(0);
    DeleteGameTapes();
    if (d_->leagueType == 1) {
      stats->ClearSpan(1);
      stats->ClearSpan(2);
    }
    CloseStatfile();
  }
}

void League::RetireInMemory() {
  FreeAgentPool* agents = static_cast<FreeAgentPool*>(GetPlayerPool(1, 0));
  if (agents) {
    agents->AgePlayers();
    agents->RetirePlayers();
  }
  forTeams(*this, [&](Team* t) {
    if (Roster* r = LoadRoster(t)) r->AgePlayers();
  });
  // The players who retire are kept aside, as they were on their last
  // day, until the news records them.
  forTeams(*this, [&](Team* t) {
    if (Roster* r = LoadRoster(t)) r->RetireForSeason(nullptr, &retiring_);
  });
}

void League::SaveRetirements() {
  SavePlayers();
  if (PlayerRdWr* file = d_->playerFile)
    for (auto& [team, player] : retiring_) player->WriteBack(*file);
  if (d_->freeAgents) d_->freeAgents->Save(path_, fileName_);
  TeamNews news(path_, fileName_, 0);
  DeleteTeamNewsFile(path_, fileName_);
  // Each retirement is news, and puts the player up for the hall of fame:
  // he is still found among the retiring while that is decided.
  for (auto& [team, player] : retiring_) {
    Statistic* hall = news.AddRetirement(team, player->GetId());
    delete hall;
  }
  news.Save(path_, fileName_);
  ForgetRetiring();
}

void League::ForgetRetiring() {
  for (auto& entry : retiring_) delete entry.second;
  retiring_.clear();
}

bool League::RosterCheckInMemory(bool* rearranged) {
  GetPlayerPool(1, 0);
  d_->saveEnabled = 0;
  bool ok = true;
  *rearranged = false;
  forTeams(*this, [&](Team* t) {
    Roster* r = LoadRoster(t);
    if (!r) return;
    if (t->UpdateRoster(0, 0)) *rearranged = true;
    if (r->CountInjuredReserve() != 0) ok = false;
  });
  return ok;
}

std::unique_ptr<League::CollegeClassPlan> League::PlanCollegeClass() {
  auto plan = std::make_unique<CollegeClassPlan>();
  CountPlayersByPosition(plan->counts, false);
  // The draws in their order: the name generator's start, the favoured
  // position, the class row.
  plan->names = std::make_unique<NamePool>();
  PlanCollegeDraws(plan->counts, &plan->favoured, plan->perPosition);
  for (int32_t n : plan->perPosition) plan->needed += n;
  // The retiring go into the news. The free agents of the season gone are
  // dropped with their file: their ids are free for the class, like those
  // of players retired for good.
  std::set<uint16_t> held;
  for (auto& entry : retiring_) held.insert(entry.second->GetId());
  std::vector<uint16_t> free = ReusablePlayerIds(*this, held, false);
  plan->ids = std::make_unique<PlayerIds>(std::move(free), d_->nextPlayerId);
  return plan;
}

void League::UndoNewSeason(const NewSeasonKept& kept) {
  ForgetRetiring();
  // What memory holds of the season's end goes: the aged players and pool
  // are read again from their files, which nothing has changed.
  FreePoolPositionLists();
  FreePlayerPool(1);
  FreePlayerPool(0);
  ReleaseAllRosters();
  for (auto& [roster, data] : kept.rosters) {
    RosterData& d = *roster->Data();
    for (int i = 0; i < kRosterSlots; ++i) {
      d.slots[i].id = data.slots[i].id;
      d.slots[i].number = data.slots[i].number;
    }
    std::memcpy(d.needRanks, data.needRanks, sizeof d.needRanks);
    std::memcpy(d.training, data.training, sizeof d.training);
    d.cached = nullptr;
  }
  d_->stage = kept.stage;
  d_->seasonsPlayed = kept.seasonsPlayed;
  d_->scheduleTemplate = kept.scheduleTemplate;
  d_->nextPlayerId = kept.nextPlayerId;
  d_->saveEnabled = 1;
}

void League::StageRefused(const char* text) {
  stageMessage_ = text;
  mono.printf("%s\n", text);
  MyMessageBox(hwndApp, text, "New Season", MB_OK | MB_ICONEXCLAMATION);
}

void League::StoreStatisticRanks(Statfile& stats) {
  std::vector<Team*> teams = TeamsOf(teams_);
  const size_t n = teams.size();
  std::vector<std::vector<int32_t>> values(n, std::vector<int32_t>(7, 0));
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 7; ++k) {
      Statistic* s = stats.GetStatistic(kRankTypes[k], (int16_t)teams[i]->GetId());
      values[i][(size_t)k] = s ? s->GetField(kRankFields[k]) : 0;
      delete s;
    }
  std::vector<std::vector<int32_t>> places(n, std::vector<int32_t>(7, 0));
  for (int k = 0; k < 7; ++k) {
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    // Highest first; equal values keep the list order.
    for (size_t i = 1; i < n; ++i)
      for (size_t j = i; j > 0 && values[order[j]][(size_t)k] > values[order[j - 1]][(size_t)k]; --j)
        std::swap(order[j], order[j - 1]);
    for (size_t place = 0; place < n; ++place) places[order[place]][(size_t)k] = (int32_t)place;
  }
  for (size_t i = 0; i < n; ++i) {
    if (LoadRoster(teams[i])) teams[i]->AdjustNeedRanks(places[i].data());
  }
}

void League::NumberTeamsForSchedule() {
  ComputeRecords(0);
  uint8_t running = 1;
  for (int c = 0; c < 2; ++c)
    for (int d = 0; d < 3; ++d) {
      GenList<Team> division(0, 0);
      GetDivisionTeams(&division, c, d);
      SortTeams(&division, 1);
      for (Team* t : TeamsOf(division)) t->SetRunningNumber(running++);
    }
  Save();
}

void League::EndOfSeason() {
  d_->stage = 13;
  Schedule* s = d_->schedule;
  if (s) {
    int last = s->GetInfo(0, 0) - 1;
    if (s->SelectGame(last, 0)) {
      int p0 = s->GetGameSide(1, 0), p1 = s->GetGameSide(1, 1);
      int champion = p0 > p1 ? 0 : 1;
      Team* c = s->GetGameTeam(champion);
      Team* r = s->GetGameTeam(1 - champion);
      ChampionHistory::Append(path_, fileName_, c ? c->GetCity() : "", (uint8_t)(champion ? p1 : p0),
                              r ? r->GetCity() : "", (uint8_t)(champion ? p0 : p1));
      FreeChampions();
    }
  }
  LoadAllRosters();
  forTeams(*this, [&](Team* t) { t->ClearInjuries(d_->leagueType == 1 ? 1 : 0); });
  SavePlayers();
  ReleaseAllRosters();
}

void League::RecordGameResult(int week, int game, uint8_t points0, uint8_t points1, uint8_t overtime) {
  Schedule* s = d_->schedule;
  if (!s) return;
  int32_t before = s->FindCurrentWeek();
  s->SetResult(week, game, points0, points1, overtime);
  // The standings held are those before the result: they are counted again
  // now, so that the next sort or look at a record sees it.
  ComputeRecords(1);
  int32_t now = s->FindCurrentWeek();
  if (now < 0) {
    LeagueWorkScope scope(this);
    EndOfSeason();
    return;
  }
  if (now != before) {
    ComputeRecords(0);
    if (now >= s->GetInfo(3, 0)) {
      d_->stage = 12;
      s->BuildPlayoffWeek(d_->sizeIndex);
    }
  }
}

void League::StartWeekGame(Team* home, Team* road) {
  if (d_->stage < 10) DoStage(10);
  Schedule* s = d_->schedule;
  if (!s) return;
  int32_t week = s->FindCurrentWeek();
  bool anyResult = false;
  for (int g = 0, n = s->GetInfo(1, week); g < n; ++g)
    if (s->SelectGame(week, g) && !s->GetGameFlag(1)) anyResult = true;
  if (!d_->weeklyUpdatesDone && !anyResult && week >= 0) {
    d_->weeklyUpdatesDone = 1;
    DeleteGameTapes();
    ResetWeeklyNews();
    forTeams(*this, [&](Team* t) {
      if (s->FindTeamGame(t->GetId(), week) != kNoGame) return;
      LoadRoster(t);
      t->RecoverInjuries();
    });
  }
  const bool twice = s->GetInfo(3, 0) == 17 && week == s->GetInfo(0, 0) - 1;
  for (Team* t : {home, road}) {
    if (!t) continue;
    LoadRoster(t);
    t->RecoverInjuries();
    if (twice) t->RecoverInjuries();
  }
}

void League::FillRosterFromPool(Team* team) {
  if (!LoadRoster(team)) return;
  // Each pass signs one player into an open slot (making a pool player
  // when there is none).
  SignFromPool(team, 3, kRosterSlots, true);
  team->ReleaseRosterPlayers();
}

int16_t League::SignFromPool(Team* team, int mode, int most, bool untilComplete) {
  Roster* r = team ? team->GetRoster() : nullptr;
  if (!r || !CurrentRosterLeague) return 0;
  LeagueWorkScope scope(this);
  int16_t signed_ = 0;
  // The bound guards a choice that would keep naming a list the pool
  // never satisfies.
  for (int pass = 0; pass < most && !(untilComplete && r->IsComplete()); ++pass) {
    const int32_t s = team->PickFromPool(positionLists_, mode);
    if (s < 0 || s >= kPoolPositionLists || !positionLists_[s] || positionLists_[s]->start() != kListOk) break;
    // The best of the list is his; he leaves the list as he leaves the pool.
    RosPlayer* best = positionLists_[s]->linkout();
    RosPlayer* release = r->GetReleaseCandidate(1);
    const uint16_t in[3] = {best->GetId(), 0, 0};
    const uint16_t out[3] = {release ? release->GetId() : (uint16_t)0, 0, 0};
    CurrentRosterLeague->DoTrade(0, in, (int16_t)team->GetId(), out, 1);
    r->ClearCachedSlot();
    ++signed_;
  }
  return signed_;
}

int16_t League::CompleteCpuRosters() {
  if (d_->stage < 9 || d_->stage > 12) return 1;
  LeagueWorkScope scope(this);
  LeagueCheckpoint checkpoint(*this);
  // The work is one under its checkpoint: the league is saved once at its
  // end rather than after each signing.
  const uint8_t saving = d_->saveEnabled;
  d_->saveEnabled = 0;
  bool signed_ = false;
  int16_t result = 1;
  GenList<Team> order(0, 0);
  GetTeams(&order);
  if (d_->stage < 12) SortTeams(&order, 1);
  Schedule* s = d_->schedule;
  int32_t week = s ? s->FindCurrentWeek() : -1;
  if (week >= 0) {
    std::vector<Team*> teams = TeamsOf(order);
    for (auto it = teams.rbegin(); it != teams.rend(); ++it) {
      Team* t = *it;
      uint16_t g = s->FindTeamGame(t->GetId(), week);
      if (g == kNoGame || !s->SelectGame(week, g) || !s->GetGameFlag(1)) continue;
      LoadRoster(t);
      if (t->RosterIsComplete()) continue;
      if (t->GetRosterLocked()) {
        result = 0;
        continue;
      }
      GetPlayerPool(1, 1);
      FillRosterFromPool(t);
      signed_ = true;
    }
  }
  d_->saveEnabled = saving;
  if (signed_) Save();
  if (d_->freeAgents) {
    d_->freeAgents->Save(path_, fileName_);
    FreePoolPositionLists();
    FreePlayerPool(1);
  }
  return result;
}

void League::FillAllRosters() {
  LeagueWorkScope scope(this);
  LeagueCheckpoint checkpoint(*this);
  GetPlayerPool(1, 1);
  GenList<Team> order(0, 0);
  GetTeams(&order);
  SortTeams(&order, 1);
  std::vector<Team*> teams = TeamsOf(order);
  for (auto it = teams.rbegin(); it != teams.rend(); ++it) {
    Team* t = *it;
    uint8_t locked = t->GetRosterLocked();
    t->SetRosterLocked(0);
    LoadRoster(t);
    if (!t->RosterIsComplete()) FillRosterFromPool(t);
    t->SetRosterLocked(locked);
  }
  FreePoolPositionLists();
  if (d_->freeAgents) d_->freeAgents->Save(path_, fileName_);
  FreePlayerPool(1);
  Save();
}

int32_t League::CutRostersToFreeAgency(int draftOrder, void (*progress)(const char* city)) {
  LeagueWorkScope scope(this);
  LeagueCheckpoint checkpoint(*this);
  FreeAgentPool* agents = static_cast<FreeAgentPool*>(GetPlayerPool(1, 0));
  if (!agents) return 0;
  int32_t stayed = 0;
  forTeams(*this, [&](Team* t) {
    Roster* r = LoadRoster(t);
    if (progress) progress(t->GetCity());
    if (r) stayed += r->TakeAllPlayers(*agents);
  });
  if (stayed) {
    // Players the pool had no room for stay where they were.
    char text[200];
    std::snprintf(text, sizeof text,
                  "The free agent pool is full: %d players stay on their rosters.", (int)stayed);
    stageMessage_ = text;
    mono.printf("%s\n", text);
    MyMessageBox(hwndApp, text, "Free Agency", MB_OK | MB_ICONEXCLAMATION);
  }
  agents->Save(path_, fileName_);
  FreePoolPositionLists();
  FreePlayerPool(1);
  if (d_->schedule) d_->schedule->ResetCurrentWeek();
  d_->stage = 4;
  Save();
  ReleaseAllRosters();
  if (draftOrder) {
    GenList<Team> teams(0, 0);
    GetTeams(&teams);
    DraftOrder order;
    order.Build(&teams, nullptr);
    order.Reset();
    SaveDraftOrder(&order);
  }
  return stayed;
}

void League::DeleteGameTapes() {
  // Every file of the league's base name in "TAPES\GAME", the name taken
  // as it is (never as a pattern).
  for (const std::string& path : GameTapeFiles()) ::unlink(path.c_str());
}

void League::ResetWeeklyNews() { DeleteTeamNewsFile(path_, fileName_); }
