// The box score's pages: the team figures, the players' lines wrapped over
// their gadgets, the field goal line, the flagged side's players, and the
// three printed pages, from games entered through the statistics intake.
#include "game_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_testutil.h"
#include "league/game_statistics.h"
#include "league/handoff_layout.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/statfile.h"
#include "league/team.h"
#include "report.h"
#include "report_files.h"
#include "screens.h"
#include "string_arena.h"
#include "ui/winfont.h"

namespace {

using frontendtest::FrontEnd;

// A hand-made game: team words and player lines per side.
struct HandGame {
  handoff::GdoBlock block;
  // Puts the whole score into one period slot as well as into the totals, so the period points and
  // the final score agree however the game is read.
  HandGame(uint8_t home, uint8_t road) {
    block.gameOver = 1;
    block.periods = 4;
    block.points[0][0] = home;
    block.points[1][0] = road;
    block.firstTotal = home;
    block.secondTotal = road;
  }
  // Fills the first eight values at most; a ninth or later is dropped, and slots not given keep
  // what GdoLine starts with. The order of calls is the order of the lines in the block. Returning
  // the game lets calls be chained.
  HandGame& line(int side, uint16_t player, uint16_t kind, std::vector<int16_t> values) {
    handoff::GdoLine l;
    l.playerId = player;
    l.kind = kind;
    for (size_t i = 0; i < values.size() && i < 8; ++i) l.values[i] = values[i];
    block.team[side].lines.push_back(l);
    return *this;
  }
  HandGame& word(int side, int n, uint16_t v) {
    block.team[side].words[n] = v;
    return *this;
  }
};

// Line kinds of the "GDO:" block.
constexpr uint16_t kRushLine = 0, kPassLine = 1, kCatchLine = 2, kIntLine = 3, kSackLine = 6, kTackleLine = 8,
                   kPuntLine = 9, kFieldGoalLine = 13;

// Builds a real league from copied data files for each test, so figures pass through the same
// statfile and rosters the pages read. The order matters: the pools exist before the League is
// made and are destroyed after it is deleted. A test makes a HandGame, passes it to enter(), calls
// pages(), and then reads gadgets with text() or the print with printLines().
class BoxScorePages : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    copyLeagues();
    League::CreatePools();
    CurrentLeague = new League(".", "ROSTA97", 1);
    home_ = CurrentLeague->GetTeam(1);
    road_ = CurrentLeague->GetTeam(2);
    ASSERT_NE(home_, nullptr);
    ASSERT_NE(road_, nullptr);
    homeRoster_ = home_->LoadRosterPlayers(CurrentLeague->GetPlayerFile());
    roadRoster_ = road_->LoadRosterPlayers(CurrentLeague->GetPlayerFile());
    db_ = CurrentLeague->OpenStatfile(0);
    ASSERT_NE(db_, nullptr);
    OpenRequesterFiles();
    MakeGameStatsObjects();
    ResetGameStatsArenas();
  }
  void TearDown() override {
    // The game state holds pointers to the statfile, the teams and the rosters, so it goes before
    // the statfile is closed and the league deleted.
    FreeGameStatsObjects();
    CurrentLeague->CloseStatfile();
    delete CurrentLeague;
    CurrentLeague = nullptr;
    League::DestroyPools();
    FrontEnd::TearDown();
  }
  // Enters the game (home side 0) and fills the state with the side that
  // won listed first.
  void enter(HandGame& g, int8_t homeId = 0, int8_t roadId = 0) {
    // The game is written out and read back as bytes instead of being stored directly, so the
    // tests also cover the intake. The stream begins three bytes into the written block.
    std::vector<uint8_t> bytes = handoff::WriteGdo(g.block);
    MemoryStream in(bytes.data() + 3, (int32_t)bytes.size() - 3);
    int8_t s0 = 0, s1 = 0;
    // An id of 0 means the team's own id. A test passes another one to have a side stored under
    // that key, as with kOutsideTeamId.
    int8_t h = homeId ? homeId : (int8_t)home_->GetId(), r = roadId ? roadId : (int8_t)road_->GetId();
    ASSERT_GE(db_->ReadGameStatistics(in, h, &s0, r, &s1, 1, 0), 0);
    GameStatsState* s = MakeGameStatsState();
    // A strict comparison: in a tie the home side is listed first. The intake fills s0 and s1 with
    // the scores, for example 10 and 24 in a road win.
    bool roadFirst = s1 > s0;
    s->statfile = db_;
    s->firstTeam = roadFirst ? road_ : home_;
    s->firstRoster = roadFirst ? roadRoster_ : homeRoster_;
    s->secondRoster = roadFirst ? homeRoster_ : roadRoster_;
    // This is the key the game was stored under, not the team's GetId(), since the two differ when
    // a test passes its own id.
    s->firstTeamId = roadFirst ? r : h;
    s->week = 0;
    GameStatsData.league = CurrentLeague;
    std::snprintf(GameStatsData.weekTitle, sizeof GameStatsData.weekTitle, "Week One");
    // Comes last because it needs the statfile, team, rosters, week and league set above. An
    // ASSERT here ends only enter(); the test that called it runs on, marked as failed.
    ASSERT_TRUE(ReadGameRecord(CurrentLeague));
  }
  // The first n players of the roster in a position group.
  std::vector<RosPlayer*> players(Roster* roster, int32_t code, size_t n) {
    // Returns fewer than n players when the position group is smaller. The list counts its
    // positions from 1, hence the loop from 1 up to and including size().
    GenList<RosPlayer> list(0, 0);
    roster->CollectPosition(&list, code, 0, 0, 0, 1, 0);
    std::vector<RosPlayer*> out;
    for (int16_t i = 1; i <= list.size() && out.size() < n; ++i) {
      list.setpos(i);
      out.push_back(list.get());
    }
    return out;
  }
  CRequester* pages() {
    // The stats pages open over the game statistics screen, so that requester is loaded first.
    // Call enter() before this, since the pages take their contents from the game state.
    LoadRequester(kLoadScreen, kGameStatsScreen, nullptr, nullptr, nullptr);
    return OpenStatsPages();
  }
  std::string text(int16_t gadget) {
    // A missing requester or gadget gives an empty string, so a wrong gadget number shows up as a
    // failed comparison and not as a crash.
    CRequester* r = GetHeadRequester()->findRequester(kGameStatsPages);
    CGadget* g = r ? r->findAnyGadget(gadget) : nullptr;
    char t[512] = {};
    if (g) g->getString(t);
    return t;
  }
  std::vector<std::string> printLines() {
    std::vector<std::string> out;
    // Copied into strings so that a test can keep them while later calls refill the print lines.
    for (int i = 0; i < GameStatsData.printCount; ++i) out.push_back(GameStatsData.printLines[i]);
    return out;
  }

  Team* home_ = nullptr;
  Team* road_ = nullptr;
  Roster* homeRoster_ = nullptr;
  Roster* roadRoster_ = nullptr;
  Statfile* db_ = nullptr;
};

// ---- team page ----

TEST_F(BoxScorePages, TheTeamFiguresOfOneGame) {
  // One side has no passes and the other no runs, so that both kinds of zero division are met:
  // yards per rush and yards per pass play have to read 0.0.
  std::vector<RosPlayer*> backs = players(homeRoster_, 15, 2);
  std::vector<RosPlayer*> qbs = players(roadRoster_, 0, 1);
  HandGame g(24, 10);
  // Home: first downs 5 rushing, 0 passing, 2 by penalty; third downs 3 of 7,
  // fourth 1 of 2; 4 penalties for 35 yards; 125 seconds of possession; one
  // fumble lost. No passes and no punts.
  g.word(0, 0, 5).word(0, 1, 0).word(0, 2, 2).word(0, 3, 7).word(0, 4, 3).word(0, 5, 2).word(0, 6, 1);
  g.word(0, 7, 4).word(0, 8, 35).word(0, 9, 125).word(0, 10, 1);
  g.line(0, backs[0]->GetId(), kRushLine, {12, 70, 0, 2}).line(0, backs[1]->GetId(), kRushLine, {3, -4, 0, 0});
  // Road: 600 seconds, 9 of 20 passes for 130 yards, 2 sacks for 15, a punt
  // of 45 yards and one of 38.
  g.word(1, 9, 600).word(1, 7, 1).word(1, 8, 5);
  g.line(1, qbs[0]->GetId(), kPassLine, {20, 130, 0, 1, 9, 2, 2, 15});
  // The punts are entered for player 0, as this test reads team figures and no names. 83 yards
  // over 2 punts is 41.5, which figure 17 shows cut to 41.
  g.line(1, 0, kPuntLine, {2, 83, 0, 0, 0, 0, 0, 0});
  enter(g);
  ASSERT_EQ(GameStats->firstTeam, home_);
  EXPECT_EQ(GameStats->firstScore, 24);
  EXPECT_EQ(GameStats->secondScore, 10);

  // The last argument picks the side of the game stored under this team: 0 for the team itself, 1
  // for its opponent.
  TeamFigures own = ReadTeamFigures(db_, GameStats->firstTeamId, 0);
  TeamFigures opp = ReadTeamFigures(db_, GameStats->firstTeamId, 1);
  struct Case {
    int figure;
    const char* own;
    const char* opp;
  };
  // Worked from the lines above: home ran 12 + 3 = 15 times for 70 - 4 = 66 yards, 4.4 a play.
  // Road passing is net of sacks, 130 - 15 = 115 yards, and a sack counts as a play, so 115 / (20
  // + 2) = 5.2. First downs are 5 + 0 + 2 = 7, and 125 seconds read 2:05. Figures 2 and 18 to 21
  // are not checked.
  const Case cases[] = {
      {0, "7", "0"},       {1, "5", "0"},        {3, "2", "0"},         {4, "3/7", "0/0"},      {5, "1/2", "0/0"},
      {6, "66", "115"},    {7, "15", "22"},      {8, "4.4", "5.2"},     {9, "66", "0"},         {10, "15", "0"},
      {11, "4.4", "0.0"},  {12, "0", "115"},     {13, "0/0", "9/20"},  {14, "0.0", "5.2"},     {15, "0/0", "2/15"},
      {16, "0", "2"},      {17, "0/0", "2/41"},  {22, "4/35", "1/5"},   {23, "0/1", "0/0"},     {24, "2:05", "10:00"},
      {25, "0/0", "0/0"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(own.text[c.figure], c.own) << kTeamFigureLabels[c.figure];
    EXPECT_STREQ(opp.text[c.figure], c.opp) << kTeamFigureLabels[c.figure];
  }
}

// A shutout by a team that lost yards: its rushers went backwards and its
// only pass play was a sack. Its yards read below zero.
TEST_F(BoxScorePages, ATeamThatLostYardsShowsThemBelowZero) {
  std::vector<RosPlayer*> backs = players(homeRoster_, 15, 2);
  std::vector<RosPlayer*> qbs = players(homeRoster_, 0, 1);
  HandGame g(0, 17);
  g.line(0, backs[0]->GetId(), kRushLine, {3, -7, 0, 0}).line(0, backs[1]->GetId(), kRushLine, {2, 4, 0, 0});
  // No attempts, but one sack for 8 yards: the pass yards fall to -8 on a single play.
  g.line(0, qbs[0]->GetId(), kPassLine, {0, 0, 0, 0, 0, 0, 1, 8});
  enter(g);
  ASSERT_EQ(GameStats->firstTeam, road_) << "the road side won";
  EXPECT_EQ(GameStats->firstScore, 17);
  EXPECT_EQ(GameStats->secondScore, 0);
  // The losing home side is the opponent of the team listed first, hence side 1.
  TeamFigures shut = ReadTeamFigures(db_, GameStats->firstTeamId, 1);
  struct Case {
    int figure;
    const char* text;
  };
  // Rushing is -7 + 4 = -3 yards on 5 carries, -0.6 each. With the sack that makes -11 yards on 6
  // plays, and -11 / 6 rounds to -1.8. An average must keep its sign even when it lies between -1
  // and 0.
  const Case cases[] = {{6, "-11"}, {7, "6"},     {8, "-1.8"}, {9, "-3"},  {10, "5"},
                        {11, "-0.6"}, {12, "-8"}, {13, "0/0"}, {14, "-8.0"}, {15, "1/8"}};
  for (const Case& c : cases) EXPECT_STREQ(shut.text[c.figure], c.text) << kTeamFigureLabels[c.figure];
}

TEST_F(BoxScorePages, TheTeamPageFillsItsGadgets) {
  HandGame g(3, 17);
  // 61 seconds test the padding of the seconds, 1:01 and not 1:1; 1739 is 28 times 60 plus 59.
  g.word(0, 9, 61).word(1, 9, 1739);
  enter(g);
  // The road side won: it is listed first.
  ASSERT_EQ(GameStats->firstTeam, road_);
  // enter() sets firstTeam alone, so this checks that the other side has been filled in by the
  // time the record is read.
  ASSERT_EQ(GameStats->secondTeam, home_);
  pages();
  EXPECT_EQ(text(207), road_->GetAbbreviation());
  EXPECT_EQ(text(210), home_->GetAbbreviation());
  EXPECT_EQ(text(182), "28:59");  // first team's time of possession
  EXPECT_EQ(text(196), "1:01");
  EXPECT_EQ(text(300), "1st DOWNS");
}

// ---- player pages ----

TEST_F(BoxScorePages, RushersPastTwoLinesAreNotShownNorPrinted) {
  std::vector<RosPlayer*> backs = players(homeRoster_, 15, 12);
  std::vector<RosPlayer*> receivers = players(homeRoster_, 16, 6);
  // The receivers are added as rushers too, up to 18 in all, to have more entries than two lines
  // can hold.
  for (RosPlayer* p : receivers) backs.push_back(p);
  ASSERT_GE(backs.size(), 8u);
  HandGame g(20, 7);
  // Attempts and yards both fall with i (20 for 100, 19 for 95, 18 for 90), so the order by yards
  // is the order of entry and backs[0] must come first.
  for (size_t i = 0; i < backs.size(); ++i)
    g.line(0, backs[i]->GetId(), kRushLine, {(int16_t)(20 - i), (int16_t)(100 - 5 * i), 0, 0});
  enter(g);
  pages();
  SwitchStatsPage(kPageOffence);
  std::string l1 = text(635), l2 = text(636);
  ASSERT_FALSE(l1.empty());
  ASSERT_FALSE(l2.empty());
  // The first entry in its long form, the longest run first.
  EXPECT_EQ(l1.rfind(std::string(backs[0]->GetLastName()) + " 20 att/100 yds, 0 TD; ", 0), 0u) << l1;
  // The width of gadget 635 serves as the limit for both lines, measured in font 1.
  int limit = GetHeadRequester()->findRequester(kGameStatsPages)->findAnyGadget(635)->getWidth();
  EXPECT_LE(CWinFont::getStrWidth(1, l1.c_str()), limit);
  EXPECT_LE(CWinFont::getStrWidth(1, l2.c_str()), limit);
  // Not everyone fits.
  std::string last = std::string(backs.back()->GetLastName()) + " ";
  // Looks for the last rusher in the short form. With 18 rushers he has 20 - 18 + 1 = 3 attempts,
  // so the text sought is his name followed by " 3/".
  EXPECT_EQ((l1 + l2).find(last + std::to_string(20 - (int)backs.size() + 1) + "/"), std::string::npos);
  std::vector<std::string> lines = printLines();
  // The print repeats the two lines shown and goes straight on to the "*$" mark, so a rusher left
  // off the page is left off the paper as well.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], l1);
  EXPECT_EQ(lines[1], l2);
  EXPECT_EQ(lines[2], "*$");
}

TEST_F(BoxScorePages, EntryFormsWithNegativeYards) {
  // In these records value 0 is the count (attempts, catches or tackles), 1 the yards and 3 the
  // touchdowns; for a passer 4 is completions and 5 interceptions.
  Statistic rush;
  rush.value[0] = 3;
  rush.value[1] = -4;
  rush.value[3] = 0;
  Statistic pass;
  pass.value[0] = 5;
  pass.value[1] = -2;
  pass.value[3] = 0;
  pass.value[4] = 1;
  pass.value[5] = 1;
  // Differs from rush in the yards alone, to show that brackets are put around negative yards and
  // not around positive ones.
  Statistic plain = rush;
  plain.value[1] = 12;
  struct Case {
    EntryFormat format;
    bool longForm;
    const Statistic* s;
    const char* want;
  };
  // The defence form shows the count and nothing else, even though the record passed also holds
  // yards.
  const Case cases[] = {
      {kFormatRushing, true, &rush, "Doe 3 att/(-4) yds, 0 TD; "},
      {kFormatRushing, false, &rush, "Doe 3/(-4), 0 TD; "},
      {kFormatRushing, false, &plain, "Doe 3/12, 0 TD; "},
      {kFormatReceiving, true, &plain, "Doe 3 rec/12 yds, 0 TD; "},
      {kFormatPassing, true, &pass, "Doe 1 comp/5 att for (-2) yds, 0 TD, 1 INT; "},
      {kFormatPassing, false, &pass, "Doe 1/5 for (-2) yds, 0 TD, 1 INT; "},
      {kFormatDefence, true, &plain, "Doe 3; "},
  };
  for (const Case& c : cases) {
    char out[256];
    FormatEntry(out, sizeof out, c.format, c.longForm, "Doe", *c.s);
    EXPECT_STREQ(out, c.want);
  }
}

TEST_F(BoxScorePages, NoneAndTradedPlayers) {
  std::vector<RosPlayer*> lbs = players(homeRoster_, 10, 1);
  HandGame g(14, 0);
  g.line(0, lbs[0]->GetId(), kTackleLine, {6});
  enter(g);
  pages();
  SwitchStatsPage(kPageDefence);
  // Gadget 518 holds the tackles of the team listed first and 522 those of the other team.
  EXPECT_EQ(text(518), std::string(lbs[0]->GetLastName()) + " 6; ");
  // Nobody sacked, nobody intercepted; the second team made no tackle.
  EXPECT_EQ(text(526), " None");
  EXPECT_EQ(text(528), " None");
  EXPECT_EQ(text(522), " None");
  std::vector<std::string> lines = printLines();
  ASSERT_GE(lines.size(), 4u);
  // The print's " None " ends in a blank that the gadget's " None" lacks, so the two texts are not
  // interchangeable.
  EXPECT_EQ(lines[2], " None ");
  EXPECT_EQ(lines[3], "*$");
  // A player the roster no longer holds.
  EXPECT_STREQ(EntryName(homeRoster_, 0x7FFE), "TRADED");
  // The same roster with a known id, to show that "TRADED" comes from the failed look-up and not
  // from the roster as a whole.
  EXPECT_STREQ(EntryName(homeRoster_, lbs[0]->GetId()), lbs[0]->GetLastName());
}

TEST_F(BoxScorePages, AFullNameArenaStillNamesThePlayer) {
  std::vector<RosPlayer*> lbs = players(homeRoster_, 10, 1);
  // Uses the arena up until it cannot give another 16 bytes. SetUp resets the arenas, so the next
  // test starts with room again.
  while (GameStatsData.names->Alloc(16)) {
  }
  const char* name = EntryName(homeRoster_, lbs[0]->GetId());
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, lbs[0]->GetLastName());
}

TEST_F(BoxScorePages, TheFieldGoalLineSumsBothBytes) {
  std::vector<RosPlayer*> kickers = players(homeRoster_, 13, 1);
  std::vector<RosPlayer*> roadKickers = players(roadRoster_, 13, 1);
  HandGame g(9, 6);
  // Bands 1-5: low byte made, high byte tried: 1/1, 2/3, 0/1, 0/0, 0/2.
  g.line(0, kickers[0]->GetId(), kFieldGoalLine, {45, 0x0101, 0x0302, 0x0100, 0, 0x0200});
  // The first value, 38 here, lies outside the five bands and must not enter the sums.
  g.line(1, roadKickers[0]->GetId(), kFieldGoalLine, {38, 0x0202, 0, 0, 0, 0});
  enter(g);
  pages();
  SwitchStatsPage(kPageOffence);
  // Home made 1 + 2 + 0 + 0 + 0 = 3 of 1 + 3 + 1 + 0 + 2 = 7. Reading a word as one number instead
  // of two bytes would give far larger figures.
  std::string want = std::string(kickers[0]->GetLastName()) + "/" + home_->GetAbbreviation() + ": 3/7; " +
                     roadKickers[0]->GetLastName() + "/" + road_->GetAbbreviation() + ": 2/2; ";
  EXPECT_EQ(text(647), want);
  std::vector<std::string> lines = printLines();
  ASSERT_FALSE(lines.empty());
  // The field goal line closes the offence print, with the same text as its gadget.
  EXPECT_EQ(lines.back(), want);
}

TEST_F(BoxScorePages, NoFieldGoalsReadNone) {
  // A score with no player lines at all, so every block of the offence page is empty.
  HandGame g(7, 0);
  enter(g);
  pages();
  SwitchStatsPage(kPageOffence);
  EXPECT_EQ(text(647), " None");
  EXPECT_EQ(text(635), " None");
}

// The intake keeps the players of a side keyed 99 under ids with bit 15:
// they are found on the flagged roster, here the home side that lost.
TEST_F(BoxScorePages, TheFlaggedSidesPlayersWhenItLost) {
  std::vector<RosPlayer*> backs = players(homeRoster_, 15, 1);
  HandGame g(3, 21);
  g.line(0, backs[0]->GetId(), kRushLine, {9, 41, 0, 1});
  // The road side is listed first (it won); the home side is keyed 99.
  enter(g, kOutsideTeamId, (int8_t)road_->GetId());
  ASSERT_EQ(GameStats->firstTeam, road_);
  // The key 99 names no team of the league, so the test itself supplies the second team and the
  // roster to search. Both must be set before pages() builds anything from them.
  GameStats->secondTeam = home_;
  GameStats->flaggedRoster = homeRoster_;
  pages();
  SwitchStatsPage(kPageOffence);
  // Gadget 637 is the first rushing line of the team listed second; 635 is that of the first.
  EXPECT_EQ(text(637), std::string(backs[0]->GetLastName()) + " 9 att/41 yds, 1 TD; ");
}

// ---- printing ----

TEST_F(BoxScorePages, TheThreePrintedPages) {
  std::vector<RosPlayer*> backs = players(homeRoster_, 15, 2);
  std::vector<RosPlayer*> qbs = players(homeRoster_, 0, 1);
  std::vector<RosPlayer*> dbs = players(roadRoster_, 19, 2);
  HandGame g(27, 13);
  // The possession times, 1930 and 1670 seconds, add up to the 3600 of a full game: 32:10 and
  // 27:50.
  g.word(0, 0, 9).word(0, 1, 4).word(0, 2, 1).word(0, 9, 1930).word(1, 9, 1670);
  g.line(0, backs[0]->GetId(), kRushLine, {18, 96, 0, 1}).line(0, backs[1]->GetId(), kRushLine, {4, -3, 0, 0});
  g.line(0, qbs[0]->GetId(), kPassLine, {28, 231, 0, 2, 17, 1, 1, 7});
  g.line(1, dbs[0]->GetId(), kTackleLine, {8}).line(1, dbs[1]->GetId(), kTackleLine, {5});
  g.line(1, dbs[1]->GetId(), kIntLine, {1, 12, 0, 0}).line(1, dbs[0]->GetId(), kSackLine, {1});
  enter(g);
  pages();
  // The team page needs no SwitchStatsPage before it is printed, unlike the two player pages.
  BuildStatsReport(kPageTeam);
  EXPECT_TRUE(golden::MatchesGoldenFile("boxscore_team.txt", ReportTextBytes()));
  // The offence page printed before it was ever shown: the header and the
  // blocks' names only.
  BuildStatsReport(kPageOffence);
  EXPECT_TRUE(golden::MatchesGoldenFile("boxscore_offence_unbuilt.txt", ReportTextBytes()));
  SwitchStatsPage(kPageOffence);
  BuildStatsReport(kPageOffence);
  EXPECT_TRUE(golden::MatchesGoldenFile("boxscore_offence.txt", ReportTextBytes()));
  // Builds the defence page, which the last print below relies on, and takes the offence page off
  // the screen so that the switch back can be tested.
  SwitchStatsPage(kPageDefence);
  SwitchStatsPage(kPageOffence);
  // Switching back shows the page built before; its print is the same.
  BuildStatsReport(kPageOffence);
  EXPECT_TRUE(golden::MatchesGoldenFile("boxscore_offence.txt", ReportTextBytes()));
  // The offence page is the one showing at this point; the print must follow the page asked for,
  // not the page on the screen.
  BuildStatsReport(kPageDefence);
  EXPECT_TRUE(golden::MatchesGoldenFile("boxscore_defence.txt", ReportTextBytes()));
}

TEST_F(BoxScorePages, AGameOutsideTheScheduleIsAnExhibition) {
  HandGame g(10, 3);
  enter(g);
  // Set after enter(), which puts the week at 0, and before the pages and reports are built from
  // it.
  GameStats->week = -1;
  pages();
  BuildStatsReport(kPageOffence);
  // Stops here on a null name, since building a std::string from a null pointer is undefined.
  ASSERT_NE(Report.name, nullptr);
  EXPECT_EQ(std::string(Report.name), std::string("Exhibition Game, ") + home_->GetCity() + " vs " + road_->GetCity() + " Offense");
  std::string txt = ReportTextBytes();
  // The week title still holds "Week One" from enter(), so this shows that it is left out and not
  // merely empty.
  EXPECT_EQ(txt.find("Week "), std::string::npos) << txt;
  BuildStatsReport(kPageTeam);
  // The team page's report name has no page word at its end, while the offence page's ends in "
  // Offense".
  EXPECT_EQ(std::string(Report.name), std::string("Exhibition Game, ") + home_->GetCity() + " vs " + road_->GetCity());
}

}  // namespace
