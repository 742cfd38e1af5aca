// The play-calling screen in-process: a game between two clubs of the
// shipped league set by hand, the screen drawn, clicked and stepped.
#include "playsel_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fonts.h"
#include "frame_services.h"
#include "kit_test_support.h"
#include "playsel_test_support.h"
#include "scrimmage/base/frame/random.h"
#include "requester_kit.h"
#include "scrimmage/base/frame/sound.h"
#include "sound/test_util.h"
#include "sound/waves.h"
#include "scrimmage/base/frame/shapes.h"
#include "tt_script.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/play_ref.h"
#include "tests/shipped/shipped_copy.h"

using namespace kittest;

namespace {

// A play file of eleven players, each one box before the snap and one
// after it with the commands given.
struct Cmd {
  uint8_t code;
  std::vector<int16_t> args;
};
struct Rec {
  uint8_t role;
  uint16_t position;
  int16_t x, y;
  std::vector<Cmd> after;
};
std::string playFile(uint8_t side, const std::vector<Rec>& recs) {
  std::vector<uint8_t> p(25, 0);
  p[22] = side;
  auto u16 = [&](int v) {
    p.push_back((uint8_t)(v & 0xFF));
    p.push_back((uint8_t)((v >> 8) & 0xFF));
  };
  for (size_t i = 0; i < recs.size(); ++i) {
    const Rec& r = recs[i];
    p[2 * i] = (uint8_t)(p.size() & 0xFF);
    p[2 * i + 1] = (uint8_t)(p.size() >> 8);
    p.push_back(0);
    p.push_back(r.role);
    u16(r.position);
    for (int chain = 0; chain < 2; ++chain) {
      u16(1);
      u16(r.x);
      u16(r.y);
      const std::vector<Cmd> none;
      const std::vector<Cmd>& cmds = chain ? r.after : none;
      u16((int)cmds.size());
      for (const Cmd& c : cmds) {
        p.push_back(c.code);
        p.push_back((uint8_t)c.args.size());
        for (int16_t a : c.args) u16(a);
      }
    }
  }
  std::string f = "P95:";
  const uint32_t n = (uint32_t)p.size();
  for (int k = 0; k < 4; ++k) f.push_back((char)((n >> (8 * k)) & 0xFF));
  f.append(p.begin(), p.end());
  return f;
}

TEST(PlaySelLayouts, TheShippedLayoutSetAndItsRefusals) {
  const std::string path = std::string(RIDGEBACK_DATA_DIR) + "/playsel.box";
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(4096);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  ASSERT_EQ(bytes.size(), 2704u);
  PlaySelLayouts l;
  ASSERT_TRUE(ParsePlaySelLayouts(bytes.data(), bytes.size(), &l));
  EXPECT_EQ(l.board->count(), 53);
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(l.panel[t]->count(), 95);
    ASSERT_EQ(l.links[t].size(), 380u);
    // The diagram cells are wide enough for columns 3-146 and tall enough
    // for row 75 and the name under it.
    for (int k = 0; k < 4; ++k) {
      const BoxRegion& c = l.panel[t]->regions[(size_t)(19 + k)];
      EXPECT_GE(c.width, 150);
      EXPECT_GE(c.height, 100);
    }
    // The buttons lead to the cells below or above them.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(l.links[t][(size_t)(6 + k) * 4 + (t == 0 ? 3 : 2)], 19 + k);
  }
  // A byte more or less, or a neighbour outside the panel, is refused.
  EXPECT_FALSE(ParsePlaySelLayouts(bytes.data(), bytes.size() - 1, &l));
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(ParsePlaySelLayouts(longer.data(), longer.size(), &l));
  std::vector<uint8_t> bad = bytes;
  bad[bad.size() - 1] = 95;
  EXPECT_FALSE(ParsePlaySelLayouts(bad.data(), bad.size(), &l));
}

TEST(PlaySelDiagram, MapToDiagramOnTheCornersAndTheLine) {
  struct {
    int x, y, px, py;
  } cases[] = {
      {-2400, 0, 3, 75}, {2400, 0, 146, 75}, {0, 0, 75, 75},          {-2400, 2250, 3, 0},
      {2400, -2250, 146, 150}, {0, 15, 75, 74}, {0, -15, 75, 76},   {0, 14, 75, 75},
  };
  for (const auto& c : cases) {
    int x = c.x, y = c.y;
    MapToDiagram(&x, &y);
    EXPECT_EQ(x, c.px) << c.x << "," << c.y;
    EXPECT_EQ(y, c.py) << c.x << "," << c.y;
  }
}

TEST_F(PlaySelScreenTest, TheScreenInDiagramView) {
  openAndDraw(sim::kListRegular);
  EXPECT_EQ(CountShapes(PlaySel().shapes), 54);
  EXPECT_TRUE(golden("playsel_diagrams", 0, 0, 640, 480));
}

TEST_F(PlaySelScreenTest, TheScreenInListView) {
  g().setup.team[0].playCalling = sim::kLevelAdvanced;
  g().setup.team[0].playListDisplay = 2;
  openAndDraw(sim::kListRegular);
  EXPECT_TRUE(g().calls[0].flags & sim::PlayCallRecord::kListView);
  EXPECT_TRUE(golden("playsel_list", 0, 0, 640, 300));
}

// Every shipped club's nickname fits the quarter table's name cells in the
// font they are drawn in, and ends before the first quarter's points.
TEST_F(PlaySelScreenTest, EveryShippedNicknameFitsTheQuarterTable) {
  openAndDraw(sim::kListRegular);
  std::ifstream in(std::string(RIDGEBACK_SOURCE_DIR) + "/data/leagues/teams.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> nicknames;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find('|'), b = line.find('|', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    nicknames.push_back(line.substr(a + 1, b - a - 1));
  }
  ASSERT_GE(nicknames.size(), 30u);
  ASSERT_TRUE(UseFontSlot(MediumFontSlot()));
  for (int t = 0; t < 2; ++t) {
    const BoxRegion cell = boardRect(2 + t), points = boardRect(6 + 17 * t);
    EXPECT_LE(cell.x + cell.width, points.x);
    for (const std::string& n : nicknames) EXPECT_LE(StringWidth(n.c_str()), cell.width) << n;
  }
}

TEST_F(PlaySelScreenTest, FourthDownOpensTheSpecialTeamsList) {
  // Outside field-goal range: the punt page; inside it the field goal's.
  g().situation.down = 3;
  openAndDraw(sim::kListRegular);
  for (int t = 0; t < 2; ++t) {
    EXPECT_TRUE(g().calls[t].flags & sim::PlayCallRecord::kSpecialShown);
    EXPECT_EQ(g().calls[t].page, 1) << t;
  }
  EXPECT_TRUE(golden("playsel_kicking_list", 0, 0, 640, 180));
  ClosePlaySelScreen(false);
  g().situation.ballSpot = 2700;
  openAndDraw(sim::kListRegular);
  for (int t = 0; t < 2; ++t) EXPECT_EQ(g().calls[t].page, 0) << t;
}

// On fourth down the person's panel opens on the special-teams list, whose
// twelve positions fill three pages; the page buttons and the second
// button page through all sixteen. The later pages show empty cells and
// call nothing.
TEST_F(PlaySelScreenTest, PagesPastTheSpecialTeamsListShowNoPlays) {
  g().situation.down = 3;
  openAndDraw(sim::kListRegular);
  g().select.activeTeam = 0;
  ActiveSide = 0;
  BoxLayout* l = PlaySel().layouts.panel[0].get();
  ASSERT_TRUE(g().calls[0].flags & sim::PlayCallRecord::kSpecialShown);
  const sim::PlayRef* called = g().personnel[0].calledPlay;
  std::vector<std::vector<uint8_t>> cells(16);
  for (int page = 0; page < 16; ++page) {
    SCOPED_TRACE(page);
    BoxSelectRegion(l, page < 8 ? 11 + page : 15 + page);
    ASSERT_NO_THROW(PageButtonClicked(kRegionPressed));
    EXPECT_EQ(g().calls[0].page, page);
    for (int k = 0; k < 4; ++k) {
      const std::vector<uint8_t> c = crop(rect(0, 19 + k));
      cells[page].insert(cells[page].end(), c.begin(), c.end());
    }
    if (page < 3) continue;
    BoxSelectRegion(l, 19);
    ASSERT_NO_THROW(EXPECT_EQ(PlayCellClicked(kRegionPressed), 0));
    EXPECT_EQ(g().personnel[0].calledPlay, called);
  }
  EXPECT_NE(cells[0], cells[3]);
  for (int page = 4; page < 16; ++page) EXPECT_EQ(cells[page], cells[3]) << page;
  // The second button with up on the first page goes round to the last.
  SetPage(0);
  ASSERT_NO_THROW(SetPage(g().calls[0].page - 1));
  EXPECT_EQ(g().calls[0].page, 15);
}

TEST_F(PlaySelScreenTest, TheSuggestionIsOutlined) {
  openAndDraw(sim::kListRegular);
  // The computer coach's call for team 0 on its page: shown with the
  // outline in colour 15 round its cell.
  const int c = g().calls[0].computerCall;
  ASSERT_LT(c, 128);
  g().select.activeTeam = 0;
  SetPage(c / 4);
  const BoxRegion r = rect(0, 19 + c % 4);
  EXPECT_EQ(vm_buffptr[(r.y + r.height / 2) * 640 + r.x], UIColour(15));
  EXPECT_TRUE(golden("playsel_suggestion", r.x - 4, r.y - 4, r.width + 8, r.height + 8));
}

TEST_F(PlaySelScreenTest, RouteColoursByTheCheckOffListAndTheHandOff) {
  // The passer reads 2, 3 and 2 again, then hands off to 4; 5 is a guard.
  std::vector<Rec> recs;
  recs.push_back({2, 32, 0, -300, {{8, {3}}, {1, {2}}, {1, {3}}, {1, {2}}, {27, {}}, {1, {4}}}});
  recs.push_back({1, 18, 0, -30, {}});
  recs.push_back({0, 128, -1800, -30, {{2, {-1800, 900}}}});
  recs.push_back({0, 128, 1800, -30, {{2, {1800, 900}}}});
  recs.push_back({0, 66, 0, -600, {{2, {300, 0}}}});
  for (int i = 5; i < 11; ++i) recs.push_back({0, 16, (int16_t)(i * 60 - 600), -30, {}});
  work("route.ply", playFile(1, recs));
  sim::LoadedPlay play;
  std::string why;
  ASSERT_TRUE(play.TryLoadFile("route.ply", &why)) << why;
  EXPECT_EQ(RouteColour(play, 2), 15);  // named first and third: his first place
  EXPECT_EQ(RouteColour(play, 3), 3);
  EXPECT_EQ(RouteColour(play, 4), 7);   // the hand-off's target
  EXPECT_EQ(RouteColour(play, 5), 6);   // a lineman
  EXPECT_EQ(RouteColour(play, 0), 6);
}

TEST_F(PlaySelScreenTest, AZoneDrawsItsLineToTheCentreAndTheRouteStays) {
  // A defender at (0, 300) drops to a zone with corners (-600, 900) and
  // (601, 1501), then moves to (0, 600): the second line starts where he
  // stood, not at the zone.
  std::vector<Rec> recs;
  recs.push_back({0, 512, 0, 300, {{21, {1}}, {2, {-600, 900}}, {2, {601, 1501}}, {2, {0, 600}}}});
  for (int i = 1; i < 11; ++i) recs.push_back({0, 1024, (int16_t)(i * 200 - 1100), 1500, {}});
  work("zone.ply", playFile(0, recs));
  openAndDraw(sim::kListRegular);
  BoxSelectRegion(PlaySel().layouts.panel[0].get(), 19);
  const int cx = CurrentRegion.x, cy = CurrentRegion.y;
  vm_clip = 0;
  for (int y = cy; y < cy + 96; ++y) std::memset(vm_buffptr + y * 640 + cx, 0, 150);
  sim::PlayRef ref = sim::PlayRefForFile("zone.ply");
  g().select.activeTeam = 0;
  DrawPlayDiagram(&ref);
  auto at = [&](int fx, int fy) {
    MapToDiagram(&fx, &fy);
    return vm_buffptr[(cy + fy) * 640 + cx + fx];
  };
  const uint8_t red = (uint8_t)UIColour(14);
  // Half way to the zone's centre (0, 1200) and half way to (0, 600).
  EXPECT_EQ(at(0, 750), red);
  EXPECT_EQ(at(0, 450), red);
  // Nothing toward the corner.
  EXPECT_NE(at(-300, 600), red);
}

TEST_F(PlaySelScreenTest, AMissingCustomPlaysCellSaysSo) {
  // Team 0's offensive slot 1 names a play file that cannot be had.
  g().plans[1].classes[1] = sim::kClassMissing;
  g().calls[0].computerCall = 9;
  openAndDraw(sim::kListRegular);
  g().select.activeTeam = 0;
  g().calls[0].page = 0;
  DrawPlayPage();
  const BoxRegion r = rect(0, 20);
  // The names-only look: the grey box under the name, and the name in the
  // offence's colour.
  EXPECT_EQ(vm_buffptr[(r.y + 59) * 640 + r.x + 63], UIColour(17));
  int lit = 0;
  for (int y = r.y + 44; y < r.y + 60; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) lit += vm_buffptr[y * 640 + x] == UIColour(7);
  EXPECT_GT(lit, 20);
  EXPECT_TRUE(golden("playsel_not_found", r.x, r.y, r.width, r.height));
}

TEST_F(PlaySelScreenTest, TotalsAndTheBallsLine) {
  openAndDraw(sim::kListRegular);
  const ShapeTable* shapes = PlaySel().shapes;
  auto scoreAt = [&](int value, std::initializer_list<std::pair<int, int>> cells) {
    const BoxRegion r = boardRect(10);
    BoxRegion wide = r;
    wide.x = (int16_t)(r.x - 12);
    wide.width = (int16_t)(r.width + 12);
    for (int y = wide.y; y < wide.y + wide.height; ++y) std::memset(vm_buffptr + y * 640 + wide.x, 0, (size_t)wide.width);
    DrawScore(value, 10);
    std::vector<uint8_t> drawn = crop(wide);
    for (int y = wide.y; y < wide.y + wide.height; ++y) std::memset(vm_buffptr + y * 640 + wide.x, 0, (size_t)wide.width);
    for (auto [shape, dx] : cells) {
      const ShapeCell* c = shapes->cell(shape);
      DrawShape(c, r.x + dx, r.y, 0, c->width, c->height);
    }
    return drawn == crop(wide);
  };
  EXPECT_TRUE(scoreAt(105, {{41, -12}, {40, 0}, {45, 12}}));
  EXPECT_TRUE(scoreAt(7, {{40, 0}, {47, 12}}));

  // On the 50: 50 and no arrow (the arrows' yellow nowhere in its region).
  auto arrowPixels = [&]() {
    int n = 0;
    for (uint8_t p : crop(boardRect(43))) n += p == 136;
    return n;
  };
  DrawScoreboard();
  EXPECT_GT(arrowPixels(), 0);
  g().situation.ballSpot = 0;
  DrawScoreboard();
  EXPECT_EQ(crop(boardRect(42)), digitsAt(boardRect(42), {23, 18}, 11));
  EXPECT_EQ(arrowPixels(), 0);
  // On a goal line: 1, never 0; first and goal: the goal mark.
  g().situation.ballSpot = 4500 - 90;
  g().situation.seriesStart = g().situation.ballSpot;
  g().situation.down = 0;
  DrawScoreboard();
  EXPECT_EQ(crop(boardRect(42)), digitsAt(boardRect(42), {18, 19}, 11));
  EXPECT_EQ(crop(boardRect(40)), digitsAt(boardRect(40), {28}, 0));
  g().situation.ballSpot = 4500;
  DrawScoreboard();
  EXPECT_EQ(crop(boardRect(42)), digitsAt(boardRect(42), {18, 19}, 11));
}

TEST_F(PlaySelScreenTest, WindThreeIsTheCalm) {
  openAndDraw(sim::kListRegular);
  PlaySelScreen& s = PlaySel();
  EXPECT_EQ(s.wind->startScene, s.clip->FindScene(6));  // east at 12
  g().setup.weather.windSpeed = 3;
  g().setup.weather.windDirection = 5;
  UpdateWindDisplay(false);
  EXPECT_EQ(s.wind->startScene, s.clip->FindScene(20));
  EXPECT_EQ(s.shownWindSpeed, 3);
}

TEST_F(PlaySelScreenTest, AComputerDefenceFacingAPersonShowsOnlyTheCells) {
  openAndDraw(sim::kListRegular);
  const ShapeCell* background = PlaySel().shapes->cell(8);
  for (int k = 0; k < 4; ++k) {
    const BoxRegion r = rect(1, 19 + k);
    std::vector<uint8_t> want;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        const uint8_t p = y < background->height && x < background->width && !background->packed()
                              ? background->data[y * background->width + x]
                              : 0;
        want.push_back(p);
      }
    std::vector<uint8_t> got = crop(r);
    // Drawn with shape 8 and nothing else: every pixel the shape set holds.
    int same = 0;
    for (size_t i = 0; i < got.size(); ++i) same += got[i] == want[i];
    if (!background->packed()) {
      EXPECT_EQ(same, (int)got.size()) << k;
    }
  }
}

TEST_F(PlaySelScreenTest, TwoClicksOnAPlayMakeTheTeamReady) {
  openAndDraw(sim::kListRegular);
  g().select.activeTeam = 0;
  ActiveSide = 0;
  BoxSelectRegion(PlaySel().layouts.panel[0].get(), 20);
  EXPECT_EQ(PlayCellClicked(kRegionPressed), 0);
  // The pick is outlined: the other side is the computer.
  EXPECT_EQ(PlaySel().pickedSlot, 4 * g().calls[0].page + 1);
  BoxSelectRegion(PlaySel().layouts.panel[0].get(), 20);
  EXPECT_EQ(PlayCellClicked(kRegionPressed), kRegionReady);
}

TEST_F(PlaySelScreenTest, TwoPeopleOnOneMachineSeeNoOutline) {
  SetSideController(1, kControllerKeyboard2);
  openAndDraw(sim::kListRegular);
  g().select.activeTeam = 1;
  ActiveSide = 1;
  BoxSelectRegion(PlaySel().layouts.panel[1].get(), 21);
  EXPECT_EQ(PlayCellClicked(kRegionPressed), 0);
  EXPECT_EQ(PlaySel().pickedSlot, -1);
}

TEST_F(PlaySelScreenTest, StopClockOnFourthDownCallsKillClock) {
  g().situation.down = 3;
  openAndDraw(sim::kListRegular);
  EXPECT_EQ(KillClockShortcut(), 1);
  EXPECT_TRUE(g().call.killClock);
  ASSERT_NE(g().personnel[0].calledPlay, nullptr);
  EXPECT_EQ(g().personnel[0].calledPlay, &g().calls[0].specialPlay);
  EXPECT_EQ(g().calls[0].specialPlay.specialKind, sim::kSpecialKillClock);
}

TEST_F(PlaySelScreenTest, APersonsDefenceFacingAReadyOffence) {
  SetSideController(0, kControllerComputer);
  SetSideController(1, kControllerKeyboard1);
  openAndDraw(sim::kListRegular);
  g().select.activeTeam = 1;
  struct {
    uint8_t rules;
    int16_t clock;
    int16_t value;
    bool stopped;
  } cases[] = {
      {sim::kRulePenalties | sim::kRuleClock40, 24, 1, false},  // ready more than 10 s: made ready
      {sim::kRulePenalties, 24, 0, true},                       // one rule only: the clock stops
      {0, 12, 1, false},                                        // at 12 in any case
  };
  for (const auto& c : cases) {
    g().setup.groundRules = c.rules;
    g().situation.gameClock.Set(600);
    g().situation.gameClock.Run();
    g().situation.playClock.Set(c.clock);
    g().select.notedPlayClock = 36;
    EXPECT_EQ(HandlePanelAction(0), c.value) << (int)c.rules;
    EXPECT_EQ(!g().situation.gameClock.IsRunning(), c.stopped) << (int)c.rules;
  }
}

TEST_F(PlaySelScreenTest, ThePlayClockRunningOutIsADelayOfGame) {
  openAndDraw(sim::kListRegular);
  g().select.activeTeam = 0;
  g().situation.playClock.Set(0);
  g().select.notedPlayClock = 0;
  g().setup.groundRules = sim::kRulePenalties | sim::kRuleClock40;
  EXPECT_EQ(HandlePanelAction(0), 4);
  EXPECT_EQ(g().select.teamConcerned, 0);
  // The defence called the last time-out and the offence is ready.
  g().selectFlags.defenceTimeout = true;
  g().calls[0].flags |= sim::PlayCallRecord::kReady;
  EXPECT_EQ(HandlePanelAction(0), 4);
  EXPECT_EQ(g().select.teamConcerned, 1);
  // Without both rules the game clock stops instead.
  g().setup.groundRules = sim::kRulePenalties;
  g().situation.gameClock.Run();
  EXPECT_EQ(HandlePanelAction(0), 0);
  EXPECT_FALSE(g().situation.gameClock.IsRunning());
}

// Two machines see the play clock run out at the same frame: a ready at that
// frame is the delay of game too, as the other machine takes the frame as
// one without a key; before it, the ready stands.
TEST_F(PlaySelScreenTest, OnTwoMachinesAReadyAsThePlayClockRunsOutIsTheDelay) {
  SetSideController(0, kControllerRemote);
  SetSideController(1, kControllerKeyboard1);
  openAndDraw(sim::kListRegular);
  ScreenGame().twoPlayer = true;
  g().select.activeTeam = 1;
  g().setup.groundRules = sim::kRulePenalties | sim::kRuleClock40;
  struct {
    int16_t clock;
    uint8_t rules;
    int16_t value;
  } cases[] = {
      {0, sim::kRulePenalties | sim::kRuleClock40, 4},
      {1, sim::kRulePenalties | sim::kRuleClock40, 1},
      {0, sim::kRulePenalties, 1},  // no delay of game without both rules
  };
  for (const auto& c : cases) {
    g().calls[1].flags &= (uint8_t)~sim::PlayCallRecord::kReady;
    g().setup.groundRules = c.rules;
    g().situation.playClock.Set(c.clock);
    g().select.notedPlayClock = 0;
    EXPECT_EQ(HandlePanelAction(kRegionReady), c.value) << c.clock;
    EXPECT_EQ((g().calls[1].flags & sim::PlayCallRecord::kReady) != 0, c.value == 1) << c.clock;
    if (c.value == 4) { EXPECT_EQ(g().select.teamConcerned, g().situation.offence); }
  }
  ScreenGame().twoPlayer = false;
}

// The pad walk of a computer team: words from the click words applied as
// the loop applies them, until the target is clicked.
TEST_F(PlaySelScreenTest, ThePadWalksToACellAndToTheListToggle) {
  for (int team = 0; team < 2; ++team) {
    for (bool list : {false, true}) {
      SetSideController(team, kControllerComputer);
      SetSideController(team ^ 1, kControllerComputer);
      g().setup.team[team].playCalling = list ? sim::kLevelAdvanced : sim::kLevelStandard;
      g().setup.team[team].playListDisplay = list ? 2 : 1;
      openAndDraw(sim::kListRegular);
      g().select.activeTeam = team;
      ActiveSide = (int16_t)team;
      EXPECT_EQ(list, (g().calls[team].flags & sim::PlayCallRecord::kListView) != 0);
      BoxLayout* l = PlaySel().layouts.panel[team].get();
      // Page 9's third play, then the list toggle.
      for (const int target : {-1, (int)kRegionListToggle}) {
        const bool cell = target < 0;
        const int slot = 4 * 9 + 2;
        FocusRegion(kRegionReady);
        ResetClickTimers();
        bool clicked = false;
        for (int step = 0; step < 200 && !clicked; ++step) {
          platform::headless::advance(17 * 21);
          UpdatePlayCursor();
          const uint16_t w = cell ? ClickToWord(slot, l) : ClickRegion(l, target);
          const int d = w & kCtlDirections;
          if ((w & kCtlButton2) && (d == kCtlUp || d == kCtlDown)) {
            FocusRegion(SetPage(g().calls[team].page + (d == kCtlUp ? -1 : 1)));
          } else if (d) {
            BoxSelectRegion(l, l->current);
            FocusRegion(NextRegionInDirection(PlaySel().layouts.links[team], l->current, d));
          } else if (w & kCtlButton1) {
            clicked = true;
          }
        }
        ASSERT_TRUE(clicked) << team << list << target;
        if (cell) {
          EXPECT_EQ(g().calls[team].page, slot / 4) << team << list;
          EXPECT_EQ(FocusPosition(), slot % 4) << team << list;
        } else {
          EXPECT_EQ(l->current, kRegionListToggle) << team << list;
        }
      }
      ClosePlaySelScreen(false);
    }
  }
}

TEST_F(PlaySelScreenTest, TwoComputerTeamsWalkToTheirCallsAndBreak) {
  SetSideController(0, kControllerComputer);
  SetSideController(1, kControllerComputer);
  g().selectFlags.timeoutPlayClock = true;
  g().situation.gameClock.Stop();
  SimulationRandom.Seed(7);
  const int32_t r = sim::SelectPlays(g(), sim::kListRegular);
  EXPECT_TRUE(r == sim::kSelectChosen || r == sim::kSelectFieldGoal || r == sim::kSelectTimeout) << r;
  if (r == sim::kSelectTimeout) return;
  // From 90 after the time-out down to 40 once both are ready: with the
  // game clock stopped both are ready as soon as their walks end, long
  // before the play clock comes down to 40 by itself.
  EXPECT_EQ(g().situation.playClock.Seconds(), 40);
  EXPECT_TRUE(g().situation.playClock.IsRunning());
  for (int t = 0; t < 2; ++t) {
    EXPECT_TRUE(g().calls[t].flags & sim::PlayCallRecord::kReady) << t;
    ASSERT_NE(g().personnel[t].calledPlay, nullptr);
    const int code = g().calls[t].computerCall;
    // The focus ended on the call's cell.
    const int focus = PlaySel().panel[t].focus;
    EXPECT_TRUE(focus >= 19 && focus <= 22) << t << " " << focus;
    EXPECT_EQ(g().calls[t].page * 4 + focus - 19, code % 128) << t;
  }
}

TEST_F(PlaySelScreenTest, AStreakMessageStaysFor240PassesOrUntilAButton) {
  for (bool early : {false, true}) {
    openAndDraw(sim::kListRegular);
    g().select.activeTeam = 0;
    ActiveSide = 0;
    PlaySelPanel& p = PlaySel().panel[0];
    // An offensive player of team 0 (who has the ball) is hot.
    sim::TeamRoster& roster = g().rosters[0];
    int slot = 0;
    while (roster.slots[slot].positionCode == 0 || roster.slots[slot].positionCode >= 256) ++slot;
    roster.slots[slot].reportFlags = sim::kReportHot;
    // Nothing opens while the fire button is down.
    SideInput[0] = kCtlButton1;
    ShowStreakMessage();
    EXPECT_EQ(p.messageTimer, 0);
    EXPECT_EQ(p.message.pixels, nullptr);
    SideInput[0] = 0;
    const std::vector<uint8_t> before(vm_buffptr, vm_buffptr + 640 * 480);
    ShowStreakMessage();
    ASSERT_EQ(p.messageTimer, 240);
    EXPECT_NE(p.message.pixels, nullptr);
    EXPECT_NE(std::vector<uint8_t>(vm_buffptr, vm_buffptr + 640 * 480), before);
    EXPECT_EQ(roster.slots[slot].reportFlags, 0);  // reported once
    int passes = 1;
    for (; p.messageTimer > 0 && passes < 400; ++passes) {
      if (early && passes == 100) SideInput[0] = kCtlButton2;
      ShowStreakMessage();
    }
    SideInput[0] = 0;
    EXPECT_EQ(passes, early ? 101 : 241);
    EXPECT_EQ(p.message.pixels, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(vm_buffptr, vm_buffptr + 640 * 480), before);
    // The report is spent: the next pass opens nothing.
    ShowStreakMessage();
    EXPECT_EQ(p.message.pixels, nullptr);
    ClosePlaySelScreen(false);
  }
}

TEST_F(PlaySelScreenTest, TheFunctionKeysInsideTheLoop) {
  // Keys pressed while the loop runs (virtual keys, a fifth of a second
  // apart); a key the loop does not take leaves it running for the next.
  constexpr int kF2 = 113, kF3 = 114, kF4 = 115, kF7 = 118, kF8 = 119, kEscape = 27, kN = 78, kY = 89;
  struct Case {
    std::vector<int> keys;
    int32_t result;
  } cases[] = {
      {{kF7}, sim::kSelectSettings},
      {{kF3}, sim::kSelectDetailOptions},
      {{kF4, kF7}, sim::kSelectSettings},  // no play on the tape yet
      {{kF8, kF3}, sim::kSelectDetailOptions},  // no chat on one machine
      {{kEscape, kY}, sim::kSelectQuit},
      {{kEscape, kN, kF7}, sim::kSelectSettings},
      {{kF2, kY}, sim::kSelectStatistics},
  };
  for (const Case& c : cases) {
    g().situation.playClock.Set(40);
    g().situation.playClock.Run();
    g().call.listType = sim::kListDown;
    for (int t = 0; t < 2; ++t) g().calls[t].computerCall = (int16_t)sim::ComputerChoice(g(), t);
    int ms = 0;
    for (int k : c.keys) at(ms += 200, "key " + std::to_string(k));
    OpenPlaySelScreen(g(), true);
    EXPECT_EQ(PlaySelectLoop(sim::kListRegular), c.result) << c.keys.front();
    ClosePlaySelScreen(false);
    platform::headless::clearScript();
  }
}

TEST_F(PlaySelScreenTest, TheBreakFollowsTheOffencesReadyCall) {
  // Waves of their own levels: the ready calls 300 ms, the defence's clap
  // 100 ms, the break 200 ms and much louder than the others together.
  ::mkdir((dir_ + "/Waves22").c_str(), 0755);
  constexpr int kMs = 2205 / 100;  // frames a millisecond at 22,050 Hz
  auto wave = [&](int id, int ms, int16_t level) {
    soundtest::writeFile(dir_ + "/Waves22/" + kWaveNames[id] + ".wav",
                         soundtest::wav16(std::vector<int16_t>((size_t)(ms * kMs), level)));
  };
  for (int id : {47, 48, 83, 84}) wave(id, 300, 3000);
  wave(179, 100, 1000);
  wave(178, 200, 9000);
  soundtest::useRunFolder(dir_, "[Shell]\r\nSound=On\r\n[Arcade]\r\nSoundVol=5\r\n");
  GameSound.Init(22);
  // On, as the game starts (an earlier test's game may have turned it off).
  GameSound.Enable(1);
  fAppActive = 1;
  openAndDraw(sim::kListRegular);
  struct Case {
    std::vector<int> ready;  // the teams that become ready, in order
    bool breaks;
  } cases[] = {{{0, 1}, true}, {{1, 0}, true}, {{1}, false}};
  for (const Case& c : cases) {
    platform::sound::startRecording((dir_ + "/mix.wav").c_str());
    ResetReadySounds();
    for (int t : c.ready) PlayReadySound(t);
    PlayBreakSounds(true);
    SleepUntil(GetTickCount() + 400);
    const std::vector<int16_t> mix = soundtest::left(platform::sound::recordedSamples());
    platform::sound::stopRecording();
    size_t breakAt = mix.size();
    for (size_t i = 0; i < mix.size(); ++i)
      if (std::abs((int)mix[i]) > 5000) {
        breakAt = i;
        break;
      }
    if (!c.breaks) {
      EXPECT_EQ(breakAt, mix.size()) << "only the offence breaks";
      continue;
    }
    // The offence's call (team 0 has the ball) plays out whole first, and
    // the break comes within a few of the 10 ms waits after it.
    ASSERT_LT(breakAt, mix.size());
    EXPECT_GE(breakAt, (size_t)(300 * kMs));
    EXPECT_LT(breakAt, (size_t)(340 * kMs));
    // From the first millisecond: every reading of the clock moves it, so the
    // call may begin a sample or two into the recording.
    for (size_t i = kMs; i < (size_t)(290 * kMs); i += 441) EXPECT_NE(mix[i], 0) << i;
  }
  GameSound.Shutdown();
  fAppActive = 0;
}

}  // namespace
