/*
 * Routes each object's project, shadow and draw calls through one shared table of drawers indexed
 * by kind. The slot is read on every call, so installing or removing a drawer affects existing
 * objects at once.
 */
#include "display_object.h"

namespace {

const DisplayDrawer* drawers[kDisplayKinds] = {};

const DisplayDrawer* drawerOf(DisplayKind kind) {
  int i = (int)kind;
  return i >= 0 && i < kDisplayKinds ? drawers[i] : nullptr;
}

}  // namespace

const DisplayDrawer* InstallDisplayDrawer(DisplayKind kind, const DisplayDrawer* drawer) {
  int i = (int)kind;
  if (i < 0 || i >= kDisplayKinds) return nullptr;
  const DisplayDrawer* old = drawers[i];
  // Only the pointer is kept, so the drawer must outlive its installation.
  drawers[i] = drawer;
  return old;
}

void DISPLAY_OBJECT::Project() {
  const DisplayDrawer* d = drawerOf(kind_);
  if (d && d->project) d->project(this);
}

void DISPLAY_OBJECT::DrawShadow() {
  const DisplayDrawer* d = drawerOf(kind_);
  if (d && d->drawShadow) d->drawShadow(this);
}

void DISPLAY_OBJECT::Draw() {
  const DisplayDrawer* d = drawerOf(kind_);
  if (d && d->draw) d->draw(this);
}
