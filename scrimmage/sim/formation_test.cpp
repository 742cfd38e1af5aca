/*
 * Checks the formation rules on a hand-placed field with only the players each test adds. Add
 * registers a player both in team 0's slots, which FixFormation reads, and in the play's own list,
 * while the fixture keeps ownership. The expected values follow the integer arithmetic of the
 * code, including its truncation.
 */
#include "formation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "game_driver.h"
#include "headless_services.h"
#include "movement.h"
#include "scrimmage/base/frame/fatal.h"
#include "test_field.h"
#include "test_players.h"

namespace {

using namespace sim;

class Formation : public ::testing::Test {
 protected:
  void SetUp() override { StartHandPlacedField(g); }
  OPLAYER& Add(int16_t x, int16_t y) {
    auto p = std::make_unique<BareOffence>(g);
    p->x = x;
    p->y = y;
    OPLAYER& ref = *p;
    for (PLAYER*& slot : g.sides[0].players)
      if (!slot) {
        slot = &ref;
        break;
      }
    g.play.players[g.play.playerCount++] = &ref;
    owned.push_back(std::move(p));
    return ref;
  }
  // KeepSimulationDraws is the first base, so kept exists before the OPLAYER constructor runs; the
  // body then puts it back into the generator.
  struct BareOffence : KeepSimulationDraws, OPLAYER {
    explicit BareOffence(GameDriver& d) : OPLAYER(d) { SimulationRandom = kept; }
  };

  // The order matters: g is built on the two services, and owned comes last so that the players
  // are destroyed before the driver they refer to.
  HeadlessFrameServices frame;
  HeadlessPresentationServices presentation;
  GameDriver g{frame, presentation};
  std::vector<std::unique_ptr<OPLAYER>> owned;
};

TEST_F(Formation, TooWideIsSqueezed) {
  OPLAYER& wide = Add(2400, -100);
  OPLAYER& other = Add(-2000, -100);
  OPLAYER& inner = Add(800, -100);
  FixFormation(g, 0);
  EXPECT_EQ(wide.x, 2400 * (499200 / 2400) / 256);  // 1950
  EXPECT_EQ(wide.x, 1950);
  EXPECT_EQ(other.x, -2000 * (499200 / 2400) / 256);
  EXPECT_EQ(inner.x, 800);
}

TEST_F(Formation, TooDeepNearTheEndLineIsCompressed) {
  g.situation.ballSpot = -4700;  // team 0 attacks +y: its backfield is toward -y
  // The punter's depth of 1000 against a room of 520 gives a scale of 112, which puts this man at
  // -5085 and the lineman at -4780.
  OPLAYER& deep = Add(0, -5400);
  OPLAYER& punter = Add(300, -5700);
  OPLAYER& lineman = Add(-300, -4700);
  g.lineUp.snapTaker = &punter;
  g.lineUp.puntPlay = true;
  FixFormation(g, 0);
  EXPECT_GE(deep.y, -5220);
  EXPECT_LT(deep.y, -4700);
  EXPECT_EQ(punter.y, -5220);  // the punter is only clamped
  EXPECT_LE(lineman.y, -4700);
  EXPECT_GT(lineman.y, -4841);
  // Attacking away from the near end line nothing changes.
  g.situation.Team(0).direction = 0;
  deep.y = -5000;
  FixFormation(g, 0);
  EXPECT_EQ(deep.y, -5000);
}

TEST_F(Formation, PlayersOnOneSpotAreSteppedApart) {
  OPLAYER& a = Add(600, -300);
  OPLAYER& b = Add(600, -300);
  FixFormation(g, 0);
  const int gap = std::abs(a.x - b.x);
  // Equal distances leave open which of the two moves, so the checks use the gap and the smaller x
  // rather than a named player.
  EXPECT_GE(gap, 90);
  EXPECT_EQ(gap % 30, 0);
  EXPECT_EQ(std::min(a.x, b.x), 600);  // the outer one moved outward
  EXPECT_EQ(a.y, -300);
  EXPECT_EQ(b.y, -300);
}

TEST_F(Formation, PlacementNarrowsByATenth) {
  OPLAYER& right = Add(0, 0);
  g.sides[0].players[0] = &right;
  struct Case {
    int16_t x, expect;
  } cases[] = {{1000, 900}, {-1000, -1100}, {0, 0}, {95, 86}, {-95, -104}};
  for (const Case& c : cases) {
    right.x = c.x;
    PlaceAtFormationSpot(right);
    EXPECT_EQ(right.x, c.expect) << c.x;
  }
}

}  // namespace
