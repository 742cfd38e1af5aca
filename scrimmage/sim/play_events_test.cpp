/*
 * Raises ball-state events on a small hand-placed field and checks the state, summary, statistics
 * and play result they leave. The fixture puts three players of team 0 and one of team 1 around
 * the line at y 0. A test sets the ball state and ball player an event needs, raises it and reads
 * what was recorded. Loops over several cases share one game, so what one case leaves behind must
 * be overwritten before the next. A yard is 90 units; team 0 gains towards positive y, team 1
 * towards negative y.
 */
#include "play_events.h"
#include "summary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "test_field.h"

namespace {

using namespace sim;

// Team 0 has the ball through qb, back and mate, so a catch or recovery by one of them stays with
// his side. The defender is the sole opponent and does every interception, block and takeover.
class Events : public HandPlacedField {
 protected:
  void SetUp() override {
    HandPlacedField::SetUp();
    qb = &Add(0, 0, -300, kCodeQB);
    back = &Add(0, 100, -400, kCodeHB);
    mate = &Add(0, 500, 200, kCodeWR);
    defender = &Add(1, 0, 300, 0x1000);
    ResetPlayEvents(g);
  }
  // Hides the base class's Add, which takes no position code. SetUp keeps the address of the
  // returned player, so he must stay where he is while later ones are added.
  PLAYER& Add(int team, int16_t x, int16_t y, uint32_t code) {
    PLAYER& p = HandPlacedField::Add(team, x, y);
    p.positionCode = code;
    return p;
  }
  // The text must lie within one summary line; a phrase split over two lines is not found.
  bool SummaryHas(const std::string& text) const {
    for (const std::string& line : SummaryLines(g))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Gives -1 when the player has no record in the category, which is different from a record
  // holding 0. A play that must earn nothing is therefore checked against -1.
  int16_t Stat(const PLAYER& p, int category, int field) {
    const uint8_t* r = g.stats.FindStat(p.team, p.id, category);
    return r ? StatField(r, field) : -1;
  }

  PLAYER* qb = nullptr;
  PLAYER* back = nullptr;
  PLAYER* mate = nullptr;
  PLAYER* defender = nullptr;
};

// The state table, transition by transition; a required state not met is
// the fatal report.
TEST_F(Events, StateTable) {
  struct Step {
    const char* name;
    int32_t from;
    // Runs when the loop reaches the step, not when the table is built, so it acts on the state
    // the loop has just set.
    std::function<void()> event;
    int32_t to;  // 0: the fatal report
  };
  // The loop does not put this back, so steps that depend on who last had the ball set it again
  // themselves.
  g.play.ballPlayer = qb;
  const Step steps[] = {
      {"snap", kBallCarried, [&] { EvSnap(g, *qb); }, kBallSnapped},
      {"catch snap", kBallSnapped, [&] { g.play.ballPlayer = qb; EvCatch(g, *qb); }, kBallCarried},
      {"catch snap by opponent", kBallSnapped, [&] { g.play.ballPlayer = qb; EvCatch(g, *defender); }, 0},
      {"handoff", kBallCarried, [&] { EvHandoff(g, *qb, *back); }, kBallCarried},
      {"pitch", kBallCarried, [&] { EvPitch(g, *qb); }, kBallPitchInAir},
      {"catch pitch", kBallPitchInAir, [&] { g.play.ballPlayer = qb; EvCatch(g, *back); }, kBallCarried},
      {"catch pitch by opponent", kBallPitchInAir, [&] { g.play.ballPlayer = qb; EvCatch(g, *defender); }, 0},
      {"pass", kBallCarried, [&] { EvPass(g, *qb, false); }, kBallPassInAir},
      {"complete", kBallPassInAir, [&] { g.play.ballPlayer = qb; EvCatch(g, *mate); }, kBallCaught},
      {"intercept", kBallPassInAir, [&] { g.play.ballPlayer = qb; EvCatch(g, *defender); }, kBallIntercepted},
      {"fumble", kBallCaught, [&] { EvFumble(g, *mate); }, kBallFumbled},
      {"loose snap", kBallSnapped, [&] { g.play.ballPlayer = qb; EvLooseSnapOrPitch(g); }, kBallFumbled},
      {"loose pitch", kBallPitchInAir, [&] { g.play.ballPlayer = qb; EvLooseSnapOrPitch(g); }, kBallFumbled},
      {"loose snap carried", kBallCarried, [&] { EvLooseSnapOrPitch(g); }, 0},
      {"recover", kBallFumbled, [&] { g.play.ballPlayer = mate; EvPossession(g, *defender); }, kBallRecovered},
      {"punt", kBallCarried, [&] { EvPunt(g, *qb); }, kBallPuntInAir},
      {"punt blocked", kBallPuntInAir, [&] { g.play.ballPlayer = qb; EvPuntBlocked(g, *defender); }, kBallPuntBlocked},
      {"punt blocked twice", kBallPuntBlocked, [&] { EvPuntBlocked(g, *defender); }, 0},
      {"blocked punt kickers", kBallPuntBlocked, [&] { g.play.ballPlayer = qb; EvPossession(g, *mate); }, kBallCarried},
      {"blocked punt receivers", kBallPuntBlocked, [&] { g.play.ballPlayer = qb; EvPossession(g, *defender); },
       kBallPuntFielded},
      {"punt fielded", kBallPuntInAir, [&] { g.play.ballPlayer = qb; EvCatch(g, *defender); }, kBallPuntFielded},
      {"field goal", kBallCarried, [&] { EvFieldGoalKick(g, *qb); }, kBallKickInAir},
      {"kick blocked", kBallKickInAir, [&] { g.play.ballPlayer = qb; EvKickBlocked(g, *defender); }, kBallKickBlocked},
      {"kick blocked in wrong state", kBallCarried, [&] { EvKickBlocked(g, *defender); }, 0},
      {"blocked kick kickers", kBallKickBlocked, [&] { g.play.ballPlayer = qb; EvPossession(g, *mate); }, kBallCarried},
      {"blocked kick defence", kBallKickBlocked, [&] { g.play.ballPlayer = qb; EvPossession(g, *defender); },
       kBallBlockedKickRecovered},
      {"kickoff", kBallCarried, [&] { g.situation.playKind = kPlayKickoff; EvKickoff(g, *qb); }, kBallKickoffInAir},
      {"kickoff not a kickoff", kBallCarried, [&] { g.situation.playKind = kPlayScrimmage; EvKickoff(g, *qb); }, 0},
      {"free kick", kBallCarried, [&] { g.situation.playKind = kPlayFreeKick; EvFreeKick(g, *qb); }, kBallKickoffInAir},
      {"kickoff fielded", kBallKickoffInAir, [&] { g.play.ballPlayer = qb; EvCatch(g, *defender); }, kBallKickoffFielded},
      {"catch while carried", kBallCarried, [&] { EvCatch(g, *mate); }, 0},
      {"possession while carried", kBallCarried, [&] { EvPossession(g, *mate); }, 0},
      {"thrower without a pass", kBallCarried, [&] { PassInAirThrower(g); }, 0},
  };
  for (const Step& s : steps) {
    // Only these three values are restored between steps. The play kind, the ball player, the
    // result and the statistics carry over, so a step that depends on one of them must set it in
    // its own lambda, as the kickoff steps do with playKind.
    g.play.ballState = s.from;
    g.play.playOver = false;
    g.ball.carrier = nullptr;
    if (s.to == 0) {
      // The fatal report reaches the test as a thrown AssertFailure, so the loop can go on to the
      // next step. The state it leaves is not checked.
      EXPECT_THROW(s.event(), AssertFailure) << s.name;
    } else {
      s.event();
      EXPECT_EQ(g.play.ballState, s.to) << s.name;
    }
  }
}

// When the ball changes hands unexpectedly everybody re-plans after a
// delay, and from then on nobody can fumble on the play; a catch by the
// side that threw, kicked or handed the ball keeps fumbles possible.
TEST_F(Events, AnUnexpectedChangeOfHandsEndsTheFumblesOfThePlay) {
  struct Case {
    const char* name;
    int32_t from;
    std::function<void()> event;
    // True when the event must delay everybody and rule out further fumbles. A fielded punt is
    // false although the ball changes sides, because that change is expected.
    bool reacts;
  };
  const Case cases[] = {
      {"fumble", kBallCarried, [&] { EvFumble(g, *back); }, true},
      {"interception", kBallPassInAir, [&] { EvCatch(g, *defender); }, true},
      {"punt blocked", kBallPuntInAir, [&] { EvPuntBlocked(g, *defender); }, true},
      {"kick blocked", kBallKickInAir, [&] { EvKickBlocked(g, *defender); }, true},
      {"completion", kBallPassInAir, [&] { EvCatch(g, *mate); }, false},
      {"handoff", kBallCarried, [&] { EvHandoff(g, *qb, *back); }, false},
      {"punt fielded", kBallPuntInAir, [&] { EvCatch(g, *defender); }, false},
  };
  for (const Case& k : cases) {
    ResetPlayEvents(g);
    g.play.ballState = k.from;
    g.play.ballPlayer = qb;
    g.play.playOver = false;
    g.ball.carrier = nullptr;
    // An earlier case may have cleared this, and the check below means nothing unless each case
    // starts with fumbles possible.
    g.lineUp.events.fumblesPossible = true;
    // With all delays at zero, a positive one afterwards can only come from the event. The
    // defender serves as the sample for everybody.
    for (int i = 0; i < g.play.playerCount; ++i) g.play.players[i]->reactionDelay = 0;
    k.event();
    EXPECT_EQ(g.lineUp.events.fumblesPossible, !k.reacts) << k.name;
    EXPECT_EQ(defender->reactionDelay > 0, k.reacts) << k.name;
  }
}

TEST_F(Events, Queries) {
  // Each row expects at most one query to be true, and a carried ball none. A place kick has its
  // own query: IsKickLoose covers punts and kickoffs but not kBallKickInAir.
  struct Case {
    int32_t state;
    bool snapOrPitch, pass, kick, placeKick, fumble;
  } cases[] = {{kBallSnapped, true, false, false, false, false},   {kBallPitchInAir, true, false, false, false, false},
               {kBallPassInAir, false, true, false, false, false}, {kBallPuntInAir, false, false, true, false, false},
               {kBallKickoffInAir, false, false, true, false, false}, {kBallKickInAir, false, false, false, true, false},
               {kBallFumbled, false, false, false, false, true},   {kBallCarried, false, false, false, false, false}};
  for (const Case& c : cases) {
    g.play.ballState = c.state;
    g.ball.carrier = nullptr;
    EXPECT_EQ(IsSnapOrPitchLoose(g), c.snapOrPitch);
    EXPECT_EQ(IsPassLoose(g), c.pass);
    EXPECT_EQ(IsKickLoose(g), c.kick);
    EXPECT_EQ(IsPlaceKickLoose(g), c.placeKick);
    EXPECT_EQ(IsFumbleLoose(g), c.fumble);
    // A carrier overrules the ball state for these four queries, even while the state still says
    // the ball is in the air. IsFumbleLoose is not part of this check.
    g.ball.carrier = qb;
    EXPECT_FALSE(IsSnapOrPitchLoose(g) || IsPassLoose(g) || IsKickLoose(g) || IsPlaceKickLoose(g));
  }
}

// The catcher is on the kicker's side, so his catch counts as a recovery by the kicking team and
// ends the play within EvCatch, without a carry to credit.
TEST_F(Events, OnsideRecoveryEndsAtOnce) {
  g.situation.playKind = kPlayKickoff;
  EvKickoff(g, *qb);
  EvCatch(g, *mate);
  EXPECT_EQ(g.play.ballState, kBallKickoffRecoveredByKickers);
  EXPECT_TRUE(g.play.playOver);
  EXPECT_EQ(g.play.playEnding, kEndingOnsideRecovered);
  EXPECT_TRUE(g.play.result.result & kResultKickersRecovered);
  EXPECT_TRUE(SummaryHas(" recovers the ball."));
  // The full stop comes before the sentence's end byte.
  const std::vector<std::string> lines = SummaryLines(g);
  // Stops the test here when there are no lines, since back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "$aa kicks off.\x05 $ac recovers the ball.\x05 ");
}

// Down and quarter count from 0, so 3 means the fourth. When the recovery ends the play, the spot
// is the lesser of the fumble's y and the recovery's y: 200 and 300 give 200, 200 and -50 give
// -50. When play goes on, the fumble's spot stands, so a recovery at 150 leaves it at 200. The
// last row, with 121 seconds left in the second quarter, is not yet late.
TEST_F(Events, TeamMateRecoveryLateOrOnFourthDown) {
  struct Case {
    uint8_t down, quarter;
    int16_t seconds;
    int16_t recoveryY;
    bool ends;
    int16_t spot;
  } cases[] = {
      {3, 0, 600, 300, true, 200},   // fourth down, ahead of the fumble: its spot
      {3, 0, 600, 100, true, 100},   // behind it: the recovery spot
      {3, 0, 600, -50, true, -50},
      {0, 3, 100, 250, true, 200},   // late in the fourth quarter
      {0, 0, 100, 150, false, 200},  // first quarter: he may run
      {0, 1, 121, 150, false, 200},
  };
  for (const Case& c : cases) {
    ResetPlayEvents(g);
    g.situation.down = c.down;
    g.situation.quarter = c.quarter;
    g.situation.gameClock.Set(c.seconds);
    // EvFumble takes the fumble spot from where the fumbler stands, so he is placed before it is
    // raised.
    mate->y = 200;
    g.play.ballState = kBallCaught;
    g.play.playOver = false;
    EvFumble(g, *mate);
    back->y = c.recoveryY;
    EvPossession(g, *back);
    EXPECT_EQ(g.play.ballState, kBallRecovered);
    EXPECT_EQ(g.play.playOver, c.ends) << (int)c.down << " " << (int)c.quarter << " " << c.recoveryY;
    if (c.ends) { EXPECT_EQ(g.play.playEnding, kEndingOwnRecoveryLate); }
    EXPECT_EQ(g.play.fumbleSpot, c.spot);
    EXPECT_TRUE(g.play.result.result & kResultOwnRecovery);
  }
}

TEST_F(Events, DefensiveRecoveryOnATryEndsIt) {
  g.situation.playKind = kPlayTry;
  // The reset derives tryPlay from the play kind, so it has to be repeated after the kind is set;
  // the one in SetUp ran too early for that.
  ResetPlayEvents(g);
  EXPECT_TRUE(g.play.tryPlay);
  g.play.ballState = kBallCarried;
  EvFumble(g, *back);
  EvPossession(g, *defender);
  EXPECT_TRUE(g.play.playOver);
  EXPECT_EQ(g.play.playEnding, kEndingTryTurnover);
  // Compared with the whole mask because both bits must be set; a test for non-zero would pass
  // with just one.
  EXPECT_EQ(g.play.result.result & 0x1400u, 0x1400u);
}

TEST_F(Events, FumbledSnapAndFumbleDetails) {
  g.play.ballState = kBallSnapped;
  g.play.ballPlayer = qb;
  EvLooseSnapOrPitch(g);
  EXPECT_TRUE(SummaryHas(" fumbles the snap."));
  // A fumbled snap is recorded with the handoff flag as well as the fumble flag, and both are
  // required.
  EXPECT_EQ(g.play.result.runFlags & (kRunFumble | kRunHandoff), kRunFumble | kRunHandoff);
  // On a fumble this field holds which kind of player lost the ball: the quarterback here, another
  // player in the second half of the test.
  EXPECT_EQ(g.play.result.penaltyTeam, kFumbleQuarterback);
  EXPECT_EQ(Stat(*qb, statcat::kFumbles, statf::kCount), 1);
  EXPECT_GT(back->reactionDelay, 0);  // everybody re-reacts
  ResetPlayEvents(g);
  ClearSummaryLines(g);
  // Cleared by hand, like the summary lines, so that what the fumbled snap recorded cannot satisfy
  // the checks on the second fumble.
  g.play.result = PlayResult();
  g.play.ballState = kBallCarried;
  EvFumble(g, *back);
  EXPECT_TRUE(SummaryHas(" fumbles the ball."));
  EXPECT_TRUE(g.play.result.detail & kDetailFumbleAway);
  EXPECT_EQ(g.play.result.penaltyTeam, kFumbleOtherPlayer);
}

TEST_F(Events, RushingCredit) {
  // A carrier behind the line who hands off: no rushing attempt.
  g.play.ballState = kBallCarried;
  EvHandoff(g, *qb, *back);
  EXPECT_EQ(Stat(*qb, statcat::kRushing, statf::kAttempts), -1);
  EXPECT_TRUE(SummaryHas(" gives to "));
  EXPECT_TRUE(g.play.result.runFlags & kRunHandoff);
  // Once the play is over the carry is credited with its gain.
  back->y = 450;
  g.play.playOver = true;
  EvCarryEnds(g, back, "mark");
  EXPECT_EQ(Stat(*back, statcat::kRushing, statf::kAttempts), 1);
  EXPECT_EQ(Stat(*back, statcat::kRushing, statf::kYards), 5);
  EXPECT_TRUE(SummaryHas(" runs for a gain of 5 yards."));
  EXPECT_EQ(g.play.result.player2, back);
  // A 0-yard run into the end zone is a yard.
  ResetPlayEvents(g);
  // The goal line is at 4500, so the run covers 20 units, which is 0 whole yards and is raised to
  // 1. Statistics outlive ResetPlayEvents, so the total becomes 5 + 1 = 6.
  g.play.measuringSpot = 4500;
  back->y = 4520;
  g.play.playOver = true;
  EvCarryEnds(g, back, "mark");
  EXPECT_EQ(Stat(*back, statcat::kRushing, statf::kYards), 6);
  EXPECT_EQ(Stat(*back, statcat::kRushing, statf::kTouchdowns), 1);
  // A sacked carrier gets nothing.
  ResetPlayEvents(g);
  qb->sideFlags |= kSideSacked;
  g.play.playOver = true;
  EvCarryEnds(g, qb, "mark");
  // Still no record at all, because the handoff at the start of the test earned him none either.
  EXPECT_EQ(Stat(*qb, statcat::kRushing, statf::kAttempts), -1);
}

// A blocked punt the receiving side picks up is a fielded punt: the man
// who picks it up has a punt return, and a touchdown on it is his.
TEST_F(Events, ABlockedPuntPickedUpByTheReceiversIsAPuntReturn) {
  g.play.ballState = kBallPuntInAir;
  g.play.ballPlayer = qb;
  EvPuntBlocked(g, *defender);
  EvPossession(g, *defender);
  ASSERT_EQ(g.play.ballState, kBallPuntFielded);
  // Team 1 scores at the negative end, and this is 20 units past the goal line at -4500.
  defender->y = -4520;
  g.play.playOver = true;
  EvCarryEnds(g, defender, "mark");
  EXPECT_EQ(Stat(*defender, statcat::kPuntReturns, statf::kAttempts), 1);
  EXPECT_EQ(Stat(*defender, statcat::kPuntReturns, statf::kTouchdowns), 1);
}

// However the ball reached the runner (handed, pitched or kept), the run
// reaches the commentary as a run, never as a pass.
TEST_F(Events, ACreditedRunIsARunPlay) {
  struct Case {
    const char* name;
    // Brings the ball to the runner by its own route and returns him. The keeper raises no event,
    // so his run must be recognised from the end of the carry alone.
    std::function<PLAYER*()> give;
  };
  const Case cases[] = {
      {"handoff", [&] { EvHandoff(g, *qb, *back); return back; }},
      {"pitch",
       [&] {
         EvPitch(g, *qb);
         EvCatch(g, *back);
         return back;
       }},
      {"keeper", [&] { return qb; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPlayEvents(g);
    // Without this, the run type left by the case before could make a later case pass.
    g.play.result = PlayResult();
    g.play.ballState = kBallCarried;
    PLAYER* runner = c.give();
    runner->y = 450;
    g.play.playOver = true;
    EvCarryEnds(g, runner, "mark");
    EXPECT_EQ(g.play.result.playType, kPlayTypeRun);
    EXPECT_GT(g.play.result.yards, 0);
  }
}

// The clock normally starts with the kick, but late in the second quarter it waits until the ball
// is fielded. With 600 seconds left in the first quarter it runs at once; with 100 left in the
// second it starts at the catch.
TEST_F(Events, KickoffClockInsideTwoMinutes) {
  struct Case {
    uint8_t quarter;
    int16_t seconds;
    bool runsAtKick;
  } cases[] = {{0, 600, true}, {1, 100, false}};
  for (const Case& c : cases) {
    ResetPlayEvents(g);
    g.situation.quarter = c.quarter;
    g.situation.gameClock.Set(c.seconds);
    g.situation.playKind = kPlayKickoff;
    EvKickoff(g, *qb);
    EXPECT_EQ(g.situation.gameClock.IsRunning(), c.runsAtKick) << (int)c.quarter;
    EvCatch(g, *defender);
    EXPECT_TRUE(g.situation.gameClock.IsRunning());
    EXPECT_EQ(g.play.ballState, kBallKickoffFielded);
    // A clock left running could break the next case, which expects it to stand still after the
    // kick.
    g.situation.gameClock.Stop();
  }
}

TEST_F(Events, PassCompletionAndInterception) {
  g.play.ballState = kBallCarried;
  EvPass(g, *qb, false);
  EXPECT_TRUE(g.play.forwardPassThrown);
  mate->y = 1350;  // 15 yards from the line
  EvCatch(g, *mate);
  EXPECT_EQ(g.play.ballState, kBallCaught);
  EXPECT_TRUE(g.play.result.detail & kDetailMediumCatch);
  g.play.playOver = true;
  // One call credits both ends of the pass: the receiver gets 1350 / 90 = 15 yards and the passer
  // a completion.
  EvCarryEnds(g, mate, "mark");
  EXPECT_EQ(Stat(*mate, statcat::kReceiving, statf::kYards), 15);
  EXPECT_EQ(Stat(*qb, statcat::kPassing, statf::kCompletions), 1);
  EXPECT_TRUE(SummaryHas("is caught by"));

  ResetPlayEvents(g);
  g.play.ballState = kBallCarried;
  EvPass(g, *qb, true);
  defender->y = 4600;  // in his own end zone
  EvCatch(g, *defender);
  EXPECT_EQ(g.play.ballState, kBallIntercepted);
  EXPECT_TRUE(g.play.turnover);
  EXPECT_TRUE(g.play.touchbackRule);
  // Return yards are measured from where the interception was made. That is 100 units behind the
  // goal line at 4500, which team 1 defends, so the touchback rule applies too.
  EXPECT_EQ(g.play.measuringSpot, 4600);
}

TEST_F(Events, FairCatchSignal) {
  g.play.ballState = kBallPuntInAir;
  g.ball.landX = 0;
  g.ball.landY = -3000;
  defender->y = -3100;
  mate->x = 0;
  mate->y = -3400;  // within 450 of him
  // The opponent is 300 units from the returner, inside the 450 limit, so nothing is settled and
  // returnerSetUp stays false. That leaves the question open for the second call, where the
  // opponent is 3100 units away and the signal is given.
  CheckFairCatchSignal(g, *defender);
  EXPECT_FALSE(g.play.returnerSetUp);
  mate->y = 0;
  CheckFairCatchSignal(g, *defender);
  EXPECT_TRUE(g.play.returnerSetUp);
  EXPECT_TRUE(g.play.fairCatchSignalled);
}

}  // namespace
