/*
 * Gives the ball, the goal posts and the catch zone their drawing callbacks. A table for each kind
 * holds a step that stores the object's distance from the current view, a shadow step that may be
 * null, and a step that hands a model and its placement to DrawDisplayObject. The callbacks
 * receive the DISPLAY_OBJECT base and cast it down unchecked, so a table must be installed under
 * the kind whose objects have that type; InstallFieldDrawers makes this pairing.
 */
#include "scrimmage/field/field_drawers.h"

#include "scrimmage/field/field_options.h"
#include "scrimmage/field/field_scene.h"
#include "scrimmage/field/geometry.h"
#include "scrimmage/field/pipeline.h"
#include "scrimmage/sim/ball.h"

namespace {

// Without a current view the distance is 0, so callers need no check of their own.
int32_t distanceTo(int32_t x, int32_t y, int32_t z) {
  const TsView* v = CurrentView();
  if (!v) return 0;
  return TsHypot3(x - v->pos[0], y - v->pos[1], z - v->pos[2]);
}

void drawModelAt(int model, int16_t x, int16_t y, int16_t z, uint16_t a0, uint16_t a1, uint16_t a2) {
  TSModel m;
  m.SetModel(static_cast<int16_t>(model));
  TSContext at;
  at.x = x, at.y = y, at.z = z;
  at.a0 = a0, at.a1 = a1, at.a2 = a2;
  DrawDisplayObject(m, at);
}

void ballProject(DISPLAY_OBJECT* o) {
  auto* b = static_cast<sim::BALL*>(o);
  b->distance = distanceTo(b->x, b->y, b->z);
}

// The shadow lies flat under the ball, keeping its heading.
void ballShadow(DISPLAY_OBJECT* o) {
  auto* b = static_cast<sim::BALL*>(o);
  drawModelAt(kModelBallShadow, b->x, b->y, 0, 0, 0, b->spin[2]);
}

void ballDraw(DISPLAY_OBJECT* o) {
  auto* b = static_cast<sim::BALL*>(o);
  drawModelAt(kModelBall, b->x, b->y, b->z, b->spin[0], b->spin[1], b->spin[2]);
}

void goalProject(DISPLAY_OBJECT* o) {
  auto* g = static_cast<GoalPosts*>(o);
  g->distance = distanceTo(g->x, g->y, 0);
}

void goalDraw(DISPLAY_OBJECT* o) {
  auto* g = static_cast<GoalPosts*>(o);
  // The option is tested here and not in goalProject, so hidden posts still get a distance. The
  // object is both model and placement, hence passed twice.
  if (FeatureOn(FieldFeature::GoalPosts)) DrawDisplayObject(*g, *g);
}

void zoneProject(DISPLAY_OBJECT* o) {
  auto* c = static_cast<CatchZone*>(o);
  c->distance = distanceTo(c->x, c->y, 0);
}

void zoneDraw(DISPLAY_OBJECT* o) {
  auto* c = static_cast<CatchZone*>(o);
  // Set before the draw call, so that this draw shows the present colour.
  c->SetState(&c->colour);
  DrawDisplayObject(*c, *c);
}

const DisplayDrawer kBall = {ballProject, ballShadow, ballDraw};
const DisplayDrawer kGoal = {goalProject, nullptr, goalDraw};
const DisplayDrawer kZone = {zoneProject, nullptr, zoneDraw};

}  // namespace

GoalPosts::GoalPosts() : DISPLAY_OBJECT(DisplayKind::Goal) { SetModel(kModelGoal); }

CatchZone::CatchZone() : DISPLAY_OBJECT(DisplayKind::CatchZone) { SetModel(kModelCatchZone); }

void InstallFieldDrawers() {
  InstallDisplayDrawer(DisplayKind::Ball, &kBall);
  InstallDisplayDrawer(DisplayKind::Goal, &kGoal);
  InstallDisplayDrawer(DisplayKind::CatchZone, &kZone);
}
