// The wizard's quarterback: a hand-off (real or fake) to a back given a
// run, a pass after a drop (checking receivers, timed to one, or faked),
// or a run of his own. The hand-off and the timed pass are worked out from
// the players' paths and speeds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "chalkboard/editor_cells.h"
#include "editor.h"
#include "vosk/host/host.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "vm/vm.h"
#include "wizard.h"

namespace {

// The roll-out drops in WizardDrop end 80 across and 37 back from the start, and 80² + 37² = 7769.
// This is the straight line to the last point, so it has to change together with those offsets.
constexpr double kRollOut = 88.14193099768123;  // the square root of 7769
// The largest x that TimedPassTarget gives when it carries a path on past its end.
constexpr int kMaxX = 478;

// Gives null when LogicBox::New does, so callers check before linking. Coordinates are narrowed to
// 16 bits here.
LogicBox* newBox(uint16_t index, uint16_t player, int x, int y) {
  LogicBox* b = LogicBox::New();
  if (b) b->Init(index, player, (uint16_t)x, (uint16_t)y);
  return b;
}

// The fraction is cut off, so two points less than 1 apart count as distance 0. Callers must not
// divide by the result without checking it.
int truncDistance(int x0, int y0, int x1, int y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  return (int)std::sqrt(dx * dx + dy * dy);
}

bool isMove(const LogicCommand& c) { return c.command == kCmdMove; }

}  // namespace

// Integer arithmetic: a rating of 50 gives 7 + 15 = 22. An out-of-range slot or one with no player
// gives 15, so the result can still be used as a divisor.
int WizardSpeedValue(const Play& play, int player) {
  const TeamPlayer* tp = player >= 0 && player < kPlayers ? play.slotPlayer[player] : nullptr;
  const int r = tp ? tp->currentRatings[6] : 0;
  return r * 15 / 100 + 15;
}

// Fills in the path points and the time a drop takes, with y growing toward the backfield. An
// unknown drop returns false and leaves out untouched; out may be null when just the check is
// wanted.
bool WizardDrop(int drop, int x, int y, int speed, DropMoves* out) {
  DropMoves d;
  // A speed of zero or less becomes 15, the value WizardSpeedValue gives without a rating, which
  // keeps the divisions below defined.
  const double s = speed > 0 ? speed : 15;
  switch (drop) {
    case 1:
      d.time = 0.5;
      break;
    case 2:
    case 3:
    case 4: {
      // Indexed by the drop number itself, so the first two entries are fillers. Drop 3 at speed
      // 22 goes back 41 and takes 0.5 + 41 / 22, about 2.36.
      static const int back[5] = {0, 0, 11, 41, 69};
      d.count = 1;
      d.x[0] = x;
      d.y[0] = y + back[drop];
      d.time = 0.5 + back[drop] / s;
      break;
    }
    case 5:
    case 6: {
      // Drop 5 rolls toward smaller x and drop 6 toward larger x; otherwise the two paths mirror
      // each other.
      const int side = drop == 5 ? -1 : 1;
      d.count = 3;
      d.x[0] = x;
      d.y[0] = y + 22;
      d.x[1] = x + side * 38;
      d.y[1] = y + 37;
      d.x[2] = x + side * 80;
      d.y[2] = y + 37;
      d.time = 0.5 + kRollOut / s;
      break;
    }
    default:
      return false;
  }
  if (out) *out = d;
  return true;
}

// Steps both players forward together along the carrier's moves until the next step would take
// them apart, and takes that closest position as the meeting point. It then splits the carrier's
// box there and returns the quarterback box that should receive the hand-off command. Direction -1
// means he stands still, 0 to 4 sweep from left through straight back to right. Null means no
// meeting point was found or a box could not be made.
LogicBox* FindHandoffPoint(LogicBox* q, LogicBox* c, int quarterbackSpeed, int carrierSpeed, int direction) {
  // Indexed by direction + 1, so the first row is standing still. The steps are about 12 across
  // and 10 back, the same scale as the carrier's steps below.
  static const int steps[6][2] = {{0, 0}, {-12, 0}, {-8, 7}, {0, 10}, {8, 7}, {12, 0}};
  if (!q || !c || direction < -1 || direction > 4) return nullptr;
  const int qsx = steps[direction + 1][0], qsy = steps[direction + 1][1];
  int qx = q->x, qy = q->y, cx = c->x, cy = c->y;
  // The smallest distance so far. It carries over from one segment to the next, as does the
  // quarterback's position.
  int previous = 1000;
  for (int i = 0; i < c->commands.Used(); ++i) {
    const LogicCommand cmd = c->commands.entries[i];
    if (!isMove(cmd)) continue;
    const int px = cmd.value1, py = cmd.value2;
    const int dx = px - cx, dy = py - cy;
    // Upright: the ratio 1000 the way the segment goes.
    const double ratio = dx == 0 ? (dy < 0 ? -1000.0 : dy > 0 ? 1000.0 : 0.0) : (double)dy / dx;
    // The arctangent covers just the right-hand half circle, so leftward segments get both signs
    // flipped below. For dx -30, dy 30 the angle is -45 degrees, the raw step is (8, -7) and the
    // flipped one (-8, 7).
    const double angle = std::atan(ratio);
    int csx = (int)(12 * std::cos(angle)), csy = (int)(10 * std::sin(angle));
    if (dx < 0) {
      csx = -csx;
      csy = -csy;
    }
    // The factors are 1 / 12.4² and 1 / 9.6², so the count weighs across and back differently: 130
    // straight across gives 10 steps. A segment too short for one step gives 0 and is passed over.
    const int n = (int)std::sqrt(dx * dx * 0.006503642039542143 + dy * dy * 0.010850694444444444);
    for (int k = 0; k < n; ++k) {
      // Measured as if both had already taken the next step; the positions move on only if that
      // does not widen the gap. A tie counts as still closing.
      const int distance = truncDistance(cx + csx, cy + csy, qx + qsx, qy + qsy);
      if (distance <= previous) {
        cx += csx;
        cy += csy;
        qx += qsx;
        qy += qsy;
        previous = distance;
        continue;
      }
      // At the first widening a gap above 308 (7 × 44) rejects this direction, without trying
      // later segments. Nothing has been changed yet, so the caller can try again with another
      // direction.
      if (previous / 44.0 > 7) return nullptr;
      // The carrier's box ends at the meeting point; his path goes on from
      // a box there.
      LogicBox* meet = newBox((uint16_t)(c->index + 1), c->player, cx, cy);
      if (!meet) return nullptr;
      // Starts at i, so the interrupted move is copied too and the carrier still runs on to its
      // end point. The copy must come before the count is cut below, or these commands would be
      // lost.
      for (int j = i; j < c->commands.Used(); ++j) {
        const LogicCommand& e = c->commands.entries[j];
        meet->commands.Add(e.command, e.value1, e.value2);
      }
      meet->next = c->next;
      // The boxes behind the new one move up by one index, to make room for the number it takes.
      for (LogicBox* b = meet->next; b; b = b->next) ++b->index;
      c->next = meet;
      c->commands.count = (int16_t)i;
      c->commands.Add(kCmdMove, (uint16_t)cx, (uint16_t)cy);
      // Steps divided by a pace of 5 + 0.05 × speed give the carrier's time: 20 steps at speed 22
      // take 20 / 6.1, about 3.28.
      double wait = k / (5 + 0.05 * carrierSpeed);
      LogicBox* box = q;
      // A moving quarterback gets a move to the meeting point and a fresh box there, so the
      // hand-off command lands after his run. His own running time then comes off the wait; at
      // equal speeds the two cancel and no wait is added.
      if (direction != -1) {
        q->commands.Add(kCmdMove, (uint16_t)qx, (uint16_t)qy);
        LogicBox* made = newBox((uint16_t)(q->index + 1), q->player, qx, qy);
        if (!made) return nullptr;
        // The old followers go before next is overwritten, since afterwards they could no longer
        // be reached through q.
        q->FreeChain();
        q->next = made;
        box = made;
        wait -= k / (5 + 0.05 * quarterbackSpeed);
      }
      wait -= 0.2;
      if (wait > 9.9) wait = 9.9;
      // Stored in tenths: 3.08 becomes 30. A zero or negative wait adds no command.
      if (wait > 0) box->commands.Add(kCmdWait, (uint16_t)(int)(wait * 10), 0);
      return box;
    }
    // Whole-number steps drift from the true line, so each new segment starts at the exact end of
    // the one before.
    cx = px;
    cy = py;
  }
  return nullptr;
}

// Finds where the receiver is after covering distance along his path, through all his after-snap
// boxes. With legs of 30 and 40 and a distance of 50, the answer is halfway along the second leg.
// A receiver without a chain gives (0, 0), one without a leg of any length his starting spot.
POINT TimedPassTarget(const Play& play, int receiver, int distance) {
  const LogicBox* first = play.First(receiver, kAfterSnap);
  POINT at{first ? first->x : 0, first ? first->y : 0};
  if (!first) return at;
  int sum = 0, lx0 = at.x, ly0 = at.y, lx1 = at.x, ly1 = at.y;
  bool any = false;
  for (const LogicBox* b = first; b; b = b->next) {
    int x = b->x, y = b->y;
    for (int i = 0; i < b->commands.Used(); ++i) {
      const LogicCommand& c = b->commands.entries[i];
      if (!isMove(c)) continue;
      const int len = truncDistance(x, y, c.value1, c.value2);
      // The test is strict, so a distance that ends exactly on a corner is resolved by the next
      // leg or the extension below, with the same point as result. Requiring len > 0 protects the
      // division.
      if (sum + len > distance && len > 0) {
        const double part = (double)(distance - sum) / len;
        return POINT{(LONG)(x + (c.value1 - x) * part), (LONG)(y + (c.value2 - y) * part)};
      }
      sum += len;
      // Remembers the last leg that had any length, because the extension past the end needs a
      // slope.
      if (len > 0) {
        lx0 = x;
        ly0 = y;
        lx1 = c.value1;
        ly1 = c.value2;
        any = true;
      }
      x = c.value1;
      y = c.value2;
    }
  }
  if (!any) return at;
  // Past the path's end along its last slope, inside the field.
  const int rest = distance - sum;
  // The length is taken again without truncation, so the unit direction is exact. It cannot be
  // zero, since only legs of at least 1 were remembered.
  const double dx = lx1 - lx0, dy = ly1 - ly0, len = std::sqrt(dx * dx + dy * dy);
  double tx = lx1 + dx / len * rest, ty = ly1 + dy / len * rest;
  // When x leaves 0 to 478 it is held at the edge and y is recomputed on the same line. A leg from
  // (400, 100) to (440, 80) with 60 left over would reach x 493; it stops at 478, where y is 80 -
  // 38 × 20 / 40 = 61.
  if (tx < 0 || tx > kMaxX) {
    tx = tx < 0 ? 0 : kMaxX;
    ty = dx != 0 ? ly1 + (tx - lx1) * dy / dx : ty;
  }
  return POINT{(LONG)tx, (LONG)ty};
}

// Kind 0 builds a hand-off, where target is the carrier's slot and type 2 makes it a fake. Any
// other kind builds a pass, where target is the drop number and type is 1 for check, 2 for timed,
// 3 for fake. Receivers end at five or at the first negative entry. Returns -1 when no hand-off
// point exists, 1 when a direction other than the requested one was used, and 0 otherwise, also
// when it stops early.
int BuildQuarterbackLogic(Play& play, int kind, int quarterback, int type, int target, const int* receivers,
                          int direction, double wait) {
  LogicBox* first = play.First(quarterback, kAfterSnap);
  if (!first) return 0;
  LogicBox *fakeHandoffBox = nullptr, *fakePassBox = nullptr, *lastFakeBox = nullptr;
  int fakeHandoff = -1, lastFake = -1;
  // Later finds overwrite earlier ones, so the last fake in the chain is what remains; new logic
  // is attached behind it.
  for (LogicBox* b = first; b; b = b->next)
    for (int i = 0; i < b->commands.Used(); ++i) {
      const uint16_t c = b->commands.entries[i].command;
      if (c == kCmdFakeHandoff) {
        fakeHandoffBox = b;
        fakeHandoff = i;
      }
      if (c == kCmdFakePass) fakePassBox = b;
      if (c == kCmdFakeHandoff || c == kCmdFakePass) {
        lastFakeBox = b;
        lastFake = i;
      }
    }
  // An existing fake hand-off is kept as it is and merely pointed at the new carrier, whose slot
  // sits in the entry after it. Neither path is worked out again.
  if (kind == 0 && type == 2 && fakeHandoffBox) {
    if (fakeHandoff + 1 < fakeHandoffBox->commands.Used() &&
        fakeHandoffBox->commands.entries[fakeHandoff + 1].command == kCmdPlayer)
      fakeHandoffBox->commands.entries[fakeHandoff + 1].value1 = (uint16_t)target;
    return 0;
  }
  // A fake pass already in the chain stays, so repeating the choice does not stack a second one.
  if (kind == 1 && type == 3 && fakePassBox) return 0;
  LogicBox* w = lastFakeBox ? lastFakeBox : first;
  int keep = lastFakeBox ? lastFake + 1 : 0;
  // A fake hand-off owns the player entry after it, so the two are kept together. With the fake at
  // index 2 and its player at 3, keep goes from 3 to 4.
  if (lastFakeBox && w->commands.entries[lastFake].command == kCmdFakeHandoff && keep < w->commands.Used() &&
      w->commands.entries[keep].command == kCmdPlayer)
    ++keep;
  // Cuts everything after the last fake, or the whole chain's commands without one, so that
  // rebuilding replaces the former choice instead of adding to it.
  w->commands.count = (int16_t)keep;
  w->FreeChain();
  // Set here because the cut above has already altered the play, whatever happens below.
  play.changed = 1;
  if (kind == 0) {
    LogicBox* c = play.First(target, kAfterSnap);
    if (!c) return 0;
    const int sq = WizardSpeedValue(play, quarterback), sc = WizardSpeedValue(play, target);
    // The chosen direction, then each of 0-4 once in turn (5 has no step).
    std::vector<int> order{direction};
    // Starting from 2 the order is 2, 3, 4, 0, 1. Starting from -1 it is -1, 0, 1, 2, 3, 4;
    // standing still is tried only when it was asked for.
    for (int d = direction, n = 0; n < 6; ++n) {
      d = d >= 5 ? 0 : d + 1;
      if (d != 5 && d != direction && std::find(order.begin(), order.end(), d) == order.end()) order.push_back(d);
    }
    LogicBox* at = nullptr;
    bool changed = false;
    for (size_t i = 0; i < order.size() && !at; ++i) {
      // Anything after the first entry is a substitute for the chosen direction, which the return
      // value of 1 reports.
      changed = i > 0;
      at = FindHandoffPoint(w, c, sq, sc, order[i]);
    }
    if (!at) return -1;
    at->commands.Add(type == 2 ? kCmdFakeHandoff : kCmdHandoff, c->x, c->y);
    // The player entry has to follow the hand-off directly: the scan at the top of this function
    // looks for it at the next index.
    at->commands.Add(kCmdPlayer, (uint16_t)target, 0);
    return changed ? 1 : 0;
  }
  DropMoves drop;
  if (!WizardDrop(target, w->x, w->y, WizardSpeedValue(play, quarterback), &drop)) return 0;
  LogicBox* box = w;
  for (int i = 0; i < drop.count; ++i) w->commands.Add(kCmdMove, (uint16_t)drop.x[i], (uint16_t)drop.y[i]);
  // The pass commands belong where the drop ends, so a drop with moves gets a second box at its
  // last point. Without moves they go straight into w.
  if (drop.count > 0) {
    box = newBox((uint16_t)(w->index + 1), (uint16_t)quarterback, drop.x[drop.count - 1], drop.y[drop.count - 1]);
    if (!box) return 0;
    w->next = box;
  }
  // Counts up to five receivers, stopping at the first negative slot; a null list counts as none.
  int n = 0;
  while (receivers && n < 5 && receivers[n] >= 0) ++n;
  if (type == 1) {
    // The number of receivers comes first, followed by that many player entries in checking order.
    box->commands.Add(kCmdCheckReceivers, (uint16_t)n, 0);
    for (int i = 0; i < n; ++i) box->commands.Add(kCmdPlayer, (uint16_t)receivers[i], 0);
  } else if (type == 2 && n > 0) {
    if (wait > 9.9) wait = 9.9;
    // Written as a negated comparison so that a NaN also becomes 0.
    if (!(wait > 0)) wait = 0;
    const int sr = WizardSpeedValue(play, receivers[0]);
    // The receiver runs for as long as the drop and the wait last, at the hand-off's pace times
    // 11. A drop time of 2.36, a wait of 1 and speed 22 give 3.36 × 6.1 × 11, or 225 after
    // truncation.
    const int distance = (int)((drop.time + wait) * (0.05 * sr + 5) * 11);
    const POINT to = TimedPassTarget(play, receivers[0], distance);
    box->commands.Add(kCmdTimedPass, (uint16_t)(int)(wait * 10), 0);
    box->commands.Add(kCmdPassSpot, (uint16_t)to.x, (uint16_t)to.y);
    // Distances below 330 give kind 1, from 330 on kind 2.
    box->commands.Add(kCmdPassKind, distance / 11.0 < 30 ? 1 : 2, 0);
  } else if (type == 3 && n > 0) {
    const LogicBox* r = play.First(receivers[0], kAfterSnap);
    // The fake is aimed at the first box where the receiver looks for a pass, or at his first box
    // if he never does. With no chain at all no command is added.
    const LogicBox* look = nullptr;
    for (const LogicBox* b = r; b && !look; b = b->next)
      for (int i = 0; i < b->commands.Used(); ++i)
        if (b->commands.entries[i].command == kCmdLookForPass) {
          look = b;
          break;
        }
    const LogicBox* at = look ? look : r;
    if (at) box->commands.Add(kCmdFakePass, at->x, at->y);
  }
  return 0;
}

std::string WaitTimeText(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", (int)std::lround(value * 10));
  return text;
}

// Takes the leading number and ignores what follows it. Null, text without a number, negative and
// non-finite values give 0, and larger ones are capped at 9.9, the same limit the builder uses.
double ReadWaitTime(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  const double w = std::strtod(text, &end);
  if (end == text || !std::isfinite(w) || w < 0) return 0;
  return w > 9.9 ? 9.9 : w;
}

// ---- the page ----

namespace {

constexpr int kBar = 1074, kList = 1399, kName = 1581, kHelp = 226;
constexpr int kHandoff = 1075, kPass = 1076, kRun = 1077, kGroup = 1369, kTypeLabel = 1386;
// kCheck, kTimed and kFake must stay consecutive, as they are looped over. The first two also
// serve as Real and Fake for a hand-off, and the kDrop list then shows ball carriers instead of
// drops.
constexpr int kCheck = 1382, kTimed = 1383, kFake = 1384, kDropLabel = 1385, kDrop = 1397;
// First of five consecutive ids each for the receiver lists and their numbers; the code reaches
// the others by adding 0 to 4.
constexpr int kFirstReceiver = 1392, kFirstNumber = 1387, kWaitLabel = 1579, kWait = 1398, kCalculate = 1596;
constexpr int kPanelWidth = 130, kPanelBottom = 180;

// The page's whole state. List choices are kept as line positions, not player slots, and are
// turned into slots through carriers and targets.
struct QuarterbackPage {
  WizardPlayerPage base;
  // Mode is 0 for a hand-off, 1 for a pass and 2 for a run; type uses the numbers
  // BuildQuarterbackLogic expects.
  int mode = kWizardNone, type = kWizardNone;
  // Entry 0 is -1, the "None" line, so a list's line number is also the index here.
  std::vector<int> carriers{-1}, targets{-1};
  int carrier = 0, direction = -1;
  std::unique_ptr<LogicBox> saved;  // the chosen carrier's chain as it was
  int savedPlayer = -1;
  int drop = 0, receiver[5] = {};
  int shownReceivers = 1;
  int lane = kWizardNone;
  // In page coordinates, like the hits below, so mouse positions can be tested against both
  // directly.
  RECT panel{0, 0, 0, 0};
  // Refilled when the panel is painted; a click is matched against what was last drawn. The index
  // is the direction or the lane.
  std::vector<RECT> hits;
};
QuarterbackPage Qb;

bool quarterback(const Play& play, int p) { return IsQuarterback(play, p); }

// Null when the table is not loaded or the number is outside it, so callers test the result before
// drawing.
const shape* pe2Shape(int n) {
  if (!Pe2Shapes || n < 0) return nullptr;
  const shape* table = reinterpret_cast<const shape*>(Pe2Shapes);
  return n < vm_shapecnt(table) ? table + n : nullptr;
}

void show(HWND page, int id, bool on) { ShowWindow(GetDlgItem(page, id), on ? SW_SHOW : SW_HIDE); }

// What an unchosen list shows: a word, not a blank bar.
constexpr const char* kNoChoice = "None";

// The width a list's line takes in its own font, left of its arrows.
bool fitsList(HWND list, const std::string& text) {
  // A list that cannot be measured counts as wide enough.
  RECT client;
  if (!GetClientRect(list, &client)) return true;
  HDC dc = GetDC(list);
  if (!dc) return true;
  // A freshly obtained device context does not carry the list's font, so it is selected before
  // measuring and the old one put back before release.
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(list, WM_GETFONT, 0, 0));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return size.cx <= client.right - client.left - 4;  // the line's margins
}

// Lines are added in the order of players, which keeps line numbers and vector positions the same.
// The selection goes back to the first line.
void fillList(HWND page, int id, const std::vector<int>& players) {
  HWND list = GetDlgItem(page, id);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int p : players) {
    const std::string name = p < 0 ? std::string(kNoChoice) : FittedPlayerName(*Wizard.play, p, [&](const std::string& t) {
      return fitsList(list, t);
    });
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)name.c_str());
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
}

// Offers the players whose after-snap logic contains a run command, and resets the choice to
// "None".
void listBallCarriers(HWND page) {
  Qb.carriers.assign(1, -1);
  const Play& play = *Wizard.play;
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p) {
    if (play.slot[p].positionCode & 0x20) continue;
    bool runs = false;
    for (const LogicBox* b = play.First(p, kAfterSnap); b && !runs; b = b->next)
      for (int i = 0; i < b->commands.Used(); ++i) runs = runs || b->commands.entries[i].command == kCmdRun;
    if (runs) Qb.carriers.push_back(p);
  }
  fillList(page, kDrop, Qb.carriers);
  Qb.carrier = 0;
}

void listPassTargets(HWND page) {
  // The line number is passed to WizardDrop as the drop, so the order of these words must match
  // its cases 1 to 6.
  static const char* const drops[] = {kNoChoice, "0 Step", "3 Step", "5 Step", "7 Step", "Left", "Right"};
  HWND dropList = GetDlgItem(page, kDrop);
  SendMessageA(dropList, LB_RESETCONTENT, 0, 0);
  for (const char* d : drops) SendMessageA(dropList, LB_ADDSTRING, 0, (LPARAM)d);
  SendMessageA(dropList, LB_SETCURSEL, 0, 0);
  Qb.targets.assign(1, -1);
  const Play& play = *Wizard.play;
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p) {
    bool looks = false;
    for (const LogicBox* b = play.First(p, kAfterSnap); b && !looks; b = b->next)
      for (int i = 0; i < b->commands.Used(); ++i) looks = looks || b->commands.entries[i].command == kCmdLookForPass;
    if (looks) Qb.targets.push_back(p);
  }
  // All five receiver lists show the same players, so a position in any of them indexes the one
  // targets vector.
  for (int k = 0; k < 5; ++k) {
    fillList(page, kFirstReceiver + k, Qb.targets);
    Qb.receiver[k] = 0;
  }
  Qb.drop = 0;
  Qb.shownReceivers = 1;
}

void showQuarterbackControls(HWND page) {
  // Hides the choice controls first, so that the branches below need only show what the current
  // mode and type use. The wait label and the calculate button lie outside this id range.
  for (int id = 1382; id <= 1398; ++id)
    if (id != kList) show(page, id, false);
  show(page, kWaitLabel, false);
  show(page, kCalculate, false);
  const bool typed = Qb.type != kWizardNone;
  if (Qb.mode == 0) {
    SetDlgItemTextA(page, kGroup, "Quarterback Handoff");
    SetDlgItemTextA(page, kTypeLabel, "Handoff type:");
    SetDlgItemTextA(page, kCheck, "Real");
    SetDlgItemTextA(page, kTimed, "Fake");
    for (int id : {kTypeLabel, kCheck, kTimed}) show(page, id, true);
    if (typed) {
      SetDlgItemTextA(page, kDropLabel, "To:");
      show(page, kDropLabel, true);
      show(page, kDrop, true);
    }
  } else if (Qb.mode == 1) {
    SetDlgItemTextA(page, kGroup, "Quarterback Pass");
    SetDlgItemTextA(page, kTypeLabel, "Pass type:");
    SetDlgItemTextA(page, kCheck, "Check");
    SetDlgItemTextA(page, kTimed, "Timed");
    for (int id : {kTypeLabel, kCheck, kTimed, kFake}) show(page, id, true);
    if (typed) {
      SetDlgItemTextA(page, kDropLabel, "Drop:");
      show(page, kDropLabel, true);
      show(page, kDrop, true);
      show(page, kFirstReceiver, true);
      if (Qb.type == 2)
        for (int id : {kWaitLabel, kWait, kCalculate}) show(page, id, true);
      if (Qb.type == 1) {
        show(page, kFirstNumber, true);
        // The first receiver list is shown for each pass type; further lists, and the numbers,
        // belong to check passes and appear as they are opened.
        for (int k = 1; k < Qb.shownReceivers; ++k) {
          show(page, kFirstReceiver + k, true);
          show(page, kFirstNumber + k, true);
        }
      }
    }
  } else if (Qb.mode == 2) {
    SetDlgItemTextA(page, kGroup, "Quarterback Run");
  } else {
    SetDlgItemTextA(page, kGroup, "");
  }
}

// Once the quarterback has a real hand-off, a pass or a run, the buttons of the other kinds and
// the type buttons are locked. Fakes do not lock anything, since more logic can follow them.
void enableQuarterbackButtons(HWND page) {
  bool handoff = true, pass = true, run = true, types = true;
  const int qb = Qb.base.current == kWizardNone ? -1 : Qb.base.current;
  for (const LogicBox* b = Wizard.play ? Wizard.play->First(qb, kAfterSnap) : nullptr; b; b = b->next)
    for (int i = 0; i < b->commands.Used(); ++i) {
      const uint16_t c = b->commands.entries[i].command;
      if (c == kCmdPassSpot || c == kCmdTimedPass || c == kCmdPassKind || c == kCmdCheckReceivers)
        types = handoff = run = false;
      if (c == kCmdRun) types = handoff = pass = false;
      if (c == kCmdHandoff) types = pass = run = false;
    }
  EnableWindow(GetDlgItem(page, kHandoff), handoff);
  EnableWindow(GetDlgItem(page, kPass), pass);
  EnableWindow(GetDlgItem(page, kRun), run);
  for (int id = kCheck; id <= kFake; ++id) EnableWindow(GetDlgItem(page, id), types);
}

// Next stays disabled until the chosen quarterback has after-snap logic.
void quarterbackButtons(HWND page) {
  const bool done = Wizard.play && Qb.base.current != kWizardNone && HasAfterSnapLogic(*Wizard.play, Qb.base.current);
  SetWizardButtons(page, PSWIZB_BACK | (done ? PSWIZB_NEXT : 0));
}

void placePanel(HWND page) {
  RECT group{0, 0, 0, 0};
  if (HWND g = GetDlgItem(page, kGroup)) {
    // The window rectangle comes in screen coordinates and is converted, because the panel is
    // drawn and clicked in page coordinates.
    GetWindowRect(g, &group);
    POINT tl{group.left, group.top}, br{group.right, group.bottom};
    ScreenToClient(page, &tl);
    ScreenToClient(page, &br);
    group = RECT{tl.x, tl.y, br.x, br.y};
  }
  const shape* board = pe2Shape(editorcells::kPe2HandoffBoard);
  const int boardHeight = board ? board->height : 80;
  const int left = group.left + (group.right - group.left - kPanelWidth) / 2;
  // The panel ends with the group box (180 below the page's top); the run
  // arrows' panel is as high as the box, the hand-off's half the board.
  const int bottom = group.bottom > group.top ? group.bottom : kPanelBottom;
  // With the bottom at 180, the run panel starts at 50; a hand-off board 80 high starts at 140.
  const int top = Qb.mode == 2 ? bottom - kPanelWidth : bottom - boardHeight / 2;
  Qb.panel = RECT{left, top, left + kPanelWidth, bottom};
}

int drawHandoffChoices(POINT at, int chosen, std::vector<RECT>* hits) {
  static const int places[5][2] = {{47, 15}, {54, 23}, {68, 24}, {75, 23}, {76, 15}};
  hits->clear();
  for (int d = 0; d < 5; ++d) {
    // The five arrows are consecutive shapes in both the plain and the lit set, so d picks the
    // same arrow from either. A missing shape still leaves a 9 by 9 area to click.
    const shape* s = pe2Shape((d == chosen ? editorcells::kPe2HandoffArrowLit : editorcells::kPe2HandoffArrow) + d);
    const int x = at.x + places[d][0], y = at.y + places[d][1], w = s ? s->width : 9, h = s ? s->height : 9;
    if (s) vm_draw(s, x, y);
    hits->push_back(RECT{x, y, x + w, y + h});
  }
  return 5;
}

void paintPanel(HWND, HDC dc, POINT offset) {
  // Only the hand-off and run modes have a panel; the others leave the group box as it is.
  if (!hdcOsbBuffer || (Qb.mode != 0 && Qb.mode != 2)) return;
  const RECT& p = Qb.panel;
  const int w = p.right - p.left, h = p.bottom - p.top;
  if (w <= 0 || h <= 0) return;
  // The panel is composed in the shared off-screen buffer, so the pixels it covers are saved first
  // and put back after the copy to the window.
  HDC keep = CreateCompatibleDC(hdcOsbBuffer);
  HBITMAP bits = keep ? CreateCompatibleBitmap(hdcOsbBuffer, w, h) : nullptr;
  HGDIOBJ old = bits ? SelectObject(keep, bits) : nullptr;
  if (bits) BitBlt(keep, 0, 0, w, h, hdcOsbBuffer, p.left, p.top, SRCCOPY);
  FillRect(hdcOsbBuffer, &p, GetSysColorBrush(COLOR_BTNFACE));
  if (Qb.mode == 2) {
    if (const shape* s = pe2Shape(editorcells::kPe2WizardPanel)) vm_draw(s, p.left, p.top);
    DrawRunChoices(POINT{p.left + 64, p.top + 62}, Qb.lane == kWizardNone ? -1 : Qb.lane, &Qb.hits);
  } else {
    if (const shape* s = pe2Shape(editorcells::kPe2HandoffBoard)) vm_draw(s, p.left, p.top);
    drawHandoffChoices(POINT{p.left, p.top}, Qb.direction, &Qb.hits);
  }
  // The target may have another origin than the page, so offset is taken off the page coordinates.
  BitBlt(dc, p.left - offset.x, p.top - offset.y, w, h, hdcOsbBuffer, p.left, p.top, SRCCOPY);
  if (bits) {
    BitBlt(hdcOsbBuffer, p.left, p.top, w, h, keep, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back in first.
    SelectObject(keep, old);
    DeleteObject(bits);
  }
  if (keep) DeleteDC(keep);
}

void redrawPanel(HWND page) {
  InvalidateRect(page, nullptr, FALSE);
  // The panel is painted over the group box, so that control has to be redrawn along with the
  // page.
  InvalidateRect(GetDlgItem(page, kGroup), nullptr, TRUE);
}

void refresh(HWND page) {
  ShowWizardPlayer(Qb.base);
  enableQuarterbackButtons(page);
  quarterbackButtons(page);
  redrawPanel(page);
}

// The chosen carrier's chain back as it was before a hand-off was built.
void restoreCarrier() {
  // The saved copy is kept, so this can be repeated before each new attempt. Without it a second
  // hand-off would be searched on a path already split by the first.
  if (!Qb.saved || Qb.savedPlayer < 0 || !Wizard.play) return;
  if (LogicBox* c = Wizard.play->First(Qb.savedPlayer, kAfterSnap)) c->CopyChain(*Qb.saved);
}

// Must run before a hand-off is built for this player, while his chain is still whole. It discards
// the former copy, so the previous carrier has to be restored beforehand.
void saveCarrier(int player) {
  Qb.saved.reset();
  Qb.savedPlayer = -1;
  const LogicBox* c = Wizard.play->First(player, kAfterSnap);
  if (!c) return;
  Qb.saved.reset(new LogicBox);
  Qb.saved->CopyChain(*c);
  Qb.savedPlayer = player;
}

void buildHandoff() {
  const int carrier = Qb.carrier > 0 && Qb.carrier < (int)Qb.carriers.size() ? Qb.carriers[(size_t)Qb.carrier] : -1;
  if (carrier < 0) return;
  const int r = BuildQuarterbackLogic(*Wizard.play, 0, Qb.base.current, Qb.type, carrier, nullptr, Qb.direction, 0);
  // The carrier gets his saved chain back when no direction led to a meeting point.
  if (r < 0) {
    restoreCarrier();
    EditorMessageBox("No hand-off point found.", "", MB_OK);
  }
}

void buildPass(HWND page) {
  // A pass needs both a drop and a first receiver; until then the play is left alone.
  if (Qb.drop <= 0 || Qb.receiver[0] <= 0) return;
  // Room for five receivers and the -1 that ends the list.
  int receivers[6];
  int n = 0;
  for (int k = 0; k < 5; ++k) {
    const int at = Qb.receiver[k];
    // The first list without a choice ends the order, so receivers set in later lists are not
    // used.
    if (at <= 0 || at >= (int)Qb.targets.size()) break;
    receivers[n++] = Qb.targets[(size_t)at];
  }
  receivers[n] = -1;
  char text[32] = {};
  GetDlgItemTextA(page, kWait, text, sizeof text);
  BuildQuarterbackLogic(*Wizard.play, 1, Qb.base.current, Qb.type, Qb.drop, receivers, -1, ReadWaitTime(text));
}

void spin(HWND page, HWND list, int code) {
  const int step = code == SB_LINEDOWN ? 1 : code == SB_LINEUP ? -1 : 0;
  const int id = GetDlgCtrlID(list);
  if (!step) return;
  if (Qb.mode == 0 && id == kDrop) {
    const int to = Qb.carrier + step;
    if (to < 1 || to >= (int)Qb.carriers.size()) return;
    // The order matters: undo the split on the old carrier, drop his copy, save the new carrier,
    // and only then build.
    restoreCarrier();
    Qb.saved.reset();
    Qb.savedPlayer = -1;
    Qb.carrier = to;
    saveCarrier(Qb.carriers[(size_t)to]);
    SendMessageA(list, LB_SETCURSEL, (WPARAM)to, 0);
    buildHandoff();
  } else if (Qb.mode == 1) {
    if (id == kDrop) {
      const int to = Qb.drop + step;
      if (to < 1 || to > 6) return;
      Qb.drop = to;
      SendMessageA(list, LB_SETCURSEL, (WPARAM)to, 0);
    } else if (id >= kFirstReceiver && id < kFirstReceiver + 5) {
      const int k = id - kFirstReceiver;
      const int to = Qb.receiver[k] + step;
      if (to < 1 || to >= (int)Qb.targets.size()) return;
      // The first step down on a check pass's last list opens the next.
      if (Qb.type == 1 && step > 0 && k == Qb.shownReceivers - 1 && Qb.shownReceivers < 5) {
        ++Qb.shownReceivers;
        show(page, kFirstReceiver + k + 1, true);
        show(page, kFirstNumber + k + 1, true);
      }
      Qb.receiver[k] = to;
      SendMessageA(list, LB_SETCURSEL, (WPARAM)to, 0);
    } else {
      return;
    }
    // Any change of drop or receiver rebuilds the whole pass from the current choices.
    buildPass(page);
  }
  refresh(page);
}

// Holds the window procedure a list had before it was hooked. Null marks the slot as free.
struct SpinHook {
  WNDPROC former = nullptr;
};
SpinHook spinHooks[6];

// Slots 0 to 4 are the receiver lists and 5 the drop list; any other control gives -1.
int spinSlot(HWND list) {
  const int id = GetDlgCtrlID(list);
  return id == kDrop ? 5 : id >= kFirstReceiver && id < kFirstReceiver + 5 ? id - kFirstReceiver : -1;
}

}  // namespace

// The one-line lists step like spinners: their arrows tell the page.
LRESULT SpinListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  const int slot = spinSlot(list);
  WNDPROC former = slot >= 0 ? spinHooks[slot].former : nullptr;
  if (!former) return DefWindowProcA(list, message, wParam, lParam);
  if (message == WM_VSCROLL && (LOWORD(wParam) == SB_LINEUP || LOWORD(wParam) == SB_LINEDOWN)) {
    // The arrow is posted to the page, which moves the selection itself in spin. Returning 0
    // without calling the former procedure keeps the list from scrolling on its own.
    PostMessageA(GetParent(list), Wizard.scrollMessage, LOWORD(wParam), (LPARAM)list);
    return 0;
  }
  // Puts the list's own procedure back and frees the slot, so that a page created later can hook
  // its lists again.
  if (message == WM_DESTROY) {
    SetWindowLongPtrA(list, GWLP_WNDPROC, (intptr_t)former);
    spinHooks[slot].former = nullptr;
    return CallWindowProcA(former, list, message, wParam, lParam);
  }
  return CallWindowProcA(former, list, message, wParam, lParam);
}

// Holds the areas from the last painted panel and is empty after the page has just been entered.
const std::vector<RECT>& QuarterbackChoiceRects() { return Qb.hits; }

INT_PTR QuarterbackPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Qb.saved.reset();
    Qb = QuarterbackPage();
    SetUpPlayerPage(Qb.base, page, kBar, kList, kName, quarterback);
    PaintOverGroupBox(GetDlgItem(page, kGroup), paintPanel);
    for (int id : {kDrop, 1392, 1393, 1394, 1395, 1396}) {
      HWND list = GetDlgItem(page, id);
      const int slot = list ? spinSlot(list) : -1;
      // A list that is already hooked is skipped; storing SpinListProc as its own former procedure
      // would make it call itself without end.
      if (slot < 0 || spinHooks[slot].former) continue;
      spinHooks[slot].former = (WNDPROC)GetWindowLongPtrA(list, GWLP_WNDPROC);
      SetWindowLongPtrA(list, GWLP_WNDPROC, (intptr_t)SpinListProc);
    }
    return TRUE;
  }
  if (PlayerPageScroll(Qb.base, message, wParam)) return TRUE;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    PaintWizardStrip(Qb.base.strip, dc, Wizard.play, Qb.base.current == kWizardNone ? -1 : Qb.base.current);
    EndPaint(page, &ps);
    return TRUE;
  }
  // The comparison with 0 keeps an unset message number from matching WM_NULL.
  if (message == Wizard.scrollMessage && message != 0) {
    if (Wizard.play && Qb.base.current != kWizardNone) spin(page, (HWND)lParam, (int)wParam);
    return TRUE;
  }
  // The run lane is unmarked and the quarterback's logic is read again, so the buttons follow what
  // is left of it.
  if (message == Wizard.deleteMessage && message != 0) {
    Qb.lane = kWizardNone;
    enableQuarterbackButtons(page);
    quarterbackButtons(page);
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (!Wizard.play || Qb.base.current == kWizardNone) return FALSE;
    const int id = LOWORD(wParam);
    switch (id) {
      case kHandoff:
      case kPass:
        Qb.mode = id == kHandoff ? 0 : 1;
        // Clearing the type hides the lists again until Real, Fake, Check or Timed is clicked.
        Qb.type = kWizardNone;
        for (int r = kCheck; r <= kFake; ++r) CheckDlgButton(page, r, BST_UNCHECKED);
        placePanel(page);
        showQuarterbackControls(page);
        redrawPanel(page);
        return TRUE;
      case kRun:
        Qb.mode = 2;
        Qb.lane = kWizardNone;
        placePanel(page);
        showQuarterbackControls(page);
        redrawPanel(page);
        return TRUE;
      case kCheck:
      case kTimed:
        // Gives 1 for real or check and 2 for fake or timed, matching the type numbers of
        // BuildQuarterbackLogic in both modes.
        Qb.type = id == kCheck ? 1 : 2;
        if (Qb.mode == 0) {
          Qb.direction = -1;
          listBallCarriers(page);
        } else if (Qb.mode == 1) {
          listPassTargets(page);
        }
        showQuarterbackControls(page);
        refresh(page);
        return TRUE;
      case kFake:
        if (Qb.mode == 1) listPassTargets(page);
        Qb.type = 3;
        showQuarterbackControls(page);
        refresh(page);
        return TRUE;
      // Typing a wait does not rebuild the pass by itself; this button does, reading the field
      // again.
      case kCalculate:
        if (Qb.mode == 1 && Qb.type == 2) buildPass(page);
        refresh(page);
        return TRUE;
      default:
        return FALSE;
    }
  }
  if (message == WM_LBUTTONDOWN && Wizard.play && Qb.base.current != kWizardNone) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!PtInRect(&Qb.panel, pt) || (Qb.mode != 0 && Qb.mode != 2)) return TRUE;
    int hit = -1;
    // The last match wins where areas overlap, as the two rightmost hand-off arrows do when they
    // are 9 by 9.
    for (size_t i = 0; i < Qb.hits.size(); ++i)
      if (PtInRect(&Qb.hits[i], pt)) hit = (int)i;
    if (Qb.mode == 2) {
      if (hit < 0) return TRUE;
      Qb.lane = hit;
      WizardApplyRun(*Wizard.play, Qb.base.current, hit);
    } else {
      // A click on the panel beside the arrows leaves -1, so the quarterback hands off standing
      // still.
      Qb.direction = hit;
      if (Qb.carrier > 0) {
        restoreCarrier();
        buildHandoff();
      }
    }
    refresh(page);
    return TRUE;
  }
  const NMHDR* n = WizardNotification(message, lParam);
  if (!n) return FALSE;
  switch (n->code) {
    // Each time the page is entered its choices start afresh, with the first quarterback found
    // selected.
    case PSN_SETACTIVE:
      Qb.mode = Qb.type = kWizardNone;
      Qb.direction = -1;
      Qb.hits.clear();
      SetDlgItemTextA(page, kWait, WaitTimeText(0).c_str());
      ReturnToStartFolder();
      Qb.base.current = Wizard.play ? FirstWizardPlayer(*Wizard.play, quarterback) : kWizardNone;
      showQuarterbackControls(page);
      refresh(page);
      if (Qb.base.current == kWizardNone) EditorMessageBox("No quarterback!", "", MB_OK);
      AnswerWizard(page, 0);
      return TRUE;
    case PSN_WIZNEXT:
    case PSN_WIZBACK:
      // Leaving in either direction drops the saved chain, so the hand-off that was built can no
      // longer be undone from here.
      Qb.saved.reset();
      Qb.savedPlayer = -1;
      AnswerWizard(page, 0);
      return TRUE;
    case PSN_KILLACTIVE:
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
