/*
 * Checks the free agent and college pools, the rating sort and the name pool, several of them
 * against files the tests write themselves. The loading tests build a player file, write a pool
 * block by hand and construct a pool from both to see which ids are taken or refused. Other tests
 * fill pools in memory and follow the size, the changed flag and who has to delete a player.
 * Random results are fixed by SeedRandom or by scriptDraws, whose values are used up in order, so
 * code that draws more or fewer numbers shifts what the later draws mean.
 */
#include "playerpool.h"

#include <memory>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "testutil.h"

using leaguetest::block;
using leaguetest::scriptDraws;
using leaguetest::u16;

namespace {

class Pools : public leaguetest::PlayerWorkDir {
 protected:
  // A player file whose id limit is limit, holding generated players.
  void makePlayers(PlayerRdWr& file, uint16_t limit) {
    // ASSERT macros return from the function they stand in, which is why this helper returns void;
    // a failure here ends the helper and not the test that called it.
    ASSERT_EQ(file.Create("lg.pyr"), 1);
    SeedRandom(11);
    // The limit is one past the highest id written: storing player limit - 1, for example 499,
    // makes GetMaxId report 500.
    for (uint16_t id : {(uint16_t)120, (uint16_t)(limit - 1)}) {
      RosPlayer p;
      p.Generate(kPosQB, id, "Q", "B", -1);
      p.WriteBack(file);
    }
    ASSERT_EQ(file.GetMaxId(), limit);
  }
};

TEST_F(Pools, AnIdPastThePlayerFileRefusesThePool) {
  PlayerRdWr file;
  makePlayers(file, 500);
  // An id below the first player's is no player and is passed over.
  leaguetest::writeFile("lg.pyf", block("PPD:", u16(2) + u16(50) + u16(120)));
  FreeAgentPool pool(".", "lg", file);
  // Two ids are listed, 50 and 120, and only 120 is kept. Passing over 50 neither marks the pool
  // changed nor refuses it.
  ASSERT_EQ(pool.size(), 1);
  EXPECT_NE(pool.Find(120), nullptr);
  EXPECT_FALSE(pool.IsChanged());
  EXPECT_FALSE(pool.WasRefused());
  EXPECT_EQ(PoolFileDamage("lg.pyf", kFreeAgentCapacity, file.GetMaxId()), "");
  // A player file cut short lost the records of the players past its end:
  // read without them, the pool would be saved again without them.
  leaguetest::writeFile("lg.pyf", block("PPD:", u16(3) + u16(120) + u16(700) + u16(499)));
  // The first round reads the free agent file written above; the end of that round writes the
  // college file, which the second round reads.
  for (bool college : {false, true}) {
    std::unique_ptr<PlayerPool> cut;
    if (college)
      cut.reset(new CollegePool(".", "lg", file));
    else
      cut.reset(new FreeAgentPool(".", "lg", file));
    EXPECT_EQ(cut->size(), 0) << college;
    // Player ids start at 100, so the limit of 500 stands for 400 players. One bad id refuses the
    // whole list: 120 and 499 are valid, yet the size is 0.
    EXPECT_STREQ(cut->Refusal(), "the pool lists player 700, past the 400 players of the player file") << college;
    leaguetest::writeFile("lg.pyc", block("PPD:", u16(3) + u16(120) + u16(700) + u16(499)));
  }
  EXPECT_EQ(PoolFileDamage("lg.pyf", kFreeAgentCapacity, file.GetMaxId()),
            "the pool lists player 700, past the 400 players of the player file");
}

TEST_F(Pools, CountsThatDoNotFitAreRefused) {
  PlayerRdWr file;
  makePlayers(file, 500);
  // More ids than the block holds.
  leaguetest::writeFile("lg.pyf", block("PPD:", u16(40) + u16(120)));
  // The block announces 40 ids but carries one. The count has to be checked against the block's
  // length before any id is read.
  FreeAgentPool short1(".", "lg", file);
  EXPECT_EQ(short1.size(), 0);
  EXPECT_TRUE(short1.WasRefused());
  // More free agents than the pool can hold.
  std::string ids;
  // One id repeated is enough, since the count alone decides: 3001 is one over the limit of 3000.
  for (int i = 0; i < 3001; ++i) ids += u16(120);
  leaguetest::writeFile("lg.pyf", block("PPD:", u16(3001) + ids));
  FreeAgentPool full(".", "lg", file);
  EXPECT_EQ(full.size(), 0);
  EXPECT_TRUE(full.WasRefused());
  // The college pool has no limit of its own.
  leaguetest::writeFile("lg.pyc", block("PPD:", u16(3001) + ids));
  CollegePool college(".", "lg", file);
  // All 3001 entries name player 120, so this also shows that loading keeps repeated ids, unlike
  // Add.
  EXPECT_EQ(college.size(), 3001);
  // No file: an empty pool, no message.
  FreeAgentPool none(".", "nosuch", file);
  EXPECT_EQ(none.size(), 0);
  EXPECT_FALSE(none.WasRefused());
}

TEST_F(Pools, BlockOfSeventyIdsInRunsAndBack) {
  PlayerRdWr file;
  ASSERT_EQ(file.Create("lg.pyr"), 1);
  SeedRandom(3);
  CollegePool college;
  // Generate returns the next unused id: 70 players from 100 on take 100 to 169, giving 170.
  EXPECT_EQ(college.Generate(*std::make_unique<NamePool>(), kGroupDB, 70, 100, -1), 170);
  EXPECT_TRUE(college.IsChanged());
  EXPECT_EQ(college.WriteBackAll(file), 70);
  college.Save(".", "lg");
  EXPECT_FALSE(college.IsChanged());
  std::string bytes = leaguetest::readFile("lg.pyc");
  // Eight bytes of block header, a two-byte count and 70 ids of two bytes each make 150 bytes.
  ASSERT_EQ(bytes.size(), 8u + 2 + 140);
  EXPECT_EQ(bytes.substr(0, 4), "PPD:");
  EXPECT_EQ((uint8_t)bytes[8], 70);
  // The ids start at byte 10, low byte first, and keep the order in which they were generated.
  for (int i = 0; i < 70; ++i) EXPECT_EQ((uint8_t)bytes[10 + 2 * i] | (uint8_t)bytes[11 + 2 * i] << 8, 100 + i);
  // Saving must leave no lg.xxx behind in the folder.
  EXPECT_FALSE(leaguetest::exists("lg.xxx"));
  CollegePool back(".", "lg", file);
  ASSERT_EQ(back.size(), 70);
  back.start();
  for (int i = 0; i < 70; ++i, back.fwd()) EXPECT_EQ(back.get()->GetId(), 100 + i);
  // With nothing to make, the first id comes back unused.
  EXPECT_EQ(college.Generate(*std::make_unique<NamePool>(), kPosK, 0, 400, -1), 400);
}

TEST_F(Pools, AddRemoveAndFreeAgentsWithoutGroup) {
  FreeAgentPool pool;
  auto* a = new RosPlayer();
  a->Generate(kPosWR, 200, "A", "B", -1);
  // Add returns the pool's size after the call, so a refusal shows as an unchanged number rather
  // than as an error code.
  EXPECT_EQ(pool.Add(a), 1);
  EXPECT_TRUE(pool.IsChanged());
  pool.SetChanged(false);
  // A second player with the same id is refused. The pool does not take it over, so the caller
  // still has to delete it, and the changed flag stays clear.
  auto* dup = new RosPlayer(*a);
  EXPECT_EQ(pool.Add(dup), 1);
  EXPECT_FALSE(pool.IsChanged());
  delete dup;
  auto* low = new RosPlayer();
  // The group is set so that the id is what refuses this player. Without a group Add would delete
  // it, and the delete below would be a second one.
  low->SetPositionGroup(0);
  EXPECT_EQ(pool.Add(low), 1);  // an id below 100
  delete low;
  int16_t before = RosPlayer::RecordsInUse();
  EXPECT_EQ(pool.Add(new RosPlayer()), 1);  // no group: deleted
  EXPECT_EQ(RosPlayer::RecordsInUse(), before);
  // Remove returns the number of players left and hands the player back to the caller, who deletes
  // it.
  EXPECT_EQ(pool.Remove(a), 0);
  EXPECT_TRUE(pool.IsChanged());
  delete a;
  RosPlayer* made = pool.CreatePlayer(kPosTE, 300, "C", "D");
  EXPECT_EQ(pool.Find(300), made);
  EXPECT_EQ(made->GetPosition(), kPosTE);
  GenList<RosPlayer> other(0, 0);
  // The players themselves move, without being copied, so the test deletes the one it unlinks from
  // the other list.
  pool.MoveAllTo(&other);
  EXPECT_EQ(pool.size(), 0);
  EXPECT_EQ(other.size(), 1);
  other.start();
  delete other.linkout();
}

TEST_F(Pools, FreeAgentPoolHoldsAtMost3000) {
  FreeAgentPool pool;
  SeedRandom(1);
  for (int i = 0; i < 3000; ++i) {
    auto* p = new RosPlayer();
    p->SetId((uint16_t)(100 + i));
    p->SetPositionGroup(0);
    pool.AddMany(&p, 1);
  }
  auto* extra = new RosPlayer();
  extra->SetId(5000);
  extra->SetPositionGroup(0);
  // The ids in the pool run from 100 to 3099, so 5000 is refused for lack of room and not as a
  // duplicate. The caller keeps the refused player.
  EXPECT_EQ(pool.Add(extra), 3000);
  EXPECT_EQ(pool.Find(5000), nullptr);
  delete extra;
}

TEST_F(Pools, RetireAgeAndTrain) {
  FreeAgentPool pool;
  for (int i = 0; i < 4; ++i) {
    auto* p = new RosPlayer();
    p->SetId((uint16_t)(100 + i));
    p->SetPositionGroup(kPosQB);
    p->SetYears((uint8_t)(i == 1 || i == 3 ? 15 : 0));
    p->SetRating(kSpeed, 50);
    p->SetPotential(kSpeed, 80);
    pool.Add(p);
  }
  scriptDraws({0, 0});  // players 101 and 103 draw 0 < 198: both retire
  // Adding the players marked the pool changed; clearing the flag shows that retirement sets it
  // again.
  pool.SetChanged(false);
  pool.RetirePlayers();
  EXPECT_TRUE(pool.IsChanged());
  ASSERT_EQ(pool.size(), 2);
  EXPECT_NE(pool.Find(100), nullptr);
  EXPECT_NE(pool.Find(102), nullptr);
  pool.AgePlayers();
  EXPECT_EQ(pool.Find(100)->GetYears(), 1);
  // Training: each rating draws a percentage and, above 35, 1-20 more.
  std::vector<int16_t> draws;
  // Each player uses nine draws in rating order: seven of 25, which stay under 35 and ask for
  // nothing more, and two for speed.
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 8; ++i) {
      draws.push_back(i == kSpeed ? 40 : 25);  // speed: P 41 then range 1-20
      if (i == kSpeed) draws.push_back(4);       // 5 + 5 = 10 emphasis
    }
  scriptDraws(draws);
  pool.TrainPlayers();
  // ratio 625, step 20, 10 / 5 = 2 steps: (625 + 40) x 80 / 1000 = 53.
  EXPECT_EQ(pool.Find(100)->GetRating(kSpeed), 53);
}

TEST_F(Pools, SortByRatingBestFirst) {
  GenList<RosPlayer> list(0, 1);
  int overall[] = {10, 50, 30, 50};
  for (int i = 0; i < 4; ++i) {
    auto* p = new RosPlayer();
    p->SetId((uint16_t)(100 + i));
    p->SetPosition(kPosQB);
    p->SetRating(kIntelligence, overall[i]);
    // Players 101 and 103 tie on intelligence; the higher acceleration of 103 has to put it first.
    p->SetRating(kAcceleration, i == 3 ? 5 : 0);
    list.end();
    list.linkin(p);
  }
  SortPlayersByRating(&list);
  uint16_t want[] = {103, 101, 102, 100};
  list.start();
  for (int i = 0; i < 4; ++i, list.fwd()) EXPECT_EQ(list.get()->GetId(), want[i]);
  GenList<RosPlayer> out(0, 0);
  // Matching players are also linked into the output list when one is given; null asks for the
  // count alone.
  EXPECT_EQ(CountPlayersAtPosition(&list, kPosQB, &out), 4);
  EXPECT_EQ(out.size(), 4);
  EXPECT_EQ(CountPlayersAtPosition(&list, kPosK, nullptr), 0);
}

TEST_F(Pools, NameCursorsWrap) {
  // Three entries: ANN, an empty one and BO. The empty entry takes a step of its own, so two steps
  // reach BO and three wrap round to ANN.
  std::string names = std::string("ANN") + '\0' + '\0' + "BO" + '\0';
  NamePool::Cursor c{names.data(), names.data() + names.size(), names.data()};
  NamePool::Advance(c, 2);
  EXPECT_STREQ(c.current, "BO");
  c.current = c.start;
  NamePool::Advance(c, 3);
  EXPECT_STREQ(c.current, "ANN");
  c.current = c.start;
  NamePool::Advance(c, 1);
  EXPECT_STREQ(c.current, "");
}

TEST_F(Pools, NamesFromLocalFilesAndMissingFiles) {
  leaguetest::writeFile("namef.dat", std::string("AL") + '\0' + "BEN" + '\0');
  leaguetest::writeFile("namel.dat", std::string("Z") + '\0');
  // With two first names, 101 steps from AL end on BEN; the only last name comes back to itself
  // after any number of steps.
  scriptDraws({0, 0, 1, 0});  // the starting moves, then 101 and 100 names
  NamePool names;
  char first[13], last[13];
  ASSERT_EQ(names.Next(first, last), 1);
  EXPECT_STREQ(first, "BEN");
  EXPECT_STREQ(last, "Z");
  ::unlink("namel.dat");
  GlueApp.SetCD(-1);
  NamePool half;
  // A name needs both lists, so Next fails although the first names are still there.
  EXPECT_EQ(half.Next(first, last), 0);
}

// The shipped name files, read through the name pool.
TEST_F(Pools, ShippedNames) {
  SeedRandom(77);
  NamePool names;
  ASSERT_NE(names.First().start, nullptr);
  ASSERT_NE(names.Last().start, nullptr);
  // A few hundred first names, the common ones written many times over.
  EXPECT_GT(names.First().end - names.First().start, 5000);
  EXPECT_GT(names.Last().end - names.Last().start, 10000);
  std::set<std::string> seen, firsts;
  std::map<std::string, int> count;
  for (int i = 0; i < 500; ++i) {
    char first[13] = {}, last[13] = {};
    ASSERT_EQ(names.Next(first, last), 1);
    ASSERT_GT(std::strlen(first), 0u);
    ASSERT_GT(std::strlen(last), 0u);
    seen.insert(std::string(first) + " " + last);
    firsts.insert(first);
    ++count[first];
  }
  EXPECT_GT(seen.size(), 450u);
  EXPECT_GT(firsts.size(), 150u);
  // Names are drawn by position in the file, so one written many times comes up more often.
  EXPECT_GT(count["Michael"], count["Zack"]);
}

}  // namespace
