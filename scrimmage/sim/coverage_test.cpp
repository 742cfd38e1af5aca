/*
 * Checks how defenders read the play, pursue, take their men or zones and react, by calling the
 * coverage routines directly on a hand-built field. The tests place players with AddO for the
 * offence (side 0) and AddD for the defence (side 1), set the ball, timers and ratings a routine
 * reads, call it once per simulated tick, and then inspect the job, steering, flags or assignments
 * left on the player. Where commands matter, a play is written to a file, loaded into the side and
 * attached slot by slot before the routine runs. Table-driven tests clear the squads before a new
 * case so that nothing carries over.
 */
#include "coverage.h"

#include <gtest/gtest.h>

#include "game_driver.h"
#include "movement.h"
#include "play_events.h"
#include "test_plays.h"
#include "test_squads.h"

namespace sim {
namespace {

using test::Command;

// Adds to the squad field a way to give defenders real commands. LoadDefence must come after the
// AddD calls, because it looks up the player already standing in slot i; chains therefore go in
// the order the defenders were added.
class Coverage : public SquadField {
 protected:
  // The defence's play: record i holds the after-snap commands of the
  // defender in slot i, whose chain is opened after the snap.
  void LoadDefence(const std::vector<std::vector<Command>>& chains) {
    // The play gets eleven records however few chains are passed; slots past the last chain keep
    // an empty record and their players are not attached.
    std::vector<test::Record> records(11);
    for (size_t i = 0; i < chains.size(); ++i) records[i] = {0, 1024, 0, 0, {chains[i]}};
    ASSERT_TRUE(test::WritePlay(file("DEF.PLY"), test::Payload(2, 0, 0, records)));
    g.sides[1].play.LoadFile("DEF.PLY");
    // A cursor has to be attached to the loaded play before a chain can be opened, so the file is
    // loaded first and the two calls keep this order.
    for (size_t i = 0; i < chains.size(); ++i) {
      PLAYER* p = g.sides[1].players[i];
      ASSERT_NE(p, nullptr);
      p->logic.Attach(g.sides[1].play, (int)i);
      p->logic.OpenChain(1);
    }
  }
};

// The cases sit on both sides of the steps: 90 needs one read but 89 two, 82 two but 81 three, 50
// six but 49 seven. They fit steps of eight points: 58 is three eights below 82 and needs three
// more reads. Below 50 the number stays at seven, even at 0.
TEST_F(Coverage, TheRunIsRecognisedSoonerTheSmarterTheReader) {
  struct Case {
    int intelligence;
    // Counts the calls of ReadsRun up to and including the one that returns true.
    int readsNeeded;
  };
  const Case cases[] = {{90, 1}, {99, 1}, {89, 2}, {82, 2}, {81, 3}, {58, 5}, {50, 6}, {49, 7}, {0, 7}};
  for (const Case& c : cases) {
    ClearSquads();
    g.ball.carrier = nullptr;
    g.play.live = true;
    OPLAYER& guard = AddO(0, 400, 16);  // a lineman 4 yards downfield
    (void)guard;
    DPLAYER& d = AddD(0, 600, 256);
    d.ratings[kIntelligence] = (uint8_t)c.intelligence;
    d.job = kJobRunDefence;
    d.defenceTimer.Start(1000);  // still reacting: only the read can tell him
    int reads = 0;
    bool run = false;
    // The cap of ten ends the loop if he does not recognise the run at all; it must stay above the
    // largest expected count, seven.
    while (!run && reads < 10) {
      ++reads;
      run = ReadsRun(d);
    }
    EXPECT_TRUE(run) << c.intelligence;
    EXPECT_EQ(reads, c.readsNeeded) << "intelligence " << c.intelligence;
    EXPECT_EQ(d.job, kJobPursue);
    EXPECT_EQ(d.readCount, 0) << "the counter returns to 0";
  }
}

// The same defender is asked three times with one condition changed at a time: first his delay
// still runs, then the delay is over but the pass watch is on, and last neither holds him. The
// lineman at 200 gives no clue throughout, so the final true comes from the delay alone.
TEST_F(Coverage, NoLinemanDownfieldAndAPassWatchKeepHimReading) {
  g.play.live = true;
  AddO(0, 200, 16);  // not past 270
  DPLAYER& d = AddD(0, 600, 256);
  d.ratings[kIntelligence] = 99;
  d.job = kJobRunDefence;
  d.defenceTimer.Start(1000);
  EXPECT_FALSE(ReadsRun(d));
  EXPECT_EQ(d.readCount, 0);
  g.lineUp.events.passWatch = true;
  d.defenceTimer.Start(0);
  EXPECT_FALSE(ReadsRun(d)) << "the pass watch holds him";
  g.lineUp.events.passWatch = false;
  EXPECT_TRUE(ReadsRun(d)) << "the watch over and his delay run out";
  // A carrier wide of the ball and near him: at once.
  DPLAYER& e = AddD(800, 300, 256);
  e.job = kJobRunDefence;
  e.defenceTimer.Start(1000);
  OPLAYER& back = AddO(500, -200, 66);
  // The carrier is 300 across and 500 along from him. One call must be enough although his delay
  // was just set to 1000, so this route skips both the counting of reads and the timer.
  g.ball.carrier = &back;
  EXPECT_TRUE(ReadsRun(e));
  EXPECT_EQ(e.job, kJobPursue);
}

TEST_F(Coverage, PursuerDivesAtTheHeelsOfACarrierWhoPassedHim) {
  struct Case {
    int16_t dx, dy;        // the carrier from the pursuer
    int16_t pursuerSpeed;  // against the carrier's 100
    bool dives;
  };
  // The distances fit 90 units to the yard: 190 is just over 2 yards (180) and 370 just over 4
  // (360). If a turn has 256 steps, as 0 for +y and 192 for +x suggest, an offset of 50 by 200
  // lies about 10 steps off the carrier's run and 170 by 300 about 21, past the limit of 16.
  const Case cases[] = {
      {50, 200, 100, true},    // directly behind, 2 across, 4 along
      {170, 300, 100, false},  // the way to him more than 16 steps off his run
      {190, 200, 100, false},  // more than 2 yards across
      {50, 370, 100, false},   // more than 4 yards along
      {50, -200, 100, false},  // the carrier has not passed him
      {50, 200, 150, false},   // faster than the carrier, far from his goal
  };
  for (const Case& c : cases) {
    ClearSquads();
    g.play.live = true;
    DPLAYER& d = AddD(0, 0, 1024);
    OPLAYER& t = AddO(c.dx, c.dy, 66);
    g.ball.carrier = &t;
    t.heading = 0;  // running toward +y, away from the pursuer
    t.velocityY = 20;
    // He already faces the carrier, so his own facing cannot be what decides a case.
    d.heading = HeadingTo(d.Position(), t.Position());
    // The speed in the table is a percentage of the carrier's: 100 makes them equal, which still
    // allows the dive, and 150 makes the pursuer half as fast again.
    d.topSpeed = (int16_t)(t.topSpeed * c.pursuerSpeed / 100);
    // Cleared first so that the check below sees only a dive that Pursue itself started.
    d.sideFlags &= (uint8_t)~kSideDiving;
    Pursue(d, 1, &t);
    EXPECT_EQ((d.sideFlags & kSideDiving) != 0, c.dives) << c.dx << "," << c.dy << " speed " << c.pursuerSpeed;
    if (c.dives) {
      EXPECT_EQ(d.anim.sequence, 15);
    }
  }
  // Near his own goal line he dives even when faster.
  ClearSquads();
  // The offset is again 50 by 200, as in the diving case above, but he is twice as fast as the
  // carrier. Only the nearness of the goal line can make him dive here, which is why the distance
  // of at most 450 is checked too.
  DPLAYER& d = AddD(0, 4000, 1024);
  OPLAYER& t = AddO(50, 4200, 66);
  g.ball.carrier = &t;
  t.heading = 0;
  t.velocityY = 20;
  d.heading = HeadingTo(d.Position(), t.Position());
  d.topSpeed = (int16_t)(t.topSpeed * 2);
  Pursue(d, 1, &t);
  EXPECT_LE(t.DistanceToOwnGoal(d.team), 450) << "the case is near the defender's goal";
  EXPECT_NE(d.sideFlags & kSideDiving, 0);
}

TEST_F(Coverage, PursuitKindsAimStraightOnceOrOneAndAHalfTheGapAhead) {
  // The carrier stands at (0, 0) moving across at 10 a tick; the pursuer is
  // 600 across and 200 ahead of him, so his aim is the lead x 40 and a
  // point ahead of the carrier by 0, 1 or 1.5 times the 600 gap.
  struct Case {
    int kind;
    int16_t aimY;
  };
  // Kind 1 aims the whole gap ahead, 0 + 600 = 600, and kind 2 one and a half gaps, 0 + 900 = 900.
  // The sideways lead is 40 for both. Kind 0 is tested apart because it steers at the player
  // instead of at a point.
  const Case cases[] = {{1, 600}, {2, 900}};
  for (const Case& c : cases) {
    ClearSquads();
    g.play.live = true;
    OPLAYER& t = AddO(0, 0, 66);
    t.velocityX = 10;
    t.heading = 192;
    g.ball.carrier = &t;
    DPLAYER& d = AddD(600, 200, 1024);
    Pursue(d, c.kind, &t);
    const FieldPoint aim{40, c.aimY};
    // With no player to run at, the heading and speed alone carry the aim; the speed is the
    // distance left, for kind 1 that of 560 across and 400 along.
    EXPECT_EQ(d.steer.runAt, nullptr) << c.kind;
    EXPECT_EQ(d.steer.heading, HeadingTo(d.Position(), aim)) << "kind " << c.kind;
    EXPECT_EQ(d.steer.speed, TsHypot(d.x - aim.x, d.y - aim.y)) << "kind " << c.kind;
  }
  ClearSquads();
  OPLAYER& t = AddO(0, 0, 66);
  g.ball.carrier = &t;
  DPLAYER& d = AddD(600, 200, 1024);
  Pursue(d, 0, &t);
  EXPECT_EQ(d.steer.runAt, &t) << "kind 0 runs straight at him";
  // Close in both directions every kind goes straight at him.
  DPLAYER& e = AddD(200, 100, 1024);
  // At 200 across and 100 along even kind 2, the widest angle, drops the lead and runs at the man.
  Pursue(e, 2, &t);
  EXPECT_EQ(e.steer.runAt, &t);
}

// Depths 1000, 1100 and 1000 all lie beyond 900, in the deepest band, so three readers share the
// 4800 width: 4800 / 3 = 1600 apiece, with left edges at -2400, -800 and 800 in order of x. The
// fourth, at 300, is alone in the band up to 450.
TEST_F(Coverage, ThreeDeepReadersSplitTheFieldIntoZones) {
  g.play.live = true;
  DPLAYER& a = AddD(-1500, 1000, 1024);
  DPLAYER& b = AddD(0, 1100, 1025);
  DPLAYER& c = AddD(1500, 1000, 512);
  DPLAYER& shallow = AddD(300, 300, 1024);
  LoadDefence({{Command{47, {}}}, {Command{47, {}}}, {Command{47, {}}}, {Command{47, {}}}});
  g.sides[0].play.category = kCategoryPass;
  // The two loops stand for two ticks. All four readers go through the first before any goes
  // through the second, so the zones are decided with everyone already reading.
  for (DPLAYER* d : {&a, &b, &c, &shallow}) {
    ReadCoverage(*d);
    EXPECT_EQ(d->job, kJobReadOffence) << "he waits a tick";
  }
  for (DPLAYER* d : {&a, &b, &c, &shallow}) ReadCoverage(*d);
  int16_t x = -2400;
  for (DPLAYER* d : {&a, &b, &c}) {
    EXPECT_EQ(d->job, kJobZoneCoverage);
    EXPECT_EQ(d->zoneWidth, 1600);
    EXPECT_EQ(d->zoneX, x);
    EXPECT_EQ(d->zoneHeight, 1350);
    EXPECT_EQ(d->zoneY, 1350) << "the defence attacks -y: its zone lies from 1350 behind the line back";
    EXPECT_TRUE(d->decided);
    x = (int16_t)(x + 1600);
  }
  EXPECT_EQ(shallow.zoneWidth, 4800) << "alone in his band he covers it all";
  EXPECT_EQ(shallow.zoneX, -2400);
  EXPECT_EQ(shallow.zoneHeight, 450);
  EXPECT_EQ(shallow.zoneY, 450);
}

TEST_F(Coverage, ACoverageReaderOnARunPlayDefendsTheRun) {
  g.play.live = true;
  // The box decides the angle of pursuit: -300 lies between -600 and 600 and gives kind 1, while
  // -1500 lies outside and gives kind 2.
  g.lineUp.boxLeft = -600;
  g.lineUp.boxRight = 600;
  DPLAYER& inside = AddD(-300, 100, 256);
  DPLAYER& wide = AddD(-1500, 100, 256);
  LoadDefence({{Command{47, {}}}, {Command{47, {}}}});
  g.sides[0].play.category = 0;
  for (int tick = 0; tick < 2; ++tick)
    for (DPLAYER* d : {&inside, &wide}) ReadCoverage(*d);
  EXPECT_EQ(inside.job, kJobRunDefence);
  EXPECT_EQ(inside.pursuitKind, 1);
  EXPECT_EQ(wide.job, kJobRunDefence);
  EXPECT_EQ(wide.pursuitKind, 2);
}

TEST_F(Coverage, TwoManDefendersOnTheFastestReceiverTakeDifferentMen) {
  // Side "any" (2 << 6), rated by speed, rank 0.
  const int16_t fastestAnySide = 2 << 6;
  OPLAYER& qb = AddO(0, -200, 32);
  OPLAYER& fast = AddO(-1500, -100, 128);  // off the line: eligible
  OPLAYER& slow = AddO(1500, -100, 128);
  qb.ratings[kSpeed] = 40;
  fast.ratings[kSpeed] = 90;
  slow.ratings[kSpeed] = 60;
  AddO(0, 0, 18);  // the centre on the line
  // He stands only 100 across from the slow receiver and 2900 from the fast one, yet must take the
  // fast one. The command's rating and the order of picking decide, not distance; the second
  // defender, with the same command, then finds that man taken.
  DPLAYER& d1 = AddD(1400, 600, 1024);
  DPLAYER& d2 = AddD(-1400, 600, 1024);
  d1.ratings[kSpeed] = 80;
  d2.ratings[kSpeed] = 70;
  LoadDefence({{Command{21, {fastestAnySide}}}, {Command{21, {fastestAnySide}}}});
  AssignManToMan(g, 0);
  EXPECT_TRUE(qb.offenceFlags2 & kOff2Eligible) << "a skill player off the line";
  EXPECT_TRUE(fast.offenceFlags2 & kOff2Eligible);
  EXPECT_EQ(d1.manAssignment, &fast) << "the faster defender picks first";
  EXPECT_EQ(d2.manAssignment, &slow) << "the other takes the uncovered receiver";
  EXPECT_TRUE(d1.defenceFlags & kDefCoverage);
  // Alignment follows the assignments, so AssignManToMan has to run first. Both defenders end up
  // on the other side of the field.
  AlignDefenders(g);
  EXPECT_EQ(d1.x, fast.x) << "a man defender lines up over his man";
  EXPECT_EQ(d2.x, slow.x);
}

TEST_F(Coverage, ManDefendersBySideRatingAndRank) {
  // Outside receivers ranked by hands, the second best; a backfield man.
  const int16_t outsideHandsSecond = (int16_t)((1 << 6) | (2 << 3) | 1);
  // The argument packs the side from bit 6 up, the rating in bits 3 to 5 and the rank in the low
  // three bits. All zero means backfield, speed, best; the one above is 64 + 16 + 1 = 81, for
  // outside, hands, second best.
  const int16_t backfieldFastest = 0;
  AddO(-300, 0, 16);
  AddO(300, 0, 16);
  // At 60 behind the ball he still counts as on the line and is eligible as its end, whereas
  // receivers 100 behind it elsewhere in these tests count as off the line.
  OPLAYER& wideL = AddO(-1800, -60, 128);
  OPLAYER& wideR = AddO(1800, -60, 128);
  OPLAYER& back = AddO(0, -500, 66);
  wideL.ratings[kHands] = 90;
  wideR.ratings[kHands] = 70;
  DPLAYER& corner = AddD(1700, 500, 1024);
  DPLAYER& backer = AddD(0, 400, 512);
  LoadDefence({{Command{21, {outsideHandsSecond}}}, {Command{21, {backfieldFastest}}}});
  AssignManToMan(g, 0);
  // Hands of 90 and 70 put the right receiver second, which is rank 1 counted from 0.
  EXPECT_EQ(corner.manAssignment, &wideR);
  EXPECT_EQ(backer.manAssignment, &back);
  EXPECT_TRUE(back.offenceFlags2 & kOff2Eligible);
  EXPECT_TRUE(wideL.offenceFlags2 & kOff2Eligible) << "the end of the line";
}

TEST_F(Coverage, AZoneDefenderWithoutALineUpCommandCoversHisZoneNotAMan) {
  AddO(-1000, -100, 128);
  AddO(2000, -100, 128);
  DPLAYER& zone = AddD(-400, 900, 1024);
  DPLAYER& key = AddD(1900, 900, 1024);
  // The first chain holds a man command followed by two zone corners; the corners win, so he gets
  // the zone flag and no man. The key defender at 1900 has receivers 100 and 2900 across from him
  // and takes the nearer.
  LoadDefence({{Command{21, {1}}, Command{25, {-2000, -1500}}, Command{25, {0, -500}}}, {Command{19, {0}}}});
  AssignManToMan(g, 0);
  EXPECT_TRUE(zone.defenceFlags & kDefZone);
  EXPECT_TRUE(zone.defenceFlags & kDefCoverage);
  EXPECT_EQ(zone.manAssignment, nullptr);
  EXPECT_TRUE(key.defenceFlags & kDefKeysOn);
  ASSERT_NE(key.manAssignment, nullptr) << "a key man takes the receiver nearest across";
  EXPECT_EQ(key.manAssignment->x, 2000);
}

TEST_F(Coverage, AFakeHandoffFoolsTheReaderWhileHisDelayRuns) {
  g.play.live = true;
  OPLAYER& faker = AddO(-400, -300, 66);
  OPLAYER& qb = AddO(100, -300, 32);
  g.ball.carrier = &qb;
  g.lineUp.lastHandoffTarget = &faker;
  DPLAYER& d = AddD(0, 100, 256);
  d.job = kJobPursue;
  // Kind 0 runs straight at its target, so steer.runAt shows whom he believes to have the ball.
  // With decided set, ReadLine goes on with the pursuit instead of choosing a job as it does the
  // first time.
  d.pursuitKind = 0;
  d.decided = 1;
  d.readDelay = 2;
  ReadLine(d);
  EXPECT_EQ(d.steer.runAt, &faker);
  // The call that brings the delay to 0 already goes after the real carrier, so a delay of 2 fools
  // him for one call only.
  ReadLine(d);
  EXPECT_EQ(d.readDelay, 0);
  EXPECT_EQ(d.steer.runAt, &qb) << "his delay over, he finds the ball";
}

TEST_F(Coverage, ReadLineFirstTimeRushesOnAPassAndPursuesOnARun) {
  g.play.live = true;
  DPLAYER& d = AddD(0, -100, 256);
  g.sides[0].play.category = 0;
  ReadLine(d);
  EXPECT_EQ(d.job, kJobPursue);
  EXPECT_EQ(d.pursuitKind, 2);
  EXPECT_TRUE(d.decided);
  DPLAYER& e = AddD(0, -100, 256);
  g.sides[0].play.category = kCategoryPass;
  ReadLine(e);
  // Either pass rush job is accepted; the test leaves open which of the two he picks.
  EXPECT_TRUE(e.job == kJobPassRush || e.job == kJobPassRush2);
  // An audible in force decides instead of the call.
  g.sides[0].flags |= FieldTeam::kAudibleInForce;
  // The call is still a pass here, so a false answer can come only from the audible. Next the call
  // becomes a run, so that a true answer can again come only from the audible, and -1 falls back
  // to that run.
  g.sides[0].chosenAudible = 3;
  EXPECT_FALSE(OffenceCalledPass(g));
  g.sides[0].chosenAudible = 1;
  g.sides[0].play.category = 0;
  EXPECT_TRUE(OffenceCalledPass(g));
  g.sides[0].chosenAudible = -1;
  EXPECT_FALSE(OffenceCalledPass(g)) << "no audible chosen: the call";
}

TEST_F(Coverage, TheDefensiveCommandsSetJobKindsAndStopAtOthers) {
  g.play.live = true;
  DPLAYER& man = AddD(0, 500, 1024);
  DPLAYER& rusher = AddD(0, 100, 256);
  DPLAYER& zone = AddD(0, 900, 1024);
  // Kind arguments run from 1 to 3 and are stored one lower, so 2 becomes pursuit kind 1 and 3
  // becomes kind 2. A later command may replace the job of an earlier one: the first defender
  // passes through man coverage and ends in bump coverage.
  LoadDefence({{Command{14, {2}}, Command{21, {0}}, Command{23, {}}, Command{22, {1}}, Command{35, {}}},
               {Command{17, {3}}, Command{16, {3}}, Command{33, {}}},
               {Command{21, {1}}, Command{25, {-1000, -800}}, Command{25, {-200, -300}}}});
  EXPECT_FALSE(ReadCommands(man));
  EXPECT_EQ(man.pursuitKind, 1);
  EXPECT_EQ(man.job, kJobBumpCoverage);
  EXPECT_EQ(man.coverageKind, 0);
  ASSERT_NE(man.logic.Current(), nullptr);
  // The cursor must rest on the command that ReadCommands refused, not after it, so that it can
  // still be carried out.
  EXPECT_EQ(LogicCursor::Code(man.logic.Current()), 35) << "stopped at the Read";
  EXPECT_FALSE(ReadCommands(rusher));
  EXPECT_EQ(rusher.job, kJobBlitz);
  EXPECT_EQ(rusher.pursuitKind, 2);
  EXPECT_EQ(rusher.coverageKind, 2);
  // This chain runs out after its second corner, and that too returns false.
  EXPECT_FALSE(ReadCommands(zone));
  EXPECT_EQ(zone.job, kJobZoneCoverage);
  // The size is the difference of the two corners: -200 less -1000 is 800 across, and -300 less
  // -800 is 500 deep.
  EXPECT_EQ(zone.zoneWidth, 800);
  EXPECT_EQ(zone.zoneHeight, 500);
  EXPECT_EQ(PursuitKindOf(1), 0);
  EXPECT_EQ(PursuitKindOf(3), 2);
}

TEST_F(Coverage, ManCoverPointsByCoverageKind) {
  // His man runs straight upfield (+y) 600 past the line; the defender
  // stands 300 deeper, left of the ball, facing the same way.
  struct Case {
    int kind;
    int16_t dx, dy;  // from the man
  };
  // For his man at (-1200, 600) the points are (-1020, 690), (-1020, 870) and (-1200, 1050): kinds
  // 0 and 1 stand 180 to the side nearer the ball, and kind 2 directly behind him but deepest. A
  // negative dy means deeper, hence the subtraction in the check.
  const Case cases[] = {{0, 180, -90}, {1, 180, -270}, {2, 0, -450}};
  for (const Case& c : cases) {
    ClearSquads();
    g.play.live = true;
    OPLAYER& m = AddO(-1200, 600, 128);
    m.heading = 0;
    DPLAYER& d = AddD(-1200, 900, 1024);
    d.heading = 0;
    d.manAssignment = &m;
    // Starts as the opposite of the expected answer, so the check passes only if ManCoverPoint
    // writes it; the second part does the same with false.
    bool far = true;
    const FieldPoint p = ManCoverPoint(d, c.kind, &far);
    EXPECT_FALSE(far);
    EXPECT_EQ(p.x, m.x + c.dx) << "kind " << c.kind;
    // Toward the defender's goal: he attacks -y, so his goal is +y.
    EXPECT_EQ(p.y, m.y - c.dy) << "kind " << c.kind;
  }
  // A man behind the line, far off, and a shallow defender: keep his depth.
  ClearSquads();
  OPLAYER& m = AddO(-1800, -300, 66);
  DPLAYER& d = AddD(0, 300, 512);
  d.manAssignment = &m;
  bool far = false;
  const FieldPoint p = ManCoverPoint(d, 1, &far);
  EXPECT_TRUE(far);
  EXPECT_EQ(p.y, d.y);
}

TEST_F(Coverage, ReactionDelaysAfterThePassWatch) {
  struct Case {
    int intelligence;
    int16_t y;  // the ball at (0, 0)
    int ticks;
  };
  // A higher rating shortens the delay, 10 ticks at 50 against 2 at 99, and so does being close:
  // the same rating of 50 waits only 3 ticks at 270 from the ball.
  const Case cases[] = {{99, 2000, 2}, {95, 2000, 5}, {50, 2000, 10}, {50, 270, 3}};
  for (const Case& c : cases) {
    ClearSquads();
    g.ball.carrier = nullptr;
    g.ball.holdState = kHoldLoose;
    g.ball.x = 0;
    g.ball.y = 0;
    DPLAYER& d = AddD(0, c.y, 1024);
    d.ratings[kIntelligence] = (uint8_t)c.intelligence;
    DefenceReactionStep(g);
    EXPECT_EQ(d.defenceTimer.duration, c.ticks) << c.intelligence << " at " << c.y;
  }
}

// The flag is set on all players beforehand, so the test shows that MarkPatternRunners clears as
// well as sets it. Being eligible is not enough: a blocker's chain has no pattern and leaves him
// unmarked.
TEST_F(Coverage, TheSnapMarksOnlyEligibleReceiversWhoRunAPattern) {
  // Slot by slot: eligible, the after-snap chain, marked at the snap.
  struct Case {
    // Names the case in the failure message and plays no part in the setup.
    const char* who;
    bool eligible;
    std::vector<std::vector<Command>> chain;
    bool marked;
  };
  const Case cases[] = {
      {"receiver on a route", true, {{{2, {0, 900}}}, {{36, {}}}}, true},
      {"back on a built-in leg", true, {{{101, {0, 0}}}}, true},
      {"back to a depth", true, {{{100, {900, 0}}}}, true},
      {"tight end who only blocks", true, {{{3, {1}}}}, false},
      {"lineman with a look", false, {{{36, {}}}}, false},
  };
  ClearSquads();
  std::vector<test::Record> records(11);
  for (size_t i = 0; i < std::size(cases); ++i) {
    records[i] = {0, 128, 0, 0, cases[i].chain};
    OPLAYER& o = AddO((int16_t)(200 * i), -300);
    o.offenceFlags2 = cases[i].eligible ? kOff2Eligible : 0;
    o.sideFlags |= kSideRunsPattern;  // left from an earlier play
  }
  ASSERT_TRUE(test::WritePlay(file("OFF.PLY"), test::Payload(1, 0, 0, records)));
  g.sides[0].play.LoadFile("OFF.PLY");
  for (size_t i = 0; i < std::size(cases); ++i) {
    g.sides[0].players[i]->logic.Attach(g.sides[0].play, (int)i);
    g.sides[0].players[i]->logic.OpenChain(1);
  }
  // He is eligible but has no play attached, so there is no chain to look at; his old flag must
  // still be cleared.
  OPLAYER& unattached = AddO(-400, -300);
  unattached.offenceFlags2 = kOff2Eligible;
  unattached.sideFlags |= kSideRunsPattern;
  MarkPatternRunners(g);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ((g.sides[0].players[i]->sideFlags & kSideRunsPattern) != 0, cases[i].marked) << cases[i].who;
  EXPECT_FALSE(unattached.sideFlags & kSideRunsPattern) << "a player without a play";
}

// InstallCoverage is not called here, so the routines must already be in place once the fixture
// has set up the driver. A job left without a routine fails under its own number.
TEST_F(Coverage, TheDriverInstallsTheDefencesJobs) {
  for (int job : {kJobPursue, kJobRunDefence, kJobBlitz, kJobPassRush, kJobPassRush2, kJobManCoverage,
                  kJobZoneCoverage, kJobBumpCoverage, kJobBallInAir, kJobKeyOn})
    EXPECT_TRUE((bool)g.routines.jobs[job]) << job;
  EXPECT_TRUE((bool)g.routines.defenceCommand);
  EXPECT_TRUE((bool)g.routines.defensiveCommands);
  EXPECT_TRUE((bool)g.routines.coverageStart);
  EXPECT_TRUE((bool)g.routines.defenceReactionStep);
}

}  // namespace
}  // namespace sim
