#include "plays/play_types.h"

#include <gtest/gtest.h>

#include <vector>

#include "plays/play.h"
#include "plays/play_fixture.h"

using plays_test::AddBox;

namespace {

LogicBox* After(Play& p, int i) { return p.chain[i][kAfterSnap]; }

// The standard offence has 3 players left of the middle line and 8 right:
// bit 7 is set in all its codes.
constexpr uint16_t kRightHeavy = 0x80;

class OffenseTest : public ::testing::Test {
 protected:
  void SetUp() override { plays_test::StandardOffense(p); }
  void HandOff(int from, int to) {
    After(p, from)->commands.Add(kCmdHandoff, 252, 850);
    After(p, from)->commands.Add(kCmdPlayer, (uint16_t)to, 0);
  }
  Play p;
};

TEST(ClassifyTest, KickerOrPunterMakesASpecialPlay) {
  Play p;
  plays_test::StandardOffense(p);
  p.slot[9].positionCode = kPosP;
  After(p, 8)->commands.Add(kCmdTimedPass, 10, 0);
  EXPECT_EQ(ClassifyPlay(p), 0x0001);
  char text[30];
  EXPECT_STREQ(PlayTypeName(0x0001, text), "RUN RIGHT");
}

TEST_F(OffenseTest, HandOffToTheLeft) {
  HandOff(8, 9);
  AddBox(p, 9, kAfterSnap, 39, 800);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x01 | 1 << 2);
}

TEST_F(OffenseTest, RunCommandRefinesAMiddleEnd) {
  HandOff(8, 9);
  AddBox(p, 9, kAfterSnap, 200, 780);  // ends in the middle band
  After(p, 9)->commands.Add(kCmdRun, 3, 0);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x01 | 1 << 2);  // outside, left of 239
  After(p, 9)->commands.entries[0].value1 = 4;
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x01);  // right
  After(p, 9)->commands.entries[0].value1 = 2;
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x01 | 2 << 2);  // inside: middle
}

TEST_F(OffenseTest, TwoHandOffsAreARazzleDazzleRun) {
  HandOff(8, 9);
  HandOff(9, 10);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x01 | 0x0C);
  // A fake pass by the ball carrier marks the run.
  After(p, 10)->commands.Add(kCmdThrowFake, 0, 0);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x01 | 0x0C | 0x40);
}

TEST_F(OffenseTest, PassAfterAHandOffIsARazzleDazzlePass) {
  HandOff(8, 9);
  After(p, 9)->commands.Add(kCmdCheckReceivers, 1, 0);
  After(p, 9)->commands.Add(kCmdPlayer, 6, 0);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x0C);
}

TEST_F(OffenseTest, TimedPassShortWaitNearIsGoalLine) {
  After(p, 8)->commands.Add(kCmdTimedPass, 15, 0);
  After(p, 8)->commands.Add(kCmdPassSpot, 252, 810 - 72);  // 8 yards
  After(p, 8)->commands.Add(kCmdPassKind, 1, 0);
  After(p, 9)->commands.Add(kCmdFakeHandoff, 252, 850);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x30);
  After(p, 8)->commands.entries[0].value1 = 20;
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x10 | 2 << 2);
  // A fake hand-off by the passer marks the pass.
  After(p, 8)->commands.Add(kCmdFakeHandoff, 252, 850);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x10 | 2 << 2 | 0x40);
}

TEST_F(OffenseTest, ReceiverRunningDeepInTheLongLeftZone) {
  After(p, 8)->commands.Add(kCmdCheckReceivers, 1, 0);
  After(p, 8)->commands.Add(kCmdPlayer, 6, 0);
  LogicBox* r = After(p, 6);
  r->x = 100;
  r->y = 690;
  r->commands.Add(kCmdMove, 100, 660);
  AddBox(p, 6, kAfterSnap, 100, 660);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x20 | 1 << 2);
}

TEST_F(OffenseTest, LookingOnlyAtTheEndScoresThatZone) {
  After(p, 8)->commands.Add(kCmdCheckReceivers, 1, 0);
  After(p, 8)->commands.Add(kCmdPlayer, 7, 0);
  After(p, 7)->commands.Add(kCmdMove, 450, 740);
  AddBox(p, 7, kAfterSnap, 450, 740, {{kCmdLookForPass, 0, 0}});
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x10);  // medium right
  // Looking only from outside every zone scores nothing: medium, middle.
  After(p, 7)->next->x = 600;
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x10 | 2 << 2);
}

TEST_F(OffenseTest, WaitingWhileLookingScoresByTheWait) {
  After(p, 8)->commands.Add(kCmdCheckReceivers, 1, 0);
  After(p, 8)->commands.Add(kCmdPlayer, 5, 0);
  // The tight end runs 40 units right through short-right, then waits in
  // the middle column long enough to outscore it.
  LogicBox* r = After(p, 5);
  r->x = 300;
  r->y = 800;
  r->commands.Add(kCmdMove, 300, 760);
  AddBox(p, 5, kAfterSnap, 300, 760, {{kCmdMove, 250, 760}});
  AddBox(p, 5, kAfterSnap, 250, 760, {{kCmdWait, 20, 0}});
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x10 | 2 << 2);  // medium middle: 16 + 70
}

TEST_F(OffenseTest, PackedFormationIsGoalLine) {
  plays_test::Line(p,
                   {{kPosT, 216, 824}, {kPosG, 234, 824}, {kPosC, 252, 824}, {kPosG, 270, 824}, {kPosT, 288, 824},
                    {kPosTE, 295, 824}, {kPosWR, 220, 840}, {kPosWR, 260, 840}, {kPosQB, 252, 840},
                    {kPosHB, 252, 870}, {kPosFB, 252, 855}},
                   1);
  p.snapper = 2;
  p.chain[2][kBeforeSnap]->commands.Add(kCmdSnapTo, 8, 0);
  HandOff(8, 9);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x01 | 0x30);
}

TEST(ClassifyTest, HolderWithoutASnapIsTheLastQuarterback) {
  Play p;
  plays_test::StandardOffense(p);
  p.snapper = kNoPlayer;
  p.slot[10].positionCode = kPosQB;
  After(p, 10)->commands.Add(kCmdTimedPass, 30, 0);
  After(p, 10)->commands.Add(kCmdPassSpot, 100, 810 - 9 * 20);
  After(p, 10)->commands.Add(kCmdPassKind, 2, 0);
  EXPECT_EQ(ClassifyPlay(p), kRightHeavy | 0x03 | 0x20 | 1 << 2);  // long left
}

// Defences: each player one spot and one duty.
struct D {
  int x, y;
  std::vector<LogicCommand> duty;
};

uint16_t ClassifyDefense(const std::vector<D>& players) {
  Play p;
  plays_test::StandardDefense(p);
  for (int i = 0; i < kPlayers; ++i) {
    LogicBox* b = After(p, i);
    b->x = (uint16_t)players[(size_t)i].x;
    b->y = (uint16_t)players[(size_t)i].y;
    for (const LogicCommand& c : players[(size_t)i].duty) b->commands.Add(c.command, c.value1, c.value2);
  }
  return ClassifyPlay(p);
}

const std::vector<LogicCommand> kRush = {{kCmdPassRush, 0, 0}};
const std::vector<LogicCommand> kBlitzIt = {{kCmdBlitz, 0, 0}};
const std::vector<LogicCommand> kKey = {{kCmdKeyOn, 3, 0}};
const std::vector<LogicCommand> kStop = {{kCmdRunDefense, 2, 0}};
const std::vector<LogicCommand> kMan = {{kCmdPassDefense, 2, 0}};
std::vector<LogicCommand> Zone(int top, int bottom) {
  return {{kCmdPassDefense, 1, 0}, {kCmdZoneCorner, 100, (uint16_t)top}, {kCmdZoneCorner, 200, (uint16_t)bottom}};
}

// Left (x < 239) four, right seven unless a case says otherwise.
std::vector<D> Spread(const std::vector<std::vector<LogicCommand>>& duties, std::vector<int> ys = {}) {
  const int xs[11] = {100, 150, 200, 230, 240, 260, 280, 300, 320, 340, 360};
  std::vector<D> out;
  for (int i = 0; i < 11; ++i) out.push_back({xs[i], ys.empty() ? 790 : ys[(size_t)i], duties[(size_t)i]});
  return out;
}

TEST(ClassifyDefenseTest, RushAndCoverageRules) {
  // D4 goal line: four rushers, seven near key-on men.
  EXPECT_EQ(ClassifyDefense(Spread({kRush, kRush, kRush, kRush, kKey, kKey, kKey, kKey, kKey, kKey, kKey})), 0x80 | 0x32);
  // D4 razzle dazzle: three rushers, eight men in man to man.
  EXPECT_EQ(ClassifyDefense(Spread({kBlitzIt, kBlitzIt, kBlitzIt, kMan, kMan, kMan, kMan, kMan, kMan, kMan, kMan})),
            0x80 | 0x0E);
  auto z = [](int t, int b) { return Zone(t, b); };
  // D4 by the zones' depths: deep, medium, short.
  EXPECT_EQ(ClassifyDefense(Spread({kRush, kRush, kRush, z(580, 620), z(580, 620), z(580, 620), z(580, 620),
                                    z(580, 620), z(580, 620), z(580, 620), z(580, 620)})),
            0x80 | 0x22);
  EXPECT_EQ(ClassifyDefense(Spread({kRush, kRush, kRush, z(690, 710), z(690, 710), z(690, 710), z(690, 710),
                                    z(690, 710), z(690, 710), z(690, 710), z(690, 710)})),
            0x80 | 0x12);
  EXPECT_EQ(ClassifyDefense(Spread({kRush, kRush, kRush, z(770, 800), z(770, 800), z(770, 800), z(770, 800),
                                    z(770, 800), z(770, 800), z(770, 800), z(770, 800)})),
            0x80 | 0x02);
}

TEST(ClassifyDefenseTest, RunRules) {
  std::vector<std::vector<LogicCommand>> all(11, kStop);
  // Eleven run defenders within two yards: goal line.
  EXPECT_EQ(ClassifyDefense(Spread(all)), 0x80 | 0x30);
  std::vector<int> deeper = {738, 738, 738, 738, 790, 790, 790, 790, 790, 790, 790};
  auto at = [&](std::vector<int> xs) {
    std::vector<D> out;
    for (int i = 0; i < 11; ++i) out.push_back({xs[(size_t)i], deeper[(size_t)i], kStop});
    return out;
  };
  // Six inside the +-29 band: middle (left 5, right 6).
  EXPECT_EQ(ClassifyDefense(at({100, 120, 220, 225, 230, 240, 245, 250, 300, 320, 340})), 0x80 | 0x08);
  // Left heavy and wide: left.
  EXPECT_EQ(ClassifyDefense(at({100, 120, 140, 160, 220, 230, 240, 250, 300, 320, 340})), 0x04);
  // Right heavy and wide: right.
  EXPECT_EQ(ClassifyDefense(at({100, 120, 220, 230, 245, 250, 300, 320, 340, 360, 380})), 0x80);
  // Spread both ways with no side strong enough: razzle dazzle.
  EXPECT_EQ(ClassifyDefense(at({100, 120, 140, 160, 230, 240, 245, 250, 260, 300, 320})), 0x80 | 0x0C);
}

TEST(ClassifyDefenseTest, LeaningRules) {
  // Eight rushers and three zones: too few coverers for D4, no run
  // defenders: a pass, by the zones' depths.
  auto z = [](int t, int b) { return Zone(t, b); };
  EXPECT_EQ(ClassifyDefense(Spread({kRush, kRush, kRush, kRush, kRush, kRush, kRush, kRush, z(580, 620), z(580, 620),
                                    z(690, 710)})),
            0x80 | 0x22);
  // Five run defenders, three of them wide left, and nobody else on duty:
  // a run defence to the left while bit 7 is clear.
  std::vector<D> run;
  const int xs[11] = {100, 110, 120, 230, 235, 250, 260, 270, 130, 140, 150};
  for (int i = 0; i < 11; ++i) run.push_back({xs[i], 790, i < 5 ? kStop : std::vector<LogicCommand>{}});
  EXPECT_EQ(ClassifyDefense(run), 0x04);
  run[5].x = run[8].x = run[9].x = run[10].x = 300;
  EXPECT_EQ(ClassifyDefense(run), 0x80);  // bit 7 set: right
}

TEST(PlayTypeTest, Names) {
  char text[30];
  struct Case {
    uint16_t code;
    const char* name;
  } cases[] = {
      {0x2B, "PASS LONG MID."},      {0x05, "RUN LEFT"},          {0x12, "PASS MED."},
      {0x31, "GOAL LINE RUN"},       {0x0F, "RAZZ DAZZ PASS"},    {0x09, "RUN MID."},
      {0x0300, "PUNT RETURN"},       {0x0301, "PUNT"},            {0x0100, "FIELD GOAL/PAT DEF"},
      {0x0101, "FIELD GOAL/PAT"},    {0x0200, "KICK RETURN"},     {0x0401, "ONSIDE KICK"},
      {0x0900, "FREE KICK RETURN"},  {0x0A00, "SQUIB RETURN"},    {0x0C01, "STOP CLOCK"},
      {0x1000, "PASS SHORT RANDOM"}, {0x1101, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(PlayTypeName(c.code, text), c.name) << std::hex << c.code;

  Play p;
  p.displayBits = 254;
  EXPECT_STREQ(p.TypeName(0xFFFF), "USER SPECIFIC");
  p.displayBits = 0x05;
  p.typeBits = 0x09;
  EXPECT_STREQ(p.TypeName(0xFFFF), "RUN LEFT");
}

TEST(PlayTypeTest, SetTypeAndDisplayBits) {
  Play p;
  plays_test::StandardOffense(p);
  p.SetType(0x0302);
  EXPECT_EQ(p.specialKind, 3);
  EXPECT_EQ(p.typeBits, 2);
  EXPECT_EQ(p.displayBits, 2);
  p.chain[8][kAfterSnap]->commands.Add(kCmdHandoff, 0, 0);
  p.chain[8][kAfterSnap]->commands.Add(kCmdPlayer, 9, 0);
  p.specialKind = 0;
  p.SetType(0xFFFF);
  EXPECT_EQ(p.typeBits, ClassifyPlay(p));
  StockEditing = false;
  EXPECT_EQ(p.SetDisplayBits(255), 255);
  EXPECT_NE(p.typeBits, 255);
  StockEditing = true;
  p.SetDisplayBits(0x11);
  EXPECT_EQ(p.typeBits, 0x11);
  StockEditing = false;
  EXPECT_EQ(p.SetDisplayBits(), 0x11);
}

TEST(PlayTypeTest, EveryCategoryIndex) {
  Play target;
  TargetPlay = &target;
  // Side, pass and the bits each index stands for, written out by table.
  const uint8_t want[60] = {
      9,    8,    1,                                  // formations, offensive special
      0x31, 0x0D, 0x05, 0x09, 0x01,                   // runs: goal line, razzle, left, middle, right
      0x33, 0x0F,                                     // passes: goal line, razzle
      0x27, 0x2B, 0x23,                               // long left, middle, right
      0x17, 0x1B, 0x13,                               // medium
      0x07, 0x0B, 0x03,                               // short
      0,                                              // defensive special
      0x30, 0x0C, 0x04, 0x08, 0x00,                   // defences against runs
      0x32, 0x0E, 0x22, 0x12, 0x02,                   // against passes: goal, razzle, long, medium, short
      1,    0x31, 0x0D, 0x05, 0x09, 0x01, 0x33, 0x0F, 0x27, 0x2B, 0x23, 0x17, 0x1B, 0x13, 0x07, 0x0B, 0x03,  // 30-46
      0,    0x30, 0x0C, 0x04, 0x08, 0x00, 0x32, 0x0E, 0x22, 0x12, 0x02,  // 47-57
      255,  254,
  };
  for (int i = 0; i < 60; ++i) EXPECT_EQ(CategoryToType(i), want[i]) << i;
  // Offensive and defensive categories take the play's fake and side bits.
  target.typeBits = 0xC0;
  EXPECT_EQ(CategoryToType(14), 0xDB);
  EXPECT_EQ(CategoryToType(28), 0xD2);
  EXPECT_EQ(CategoryToType(2), 1);
  EXPECT_EQ(CategoryToType(58), 255);
  TargetPlay = nullptr;
}

}  // namespace
