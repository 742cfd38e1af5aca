// The page builders on a small league of two divisions: a tie, a bye
// week, play-off codes 8 and 15, streaks of 0 and 103, a home record of
// 5-2-0 and a pool without kickers. The rows are read back from the web
// page, the one output that keeps every cell apart.
#include "report_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "league/draft_order.h"
#include "league/league.h"
#include "league/league_maker.h"
#include "league/playerpool.h"
#include "report_fixture.h"

namespace {

// The ampersand entity stands last in the table, so an escaped entity comes back as the entity's
// own text and is not decoded a second time into a bracket or a quote. Each replacement is shorter
// than what it replaces, which ends the inner loop.
std::string Unescaped(std::string t) {
  const struct {
    const char *from, *to;
  } entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (auto& e : entities)
    for (size_t at; (at = t.find(e.from)) != std::string::npos;) t.replace(at, std::strlen(e.from), e.to);
  return t;
}

// The text after a cell's font tag, up to the closing tag.
std::string CellText(const std::string& line) {
  // The offset of 20 is the 13 characters searched for, six colour digits and the closing bracket.
  // A cell without a font tag starts after the first closing bracket instead.
  size_t font = line.find("<font color=#");
  size_t from = font == std::string::npos ? line.find('>') + 1 : font + 20;
  return Unescaped(line.substr(from, line.find("</", from) - from));
}

// The page as lines "H1 text" (headings), "TH1 text" (table headings) and
// "ROW a|b|c" (rows, "*$" for a blank).
std::vector<std::string> PageLines(const std::string& page) {
  // Works line by line and keeps the open table row in row. Headings go straight to out, while
  // cells wait until their row closes. The heading tests come first because a heading line can
  // also hold the cell tag that the last branch looks for.
  std::vector<std::string> out, row;
  bool inRow = false;
  size_t pos = 0;
  while (pos < page.size()) {
    size_t end = page.find('\n', pos);
    if (end == std::string::npos) end = page.size();
    std::string l = page.substr(pos, end - pos);
    pos = end + 1;
    if (l.find("<tr><td align=") != std::string::npos) {
      // The digit behind the h of the heading tag becomes part of the prefix, so a second-level
      // heading reads "H2 ...".
      out.push_back("H" + l.substr(l.find("><h") + 3, 1) + " " + CellText(l));
    } else if (l.find(" colspan=") != std::string::npos) {
      out.push_back("TH" + l.substr(l.find("><h") + 3, 1) + " " + CellText(l));
    } else if (l == "        <tr>") {
      // A table row is known by this exact line, eight blanks included. If the writer changes its
      // indentation, rows drop out of the result and the comparisons fail.
      inRow = true;
      row.clear();
    } else if (inRow && l == "        </tr>") {
      inRow = false;
      // A row in which no cell was read gives no line.
      if (row.empty()) continue;
      std::string r = "ROW ";
      for (size_t i = 0; i < row.size(); ++i) r += (i ? "|" : "") + row[i];
      out.push_back(r);
    } else if (inRow && l.find("<th></th>") != std::string::npos) {
      // The blank cell gets the same "*$" that the report code takes for one, so an expected row
      // can be written as it was put into the report.
      row.push_back("*$");
    } else if (inRow && (l.find("<th align=") != std::string::npos || l.find("<td align=") != std::string::npos)) {
      row.push_back(CellText(l));
    }
  }
  return out;
}

// Appends at the week's count, so that count must start at zero; Playoffs clears the record first.
// The values go in as home team, home points, road team, road points, and the numbers must fit in
// a byte.
void Game(ScheduleWeek& w, int home, int road, int homePoints, int roadPoints) {
  w.games[w.count++] = {(uint8_t)home, (uint8_t)homePoints, (uint8_t)road, (uint8_t)roadPoints, 0, 0};
}
// A game still to be played: neither side has points and the last field holds the open mark, which
// Game leaves at 0.
void OpenGame(ScheduleWeek& w, int home, int road) {
  w.games[w.count++] = {(uint8_t)home, kNoPoints, (uint8_t)road, kNoPoints, 0, kGameOpen};
}

// Gives each test a fresh league on disk and in memory, with web pages as the only output. Tests
// that need the text file or the printer call Printing again themselves.
class ReportPagesTest : public reporttest::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    // The pools are created before the league is loaded, and TearDown destroys them after the
    // league is deleted.
    League::CreatePools();
    leaguetest::LeagueShape shape;
    shape.sizeIndex = 0;  // 8 teams, one conference of two divisions
    leaguetest::writeLeague(dir_, "fix", shape);
    league_ = new League(".", "fix", 1);
    ASSERT_NE(league_->GetSchedule(), nullptr);
    Playoffs(1);
    CurrentLeague = league_;
    // The three switches are the web page, the text file and the printer, in that order.
    Printing("On", "Off", "Off");
  }
  void TearDown() override {
    // The global is cleared before the league it points to is deleted. If SetUp stopped at its
    // assertion, this still runs, and league_ then holds whatever was loaded.
    CurrentLeague = nullptr;
    delete league_;
    League::DestroyPools();
    RunFolder::TearDown();
  }
  // Team 1 wins five home games, loses two, then one away (streak L3) and
  // has the last regular week off; team 2 ties its last game (streak 0).
  void Playoffs(int weeks) {
    ScheduleRecord* s = league_->GetSchedule()->Record();
    // Clears the scores and the counts of an earlier call. Without it a second Playoffs in the
    // same test would append its games behind the old ones.
    std::memset(s, 0, sizeof *s);
    s->regularWeeks = 9;
    s->playoffWeeks = (uint8_t)weeks;
    for (int w = 0; w < 5; ++w) Game(s->weeks[w], 1, w + 2, 21, 7);
    Game(s->weeks[5], 1, 7, 3, 10);
    Game(s->weeks[6], 1, 8, 0, 14);
    Game(s->weeks[7], 2, 1, 20, 10);
    Game(s->weeks[8], 3, 2, 10, 10);
    OpenGame(s->weeks[8], 5, 4);
    // Index 9 is the first play-off week, as the nine regular weeks take 0 to 8. The second game
    // has no teams yet, and the reports are expected to leave it out.
    OpenGame(s->weeks[9], 1, 5);
    OpenGame(s->weeks[9], kNoTeam, kNoTeam);
    // The longer play-offs add a played game that the road side wins, a week with an unknown
    // pairing, and an open game of team 1 away from home.
    if (weeks == 4) {
      Game(s->weeks[10], 2, 3, 17, 24);
      OpenGame(s->weeks[11], kNoTeam, kNoTeam);
      OpenGame(s->weeks[12], 6, 1);
    }
    // The current week is worked out from the record, so it has to be found again after each
    // direct change to the games.
    league_->GetSchedule()->FindCurrentWeek();
  }
  std::vector<std::string> Page(const std::string& name) { return PageLines(Read("webpages/" + name + ".htm")); }
  std::string City(int id) { return league_->GetTeam(id)->GetCity(); }
  std::string Name() { return league_->GetLeagueName(); }
  // The year in the titles moves on with the seasons played and is not the year the league was
  // created.
  std::string Year() { return std::to_string(league_->GetYearCreated() + league_->GetSeasonsPlayed()); }

  League* league_ = nullptr;
};

TEST_F(ReportPagesTest, TheLeagueScheduleWithItsPlayoffBits) {
  PrintScheduleReport(league_, 0);
  const std::string title = Name() + " League Schedule, " + Year();
  std::vector<std::string> want = {"H1 " + title, "H2 " + Name() + " - " + Year()};
  auto row = [&](int a, int b) { want.push_back("ROW " + City(a) + "|at|" + City(b)); };
  for (int w = 0; w < 5; ++w) {
    want.push_back("TH1 Week " + std::to_string(w + 1));
    // A played game names its winner first, wherever it was played. In week 8 team 2 wins at home
    // against team 1, yet the row reads 2 at 1.
    row(1, w + 2);  // the winner first
  }
  want.push_back("TH1 Week 6");
  row(7, 1);
  want.push_back("TH1 Week 7");
  row(8, 1);
  want.push_back("TH1 Week 8");
  row(2, 1);
  want.push_back("TH1 Week 9");
  row(2, 3);  // a tie: the visitors first
  row(4, 5);  // still to play: the visitors at the home side
  // The play-off game follows the rows of week 9 without a heading of its own in the web page.
  row(5, 1);  // code 8: one play-off week, the unknown game left out
  EXPECT_EQ(Page(title), want);
  EXPECT_EQ(league_->GetSchedule()->GetPlayoffCode(), 8);

  Playoffs(4);
  EXPECT_EQ(league_->GetSchedule()->GetPlayoffCode(), 15);
  PrintScheduleReport(league_, 0);
  // The earlier expectation is only extended: the new print replaces the page of the same title,
  // and the longer play-offs begin with the same game. Week 11 gives 3 at 2, since team 3 won
  // there 24 to 17; week 12 has no known teams and adds nothing.
  want.push_back("ROW " + City(3) + "|at|" + City(2));
  want.push_back("ROW " + City(1) + "|at|" + City(6));
  EXPECT_EQ(Page(title), want);
  // The titles go into the message.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], "Printing: Printing to\n" + dir_ + "/webpages/" + title + ".htm");
}

TEST_F(ReportPagesTest, ATeamScheduleWithItsByeWeek) {
  Playoffs(4);
  PrintScheduleReport(league_, 1);
  const std::string title = City(1) + " Team Schedule, " + Year();
  // The second heading joins city and year without a blank, unlike the title.
  std::vector<std::string> want = {"H1 " + title, "H1 " + City(1) + Year()};
  auto row = [&](int a, int b) { want.push_back("ROW " + City(a) + "|at|" + City(b)); };
  // The first eight weeks of team 1, winner first: five wins, then the losses to 7, 8 and 2.
  const int first[8][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {7, 1}, {8, 1}, {2, 1}};
  for (int w = 0; w < 8; ++w) {
    want.push_back("TH1 Week,  " + std::to_string(w + 1));
    row(first[w][0], first[w][1]);
  }
  want.push_back("TH1 Week,  9");
  want.push_back("ROW BYE");
  // Of the play-offs only this team's own games appear, so the game between 2 and 3 is absent.
  row(5, 1);
  row(1, 6);
  EXPECT_EQ(Page(title), want);

  // A team the league does not hold: an empty city.
  PrintScheduleReport(league_, 40);
  // With an empty city the title, and with it the file name, starts with a blank.
  std::vector<std::string> none = Page(" Team Schedule, " + Year());
  ASSERT_GE(none.size(), 3u);
  EXPECT_EQ(none[0], "H1  Team Schedule, " + Year());
  EXPECT_EQ(none[2], "TH1 Week,  1");
  EXPECT_EQ(none[3], "ROW BYE");
}

TEST_F(ReportPagesTest, TheStandings) {
  ReportPages(league_, 0);
  std::vector<std::string> page = Page(Name() + " League Standings");
  ASSERT_GE(page.size(), 4u);
  EXPECT_EQ(page[0], "H1 " + Name() + " League Standings");
  // The heading's own text begins with a blank, which gives two blanks after H2.
  EXPECT_EQ(page[1], "H2  Week " + std::to_string(league_->GetSchedule()->GetInfo(2, 0)));
  EXPECT_EQ(page[2], std::string("TH1 ") + league_->GetConference(0)->GetName());
  EXPECT_EQ(page[3], std::string("TH2 ") + league_->GetDivision(0, 0)->GetName());
  EXPECT_EQ(page[4], "ROW *$|W|L|T|PF|PA|Str|Home|Away|vs Div|vs Conf");
  auto has = [&](const std::string& row) { return std::find(page.begin(), page.end(), row) != page.end(); };
  // Every game is one of the conference: 5 - 3 against it, 3 - 1 in the division.
  EXPECT_TRUE(has("ROW " + City(1) + "|5|3|0|118|79|L3|5 - 2 - 0|0 - 1 - 0|3 - 1 - 0|5 - 3 - 0")) << page[5];
  // Team 2 loses 7 to 21, wins 20 to 10 and ties 10 to 10, which makes 37 for and 41 against. The
  // tie was played away and sets the streak to W0.
  EXPECT_TRUE(has("ROW " + City(2) + "|1|1|1|37|41|W0|1 - 0 - 0|0 - 1 - 1|1 - 1 - 1|1 - 1 - 1"));
  EXPECT_TRUE(has(std::string("TH2 ") + league_->GetDivision(0, 1)->GetName()));
  EXPECT_EQ(std::count_if(page.begin(), page.end(), [](const std::string& l) { return l.rfind("TH1 ", 0) == 0; }), 1)
      << "one conference heading";
  // Before its first game a league whose weeks are not yet open is at the
  // season's beginning, not over.
  ScheduleRecord* s = league_->GetSchedule()->Record();
  // Keeps the pairings but takes away the points and the open marks, so that no game is played or
  // open and the current week comes out negative.
  for (auto& w : s->weeks)
    for (auto& g : w.games) g = {g.team0, kNoPoints, g.team1, kNoPoints, 0, 0};
  league_->GetSchedule()->FindCurrentWeek();
  ASSERT_LT(league_->GetSchedule()->GetInfo(2, 0), 0);
  ReportPages(league_, 0);
  EXPECT_EQ(Page(Name() + " League Standings")[1], "H2  Season Beginning");
  // Brings the scores back. The next step clears the open marks as well, but with played games on
  // record the result is a season that is over, not one about to begin.
  Playoffs(1);
  // Season over.
  for (auto& w : s->weeks)
    for (auto& g : w.games) g.open = 0;
  league_->GetSchedule()->FindCurrentWeek();
  ReportPages(league_, 0);
  EXPECT_EQ(Page(Name() + " League Standings")[1], "H2  Season Over");
}

// A printout is named by its league and its report, the year last; a box
// score's files too, as its title comes back every season.
TEST_F(ReportPagesTest, PrintoutsAreNamedByLeagueAndReport) {
  Printing("Off", "On", "On");
  platform::printing::Recording(true);
  const std::string league = Name() + " League - ";
  ReportPages(league_, 0);
  ASSERT_EQ(platform::printing::Records().size(), 1u);
  EXPECT_EQ(platform::printing::Records()[0].file, dir_ + "/printout/" + league + "Standings " + Year() + ".pdf");
  // The text file keeps the plain title. Only the printout takes the form of league, dash, report
  // and year.
  EXPECT_TRUE(Exists("printout/" + Name() + " League Standings.txt"));
  PrintScheduleReport(league_, 0);
  ASSERT_EQ(platform::printing::Records().size(), 2u);
  EXPECT_EQ(platform::printing::Records()[1].file, dir_ + "/printout/" + league + "Schedule " + Year() + ".pdf");

  // The two cases differ in byLeague: when it is set the files share the printout's full name, and
  // when it is not they keep the bare title while the printout is still named by league and year.
  const struct {
    const char* title;
    bool byLeague;
    std::string printout, files;
  } cases[] = {
      {"Week One, Alpha vs Beta", true, league + "Week One, Alpha vs Beta " + Year(),
       league + "Week One, Alpha vs Beta " + Year()},
      {"Individual Rushing Stats", false, league + "Individual Rushing Stats " + Year(), "Individual Rushing Stats"},
  };
  for (auto& c : cases) {
    ReportPrinter r;
    r.SetTitle(c.title, 0);
    if (c.byLeague) r.NameFilesByLeague();
    r.AddHeading1("x");
    r.EndReport();
    // Both names are read through free functions that work on the shared report state, so they are
    // asked for before the next SetTitle.
    EXPECT_EQ(ReportPrintoutName(), c.printout);
    EXPECT_EQ(ReportFilesName(), c.files);
    r.Print();
    EXPECT_EQ(platform::printing::Records().back().file, dir_ + "/printout/" + c.printout + ".pdf") << c.title;
    EXPECT_TRUE(Exists("printout/" + c.files + ".txt")) << c.title;
  }
  // Without a league a printout is named by its title alone.
  CurrentLeague = nullptr;
  // With no current league neither the league's name nor a year can be added.
  ReportPrinter r;
  r.SetTitle("Your Stats", 0);
  EXPECT_EQ(ReportPrintoutName(), "Your Stats");
  CurrentLeague = league_;
}

// The titles put " League" after the league's name, but a name that ends in
// that word already does not get it twice.
TEST_F(ReportPagesTest, ANameEndingInLeagueIsNotDoubledInTheTitles) {
  // The word counts only when it stands alone at the end. "Valley league" matches in spite of its
  // small letter and keeps its spelling, while "Big Leagues" and "Minorleague" get the word added.
  const struct {
    const char* name;
    const char* standings;
  } cases[] = {
      {"Mountain League", "Mountain League Standings"},
      {"Valley league", "Valley league Standings"},
      {"League", "League Standings"},
      {"Mountain", "Mountain League Standings"},
      {"Big Leagues", "Big Leagues League Standings"},
      {"Minorleague", "Minorleague League Standings"},
  };
  for (const auto& c : cases) {
    league_->SetLeagueName(c.name);
    ReportPages(league_, 0);
    // The page is looked up by the expected title, so this checks the file name as well as the
    // heading.
    std::vector<std::string> page = Page(c.standings);
    ASSERT_FALSE(page.empty()) << c.name;
    EXPECT_EQ(page[0], std::string("H1 ") + c.standings);
  }
  league_->SetLeagueName("Mountain League");
  ReportPages(league_, 1);
  EXPECT_EQ(Page("Mountain League Information")[0], "H1 Mountain League Information");
  PrintScheduleReport(league_, 0);
  EXPECT_EQ(Page("Mountain League Schedule, " + Year())[0], "H1 Mountain League Schedule, " + Year());
}

TEST_F(ReportPagesTest, TheLeagueInformation) {
  // Reads the switches when it is called, not here, so it must be called after the setters below.
  // The names and the values are parallel lists in the order of the page.
  auto rules = [&]() {
    std::vector<std::string> r;
    const char* names[] = {"Fatigue", "Fumbles", "Injuries", "Interceptions", "Penalties", "40 Second Clock",
                           "Fast Simulation"};
    int on[] = {league_->GetFatigue(),   league_->GetFumbles(), league_->GetInjuries(),
                league_->GetInterceptions(), league_->GetPenalties(), league_->GetClock40(),
                league_->GetFastSim()};
    for (int i = 0; i < 7; ++i) r.push_back(std::string("ROW ") + names[i] + "|" + (on[i] ? "On" : "Off"));
    return r;
  };
  league_->SetFatigue(1);
  league_->SetFastSim(0);
  ReportPages(league_, 1);
  const std::string title = Name() + " League Information";
  std::vector<std::string> want = {"H1 " + title, "ROW League Type|0", "ROW Year Created|1996",
                                   "ROW Number of Complete Seasons|1"};
  for (auto& r : rules()) want.push_back(r);
  // Makes sure that the expectation holds both an On and an Off; otherwise a page with one fixed
  // word could pass.
  EXPECT_NE(std::find(want.begin(), want.end(), "ROW Fatigue|On"), want.end());
  EXPECT_NE(std::find(want.begin(), want.end(), "ROW Fast Simulation|Off"), want.end());
  want.push_back("H1 Conference/Division Structure");
  want.push_back(std::string("TH1 ") + league_->GetConference(0)->GetName());
  for (int d = 0; d < 2; ++d) {
    want.push_back(std::string("TH2 ") + league_->GetDivision(0, d)->GetName());
    // By city name: City 92 .. City 99 run against the ids.
    for (int id = 4 * d + 4; id > 4 * d; --id) want.push_back("ROW " + City(id));
  }
  EXPECT_EQ(Page(title), want);
  const std::string text = Read("webpages/" + title + ".htm");
  EXPECT_NE(text.find("<p><hr><p>"), std::string::npos);
  // Without a history the trophy's name must not appear anywhere on the page.
  EXPECT_EQ(text.find(league_->GetTrophyName()), std::string::npos);

  // With a champions history, it follows under the trophy's name.
  ChampionHistory::Append(".", "fix", "City 99", 24, "City 95", 17);
  ReportPages(league_, 1);
  want.push_back(std::string("H1 ") + league_->GetTrophyName());
  want.push_back("ROW 1996 - City 99 24, City 95 17");
  EXPECT_EQ(Page(title), want);
}

class DraftPoolTest : public ReportPagesTest {
 protected:
  RosPlayer* Add(PlayerPool& pool, uint16_t id, int position, const char* first, const char* last, int years,
                 int base) {
    auto* p = new RosPlayer();
    p->Generate(position, id, first, last, -1);
    p->SetYears((uint8_t)years);
    // Rating r gets base + r, so each number on the page tells which rating its column shows: with
    // base 60, a 66 can only be rating 6.
    for (int r = 0; r < 8; ++r) p->SetRating(r, base + r);
    pool.Add(p);
    return p;
  }
};

TEST_F(DraftPoolTest, TheRosterOfTheFilteredGroup) {
  FreeAgentPool pool;
  Add(pool, 301, kPosQB, "Sam", "Low", 0, 20);
  Add(pool, 302, kPosQB, "Ray", "High", 4, 60);
  Add(pool, 303, kPosWR, "Kim", "Wide", 2, 50);
  DraftPoolFilter = 8;
  PrintDraftPool(&pool, 0);
  // Ratings speed, acceleration, agility, strength, hands, endurance,
  // intelligence, discipline (rating numbers 6, 0, 1, 7, 4, 3, 5, 2).
  std::vector<std::string> want = {"H1 Draft Roster - QB", "ROW *$|*$|YR|SP|AC|AG|ST|HA|EN|IN|DI",
                                   "ROW High, Ray|QB|4|66|60|61|67|64|63|65|62",
                                   "ROW Low, Sam|QB|R|26|20|21|27|24|23|25|22"};
  EXPECT_EQ(Page("Draft Roster - QB"), want);

  // One receiver is in the pool, so only filter 96 gives a row. The other groups still print their
  // title and column headings, which are the two lines added to the row count below.
  struct Case {
    int32_t filter;
    const char* title;
    size_t rows;
  } cases[] = {{102, "Draft Roster - Kickers", 0}, {96, "Draft Roster - REC", 1}, {101, "Draft Roster - Punters", 0},
               {88, "Draft Roster - RB", 0},       {197, "Draft Roster - OL", 0}, {198, "Draft Roster - DL", 0},
               {99, "Draft Roster - LB", 0},       {100, "Draft Roster - DB", 0}};
  for (auto& c : cases) {
    DraftPoolFilter = c.filter;
    PrintDraftPool(&pool, 1);
    std::vector<std::string> page = Page(c.title);
    ASSERT_GE(page.size(), 2u) << c.title;
    EXPECT_EQ(page[0], std::string("H1 ") + c.title);
    EXPECT_EQ(page.size(), 2 + c.rows) << c.title;
  }
  // The filter is a global and outlives this test, so the quarterbacks are chosen again. The
  // buffer still holds the title of the last case, filter 100.
  DraftPoolFilter = 8;
  // The draft roster is not cleared after printing.
  EXPECT_STREQ(ReportText(Report.lines[0], 0), "Draft Roster - DB");
}

TEST_F(DraftPoolTest, TheSeasonReportsPrintEveryTeamAndBothPools) {
  Printing("On", "Off", "On");
  platform::printing::Recording(true);
  platform::printing::ChoosePaper(platform::printing::PaperChoice::A4);
  // Pool 1 is printed as the free agents and pool 0 as the college players, though the free agents
  // come first in the output.
  Add(*league_->GetPlayerPool(1, 0), 401, kPosQB, "Free", "Agent", 3, 40);
  Add(*league_->GetPlayerPool(0, 0), 402, kPosQB, "Col", "Lege", 0, 30);
  PrintScheduleReports();
  const auto& docs = platform::printing::Records();
  // Eight team pages in order of id, then the two pools at index 8 and 9.
  ASSERT_EQ(docs.size(), 10u);
  for (int id = 1; id <= 8; ++id) {
    const auto& d = docs[(size_t)id - 1];
    ASSERT_FALSE(d.texts.empty()) << id;
    EXPECT_EQ(d.texts[0].text, City(id) + " Team Schedule, " + Year());
    EXPECT_EQ(d.pageEnds, 1);
  }
  auto printed = [](const platform::printing::Record& d, const std::string& text) {
    for (auto& t : d.texts)
      if (t.text == text) return true;
    return false;
  };
  // The label fills eight columns: "Week 9" is followed by two blanks and "Playoff" by one. As in
  // the league's schedule, week 8 names the winner first.
  EXPECT_TRUE(printed(docs[0], "Week 9  BYE"));
  EXPECT_TRUE(printed(docs[0], "Week 8  " + City(2) + " at " + City(1)));
  EXPECT_TRUE(printed(docs[0], "Playoff " + City(5) + " at " + City(1)));
  EXPECT_TRUE(printed(docs[8], "Draft Roster - QB"));
  EXPECT_TRUE(printed(docs[8], "Agent, Free"));
  EXPECT_FALSE(printed(docs[8], "Lege, Col"));
  EXPECT_TRUE(printed(docs[9], "Lege, Col"));
  EXPECT_FALSE(printed(docs[9], "Agent, Free"));
}

TEST_F(DraftPoolTest, ATeamPageNeedsATeam) {
  Printing("Off", "Off", "On");
  platform::printing::Recording(true);
  // Without a team not even an empty document is begun, whereas a kind other than 1 below gives a
  // document with no text on it.
  PrintTeamPage(nullptr, 1);
  EXPECT_TRUE(platform::printing::Records().empty());
  PrintTeamPage(league_->GetTeam(3), 0);
  ASSERT_EQ(platform::printing::Records().size(), 1u);
  EXPECT_TRUE(platform::printing::Records()[0].texts.empty());
}

}  // namespace
