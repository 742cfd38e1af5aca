/*
 * Gives the ball, players, markers, goal posts and catch zone their distance from the camera and
 * their picture. The callbacks are grouped per kind into drawer tables, which InstallFieldDrawers
 * registers with the display object base. The project step has to run first and under the same
 * view, because player and marker drawing read what it stored. The view and the watched game come
 * from shared accessors that may return null, and indicator drawing borrows the vm_ globals for
 * clipping, fill and text mode.
 */
#include "scrimmage/game/field/field_drawers.h"

#include "scrimmage/game/field/field_options.h"
#include "scrimmage/game/field/field_scene.h"
#include "scrimmage/base/field/geometry.h"
#include "scrimmage/game/field/pipeline.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/sim/play_setup.h"
#include "scrimmage/sim/ball.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/players.h"
#include "vm/vm.h"

#include <algorithm>
#include <cstdio>

namespace {

// Without a current view the result is 0, so such objects tie when the scene is sorted.
int32_t distanceTo(int32_t x, int32_t y, int32_t z) {
  const TsView* v = CurrentView();
  if (!v) return 0;
  return TsHypot3(x - v->pos[0], y - v->pos[1], z - v->pos[2]);
}

// Builds a temporary model and placement on the stack, which lets the ball be drawn although it
// carries neither itself.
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
  const sim::GameDriver* game = CameraGame();
  // A field goal attempt shows the posts even when the display option is off.
  if (FeatureOn(FieldFeature::GoalPosts) || (game && game->lineUp.playKind == sim::kFieldGoal))
    DrawDisplayObject(*g, *g);
}

void zoneProject(DISPLAY_OBJECT* o) {
  auto* c = static_cast<CatchZone*>(o);
  c->distance = distanceTo(c->x, c->y, 0);
}

void zoneDraw(DISPLAY_OBJECT* o) {
  auto* c = static_cast<CatchZone*>(o);
  c->SetState(&c->colour);
  DrawDisplayObject(*c, *c);
}

// ---- players -------------------------------------------------------------------------

void playerProject(DISPLAY_OBJECT* o) {
  auto* p = static_cast<sim::PLAYER*>(o);
  const TsView* v = CurrentView();
  if (!v) return;
  // The player is measured at ground level, so the height term is just the negated camera height.
  // A held player gets his distance too, but keeps his old screen position and scale, since
  // playerDraw skips him.
  p->distance = TsHypot3(p->x - v->pos[0], p->y - v->pos[1], -v->pos[2]);
  if (p->stateFlags & sim::kStateHeld) return;
  FieldPoint at = p->Position();
  // The leader's image stands for both players of a pair, so it is projected midway between them:
  // x of 100 and 200 gives 150.
  if ((p->stateFlags & sim::kStateLeads) && p->partner)
    at = {(int16_t)((p->x + p->partner->x) / 2), (int16_t)((p->y + p->partner->y) / 2)};
  p->visible = (uint8_t)ProjectPoint(at, &p->screen);
  // Size falls with distance. At focal 1024 a distance of 2140 gives 1024 and 30000 gives 73,
  // while 40000 would give 54 and is raised to 64.
  p->scale = (int16_t)std::max<int32_t>(TsMulDiv(2140, CurrentFocal(), p->distance), kMinPlayerScale);
}

void playerDraw(DISPLAY_OBJECT* o) {
  auto* p = static_cast<sim::PLAYER*>(o);
  if ((p->stateFlags & sim::kStateHeld) || !p->visible) return;
  const TsView* v = CurrentView();
  // The high byte of the 16-bit view angle matches the 256-step player heading. The subtraction
  // wraps, so a view angle of 32768 (128) and a heading of 0 select facing 128.
  const uint8_t camera = v ? (uint8_t)((uint16_t)v->angles[2] >> 8) : 0;
  const int top = p->anim.Draw(p->screen, 0, (uint8_t)(p->heading - camera), p->scale, p->jersey, p->partnerJersey);
  if (top < 0) return;
  const bool shown = DrawPlayerIndicator(*p, p->screen.x, top - 8);
  if ((p->stateFlags & sim::kStateLeads) && p->partner) {
    const sim::GameDriver* g = CameraGame();
    const bool partnerCarries = g && g->ball.carrier == p->partner;
    // Both indicators share one spot. The partner's goes over the leader's when he carries the
    // ball, and otherwise appears only if the leader showed nothing.
    if (partnerCarries || !shown) DrawPlayerIndicator(*p->partner, p->screen.x, top - 8);
  }
}

// ---- markers -------------------------------------------------------------------------

void markerProject(DISPLAY_OBJECT* o) {
  auto* m = static_cast<sim::FieldMarker*>(o);
  m->distance = distanceTo(m->x, m->y, 0);
}

void markerDraw(DISPLAY_OBJECT* o) {
  auto* m = static_cast<sim::FieldMarker*>(o);
  ScreenPoint sp;
  m->visible = (uint8_t)ProjectPoint({m->x, m->y}, &sp);
  if (!m->visible) return;
  m->screen = sp;
  // At focal 1024 and distance 6279 this is 1024, giving a plain marker 7 by 30 pixels. The floor
  // of 256 keeps a distant one at 1 by 7.
  const int a = std::max<int32_t>(TsMulDiv(6279, CurrentFocal(), m->distance), 256);
  const int width = (7 * a) >> 10;
  const sim::GameDriver* g = CameraGame();
  int cell = 0, height = (30 * a) >> 10;
  if (m->downMarker) {
    const int down = g ? std::clamp<int>(g->situation.down - 1, 0, 3) : 0;
    cell = kCursorDownMarkers + down;
    height = (29 * a) >> 10;
  }
  const int keep = vm_clip;
  vm_clip = 1;
  // The projected point is the marker's foot, so the cell is centred on it and rises above it.
  DrawShape(CursorShapes().cell(cell), sp.x - width / 2, sp.y - height, 0, width, height);
  vm_clip = keep;
}

// Entries are project, shadow and draw; the ball alone has a shadow.
const DisplayDrawer kBall = {ballProject, ballShadow, ballDraw};
const DisplayDrawer kPlayer = {playerProject, nullptr, playerDraw};
const DisplayDrawer kMarker = {markerProject, nullptr, markerDraw};
const DisplayDrawer kGoal = {goalProject, nullptr, goalDraw};
const DisplayDrawer kZone = {zoneProject, nullptr, zoneDraw};

}  // namespace

GoalPosts::GoalPosts() : DISPLAY_OBJECT(DisplayKind::Goal) { SetModel(kModelGoal); }

CatchZone::CatchZone() : DISPLAY_OBJECT(DisplayKind::CatchZone) { SetModel(kModelCatchZone); }

// A cursor takes precedence over the indicator mode, which therefore matters only for players
// without one. The result tells playerDraw whether the partner's indicator may use the place.
bool DrawPlayerIndicator(const sim::PLAYER& p, int x, int y) {
  const sim::GameDriver* g = CameraGame();
  // With the 8 pixels playerDraw has already taken off, the 17-pixel box ends just above the
  // image: a top of 217 arrives as 209 and the box starts at 200.
  y -= 9;
  int cursor = -1;
  const bool carries = g && g->ball.carrier == &p;
  const int blink = g ? (g->tickParity & 1) : 0;
  // The controlled player comes first, and carrying the ball moves him to the blinking pair, so an
  // offensive carrier alternates cells 5 and 6. An uncontrolled carrier gets a cursor only while
  // the play is live.
  if (g && g->sides[p.team & 1].controlled == &p)
    cursor = (p.offence ? kCursorOffence : kCursorDefence) + (carries ? 1 + blink : 0);
  else if (carries && g->play.live)
    cursor = kCursorCarrier + blink;
  else if (g && g->lineUp.checkOffReceiver == &p)
    cursor = kCursorCheckReceiver;
  const int mode = CurrentFieldOptions().indicatorMode;
  if (cursor >= 0) {
    DrawShape(CursorShapes().cell(cursor), x - 8, y - 2, 0, CursorShapes().cell(cursor)->width,
              CursorShapes().cell(cursor)->height);
    DrawNumberBox(p, x, y);
    return true;
  }
  if (mode == 1 || mode == 3) {
    const char* name = g ? PlayerIndicatorName(*g, p, mode == 3) : nullptr;
    // A missing or empty name counts as nothing drawn, leaving room for a partner's indicator.
    if (!name || !*name) return false;
    const int keepMode = vm_mode;
    vm_mode = 0;
    vm_fgcolor = 252;
    vm_bgcolor = p.offence ? 26 : 31;
    DrawStringCentered(name, x - 60, y, 120);
    vm_mode = keepMode;
    return true;
  }
  if (mode == 2) {
    DrawNumberBox(p, x, y);
    return true;
  }
  return false;
}

void DrawNumberBox(const sim::PLAYER& p, int x, int y) {
  const int keepFill = vm_fill, keepColour = vm_fcolor, keepLine = vm_lcolor;
  vm_fill = 1;
  vm_fcolor = vm_lcolor = p.offence ? 29 : 0;
  vm_rect(x - 6, y, 17, 17);
  vm_fill = keepFill, vm_fcolor = keepColour, vm_lcolor = keepLine;
  const ShapeCell* strip = CursorShapes().cell(p.offence ? kCursorOffenceDigits : kCursorDefenceDigits);
  if (!strip) return;
  // The digit windows below are cut to this saved rectangle, so a number at the edge of a view
  // cannot spill out of it.
  const int keep[5] = {vm_clip, vm_lclip, vm_tclip, vm_rclip, vm_bclip};
  const int n = p.jersey % 100, tens = n / 10, units = n % 10;
  // The strip holds the digits side by side, 10 pixels apart. It is shifted left until the wanted
  // digit lies in the window, and clipping hides the rest. For jersey 42 at x = 100, the tens
  // window starts at 95 with the strip at 55, and the units window starts at 102 with the strip at
  // 82.
  auto digit = [&](int left, int width, int d) {
    vm_clip = 1;
    vm_lclip = std::max(left, keep[1]), vm_rclip = std::min(left + width - 1, keep[3]);
    vm_tclip = std::max(y, keep[2]), vm_bclip = std::min(y + 16, keep[4]);
    if (vm_lclip <= vm_rclip && vm_tclip <= vm_bclip)
      DrawShape(strip, left - 10 * d, y + 1, 0, strip->width, strip->height);
  };
  digit(x - 5, 7, tens);
  digit(x + 2, 8, units);
  vm_clip = keep[0], vm_lclip = keep[1], vm_tclip = keep[2], vm_rclip = keep[3], vm_bclip = keep[4];
}

const char* PlayerIndicatorName(const sim::GameDriver& g, const sim::PLAYER& p, bool second) {
  // The remainder wraps slots from kOnField upward back into the record table.
  const sim::OnFieldRecord& r = g.personnel[p.team & 1].records[p.formationSlot % sim::kOnField];
  return second ? r.lastName : r.firstName;
}

// The tables have static storage, so the registered pointers stay valid for the whole run.
void InstallFieldDrawers() {
  InstallDisplayDrawer(DisplayKind::Player, &kPlayer);
  InstallDisplayDrawer(DisplayKind::Marker, &kMarker);
  InstallDisplayDrawer(DisplayKind::Ball, &kBall);
  InstallDisplayDrawer(DisplayKind::Goal, &kGoal);
  InstallDisplayDrawer(DisplayKind::CatchZone, &kZone);
}
