/*
 * Drives the penalty code through a hand-placed field: fouls are picked or spotted, a flag is
 * thrown into g.penalty, AssessPenalty decides accept or decline, and EnforcePenalty rewrites the
 * game situation, statistics and summary lines. Two situations matter throughout: the copy taken
 * at the snap, from which a penalty is measured, and g.situation, which the tests then change to
 * stand for the play's result. Positions are in units of 90 to the yard, with midfield at 0 and
 * goal lines at 4500 either way; downs and quarters count from zero. ResetPenalties must come
 * between two flags that are meant to be independent. The later tests replace the frame services
 * to record the referee's box and to stand in for a linked machine.
 */
#include "penalties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game_driver.h"
#include "play_events.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "summary.h"
#include "test_field.h"

namespace sim {
namespace {

// Fixture with a quarterback and a guard for team 0 and a cornerback for team 1, the ball live,
// first down at midfield. The tests write straight into g, so what they expect depends on the
// state left by SetUp and on what Snap copied.
class Penalties : public HandPlacedField {
 protected:
  // Some tests call this again by hand to start a fresh play in the same test, so it has to undo
  // whatever a play can leave behind: situation, play state, line-up, statistics and summary
  // lines.
  void SetUp() override {
    Clear();
    g.situation = GameSituation(&g.setup);
    g.play = PlayState();
    g.lineUp = PlaySetupState();
    g.selectFlags = GameDriver::PlaySelectFlags();
    // Freeing the buffers before ensuring them gives new ones, so counts from an earlier play in
    // the same test don't carry over into the next expectations.
    g.stats.FreeStatBuffers();
    g.stats.EnsureStatBuffers();
    ClearSummaryLines(g);
    HandPlacedField::SetUp();
    std::strcpy(g.setup.team[0].name, "Hawks");
    std::strcpy(g.setup.team[1].name, "Otters");
    qb = &Add(0, 0, -300);
    qb->positionCode = kCodeQB;
    guard = &Add(0, 100, -50);
    guard->positionCode = kCodeG;
    corner = &Add(1, 0, 400);
    corner->positionCode = kCodeCB;
    g.situation.quarter = 0;
    g.situation.down = 0;
    g.situation.seriesStart = 0;
    g.situation.gameClock.Set(600);
    for (int t = 0; t < 2; ++t) g.situation.Team(t).timeouts = 3;
    g.play.live = true;
    g.plans[1].fieldGoalBand = 30;  // team 0 kicks from 30 yards past midfield
    // Comes last because the reset also draws the team that may commit a random foul, and that
    // draw reads the down set above.
    ResetPenalties(g);
  }
  // The snap at the ball spot and series start given, first down.
  void Snap(int16_t spot, int down = 0, int16_t series = kKeep) {
    // Writes the situation first and copies it last. Changes a test makes to g.situation
    // afterwards are the play's result and leave snap as it was, which is how a penalty can
    // restore the old spot and down.
    g.situation.ballSpot = spot;
    g.situation.seriesStart = series == kKeep ? spot : series;
    g.situation.down = (uint8_t)down;
    snap.CopyFrom(g.situation);
  }
  // Marks an omitted series start, which then equals the ball spot. It is the lowest 16-bit value,
  // far outside the field's 4500 units either way, so it can't collide with a real spot.
  static constexpr int16_t kKeep = -32768;

  PLAYER* qb = nullptr;
  PLAYER* guard = nullptr;
  PLAYER* corner = nullptr;
  GameSituation snap{&g.setup};
};

TEST_F(Penalties, EveryCodeOfTheTable) {
  struct Row {
    int32_t code;
    const char* name;
    int yards;
    int extra;
    uint32_t bit;
    const char* clip;
    int voice0, voice1;
  };
  // Yards of -1 mean the spot of the foul, not a loss of a yard, while the two fouls with 0 yards
  // cost only the down. The extra column is the table's default; enforcement can override it, as
  // it does for a personal foul by the offence.
  const Row rows[] = {
      {257, "Defensive holding", 5, 2, 0x02, "Xholding.flc", 130, 118},
      {258, "Delay of game", 5, 0, 0x08, "Xdelay.flc", 119, 0},
      {259, "Encroachment", 5, 0, 0x80, "Xencroch.flc", 120, 0},
      {260, "False start", 5, 0, 0x20, "Xfalsest.flc", 121, 0},
      {261, "Illegal formation", 5, 0, 0x10, "Xprobe.flc", 131, 0},
      {262, "Illegal motion", 5, 0, 0x40, "Xilmotin.flc", 132, 0},
      {263, "Offsides", 5, 0, 0x100, "Xoffside.flc", 140, 0},
      {264, "Offensive pass interference", 10, 0, 0x800, "Xintrfer.flc", 135, 139},
      {265, "Ineligible receiver downfield", 5, 0, 0x2000, "Xinellig.flc", 133, 0},
      {266, "Offensive holding", 10, 0, 0x04, "Xholding.flc", 130, 139},
      {267, "Fair catch interference", 15, 2, 0x200, "Xintrfer.flc", 135, 0},
      {268, "Forward pass beyond line", 5, 1, 0x4000, "Xillpass.flc", 0, 0},
      {269, "More than one forward pass", 0, 1, 0x8000, "Xillpass.flc", 0, 0},
      {270, "Defensive pass interference", -1, 2, 0x1000, "Xintrfer.flc", 135, 118},
      {271, "Intentional grounding", 10, 1, 0x20000, "Xground.flc", 128, 0},
      {272, "Personal foul", 15, 2, 0x40000, "Xpfoul.flc", 123, 0},
      {273, "Forward pass after ball crossed line", 0, 1, 0x10000, "Xillpass.flc", 0, 0},
      {274, "Illegal Block", 10, 2, 0x400, "Xilhands.flc", 125, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    const PenaltyRow& row = PenaltyTableRow(r.code);
    EXPECT_STREQ(row.name, r.name);
    EXPECT_EQ(row.yards, r.yards);
    EXPECT_EQ(row.extra, r.extra);
    EXPECT_EQ(row.bit, r.bit);
    EXPECT_STREQ(row.clip, r.clip);
    EXPECT_EQ(row.voice[0], r.voice0);
    EXPECT_EQ(row.voice[1], r.voice1);
  }
  EXPECT_STREQ(SignalTableRow(517).text, "First down");
  EXPECT_EQ(SignalTableRow(513).voice[1], 148);
  EXPECT_STREQ(SignalTableRow(524).text, "End of regulation time");
  // 275 lies just past the last penalty and 518 is the gap inside the signal range, so a plain
  // range check from 513 to 524 would not be enough.
  EXPECT_ANY_THROW(PenaltyTableRow(275));
  EXPECT_ANY_THROW(SignalTableRow(518));
}

// With the 40-second rule off, the call returns false and leaves the play running, but it still
// has the side effect of stopping the game clock. A caller can't read false as "nothing happened".
TEST_F(Penalties, DelayOfGameWithoutTheFortySecondClockOnlyStopsTheClock) {
  g.setup.groundRules = kAllGroundRules & ~kRuleClock40;
  g.situation.gameClock.Run();
  EXPECT_FALSE(ThrowFlag(g, kFoulDelayOfGame, 0));
  EXPECT_FALSE(g.penalty.flagDown);
  EXPECT_FALSE(g.situation.gameClock.IsRunning());
  EXPECT_FALSE(g.play.playOver);
  g.setup.groundRules = kAllGroundRules;
  EXPECT_TRUE(ThrowFlag(g, kFoulDelayOfGame, 0));
  EXPECT_TRUE(g.play.playOver) << "the whistle ends the play at once";
  EXPECT_EQ(g.play.playEnding, 2);
}

// Walks through the conditions under which a throw returns false and leaves the flag already down
// untouched. Order matters here, since each throw meets the state left by the one before it.
TEST_F(Penalties, FlagsThatAreRefused) {
  g.setup.groundRules = kAllGroundRules & ~kRulePenalties;
  EXPECT_FALSE(ThrowFlagOnPlayer(g, kFoulOffensiveHolding, *guard));
  g.setup.groundRules = kAllGroundRules;
  // Fair catch interference only once the returner is set up.
  EXPECT_FALSE(ThrowFlagOnPlayer(g, kFoulFairCatchInterference, *corner));
  g.penalty.returnerSetUp = true;
  EXPECT_TRUE(ThrowFlagOnPlayer(g, kFoulFairCatchInterference, *corner));
  // A second flag: refused, but for the fouls before the snap.
  EXPECT_FALSE(ThrowFlagOnPlayer(g, kFoulOffensiveHolding, *guard));
  // SetUp left the play live, so offsides comes too late to replace the first flag, whereas the
  // encroachment below does replace it.
  EXPECT_FALSE(ThrowFlagOnPlayer(g, kFoulOffsides, *guard)) << "offsides after the snap";
  EXPECT_EQ(g.penalty.type, kFoulFairCatchInterference);
  EXPECT_TRUE(ThrowFlagOnPlayer(g, kFoulEncroachment, *corner));
  EXPECT_EQ(g.penalty.type, kFoulEncroachment);
  EXPECT_EQ(g.penalty.player, corner);
  // A personal foul can be replaced by any flag.
  ResetPenalties(g);
  EXPECT_TRUE(ThrowFlagOnPlayer(g, kFoulPersonal, *corner));
  EXPECT_TRUE(ThrowFlagOnPlayer(g, kFoulDefensiveHolding, *corner));
  // A try after the snap takes no flag.
  ResetPenalties(g);
  g.play.tryPlay = true;
  EXPECT_FALSE(ThrowFlagOnPlayer(g, kFoulDefensiveHolding, *corner));
  // With the ball no longer live the same try accepts a flag, so it is the snap that closes a try
  // to penalties.
  g.play.live = false;
  EXPECT_TRUE(ThrowFlagOnPlayer(g, kFoulOffsides, *corner));
  // The offender's statistics count his penalties.
  EXPECT_EQ(StatField(g.stats.PlayerStat(*corner, statcat::kPenalties), statf::kCount), 5);
}

TEST_F(Penalties, HalfTheDistance) {
  struct Case {
    int team;
    int16_t spot;
    int yards;
    int16_t distance;
  };
  // Team 0 attacks +y: its own goal is at -4500.
  const Case cases[] = {
      {0, YardLineY(1, 10), 15, 450},   // 15 yards at its own 10: half the way, 5 yards
      {0, YardLineY(1, 40), 15, 1350},  // far enough out: all 15
      {0, -4439, 5, 0},                 // within 61 units of the goal line
      {0, -4438, 5, 31},
      {1, YardLineY(0, 10), 15, 450},   // team 1 attacks -y
      {0, YardLineY(1, 80), 15, 1350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot);
    EXPECT_EQ(HalfTheDistance(g, c.team, c.spot, c.yards), c.distance);
  }
}

// The default decision of the team that did not foul, one case per branch.
TEST_F(Penalties, TheAcceptAndDeclineDecisions) {
  // The play function edits the state after the flag is in place, and accept is the decision
  // expected from AssessPenalty.
  struct Case {
    const char* what;
    int32_t type;
    int team;
    std::function<void(Penalties&)> play;
    bool accept;
  };
  // Unless a case says otherwise, the snap is at 0 on first down with 900 units to gain, so a ball
  // spot is also the gain in units.
  const Case cases[] = {
      {"not snapped", kFoulOffsides, 1, [this](Penalties&) { g.play.live = false; }, true},
      {"the fouling team scored", kFoulOffensiveHolding, 0,
       [this](Penalties&) { g.situation.AddScore(0, 6); }, true},
      {"the half ends with the offence trailing", kFoulDefensiveHolding, 1,
       [this](Penalties&) {
         // Quarter 1 is the second quarter, so a clock at 0 ends the half. The five yards are
         // worth less than the 900 gained, but a trailing offence takes the penalty to keep the
         // half alive.
         g.situation.quarter = 1;
         g.situation.gameClock.Set(0);
         g.situation.Team(1).total = 7;
         g.situation.ballSpot = 900;
         g.situation.NewSeries();
       },
       true},
      {"fair catch interference", kFoulFairCatchInterference, 1,
       [this](Penalties&) { g.situation.ballSpot = 900; }, true},
      {"the ball changed hands, the new offence fouled", kFoulPersonal, 1,
       [this](Penalties&) { g.situation.SetPossession(1); }, true},
      {"the ball changed hands, the old offence fouled", kFoulOffensiveHolding, 0,
       [this](Penalties&) { g.situation.SetPossession(1); }, false},
      {"a first down, the offence fouled", kFoulOffensiveHolding, 0,
       [this](Penalties&) {
         g.situation.ballSpot = 1800;
         g.situation.NewSeries();
       },
       true},
      {"a first down, the defence's penalty is longer", kFoulDefensiveInterference, 1,
       [this](Penalties&) {
         // The foul spot is 2700 units from the snap against a gain of 1000, so the penalty is
         // worth more than the first down already made.
         g.penalty.foulSpot = 2700;
         g.situation.ballSpot = 1000;
         g.situation.NewSeries();
       },
       true},
      {"a first down, the defence's penalty is shorter", kFoulDefensiveHolding, 1,
       [this](Penalties&) {
         // The gain of 1800 beats the 450 of the holding penalty, and the play has already brought
         // the first down that the penalty would give.
         g.situation.ballSpot = 1800;
         g.situation.NewSeries();
       },
       false},
      {"no first down, the penalty gives one", kFoulDefensiveHolding, 1,
       [this](Penalties&) {
         g.situation.ballSpot = 180;
         g.situation.down = 1;
       },
       true},
      // Only a defensive foul with an extra code is declined after a longer
      // gain, and every such foul gives a first down: one without is taken.
      {"no first down, a defensive foul shorter than the gain", kFoulOffsides, 1,
       [this](Penalties&) {
         g.situation.ballSpot = 720;
         g.situation.down = 1;
       },
       true},
      {"no first down, a defensive foul with the down replayed", kFoulOffsides, 1,
       [this](Penalties&) {
         g.situation.ballSpot = 90;
         g.situation.down = 1;
       },
       true},
      {"an offensive foul with loss of down", kFoulIntentionalGrounding, 0,
       [this](Penalties&) {
         g.situation.ballSpot = -90;
         g.situation.down = 1;
       },
       true},
      {"fourth down now, a short distance to gain", kFoulOffensiveHolding, 0,
       [this](Penalties&) {
         // Down 3 is fourth down. From 800 only 100 units are missing, so the defence would rather
         // move the offence back than let it try; in the next case 810 are missing and it keeps
         // the fourth down.
         g.situation.ballSpot = 800;
         g.situation.down = 3;
       },
       true},
      {"fourth down now, far to go", kFoulOffensiveHolding, 0,
       [this](Penalties&) {
         g.situation.ballSpot = 90;
         g.situation.down = 3;
       },
       false},
      {"a gain in field-goal range", kFoulOffensiveHolding, 0,
       [this](Penalties&) {
         // The band of 30 set in SetUp is 2700 units past midfield, so the play ends at 2790,
         // inside kicking range. Taking the 900-unit penalty from the snap leaves the ball at
         // 1800, out of range. The snap copy is moved as well, since the distance is measured from
         // it.
         snap.ballSpot = snap.seriesStart = 2700;
         g.situation.seriesStart = 2700;
         g.situation.ballSpot = 2790;
         g.situation.down = 1;
       },
       true},
      {"a short gain outside field-goal range: 450 - gain is below the distance", kFoulOffensiveHolding, 0,
       [this](Penalties&) {
         // Worked through: 450 - 360 is 90, less than the 900 units of the penalty, so the penalty
         // is taken.
         g.situation.ballSpot = 360;
         g.situation.down = 1;
       },
       true},
      {"a loss of more than five yards", kFoulOffensiveHolding, 0,
       [this](Penalties&) {
         // Worked through: 450 + 540 is 990, more than the 900 units of the penalty, so the
         // defence prefers the loss the play already brought.
         g.situation.ballSpot = -540;
         g.situation.down = 1;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh field for each case, because the play functions change the score, clock, possession
    // and even the snap copy.
    SetUp();
    Snap(0);
    // The flag is set by hand, without ThrowFlag, so that its refusals and its own choice of foul
    // spot stay out of the decision. It must precede the play function, which may set the foul
    // spot.
    g.penalty.flagDown = true;
    g.penalty.type = c.type;
    g.penalty.team = c.team;
    c.play(*this);
    AssessPenalty(g, snap);
    EXPECT_EQ(g.penalty.accept, c.accept);
  }
}

// A score against the fouling side is settled before the referee is asked: EnforcePenalty returns
// false and writes no penalty flags. If the scoring side fouled, the points come off again and the
// distance is walked off from the snap, not from where the play ended.
TEST_F(Penalties, ATouchdownDeclinesTheDefencesFoulWithoutACallAndTakesTheOffences) {
  Snap(3600);
  g.situation.AddScore(0, 6);
  ThrowFlagOnPlayer(g, kFoulDefensiveHolding, *corner);
  EXPECT_FALSE(EnforcePenalty(g, snap));
  EXPECT_EQ(g.play.result.penaltyFlags, 0u) << "no call";
  EXPECT_EQ(g.situation.Team(0).total, 6);

  SetUp();
  Snap(3600);
  g.situation.AddScore(0, 6);
  ThrowFlagOnPlayer(g, kFoulOffensiveHolding, *guard);
  EXPECT_TRUE(EnforcePenalty(g, snap));
  EXPECT_EQ(g.situation.Team(0).total, 0) << "the play is wiped out";
  EXPECT_EQ(g.situation.ballSpot, 3600 - 900);
  EXPECT_EQ(g.play.result.penaltyFlags, kPenaltyCalled | kPenaltyOffensiveHolding);
  EXPECT_EQ(g.play.result.penaltyTeam, 0u);
  // The result points to the personnel record found through the formation slot, not to the player
  // object on the field.
  EXPECT_EQ(g.play.result.penaltyPlayer, &g.personnel[0].records[guard->formationSlot]);
  EXPECT_EQ(g.play.result.penaltyDistance, 900);
  const std::vector<std::string> lines = SummaryLines(g);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "The play is called back on the penalty against the offense.\x05 ");
  const uint8_t* team = g.stats.TeamStat(0);
  EXPECT_EQ(StatField(team, statf::kPenalties), 1);
  // The statistic is in yards while penaltyDistance is in units: 900 / 90 gives 10.
  EXPECT_EQ(StatField(team, statf::kPenaltyYards), 10);
}

// The table gives a personal foul an automatic first down, which must help only the side that was
// fouled. For the offence the extra is turned into a replay: from the snap at 0 the ball goes back
// 1350 units, and the down returns from 2 to 1, the down of the snap.
TEST_F(Penalties, APersonalFoulByTheOffenceGivesNoFirstDown) {
  Snap(0, 1);
  g.situation.ballSpot = 180;
  g.situation.down = 2;
  ThrowFlagOnPlayer(g, kFoulPersonal, *guard);
  ASSERT_TRUE(EnforcePenalty(g, snap));
  EXPECT_EQ(g.penalty.extra, kExtraReplay);
  EXPECT_FALSE(g.penalty.firstDown);
  EXPECT_EQ(g.situation.ballSpot, -1350);
  EXPECT_EQ(g.situation.down, 1) << "the down is replayed";
  EXPECT_EQ(PenaltyText(g, kFoulPersonal, 0).find(" and first down"), std::string::npos);

  SetUp();
  Snap(0, 1);
  ThrowFlagOnPlayer(g, kFoulPersonal, *corner);
  ASSERT_TRUE(EnforcePenalty(g, snap));
  // Against the defence the same 15 yards go forward and the down becomes 0. The first down is
  // credited to team 0 as one gained by penalty.
  EXPECT_EQ(g.situation.ballSpot, 1350);
  EXPECT_EQ(g.situation.down, 0);
  EXPECT_EQ(SummaryLines(g).back(), "First down, $al, on the penalty.\x05 ");
  EXPECT_EQ(StatField(g.stats.TeamStat(0), statf::kFirstDownsPenalty), 1);
}

// CheckForwardPass depends on history: with the pass watch on, the first call records a legal pass
// and the second finds that record and throws the flag. Enforcement then wipes out the 900-unit
// gain and its new series; the snap's down 1 plus the lost down gives 2.
TEST_F(Penalties, ASecondForwardPassIsLossOfDownWithoutYards) {
  g.lineUp.events.passWatch = true;
  CheckForwardPass(g, *qb);
  EXPECT_FALSE(g.penalty.flagDown) << "the first pass is legal";
  EXPECT_TRUE(g.penalty.legalPassThrown);
  CheckForwardPass(g, *qb);
  ASSERT_TRUE(g.penalty.flagDown);
  EXPECT_EQ(g.penalty.type, kFoulTwoForwardPasses);
  Snap(0, 1);
  g.situation.ballSpot = 900;
  g.situation.NewSeries();
  ASSERT_TRUE(EnforcePenalty(g, snap));
  EXPECT_EQ(g.penalty.distance, 0);
  EXPECT_EQ(g.situation.ballSpot, 0);
  EXPECT_EQ(g.situation.down, 2) << "loss of down";
  const std::string text = PenaltyText(g, kFoulTwoForwardPasses, 0);
  EXPECT_EQ(text.substr(0, 27), "More than one forward pass\n");
  EXPECT_NE(text.find(", loss of down"), std::string::npos);
  // Without the legal pass: beyond the line, or behind it after crossing.
  ResetPenalties(g);
  // With the watch off no pass can be legal, and the passer's position against the line at 0 picks
  // the foul: 200 is beyond it, -200 behind it.
  g.lineUp.events.passWatch = false;
  qb->y = 200;
  CheckForwardPass(g, *qb);
  EXPECT_EQ(g.penalty.type, kFoulPassBeyondLine);
  ResetPenalties(g);
  qb->y = -200;
  CheckForwardPass(g, *qb);
  EXPECT_EQ(g.penalty.type, kFoulPassAfterCrossing);
}

// The clock is already at 0, so accepting needs an untimed down to be worth anything. Five yards
// from the snap at -900 put the ball at -450.
TEST_F(Penalties, ADefensiveFoulOnTheLastPlayOfTheHalfGivesAnUntimedDown) {
  g.situation.quarter = 1;
  Snap(-900);
  g.situation.Team(1).total = 3;
  g.situation.gameClock.Set(0);
  g.situation.ballSpot = -450;
  g.situation.down = 1;
  ThrowFlagOnPlayer(g, kFoulOffsides, *corner);
  ASSERT_TRUE(EnforcePenalty(g, snap));
  EXPECT_TRUE(g.selectFlags.untimedDown);
  EXPECT_EQ(g.situation.ballSpot, -450);
}

TEST_F(Penalties, SpotFoulsAndKickingPlays) {
  // Defensive interference: the spot of the foul, an automatic first down.
  Snap(0, 2);
  // ThrowFlag takes the foul spot from where the ball is to land, so the landing point has to be
  // set before the flag.
  g.ball.landY = 2500;
  ThrowFlagOnPlayer(g, kFoulDefensiveInterference, *corner);
  EXPECT_EQ(g.penalty.foulSpot, 2500);
  ASSERT_TRUE(EnforcePenalty(g, snap));
  EXPECT_EQ(g.situation.ballSpot, 2500);
  EXPECT_EQ(g.situation.down, 0);
  EXPECT_EQ(g.situation.seriesStart, 2500);
  // The foul spot stays within 4470 of midfield.
  ResetPenalties(g);
  g.ball.landY = 5000;
  ThrowFlagOnPlayer(g, kFoulDefensiveInterference, *corner);
  EXPECT_EQ(g.penalty.foulSpot, 4470);
  // A foul behind the line near the goal moves the ball no farther than
  // that limit: not past the goal line into the end zone.
  SetUp();
  Snap(3600, 1);
  g.ball.landY = 2600;
  ThrowFlagOnPlayer(g, kFoulDefensiveInterference, *corner);
  ASSERT_TRUE(EnforcePenalty(g, snap));
  // The limit decides here: 4470 - 3600 leaves 870 units. That is about 9.7 yards, and the
  // statistic below shows 10, so the yards are rounded and not cut off.
  EXPECT_EQ(g.penalty.distance, 870);
  EXPECT_EQ(g.situation.ballSpot, 4470);
  EXPECT_EQ(g.situation.down, 0);
  EXPECT_EQ(StatField(g.stats.TeamStat(1), statf::kPenaltyYards), 10);

  // Fair catch interference: the receiving team gets the ball 15 yards on.
  SetUp();
  g.lineUp.playKind = kFieldPunt;
  Snap(-2000);
  // The reset leaves this false, and without it the interference flag would be refused.
  g.penalty.returnerSetUp = true;
  g.ball.landY = 2000;
  ThrowFlagOnPlayer(g, kFoulFairCatchInterference, *guard);
  ASSERT_TRUE(EnforcePenalty(g, snap));
  EXPECT_EQ(g.situation.offence, 1);
  // The receiving team attacks toward -y, so its 15 yards are subtracted from the landing point,
  // not added to the snap's spot. Possession changes as part of the enforcement.
  EXPECT_EQ(g.situation.ballSpot, 2000 - 1350);
  EXPECT_EQ(SummaryLines(g).back(), "Fair catch interference on the kicking team.\x05 ");
}

TEST_F(Penalties, PenaltyTexts) {
  std::strcpy(g.personnel[1].records[corner->formationSlot].firstName, "Ann");
  std::strcpy(g.personnel[1].records[corner->formationSlot].lastName, "Lee");
  g.personnel[1].records[corner->formationSlot].jersey = 24;
  Snap(0);
  g.snapSituation.CopyFrom(snap);
  ThrowFlagOnPlayer(g, kFoulOffsides, *corner);
  // Set by hand because no assessment has run; the text turns the 450 units into 5 yards.
  g.penalty.distance = 450;
  EXPECT_EQ(PenaltyText(g, kFoulOffsides, 1), "Offsides, #24 Ann Lee, defense\n5 yards and down over");
  g.penalty.firstDown = true;
  EXPECT_EQ(PenaltyText(g, kFoulOffsides, 1), "Offsides, #24 Ann Lee, defense\n5 yards and first down");
  // The code passed in picks the wording, not the type of the flag that is down, which is still
  // offsides. A name that already says which side fouled gets no ", defense" after the player.
  EXPECT_EQ(PenaltyText(g, kFoulDefensiveHolding, 1), "Defensive holding, #24 Ann Lee\n5 yards and first down");
  EXPECT_EQ(PenaltyText(g, kFoulDefensiveInterference, 1), "Defensive pass interference\n #24 Ann Lee and down over");
  // Without a player the text goes from the foul straight to the side, so a team foul needs no
  // name.
  g.penalty.player = nullptr;
  EXPECT_EQ(PenaltyText(g, kFoulDelayOfGame, 0), "Delay of game, offense\n5 yards and down over");
  EXPECT_EQ(PenaltyText(g, kFoulIntentionalGrounding, 0).substr(0, 21), "Intentional grounding");
  EXPECT_NE(PenaltyText(g, kFoulIntentionalGrounding, 0).find(" and loss of down"), std::string::npos);
  // On a kicking play the side is called the kicking team instead of the offense.
  g.lineUp.playKind = kFieldKick;
  EXPECT_EQ(PenaltyText(g, kFoulIllegalFormation, 0), "Illegal formation, kicking team\n5 yards and down over");
  // Both bits are present although each came from its own call: PenaltyText adds to the result's
  // flags and doesn't replace them. Calling it has this effect even when only the text is wanted.
  EXPECT_EQ(g.play.result.penaltyFlags & (kPenaltyIllegalFormation | kPenaltyDelayOfGame),
            kPenaltyIllegalFormation | kPenaltyDelayOfGame);
}

// What the referee's box offers outside an unattended game.
class RecordingReferee : public HeadlessFrameServices {
 public:
  int RefereeCall(int signal, const char* title, const char* text, const char* const*, int count,
                  int defaultAnswer, int16_t ticks) override {
    // Null titles and texts are stored as empty strings, since building a std::string from a null
    // pointer is undefined.
    calls.push_back({signal, title ? title : "", text ? text : "", count, defaultAnswer, ticks});
    return answer < 0 ? defaultAnswer : answer;
  }
  struct Call {
    int signal;
    std::string title, text;
    int count, defaultAnswer;
    int16_t ticks;
  };
  std::vector<Call> calls;
  // -1 returns the default the caller offered. Otherwise this is the chosen entry: 0 accepts the
  // penalty and 1 declines it.
  int answer = -1;
};

// An attended game, the Hawks' guard of the offence on the field, the ball
// snapped at midfield and now on the Otters' 46 on second down.
void StartHoldingGame(GameDriver& g, BarePlayer& guard, GameSituation& snap) {
  StartHandPlacedField(g);
  g.setup.mode = kModeExhibition;
  std::strcpy(g.setup.team[0].name, "Hawks");
  std::strcpy(g.setup.team[1].name, "Otters");
  g.stats.EnsureStatBuffers();
  guard.team = 0;
  guard.offence = true;
  guard.fieldTeam = &g.sides[0];
  g.situation.ballSpot = g.situation.seriesStart = 0;
  g.situation.gameClock.Set(600);
  g.play.live = true;
  // Both copies must be taken before the ball moves below, or the penalty would be measured from
  // the end of the play.
  snap.CopyFrom(g.situation);
  g.snapSituation.CopyFrom(snap);
  g.situation.ballSpot = 360;
  g.situation.down = 1;
}

TEST(PenaltyCall, TheBoxOfAnAttendedGame) {
  RecordingReferee frame;
  HeadlessPresentationServices presentation;
  GameDriver g{frame, presentation};
  BarePlayer guard;
  GameSituation snap(&g.setup);
  StartHoldingGame(g, guard, snap);
  ResetPenalties(g);
  ThrowFlagOnPlayer(g, kFoulOffensiveHolding, guard);
  SetSideController(1, 1);  // a person chooses for the defence
  // Answers decline, so EnforcePenalty returns false and leaves the ball where the play ended.
  frame.answer = 1;
  EXPECT_FALSE(EnforcePenalty(g, snap));
  ASSERT_EQ(frame.calls.size(), 1u);
  EXPECT_EQ(frame.calls[0].signal, kFoulOffensiveHolding);
  EXPECT_EQ(frame.calls[0].title, "Otters please choose:");
  EXPECT_EQ(frame.calls[0].ticks, 316);
  EXPECT_EQ(frame.calls[0].count, 2);
  // Accepting means 900 units back from midfield, the Hawks 40, with 10 + 10 yards to gain.
  // Declining keeps the ball at 360, four yards past midfield, with 6 to go.
  EXPECT_NE(frame.calls[0].text.find("Accept: First and 20, on the Hawks 40"), std::string::npos)
      << frame.calls[0].text;
  EXPECT_NE(frame.calls[0].text.find("\nDecline: Second and 6, on the Otters 46"), std::string::npos)
      << frame.calls[0].text;
  EXPECT_EQ(g.situation.ballSpot, 360) << "declined";
  // A computer side that would decline answers at once, without the box.
  SetSideController(1, kControllerComputer);
  frame.calls.clear();
  // A loss of 540 makes declining the default decision, as 450 + 540 exceeds the penalty's 900.
  // That is what lets the computer side answer without a box.
  g.situation.ballSpot = -540;
  ResetPenalties(g);
  ThrowFlagOnPlayer(g, kFoulOffensiveHolding, guard);
  EXPECT_FALSE(EnforcePenalty(g, snap));
  EXPECT_TRUE(frame.calls.empty());
  // A signal names its team.
  Announce(g, kSignalFirstDown, 1);
  ASSERT_EQ(frame.calls.size(), 1u);
  EXPECT_EQ(frame.calls[0].text, "First down, Otters");
  EXPECT_EQ(frame.calls[0].ticks, 120);
  // Nothing is shown in an unattended game.
  g.setup.mode = kModeUnattended;
  frame.calls.clear();
  Announce(g, kSignalTouchdown, 0);
  EXPECT_TRUE(frame.calls.empty());
}

// A linked game asks the accept-or-decline question on the machine of the
// choosing team; here the other machine's answer (accept) comes instead.
class LinkedReferee : public RecordingReferee {
 public:
  // ask is the callback that puts the question on this machine. With an answer from the link it is
  // not run, so no box is recorded here; a negative fromLink means the choosing side sits here.
  int LinkedChoice(int team, int (*ask)(void*), void* context) override {
    teams.push_back(team);
    return fromLink < 0 ? ask(context) : fromLink;
  }
  std::vector<int> teams;
  int fromLink = -1;
};

TEST(PenaltyCall, TheChoiceGoesToTheChoosingTeamsMachine) {
  LinkedReferee frame;
  HeadlessPresentationServices presentation;
  GameDriver g{frame, presentation};
  BarePlayer guard;
  GameSituation snap(&g.setup);
  StartHoldingGame(g, guard, snap);
  SetSideController(1, 1);
  struct Case {
    int fromLink, answerHere;
    size_t boxes;
    // Columns: the link's answer, the answer given here, the boxes shown, the outcome. In the last
    // two rows the two answers disagree on purpose, so the outcome shows that the link's answer
    // wins.
    bool accepted;
  } cases[] = {{-1, 1, 1, false}, {-1, 0, 1, true}, {0, 1, 0, true}, {1, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromLink);
    frame.calls.clear();
    frame.teams.clear();
    frame.fromLink = c.fromLink;
    frame.answer = c.answerHere;
    // An accepted penalty moves the ball and the down, so both are put back for each case.
    // ResetPenalties then lifts the old flag, which would block a second holding call.
    g.situation.ballSpot = 360;
    g.situation.down = 1;
    ResetPenalties(g);
    ThrowFlagOnPlayer(g, kFoulOffensiveHolding, guard);
    EXPECT_EQ(EnforcePenalty(g, snap), c.accepted);
    ASSERT_EQ(frame.teams.size(), 1u);
    EXPECT_EQ(frame.teams[0], 1) << "the defence chooses";
    EXPECT_EQ(frame.calls.size(), c.boxes) << "the box only where the question is asked";
  }
}

TEST_F(Penalties, TheFoulTeamOfThePlayByDown) {
  // Random(100) against 65, 50, 35 and 60 on the four downs.
  for (int down = 0; down < 4; ++down) {
    SCOPED_TRACE(down);
    g.situation.down = (uint8_t)down;
    int offence = 0;
    for (int i = 0; i < 2000; ++i) {
      // The draw is made inside the reset, so each of the 2000 resets is one sample: 65 in 100 on
      // first down is 1300. The tolerance of 120 is more than five standard deviations.
      ResetPenalties(g);
      offence += g.penalty.foulTeam == g.situation.offence;
    }
    const int expected[4] = {1300, 1000, 700, 1200};
    EXPECT_NEAR(offence, expected[down], 120);
  }
}

TEST_F(Penalties, TheRandomFoulsComeInWholeStepsOfTheMeanDiscipline) {
  // ((105 - mean discipline) / 10) / 2 in 100, in whole numbers: every mean
  // from 46 to 65 gives 2, from 66 to 85 1, above 85 none.
  struct Case {
    int discipline, percent;
  };
  // The values sit on the edges of the integer steps. For 66, 39 / 10 is 3 and 3 / 2 is 1; for 65,
  // 40 / 10 is 4 and 4 / 2 is 2. Dividing by 20 in floating point would blur these steps.
  const Case cases[] = {{86, 0}, {85, 1}, {66, 1}, {65, 2}, {46, 2}, {45, 3}, {5, 5}};
  constexpr int kRolls = 10000;
  g.routines.formationFixUp = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discipline);
    Clear();
    std::vector<PLAYER*> line, front;
    for (int i = 0; i < 5; ++i) {
      line.push_back(&Add(0, (int16_t)(i * 100 - 200), -50));
      line.back()->positionCode = kCodeG;
      front.push_back(&Add(1, (int16_t)(i * 100 - 200), 50));
      front.back()->positionCode = kCodeDT;
    }
    // Giving a whole line the same rating makes the mean equal to it, whichever of the players
    // enter the mean.
    for (PLAYER* p : line) p->ratings[kDiscipline] = (uint8_t)c.discipline;
    for (PLAYER* p : front) p->ratings[kDiscipline] = (uint8_t)c.discipline;
    // A fixed seed makes the counts repeatable, which matters because 45 is only about two
    // standard deviations at 5 in 100.
    SimulationRandom.Seed(7);
    int jumpers = 0, fouls = 0;
    for (int i = 0; i < kRolls; ++i) {
      ResetPenalties(g);
      // Overrides the random draw of the reset, so the count measures the foul's own chance and
      // not that chance times the share of the offence.
      g.penalty.foulTeam = g.situation.offence;
      PickFalseStartPlayer(g);
      jumpers += g.penalty.falseStartPlayer != nullptr;
      // The defence's pre-snap foul is an offside or a personal foul, both
      // flagged at once.
      ResetPenalties(g);
      g.penalty.foulTeam = g.situation.defence;
      PickPreSnapFoul(g);
      fouls += g.penalty.flagDown;
      // Puts the defenders back on their spots, so that a player moved in one roll can't influence
      // the next.
      for (PLAYER* p : front) p->y = 50;
    }
    const int expected = kRolls * c.percent / 100;
    if (c.percent == 0) {
      EXPECT_EQ(jumpers, 0);
      EXPECT_EQ(fouls, 0);
    } else {
      EXPECT_NEAR(jumpers, expected, 45);
      EXPECT_NEAR(fouls, expected, 45);
    }
  }
}

TEST_F(Penalties, PickWeightedPlayerTakesOneOfTheThreeLowest) {
  Clear();
  PLAYER* line[6];
  for (int i = 0; i < 6; ++i) {
    line[i] = &Add(0, (int16_t)(i * 100), 0);
    line[i]->positionCode = kCodeG;
    // Ratings run 90, 80, 70, 60, 50, 40. The three lowest are 40, 50 and 60, hence the bound of
    // 60 below.
    line[i]->ratings[kDiscipline] = (uint8_t)(90 - i * 10);  // the later, the worse
  }
  for (int i = 0; i < 200; ++i) {
    PLAYER* p = PickWeightedPlayer(g, 0, kDiscipline, 0x01);
    ASSERT_NE(p, nullptr);
    EXPECT_LE(p->ratings[kDiscipline], 60);
  }
  // This player has the lowest rating, so only the linemen filter keeps him out of the draw.
  line[5]->positionCode = kCodeWR;  // a skill player is no lineman
  for (int i = 0; i < 200; ++i) EXPECT_NE(PickWeightedPlayer(g, 0, kDiscipline, 0x02), line[5]);
  // An empty choice gives a null pointer, which callers have to expect.
  EXPECT_EQ(PickWeightedPlayer(g, 1, kDiscipline, 0), nullptr) << "nobody on the other side";
}

TEST_F(Penalties, IntentionalGroundingAndTheIneligibleReceiver) {
  // A lineman 300 units downfield when the pass is thrown.
  guard->y = 300;
  CheckIneligibleDownfield(g);
  EXPECT_EQ(g.penalty.type, kFoulIneligibleReceiver);
  EXPECT_EQ(g.penalty.player, guard);
  guard->y = -50;
  ResetPenalties(g);
  g.play.ballState = kBallPassInAir;
  g.penalty.passer = qb;
  g.ball.landX = 100;
  g.ball.landY = 2000;
  // The nearest team-mates stand around the line, some 2000 units from the landing point, so the
  // pass counts as grounded and the passer is the offender.
  CheckIntentionalGrounding(g);
  EXPECT_EQ(g.penalty.type, kFoulIntentionalGrounding);
  EXPECT_EQ(g.penalty.player, qb);
  ResetPenalties(g);
  // The reset cleared the passer, so he is set again; otherwise the missing flag below would not
  // show the effect of the receiver. The new team-mate is 100 units across and 500 short of the
  // landing point.
  g.penalty.passer = qb;
  Add(0, 200, 1500);  // a team-mate near the landing point
  CheckIntentionalGrounding(g);
  EXPECT_FALSE(g.penalty.flagDown);
}

TEST_F(Penalties, OnlyAnEligibleReceiverDownfieldCanInterfere) {
  // A guard who ran downfield to block comes first in the side's order; the
  // receiver behind him is the only one who can be the candidate.
  std::vector<std::unique_ptr<OPLAYER>> made;
  // Builds a receiver owned by made and puts him in the first free slot of the side, behind the
  // guard. The side holds only a raw pointer to him.
  auto receiver = [&](int16_t x, int16_t y, bool eligible) -> OPLAYER& {
    made.push_back(std::make_unique<OPLAYER>(g));
    OPLAYER& o = *made.back();
    o.team = 0;
    o.offence = true;
    o.fieldTeam = &g.sides[0];
    o.x = x;
    o.y = y;
    o.positionCode = kCodeWR;
    o.offenceFlags2 = eligible ? kOff2Eligible : 0;
    for (PLAYER*& slot : g.sides[0].players)
      if (!slot) {
        slot = &o;
        break;
      }
    return o;
  };
  struct Case {
    bool guardDownfield, receiverDownfield, receiverEligible, candidate;
  } cases[] = {
      {true, false, true, false},  // only the guard ran downfield
      {true, true, true, true},    // the receiver, not the guard before him
      {false, true, true, true},
      {true, true, false, false},  // a receiver covered up on the line is ineligible
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.guardDownfield << c.receiverDownfield << c.receiverEligible);
    // The slots are emptied before made.clear() destroys the receivers they point to; the other
    // order would leave dangling pointers in the side.
    for (PLAYER*& slot : g.sides[0].players)
      if (slot && slot != qb && slot != guard) slot = nullptr;
    made.clear();
    ResetPenalties(g);
    guard->y = 200;  // downfield, but short of the ineligible-receiver flag
    // Set by hand, since the check relies on this mark as well as on the position. A player merely
    // standing past the line is not a candidate.
    guard->ranDownfield = c.guardDownfield;
    OPLAYER& wr = receiver(300, 250, c.receiverEligible);
    wr.ranDownfield = c.receiverDownfield;
    CheckIneligibleDownfield(g);
    EXPECT_FALSE(g.penalty.flagDown);
    EXPECT_EQ(g.penalty.interferenceCandidate, c.candidate ? static_cast<PLAYER*>(&wr) : nullptr);
  }
  // The fixture outlives made, so the last receiver has to leave the side before the test returns
  // and destroys him.
  for (PLAYER*& slot : g.sides[0].players)
    if (slot && slot != qb && slot != guard) slot = nullptr;
}

}  // namespace
}  // namespace sim
