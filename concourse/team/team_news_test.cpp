// The team news and schedule screen on the shipped league in a working
// folder of the test's own: the week lines as a table, the rows' weeks
// through the play-offs, the box-score rule and a team pick.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/report.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/schedule.h"
#include "league/team.h"
#include "team/team_hub.h"
#include "team/team_news.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

class News : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    ASSERT_NE(CurrentLeague, nullptr);
    CurrentTeam = CurrentLeague->GetTeam(1);
    s_ = CurrentLeague->GetSchedule();
    ASSERT_NE(s_, nullptr);
    s_->FindCurrentWeek();
  }
  void TearDown() override {
    OpenTeamNewsBoxScore = ShowGameStats;
    CloseTeamNews();
    Concourse::TearDown();
  }
  // The box scores asked for, as week and game.
  static std::vector<std::pair<int, int>>& opened() {
    static std::vector<std::pair<int, int>> asked;
    return asked;
  }
  void watchBoxScores() {
    opened().clear();
    OpenTeamNewsBoxScore = [](Schedule*, int week, int game) { opened().push_back({week, game}); };
  }
  void open() {
    TeamNewsScreen();
    ASSERT_EQ(head(), kTeamNews);
  }
  int gameOf(int team, int week) {
    uint16_t g = s_->FindTeamGame((uint8_t)team, week);
    return g == 0xFFFF ? -1 : g;
  }
  int home(int week, int game) {
    s_->SelectGame(week, game);
    return s_->GetGameSide(0, 0);
  }
  int road(int week, int game) {
    s_->SelectGame(week, game);
    return s_->GetGameSide(0, 1);
  }
  std::string city(int id) { return CurrentLeague->GetTeam(id)->GetCity(); }
  // The row of the week in the last fill, -1 when it has none.
  int rowOfWeek(int week) {
    for (int r = 0; r < ScheduleRowCount(); ++r)
      if (ScheduleRowWeek(r) == week) return r;
    return -1;
  }
  void playWeek(int week) {
    for (int g = 0; g < s_->GetInfo(1, week); ++g) {
      s_->SelectGame(week, g);
      if (s_->GetGameFlag(1)) s_->SetResult(week, g, 21, 10, 0);
    }
  }
  CListGadget* scheduleList() { return dynamic_cast<CListGadget*>(gadgetOf(kNewsSchedulePopup, kNewsScheduleList)); }
  Schedule* s_ = nullptr;
};

std::string format(const char* f, int week, const std::string& a, int pa, const std::string& b, int pb,
                   const char* tail) {
  // As the row is made: in room to spare, then kept to its characters.
  char line[2 * kScheduleLineChars];
  std::snprintf(line, sizeof line, f, week, a.c_str(), pa, b.c_str(), pb, tail);
  return std::string(line).substr(0, kScheduleLineChars - 1);
}

TEST_F(News, WeekLinesAsATable) {
  // Team 1's first three games: a tie, a road win, an overtime game.
  std::vector<int> weeks;
  for (int w = 0; w < s_->GetInfo(3, 0) && weeks.size() < 4; ++w)
    if (gameOf(1, w) >= 0) weeks.push_back(w);
  ASSERT_EQ(weeks.size(), 4u);
  const int tieWeek = weeks[0], roadWeek = weeks[1], otWeek = weeks[2], openWeek = weeks[3];
  const int tie = gameOf(1, tieWeek), roadWin = gameOf(1, roadWeek), ot = gameOf(1, otWeek), later = gameOf(1, openWeek);
  s_->SetResult(tieWeek, tie, 17, 17, 0);
  s_->SetResult(roadWeek, roadWin, 17, 20, 0);
  s_->SetResult(otWeek, ot, 23, 20, 1);
  open();

  const char* played = "Week - %-2d  %-16s %2d, %-16s %2d%s";
  EXPECT_EQ(ScheduleRowText(rowOfWeek(tieWeek)),
            format(played, tieWeek + 1, city(home(tieWeek, tie)), 17, city(road(tieWeek, tie)), 17, ""))
      << "a tie: the home team first";
  EXPECT_EQ(ScheduleRowText(rowOfWeek(roadWeek)),
            format(played, roadWeek + 1, city(road(roadWeek, roadWin)), 20, city(home(roadWeek, roadWin)), 17, ""))
      << "a road win: the road team first";
  EXPECT_EQ(ScheduleRowText(rowOfWeek(otWeek)),
            format(played, otWeek + 1, city(home(otWeek, ot)), 23, city(road(otWeek, ot)), 20, " (OT)"));
  char line[kScheduleLineChars];
  std::snprintf(line, sizeof line, "Week - %-2d  %-16s %-3s %-16s", openWeek + 1, city(road(openWeek, later)).c_str(),
                "AT", city(home(openWeek, later)).c_str());
  EXPECT_EQ(ScheduleRowText(rowOfWeek(openWeek)), std::string(line)) << "to be played";
  EXPECT_EQ(LastPlayedWeek(), otWeek);

  // A bye, right-aligned in sixteen.
  int bye = -1;
  for (int w = 0; w < s_->GetInfo(3, 0) && bye < 0; ++w)
    if (gameOf(1, w) < 0) bye = w;
  if (bye >= 0) {
    std::snprintf(line, sizeof line, "Week - %-2d  %16s", bye + 1, "Bye");
    EXPECT_EQ(ScheduleRowText(rowOfWeek(bye)), std::string(line));
    EXPECT_EQ(std::string(line).substr(std::string(line).size() - 16), "             Bye");
  }
  EXPECT_EQ(ScheduleRowCount(), s_->GetInfo(3, 0)) << "one row a regular week, byes too";

  char title[128];
  std::snprintf(title, sizeof title, "%s, %s Schedule", CurrentLeague->GetLeagueName(), city(1).c_str());
  EXPECT_STREQ(Report.name, title);
}

TEST_F(News, ATeamPickRebuildsRowsLinesAndReport) {
  int week = 0, g = gameOf(1, 0);
  ASSERT_GE(g, 0);
  s_->SetResult(week, g, 30, 3, 0);
  open();
  EXPECT_EQ(LastPlayedWeek(), 0);
  EXPECT_EQ(scheduleList()->getCutoffSel(), 1);
  // A team without a played game: no row may be picked.
  int other = 0;
  for (int id = 2; id <= 30 && !other; ++id)
    if (id != home(0, g) && id != road(0, g)) other = id;
  ASSERT_GT(other, 0);
  click(kNewsTeamPopup, kNewsTeamName);
  CRequester* chooser = requester(kNewsTeamChooser);
  ASSERT_TRUE(chooser && chooser->isVisible());
  auto* list = dynamic_cast<CListGadget*>(gadgetOf(kNewsTeamChooser, 1));
  ASSERT_NE(list, nullptr);
  int row = -1;
  for (int i = 0; i < list->getCount(); ++i)
    if (static_cast<Team*>(list->getItemData(i))->GetId() == other) row = i;
  ASSERT_GE(row, 0);
  list->setCurSel(row);
  chooser->getHandleFunc()(1);
  EXPECT_EQ(CurrentTeam->GetId(), other);
  EXPECT_FALSE(chooser->isVisible());
  EXPECT_EQ(textOf(kNewsTeamPopup, kNewsTeamName), city(other) + " " + CurrentTeam->GetNickname());
  EXPECT_EQ(LastPlayedWeek(), -1) << "reset at every fill";
  EXPECT_EQ(scheduleList()->getCutoffSel(), 0);
  auto* news = dynamic_cast<CListGadget*>(gadgetOf(kNewsTeamPopup, kNewsList));
  ASSERT_NE(news, nullptr);
  ASSERT_EQ(news->getCount(), 3);
  EXPECT_EQ(std::string(static_cast<const char*>(news->getItemData(0))), "0 wins, 0 losses ");
  char title[128];
  std::snprintf(title, sizeof title, "%s, %s Schedule", CurrentLeague->GetLeagueName(), city(other).c_str());
  EXPECT_STREQ(Report.name, title);
}

TEST_F(News, TheBoxScoreRuleBeforeAndAfterTheWeeksFirstGame) {
  playWeek(0);
  ASSERT_EQ(s_->FindCurrentWeek(), 1);
  int team = 0;
  for (int id = 1; id <= 30 && !team; ++id)
    if (gameOf(id, 0) >= 0 && gameOf(id, 1) >= 0) team = id;
  ASSERT_GT(team, 0);
  CurrentTeam = CurrentLeague->GetTeam(team);
  watchBoxScores();
  open();
  CListGadget* list = scheduleList();
  // Week 1 not begun: week 0's game opens, nothing later can be chosen.
  list->setCurSel(1);
  EXPECT_EQ(list->getCurSel(), -1) << "past the last played week";
  // Before the week's first game: week 0's game opens its box score.
  list->setCurSel(0);
  ASSERT_EQ(list->getCurSel(), 0);
  ScheduleRowPicked();
  ASSERT_EQ(opened().size(), 1u) << "the box score opened";
  EXPECT_EQ(opened()[0], std::make_pair(0, gameOf(team, 0)));
  // One game of week 1 played (not the team's): week 0's no longer opens.
  int first = -1;
  for (int g = 0; g < s_->GetInfo(1, 1) && first < 0; ++g) {
    s_->SelectGame(1, g);
    if (s_->GetGameSide(0, 0) != team && s_->GetGameSide(0, 1) != team) first = g;
  }
  ASSERT_GE(first, 0);
  s_->SetResult(1, first, 7, 3, 0);
  open();
  list = scheduleList();
  list->setCurSel(0);
  ASSERT_EQ(list->getCurSel(), 0);
  ScheduleRowPicked();
  EXPECT_EQ(opened().size(), 1u) << "the week's first game was played: last week's stays shut";
  EXPECT_EQ(list->getCurSel(), -1) << "the selection is cleared";
}

TEST_F(News, PlayoffRowsCarryTheirWeeks) {
  const int regular = s_->GetInfo(3, 0), playoff = s_->GetInfo(4, 0);
  ASSERT_GE(playoff, 2);
  for (int w = 0; w < regular; ++w) playWeek(w);
  ASSERT_EQ(s_->FindCurrentWeek(), regular);
  const int size = CurrentLeague->GetSizeIndex();
  s_->BuildPlayoffWeek(size);
  std::set<int> first;
  for (int g = 0; g < s_->GetInfo(1, regular); ++g) {
    first.insert(home(regular, g));
    first.insert(road(regular, g));
  }
  playWeek(regular);
  ASSERT_EQ(s_->FindCurrentWeek(), regular + 1);
  s_->BuildPlayoffWeek(size);
  // A team with a bye in the first play-off week that plays the second.
  int team = 0;
  for (int g = 0; g < s_->GetInfo(1, regular + 1) && !team; ++g)
    for (int id : {home(regular + 1, g), road(regular + 1, g)})
      if (!first.count(id)) team = id;
  ASSERT_GT(team, 0) << "a seeded team rests in the first round";
  CurrentTeam = CurrentLeague->GetTeam(team);
  open();
  EXPECT_EQ(ScheduleRowCount(), regular + 1) << "no row for the week without its game";
  EXPECT_EQ(ScheduleRowWeek(regular), regular + 1) << "the row carries its own week";
  CListGadget* list = scheduleList();
  EXPECT_EQ(list->getCutoffSel(), regular) << "the regular weeks were played";
  // Its second-round game played: that row, not the week of its number,
  // opens the box score.
  int g = gameOf(team, regular + 1);
  s_->SetResult(regular + 1, g, 27, 24, 0);
  CloseTeamNews();
  open();
  list = scheduleList();
  EXPECT_EQ(list->getCutoffSel(), regular + 1);
  list->setCurSel(regular);
  ASSERT_EQ(list->getCurSel(), regular);
  watchBoxScores();
  ScheduleRowPicked();
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened()[0], std::make_pair(regular + 1, g)) << "the row's own week";
}

TEST_F(News, EachPlayoffCodeWalksItsWeeks) {
  // The play-off week counts 1 to 4 give the codes 8, 9, 13 and 15; each
  // week of the code is walked in order, and a week without the team's
  // game (the second) has no row.
  const int regular = s_->GetInfo(3, 0);
  ScheduleRecord* record = s_->Record();
  const ScheduleRecord kept = *record;
  struct Case {
    int weeks, code;
    std::vector<int> rowWeeks;  // the play-off rows' weeks
  } cases[] = {{1, 8, {0}}, {2, 9, {0}}, {3, 13, {0, 2}}, {4, 15, {0, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    *record = kept;
    record->playoffWeeks = (uint8_t)c.weeks;
    ASSERT_EQ(s_->GetPlayoffCode(), c.code);
    for (int k = 0; k < c.weeks; ++k) {
      ScheduleWeek& w = record->weeks[regular + k];
      w.count = 1;
      // Week 1 of the play-offs is another pair's.
      w.games[0] = k == 1 ? ScheduleGame{3, 0, 4, 0, 0, kGameOpen} : ScheduleGame{1, 0, 2, 0, 0, kGameOpen};
    }
    CloseTeamNews();
    open();
    ASSERT_EQ(ScheduleRowCount(), regular + (int)c.rowWeeks.size());
    for (size_t i = 0; i < c.rowWeeks.size(); ++i)
      EXPECT_EQ(ScheduleRowWeek(regular + (int)i), regular + c.rowWeeks[i]) << i;
  }
  *record = kept;
}

TEST_F(News, APausedGameReadsPausedInItsLineAndReport) {
  // Team 1's first game put away half played, as the game modules leave a
  // suspended game: its files in a folder GAME0000 of the working folder.
  const int week = 0, g = gameOf(1, week);
  ASSERT_GE(g, 0);
  {
    Game paused;
    for (int side = 0; side < 2; ++side) {
      paused.SetLeague(side, CurrentLeague);
      paused.SetInputDevice(side, kInputComputer);
    }
    paused.SetTeam(0, CurrentLeague->GetTeam(home(week, g)));
    paused.SetTeam(1, CurrentLeague->GetTeam(road(week, g)));
    paused.SetLeagueGameType(kRegularSeasonGame);
    paused.SetWeek((int8_t)week);
    paused.SetGameNumber((int8_t)g);
    paused.SetGameSim(2);
    ASSERT_EQ(paused.WriteGameIn(0), 1);
  }
  ASSERT_EQ(BackupGameIn(1), 1);
  if (!CurrentGame) CurrentGame = new Game;
  ASSERT_EQ(SuspendGame(), 1);
  open();
  char line[kScheduleLineChars];
  std::snprintf(line, sizeof line, "Week - %-2d  %-16.16s %-3s %.16s (paused)", week + 1, city(road(week, g)).c_str(),
                "AT", city(home(week, g)).c_str());
  EXPECT_EQ(ScheduleRowText(rowOfWeek(week)), std::string(line));
  // The report's row ends in the word, the next week's row does not.
  int pausedCells = 0;
  for (int i = 0; i < kReportLines; ++i)
    for (char* slot : Report.lines[i].slots) pausedCells += slot && std::string(slot) == "Paused";
  EXPECT_EQ(pausedCells, 1);
  int next = -1;
  for (int w = week + 1; w < s_->GetInfo(3, 0) && next < 0; ++w)
    if (gameOf(1, w) >= 0) next = w;
  ASSERT_GE(next, 0);
  EXPECT_EQ(std::string(ScheduleRowText(rowOfWeek(next))).find("(paused)"), std::string::npos);
  EXPECT_EQ(LastPlayedWeek(), -1) << "a paused game is not played";
}

TEST_F(News, TabsAndTheLeaguePopup) {
  open();
  EXPECT_EQ(enabledButtons(requester(kTeamNews)), (std::vector<int>{4, 5, 6, 8, 9, 10, 11, 15}))
      << "its own tab shown selected and disabled";
  CGadget* own = gadgetOf(kTeamNews, 7);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->testFlags(kGadToggledOn));
  click(kTeamNews, 11);
  ASSERT_TRUE(requester(kNewsLeagueJump)->isVisible());
  EXPECT_EQ(enabledButtons(requester(kNewsLeagueJump)), (std::vector<int>{1, 2, 3, 4, 5, 6, 13, 999}));
  click(kNewsLeagueJump, 999);
  EXPECT_FALSE(requester(kNewsLeagueJump)->isVisible());
  click(kTeamNews, 8);
  EXPECT_EQ(head(), kTeamHub);
  CloseTeamHub();
}

}  // namespace
