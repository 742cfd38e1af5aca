/*
 * Checks the team news against a small league in a scratch directory. The fixture makes a player
 * file with four known players; a test then writes the ".tmn" or trade file it needs before
 * constructing a TeamNews, which draws its facts from those files and from the fake league handed
 * to it. Results are compared as finished text lines or, for the writer, as the raw bytes left on
 * disk.
 */
#include "team_news.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "schedule.h"
#include "testutil.h"

namespace {

// Lets a Schedule exist without a league. Because no team is ever found here, the game lines
// expected further down have empty city names: " 21,  17, (OT)" is two blank names with their
// scores.
class NoTeams : public ScheduleTeams {
 public:
  Team* ScheduleTeam(uint8_t) override { return nullptr; }
  int TeamGroup(uint8_t, uint8_t* c, uint8_t* d) override {
    *c = *d = 0;
    return 1;
  }
  int32_t TeamNetPoints(uint8_t) override { return 0; }
  void RecomputeStandings(uint8_t, Schedule&) override {}
  int ScheduleConferenceCount() override { return 1; }
  int ConferenceStandings(int, uint8_t*, int) override { return 0; }
};

// Plays the league for the news. Tests steer it through the schedule and stage fields; as they
// stand at first, with no schedule, the game line stays empty.
class FakeLeague : public TeamNewsLeague {
 public:
  // A new list on each call, as the interface asks, because the caller deletes it. It reflects the
  // trade file as it is at that moment.
  GenList<Trade>* NewsTrades() override { return new TradeList(".", "LG"); }
  Schedule* NewsSchedule() override { return schedule; }
  int NewsSeasonStage() override { return stage; }
  PlayerRdWr* NewsPlayerFile() override { return &players; }
  const char* NewsTeamAbbreviation(uint8_t team) override { return team == 1 ? "AAA" : team == 2 ? "BBB" : "FA"; }
  // Notes each id so that a test can see which players were passed on and in what order. The null
  // answer means AddRetirement returns null and the caller has nothing to delete.
  Statistic* NewsRetirement(uint16_t id) override {
    retired.push_back(id);
    return nullptr;
  }
  Schedule* schedule = nullptr;
  int stage = 9;
  PlayerRdWr players;
  std::vector<uint16_t> retired;
};

class News : public leaguetest::PlayerWorkDir {
 protected:
  void SetUp() override {
    PlayerWorkDir::SetUp();
    ASSERT_EQ(league_.players.Create("LG.pyr"), 1);
    // The years are picked for the wording: 1 must give "1 season" and 12 "12 seasons".
    const struct {
      uint16_t id;
      int32_t pos;
      const char* first;
      const char* last;
      uint8_t years;
    } made[] = {{100, kPosQB, "Ann", "Ash", 1}, {101, kPosWR, "Bo", "Birch", 12}, {102, kPosK, "Cy", "Cole", 3},
                {103, kPosLB, "Di", "Dale", 7}};
    for (auto& m : made) {
      RosPlayer p;
      p.Generate(m.pos, m.id, m.first, m.last, -1);
      p.SetYears(m.years);
      p.WriteBack(league_.players);
    }
  }
  void TearDown() override {
    league_.players.Close();
    PlayerWorkDir::TearDown();
  }
  std::vector<std::string> lines(TeamNews& news) {
    std::vector<std::string> out;
    char buf[200];
    for (int i = 0; i < news.GetItemCount(); ++i) {
      const char* s = news.GetItemText(buf, sizeof buf, i);
      out.push_back(s ? s : "(null)");
    }
    EXPECT_EQ(news.GetItemText(buf, sizeof buf, news.GetItemCount()), nullptr);
    return out;
  }
  void writeNews(const std::string& bytes) { leaguetest::writeFile("LG.tmn", bytes); }
  // The braces make a one-character string of the team byte. rec(0xFF, 0xFFFF) is the marker
  // record.
  static std::string rec(int team, int id) { return std::string{(char)team} + leaguetest::u16(id); }
  FakeLeague league_;
};

TEST(NewsRecords, ParseSplitsAtTheMarker) {
  struct Case {
    const char* name;
    // Built with explicit lengths, because the records contain zero bytes and a plain literal
    // would end at the first: "\x01\x64\x00..." would keep only two bytes.
    std::string bytes;
    size_t injuries, retirements;
  } cases[] = {
      {"empty", "", 0, 0},
      {"injuries only", std::string("\x01\x64\x00\x02\x65\x00", 6), 2, 0},
      {"marker first", std::string("\xFF\xFF\xFF\x01\x64\x00", 6), 0, 1},
      {"both", std::string("\x01\x64\x00\xFF\xFF\xFF\x02\x65\x00\x02\x66\x00", 12), 1, 2},
      {"part record at the end", std::string("\x01\x64\x00\x02\x65", 5), 1, 0},
      {"a second marker is a record", std::string("\xFF\xFF\xFF\xFF\xFF\xFF", 6), 0, 1},
  };
  for (const Case& c : cases) {
    TeamNewsRecords r = ParseTeamNews((const uint8_t*)c.bytes.data(), c.bytes.size());
    EXPECT_EQ(r.injuries.size(), c.injuries) << c.name;
    EXPECT_EQ(r.retirements.size(), c.retirements) << c.name;
  }
}

TEST(NewsRecords, GameLine) {
  char buf[kNewsGameText];
  // Side 1 has 21 against 17, so it moves to the front, and overtime adds ", (OT)".
  FormatNewsGame(buf, sizeof buf, "Home", 17, "Road", 21, 1);
  EXPECT_STREQ(buf, "Road 21, Home 17, (OT)");
  FormatNewsGame(buf, sizeof buf, "Home", 24, "Road", 3, 0);
  EXPECT_STREQ(buf, "Home 24, Road 3");
  FormatNewsGame(buf, sizeof buf, "Home", 10, "Road", 10, 0);  // equal scores: side 1 first
  EXPECT_STREQ(buf, "Road 10, Home 10");
}

TEST_F(News, EmptyNewsHasNoLines) {
  TeamNews news(".", "LG", 1, &league_);
  EXPECT_EQ(news.GetItemCount(), 0);
  char buf[100];
  EXPECT_EQ(news.GetItemText(buf, sizeof buf, 0), nullptr);
  // The four items exist, in this fixed order, even when there is nothing to report, so a caller
  // can reach each by index.
  EXPECT_NE(dynamic_cast<TNTrade*>(news.GetItem(0)), nullptr);
  EXPECT_NE(dynamic_cast<TNGame*>(news.GetItem(1)), nullptr);
  EXPECT_NE(dynamic_cast<TNCEI*>(news.GetItem(2)), nullptr);
  EXPECT_NE(dynamic_cast<TNRetired*>(news.GetItem(3)), nullptr);
  EXPECT_EQ(news.GetItem(4), nullptr);
  TeamNews container(".", "LG", 0, &league_);
  EXPECT_EQ(container.size(), 0);
}

TEST_F(News, InjuriesAndRetirementsFromTheFile) {
  // Records of team 2 stand on both sides of the marker (103 before, 102 after) and must not show
  // up in the news of team 1.
  writeNews(rec(1, 102) + rec(2, 103) + rec(0xFF, 0xFFFF) + rec(1, 100) + rec(1, 101) + rec(2, 102));
  TeamNews news(".", "LG", 1, &league_);
  EXPECT_EQ(lines(news), (std::vector<std::string>{"Career Ending Injury for K Cy Cole",
                                                   "QB Ann Ash has retired after 1 season",
                                                   "WR Bo Birch has retired after 12 seasons"}));
  // Only the marker and retirements: no injuries.
  writeNews(rec(0xFF, 0xFFFF) + rec(2, 103));
  TeamNews two(".", "LG", 2, &league_);
  EXPECT_EQ(lines(two), (std::vector<std::string>{"LB Di Dale has retired after 7 seasons"}));
  // Injuries without a marker: no retirements.
  writeNews(rec(2, 103) + rec(2, 100));
  TeamNews three(".", "LG", 2, &league_);
  EXPECT_EQ(lines(three).size(), 2u);
  EXPECT_EQ(dynamic_cast<TNRetired*>(three.GetItem(3))->players.size(), 0);
  // Ids the player file does not hold are passed over.
  writeNews(rec(1, 5) + rec(1, 9000) + rec(1, 100));
  TeamNews four(".", "LG", 1, &league_);
  EXPECT_EQ(lines(four).size(), 1u);
}

TEST_F(News, WriterAppendsRecordsWithTheMarker) {
  DeleteTeamNewsFile(".", "LG");
  {
    TeamNews saver(".", "LG", 0, &league_);
    // The first saver writes one injury and the second, into the same file, two retirements. As
    // Save appends, the marker has to come with the second save, between the old injury and the
    // new records.
    saver.AddCareerEndingInjury(2, 102);
    saver.Save(".", "LG");
  }
  {
    TeamNews saver(".", "LG", 0, &league_);
    EXPECT_EQ(saver.AddRetirement(1, 100), nullptr);
    saver.AddRetirement(1, 101);
    saver.Save(".", "LG");
  }
  // The league was asked about each player once, in the order of the calls.
  EXPECT_EQ(league_.retired, (std::vector<uint16_t>{100, 101}));
  EXPECT_EQ(leaguetest::readFile("LG.tmn"), rec(2, 102) + rec(0xFF, 0xFFFF) + rec(1, 100) + rec(1, 101));
  // One list with both kinds keeps the injuries before the marker.
  DeleteTeamNewsFile(".", "LG");
  {
    TeamNews saver(".", "LG", 0, &league_);
    saver.AddRetirement(1, 100);
    saver.AddCareerEndingInjury(2, 102);
    saver.Save(".", "LG");
  }
  EXPECT_EQ(leaguetest::readFile("LG.tmn"), rec(2, 102) + rec(0xFF, 0xFFFF) + rec(1, 100));
  TeamNews empty(".", "LG", 0, &league_);
  empty.Save(".", "LG");  // nothing to write
  // Still the three records of 3 bytes from the save before: an empty container appends nothing,
  // not even a marker.
  EXPECT_EQ(leaguetest::readFile("LG.tmn").size(), 9u);
}

TEST_F(News, TradesInStateOrderAndTheGameLine) {
  TradeList trades;
  // Up to three ids a side; the unset ones are 0 and stand for nobody.
  uint16_t a[3] = {100}, b[3] = {101}, c[3] = {102}, d[3] = {103};
  // Added first, yet expected second in the news: the proposed trade goes ahead of the rejected
  // one.
  AddTrade(&trades, 1, a, 2, b, kTradeRejected);
  AddTrade(&trades, 2, d, 1, c, kTradeProposed);
  AddTrade(&trades, 3, d, 4, b, kTradeAccepted);  // not this team's
  SaveTradeList(&trades, ".", "LG");

  NoTeams teams;
  Schedule schedule(&teams);
  ScheduleRecord* r = schedule.Record();
  r->regularWeeks = 2;
  r->playoffWeeks = 0;
  r->weeks[0].count = 1;
  r->weeks[0].games[0] = {1, 0, 2, 0, 0, kGameOpen};
  r->weeks[1].count = 1;
  r->weeks[1].games[0] = {2, 0, 1, 0, 0, kGameOpen};
  // Week 0, game 0 ends 21 to 17 after overtime, while week 1 stays open.
  schedule.SetResult(0, 0, 21, 17, 1);
  league_.schedule = &schedule;
  {
    TeamNews news(".", "LG", 1, &league_);
    // Week 1 has no result yet: the game of week 0 is reported.
    EXPECT_EQ(lines(news), (std::vector<std::string>{"BBB LB Dale for AAA K Cole, Proposed",
                                                     "AAA QB Ash for BBB WR Birch, Rejected", " 21,  17, (OT)"}));
    EXPECT_EQ(news.GetTrade(0)->GetTeam(0), 2);
    EXPECT_EQ(news.GetTrade(2), nullptr);
    // Two trades concern team 1, each with one player a side, so four players.
    EXPECT_EQ(news.GetTradePlayers()->size(), 4);
  }
  schedule.SetResult(1, 0, 3, 10, 0);  // the season is over
  league_.stage = 13;
  {
    // With no game left open, stage 13 still reports the last one. The second side won 10 to 3 and
    // is named first.
    TeamNews news(".", "LG", 1, &league_);
    EXPECT_EQ(lines(news).back(), " 10,  3");
  }
  league_.stage = 9;
  {
    TeamNews news(".", "LG", 1, &league_);
    EXPECT_EQ(news.GetItemCount(), 2);  // no current week outside the end of the season
  }
}

}  // namespace
