// Whole plays between two shipped clubs calling the stock plans: set up,
// snapped straight into the snap taker's hands, then run tick by tick by
// the players' thinking, the carrier's checks, the movement and the ball,
// until the play ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blocking.h"
#include "carrier.h"
#include "game_driver.h"
#include "summary.h"
#include "movement.h"
#include "passing.h"
#include "plan.h"
#include "play_calling.h"
#include "play_events.h"
#include "play_end.h"
#include "play_setup.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/random.h"
#include "shipped_game.h"
#include "stats.h"
#include "tackle.h"
#include "test_squads.h"

namespace sim {
namespace {

constexpr int kTickLimit = 700;

class FieldPlays : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    StartGame();
    LoadAnimSet(setup.animationSet);
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
    g.stats.EnsureStatBuffers();
  }
  // Both computer calls for a first and ten at the offence's 30, set up
  // and snapped.
  void CallAndSnap(int offence) {
    g.situation.SetPossession(offence);
    g.situation.PlaceBall(30);
    g.situation.NewSeries();
    g.situation.down = 0;
    g.call.listType = kListDown;
    for (int t = 0; t < 2; ++t) SetPlayList(g, t, kListRegular);
    for (int t = 0; t < 2; ++t) {
      const int code = ComputerChoice(g, t);
      ASSERT_TRUE(ApplyCall(g, t, code, true));
      AssignCalledPersonnel(g, t);
    }
    DefenceReadsOffence(g);
    // As the play call does once the personnel is set: the players take
    // their ratings into the play.
    for (int t = 0; t < 2; ++t) g.rosters[t].ApplyEnergyToPlayers();
    // The test's own snap below, without the cadence's stances.
    g.routines.snapPreparation = nullptr;
    g.routines.cadence = nullptr;
    g.routines.snapExchange = nullptr;
    g.routines.snapReady = nullptr;
    SetupPlay(g);
    ASSERT_TRUE(g.lineUp.setUp);
    StartPlayPhase(g, 1);
    g.play.sinceSnap.Start(0);
    PLAYER* taker = g.lineUp.snapTaker;
    ASSERT_NE(taker, nullptr);
    ASSERT_TRUE(taker->TakeBall());
    g.play.ballPlayer = taker;
  }
  uint32_t Hash() const {
    uint32_t h = 2166136261u;
    auto mix = [&h](int32_t v) {
      h ^= (uint32_t)v;
      h *= 16777619u;
    };
    for (int t = 0; t < 2; ++t)
      for (const PLAYER* p : g.sides[t].players)
        if (p) {
          mix(p->x), mix(p->y), mix(p->heading), mix(p->job), mix(p->anim.sequence), mix(p->anim.frame);
          mix(p->stateFlags);
        }
    mix(g.ball.x), mix(g.ball.y), mix(g.ball.z), mix(g.ball.holdState);
    mix(g.ball.carrier ? g.ball.carrier->id : -1);
    mix(g.play.ballState), mix(g.play.playEnding);
    return h;
  }
  // Runs the play to its end (a tackle complete, or another ending), or to
  // the tick limit; the hashes of every tick.
  std::vector<uint32_t> Play() {
    std::vector<uint32_t> hashes;
    for (int t = 0; t < kTickLimit; ++t) {
      RunTick(g);
      hashes.push_back(Hash());
      if (g.play.playOver && (g.play.playEnding != kEndingTackled || IsTackleComplete(g))) break;
    }
    return hashes;
  }
  // A fresh game with its plans, both generators seeded and game time at 0.
  void StartSeeded(uint16_t seed) {
    StartGame();
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
    g.stats.EnsureStatBuffers();
    SimulationRandom.Seed(seed);
    PresentationRandom.Seed(seed);
    GameTickCounter = 0;
  }
  bool IsRun() const { return !(g.sides[g.situation.offence].play.category & kCategoryPass); }
};

TEST_F(FieldPlays, StockPlaysRunToTheirEndAndRepeatFromOneSeed) {
  int tackled = 0, runsTackled = 0, passes = 0;
  for (uint16_t seed = 1; seed <= 12; ++seed) {
    std::vector<uint32_t> first;
    for (int round = 0; round < 2; ++round) {
      StartSeeded(seed);
      CallAndSnap(seed & 1);
      const bool run = IsRun();
      std::vector<uint32_t> hashes = Play();
      if (round == 0) {
        first = hashes;
        if (g.play.forwardPassThrown) {
          ++passes;
          EXPECT_TRUE(g.play.result.playType & kPlayTypePass);
          ASSERT_NE(g.play.result.player1, nullptr);
          EXPECT_EQ(g.play.result.player1->team, g.situation.offence) << "the passer";
          EXPECT_NE(g.lineUp.passTarget, nullptr);
        }
        if (g.play.playOver && g.play.playEnding == kEndingTackled) {
          ++tackled;
          PLAYER* tackler = g.lineUp.tackler;
          PLAYER* down = g.lineUp.tackled;
          ASSERT_NE(tackler, nullptr);
          ASSERT_NE(down, nullptr);
          EXPECT_NE(tackler->team, down->team);
          TackleSpotAndStats(g);
          TackleText(g);
          ASSERT_FALSE(SummaryLines(g).empty());
          const std::string line = SummaryLines(g).back();
          EXPECT_TRUE(line.find(" is tackled by ") != std::string::npos ||
                      line.find(" is sacked by ") != std::string::npos)
              << line;
          EXPECT_EQ(StatField(g.stats.PlayerStat(*tackler, statcat::kTackles), statf::kCount), 1);
          if (run) {
            ++runsTackled;
            EXPECT_NE(g.play.result.player3, nullptr);
          }
        }
      } else {
        ASSERT_EQ(hashes.size(), first.size()) << "seed " << seed;
        for (size_t i = 0; i < hashes.size(); ++i) ASSERT_EQ(hashes[i], first[i]) << "seed " << seed << " tick " << i;
      }
    }
  }
  // Without the defence's pursuit and the ends of plays by the ball, few
  // plays end in a tackle; the seeds give one.
  EXPECT_GT(tackled, 0) << runsTackled << " runs, " << passes << " passes";
  EXPECT_GT(passes, 0);
}

// Whole plays on the driver's own tick: each stock play ends, its ending is
// applied, and its record and statistics say how it ended.
TEST_F(FieldPlays, StockPlaysEndOnTheDriversTick) {
  int runs = 0, passes = 0;
  for (uint16_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    StartSeeded(seed);
    CallAndSnap(seed & 1);
    const bool run = IsRun();
    const int offence = g.situation.offence;
    bool over = false;
    for (int t = 0; t < 1200 && !over; ++t) {
      g.SimTick();
      over = g.steps.isPlayOver();
    }
    ASSERT_TRUE(over) << "the play ends: ending " << g.play.playEnding << ", ball state " << g.play.ballState
                      << ", hold state " << g.ball.holdState << ", ball at " << g.ball.x << "," << g.ball.y;
    PLAYER* carrier = g.ball.carrier;
    const int32_t ending = g.play.playEnding;
    const bool thrown = g.play.forwardPassThrown;
    const bool carried = g.play.ballState == kBallCarried;  // no fumble on the way
    ApplyPlayEnding(g);
    const PlayResult& r = g.play.result;
    if (thrown) {
      ++passes;
      EXPECT_TRUE(r.detail & (kDetailCompletion | kDetailIncomplete | kDetailInterception | kDetailSack))
          << "completed, intercepted or incomplete: ending " << ending << " detail " << r.detail;
      if (ending == kEndIncomplete) { EXPECT_EQ(g.situation.offence, offence); }
    } else if (run && carried && ending == kEndingTackled && carrier && carrier->team == offence &&
               !(carrier->sideFlags & kSideSacked)) {
      ++runs;
      const uint8_t* rushing = g.stats.FindStat(carrier->team, carrier->id, statcat::kRushing);
      ASSERT_NE(rushing, nullptr) << "the tackled runner's carry is counted";
      EXPECT_EQ(StatField(rushing, statf::kAttempts), 1);
    }
  }
  EXPECT_GT(runs, 0);
  EXPECT_GT(passes, 0);
}

}  // namespace
}  // namespace sim
