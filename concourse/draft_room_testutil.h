// The draft room's test fixture: the module with the quick-start league,
// every team computer-run, the default draft profiles in the working folder,
// and the helpers the draft room's tests share.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "draft_room.h"
#include "frontframe/display_routines.h"
#include "frontframe/report_pages.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/playerpool.h"
#include "league/random.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "season_office.h"

namespace drafttest {

class DraftFixture : public frontendtest::Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    OfficePanelState = -1;
    EnsureQuickStartLeague();
    for (Team* t : teams()) t->SetRosterLocked(0);
    namespace fs = std::filesystem;
    for (const char* name : {"training.dat", "DEFAULT0.DP", "DEFAULT1.DP", "DEFAULT2.DP", "DEFAULT3.DP",
                             "DEFAULT4.DP", "DEFAULT5.DP", "DEFAULT6.DP", "DEFAULT7.DP", "DEFAULT8.DP",
                             "DEFAULT9.DP"})
      fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + name, file(name), fs::copy_options::overwrite_existing);
    SeedRandom(7);
    DraftPoolFilter = 8;
  }
  void TearDown() override {
    if (DraftRoomData()) LeaveDraftRoom(false);
    LeaveSeasonOffice();
    OfficePanelState = -1;
    FreeScheduleScreenState();
    Concourse::TearDown();
  }
  std::vector<Team*> teams() {
    GenList<Team> list(0, 0);
    CurrentLeague->GetTeams(&list);
    return ElementsOf(&list);
  }
  // A fresh order of every team, round 1.
  void newOrder() {
    DraftOrder order;
    GenList<Team> list(0, 0);
    CurrentLeague->GetTeams(&list);
    order.Build(&list, CurrentLeague->GetSchedule());
    order.Reset();
    CurrentLeague->SaveDraftOrder(&order);
  }
  std::unique_ptr<DraftOrder> savedOrder() {
    return std::make_unique<DraftOrder>(CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  }
  // Plays the league's schedule to its end, each game won by its home side
  // or its road side at random.
  void playSeason() {
    Schedule* s = CurrentLeague->GetSchedule();
    ASSERT_NE(s, nullptr);
    for (int guard = 0; guard < 60 && CurrentLeague->GetStage() < 13; ++guard) {
      const int32_t week = s->FindCurrentWeek();
      if (week < 0) break;
      for (int g = 0, n = s->GetInfo(1, week); g < n; ++g) {
        if (!s->SelectGame(week, g) || !s->GetGameFlag(1)) continue;
        const bool home = RandomRange(0, 1) == 1;
        CurrentLeague->RecordGameResult(week, g, home ? 24 : 10, home ? 13 : 27, 0);
      }
    }
    ASSERT_EQ(CurrentLeague->GetStage(), 13);
    CurrentLeague->Save();
  }
  // The room opened at the stage, with a fresh order.
  void openAt(int stage, int seasons) {
    newOrder();
    CurrentLeague->Data()->stage = (uint8_t)stage;
    CurrentLeague->Data()->seasonsPlayed = (uint8_t)seasons;
    DraftRoom();
    ASSERT_NE(DraftRoomData(), nullptr);
  }
  // Runs the window's messages until the season office is back.
  bool runUntilOffice(DWORD most) {
    for (DWORD t = 0; t < most && DraftRoomData(); t += 100) frontendtest::pump(100);
    return DraftRoomData() == nullptr && head() == kSeasonOfficeScreen;
  }
  // The college class: a few players at every position.
  void collegeClass(int perPosition) {
    int16_t counts[15];
    for (auto& c : counts) c = (int16_t)perPosition;
    CurrentLeague->GenerateCollegePool(counts);
  }
  std::set<uint16_t> poolIds(int kind) {
    std::set<uint16_t> ids;
    PlayerPool* p = CurrentLeague->GetPlayerPool(kind, 0);
    for (RosPlayer* r : ElementsOf<RosPlayer>(p)) ids.insert(r->GetId());
    CurrentLeague->FreePlayerPool(kind);
    return ids;
  }
  std::set<uint16_t> rosterIds(Team* t) {
    std::set<uint16_t> ids;
    Roster* r = CurrentLeague->LoadRoster(t);
    for (int s = 0; r && s < kRosterSlots; ++s)
      if (r->Data()->slots[s].id) ids.insert(r->Data()->slots[s].id);
    return ids;
  }
  CListGadget* list(int requester, int gadget) { return static_cast<CListGadget*>(gadgetOf(requester, gadget)); }
};

}  // namespace drafttest
