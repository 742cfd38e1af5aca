/*
 * Checks the lists, names, input directions and computer decisions on squads placed by hand. The
 * list tests choose an audible, run ApplyAudible and decode the bytes in g.audibles with ListOf,
 * so they compare command codes and arguments as the players' logic would find them. The two
 * computer tests copy SimulationRandom before each call and repeat its draws in the same order,
 * which lets them expect an exact choice. A draw added or moved in the decision code therefore
 * breaks them.
 */
#include "audible.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_driver.h"
#include "play_ref.h"
#include "play_setup.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/random.h"
#include "snap.h"
#include "test_squads.h"

namespace sim {
namespace {

struct Cmd {
  uint8_t code;
  int16_t a, b;
};

class Audibles : public SquadField {
 protected:
  void SetUp() override {
    SquadField::SetUp();
    g.setup.mode = kModeExhibition;
    g.lineUp.playKind = kFieldScrimmage;
    // The box reaches 400 to each side, so receivers at 300 and -100 count as inside and one at
    // -900 as outside.
    g.lineUp.boxLeft = -400;
    g.lineUp.boxRight = 400;
  }
  // The built-in list of a player's slot.
  std::vector<Cmd> ListOf(const PLAYER& p) {
    // Same layout as Script::Add writes: the count at offset 4 and six bytes for each command from
    // offset 6, with the arguments at 2 and 4.
    const uint8_t* s = g.audibles[p.team & 1].script[p.formationSlot];
    std::vector<Cmd> out;
    const int n = GetLe16(s + 4);
    for (int i = 0; i < n; ++i) {
      const uint8_t* c = s + 6 + 6 * i;
      out.push_back({c[0], (int16_t)GetLe16(c + 2), (int16_t)GetLe16(c + 4)});
    }
    return out;
  }
  OPLAYER& Receiver(int16_t x, int16_t y) {
    OPLAYER& r = AddO(x, y, kCodeWR);
    // Without this flag the pass writer passes over the player and he keeps his block.
    r.offenceFlags2 |= kOff2Eligible;
    return r;
  }
};

// With the ball at x 0 the sort keys come to 7000, 6800, 6500 and 5900 outside and 300 and 100
// inside. The sixth man falls to the limit of five.
TEST_F(Audibles, APassAudibleGivesRoutesToTheFiveWidest) {
  OPLAYER& qb = AddO(0, -165, kCodeQB);
  g.lineUp.snapTaker = &qb;
  AddO(0, -10, kCodeC);
  // Six receivers: four outside the tackle box, two inside.
  OPLAYER& w1 = Receiver(-2000, -20);
  OPLAYER& w2 = Receiver(1800, -20);
  OPLAYER& w3 = Receiver(1500, -20);
  OPLAYER& w4 = Receiver(-900, -20);
  OPLAYER& in1 = Receiver(300, -200);
  OPLAYER& in2 = Receiver(-100, -300);
  g.sides[0].chosenAudible = 0;
  ASSERT_TRUE(ApplyAudible(qb));
  EXPECT_TRUE(g.sides[0].flags & FieldTeam::kAudibleInForce);
  EXPECT_TRUE(g.sides[0].flags & FieldTeam::kLongPassAudible);
  const std::vector<Cmd> q = ListOf(qb);
  // Wait, drop and pass, then one reference for each of the five receivers.
  ASSERT_EQ(q.size(), 3u + 5u);
  EXPECT_EQ(q[0].code, 4);
  EXPECT_EQ(q[1].code, 100);
  // He stands 165 behind the ball, less than the minimum drop of the long set.
  EXPECT_EQ(q[1].a, -720) << "he drops to 720 or stays deeper";
  EXPECT_EQ(q[2].code, 8);
  EXPECT_EQ(q[2].a, 5);
  // Widest first: w1, w2, w3, w4 (outside), then in1.
  const PLAYER* order[5] = {&w1, &w2, &w3, &w4, &in1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(q[3 + i].code, 1);
    EXPECT_EQ(q[3 + i].a, order[i]->formationSlot) << i;
  }
  // Routes 0, 1, 2, then 2 again for the fourth man outside; the man
  // inside the box takes route 3.
  EXPECT_EQ(ListOf(w1).size(), 1u);
  EXPECT_EQ(ListOf(w1)[0].a, 3600);
  EXPECT_EQ(ListOf(w2)[0].a, 1080);
  EXPECT_EQ(ListOf(w2)[1].a, 192);
  EXPECT_EQ(ListOf(w3)[0].a, 720);
  EXPECT_EQ(ListOf(w3)[1].a, 64);
  EXPECT_EQ(ListOf(w4)[0].a, 720) << "the third and further outside take route 2";
  EXPECT_EQ(ListOf(in1)[0].a, 1800);
  // The sixth blocks.
  ASSERT_EQ(ListOf(in2).size(), 1u);
  EXPECT_EQ(ListOf(in2)[0].code, 3);
  EXPECT_EQ(ListOf(in2)[0].a, 1);
}

// The halfback is about 350 from the quarterback and the fullback about 537. The wide man is no
// candidate, at 1500 across against a limit of 360.
TEST_F(Audibles, ARunAudibleHandsOffToTheNearestBack) {
  OPLAYER& qb = AddO(0, -165, kCodeQB);
  g.lineUp.snapTaker = &qb;
  OPLAYER& c = AddO(0, -10, kCodeC);
  OPLAYER& hb = AddO(100, -500, kCodeHB);
  OPLAYER& fb = AddO(-50, -700, kCodeFB);
  OPLAYER& wide = AddO(1500, -20, kCodeWR);
  g.sides[0].chosenAudible = 3;  // run outside
  ASSERT_TRUE(ApplyAudible(qb));
  const std::vector<Cmd> q = ListOf(qb);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].code, 102);
  EXPECT_EQ(q[0].a, hb.formationSlot);
  EXPECT_EQ(q[1].code, 27);
  EXPECT_EQ(q[2].a, hb.formationSlot);
  // Two commands and no block: the carrier's list replaced the one he got in the loop.
  ASSERT_EQ(ListOf(hb).size(), 2u);
  EXPECT_EQ(ListOf(hb)[1].code, 12);
  EXPECT_EQ(ListOf(hb)[1].a, 3) << "run kind 2";
  EXPECT_EQ(ListOf(c)[0].a, 4) << "linemen run block";
  EXPECT_EQ(ListOf(fb)[0].a, 5);
  EXPECT_EQ(ListOf(wide)[0].a, 5);
  // The chain in force at the snap is the list.
  LogicPosition at;
  ASSERT_TRUE(AudibleChain(hb, &at));
  EXPECT_EQ(at.boxCount, 1);
  EXPECT_EQ(at.command[0], 102);
}

// Nothing has filled the lists before, and -1 writes none, so the chain stays empty while the
// caller and his two calls are still set.
TEST_F(Audibles, AFakeAudibleOnlyShouts) {
  OPLAYER& qb = AddO(0, -165, kCodeQB);
  g.lineUp.snapTaker = &qb;
  g.sides[0].chosenAudible = -1;
  ASSERT_TRUE(ApplyAudible(qb));
  EXPECT_FALSE(g.sides[0].flags & FieldTeam::kAudibleInForce);
  EXPECT_EQ(g.sides[0].audibleCaller, &qb);
  EXPECT_EQ(g.audibles[0].callCount, 2);
  LogicPosition at;
  EXPECT_FALSE(AudibleChain(qb, &at));
}

// The offence has a real audible chosen, so its refusal comes from the kind of play. The defence's
// -1 is enough to show it is let through, and a punt refuses the defence too.
TEST_F(Audibles, TheOffenceMayNotAudibleAFieldGoalTheDefenceMay) {
  OPLAYER& holder = AddO(0, -630, kCodeQB);
  DPLAYER& lb = AddD(0, 400, kCodeLB);
  for (int32_t kind : {kFieldGoal, kFieldFakeGoal}) {
    g.lineUp.playKind = kind;
    g.sides[0].chosenAudible = 1;
    g.sides[1].chosenAudible = -1;
    EXPECT_FALSE(ApplyAudible(holder)) << kind;
    EXPECT_TRUE(ApplyAudible(lb)) << kind;
  }
  g.lineUp.playKind = kFieldPunt;
  EXPECT_FALSE(ApplyAudible(lb));
}

// By depth the order is 1500, 600, 450 and 90, and three readers mean three zones.
TEST_F(Audibles, TheDefencesZoneAudibleGivesTheDeepestTheDeepZones) {
  DPLAYER& de = AddD(0, 90, kCodeDE);
  DPLAYER& lb = AddD(0, 450, kCodeLB);
  DPLAYER& cb = AddD(1500, 600, kCodeCB);
  DPLAYER& s = AddD(0, 1500, kCodeS);
  g.sides[1].chosenAudible = 1;
  ASSERT_TRUE(ApplyAudible(lb));
  EXPECT_TRUE(g.sides[1].flags & FieldTeam::kAudibleInForce) << "three readers";
  // n = 3: the three deepest get zones 1, 2 and 3.
  ASSERT_EQ(ListOf(s).size(), 3u);
  EXPECT_EQ(ListOf(s)[0].code, 21);
  EXPECT_EQ(ListOf(s)[1].b, 900);
  EXPECT_EQ(ListOf(s)[2].a, -2400);
  EXPECT_EQ(ListOf(cb)[2].a, 2400);
  EXPECT_EQ(ListOf(lb)[1].a, -1080);
  EXPECT_EQ(ListOf(de)[0].code, 35) << "the fourth keeps his read";
}

TEST_F(Audibles, TheInputPicksTheAudibleByDirection) {
  // Practice returns the direction itself, so no plan is needed here.
  g.setup.mode = kModePractice;
  EXPECT_EQ(AudibleFromInput(g, 0, 0x01), 0);
  EXPECT_EQ(AudibleFromInput(g, 0, 0x02), 1);
  EXPECT_EQ(AudibleFromInput(g, 0, 0x04), 3);
  EXPECT_EQ(AudibleFromInput(g, 0, 0x08), 2);
  EXPECT_EQ(AudibleFromInput(g, 0, 0x05), 0) << "up first";
  EXPECT_EQ(AudibleFromInput(g, 0, 0), -1);
}

TEST_F(Audibles, TheNamesOfTheAudibles) {
  // From 2 upward, and for the fake, the defence shares the offence's names.
  struct Case {
    int audible;
    const char* offence;
    const char* defence;
  };
  const Case cases[] = {{-1, "fake", "fake"},          {0, "long pass", "man to man"}, {1, "short pass", "zone"},
                        {2, "run inside", "run inside"}, {3, "run outside", "run outside"}, {5, "run outside", "run outside"}};
  for (const Case& c : cases) {
    g.sides[0].chosenAudible = c.audible;
    EXPECT_STREQ(AudibleName(g, 0, true), c.offence);
    EXPECT_STREQ(AudibleName(g, 0, false), c.defence);
  }
}

// The offence's table by down and distance, with a field where look 2
// gives 2 and look 3 gives 4, looks 1 and 4 nothing.
TEST_F(Audibles, TheComputerOffenceWalksItsTableRowByRow) {
  struct Candidate {
    int look, percent;
  };
  // Written out again on purpose: a changed number in the code's table fails here until both
  // agree.
  const std::vector<Candidate> table[4][4] = {
      {{{2, 15}, {4, 10}}, {{2, 15}, {4, 10}, {3, 10}, {1, 5}}, {{2, 20}, {3, 10}, {4, 5}}, {{2, 40}, {3, 20}}},
      {{{4, 15}, {1, 5}}, {{2, 10}, {1, 5}}, {{2, 15}, {3, 10}, {1, 5}}, {{2, 30}, {4, 10}, {1, 5}}},
      {{{4, 15}, {1, 10}, {2, 5}}, {{1, 10}, {2, 5}, {4, 5}}, {{2, 10}, {1, 5}, {3, 5}}, {{2, 50}, {3, 10}, {1, 10}}},
      {{{4, 10}}, {{4, 5}}, {{2, 10}, {1, 5}, {3, 5}}, {{2, 40}, {1, 10}, {3, 5}}},
  };
  // Indexed by look number. Entry 0 is filler, as looks count from 1.
  const int looks[5] = {0, -1, 2, 4, -1};
  OPLAYER& qb = AddO(0, -165, kCodeQB);
  g.lineUp.snapTaker = &qb;
  AddO(100, -500, kCodeHB);  // a back beside the quarterback
  // He leaves the offence's right side empty, which makes look 3 answer 4. He is 90 from the line,
  // too close to count as in front for look 2.
  AddD(-600, 90, kCodeDE);   // the defence on the offence's left only
  AddD(-900, 3000, kCodeS);
  // More than 8 seconds must be left, or the offence makes no decision.
  g.situation.playClock.Set(25);
  const int ytg[4] = {10, 7, 3, 1};
  for (int down = 0; down < 4; ++down)
    for (int band = 0; band < 4; ++band) {
      g.situation.down = (uint8_t)down;
      // Moves the start of the series so that the wanted yards remain: 7 to go puts it 270 units,
      // three yards, behind the ball.
      g.situation.seriesStart = (int16_t)(g.situation.ballSpot + (ytg[band] - 10) * 90);
      for (int i = 0; i < 20; ++i) {
        // The copy runs through the draws ahead of the call without advancing the real generator.
        RandomGenerator probe = SimulationRandom;
        int expect = -1;
        for (const Candidate& c : table[down][band]) {
          // A look without an answer costs no draw, in the code as here.
          if (looks[c.look] < 0) continue;
          if (probe.Random(100) < c.percent) expect = looks[c.look];
          break;
        }
        // The second draw happens only if no audible came out; the short circuit keeps the probe
        // in step.
        const bool said = expect >= 0 || probe.Random(100) > 45;
        int choice = 99;
        EXPECT_EQ(OffenceComputerAudible(g, g.sides[0], &choice), said) << down << "/" << band;
        EXPECT_EQ(choice, expect) << down << "/" << band;
      }
    }
}

TEST_F(Audibles, TheComputerDefenceAnswersAKickFormationByTheOffencesClass) {
  AddO(0, -165, kCodeQB);
  AddD(0, 450, kCodeLB);
  // A punt formation skips the tests of score and intelligence, which leaves a single draw to
  // predict.
  g.sides[1].play.type = (uint16_t)(kSpecialPunt << 8);
  struct Case {
    uint16_t offenceType;
    int first, second;
  };
  // The low bytes run through the ten rows of the defence table in order.
  const Case cases[] = {{0x00, 4, 2}, {0x04, 5, 2}, {0x08, 2, 3}, {0x02, 0, 1}, {0x12, 1, 0},
                        {0x22, 1, 0}, {0x0c, 3, 2}, {0x0e, 1, 0}, {0x30, 2, 3}, {0x32, 0, 1}};
  for (const Case& c : cases) {
    g.sides[0].play.type = c.offenceType;
    for (int i = 0; i < 10; ++i) {
      RandomGenerator probe = SimulationRandom;
      const int expect = probe.Random(100) >= 70 ? c.second : c.first;
      int choice = 99;
      EXPECT_TRUE(DefenceComputerAudible(g, g.sides[1], &choice));
      EXPECT_EQ(choice, expect) << c.offenceType;
    }
  }
  // Fourth down: no audible from a regular defence.
  g.sides[1].play.type = 0;
  // Down 3 is fourth down, and with a regular formation the function returns before any draw.
  g.situation.down = 3;
  int choice = 99;
  EXPECT_FALSE(DefenceComputerAudible(g, g.sides[1], &choice));
}

}  // namespace
}  // namespace sim
