// The league's history and news: the season office's honours panel with its
// three lists, the league sheet, and the awards, Hall of Fame and league
// news reports, over hand-made statistics.
#include "honours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "frontframe/display_routines.h"
#include "frontframe/report.h"
#include "frontframe/report_pages.h"
#include "io/playerfile.h"
#include "league/conference.h"
#include "league/draft_order.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/team_news.h"
#include "vosk/host/ini.h"
#include "outside_reader.h"
#include "platform/printing.h"
#include "season_office.h"

using frontendtest::Concourse;

namespace {

// The tests run on the quick-start league unless they call madeLeague, whose player N is expected
// to be called FirstN LastN and to play position N % 15. The helpers write statistic records
// straight into the league, so a test decides exactly what a list can find.
class History : public Concourse {
 protected:
  // The league is made sure of last. The helpers use CurrentLeague without a null check, so
  // nothing that needs it may come earlier.
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    OfficePanelState = -1;
    EnsureQuickStartLeague();
  }
  // The open sheet, the office panel and the honours lines are module state that outlives a test,
  // so they are let go here, before the base class takes down the rest.
  void TearDown() override {
    FreeLeagueSheet();
    LeaveSeasonOffice();
    OfficePanelState = -1;
    FreeHonoursLines();
    Concourse::TearDown();
  }
  // The same sum as the panel's own year, so expectations move with the league instead of naming a
  // fixed year.
  int year() { return CurrentLeague->GetYearCreated() + CurrentLeague->GetSeasonsPlayed(); }
  // Value 1 is what the lists read with GetField(1): a player's id, or a team's for the coach. The
  // ASSERT leaves only this helper, so a failed Add marks the test as failed but the test runs on.
  void award(int type, int key, int value1) {
    StatisticPOG s;
    s.value[1] = (int16_t)value1;
    ASSERT_EQ(stats()->Add(s, (int16_t)type, (int16_t)key), 0) << type << " " << key;
  }
  // The record's key is the player's id. The panel reads value 2, the year retired, and value 3,
  // the year elected, where 0 stands for not elected.
  void hallOfFame(int player, int retired, int elected) {
    StatisticHALLOFAME s;
    s.value[1] = 50;
    s.value[2] = (int16_t)retired;
    s.value[3] = (int16_t)elected;
    stats()->Add(s, kStatHallOfFameType, (int16_t)player);
  }
  // The position label and name the file gives a player.
  std::string named(int id, bool withLabel = true) {
    // Opens the file on its own and closes it before returning. The name is already copied into a
    // string by then.
    PlayerRdWr file;
    EXPECT_TRUE(file.Open(LeaguePlayerFilePath(CurrentLeague).c_str()));
    RosPlayer p(file, (uint16_t)id);
    std::string n = std::string(p.GetFirstName()) + " " + p.GetLastName();
    if (withLabel) n = std::string(PositionLabel(p.GetPosition())) + " " + n;
    file.Close();
    return n;
  }
  int position(int id) {
    PlayerRdWr file;
    EXPECT_TRUE(file.Open(LeaguePlayerFilePath(CurrentLeague).c_str()));
    RosPlayer p(file, (uint16_t)id);
    return p.GetPosition();
  }
  // Every regular-season game played.
  void finishRegularSeason() {
    // GetInfo(3, 0) is the number of regular weeks and GetInfo(1, w) the number of games in week
    // w.
    Schedule* s = CurrentLeague->GetSchedule();
    for (int w = 0; w < s->GetInfo(3, 0); ++w)
      for (int g = 0; g < s->GetInfo(1, w); ++g) s->SetResult(w, g, 21, 14, 0);
    int week = s->FindCurrentWeek();
    // The condition under which BuildAwardLines counts the running season. If it failed here, the
    // awards tests would fail later for a less obvious reason.
    ASSERT_TRUE(week < 0 || week >= s->GetInfo(3, 0));
  }
  // Returns a copy, so lines taken from one tab survive the filling of the next.
  std::vector<std::string> tab(int t) {
    FillHonours((int16_t)t);
    return HonoursLines();
  }
  // Copies the first lines of the store into strings, so they can be compared after another report
  // has been built.
  std::vector<std::string> store(ReportKind kind, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(ReportStoreLine(kind, i));
    return out;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Gives -1 for a missing line, so callers assert the result before using it as an index.
  static int indexOf(const std::vector<std::string>& lines, const std::string& line) {
    auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? -1 : (int)(at - lines.begin());
  }
  std::string pad(const std::string& s, size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }
  // The id of the player in a team's roster slot, for the quick-start league, whose ids aren't
  // known beforehand. It gives 0 when the roster can't be loaded.
  uint16_t playerOn(int team, int slot = 0) {
    Roster* r = CurrentLeague->LoadRoster(CurrentLeague->GetTeam(team));
    return r ? r->Data()->slots[slot].id : 0;
  }
};

// ---- honours panel ---------------------------------------------------------------------------

TEST_F(History, TheOfficeOpensItsHonoursOnTheChampionsTab) {
  SeasonOffice();
  // Stage 9 is the one in which the office shows the honours panel. The stage is set by hand, and
  // the refresh makes the office act on it.
  CurrentLeague->Data()->stage = 9;
  RefreshStageButtons();
  ASSERT_NE(OfficePanel(), nullptr);
  EXPECT_EQ(OfficePanel()->getId(), kHonoursPanel);
  EXPECT_EQ(OfficePanelState, 7);
  EXPECT_EQ(HonoursTab(), kChampionsTab);
  EXPECT_EQ(HonoursLines(), std::vector<std::string>{"FIRST SEASON OF LEAGUE - No champions yet."});
  auto* list = static_cast<CListGadget*>(OfficePanel()->findAnyGadget(4));
  ASSERT_TRUE(list && list->isList());
  EXPECT_EQ(list->getFont(), 12);
  // A league without champions still has one row, the message itself.
  EXPECT_EQ(list->getCount(), 1);
  EXPECT_FALSE(gadgetOf(kHonoursPanel, 12)->isHidden());
  EXPECT_TRUE(gadgetOf(kHonoursPanel, 13)->isHidden());
  EXPECT_TRUE(gadgetOf(kHonoursPanel, 14)->isHidden());
  EXPECT_TRUE(golden::PresentedFrameMatches("honours_champions"));

  // Each tab button lights itself and its title only.
  for (auto [button, title] : {std::pair{10, 14}, std::pair{11, 13}, std::pair{9, 12}}) {
    click(kHonoursPanel, button);
    EXPECT_EQ(HonoursTab(), button);
    for (int t : {9, 10, 11}) EXPECT_EQ((gadgetOf(kHonoursPanel, t)->getFlagsWord() & kGadToggledOn) != 0, t == button);
    for (int t : {12, 13, 14}) EXPECT_EQ(gadgetOf(kHonoursPanel, t)->isHidden() != 0, t != title) << t;
    if (button == 10) {
      EXPECT_TRUE(golden::PresentedFrameMatches("honours_hall_of_fame"));
    }
    if (button == 11) {
      EXPECT_TRUE(golden::PresentedFrameMatches("honours_awards"));
    }
  }
  // Closing the panel frees its lines and the champions.
  CloseOfficePanel(0);
  EXPECT_TRUE(HonoursLines().empty());
}

TEST_F(History, PastChampionsInTheFilesOrder) {
  ChampionHistory::Append(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), "Harbor", 24, "Ridge", 17);
  ChampionHistory::Append(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), "Delta", 31, "Harbor", 30);
  // Dropped after both appends, so that the tab can't show a list loaded before them.
  CurrentLeague->FreeChampions();
  std::vector<std::string> lines = tab(kChampionsTab);
  ChampionList* champions = CurrentLeague->GetChampions();
  ASSERT_EQ(champions->Size(), 2);
  // The panel must show the list's own strings in their order. Since both sides come from the same
  // list, the next check compares a part of the text with the scores given above.
  EXPECT_EQ(lines, (std::vector<std::string>{champions->Get(0), champions->Get(1)}));
  EXPECT_NE(lines[0].find("Harbor 24, Ridge 17"), std::string::npos) << lines[0];
}

TEST_F(History, HallOfFameMembersAndNominees) {
  // No record at all.
  EXPECT_EQ(tab(kHallOfFameTab), std::vector<std::string>{"No current members and nobody is eligible yet."});
  const int y = year();
  // Three different players, as the records are keyed by player and a repeated id would clash.
  uint16_t a = playerOn(1, 0), b = playerOn(1, 1), c = playerOn(2, 0);
  hallOfFame(a, y - 6, y);       // elected this year, retired within 20 years
  hallOfFame(b, y - 3, 0);       // not elected, a nominee
  hallOfFame(c, y - 30, y - 2);  // a member long retired
  // The panel's row built independently from the player file, with the label and the name in
  // separate columns.
  auto line = [&](int id, int retired, int shown) {
    char l[128];
    std::snprintf(l, sizeof l, "  %-2s %-25s %-10d%d", PositionLabel(position(id)), named(id, false).c_str(), retired,
                  shown);
    return std::string(l);
  };
  std::vector<std::string> lines = tab(kHallOfFameTab);
  char head[64];
  std::snprintf(head, sizeof head, "%-25s%10s%10s", "Members", "Retired", "Elected");
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], std::string(head));
  // The list is searched for these two, so their order among the members is left open here. The
  // nominees' order is checked exactly further down.
  EXPECT_TRUE(has(lines, line(a, y - 6, y)));
  EXPECT_TRUE(has(lines, line(c, y - 30, y - 2)));
  // The player who isn't elected would show the year 0 if the members' filter let him through.
  EXPECT_FALSE(has(lines, line(b, y - 3, 0)));
  std::snprintf(head, sizeof head, "%-25s%10s%10s", "Nominees", "Retired", "Eligible");
  int nominees = indexOf(lines, head);
  ASSERT_GT(nominees, 0);
  EXPECT_EQ(lines[(size_t)nominees - 1], "");
  // Everything after the second heading, so a player missing from or added to the nominees makes
  // the comparison fail.
  std::vector<std::string> after(lines.begin() + nominees + 1, lines.end());
  // Sorted by the year retired, latest first.
  EXPECT_EQ(after, (std::vector<std::string>{line(b, y - 3, y + 2), line(a, y - 6, y - 1)}));
  // Members without a nominee.
  stats()->DeleteRange(kStatHallOfFameType, (int16_t)a);
  stats()->DeleteRange(kStatHallOfFameType, (int16_t)b);
  lines = tab(kHallOfFameTab);
  EXPECT_EQ(lines.back(), "  <none yet>");
  EXPECT_EQ(lines[1], line(c, y - 30, y - 2));
}

TEST_F(History, AMissingPlayerFileGivesItsPath) {
  hallOfFame(playerOn(1), year() - 1, 0);
  // Taken before the rename, as the very text the list has to show.
  const std::string path = LeaguePlayerFilePath(CurrentLeague);
  std::filesystem::rename(file(std::string(CurrentLeague->GetFileName()) + ".pyr"), file("kept.pyr"));
  EXPECT_EQ(tab(kHallOfFameTab), (std::vector<std::string>{path, " -= File not found =-"}));
  // A first season still being played would stop at "No awards yet" before the player file is
  // opened.
  finishRegularSeason();
  EXPECT_EQ(tab(kAwardsTab), (std::vector<std::string>{path, " -= File not found =-"}));
  // The folder's own separator is not doubled.
  std::string folder = CurrentLeague->GetPath();
  // A folder that already ends with a separator must not get a second one. The former path is put
  // back afterwards because the league stays in use until the fixture is taken down.
  CurrentLeague->SetPath((folder + "\\").c_str());
  EXPECT_EQ(LeaguePlayerFilePath(CurrentLeague).find("\\\\"), std::string::npos);
  CurrentLeague->SetPath(folder.c_str());
}

TEST_F(History, AwardsOfAFirstSeasonWaitForItsLastRegularWeek) {
  madeLeague(0);
  // Without this an earlier season would count, and the tab would go on to look for awards
  // whatever the week is.
  CurrentLeague->Data()->seasonsPlayed = 0;
  Schedule* s = CurrentLeague->GetSchedule();
  ASSERT_NE(s, nullptr);
  // The precondition of the test: a current week inside the regular season. At -1 or past the last
  // regular week the awards would show at once.
  ASSERT_GE(s->FindCurrentWeek(), 0);
  ASSERT_LT(s->FindCurrentWeek(), s->GetInfo(3, 0));
  // The key is the two-digit year times 256 plus the award's code, 90 for the most valuable
  // player: 1997 gives 97 * 256 + 90 = 24922. The record exists from here on, so the first
  // expectation shows that it is held back and not missing.
  award(79, (year() % 100) * 256 + 90, 101);
  EXPECT_EQ(tab(kAwardsTab), std::vector<std::string>{"FIRST SEASON OF LEAGUE - No awards yet."});
  finishRegularSeason();
  std::vector<std::string> lines = tab(kAwardsTab);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Most Valuable Player");
  char l[80];
  // Player 101 plays position 101 % 15 = 11, so his label is CB.
  std::snprintf(l, sizeof l, "  %d: %-2s %s", year(), PositionLabel(101 % 15), "First101 Last101");
  EXPECT_EQ(lines[1], l);
  EXPECT_EQ(lines[2], "");
}

TEST_F(History, OneConferenceNamesNoConferenceAndItsAllProTeamIsTheLeagues) {
  madeLeague(1);
  ASSERT_EQ(CurrentLeague->GetConferenceCount(), 1);
  finishRegularSeason();
  const int y = year();
  // Codes 91 and 92 are the offensive and defensive awards of conference 0, and 93 and 94 those of
  // conference 1.
  award(79, (y % 100) * 256 + 91, 102);
  award(79, (y % 100) * 256 + 93, 103);  // a second conference's, never asked
  award(79, (y % 100) * 256 + 92, 104);
  // The coach's key among the All-Pro records, with team 2 as its value. It can't meet a player's
  // key, because the low four bits hold the position plus 1 and are 0 here.
  award(47, 4096, 2);
  // The low four bits are the position plus 1: 1 is position 0 (QB), 8 is position 7 (T) and 11 is
  // position 10 (LB).
  award(47, 1 + 0 * 16 + 0 * 256, 105);   // a quarterback
  award(47, 8 + 0 * 16 + 0 * 256, 106);   // a tackle: the line group ends
  award(47, 11 + 0 * 16 + 256 * 1, 107);  // a linebacker, second place
  std::vector<std::string> lines = tab(kAwardsTab);
  // The label follows the player's own position, not the one in the record's key. Player 106 is
  // entered as a tackle but shown as FB, as 106 % 15 is 1.
  auto playerLine = [](int id) {
    char l[80];
    std::snprintf(l, sizeof l, "%-2s First%d Last%d", PositionLabel(id % 15), id, id);
    return std::string(l);
  };
  // The whole list in order. There is no conference name in the award lines, the coach's entry has
  // no empty line after it, and the All-Pro team is broken after the tackle's position and again
  // after the safety's, where it ends.
  std::vector<std::string> want = {"Offensive Player of the Year",
                                   "  " + std::to_string(y) + ": " + playerLine(102),
                                   "",
                                   "Defensive Player of the Year",
                                   "  " + std::to_string(y) + ": " + playerLine(104),
                                   "",
                                   "Coach of the Year",
                                   std::string("  ") + CurrentLeague->GetTeam(2)->GetCoach() + " of " +
                                       CurrentLeague->GetTeam(2)->GetCity(),
                                   std::to_string(y) + " " + CurrentLeague->GetLeagueName() + " All-Pro Team",
                                   "    " + playerLine(105),
                                   "    " + playerLine(106),
                                   "",
                                   "    " + playerLine(107),
                                   ""};
  EXPECT_EQ(lines, want);
}

TEST_F(History, TwoConferencesPadTheirNamesToOneLength) {
  madeLeague(3);
  ASSERT_EQ(CurrentLeague->GetConferenceCount(), 2);
  // Names of 4 and 7 letters, so the shorter one needs three blanks of padding to put the players
  // in one column.
  CurrentLeague->GetConference(0)->SetName("East");
  CurrentLeague->GetConference(1)->SetName("Pacific");
  finishRegularSeason();
  const int y = year();
  award(79, (y % 100) * 256 + 91, 102);
  award(79, (y % 100) * 256 + 93, 103);
  // Conference 0 has no All-Pro record at all, so neither its heading nor its empty lines may
  // appear.
  award(47, 1 + 1 * 16, 105);  // conference 1's quarterback only
  std::vector<std::string> lines = tab(kAwardsTab);
  auto playerLine = [](int id) {
    char l[80];
    std::snprintf(l, sizeof l, "%-2s First%d Last%d", PositionLabel(id % 15), id, id);
    return std::string(l);
  };
  // The offensive award has one title for both conferences. The defensive award and the coach have
  // no record and leave no trace.
  std::vector<std::string> want = {"Offensive Player of the Year",
                                   "  " + std::to_string(y) + ": East    - " + playerLine(102),
                                   "  " + std::to_string(y) + ": Pacific - " + playerLine(103),
                                   "",
                                   std::to_string(y) + " Pacific Conference All-Pro Team",
                                   "    " + playerLine(105),
                                   "",  // after the line and the back groups, as the conference has a header
                                   ""};
  EXPECT_EQ(lines, want);
  // Nothing at all.
  stats()->DeleteRange(79, 0);
  stats()->DeleteRange(47, 0);
  EXPECT_EQ(tab(kAwardsTab), std::vector<std::string>{"No awards."});
}

TEST(HonoursRows, ColourByTheLineAndTheOneBefore) {
  struct Case {
    const char* line;
    const char* previous;
    int row, colour;
  } cases[] = {
      {"  1997: QB A B", "Most Valuable Player", 1, 251},  // an entry
      {"Rookie of the Year", "", 5, 255},                  // a title after an empty line
      {"Rookie of the Year", "Most", 5, 254},              // odd row after a plain line
      {"Rookie of the Year", "Most", 4, 255},              // even row
      {"Rookie of the Year", "  entry", 3, 255},           // after an entry
      {"", "Most", 3, 254},                                // an empty line is not a blank
      {"Members", nullptr, 0, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(HonoursRowColour(c.line, c.previous, c.row), c.colour) << c.line;
}

// The three tabs' titles from a given name, so no league has to be open.
TEST(HonoursPrint, TitlesByTab) {
  EXPECT_EQ(HonoursPrintTitle("Ridgeline League", kChampionsTab), "Ridgeline League - Past Champions");
  EXPECT_EQ(HonoursPrintTitle("Ridgeline League", kHallOfFameTab), "Ridgeline League - Hall of Fame");
  EXPECT_EQ(HonoursPrintTitle("Ridgeline League", kAwardsTab), "Ridgeline League - Awards");
}

// ---- league sheet ------------------------------------------------------------------------------

TEST_F(History, TheSheetFillsEachDivisionInStandingsOrder) {
  madeLeague(1);
  Schedule* s = CurrentLeague->GetSchedule();
  // Week 0 is played in the fixture; give every team of week 1 a result too.
  for (int g = 0; g < s->GetInfo(1, 1); ++g) s->SetResult(1, g, (uint8_t)(30 - g), (uint8_t)(3 + g), 0);
  // A value to recognise later: pressing a city must leave it at 3.
  for (Team* t : TeamsOf(CurrentLeague->TeamList())) t->SetSavedControl(3);
  LeagueSheet();
  EXPECT_EQ(head(), kLeagueSheetScreen);
  ASSERT_NE(gadgetOf(kLeagueSheetScreen, 209), nullptr);
  EXPECT_TRUE(gadgetOf(kLeagueSheetScreen, 209)->isHidden()) << "one conference: 209 is removed";
  EXPECT_EQ(textOf(kLeagueSheetScreen, 15), CurrentLeague->GetLeagueName());
  EXPECT_EQ(textOf(kLeagueSheetScreen, 16), CurrentLeague->GetConference(0)->GetName());
  EXPECT_EQ(gadgetOf(kLeagueSheetScreen, 16)->getFont(), 3);
  Conference* conf = CurrentLeague->GetConference(0);
  for (int d = 0; d < conf->GetDivisionCount(); ++d) {
    // A division takes 31 gadgets: its name and five team slots of six. The headings are therefore
    // at 17, 48, 79 and so on.
    const int h = 17 + 31 * d;
    EXPECT_EQ(textOf(kLeagueSheetScreen, h), CurrentLeague->GetDivision(0, d)->GetName());
    // The expected order comes from sorting the same division's teams afresh, so the test follows
    // the league's own ranking.
    GenList<Team> teams(0, 0);
    CurrentLeague->GetDivisionTeams(&teams, 0, d);
    CurrentLeague->SortTeams(&teams, 1);
    int k = 0;
    for (int16_t r = teams.start(); r == kListOk; r = teams.fwd(), ++k) {
      Team* t = teams.get();
      // A slot is the city and then five numbers. The second team of the first division has its
      // city at 24 and its numbers at 25 to 29.
      const int g = h + 1 + 6 * k;
      EXPECT_EQ(textOf(kLeagueSheetScreen, g), t->GetCity());
      EXPECT_FALSE(gadgetOf(kLeagueSheetScreen, g)->isHidden());
      EXPECT_FALSE(gadgetOf(kLeagueSheetScreen, g)->isDisabled());
      EXPECT_EQ(gadgetOf(kLeagueSheetScreen, g)->getUnselColor(), 10);
      const int want[5] = {t->GetWins(), t->GetLosses(), t->GetTies(), t->GetPointsFor(), t->GetPointsAgainst()};
      for (int i = 0; i < 5; ++i) {
        auto* n = static_cast<CBoolGadget*>(gadgetOf(kLeagueSheetScreen, g + 1 + i));
        // The gadget's number carries its top bit beside the value, so 7 wins are held as
        // 0x80000007. The comparison is unsigned because of that bit.
        EXPECT_EQ((uint32_t)n->getNumber(), 0x80000000u | (uint32_t)want[i]) << t->GetCity() << " column " << i;
      }
      // The tag is the way back from a pressed gadget to its team, so it must be the city's gadget
      // number.
      EXPECT_EQ(t->GetTag(), g);
      EXPECT_EQ(LeagueSheetTeamOf((int16_t)g), t);
    }
    // The slots after the division's last team stay out of reach.
    if (k < 5) {
      EXPECT_TRUE(gadgetOf(kLeagueSheetScreen, h + 1 + 6 * k)->isHidden());
    }
  }
  EXPECT_TRUE(golden::PresentedFrameMatches("league_sheet_one_conference"));
  // A pressed city makes its team current and leaves its saved control.
  Team* second = LeagueSheetTeamOf(17 + 1 + 6);
  ASSERT_NE(second, nullptr);
  click(kLeagueSheetScreen, 17 + 1 + 6);
  EXPECT_EQ(CurrentTeam, second);
  EXPECT_EQ(second->GetSavedControl(), 3);
  // Leaving the sheet frees its team list, so the lookup has to cope with having no list.
  EXPECT_EQ(LeagueSheetTeams(), nullptr);
  EXPECT_EQ(LeagueSheetTeamOf(17 + 1), nullptr) << "no team for a gadget once the list is gone";
}

TEST_F(History, TheSheetOfTwoConferencesKeepsItsSecondBox) {
  LeagueSheet();
  ASSERT_NE(gadgetOf(kLeagueSheetScreen, 209), nullptr);
  EXPECT_FALSE(gadgetOf(kLeagueSheetScreen, 209)->isHidden());
  // 110 is 17 + 3 * 31, the first number after the three division blocks of the first conference.
  EXPECT_EQ(textOf(kLeagueSheetScreen, 110), CurrentLeague->GetConference(1)->GetName());
  EXPECT_EQ(gadgetOf(kLeagueSheetScreen, 110)->getFont(), 3);
  EXPECT_TRUE(golden::PresentedFrameMatches("league_sheet_shipped"));
  // Its buttons lead to the reports and back.
  for (auto [button, screen] : {std::pair{238, kAwardsReportScreen}, std::pair{239, kHallOfFameReportScreen},
                                std::pair{237, kLeagueNewsScreen}}) {
    click(kLeagueSheetScreen, button);
    // The sheet's team list is given up on the way to a report and must be there again after the
    // return.
    EXPECT_EQ(LeagueSheetTeams(), nullptr);
    ASSERT_NE(requester(screen), nullptr);
    EXPECT_FALSE(requester(screen)->isHidden());
    EXPECT_EQ(textOf(screen, 24), CurrentLeague->GetLeagueName());
    const char* frame = screen == kAwardsReportScreen      ? "report_awards_first_season"
                        : screen == kHallOfFameReportScreen ? "report_hall_of_fame_empty"
                                                            : "report_league_news";
    EXPECT_TRUE(golden::PresentedFrameMatches(frame));
    ASSERT_NE(gadgetOf(screen, 17), nullptr);
    EXPECT_EQ(gadgetOf(screen, 17)->isHidden() != 0, screen == kLeagueNewsScreen) << "the news has no print button";
    click(screen, 9);
    EXPECT_TRUE(requester(screen)->isHidden());
    EXPECT_FALSE(requester(kLeagueSheetScreen)->isHidden());
    EXPECT_NE(LeagueSheetTeams(), nullptr) << "filled again";
  }
}

// ---- text reports --------------------------------------------------------------------------------

TEST(NameAndWord, AWordIsNotSaidTwice) {
  // The comparison ignores case but looks for the word on its own: "Subleague" merely ends in the
  // same letters and still gets "League" added. A name equal to the word stays as it is.
  struct Case {
    const char *name, *word, *want;
  } cases[] = {{"Ridgeline League", "League", "Ridgeline League"},
               {"Atlantic", "Conference", "Atlantic Conference"},
               {"ATLANTIC CONFERENCE", "Conference", "ATLANTIC CONFERENCE"},
               {"Subleague", "League", "Subleague League"},
               {"Division", "Division", "Division"}};
  for (const Case& c : cases) EXPECT_EQ(NameAndWord(c.name, c.word), c.want) << c.name;
}

TEST(PositionLabels, EveryCodeAndBeyond) {
  // Codes 0 to 14 are the positions on a roster, and 15 to 19 stand for groups of them. A code
  // below or above the table gives an empty text, not null.
  const char* want[] = {"QB", "FB", "HB", "TE", "WR", "C",  "G",   "T",  "DE", "DT",
                        "LB", "CB", "S",  "K",  "P",  "RB", "REC", "OL", "DL", "DB"};
  for (int c = 0; c < 20; ++c) EXPECT_STREQ(PositionLabel(c), want[c]) << c;
  EXPECT_STREQ(PositionLabel(20), "");
  EXPECT_STREQ(PositionLabel(-1), "");
}

TEST_F(History, TheAwardsReportOfOneConference) {
  madeLeague(1);
  finishRegularSeason();
  const int y = year();
  award(79, (y % 100) * 256 + 90, 100);
  // Code 91 is the offensive award of conference 0, the one a league with a single conference
  // uses.
  award(79, (y % 100) * 256 + 91, 102);
  award(79, (y % 100) * 256 + 92, 500);  // a player the file has not: no line
  award(47, 4096, 3);
  award(47, 1, 105);
  award(47, 8 + 256, 106);
  // Position 13 - 1 = 12. The key is 4109, apart from the coach's 4096 because its low bits aren't
  // 0.
  award(47, 13 + 4096, 107);  // a safety in a second row
  int n = BuildAwardsReport();
  auto playerLine = [](int id) {
    char l[80];
    std::snprintf(l, sizeof l, "%s First%d Last%d", PositionLabel(id % 15), id, id);
    return std::string(l);
  };
  const std::string ys = std::to_string(y);
  Team* coach = CurrentLeague->GetTeam(3);
  // Unlike the panel, the report ends each line with a line feed, indents entries with a tab and
  // keeps a section's empty line when nobody has won it. Player 107 is entered as a safety but
  // shown as HB, from 107 % 15 = 2.
  std::vector<std::string> want = {"Most Valuable Player\n", "\t  " + ys + ": " + playerLine(100) + "\n", "\n",
                                   "\n",  // no rookie: only the section's empty line
                                   "Offensive Player of the Year\n", "\t  " + ys + ": " + playerLine(102) + "\n", "\n",
                                   "\n",  // defensive: nobody found
                                   "Coach of the Year\n",
                                   std::string("  ") + coach->GetCoach() + " of " + coach->GetCity() + "\n", "\n",
                                   ys + " " + CurrentLeague->GetLeagueName() + " All-Pro Team\n",
                                   "\t  " + playerLine(105) + "\n", "\t  " + playerLine(106) + "\n", "\n",
                                   "\t  " + playerLine(107) + "\n", "\n", "\n"};
  // The last empty line is in the store but not shown.
  EXPECT_EQ(n, (int)want.size() + 0);
  EXPECT_EQ(store(kAwardsReport, n + 1), [&] {
    auto w = want;
    w.push_back("\n");
    return w;
  }());
}

TEST_F(History, TheAwardsReportOfTwoConferencesAndAFirstSeason) {
  madeLeague(3);
  // With no season played and the present one unfinished, the report is a single line. Finishing
  // the regular season below makes the same league's awards appear.
  CurrentLeague->Data()->seasonsPlayed = 0;
  EXPECT_EQ(BuildAwardsReport(), 1);
  EXPECT_STREQ(ReportStoreLine(kAwardsReport, 0), "FIRST SEASON OF LEAGUE - No awards yet.\n");
  finishRegularSeason();
  CurrentLeague->GetConference(0)->SetName("East");
  CurrentLeague->GetConference(1)->SetName("Pacific");
  const int y = year();
  // Codes 92 and 94 are the defensive awards of the two conferences. The report writes their names
  // unpadded, so "East - " has a single blank before the dash.
  award(79, (y % 100) * 256 + 92, 102);
  award(79, (y % 100) * 256 + 94, 103);
  award(47, 1 + 16, 104);
  int n = BuildAwardsReport();
  std::vector<std::string> lines = store(kAwardsReport, n);
  const std::string ys = std::to_string(y);
  EXPECT_TRUE(has(lines, "\t  " + ys + ": East - " + std::string(PositionLabel(102 % 15)) + " First102 Last102\n"));
  EXPECT_TRUE(has(lines, "\t  " + ys + ": Pacific - " + std::string(PositionLabel(103 % 15)) + " First103 Last103\n"));
  EXPECT_TRUE(has(lines, ys + " Pacific Conference All-Pro Team\n"));
  EXPECT_FALSE(has(lines, ys + " East Conference All-Pro Team\n")) << "no heading without a player";
  // A conference named with its word does not get it twice.
  CurrentLeague->GetConference(1)->SetName("Pacific Conference");
  // The store is filled anew, so the renamed conference shows without any trace of the former
  // lines.
  lines = store(kAwardsReport, BuildAwardsReport());
  EXPECT_TRUE(has(lines, ys + " Pacific Conference All-Pro Team\n"));
  // Without the player file.
  std::filesystem::remove(file("MADE.pyr"));
  EXPECT_EQ(BuildAwardsReport(), 1);
  EXPECT_STREQ(ReportStoreLine(kAwardsReport, 0), "File Error\n");
  EXPECT_EQ(BuildHallOfFameReport(), 1);
  EXPECT_STREQ(ReportStoreLine(kHallOfFameReport, 0), "File Error\n");
}

TEST_F(History, TheHallOfFameReport) {
  madeLeague(1);
  EXPECT_EQ(BuildHallOfFameReport(), 1);
  EXPECT_STREQ(ReportStoreLine(kHallOfFameReport, 0), "No current members.\n");
  const int y = year();
  // Retired 7 years ago and elected this year, so he belongs under both headings. He became
  // eligible at y - 7 + 5 = y - 2.
  hallOfFame(100, y - 7, y);  // member and nominee
  hallOfFame(101, y - 2, 0);  // nominee only
  int n = BuildHallOfFameReport();
  auto line = [&](int id, const char* what, int retired, int shown) {
    char l[80];
    std::snprintf(l, sizeof l, "\t %s First%d Last%d, retired %d, %s %d", PositionLabel(id % 15), id, id, retired,
                  what, shown);
    return std::string(l);
  };
  // The nominees come latest retired first, so player 101 (y - 2) stands before player 100 (y -
  // 7), although his id is higher.
  EXPECT_EQ(store(kHallOfFameReport, n),
            (std::vector<std::string>{"Members\n", line(100, "elected", y - 7, y), "\n", "Nominees\n",
                                      line(101, "eligible", y - 2, y + 3), line(100, "eligible", y - 7, y - 2)}));
  stats()->DeleteRange(kStatHallOfFameType, 100);
  n = BuildHallOfFameReport();
  // Without player 100 nobody is elected. Just the members' part is compared, and player 101 is
  // still a nominee below it.
  EXPECT_EQ(store(kHallOfFameReport, 3), (std::vector<std::string>{"Members\n", "\t<none yet>\n", "\n"}));
}

TEST_F(History, TheNewsNamesThePlayerOfTheWeekFromHisRecord) {
  madeLeague(1);
  // Player 104 of team 2: value 1 the player, value 2 his team.
  playerOfGame(99, 104, 2, 1);
  BuildLeagueNewsReport();
  const int week = CurrentLeague->GetSchedule()->GetInfo(2, 0);
  Team* t = CurrentLeague->GetTeam(2);
  EXPECT_STREQ(ReportStoreLine(kNewsReport, 0),
               ("\t\t\t\t\t\t PLAYER OF THE WEEK FOR WEEK " + std::to_string(week) + "\n").c_str());
  // Position, name, city and nickname on one line, with the team taken from the record's second
  // value.
  EXPECT_EQ(std::string(ReportStoreLine(kNewsReport, 1)),
            std::string(PositionLabel(104 % 15)) + " First104 Last104, " + t->GetCity() + " " + t->GetNickname() + "\n");
  EXPECT_STREQ(ReportStoreLine(kNewsReport, 2), "\n");
  // A player his team does not have.
  stats()->DeleteRange(15, 99);
  playerOfGame(99, 103, 2, 1);
  BuildLeagueNewsReport();
  EXPECT_STREQ(ReportStoreLine(kNewsReport, 0), "NO Player of the Week\n");
  EXPECT_STREQ(ReportStoreLine(kNewsReport, 1), "\n");
  // No record: the news begins at once.
  stats()->DeleteRange(15, 99);
  BuildLeagueNewsReport();
  EXPECT_STREQ(ReportStoreLine(kNewsReport, 0), "\t\t\t\t\t\t\t\t\t\tLEAGUE NEWS\n");
}

TEST_F(History, AWeekOfFourteenGamesListsItsFourteenPlayersOfTheGame) {
  // The shipped league of 30 teams: its first week has 15 games; week 1 is
  // made the current one with 14 of them.
  Schedule* s = CurrentLeague->GetSchedule();
  // A requirement on the shipped schedule: with fewer games the test wouldn't cover a week of
  // fourteen.
  ASSERT_GE(s->GetInfo(1, 0), 14);
  for (int g = 0; g < s->GetInfo(1, 0); ++g) s->SetResult(0, g, 17, 10, 0);
  // Called for its effect on the schedule: with all of week 0 played, the current week moves on to
  // 1, which the next line checks.
  s->FindCurrentWeek();
  ASSERT_EQ(s->GetInfo(2, 0), 1);
  const int games = s->GetInfo(1, 0);
  std::vector<uint16_t> ids;
  // One award more than there are games. The extra record must not show, which proves that the
  // report stops at the week's game count.
  for (int g = 1; g <= games + 1; ++g) {
    // Keeps the team within 1 to 30: game 1 goes to team 2, and game 30 would wrap around to team
    // 1. The opponent is the next team by the same rule.
    uint16_t id = playerOn(g % 30 + 1, 0);
    ids.push_back(id);
    playerOfGame(g, id, g % 30 + 1, (g + 1) % 30 + 1);
  }
  int n = BuildLeagueNewsReport();
  std::vector<std::string> lines = store(kNewsReport, n);
  ASSERT_EQ(lines[0], "\t\t\t\t\t  PLAYER OF THE GAME AWARD WINNERS\n");
  for (int g = 1; g <= games; ++g) {
    Team* t = CurrentLeague->GetTeam(g % 30 + 1);
    Team* o = CurrentLeague->GetTeam((g + 1) % 30 + 1);
    EXPECT_EQ(lines[(size_t)(2 * g - 1)], named(ids[(size_t)g - 1]) + ", " + t->GetCity() + " " + t->GetNickname() +
                                              " (vs. " + o->GetCity() + ")\n")
        << g;
    EXPECT_EQ(lines[(size_t)(2 * g)], "\n");
  }
  EXPECT_EQ(lines[(size_t)(2 * games + 1)], "\n");
  EXPECT_EQ(lines[(size_t)(2 * games + 2)], "\n");
  EXPECT_EQ(lines[(size_t)(2 * games + 3)], "\t\t\t\t\t\t\t\t\t\tLEAGUE NEWS\n") << "game " << games + 1 << " is not asked";
}

TEST_F(History, TeamNewsAsReferencesExpandedWhenShown) {
  madeLeague(1);
  // Team 3 gets two injuries beside its game; the two teams of week 0's
  // last game have not played it and have no news at all.
  ScheduleGame& unplayed = CurrentLeague->GetSchedule()->Record()->weeks[0].games[CurrentLeague->GetSchedule()->GetInfo(1, 0) - 1];
  unplayed.open = 2;
  // The two teams expected to have no news. Team 3 can't be one of them, since it is given
  // injuries below.
  Team* quiet[2] = {CurrentLeague->GetTeam(unplayed.team0), CurrentLeague->GetTeam(unplayed.team1)};
  ASSERT_TRUE(quiet[0] && quiet[1] && quiet[0]->GetId() != 3 && quiet[1]->GetId() != 3);
  {
    // The block ends this object before the news is read again, and Save has to come first or the
    // two injuries wouldn't reach the file.
    TeamNews news(CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 0);
    news.AddCareerEndingInjury(3, 101);
    news.AddCareerEndingInjury(3, 102);
    news.Save(CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  }
  // Kept until the end of the test, because its item texts are compared with the expanded rows
  // further down.
  std::unique_ptr<TeamNews> check(CurrentLeague->ReadTeamNews(3));
  const int items = check->GetItemCount();
  ASSERT_GE(items, 2);
  int n = BuildLeagueNewsReport();
  std::vector<std::string> lines = store(kNewsReport, n);
  Conference* conf = CurrentLeague->GetConference(0);
  EXPECT_EQ(lines[0], "\t\t\t\t\t\t\t\t\t\tLEAGUE NEWS\n");
  std::string division = CurrentLeague->GetDivision(0, CurrentLeague->GetTeam(3)->GetDivision())->GetName();
  // The cast matters for letters outside ASCII: toupper isn't defined for a negative char.
  for (char& c : division) c = (char)std::toupper((unsigned char)c);
  int at = indexOf(lines, division + " DIVISION\n");
  ASSERT_GT(at, 0);
  // A team's city is stored with a leading blank and without a line feed, unlike the lines around
  // it.
  int city = indexOf(lines, std::string(" ") + CurrentLeague->GetTeam(3)->GetCity());
  ASSERT_GT(city, at);
  for (int i = 0; i < items; ++i) {
    char ref[32];
    // The store holds a reference, not the text: team 3, item 0 is "TN   3   0", each number three
    // characters wide.
    std::snprintf(ref, sizeof ref, "TN %3u %3u", 3u, (unsigned)i);
    EXPECT_EQ(lines[(size_t)(city + 1 + i)], ref);
  }
  // One empty line closes a team, directly after its last item.
  EXPECT_EQ(lines[(size_t)(city + 1 + items)], "\n");
  // Every team with news has its line, the two without have none.
  for (Team* t : TeamsOf(CurrentLeague->TeamList())) {
    std::unique_ptr<TeamNews> own(CurrentLeague->ReadTeamNews(t->GetId()));
    // A team with no items must be left out altogether, not shown as a bare city.
    bool listed = has(lines, std::string(" ") + t->GetCity());
    EXPECT_EQ(listed, own->GetItemCount() > 0) << t->GetCity();
    if (t == quiet[0] || t == quiet[1]) {
      EXPECT_FALSE(listed) << t->GetCity();
    }
  }
  (void)conf;
  // Shown: the reference becomes the item's text, within its bound.
  LeagueNewsReportScreen();
  EXPECT_EQ(ReportLineCount(), n);
  char text[200];
  std::string shown;
  for (int i = 0; i < items; ++i) {
    check->GetItemText(text, sizeof text, i);
    // ListLine goes by the first line shown, which is still 0, so row and store line are the same
    // number here. Two tabs and a blank take the place of the reference.
    std::string row = ListLine(city + 1 + i);
    EXPECT_EQ(row, std::string("\t\t ") + text);
    EXPECT_LT(row.size(), (size_t)kReportLineBytes * 2);
    shown += row;
  }
  // The injured players' names in the expanded rows prove that the items come from the file saved
  // above.
  EXPECT_NE(shown.find("Last101"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Last102"), std::string::npos) << shown;
  EXPECT_EQ(std::string(ListLine(0)), lines[0]);
  EXPECT_EQ(std::string(ListLine(n)), "") << "past the last line";
}

TEST_F(History, ReportListsScrollWithinBothEnds) {
  const int y = year();
  // Enough Hall of Fame records for a list longer than its rows.
  for (int i = 0; i < 40; ++i) hallOfFame(playerOn(i % 30 + 1, i / 30), y - 1, y);
  HallOfFameReportScreen();
  const int n = ReportLineCount();
  ASSERT_GT(n, 30);
  auto* list = static_cast<CListGadget*>(gadgetOf(kHallOfFameReportScreen, 28));
  const int rows = list->getRowsVisible();
  ASSERT_GT(rows, 5);
  // The list has to be longer than its window, or the clicks below would have nothing to scroll.
  ASSERT_LT(rows, n);
  EXPECT_TRUE(golden::PresentedFrameMatches("report_hall_of_fame"));
  click(kHallOfFameReportScreen, 29);
  EXPECT_EQ(ReportTop(), 0) << "nothing above the first line";
  click(kHallOfFameReportScreen, 30);
  EXPECT_EQ(ReportTop(), 1);
  EXPECT_EQ(std::string(ListLine(0)), ReportStoreLine(kHallOfFameReport, 1));
  // More clicks than there are lines, so the scrolling has to stop by itself. With 84 lines and 20
  // rows it would stop at 64.
  for (int i = 0; i < n + 5; ++i) click(kHallOfFameReportScreen, 30);
  EXPECT_EQ(ReportTop(), n - rows) << "the last line stays on the last row";
  EXPECT_EQ(static_cast<CSliderGadget*>(gadgetOf(kHallOfFameReportScreen, 31))->getPos(), n - rows);
  click(kHallOfFameReportScreen, 29);
  // One click up takes effect at once, so the surplus clicks at the end weren't counted somewhere.
  EXPECT_EQ(ReportTop(), n - rows - 1);
}


// ---- printing ------------------------------------------------------------------------------------

class PrintedHistory : public History {
 protected:
  // Leaves the printer as the sole output and records what is drawn on it. Old records are cleared
  // before recording starts, and the paper is fixed so that the pages don't depend on a default.
  void SetUp() override {
    History::SetUp();
    std::filesystem::create_directory(file("printout"));
    Settings.InitializeFile("Setup.ini");
    Settings.SetString("Printing", "Html", "Off");
    Settings.SetString("Printing", "File", "Off");
    Settings.SetString("Printing", "Printer", "On");
    platform::printing::ChoosePaper(platform::printing::PaperChoice::A4);
    platform::printing::ClearRecords();
    platform::printing::Recording(true);
    // Message boxes shown up to now, so that a test can look at just its own.
    boxesBefore_ = boxes();
  }
  // The recording and the paper are global settings, so they are undone before the league goes.
  void TearDown() override {
    platform::printing::Recording(false);
    platform::printing::ChoosePaper(platform::printing::PaperChoice::Default);
    History::TearDown();
  }
  size_t boxesBefore_ = 0;
  // Two conferences with a full All-Pro team each: more lines than a page.
  void fullAwards() {
    madeLeague(3);
    finishRegularSeason();
    int id = 100;
    for (int c = 0; c < 2; ++c)
      for (int p = 0; p < 15; ++p)
        for (int k = 0; k < kAllProPlaces[p]; ++k) award(47, k * 4096 + c * 16 + (p + 1), 100 + id++ % 12);
    award(79, (year() % 100) * 256 + 90, 101);
  }
  // Where each printed line went: (page, row), the row from the line's
  // height on the page (empty lines draw nothing but take their row).
  struct Placed {
    std::string text;
    int page, row;
  };
  // Turns a height into a row, counting from a top edge at 20. With an advance of 12, a text at 44
  // is on row 2.
  std::vector<Placed> placed(const platform::printing::Record& r, int advance) {
    std::vector<Placed> out;
    for (const auto& t : r.texts) out.push_back({t.text, t.page, (t.y - 20) / advance});
    return out;
  }
  // Every non-empty stored line on its page and row, after the lines
  // printed before them (heading, taking `before` rows), perPage to a page.
  void expectPages(const platform::printing::Record& record, int advance, ReportKind kind, int n, int before,
                   int perPage, std::vector<Placed> want) {
    for (int i = 0; i < n; ++i) {
      std::string l = printed(ReportStoreLine(kind, i));
      // An empty line isn't expected as a text, but it has used up its number, so the lines after
      // it keep their row.
      if (!l.empty()) want.push_back({l, (i + before) / perPage, (i + before) % perPage});
    }
    std::vector<Placed> got = placed(record, advance);
    // Stops here when the counts differ, as the loop below indexes both lists.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, want[i].text) << i;
      EXPECT_EQ(got[i].page, want[i].page) << want[i].text;
      EXPECT_EQ(got[i].row, want[i].row) << want[i].text;
    }
  }
  // A stored line as the page shows it: tabs as blanks, no line end.
  static std::string printed(std::string line) {
    std::string out;
    for (char c : line) {
      if (c == '\n') continue;
      if (c == '\t') {
        // Runs at least once, so a tab at column 8 goes to 16 and doesn't vanish.
        do out += ' ';
        while (out.size() % 8);
      } else {
        out += c;
      }
    }
    return out;
  }
};

TEST_F(PrintedHistory, TheAwardsListPrintsItsLinesFiftyThreeToAPage) {
  fullAwards();
  AwardsReportScreen();
  const int n = ReportLineCount();
  // Without a second page the page break wouldn't be tested.
  ASSERT_GT(n, 53);
  click(kAwardsReportScreen, 17);
  ASSERT_EQ(platform::printing::Records().size(), 1u);
  const auto& record = platform::printing::Records().back();
  EXPECT_TRUE(record.finished);
  // Rounded up: 53 lines need one page and 54 need two.
  EXPECT_EQ(record.pageEnds, (n + 52) / 53);
  ASSERT_GE(record.texts.size(), 2u);
  // The first two lines (a title and its entry) give the advance.
  const int advance = record.texts[1].y - record.texts[0].y;
  ASSERT_GT(advance, 0);
  expectPages(record, advance, kAwardsReport, n, 0, 53, {});
}

TEST_F(PrintedHistory, TheHallOfFameListCountsItsHeadingOnTheFirstPage) {
  // Ids 100 to 159 are used below, which is what the 60 asks for. Their years retired run from y -
  // 1 back to y - 10, all within the nominees' 20 years, so each player fills two lines.
  madeLeague(1, 60);
  const int y = year();
  for (int id = 100; id < 160; ++id) hallOfFame(id, y - 1 - id % 10, y);
  HallOfFameReportScreen();
  const int n = ReportLineCount();
  ASSERT_GT(n + 2, 55);
  click(kHallOfFameReportScreen, 17);
  ASSERT_EQ(platform::printing::Records().size(), 1u);
  const auto& record = platform::printing::Records().back();
  ASSERT_GE(record.texts.size(), 3u);
  EXPECT_EQ(record.texts[0].text, printed("\t\t\t\t\t\t\t\t HALL OF FAME\n"));
  EXPECT_EQ(record.texts[1].text, "Members");
  // The heading, its empty line, then the stored lines: 55 to a page.
  const int advance = (record.texts[1].y - record.texts[0].y) / 2;
  ASSERT_GT(advance, 0);
  expectPages(record, advance, kHallOfFameReport, n, 2, 55, {{printed("\t\t\t\t\t\t\t\t HALL OF FAME\n"), 0, 0}});
}

TEST_F(PrintedHistory, TheNewsHasNoPrintAndAnEmptyReportPrintsNothing) {
  LeagueNewsReportScreen();
  // The function is called directly and then through the button's number, so the news is refused
  // on both ways, not just by its hidden button.
  PrintReportList();
  ReportScreenHandler(17);
  EXPECT_TRUE(platform::printing::Records().empty());
}

TEST_F(PrintedHistory, TheHonoursPanelPrintsTheListShown) {
  madeLeague(1);
  hallOfFame(100, year() - 2, 0);
  SeasonOffice();
  // The clicks below need the honours panel in front, so the test stops if the office has opened
  // another.
  ASSERT_EQ(OfficePanelState, 7);
  // Changes the tab before printing, so a title or list still belonging to the champions would be
  // noticed.
  click(kHonoursPanel, 10);
  click(kHonoursPanel, 23);
  ASSERT_EQ(platform::printing::Records().size(), 1u);
  const auto& r = platform::printing::Records().back();
  std::vector<std::string> texts;
  for (const auto& t : r.texts) texts.push_back(t.text);
  const std::string title = std::string(CurrentLeague->GetLeagueName()) + " - Hall of Fame";
  EXPECT_TRUE(has(texts, title)) << ::testing::PrintToString(texts);
  for (const std::string& l : HonoursLines())
    if (!l.empty()) {
      EXPECT_TRUE(has(texts, l)) << l;
    }
  const auto& shown = platform::headless::messageBoxes();
  // Looks just at the boxes shown since the set-up. None of them may report about printing.
  for (size_t i = boxesBefore_; i < shown.size(); ++i) EXPECT_EQ(shown[i].find("Printing"), std::string::npos) << shown[i];
}

TEST_F(PrintedHistory, ThePrintedListsAreReadablePdfs) {
  NEED_TOOL(pdftotext, "pdftotext");
  // Turned off again after the set-up, so that printing leaves a real file in the printout folder.
  platform::printing::Recording(false);
  fullAwards();
  const int y = year();
  // Odd ids are elected this year and even ones aren't, so members and nominees differ. The ids
  // are the same twelve that the awards use.
  for (int id = 100; id < 112; ++id) hallOfFame(id, y - 1 - id % 10, id % 2 ? y : 0);
  struct Case {
    void (*open)();
    int screen, perPage;
    ReportKind kind;
    const char* kept;
  } cases[] = {{AwardsReportScreen, kAwardsReportScreen, 53, kAwardsReport, "awards_list.pdf"},
               {HallOfFameReportScreen, kHallOfFameReportScreen, 55, kHallOfFameReport, "hall_of_fame_list.pdf"}};
  for (const Case& c : cases) {
    // Emptied before each report, so the one PDF found afterwards is this report's.
    std::filesystem::remove_all(file("printout"));
    std::filesystem::create_directory(file("printout"));
    c.open();
    const int n = ReportLineCount();
    click(c.screen, 17);
    std::vector<std::string> pdfs;
    for (auto& e : std::filesystem::directory_iterator(file("printout")))
      if (e.path().extension() == ".pdf") pdfs.push_back(e.path().string());
    ASSERT_EQ(pdfs.size(), 1u) << c.kept;
    const std::string text = ridgeback::test::RunTool({pdftotext, "-layout", pdfs[0], "-"});
    int pagesSeen = 0;
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    for (char ch : text) pagesSeen += ch == '\f';
    const int heading = c.kind == kHallOfFameReport ? 2 : 0;
    // Rounded up with the heading's two rows included: 54 lines of the Hall of Fame make (54 + 2 +
    // 54) / 55 = 2 pages.
    EXPECT_EQ(pagesSeen, (n + heading + c.perPage - 1) / c.perPage) << c.kept;
    for (int i = 0; i < n; ++i) {
      std::string l = printed(ReportStoreLine(c.kind, i));
      // Leading blanks are cut off, because the extracted text needn't keep the exact indent. A
      // line of nothing but blanks has no start and is skipped.
      size_t from = l.find_first_not_of(' ');
      if (from != std::string::npos) {
        EXPECT_NE(text.find(l.substr(from)), std::string::npos) << l;
      }
    }
    // With an error code the calls don't throw, so a copy that can't be kept doesn't fail the
    // test.
    std::error_code ec;
    std::filesystem::create_directories(RIDGEBACK_ARTEFACT_DIR, ec);
    std::filesystem::copy_file(pdfs[0], std::string(RIDGEBACK_ARTEFACT_DIR) + "/" + c.kept,
                               std::filesystem::copy_options::overwrite_existing, ec);
    // Leaves the report before the next one is opened.
    click(c.screen, 9);
  }
}

}  // namespace
