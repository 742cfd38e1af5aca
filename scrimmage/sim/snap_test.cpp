// The cadence, the snap and the side's control step, on plays called
// between two shipped clubs and on hand-placed fields.
#include "snap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formation.h"
#include "penalties.h"
#include "game_driver.h"
#include "movement.h"
#include "plan.h"
#include "play_calling.h"
#include "play_setup.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "shipped_game.h"
#include "test_squads.h"

namespace sim {
namespace {

// Fixture for plays called in a whole game. A test sets gameSeconds and the situation first, since
// CallFirstDown reads them while it sets up the play; then it ticks with TicksToSnap or calls a
// snap routine itself.
class Cadence : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    StartFresh();
  }
  // Kept apart from SetUp so that a test can start another game inside a loop. It leaves huts and
  // gameSeconds as they are.
  void StartFresh() {
    StartGame();
    LoadAnimSet(setup.animationSet);
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
  }
  // First and ten on team 1's 30; the offence's call may be given.
  void CallFirstDown(uint16_t seed, int offenceCode = -1) {
    // Seeded before the calls and the set-up, so one seed gives the same play and the same
    // cadence.
    SimulationRandom.Seed(seed);
    g.situation.SetPossession(1);
    // Team 1 attacks -y, team 0 +y.
    g.situation.Team(0).direction = 1;
    g.situation.Team(1).direction = 0;
    g.situation.PlaceBall(30);
    g.situation.NewSeries();
    g.call.listType = kListDown;
    // A given offenceCode puts team 1 on kListDown and replaces its call; the defence keeps its
    // own call, and with -1 both sides do.
    for (int t = 0; t < 2; ++t) SetPlayList(g, t, t == 1 && offenceCode >= 0 ? kListDown : kListRegular);
    ApplyBothCalls([offenceCode](int t, int code) { return t == 1 && offenceCode >= 0 ? offenceCode : code; });
    SetupPlay(g);
    // The play clock runs in every test of this fixture, while the game clock is started only for
    // a positive gameSeconds.
    g.situation.playClock.Set(25);
    g.situation.playClock.Run();
    if (gameSeconds > 0) {
      g.situation.gameClock.Set(gameSeconds);
      g.situation.gameClock.Run();
    }
  }
  // Ticks until the snap or the limit; the cadence's huts are counted.
  int TicksToSnap(int limit) {
    // The result counts from 0, so a snap in the first tick gives 0 and callers must test for >=
    // 0, not for true.
    huts = 0;
    for (int i = 0; i < limit; ++i) {
      const int before = g.cadence.step;
      g.SimTick();
      // A hut shows as the step falling back from 6 to 5, so the step has to be read before and
      // after each single tick.
      if (before == 6 && g.cadence.step == 5) ++huts;
      if (g.play.live) return i;
    }
    return -1;
  }
  // Each value is xored in and the hash then multiplied, so the order of the values counts as well
  // as the values themselves.
  uint64_t StateHash() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) {
      h ^= (uint64_t)v;
      h *= 1099511628211ull;
    };
    for (int i = 0; i < g.play.playerCount; ++i) {
      const PLAYER& p = *g.play.players[i];
      mix(p.x), mix(p.y), mix(p.heading), mix(p.anim.sequence), mix(p.anim.frame), mix(p.job);
    }
    mix(g.ball.x), mix(g.ball.y), mix(g.ball.z), mix(g.play.ballState), mix(g.cadence.step);
    // Slot 4 of team 1 gives 104 and slot 4 of team 0 gives 4, so the two sides' carriers differ;
    // -1 stands for a ball nobody holds.
    mix(g.ball.carrier ? g.ball.carrier->formationSlot + 100 * g.ball.carrier->team : -1);
    // The draw count shows runs parting by an extra random draw even before any player's position
    // differs.
    mix(SimulationRandom.DrawCount());
    return h;
  }
  int huts = 0;
  int16_t gameSeconds = 0;  // a running game clock with these seconds
};

TEST_F(Cadence, AComputerOffenceCallsTheCadenceAndSnaps) {
  gameSeconds = 600;
  CallFirstDown(7);
  ASSERT_NE(g.lineUp.snapTaker, nullptr);
  EXPECT_EQ(g.cadence.step, 0);
  EXPECT_NE(g.lineUp.snapTarget, nullptr);
  const int at = TicksToSnap(400);
  ASSERT_GE(at, 0) << "never snapped";
  EXPECT_TRUE(g.lineUp.events.cadenceStarted);
  EXPECT_EQ(g.cadence.step, 8);
  EXPECT_GE(huts, 1);
  EXPECT_LE(huts, 3) << "1 to 3 huts before the snap's own";
  EXPECT_GE(g.cadence.snapSecond, 3);
  // The snapper's release puts the ball in the snap taker's hands.
  for (int i = 0; i < 10 && !g.cadence.snapMade; ++i) g.SimTick();
  // The play can be live some ticks before the snapper lets go of the ball, hence up to ten more
  // ticks before this check.
  EXPECT_TRUE(g.cadence.snapMade);
  EXPECT_TRUE(IsSnapReady(g));
}

TEST_F(Cadence, AComputerSnapChargesTheTimeItWouldHaveLetRun) {
  gameSeconds = 600;
  CallFirstDown(7);
  // Up to step 8 by ticks, then the charge at the snap.
  int16_t game = 0, play = 0;
  for (int i = 0; i < 400 && !g.play.live; ++i) {
    // Read again before every tick spent at step 8, so the last values kept are those just before
    // the tick that snaps.
    if (g.cadence.step == 8) {
      g.situation.gameClock.Update();
      g.situation.playClock.Update();
      game = g.situation.gameClock.Seconds();
      play = g.situation.playClock.Seconds();
    }
    g.SimTick();
  }
  ASSERT_TRUE(g.play.live);
  // With 14 on the play clock and a snapSecond of 11, 3 seconds are charged: a game clock at 590
  // must then read 587, or 586 if a second also ran off in the snap's tick.
  const int lost = play - g.cadence.snapSecond;
  EXPECT_GE(lost, 1);
  EXPECT_LE(lost, 4);
  g.situation.gameClock.Update();
  EXPECT_LE(g.situation.gameClock.Seconds(), game - lost);
  EXPECT_GE(g.situation.gameClock.Seconds(), game - lost - 1);
  EXPECT_TRUE(g.situation.gameClock.IsRunning()) << "the clock starts at the snap";
}

TEST_F(Cadence, KillClockHasNoHutsAndSnapsAtOnce) {
  gameSeconds = 100;
  CallFirstDown(9, kCallSpecial + 3);
  ASSERT_EQ(ClockCall(g), 2);
  ASSERT_GE(TicksToSnap(400), 0);
  EXPECT_EQ(huts, 0);
  g.situation.playClock.Update();
  // The snap comes at the very second the clock shows, so the difference that would be charged is
  // 0.
  EXPECT_EQ(g.cadence.snapSecond, g.situation.playClock.Seconds()) << "no time charged";
}

TEST_F(Cadence, RunClockSnapsAtThreeOnThePlayClock) {
  gameSeconds = 100;
  // Seed and game clock match the Kill Clock test, so the call alone makes the difference.
  CallFirstDown(9, kCallSpecial + 10);
  ASSERT_EQ(ClockCall(g), 1);
  ASSERT_GE(TicksToSnap(400), 0);
  EXPECT_EQ(g.cadence.snapSecond, 3);
}

TEST_F(Cadence, ALeadingOffenceHoldsTheSnapLateInTheGame) {
  // Quarters count from 0, so this is the fourth. With 12 seconds left against 25 on the play
  // clock, the game can run out without another snap.
  g.situation.quarter = 3;
  g.situation.Team(1).total = 10;
  gameSeconds = 12;  // less than the play clock
  CallFirstDown(7);
  EXPECT_EQ(TicksToSnap(200), -1) << "he lets the clock run";
  EXPECT_EQ(g.cadence.snapSecond, -1);
  // Step 8 shows that the cadence itself was finished and the snap alone is held back.
  EXPECT_EQ(g.cadence.step, 8);
}

TEST_F(Cadence, OffsideBeforeTheSnapIsCalledOnTheDefender) {
  g.setup.groundRules |= kRulePenalties;
  CallFirstDown(7);
  // A defender 400 beyond the line, in the offence's backfield.
  PLAYER* d = g.sides[0].players[3];
  // Team 1 attacks -y, so its sign is -1 and the defender lands at ballSpot + 400, behind the
  // offence's line.
  d->y = (int16_t)(g.situation.ballSpot - 400 * g.situation.AttackSign());
  for (int i = 0; i < 60 && !g.penalty.flagDown; ++i) {
    // Placed again before each tick, because SimTick also moves the players and could take him
    // back over the line.
    d->y = (int16_t)(g.situation.ballSpot - 400 * g.situation.AttackSign());
    g.SimTick();
  }
  EXPECT_TRUE(g.penalty.flagDown);
  EXPECT_EQ(g.penalty.type, 263);
  EXPECT_FALSE(g.play.live) << "no snap";
}

TEST_F(Cadence, APersonSnapsWithButtonOne) {
  for (int level : {0, 1, 2}) {
    // A snap leaves the play live, so each level needs a game of its own.
    StartFresh();
    g.setup.groundRules |= kRulePenalties;
    CallFirstDown(7);
    g.sides[1].arcade = (uint8_t)level;
    SetSideController(1, 1);
    // A second player still moving waits at level 0, else he is charged.
    const PLAYER* second = SecondScriptedPlayer(g);
    g.input.side[1] = kCtlButton1;
    // Levels 1 and 2 snap in any case; level 0 snaps only when there is no second mover.
    EXPECT_EQ(CheckPreSnapInput(g), level != 0 || !second);
    g.input.side[1] = 0;
    if (level == 0 && second) {
      EXPECT_FALSE(g.play.live) << "level 0 waits for the motion";
    } else {
      EXPECT_TRUE(g.play.live) << "level " << level;
      if (second) { EXPECT_EQ(g.penalty.type, 262) << "the second mover is charged"; }
    }
    // The side goes back to the computer before the next level sets up its game.
    SetSideController(1, 0);
  }
}

TEST_F(Cadence, ASnapWithSoundOnWaitsForItsHutAndGoesOn) {
  CallFirstDown(7);
  presentation.EnableSound(true, false);
  const uint32_t before = GetTickCount();
  SnapBall(g, nullptr);
  EXPECT_TRUE(g.play.live);
  // The wait happens inside SnapBall: when it returns, a wave has been chosen, it was the last one
  // played and it is already done.
  EXPECT_GE(g.cadence.wave, 0);
  EXPECT_EQ(presentation.lastWave, g.cadence.wave) << "the hut has been played";
  EXPECT_TRUE(presentation.SoundDone(g.cadence.wave));
  EXPECT_GE(GetTickCount(), before);
  presentation.EnableSound(false, false);
}

TEST_F(Cadence, ACadenceToTheSnapRunsAlikeFromOneSeed) {
  std::vector<uint64_t> runs[2];
  for (int r = 0; r < 2; ++r) {
    StartFresh();
    gameSeconds = 600;
    CallFirstDown(11);
    for (int i = 0; i < 300; ++i) {
      g.SimTick();
      runs[r].push_back(StateHash());
      // Stopping at snapMade instead of at the snap brings the exchange into the comparison as
      // well.
      if (g.play.live && g.cadence.snapMade) break;
    }
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  // Two runs that ended at once would compare equal and prove nothing.
  EXPECT_GT(runs[0].size(), 10u);
  // ASSERT stops at the first tick that differs, which is where the two runs parted.
  for (size_t i = 0; i < runs[0].size(); ++i) ASSERT_EQ(runs[0][i], runs[1][i]) << "tick " << i;
}

// Tests on a field placed by hand: AddO adds to the offence, team 0, and AddD to the defence, team
// 1. No play is set up, so each test fills in what the routine under test reads, such as the
// zones, the countdown or the box.
class TeamControl : public SquadField {};

TEST_F(TeamControl, ZoneDefendersPickUpTheDeepestReceiverInTheirZones) {
  g.play.live = true;
  g.play.sinceSnap.Start(0);
  // Team 0 attacks +y from the line at 0; the zones are in the defence's
  // half (+y).
  OPLAYER& r1 = AddO(-600, 900);
  OPLAYER& r2 = AddO(-500, 400);
  DPLAYER& deep = AddD(-600, 1500);
  DPLAYER& shallow = AddD(-600, 700);
  for (DPLAYER* d : {&deep, &shallow}) {
    d->job = kJobZoneCoverage;
    // The zone covers x from -1200 to 0 and y from 0 to 1800, so both receivers, at -600 and -500,
    // are inside it.
    d->zoneX = -1200;
    d->zoneWidth = 1200;
    d->zoneY = 0;
    d->zoneHeight = 1800;
  }
  // The countdown starts at 3: two calls only count down and the third does the pick-up.
  for (int i = 0; i < 3; ++i) ZoneDefenderPickUp(g, 1);
  // The deeper defender takes the deeper receiver first; the other takes
  // the one nobody covers.
  EXPECT_EQ(deep.manAssignment, &r1);
  EXPECT_EQ(shallow.manAssignment, &r2);
  // With one receiver both are on him: the first (deepest) takes him
  // uncovered, the second takes him covered.
  ClearSquads();
  OPLAYER& only = AddO(-600, 900);
  DPLAYER& a = AddD(-600, 1500);
  DPLAYER& b = AddD(-600, 700);
  for (DPLAYER* d : {&a, &b}) {
    d->job = kJobZoneCoverage;
    d->zoneX = -1200, d->zoneWidth = 1200, d->zoneY = 0, d->zoneHeight = 1800;
  }
  for (int i = 0; i < 3; ++i) ZoneDefenderPickUp(g, 1);
  EXPECT_EQ(a.manAssignment, &only);
  EXPECT_EQ(b.manAssignment, &only);
}

TEST_F(TeamControl, AReceiverLeavingTheZoneIsFollowedOnlyPastTheShortDepth) {
  struct Case {
    int16_t depth;
    int32_t job;
  };
  // The receiver outside the zone's 90-unit margin, beside it.
  const Case cases[] = {{180, kJobZoneCoverage}, {181, kJobManCoverage}, {900, kJobManCoverage}};
  for (const Case& c : cases) {
    ClearSquads();
    g.play.live = true;
    g.play.sinceSnap.Start(0);
    // A countdown of 1 makes the very next call do the work.
    g.teamControl.zoneCountdown = 1;
    // The zone's right edge is -1200 + 1200 = 0, so x 1500 is far past the 90 margin and only the
    // depth varies between the cases.
    OPLAYER& r = AddO(1500, c.depth);
    DPLAYER& d = AddD(-600, 1200);
    d.job = kJobZoneCoverage;
    d.zoneX = -1200, d.zoneWidth = 1200, d.zoneY = 0, d.zoneHeight = 1800;
    d.manAssignment = &r;
    ZoneDefenderPickUp(g, 1);
    EXPECT_EQ(d.job, c.job) << c.depth;
    if (c.job == kJobManCoverage) { EXPECT_EQ(d.manAssignment, &r) << "he keeps him"; }
  }
  // Another zone man free with the receiver in his zone takes him over.
  ClearSquads();
  g.teamControl.zoneCountdown = 1;
  OPLAYER& r = AddO(1500, 900);
  DPLAYER& d = AddD(-600, 1200);
  DPLAYER& e = AddD(1200, 1200);
  d.job = e.job = kJobZoneCoverage;
  d.zoneX = -1200, d.zoneWidth = 1200, d.zoneY = 0, d.zoneHeight = 1800;
  // This zone runs from x 0 to 2400 and so holds the receiver at 1500; with e free to take him, d
  // has no need to change to man coverage.
  e.zoneX = 0, e.zoneWidth = 2400, e.zoneY = 0, e.zoneHeight = 1800;
  d.manAssignment = &r;
  ZoneDefenderPickUp(g, 1);
  EXPECT_EQ(d.job, kJobZoneCoverage);
  EXPECT_EQ(e.manAssignment, &r) << "handed over";
  EXPECT_EQ(d.manAssignment, nullptr);
}

TEST_F(TeamControl, AnEmptyZoneLateInThePlayReleasesItsMan) {
  g.play.live = true;
  SnappedAgo(30);
  g.teamControl.zoneCountdown = 1;
  // The zone begins at y 600, or 510 with the 90 margin, so a receiver at 100 leaves it empty.
  AddO(0, 100);
  DPLAYER& d = AddD(-600, 500);  // within 720 of the line
  d.job = kJobZoneCoverage;
  d.zoneX = -1200, d.zoneWidth = 1200, d.zoneY = 600, d.zoneHeight = 1200;
  ZoneDefenderPickUp(g, 1);
  EXPECT_EQ(d.job, kJobBlitz);
  // A deeper one stays.
  d.job = kJobZoneCoverage;
  // At 1200 he is beyond the 720 limit, and the empty zone no longer sends him forward.
  d.y = 1200;
  g.teamControl.zoneCountdown = 1;
  ZoneDefenderPickUp(g, 1);
  EXPECT_EQ(d.job, kJobZoneCoverage);
  d.y = 500;
  // It runs every third call only.
  d.job = kJobZoneCoverage;
  // The countdown is not set by hand here, as the run before left it full: two calls change
  // nothing and the third releases him.
  ZoneDefenderPickUp(g, 1);
  ZoneDefenderPickUp(g, 1);
  EXPECT_EQ(d.job, kJobZoneCoverage);
  ZoneDefenderPickUp(g, 1);
  EXPECT_EQ(d.job, kJobBlitz);
}

TEST_F(TeamControl, TheSelectionListAndTheSwitching) {
  g.situation.ballSpot = 0;
  DPLAYER& far = AddD(1800, 1500);   // outside the box
  DPLAYER& line = AddD(0, 90);       // on the line
  DPLAYER& back = AddD(100, 900);
  g.lineUp.boxLeft = -600;
  g.lineUp.boxRight = 600;
  RankDefendersForSelection(g, 1);
  ASSERT_EQ(g.teamControl.selectionCount, 3);
  // The list is the reverse of the order in which the three were added, so a plain copy of the
  // side would fail. Inside the box, the man off the line comes before the one on it, and the man
  // outside comes last.
  EXPECT_EQ(g.teamControl.selection[0], &back);
  EXPECT_EQ(g.teamControl.selection[1], &line);
  EXPECT_EQ(g.teamControl.selection[2], &far);
  EXPECT_THROW(RankDefendersForSelection(g, 0), AssertFailure) << "the offence has no list";
  EXPECT_EQ(NearestToBallEligible(g), &back);
  // Button 1 walks the list, the headless camera showing everyone.
  FieldTeam& side = g.sides[1];
  // With nobody controlled, the first press takes the head of the list.
  side.controlled = nullptr;
  CycleControlledPlayer(side);
  EXPECT_EQ(side.controlled, &back);
  CycleControlledPlayer(side);
  EXPECT_EQ(side.controlled, &line);
  CycleControlledPlayer(side);
  EXPECT_EQ(side.controlled, &far);
  CycleControlledPlayer(side);
  EXPECT_EQ(side.controlled, &back) << "after the last, the first again";
}

TEST_F(TeamControl, APersonTakesThePlayerNearestTheBallWithButtonTwo) {
  g.play.live = true;
  OPLAYER& carrier = AddO(0, 500);
  DPLAYER& nearD = AddD(100, 700);
  DPLAYER& farD = AddD(1500, 2000);
  // He is 20 from the carrier and nearD about 224, so distance alone would choose him.
  DPLAYER& downD = AddD(0, 520);
  downD.stateFlags |= kStateGround;
  g.ball.carrier = &carrier;
  FieldTeam& side = g.sides[1];
  side.arcade = kLevelStandard;
  side.controlled = &farD;
  SetSideController(1, 1);  // a person's side
  g.input.side[1] = kCtlButton2;
  SideUserInput(side);
  EXPECT_EQ(side.controlled, &nearD) << "one on the ground is skipped";
  side.controlled = &farD;
  side.arcade = kLevelBasic;
  // The button is still held down; only the level has changed since the switch that worked.
  SideUserInput(side);
  EXPECT_EQ(side.controlled, &farD) << "nothing at level 0";
  side.arcade = kLevelStandard;
  SetSideController(1, 0);
  SideUserInput(side);
  EXPECT_EQ(side.controlled, &farD) << "a computer side presses nothing";
  g.input.side[1] = 0;
}

TEST_F(TeamControl, TheTeamsPlayersAreTheSidesEleven) {
  AddD(0, 100);
  AddD(0, 200);
  PLAYER* all[kOnField];
  EXPECT_EQ(GetTeamPlayers(g, 1, all), 2);
  EXPECT_NE(all[0], nullptr);
  EXPECT_EQ(all[2], nullptr);
  PLAYER* some[1];
  // Two players stand on the side but there is room for one, so the copy must stop at the capacity
  // and return what it wrote.
  EXPECT_EQ(CopyTeamPlayers(g, 1, some, 1), 1);
  // A side that is not on the field counts 0 although its players are still there.
  g.sides[1].onField = false;
  EXPECT_EQ(GetTeamPlayers(g, 1, all), 0);
}

TEST_F(TeamControl, FormationClassesByCategory) {
  struct Case {
    uint16_t type;
    int cls;
  };
  // Combined bits have classes of their own, not sums: 0x04 is 1 and 0x08 is 2, but 0x0c is 6.
  // Further bits need not matter, as 0x32 and 0x3e are both 9.
  const Case cases[] = {{0x00, 0}, {0x04, 1}, {0x08, 2}, {0x02, 3}, {0x12, 4}, {0x22, 5},
                        {0x0c, 6}, {0x0e, 7}, {0x30, 8}, {0x32, 9}, {0x3e, 9}};
  for (const Case& c : cases) EXPECT_EQ(FormationClass(c.type), c.cls) << c.type;
}

TEST_F(TeamControl, TheDriverInstallsTheSnap) {
  PlayerRoutines& r = g.routines;
  // The casts ask only whether a routine has been set; none of them is called.
  EXPECT_TRUE((bool)r.snapPreparation);
  EXPECT_TRUE((bool)r.cadence);
  EXPECT_TRUE((bool)r.snapExchange);
  EXPECT_TRUE((bool)r.snapReady);
  EXPECT_TRUE((bool)r.sideControl);
  EXPECT_TRUE((bool)r.rankDefenders);
}

}  // namespace
}  // namespace sim
