/*
 * Tests the statistics of a running game, from single records up to the result block handed to the
 * league. Records are entered in a play buffer; MergePlayStats adds them to the game buffer and
 * empties the play buffer, while ClearPlayStats drops them. FindStat searches the play buffer, so
 * tests call CopyGameToPlay to look up a game total, or read the game buffer by offset. The first
 * fixture works in memory; the second runs in a shipped folder and reads the payload of a
 * GameDriver back through the handoff reader and the league's statistics file.
 */
#include "test_players.h"
#include "stats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field_objects.h"
#include "game_driver.h"
#include "game_result.h"
#include "headless_services.h"
#include "league/game_statistics.h"
#include "league/handoff_layout.h"
#include "league/player.h"
#include "league/statfile.h"
#include "league/statistic.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/test_support.h"
#include "shipped_folder.h"

namespace {

using namespace sim;

using namespace statf;

// As these tests read it, a record has the team in byte 0, the category in byte 1, the player's id
// in bytes 2 and 3, and 16-bit fields from byte 4 on. Field goal bands differ, with two single
// bytes each. A team record carries id 0.
class Stats : public ::testing::Test {
 protected:
  void SetUp() override {
    situation.Team(0).direction = 1;  // team 0 attacks toward +y
    situation.Team(1).direction = 0;
    stats.Bind(&situation);
    stats.EnsureStatBuffers();
  }
  BarePlayer Player(int team, int id, int16_t y = 0) {
    BarePlayer p;
    p.team = team;
    p.id = (int16_t)id;
    p.y = y;
    return p;
  }
  // Returns a copy, because a later merge rewrites the buffer and a test may compare the totals
  // before and after it.
  std::vector<uint8_t> Game() const {
    return std::vector<uint8_t>(stats.gameBuffer(), stats.gameBuffer() + stats.gameLength());
  }

  // The order matters: situation takes the address of setup, and stats is bound to situation.
  // Members are destroyed in reverse, so what is pointed at outlives its user.
  GameSetup setup;
  GameSituation situation{&setup};
  InGameStats stats;
};

// Categories run from 0 to 16, so 17 is the first number that must fail the assertion. A band is
// the tens of the distance less one, held between 0 and 4: 45 yards gives 4 - 1 = 3, 9 yards gives
// 0 and 62 yards gives 4.
TEST_F(Stats, RecordSizesAndBands) {
  const int16_t sizes[] = {12, 20, 12, 12, 6, 12, 6, 6, 6, 20, 14, 12, 8, 16, 8, 6, 26};
  for (int c = 0; c < kStatCategories; ++c) EXPECT_EQ(StatRecordSize((uint16_t)c), sizes[c]);
  EXPECT_THROW(StatRecordSize(17), AssertFailure);
  EXPECT_THROW(StatRecordSize(0xFFFF), AssertFailure);
  const struct {
    int distance, band;
  } bands[] = {{9, 0}, {10, 0}, {19, 0}, {20, 1}, {45, 3}, {49, 3}, {50, 4}, {59, 4}, {62, 4}};
  for (auto b : bands) EXPECT_EQ(FieldGoalBand(b.distance), b.band) << b.distance;
}

// Each band has a byte for kicks made, then one for attempts. 45 yards is band 3, bytes 6 and 7
// past kFieldGoalBands; 62 yards is band 4, where a miss raises byte 9 and leaves byte 8 at 0. The
// miss must not change the longest kick.
TEST_F(Stats, AFieldGoalInItsBand) {
  BarePlayer kicker = Player(1, 140);
  // A 45-yard field goal made, then a 62-yard attempt missed.
  uint8_t* r = stats.PlayerStat(kicker, statcat::kFieldGoals);
  r[kFieldGoalBands + 2 * FieldGoalBand(45)]++;
  r[kFieldGoalBands + 2 * FieldGoalBand(45) + 1]++;
  SetStatField(r, kFieldGoalLongest, 45);
  stats.MergePlayStats();
  // The merge emptied the play buffer, so the old pointer no longer leads to a live record and the
  // kicker's has to be asked for again.
  r = stats.PlayerStat(kicker, statcat::kFieldGoals);
  r[kFieldGoalBands + 2 * FieldGoalBand(62) + 1]++;
  stats.MergePlayStats();
  const uint8_t* g = stats.gameBuffer();
  EXPECT_EQ(StatField(g, kFieldGoalLongest), 45);
  EXPECT_EQ(g[kFieldGoalBands + 6], 1);  // band 3 made
  EXPECT_EQ(g[kFieldGoalBands + 7], 1);  // band 3 attempted
  EXPECT_EQ(g[kFieldGoalBands + 8], 0);  // band 4 made
  EXPECT_EQ(g[kFieldGoalBands + 9], 1);  // band 4 attempted
}

TEST_F(Stats, RunsIntoTheEndZoneAndTheLongest) {
  // Team 0 attacks toward +y: team 1's end zone is at +y.
  BarePlayer back = Player(0, 120, 4550);
  // The run is entered with 0 yards, but y 4550 is inside the end zone, so it counts as a
  // touchdown and as 1 yard, which is also what AddRun returns.
  uint8_t* r = stats.PlayerStat(back, statcat::kRushing);
  EXPECT_EQ(stats.AddRun(r, &back, 0), 1);
  EXPECT_EQ(StatField(r, kTouchdowns), 1);
  EXPECT_EQ(StatField(r, kYards), 1);
  BarePlayer other = Player(0, 121, 100);
  r = stats.PlayerStat(other, statcat::kRushing);
  EXPECT_EQ(stats.AddRun(r, &other, 0), 0);
  EXPECT_EQ(StatField(r, kTouchdowns), 0);
  // In his own end zone it is no touchdown.
  BarePlayer own = Player(0, 122, -4600);
  r = stats.PlayerStat(own, statcat::kRushing);
  EXPECT_EQ(stats.AddRun(r, &own, 0), 0);
  EXPECT_EQ(StatField(r, kTouchdowns), 0);

  // Without this the runs above would be merged too, and the runner's record would not stand alone
  // at the start of the game buffer.
  stats.ClearPlayStats();
  // The first carry sets the longest even when it is a loss, so -3 stands rather than 0. After
  // that the larger wins: -5 leaves -3, 2 replaces it and 1 leaves 2. The yards add up to -3 - 5 +
  // 2 + 1 = -5.
  const struct {
    int16_t yards;
    int16_t longest;
  } carries[] = {{-3, -3}, {-5, -3}, {2, 2}, {1, 2}};
  BarePlayer runner = Player(1, 130, 0);
  for (auto c : carries) {
    r = stats.PlayerStat(runner, statcat::kRushing);
    stats.AddAttempt(r, &runner, c.yards);
    stats.MergePlayStats();
    const uint8_t* g = stats.gameBuffer();
    EXPECT_EQ(StatField(g, kLongest), c.longest) << c.yards;
  }
  EXPECT_EQ(StatField(stats.gameBuffer(), kAttempts), 4);
  EXPECT_EQ(StatField(stats.gameBuffer(), kYards), -5);
}

TEST_F(Stats, AFairCatch) {
  BarePlayer returner = Player(1, 150), punter = Player(0, 160);
  // The punt, then a fair catch: a return of 0 yards and a fair catch; the
  // punter's returns against stay.
  uint8_t* punt = stats.GetStat(punter.team, 0, statcat::kPunting);
  // The punt is booked under id 0 of the punting team, not under player 160, which is why it is
  // looked up below with FindStat(0, 0, ...).
  stats.AddAttempt(punt, nullptr, 45);
  uint8_t* ret = stats.PlayerStat(returner, statcat::kPuntReturns);
  stats.AddAttempt(ret, &returner, 0);
  AddStatField(ret, kFairCatches, 1);
  stats.MergePlayStats();
  ret = stats.FindStat(1, 150, statcat::kPuntReturns);
  EXPECT_EQ(ret, nullptr);  // the play buffer is empty again
  stats.CopyGameToPlay();
  ret = stats.FindStat(1, 150, statcat::kPuntReturns);
  ASSERT_NE(ret, nullptr);
  EXPECT_EQ(StatField(ret, kAttempts), 1);
  EXPECT_EQ(StatField(ret, kYards), 0);
  EXPECT_EQ(StatField(ret, kFairCatches), 1);
  punt = stats.FindStat(0, 0, statcat::kPunting);
  ASSERT_NE(punt, nullptr);
  EXPECT_EQ(StatField(punt, kReturnsAgainst), 0);
  EXPECT_EQ(StatField(punt, kYards), 45);
  EXPECT_EQ(StatField(punt, kTouchdowns), 0);  // punts are counted without a player
}

// Clearing drops everything the play recorded, so what must survive an accepted flag has to be
// entered after it. The merge then leaves two records of 26 bytes, team 0's first because it was
// entered first.
TEST_F(Stats, APenaltyThatWipesThePlay) {
  BarePlayer carrier = Player(0, 120), tackler = Player(1, 220), holder = Player(0, 121);
  // The play as it ran: a run, a tackle and the flag on the holder.
  stats.AddAttempt(stats.PlayerStat(carrier, statcat::kRushing), &carrier, 14);
  AddStatField(stats.PlayerStat(tackler, statcat::kTackles), kCount, 1);
  AddStatField(stats.PlayerStat(holder, statcat::kPenalties), kCount, 1);
  // Accepted: the play's statistics go, the team's penalty stays.
  stats.ClearPlayStats();
  uint8_t* t = stats.TeamStat(0);
  AddStatField(t, kPenalties, 1);
  AddStatField(t, kPenaltyYards, 10);
  AddStatField(stats.TeamStat(1), kFirstDownsPenalty, 1);
  stats.MergePlayStats();
  std::vector<uint8_t> g = Game();
  ASSERT_EQ(g.size(), 52u);  // two team records only
  EXPECT_EQ(g[1], statcat::kTeam);
  EXPECT_EQ(StatField(g.data(), kPenalties), 1);
  EXPECT_EQ(StatField(g.data(), kPenaltyYards), 10);
  EXPECT_EQ(StatField(g.data() + 26, kFirstDownsPenalty), 1);

  // Declined: the player keeps his penalty.
  AddStatField(stats.PlayerStat(holder, statcat::kPenalties), kCount, 1);
  stats.MergePlayStats();
  stats.CopyGameToPlay();
  uint8_t* p = stats.FindStat(0, 121, statcat::kPenalties);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(StatField(p, kCount), 1);
}

// A merge puts the play's records first, each added to its game total, and the untouched game
// records after them. The second play enters c, then b, so the buffer holds c (12 bytes), b (6)
// and a (6), hence the offsets 12 and 18. The yards of c are 7 + 20 = 27, and his longest is the
// larger, 20.
TEST_F(Stats, MergeOrderAndSums) {
  BarePlayer a = Player(0, 101), b = Player(0, 102), c = Player(1, 201);
  AddStatField(stats.PlayerStat(a, statcat::kTackles), kCount, 1);
  AddStatField(stats.PlayerStat(b, statcat::kTackles), kCount, 2);
  stats.AddAttempt(stats.PlayerStat(c, statcat::kReceiving), &c, 7);
  stats.MergePlayStats();
  std::vector<uint8_t> first = Game();
  // An empty play changes nothing.
  stats.MergePlayStats();
  EXPECT_EQ(Game(), first);
  // The next play touches c, then b: they lead, a follows.
  stats.AddAttempt(stats.PlayerStat(c, statcat::kReceiving), &c, 20);
  AddStatField(stats.PlayerStat(b, statcat::kTackles), kCount, 1);
  stats.MergePlayStats();
  std::vector<uint8_t> g = Game();
  ASSERT_EQ(g.size(), 24u);
  EXPECT_EQ(StatField(g.data(), kPlayer), 201);
  EXPECT_EQ(StatField(g.data(), kAttempts), 2);
  EXPECT_EQ(StatField(g.data(), kYards), 27);
  EXPECT_EQ(StatField(g.data(), kLongest), 20);
  EXPECT_EQ(StatField(g.data() + 12, kPlayer), 102);
  EXPECT_EQ(StatField(g.data() + 12, kCount), 3);
  EXPECT_EQ(StatField(g.data() + 18, kPlayer), 101);
  EXPECT_EQ(StatField(g.data() + 18, kCount), 1);
}

// Ordinary fields add up, 2 + 1 = 3, while the longest keeps the larger of 9 and 5. A new
// InGameStats for each category keeps its record alone in the game buffer, so the length can be
// compared with the record size.
TEST_F(Stats, MergeByCategory) {
  // Every category: a play record of all 1s (longest 5) into a game record
  // of all 2s (longest 9).
  for (int cat = 0; cat < kStatCategories; ++cat) {
    InGameStats s;
    s.Bind(&situation);
    auto fill = [&](int v, int longest) {
      uint8_t* r = s.GetStat(1, cat == statcat::kTeam ? 0 : 300, cat);
      const int size = StatRecordSize((uint16_t)cat);
      if (cat == statcat::kFieldGoals) {
        SetStatField(r, kFieldGoalLongest, longest);
        // Band counters are single bytes: 200 + 100 = 300 wraps to 44, and no carry may reach the
        // neighbouring byte.
        for (int b = kFieldGoalBands; b < size; ++b) r[b] = (uint8_t)(v * 100);
      } else {
        // This loop also writes the field at kLongest; the step after it then overwrites that
        // field in the categories that have a longest.
        for (int f = 4; f < size; f += 2) SetStatField(r, f, v);
        if (size >= 12 && cat != statcat::kExtraPoints && cat != statcat::kTwoPoint && cat != statcat::kTeam)
          SetStatField(r, kLongest, longest);
      }
    };
    fill(2, 9);
    s.MergePlayStats();
    fill(1, 5);
    s.MergePlayStats();
    const uint8_t* g = s.gameBuffer();
    const int size = StatRecordSize((uint16_t)cat);
    ASSERT_EQ(s.gameLength(), size) << cat;
    if (cat == statcat::kFieldGoals) {
      EXPECT_EQ(StatField(g, kFieldGoalLongest), 9);
      for (int b = kFieldGoalBands; b < size; ++b) EXPECT_EQ(g[b], (uint8_t)300) << "band byte " << b;  // wraps
      continue;
    }
    for (int f = 4; f < size; f += 2) {
      const bool longest = f == kLongest && size >= 12 && cat != statcat::kExtraPoints &&
                           cat != statcat::kTwoPoint && cat != statcat::kTeam;
      EXPECT_EQ(StatField(g, f), longest ? 9 : 3) << "category " << cat << " field " << f;
    }
  }
}

TEST_F(Stats, PlayersWithStatsAreMarked) {
  TeamPersonnel personnel[2];
  for (int i = 0; i < kOnField; ++i) {
    personnel[0].records[i].id = (int16_t)(100 + i);
    personnel[1].records[i].id = (int16_t)(200 + i);
    // Old flags show whether marking resets players without a statistic: slot 5 has none and must
    // come out as 0.
    personnel[0].records[i].statFlags = 0xFF;
  }
  BarePlayer rb = Player(0, 101, 4600), wr = Player(0, 102), qb = Player(0, 100), lb = Player(1, 205),
         kr = Player(1, 206), dl = Player(1, 203);
  stats.AddRun(stats.PlayerStat(rb, statcat::kRushing), &rb, 0);  // a touchdown, 1 yard
  stats.AddAttempt(stats.PlayerStat(wr, statcat::kReceiving), &wr, -2);
  AddStatField(stats.PlayerStat(qb, statcat::kPassing), kTimesSacked, 1);
  stats.AddAttempt(stats.PlayerStat(lb, statcat::kInterceptions), &lb, 5);
  stats.AddAttempt(stats.PlayerStat(kr, statcat::kKickoffReturns), &kr, 30);
  AddStatField(stats.PlayerStat(dl, statcat::kSacks), kCount, 1);
  // A team record names no player, so marking has to pass over it instead of looking for id 0 on
  // the field.
  AddStatField(stats.TeamStat(0), kFirstDownsRushing, 1);
  stats.MarkPlayersWithStats(personnel);
  EXPECT_EQ(personnel[0].records[1].statFlags, kPlayGained | kPlayTouchdown);
  EXPECT_EQ(personnel[0].records[1].yards, 1);
  EXPECT_EQ(personnel[0].records[2].statFlags, 0);
  EXPECT_EQ(personnel[0].records[2].yards, -2);
  EXPECT_EQ(personnel[0].records[0].statFlags, kPlaySackedPasser);
  EXPECT_EQ(personnel[0].records[5].statFlags, 0);
  EXPECT_EQ(personnel[1].records[5].statFlags, kPlayInterception);
  EXPECT_EQ(personnel[1].records[6].statFlags, kPlayReturn);
  EXPECT_EQ(personnel[1].records[3].statFlags, kPlayMadeSack);
  // A player's record of somebody not on the field is a broken invariant.
  BarePlayer gone = Player(1, 299);
  AddStatField(stats.PlayerStat(gone, statcat::kTackles), kCount, 1);
  EXPECT_THROW(stats.MarkPlayersWithStats(personnel), AssertFailure);
}

TEST_F(Stats, BufferLimitsAndWalks) {
  // The play buffer fills to exactly 32,000 bytes.
  for (int i = 0; i < kStatBufferBytes / 8; ++i) stats.ReserveStatBytes(8);
  EXPECT_EQ(stats.playLength(), kStatBufferBytes);
  EXPECT_THROW(stats.ReserveStatBytes(1), AssertFailure);
  stats.ClearPlayStats();
  EXPECT_EQ(stats.playLength(), 0);
  for (int i = 0; i < kStatBufferBytes; ++i) ASSERT_EQ(stats.playBuffer()[i], 0) << i;
  // A record appended starts with its fields 0.
  uint8_t* r = stats.NewStat(0, 5, statcat::kPassing);
  for (int i = 4; i < 20; ++i) EXPECT_EQ(r[i], 0);
  // A lookup must match team, player and category together; the two after this one each differ in
  // one of them and find nothing.
  EXPECT_EQ(stats.FindStat(0, 5, statcat::kPassing), r);
  EXPECT_EQ(stats.FindStat(1, 5, statcat::kPassing), nullptr);
  EXPECT_EQ(stats.FindStat(0, 5, statcat::kRushing), nullptr);
}

// The saved form is a two-byte length followed by the game buffer. Loading adds to the totals
// already held, so the second load of the same file gives 12 + 12 = 24 yards.
TEST_F(Stats, SaveAndLoadGiveTheSameTotals) {
  BarePlayer a = Player(0, 101), b = Player(1, 202);
  stats.AddAttempt(stats.PlayerStat(a, statcat::kRushing), &a, 12);
  AddStatField(stats.PlayerStat(b, statcat::kTackles), kCount, 1);
  AddStatField(stats.TeamStat(1), kThirdDownAttempts, 1);
  stats.MergePlayStats();
  const std::vector<uint8_t> before = Game();
  scrtest::MemoryFile file;
  ASSERT_TRUE(stats.SaveStats(file));
  EXPECT_EQ(file.data.size(), 2 + before.size());
  EXPECT_EQ(stats.playLength(), 0);
  InGameStats back;
  back.Bind(&situation);
  file.pos = 0;
  ASSERT_TRUE(back.LoadStats(file));
  EXPECT_EQ(std::vector<uint8_t>(back.gameBuffer(), back.gameBuffer() + back.gameLength()), before);
  // Loaded into totals that already hold a game, they add up.
  file.pos = 0;
  ASSERT_TRUE(back.LoadStats(file));
  back.CopyGameToPlay();
  EXPECT_EQ(StatField(back.FindStat(0, 101, statcat::kRushing), kYards), 24);
}

// The good file has 14 bytes: a length of 12, low byte first, then one rushing record with its
// team at offset 2 and its category at offset 3. A refusal must give a reason and leave both
// buffers empty.
TEST_F(Stats, DamagedSavedStatisticsAreRefused) {
  BarePlayer a = Player(0, 101);
  stats.AddAttempt(stats.PlayerStat(a, statcat::kRushing), &a, 12);
  stats.MergePlayStats();
  scrtest::MemoryFile file;
  ASSERT_TRUE(stats.SaveStats(file));
  const std::string good = file.data;
  auto with = [&](size_t at, uint8_t v) {
    std::string d = good;
    d[at] = (char)v;
    return d;
  };
  // The bytes 01 7d read as 0x7D01 = 32,001, and that many bytes follow, so the length itself is
  // the only reason to refuse. A length of 14 asks for two bytes more than the file holds, and one
  // of 10 ends inside the 12-byte record.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no length", ""},
      {"cut inside the records", good.substr(0, good.size() - 1)},
      {"a length above 32,000", std::string("\x01\x7d", 2) + std::string(32001, '\0')},
      {"a length beyond the records", with(0, 14)},
      {"a category above 16", with(3, 17)},
      {"team 2", with(2, 2)},
      {"a record that runs past the length", with(0, 10)},
  };
  for (const auto& c : cases) {
    InGameStats s;
    s.Bind(&situation);
    scrtest::MemoryFile f(c.bytes);
    const char* why = nullptr;
    EXPECT_FALSE(s.LoadStats(f, &why)) << c.what;
    EXPECT_NE(why, nullptr) << c.what;
    EXPECT_EQ(s.gameLength(), 0) << c.what;
    EXPECT_EQ(s.playLength(), 0) << c.what;
  }
  // A team record that names a player.
  std::string team(2 + 26, '\0');
  team[0] = 26;
  team[3] = statcat::kTeam;
  team[4] = 7;
  scrtest::MemoryFile teamFile(team);
  EXPECT_FALSE(stats.LoadStats(teamFile));
  team[4] = 0;
  scrtest::MemoryFile teamOk(team);
  EXPECT_TRUE(stats.LoadStats(teamOk));
  // The same identity twice.
  std::string twice = good.substr(2) + good.substr(2);
  std::string doubled = std::string{(char)twice.size(), 0} + twice;
  scrtest::MemoryFile f(doubled);
  EXPECT_FALSE(stats.LoadStats(f));
}

TEST_F(Stats, ATeamWithoutRecordsWritesAFullTeamRecord) {
  situation.possessionTime[0] = 600;
  situation.possessionTime[1] = 700;
  situation.possessionMark = 0;
  situation.quarter = 3;
  BarePlayer a = Player(1, 301);
  AddStatField(stats.PlayerStat(a, statcat::kTackles), kCount, 2);
  stats.MergePlayStats();
  // A 14-byte header comes first, then team 1's block before team 0's. A block is 14 words, 28
  // bytes, with possession in word 9 and the number of records in word 13. The record takes 10
  // bytes, with its player at 4, its category at 6 and its value at 8.
  std::vector<uint8_t> s = stats.GameStatsStream(0);
  // Header, team 1's block and its one record, team 0's empty block.
  ASSERT_EQ(s.size(), 14u + 28 + 8 + 2 + 28);
  EXPECT_EQ(GetLe16(s.data() + 14 + 18), 700);  // team 1's possession
  EXPECT_EQ(GetLe16(s.data() + 14 + 26), 1);
  EXPECT_EQ(GetLe16(s.data() + 14 + 28 + 4), 301);
  EXPECT_EQ(GetLe16(s.data() + 14 + 28 + 6), statcat::kTackles);
  EXPECT_EQ(GetLe16(s.data() + 14 + 28 + 8), 2);
  const uint8_t* team0 = s.data() + 14 + 28 + 10;
  for (int w = 0; w < 14; ++w) EXPECT_EQ(GetLe16(team0 + 2 * w), w == 9 ? 600 : 0) << w;
  EXPECT_EQ(stats.playLength(), 0);
}

// ---- the result block as the league reads it ---------------------------------------

class ResultBlock : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    RosPlayer::CreatePools();
    StatLeagueStandIn = nullptr;
  }
  void TearDown() override {
    RosPlayer::DestroyPools();
    ShippedFolder::TearDown();
  }
  std::vector<int> Values(Statfile& db, int type, int id, int n) {
    uint8_t rec[kStatRecordSize];
    // An empty vector means that no such record exists, which lets a test check that nothing was
    // filed for a team.
    if (!db.GetRecord((int16_t)type, (int16_t)id, rec)) return {};
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(StatRecordValue(rec, i));
    return v;
  }
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
};

TEST_F(ResultBlock, TheLeagueTakesInTheStream) {
  GameDriver g(frame, presentation);
  g.setup.mode = kModeLeague;
  GameSituation& s = g.situation;
  s.Team(1).direction = 1;
  s.quarter = 3;
  // Points are booked under the current quarter, so it is set before each score. Team 1 gets 7, 3,
  // 0 and 7, in all 17.
  for (auto [q, p] : {std::pair{0, 7}, {1, 3}, {3, 7}}) {
    s.quarter = (uint8_t)q;
    s.AddScore(1, p);
  }
  s.quarter = 1;
  s.AddScore(0, 10);
  // Quarters count from 0, so ending in quarter 3 gives the 4 periods checked below.
  s.quarter = 3;
  s.possessionTime[1] = 1000;
  s.possessionTime[0] = 800;
  BarePlayer back, passer, receiver, tackler;
  back.team = 1, back.id = 501;
  passer.team = 0, passer.id = 601;
  receiver.team = 0, receiver.id = 602;
  tackler.team = 1, tackler.id = 510;
  for (int16_t y : {12, 5, 8}) g.stats.AddAttempt(g.stats.PlayerStat(back, statcat::kRushing), &back, y);
  // The record decides who is credited. This one is the passer's, so the receiver needs a record
  // of his own for the same 22 yards.
  uint8_t* pass = g.stats.PlayerStat(passer, statcat::kPassing);
  AddStatField(pass, kCompletions, 1);
  g.stats.AddAttempt(pass, &receiver, 22);
  g.stats.AddAttempt(g.stats.PlayerStat(receiver, statcat::kReceiving), &receiver, 22);
  AddStatField(g.stats.PlayerStat(tackler, statcat::kTackles), kCount, 4);
  uint8_t* t1 = g.stats.TeamStat(1);
  AddStatField(t1, kFirstDownsRushing, 3);
  AddStatField(t1, kFirstDownsPassing, 2);
  AddStatField(t1, kThirdDownAttempts, 4);
  AddStatField(t1, kThirdDownConversions, 2);
  AddStatField(t1, kFumblesLost, 1);
  g.stats.MergePlayStats();
  g.rosters[1].slots[3].id = 501;
  g.rosters[1].slots[3].injuryMinutes = 30;
  g.rosters[0].slots[0].id = 601;
  g.rosters[0].slots[0].injuryMinutes = 9999;

  std::vector<uint8_t> payload = GameResultPayload(g, 0);
  handoff::GdoBlock block;
  std::string error;
  ASSERT_TRUE(handoff::ReadGdo(payload.data(), payload.size(), &block, &error)) << error;
  EXPECT_EQ(block.gameOver, 0);
  // The block's first team is game team 1, so firstTotal, points[0] and team[0] belong to the home
  // side.
  EXPECT_EQ(block.firstTotal, 17);
  EXPECT_EQ(block.secondTotal, 10);
  EXPECT_EQ(block.periods, 4);
  EXPECT_EQ(std::vector<int>(block.points[0], block.points[0] + 5), (std::vector<int>{7, 3, 0, 7, 0}));
  EXPECT_EQ(std::vector<int>(block.points[1], block.points[1] + 5), (std::vector<int>{0, 10, 0, 0, 0}));
  EXPECT_EQ(block.team[0].words[0], 3);
  EXPECT_EQ(block.team[0].words[9], 1000);
  EXPECT_EQ(block.team[0].words[10], 1);
  // Team 1 has a rushing and a tackle line, team 0 a passing and a receiving line. A team record
  // makes no line: its counts go into the words, such as 3 rushing first downs in word 0.
  EXPECT_EQ(block.team[0].lines.size(), 2u);
  EXPECT_EQ(block.team[1].lines.size(), 2u);
  EXPECT_EQ(block.team[1].words[9], 800);
  ASSERT_EQ(block.injuryLists.size(), 1u);
  ASSERT_EQ(block.injuryLists[0].size(), 2u);
  EXPECT_EQ(block.injuryLists[0][0].playerId, 501);  // team 1's first
  EXPECT_EQ(block.injuryLists[0][0].time, 30);
  EXPECT_EQ(block.injuryLists[0][1].playerId, 601);
  EXPECT_EQ(block.injuryLists[0][1].time, 9999);
  EXPECT_EQ(block.statisticsEnd, payload.size() - 10);

  // The league's intake reads the stream after its first three bytes: the
  // home team (game team 1) is the league's side 0.
  const int8_t home = 7, road = 12;
  Statfile db(".", "sim");
  MemoryStream in(payload.data() + 3, (int32_t)(block.statisticsEnd - 3));
  int8_t s0 = 0, s1 = 0;
  EXPECT_EQ(db.ReadGameStatistics(in, home, &s0, road, &s1, 0, 0), 4);
  EXPECT_EQ(s0, 17);
  EXPECT_EQ(s1, 10);
  // The values are attempts, yards, longest and touchdowns: 3, 12 + 5 + 8 = 25, 12 and 0. Passing
  // has completions as a fifth. The team's sums are filed under the type plus 96, with the team's
  // id as the key.
  EXPECT_EQ(Values(db, kStatRush, 501, 4), (std::vector<int>{3, 25, 12, 0}));
  EXPECT_EQ(Values(db, kStatRush + 96, home, 4), (std::vector<int>{3, 25, 12, 0}));
  EXPECT_EQ(Values(db, kStatTackle, 510, 1), (std::vector<int>{4}));
  EXPECT_EQ(Values(db, kStatPass, 601, 5), (std::vector<int>{1, 22, 22, 0, 1}));
  EXPECT_EQ(Values(db, kStatPass + 96, road, 5), (std::vector<int>{1, 22, 22, 0, 1}));
  EXPECT_EQ(Values(db, kStatPassRec, 602, 4), (std::vector<int>{1, 22, 22, 0}));
  EXPECT_TRUE(Values(db, kStatRush + 96, road, 4).empty());
  EXPECT_TRUE(Values(db, kStatPass + 96, home, 4).empty());
  EXPECT_EQ(Values(db, 110, home, 4), (std::vector<int>{5, 3, 2, 0}));
  EXPECT_EQ(Values(db, 111, home, 5), (std::vector<int>{5, 4, 2, 0, 0}));
  // Each side's record names its opponent first and packs both scores into one value, its own
  // points in the high byte: 17 << 8 | 10 = 4362 for the home team, 10 << 8 | 17 = 2577 for the
  // road team.
  EXPECT_EQ(Values(db, 112, home, 6), (std::vector<int>{road, 0, 0, 1000, 17 << 8 | 10, 1}));
  EXPECT_EQ(Values(db, 112, road, 6), (std::vector<int>{home, 0, 0, 800, 10 << 8 | 17, 0}));
}

// With true as its second argument WriteGameResult starts the file anew, with false it appends a
// block. Blocks are numbered from 1, and asking for one past the last returns 0. Each keeps the
// score at the time it was written, here 3 to 0, then 3 to 6.
TEST_F(ResultBlock, GameOutBlocksAppendInAQueue) {
  GameDriver g(frame, presentation);
  g.setup.mode = kModeUnattended;
  g.situation.AddScore(1, 3);
  ASSERT_TRUE(WriteGameResult(g, true, 0));
  g.situation.AddScore(0, 6);
  ASSERT_TRUE(WriteGameResult(g, false, 0));
  std::string bytes = ridgeback::test::readFile(file("game.out"));
  ASSERT_GE(bytes.size(), 16u);
  ReadBFile in;
  ASSERT_EQ(in.Open("game.out"), 1);
  std::vector<uint8_t> first, second, third;
  std::string error;
  ASSERT_EQ(handoff::ReadBlockPayload(in, handoff::kGdoTag, 1, &first, &error), 1) << error;
  ASSERT_EQ(handoff::ReadBlockPayload(in, handoff::kGdoTag, 2, &second, &error), 1) << error;
  EXPECT_EQ(handoff::ReadBlockPayload(in, handoff::kGdoTag, 3, &third, &error), 0);
  handoff::GdoBlock a, b;
  ASSERT_TRUE(handoff::ReadGdo(first.data(), first.size(), &a, &error));
  ASSERT_TRUE(handoff::ReadGdo(second.data(), second.size(), &b, &error));
  EXPECT_EQ(a.firstTotal, 3);
  EXPECT_EQ(a.secondTotal, 0);
  EXPECT_EQ(b.secondTotal, 6);
  EXPECT_EQ(a.injuryLists.size(), 1u);
  // An exhibition's block ends after the records.
  g.setup.mode = kModeExhibition;
  // The file starts over, so block 1 is now the exhibition's, and the last argument comes back as
  // its gameOver.
  ASSERT_TRUE(WriteGameResult(g, true, 1));
  ReadBFile again;
  ASSERT_EQ(again.Open("game.out"), 1);
  ASSERT_EQ(handoff::ReadBlockPayload(again, handoff::kGdoTag, 1, &first, &error), 1);
  ASSERT_TRUE(handoff::ReadGdo(first.data(), first.size(), &a, &error));
  EXPECT_EQ(a.gameOver, 1);
  EXPECT_TRUE(a.injuryLists.empty());
  EXPECT_FALSE(ridgeback::test::pathExists(file("game.out.xxx")));
}

}  // namespace
