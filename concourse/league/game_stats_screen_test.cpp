// The game statistics screen: which team is listed first, the game it
// shows, a game without statistics, the replay button and the replay's
// game.in, the return after the replay, and repeated opening and closing.
#include <filesystem>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/display_routines.h"
#include "frontframe/game_stats.h"
#include "frontframe/help.h"
#include "frontframe/report_pages.h"
#include "vosk/host/ini.h"
#include "frontframe/string_arena.h"
#include "league/handoff_layout.h"
#include "league/logo_cells.h"
#include "league/quick_start.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "vm/screen.h"

using frontendtest::Concourse;

namespace {

// Counts how often the way back from the box score ended at the week screen. It outlives a single
// test, so SetUp sets it to 0.
int weekScreens = 0;
// Stands in for the week screen: the tests need to know that the way back ran and how often, not
// what the week screen draws.
void weekScreenDouble() { ++weekScreens; }

// Runs the box score against the quick start league. A test records a result with play(), opens
// the screen with ShowGameStats() and leaves it through close(), which goes through the real
// gadget handler.
class GameStatsTest : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    weekScreens = 0;
    // The way back calls this hook for a return screen other than 21 and 552. Left null, it would
    // open the league menu instead and weekScreens would stay 0.
    GameStatsWeekScreen = weekScreenDouble;
  }
  void TearDown() override {
    // The hook is a global, so it is taken out again before the next test's set-up.
    GameStatsWeekScreen = nullptr;
    Concourse::TearDown();
  }
  Schedule* schedule() { return CurrentLeague->GetSchedule(); }
  // The game's result, and its statistics through the intake unless asked
  // not to.
  void play(int week, int game, uint8_t home, uint8_t road, bool withStatistics = true) {
    // A failed ASSERT in this helper ends play() only, and the calling test goes on. The selection
    // made here is what GetGameSide() reads below.
    ASSERT_TRUE(schedule()->SelectGame(week, game));
    int8_t h = (int8_t)schedule()->GetGameSide(0, 0), r = (int8_t)schedule()->GetGameSide(0, 1);
    ASSERT_GT(h, 0);
    ASSERT_GT(r, 0);
    // The score goes into the schedule. The opening reads it from there to decide which team is
    // listed first, whether or not statistics follow.
    CurrentLeague->RecordGameResult(week, game, home, road, 0);
    CurrentLeague->Save();
    // Leaves a game that has its result in the schedule but no record in the statistics database.
    if (!withStatistics) return;
    handoff::GdoBlock b;
    b.gameOver = 1;
    b.periods = 4;
    b.points[0][0] = home;
    b.points[1][0] = road;
    // Word 9 is the time of possession. Both teams get half of 3600, the same total as in the test
    // of the three pages.
    b.team[0].words[9] = 1800;
    b.team[1].words[9] = 1800;
    std::vector<uint8_t> bytes = handoff::WriteGdo(b);
    // The intake reads from the fourth byte on. The length drops by the same three, so the stream
    // still ends where the block ends.
    MemoryStream in(bytes.data() + 3, (int32_t)bytes.size() - 3);
    int8_t s0 = 0, s1 = 0;
    Statfile* db = CurrentLeague->OpenStatfile(0);
    ASSERT_GE(db->ReadGameStatistics(in, h, &s0, r, &s1, 1, 0), 0);
    // Closed again here, for the screen opens the database itself and closes it when it lets go of
    // its state.
    CurrentLeague->CloseStatfile();
  }
  // The team id of one side, 0 for home and 1 for road. It moves the schedule's selection to this
  // game as a side effect; ShowGameStats() makes its own selection, so the order of the two does
  // not matter.
  int teamOf(int week, int game, int side) {
    schedule()->SelectGame(week, game);
    return schedule()->GetGameSide(0, side);
  }
  std::string shown(int gadget) { return textOf(kGameStatsScreen, gadget); }
  // A gadget that does not exist counts as hidden. A check for false therefore also proves that
  // the gadget is there, while a check for true does not.
  bool hidden(int gadget) {
    CGadget* g = gadgetOf(kGameStatsScreen, gadget);
    return !g || g->isHidden();
  }
  void close() { click(kGameStatsScreen, kGsClose); }
};

// The road side comes first only when its points are greater than the home side's. 17 to 17 is not
// greater, so side 0 stays first; 10 to 24 gives side 1; 31 to 3 gives side 0.
TEST_F(GameStatsTest, ATieListsTheHomeTeamFirstARoadWinTheRoadTeam) {
  struct Case {
    uint8_t home, road;
    int firstSide;
  };
  const Case cases[] = {{17, 17, 0}, {10, 24, 1}, {31, 3, 0}};
  int game = 0;
  for (const Case& c : cases) {
    // Each case takes the next game of week 0. Staying in one week matters, for the database keeps
    // the latest week's games only.
    play(0, game, c.home, c.road);
    ShowGameStats(schedule(), 0, game);
    ASSERT_EQ(head(), kGameStatsScreen);
    ASSERT_NE(GameStats, nullptr);
    Team* first = CurrentLeague->GetTeam(teamOf(0, game, c.firstSide));
    Team* second = CurrentLeague->GetTeam(teamOf(0, game, 1 - c.firstSide));
    EXPECT_EQ(GameStats->firstTeam, first);
    EXPECT_EQ(GameStats->secondTeam, second);
    EXPECT_EQ(shown(kGsFirstCity), first->GetCity());
    EXPECT_EQ(shown(kGsSecondCity), second->GetCity());
    EXPECT_EQ(shown(kGsFirstNickname), first->GetNickname());
    // The scores must follow the teams when the order turns: in the second case the first panel
    // shows 24, the road score, and the second shows 10.
    EXPECT_EQ(shown(kGsFirstScore), std::to_string(c.firstSide ? c.road : c.home));
    EXPECT_EQ(shown(kGsSecondScore), std::to_string(c.firstSide ? c.home : c.road));
    EXPECT_EQ(shown(kGsWeekTitle), "Week One");
    // The opening hides both logos before the first drawing, so a visible logo here means that the
    // team panels were filled and shown.
    EXPECT_FALSE(hidden(kGsFirstLogo));
    EXPECT_FALSE(hidden(kGsSecondLogo));
    EXPECT_NE(requester(kGameStatsPages), nullptr);
    close();
    EXPECT_EQ(GameStats, nullptr);
    ++game;
  }
  // The screen was opened from neither team editing nor team news, so each of the three closings
  // goes to the week screen.
  EXPECT_EQ(weekScreens, 3);
}

TEST_F(GameStatsTest, WeekMinusOneIsTheLastWeek) {
  int last = schedule()->GetInfo(0, 0) - 1;
  // In a schedule of one week the last week would also be week 0, and the test could not tell the
  // two apart.
  ASSERT_GT(last, 0);
  // The last week is the final: its teams come when it is drawn, so put
  // two in.
  ScheduleWeek& w = schedule()->Record()->weeks[last];
  // Game 0 has to count as a game of the week before play() can select it. A count already there
  // is kept.
  if (w.count == 0) w.count = 1;
  w.games[0].team0 = 3;
  w.games[0].team1 = 4;
  w.games[0].open = 1;
  play(last, 0, 20, 13);
  ShowGameStats(schedule(), -1, 0);
  ASSERT_EQ(head(), kGameStatsScreen);
  // The state holds the week worked out from -1, not -1 itself. The title and the replay use the
  // worked out number.
  EXPECT_EQ(GameStats->week, last);
  EXPECT_EQ(GameStats->firstTeam, CurrentLeague->GetTeam(3));
  EXPECT_EQ(GameStats->secondTeam, CurrentLeague->GetTeam(4));
  close();
}

TEST_F(GameStatsTest, AGameWithoutItsStatisticsDoesNotOpen) {
  play(0, 1, 21, 14, false);
  // The refusal comes before the requester is loaded, so the number of boxes must be the same
  // afterwards.
  size_t before = boxes();
  ShowGameStats(schedule(), 0, 1);
  EXPECT_NE(head(), kGameStatsScreen);
  EXPECT_EQ(GameStats, nullptr);
  // A refused opening still takes the way back, once, so the user is not left without a screen.
  EXPECT_EQ(weekScreens, 1);
  EXPECT_EQ(boxes(), before);
}

// The statistics of the week taken in last are the only ones kept: a game
// of another week whose first team played since does not show that game.
TEST_F(GameStatsTest, AnotherWeeksGameDoesNotShowTheLatestGame) {
  play(0, 0, 24, 3);
  int team = teamOf(0, 0, 0);
  // The same team's game one week later; 0xFFFF means that it has none.
  int week1Game = schedule()->FindTeamGame((uint8_t)team, 1);
  ASSERT_NE(week1Game, 0xFFFF);
  // The two opponents must differ. The screen tells a wrong record by its second team, so with the
  // same opponent in both weeks the record of week 0 would pass for week 1's game.
  ASSERT_NE(teamOf(1, week1Game, 0) == team ? teamOf(1, week1Game, 1) : teamOf(1, week1Game, 0), teamOf(0, 0, 1));
  // Week 1's game recorded, its statistics never taken in.
  play(1, week1Game, teamOf(1, week1Game, 0) == team ? 30 : 0, teamOf(1, week1Game, 0) == team ? 0 : 30, false);
  // The team wins 30 to 0 in week 1 and is first in both games. The record found for it is then
  // week 0's, and only the check of the opponent keeps it off the screen.
  ShowGameStats(schedule(), 1, week1Game);
  EXPECT_NE(head(), kGameStatsScreen);
  EXPECT_EQ(GameStats, nullptr);
  EXPECT_EQ(weekScreens, 1);
  // The refusal must leave the database usable: the game that does have its statistics still
  // opens.
  ShowGameStats(schedule(), 0, 0);
  EXPECT_EQ(head(), kGameStatsScreen);
  close();
}

TEST_F(GameStatsTest, TheReplayButtonOnlyWithTheLeaguesTapes) {
  play(0, 0, 14, 7);
  ShowGameStats(schedule(), 0, 0);
  // Without tapes the list of gadgets to reveal starts one entry later, at the close button, so
  // the replay button keeps the hidden state it got at the opening.
  EXPECT_TRUE(hidden(kGsReplay));
  EXPECT_FALSE(hidden(kGsClose));
  close();
  std::filesystem::create_directories(file("TAPES/GAME"));
  // The tape is looked for under the league's file name. Its contents do not matter for showing
  // the button.
  leaguetest::writeFile(file(std::string("TAPES/GAME/") + CurrentLeague->GetFileName() + ".1"), "tape");
  // The tapes are asked for during the opening, so the screen has to be opened anew to notice the
  // file.
  ShowGameStats(schedule(), 0, 0);
  EXPECT_FALSE(hidden(kGsReplay));
  EXPECT_FALSE(hidden(kGsClose));
  close();
}

TEST_F(GameStatsTest, TheLogosByLeague) {
  play(0, 0, 14, 7);
  ShowGameStats(schedule(), 0, 0);
  // A missing bitmap or cell name becomes an empty string, which fails the comparison instead of
  // building a string from null.
  auto cellOf = [&](int gadget) {
    CBOABitmap* b = gadgetOf(kGameStatsScreen, gadget)->getBitmap(0);
    return std::string(b && b->GetCellName() ? b->GetCellName() : "");
  };
  char want[16];
  // The expected names come from the state's own teams, so they must be read while the screen is
  // open; closing frees the state.
  std::snprintf(want, sizeof want, "LOGO%02d", LogoCellNumber(GameStats->firstTeam->GetLogo()));
  EXPECT_EQ(cellOf(kGsFirstLogo), want);
  std::snprintf(want, sizeof want, "LOGO%02d", LogoCellNumber(GameStats->secondTeam->GetLogo()));
  EXPECT_EQ(cellOf(kGsSecondLogo), want);
  close();

  // Teams that are no longer the stock ones: the generic logo in each
  // team's colours 0 and 2.
  CurrentLeague->SetBuiltInTeams(0);
  ShowGameStats(schedule(), 0, 0);
  for (int panel = 0; panel < 2; ++panel) {
    EXPECT_EQ(cellOf(panel ? kGsSecondLogo : kGsFirstLogo), "LOGO32") << panel;
    Team* t = panel ? GameStats->secondTeam : GameStats->firstTeam;
    // Row k holds the colour for ramp k: team colour 0 in row 0 and team colour 2 in row 1.
    uint8_t c[2][3];
    t->GetColor0(c[0]);
    t->GetColor2(c[1]);
    const VOZ_RGB* pal = CRequester::getPalette();
    for (int k = 0; k < 2; ++k) {
      // Each panel has its own pair of ramps. Both panels show the same cell, so the palette
      // ranges are what gives the two teams different colours.
      const logocells::ColourRamp& ramp = logocells::kGameStatsRamps[panel][k];
      // Both ends belong to the ramp: one from 10 to 17 would have 8 entries.
      int n = ramp.last - ramp.first + 1;
      for (int i = 0; i < n; ++i) {
        logocells::RampRgb e = logocells::RampEntry(c[k], i, n);
        EXPECT_EQ(pal[ramp.first + i].r, e.r) << panel << " " << k << " " << i;
        EXPECT_EQ(pal[ramp.first + i].g, e.g) << panel << " " << k << " " << i;
        EXPECT_EQ(pal[ramp.first + i].b, e.b) << panel << " " << k << " " << i;
      }
    }
  }
  close();
  // A two-team all-star league: cells 30 and 31.
  struct Case {
    int type, builtIn, panel, cell;
  };
  Team* t = CurrentLeague->GetTeam(1);
  // League type 2 decides before the built-in flag: panel 0 gives 30 with the flag at 1 and at 0,
  // and panel 1 gives 31. Type 0 without built-in teams falls to the generic cell 32.
  for (const Case& c : {Case{2, 1, 0, 30}, Case{2, 1, 1, 31}, Case{2, 0, 0, 30}, Case{0, 0, 1, 32}}) {
    CurrentLeague->SetLeagueType(c.type);
    CurrentLeague->Data()->builtInTeams = (int8_t)c.builtIn;
    EXPECT_EQ(PanelLogoCell(CurrentLeague, t, c.panel), c.cell) << c.type << " " << c.panel;
  }
  // Back to an ordinary league with built-in teams, where the cell follows the team's own logo
  // again.
  CurrentLeague->SetLeagueType(0);
  CurrentLeague->Data()->builtInTeams = 1;
  EXPECT_EQ(PanelLogoCell(CurrentLeague, t, 0), LogoCellNumber(t->GetLogo()));
}

TEST_F(GameStatsTest, TheReplayHandsTheGameToTheHighlightViewer) {
  // Game 2 rather than game 0, so that a game number not handed on would show in the check of
  // game.in.
  play(0, 2, 3, 9);
  std::filesystem::create_directories(file("TAPES/GAME"));
  leaguetest::writeFile(file(std::string("TAPES/GAME/") + CurrentLeague->GetFileName() + ".1"), "tape");
  struct Case {
    int32_t slot0, slot1;
    int8_t want0, want1;
  };
  // The first round passes two chosen devices through unchanged. The second leaves both slots at
  // 0, and each side must then be given to the computer.
  for (const Case& c : {Case{kInputJoystick1, kInputComputer, kInputJoystick1, kInputComputer},
                        Case{0, 0, kInputComputer, kInputComputer}}) {
    // The replay appends to game.in. A file left from the first round would put its blocks in
    // front of the second round's.
    std::filesystem::remove(file("game.in"));
    QuickStartSetup->SetInputDevice(0, c.slot0);
    QuickStartSetup->SetInputDevice(1, c.slot1);
    // Cleared in each round, because the replay itself sets the current team when there is none.
    CurrentTeam = nullptr;
    ModuleExitCode = 0;
    ShowGameStats(schedule(), 0, 2);
    ASSERT_EQ(head(), kGameStatsScreen);
    click(kGameStatsScreen, kGsReplay);
    EXPECT_TRUE(endAsked());
    EXPECT_EQ(ModuleExitCode, kExitGameStats);
    EXPECT_EQ(fExitting, 1);
    // No module really ends here, so the flag is taken back by hand before the test goes on.
    fExitting = 0;
    ReadBFile r;
    ASSERT_TRUE(r.Open("game.in"));
    std::vector<uint8_t> gdiBytes, ldiBytes, stdBytes, second;
    std::string error;
    ASSERT_GT(handoff::ReadBlockPayload(r, handoff::kGdiTag, 1, &gdiBytes, &error), 0) << error;
    ASSERT_GT(handoff::ReadBlockPayload(r, handoff::kLdiTag, 1, &ldiBytes, &error), 0) << error;
    ASSERT_GT(handoff::ReadBlockPayload(r, handoff::kStdTag, 1, &stdBytes, &error), 0) << error;
    // Asking for a second block of the same kind must fail: one click appends one game.
    EXPECT_LE(handoff::ReadBlockPayload(r, handoff::kGdiTag, 2, &second, &error), 0);
    r.Close();
    handoff::GdiBlock gdi;
    handoff::LdiBlock ldi;
    ASSERT_TRUE(handoff::ReadGdi(gdiBytes.data(), gdiBytes.size(), &gdi, &error)) << error;
    ASSERT_TRUE(handoff::ReadLdi(ldiBytes.data(), ldiBytes.size(), &ldi, &error)) << error;
    EXPECT_EQ(gdi.gameSim, 2);
    EXPECT_EQ(ldi.leagueGameType, 1);
    EXPECT_EQ(ldi.week, 0);
    EXPECT_EQ(ldi.gameNumber, 2);
    // The league's code for the quarter length is handed on as it is, not turned into minutes. The
    // next check keeps it at 2 or below.
    EXPECT_EQ(gdi.qtrLength, CurrentLeague->GetQtrLength());
    EXPECT_LE(gdi.qtrLength, 2);
    EXPECT_EQ(gdi.side[0].inputDevice, c.want0);
    EXPECT_EQ(gdi.side[1].inputDevice, c.want1);
    // No team was current: team 1 of the league, on both sides.
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(gdi.side[side].teamId, 1) << side;
      EXPECT_STREQ(gdi.side[side].leagueName.c_str(), CurrentLeague->GetFileName()) << side;
    }
    // The replay has set the return screen to the box score itself. That is neither team editing
    // nor team news, so this closing goes to the week screen.
    close();
  }
}

TEST_F(GameStatsTest, AfterTheReplayTheSameGameOverTheWeekScreen) {
  play(0, 3, 6, 28);
  // The game as the replay wrote it, and game.org as the module's end left it.
  ShowGameStats(schedule(), 0, 3);
  // The replay puts the current team on both sides of the game, and a team already set is used as
  // it is. Team 1 is the choice only when there is none.
  CurrentTeam = CurrentLeague->GetTeam(teamOf(0, 3, 0));
  std::filesystem::create_directories(file("TAPES/GAME"));
  leaguetest::writeFile(file(std::string("TAPES/GAME/") + CurrentLeague->GetFileName() + ".1"), "tape");
  close();
  ShowGameStats(schedule(), 0, 3);
  click(kGameStatsScreen, kGsReplay);
  ASSERT_TRUE(endAsked());
  fExitting = 0;
  // Does by hand what leaving the module would do, so the way back in can be tested without the
  // module frame.
  std::filesystem::copy_file(file("game.in"), file("game.org"));
  // The first closing above has already counted one return, so the count starts again for the
  // closing at the end.
  weekScreens = 0;
  // The front end entered again with the exit code the replay left.
  GlueApp.SetExitFlag(kExitGameStats);
  // The exit code set above leads to the box score. The week and game number come from the game
  // file, and the teams are worked out again from the schedule.
  ResumeAfterModule();
  ASSERT_EQ(head(), kGameStatsScreen);
  EXPECT_EQ(GameStats->week, 0);
  // The road team won 28 to 6, so side 1 is first after the return as well.
  EXPECT_EQ(GameStats->firstTeam, CurrentLeague->GetTeam(teamOf(0, 3, 1)));
  // The game files were rotated once.
  EXPECT_FALSE(std::filesystem::exists(file("game.org")));
  EXPECT_FALSE(std::filesystem::exists(file("game.in")));
  EXPECT_TRUE(std::filesystem::exists(file("game.bki")));
  close();
  EXPECT_EQ(weekScreens, 1);
}

TEST_F(GameStatsTest, OpeningAndClosingFiftyTimesLeavesTheObjectsAsAtLoad) {
  play(0, 0, 14, 7);
  for (int i = 0; i < 50; ++i) {
    ShowGameStats(schedule(), 0, 0);
    ASSERT_EQ(head(), kGameStatsScreen) << i;
    // The team page is on show from the opening. These two clicks bring up the others, so each
    // round closes with the work of three pages to let go.
    click(kGameStatsPages, kGsOffencePage);
    click(kGameStatsPages, kGsDefencePage);
    close();
    ASSERT_EQ(GameStats, nullptr);
    EXPECT_EQ(CurrentLeague->Data()->statfile, nullptr);
    // The arenas stay for the next opening: they must be empty but still have their full size,
    // neither freed nor grown.
    EXPECT_EQ(GameStatsData.names->Used(), 0);
    EXPECT_EQ(GameStatsData.texts->Used(), 0);
    EXPECT_EQ(GameStatsData.names->Size(), kGameStatsArenaBytes);
    EXPECT_EQ(GameStatsData.work->size(), 0);
    for (uint8_t b : GameStatsData.built) EXPECT_EQ(b, 0);
  }
}

}  // namespace

namespace {

// The three pages as a coach sees them, from a game with lines on every
// page.
TEST_F(GameStatsTest, TheThreePagesOnScreen) {
  ASSERT_TRUE(schedule()->SelectGame(0, 0));
  Team* home = CurrentLeague->GetTeam(schedule()->GetGameSide(0, 0));
  Team* road = CurrentLeague->GetTeam(schedule()->GetGameSide(0, 1));
  Roster* hr = home->LoadRosterPlayers(CurrentLeague->GetPlayerFile());
  Roster* rr = road->LoadRosterPlayers(CurrentLeague->GetPlayerFile());
  // The id of the n-th player at a position, with n counted from 0. The list counts from 1, hence
  // n + 1.
  auto first = [](Roster* r, int32_t code, int n) {
    GenList<RosPlayer> list(0, 0);
    r->CollectPosition(&list, code, 0, 0, 0, 1, 0);
    list.setpos((int16_t)(n + 1));
    return list.get()->GetId();
  };
  // Recorded here instead of through play(), whose block carries only the score and the possession
  // and would leave most of the pages empty.
  CurrentLeague->RecordGameResult(0, 0, 24, 17, 0);
  handoff::GdoBlock b;
  b.gameOver = 1;
  b.periods = 4;
  b.points[0][0] = 24;
  b.points[1][0] = 17;
  // First downs by rushing, passing and penalty; third and fourth downs
  // tried and made; penalties and their yards; possession; fumbles lost.
  const uint16_t words[2][11] = {{12, 6, 5, 13, 6, 2, 1, 6, 45, 1925, 1}, {9, 4, 0, 12, 4, 1, 0, 4, 35, 1675, 0}};
  for (int s = 0; s < 2; ++s)
    for (int w = 0; w < 11; ++w) b.team[s].words[w] = words[s][w];
  // Adds one statistics line to a side. Only the leading values are given and the rest keep their
  // defaults, so the list must not be longer than the line's array.
  auto line = [&](int side, uint16_t id, uint16_t kind, std::vector<int16_t> v) {
    handoff::GdoLine l;
    l.playerId = id;
    l.kind = kind;
    for (size_t i = 0; i < v.size(); ++i) l.values[i] = v[i];
    b.team[side].lines.push_back(l);
  };
  for (int s = 0; s < 2; ++s) {
    Roster* r = s ? rr : hr;
    // Both sides share the formulas but get different numbers, so mixed up columns show: the home
    // side has 31, 244 and 19, the road side 25, 174 and 14.
    line(s, first(r, 0, 0), 1, {(int16_t)(31 - 6 * s), (int16_t)(244 - 70 * s), 0, 2, (int16_t)(19 - 5 * s), 1, 2, 14});
    line(s, first(r, 15, 0), 0, {19, 88, 0, 1});
    line(s, first(r, 15, 1), 0, {6, 21, 0, 0});
    line(s, first(r, 0, 0), 0, {3, -2, 0, 0});
    line(s, first(r, 16, 0), 2, {7, 96, 0, 1});
    line(s, first(r, 16, 1), 2, {5, 61, 0, 1});
    line(s, first(r, 16, 2), 2, {4, 52, 0, 0});
    line(s, first(r, 13, 0), 13, {44, 0x0101, 0x0101, 0x0100, 0, 0});
    // Six players from two position codes: k from 0 to 2 takes the first three of code 10, k from
    // 3 to 5 the first three of code 19. Their values run from 9 down to 4.
    for (int k = 0; k < 6; ++k) line(s, first(r, k < 3 ? 10 : 19, k % 3), 8, {(int16_t)(9 - k)});
    line(s, first(r, 18, 0), 6, {2});
    line(s, first(r, 19, 1), 3, {1, 24, 0, 0});
    // This line carries id 0 where the others carry the id of a player from the roster.
    line(s, 0, 9, {4, 171, 0, 0, 0, 0, 0, 0});
  }
  std::vector<uint8_t> bytes = handoff::WriteGdo(b);
  MemoryStream in(bytes.data() + 3, (int32_t)bytes.size() - 3);
  int8_t s0 = 0, s1 = 0;
  ASSERT_GE(CurrentLeague->OpenStatfile(0)->ReadGameStatistics(in, (int8_t)home->GetId(), &s0, (int8_t)road->GetId(), &s1, 1, 0), 0);
  CurrentLeague->CloseStatfile();
  ShowGameStats(schedule(), 0, 0);
  ASSERT_EQ(head(), kGameStatsScreen);
  // The team page must be the one on show without a click, for the first picture is compared as
  // the screen opened.
  EXPECT_TRUE(gadgetOf(kGameStatsPages, kGsTeamPage)->isToggled());
  EXPECT_TRUE(golden::PresentedFrameMatches("boxscore_team_page"));
  click(kGameStatsPages, kGsOffencePage);
  EXPECT_TRUE(golden::PresentedFrameMatches("boxscore_offence_page"));
  click(kGameStatsPages, kGsDefencePage);
  EXPECT_TRUE(golden::PresentedFrameMatches("boxscore_defence_page"));
  close();
}

}  // namespace

namespace {

// Print on each page writes that page's report as a text file and a web page.
TEST_F(GameStatsTest, PrintWritesThePageOnShow) {
  // The folders for both kinds of report are made beforehand, in the test's own directory.
  std::filesystem::create_directories(file("printout"));
  std::filesystem::create_directories(file("webpages/gif"));
  Settings.InitializeFile("Setup.ini");
  Settings.SetString("Printing", "Html", "On");
  Settings.SetString("Printing", "File", "On");
  // Switched off so that the test writes files and sends nothing to a printer.
  Settings.SetString("Printing", "Printer", "Off");
  play(0, 0, 21, 10);
  ShowGameStats(schedule(), 0, 0);
  ASSERT_EQ(head(), kGameStatsScreen);
  // The names follow the order on the screen, the winner first, not home against road.
  std::string match = std::string(GameStats->firstTeam->GetCity()) + " vs " + GameStats->secondTeam->GetCity();
  const struct {
    int tab;
    std::string name;
  } pages[] = {{kGsTeamPage, "Week One, " + match},
               {kGsOffencePage, "Week One, " + match + " Offense"},
               {kGsDefencePage, "Week One, " + match + " Defense"}};
  // A week's name comes back every season: the files are named by the
  // league and the year too.
  const std::string league = NameAndWord(CurrentLeague->GetLeagueName(), "League") + " - ";
  // The year of the season being played: a league created in 2000 with 3 seasons played gives
  // 2003.
  const std::string year = " " + std::to_string(CurrentLeague->GetYearCreated() + CurrentLeague->GetSeasonsPlayed());
  for (const auto& p : pages) {
    // The tab is clicked before the print button, because printing takes the page on show.
    click(kGameStatsPages, p.tab);
    click(kGameStatsPages, kGsPrint);
    EXPECT_TRUE(std::filesystem::exists(file("printout/" + league + p.name + year + ".txt"))) << p.name;
    EXPECT_TRUE(std::filesystem::exists(file("webpages/" + league + p.name + year + ".htm"))) << p.name;
  }
  // The file names alone would not show what was written, so the text of the team page is read for
  // its heading and one of its rows.
  std::string team = leaguetest::readFile(file("printout/" + league + pages[0].name + year + ".txt"));
  EXPECT_NE(team.find("Game Stats"), std::string::npos);
  EXPECT_NE(team.find("TIME POSS"), std::string::npos);
  close();
}

}  // namespace

namespace {

// The replay's road through the module frame: the front end left with exit
// code 8 behind the statistics loading screen, game.org kept as the replay
// wrote it, and on the next entry the same box score over the week screen.
TEST_F(GameStatsTest, TheReplayRoadThroughTheModuleFrame) {
  play(0, 1, 35, 14);
  std::filesystem::create_directories(file("TAPES/GAME"));
  leaguetest::writeFile(file(std::string("TAPES/GAME/") + CurrentLeague->GetFileName() + ".1"), "tape");
  ShowGameStats(schedule(), 0, 1);
  ASSERT_EQ(head(), kGameStatsScreen);
  Team* first = GameStats->firstTeam;
  // Copied as text, because the state that names the first team is gone once the module has been
  // left.
  std::string firstCity = first->GetCity();
  click(kGameStatsScreen, kGsReplay);
  ASSERT_TRUE(endAsked());
  // Leaving turns the exit code into the module to run next, here the action game.
  EXPECT_EQ(LeaveModule(), kModuleActionGame);
  EXPECT_TRUE(golden::PresentedFrameMatches("front_statistics_loading"));
  EXPECT_EQ(GlueApp.GetExitFlag(), kExitGameStats);
  // The box score was still open when the replay was clicked, so leaving the module has to free
  // its state.
  EXPECT_EQ(GameStats, nullptr);
  EXPECT_TRUE(std::filesystem::exists(file("game.org")));
  // The flag and the count are reset before the front end is entered again, so the return starts
  // as a fresh run would.
  fExitting = 0;
  weekScreens = 0;
  enter();
  ASSERT_EQ(head(), kGameStatsScreen);
  EXPECT_EQ(GameStats->week, 0);
  EXPECT_EQ(shown(kGsFirstCity), firstCity);
  // The home team won 35 to 14, so its score is in the first panel again after the return.
  EXPECT_EQ(shown(kGsFirstScore), "35");
  EXPECT_FALSE(std::filesystem::exists(file("game.org")));
  close();
  EXPECT_EQ(weekScreens, 1);
}

}  // namespace
