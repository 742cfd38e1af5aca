/*
 * Checks the play set-up against the shipped clubs' plans, with the real call and personnel steps
 * run before it. The fixture starts a game, places the ball, has the computer call for both teams
 * and hands the result to SetupPlay, all on one shared driver g. The tests then read what the
 * set-up left in the line-up, the play, the ball and the kick state. They cover a spread of game
 * situations, repeatability from one seed, the refusal of a play of the wrong side, and the kicks
 * and markers.
 */
#include "play_setup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game_driver.h"
#include "plan.h"
#include "scrimmage/base/field/anim.h"
#include "play_calling.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "shipped_game.h"

namespace {

using namespace sim;

// A game between two shipped clubs playing the stock plans and profiles.
class SetUpPlays : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    StartGame();
    LoadAnimSet(setup.animationSet);
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
  }
  // A regular down for the team with the ball.
  void Down(int offence, int down, int yardsToGo, int yardLine) {
    g.situation.SetPossession(offence);
    g.situation.PlaceBall(yardLine);
    g.situation.NewSeries();
    g.situation.down = (uint8_t)down;
    // Works back from the yards to go to where the series began: 7 to go puts the start 3 yards
    // behind the ball, 15 to go puts it 5 yards ahead. Written after NewSeries, as the down is, so
    // that the caller's values stand.
    g.situation.seriesStart = (int16_t)(g.situation.ballSpot - g.situation.AttackSign() * (10 - yardsToGo) * kUnitsPerYard);
  }
  // Both teams' computer calls applied, their personnel set and the play
  // set up.
  void CallAndSetUp(int32_t list) {
    g.call.listType = list;
    for (int t = 0; t < 2; ++t) SetPlayList(g, t, list == kListDown ? kListRegular : list);
    for (int t = 0; t < 2; ++t) {
      const int code = ComputerChoice(g, t);
      g.calls[t].computerCall = (int16_t)code;
      // A failed assertion leaves only this helper, before SetupPlay, and the calling test goes
      // on; hence the first test asserts setUp itself.
      ASSERT_TRUE(ApplyCall(g, t, code, true)) << "team " << t << " code " << code;
      AssignCalledPersonnel(g, t);
    }
    DefenceReadsOffence(g);
    SetupPlay(g);
  }
  std::string Called(int t) {
    const PlayRef* ref = g.personnel[t].calledPlay;
    return ref ? std::string(ref->Name()) + " (" + PlayTypeText(ref->Type()) + ")" : "none";
  }
};

TEST_F(SetUpPlays, SeededCallsFromTheShippedPlansAndProfiles) {
  // Seeded once for the whole table: the cases draw one after another, so adding or reordering a
  // case can change the calls of those after it.
  SimulationRandom.Seed(1999);
  struct Situation {
    int quarter, seconds, offence, down, toGo, yardLine;
    int32_t list;
  };
  // Quarters and downs count from 0: {0, 820, 1, 2, 2, 33} is the first quarter, team 1 with third
  // and 2 at its 33.
  const Situation cases[] = {
      {0, 900, 1, 0, 10, 25, kListDown}, {0, 860, 1, 1, 7, 28, kListDown},  {0, 820, 1, 2, 2, 33, kListDown},
      {1, 400, 0, 3, 8, 40, kListDown},  {1, 100, 0, 0, 10, 80, kListDown}, {1, 9, 0, 1, 10, 75, kListDown},
      {2, 300, 0, 2, 1, 97, kListDown},  {3, 200, 1, 3, 15, 20, kListDown}, {3, 50, 1, 0, 10, 50, kListDown},
      {0, 900, 0, 0, 0, 30, kListKickoff}, {3, 100, 1, 0, 0, 30, kListKickoff},
  };
  for (const Situation& c : cases) {
    g.situation.quarter = (uint8_t)c.quarter;
    g.situation.gameClock.Set((int16_t)c.seconds);
    Down(c.offence, c.down, c.toGo, c.yardLine);
    CallAndSetUp(c.list);
    ASSERT_TRUE(g.lineUp.setUp);
    EXPECT_EQ(g.play.playerCount, 22);
    std::printf("q%d %3d s, team %d %d&%d at its %d: offence %s, defence %s\n", c.quarter + 1, c.seconds, c.offence,
                c.down + 1, c.toGo, c.yardLine, Called(c.offence).c_str(), Called(c.offence ^ 1).c_str());
    if (c.list == kListKickoff) {
      EXPECT_EQ(g.lineUp.playKind, kFieldKick);
      EXPECT_NE(g.lineUp.kicker, nullptr);
      EXPECT_EQ(g.lineUp.snapTaker, nullptr);
    } else {
      EXPECT_NE(g.lineUp.snapper, nullptr);
      EXPECT_NE(g.lineUp.snapTaker, nullptr);
      EXPECT_EQ(g.ball.carrier, g.lineUp.snapper);
    }
    StartPlayPhase(g, 1);
    ReleasePlay(g);
    EXPECT_FALSE(g.lineUp.setUp);
    EXPECT_EQ(g.play.playerCount, 0);
  }
}

TEST_F(SetUpPlays, TwoSetUpsFromOneSeedDrawAlike) {
  Down(1, 0, 10, 30);
  // A defence with a blitzer draws its stance delays at the line-up.
  g.call.listType = kListDown;
  auto run = [&](std::vector<int>* kinds, std::vector<int>* delays) {
    // Seeded before the calls, so the computer's choices repeat along with the draws of the
    // set-up.
    SimulationRandom.Seed(77);
    CallAndSetUp(kListDown);
    for (int i = 0; i < g.play.playerCount; ++i) {
      kinds->push_back(g.play.players[i]->pursuitKind);
      EXPECT_EQ(g.play.players[i]->style, g.play.players[i]->pursuitKind);
      // The cast holds because the defence's players follow the offence's in the list.
      if (i >= kOnField) delays->push_back(static_cast<DPLAYER*>(g.play.players[i])->defenceTimer.duration);
    }
    // The draw count goes in too, so an extra or missing draw shows even when the kinds and delays
    // agree.
    delays->push_back(SimulationRandom.DrawCount());
  };
  std::vector<int> k1, d1, k2, d2;
  run(&k1, &d1);
  run(&k2, &d2);
  EXPECT_EQ(k1, k2);
  EXPECT_EQ(d1, d2);
  ASSERT_EQ(k1.size(), 22u);
}

TEST_F(SetUpPlays, ADefensivePlayForTheOffenceIsAMismatch) {
  Down(1, 0, 10, 30);
  g.call.listType = kListDown;
  // The steps of CallAndSetUp are spelled out here because the play has to be swapped between the
  // personnel and SetupPlay.
  for (int t = 0; t < 2; ++t) {
    ASSERT_TRUE(ApplyCall(g, t, ComputerChoice(g, t), true));
    AssignCalledPersonnel(g, t);
  }
  // The offence is handed the defence's play.
  g.personnel[1].calledPlay = g.personnel[0].calledPlay;
  try {
    SetupPlay(g);
    FAIL() << "no mismatch";
  } catch (const SystemFailure& e) {
    EXPECT_NE(std::string(e.what()).find("mismatch: play="), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("side=offense"), std::string::npos) << e.what();
  }
}

TEST_F(SetUpPlays, KicksAndMarkers) {
  // A free kick stays in the kicker's hands; a kickoff goes on the tee.
  g.situation.SetPossession(1);
  g.situation.PlaceBall(20);
  CallAndSetUp(kListFreeKick);
  EXPECT_EQ(g.lineUp.kickKind, kKickFree);
  ASSERT_NE(g.lineUp.kicker, nullptr);
  EXPECT_EQ(g.ball.carrier, g.lineUp.kicker);
  EXPECT_EQ(g.lineUp.markerCount, 0);
  EXPECT_EQ(g.lineUp.playTypeFlag, 0x2000);

  g.situation.PlaceBall(30);
  SimulationRandom.Seed(3);
  g.call.listType = kListKickoff;
  for (int t = 0; t < 2; ++t) SetPlayList(g, t, kListKickoff);
  for (int t = 0; t < 2; ++t) {
    // A fixed call for both teams, not ComputerChoice, so the kick kind expected below does not
    // hang on the computer's pick.
    ASSERT_TRUE(ApplyCall(g, t, kCallSpecial + 3, true));
    AssignCalledPersonnel(g, t);
  }
  // The last play's kick meter state goes with it.
  g.kick.automaticKick = 1;
  g.kick.inFlight = 1;
  g.kick.result = kKickWide;
  SetupPlay(g);
  EXPECT_EQ(g.kick.automaticKick, 0);
  EXPECT_EQ(g.kick.inFlight, 0);
  EXPECT_EQ(g.kick.result, kKickUndecided);
  EXPECT_EQ(g.lineUp.playKind, kFieldKick);
  EXPECT_EQ(g.lineUp.kickKind, kKickoff);
  EXPECT_EQ(g.ball.carrier, nullptr);
  EXPECT_EQ(g.ball.holdState, kHoldOnTee);

  // Six markers on a down, four with goal to go.
  Down(1, 0, 10, 50);
  CallAndSetUp(kListDown);
  EXPECT_EQ(g.lineUp.markerCount, 6);
  Down(1, 0, 3, 97);
  // Down put the series start 7 yards back, at the 90, with the line to gain right at the goal
  // line. Moved up to the ball at the 97, it puts that line beyond the goal, so the play is goal
  // to go and the pair of markers for it is left out.
  g.situation.seriesStart = g.situation.ballSpot;
  ASSERT_TRUE(g.situation.GoalToGo());
  CallAndSetUp(kListDown);
  EXPECT_EQ(g.lineUp.markerCount, 4);
}

}  // namespace
