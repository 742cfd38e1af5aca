/*
 * Turns a side's chosen audible into command lists for its players and runs the caller's shouted
 * signals. ApplyAudible clears the side's lists, has one of the Write functions fill them from
 * where the players stand, and picks two calls; SpeakAudible then plays those over later ticks,
 * and AudibleChain hands a filled list to a player's logic. The computer's path runs through
 * ComputerAudibles, which stores a choice and raises a request flag without writing any list. The
 * shared state is g.audibles and the flags and chosenAudible of g.sides, both indexed by team & 1.
 * An audible of -1 is a fake: calls without new lists.
 */
#include "audible.h"

#include <algorithm>
#include <cstdlib>

#include "checks.h"
#include "coverage.h"
#include "game_driver.h"
#include "lockstep.h"
#include "movement.h"
#include "play_ref.h"
#include "play_setup.h"
#include "plan.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "snap.h"
#include "twoplayer/multiplayer.h"

namespace sim {

namespace {

constexpr const char* kModule = "Audible";

constexpr uint32_t kSkillMask = 0x1EE0;
// Command codes as they stand in the first byte of a list entry.
enum : uint8_t {
  kRef = 1,
  kBlock = 3,
  kWaitFor = 4,
  kPass = 8,
  kRun = 12,
  kKeyOn = 19,
  kPassDefence = 21,
  kCorner = 25,
  kHandoff = 27,
  kReadFront = 35,
  kReadCoverage = 47,
  kToDepth = 100,
  kOnHeading = 101,
  kToMate = 102,
};

int Rnd(int n) { return SimulationRandom.Random(n); }
// A position code that shares no bit with the mask counts as a lineman. The three Reader codes
// each have a bit in it, so no player is both.
bool Lineman(const PLAYER& p) { return (p.positionCode & kSkillMask) == 0; }
bool Reader(const PLAYER& p) { return p.positionCode == 512 || p.positionCode == 1024 || p.positionCode == 1025; }

// Writes one slot's list: a box at (0, 0) and its commands.
class Script {
 public:
  // Constructing a Script wipes the slot, so a second SlotScript for the same player replaces his
  // earlier list instead of extending it. The writers lean on this: they give everybody a default
  // first and overwrite the few who get something special.
  explicit Script(uint8_t* bytes) : bytes_(bytes) { Clear(); }
  void Clear() {
    std::fill(bytes_, bytes_ + kScriptBytes, 0);
    count_ = 0;
  }
  // Appends one six-byte entry after the six-byte header and stores the new count at offset 4, low
  // byte first. The third command, for instance, starts at 6 + 6 * 2 = 18. An argument left out is
  // stored as 0.
  Script& Add(uint8_t code, int a = 0, int b = 0) {
    // The fourteenth entry ends at byte 90, which is kScriptBytes; one more would run into the
    // next slot's list.
    SIM_CHECK(kModule, count_ < kScriptCommands);
    uint8_t* c = bytes_ + 6 + 6 * count_;
    c[0] = code;
    c[1] = 2;
    PutLe16(c + 2, a);
    PutLe16(c + 4, b);
    PutLe16(bytes_ + 4, ++count_);
    return *this;
  }

 private:
  uint8_t* bytes_;
  int count_ = 0;
};

// formationSlot is used as it stands, so it must be a valid index into the script array.
Script SlotScript(GameDriver& g, const PLAYER& p) { return Script(g.audibles[p.team & 1].script[p.formationSlot]); }

// The temporary Script does the clearing in its constructor. A count of zero makes AudibleChain
// answer false for that slot.
void ClearScripts(GameDriver& g, int team) {
  for (uint8_t* s : g.audibles[team & 1].script) Script{s};
}

bool OnLine(const GameDriver& g, const PLAYER& p) { return NearLine(g, p.y); }

// Gives the other players a block and then looks for a ball carrier near the snap taker. Audibles
// 2 to 5 reach the kRun command unchanged, since k + 1 is the audible again: audible 3 writes kRun
// 3.
void WriteOffenceRun(GameDriver& g, FieldTeam& side, int audible) {
  const int k = audible - 1;
  PLAYER* taker = g.lineUp.snapTaker;
  PLAYER* carrier = nullptr;
  int best = 0;
  for (PLAYER* p : side.players) {
    if (!p) continue;
    if (p != taker) SlotScript(g, *p).Add(kBlock, Lineman(*p) ? 4 : 5);
    // A carrier must stand off the line and less than 360 to either side of the taker. At 90 units
    // to the yard that is four yards.
    if (!taker || p == taker || Lineman(*p) || OnLine(g, *p) || std::abs(p->x - taker->x) >= 360) continue;
    const int d = TsHypot(p->x - taker->x, p->y - taker->y);
    // The strict comparison keeps the earlier player in the side's order when two are equally
    // near.
    if (!carrier || d < best) {
      carrier = p;
      best = d;
    }
  }
  if (!taker) return;
  Script t = SlotScript(g, *taker);
  if (carrier) {
    // The taker goes to the carrier and hands off; the kRef entry names the carrier's slot again
    // behind the handoff.
    t.Add(kToMate, carrier->formationSlot).Add(kHandoff).Add(kRef, carrier->formationSlot);
    // This replaces the block the loop gave the carrier.
    SlotScript(g, *carrier).Add(kToMate, taker->formationSlot).Add(kRun, k + 1);
  } else {
    // With no back near enough the taker runs with the ball himself.
    t.Add(kRun, k + 1);
  }
}

struct Leg {
  uint8_t code;
  int16_t arg;
};
// count says how many legs hold commands; in a one-leg route the second leg is zero and must not
// be written out.
struct Route {
  Leg legs[2];
  int count;
};
// Entries 0 to 2 serve receivers outside the tackle box and 3 to 5 those inside. Depths are in
// ninetieths of a yard, so 3600 is 40 yards.
constexpr Route kLongRoutes[6] = {
    {{{kToDepth, 3600}}, 1},           {{{kToDepth, 1080}, {kOnHeading, 192}}, 2},
    {{{kToDepth, 720}, {kOnHeading, 64}}, 2}, {{{kToDepth, 1800}}, 1},
    {{{kOnHeading, 224}}, 1},          {{{kToDepth, 900}, {kToDepth, 720}}, 2},
};
// Entries 0 to 2 are for receivers outside the tackle box; the players inside share entry 3.
constexpr Route kShortRoutes[4] = {
    {{{kToDepth, 720}, {kToDepth, 540}}, 2},
    {{{kToDepth, 450}, {kOnHeading, 32}}, 2},
    {{{kToDepth, 270}, {kOnHeading, 192}}, 2},
    {{{kToDepth, 0}, {kOnHeading, 192}}, 2},
};

// Gives everybody a block, then replaces it with a route for up to five eligible receivers, widest
// first. Without a receiver or a taker it returns false after the blocks are written, and
// ApplyAudible takes the in-force flag back.
bool WriteOffencePass(GameDriver& g, FieldTeam& side, bool longSet) {
  PLAYER* taker = g.lineUp.snapTaker;
  PLAYER* receivers[kOnField];
  int n = 0;
  for (PLAYER* p : side.players) {
    if (!p) continue;
    SlotScript(g, *p).Add(kBlock, 1);
    const OPLAYER& o = static_cast<const OPLAYER&>(*p);
    if (!(o.offenceFlags2 & kOff2Eligible) || Lineman(*p) || p == taker) continue;
    int key = std::max(std::abs(p->x - g.situation.ballX), 10);
    // The 5000 sorts receivers outside the tackle box ahead of those inside and lets the loop
    // below tell the groups apart by key alone. With the ball at x 0, a man at 1800 outside gets
    // 6800 and a man at 300 inside gets 300.
    if (p->OutsideTackleBox()) key += 5000;
    p->sortKey = (int16_t)std::min(key, 32767);
    receivers[n++] = p;
  }
  if (n == 0 || !taker) return false;
  SortByKeyDescending(receivers, n);
  n = std::min(n, 5);
  // The last index of the route table in use, which keeps c from running past it.
  const int last = longSet ? 5 : 3;
  Script t = SlotScript(g, *taker);
  // A taker already deeper than the set drop keeps his depth: 165 behind the ball gives 720 for
  // the long set, 800 behind gives 800.
  const int drop = std::max(longSet ? 720 : 450, std::abs(taker->y - g.situation.ballSpot));
  // The argument of kPass is the number of kRef entries that follow, one for each receiver in
  // sorted order. With five receivers the list holds eight commands.
  t.Add(kWaitFor, 2).Add(kToDepth, -drop).Add(kPass, n);
  int c = 0;
  for (int i = 0; i < n; ++i) {
    PLAYER& r = *receivers[i];
    // The first receiver inside the tackle box jumps to the inside routes, however few outside
    // routes were used.
    if (c < 3 && r.sortKey < 5000) c = 3;
    const Route& route = (longSet ? kLongRoutes : kShortRoutes)[std::min(c, last)];
    Script s = SlotScript(g, r);
    s.Clear();
    for (int l = 0; l < route.count; ++l) s.Add(route.legs[l].code, route.legs[l].arg);
    t.Add(kRef, r.formationSlot);
    // Staying at 2 gives the third and later outside men the same route. Inside, the long set
    // moves on through 3, 4 and 5, while the short set stays at 3.
    if (c != 2 && c < last) ++c;
  }
  return true;
}

// Linemen and the men in the middle behind them keep a read, and the others get kPassDefence 2. Of
// these others the deepest is then moved to a zone and the shallowest to kKeyOn.
bool WriteDefenceMan(GameDriver& g, FieldTeam& side) {
  PLAYER* others[kOnField];
  int n = 0;
  for (PLAYER* p : side.players) {
    if (!p) continue;
    if (Lineman(*p)) {
      SlotScript(g, *p).Add(kReadFront);
      continue;
    }
    if (std::abs(p->YardsPastLine()) > 270 && std::abs(p->x - g.situation.ballX) <= 449) {
      SlotScript(g, *p).Add(Reader(*p) ? kReadCoverage : kReadFront);
      continue;
    }
    SlotScript(g, *p).Add(kPassDefence, 2);
    p->sortKey = (int16_t)std::abs(p->y - g.situation.ballSpot);
    others[n++] = p;
  }
  // With nobody left to cover there is no man-to-man; ApplyAudible then drops the in-force flag.
  if (n == 0) return false;
  PLAYER* deepest = others[0];
  PLAYER* shallowest = others[0];
  for (int i = 1; i < n; ++i) {
    if (others[i]->sortKey > deepest->sortKey) deepest = others[i];
    if (others[i]->sortKey < shallowest->sortKey) shallowest = others[i];
  }
  SlotScript(g, *deepest).Clear();
  SlotScript(g, *deepest).Add(kPassDefence, 1).Add(kCorner, -2400, 1800).Add(kCorner, 2400, 3600);
  // A single coverage player is both deepest and shallowest, and he keeps the zone.
  if (shallowest != deepest) {
    SlotScript(g, *shallowest).Clear();
    SlotScript(g, *shallowest).Add(kKeyOn, 3);
  }
  AssignManToMan(g, 1);
  return true;
}

// Two opposite corners of a rectangle, written out as two kCorner commands.
struct Zone {
  int16_t ax, ay, bx, by;
};
// Neighbouring entries mirror each other across x. The first pair reaches from 900 to 2700 deep,
// the other two pairs from 0 to 900, outer pair before inner.
constexpr Zone kZones[6] = {{0, 900, -2400, 2700}, {0, 900, 2400, 2700}, {-1080, 0, -2400, 900},
                            {1080, 0, 2400, 900},  {0, 0, -1080, 900},   {0, 0, 1080, 900}};

// Gives everybody a read, then hands out as many zones as there are readers. The zones go by depth
// and not by position code, so a lineman who stands deep enough can get one. Fewer than two
// readers makes it return false.
bool WriteDefenceZone(GameDriver& g, FieldTeam& side) {
  PLAYER* order[kOnField];
  int count = 0, n = 0;
  for (PLAYER* p : side.players) {
    if (!p) continue;
    SlotScript(g, *p).Add(Reader(*p) ? kReadCoverage : kReadFront);
    if (Reader(*p)) ++n;
    p->sortKey = (int16_t)std::abs(p->y - g.situation.ballSpot);
    order[count++] = p;
  }
  // The zones go to the deepest players first.
  SortByKeyDescending(order, count);
  for (int i = 0; i < std::min(n, count); ++i) {
    Script s = SlotScript(g, *order[i]);
    s.Clear();
    // The six zones are used up, so the seventh man gets kKeyOn instead and the rest keep their
    // reads. The break also keeps the index inside kZones.
    if (i == 6) {
      s.Add(kKeyOn, 3);
      break;
    }
    const Zone& z = kZones[i];
    s.Add(kPassDefence, 1).Add(kCorner, z.ax, z.ay).Add(kCorner, z.bx, z.by);
  }
  return n >= 2;
}

// Also serves as the defence's answer for each audible from 2 to 5, since ApplyAudible does not
// pass the number on.
void WriteDefenceRun(GameDriver& g, FieldTeam& side) {
  for (PLAYER* p : side.players) {
    if (!p) continue;
    if (Lineman(*p))
      SlotScript(g, *p).Add(kReadFront);
    else if (p->positionCode == 512)
      SlotScript(g, *p).Add(kReadCoverage);
    else
      SlotScript(g, *p).Add(kPassDefence, 2);
  }
  AssignManToMan(g, 1);
}

constexpr int16_t kColours[2][3] = {{49, 44, 0}, {85, 79, 80}};
// The first team has two colours; the count keeps the 0 that pads its row from being drawn.
constexpr int kColourCount[2] = {2, 3};
constexpr int16_t kNumberBase[2] = {56, 91};

void PlayCall(GameDriver& g, AudibleSide& a, int16_t wave) {
  (void)g;
  g.presentation.PlaySound(wave);
  // SpeakAudible asks about this wave to learn when the next call may start.
  a.wave = wave;
}


// The defenders that pass look 2's test: 180-899 from the line and within
// 270 of the ball across.
bool InFront(const GameDriver& g, const PLAYER& d) {
  const int along = std::abs(d.y - g.situation.ballSpot);
  return along >= 180 && along <= 899 && std::abs(d.x - g.situation.ballX) < 270;
}

// Answers 0 (long pass) from the play type alone, or 1 (short pass) when three defenders crowd the
// ball. Linemen on the line are not counted, as they stand there against any play.
int Look1(GameDriver& g, FieldTeam& off, FieldTeam& def) {
  const uint8_t category = off.play.type & 0xff;
  if ((category & 0x02) && ((category >> 4) & 3) == 0) return 0;
  int near = 0;
  for (PLAYER* d : def.players)
    if (d && !(Lineman(*d) && NearLine(g, d->y)) && std::abs(d->x - g.situation.ballX) < 900 &&
        std::abs(d->y - g.situation.ballSpot) < 450)
      ++near;
  return near >= 3 ? 1 : -1;
}

// Answers 2 (run inside) when fewer than two defenders are in front and an idle back stands near
// the taker. The taker must exist; OffenceComputerAudible has tested that before.
int Look2(GameDriver& g, FieldTeam& off, FieldTeam& def) {
  int front = 0;
  for (PLAYER* d : def.players)
    if (d && InFront(g, *d)) ++front;
  if (front >= 2) return -1;
  const PLAYER* taker = g.lineUp.snapTaker;
  for (PLAYER* p : off.players)
    if (p && p != taker && !Lineman(*p) && !NearLine(g, p->y) && !p->logic.Current() &&
        std::abs(p->x - taker->x) < 360)
      return 2;
  return -1;
}

// Answers with a run to a side that has fewer than two defenders, 4 for the offence's right and 5
// for its left. Right is tried first, so an empty field gives 4.
int Look3(GameDriver& g, FieldTeam& off, FieldTeam& def) {
  const bool plusY = g.situation.Team(off.team).direction != 0;
  int right = 0, left = 0;
  for (PLAYER* d : def.players) {
    if (!d || std::abs(d->YardsPastLine()) >= 1350 || InFront(g, *d)) continue;
    const bool onRight = plusY ? d->x > g.situation.ballX : d->x <= g.situation.ballX;
    ++(onRight ? right : left);
  }
  if (right < 2) return 4;
  if (left < 2) return 5;
  return -1;
}

// Answers 0 (long pass) as soon as one eligible receiver has fewer than two men assigned and at
// most one defender ahead of him.
int Look4(GameDriver& g, FieldTeam& off, FieldTeam& def) {
  for (PLAYER* r : off.players) {
    if (!r || Lineman(*r) || r == g.lineUp.snapTaker || !(static_cast<OPLAYER*>(r)->offenceFlags2 & kOff2Eligible))
      continue;
    int men = 0, ahead = 0;
    for (PLAYER* d : def.players) {
      if (!d) continue;
      DPLAYER& dp = static_cast<DPLAYER&>(*d);
      if (dp.manAssignment == r) {
        // The chain is opened on a copy, as looking through it must not move the defender's own
        // logic.
        LogicCursor c = dp.logic;
        c.OpenChain(1);
        static const uint8_t kDefence[] = {kPassDefence};
        const uint8_t* cmd = c.FindCommand(kDefence, 1);
        // A first argument of 1 is the form the zone lists use, so such a defender is not counted
        // as a man on the receiver.
        if (cmd && LogicCursor::Arg(cmd, 0) != 1) ++men;
      }
      if (Distance(r->Position(), d->Position()) <= 1799 && (int8_t)HeadingTo(r->Position(), d->Position()) < 46)
        ++ahead;
    }
    if (men < 2 && ahead <= 1) return 0;
  }
  return -1;
}

struct Candidate {
  uint8_t look;
  uint8_t percent;
};
// By down and the yards to go (10 or more, 5-9, 2-4, 1); a 0 ends a row.
constexpr Candidate kOffenceTable[4][4][4] = {
    {{{2, 15}, {4, 10}}, {{2, 15}, {4, 10}, {3, 10}, {1, 5}}, {{2, 20}, {3, 10}, {4, 5}}, {{2, 40}, {3, 20}}},
    {{{4, 15}, {1, 5}}, {{2, 10}, {1, 5}}, {{2, 15}, {3, 10}, {1, 5}}, {{2, 30}, {4, 10}, {1, 5}}},
    {{{4, 15}, {1, 10}, {2, 5}}, {{1, 10}, {2, 5}, {4, 5}}, {{2, 10}, {1, 5}, {3, 5}}, {{2, 50}, {3, 10}, {1, 10}}},
    {{{4, 10}}, {{4, 5}}, {{2, 10}, {1, 5}, {3, 5}}, {{2, 40}, {1, 10}, {3, 5}}},
};
// One row for each formation class; the first column is taken for draws under 70, the second for
// the rest.
constexpr int8_t kDefenceTable[10][2] = {{4, 2}, {5, 2}, {2, 3}, {0, 1}, {1, 0}, {1, 0}, {3, 2}, {1, 0}, {2, 3}, {0, 1}};

}  // namespace

// Walks the row for the down and distance until a look gives an answer, then rolls that look's
// percentage. Returning true with a choice of -1 means he shouts a fake.
bool OffenceComputerAudible(GameDriver& g, FieldTeam& off, int* choice) {
  GameSituation& s = g.situation;
  if (!g.lineUp.snapTaker || ClockCall(g) != 0) return false;
  s.playClock.Update();
  if (s.playClock.Seconds() <= 8 || s.OutOfBoundsStopsClock()) return false;
  FieldTeam& def = g.sides[(off.team + 1) & 1];
  const int ytg = s.YardsToGo();
  const int band = ytg >= 10 ? 0 : ytg >= 5 ? 1 : ytg >= 2 ? 2 : 3;
  // Downs count from 0, so 3 is fourth down.
  const Candidate* row = kOffenceTable[std::min<int>(s.down, 3)][band];
  int audible = -1;
  for (int i = 0; i < 4 && row[i].look; ++i) {
    int a = -1;
    switch (row[i].look) {
      case 1: a = Look1(g, off, def); break;
      case 2: a = def.onField ? Look2(g, off, def) : -1; break;
      case 3: a = Look3(g, off, def); break;
      default: a = Look4(g, off, def); break;
    }
    if (a < 0) continue;
    int percent = row[i].percent;
    // Within five yards of the goal the chance for look 2 doubles, for example from 40 to 80.
    if (row[i].look == 2 && s.DistanceToGoal() <= 450) percent *= 2;
    if (Rnd(100) < percent) audible = a;
    // The first look that answers settles the matter even if its roll fails; later looks in the
    // row are not tried.
    break;
  }
  *choice = audible;
  if (audible >= 0) return true;
  return Rnd(100) > 45;
}

// Against a field goal or punt formation of its own the defence goes straight to the table.
// Otherwise the score, the formations and the defenders' intelligence decide whether it calls at
// all and whether the call is real.
bool DefenceComputerAudible(GameDriver& g, FieldTeam& def, int* choice) {
  GameSituation& s = g.situation;
  FieldTeam& off = g.sides[(def.team + 1) & 1];
  const int special = def.play.type >> 8;
  const int offClass = FormationClass(off.play.type);
  if (special != kSpecialFgPat && special != kSpecialPunt) {
    if (s.down == 3 || s.DistanceToGoal() <= 450) return false;
    const int d = s.Team(off.team).total - s.Team(def.team).total;
    const bool same = FormationClass(def.play.type) == offClass;
    // The further the defence trails, the likelier a call. With a level score and different
    // classes t is 50 and draws up to 25 go on; with the same class t is 25 and the limit is 12.
    const int t = d + 50 - (same ? 25 : 0);
    if (Rnd(100) > t / 2) return false;
    int sum = 0, count = 0;
    for (PLAYER* p : def.players)
      if (p && !Lineman(*p)) {
        sum += p->ratings[kIntelligence];
        ++count;
      }
    const int a = count ? sum / count : 50;
    // A level score and an average of 60 give a real audible for draws under 20, a fake otherwise.
    // The draw stands before the test of same, so it is spent in both cases and the random
    // sequence does not depend on the formations.
    if (Rnd(100) >= (d + a) / 3 || same) {
      *choice = -1;
      return true;
    }
  }
  *choice = kDefenceTable[offClass][Rnd(100) >= 70 ? 1 : 0];
  return true;
}

int AudibleFromInput(GameDriver& g, int team, uint16_t bits) {
  int v = -1;
  if (bits & 0x01)
    v = 0;
  else if (bits & 0x02)
    v = 1;
  else if (bits & 0x04)
    v = 3;
  else if (bits & 0x08)
    v = 2;
  // In practice the direction itself is the audible; elsewhere AudibleEntry translates it for the
  // team.
  if (v < 0 || g.setup.Practice()) return v;
  const int entry = AudibleEntry(g, team, v);
  SIM_CHECK(kModule, entry >= 0 && entry <= 3);
  return entry;
}

// Returns false when the kind of play or an absent side forbids an audible. Otherwise it returns
// true, even if the writer found no use for the audible, because the calls are shouted anyway.
bool ApplyAudible(PLAYER& caller) {
  GameDriver& g = caller.game();
  const int kind = g.lineUp.playKind;
  const bool offence = caller.team == g.situation.offence;
  if (!(kind == kFieldScrimmage || (!offence && (kind == kFieldGoal || kind == kFieldFakeGoal)))) return false;
  FieldTeam& side = g.sides[caller.team & 1];
  if (!side.onField) return false;
  const int audible = side.chosenAudible;
  SIM_CHECK(kModule, audible >= -1 && audible <= 5);
  // A fake leaves the lists and flags of the side untouched.
  if (audible != -1) {
    side.flags &= (uint8_t)~FieldTeam::kLongPassAudible;
    ClearScripts(g, side.team);
    side.flags |= FieldTeam::kAudibleInForce;
    bool inForce = true;
    if (offence) {
      if (audible >= 2)
        WriteOffenceRun(g, side, audible);
      else
        inForce = WriteOffencePass(g, side, audible == 0);
    } else if (audible == 0) {
      inForce = WriteDefenceMan(g, side);
    } else if (audible == 1) {
      inForce = WriteDefenceZone(g, side);
    } else {
      WriteDefenceRun(g, side);
    }
    // The flag went up before the writers ran; a writer that returned false takes it down here.
    if (!inForce) side.flags &= (uint8_t)~FieldTeam::kAudibleInForce;
    if (audible == 0) side.flags |= FieldTeam::kLongPassAudible;
  }
  AudibleSide& a = g.audibles[caller.team & 1];
  const int t = caller.team & 1;
  // The words come from PresentationRandom, so choosing them does not shift the SimulationRandom
  // sequence that the decisions draw from.
  const int16_t colour = kColours[t][PresentationRandom.Random(kColourCount[t])];
  if (offence) {
    a.calls[0] = colour;
    a.calls[1] = (int16_t)(kNumberBase[t] + PresentationRandom.Random(20));
  } else {
    // The defence shouts its colour twice, where the offence follows the colour with a number.
    a.calls[0] = a.calls[1] = colour;
  }
  a.callCount = 2;
  a.callIndex = 0;
  side.audibleCaller = &caller;
  return true;
}

// Freezes the gesture at frame 2 or 6 while the calls play one after the other, then releases it.
// The end of the gesture is tested while it is held, and there the caller is cleared and true
// returned.
bool SpeakAudible(PLAYER& p) {
  GameDriver& g = p.game();
  AudibleSide& a = g.audibles[p.team & 1];
  const uint16_t w = !ComputerSide(g, p.team) ? g.input.side[p.team & 1] : 0;
  // Button 1 must be newly pressed while button 2 is down, so holding both asks for one timeout
  // and not one a tick.
  if ((w & (kCtlButton1 | kCtlWasButton1)) == kCtlButton1 && (w & kCtlButton2)) g.frame.RequestTimeout(p.team);
  p.Brake();
  p.TurnToward(p.ForwardHeading());
  AnimState& anim = p.anim;
  if (!(anim.flags & AnimState::kHeld)) {
    if (anim.frame == 2 || anim.frame == 6) {
      anim.flags |= AnimState::kHeld;
      a.callIndex = 0;
      PlayCall(g, a, a.calls[0]);
    }
    return false;
  }
  if (anim.frame + 1 >= anim.frameCount) {
    WaitForWave(g, a.wave);
    anim.frame = 0;
    g.sides[p.team & 1].audibleCaller = nullptr;
    return true;
  }
  if (!WaveOver(g, a.wave)) return false;
  if (++a.callIndex < a.callCount)
    PlayCall(g, a, a.calls[a.callIndex]);
  else
    anim.flags &= (uint8_t)~AnimState::kHeld;
  return false;
}

// choice is set to -1 before the tests, so it is defined even when the answer is false.
bool ComputerAudible(FieldTeam& side, int* choice) {
  GameDriver& g = *side.driver;
  *choice = -1;
  if (!side.onField || g.lineUp.playKind != kFieldScrimmage || g.setup.Practice()) return false;
  if (!ComputerSide(g, side.team) || !(side.flags & FieldTeam::kMayAudible)) return false;
  if (!ProfileFlagClear(g, side.team)) return false;
  if (side.team == g.situation.offence) return OffenceComputerAudible(g, side, choice);
  return DefenceComputerAudible(g, side, choice);
}

void ComputerAudibles(GameDriver& g) {
  for (int team : {g.situation.offence, g.situation.defence}) {
    FieldTeam& side = g.sides[team & 1];
    int choice = -1;
    if (!ComputerAudible(side, &choice)) continue;
    // Clearing the permission stops a second decision until the flag is set again. A side that
    // declines keeps it and can be asked once more.
    side.flags &= (uint8_t)~FieldTeam::kMayAudible;
    side.flags |= FieldTeam::kAudibleRequest;
    side.chosenAudible = choice;
  }
}

const char* AudibleName(const GameDriver& g, int team, bool isOffence) {
  const int a = g.sides[team & 1].chosenAudible;
  if (!isOffence && a == 0) return "man to man";
  if (!isOffence && a == 1) return "zone";
  switch (a) {
    case 0: return "long pass";
    case 1: return "short pass";
    case 2: return "run inside";
    case 3:
    case 4:
    case 5: return "run outside";
    default: return "fake";
  }
}

// The list's count alone decides whether there is a chain. The result points into g.audibles, so
// it follows later changes to that slot.
bool AudibleChain(PLAYER& p, LogicPosition* out) {
  GameDriver& g = p.game();
  const uint8_t* s = g.audibles[p.team & 1].script[p.formationSlot % kOnField];
  if (GetLe16(s + 4) == 0) return false;
  *out = LogicPosition();
  out->boxCount = 1;
  out->box = s;
  out->command = s + 6;
  return true;
}

void InstallAudibles(GameDriver& g) {
  g.routines.audibleChain = [](PLAYER& p, LogicPosition* out) { return AudibleChain(p, out); };
  g.routines.defenceAudible = [](DPLAYER& p) {
    // The hook runs for each defender it is called with, but the one registered as caller speaks.
    if (p.fieldTeam->audibleCaller == &p) SpeakAudible(p);
  };
}

}  // namespace sim
