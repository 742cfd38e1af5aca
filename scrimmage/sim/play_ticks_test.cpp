// A called stock run play between two shipped clubs, snapped and run tick
// by tick through the driver's tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "field_tick.h"
#include "game_driver.h"
#include "movement.h"
#include "plan.h"
#include "play_calling.h"
#include "play_setup.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/random.h"
#include "play_end.h"
#include "shipped_game.h"
#include "summary.h"
#include "test_state_hash.h"

namespace {

using namespace sim;

class PlayTicks : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    StartFresh();
  }
  // A new game: a play that ended leaves its mark on the rosters and the
  // records, so a run repeated from one seed starts from here.
  void StartFresh() {
    StartGame();
    LoadAnimSet(setup.animationSet);
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
  }
  // First and ten on team 1's 30, both teams' computer calls set up.
  void CallFirstDown(uint16_t seed) {
    SimulationRandom.Seed(seed);
    g.situation.SetPossession(1);
    // The teams face each other: team 1 attacks -y.
    g.situation.Team(0).direction = 1;
    g.situation.Team(1).direction = 0;
    g.situation.PlaceBall(30);
    g.situation.NewSeries();
    g.call.listType = kListDown;
    for (int t = 0; t < 2; ++t) SetPlayList(g, t, kListRegular);
    ApplyBothCalls();
    SetupPlay(g);
  }
  // A run whose snap taker hands the ball off after the snap.
  bool IsHandoffRun() {
    const PlayRef* ref = g.personnel[1].calledPlay;
    if (!ref || (ref->category & kCategoryPass) || ref->specialKind != 0 || !g.lineUp.snapTaker) return false;
    LogicCursor c = g.lineUp.snapTaker->logic;
    c.OpenChain(1);
    static const uint8_t kHandoff[] = {kLogicHandoff};
    return c.FindCommand(kHandoff, 1) != nullptr;
  }
  // The snap as the snap's own step will make it: the snap taker close
  // behind the snapper takes the ball at the snapper's release.
  void InstallSnap() {
    snapMade = false;
    g.routines.snapExchange = [this](OPLAYER& snapper) {
      ASSERT_EQ(&snapper, g.lineUp.snapper);
      ASSERT_FALSE(snapMade);
      snapMade = true;
      snapTick = tick;
      ASSERT_TRUE(g.lineUp.snapTaker->TakeBall());
    };
    g.routines.snapReady = [this] { return snapMade; };
  }
  // Positions, headings, sequences and frames of the 22, the ball and its
  // state, and the simulation generator's draw count.
  uint64_t StateHash() { return PlayStateHash(g); }
  // What the ball does after the snap: the tick of the toss or the
  // handoff, and the first man after the snap taker to carry it, with his
  // best gain from where he took it.
  void Watch() {
    PLAYER* c = g.ball.carrier;
    PLAYER* taker = g.lineUp.snapTaker;
    if (exchangeTick < 0 && (g.play.ballState == kBallPitchInAir || (c && c != taker && snapMade)))
      exchangeTick = tick;
    pitched = pitched || g.play.ballState == kBallPitchInAir;
    if (!runner && c && snapMade && c != taker && c != g.lineUp.snapper) {
      runner = c;
      runFrom = c->y;
    }
    if (runner && c == runner) runGain = std::max(runGain, (runner->y - runFrom) * runner->ForwardSign());
  }
  std::vector<uint64_t> Run(uint16_t seed, int ticks) {
    exchangeTick = -1;
    pitched = false;
    runner = nullptr;
    runGain = 0;
    CallFirstDown(seed);
    InstallSnap();
    StartPlayPhase(g, 1);
    for (int i = 0; i < g.play.playerCount; ++i) start[i] = g.play.players[i]->Position();
    std::vector<uint64_t> hashes;
    for (tick = 0; tick < ticks; ++tick) {
      g.SimTick();
      hashes.push_back(StateHash());
      Watch();
      if (g.play.playOver) break;
    }
    return hashes;
  }
  FieldPoint start[kMaxFieldPlayers];
  int exchangeTick = -1;
  bool pitched = false;
  PLAYER* runner = nullptr;
  int16_t runFrom = 0;
  int runGain = 0;
  bool snapMade = false;
  int snapTick = -1;
  int tick = 0;
};

TEST_F(PlayTicks, AStockRunRunsTickByTickAlikeFromOneSeed) {
  // The first first-down call of a handoff run whose back ends a yard or
  // more past the line (a defender can reach the snap taker, or the back,
  // first; one brought down at the line is down a few ticks after the
  // handoff).
  uint16_t seed = 0;
  for (uint16_t s = 1; s < 200 && !seed; ++s) {
    StartFresh();
    CallFirstDown(s);
    const bool handoff = IsHandoffRun();
    ReleasePlay(g);
    if (!handoff) continue;
    Run(s, 60);
    if (runner && runner->YardsPastLine() >= kUnitsPerYard) seed = s;
    StartFresh();
  }
  ASSERT_NE(seed, 0) << "no handoff run among the shipped plans' first-down calls";
  constexpr int kTicks = 200;
  const std::vector<uint64_t> first = Run(seed, kTicks);
  std::printf("seed %d: %s\n", seed, g.personnel[1].calledPlay->Name());

  // The snap at the snapper's third frame puts the ball in the snap
  // taker's hands; he hands it or tosses it on, and the man who carries it
  // next runs with it up the field.
  PLAYER* taker = g.lineUp.snapTaker;
  EXPECT_EQ(snapTick, 2) << "frames 0, 1, 2, 3 of the snap: the release on the third tick";
  EXPECT_GT(exchangeTick, snapTick) << "no handoff or toss";
  ASSERT_NE(runner, nullptr) << "nobody carried the ball after the snap taker";
  EXPECT_TRUE(runner->offence);
  EXPECT_NE(runner, taker);
  EXPECT_EQ(runner->job, kJobCarrier);
  // The defence pursues him, so the gain may be short, but he runs forward.
  EXPECT_GT(runGain, 0) << "the carrier's run";
  if (g.ball.carrier) {
    EXPECT_EQ(g.ball.x, g.ball.carrier->x) << "the ball goes with its carrier";
    EXPECT_EQ(g.ball.y, g.ball.carrier->y);
  }
  EXPECT_EQ(g.play.result.player1, taker) << "the giver of the handoff or the toss";
  // The routes are run: offensive players well away from where they set.
  int moved = 0;
  for (int i = 0; i < g.play.playerCount; ++i) {
    const PLAYER& p = *g.play.players[i];
    if (p.offence && Distance(start[i], p.Position()) > 200) ++moved;
  }
  EXPECT_GT(moved, 2);

  StartFresh();
  const std::vector<uint64_t> second = Run(seed, kTicks);
  ASSERT_EQ(first.size(), second.size());
  // Snap, handoff, a run past the line and a tackle whose pair stays down:
  // well past the handoff.
  EXPECT_GT(first.size(), (size_t)exchangeTick + 10);
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "tick " << i;
  // The ticks change the state: players move every tick of the play.
  int changes = 0;
  for (size_t i = 1; i < first.size(); ++i) changes += first[i] != first[i - 1];
  EXPECT_GT(changes, (int)first.size() * 9 / 10);
}

// A back who waits at his mesh point while the quarterback walks back to
// him takes the ball standing, deep in his own backfield, about when the
// defensive front gets there: the stock handoffs reach him early.
TEST_F(PlayTicks, TheBackHasTheBallEarly) {
  int runs = 0;
  for (uint16_t seed = 1; seed < 200; ++seed) {
    StartFresh();
    CallFirstDown(seed);
    if (!IsHandoffRun()) {
      ReleasePlay(g);
      continue;
    }
    // The back handed the ball, by his formation slot (the play is built
    // again for the run).
    const PLAYER* target = nullptr;
    {
      LogicCursor c = g.lineUp.snapTaker->logic;
      c.OpenChain(1);
      while (c.Current() && LogicCursor::Code(c.Current()) != kLogicHandoff) c.Next();
      const uint8_t* ref = c.Next();
      for (PLAYER* o : g.sides[1].players)
        if (o && ref && o->formationSlot == LogicCursor::Arg(ref, 0)) target = o;
    }
    ASSERT_NE(target, nullptr);
    // A draw's back waits, by design. The counter hands off at once too:
    // its fake to the fullback first had the quarterback caught with the
    // ball.
    LogicCursor b = target->logic;
    b.OpenChain(1);
    static const uint8_t kWait[] = {4};  // "Stop and wait for"
    const bool draw = b.FindCommand(kWait, 1) != nullptr;
    const std::string name = g.personnel[1].calledPlay->Name();
    const int slot = target->formationSlot;
    ReleasePlay(g);
    if (draw) continue;
    Run(seed, 60);
    if (pitched) continue;  // tossed to him
    // The snap taker can go down first.
    if (exchangeTick < 0 || !runner || runner->formationSlot != slot) continue;
    ++runs;
    EXPECT_LE(exchangeTick - snapTick, 10) << name << " seed " << seed;
  }
  EXPECT_GE(runs, 10);
}

// The end of a run brought down by a tackle writes the tackle up: its
// sentence in the play-by-play and the tackled man and the tackler in the
// play's record.
TEST_F(PlayTicks, ATackleIsWrittenUp) {
  int tackles = 0;
  for (uint16_t seed = 1; seed < 60 && tackles < 3; ++seed) {
    StartFresh();
    CallFirstDown(seed);
    const bool handoff = IsHandoffRun();
    ReleasePlay(g);
    if (!handoff) continue;
    StartFresh();
    Run(seed, 200);
    const PLAYER* tackler = g.lineUp.tackler;
    const PLAYER* tackled = g.lineUp.tackled;
    if (g.play.playEnding != kEndTackled || !tackler || !tackled) continue;
    for (int i = 0; i < 100 && !g.steps.isPlayOver(); ++i) g.SimTick();
    ASSERT_TRUE(g.steps.isPlayOver()) << "seed " << seed;
    ApplyPlayEnding(g);
    if (tackled->sideFlags & kSideSacked) continue;
    ++tackles;
    EXPECT_EQ(g.play.result.player2, tackled) << "seed " << seed;
    EXPECT_EQ(g.play.result.player3, tackler) << "seed " << seed;
    bool said = false;
    for (const std::string& l : SummaryLines(g)) said = said || l.find(" is tackled by ") != std::string::npos;
    EXPECT_TRUE(said) << "seed " << seed;
  }
  EXPECT_GE(tackles, 3);
}

TEST_F(PlayTicks, NothingHappensWithoutAPlay) {
  const uint16_t draws = SimulationRandom.DrawCount();
  const BALL before = g.ball;
  for (int i = 0; i < 5; ++i) MoveEverything(g);
  EXPECT_EQ(SimulationRandom.DrawCount(), draws);
  EXPECT_EQ(g.ball.x, before.x);
  EXPECT_EQ(g.ball.y, before.y);
}

}  // namespace
