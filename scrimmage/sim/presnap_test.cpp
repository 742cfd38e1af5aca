// The pre-snap movement of both sides, tick by tick with the movement step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "formation.h"
#include "game_driver.h"
#include "movement.h"
#include "play_setup.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/timers.h"
#include "test_made_players.h"

namespace {

using namespace sim;
using test::Command;
using test::Record;

// Sets up one or both sides and drives them by ticks. Offence() prepares a whole offence ready for
// the snap phase; tests of a lone defender load his record and set the cadence and flags
// themselves, then use the Tick that takes him.
class PreSnap : public MadePlayers {
 protected:
  void SetUp() override {
    MadePlayers::SetUp();
    LoadPlay(0, 0, {});
  }
  // Offensive players from records, on their spots, the cadence begun and
  // the pre-snap phase prepared.
  std::vector<OPLAYER*> Offence(std::vector<Record> records) {
    LoadPlay(1, 1, records);
    std::vector<OPLAYER*> o;
    for (size_t i = 0; i < records.size(); ++i) {
      OPLAYER& p = Make<OPLAYER>((int)i);
      p.LineUp();
      p.ApplyMovementRatings(g.movement);
      o.push_back(&p);
    }
    // The box is given by hand, 400 units to either side of the ball, because no phase start
    // measures the line here. Stances, motion and man coverage all depend on it.
    g.lineUp.boxLeft = (int16_t)(g.situation.ballX - 400);
    g.lineUp.boxRight = (int16_t)(g.situation.ballX + 400);
    g.lineUp.events.cadenceStarted = true;
    // Turns on the pre-snap phase and sets the motion line. Without the phase only "Move to"
    // commands would run, and no one could jump early.
    PrepareSnap(g);
    return o;
  }
  void Tick() {
    // All players think before any of them moves, so a decision does not depend on who comes first
    // in the list. The clock steps last and lets the timers run out.
    for (int i = 0; i < g.play.playerCount; ++i) g.play.players[i]->Think();
    for (int i = 0; i < g.play.playerCount; ++i) Move(*g.play.players[i]);
    StepGameTime();
  }
  // Runs one defender and the clock, leaving the offence standing still.
  void Tick(DPLAYER& d) {
    d.Think();
    Move(d);
    StepGameTime();
  }
  int Sign() const { return g.situation.AttackSign(); }
};

TEST_F(PreSnap, AReceiverGoingInMotionFromNearTheLineBacksUpFirst) {
  // 100 units behind the line and 600 right of the ball (in the team's
  // frame the spots are negated for a team attacking -y).
  std::vector<OPLAYER*> o = Offence({Record{0, kCodeWR, 600, -100, {{}}, {{9, {}}}}});
  OPLAYER& r = *o[0];
  const int16_t startX = r.x;
  // The motion line lies 270 units behind the ball and he is only 100 behind it, so the command
  // turns him about, half of the 256 heading steps, and starts no leg until he has backed up about
  // 170 units.
  Tick();
  EXPECT_EQ(r.steer.heading, (uint8_t)(r.ForwardHeading() + 128)) << "he heads back first";
  EXPECT_FALSE(r.offenceFlags & kOffFirstLeg);
  int ticks = 0;
  while (!(r.offenceFlags & kOffFirstLeg) && ++ticks < 200) Tick();
  ASSERT_TRUE(r.offenceFlags & kOffFirstLeg);
  EXPECT_LE((r.y - g.lineUp.preSnapY) * Sign(), 0) << "behind the motion line";
  EXPECT_EQ(g.lineUp.motionMan, &r);
  // Right of the ball he goes across to the far side.
  EXPECT_EQ(r.workX, (startX > g.situation.ballX) ? -1950 : 1950);
  EXPECT_FALSE(MotionAllowsSnap(g));
  while (!(r.offenceFlags2 & kOff2MotionOutside) && ++ticks < 600) Tick();
  // The mark needs two things at once: he is outside the tackle box, and his target lies on the
  // side of the ball where he stands. At the start he is outside too, but his target is across the
  // ball, so it has to wait until he has passed the far edge.
  ASSERT_TRUE(r.offenceFlags2 & kOff2MotionOutside);
  EXPECT_TRUE(r.OutsideTackleBox());
  EXPECT_TRUE(MotionAllowsSnap(g)) << "the one man in motion has reached his final side";
}

TEST_F(PreSnap, NothingMovesBeforeTheCadence) {
  std::vector<OPLAYER*> o = Offence({Record{0, kCodeWR, 600, -100, {{}}, {{9, {}}}}, Record{0, kCodeG, 0, -30}});
  // Offence() has begun the cadence already, so it is taken back here; the offensive step then
  // returns before it reaches stances, commands or the ready flag.
  g.lineUp.events.cadenceStarted = false;
  const int seq0 = o[0]->anim.sequence, seq1 = o[1]->anim.sequence;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_FALSE(o[0]->Moving());
  EXPECT_EQ(o[0]->anim.sequence, seq0);
  EXPECT_EQ(o[1]->anim.sequence, seq1);
  EXPECT_FALSE(o[1]->offenceFlags & kOffReady);
}

TEST_F(PreSnap, PlayersSetByWhereTheyStand) {
  struct Case {
    uint16_t code;
    int16_t x, y;
    bool stance;  // plays 31 before he is set
    bool heldStance;
  } cases[] = {
      {kCodeG, 0, -30, true, false},       // a lineman plays his stance
      {kCodeHB, 0, -400, true, false},     // a back near the line too
      {kCodeFB, 0, -700, true, true},      // deeper, held on its first frame
      {kCodeWR, 1200, -30, false, false},  // outside the tackle box: set at once
  };
  for (const Case& c : cases) {
    Fresh();
    std::vector<OPLAYER*> o = Offence({Record{0, c.code, c.x, c.y}});
    OPLAYER& p = *o[0];
    bool sawStance = false, sawHeld = false;
    // The limit of 100 ticks keeps a player who never gets set from hanging the test; the check
    // after the loop reports him.
    for (int i = 0; i < 100 && !(p.offenceFlags & kOffReady); ++i) {
      Tick();
      if (p.anim.sequence == 31) {
        sawStance = true;
        // A stance held on its first frame already counts as ended, so the deep back is ready as
        // soon as he faces forward, without playing it through. At 400 units, inside the limit of
        // 630, it plays; at 700 it is held.
        if (p.anim.frame == 0 && (p.anim.flags & AnimState::kHeld)) sawHeld = true;
      }
    }
    EXPECT_TRUE(p.offenceFlags & kOffReady) << c.code;
    EXPECT_EQ(sawStance, c.stance) << c.code;
    if (c.code != kCodeG) {
      EXPECT_EQ(sawHeld, c.heldStance) << c.code;
    }
    EXPECT_EQ(p.heading, p.ForwardHeading());
  }
}

TEST_F(PreSnap, MoveToRunsBeforeThePreSnapPhase) {
  std::vector<OPLAYER*> o =
      Offence({Record{0, kCodeWR, 800, -100, {{}}, {{2, {400, -100}}, {2, {400, -300}}, {9, {}}}}});
  // With the phase off, a "Move to" is the one command that still runs, so both legs are covered
  // and the chain stops at command 9.
  g.lineUp.events.preSnapPhase = false;
  OPLAYER& r = *o[0];
  int ticks = 0;
  bool inMotion = false;
  while (r.logic.Current() && LogicCursor::Code(r.logic.Current()) == 2 && ++ticks < 300) {
    Tick();
    // He is the man in motion while a leg is under way and is released on reaching its end, so the
    // pointer can be null between the two legs.
    if (g.lineUp.motionMan) {
      inMotion = true;
      EXPECT_EQ(g.lineUp.motionMan, &r);
    }
  }
  EXPECT_TRUE(inMotion);
  ASSERT_NE(r.logic.Current(), nullptr);
  EXPECT_EQ(LogicCursor::Code(r.logic.Current()), 9);
  EXPECT_EQ(g.lineUp.motionMan, nullptr);
  EXPECT_TRUE(r.Arrived(FormationPoint(g, 400, -300, true)));
  // "Go in motion" waits for the pre-snap phase.
  const FieldPoint at = r.Position();
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_FALSE(r.offenceFlags & kOffFirstLeg);
  // With his command waiting he only brakes and faces forward, so a little leftover drift is
  // allowed.
  EXPECT_LT(Distance(at, r.Position()), 60);
}

TEST_F(PreSnap, ReverseMotionRunsTwoLegs) {
  // At 400 units deep he is already behind the motion line, so the first leg starts at once,
  // without backing up.
  std::vector<OPLAYER*> o = Offence({Record{0, kCodeWR, 900, -400, {{}}, {{11, {-300, 0}}, {36, {}}}}});
  OPLAYER& r = *o[0];
  int ticks = 0;
  while (!(r.offenceFlags & kOffSecondLeg) && ++ticks < 300) Tick();
  ASSERT_TRUE(r.offenceFlags & kOffSecondLeg);
  EXPECT_EQ(g.lineUp.motionMan, nullptr) << "the first leg's man in motion is cleared at its end";
  // The second leg runs on in the direction he is heading: a heading of 128 or more gives -1950, a
  // smaller one 1950.
  EXPECT_TRUE(std::abs(r.workX) == 1950);
  while (r.logic.Current() && LogicCursor::Code(r.logic.Current()) == 11 && ++ticks < 900) Tick();
  // The loop has to stop as soon as 36 becomes current, since the motion step accepts only
  // commands 2, 9, 10 and 11 and would assert on the next tick.
  EXPECT_EQ(LogicCursor::Code(r.logic.Current()), 36);
  EXPECT_FALSE(r.offenceFlags & (kOffFirstLeg | kOffSecondLeg));
}

TEST_F(PreSnap, AnUnknownMotionCommandIsABrokenInvariant) {
  std::vector<OPLAYER*> o = Offence({Record{0, kCodeWR, 900, -400, {{}}, {{12, {1}}}}});
  // The phase is on and he is not in a stance, so command 12 reaches the motion step and falls
  // through to its assertion.
  EXPECT_THROW(Tick(), AssertFailure);
}

TEST_F(PreSnap, EarlyJumpersGoAndAreFlagged) {
  std::vector<OPLAYER*> o = Offence({Record{0, kCodeG, 0, -30}, Record{0, kCodeG, 200, -30}});
  std::vector<int> fouls;
  g.routines.jumpsEarly = [&](const PLAYER& p) { return &p == o[0]; };
  g.routines.flagOnPlayer = [&](int foul, PLAYER& p) {
    EXPECT_EQ(&p, o[0]);
    fouls.push_back(foul);
  };
  // Held in sequence 31 he is not yet mobile, so jumping early means rising first, shown by
  // sequence 30.
  o[0]->anim.SetSequenceHold(31);
  Tick();
  EXPECT_EQ(o[0]->anim.sequence, 30) << "one still down rises first";
  EXPECT_EQ(fouls, std::vector<int>{260});
  // The foul is reported on each tick in which he jumps, so without ending the phase the second
  // tick would add another entry.
  g.lineUp.events.preSnapPhase = false;
  Tick();
  EXPECT_EQ(fouls.size(), 1u) << "only in the prepared phase";
}

TEST_F(PreSnap, ADelayedStanceCreepsAndHolds) {
  LoadPlay(1, 1, {});
  Make<OPLAYER>(0);
  LoadPlay(0, 0, {Record{0, kCodeLB, 0, 900}});
  DPLAYER& d = Make<DPLAYER>(0);
  d.defenceFlags = kDefDelayedStance;
  d.LineUp();
  d.ApplyMovementRatings(g.movement);
  g.lineUp.events.cadenceStarted = true;
  ASSERT_EQ(d.anim.sequence, 61);
  ASSERT_GT(-d.YardsPastLine(), 270);
  // His hold is already over and he stands deeper than 270 units, so both conditions for creeping
  // are met from the first tick.
  d.defenceTimer.Start(0);
  bool crept = false, heldAgain = false;
  int holdTicks = -1;
  for (int i = 0; i < 200 && !heldAgain; ++i) {
    const int16_t y = d.y;
    Tick(d);
    if ((d.y - y) * d.ForwardSign() > 0) {
      crept = true;
      EXPECT_LE(std::abs(d.velocityY), 10);
    }
    if (crept && (d.anim.flags & AnimState::kHeld)) {
      heldAgain = true;
      EXPECT_EQ(d.anim.frame, 0);
      // On the last frame the stance goes back to frame 0, is held again and gets a new time of 30
      // plus a draw below 10, hence 30 to 39 ticks.
      holdTicks = d.defenceTimer.duration;
    }
  }
  EXPECT_TRUE(crept);
  ASSERT_TRUE(heldAgain);
  EXPECT_GE(holdTicks, 30);
  EXPECT_LT(holdTicks, 40);
  // Near the line he creeps no more.
  d.y = (int16_t)(g.situation.ballSpot - 200 * d.ForwardSign());
  // The hold is over again, so at 200 units it is the depth alone that keeps him still and leaves
  // the held flag in place.
  d.defenceTimer.Start(0);
  d.velocityY = 0;
  for (int i = 0; i < 5; ++i) Tick(d);
  EXPECT_TRUE(d.anim.flags & AnimState::kHeld);
}

TEST_F(PreSnap, ABoxLinemanGetsDownAndRises) {
  LoadPlay(1, 1, {});
  Make<OPLAYER>(0);
  LoadPlay(0, 0, {Record{0, kCodeDT, 0, 60}});
  DPLAYER& d = Make<DPLAYER>(0);
  d.LineUp();
  g.lineUp.boxLeft = (int16_t)(g.situation.ballX - 400);
  g.lineUp.boxRight = (int16_t)(g.situation.ballX + 400);
  g.lineUp.events.cadenceStarted = true;
  std::vector<int> seen;
  for (int i = 0; i < 80; ++i) {
    Tick(d);
    // Only changes are recorded, so the list shows the order of sequences and not how long the
    // random delay lasted. The stance step stays at 2 after he rises, which keeps him from getting
    // down again.
    if (seen.empty() || seen.back() != d.anim.sequence) seen.push_back(d.anim.sequence);
  }
  EXPECT_EQ(seen, (std::vector<int>{62, 32, 30}));
}

TEST_F(PreSnap, AManDefenderLinesUpOverHisMan) {
  std::vector<OPLAYER*> o = Offence({Record{0, kCodeWR, 1500, -30}});
  LoadPlay(0, 0, {Record{0, kCodeCB, 1000, 200}});
  DPLAYER& d = Make<DPLAYER>(0);
  d.LineUp();
  d.ApplyMovementRatings(g.movement);
  d.manAssignment = o[0];
  const int16_t y = d.y;
  // His man stands outside the tackle box, so the target is the man's x with the defender's own y.
  // He stops once less than 180 units remain across.
  for (int i = 0; i < 200; ++i) Tick(d);
  EXPECT_LT(std::abs(d.x - o[0]->x), 180);
  EXPECT_LT(std::abs(d.y - y), 30) << "across only";
  EXPECT_EQ(d.heading, d.ForwardHeading());
  // A zone defender stays.
  d.defenceFlags = kDefZone;
  d.x = 0;
  for (int i = 0; i < 20; ++i) Tick(d);
  EXPECT_LT(std::abs(d.x), 60);
}

}  // namespace
