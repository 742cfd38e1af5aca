// The round animation of the draft room: fifteen frames per round, played
// over a saved copy of the screen while the pick card or the pick clock is
// up.
#include <cstdio>
#include <cstring>
#include <vector>

#include "draft_room.h"
#include "frontframe/frame.h"
#include "frontframe/screens.h"
#include "league/draft_order.h"
#include "ui/voz.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

constexpr int kRounds = 53, kFrames = 15, kArchiveGadget = 26;
constexpr UINT kAnimationMs = 100;

// The cells are owned here and freed by FreeRoundAnimations; a null one is a frame that was not
// found. The rectangle's edges are inclusive, so the starting value has width and height 0. An
// empty saved buffer means that no background has been taken, and a timer of 0 that none is
// running.
struct RoundAnimation {
  VOZ_CELL* cells[kRounds][kFrames] = {};
  bool any = false;
  RECT rect{0, 0, -1, -1};
  std::vector<unsigned char> saved;
  int frame = 0;
  uintptr_t timer = 0;
};
RoundAnimation* animation;

// Both edges belong to the rectangle: left 10 and right 19 make a width of 10.
int width(const RECT& r) { return r.right - r.left + 1; }
int height(const RECT& r) { return r.bottom - r.top + 1; }

void frameTick(HWND, UINT, uintptr_t, DWORD) { DrawRoundAnimationFrame(); }

}  // namespace

// Widens the rectangle to take in one more cell. The first cell must replace it, because the
// starting value begins at 0,0 and would pin the left and top edges there. A cell at x 100 with
// width 50 covers 100 to 149.
void AddCellToAnimationRect(RECT& rect, bool& any, const VOZ_CELL& c) {
  // The rectangle holds every cell, so whatever a frame drew the saved
  // screen puts back.
  const RECT cr{c.x, c.y, c.x + c.width - 1, c.y + c.height - 1};
  if (!any) {
    rect = cr;
    any = true;
    return;
  }
  rect.left = std::min(rect.left, cr.left);
  rect.top = std::min(rect.top, cr.top);
  rect.right = std::max(rect.right, cr.right);
  rect.bottom = std::max(rect.bottom, cr.bottom);
}

bool DrawAnimationCell(VOZ_CELL* c, const RECT& r) {
  // A cell without pixels draws nothing; the toolkit's reading of its
  // flags decides that, not the room.
  unsigned char* px = c ? VozCellPixels(c) : nullptr;
  if (!px) return false;
  // Clips the cell to the rectangle and moves the source start by the same amount. With c->x at
  // -5, a width of 20 and r.left at 0, x becomes 0, w becomes 15 and the source begins at column
  // 5. The full cell width is still passed on, since the rows in memory keep that length.
  const int x = std::max(c->x, (int32_t)r.left), y = std::max(c->y, (int32_t)r.top);
  const int w = std::min(c->x + c->width - 1, (int32_t)r.right) - x + 1;
  const int h = std::min(c->y + c->height - 1, (int32_t)r.bottom) - y + 1;
  if (w <= 0 || h <= 0) return false;
  vm_transputex(x, y, px, x - c->x, y - c->y, w, h, c->width, 0);
  return true;
}

// Round 7, frame 12 first gives "D07_00" and then "D07_12". The size of 3 is two digits and the
// closing zero.
std::string RoundAnimationCellName(int round, int frame) {
  char name[16];
  std::snprintf(name, sizeof name, "D%02d_00", round);
  // The last two characters are the frame's.
  std::snprintf(name + std::strlen(name) - 2, 3, "%02d", frame);
  return name;
}

// May be called again: the structure, the cells already held and a running timer are kept. Without
// an archive the rectangle stays empty, and the ticks then draw nothing.
void LoadRoundAnimations() {
  if (!animation) animation = new RoundAnimation;
  CRequester* card = LoadRequester(kLoadPopup, kPickCardPopup, nullptr, nullptr, nullptr);
  CGadget* g = card ? card->findAnyGadget(kArchiveGadget) : nullptr;
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  CBOAFile archive;
  if (b && archive.open(b->GetFilename())) {
    archive.LoadCellHeaders();
    for (int r = 0; r < kRounds; ++r)
      for (int f = 0; f < kFrames; ++f) {
        // A cell already held ends its round, so a repeated call doesn't load over a pointer that
        // is owned here.
        if (animation->cells[r][f]) break;
        const int n = archive.FindCell(RoundAnimationCellName(r + 1, f).c_str());
        // A missing cell is only a frame less.
        VOZ_CELL* c = n >= 0 ? archive.LoadCellNum(n, 0) : nullptr;
        if (!c) continue;
        animation->cells[r][f] = c;
        AddCellToAnimationRect(animation->rect, animation->any, *c);
      }
    archive.close();
  }
  // The rectangle stays on the screen.
  animation->rect.left = std::max<LONG>(animation->rect.left, 0);
  animation->rect.top = std::max<LONG>(animation->rect.top, 0);
  animation->rect.right = std::min<LONG>(animation->rect.right, 639);
  animation->rect.bottom = std::min<LONG>(animation->rect.bottom, 479);
  if (!animation->timer) animation->timer = SetTimer(nullptr, 0, kAnimationMs, frameTick);
}

// Has to run after the cells are loaded, since they determine the rectangle, and while the screen
// shows what should lie beneath the animation. Each call replaces the earlier copy.
void SaveAnimationBackground() {
  if (!animation || !animation->any || width(animation->rect) <= 0 || height(animation->rect) <= 0) return;
  const RECT& r = animation->rect;
  animation->saved.assign((size_t)width(r) * (size_t)height(r), 0);
  vm_get(animation->saved.data(), r.left, r.top, width(r), height(r));
}

void DrawRoundAnimationFrame() {
  DraftRoomState* room = DraftRoomData();
  // Ticks can come before the background is saved or after the room has closed, so everything the
  // drawing uses is tested first.
  if (!animation || !animation->timer || !room || !room->order || animation->saved.empty()) return;
  const int32_t round = room->order->GetInfo(2);
  const bool shown = (room->card && room->card->isVisible()) || (room->clock && room->clock->isVisible());
  if (round == -1 || !shown) return;
  RECT r = animation->rect;
  // The background goes back before the new cell is drawn, or the previous frame would show
  // through where the two differ. A round outside 1 to 53, or a missing cell, leaves just the
  // background.
  vm_put(animation->saved.data(), r.left, r.top, width(r), height(r));
  if (round >= 1 && round <= kRounds) {
    DrawAnimationCell(animation->cells[round - 1][animation->frame], r);
  }
  update(&r);
  // Frame 14 is followed by 0. The early returns above skip this line, so the animation stands
  // still while card and clock are hidden and goes on from the same frame.
  animation->frame = (animation->frame + 1) % kFrames;
}

int RoundAnimationFrame() { return animation ? animation->frame : -1; }

RECT RoundAnimationRect() { return animation ? animation->rect : RECT{0, 0, -1, -1}; }

int RoundAnimationCells() {
  int n = 0;
  if (animation)
    for (auto& round : animation->cells)
      for (VOZ_CELL* c : round) n += c ? 1 : 0;
  return n;
}

// Setting the id to 0 makes a second call do nothing, stops a late tick from drawing and lets
// LoadRoundAnimations start a new timer.
void StopRoundAnimationTimer() {
  if (animation && animation->timer) {
    KillTimer(nullptr, animation->timer);
    animation->timer = 0;
  }
}

// The timer is stopped first because its id is lost with the structure. The null pointer at the
// end lets the other functions here answer as if nothing had been loaded.
void FreeRoundAnimations() {
  if (!animation) return;
  StopRoundAnimationTimer();
  for (auto& round : animation->cells)
    for (VOZ_CELL*& c : round) {
      if (c) VozFreeCell(c);
      c = nullptr;
    }
  delete animation;
  animation = nullptr;
}
