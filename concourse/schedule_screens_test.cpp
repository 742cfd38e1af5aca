// The schedule screens' record and the week screen: the weeks shown by
// stage and results, the week names, dates and game lines, the week table's
// rows, ticks and buttons, the queue of computer games into game.in, the
// season runs' continuation and the return with results.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/display_routines.h"
#include "vosk/host/glue.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
#include "league/trades.h"
#include "league/roster.h"
#include "io/blockfile.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/testutil.h"
#include "ui/winfont.h"
#include <cstring>
#include "platform/paths.h"
#include "schedule_screens.h"
#include "season_office.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

class Week : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startOnQuickStartLeague();
    schedule = CurrentLeague->GetSchedule();
    ASSERT_NE(schedule, nullptr);
  }
  void TearDown() override {
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
    Concourse::TearDown();
  }
  // Plays every game of the weeks before `week` (home wins 21-14).
  void playUntil(int week) {
    for (int w = 0; w < week; ++w)
      for (int g = 0; g < schedule->GetInfo(1, w); ++g) CurrentLeague->RecordGameResult(w, g, 21, 14, 0);
    schedule->FindCurrentWeek();
  }
  // The shipped league as it ships, read again.
  void freshLeague() {
    freshQuickStartLeague();
    schedule = CurrentLeague->GetSchedule();
  }
  CGadget* tableGadget(int number) { return WeekTable() ? WeekTable()->findAnyGadget((int16_t)number) : nullptr; }
  bool shown(int number) {
    CGadget* g = tableGadget(number);
    return g && !g->isHidden();
  }
  bool enabled(int number) {
    CGadget* g = tableGadget(number);
    return g && !g->isHidden() && !g->isDisabled();
  }
  bool ticked(int number) { return BoxTicked(WeekTable(), number); }
  std::string listText(int number, int row) {
    CGadget* g = tableGadget(number);
    if (!g || !g->isList()) return "<none>";
    auto* l = static_cast<CListGadget*>(g);
    if (row >= l->getCount()) return "<past>";
    return l->getGetFunc()(l, row, l->getItemData(row));
  }
  int listCount(int number) {
    CGadget* g = tableGadget(number);
    return g && g->isList() ? static_cast<CListGadget*>(g)->getCount() : -1;
  }
  Schedule* schedule = nullptr;
};

// ---- the record ----------------------------------------------------------------------

TEST_F(Week, InitialisingTheRecordByStageAndResults) {
  struct Case {
    int stage, weeksPlayed, playedThisWeek, trades;
    bool rostersComplete;
    int shown, results, played, canPlay;
  };
  const int last = schedule->GetInfo(0, 0) - 1;
  const Case cases[] = {
      // Before the first game: week 0, results of no week.
      {9, 0, 0, 0, true, 0, -1, 0, 1},
      // Two games of week 0 in: its own results.
      {9, 0, 2, 0, true, 0, 0, 2, 1},
      // Week 3 not begun: the results are week 2's.
      {9, 3, 0, 0, true, 3, 2, 0, 1},
      {10, 5, 1, 0, true, 5, 5, 1, 1},
      // A pending trade or an incomplete roster: no game can start.
      {9, 3, 0, 1, true, 3, 2, 0, 0},
      {9, 3, 0, 0, false, 3, 2, 0, 0},
      // The season complete: the last week, no current week.
      {13, last + 1, 0, 0, true, last, last, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " weeks " << c.weeksPlayed << " played "
                                    << c.playedThisWeek << " trades " << c.trades << " rosters " << c.rostersComplete);
    freshLeague();
    CurrentLeague->Data()->stage = (uint8_t)c.stage;
    playUntil(c.weeksPlayed);
    for (int g = 0; g < c.playedThisWeek; ++g) CurrentLeague->RecordGameResult(c.weeksPlayed, g, 10, 3, 0);
    if (c.trades) {
      TradeList list;
      uint16_t one[3] = {CurrentLeague->GetTeam(1)->GetRoster()->Data()->slots[0].id};
      uint16_t two[3] = {CurrentLeague->GetTeam(2)->GetRoster()->Data()->slots[0].id};
      AddTrade(&list, 1, one, 2, two, 0);
      SaveTradeList(&list, CurrentLeague->GetPath(), CurrentLeague->GetFileName());
      ASSERT_NE(CurrentLeague->CountTrades(0), 0);
    }
    if (!c.rostersComplete) {
      Roster* r = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(3));
      CurrentLeague->GetTeam(3)->SetControl(1);
      CurrentLeague->GetTeam(3)->SetRosterLocked(1);
      r->Data()->slots[0].id = 0;
    }
    FreeScheduleScreenState();
    InitScheduleState(1);
    ScheduleState* s = GetScheduleState();
    EXPECT_EQ(s->shownWeek, c.shown);
    EXPECT_EQ(s->resultsWeek, c.results);
    EXPECT_EQ(s->playedThisWeek, c.played);
    EXPECT_EQ(s->canPlay, c.canPlay);
    EXPECT_EQ(s->lastWeek, last);
    EXPECT_EQ(s->entryMode, 1);
  }
}

TEST_F(Week, TheReturnFromAReplayShowsTheWeekOfTheGameWatched) {
  playUntil(4);
  GlueApp.SetExitFlag(kExitGameStats);
  InitScheduleStateAfterReplay(1);
  EXPECT_EQ(GetScheduleState()->shownWeek, 3);
  EXPECT_EQ(GlueApp.GetExitFlag(), 0);
  // Any other code keeps the current week and the code.
  FreeScheduleScreenState();
  GlueApp.SetExitFlag(3);
  InitScheduleStateAfterReplay(1);
  EXPECT_EQ(GetScheduleState()->shownWeek, 4);
  EXPECT_EQ(GlueApp.GetExitFlag(), 3);
}

TEST(ScheduleRecordTest, SelectedWeekAndGameWithoutARecord) {
  FreeScheduleScreenState();
  EXPECT_EQ(GetSelectedWeek(), -1);
  EXPECT_EQ(GetSelectedGame(), -1);
  GetScheduleState()->selectedWeek = 4;
  GetScheduleState()->selectedGame = 0x83;
  EXPECT_EQ(GetSelectedWeek(), 4);
  EXPECT_EQ(GetSelectedGame(), (int)(int8_t)0x83);
  // The queue starts empty, not at game 0.
  for (uint8_t q : GetScheduleState()->queue) EXPECT_EQ(q, 0xFF);
  FreeScheduleScreenState();
}

// ---- names and titles ------------------------------------------------------------------

TEST_F(Week, PlayoffWeeksAreTitledByTheirRounds) {
  EXPECT_EQ(PlayoffRoundBits(1), 8);
  EXPECT_EQ(PlayoffRoundBits(2), 9);
  EXPECT_EQ(PlayoffRoundBits(3), 13);
  EXPECT_EQ(PlayoffRoundBits(4), 15);
  EXPECT_EQ(PlayoffRoundBits(0), 0);
  const int regular = schedule->GetInfo(3, 0);
  struct Case {
    int playoffWeeks;
    std::vector<std::string> rounds;
  };
  const Case cases[] = {
      {1, {"League Championships"}},
      {2, {"Wild Card Games", "League Championships"}},
      {3, {"Wild Card Games", "Conference Championships", "League Championships"}},
      {4, {"Wild Card Games", "Divisional Playoffs", "Conference Championships", "League Championships"}},
  };
  const int kept = schedule->Record()->playoffWeeks;
  for (const Case& c : cases) {
    schedule->Record()->playoffWeeks = (uint8_t)c.playoffWeeks;
    for (int k = 0; k < c.playoffWeeks; ++k) EXPECT_EQ(WeekTitle(*schedule, regular + k), c.rounds[k]) << k;
    EXPECT_EQ(WeekTitle(*schedule, 0), std::string("Week One"));
    EXPECT_EQ(WeekTitle(*schedule, regular - 1), std::string(WeekNames[regular - 1]));
    EXPECT_EQ(WeekTitle(*schedule, regular + c.playoffWeeks), std::string(""));
  }
  schedule->Record()->playoffWeeks = (uint8_t)kept;
}

TEST_F(Week, TheWeekListEndsWithTheRoundsOfTheFormat) {
  const int kept = schedule->Record()->playoffWeeks;
  schedule->Record()->playoffWeeks = 2;
  ScheduleWeekScreen();
  const int regular = schedule->GetInfo(3, 0);
  ASSERT_EQ(listCount(kWeekList), regular + 2);
  EXPECT_EQ(listText(kWeekList, regular), "Wild Card Games");
  EXPECT_EQ(listText(kWeekList, regular + 1), "League Championships");
  EXPECT_EQ(listText(kWeekList, regular - 1), WeekNames[regular - 1]);
  // The list stays hidden until the title is pressed.
  EXPECT_FALSE(shown(kWeekList));
  WeekScreenHandler(kWeekTitle);
  EXPECT_TRUE(shown(kWeekList));
  schedule->Record()->playoffWeeks = (uint8_t)kept;
}

// Every week's title fits its gadget, the long round names in a smaller
// font, and a short title after one of them is shown in the title's font
// again.
TEST_F(Week, EveryWeeksTitleFitsTheTitle) {
  const int kept = schedule->Record()->playoffWeeks;
  schedule->Record()->playoffWeeks = 4;
  ScheduleWeekScreen();
  const int weeks = schedule->GetInfo(3, 0) + 4;
  int fontOfWeekOne = -1;
  for (int w : {0, weeks - 2, weeks - 1, 0}) {
    for (int pass = 0; pass < 2; ++pass) {
      auto* l = static_cast<CListGadget*>(tableGadget(kWeekList));
      ASSERT_NE(l, nullptr);
      l->setCurSel(w);
      WeekScreenHandler(kWeekList);
    }
    CGadget* title = tableGadget(kWeekTitle);
    ASSERT_NE(title, nullptr);
    char text[128] = {0};
    title->getString(text);
    EXPECT_EQ(std::string(text), WeekTitle(*schedule, w));
    EXPECT_LE(CWinFont::getStrWidth(title->getFont(), text), title->getWidth()) << text;
    if (w == 0 && fontOfWeekOne < 0) fontOfWeekOne = title->getFont();
    if (w == 0) { EXPECT_EQ(title->getFont(), fontOfWeekOne) << "the title's own font again"; }
  }
  EXPECT_EQ(WeekTitle(*schedule, weeks - 2), std::string("Conference Championships"));
  schedule->Record()->playoffWeeks = (uint8_t)kept;
}

// ---- lines and dates --------------------------------------------------------------------

TEST_F(Week, GameLines) {
  ASSERT_TRUE(schedule->SelectGame(0, 0));
  Team* home = schedule->GetGameTeam(0);
  Team* road = schedule->GetGameTeam(1);
  const std::string h = home->GetCity(), r = road->GetCity();
  char line[kGameLineBytes];
  WeekGameLine(*schedule, 0, 0, line);
  EXPECT_EQ(std::string(line), r + " AT " + h);
  EXPECT_EQ((uint8_t)line[kInfoByte], 0x80);
  struct Case {
    int home, road, overtime;
    std::string want;
  };
  const Case cases[] = {
      {24, 17, 0, h + " 24, " + r + " 17"},
      {10, 31, 0, r + " 31, " + h + " 10"},
      {20, 20, 0, r + " 20, " + h + " 20"},
      {27, 24, 1, h + " 27, " + r + " 24, (OT)"},
  };
  int game = 1;
  for (const Case& c : cases) {
    ASSERT_LT(game, schedule->GetInfo(1, 0));
    ASSERT_TRUE(schedule->SelectGame(0, game));
    Team* gh = schedule->GetGameTeam(0);
    Team* gr = schedule->GetGameTeam(1);
    CurrentLeague->RecordGameResult(0, game, (uint8_t)c.home, (uint8_t)c.road, (uint8_t)c.overtime);
    WeekGameLine(*schedule, 0, game, line);
    std::string want = c.want;
    // The case names the first game's cities; swap in this game's.
    auto swap = [&](const std::string& from, const std::string& to) {
      for (size_t at = want.find(from); at != std::string::npos; at = want.find(from, at + to.size()))
        want.replace(at, from.size(), to);
    };
    swap(h, "\x01");
    swap(r, "\x02");
    swap("\x01", gh->GetCity());
    swap("\x02", gr->GetCity());
    EXPECT_EQ(std::string(line), want);
    EXPECT_EQ((uint8_t)line[kInfoByte], game);
    ++game;
  }
  // No such game: an empty line.
  WeekGameLine(*schedule, 0, 99, line);
  EXPECT_EQ(line[0], 0);
}

TEST_F(Week, DatesByWeekAndStage) {
  Calender* calendar = CurrentLeague->GetCalender();
  ASSERT_NE(calendar, nullptr);
  const int year = CurrentLeague->GetSeasonsPlayed() + CurrentLeague->GetYearCreated();
  auto want = [&](int week) {
    int month = calendar->GetDate(0, (int16_t)year, (int16_t)week);
    int day = calendar->GetDate(1, (int16_t)year, (int16_t)week);
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(month == 1 ? year + 1 : year);
  };
  EXPECT_EQ(ScheduleDateWeek(CurrentLeague), 0);
  EXPECT_EQ(ScheduleDate(CurrentLeague), want(0));
  // Without a current week the stage picks the week index.
  const int weeks = schedule->GetInfo(0, 0);
  playUntil(weeks);
  struct Case {
    int stage, week;
  };
  for (Case c : {Case{0, -4}, Case{1, -3}, Case{2, -3}, Case{3, -2}, Case{5, -2}, Case{6, -1}, Case{12, -1},
                 Case{13, weeks - 1}, Case{14, weeks - 1}}) {
    CurrentLeague->Data()->stage = (uint8_t)c.stage;
    EXPECT_EQ(ScheduleDateWeek(CurrentLeague), c.week) << c.stage;
    EXPECT_EQ(ScheduleDate(CurrentLeague), want(c.week)) << c.stage;
  }
  // The play-off weeks fall in January of the next year.
  bool january = false;
  for (int w = 0; w < weeks; ++w)
    if (calendar->GetDate(0, (int16_t)year, (int16_t)w) == 1) january = true;
  EXPECT_TRUE(january);
  EXPECT_EQ(ScheduleDate(nullptr), "");
}

// ---- the week table --------------------------------------------------------------------------

TEST_F(Week, TheTableOfAWeek) {
  playUntil(2);
  const int games = schedule->GetInfo(1, 2);
  ASSERT_GE(games, 4);
  // Game 0 played in overtime, game 1 played, game 2 run by a human,
  // the rest by the computer.
  CurrentLeague->RecordGameResult(2, 0, 30, 27, 1);
  CurrentLeague->RecordGameResult(2, 1, 7, 13, 0);
  schedule->SelectGame(2, 2);
  schedule->GetGameTeam(1)->SetControl(1);
  CurrentLeague->SetFastSim(0);
  ScheduleWeekScreen();
  ASSERT_EQ(head(), kWeekScreen);
  ASSERT_NE(WeekTable(), nullptr);
  EXPECT_EQ(listCount(kHomeNames), games);
  EXPECT_EQ(listText(kHomeStatus, 0), "30, (OT)");
  EXPECT_EQ(listText(kRoadStatus, 0), "27");
  EXPECT_EQ(listText(kHomeStatus, 1), "7");
  EXPECT_EQ(listText(kRoadStatus, 1), "13");
  schedule->SelectGame(2, 3);
  Team* home = schedule->GetGameTeam(0);
  EXPECT_EQ(listText(kHomeNames, 3), home->GetCity());
  EXPECT_EQ(listText(kHomeStatus, 3), std::to_string(home->GetWins()) + "-" + std::to_string(home->GetLosses()) +
                                          "-" + std::to_string(home->GetTies()));
  EXPECT_EQ(home->GetWins() + home->GetLosses(), 2u);
  // Played rows have no boxes; the human's game is ticked Play, the
  // computer's Sim.
  for (int column : {kPlayBoxes[0], kSimBoxes[0], kFastBoxes[0], kPlayBoxes[1]}) EXPECT_FALSE(shown(column));
  EXPECT_TRUE(ticked(kPlayBoxes[2]));
  EXPECT_FALSE(ticked(kSimBoxes[2]));
  EXPECT_TRUE(ticked(kSimBoxes[3]));
  EXPECT_FALSE(ticked(kFastBoxes[3]));
  for (int i = games; i < kTableRows; ++i) {
    EXPECT_FALSE(shown(kPlayBoxes[i])) << i;
    EXPECT_FALSE(shown(kFirstRowFrame + i)) << i;
  }
  EXPECT_TRUE(shown(kFirstRowFrame));
  EXPECT_FALSE(shown(kPausedLegend));
  EXPECT_TRUE(enabled(kWeekPlay));
  EXPECT_TRUE(enabled(kWeekSim));
  EXPECT_FALSE(enabled(kWeekFast));
  // Ticking the Fast column takes every row off its other boxes.
  WeekScreenHandler(kTickFast);
  EXPECT_FALSE(enabled(kWeekPlay));
  EXPECT_FALSE(enabled(kWeekSim));
  EXPECT_TRUE(enabled(kWeekFast));
  EXPECT_EQ(listText(kWeekTitle, 0), "<none>");
  char title[64] = {};
  tableGadget(kWeekTitle)->getString(title);
  EXPECT_STREQ(title, "Week Three");
}

TEST_F(Week, TheFastRuleTicksTheFastColumn) {
  CurrentLeague->SetFastSim(1);
  ScheduleWeekScreen();
  for (int i = 0; i < schedule->GetInfo(1, 0); ++i) {
    EXPECT_TRUE(ticked(kFastBoxes[i])) << i;
    EXPECT_FALSE(ticked(kSimBoxes[i])) << i;
  }
  EXPECT_TRUE(enabled(kWeekFast));
  EXPECT_FALSE(enabled(kWeekSim));
}

TEST_F(Week, AnotherWeekOrBeforeTheSeasonHasNoBoxes) {
  // Another week picked from the list: no boxes, no buttons.
  ScheduleWeekScreen();
  static_cast<CListGadget*>(tableGadget(kWeekList))->setCurSel(4);
  WeekScreenHandler(kWeekList);
  EXPECT_EQ(GetScheduleState()->shownWeek, 4);
  for (int i = 0; i < kTableRows; ++i) EXPECT_FALSE(shown(kPlayBoxes[i])) << i;
  for (int b : {kWeekPlay, kWeekSim, kWeekFast}) EXPECT_FALSE(enabled(b)) << b;
  EXPECT_TRUE(shown(kFirstRowFrame));
  // Before the season: no current week.
  FreeScheduleScreenState();
  for (int w = 0; w < schedule->GetInfo(0, 0); ++w)
    for (int g = 0; g < schedule->GetInfo(1, w); ++g) schedule->SelectGame(w, g), CurrentLeague->RecordGameResult(w, g, 3, 0, 0);
  CurrentLeague->Data()->stage = 5;
  ScheduleWeekScreen();
  EXPECT_EQ(GetScheduleState()->currentWeek, -1);
  EXPECT_EQ(GetScheduleState()->shownWeek, 0);
  for (int i = 0; i < kTableRows; ++i) EXPECT_FALSE(shown(kPlayBoxes[i])) << i;
  for (int b : {kWeekPlay, kWeekSim, kWeekFast}) EXPECT_FALSE(enabled(b)) << b;
}

// The table's rows take the mouse: the row frames lie under the lists, the
// boxes and the week list, never over them.
TEST_F(Week, TheRowsOfTheTableAndTheWeekListTakeTheMouse) {
  ScheduleWeekScreen();
  ASSERT_NE(WeekTable(), nullptr);
  auto pointAt = [&](int number, int row, int* x, int* y) {
    auto* l = static_cast<CListGadget*>(tableGadget(number));
    ASSERT_NE(l, nullptr);
    ASSERT_GT(l->getItemHeight(), 0);
    RECT at;
    l->getWindowRect(&at);
    *x = (at.left + at.right) / 2;
    *y = at.top + l->getItemHeight() * row + l->getItemHeight() / 2;
  };
  auto mouseClick = [&](int x, int y) {
    LeagueWndProc(hwndApp, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    LeagueWndProc(hwndApp, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    LeagueWndProc(hwndApp, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  // A box of the fourth row, ticked by the mouse.
  ASSERT_TRUE(ticked(kSimBoxes[3]));
  click(kWeekTable, kFastBoxes[3]);
  EXPECT_TRUE(ticked(kFastBoxes[3]));
  EXPECT_FALSE(ticked(kSimBoxes[3]));
  // A row of the home status column picked.
  int x = 0, y = 0;
  pointAt(kHomeStatus, 2, &x, &y);
  mouseClick(x, y);
  EXPECT_EQ(static_cast<CListGadget*>(tableGadget(kHomeStatus))->getCurSel(), 2);
  // The fifth week picked from the list where it lies over the rows, then
  // the first again: the table still answers after a pick.
  for (int week : {4, 0}) {
    click(kWeekTable, kWeekTitle);
    ASSERT_TRUE(shown(kWeekList));
    pointAt(kWeekList, week, &x, &y);
    mouseClick(x, y);
    EXPECT_EQ(GetScheduleState()->shownWeek, week);
    EXPECT_FALSE(shown(kWeekList));
  }
}

TEST_F(Week, AWeekWithoutGames) {
  const int kept = schedule->Record()->weeks[3].count;
  schedule->Record()->weeks[3].count = 0;
  ScheduleWeekScreen();
  static_cast<CListGadget*>(tableGadget(kWeekList))->setCurSel(3);
  WeekScreenHandler(kWeekList);
  EXPECT_EQ(listCount(kHomeNames), 0);
  for (int i = 0; i < kTableRows; ++i) EXPECT_FALSE(shown(kFirstRowFrame + i));
  for (int b : {kWeekPlay, kWeekSim, kWeekFast}) EXPECT_FALSE(enabled(b)) << b;
  schedule->Record()->weeks[3].count = (uint8_t)kept;
}

// ---- the queue -----------------------------------------------------------------------------

// The game number of every "LDI:" block of game.in, in order.
std::vector<int> queuedGames() {
  std::vector<int> out;
  ReadBFile in;
  if (!in.Open("game.in")) return out;
  for (int n = 1;; ++n) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (handoff::ReadBlockPayload(in, handoff::kLdiTag, n, &bytes, &error) <= 0) break;
    handoff::LdiBlock ldi;
    if (!handoff::ReadLdi(bytes.data(), bytes.size(), &ldi, &error)) break;
    out.push_back(ldi.gameNumber);
  }
  in.Close();
  return out;
}

int countBlocks(const char* tag) {
  BFILE f;
  if (!f.xopen("game.in")) return 0;
  int n = 0;
  while (f.bfind(tag, n + 1) >= 0) ++n;
  f.close();
  return n;
}

TEST_F(Week, ThreeTickedFastRowsAreQueuedInRowOrder) {
  ScheduleWeekScreen();
  for (int i = 0; i < kTableRows; ++i)
    if (CGadget* g = tableGadget(kSimBoxes[i])) static_cast<CBoolGadget*>(g)->setToggleState(0, 0);
  for (int row : {1, 4, 6}) static_cast<CBoolGadget*>(tableGadget(kFastBoxes[row]))->setToggleState(1, 0);
  WeekScreenHandler(kWeekFast);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 2);
  EXPECT_EQ(queuedGames(), (std::vector<int>{1, 4, 6}));
  EXPECT_EQ(countBlocks(handoff::kGdiTag), 3);
  EXPECT_EQ(countBlocks(handoff::kStdTag), 3);
  EXPECT_EQ(CurrentGame->GetFastSim(), 1);
  EXPECT_EQ(CurrentGame->GetGameSim(), 0);
  EXPECT_EQ(CurrentGame->GetLeagueGameType(), kRegularSeasonGame);
}

// The column the week was run with is ticked again the next week, after
// the module was left and the league read again; Sim brings the Sim column
// back the same way.
TEST_F(Week, TheColumnChosenIsTickedAgainTheNextWeek) {
  CurrentLeague->SetFastSim(0);
  CurrentLeague->Save();
  for (int column : {kWeekFast, kWeekSim}) {
    ScheduleWeekScreen();
    WeekScreenHandler(column == kWeekFast ? kTickFast : kTickSim);
    WeekScreenHandler((int16_t)column);
    EXPECT_EQ(CurrentGame->GetFastSim(), column == kWeekFast ? 1 : 0);
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
    // The league as the next entry of the module reads it from its file.
    delete CurrentLeague;
    CurrentLeague = nullptr;
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    schedule = CurrentLeague->GetSchedule();
    ScheduleWeekScreen();
    const int games = schedule->GetInfo(1, 0);
    ASSERT_GT(games, 0);
    for (int i = 0; i < games; ++i) {
      EXPECT_EQ(ticked(kFastBoxes[i]), column == kWeekFast) << column << " row " << i;
      EXPECT_EQ(ticked(kSimBoxes[i]), column == kWeekSim) << column << " row " << i;
    }
    FreeScheduleScreenState();
  }
}

TEST_F(Week, TheSeasonRunsLeaveWithTheirCodes) {
  struct Case {
    int gadget, code;
    bool fast;
  };
  for (Case c : {Case{kRestFast, 15, true}, Case{kRestUnattended, 14, false}}) {
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
    platform::removeFile("game.in");
    ScheduleWeekScreen();
    WeekScreenHandler((int16_t)c.gadget);
    EXPECT_TRUE(endAsked());
    EXPECT_EQ(ModuleExitCode, c.code);
    EXPECT_EQ(CurrentGame->GetFastSim(), c.fast ? 1 : 0);
    std::vector<int> all;
    for (int g = 0; g < schedule->GetInfo(1, 0); ++g) all.push_back(g);
    EXPECT_EQ(queuedGames(), all);
  }
}

TEST_F(Week, AnEmptyQueueLeavesAtOnce) {
  ScheduleWeekScreen();
  GetScheduleState()->shownWeek = 1;
  QueueTickedGames(kWeekFast);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 2);
  EXPECT_FALSE(platform::fileExists("game.in"));
}

TEST_F(Week, TheRemoteCommissionerWritesEveryGameToItsWeekFile) {
  RemoteSettings.mode = 1;
  ScheduleWeekScreen();
  for (int i = 0; i < kTableRows; ++i)
    if (CGadget* g = tableGadget(kSimBoxes[i])) static_cast<CBoolGadget*>(g)->setToggleState(0, 0);
  QueueTickedGames(kWeekSim);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 2);
  EXPECT_FALSE(platform::fileExists("game.in"));
  for (int g = 0; g < schedule->GetInfo(1, 0); ++g) {
    char name[32];
    std::snprintf(name, sizeof name, "GAME%02d%02d.in", 1, g + 1);
    EXPECT_TRUE(platform::fileExists(name)) << name;
  }
}

TEST_F(Week, TheLastPlayoffWeeksGameIsTheChampionship) {
  const int weeks = schedule->GetInfo(0, 0);
  const int regular = schedule->GetInfo(3, 0);
  playUntil(regular);
  FreeScheduleScreenState();
  InitScheduleState(1);
  GlueApp.SetArcade(0);
  SelectGameForLaunch(GetScheduleState()->currentWeek, 0);
  EXPECT_EQ(CurrentGame->GetLeagueGameType(), kPlayoffGame);
  EXPECT_EQ(GlueApp.GetArcade(), weeks - 1 == regular ? 5 : 0);
  // Play the play-offs through to the final (the schedule builds each
  // round from the one before).
  for (int w = regular; w < weeks - 1; ++w)
    for (int g = 0; g < schedule->GetInfo(1, w); ++g) CurrentLeague->RecordGameResult(w, g, 17, 10, 0);
  schedule->FindCurrentWeek();
  ASSERT_EQ(schedule->GetInfo(2, 0), weeks - 1);
  GlueApp.SetArcade(0);
  SelectGameForLaunch(weeks - 1, 0);
  EXPECT_EQ(GlueApp.GetArcade(), 5);
  EXPECT_EQ(CurrentGame->GetLeagueGameType(), kPlayoffGame);
  EXPECT_EQ(CurrentGame->GetWeek(), weeks - 1);
  // A regular-season game.
  freshLeague();
  GlueApp.SetArcade(0);
  SelectGameForLaunch(0, 2);
  EXPECT_EQ(CurrentGame->GetLeagueGameType(), kRegularSeasonGame);
  EXPECT_EQ(GlueApp.GetArcade(), 0);
  EXPECT_EQ(CurrentGame->GetGameNumber(), 2);
}

TEST_F(Week, TheSelectedGamesTeamsKeepTheirControl) {
  schedule->SelectGame(0, 0);
  Team* home = schedule->GetGameTeam(0);
  home->SetControl(1);
  home->SetPassValid(1);
  SelectGameForLaunch(0, 0);
  EXPECT_EQ(GetScheduleState()->homeTeam, home);
  EXPECT_EQ(home->GetSavedControl(), 1);
  EXPECT_EQ(home->GetPassValid(), -1);
  EXPECT_EQ(CurrentGame->GetTeam(0), home);
  EXPECT_EQ(CurrentGame->GetLeague(1), CurrentLeague);
}

// ---- season runs --------------------------------------------------------------------------

TEST_F(Week, UnattendedSeasonsTurnEveryPressIntoSimOrClose) {
  ScheduleWeekScreen();
  // Without a season count a press stays what it is.
  EXPECT_EQ(UnattendedPress(WeekTable(), kWeekPrint, kWeekSim, kWeekClose), kWeekPrint);
  GlueApp.SetNumSeasons(2);
  EXPECT_EQ(UnattendedPress(WeekTable(), kWeekPrint, kWeekSim, kWeekClose), kWeekSim);
  // The fast rule ticked Fast: Sim is disabled, the press closes.
  FreeScheduleScreenState();
  GlueApp.SetNumSeasons(0);
  CurrentLeague->SetFastSim(1);
  ScheduleWeekScreen();
  GlueApp.SetNumSeasons(2);
  EXPECT_EQ(UnattendedPress(WeekTable(), kWeekPrint, kWeekSim, kWeekClose), kWeekClose);
  GlueApp.SetNumSeasons(0);
}

// A run of seasons: either rest-of-season press simulates in the action
// game and marks the run, so that the week screen goes on after the week;
// the week after comes back with code 14 and queues again.
TEST_F(Week, ARunOfSeasonsKeepsTheRestOfSeasonMark) {
  for (int16_t press : {kRestFast, kRestUnattended}) {
    SCOPED_TRACE(press);
    RestOfSeasonUnattended = RestOfSeasonFast = 0;
    ModuleExitCode = 0;
    GlueApp.SetNumSeasons(1);
    ScheduleWeekScreen();
    WeekScreenHandler(press);
    EXPECT_EQ(RestOfSeasonUnattended, 1);
    EXPECT_EQ(RestOfSeasonFast, 0);
    EXPECT_TRUE(endAsked());
    EXPECT_EQ(ModuleExitCode, 14);
    EXPECT_FALSE(queuedGames().empty());
    EXPECT_EQ(CurrentGame->GetFastSim(), 0) << "simulated in the action game";
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
    ModuleExitCode = 0;
    GlueApp.SetExitFlag(14);
    ScheduleWeekScreen();
    EXPECT_EQ(ModuleExitCode, 14) << "the next week goes by itself";
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
    GlueApp.SetExitFlag(0);
    GlueApp.SetNumSeasons(0);
  }
  RestOfSeasonUnattended = RestOfSeasonFast = 0;
  ModuleExitCode = 0;
}

TEST_F(Week, ASeasonRunGoesOnByItself) {
  GlueApp.SetExitFlag(15);
  ScheduleWeekScreen();
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 15);
  EXPECT_FALSE(queuedGames().empty());
  // The season complete: the code is cleared and the screen stays.
  FreeScheduleScreenState();
  FreeLeagueGameObjects();
  ModuleExitCode = 0;
  playUntil(schedule->GetInfo(0, 0));
  CurrentLeague->Data()->stage = 13;
  GlueApp.SetExitFlag(15);
  ScheduleWeekScreen();
  EXPECT_FALSE(endAsked());
  EXPECT_EQ(GlueApp.GetExitFlag(), 0);
  EXPECT_EQ(head(), kWeekScreen);
}

// A run of seasons on a league that plays its games fast: Sim cannot be
// pressed, and any press goes on with the rest of the season in the fast
// simulation (closing there ended the run with nothing played).
TEST_F(Week, ARunOnAFastLeagueGoesOnInTheFastSimulation) {
  CurrentLeague->SetFastSim(1);
  ScheduleWeekScreen();
  GlueApp.SetNumSeasons(2);
  RestOfSeasonUnattended = RestOfSeasonFast = 0;
  WeekScreenHandler(kWeekPrint);
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(ModuleExitCode, 15);
  EXPECT_EQ(RestOfSeasonFast, 1);
  EXPECT_EQ(CurrentGame->GetFastSim(), 1);
  std::vector<int> all;
  for (int g = 0; g < schedule->GetInfo(1, 0); ++g) all.push_back(g);
  EXPECT_EQ(queuedGames(), all);
  GlueApp.SetNumSeasons(0);
  RestOfSeasonUnattended = RestOfSeasonFast = 0;
  ModuleExitCode = 0;
}

// The week screen back from a run's last week with the season over: the
// season is counted off and the office opens for the next one; a count
// read as negative (past 127) ends the run there.
TEST_F(Week, TheEndOfARunsSeasonIsCountedOffInTheOffice) {
  struct Case {
    int count, left;
  };
  playUntil(schedule->GetInfo(0, 0));
  CurrentLeague->Data()->stage = 13;
  for (Case c : {Case{3, 2}, Case{1, 0}, Case{-56, 0}}) {
    SCOPED_TRACE(c.count);
    FreeScheduleScreenState();
    GlueApp.SetNumSeasons((int16_t)c.count);
    GlueApp.SetExitFlag(15);
    ScheduleWeekScreen();
    EXPECT_FALSE(endAsked());
    EXPECT_EQ(GlueApp.GetExitFlag(), 0);
    EXPECT_EQ(GlueApp.GetNumSeasons(), c.left);
    EXPECT_EQ(head(), kSeasonOfficeScreen);
    EXPECT_EQ(OfficePanelState, 0) << "the new season's panel";
    LeaveSeasonOffice();
  }
  // A press on a finished season in a run goes to the office too, and
  // counts nothing: no season of the run was played.
  FreeScheduleScreenState();
  GlueApp.SetNumSeasons(0);
  ScheduleWeekScreen();
  GlueApp.SetNumSeasons(2);
  WeekScreenHandler(kWeekPrint);
  EXPECT_EQ(head(), kSeasonOfficeScreen);
  EXPECT_EQ(GlueApp.GetNumSeasons(), 2);
  LeaveSeasonOffice();
  GlueApp.SetNumSeasons(0);
  OfficePanelState = -1;
}


// ---- the return --------------------------------------------------------------------------------

// A result block: home wins 17-10, in overtime when periods is 5.
std::string resultBlock(int periods = 4) {
  handoff::GdoBlock b;
  b.periods = (uint8_t)periods;
  const uint8_t home[5] = {7, 3, 0, 7, 0}, road[5] = {0, 3, 7, 0, 0};
  std::memcpy(b.points[0], home, 5);
  std::memcpy(b.points[1], road, 5);
  if (periods > 4) b.points[0][4] = 3;
  std::vector<uint8_t> bytes = handoff::WriteGdo(b);
  return leaguetest::block("GDO:", std::string(bytes.begin(), bytes.end()));
}

class Return : public Week {
 protected:
  // The rows queued to game.in and copied to game.org as the game modules
  // would have it, with a result each.
  void queueRows(const std::vector<int>& rows, int overtimeRow = -1) {
    ScheduleWeekScreen();
    for (int i = 0; i < kTableRows; ++i)
      for (const int16_t* column : {kPlayBoxes, kSimBoxes, kFastBoxes})
        if (CGadget* g = tableGadget(column[i])) static_cast<CBoolGadget*>(g)->setToggleState(0, 0);
    for (int row : rows) static_cast<CBoolGadget*>(tableGadget(kFastBoxes[row]))->setToggleState(1, 0);
    WeekScreenHandler(kWeekFast);
    ASSERT_TRUE(endAsked());
    BackupGameIn(0);
    std::string out;
    for (int row : rows) out += resultBlock(row == overtimeRow ? 5 : 4);
    leaguetest::writeFile(file("game.out"), out);
    FreeScheduleScreenState();
    FreeLeagueGameObjects();
  }
  int countInChain(int number) {
    int n = 0;
    CRequester* h = GetHeadRequester();
    CRequester* r = h;
    if (!r) return 0;
    do {
      if (r->getId() == number) ++n;
      r = r->getNext();
    } while (r && r != h);
    return n;
  }
  int playedIn(int week) {
    Schedule* sch = CurrentLeague->GetSchedule();
    int n = 0;
    for (int g = 0; g < sch->GetInfo(1, week); ++g) n += sch->SelectGame(week, g) && !sch->GetGameFlag(1);
    return n;
  }
};

TEST_F(Return, PlayedElsewhereGamesAreTakenInWithTheirMatchups) {
  queueRows({0, 2, 5}, 5);
  ASSERT_EQ(TakeInPlayedGames(1), 3);
  EXPECT_EQ(countInChain(kMatchupPopup), 1) << "the match-up popup opened once";
  EXPECT_EQ(countInChain(kStatsResetNotice), 1) << "the week's first results";
  EXPECT_EQ(playedIn(0), 3);
  Schedule* sch = CurrentLeague->GetSchedule();
  ASSERT_TRUE(sch->SelectGame(0, 5));
  EXPECT_EQ(sch->GetGameFlag(0), 1) << "the overtime game keeps its flag";
  EXPECT_EQ(sch->GetGameSide(1, 0), 20);
  ASSERT_TRUE(sch->SelectGame(0, 2));
  EXPECT_EQ(sch->GetGameFlag(0), 0);
  EXPECT_EQ(sch->GetGameSide(1, 0), 17);
  EXPECT_EQ(sch->GetGameSide(1, 1), 10);
  // The files are put away once: the backups hold the games just played.
  EXPECT_FALSE(platform::fileExists("game.org"));
  EXPECT_FALSE(platform::fileExists("game.out"));
  EXPECT_TRUE(platform::fileExists("game.bki"));
  EXPECT_TRUE(platform::fileExists("game.bko"));
  // The road team's city is the last shown.
  char city[64] = {};
  CRequester* m = GetHeadRequester()->findRequester(kMatchupPopup);
  ASSERT_NE(m, nullptr);
  m->findAnyGadget(3)->getString(city);
  sch->SelectGame(0, 5);
  EXPECT_STREQ(city, sch->GetGameTeam(0)->GetCity());
}

TEST_F(Return, NothingToTakeInOnlyTellsSo) {
  EXPECT_EQ(TakeInPlayedGames(2), 0);
  EXPECT_EQ(countInChain(kNothingNotice), 1);
  EXPECT_EQ(countInChain(kMatchupPopup), 0);
}

TEST_F(Return, TheIntakeTwiceOnTheSameFilesCountsEveryResultOnce) {
  queueRows({1, 3});
  ASSERT_EQ(TakeInGameResults(nullptr), 2);
  ASSERT_TRUE(platform::fileExists("game.org")) << "the intake leaves the game files";
  CurrentLeague->ComputeRecords(1);
  Schedule* sch = CurrentLeague->GetSchedule();
  sch->SelectGame(0, 1);
  const int homeId = sch->GetGameTeam(0)->GetId();
  const int wins = sch->GetGameTeam(0)->GetWins();
  EXPECT_EQ(wins, 1);
  Statfile* db = CurrentLeague->OpenStatfile(0);
  std::string before;
  for (int type = 96; type < 216; ++type)
    db->ForEachRecord((int16_t)type, [&](const uint8_t* r) { before.append((const char*)r, kStatRecordSize); });
  CurrentLeague->CloseStatfile();
  EXPECT_EQ(TakeInGameResults(nullptr), 0) << "both games are in already";
  CurrentLeague->ComputeRecords(1);
  EXPECT_EQ(CurrentLeague->GetTeam(homeId)->GetWins(), wins);
  db = CurrentLeague->OpenStatfile(0);
  std::string after;
  for (int type = 96; type < 216; ++type)
    db->ForEachRecord((int16_t)type, [&](const uint8_t* r) { after.append((const char*)r, kStatRecordSize); });
  CurrentLeague->CloseStatfile();
  EXPECT_EQ(after, before);
}

// Another program holds the league's checkpoint list: the intake runs
// without its checkpoint, each game's statistics with a flush point of its
// own, and still takes every result in with its statistics.
TEST_F(Return, AnIntakeWithoutItsCheckpointStillTakesEveryResultIn) {
  char list[700];
  makeFileName(list, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), ".ckp");
  const std::string hostList = platform::hostPath(list);
  queueRows({1, 3});
  leaguetest::writeFile(hostList, "league checkpoint 1\n");
  const int held = ::open(hostList.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(TakeInGameResults(nullptr), 2);
  EXPECT_EQ(playedIn(0), 2);
  int noted = 0, lines = 0;
  Statfile* db = CurrentLeague->OpenStatfile(0);
  db->ForEachRecord(kStatGameTakenIn, [&](const uint8_t*) { ++noted; });
  for (int type = 96; type < 216; ++type) db->ForEachRecord((int16_t)type, [&](const uint8_t*) { ++lines; });
  CurrentLeague->CloseStatfile();
  EXPECT_EQ(noted, 2) << "each game's statistics are noted as in";
  EXPECT_GT(lines, 0) << "the teams' statistics are in";
  EXPECT_TRUE(platform::fileExists(list)) << "the other program's list is left alone";
  ::close(held);
}

TEST_F(Return, AWeeksLastGameBringsTheWeekEndMoves) {
  // All but the last game of week 0 played.
  const int games = schedule->GetInfo(1, 0);
  for (int g = 0; g < games - 1; ++g) CurrentLeague->RecordGameResult(0, g, 14, 7, 0);
  CurrentLeague->Save();
  queueRows({games - 1});
  ASSERT_EQ(TakeInGameResults(nullptr), 1);
  ResumeAfterLeagueGames();
  EXPECT_EQ(countInChain(kWeekEndPopup), 1);
  char city[64] = {};
  GetHeadRequester()->findRequester(kWeekEndPopup)->findAnyGadget(4)->getString(city);
  EXPECT_STRNE(city, "") << "the progress showed the teams' cities";
  EXPECT_FALSE(platform::fileExists("game.org"));
  EXPECT_TRUE(platform::fileExists("game.bki"));
  EXPECT_TRUE(platform::fileExists("game.bko"));
  EXPECT_EQ(GetScheduleState()->schedule, CurrentLeague->GetSchedule());
}

TEST_F(Return, AMidWeekGameOrAGameWithoutAResultBringsNoMoves) {
  queueRows({0});
  ASSERT_EQ(TakeInGameResults(nullptr), 1);
  ResumeAfterLeagueGames();
  EXPECT_EQ(countInChain(kWeekEndPopup), 0) << "the week goes on";
  EXPECT_NE(GetScheduleState()->homeTeam, nullptr);
  // A week whose last game came back without a result: no moves either.
  FreeScheduleScreenState();
  const int games = CurrentLeague->GetSchedule()->GetInfo(1, 0);
  for (int g = 1; g < games; ++g) CurrentLeague->RecordGameResult(0, g, 14, 7, 0);
  CurrentLeague->Save();
  CurrentLeague->GetSchedule()->FindCurrentWeek();
  ASSERT_EQ(CurrentLeague->GetSchedule()->GetInfo(2, 0), 1);
  leaguetest::writeFile(file("game.org"), leaguetest::readFile(file("game.bki")));
  leaguetest::writeFile(file("game.out"), "");
  LoadRequester(kLoadScreen, kWeekScreen, nullptr, nullptr, nullptr);
  ResumeAfterLeagueGames();
  EXPECT_EQ(countInChain(kWeekEndPopup), 0);
  EXPECT_EQ(countInChain(kResultsScreen), 0);
  EXPECT_FALSE(platform::fileExists("game.org"));
}

TEST(ResultsRamp, EntriesRunFromFullToHalfBrightness) {
  const uint8_t colour[3] = {63, 32, 10};
  struct Case {
    int k, count;
    uint8_t r, g, b;
  };
  for (Case c : {Case{0, 26, 252, 128, 40}, Case{13, 26, 189, 96, 30}, Case{25, 26, 130, 66, 20},
                 Case{0, 1, 252, 128, 40}, Case{5, 6, 147, 74, 23}}) {
    uint8_t out[3];
    ResultsRampEntry(colour, c.k, c.count, out);
    EXPECT_EQ(out[0], c.r) << c.k << "/" << c.count;
    EXPECT_EQ(out[1], c.g) << c.k << "/" << c.count;
    EXPECT_EQ(out[2], c.b) << c.k << "/" << c.count;
  }
}

}  // namespace

namespace {

// The week screen's team popup: every team screen; its first gadget leaves
// for the team data screen of the default team.
TEST_F(Week, TheTeamPopupOpensTheTeamDataScreen) {
  ScheduleWeekScreen();
  click(kWeekScreen, kWeekTeams);
  CRequester* popup = GetHeadRequester()->findRequester(655);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(frontendtest::enabledButtons(popup), (std::vector<int>{82, 83, 84, 85, 86, 87, 88, 600}));
  CurrentTeam = nullptr;
  click(655, 82);
  EXPECT_EQ(head(), 802);
  ASSERT_NE(CurrentTeam, nullptr);
  EXPECT_EQ(CurrentTeam->GetId(), 1);
  CloseTeamDataScreen();
}

}  // namespace
