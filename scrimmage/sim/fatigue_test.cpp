/*
 * Runs the between-plays rules on a started game and checks them against worked numbers: energy
 * and its wearing maximum, injuries, streaks, recent gainers, and the movement and sound settings.
 * Records hold the eleven men on the field and slots hold the roster behind them. A hit marks a
 * record, RecordPlayInjuries carries the mark into the slot, UpdateFatigue changes the slot's
 * energy, and ApplyEnergyToRatings turns that energy back into the record's ratings. Tests change
 * setup before Start and g.setup after it. Chance is pinned by seeding the shared
 * SimulationRandom, so a test that depends on a draw must seed it first.
 */
#include "test_players.h"
#include "fatigue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game_driver.h"
#include "summary.h"
#include "headless_services.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "shipped_game.h"

namespace {

using namespace sim;

// A game between two teams run from the keyboard, so the computer's special cases apply only where
// a test switches a side over. The game starts in Start and not in SetUp, which leaves each test
// room to set the weather or mode first.
class Fatigue : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    for (int t = 0; t < 2; ++t) {
      setup.team[t].teamId = (uint8_t)(t + 3);
      setup.team[t].controller = kControllerKeyboard1;
    }
    setup.mode = kModeExhibition;
  }
  void Start() {
    StartGame();
    // The first eleven of each roster on the field.
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < kOnField; ++i) {
        // The record must be filled before its ratings are worked out, because
        // ApplyEnergyToRatings finds the slot and the base ratings through it.
        g.rosters[t].FillOnFieldRecord(g.rosters[t].slots[i].id, &g.personnel[t].records[i]);
        g.rosters[t].ApplyEnergyToRatings(&g.personnel[t].records[i]);
      }
  }
  // Goes through the record's slot number and not its id, so it still finds the man after a test
  // has zeroed the id to take him off the field.
  sim::RosterSlot& SlotOf(int t, int i) { return g.rosters[t].slots[g.personnel[t].records[i].slot]; }
  // The on-field record i of team t with a position and an endurance.
  OnFieldRecord& Record(int t, int i, int endurance) {
    OnFieldRecord& r = g.personnel[t].records[i];
    // Writes the working rating and leaves baseRatings alone; a later ApplyEnergyToRatings on this
    // record would overwrite it.
    r.ratings[kEndurance] = (uint8_t)endurance;
    return r;
  }
  void SetPosition(int t, int i, int index) {
    SlotOf(t, i).positionIndex = index;
    SlotOf(t, i).positionCode = kPositionTable[index].code;
  }
};

// Both sides of each temperature step are tried. Quarters count from 0, so 2 opens the second
// half, and everything tried from 4 up is overtime.
TEST_F(Fatigue, TablesAndHeat) {
  EXPECT_EQ(HeatFactor(71), 0);
  EXPECT_EQ(HeatFactor(72), 8);
  EXPECT_EQ(HeatFactor(84), 8);
  EXPECT_EQ(HeatFactor(85), 15);
  EXPECT_EQ(HeatFactor(-10), 0);
  EXPECT_EQ(HalfOf(0), 0);
  EXPECT_EQ(HalfOf(1), 0);
  EXPECT_EQ(HalfOf(2), 1);
  EXPECT_EQ(HalfOf(3), 1);
  EXPECT_EQ(HalfOf(4), 2);
  EXPECT_EQ(HalfOf(7), 2);
}

// The maximum wears by (100 - endurance) x 30 / divisor, in whole numbers, and the energy pays
// that wear too. It then loses the position's recovery and its fatigue scale x (100 - endurance) /
// 100. For the quarterback with endurance 80: 600 / 230 = 2, then 18, then 24 x 20 / 100 = 4, so
// 3000 ends at 2976 under a maximum of 2998.
TEST_F(Fatigue, OnePlayOfFatigue) {
  setup.weather.temperature = 60;
  Start();
  struct Case {
    const char* what;
    int index;
    int endurance;
    uint8_t flags;
    int energy, maxEnergy;
    bool computer;
    int wantEnergy, wantMax;
  } cases[] = {
      // m = 3000 - 600 / 230 = 2998; then the recovery 18 and 24 x 20 / 100.
      {"a quarterback", kIndexQB, 80, 0, 3000, 3000, false, 2976, 2998},
      {"the computer's quarterback", kIndexQB, 80, 0, 3000, 3000, true, 2977, 2998},
      // A lineman who scores pays with divisor 10: m = 3000 - 1500 / 10.
      {"a lineman's touchdown", kIndexG, 50, kPlayTouchdown, 3000, 3000, false, 2850 - 48 - 36, 2850},
      // A returner who scores pays with divisor 20.
      {"a return for a touchdown", kIndexWR, 50, kPlayReturn | kPlayTouchdown, 3000, 3000, false,
       2925 - 84 - 63, 2925},
      {"a return without a score", kIndexWR, 50, kPlayReturn, 3000, 3000, false, 2982 - 84 - 63, 2982},
      // Kickers pay nothing and recover nothing.
      {"a kicker", kIndexK, 60, 0, 2500, 2800, false, 2500, 2800},
      {"a punter", kIndexP, 10, 0, 3000, 3000, false, 3000, 3000},
      {"endurance 0", kIndexHB, 0, kPlayGained, 2000, 3000, false, 30, 3000},
      {"never below 30", kIndexQB, 10, 0, 40, 3000, false, 30, 2989},
      // The floor of the first quarter: 97 x 30.
      {"the quarter's floor", kIndexQB, 1, 0, 2920, 2920, false, 2920 - 12 - 18 - 23, 2910},
  };
  // When a play carries several flags, the touchdown's divisor decides: the scoring returner wears
  // 1500 / 20 = 75, the one who does not score only 18. The floor holds the maximum alone. In the
  // last case 2970 / 230 = 12 would take it to 2908, so it stops at 2910, while the energy still
  // pays the full 12 and ends at 2867.
  for (const Case& c : cases) {
    // Id 0 means nobody stands there. With all records emptied and one filled again, the slot
    // under test is charged for exactly one man's play.
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < kOnField; ++i) g.personnel[t].records[i].id = 0;
    OnFieldRecord& r = g.personnel[0].records[0];
    r.id = g.rosters[0].slots[0].id;
    r.slot = 0;
    r.ratings[kEndurance] = (uint8_t)c.endurance;
    r.statFlags = c.flags;
    // Cleared because a running quarterback is charged by a much larger scale than the 24 these
    // cases expect.
    r.runningQuarterback = 0;
    sim::RosterSlot& s = g.rosters[0].slots[0];
    s.positionIndex = c.index;
    s.energy = (int16_t)c.energy;
    s.maxEnergy = (int16_t)c.maxEnergy;
    SetSideController(0, c.computer ? kControllerComputer : kControllerKeyboard1);
    UpdateFatigue(g, 1);
    EXPECT_EQ(s.energy, c.wantEnergy) << c.what;
    EXPECT_EQ(s.maxEnergy, c.wantMax) << c.what;
  }
}

// Heat is added on top of the position's own cost, so even a kicker, who otherwise pays nothing,
// drops by 15. A quarterback who ran is charged with scale 450 in place of 24: at endurance 50
// that is 225 instead of 12, before the heat.
TEST_F(Fatigue, HeatRunningQuarterbacksAndLaterQuarters) {
  setup.weather.temperature = 90;  // heat factor 15
  Start();
  for (int t = 0; t < 2; ++t)
    for (int i = 1; i < kOnField; ++i) g.personnel[t].records[i].id = 0;
  OnFieldRecord& r = Record(0, 0, 50);
  r.statFlags = 0;
  sim::RosterSlot& s = SlotOf(0, 0);
  s.positionIndex = kIndexK;
  UpdateFatigue(g, 1);
  EXPECT_EQ(s.energy, 3000 - 15);  // a kicker loses only the heat
  s.positionIndex = kIndexQB;
  s.energy = s.maxEnergy = 3000;
  r.runningQuarterback = 1;
  UpdateFatigue(g, 1);
  // m = 3000 - 1500 / 230 = 2994; - 18 - (450 x 50 / 100 + 15).
  EXPECT_EQ(s.energy, 2994 - 18 - 240);
  // The fourth quarter's floor, also in overtime: 81 x 30.
  for (int q : {3, 6}) {
    // Quarter 3 is the fourth and 6 is deep in overtime; both must use the last floor. Endurance 1
    // wears 12, which would leave 2428, so the floor of 2430 has to step in.
    g.situation.quarter = (uint8_t)q;
    r.runningQuarterback = 0;
    s.energy = s.maxEnergy = 2440;
    r.ratings[kEndurance] = 1;
    UpdateFatigue(g, 1);
    EXPECT_EQ(s.maxEnergy, 2430) << q;
    EXPECT_GE(s.energy, 30);
  }
}

// A man who did not play gains his position's recovery once per step, up to his own maximum and
// not up to 3000. The tired mark has a gap between its two limits, so a man near one of them does
// not switch back and forth from play to play.
TEST_F(Fatigue, RecoveryTiredFlagsAndHalfTime) {
  Start();
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < kOnField; ++i) g.personnel[t].records[i].id = 0;  // nobody played
  sim::RosterSlot& bench = g.rosters[1].slots[30];
  bench.positionIndex = kIndexLB;
  bench.energy = 2000;
  bench.maxEnergy = 2700;
  UpdateFatigue(g, 8);
  EXPECT_EQ(bench.energy, 2000 + 8 * 72);
  // Twenty steps of 72 would add 1440 to 2576; the maximum of 2700 cuts that short.
  UpdateFatigue(g, 20);
  EXPECT_EQ(bench.energy, 2700);  // up to the maximum
  // Tired at the out percentage (75), rested again at the back-in one (90).
  const struct {
    int16_t energy;
    int16_t tiredBefore, tiredAfter;
  } flags[] = {{2280, 0, 0}, {2250, 0, 1}, {2280, 1, 1}, {2669, 1, 1}, {2700, 1, 0}};
  for (auto f : flags) {
    // Energy and maximum are set equal so that the recovery of this step cannot move the energy
    // away from the value being tried. In percent, 2250 is 75 and sets the mark, 2700 is 90 and
    // clears it, and 2280 at 76 keeps whatever mark was there.
    bench.energy = bench.maxEnergy = f.energy;
    bench.tired = f.tiredBefore;
    UpdateFatigue(g, 1);
    EXPECT_EQ(bench.tired, f.tiredAfter) << f.energy;
  }
  // Half time raises the maximum only, never above 3000.
  bench.energy = 1000;
  bench.maxEnergy = 2000;
  g.rosters[1].slots[0].positionIndex = kIndexQB;
  g.rosters[1].slots[0].maxEnergy = 2950;
  HalfTimeRecovery(g);
  // The linebacker's half-time recovery is 5 percent, which is 150 units, and goes to the maximum.
  // His energy stays at 1000 and has to climb by the ordinary steps.
  EXPECT_EQ(bench.maxEnergy, 2000 + 5 * 30);
  EXPECT_EQ(bench.energy, 1000);
  EXPECT_EQ(g.rosters[1].slots[0].maxEnergy, 3000);
  // Without the Fatigue rule nothing moves.
  g.setup.groundRules &= (uint8_t)~kRuleFatigue;
  // With the rule on, these 20 steps would lift the energy from 1000 to the maximum of 2150.
  UpdateFatigue(g, 20);
  HalfTimeRecovery(g);
  EXPECT_EQ(bench.energy, 1000);
  EXPECT_EQ(bench.maxEnergy, 2150);
}

// Switching a rule off in mid-game must not lose what the players have been through. The first
// call with reset puts energy, maximum, tired mark and injury minutes aside and shows everybody
// fresh; the call without reset brings them back.
TEST_F(Fatigue, SwitchingTheRulesKeepsTheStateAside) {
  Start();
  g.rosters[0].slots[4].energy = 1111;
  g.rosters[0].slots[4].maxEnergy = 2222;
  g.rosters[0].slots[4].tired = 1;
  g.rosters[1].slots[7].injuryMinutes = 44;
  // Switched off: everybody fresh and healthy, the game's state kept.
  InitFatigue(g, true, false);
  InitInjuryTimes(g, true, false);
  EXPECT_EQ(g.rosters[0].slots[4].energy, 3000);
  EXPECT_EQ(g.rosters[0].slots[4].tired, 0);
  EXPECT_EQ(g.rosters[1].slots[7].injuryMinutes, 0);
  // A change made while the rule is off is dropped: the kept 1111 returns, not 2999.
  g.rosters[0].slots[4].energy = 2999;
  // Switched on: the kept state comes back.
  InitFatigue(g, false, false);
  InitInjuryTimes(g, false, false);
  EXPECT_EQ(g.rosters[0].slots[4].energy, 1111);
  EXPECT_EQ(g.rosters[0].slots[4].maxEnergy, 2222);
  EXPECT_EQ(g.rosters[0].slots[4].tired, 1);
  EXPECT_EQ(g.rosters[1].slots[7].injuryMinutes, 44);
  // Switched on without an earlier switch-off: fresh.
  Start();
  // Nothing has been put aside since this Start, so switching on has nothing to bring back. It
  // must make everybody fresh rather than keep the values now in the slots or restore those of the
  // earlier game.
  g.rosters[0].slots[4].energy = 1111;
  g.rosters[1].slots[7].injuryMinutes = 44;
  InitFatigue(g, false, false);
  InitInjuryTimes(g, false, false);
  EXPECT_EQ(g.rosters[0].slots[4].energy, 3000);
  EXPECT_EQ(g.rosters[1].slots[7].injuryMinutes, 0);
}

// Minutes do not rise steadily with the roll: 25 gives 38 but 26 gives only 11. From 156 up the
// cases lose a flat 85, so 240 gives 155. The sentence goes by the minutes and not by the roll: 24
// is still shaken up, 25 might return, and 155 is the first that sends him to the locker room.
TEST_F(Fatigue, RollsToMinutes) {
  const struct {
    int16_t roll, minutes;
    const char* sentence;
  } cases[] = {{1, 1, "shaken up"},        {16, 24, "shaken up"},      {17, 25, "might return"},
               {20, 30, "might return"},   {25, 38, "might return"},   {26, 11, "shaken up"},
               {100, 45, "might return"},  {155, 70, "might return"},  {156, 71, "might return"},
               {200, 115, "might return"}, {239, 154, "might return"}, {240, 155, "locker room"},
               {1275, 1190, "locker room"}, {9999, 9999, "locker room"}};
  for (auto c : cases) {
    EXPECT_EQ(InjuryMinutesOfRoll(c.roll), c.minutes) << c.roll;
    std::string s = InjurySentence(c.minutes);
    EXPECT_NE(s.find(c.sentence), std::string::npos) << c.roll;
    // Every sentence closes with the control character 5 and a blank, the game's sentence end, so
    // that more text can follow it.
    EXPECT_EQ(s.substr(s.size() - 2), "\x05 ");
  }
}

TEST_F(Fatigue, InjuryRollsFollowTheDurationTable) {
  Start();
  BarePlayer p;
  p.ratings[kEndurance] = 40;
  // The range of the first draw grows with endurance by 35 a point: 1000 + 35 x 40 = 2400. Only
  // the top five values put a man out for the game, so a higher endurance makes that rarer.
  const int n = 1000 + 35 * 40;
  int outForGame = 0, low = 0, high = 0;
  for (int seed = 0; seed < 4000; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    // A copy of the generator draws the same number the roll is about to draw without using it up,
    // so the test knows which branch to expect.
    RandomGenerator peek = SimulationRandom;
    const int b = peek.Random(n);
    const int16_t r = RollInjuryMinutes(g, p);
    if (b >= n - 5) {
      EXPECT_EQ(r, 9999) << seed;
      ++outForGame;
      continue;
    }
    // Whole percent, rounded down: a draw of 407 of 2400 is still 16 and gives the shortest roll,
    // while 408 is 17 and goes to the table.
    const int pct = 100 * b / n;
    if (pct <= 16) {
      EXPECT_EQ(r, 1) << seed;
      ++low;
      continue;
    }
    // Finds the first row whose percent reaches the draw. The roll lies between the minutes of the
    // row before and those of this row, each plus one, and never exceeds 1275.
    int k = 1;
    while (kInjuryDurations[k].percent < pct) ++k;
    EXPECT_GE(r, kInjuryDurations[k - 1].minutes + 1) << seed;
    EXPECT_LE(r, std::min<int>(kInjuryDurations[k].minutes + 1, 1275)) << seed;
    ++high;
  }
  EXPECT_GT(outForGame, 0);
  EXPECT_GT(low, 0);
  EXPECT_GT(high, 0);
  // After a serious injury in this half, any roll above 25 is 12.
  g.fatigue.seriousInjury[0] = true;
  for (int seed = 0; seed < 500; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    // The replacement value 12 is itself below the limit, so 25 bounds both the untouched low
    // rolls and the replaced ones.
    EXPECT_LE(RollInjuryMinutes(g, p), 25) << seed;
  }
  // Quarter 2 selects the mark at index 1, which is still clear, so long rolls must turn up again.
  g.situation.quarter = 2;  // the second half has its own mark
  bool above = false;
  for (int seed = 0; seed < 500 && !above; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    above = RollInjuryMinutes(g, p) > 25;
  }
  EXPECT_TRUE(above);
}

// One draw from 0 to 99 decides whether the play hurts anybody. In this heat and on turf the
// chance is 6 in 100, and 26 when the quarterback ran: a draw of 5 hurts somebody in the first
// case and 6 does not.
TEST_F(Fatigue, TheInjuryChance) {
  setup.weather.temperature = 90;
  setup.weather.surface = kSurfaceTurf;
  Start();
  BarePlayer players[2];
  players[0].team = 0;
  players[0].formationSlot = 0;  // the quarterback
  players[0].positionCode = kCodeQB;
  players[0].offence = true;
  players[1].team = 1;
  players[1].formationSlot = 9;
  players[1].positionCode = (uint32_t)g.personnel[1].records[9].positionCode;
  g.play.players[0] = &players[0];
  g.play.players[1] = &players[1];
  g.play.playerCount = 2;
  for (bool runningQuarterback : {false, true}) {
    const int chance = runningQuarterback ? 26 : 6;
    bool hurt[2] = {}, spared[2] = {};
    for (int seed = 0; seed < 3000; ++seed) {
      // InjuryCheck writes into the records, so marks left by the previous seed would spoil the
      // count of hurt men.
      for (int t = 0; t < 2; ++t)
        for (OnFieldRecord& r : g.personnel[t].records) r.injuryMinutes = r.runningQuarterback = 0;
      g.play.injury = false;
      players[0].hitWeight = runningQuarterback ? 2 : 0;
      players[1].hitWeight = 3;
      // In the running case the quarterback is the man his side controls and has gained yards. The
      // check then raises his hit weight from 2 to 5 and marks his record, which UpdateFatigue
      // later charges for.
      g.sides[0].controlled = runningQuarterback ? &players[0] : nullptr;
      g.personnel[0].records[0].yards = 3;
      SimulationRandom.Seed((uint16_t)seed);
      RandomGenerator peek = SimulationRandom;
      const int r = peek.Random(100);
      InjuryCheck(g);
      EXPECT_EQ(g.play.injury, r < chance) << seed;
      // Notes that the last draw that hurts and the first that spares both came up; without them
      // the seeds could pass while missing the exact limit.
      if (r == chance - 1) hurt[0] = true;
      if (r == chance) spared[0] = true;
      if (runningQuarterback) {
        EXPECT_EQ(players[0].hitWeight, 5);
        EXPECT_EQ(g.personnel[0].records[0].runningQuarterback, 1);
      }
      if (g.play.injury) {
        hurt[1] = true;
        // The formation slot is the index of the man's record, hence records 0 and 9. One play
        // hurts one man, never both.
        const int hurtCount = (g.personnel[0].records[0].injuryMinutes != 0) + (g.personnel[1].records[9].injuryMinutes != 0);
        EXPECT_EQ(hurtCount, 1);
      } else {
        spared[1] = true;
      }
    }
    EXPECT_TRUE(hurt[0] && spared[0] && hurt[1] && spared[1]) << runningQuarterback;
  }
  // Not on a try, not in practice, not without the rule: no draw at all.
  for (int what = 0; what < 3; ++what) {
    // Each pass breaks a single condition and leaves the other two fulfilled. The draw count
    // matters as well as the result, since an extra draw would shift every later random event of
    // the game.
    g.play.tryPlay = what == 0;
    g.setup.mode = what == 1 ? kModePractice : kModeExhibition;
    g.setup.groundRules = what == 2 ? (uint8_t)(kAllGroundRules & ~kRuleInjuries) : kAllGroundRules;
    const uint16_t before = SimulationRandom.DrawCount();
    InjuryCheck(g);
    EXPECT_EQ(SimulationRandom.DrawCount(), before) << what;
  }
}

// Follows one injury all the way: from the hit into the record and the summary, from there into
// the roster slot, then down with the minutes until the man is reported back.
TEST_F(Fatigue, AnInjuryIsRecordedAndHeals) {
  setup.weather.temperature = 30;  // + 3
  Start();
  BarePlayer hurt;
  hurt.team = 1;
  hurt.formationSlot = 4;
  hurt.positionCode = (uint32_t)g.personnel[1].records[4].positionCode;
  hurt.jersey = 7;
  hurt.hitWeight = 4;
  g.play.players[0] = &hurt;
  g.play.playerCount = 1;
  int seed = 0;
  for (;; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    ClearSummaryLines(g);
    g.personnel[1].records[4].injuryMinutes = 0;
    InjuryCheck(g);
    // Looks for an injury below 155 minutes, because a longer one would also set the serious mark
    // of the half, which has to stay clear here.
    if (g.play.injury && g.personnel[1].records[4].injuryMinutes < 155) break;
    ASSERT_LT(seed, 5000);
  }
  const int16_t minutes = g.personnel[1].records[4].injuryMinutes;
  ASSERT_EQ(SummaryLines(g).size(), 1u);
  // Team and place are written as letters counted from a: team 1 is b and formation slot 4 is e.
  EXPECT_EQ(SummaryLines(g)[0].substr(0, 3), "$be") << "his team and his place in the line-up";
  EXPECT_EQ(g.play.injuryLine.find(g.personnel[1].records[4].firstName), 0u);
  EXPECT_FALSE(g.fatigue.seriousInjury[0]);
  // Into the roster between plays; back once the minutes have run.
  sim::RosterSlot& slot = g.rosters[1].slots[g.personnel[1].records[4].slot];
  RecordPlayInjuries(g, 1);
  EXPECT_EQ(slot.injuryMinutes, minutes);
  // Taken off the field first, so that the refusal to substitute him comes from his injury and not
  // from his already playing.
  g.personnel[1].records[4].id = 0;  // off the field
  EXPECT_FALSE(g.rosters[1].CanSubstitute(g.personnel[1].records[4].slot));
  // Guarded because 0 does not mean no time here: it tells UpdateInjuryTimes to take the minutes
  // from the game clock, as the call further down does.
  if (minutes > 1) UpdateInjuryTimes(g, minutes - 1);
  EXPECT_EQ(slot.injuryMinutes, 1);
  EXPECT_EQ(slot.reportFlags, 0);
  // The game clock's minutes: 130 seconds are two minutes.
  g.situation.gameClock.Set(900);
  g.situation.gameClock.Run();
  // Seven ticks make a second, so this moves the running clock by 130 seconds. Two whole minutes
  // come off the one that is left, and the slot must stop at 0.
  GameTickCounter = (uint16_t)(GameTickCounter + 7 * 130);
  UpdateInjuryTimes(g, 0);
  EXPECT_EQ(slot.injuryMinutes, 0);
  EXPECT_EQ(slot.reportFlags, kReportBack);
  const char* report = g.rosters[1].StreakReport(false);
  ASSERT_NE(report, nullptr);
  EXPECT_NE(std::string(report).find(" is available"), std::string::npos);
  // Out for the game is never counted down.
  slot.injuryMinutes = 9999;
  UpdateInjuryTimes(g, 999);
  EXPECT_EQ(slot.injuryMinutes, 9999);
}

// A man whose group has no substitute is passed over, since hurting him would leave his side
// unable to fill the position. He is the only one who was hit, so no seed may produce an injury.
TEST_F(Fatigue, AGroupThatCannotSpareAPlayer) {
  Start();
  BarePlayer kicker;
  kicker.team = 0;
  kicker.formationSlot = 0;
  kicker.positionCode = kCodeK;  // a lone kicker: the roster has fewer than two
  kicker.hitWeight = 4;
  g.play.players[0] = &kicker;
  g.play.playerCount = 1;
  ASSERT_TRUE(g.rosters[0].NoSubstitute(2048));
  for (int seed = 0; seed < 300; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    InjuryCheck(g);
    EXPECT_FALSE(g.play.injury) << seed;
  }
}

TEST_F(Fatigue, StreaksRiseAndFall) {
  Start();
  TeamRoster& r = g.rosters[0];
  const int a = g.personnel[0].records[0].id, b = g.personnel[0].records[1].id, c = g.personnel[0].records[2].id;
  // An entry is id, boost and step. The boost moves by its step on each play as far as 20 or -20,
  // stands there for one more play while the step turns round, and then runs back.
  r.streaks[0] = {(int16_t)a, 4, 4};
  r.streaks[1] = {(int16_t)b, -4, -4};
  r.streaks[2] = {(int16_t)c, 20, 4};
  std::vector<int> hot = {4}, cold = {-4};
  for (int play = 0; play < 9; ++play) {
    UpdateStreaks(g);
    hot.push_back(r.streaks[0].boost);
    cold.push_back(r.streaks[1].boost);
    if (play == 0) {
      EXPECT_EQ(r.streaks[2].boost, 20);
    }
  }
  EXPECT_EQ(hot, (std::vector<int>{4, 8, 12, 16, 20, 20, 16, 12, 8, 4}));
  EXPECT_EQ(cold, (std::vector<int>{-4, -8, -12, -16, -20, -20, -16, -12, -8, -4}));
  r.slots[g.personnel[0].records[0].slot].reportFlags = kReportHot;
  // The tenth update takes the boost from 4 to 0. That frees the entry and takes the hot mark off
  // the roster slot with it.
  UpdateStreaks(g);
  EXPECT_EQ(r.streaks[0].id, 0);  // ended
  EXPECT_EQ(r.slots[g.personnel[0].records[0].slot].reportFlags, 0);
  // Ratings with a streak: boost added, kept within 0..99.
  OnFieldRecord& rec = g.personnel[0].records[3];
  rec.baseRatings[kSpeed] = 95;
  r.slots[rec.slot].energy = 3000;
  // Energy is full, so only the streak moves the rating: 95 + 20 stops at 99, and 10 - 20 stops at
  // 0 further down. The steps run against the boosts on purpose, as StreakOf must go by the sign
  // of the boost.
  r.streaks[0] = {rec.id, 20, -4};
  r.ApplyEnergyToRatings(&rec);
  EXPECT_EQ(rec.ratings[kSpeed], 99);
  EXPECT_EQ(r.StreakOf(rec), 1);
  rec.baseRatings[kSpeed] = 10;
  r.streaks[0] = {rec.id, -20, 4};
  r.ApplyEnergyToRatings(&rec);
  EXPECT_EQ(rec.ratings[kSpeed], 0);
  EXPECT_EQ(r.StreakOf(rec), -1);
}

TEST_F(Fatigue, AStreakStarts) {
  Start();
  // Find a seed whose draws start a streak for team 1: Chance(5), then the
  // starting record and the hot-or-cold draw.
  bool started = false;
  for (int seed = 0; seed < 2000 && !started; ++seed) {
    // Entries are emptied for each seed, so any id found afterwards was started by this one call
    // and must still carry its first boost of 4 or -4.
    for (TeamRoster& r : g.rosters)
      for (StreakEntry& e : r.streaks) e = StreakEntry();
    SimulationRandom.Seed((uint16_t)seed);
    UpdateStreaks(g);
    for (int t = 0; t < 2; ++t)
      for (const StreakEntry& e : g.rosters[t].streaks)
        if (e.id) {
          started = true;
          EXPECT_EQ(e.boost, e.step);
          EXPECT_TRUE(e.boost == 4 || e.boost == -4);
          const int slot = g.rosters[t].SlotOf(e.id);
          EXPECT_EQ(g.rosters[t].slots[slot].reportFlags, e.boost > 0 ? kReportHot : kReportCold);
          const int32_t group = g.rosters[t].slots[slot].positionCode & kGroupMask;
          EXPECT_TRUE(group != 16 && group != 256);  // never a lineman
          EXPECT_EQ(g.rosters[t].slots[slot].injuryMinutes, 0);
        }
  }
  EXPECT_TRUE(started);
}

// At half energy a speed of 80 becomes 40, while discipline is not scaled at all. Endurance is not
// scaled either, but team 0 gives up 5 points of it, never going below 0: 100 becomes 95 and 3
// becomes 0.
TEST_F(Fatigue, EnergyIntoRatings) {
  Start();
  for (int t = 0; t < 2; ++t) {
    OnFieldRecord& rec = g.personnel[t].records[5];
    rec.baseRatings[kEndurance] = 100;
    rec.baseRatings[kSpeed] = 80;
    rec.baseRatings[kDiscipline] = 33;
    g.rosters[t].slots[rec.slot].energy = 1500;
    for (StreakEntry& e : g.rosters[t].streaks) e = StreakEntry();
    g.rosters[t].ApplyEnergyToRatings(&rec);
    EXPECT_EQ(rec.ratings[kEndurance], t == 0 ? 95 : 100);
    EXPECT_EQ(rec.ratings[kSpeed], 40);
    EXPECT_EQ(rec.ratings[kDiscipline], 33);
    EXPECT_EQ(rec.energyLevel, 50);
    EXPECT_EQ(g.rosters[t].EnergyPercent(rec), 50);
    rec.baseRatings[kEndurance] = 3;
    g.rosters[t].ApplyEnergyToRatings(&rec);
    EXPECT_EQ(rec.ratings[kEndurance], t == 0 ? 0 : 3);
  }
}

// Each play adds one gainer, and the leader is the man with the most yards over the entries.
// Record 2 reaches 5 + 4 = 9 and ties with record 6, and the tie stays with the one met first.
TEST_F(Fatigue, RecentGainers) {
  Start();
  TeamRoster& r = g.rosters[0];
  for (OnFieldRecord& rec : g.personnel[0].records) rec.yards = 0;
  EXPECT_EQ(r.LeadingGainerIndex(), -1);
  // Plays: record 2 gains 5, record 6 gains 9, record 2 gains 4, record 7 -3.
  const struct {
    int index;
    int16_t yards;
  } plays[] = {{2, 5}, {6, 9}, {2, 4}, {7, -3}};
  for (auto p : plays) {
    for (OnFieldRecord& rec : g.personnel[0].records) rec.yards = 0;
    g.personnel[0].records[p.index].yards = p.yards;
    r.UpdateGainers();
  }
  EXPECT_EQ(r.LeadingGainerIndex(), 2);  // 9 against 9: the first seen
  // A play without yards clears the oldest entry it passes.
  for (OnFieldRecord& rec : g.personnel[0].records) rec.yards = 0;
  g.personnel[0].records[6].yards = 1;
  r.UpdateGainers();
  EXPECT_EQ(r.LeadingGainerIndex(), 6);
  // Nobody of the entries on the field now.
  for (int i : {2, 6, 7}) g.personnel[0].records[i].id = 0;
  // Only men now on the field can lead, so clearing the three ids leaves no leader although
  // entries remain.
  EXPECT_EQ(r.LeadingGainerIndex(), -1);
  // The first with yards, or a later one with strictly more.
  Start();
  for (OnFieldRecord& rec : g.personnel[0].records) rec.yards = 0;
  g.personnel[0].records[1].yards = -2;
  g.personnel[0].records[3].yards = -1;
  g.personnel[0].records[4].yards = -1;
  g.rosters[0].UpdateGainers();
  // The search takes record 1 with -2 first, then record 3 with -1; record 4 only equals that and
  // does not replace it. A loss counts as yards here, only 0 does not.
  EXPECT_EQ(g.rosters[0].gainers[1].id, g.personnel[0].records[3].id);
  EXPECT_EQ(g.rosters[0].gainers[1].yards, -1);
}

TEST_F(Fatigue, FieldConditionsAndDerivedStrengths) {
  Start();
  BarePlayer p;
  p.ratings[kAgility] = 50;
  p.ratings[kSpeed] = 80;
  p.ratings[kAcceleration] = 70;
  p.startSpeed = 80;
  g.sides[0].onField = true;
  g.sides[0].players[0] = &p;
  const struct {
    uint8_t surface;
    int turn;
  } surfaces[] = {{0, 64}, {1, 56}, {2, 56}, {3, 72}};
  for (auto s : surfaces) {
    g.setup.weather.surface = s.surface;
    ApplyFieldCondition(g);
    EXPECT_EQ(g.movement.turn, s.turn);
    EXPECT_EQ(g.movement.speed, 90);
    // Half the base is given to everybody and agility earns a share of the other half: with a base
    // of 64 and agility 50 that is 32 + 16 = 48.
    EXPECT_EQ(p.turnRate, s.turn / 2 + 50 * (s.turn / 2) / 100);
  }
  EXPECT_EQ(p.topSpeed, 45 + 80 * 45 / 100);
  // With speed 80 the top speed is 45 + 36 = 81. Acceleration 70 gives the divisor 30 x 9 / 100 +
  // 1 = 3, so he gains 27.
  EXPECT_EQ(p.acceleration, p.topSpeed / ((100 - 70) * 9 / 100 + 1));
  EXPECT_EQ(p.baseAcceleration, p.acceleration);
  g.setup.weather.surface = 4;
  EXPECT_THROW(ApplyFieldCondition(g), AssertFailure);
  // Slowing a tired carrier: at most 20 percent, only when slower.
  g.setup.weather.surface = 0;
  ApplyFieldCondition(g);
  // The 50 percent asked for is cut to 20, so 80 falls to 64 and the top speed to 45 + 28 = 73.
  p.Slow(50, g.movement);
  EXPECT_EQ(p.ratings[kSpeed], 64);
  EXPECT_EQ(p.topSpeed, 45 + 64 * 45 / 100);
  // The cut is taken from startSpeed, not from the present speed: 5 percent off 80 is 76, faster
  // than the 64 he already has, so nothing changes. Repeated calls therefore do not add up.
  p.Slow(5, g.movement);
  EXPECT_EQ(p.ratings[kSpeed], 64);
  p.Slow(-3, g.movement);
  EXPECT_EQ(p.ratings[kSpeed], 64);

  const struct {
    uint32_t code;
    int strength, hands;
    int block, blockNoDrive, catchHands, mass;
  } strengths[] = {{16, 90, 50, 100, 100, 45, 90},  {17, 50, 50, 70, 65, 45, 50}, {18, 50, 50, 67, 65, 45, 50},
                   {32, 10, 98, 0, 0, 100, 5},      {65, 50, 50, 62, 62, 57, 25}, {66, 50, 3, 58, 58, 10, 25},
                   {128, 50, 95, 55, 55, 100, 25},  {129, 50, 50, 65, 60, 60, 25}, {512, 1, 50, 1, 1, 53, 1},
                   {1025, 60, 50, 60, 60, 57, 30},  {2048, 40, 2, 40, 40, 0, 20},  {257, 80, 50, 80, 80, 45, 80}};
  // Only codes 17, 18 and 129 block differently with and without the drive. Results stay within 0
  // and 100: strength 90 under code 16 stops at 100, and hands 2 under code 2048 stop at 0. Mass
  // is half the strength, the full strength for codes 16 and 257, and still 1 for a strength of 1.
  for (auto s : strengths) {
    BarePlayer q;
    q.positionCode = s.code;
    q.ratings[kStrength] = (uint8_t)s.strength;
    q.ratings[kHands] = (uint8_t)s.hands;
    EXPECT_EQ(q.BlockStrength(true), s.block) << s.code;
    EXPECT_EQ(q.BlockStrength(false), s.blockNoDrive) << s.code;
    EXPECT_EQ(q.CatchHands(), s.catchHands) << s.code;
    EXPECT_EQ(q.Mass(), s.mass) << s.code;
  }
}

// An unattended game is silent whatever its options say. The crowd needs three things at once: its
// own option, the effects option, and the permission given by AllowCrowdSound, which takes effect
// at once.
TEST_F(Fatigue, SoundOptionsAndSettings) {
  setup.mode = kModeUnattended;
  Start();
  ApplySoundOptions(g);
  EXPECT_FALSE(presentation.effectsOn);
  g.setup.mode = kModeExhibition;
  g.setup.soundOptions = kSoundEffects | kSoundCrowd;
  ApplySoundOptions(g);
  EXPECT_TRUE(presentation.effectsOn);
  EXPECT_FALSE(presentation.crowdOn);  // not allowed before play begins
  AllowCrowdSound(g);
  EXPECT_TRUE(presentation.crowdOn);
  g.setup.soundOptions = kSoundCrowd;
  ApplySoundOptions(g);
  EXPECT_FALSE(presentation.effectsOn);
  EXPECT_FALSE(presentation.crowdOn);
  // The arcade level a side plays with: its own for a person, 0 for the
  // computer.
  g.setup.team[0].arcade = 2;
  g.setup.team[1].arcade = 1;
  SetSideController(1, kControllerComputer);
  ReapplyGameSettings(g);
  EXPECT_EQ(g.sides[0].arcade, 2);
  EXPECT_EQ(g.sides[1].arcade, 0);
}

// The palette is compared as a whole, 256 colours of three bytes. Changing the surface alone does
// nothing; it is ReapplyGameSettings that rebuilds the colours, and only for a game somebody
// watches.
TEST_F(Fatigue, TheFieldPaletteIsRebuiltWhenTheGameIsShown) {
  Start();
  FieldLook& look = CurrentFieldLook();
  look.shown = true;
  look.surface = kSurfaceGrass;
  ReapplyGameSettings(g);
  const std::vector<uint8_t> grass(FieldPalette(), FieldPalette() + 768);
  // Nobody sees an unattended game: its palette is left alone.
  look.surface = kSurfaceSnow;
  g.setup.mode = kModeUnattended;
  ReapplyGameSettings(g);
  EXPECT_EQ(std::vector<uint8_t>(FieldPalette(), FieldPalette() + 768), grass);
  g.setup.mode = kModeExhibition;
  ReapplyGameSettings(g);
  EXPECT_NE(std::vector<uint8_t>(FieldPalette(), FieldPalette() + 768), grass);
  // The look is shared by the whole program, so it is put back to its defaults for the tests that
  // follow.
  look = FieldLook();
}

// Checks that the single call made between plays reaches all its parts: the injury gets from the
// record to the slot, the play costs energy, and the 12 yards are entered for the gainer.
TEST_F(Fatigue, ThePlayerStatusBetweenPlays) {
  Start();
  // The play's injury of record 3 of team 0 goes into its slot; fatigue and
  // gainers follow.
  g.personnel[0].records[3].injuryMinutes = 40;
  g.personnel[0].records[6].yards = 12;
  const int16_t before = g.rosters[0].slots[g.personnel[0].records[6].slot].energy;
  UpdatePlayerStatus(g);
  EXPECT_EQ(g.rosters[0].slots[g.personnel[0].records[3].slot].injuryMinutes, 40);
  EXPECT_LT(g.rosters[0].slots[g.personnel[0].records[6].slot].energy, before);
  EXPECT_EQ(g.rosters[0].gainers[1].id, g.personnel[0].records[6].id);
  EXPECT_EQ(g.rosters[0].gainers[1].yards, 12);
}

}  // namespace
