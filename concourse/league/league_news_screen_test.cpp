// The league reports screen: the league news with its players of the week
// and of the game and every team's news by division, the trade views by
// state, the line buffer's bounds, the views and the tab bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "concourse_testutil.h"
#include "honours.h"
#include "io/playerfile.h"
#include "league/conference.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "league/team.h"
#include "league/team_news.h"
#include "league/trades.h"
#include "frontframe/report_pages.h"

using frontendtest::Concourse;
using frontendtest::enabledButtons;

namespace {

// Fixture for the report tests: it starts the module with a league and reads the produced lines
// back through the public accessors. Tests call a builder directly to check its text, or open the
// screen to check gadgets. saveTrades writes the input and tradeLine formats the expected text on
// its own path, so the two can be compared.
class Reports : public Concourse {
 protected:
  void SetUp() override {
    Concourse::SetUp();
    startModule();
    EnsureQuickStartLeague();
    // The view is a global that outlives a screen, so a test that ends in another view would
    // change the start of the next.
    ReportView = 0;
  }
  void TearDown() override {
    // The screens' own state is released before the base class takes down what they stand on.
    FreeLeagueScreens();
    FreeScheduleScreenState();
    Concourse::TearDown();
  }
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (int i = 0; i < ReportViewLineCount(); ++i) out.push_back(ReportViewLine(i));
    return out;
  }
  static std::vector<int> kinds() {
    std::vector<int> out;
    for (int i = 0; i < ReportViewLineCount(); ++i) out.push_back(ReportViewLineKind(i));
    return out;
  }
  // Index of the first line that matches entirely, line end included, or -1. Team lines have no
  // line end, so they are looked up without one.
  static int find(const std::string& line) {
    for (int i = 0; i < ReportViewLineCount(); ++i)
      if (line == ReportViewLine(i)) return i;
    return -1;
  }
  // The trades as the ".trn" holds them, in this order.
  void saveTrades(const std::vector<Trade>& trades) {
    TradeList list;
    for (const Trade& t : trades) {
      // The cursor moves to the end before each insert, so the trades keep the order of the
      // vector. The file order checks depend on it.
      list.end();
      list.linkin(new Trade(t));
    }
    SaveTradeList(&list, CurrentLeague->GetPath(), CurrentLeague->GetFileName());
  }
  // The trade as the league's formatter writes it, with the players of
  // the file and the teams' abbreviations.
  std::string tradeLine(const Trade& t) {
    PlayerRdWr file;
    EXPECT_TRUE(file.Open(LeaguePlayerFilePath(CurrentLeague).c_str()));
    // kept owns the players, while side only points at them. An id of 0 is an empty place and
    // leaves its pointer null.
    std::vector<std::unique_ptr<RosPlayer>> kept;
    RosPlayer* side[2][3] = {};
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 3; ++i)
        if (uint16_t id = t.GetId(s, i)) {
          kept.emplace_back(new RosPlayer(file, id));
          side[s][i] = kept.back().get();
        }
    char out[256];
    FormatTrade(out, sizeof out, CurrentLeague->GetTeam(t.GetTeam(0))->GetAbbreviation(), side[0],
                CurrentLeague->GetTeam(t.GetTeam(1))->GetAbbreviation(), side[1]);
    file.Close();
    return out;
  }
};

Trade trade(uint8_t a, uint16_t pa, uint8_t b, uint16_t pb, int state) {
  // One player a side; the 0 ends the list of ids.
  const uint16_t ia[2] = {pa, 0}, ib[2] = {pb, 0};
  return Trade(a, ia, b, ib, state);
}

}  // namespace

// Pins the colour of each kind, since rowText takes a row's colour from nothing else.
TEST(ReportLines, ColoursByKind) {
  EXPECT_EQ(ReportLineColour(kHeadlineLine), 251);
  EXPECT_EQ(ReportLineColour(kDivisionLine), 254);
  EXPECT_EQ(ReportLineColour(kTeamLine), 250);
  EXPECT_EQ(ReportLineColour(kTextLine), 255);
}

TEST_F(Reports, ThePlayersOfTheWeekAndOfTheGame) {
  madeLeague(1);
  Schedule* s = CurrentLeague->GetSchedule();
  ASSERT_EQ(s->GetInfo(2, 0), 1) << "the maker's league stands in its second week";
  // The arguments are key, player, team and opponent, as the expected lines show: key 1 is player
  // 101 of team 1 against team 2. Key 99 is the player of the week.
  playerOfGame(99, 104, 2, 1);
  playerOfGame(1, 101, 1, 2);
  playerOfGame(2, 106, 2, 1);
  BuildLeagueNews();
  Team* t1 = CurrentLeague->GetTeam(1);
  Team* t2 = CurrentLeague->GetTeam(2);
  // The made players carry their id in both names, and their position follows from it: 104 % 15 is
  // 14, so he is label 14 with "First104 Last104".
  auto name = [](int id) { return std::string(PositionLabel(id % 15)) + " First" + std::to_string(id) + " Last" + std::to_string(id); };
  const std::vector<std::string> want = {
      "PLAYER OF THE WEEK FOR WEEK 1\n",
      name(104) + ", " + t2->GetCity() + " " + t2->GetNickname() + "\n",
      "\n",
      "PLAYER OF THE GAME AWARD WINNERS\n",
      name(101) + ", " + t1->GetCity() + " " + t1->GetNickname() + " (vs. " + t2->GetCity() + ")\n",
      name(106) + ", " + t2->GetCity() + " " + t2->GetNickname() + " (vs. " + t1->GetCity() + ")\n",
      "\n",
      "\n",
      "LEAGUE NEWS\n"};
  std::vector<std::string> got = lines();
  ASSERT_GE(got.size(), want.size());
  // Only the beginning is compared, because the division news that follows depends on the league
  // made.
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + (long)want.size()), want);
  const std::vector<int> k = kinds();
  // 0 is a headline and 3 a text line; the empty lines count as text here.
  EXPECT_EQ(std::vector<int>(k.begin(), k.begin() + 9), (std::vector<int>{0, 3, 3, 0, 3, 3, 3, 3, 0}));

  // A player his team no longer has.
  stats()->DeleteRange(15, 99);
  playerOfGame(99, 103, 2, 1);
  BuildLeagueNews();
  EXPECT_EQ(lines()[0], "NO Player of the Week\n");
  EXPECT_EQ(lines()[1], "\n");
  // The empty line after the "NO" headline is itself a headline, unlike the one after a winner.
  EXPECT_EQ(kinds()[1], kHeadlineLine);

  // The first week: no week before it, no players of the game.
  for (int g = 0; g < s->GetInfo(1, 0); ++g) s->Record()->weeks[0].games[g].open = kGameOpen;
  s->FindCurrentWeek();
  ASSERT_EQ(s->GetInfo(2, 0), 0);
  BuildLeagueNews();
  // Records 1 and 2 are still in the stat file. They are not shown because week 0 gives a game
  // count of 0.
  EXPECT_EQ(find("PLAYER OF THE GAME AWARD WINNERS\n"), -1);
  EXPECT_EQ(lines()[2], "LEAGUE NEWS\n");
}

// Checks the layout of the news: headings for one and for two conferences, and a team line exactly
// where there are items.
TEST_F(Reports, TheNewsByDivisionWithOnlyTheTeamsThatHaveNews) {
  madeLeague(1);
  saveTrades({trade(1, 101, 2, 105, 1)});
  BuildLeagueNews();
  ASSERT_EQ(CurrentLeague->GetConferenceCount(), 1);
  const int first = find("LEAGUE NEWS\n");
  ASSERT_GE(first, 0);
  std::vector<std::string> got = lines();
  Division* d0 = CurrentLeague->GetDivision(0, 0);
  std::string heading = d0->GetName();
  for (char& c : heading) c = (char)std::toupper((unsigned char)c);
  EXPECT_EQ(got[(size_t)first + 1], heading + " DIVISION\n") << "one conference: no conference, no empty line first";
  EXPECT_EQ(kinds()[(size_t)first + 1], kDivisionLine);
  EXPECT_EQ(got[(size_t)first + 2], "\n");
  // Every team line belongs to a team with news; the others have none.
  for (Team* t : teams()) {
    TeamNews* news = CurrentLeague->ReadTeamNews(t->GetId());
    const int items = news ? news->GetItemCount() : 0;
    delete news;
    // Compares two truths, so it fails both when a team with news is missing and when a team
    // without news is listed.
    EXPECT_EQ(find(std::string(" ") + t->GetCity()) >= 0, items > 0) << t->GetCity();
  }
  const int team1 = find(std::string(" ") + CurrentLeague->GetTeam(1)->GetCity());
  ASSERT_GE(team1, 0);
  EXPECT_EQ(kinds()[(size_t)team1], kTeamLine);
  // A team line is followed directly by its first item.
  EXPECT_EQ(kinds()[(size_t)team1 + 1], kTextLine);

  // A name that ends in its word does not get it twice.
  d0->SetName("Harbor Division");
  BuildLeagueNews();
  EXPECT_EQ(lines()[(size_t)find("LEAGUE NEWS\n") + 1], "HARBOR DIVISION\n");

  // Two conferences: an empty line before each, then "C CONFERENCE, D DIVISION".
  madeLeague(3);
  BuildLeagueNews();
  got = lines();
  const int news = find("LEAGUE NEWS\n");
  std::string c0 = CurrentLeague->GetConference(0)->GetName(), dn = CurrentLeague->GetDivision(0, 0)->GetName();
  for (char& c : c0) c = (char)std::toupper((unsigned char)c);
  for (char& c : dn) c = (char)std::toupper((unsigned char)c);
  EXPECT_EQ(got[(size_t)news + 1], "\n");
  EXPECT_EQ(got[(size_t)news + 2], c0 + " CONFERENCE, " + dn + " DIVISION\n");
}

// The five trades mix the states: state 0 has the second and fifth, state 1 the first and fourth,
// state 2 the third. Comparing whole vectors therefore checks both the selection and the order.
TEST_F(Reports, EachTradeViewListsItsStateInFileOrder) {
  madeLeague(1);
  const std::vector<Trade> all = {trade(1, 101, 2, 105, 1), trade(2, 104, 1, 100, 0), trade(1, 102, 2, 106, 2),
                                  trade(2, 107, 1, 103, 1), trade(1, 100, 2, 104, 0)};
  saveTrades(all);
  for (int state : {0, 1, 2}) {
    BuildTradeLines(state);
    std::vector<std::string> want;
    for (const Trade& t : all)
      if (t.GetState() == state) want.push_back(tradeLine(t));
    EXPECT_EQ(lines(), want) << state;
    // Trade views hold no headings, only text lines.
    for (int k : kinds()) EXPECT_EQ(k, kTextLine);
  }
}

TEST_F(Reports, TheBufferStopsAt500LinesOf79Characters) {
  madeLeague(1);
  std::vector<Trade> many;
  // 600 trades of the same state are 100 more than the buffer holds. They are all alike, so the
  // last line kept can be compared with the text of the first trade.
  for (int i = 0; i < 600; ++i) {
    const uint16_t a[4] = {100, 101, 102, 0}, b[4] = {104, 105, 106, 0};
    many.emplace_back(1, a, 2, b, 1);
  }
  saveTrades(many);
  BuildTradeLines(1);
  EXPECT_EQ(ReportViewLineCount(), kReportViewLines);
  const std::string full = tradeLine(many[0]);
  // Without this the next check could pass on a text that was never cut.
  ASSERT_GT(full.size(), 79u) << "three players a side make a long line";
  // Row 499 is the last one kept, with 79 characters and the terminator. Row 500 is out of range
  // and reads as empty.
  EXPECT_EQ(std::string(ReportViewLine(499)), full.substr(0, 79));
  EXPECT_EQ(std::string(ReportViewLine(500)), "");
}

TEST_F(Reports, TheViewsTheScreenAndItsTabs) {
  madeLeague(1);
  // One trade for each state, so every trade view has exactly one line.
  saveTrades({trade(1, 101, 2, 105, 1), trade(1, 102, 2, 106, 2), trade(2, 104, 1, 100, 0)});
  LeagueReportsScreen();
  ASSERT_EQ(head(), kLeagueReportsScreenId);
  EXPECT_EQ(textOf(kLeagueReportsScreenId, 30), CurrentLeague->GetLeagueName());
  EXPECT_TRUE(gadgetOf(kLeagueReportsScreenId, 11)->isToggled());
  ASSERT_NE(requester(kReportViewPopup), nullptr);
  EXPECT_TRUE(requester(kReportViewPopup)->isVisible());
  EXPECT_TRUE(gadgetOf(kReportViewPopup, 34)->isVisible());
  EXPECT_TRUE(gadgetOf(kReportViewPopup, 39)->isToggled());
  EXPECT_GE(find("LEAGUE NEWS\n"), 0);
  EXPECT_TRUE(golden::PresentedFrameMatches("league_reports_news"));
  // Each case is a toggle with the view, title and trade state that belong to it. They restate the
  // screen's tables, so a change of order there shows up here.
  struct Case {
    int toggle, view, title, state;
  } cases[] = {{37, 1, 32, 1}, {38, 2, 33, 2}, {36, 3, 31, 0}};
  for (const Case& c : cases) {
    click(kReportViewPopup, c.toggle);
    EXPECT_EQ(ReportView, c.view);
    // Of the four titles only the one of the view may be visible, and likewise only one toggle may
    // be on.
    for (int t : {31, 32, 33, 34}) EXPECT_EQ(gadgetOf(kReportViewPopup, t)->isVisible(), t == c.title) << t;
    for (int t : {36, 37, 38, 39}) EXPECT_EQ(gadgetOf(kReportViewPopup, t)->isToggled(), t == c.toggle) << t;
    EXPECT_EQ(ReportViewLineCount(), 1) << c.view;
    auto* list = dynamic_cast<CListGadget*>(gadgetOf(kReportViewPopup, 35));
    ASSERT_NE(list, nullptr);
    // A count of 1 after each switch shows that the list was reset and not added to.
    EXPECT_EQ(list->getCount(), 1);
  }
  EXPECT_TRUE(golden::PresentedFrameMatches("league_reports_proposed"));
  // The view outlives the screen.
  click(kLeagueReportsScreenId, 7);
  EXPECT_EQ(head(), kLeagueMenu);
  LeagueReportsScreen();
  // The last case left view 3, and opening the screen again must not fall back to the news.
  EXPECT_EQ(ReportView, 3);
  EXPECT_TRUE(gadgetOf(kReportViewPopup, 31)->isVisible());
  // The team popup, and what can be pressed.
  EXPECT_EQ(enabledButtons(GetHeadRequester()), (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 42}));
  click(kLeagueReportsScreenId, 13);
  ASSERT_NE(TeamTabPopup(), nullptr);
  EXPECT_EQ(TeamTabPopup()->getId(), 652);
  EXPECT_EQ(enabledButtons(TeamTabPopup()), (std::vector<int>{1, 600}));
  click(652, 600);
  // The tabs with the screen each one leads to. The screen is opened anew for each because a tab
  // leaves it, and the state is freed so that one case does not affect the next.
  struct Tab {
    int gadget, screen;
  } tabs[] = {{8, kLeagueInfoScreenId}, {9, 604}, {12, 833}, {14, kMainMenu}};
  for (const Tab& t : tabs) {
    LeagueReportsScreen();
    click(kLeagueReportsScreenId, t.gadget);
    EXPECT_EQ(head(), t.screen) << t.gadget;
    FreeLeagueScreens();
    FreeScheduleScreenState();
  }
  LeagueMenuScreen();
  // The way in: gadget 92 of the league menu opens this screen.
  click(kLeagueMenu, 92);
  EXPECT_EQ(head(), kLeagueReportsScreenId);
}
