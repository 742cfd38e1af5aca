/*
 * Keeps one inset view and draws a second picture of the field through it. ShowInsetFor picks the
 * target and places the rectangle, and DrawInsetView then aims the camera at that target and
 * paints the picture. Both go through the pipeline's single current view: the first puts it back,
 * the second leaves the inset current.
 */
#include "scrimmage/game/field/inset.h"

#include <algorithm>

#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/game/field/field_scene.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/sim/game_driver.h"
#include "vm/vm.h"

namespace {

InsetView g_inset;

}  // namespace

InsetView::InsetView() {
  focal = kInsetFocal;
  rect.Set(0, 0, kInsetWidth, kInsetHeight);
  UpdateCentre();
}

InsetView& TheInsetView() { return g_inset; }

void ShowInsetFor(const sim::PLAYER* receiver) {
  InsetView& v = g_inset;
  v.followed = receiver;
  v.border = 31;
  // Where he is in the main picture.
  const ViewState keep = SaveViewState();
  SetView(&TheFieldCamera());
  // Kept when there is no target or its projection fails, which centres the inset: at width 640, x
  // is 320 - 106 = 214.
  int px = vm_width / 2;
  if (receiver) {
    ScreenPoint sp;
    if (ProjectPoint(receiver->Position(), &sp)) px = sp.x;
  } else if (const sim::GameDriver* g = CameraGame()) {
    ScreenPoint sp;
    if (ProjectPoint({g->ball.landX, g->ball.landY}, &sp)) px = sp.x;
  }
  RestoreViewState(keep);
  // At width 640 a target at 600 would give 494; the clamp stops at 640 - 213 = 427.
  const int x = std::clamp(px - kInsetWidth / 2, 0, vm_width - kInsetWidth);
  const int y = std::clamp(0, 0, vm_height - kInsetHeight);
  v.rect.Set((int16_t)x, (int16_t)y, kInsetWidth, kInsetHeight);
  v.centreX = (int16_t)(x + kInsetWidth / 2);
  v.centreY = (int16_t)(y + kInsetHeight / 2);
}

void DrawInsetView() {
  InsetView& v = g_inset;
  const sim::GameDriver* g = CameraGame();
  const bool plusY = g && g->situation.Team(g->situation.offence).direction != 0;
  v.pos[0] = 0, v.pos[2] = 1710;
  v.angles[0] = (int16_t)0xEE00, v.angles[1] = 0;
  v.pos[1] = plusY ? -3040 : 3040;
  v.angles[2] = (int16_t)(plusY ? 0 : 32768);
  FieldPoint t{0, 0};
  if (v.followed)
    t = v.followed->Position();
  else if (g)
    t = {g->ball.landX, g->ball.landY};
  v.pos[0] = t.x;
  // The camera stays 3300 units behind the target but goes no farther than 2100: a target at 6000
  // gives 2700, cut to 2100.
  if (plusY)
    v.pos[1] = std::min<int32_t>(t.y - 3300, 2100);
  else
    v.pos[1] = std::max<int32_t>(t.y + 3300, -2100);
  DISPLAY_OBJECT* near[kMaxInsetPlayers];
  int n = 0;
  if (g)
    for (int i = 0; i < g->play.playerCount && n < kMaxInsetPlayers; ++i) {
      sim::PLAYER* p = g->play.players[i];
      if (TsHypot(p->x - t.x, p->y - t.y) <= 1080) near[n++] = p;
    }
  v.projection = 0;
  UpdateViewMatrix(&v);
  SetView(&v);
  for (int i = 0; i < n; ++i) near[i]->Project();
  SortByDistance(near, n);
  v.rect.Fill(11);
  DrawFieldMarkings();
  if (g && !g->ball.carrier && g->play.ballInAirView) {
    CatchZone& zone = TheSceneObjects().zone;
    zone.Project();
    zone.Draw();
  }
  if (g) const_cast<sim::BALL&>(g->ball).DrawShadow();
  for (int i = 0; i < n; ++i) near[i]->Draw();
  v.rect.Outline(v.border);
}

int16_t PickRandomEntry(const int16_t* list, int* out) {
  int n = 0;
  while (list[n] != -1) ++n;
  // An empty list returns before the generator is asked, so its sequence does not advance.
  if (n == 0) {
    if (out) *out = 0;
    return -1;
  }
  const int i = PresentationRandom.Random(n);
  if (out) *out = i;
  return list[i];
}
