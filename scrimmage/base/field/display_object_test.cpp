// The field objects' bases: their operations reach the drawer the
// presentation installs for their kind, and nothing without one.
#include "display_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

void project(DISPLAY_OBJECT* o) {
  calls.push_back("project " + std::to_string((int)o->kind()));
  o->visible = 1;
  o->scale = 512;
}
void shadow(DISPLAY_OBJECT* o) { calls.push_back("shadow " + std::to_string((int)o->kind())); }
void draw(DISPLAY_OBJECT* o) { calls.push_back("draw " + std::to_string((int)o->kind())); }

// A kind of object the way the simulation derives one.
class Ball : public DISPLAY_OBJECT, public TSModel, public TSContext {
 public:
  Ball() : DISPLAY_OBJECT(DisplayKind::Ball) {}
};

}  // namespace

TEST(DisplayObjects, OperationsReachTheDrawerOfTheirKind) {
  calls.clear();
  Ball ball;
  DISPLAY_OBJECT player(DisplayKind::Player);
  EXPECT_EQ(ball.distance, 0);
  EXPECT_EQ(ball.visible, 0);
  EXPECT_EQ(ball.model, 0);
  EXPECT_EQ(ball.state, nullptr);
  EXPECT_EQ(ball.x, 0);
  EXPECT_EQ(ball.a2, 0);
  // Nothing installed: nothing happens.
  for (DISPLAY_OBJECT* o : std::vector<DISPLAY_OBJECT*>{&ball, &player}) {
    o->Project();
    o->DrawShadow();
    o->Draw();
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ball.visible, 0);

  static const DisplayDrawer ballDrawer = {project, shadow, draw};
  static const DisplayDrawer playerDrawer = {project, nullptr, draw};
  EXPECT_EQ(InstallDisplayDrawer(DisplayKind::Ball, &ballDrawer), nullptr);
  EXPECT_EQ(InstallDisplayDrawer(DisplayKind::Player, &playerDrawer), nullptr);
  DISPLAY_OBJECT* objects[] = {&ball, &player};
  for (DISPLAY_OBJECT* o : objects) {
    o->Project();
    o->DrawShadow();
    o->Draw();
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"project 1", "shadow 1", "draw 1", "project 0", "draw 0"}));
  EXPECT_EQ(ball.visible, 1);
  EXPECT_EQ(ball.scale, 512);
  // A marker has no drawer yet; removing one returns it.
  calls.clear();
  DISPLAY_OBJECT marker(DisplayKind::Marker);
  marker.Draw();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(InstallDisplayDrawer(DisplayKind::Ball, nullptr), &ballDrawer);
  EXPECT_EQ(InstallDisplayDrawer(DisplayKind::Player, nullptr), &playerDrawer);
  ball.Draw();
  EXPECT_TRUE(calls.empty());
  // The model reference's accessors.
  uint8_t states[3] = {0, 1, 1};
  ball.SetModel(7);
  ball.SetState(states);
  EXPECT_EQ(ball.model, 7);
  EXPECT_EQ(ball.state, states);
}
