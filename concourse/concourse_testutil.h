// The front end's test fixture: a working folder with the shipped leagues,
// the module's state as a fresh load has it, and clicks on gadgets by
// number through the window procedure.
#pragma once

#include <gtest/gtest.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontframe/frame.h"
#include "frontframe/frame_testutil.h"
#include "frontframe/display_routines.h"
#include "front_end.h"
#include "vosk/startup/display.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "io/playerfile.h"
#include "league/team.h"
#include "league/trades.h"
#include "screens.h"
#include "setup_screens.h"
#include "twoplayer/multiplayer.h"

namespace frontendtest {

class Concourse : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    copyLeagues();
    GlueApp.SetCmdLine(nullptr);
    GlueApp.SetShell(0);
    GlueApp.SetExitFlag(0);
    firstTimeInShell = true;
    fChangeModes = 0;
    fAppActive = 1;
    ModuleExitCode = 0;
    RemoteSettings = RemoteSettingsRecord{};
    SeasonCount = 0;
    SimulateSeasons = 0;
  }
  void TearDown() override {
    ModuleStepWatcher = nullptr;
    FreeMainMenuEffects();
    FreeLeagueMenuEffects();
    FreeSetupEffects();
    FreeControllerSetup();
    DeleteGameSetup();
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)MainWndProc);
    AMultiPlayer.SetStatus(0);
    fExitting = 0;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    ModuleShutdown(0);
    delete CurrentGame;
    CurrentGame = nullptr;
    FrontEnd::TearDown();
  }
  // The module as its entry leaves it, for the screens.
  void enter() {
    EnterModule();
  }
  // Takes the queue's messages; true when the module was asked to end.
  bool endAsked() {
    bool asked = false;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QX_MODULE_EXIT) {
        asked = true;
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    return asked;
  }
  int head() const { return GetHeadRequester() ? GetHeadRequester()->getId() : 0; }
  CRequester* top() const { return GetHeadRequester() ? GetHeadRequester()->getPrevious() : nullptr; }
  void click(int requester, int gadget) {
    CRequester* r = GetHeadRequester()->findRequester((int16_t)requester);
    ASSERT_NE(r, nullptr) << requester;
    CGadget* g = r->findGadget((int16_t)gadget);
    ASSERT_NE(g, nullptr) << gadget;
    POINT c = g->getWindowCenter();
    LeagueWndProc(hwndApp, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
    LeagueWndProc(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
  }
  size_t boxes() const { return platform::headless::messageBoxes().size(); }
  // The module's objects and a game, with the front end's window procedure.
  // A league of the working folder whose teams of the given ids have full
  // rosters; an edited one's teams are no longer the shipped ones.
  void makeLeague(const char* name, int sizeIndex, const std::vector<int>& complete, int type = 0,
                  bool edited = false) {
    leaguetest::LeagueShape shape;
    shape.sizeIndex = sizeIndex;
    shape.type = type;
    shape.withSchedule = type != 2;
    leaguetest::writeLeague(dir_, name, shape);
    League l(dir_.c_str(), name, 1);
    for (int id : complete) {
      Roster* r = l.GetTeam(id)->GetRoster();
      for (int s = 0; s < kFirstInactiveSlot; ++s) {
        const uint16_t player = (uint16_t)(1000 + s + 60 * id);
        r->Data()->slots[s].id = player;
        // The player file holds every player a roster names.
        RosPlayer p;
        p.SetId(player);
        p.WriteBack(*l.GetPlayerFile());
      }
    }
    if (edited) l.SetBuiltInTeams(0);
    l.Save();
  }
  // A league of the test maker as the current one: sizes 0-2 have one
  // conference, 3 and up two. Players 100 to 100 + count - 1 in its file,
  // named "First<id> Last<id>" at position id mod 15.
  void madeLeague(int sizeIndex, int players = 12) {
    makeLeague("MADE", sizeIndex, {});
    {
      PlayerRdWr file;
      ASSERT_TRUE(file.Open(this->file("MADE.pyr").c_str()));
      for (int id = 100; id < 100 + players; ++id) {
        RosPlayer p;
        p.SetId((uint16_t)id);
        p.SetFirstName(("First" + std::to_string(id)).c_str());
        p.SetLastName(("Last" + std::to_string(id)).c_str());
        p.SetPosition(id % 15);
        p.WriteBack(file);
      }
      file.Close();
    }
    {
      // Players 100-103 on team 1, 104-107 on team 2, in their first slots.
      League l(dir_.c_str(), "MADE", 1);
      for (int t = 0; t < 2; ++t) {
        Roster* r = l.GetTeam(t + 1)->GetRoster();
        for (int s = 0; s < 4; ++s) r->Data()->slots[s].id = (uint16_t)(100 + 4 * t + s);
      }
      l.Save();
    }
    FreeScheduleScreenState();
    delete CurrentLeague;
    CurrentLeague = new League(dir_.c_str(), "MADE", 1);
  }
  Statfile* stats() { return CurrentLeague->OpenStatfile(0); }
  // A player of the game (key 1 on) or of the week (key 99) record.
  void playerOfGame(int key, int player, int team, int opponent) {
    StatisticPOG s;
    s.value[0] = 10;
    s.value[1] = (int16_t)player;
    s.value[2] = (int16_t)team;
    s.value[3] = (int16_t)opponent;
    stats()->Add(s, 15, (int16_t)key);
  }
  // The module as its first entry leaves it without "-ch": no season run.
  void startModule() {
    GlueApp.SetNumSeasons(0);
    GlueApp.SetSimSeason(false);
    ModuleStartup();
    CurrentGame = new Game;
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
  }
  // The current league's teams in its order.
  static std::vector<Team*> teams() {
    std::vector<Team*> out;
    GenList<Team> list(0, 0);
    CurrentLeague->GetTeams(&list);
    if (list.start() == kListOk) do
        out.push_back(list.get());
      while (list.fwd() == kListOk);
    return out;
  }
  // The module as its first entry leaves it (no season count), on the
  // quick-start league with every team run by the computer.
  void startOnQuickStartLeague() {
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    for (Team* t : teams()) t->SetControl(0);
  }
  // The shipped quick-start league as it ships, read again as the current
  // one, without pending trades and with every team run by the computer.
  void freshQuickStartLeague() {
    FreeScheduleScreenState();
    TradeList none;
    SaveTradeList(&none, CurrentLeague->GetPath(), CurrentLeague->GetFileName());
    delete CurrentLeague;
    CurrentLeague = nullptr;
    copyLeagues();
    EnsureQuickStartLeague();
    for (Team* t : teams()) t->SetControl(0);
  }
  CRequester* requester(int number) const { return GetHeadRequester()->findRequester((int16_t)number); }
  CGadget* gadgetOf(int number, int gadget) const {
    CRequester* r = requester(number);
    return r ? r->findAnyGadget((int16_t)gadget) : nullptr;
  }
  std::string textOf(int number, int gadget) const {
    char buf[256] = {};
    if (CGadget* g = gadgetOf(number, gadget)) g->getString(buf);
    return buf;
  }
};

// The player's injury as the league's record holds it: time, description
// and kind.
inline void SetPlayerInjury(RosPlayer* p, uint16_t time, int8_t description, int8_t kind) {
  uint8_t* b = p->Data()->bytes;
  b[playerdata::kInjury] = (uint8_t)time;
  b[playerdata::kInjury + 1] = (uint8_t)(time >> 8);
  b[playerdata::kInjuryText] = (uint8_t)description;
  b[playerdata::kInjuryKind] = (uint8_t)kind;
}

// The row of a chooser's entries whose file name starts with the prefix,
// case ignored; -1 when none.
template <class Entries>
int rowOfFile(Entries& rows, const char* prefix) {
  for (int i = 0; i < rows.size(); ++i) {
    rows.setpos((int16_t)(i + 1));
    if (::strncasecmp(rows.get()->GetName(), prefix, std::strlen(prefix)) == 0) return i;
  }
  return -1;
}

}  // namespace frontendtest
