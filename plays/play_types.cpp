/*
 * Works out the type code of a play from the players' spots and their commands, and turns such
 * codes into names. ClassifyPlay picks the offence or defence rules, which read the play through
 * Measures and build the low byte bit by bit: 0x01 offence, 0x02 pass, 0x0C direction, 0x30
 * distance, 0x40 fake, 0x80 more players on the right. The value 3 in the distance or direction
 * field stands for goal line or razzle-dazzle. The high byte is the special kind, which the
 * classifier leaves 0. CategoryToType builds the same byte from a list index, and the Play methods
 * store and show it.
 */
#include "plays/play_types.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plays/play.h"

namespace {

// An x below this counts as left; the line itself counts as right.
constexpr int kMiddleLine = 239;

// Place of a command inside a chain. A null box means nothing was found, and index has no meaning
// then. The pointer refers into the play, so a Found must not outlive a change to the chain.
struct Found {
  const LogicBox* box = nullptr;
  int index = -1;
  const LogicCommand* command() const { return box ? &box->commands.entries[index] : nullptr; }
  // The next triple in the same box's list.
  const LogicCommand* after(int k = 1) const {
    // Operands of a command stand in the triples behind it, for example the first receiver right
    // after kCmdCheckReceivers. The result is null past the used entries, so callers have to test
    // it.
    return box && index + k < box->commands.Used() ? &box->commands.entries[index + k] : nullptr;
  }
};

// Read-only questions about one play's players. It keeps a reference, so the play must outlive it.
class Measures {
 public:
  explicit Measures(const Play& p) : play(p) {}

  // An index outside the team gives an empty chain, so Find and Count can be called with -1 and
  // report nothing.
  const LogicBox* First(int i) const { return Valid(i) ? play.chain[i][kAfterSnap] : nullptr; }
  static bool Valid(int i) { return i >= 0 && i < kPlayers; }

  // Prefers the after-snap start, then the before-snap one, and without any box falls back to the
  // middle of the line.
  void Spot(int i, int* x, int* y) const {
    const LogicBox* b = First(i);
    if (!b && Valid(i)) b = play.chain[i][kBeforeSnap];
    *x = b ? b->x : kMiddleLine;
    *y = b ? b->y : kViewScrimmage;
  }
  // Whole yards from the line on either side of it, at 9 view units a yard: 30 units give 3.
  int Depth(int i) const {
    int x, y;
    Spot(i, &x, &y);
    return std::abs(kViewScrimmage - y) / 9;
  }
  // Bit 0 is set on the left, bit 1 from 29 units out. An x of 200 is 39 units left and gives 3;
  // 252 gives 0.
  int Side(int i) const {
    int x, y;
    Spot(i, &x, &y);
    return 2 * (std::abs(x - kMiddleLine) >= 29) + (x < kMiddleLine ? 1 : 0);
  }
  int Offset(int i) const {
    int x, y;
    Spot(i, &x, &y);
    return std::abs(x - kMiddleLine) / 10;
  }
  // Side of the last box in the direction code of the type byte: 1 left, 0 right, 2 for less than
  // 128 units from the middle or no chain.
  int EndSide(int i) const {
    const LogicBox* b = First(i);
    if (!b) return 2;
    while (b->next) b = b->next;
    int x = b->x;
    if (std::abs(x - kMiddleLine) < 128) return 2;
    return x < kMiddleLine ? 1 : 0;
  }
  // The n-th (from 0) command of the code in the after-snap chain.
  Found Find(uint16_t code, int i, int nth = 0) const {
    // nth only counts down on a matching code, because the comparison before it cuts the condition
    // short.
    for (const LogicBox* b = First(i); b; b = b->next)
      for (int k = 0, n = b->commands.Used(); k < n; ++k)
        if (b->commands.entries[k].command == code && nth-- == 0) return {b, k};
    return {};
  }
  int Count(uint16_t code, int i) const {
    int c = 0;
    for (const LogicBox* b = First(i); b; b = b->next)
      for (int k = 0, n = b->commands.Used(); k < n; ++k)
        if (b->commands.entries[k].command == code) ++c;
    return c;
  }

  const Play& play;
};

// Distance and direction bits of a decisive point.
uint8_t PointBits(int x, int y) {
  // Signed on purpose of the comparison below: a point behind the line gives a negative number and
  // ends up as short. A point 100 units past the line at x 300 has d 11 and lies 61 units off the
  // middle, which gives 0x18, medium and middle.
  int d = (kViewScrimmage - y) / 9;
  int distance = d < 8 ? 0 : d <= 17 ? 1 : 2;
  int direction = std::abs(x - kMiddleLine) < 128 ? 2 : x < kMiddleLine ? 1 : 0;
  return (uint8_t)(distance << 4 | direction << 2);
}

// Length of the part of the segment inside [x0, x1) x [y0, y1).
double ClippedLength(double ax, double ay, double bx, double by, double x0, double y0, double x1, double y1) {
  // t0 and t1 bound the part of the segment still inside, as fractions of its length; each of the
  // four edges can only narrow it. From (200, 700) to (222, 700), the column ending at 211 cuts t1
  // to 0.5 and gets 11 units.
  double t0 = 0, t1 = 1;
  double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
  for (int k = 0; k < 4; ++k) {
    // The segment runs parallel to this edge: it is either wholly outside or not limited by it,
    // and dividing would fail.
    if (p[k] == 0) {
      if (q[k] < 0) return 0;
      continue;
    }
    double t = q[k] / p[k];
    // A negative p means the segment enters across this edge and raises t0; a positive one means
    // it leaves and lowers t1.
    if (p[k] < 0) {
      if (t > t1) return 0;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return 0;
      if (t < t1) t1 = t;
    }
  }
  if (t1 <= t0) return 0;
  double len = std::sqrt(dx * dx + dy * dy);
  return len * (t1 - t0);
}

// Cell borders, left to right and far to near: row 0 has the smallest y and so lies deepest
// downfield.
constexpr int kColumns[4] = {0, 211, 267, 567};
constexpr int kRows[4] = {0, 705, 775, 1020};

// A border belongs to the cell after it, so x 211 is in column 1. Returns 0 for a point off the
// grid.
int ZoneOf(int x, int y, int* row, int* column) {
  *row = *column = -1;
  for (int c = 0; c < 3; ++c)
    if (x >= kColumns[c] && x < kColumns[c + 1]) *column = c;
  for (int r = 0; r < 3; ++r)
    if (y >= kRows[r] && y < kRows[r + 1]) *row = r;
  return *row >= 0 && *column >= 0;
}

// Distance and direction bits (or goal line) of the first passer's target.
uint8_t PassZone(const Measures& m, int passer) {
  // A timed pass decides even when the passer also checks receivers, since its target spot is
  // known.
  Found timed = m.Find(kCmdTimedPass, passer);
  if (timed.box) {
    const LogicCommand* spot = timed.after();
    int x = spot ? (int16_t)spot->value1 : kMiddleLine;
    int y = spot ? (int16_t)spot->value2 : kViewScrimmage;
    // A quick throw of at most ten yards counts as a goal line pass.
    if (timed.command()->value1 < 20 && (kViewScrimmage - y) / 9 <= 10) return 0x30;
    return PointBits(x, y);
  }
  Found pass = m.Find(kCmdCheckReceivers, passer);
  if (!pass.box) return PointBits(kMiddleLine, kViewScrimmage);
  const LogicCommand* first = pass.after();
  int receiver = first ? first->value1 : -1;
  if (!Measures::Valid(receiver)) return 0x10 | 2 << 2;  // nothing scored: medium, middle

  // One score per cell, in view units of route run while the receiver looks for the ball.
  int score[3][3] = {};
  // Without any look command the receiver counts as looking from the start.
  bool looking = m.Count(kCmdLookForPass, receiver) == 0;
  auto scorePoint = [&](int x, int y, int add) {
    int r, c;
    if (ZoneOf(x, y, &r, &c)) score[r][c] += add;
  };
  if (looking) {
    int x, y;
    m.Spot(receiver, &x, &y);
    scorePoint(x, y, 1);
  }
  for (const LogicBox* b = m.First(receiver); b; b = b->next) {
    // Moves are measured from the box's own spot, so the position starts afresh in each box.
    int cx = b->x, cy = b->y;
    for (int k = 0, n = b->commands.Used(); k < n; ++k) {
      const LogicCommand& c = b->commands.entries[k];
      if (c.command == kCmdLookForPass) {
        looking = true;
        scorePoint(cx, cy, 1);
      } else if (c.command == kCmdStopLooking) {
        looking = false;
      } else if (c.command == kCmdMove) {
        int nx = (int16_t)c.value1, ny = (int16_t)c.value2;
        if (looking)
          for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
              score[r][col] += (int)ClippedLength(cx, cy, nx, ny, kColumns[col], kRows[r], kColumns[col + 1], kRows[r + 1]);
        // The position advances even while he is not looking, or the next counted move would start
        // at the wrong spot.
        cx = nx;
        cy = ny;
      } else if (c.command == kCmdWait) {
        // Standing still scores 3.5 units per count, so a wait of 10 weighs like a run of 35.
        if (looking) scorePoint(cx, cy, c.value1 * 7 / 2);
      }
    }
  }
  // Only a higher score replaces the best, so ties go to the deeper row and then to the column
  // further left.
  int bestR = 0, bestC = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (score[r][c] > score[bestR][bestC]) {
        bestR = r;
        bestC = c;
      }
  if (score[bestR][bestC] == 0) return 0x10 | 2 << 2;
  static const int kDistanceOfRow[3] = {2, 1, 0};    // long, medium, short
  static const int kDirectionOfColumn[3] = {1, 2, 0};  // left, middle, right
  return (uint8_t)(kDistanceOfRow[bestR] << 4 | kDirectionOfColumn[bestC] << 2);
}

// Gives each player one duty, counts the duties by depth and side, and then tries pass defences,
// run defences and finally the side the counts lean to. The first rule that fits wins, so their
// order matters.
uint16_t ClassifyDefense(const Measures& m) {
  // The order is a priority: a player with both a run defence and a pass rush command counts as
  // run defence, wherever they stand in his chain.
  static const uint16_t kDuties[] = {kCmdRunDefense, kCmdRunRush, kCmdPassDefense, kCmdPassRush,
                                     kCmdKeyOn,      kCmdReadLine, kCmdBlitz};
  uint16_t code = 0;
  int depth[kPlayers], side[kPlayers], duty[kPlayers];
  Found dutyAt[kPlayers];
  int left = 0, right = 0;
  for (int i = 0; i < kPlayers; ++i) {
    depth[i] = m.Depth(i);
    side[i] = m.Side(i);
    if (side[i] & 1)
      ++left;
    else
      ++right;
    duty[i] = 0;
    for (uint16_t d : kDuties) {
      Found f = m.Find(d, i);
      if (f.box) {
        duty[i] = d;
        dutyAt[i] = f;
        break;
      }
    }
    // With first operand 1 the player guards an area, so his depth is the middle of the y values
    // in the next two triples and not his own spot.
    if (duty[i] == kCmdPassDefense && dutyAt[i].command()->value1 == 1) {
      const LogicCommand* a = dutyAt[i].after(1);
      const LogicCommand* b = dutyAt[i].after(2);
      if (a && b) {
        int sum = (int16_t)a->value2 + (int16_t)b->value2;
        // Halves round down for negative sums too: -5 gives -3.
        int mid = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
        depth[i] = std::abs(kViewScrimmage - mid) / 9;
      }
    }
  }
  if (right > left) code |= 0x80;
  code |= 0x02;

  int rushers = 0, readers = 0, coverers = 0, keyers = 0, deep = 0, medium = 0, shallow = 0, near = 0, man = 0,
      under = 0;
  for (int i = 0; i < kPlayers; ++i) {
    const int d = duty[i];
    const bool zone = d == kCmdPassDefense && dutyAt[i].command()->value1 == 1;
    if (d == kCmdPassRush || d == kCmdBlitz) ++rushers;
    if (d == kCmdReadLine) ++readers;
    // Keying on a man counts as coverage. The three depth bands do not overlap and leave no gap,
    // so they add up to coverers.
    if (d == kCmdKeyOn || d == kCmdPassDefense) {
      ++coverers;
      if (depth[i] >= 16) ++deep;
      if (depth[i] >= 6 && depth[i] <= 15) ++medium;
      if (depth[i] <= 5) ++shallow;
    }
    if (d == kCmdKeyOn) ++keyers;
    if ((d == kCmdKeyOn && depth[i] <= 10) || (zone && depth[i] <= 10)) ++near;
    if (d == kCmdPassDefense && dutyAt[i].command()->value1 == 2) ++man;
    if (d == kCmdPassDefense) {
      for (int k = 1; k <= 2; ++k) {
        const LogicCommand* c = dutyAt[i].after(k);
        if (c && c->command == kCmdShade && c->value1 == 1) {
          ++under;
          // One shade is enough; a second must not count the player twice.
          break;
        }
      }
    }
  }
  // D4: a pass defence with rushers and coverage.
  if (rushers + readers >= 3 && coverers >= 4) {
    // A player may count in more than one term: one who keys within ten yards adds to near and to
    // keyers, so three of them reach 6.
    if (rushers >= 4 && near + under + keyers >= 6) return code | 0x30;
    if (rushers >= 3 && keyers + readers + man >= 6) return code | 0x0C;
    if (deep >= 5) return code | 0x20;
    if (medium >= 5) return code | 0x10;
    if (shallow >= 5) return code;
  }
  // D5: a run defence.
  code &= (uint16_t)~0x02;
  int within2 = 0, within5 = 0, runDefenders = 0, runLeft = 0, wideLeft = 0, runRight = 0, wideRight = 0;
  for (int i = 0; i < kPlayers; ++i) {
    if (depth[i] <= 2) ++within2;
    if (depth[i] <= 5) ++within5;
    const int d = duty[i];
    if (depth[i] <= 10 && (d == kCmdRunDefense || d == kCmdReadLine || d == kCmdKeyOn)) {
      ++runDefenders;
      if (side[i] & 1)
        ++runLeft;
      else
        ++runRight;
      if (side[i] == 3) ++wideLeft;
      if (side[i] == 2) ++wideRight;
    }
  }
  // Run defenders of either side who stand less than 29 units from the middle.
  const int inside = runLeft + runRight - wideLeft - wideRight;
  if (runDefenders >= 6) {
    if (within2 >= 8 && within5 == 11 && runDefenders >= 8) return code | 0x30;
    if (inside >= 6) return code | 0x08;
    if (runLeft >= 6 && wideLeft >= 3) return code | 0x04;
    if (runRight >= 6 && wideRight >= 3) return code;
    if (runDefenders >= 9) return code | 0x0C;
  }
  // D6: whichever the deployment leans to.
  if (coverers + readers + rushers > runDefenders) {
    code |= 0x02;
    if (deep > medium) return code | 0x20;
    // With deep 3, medium 3 and shallow 1 the result is medium, since deep has to exceed medium to
    // win.
    if (medium > shallow || deep > shallow) return code | 0x10;
    return code;
  }
  // The direction comes from the whole team's balance in bit 0x80, not from which side is wide.
  if (wideLeft > inside || wideRight > inside) return code | ((code & 0x80) ? 0x00 : 0x04);
  return code | 0x08;
}

// Finds who gets the snap, follows the ball through passes and handoffs, and judges the play by
// what happened on the way. One pass makes it a pass play; otherwise the last carrier's route
// gives the direction.
uint16_t ClassifyOffense(const Measures& m) {
  const Play& play = m.play;
  uint16_t code = 0x01;
  int holder = -1;
  if (Measures::Valid(play.snapper)) {
    for (const LogicBox* b = play.chain[play.snapper][kBeforeSnap]; b && holder < 0; b = b->next)
      for (int k = 0, n = b->commands.Used(); k < n; ++k)
        if (b->commands.entries[k].command == kCmdSnapTo) {
          holder = b->commands.entries[k].value1;
          break;
        }
  }
  // No snap command names a holder, so the quarterback stands in; with several, the last slot
  // wins.
  if (holder < 0)
    for (int i = 0; i < kPlayers; ++i)
      if (play.slot[i].positionCode == kPosQB) holder = i;
  const int snapHolder = holder;

  auto fakesOf = [&](int i) { return m.Count(kCmdFakePass, i) + m.Count(kCmdThrowFake, i); };
  int fakes = fakesOf(holder);
  int fakeHandoffs = m.Count(kCmdFakeHandoff, holder);

  // Follow the ball from hand to hand.
  int taken[kPlayers] = {};
  int passes = 0, handoffs = 0, firstPasser = -1, firstGiver = -1;
  while (Measures::Valid(holder)) {
    Found next;
    int seen = 0;
    for (const LogicBox* b = m.First(holder); b && !next.box; b = b->next)
      for (int k = 0, n = b->commands.Used(); k < n; ++k) {
        uint16_t c = b->commands.entries[k].command;
        if (c == kCmdTimedPass || c == kCmdCheckReceivers || c == kCmdHandoff) {
          if (seen++ == taken[holder]) {
            next = {b, k};
            break;
          }
        }
      }
    if (!next.box) break;
    ++taken[holder];
    const uint16_t c = next.command()->command;
    const LogicCommand* after = next.after();
    if (c == kCmdTimedPass) {
      ++passes;
      if (firstPasser < 0) firstPasser = holder;
      holder = -1;
    } else if (c == kCmdCheckReceivers) {
      ++passes;
      if (firstPasser < 0) firstPasser = holder;
      // The first receiver checked is taken to catch the ball, and his own actions are followed
      // next.
      holder = after ? after->value1 : -1;
    } else {
      ++handoffs;
      if (firstGiver < 0) firstGiver = holder;
      holder = after ? after->value1 : -1;
    }
    if (Measures::Valid(holder)) {
      fakes += fakesOf(holder);
      fakeHandoffs += m.Count(kCmdFakeHandoff, holder);
    }
  }

  int left = 0, right = 0;
  for (int i = 0; i < kPlayers; ++i) {
    if (m.Side(i) & 1)
      ++left;
    else
      ++right;
  }
  if (right > left) code |= 0x80;

  if (passes > 0) {
    code |= 0x02;
    // The fake bit means a faked handoff on a pass play, but a faked pass on a run.
    if (fakeHandoffs > 0) code |= 0x40;
    if (handoffs > 0) return code | 0x0C;
    return code | PassZone(m, firstPasser);
  }
  if (fakes > 0) code |= 0x40;
  if (handoffs >= 2) return code | 0x0C;
  int carrier = snapHolder;
  if (handoffs == 1) {
    Found give = m.Find(kCmdHandoff, firstGiver);
    const LogicCommand* after = give.after();
    carrier = give.box && after ? after->value1 : firstGiver;
  }

  // Goal line: everybody packed in around the ball.
  int minX = kMiddleLine, maxX = kMiddleLine;
  for (int i = 0; i < kPlayers; ++i) {
    if (!(play.slot[i].positionCode & 16)) continue;
    int x, y;
    m.Spot(i, &x, &y);
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
  }
  int near = 0, inLine = 0;
  for (int i = 0; i < kPlayers; ++i) {
    if (m.Offset(i) <= 5) ++near;
    int x, y;
    m.Spot(i, &x, &y);
    if (!(play.slot[i].positionCode & (16 | 32)) && x >= minX && x <= maxX) ++inLine;
  }
  // Ten of the eleven must start less than 60 units from the middle.
  if (near >= 10 && inLine >= 2) return code | 0x30;

  int direction = Measures::Valid(carrier) ? m.EndSide(carrier) : 2;
  // The route ends near the middle, so the run command may still name a side. Value 3 takes the
  // side of the last box, however small the distance.
  if (direction == 2 && Measures::Valid(carrier)) {
    Found run = m.Find(kCmdRun, carrier);
    if (run.box) {
      switch (run.command()->value1) {
        case 3: {
          const LogicBox* last = m.First(carrier);
          while (last->next) last = last->next;
          direction = last->x < kMiddleLine ? 1 : 0;
          break;
        }
        case 4: direction = 0; break;
        case 5: direction = 1; break;
        default: break;
      }
    }
  }
  return (uint16_t)(code | direction << 2);
}

// Row is the special kind minus one; the first column is the offence's name, the second the
// defence's.
const char* const kSpecialNames[16][2] = {
    {"FIELD GOAL/PAT", "FIELD GOAL/PAT DEF"},
    {"KICK OFF", "KICK RETURN"},
    {"PUNT", "PUNT RETURN"},
    {"ONSIDE KICK", "ONSIDE RETURN"},
    {"FAKE FG RUN", "FAKE FG RUN"},
    {"FAKE FG PASS", "FAKE FG PASS"},
    {"FAKE PUNT RUN", "FAKE PUNT RUN"},
    {"FAKE PUNT PASS", "FAKE PUNT PASS"},
    {"FREE KICK", "FREE KICK RETURN"},
    {"SQUIB KICK", "SQUIB RETURN"},
    {"RUN CLOCK", "RUN CLOCK"},
    {"STOP CLOCK", "STOP CLOCK"},
    {"RUN RANDOM", "RUN RANDOM"},
    {"PASS LONG RANDOM", "PASS LONG RANDOM"},
    {"PASS MED. RANDOM", "PASS MED. RANDOM"},
    {"PASS SHORT RANDOM", "PASS SHORT RANDOM"},
};

}  // namespace

uint16_t ClassifyPlay(const Play& play) {
  for (int i = 0; i < kPlayers; ++i)
    if (play.slot[i].positionCode == kPosK || play.slot[i].positionCode == kPosP) return 0x0001;
  bool offense = false;
  for (int i = 0; i < kPlayers; ++i)
    if (play.slot[i].positionCode == kPosQB) offense = true;
  Measures m(play);
  return offense ? ClassifyOffense(m) : ClassifyDefense(m);
}

// Maps a list index to a type byte. Indexes 30 to 57 repeat 2 to 29; within those, 2 to 18 are
// offence and 19 to 29 defence. With no target play, index 40 becomes 12, a long pass with k 7 for
// right, and gives 0x23.
uint8_t CategoryToType(int index) {
  if (index == 58) return kUserSpecificOffense;
  if (index == 59) return kUserSpecificDefense;
  if (index == 0) return 9;
  if (index == 1) return 8;
  int k = index;
  if (k >= 30) k -= 28;
  uint8_t side = 1;
  if (k >= 19) {
    side = 0;
    k -= 17;
  }
  if (k == 2) return side;
  // The fake and balance bits are not part of a category, so they are kept from the target play.
  uint8_t byte = (uint8_t)(side | ((TargetPlay ? TargetPlay->typeBits : 0) & 0xC0));
  if (k > 7) {
    byte |= 0x02;
    if (side) {
      // The three offensive pass distances each have left, middle and right; they are folded onto
      // 5 to 7 so the last switch can set the direction.
      if (k >= 16 && k <= 18) {
        k -= 11;
      } else if (k >= 13 && k <= 15) {
        k -= 8;
        byte |= 0x10;
      } else if (k >= 10 && k <= 12) {
        k -= 5;
        byte |= 0x20;
      } else if (k == 8 || k == 9) {
        k -= 5;
      }
    } else {
      switch (k) {
        case 8: byte |= 0x30; break;
        case 9: byte |= 0x0C; break;
        case 10: byte |= 0x20; break;
        case 11: byte |= 0x10; break;
        default: break;  // 12: short
      }
    }
  }
  switch (k) {
    case 3: byte |= 0x30; break;
    case 4: byte |= 0x0C; break;
    case 5: byte |= 0x04; break;
    case 6: byte |= 0x08; break;
    default: break;  // 7: right
  }
  return byte;
}

// The buffer must hold Play::kTypeTextSize bytes. A kind above 16 gives an empty text. For
// example, 0x23 reads PASS LONG RIGHT.
const char* PlayTypeName(uint16_t code, char* text) {
  if (!text) return text;
  const int kind = code >> 8;
  const uint8_t b = (uint8_t)code;
  std::string s;
  if (kind >= 1 && kind <= 16) {
    s = kSpecialNames[kind - 1][(b & 1) ? 0 : 1];
  } else if (kind == 0) {
    const bool pass = (b & 0x02) != 0;
    // Both values of 3 are handled before the tables below, which have only three entries each.
    if ((b & 0x30) == 0x30) {
      s = std::string("GOAL LINE ") + (pass ? "PASS" : "RUN");
    } else if ((b & 0x0C) == 0x0C) {
      s = std::string("RAZZ DAZZ ") + (pass ? "PASS" : "RUN");
    } else {
      s = pass ? "PASS" : "RUN";
      bool directionToo = true;
      if (pass) {
        static const char* distances[] = {" SHORT", " MED.", " LONG"};
        s += distances[(b >> 4) & 3];
        if (!(b & 1)) directionToo = false;
      }
      if (directionToo) {
        static const char* directions[] = {" RIGHT", " LEFT", " MID."};
        s += directions[(b >> 2) & 3];
      }
    }
  }
  std::snprintf(text, Play::kTypeTextSize, "%s", s.c_str());
  return text;
}

// ---- the play's own type ----

void Play::SetType(uint16_t code) {
  // 0xFFFF asks for the type to be worked out from the play itself.
  if (code == 0xFFFF) code = ClassifyPlay(*this);
  typeBits = displayBits = (uint8_t)code;
  specialKind = (uint8_t)(code >> 8);
}

// A negative byte only reads the value. The real type follows the displayed one only during stock
// editing.
uint8_t Play::SetDisplayBits(int byte) {
  if (byte >= 0) {
    displayBits = (uint8_t)byte;
    if (StockEditing) typeBits = (uint8_t)byte;
  }
  return displayBits;
}

// Returns the play's own buffer, which the next call overwrites. 0xFFFF means the stored type, and
// only then can the text be USER SPECIFIC.
const char* Play::TypeName(uint16_t code) {
  if (code == 0xFFFF) {
    if (displayBits == kUserSpecificOffense || displayBits == kUserSpecificDefense) {
      std::snprintf(typeText, sizeof typeText, "USER SPECIFIC");
      return typeText;
    }
    code = (uint16_t)(specialKind << 8 | displayBits);
  }
  return PlayTypeName(code, typeText);
}
