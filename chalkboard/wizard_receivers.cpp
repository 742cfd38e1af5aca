// The wizard's receivers and backs: each eligible receiver gets a route of
// his kind's library, a run lane or a block, chosen from pictures in a
// small panel beside the field strip.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chalkboard/editor_cells.h"
#include "draw_chain.h"
#include "editor.h"
#include "vosk/host/host.h"
#include "plays/play.h"
#include "plays/route_library.h"
#include "vm/vm.h"
#include "wizard.h"

namespace {

// The panel is a square of this many pixels a side. placePanel, the two copies in paintPanel and
// the route origin at its bottom edge depend on it.
constexpr int kPanelSize = 130;
constexpr int kBar = 1068, kList = 1303, kName = 1580, kCaption = 1338;
// The three ids must stay consecutive and in this order: the page subtracts kRoutesButton from a
// clicked id to get the mode, so 1072 gives 1, runs.
constexpr int kRoutesButton = 1071, kRunsButton = 1072, kBlocksButton = 1073;
constexpr int kHelp = 146;
constexpr int kMirrorBelow = 239;
// Indexed by receiver kind, as are the tables filled from it and the caption words, so the order
// must match the kind numbers: wide receiver, tight end, back.
const char* const kRouteFiles[3] = {"wr.rte", "te.rte", "rb.rte"};

// What the page remembers between messages. The rectangles in hits stand in the order of the
// choices drawn, so the index of a hit is the number of the route, lane or block. They are in page
// pixels, while origin is counted from the panel's corner.
struct ReceiverPage {
  WizardPlayerPage base;
  int kind = kKindWideReceiver;
  int mode = kWizardNone;
  int selected = kWizardNone;
  int choices = 0;
  std::vector<RECT> hits;
  POINT origin{65, 130};
  RECT panel{0, 0, 0, 0};
  RouteTables tables;
};
ReceiverPage Page;

// Gives null when the shapes are not loaded or n is outside the table, so callers test the result
// before they draw.
const shape* pe2Shape(int n) {
  if (!Pe2Shapes || n < 0) return nullptr;
  const shape* table = reinterpret_cast<const shape*>(Pe2Shapes);
  return n < vm_shapecnt(table) ? table + n : nullptr;
}

// Blocks with a path after them (release, lead) are let go on a route.
void releaseLeadingBlock(LogicBox& b) {
  if (b.commands.Used() > 0 && b.commands.entries[0].command == kCmdBlock) b.commands.entries[0].value1 = kBlockRelease;
}

LogicBox* firstBox(Play& play, int player) { return play.First(player, kAfterSnap); }

}  // namespace

// Position codes 64 to 66 are backs, 128 a wide receiver and 129 a tight end. With another code,
// or a player number out of range, the caller's former kind stands, so the page keeps a usable
// table index.
int ReceiverKindOf(const Play& play, int player, int former) {
  if (player < 0 || player >= kPlayers) return former;
  const int32_t code = play.slot[player].positionCode;
  if (code == 64 || code == 65 || code == 66) return kKindBack;
  if (code == 128) return kKindWideReceiver;
  if (code == 129) return kKindTightEnd;
  return former;
}

void LoadRouteLibraries(RouteTables& tables) {
  for (int k = 0; k < 3; ++k) {
    // Cleared before the read, so a library that can't be read leaves an empty list and not the
    // routes of an earlier load.
    tables.routes[k].clear();
    std::vector<PointList> routes;
    if (!ReadRouteLibrary(kRouteFiles[k], &routes)) continue;
    // 40 slots, one of them the route begun by the file's last 0 word.
    if ((int)routes.size() > kRouteSlots - 1) routes.resize(kRouteSlots - 1);
    tables.routes[k] = routes;
  }
}

// Lanes step outward in pairs from x 310, even ones to the right and odd ones to the left. Lane 0
// is 320, lane 1 is 300, lane 6 is 380 and lane 7 is 240. The run and block pictures use the same
// even and odd sides, so the two must change together.
int WizardLaneX(int lane) {
  const int offset = (lane / 2) * 20 + 10;
  return 310 + (lane % 2 ? -offset : offset);
}

// Gives the player's first box after the snap a route while keeping the blocks it begins with.
// Those are copied out before ApplyRoute works on the box and put back in front afterwards, the
// first of them turned into a release. Without such a box the play is left as it was and not
// marked changed.
void WizardApplyRoute(Play& play, int player, const PointList& route) {
  LogicBox* b = firstBox(play, player);
  if (!b) return;
  PointList blocks;
  for (int i = 0; i < b->commands.Used() && b->commands.entries[i].command == kCmdBlock; ++i) {
    const LogicCommand& c = b->commands.entries[i];
    blocks.Add(c.command, c.value1, c.value2);
  }
  if (blocks.Used() > 0) blocks.entries[0].value1 = kBlockRelease;
  b->player = (uint16_t)player;
  b->index = 0;
  LogicBox source;
  source.commands = route;
  // The player's place is kept aside and written back after ApplyRoute, so the box stays where it
  // was whatever the route does to it. The last argument is true for a player at x 238 or less.
  const int x = b->x, y = b->y;
  b->ApplyRoute(source, x, y, x < kMirrorBelow);
  b->x = (uint16_t)x;
  b->y = (uint16_t)y;
  // Each insert goes to the front, so the blocks are taken from last to first to come out in their
  // old order.
  for (int i = blocks.Used() - 1; i >= 0; --i) {
    const LogicCommand& c = blocks.entries[i];
    b->commands.Insert(0, c.command, c.value1, c.value2);
  }
  play.changed = 1;
}

// Keeps the box's commands up to the last fake or block, cuts the rest and adds the path to the
// lane, then links a second box that holds the run. With block, move, fake hand-off, player, move,
// the first four stay, the move between them included, and the final move goes.
void WizardApplyRun(Play& play, int player, int lane) {
  LogicBox* b = firstBox(play, player);
  if (!b || lane < 0 || lane > 7) return;
  int keep = 0;
  for (int i = 0; i < b->commands.Used(); ++i) {
    const uint16_t c = b->commands.entries[i].command;
    if (c == kCmdFakeHandoff || c == kCmdFakePass || c == kCmdBlock) {
      keep = i + 1;
      // A fake hand-off's target goes with it.
      if (c == kCmdFakeHandoff && keep < b->commands.Used() && b->commands.entries[keep].command == kCmdPlayer) ++keep;
    }
  }
  b->commands.count = (int16_t)keep;
  releaseLeadingBlock(*b);
  const int x = WizardLaneX(lane);
  b->commands.Add(kCmdMove, (uint16_t)x, 900);
  b->commands.Add(kCmdMove, (uint16_t)x, 850);
  // The old following boxes are let go before next is overwritten below, since this box's link to
  // them is lost there.
  b->FreeChain();
  LogicBox* c = LogicBox::New();
  if (!c) return;
  c->Init((uint16_t)(b->index + 1), (uint16_t)player, (uint16_t)x, 850);
  c->commands.Add(kCmdRun, 1, 0);
  b->next = c;
  play.changed = 1;
}

// Unlike a run, a block throws away all commands of the first box, fakes included. Choices 0 to 7
// are lead blocks through the lanes of WizardLaneX, with an empty second box at the lane's end.
// Choices 8 and 9 both store the same pass block and differ just in their picture.
void WizardApplyBlock(Play& play, int player, int choice) {
  LogicBox* b = firstBox(play, player);
  if (!b || choice < 0 || choice > 9) return;
  b->commands = PointList();
  b->FreeChain();
  if (choice >= 8) {
    b->commands.Add(kCmdBlock, kBlockPass, 0);
  } else {
    const int x = WizardLaneX(choice);
    b->commands.Add(kCmdBlock, kBlockLead, 0);
    b->commands.Add(kCmdMove, (uint16_t)x, 900);
    b->commands.Add(kCmdMove, (uint16_t)x, 850);
    if (LogicBox* c = LogicBox::New()) {
      c->Init((uint16_t)(b->index + 1), (uint16_t)player, (uint16_t)x, 850);
      b->next = c;
    }
  }
  play.changed = 1;
}

// Works out from the stored commands which buttons still apply. A box that starts with a move
// turns off blocks, and then routes if the next box starts with a run, or runs if it doesn't. A
// pass block turns off routes and runs. A box starting with any other block, or an empty one,
// leaves the defaults.
ReceiverButtons ReceiverButtonsFor(const Play& play, int player) {
  ReceiverButtons on;
  const LogicBox* b = play.First(player, kAfterSnap);
  if (!b || b->commands.Used() == 0) return on;
  const LogicCommand& first = b->commands.entries[0];
  if (first.command == kCmdMove) {
    on.blocks = false;
    const bool run = b->next && b->next->commands.Used() > 0 && b->next->commands.entries[0].command == kCmdRun;
    if (run)
      on.routes = false;
    else
      on.runs = false;
  } else if (first.command == kCmdBlock && first.value1 == kBlockPass) {
    on.routes = on.runs = false;
  }
  return on;
}

std::string ReceiverCaption(int mode, int kind) {
  static const char* const kinds[3] = {"Wide Receiver ", "Tight End ", "Running Back "};
  static const char* const modes[3] = {"routes", "runs", "blocks"};
  if (mode < 0 || mode > 2 || kind < 0 || kind > 2) return "";
  return std::string(kinds[kind]) + modes[mode];
}

// Right and bottom are one past the last pixel, as PtInRect and FillRect expect, so the route's
// end is the exact middle pixel of the square.
RECT RouteEndBox(int x0, int y0, int x1, int y1) {
  (void)x0;
  (void)y0;
  // A square a pointer hits without aiming to the pixel; where two route
  // ends lie closer than that, the click goes to the nearer end
  // (NearestChoiceAt), so the targets never share a point.
  return RECT{x1 - kRouteEndReach, y1 - kRouteEndReach, x1 + kRouteEndReach + 1, y1 + kRouteEndReach + 1};
}

// Returns the index of the target whose centre is nearest among those that contain the point, or
// -1 when none does. Drawing and clicking both ask this function, which keeps the coloured areas
// and the clicks in step.
int NearestChoiceAt(const std::vector<RECT>& hits, POINT pt) {
  int best = -1;
  long bestDistance = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    const RECT& r = hits[i];
    if (!PtInRect(&r, pt)) continue;
    // Twice the centre, to stay in whole numbers.
    const long dx = 2L * pt.x - (r.left + r.right - 1), dy = 2L * pt.y - (r.top + r.bottom - 1);
    const long d = dx * dx + dy * dy;
    // Strictly less, so of two equally near ends the one earlier in the list wins.
    if (best < 0 || d < bestDistance) {
      best = (int)i;
      bestDistance = d;
    }
  }
  return best;
}

// Colours the targets in the off-screen buffer by working out an owner for each pixel of their
// common bounding area, cut to clip if one is given. The cost is that area times the number of
// targets, so clip also bounds the work.
void DrawRouteTargets(const std::vector<RECT>& hits, const RECT* clip) {
  if (!hdcOsbBuffer || hits.empty()) return;
  RECT area = hits[0];
  for (const RECT& r : hits) {
    area.left = std::min(area.left, r.left);
    area.top = std::min(area.top, r.top);
    area.right = std::max(area.right, r.right);
    area.bottom = std::max(area.bottom, r.bottom);
  }
  if (clip && !IntersectRect(&area, &area, clip)) return;
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return;
  // Every pixel coloured by the target a click there goes to, so where
  // targets crowd each shows the part of its square it still owns.
  std::vector<int> owner((size_t)w * (size_t)h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) owner[(size_t)y * w + x] = NearestChoiceAt(hits, POINT{area.left + x, area.top + y});
  // Pixels outside the area count as unowned, so a target cut off by the clip still gets an
  // outline along the cut.
  const auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? -1 : owner[(size_t)y * w + x]; };
  // 0 free ground, 1 inside a target, 2 its outline.
  const auto kind = [&](int x, int y) {
    // A pixel is outline when one of its four neighbours has another owner. Where two targets
    // touch, both sides of the border are therefore outlined and their fills stay apart.
    const int q = at(x, y);
    if (q < 0) return 0;
    return at(x - 1, y) != q || at(x + 1, y) != q || at(x, y - 1) != q || at(x, y + 1) != q ? 2 : 1;
  };
  HBRUSH fill = CreateSolidBrush(PALETTERGB(192, 192, 192));
  HBRUSH edge = CreateSolidBrush(PALETTERGB(128, 128, 128));
  for (int y = 0; y < h; ++y) {
    // Pixels of one kind in a row are filled in a single call; x jumps to the end of the stretch,
    // which is at least one pixel long, so the loop moves on each time.
    for (int x = 0; x < w;) {
      const int k = kind(x, y);
      int end = x + 1;
      while (end < w && kind(end, y) == k) ++end;
      if (k != 0) {
        const RECT run{area.left + x, area.top + y, area.left + end, area.top + y + 1};
        FillRect(hdcOsbBuffer, &run, k == 2 ? edge : fill);
      }
      x = end;
    }
  }
  DeleteObject(fill);
  DeleteObject(edge);
}

// Draws the routes around origin and hands back one target per route in the same order, even for a
// route without moves, whose target lies on the origin itself.
int DrawRouteChoices(const std::vector<PointList>& routes, POINT origin, int selected, std::vector<RECT>* hits,
                     const RECT* clip) {
  const auto endOf = [&](const PointList& route, POINT* last, POINT* before) {
    int x = origin.x, y = origin.y, px = x, py = y;
    for (int i = 0; i < route.Used(); ++i) {
      const LogicCommand& c = route.entries[i];
      if (c.command != kCmdMove) continue;
      px = x;
      py = y;
      // Each move is measured from the origin, not from the move before. The words are read as
      // signed: 65530 is -6 and lands one pixel left, and -50 lands 20 pixels up. The drawing loop
      // below repeats this sum and must keep to it, or the dot leaves the middle of its target.
      x = origin.x + (int)((int16_t)c.value1 / 6);
      y = origin.y + (int)((int16_t)c.value2 * 0.4);
    }
    *last = POINT{x, y};
    *before = POINT{px, py};
  };
  std::vector<RECT> boxes;
  for (const PointList& route : routes) {
    POINT end, before;
    endOf(route, &end, &before);
    boxes.push_back(RouteEndBox(before.x, before.y, end.x, end.y));
  }
  // The targets first, as large as they take clicks, the routes over them.
  DrawRouteTargets(boxes, clip);
  // The line colour is shared by other drawing code, so it is put back once the routes are done.
  const int saved = vm_lcolor;
  for (size_t r = 0; r < routes.size(); ++r) {
    int x = origin.x, y = origin.y;
    vm_lcolor = (int)r == selected ? 1 : 0;
    const PointList& route = routes[r];
    for (int i = 0; i < route.Used(); ++i) {
      const LogicCommand& c = route.entries[i];
      if (c.command != kCmdMove) continue;
      const int nx = origin.x + (int)((int16_t)c.value1 / 6), ny = origin.y + (int)((int16_t)c.value2 * 0.4);
      DrawLine(x, y, nx, ny, nullptr);
      x = nx;
      y = ny;
    }
    // A dot where the route ends, at the middle of its own target, so a
    // line passing through a neighbour's target is not taken for its own.
    for (int d = -1; d <= 1; ++d) DrawLine(x - 1, y + d, x + 1, y + d, nullptr);
  }
  vm_lcolor = saved;
  if (hits) *hits = boxes;
  return (int)routes.size();
}

// Draws eight arrows, even choices right of the origin and odd ones left, 12 pixels further out
// for each pair. A missing shape still gets a target of 11 by 40 pixels, so its lane can be
// chosen.
int DrawRunChoices(POINT origin, int selected, std::vector<RECT>* hits) {
  if (hits) hits->clear();
  for (int choice = 0; choice < 8; ++choice) {
    const int k = choice / 2;
    const shape* s = pe2Shape((choice == selected ? editorcells::kPe2RunArrowLit : editorcells::kPe2RunArrow) + choice);
    const int w = s ? s->width : 11, h = s ? s->height : 40;
    const int left = choice % 2 == 0 ? origin.x + 5 + 12 * k : origin.x - 5 - 12 * k - w;
    const int top = origin.y - 5 - h;
    if (s) vm_draw(s, left, top);
    if (hits) hits->push_back(RECT{left, top, left + w, top + h});
  }
  return 8;
}

int DrawBlockChoices(POINT origin, int selected, std::vector<RECT>* hits) {
  if (hits) hits->clear();
  const int saved = vm_lcolor;
  for (int choice = 0; choice < 8; ++choice) {
    const int k = choice / 2;
    const int x = choice % 2 == 0 ? origin.x + 5 + 12 * k : origin.x - 5 - 12 * k;
    vm_lcolor = choice == selected ? 1 : 0;
    DrawLine(x, origin.y - 5, x, origin.y + 15, nullptr);
    DrawLine(x - 3, origin.y - 5, x + 3, origin.y - 5, nullptr);
    // A square of 7 pixels around the middle of the crossbar. The nearest bars are 10 pixels
    // apart, so these squares don't overlap.
    if (hits) hits->push_back(RECT{x - 3, origin.y - 8, x + 4, origin.y - 1});
  }
  for (int choice = 8; choice < 10; ++choice) {
    const int side = choice == 8 ? 1 : -1;
    const int x0 = origin.x + side * 10, y0 = origin.y + 40, x1 = x0 + side * 10, y1 = y0 - 10;
    vm_lcolor = choice == selected ? 1 : 0;
    DrawLine(x0, y0, x1, y1, nullptr);
    DrawLine(x1 - 3, y1 + 3 * side * side, x1 + 3, y1 - 3 * side * side, nullptr);
    if (hits) hits->push_back(RECT{x1 - 3, y1 - 3, x1 + 4, y1 + 4});
  }
  vm_lcolor = saved;
  return 10;
}

namespace {

bool receiver(const Play& play, int p) { return IsEligibleReceiver(play, p); }

// Next stays off until WizardPageDone accepts the play for the eligible receivers, so it is worked
// out again at each refresh.
void setButtons(HWND page) {
  SetWizardButtons(page, PSWIZB_BACK | (Wizard.play && WizardPageDone(*Wizard.play, receiver) ? PSWIZB_NEXT : 0));
}

void enableReceiverButtons(HWND page) {
  const ReceiverButtons on = Wizard.play && Page.base.current != kWizardNone
                                 ? ReceiverButtonsFor(*Wizard.play, Page.base.current)
                                 : ReceiverButtons{};
  EnableWindow(GetDlgItem(page, kRoutesButton), on.routes);
  EnableWindow(GetDlgItem(page, kRunsButton), on.runs);
  EnableWindow(GetDlgItem(page, kBlocksButton), on.blocks);
}

void showCaption(HWND page) { SetDlgItemTextA(page, kCaption, ReceiverCaption(Page.mode, Page.kind).c_str()); }

void refresh(HWND page) {
  ShowWizardPlayer(Page.base);
  showCaption(page);
  enableReceiverButtons(page);
  setButtons(page);
  InvalidateRect(page, nullptr, FALSE);
}

// Centres the panel between the right end of the scroll bar, or of the strip if there is no bar,
// and the page's edge. With the bar ending at 300 on a page 450 wide, left is 300 + (450 - 300 -
// 130) / 2 = 310. The strip must be set up first.
void placePanel(HWND page) {
  RECT client;
  GetClientRect(page, &client);
  int right = Page.base.strip.rect.right;
  if (HWND sb = GetDlgItem(page, kBar)) {
    RECT r;
    GetWindowRect(sb, &r);
    // GetWindowRect answers in screen pixels, so the corner is turned into page pixels before it
    // is used.
    POINT br{r.right, r.bottom};
    ScreenToClient(page, &br);
    right = br.x;
  }
  const int left = right + (client.right - right - kPanelSize) / 2;
  Page.panel = RECT{left, Page.base.strip.rect.top, left + kPanelSize, Page.base.strip.rect.top + kPanelSize};
}

// Uses the shared off-screen buffer as scratch space: the pixels under the panel are saved, the
// panel is drawn and copied to the window, and the saved pixels are put back. The panel has the
// same coordinates in buffer and page, so the targets can be compared directly with mouse
// positions.
void paintPanel(HDC dc) {
  if (!hdcOsbBuffer) return;
  const RECT& p = Page.panel;
  HDC keep = CreateCompatibleDC(hdcOsbBuffer);
  HBITMAP bits = keep ? CreateCompatibleBitmap(hdcOsbBuffer, kPanelSize, kPanelSize) : nullptr;
  HGDIOBJ old = bits ? SelectObject(keep, bits) : nullptr;
  if (bits) BitBlt(keep, 0, 0, kPanelSize, kPanelSize, hdcOsbBuffer, p.left, p.top, SRCCOPY);
  if (const shape* s = pe2Shape(editorcells::kPe2WizardPanel)) vm_draw(s, p.left, p.top);
  const POINT o{p.left + Page.origin.x, p.top + Page.origin.y};
  std::vector<RECT> hits;
  switch (Page.mode) {
    case 0: {
      // Inside the panel's one-pixel frame.
      const RECT inside{p.left + 1, p.top + 1, p.right - 1, p.bottom - 1};
      Page.choices = DrawRouteChoices(Page.tables.routes[Page.kind], o, Page.selected, &hits, &inside);
      break;
    }
    case 1:
      Page.choices = DrawRunChoices(o, Page.selected, &hits);
      break;
    case 2:
      Page.choices = DrawBlockChoices(o, Page.selected, &hits);
      break;
    default:
      Page.choices = 0;
      break;
  }
  // Clicks are tested against the targets of the last paint, so a new mode's choices can be hit
  // once the panel has been painted.
  Page.hits = hits;
  BitBlt(dc, p.left, p.top, kPanelSize, kPanelSize, hdcOsbBuffer, p.left, p.top, SRCCOPY);
  if (bits) {
    BitBlt(hdcOsbBuffer, p.left, p.top, kPanelSize, kPanelSize, keep, 0, 0, SRCCOPY);
    // The bitmap has to be selected out of the device context before it can be deleted.
    SelectObject(keep, old);
    DeleteObject(bits);
  }
  if (keep) DeleteDC(keep);
}

// Applies the choice to the current receiver and moves on to the next one. The caller must have
// checked that there is a play and a current player.
void choose(HWND page, int choice) {
  Play& play = *Wizard.play;
  const int p = Page.base.current;
  Page.selected = choice;
  if (Page.mode == 0 && choice < (int)Page.tables.routes[Page.kind].size())
    WizardApplyRoute(play, p, Page.tables.routes[Page.kind][(size_t)choice]);
  else if (Page.mode == 1)
    WizardApplyRun(play, p, choice);
  else if (Page.mode == 2)
    WizardApplyBlock(play, p, choice);
  const int next = NextWizardPlayer(play, p, receiver);
  // If no other player comes up, the choice stays lit. Otherwise the light is cleared and the kind
  // follows the new player, while the mode is kept, so several receivers can be given routes
  // without pressing the button again.
  if (next != p) {
    Page.base.current = (uint16_t)next;
    Page.selected = kWizardNone;
    Page.kind = ReceiverKindOf(play, next, Page.kind);
  }
  refresh(page);
}

void setMode(HWND page, int mode) {
  Page.mode = mode;
  // Routes run upward from the panel's bottom edge, while runs and blocks are drawn around a point
  // near its middle.
  Page.origin = mode == 0 ? POINT{65, 130} : POINT{64, 62};
  Page.selected = kWizardNone;
  showCaption(page);
  InvalidateRect(page, &Page.panel, FALSE);
}

void freeTables() {
  for (auto& t : Page.tables.routes) t.clear();
}

}  // namespace

INT_PTR ReceiverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Page outlives the dialog, so what an earlier wizard left in it is wiped before the set-up.
    Page = ReceiverPage();
    SetUpPlayerPage(Page.base, page, kBar, kList, kName, receiver);
    placePanel(page);
    return TRUE;
  }
  if (PlayerPageScroll(Page.base, message, wParam)) return TRUE;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    PaintWizardStrip(Page.base.strip, dc, Wizard.play, Page.base.current == kWizardNone ? -1 : Page.base.current);
    paintPanel(dc);
    EndPaint(page, &ps);
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id >= kRoutesButton && id <= kBlocksButton && Page.base.current != kWizardNone) {
      setMode(page, id - kRoutesButton);
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_LBUTTONDOWN && Wizard.play) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The panel is tried before the strip, and a click in it ends here even if it misses the
    // choices, so it can't pick another player.
    if (PtInRect(&Page.panel, pt)) {
      if (Page.mode == kWizardNone || Page.base.current == kWizardNone) return TRUE;
      const int hit = NearestChoiceAt(Page.hits, pt);
      if (hit >= 0) choose(page, hit);
      return TRUE;
    }
    const int p = PickWizardPlayer(Page.base.strip, *Wizard.play, pt.x, pt.y, receiver);
    if (p >= 0) {
      Page.base.current = (uint16_t)p;
      Page.kind = ReceiverKindOf(*Wizard.play, p, Page.kind);
      refresh(page);
    }
    return TRUE;
  }
  // The test for 0 keeps an unset deleteMessage from matching message 0.
  if (message == Wizard.deleteMessage && message != 0) {
    Page.selected = kWizardNone;
    refresh(page);
    return TRUE;
  }
  const NMHDR* n = WizardNotification(message, lParam);
  if (!n) return FALSE;
  switch (n->code) {
    case PSN_SETACTIVE: {
      SetDlgItemTextA(page, kCaption, "");
      Page.mode = kWizardNone;
      Page.choices = 0;
      Page.selected = kWizardNone;
      // The route files are named without a folder, so the return to the start folder comes before
      // LoadRouteLibraries.
      ReturnToStartFolder();
      Page.base.current = kWizardNone;
      if (Wizard.play) {
        int best = -1;
        for (int p = 0; p < kPlayers && p < Wizard.play->playerCount; ++p) {
          const LogicBox* b = Wizard.play->First(p, kAfterSnap);
          if (!receiver(*Wizard.play, p) || !b) continue;
          // Starts with the leftmost eligible receiver, the lowest number winning a tie. A player
          // becomes best just when he has a box after the snap, so the second First call can't
          // give null here.
          if (best < 0 || b->x < Wizard.play->First(best, kAfterSnap)->x) best = p;
        }
        if (best >= 0) {
          Page.base.current = (uint16_t)best;
          Page.kind = ReceiverKindOf(*Wizard.play, best, kKindWideReceiver);
        }
      }
      LoadRouteLibraries(Page.tables);
      refresh(page);
      if (Page.base.current == kWizardNone) EditorMessageBox("No eligible receivers!", "", MB_OK);
      AnswerWizard(page, 0);
      return TRUE;
    }
    // The libraries are dropped on leaving in either direction; PSN_SETACTIVE reads them again
    // when the page comes back.
    case PSN_WIZNEXT:
    case PSN_WIZBACK:
      freeTables();
      AnswerWizard(page, 0);
      return TRUE;
    case PSN_KILLACTIVE:
    // FALSE lets the page lose the focus and lets a cancel go ahead.
    case PSN_QUERYCANCEL:
      AnswerWizard(page, FALSE);
      return TRUE;
    case PSN_HELP:
      WizardHelp(page, kHelp, false);
      return TRUE;
    default:
      return FALSE;
  }
}

// Refers to the live list, in page pixels: it is empty before the first paint and replaced by
// later ones, so a caller that needs it longer should copy it.
const std::vector<RECT>& ReceiverChoiceRects() { return Page.hits; }
uint16_t ReceiverPageCurrent() { return Page.base.current; }
