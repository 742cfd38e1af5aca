// Whole seasons of the quick-start league in one process, stage by stage as
// the season office and the week screen run them: the new season, the
// college draft and the second draft in the draft room on its clock, the
// training camp, and every week (the computer's rosters completed, each
// game begun and decided by the fast simulation's game code, its result
// recorded, the week-end signings and trades). After each stage the
// league's files are read back as a fresh program would and checked; the
// test and the soak share it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "draft_room_testutil.h"
#include "fastsim.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "league/draft_order.h"
#include "league/playerpool.h"
#include "league/team.h"
#include "team_ratings.h"

namespace seasoncycle {

struct LeagueSize {
  int onRosters = 0, freeAgents = 0, college = 0;
  int nextPlayerId = 0, playerFileIds = 0;
};

// The ids a pool file's block lists as the file has them (the reader
// mends a pool against the rosters: the check must see what is on disk).
// False when there is no file.
inline bool PoolFileIds(const std::string& path, std::vector<uint16_t>* ids, int* listed) {
  ReadBFile f;
  if (!f.Open(path.c_str())) return false;
  uint8_t head[2] = {};
  *listed = -2;
  if (f.Find("PPD:", 1) < 0 || !f.Read(head, 2)) return true;
  *listed = head[0] | head[1] << 8;
  for (int i = 0; i < *listed; ++i) {
    uint8_t b[2];
    if (!f.Read(b, 2)) break;
    ids->push_back((uint16_t)(b[0] | b[1] << 8));
  }
  return true;
}

// What is wrong with the league's files, one line each (none when all is
// well): a player in two places, a roster that is not legal, pools whose
// files and readers disagree, a record against its games.
// The teams in mustPlay are to take the field now: their rosters complete.
inline std::vector<std::string> CheckLeagueFiles(const std::string& folder, const std::string& name,
                                                 const std::set<int>& mustPlay, LeagueSize* size = nullptr) {
  std::vector<std::string> out;
  League back(folder.c_str(), name.c_str(), 1);
  std::map<uint16_t, std::string> owner;
  auto own = [&](uint16_t id, const std::string& where) {
    auto [at, fresh] = owner.emplace(id, where);
    if (!fresh) out.push_back("player " + std::to_string(id) + " is in " + at->second + " and in " + where);
  };
  back.LoadRoster(nullptr);
  const int fileIds = back.GetPlayerFile()->GetMaxId();
  LeagueSize s;
  s.nextPlayerId = back.Data()->nextPlayerId;
  s.playerFileIds = fileIds;
  for (Team* t : TeamsOf(back.TeamList())) {
    Roster* r = back.LoadRoster(t);
    if (!r) {
      out.push_back(std::string(t->GetCity()) + " has no roster");
      continue;
    }
    std::set<uint16_t> mine;
    for (int slot = 0; slot < kRosterSlots; ++slot) {
      const uint16_t id = r->Data()->slots[slot].id;
      if (!id) continue;
      if (id >= fileIds) out.push_back(std::string(t->GetCity()) + " names player " + std::to_string(id) +
                                       " past the player file");
      if (!mine.insert(id).second) continue;
      own(id, std::string("the roster of ") + t->GetCity());
      ++s.onRosters;
    }
    if (mustPlay.count(t->GetId()) && !r->IsComplete())
      out.push_back(std::string(t->GetCity()) + "'s roster is not complete");
    if (r->CountInjuredReserve() > kRosterSlots - kFirstInjuredSlot)
      out.push_back(std::string(t->GetCity()) + " has too many on injured reserve");
  }
  for (int kind : {1, 0}) {
    const char* ext = kind ? ".pyf" : ".pyc";
    const std::string where = kind ? "the free agents" : "the college pool";
    char path[600];
    makeFileName(path, folder.c_str(), name.c_str(), ext);
    std::vector<uint16_t> ids;
    int listed = -1;
    const bool present = PoolFileIds(path, &ids, &listed);
    PlayerPool* pool = back.GetPlayerPool(kind, 0);
    const int read = pool ? pool->size() : 0;
    if (present && listed != read)
      out.push_back(where + ": the file lists " + std::to_string(listed) + " and reads as " + std::to_string(read));
    std::set<uint16_t> seen;
    for (uint16_t id : ids) {
      if (!seen.insert(id).second) {
        out.push_back(where + " hold player " + std::to_string(id) + " twice");
        continue;
      }
      own(id, where);
    }
    (kind ? s.freeAgents : s.college) = (int)seen.size();
    back.FreePlayerPool(kind);
  }
  for (const auto& [id, where] : owner)
    if (id >= s.nextPlayerId) out.push_back("player " + std::to_string(id) + " in " + where +
                                            " is past the league's next id");
  // The records count the regular season's games.
  if (Schedule* sch = back.GetSchedule()) {
    std::map<int, int> games;
    for (int w = 0; w < sch->GetInfo(3, 0); ++w)
      for (int g = 0; g < sch->GetInfo(1, w); ++g)
        if (sch->SelectGame(w, g) && !sch->GetGameFlag(1))
          for (int side = 0; side < 2; ++side) ++games[sch->GetGameSide(0, side)];
    back.ComputeRecords(1);
    for (Team* t : TeamsOf(back.TeamList()))
      if (t->GetWins() + t->GetLosses() + t->GetTies() != games[t->GetId()])
        out.push_back(std::string(t->GetCity()) + "'s record is " + std::to_string(t->GetWins()) + "-" +
                      std::to_string(t->GetLosses()) + "-" + std::to_string(t->GetTies()) + " against " +
                      std::to_string(games[t->GetId()]) + " games");
  }
  back.ReleaseAllRosters();
  if (size) *size = s;
  return out;
}

class SeasonCycle : public drafttest::DraftFixture {
 protected:
  // Called after every stage with its name and what the check found.
  std::function<void(const std::string& stage, const std::vector<std::string>& found)> afterStage =
      [](const std::string& stage, const std::vector<std::string>& found) {
        for (const std::string& f : found) ADD_FAILURE() << stage << ": " << f;
      };
  LeagueSize size;
  int season = 0;

  void check(const std::string& stage, const std::set<int>& mustPlay = {}) {
    const std::vector<std::string> found =
        CheckLeagueFiles(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), mustPlay, &size);
    afterStage("season " + std::to_string(season) + ", " + stage, found);
  }

  // The new season's step, as its panel's button gives it.
  void newSeason() {
    ++season;
    SeasonOffice();
    ASSERT_EQ(OfficePanel()->getId(), kNewSeasonPanel);
    click(kNewSeasonPanel, 1);
    ASSERT_EQ(CurrentLeague->GetStage(), 0) << CurrentLeague->StageMessage();
    check("new season");
  }
  // A draft on the clock from its panel to the office.
  void draft(int panel, int button, int stageAfter, const char* name) {
    ASSERT_EQ(OfficePanel()->getId(), panel);
    click(panel, button);
    ASSERT_EQ(head(), kDraftRoomScreen);
    click(kDraftBoardPopup, 1);
    ASSERT_TRUE(runUntilOffice(100 * 20000));
    ASSERT_EQ(CurrentLeague->GetStage(), stageAfter);
    check(name);
  }
  void camp() {
    ASSERT_EQ(OfficePanel()->getId(), kCampPanel);
    click(kCampPanel, 3);
    ASSERT_EQ(CurrentLeague->GetStage(), 9);
    LeaveSeasonOffice();
    check("training camp");
  }
  // A week of the fast simulation: false when the season is over.
  bool playWeek() {
    Schedule* s = CurrentLeague->GetSchedule();
    const int32_t week = s ? s->FindCurrentWeek() : -1;
    if (week < 0 || CurrentLeague->GetStage() >= 13) return false;
    // The week screen completes the computer's rosters before the week:
    // every team that plays then has a whole roster (the shipped league
    // locks none).
    EXPECT_EQ(CurrentLeague->CompleteCpuRosters(), 1);
    std::vector<int> games;
    std::set<int> playing;
    for (int g = 0, n = s->GetInfo(1, week); g < n; ++g)
      if (s->SelectGame(week, g) && s->GetGameFlag(1)) {
        games.push_back(g);
        for (int side = 0; side < 2; ++side) playing.insert(s->GetGameSide(0, side));
      }
    check("week " + std::to_string(week + 1) + " rosters completed", playing);
    std::vector<std::pair<int, int>> sides;
    for (int g : games) {
      s->SelectGame(week, g);
      Team* home = s->GetGameTeam(0);
      Team* road = s->GetGameTeam(1);
      CurrentLeague->StartWeekGame(home, road);
      sides.emplace_back(home ? home->GetId() : 0, road ? road->GetId() : 0);
    }
    CurrentLeague->ReleaseAllRosters();
    CurrentLeague->SavePlayers();
    for (size_t k = 0; k < games.size(); ++k) {
      int points[2] = {0, 0};
      uint8_t overtime = 0;
      auto game = std::make_unique<fastsim::FastGame>();
      bool read = true;
      for (int side = 0; side < 2; ++side) {
        std::string error;
        const int id = side ? sides[k].second : sides[k].first;
        read = fastsim::loadTeamRatings(id, CurrentLeague->GetPath(), base().c_str(), game->team[side], &error) && read;
        EXPECT_TRUE(read) << error;
      }
      if (read) {
        for (fastsim::TeamBlock& t : game->team) fastsim::pickBallCarriers(t);
        fastsim::clearGame(*game);
        fastsim::simulateGame(*game);
        for (int side = 0; side < 2; ++side)
          for (uint8_t p : game->team[side].periods) points[side] += p;
        fastsim::freeStats(*game);
      }
      // A game ends with a winner in overtime.
      if (points[0] == points[1]) {
        points[0] += 3;
        overtime = 1;
      }
      CurrentLeague->RecordGameResult(week, games[k], (uint8_t)std::min(points[0], 255),
                                      (uint8_t)std::min(points[1], 255), overtime);
    }
    CurrentLeague->Save();
    check("week " + std::to_string(week + 1) + " played");
    if (CurrentLeague->GetStage() >= 13) return false;
    // The week-end moves of the computer's teams.
    CurrentLeague->LoadAllRosters();
    CurrentLeague->RunComputerTransactions(nullptr);
    check("week " + std::to_string(week + 1) + " signings and trades");
    return true;
  }
  void playToChampion() {
    for (int guard = 0; guard < 60 && playWeek(); ++guard) {
      if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_EQ(CurrentLeague->GetStage(), 13);
  }
  // A whole season from its new season to its champion.
  void wholeSeason() {
    newSeason();
    if (HasFatalFailure()) return;
    draft(kCollegeDraftPanel, 16, 4, "college draft");
    if (HasFatalFailure()) return;
    draft(kSecondDraftPanel, 19, 6, "second draft");
    if (HasFatalFailure()) return;
    camp();
    if (HasFatalFailure()) return;
    playToChampion();
  }
  std::string base() const {
    std::string b = CurrentLeague->GetFileName();
    if (size_t dot = b.find('.'); dot != std::string::npos) b.resize(dot);
    return b;
  }
};

}  // namespace seasoncycle
