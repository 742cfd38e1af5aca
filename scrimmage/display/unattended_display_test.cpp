/*
 * Plays and stages games on a headless screen and checks what the display shows. The fixture opens
 * the screen and the requester files, and gameIn builds a set-up from two league clubs. One test
 * lets a whole game drive the display through WatchedFrame's callbacks; others write the situation
 * by hand, call the drawing functions and read texts, visibility, palettes or whole frames back.
 * The gadget helpers look at the head requester, so they see what is really loaded and not the
 * display's own record.
 */
#include "unattended_display.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <cstring>
#include <string>
#include <vector>

#include "frontframe/screens.h"
#include "golden/golden.h"
#include "vosk/host/host.h"
#include "league/league.h"
#include "league/logo_cells.h"
#include "league/team.h"
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/sim/headless_services.h"
#include "shipped_folder.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"

namespace {

using namespace simdisplay;

CGadget* gadget(int16_t n) {
  CRequester* r = GetHeadRequester();
  return r ? r->findAnyGadget(n) : nullptr;
}
bool shown(int16_t n) { return gadget(n) && !gadget(n)->isHidden(); }
// Only a gadget that reports itself as bool is cast and asked for its text; a missing one, another
// kind or a null text gives an empty string, so a failed lookup shows up as a mismatch.
std::string textOf(int16_t n) {
  CGadget* g = gadget(n);
  const char* t = g && g->isBool() ? static_cast<CBoolGadget*>(g)->text() : nullptr;
  return t ? t : "";
}

// The window's messages for ms of virtual time: the display's effect timers
// step as they do between the plays of a game.
void pump(DWORD ms) {
  // The sleep at the end of each round moves the virtual time on, and the queue is emptied before
  // it. Without the sleep the loop would never reach its end time.
  const DWORD until = GetTickCount() + ms;
  MSG m;
  while (GetTickCount() < until) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(10);
  }
}

// The headless game with its display: each play call updates it, and the
// frames a fan would look at are compared as they are shown.
class WatchedFrame : public sim::HeadlessFrameServices {
 public:
  // Runs at each play call. The update comes first, so that the samples below see the board as
  // drawn for this play, and the two flags take each sample only once.
  void ShowUnattendedDisplay() override {
    sim::GameDriver& g = driver();
    UpdateSimulationDisplay(g);
    ++updates;
    if (!kickoff && SimulationDisplayOpen() && g.situation.playKind == sim::kPlayKickoff) {
      kickoff = true;
      // Counted at the first kickoff only, when the quarter light and one possession animation
      // should be the two timers running.
      kickoffTimers = RunningEffectTimers();
    }
    if (!third && g.situation.quarter == 2 && g.situation.playKind == sim::kPlayScrimmage) {
      third = true;
      for (int16_t column : {31, 30}) thirdColumns += shown(column);
      // The last column weighs 10, so the sum tells the cases apart: 2 means both earlier columns
      // and not this one, while 12 would mean all three.
      thirdColumns += shown(29) ? 10 : 0;
    }
  }
  void EndOfGame() override {
    sim::GameDriver& g = driver();
    ShowSimulationEndOfGame(g);
    // The texts are copied before the base class ends the game, so the checks after RunGame do not
    // depend on what is still open by then.
    endText = textOf(kSituation);
    team0Total = textOf(kTeam0Total);
    team1Total = textOf(kTeam1Total);
    HeadlessFrameServices::EndOfGame();
  }
  bool kickoff = false, third = false;
  int kickoffTimers = 0, thirdColumns = 0, updates = 0;
  std::string endText, team0Total, team1Total;
};

class UnattendedDisplay : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    golden::OpenTestScreen();
    fSWCursorOn = 0;
    fReqFXOn = 1;
    // The requester system is set up after the screen and before its files are opened.
    CRequester::init();
    OpenRequesterFiles();
  }
  void TearDown() override {
    // The display goes first, while the requester files it was loaded from are still open.
    CloseSimulationDisplay();
    CloseRequesterFiles();
    ShippedFolder::TearDown();
  }
  // The set-up of a game between two clubs of the full league, with their
  // helmet cells and the home club's stadium.
  sim::GameIn gameIn(int home, int road, bool clubHelmets) {
    const handoff::LdiBlock* none = nullptr;
    // The set-up is written to a file and read back, so the tests start from what a game would
    // really be given.
    EXPECT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", home}, {"ROSTA97", road}, 0, none));
    sim::GameIn in;
    std::string error;
    EXPECT_TRUE(sim::ReadGameIn("game.in", &in, &error)) << error;
    League league(dir_.c_str(), "ROSTA97", 1);
    // Team 0 is the road club and team 1 the home club, so the indexes must follow this order.
    const int ids[2] = {road, home};
    for (int t = 0; t < 2; ++t) {
      Team* club = league.GetTeam(ids[t]);
      // Cell 0 stands for no cell of the club's own and leads to the generic helmet.
      in.setup.team[t].helmetCell = clubHelmets ? (uint8_t)logocells::LogoCell(club->GetLogo()) : 0;
    }
    std::snprintf(in.setup.stadiumName, sizeof in.setup.stadiumName, "%s Stadium", league.GetTeam(home)->GetCity());
    return in;
  }
};

TEST_F(UnattendedDisplay, AWholeGameAsAFanSeesIt) {
  sim::GameIn in = gameIn(3, 7, true);
  WatchedFrame frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  std::string error;
  ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, &error)) << error;
  // Opened after the game has begun, since it reads the set-up from the driver, and before
  // RunGame, whose first kickoff is sampled with the display open.
  OpenSimulationDisplay(g);
  ASSERT_TRUE(SimulationDisplayOpen());
  EXPECT_EQ(GetHeadRequester()->getId(), kSimulationDisplay);
  const sim::GameDriver::GameEnd end = g.RunGame();
  EXPECT_EQ(end.nextModule, 7);
  EXPECT_TRUE(frame.kickoff);
  EXPECT_TRUE(frame.third);
  // The first quarter's light and the possession animation of the team
  // with the ball run; later the second and third quarters' columns show,
  // the fourth's not yet.
  EXPECT_EQ(frame.kickoffTimers, 2);
  EXPECT_EQ(frame.thirdColumns, 2);
  EXPECT_EQ(frame.endText, "End of Game");
  // The totals shown at the end are compared with the driver's, so the last score must have
  // reached the board.
  EXPECT_EQ(frame.team0Total, std::to_string(g.situation.Team(0).total));
  EXPECT_EQ(frame.team1Total, std::to_string(g.situation.Team(1).total));
  CloseSimulationDisplay();
  // The count looks at the timer slots, so 0 shows that closing emptied or stopped them all.
  EXPECT_EQ(RunningEffectTimers(), 0);
  EXPECT_FALSE(SimulationDisplayOpen());
}

// The frames a fan sees at a kickoff, in the third quarter and at the end,
// from situations set here (the game's own flow is the test above).
TEST_F(UnattendedDisplay, GoldenFramesAtAKickoffInTheThirdQuarterAndAtTheEnd) {
  sim::GameIn in = gameIn(3, 7, true);
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  std::string error;
  ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, &error)) << error;
  OpenSimulationDisplay(g);
  sim::GameSituation& s = g.situation;
  // Team 0 owns the negative half and team 1 the positive one; the side named in the situation
  // line follows from this.
  s.Team(0).direction = 1;
  s.Team(1).direction = 0;
  auto set = [&](uint8_t quarter, int16_t clock, int32_t kind, int offence, uint8_t down, int16_t spot,
                 int16_t series, std::initializer_list<int> team0, std::initializer_list<int> team1,
                 uint8_t timeouts0, uint8_t timeouts1) {
    s.quarter = quarter;
    // Set also stops the clock, so the time in the frame cannot run on while messages are pumped.
    s.gameClock.Set(clock);
    s.playKind = kind;
    s.offence = offence;
    s.defence = 1 - offence;
    s.down = down;
    s.ballSpot = spot;
    s.seriesStart = series;
    const std::initializer_list<int>* points[2] = {&team0, &team1};
    for (int t = 0; t < 2; ++t) {
      int q = 0, total = 0;
      for (int p : *points[t]) {
        s.Team(t).points[q++] = (uint8_t)p;
        total += p;
      }
      // Quarters not given are cleared, so points from the situation before do not stay, and the
      // total is summed from the same list and cannot disagree with the columns.
      for (; q < sim::kPeriodEntries; ++q) s.Team(t).points[q] = 0;
      s.Team(t).total = (int16_t)total;
    }
    s.Team(0).timeouts = timeouts0;
    s.Team(1).timeouts = timeouts1;
  };
  set(0, 900, sim::kPlayKickoff, 1, 0, -2700, 0, {}, {}, 3, 3);
  UpdateSimulationDisplay(g);
  // Long enough for about three steps of the 100 ms effect timers, so the frame is compared with
  // the animations under way.
  pump(350);
  EXPECT_TRUE(golden::PresentedFrameMatches("unattended_display_kickoff"));
  set(2, 452, sim::kPlayScrimmage, 0, 2, 1350, 900, {7, 3}, {0, 10, 7}, 2, 1);
  // The board jumps from the first quarter straight to the third: the loop puts the first light
  // out, passes the second, which never ran, and starts the third.
  UpdateSimulationDisplay(g);
  pump(350);
  EXPECT_TRUE(golden::PresentedFrameMatches("unattended_display_third_quarter"));
  // Spot 1350 is 15 yards past midfield, hence the 35 on team 1's side. The series began at 900,
  // so 10 yards from there end at 1800, 450 units or 5 yards ahead.
  EXPECT_EQ(SituationLine(g), "Third down and 5 yards to go from the " + std::string(in.setup.team[1].name) + " 35");
  set(3, 0, sim::kPlayScrimmage, 1, 0, -900, -900, {7, 3, 0, 14}, {0, 10, 7, 10}, 0, 2);
  UpdateSimulationDisplay(g);
  ShowSimulationEndOfGame(g);
  pump(350);
  EXPECT_TRUE(golden::PresentedFrameMatches("unattended_display_end_of_game"));
  // 7 + 3 + 0 + 14 for team 0, and 0 + 10 + 7 + 10 for team 1 below.
  EXPECT_EQ(textOf(kTeam0Total), "24");
  EXPECT_EQ(textOf(kTeam1Total), "27");
}

TEST_F(UnattendedDisplay, TheBoardFromTheGameItShows) {
  sim::GameIn in = gameIn(3, 7, false);
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  std::string error;
  ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, &error)) << error;
  OpenSimulationDisplay(g);
  // Names in capitals, the helmets shown (the generic one without a cell).
  std::string name = in.setup.team[1].name;
  // The cast matters for characters above 127, which as negative values are outside what toupper
  // accepts.
  for (char& c : name) c = (char)std::toupper((unsigned char)c);
  EXPECT_EQ(textOf(kTeam1Name), name);
  EXPECT_EQ(textOf(kTeam1Row), name);
  EXPECT_EQ(gadget(kTeam1Name)->getFont(), 2);
  EXPECT_EQ(gadget(kTeam1Row)->getFont(), 13);
  EXPECT_EQ(textOf(kStadium), std::string(in.setup.stadiumName));
  // The same limit as in the opening code: over 9 characters the smaller of the two choices is not
  // taken from the name but from its length, so either club's stadium passes.
  EXPECT_EQ(gadget(kStadium)->getFont(), std::strlen(in.setup.stadiumName) > 9 ? 13 : 2);
  for (int16_t n : {kTeam1Helmet, kTeam0Helmet, kBoard, kTablePanel, kTeam1Name, kTeam0Name, kStadium, kTitle})
    EXPECT_TRUE(shown(n)) << n;
  // Time-out lights, the situation line, both possession gadgets, the fourth quarter's points and
  // the later columns all wait for an update, and none has run yet.
  for (int16_t n : {1, 2, 3, 7, 8, 14, 15, 21, 29, 30, 31})
    EXPECT_FALSE(shown(n)) << n;
  sim::GameSituation& s = g.situation;
  struct Case {
    uint8_t quarter;
    const char* text;
  } quarters[] = {{0, "QTR 1"}, {3, "QTR 4"}, {4, "OT"}, {5, "OT 1"}, {6, "OT 2"}};
  for (const Case& c : quarters) {
    s.quarter = c.quarter;
    DrawSimulationScoreboard(g);
    EXPECT_EQ(textOf(kQuarter), c.text);
  }
  // Time-out lights: lit for those left; above 3 nothing changes.
  for (int n : {3, 1, 0, 2}) {
    // The teams get different numbers in each round, 3 against 0 or 1 against 2, so lights wired
    // to the wrong team would show.
    ShowTimeoutLights(n, 0);
    ShowTimeoutLights(3 - n, 1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(shown((int16_t)(13 - k)), k < n) << n << " " << k;
      EXPECT_EQ(shown((int16_t)(6 - k)), k >= n) << n << " " << k;
      EXPECT_EQ(shown((int16_t)(10 - k)), k < 3 - n) << n << " " << k;
    }
  }
  ShowTimeoutLights(5, 0);
  // The loop ended with 2 for team 0, so 13 and 12 are lit and 11 is not; the call with 5 must
  // leave just that.
  EXPECT_TRUE(shown(13) && shown(12) && !shown(11));
  // The clock.
  s.gameClock.Set(754);
  DrawSimulationScoreboard(g);
  // 754 seconds are 12 times 60 and 34 over.
  EXPECT_EQ(textOf(kClock), "12:34");
  // The ball's animation follows the team with it.
  s.offence = 0;
  ShowPossession(g);
  EXPECT_TRUE(shown(kPossessionTeam0));
  EXPECT_FALSE(shown(kPossessionTeam1));
  s.offence = 1;
  // The second call covers the change of sides, where the other team's gadget has to be hidden
  // again after having been shown.
  ShowPossession(g);
  EXPECT_TRUE(shown(kPossessionTeam1));
  EXPECT_FALSE(shown(kPossessionTeam0));
}

TEST_F(UnattendedDisplay, TheSituationLine) {
  sim::GameIn in = gameIn(3, 7, false);
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  std::string error;
  ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, &error)) << error;
  // No display is opened in this test: the line is made from the situation and the team names
  // alone.
  sim::GameSituation& s = g.situation;
  const std::string team0 = in.setup.team[0].name, team1 = in.setup.team[1].name;
  s.Team(0).direction = 1;  // team 0 defends the -y goal
  s.Team(1).direction = 0;
  s.offence = 0;
  s.defence = 1;
  struct Case {
    int32_t kind;
    uint8_t down;
    int16_t spot;  // the ball's y
    int16_t seriesStart;
    std::string text;
  } cases[] = {
      {sim::kPlayTry, 0, 4320, 0, "Point after attempt"},
      {sim::kPlayKickoff, 0, -2700, 0, "Kicking off from the 20"},
      {sim::kPlayFreeKick, 0, -4500 + 1800, 0, "Punting from the 20"},
      {sim::kPlayScrimmage, 0, -2700, -2700, "First down and 10 yards to go from the " + team0 + " 20"},
      {sim::kPlayScrimmage, 2, 3510, 2700, "Third down and 1 yards to go from the " + team1 + " 11"},
      {sim::kPlayScrimmage, 1, 0, -450, "Second down and 5 yards to go from the 50"},
      {sim::kPlayScrimmage, 3, 4410, 4000, "Fourth down and goal to go from the " + team1 + " 1"},
      {sim::kPlayScrimmage, 0, 4500, 4500, "First down and goal to go from the " + team1 + " 1"},
  };
  for (const Case& c : cases) {
    // All four fields are set for each case, so no case depends on the one before it. With 90
    // units to a yard, spot 3510 is 39 yards from midfield and so the 11, and a series from 2700
    // needs 3600, 90 units or 1 yard more. Spot 4500 is the goal line itself, which is written as
    // the 1.
    s.playKind = c.kind;
    s.down = c.down;
    s.ballSpot = c.spot;
    s.seriesStart = c.seriesStart;
    EXPECT_EQ(SituationLine(g), c.text) << c.spot;
  }
}

TEST_F(UnattendedDisplay, HelmetsOfTheClubsOrTheGenericOneInTheSidesColours) {
  sim::GameIn in = gameIn(3, 7, true);
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  sim::GameDriver g(frame, presentation);
  std::string error;
  ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 5, in.firstHalfPlans, &error)) << error;
  OpenSimulationDisplay(g);
  // Team 1's own cell from the first side's archive.
  CBOABitmap* b = gadget(kTeam1Helmet)->getBitmap(0);
  ASSERT_NE(b, nullptr);
  // The first archive serves slot 0, which is team 1, and the second serves team 0.
  EXPECT_STREQ(b->GetFilename(), "HELMAG0");
  EXPECT_STREQ(gadget(kTeam0Helmet)->getBitmap(0)->GetFilename(), "HELMAG1");
  CBOAFile f;
  ASSERT_TRUE(f.open("HELMAG0"));
  // A fresh copy of the cell is loaded from the archive to compare with what the gadget holds.
  // Only the pixels are compared, not the palette.
  VOZ_CELL* own = f.LoadCellNum(in.setup.team[1].helmetCell, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(std::memcmp(VozCellPixels(own), VozCellPixels(b->GetCellPtr()), (size_t)own->width * own->height), 0);
  // The copy belongs to this test, apart from the one in the gadget, and is freed before the
  // archive is closed.
  VozFreeCell(own);
  f.close();
  // The generic helmet: the four ramps of each side from its colour groups
  // 0, 1, 2 and 1.
  SideColours colours[2];
  // The formula gives each team, group and component its own value, for example 56 for team 1,
  // group 2, component 1, so a swapped team or group cannot pass unnoticed.
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 3; ++k)
      for (int m = 0; m < 3; ++m) colours[t].group[k][m] = (uint8_t)(10 + 20 * k + m + 5 * t);
  // The club cells are taken away so that the second opening has to paint the generic helmet. It
  // needs no close before it, since opening closes the old display.
  g.setup.team[0].helmetCell = 0;
  g.setup.team[1].helmetCell = 0;
  OpenSimulationDisplay(g, colours);
  for (int slot = 0; slot < 2; ++slot) {
    const int team = slot == 0 ? 1 : 0;
    CBOABitmap* h = gadget(slot == 0 ? kTeam1Helmet : kTeam0Helmet)->getBitmap(0);
    const VOZ_RGB* pal = VozCellPalette(h->GetCellPtr());
    ASSERT_NE(pal, nullptr);
    for (const logocells::ColourRamp& r : kHelmetRamps[slot]) {
      // Both ends of a ramp belong to it, hence the 1 added.
      const int n = r.last - r.first + 1;
      for (int i = 0; i < n; ++i) {
        const logocells::RampRgb want = logocells::RampEntry(colours[team].group[r.colour], i, n);
        const VOZ_RGB& got = pal[r.first + i];
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << slot << " entry " << r.first + i;
        // The requester palette has to carry the same entry as the cell's own, or the helmet would
        // be drawn in other colours than it was painted in.
        EXPECT_EQ(CRequester::getPalette()[r.first + i].r, want.r);
      }
    }
  }
  // Fixed numbers hold the ranges in place: 182 to 208 for slot 0 and 214 to 240 for slot 1. They
  // do not overlap, so both helmets keep their colours in one palette.
  EXPECT_EQ(kHelmetRamps[0][0].first, 182);
  EXPECT_EQ(kHelmetRamps[0][3].last, 208);
  EXPECT_EQ(kHelmetRamps[1][0].first, 214);
  EXPECT_EQ(kHelmetRamps[1][3].last, 240);
}

// The pre-game screen's panels: helmets from the same archives, texts in
// capitals and the records.
TEST_F(UnattendedDisplay, ThePreGamePanels) {
  CRequester* r = LoadRequester(kLoadScreen, 700, nullptr, nullptr, nullptr);
  ASSERT_NE(r, nullptr);
  SideColours grey;
  EXPECT_TRUE(ShowTeamHelmet(r->findAnyGadget(16), 5, 0, grey));
  EXPECT_TRUE(ShowTeamHelmet(r->findAnyGadget(15), kHelmetAllStarRoad, 1, grey));
  EXPECT_STREQ(r->findAnyGadget(16)->getBitmap(0)->GetFilename(), "HELMAG0");
  EXPECT_STREQ(r->findAnyGadget(15)->getBitmap(0)->GetFilename(), "HELMAG1");
  // A cell that is not there must give false, which is what the display goes by to keep a helmet
  // hidden.
  EXPECT_FALSE(ShowTeamHelmet(r->findAnyGadget(15), 34, 1, grey)) << "no such cell";
  EXPECT_FALSE(ShowTeamHelmet(r->findAnyGadget(12), 5, 0, grey)) << "a text gadget has no picture";
  ShowTeamName(r->findAnyGadget(12), "Harbor City Marauders of the Bay");
  // The name is put in capitals and cut after 19 characters.
  EXPECT_EQ(static_cast<CBoolGadget*>(r->findAnyGadget(12))->text(), std::string("HARBOR CITY MARAUDE"));
  ShowTeamNickname(r->findAnyGadget(13), "Marauders");
  EXPECT_EQ(r->findAnyGadget(13)->getFont(), 5);
  struct Case {
    // Ties appear only when there are some, and a win count of -1 is shown as 0-0.
    int w, l, t;
    const char* text;
  } records[] = {{10, 6, 0, "10-6"}, {9, 6, 1, "9-6-1"}, {-1, 0, 0, "0-0"}, {0, 0, 0, "0-0"}};
  for (const Case& c : records) {
    ShowTeamRecord(r->findAnyGadget(14), c.w, c.l, c.t);
    EXPECT_EQ(static_cast<CBoolGadget*>(r->findAnyGadget(14))->text(), std::string(c.text));
    EXPECT_EQ(r->findAnyGadget(14)->getFont(), 2);
  }
  ShowStadiumText(r->findAnyGadget(4), "Harbor Field");
  EXPECT_EQ(r->findAnyGadget(4)->getFont(), 14);
  // The archives were opened by ShowTeamHelmet without a simulation display, and
  // CloseSimulationDisplay closes them only when it has a screen, so the test does it here.
  CloseHelmetArchives();
}

}  // namespace
