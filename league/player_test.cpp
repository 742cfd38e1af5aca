/*
 * Checks players' ratings, file round trips, injuries, aging, training and generation through
 * RosPlayer's public methods, largely against numbers that can be worked out by hand. Tests that
 * depend on chance script the draws just before the call that uses them, or seed the generator and
 * check ranges. Tests that need a player file create their own and write records to it, either as
 * raw bytes or through WriteBack. Where a call must not use chance at all, the draw counter is
 * compared instead.
 */
#include "player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "testutil.h"
#include "trades.h"

using leaguetest::scriptDraws;

namespace {

class Players : public leaguetest::PlayerWorkDir {};

TEST_F(Players, RatingSettersCapAndKeepPeakAboveCurrent) {
  auto p = std::make_unique<RosPlayer>();
  EXPECT_EQ(p->GetPosition(), -1);
  EXPECT_EQ(p->GetPositionGroup(), -1);
  // A rating of 120 is cut to 99 and lifts the potential of 50 with it, so the current value never
  // stands above the peak.
  p->SetPotential(kHands, 50);
  p->SetRating(kHands, 120);
  EXPECT_EQ(p->GetRating(kHands), 99);
  EXPECT_EQ(p->GetPotential(kHands), 99);
  // Lowering works against the same rule from the other side: a peak of 40 is asked for, but the
  // current 70 is the floor.
  p->SetRating(kSpeed, 70);
  p->SetPotential(kSpeed, 40);
  EXPECT_EQ(p->GetPotential(kSpeed), 70);
  p->SetPotential(kSpeed, 150);
  EXPECT_EQ(p->GetPotential(kSpeed), 99);
  // Ratings are indexed 0 to 7. Index 8 is the first one outside: reading it gives 0 and setting
  // it is ignored.
  EXPECT_EQ(p->GetRating(8), 0);
  EXPECT_EQ(p->GetPotential(8), 0);
  p->SetPotential(8, 50);  // nothing
  EXPECT_TRUE(p->IsChanged());
  // The name has 14 letters and 12 are kept.
  p->SetFirstName("Bartholomewxyz");
  EXPECT_STREQ(p->GetFirstName(), "Bartholomewx");
  p->Injure(3, 40);
  EXPECT_GT(p->GetInjuryTime(), 0);
  // Giving a player a new id also wipes his injury, both time and kind.
  p->SetId(321);
  EXPECT_EQ(p->GetId(), 321);
  EXPECT_EQ(p->GetInjuryTime(), 0);
  EXPECT_EQ(p->GetInjuryKind(), 0);
  RosPlayer copy(*p);
  EXPECT_EQ(copy.IsSame(*p), 1);
  copy.SetRosterStatus(4);  // memory only, but part of the record
  EXPECT_EQ(copy.IsSame(*p), 0);
  copy.Assign(*p);
  EXPECT_EQ(copy.IsSame(*p), 1);
}

// Each case writes a raw record, builds a player from it by id, then reads the file again to see
// that the corrected codes were stored there too.
TEST_F(Players, ReadingNormalisesGroupCodesAndWritesBack) {
  PlayerRdWr file;
  ASSERT_EQ(file.Create("test.pyr"), 1);
  // Codes below 15 are positions and 15 to 19 are groups. A group code in the position field is
  // resolved from the group field: {19, 16} becomes kPosS, ignoring the 16. With a real position
  // the group is what gets corrected: 25 beside kPosT becomes kGroupOL.
  struct Case {
    int32_t group, position, wantGroup, wantPosition;
  } cases[] = {
      {17, 17, 17, kPosG}, {15, 15, 15, kPosHB}, {19, 16, 19, kPosS}, {0, 16, 0, kPosQB},
      {25, kPosT, kGroupOL, kPosT}, {kPosLB, kPosLB, kPosLB, kPosLB}, {20, kPosS, kGroupDB, kPosS},
      {21, kPosFB, kGroupRB, kPosFB},
  };
  uint16_t id = 100;
  for (auto& c : cases) {
    // The buffer covers the 66 bytes of a record in memory, while Write and Read report the 60
    // that go through the file.
    uint8_t s[66] = {};
    // The id sits in the first two bytes, low byte first, and is how the record is found again
    // below.
    s[0] = (uint8_t)id;
    s[1] = (uint8_t)(id >> 8);
    std::memcpy(s + playerdata::kGroup, &c.group, 4);
    std::memcpy(s + playerdata::kPosition, &c.position, 4);
    file.SetData(s);
    ASSERT_EQ(file.Write(), 60);
    ++id;
  }
  id = 100;
  for (auto& c : cases) {
    RosPlayer p(file, id);
    EXPECT_EQ(p.GetPositionGroup(), c.wantGroup) << id;
    EXPECT_EQ(p.GetPosition(), c.wantPosition) << id;
    // The correction must not leave the player marked as changed, since the constructor has
    // already stored it.
    EXPECT_FALSE(p.IsChanged());
    // Written back at once.
    ASSERT_EQ(file.Read(id), 60);
    uint8_t s[66];
    file.GetData(s);
    int32_t g, pos;
    std::memcpy(&g, s + playerdata::kGroup, 4);
    std::memcpy(&pos, s + playerdata::kPosition, 4);
    EXPECT_EQ(g, c.wantGroup);
    EXPECT_EQ(pos, c.wantPosition);
    ++id;
  }
  // Id 50 lies below the ids written here. The constructor then gives a blank player instead of
  // ending the program.
  RosPlayer placeholder(file, 50);
  EXPECT_EQ(placeholder.GetPosition(), -1);
  EXPECT_EQ(placeholder.GetId(), 0);
}

// A group code in the position field with no known group beside it leaves
// nothing to derive the position from: the record is damaged.
TEST_F(Players, GroupCodesInBothFieldsEndTheProgram) {
  // In this style the child process runs the test again from its start, so the file and its
  // records are rebuilt there before the player is read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PlayerRdWr file;
  ASSERT_EQ(file.Create("bad.pyr"), 1);
  uint16_t id = 100;
  // None of these names a group: 20 is past the last group code, while 1 and 12 are plain
  // positions.
  for (int32_t group : {20, 1, 12}) {
    uint8_t s[66] = {};
    s[0] = (uint8_t)id;
    s[1] = (uint8_t)(id >> 8);
    int32_t position = kGroupDB;
    std::memcpy(s + playerdata::kGroup, &group, 4);
    std::memcpy(s + playerdata::kPosition, &position, 4);
    file.SetData(s);
    ASSERT_EQ(file.Write(), 60);
    EXPECT_EXIT(RosPlayer p(file, id), ::testing::ExitedWithCode(1), "") << group;
    ++id;
  }
}

TEST_F(Players, WriteBackOnlyWhenChanged) {
  PlayerRdWr file;
  ASSERT_EQ(file.Create("w.pyr"), 1);
  RosPlayer p;
  scriptDraws({});
  SeedRandom(5);
  p.Generate(kPosWR, 100, "Al", "Bo", -1);
  p.WriteBack(file);
  EXPECT_FALSE(p.IsChanged());
  // GetMaxId is one past the highest id stored, so a record with id 100 gives 101.
  EXPECT_EQ(file.GetMaxId(), 101);
  RosPlayer back(file, 100);
  EXPECT_STREQ(back.GetLastName(), "Bo");
  EXPECT_EQ(back.GetRating(kSpeed), p.GetRating(kSpeed));
  RosPlayer low;
  low.SetId(50);
  low.WriteBack(file);  // never touches the file
  EXPECT_EQ(file.GetMaxId(), 101);
}

TEST_F(Players, InjuryTimeOutAndPlayable) {
  RosPlayer p;
  p.SetPosition(kPosQB);
  p.SetPositionGroup(kPosQB);
  // With all eight ratings equal, the split of the weights does not matter, only their sum of 20:
  // 64 x 20 = 1280.
  for (int i = 0; i < 8; ++i) p.SetRating(i, 64);
  int overall = p.GetOverall(kDefaultPositionWeights);
  EXPECT_EQ(overall, 64 * 20);
  // At endurance 60 and 64 the weeks agree with days / 100 + 1 in whole numbers: 451 days give 5
  // and 500 give 6. With endurance 0 the same 200 days that took 3 weeks take 201.
  struct Case {
    int days, endurance, weeks, playable;
  } cases[] = {
      {0, 60, 0, overall},          {200, 0, 201, overall * 38 / 64}, {200, 60, 3, overall * 38 / 64},
      {151, 64, 2, overall * 56 / 64}, {152, 64, 2, overall * 38 / 64}, {301, 64, 4, overall * 38 / 64},
      {302, 64, 4, overall * 19 / 64}, {451, 64, 5, overall * 19 / 64}, {452, 64, 5, 0}, {500, 64, 6, 0},
  };
  for (auto& c : cases) {
    // Days of a second injury are added to the first, so without clearing, one case would spill
    // into the next.
    p.ClearInjury(1);
    p.SetRating(kEndurance, c.endurance);
    scriptDraws({0});
    if (c.days) p.Injure(1, (uint16_t)c.days);
    int playable = p.GetPlayableOverall(kDefaultPositionWeights);
    // Endurance is itself one of the weighted ratings, so the base has to be taken again after
    // each case sets it.
    int base = p.GetOverall(kDefaultPositionWeights);
    EXPECT_EQ(p.GetWeeksOut(), c.weeks) << c.days;
    EXPECT_EQ(p.IsOutLong(), c.weeks >= 6 ? 1 : 0) << c.days;
    // The cut comes in steps by days. From a base of 1280, 151 days leave 1120, 152 leave 760, 302
    // leave 380 and 452 leave nothing.
    int want = c.days == 0 ? base : c.days <= 151 ? base * 56 / 64 : c.days <= 301 ? base * 38 / 64
             : c.days <= 451 ? base * 19 / 64 : 0;
    EXPECT_EQ(playable, want) << c.days;
  }
  RosPlayer none;
  EXPECT_EQ(none.IsOutLong(), 1);  // no group
}

TEST_F(Players, InjuryDescriptions) {
  // The roll picks a run of descriptions and the days pick one within it. Roll 17 gives 1 at 76
  // and at 300 days but 3 at 526, while roll 18 is already in the next run and gives 4 at 115.
  struct Case {
    int roll, days, desc;
  } cases[] = {
      {1, 75, 0},   {17, 76, 1},   {17, 300, 1}, {17, 526, 3}, {18, 115, 4}, {24, 601, 7},  {25, 225, 8},
      {28, 451, 10}, {29, 300, 11}, {32, 501, 13}, {33, 60, 14}, {51, 416, 16}, {52, 360, 17}, {56, 601, 19},
      {57, 105, 20}, {82, 501, 22}, {83, 115, 23}, {88, 326, 25}, {89, 120, 26}, {91, 601, 29}, {92, 240, 30},
      {100, 361, 32},
  };
  for (auto& c : cases) {
    RosPlayer p;
    // Injure turns a draw into a roll by adding 1, so a roll of 100 is scripted as 99.
    scriptDraws({(int16_t)(c.roll - 1)});
    p.Injure(9, (uint16_t)c.days);
    EXPECT_EQ(p.GetInjuryName(), c.desc) << c.roll << " " << c.days;
    EXPECT_EQ(p.GetInjuryTime(), c.days);
    EXPECT_EQ(p.GetInjuryKind(), 9);
  }
  RosPlayer p;
  scriptDraws({0});
  p.Injure(2, 10);
  EXPECT_EQ(p.GetInjuryName(), 0);
  RandomInit();
  // An unchanged count shows that no new description was rolled, so a repeated injury does not
  // shift later random results.
  uint16_t before = RandomDrawCount();
  p.Injure(5, 20);  // already injured: days add up, nothing else
  EXPECT_EQ(p.GetInjuryTime(), 30);
  EXPECT_EQ(p.GetInjuryName(), 0);
  EXPECT_EQ(p.GetInjuryKind(), 2);
  EXPECT_EQ(RandomDrawCount(), before);
  scriptDraws({99});
  p.Injure(6, 9999);  // career-ending: a new description, capped time
  EXPECT_EQ(p.GetInjuryTime(), 9999);
  EXPECT_EQ(p.GetInjuryName(), 32);
  EXPECT_EQ(p.GetInjuryKind(), 6);
  // Time stops at 9999 and does not become 10499.
  p.Injure(1, 500);
  EXPECT_EQ(p.GetInjuryTime(), 9999);
  // An argument of 0 leaves a career-ending injury in place, while 1 clears even that.
  p.ClearInjury(0);
  EXPECT_EQ(p.GetInjuryTime(), 9999);
  p.ClearInjury(1);
  EXPECT_EQ(p.GetInjuryTime(), 0);
  EXPECT_EQ(p.GetInjuryName(), 0);
}

TEST_F(Players, RecoveryByEndurance) {
  // Days healed go up in bands of endurance: 30 at endurance 30, 60 from 31, 90 at 70 and 150 from
  // 91. The extra flag adds 15, so endurance 50 heals 75 and 100 days become 25. The last case
  // stops at 0 instead of going below it.
  struct Case {
    int endurance, extra, before, after;
  } cases[] = {{30, 0, 100, 70}, {31, 0, 100, 40}, {50, 1, 100, 25}, {70, 0, 100, 10}, {90, 0, 100, 0},
               {91, 0, 200, 50}, {99, 1, 200, 35}, {10, 0, 20, 0}};
  for (auto& c : cases) {
    RosPlayer p;
    p.SetRating(kEndurance, c.endurance);
    scriptDraws({0});
    p.Injure(1, (uint16_t)c.before);
    p.Recover(c.extra);
    EXPECT_EQ(p.GetInjuryTime(), c.after) << c.endurance;
  }
  RosPlayer p;
  // A time of 9999 is a marker more than a length, so recovery must not count it down.
  scriptDraws({0});
  p.Injure(1, 9999);
  p.Recover(1);
  EXPECT_EQ(p.GetInjuryTime(), 9999);
}

TEST_F(Players, RetirementWeights) {
  // Cases come in pairs around the limit, which rises with years: the highest retiring draw is 1
  // after one year, 3 after two, 61 after seven and 197 after fifteen. A negative draw must work
  // as well.
  struct Case {
    int years;
    int16_t draw;
    int retires;
  } cases[] = {{2, 3, 1}, {2, 4, 0}, {1, 1, 1}, {1, 2, 0}, {15, 197, 1}, {15, 198, 0}, {7, 61, 1}, {7, 62, 0},
               {15, -197, 1}, {20, 199, 1}};
  for (auto& c : cases) {
    RosPlayer p;
    p.SetYears((uint8_t)c.years);
    scriptDraws({c.draw});
    EXPECT_EQ(p.WillRetire(), c.retires) << c.years << " " << c.draw;
  }
  RosPlayer rookie;
  // RandomInit sets the draw count back to 0. It is still 0 after the call, so a player without
  // years is decided without chance.
  RandomInit();
  EXPECT_EQ(rookie.WillRetire(), 0);
  EXPECT_EQ(RandomDrawCount(), 0);
  scriptDraws({0});
  rookie.Injure(1, 9999);
  EXPECT_EQ(rookie.WillRetire(), 1);
}

TEST_F(Players, AgingDeclinesTheBodyNotTheMind) {
  RosPlayer p;
  p.SetPositionGroup(kPosQB);
  for (int i = 0; i < 8; ++i) {
    p.SetPotential(i, 80);
    p.SetRating(i, 60);
  }
  p.SetYears(20);
  // Six draws of 4: d = (21 - 6) x 8 x 6 / 8 x 5 = 450, a loss of 5 (4.5
  // rounded up).
  scriptDraws({4, 4, 4, 4, 4, 4});
  p.AddSeason();
  EXPECT_EQ(p.GetYears(), 21);
  for (int i : {kAcceleration, kAgility, kEndurance, kHands, kSpeed, kStrength}) {
    EXPECT_EQ(p.GetPotential(i), 75) << i;
    // The current rating shrinks in proportion to the peak and does not lose the same 5 points: 60
    // x 75 / 80 = 56.25, kept as 56.
    EXPECT_EQ(p.GetRating(i), 56) << i;
  }
  // Discipline and intelligence take no draw, which is why six are scripted for eight ratings.
  EXPECT_EQ(p.GetPotential(kDiscipline), 80);
  EXPECT_EQ(p.GetRating(kIntelligence), 60);
  // Young players only count the year.
  RosPlayer young;
  young.SetYears(6);
  young.SetRating(0, 50);
  RandomInit();
  young.AddSeason();
  EXPECT_EQ(young.GetYears(), 7);
  EXPECT_EQ(young.GetRating(0), 50);
  EXPECT_EQ(RandomDrawCount(), 0);
  // A peak worn down to nothing keeps the current at or below it.
  RosPlayer old;
  old.SetPositionGroup(kGroupDB);
  // Setting a current of 3 on a blank player raises his peak to 3 too. The loss at this age is
  // larger than that and has to stop at 0.
  old.SetRating(0, 3);
  old.SetYears(60);
  scriptDraws({4, 4, 4, 4, 4, 4});
  old.AddSeason();
  EXPECT_EQ(old.GetPotential(0), 0);
  EXPECT_EQ(old.GetRating(0), 0);
}

TEST_F(Players, TrainingSteps) {
  // Training works on the current rating as thousandths of the peak. 56 of 80 is 700; emphasis 25
  // is five steps of 15, giving 775, and 775 x 80 / 1000 = 62. Emphasis 0 takes 150 off instead: 5
  // of 80 is only 62, so the result stops at 0. A peak of 0 must not be divided by.
  struct Case {
    int peak, current, emphasis, want;
  } cases[] = {
      {80, 40, 10, 43},  // ratio 500, step 20, change 40
      {80, 40, 0, 28},   // ratio 500 - 150
      {80, 40, 4, 40},   // 4 / 5 = 0 steps
      {80, 56, 25, 62},  // ratio 700, step 15, change 75
      {80, 79, 50, 80},  // ratio 987, step 2, change 20, capped at the peak
      {0, 0, 10, 0},     {80, 5, 0, 0},
  };
  for (auto& c : cases) {
    RosPlayer p;
    p.SetRating(kSpeed, c.current);
    p.SetPotential(kSpeed, c.peak);
    uint8_t d[8] = {};
    d[kSpeed] = (uint8_t)c.emphasis;
    p.Train(d);
    EXPECT_EQ(p.GetRating(kSpeed), c.want) << c.peak << "/" << c.current << "/" << c.emphasis;
    EXPECT_LE(p.GetRating(kSpeed), p.GetPotential(kSpeed));
  }
}

TEST_F(Players, StarClassCapsAt99) {
  uint8_t row[8];
  for (auto& r : row) r = 28;
  std::vector<int16_t> draws = {0};  // P = 1: a star
  // The first draw decides on the star class and the next eight go to the ratings, one each.
  for (int i = 0; i < 8; ++i) draws.push_back((int16_t)(i * 7));
  scriptDraws(draws);
  uint8_t peak[8];
  GeneratePeakRatings(peak, row);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(peak[i], 99) << i;
  // Not a star: (P mod 19) + 80 + 10.
  draws = {5};  // P = 6
  for (int i = 0; i < 8; ++i) draws.push_back((int16_t)i);
  scriptDraws(draws);
  GeneratePeakRatings(peak, row);
  // A draw of i gives P = i + 1, so the peaks run from 91 to 98 and stay under the cap.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(peak[i], std::min(99, (i + 1) % 19 + 90)) << i;
}

TEST_F(Players, ScaleRatings) {
  RosPlayer p;
  p.SetPotential(0, 90);
  p.SetRating(0, 80);
  p.SetPotential(1, 50);
  p.SetRating(1, 50);
  p.ScaleRatings(60, 60);
  EXPECT_EQ(p.GetPotential(0), 54);
  EXPECT_EQ(p.GetRating(0), 48);
  // Peak and current have separate percentages. The peak falls from 54 to 27 while the current
  // doubles from 48 to 96, and the peak is then pulled up to 96.
  p.ScaleRatings(50, 200);
  EXPECT_EQ(p.GetRating(0), 96);
  EXPECT_EQ(p.GetPotential(0), 96);
}

// A seeded run of 10,000 generated players: every rating, size and
// position within its range, and the same players again from the same seed.
TEST_F(Players, TenThousandGeneratedPlayersStayInRange) {
  SeedRandom(2024);
  std::vector<uint8_t> first;
  for (int round = 0; round < 2; ++round) {
    // Seeding inside the loop makes the second round repeat the first.
    SeedRandom(2024);
    std::vector<uint8_t> all;
    int stars = 0;
    for (int i = 0; i < 10000; ++i) {
      // The 20 codes are the 15 positions and the 5 groups, each used 500 times per round.
      int code = i % 20;
      RosPlayer p;
      p.Generate(code, (uint16_t)(100 + i), "First", "Last", i % 7 == 0 ? code : -1);
      int pos = p.GetPosition();
      ASSERT_GE(pos, 0);
      ASSERT_LE(pos, 14);
      ASSERT_EQ(p.GetPositionGroup(), PositionGroupOf(code)) << code;
      ASSERT_EQ(PositionGroupOf(pos), PositionGroupOf(code));
      // A position code must come through unchanged. A group code is resolved to one of its
      // positions, which the checks further down cover.
      if (code < 15) {
        ASSERT_EQ(pos, code);
      }
      int sum = 0;
      for (int r = 0; r < 8; ++r) {
        ASSERT_LE(p.GetPotential(r), 99);
        ASSERT_GE(p.GetPotential(r), 20);
        ASSERT_LE(p.GetRating(r), p.GetPotential(r));
        sum += p.GetPotential(r);
      }
      // A sum of 600 is an average peak of 75 over the eight ratings. At least one such player has
      // to turn up in the run.
      if (sum >= 600) ++stars;
      int h = p.GetHeight(), w = p.GetWeight();
      switch (pos) {
        case kPosC: case kPosG: case kPosT: case kPosDE: case kPosDT:
          ASSERT_TRUE(h >= 72 && h <= 75 && w >= 290 && w <= 324) << h << " " << w;
          break;
        case kPosTE: ASSERT_TRUE(h >= 70 && h <= 75 && w >= 225 && w <= 254); break;
        case kPosLB: ASSERT_TRUE(h >= 70 && h <= 75 && w >= 220 && w <= 259); break;
        case kPosFB: ASSERT_TRUE(h >= 70 && h <= 75 && w >= 190 && w <= 209); break;
        case kPosHB: case kPosK: case kPosP: ASSERT_TRUE(h >= 70 && h <= 75 && w >= 175 && w <= 194); break;
        default: ASSERT_TRUE(h >= 70 && h <= 75 && w >= 195 && w <= 214); break;
      }
      // Within a group the position follows the peak that decides it.
      if (code == kGroupRB) {
        // Comparing two conditions with == tests both directions: a peak strength of 68 must give
        // kPosFB and 67 must not.
        ASSERT_EQ(pos == kPosFB, p.GetPotential(kStrength) > 67);
      }
      if (code == kGroupREC) {
        ASSERT_EQ(pos == kPosTE, p.GetPotential(kStrength) > 78);
      }
      if (code == kGroupOL) {
        ASSERT_EQ(pos == kPosC, p.GetPotential(kHands) > 74);
      }
      if (code == kGroupDL) {
        ASSERT_EQ(pos == kPosDE, p.GetPotential(kSpeed) > 62);
      }
      if (code == kGroupDB) {
        ASSERT_EQ(pos == kPosCB, p.GetPotential(kStrength) > 72);
      }
      ASSERT_EQ(p.GetPhotoArchive(), 255);
      ASSERT_EQ(p.GetPhotoCell(), 255);
      ASSERT_TRUE(p.IsChanged());
      // All 66 bytes are compared between the rounds, so fields kept only in memory must repeat as
      // well.
      const uint8_t* b = p.Data()->bytes;
      all.insert(all.end(), b, b + 66);
    }
    EXPECT_GT(stars, 0);
    if (round == 0)
      first = all;
    else
      EXPECT_EQ(all, first);
  }
  // Each player was local to the loop, so by now the destructors must have handed every record
  // back to the shared pool.
  EXPECT_EQ(RosPlayer::RecordsInUse(), 0);
}

TEST_F(Players, WeightedRatings) {
  RosPlayer p;
  for (int i = 0; i < 8; ++i) p.SetRating(i, 99);
  EXPECT_EQ(p.GetOverall(kDefaultPositionWeights), 1980);
  // Without a weight table each rating counts once: 8 x 99 = 792.
  EXPECT_EQ(p.GetOverall(nullptr), 8 * 99);
  p.SetPosition(kPosK);
  uint8_t r[8] = {1, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(p.GetWeightedRating(r, kDefaultPositionWeights), 1 + 7);
  // Every default row sums to 20.
  for (int pos = 0; pos < 15; ++pos) {
    int s = 0;
    for (int i = 0; i < 8; ++i) s += WeightOf(kDefaultPositionWeights, pos, i);
    EXPECT_EQ(s, 20) << pos;
  }
  EXPECT_EQ(WeightOf(kDefaultPositionWeights, kPosQB, kIntelligence), 5);
  EXPECT_EQ(WeightOf(kDefaultPositionWeights, kPosT, kAcceleration), 5);
  RosPlayer q;
  for (int i = 0; i < 8; ++i) q.SetRating(i, 10);
  q.SetPosition(kPosQB);
  // The terms cancel down to p's overall plus 200, which is q's ten in each rating times 20. The
  // null third player adds nothing.
  EXPECT_EQ(RosPlayer::SumOverall(&p, &q, nullptr), 8 + 1980 - 1980 + p.GetOverall(kDefaultPositionWeights) - 8 + 200);
  EXPECT_STREQ(PositionLabel(16), "REC");
  EXPECT_STREQ(PositionLabel(-1), "");
  EXPECT_STREQ(PositionLabel(20), "");
  EXPECT_STREQ(PositionAbbreviation(-1), "Any");
}

TEST_F(Players, ExhaustedPoolEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The loop asks for one player more than the pool has records. Nothing is deleted, because the
  // statement runs in a child process that ends with it.
  EXPECT_EXIT(
      {
        std::vector<RosPlayer*> v;
        for (int i = 0; i <= kPlayerPoolSize; ++i) v.push_back(new RosPlayer());
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
