/*
 * Checks the animation choosers and RunSequence on one attacker and one defender built directly on
 * a started game. The tests set flags, velocity, ball and timers by hand, make the call, and read
 * back the sequence number and the state flags. ToEnd replaces the passing of time by advancing a
 * sequence until it is held.
 */
#include "decisions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_driver.h"
#include "players.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/fatal.h"
#include "shipped_game.h"

namespace {

using namespace sim;

class Decisions : public ShippedGame {
 protected:
  // The base set-up and StartGame run first, since the animation set is named in the game's setup
  // and the players are built on g.
  void SetUp() override {
    ShippedGame::SetUp();
    StartGame();
    LoadAnimSet(setup.animationSet);
    for (int t = 0; t < 2; ++t) g.sides[t].onField = true;
    o = std::make_unique<OPLAYER>(g);
    d = std::make_unique<DPLAYER>(g);
    o->positionCode = kCodeWR;
    d->positionCode = kCodeG;
  }
  void ToEnd(PLAYER& p) {
    // The limit of 200 ends the loop for a sequence that does not come to be held, such as a
    // looping one.
    for (int i = 0; i < 200 && !(p.anim.flags & AnimState::kHeld); ++i) p.anim.Advance();
  }
  std::unique_ptr<OPLAYER> o;
  std::unique_ptr<DPLAYER> d;
};

TEST_F(Decisions, IdleAndRunningSequences) {
  struct Case {
    bool live, moving, collided, set, lineman;
    int expected;
  } cases[] = {
      {false, false, false, false, false, 21}, {false, true, false, false, false, 34},
      {false, false, false, false, true, 33},  {false, true, false, false, true, 18},
      {true, false, false, false, false, 21},  {true, true, false, true, false, 1},
      {true, true, true, false, false, 17},    {true, true, false, false, true, 18},
  };
  for (const Case& c : cases) {
    g.play.live = c.live;
    o->positionCode = c.lineman ? kCodeG : kCodeWR;
    o->velocityY = c.moving ? 40 : 0;
    o->stateFlags = (uint8_t)((c.collided ? kStateCollided : 0) | (c.set ? kStateSet : 0));
    // No case expects -1, so a chooser that sets nothing cannot pass on the number left by the
    // case before.
    o->anim.sequence = -1;
    OffenceChooseAnimation(*o);
    EXPECT_EQ(o->anim.sequence, c.expected) << c.live << c.moving << c.collided << c.set << c.lineman;
  }
  // The carrier stands with the ball or runs with it.
  g.play.live = true;
  o->positionCode = kCodeHB;
  o->stateFlags = 0;
  g.ball.carrier = o.get();
  o->velocityY = 0;
  OffenceChooseAnimation(*o);
  EXPECT_EQ(o->anim.sequence, 2);
  o->velocityY = 50;
  OffenceChooseAnimation(*o);
  EXPECT_EQ(o->anim.sequence, 5);
  g.ball.carrier = nullptr;
  // A defender before the snap: his stance, the delayed one 61.
  g.play.live = false;
  d->velocityY = 0;
  DefenceChooseAnimation(*d);
  EXPECT_EQ(d->anim.sequence, 62);
  d->anim.sequence = -1;
  d->defenceFlags = kDefDelayedStance;
  DefenceChooseAnimation(*d);
  EXPECT_EQ(d->anim.sequence, 61);
}

TEST_F(Decisions, ABlockKeepsPlayingUntilItIsBroken) {
  DPLAYER& held = *d;
  ASSERT_TRUE(Engage(o.get(), &held));
  o->anim.SetSequence(37);
  o->holdTimer.Start(1000);  // his drive goes on
  ToEnd(*o);
  const int last = o->anim.frame;
  // With a last frame above 2, a step back of one or two stays clear of the floor at 0 and can be
  // measured exactly.
  ASSERT_GT(last, 2);
  bool saw[3] = {};
  for (int i = 0; i < 40; ++i) {
    ToEnd(*o);
    RunSequence(*o);
    EXPECT_FALSE(o->anim.flags & AnimState::kHeld);
    const int back = last - o->anim.frame;
    ASSERT_TRUE(back == 1 || back == 2) << back;
    saw[back] = true;
  }
  // If both steps are equally likely, 40 rounds miss one of them with a chance of only 2 in 2^40.
  EXPECT_TRUE(saw[1] && saw[2]);
  EXPECT_TRUE(o->stateFlags & kStateLeads);
  g.routines.canBreakAway = [](PLAYER&) { return true; };
  // Called without ToEnd, because breaking away does not wait for the last frame.
  RunSequence(*o);
  EXPECT_FALSE(o->stateFlags & kStateLeads);
}

TEST_F(Decisions, AnUndefinedSequenceIsReported) {
  o->anim.SetSequence(0);  // throwing: no dispatch of its own here
  try {
    // Has to throw; a plain return would run into FAIL.
    RunSequence(*o);
    FAIL() << "no report";
  } catch (const AssertFailure& e) {
    EXPECT_NE(std::string(e.what()).find("bad aseq = "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(", player o"), std::string::npos) << e.what();
  }
}

TEST_F(Decisions, FallsEndOnTheGround) {
  o->velocityY = 60;
  o->acceleration = 90;
  o->anim.SetSequence(11);
  RunSequence(*o);
  EXPECT_FALSE(o->Moving());
  EXPECT_FALSE(o->stateFlags & kStateGround);
  ToEnd(*o);
  // The running timer keeps him in 11; with an expired one RunSequence could already go on to 19.
  o->knockDownTimer.Start(1000);
  RunSequence(*o);
  EXPECT_TRUE(o->stateFlags & kStateGround);
  EXPECT_EQ(o->anim.sequence, 11);
}

}  // namespace
