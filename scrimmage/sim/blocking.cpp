/*
 * Chooses whom a blocker goes for, steers him there tick by tick and settles what happens when he
 * meets a defender. For runs, the point of attack is found first and stored in the carry state,
 * and the assignment step then pairs blockers with defenders around it. The job routines move a
 * blocker by his target and the point of interest. A contact goes through BlockContact, which
 * takes a letter from BlockOutcome and carries it out with ApplyOutcome; a drive holds the pair
 * together until DriveBlock releases them and starts a new contact. The rest of the game reaches
 * this code through the hooks set by InstallBlocking.
 */
#include "blocking.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "carrier.h"
#include "checks.h"
#include "game_driver.h"
#include "lockstep.h"
#include "movement.h"
#include "play_events.h"
#include "play_setup.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/random.h"
#include "tackle.h"

namespace sim {

namespace {

constexpr char kModule[] = "Block";
constexpr char kPassBlockModule[] = "Pblock";
constexpr char kRunBlockModule[] = "Rblock";

constexpr int kCommandMoveTo = 2;
constexpr int kCommandPlayerRef = 1;

constexpr int kTargetReach = 1350;     // 15 yards
// With 90 units to the yard this is ten yards. It is compared with the sort key, while the
// two-yard limit below uses a distance measured on the spot.
constexpr int kPassBlockReach = 900;
constexpr int kPassBlockAtOnce = 180;
constexpr int kLaneHalf = 450;

// Pass-block drop by pass-block kind: depth, facing and aiming offsets.
constexpr int16_t kDropDepth[3] = {90, 150, 210};
constexpr int kDropFacing[3] = {0, 21, 37};
constexpr int kDropAiming[3] = {0, 24, 40};

// Rows follow the blocker's job: pass block, run block, block, cut block. Columns follow the
// defender: his pursuit kind for 0 to 2, then 3 and 4 for the rushes. A string runs from the
// blocker's best score to his worst, and OutcomeLetter requires 4 to 8 letters.
const char* const kStrings[4][5] = {
    {"ceggbdkf", "cggbf", "eggbdf", "cegbdka", "ceggbd"},
    {"hcidbkj", "hcidbf", "higdbfl", "hcidbkja", "hcigdbj"},
    {"ceidbkja", "ceidbf", "cigdbf", "ceidbkja", "cigdbj"},
    {"hjdba", "hldbgf", "hldbgf", "hjdbga", "hjdg"},
};

// Indexed by the blocker's position class, then the defender's; the value picks the row of
// thresholds below.
constexpr int kOpenFieldSet[5][5] = {
    {1, 0, 0, 4, 4}, {1, 2, 0, 0, 4}, {2, 1, 1, 0, 0}, {3, 2, 1, 1, 0}, {3, 3, 2, 1, 1},
};
// A row must fall from left to right, because the first threshold reached decides. In row 0 a
// score of 14 misses 25, 20 and 15, reaches 13 and takes the fourth letter, d.
constexpr int kOpenFieldThresholds[5][6] = {
    {25, 20, 15, 13, 6, 0},    {20, 12, 3, 0, -6, -15},    {12, 6, -1, -3, -9, -19},
    {5, -6, -14, -16, -24, -35}, {35, 25, 19, 17, 11, -1},
};
constexpr char kOpenFieldLetters[] = "hibdkj";

// Bump-shed bonus by field surface.
constexpr int kShedBonus[4] = {4, 8, 8, 3};

bool IsLinemanCode(uint32_t code) { return code == 16 || code == 17 || code == 18 || code == 257 || code == 258; }
bool KickerOrPunter(const PLAYER& p) { return p.positionCode == 2048 || p.positionCode == 4096; }
bool IsCarrier(const PLAYER& p) { return p.game().ball.carrier == &p; }
bool IsControlled(const PLAYER& p) { return p.fieldTeam && p.fieldTeam->controlled == &p; }
int Heading(const PLAYER& from, FieldPoint to) { return HeadingTo(from.Position(), to); }
int AbsDelta(int a, int b) { return std::abs(HeadingDelta((uint8_t)a, (uint8_t)b)); }
bool Faces(const PLAYER& p, const PLAYER& other, int within) {
  return AbsDelta(p.heading, HeadingTo(p.Position(), other.Position())) <= within;
}
bool KickoffOrPunt(const GameDriver& g) {
  return g.lineUp.playKind == kFieldKick || g.lineUp.playKind == kFieldPunt;
}
FieldPoint Midpoint(FieldPoint a, FieldPoint b) { return {(int16_t)((a.x + b.x) / 2), (int16_t)((a.y + b.y) / 2)}; }
// (sin(c - d) x r) >> 14: the sideways distance of a heading difference.
int Across(int c, int d, int r) {
  // The byte cast wraps the difference around the circle, and times 256 turns it into a 16-bit
  // angle. The result keeps the sign of the sine and of r: a difference of 16 at 400 gives about
  // 153.
  return (int)((TsSin((uint16_t)((uint8_t)(c - d) * 256)) * r) >> 14);
}

// The module list walked from the nearest (the movement step sorted it,
// nearest last).
template <typename Visit>
void FromNearest(GameDriver& g, Visit visit) {
  // The visitor returns true to go on and false to stop, so a search can end at the first man who
  // fits.
  for (int i = g.play.playerCount - 1; i >= 0; --i)
    if (!visit(g.play.players[i])) return;
}

// The nearest opponent with fewer than two blockers, or failing that the nearest opponent however
// many he has. The kicker rule holds in both passes, so the result is null when no opponent passes
// it.
PLAYER* FallbackTarget(PLAYER& p, bool kickerRule) {
  GameDriver& g = p.game();
  for (int pass = 0; pass < 2; ++pass) {
    PLAYER* found = nullptr;
    FromNearest(g, [&](PLAYER* o) {
      if (o->team == p.team) return true;
      if (kickerRule && KickerOrPunter(*o) && !IsCarrier(*o)) return true;
      if (pass == 0 && o->blockersAssigned >= 2) return true;
      found = o;
      return false;
    });
    if (found) return found;
  }
  return nullptr;
}

void Assign(PLAYER& p, PLAYER* target) {
  p.blockTarget = target;
  // The pickers read this count to spread blockers over the defenders, so a target should be set
  // through here when it is meant to count.
  if (target) ++target->blockersAssigned;
}

// "Rblock" chains: the command after a handoff must name a player.
PLAYER* SlotPlayer(GameDriver& g, int team, int slot) {
  for (PLAYER* o : g.sides[team].players)
    if (o && o->formationSlot == slot) return o;
  return nullptr;
}

void RunAt(PLAYER& p, PLAYER* target) { p.GoToward(target); }

}  // namespace

// The result indexes both sides of kOpenFieldSet, so it must stay within 0 to 4.
int PositionClass(const PLAYER& p) {
  switch (p.positionCode) {
    case 16:
    case 17:
    case 18:
    case 257:
    case 258: return 0;
    case 32:
    case 2048:
    case 4096: return 4;
    case 128:
    case 1024: return 3;
    default: return 2;
  }
}

// The strength is scaled by position, multiplying before the integer division: a strength of 55
// becomes 66 at 120 percent and 33 at 60.
int BlockPower(const PLAYER& p) {
  const int s = p.BlockStrength(false);
  switch (p.positionCode) {
    case 16:
    case 17:
    case 18:
    case 257:
    case 258: return s * 120 / 100;
    case 32:
    case 2048:
    case 4096: return s * 60 / 100;
    case 128:
    case 1024: return s * 80 / 100;
    case 66:
    case 1025: return s * 90 / 100;
    default: return s;
  }
}

// The carrier comes first, then the landing point of a ball in flight, so that blockers head for
// where it comes down, and last the ball itself.
FieldPoint PointOfInterest(const GameDriver& g) {
  if (const PLAYER* c = g.ball.carrier) return c->Position();
  if (g.ball.holdState == kHoldFlying) return {g.ball.landX, g.ball.landY};
  return g.ball.Position();
}

const char* BlockString(int blockKind, int defenceKind) { return kStrings[blockKind][defenceKind]; }

void SetRunBlock(PLAYER& p, int direction) {
  p.job = kJobRunBlock;
  // The direction is stored in field terms, negative toward smaller x, so it is mirrored for the
  // side that attacks minus y. Later steps compare it directly with x positions.
  p.runBlockDirection = (int16_t)((p.sideFlags & kSideAttacksMinusY) ? -direction : direction);
}

void SetBlockJob(PLAYER& p, int16_t argument) {
  switch (argument) {
    case 1: p.job = kJobPassBlock; break;
    case 2: SetRunBlock(p, -1); break;
    case 3: SetRunBlock(p, 1); break;
    case 4: SetRunBlock(p, 0); break;
    case 5: p.job = kJobBlock; break;
    case 6: p.job = kJobCutBlock; break;
    // Accepted, but the job he already has is kept; anything outside 1 to 7 fails the check.
    case 7: break;
    default: SIM_CHECK(kModule, false);
  }
}

bool BlockCommand(PLAYER& p) {
  const uint8_t* c = p.logic.Current();
  if (!c || LogicCursor::Code(c) != kLogicBlock) return false;
  SIM_CHECK(kModule, LogicCursor::ArgCount(c) >= 1);
  SetBlockJob(p, LogicCursor::Arg(c, 0));
  // The argument is read before the cursor moves on, since it belongs to the current command.
  p.logic.Next();
  return true;
}

// ---- targets --------------------------------------------------------------------------

void PickBlockTarget(PLAYER& p) {
  // Run blockers are left out, so the target they got from AssignRunBlocks stays.
  if (p.job == kJobBlock)
    ChooseBlockTarget(p);
  else if (p.job == kJobPassBlock)
    ChoosePassBlockTarget(p);
}

void ChooseBlockTarget(PLAYER& p) {
  GameDriver& g = p.game();
  p.blockTarget = nullptr;
  const FieldPoint poi = PointOfInterest(g);
  // His own bearing from the point of interest. A target must lie within 64 units of it, a quarter
  // circle to either side, which keeps him from crossing over the ball.
  const int h0 = HeadingTo(poi, p.Position());
  PLAYER* found = nullptr;
  for (int i = 0; i < 2 && !found; ++i) {
    FromNearest(g, [&](PLAYER* o) {
      if (o == &p) return true;
      // The walk goes outward, so the first man beyond reach ends the round.
      if (o->sortKey > kTargetReach) return false;
      if (KickerOrPunter(*o) && !IsCarrier(*o)) return false;
      // Round 0 takes a defender nobody blocks yet, round 1 also one who has a single blocker.
      if (o->team == p.team || o->blockersAssigned > i) return true;
      if (AbsDelta(HeadingTo(poi, o->Position()), h0) > 64) return true;
      found = o;
      return false;
    });
  }
  if (!found) found = FallbackTarget(p, true);
  Assign(p, found);
}

void ChoosePassBlockTarget(PLAYER& p) {
  SIM_CHECK(kPassBlockModule, p.offence);
  GameDriver& g = p.game();
  auto& o = static_cast<OPLAYER&>(p);
  const int kind = std::min<int>(o.passBlockKind, 2);
  // The aim is tilted to the side he plays on. It may leave 0 to 255, such as 0 - 24 = -24, and
  // the byte cast in AbsDelta brings that back to 232.
  const int aim = p.ForwardHeading() + (p.OnFarSide() ? kDropAiming[kind] : -kDropAiming[kind]);
  PLAYER* found = nullptr;
  // The blocker limit is the outer loop, so a free rusher in the wide window is preferred to an
  // already blocked one straight ahead.
  for (int limit = 0; limit < 2 && !found; ++limit) {
    for (int window : {16, 43}) {
      PLAYER* best = nullptr;
      int bestDelta = 999;
      FromNearest(g, [&](PLAYER* q) {
        if (q == &p) return true;
        const int d = Distance(p.Position(), q->Position());
        if (q->sortKey > kPassBlockReach) return false;
        if (q->team == p.team || q->blockersAssigned > limit) return true;
        // A loose rusher within two yards is taken whatever his angle, and the walk ends there.
        if (!q->Engaged() && d < kPassBlockAtOnce) {
          best = q;
          bestDelta = -1;
          return false;
        }
        const int delta = AbsDelta(Heading(p, q->Position()), aim);
        // The strict comparison keeps the nearer man when two are equally far off the aim.
        if (delta <= window && delta < bestDelta) {
          best = q;
          bestDelta = delta;
        }
        return true;
      });
      if (best) {
        found = best;
        break;
      }
    }
  }
  if (!found) found = FallbackTarget(p, false);
  Assign(p, found);
}

// ---- jobs -----------------------------------------------------------------------------

bool LeadBlock(PLAYER& p) {
  // Clears the way for a team mate with the ball: when the blocker is close in front of him and
  // has no target ahead, he steps sideways. True means he has been moved this tick, so the caller
  // must not steer him again.
  const PLAYER* carrier = p.game().ball.carrier;
  if (!carrier || carrier == &p || carrier->team != p.team) return false;
  if (Distance(carrier->Position(), p.Position()) >= 450) return false;
  const int h = HeadingTo(carrier->Position(), p.Position());
  const int backward = (uint8_t)(p.ForwardHeading() + 128);
  const bool targetBehind = !p.blockTarget || AbsDelta(Heading(p, p.blockTarget->Position()), backward) < 64;
  if (AbsDelta(p.ForwardHeading(), h) < 16 && targetBehind) {
    // Heading 64 leads toward smaller x and 192 toward larger, so he moves away from the carrier's
    // path on the side he is already on.
    p.Head(p.x < carrier->x ? 64 : 192);
    return true;
  }
  return false;
}

void Block(PLAYER& p) {
  GameDriver& g = p.game();
  p.ChooseAnimation();
  // The other side has the ball, so there is nobody left to block for and he takes up a new job.
  if (g.ball.carrier && g.ball.carrier->team != p.team) {
    p.DecideJob();
    return;
  }
  if (LeadBlock(p)) return;
  PLAYER* t = p.blockTarget;
  if (!t) {
    p.Brake();
    return;
  }
  const FieldPoint poi = PointOfInterest(g);
  const int a = Distance(poi, p.Position()), b = Distance(poi, t->Position());
  const int c = HeadingTo(poi, p.Position()), d = HeadingTo(poi, t->Position());
  // He runs at the target when he is no farther from the point of interest and nearly on the same
  // line. With the blocker 300 out and the target 500 out, a - b is -200 and he goes straight at
  // him; at 600 out he has been passed and makes for the midpoint to get between them.
  if (a - b < 1 && AbsDelta(c, d) <= 48 && Across(c, d, a - b) < 181)
    RunAt(p, t);
  else
    p.GoTo(Midpoint(t->Position(), poi));
}

void EaseOff(PLAYER& p) {
  p.ChooseAnimation();
  // With no target LeadBlock counts none as ahead, so he steps aside for a carrier coming up
  // behind him and otherwise stops.
  p.blockTarget = nullptr;
  if (!LeadBlock(p)) p.Brake();
}

void RunBlock(PLAYER& p) {
  GameDriver& g = p.game();
  if (g.ball.carrier && g.ball.carrier->team != p.team) {
    // He turns to pursuit and runs that routine within the same tick, so no tick is lost.
    p.job = kJobPursue;
    if (g.routines.jobs[kJobPursue]) g.routines.jobs[kJobPursue](p);
    return;
  }
  PLAYER* t = p.blockTarget;
  if (!t) {
    // A run blocker who was given nobody becomes an ordinary blocker at once.
    p.job = kJobBlock;
    Block(p);
    return;
  }
  p.ChooseAnimation();
  const FieldPoint poi = PointOfInterest(g);
  const int a = Distance(poi, p.Position()), b = Distance(poi, t->Position());
  const int c = HeadingTo(poi, p.Position()), d = HeadingTo(poi, t->Position());
  // Inside the target and near his line he attacks him; inside but off the line he makes for the
  // midpoint. Once the target is nearer the point of interest, he changes to the ordinary block,
  // which steers him from the next tick.
  if (a - b <= 0 && Across(c, d, a - b) <= 180)
    RunAt(p, t);
  else if (a - b > 0)
    p.job = kJobBlock;
  else
    p.GoTo(Midpoint(t->Position(), poi));
}

void PassBlock(PLAYER& p) {
  GameDriver& g = p.game();
  auto& o = static_cast<OPLAYER&>(p);
  const int kind = std::min<int>(o.passBlockKind, 2);
  const int facing = p.ForwardHeading() + (p.OnFarSide() ? kDropFacing[kind] : -kDropFacing[kind]);
  // The drop happens once. The flag keeps him from dropping again when he later moves up past its
  // depth.
  if (!(o.offenceFlags2 & kOff2DropDone)) {
    // The depth is in field units, so kind 0 drops 90, one yard behind the line. He backs straight
    // up while turning toward his man, or toward the tilted facing when he has none.
    if (p.YardsPastLine() >= -kDropDepth[kind]) {
      p.anim.SetSequenceLoop(14);
      p.TurnToward((uint8_t)(p.blockTarget ? Heading(p, p.blockTarget->Position()) : facing));
      p.Accelerate((uint8_t)(p.ForwardHeading() + 128), p.topSpeed);
      return;
    }
    o.offenceFlags2 |= kOff2DropDone;
  }
  // Once the pass is no longer being watched there is no pocket to hold, so he decides on a new
  // job.
  if (!g.lineUp.events.passWatch) {
    p.DecideJob();
    p.ChooseAnimation();
    return;
  }
  const PLAYER* carrier = g.ball.carrier;
  PLAYER* t = p.blockTarget;
  if (t && carrier && carrier->team == p.team) {
    const int a = Distance(carrier->Position(), p.Position());
    const int b = HeadingTo(carrier->Position(), p.Position());
    const int c = HeadingTo(carrier->Position(), t->Position());
    const bool fartherOut = Distance(carrier->Position(), t->Position()) >= a;
    // The rusher is still outside him and close to his line. At 16 units off the line and 400 from
    // the carrier he is about 153 aside and shuffles across; at 500 it is about 191 and he runs to
    // the midpoint.
    if (fartherOut && AbsDelta(b, c) <= 48 && Across(b, c, a) <= 180) {
      // Across toward the carrier's line to the rusher, not away from it.
      const int side = HeadingDelta((uint8_t)c, (uint8_t)b) < 0 ? -64 : 64;
      p.Accelerate((uint8_t)(c + side), p.topSpeed);
      p.TurnToward((uint8_t)Heading(p, t->Position()));
      p.anim.SetSequenceLoop(14);
    } else {
      p.ChooseAnimation();
      p.GoTo(Midpoint(t->Position(), carrier->Position()));
    }
    return;
  }
  // Without a target or a carrier of his own team he holds his ground.
  p.Brake();
  p.anim.SetSequenceLoop(14);
}

// ---- run blocks at the snap -----------------------------------------------------------

namespace {

// A copy of his cursor on the chain he opens at the snap.
LogicCursor AfterSnapChain(PLAYER& p) {
  GameDriver& g = p.game();
  // Working on a copy lets the plan be read ahead without moving the player's own place in it.
  LogicCursor cursor = p.logic;
  cursor.OpenChain(1);
  LogicPosition audible;
  // An audible replaces the opened chain only when one is in force and the hook supplies a
  // position.
  if ((p.fieldTeam->flags & FieldTeam::kAudibleInForce) && g.routines.audibleChain &&
      g.routines.audibleChain(p, &audible))
    cursor.Restore(audible);
  return cursor;
}

}  // namespace

// Follows the ball from the man who takes the snap through his handoffs to the first run command.
// The point is written only when true is returned; a pass, an absent receiver or a chain without a
// run gives false.
bool FindPointOfAttack(GameDriver& g, FieldPoint* point) {
  if (g.lineUp.playKind != kFieldScrimmage) return false;
  const int team = g.situation.offence;
  PLAYER* runner = g.lineUp.snapTarget;
  // A handoff chain names each player at most once on a sound play.
  for (int hops = 0; runner && runner->logic.Attached() && hops <= kOnField; ++hops) {
    LogicCursor cursor = AfterSnapChain(*runner);
    PLAYER* next = nullptr;
    for (const uint8_t* c = cursor.Current(); c && !next; c = cursor.Next()) {
      const int code = LogicCursor::Code(c);
      if (code == kLogicPass || code == kLogicPassToBox) return false;
      if (code == kLogicRun) {
        // Only the x of the run's box is used; the y is the ball spot, which puts the hole on the
        // line.
        const FieldPoint box = FormationPoint(g, cursor.BoxX(), cursor.BoxY(), true);
        *point = {box.x, g.situation.ballSpot};
        return true;
      }
      if (code == kLogicHandoff) {
        const uint8_t* ref = cursor.Next();
        SIM_CHECK(kRunBlockModule, ref && LogicCursor::Code(ref) == kCommandPlayerRef);
        next = SlotPlayer(g, team, LogicCursor::Arg(ref, 0));
        if (!next) return false;
      }
    }
    runner = next;
  }
  return false;
}

namespace {

bool OnDriveSide(const PLAYER& x, const PLAYER* d) {
  // A direction of 0 is handled like a positive one, so it accepts a defender level with him or at
  // larger x.
  return d && ((d->x < x.x) == (x.runBlockDirection < 0));
}

void AssignRunBlockTarget(PLAYER* x, PLAYER* d) {
  // The first assignment stands. Later calls for the same blocker do nothing, which lets the first
  // blocker's turn also settle the second and third.
  if (!x || !d || x->blockTarget) return;
  x->blockTarget = d;
  static_cast<DPLAYER*>(d)->defenceFlags |= kDefRunBlockTarget;
  // A sideways blocker turns toward a man more than a yard to one side, so he does not drive away
  // from him; a straight block stays straight.
  if (x->runBlockDirection != 0 && std::abs(x->x - d->x) > 90) x->runBlockDirection = (int16_t)(d->x < x->x ? -1 : 1);
}

bool Taken(const PLAYER* d) { return d && (static_cast<const DPLAYER*>(d)->defenceFlags & kDefRunBlockTarget); }

// His chain after the snap, past any leading "Move to" commands, starts
// with "Block" 4; box: the point of the box it stands in.
bool LeadsWithRunBlock(PLAYER& p, FieldPoint* box) {
  if (!p.logic.Attached()) return false;
  LogicCursor cursor = AfterSnapChain(p);
  const uint8_t* c = cursor.Current();
  while (c && LogicCursor::Code(c) == kCommandMoveTo) c = cursor.Next();
  if (!c || LogicCursor::Code(c) != kLogicBlock || LogicCursor::ArgCount(c) < 1 || LogicCursor::Arg(c, 0) != 4)
    return false;
  *box = FormationPoint(p.game(), cursor.BoxX(), cursor.BoxY(), true);
  return true;
}

}  // namespace

// Finds the lead blocker, orders the line blockers around the hole, gives them lanes, picks a
// second-level defender and then pairs them off. The pairing needs all the earlier steps, and no
// targets may be given out before the old marks on the defence are cleared.
void AssignRunBlocks(GameDriver& g, FieldPoint at) {
  const int off = g.situation.offence, def = g.situation.defence;
  FieldTeam& os = g.sides[off];
  FieldTeam& ds = g.sides[def];
  // The lead blocker.
  PLAYER* lead = nullptr;
  int leadGap = 0;
  for (PLAYER* p : os.players) {
    FieldPoint box;
    if (!p || NearLine(g, p->y) || !LeadsWithRunBlock(*p, &box)) continue;
    // Each man off the line whose plan opens this way becomes a run blocker, though just the one
    // whose box is nearest the hole is the lead.
    SetRunBlock(*p, 0);
    const int gap = std::abs(box.x - at.x);
    if (!lead || gap < leadGap) {
      lead = p;
      leadGap = gap;
    }
  }
  // The line blockers, nearest the hole first, then alternating sides
  // outward starting with the side toward the ball.
  PLAYER* line[kOnField];
  int n = 0;
  for (PLAYER* p : os.players)
    if (p && NearLine(g, p->y) && p->job == kJobRunBlock) {
      // The sort key is borrowed here for the distance to the hole and then for the alternating
      // order, so its earlier value is lost.
      p->sortKey = (int16_t)std::abs(p->x - at.x);
      line[n++] = p;
    }
  SortByKeyAscending(line, n);
  const int ballSide = g.ball.x < at.x ? -1 : 1;
  // The ball's side gets keys 0, 2, 4 and the other side 1, 3, 5. If the two nearest are on the
  // ball's side and the third is not, they get 0, 2 and 1, and the third moves up to second place.
  int counter[2] = {0, 1};  // [0] toward the ball, [1] the other side
  for (int i = 0; i < n; ++i) {
    const int side = (line[i]->x < at.x ? -1 : 1) == ballSide ? 0 : 1;
    line[i]->sortKey = (int16_t)counter[side];
    counter[side] += 2;
  }
  SortByKeyAscending(line, n);
  // Lanes.
  int16_t laneLo[kOnField], laneHi[kOnField];
  for (int i = 0; i < n; ++i) {
    PLAYER* b = line[i];
    // A lane reaches five yards to each side but stops at the next lineman. For a blocker at x 0
    // with neighbours at -120 and 600 it runs from -120 to 450.
    int lo = b->x - kLaneHalf, hi = b->x + kLaneHalf;
    for (PLAYER* o : os.players) {
      if (!o || o == b || !NearLine(g, o->y)) continue;
      if (o->x < b->x && o->x > lo) lo = o->x;
      if (o->x > b->x && o->x < hi) hi = o->x;
    }
    laneLo[i] = (int16_t)lo;
    laneHi[i] = (int16_t)hi;
  }
  // The second-level defender.
  PLAYER* second = nullptr;
  int secondDist = 0;
  for (PLAYER* d : ds.players) {
    if (!d) continue;
    // Marks from an earlier assignment are cleared for the whole defence here, before the pairing
    // tests Taken.
    static_cast<DPLAYER*>(d)->defenceFlags &= (uint8_t)~kDefRunBlockTarget;
    const int depth = std::abs(d->y - g.situation.ballSpot);
    // He must be two to ten yards from the line and within four yards of the hole sideways; the
    // one nearest the hole is kept.
    if (depth < 180 || depth > 900 || std::abs(d->x - at.x) > 360) continue;
    const int dist = Distance(d->Position(), at);
    if (!second || dist < secondDist) {
      second = d;
      secondDist = dist;
    }
  }
  // The two defenders nearest to a line blocker, within two yards of the ball's line and inside
  // his lane, nearest first. Either may be null.
  auto candidates = [&](int i, PLAYER** d1, PLAYER** d2) {
    *d1 = *d2 = nullptr;
    int n1 = 0, n2 = 0;
    for (PLAYER* d : ds.players) {
      if (!d || std::abs(d->y - g.situation.ballSpot) > 180 || d->x < laneLo[i] || d->x > laneHi[i]) continue;
      const int dist = Distance(d->Position(), line[i]->Position());
      if (!*d1 || dist < n1) {
        *d2 = *d1;
        n2 = n1;
        *d1 = d;
        n1 = dist;
      } else if (!*d2 || dist < n2) {
        *d2 = d;
        n2 = dist;
      }
    }
  };
  for (int i = 0; i < n; ++i) {
    PLAYER* x = line[i];
    PLAYER *d1, *d2;
    candidates(i, &d1, &d2);
    // The first blocker's turn weighs the first three together, so that a defender goes to a man
    // whose drive already leads toward him.
    if (i == 0) {
      PLAYER* a = x;
      PLAYER* b = n > 1 ? line[1] : nullptr;
      PLAYER* c = n > 2 ? line[2] : nullptr;
      PLAYER* dh = d1;
      // Of the two, the one nearer the hole is the greater threat to the run.
      if (d1 && d2 && Distance(d2->Position(), at) < Distance(d1->Position(), at)) dh = d2;
      PLAYER* s = second ? second : dh;
      if (OnDriveSide(*a, d1)) {
        AssignRunBlockTarget(a, d1);
      } else if (OnDriveSide(*a, d2)) {
        if (b && OnDriveSide(*b, d1)) {
          AssignRunBlockTarget(b, d1);
          AssignRunBlockTarget(a, d2);
        } else if (c && OnDriveSide(*c, d1)) {
          AssignRunBlockTarget(c, d1);
          AssignRunBlockTarget(a, d2);
        } else if (lead && second) {
          // With a lead blocker to take the second-level man, the first blocker can stay on the
          // nearest defender, even against his drive side.
          AssignRunBlockTarget(lead, second);
          AssignRunBlockTarget(a, d1);
        } else if (lead) {
          AssignRunBlockTarget(lead, d1);
          AssignRunBlockTarget(a, d2);
        } else {
          AssignRunBlockTarget(a, d2);
        }
      } else if (b && OnDriveSide(*b, d2)) {
        if (c && OnDriveSide(*c, d1)) {
          // The two defenders in front are covered by his neighbours, which frees him to go on to
          // the second level.
          AssignRunBlockTarget(a, s);
          AssignRunBlockTarget(b, d2);
          AssignRunBlockTarget(c, d1);
        } else {
          AssignRunBlockTarget(b, d2);
          AssignRunBlockTarget(a, d1);
        }
      } else if (b && OnDriveSide(*b, d1)) {
        if (c && OnDriveSide(*c, d2)) {
          AssignRunBlockTarget(a, s);
          AssignRunBlockTarget(b, d1);
          AssignRunBlockTarget(c, d2);
        } else {
          AssignRunBlockTarget(b, d1);
          AssignRunBlockTarget(a, d2);
        }
      } else if (c && OnDriveSide(*c, d2)) {
        AssignRunBlockTarget(c, d2);
        AssignRunBlockTarget(a, d1);
      } else if (c && OnDriveSide(*c, d1)) {
        AssignRunBlockTarget(c, d1);
        AssignRunBlockTarget(a, d2);
      } else {
        AssignRunBlockTarget(a, d1);
      }
    } else if (i == 1) {
      // A null first candidate counts as not taken and assigns nothing, so a blocker with an empty
      // lane stays without a target and RunBlock makes him an ordinary blocker.
      if (!Taken(d1))
        AssignRunBlockTarget(x, d1);
      else if (d2 && (OnDriveSide(*x, d2) || !second))
        AssignRunBlockTarget(x, d2);
      else
        AssignRunBlockTarget(x, second);
    } else {
      // From the third blocker on, the second-level defender is no longer offered.
      if (!Taken(d1))
        AssignRunBlockTarget(x, d1);
      else if (d2)
        AssignRunBlockTarget(x, d2);
    }
  }
  if (lead && !lead->blockTarget) {
    PLAYER *d1 = nullptr, *d2 = nullptr;
    // With no line blockers there is no lane 0 to search, and the lead can then get only the
    // second-level man.
    if (n > 0) candidates(0, &d1, &d2);
    PLAYER* dh = d1;
    if (d1 && d2 && Distance(d2->Position(), at) < Distance(d1->Position(), at)) dh = d2;
    AssignRunBlockTarget(lead, second ? second : dh);
  }
}

void PrepareRunBlocks(GameDriver& g) {
  // The flag guards the point: when the search fails the point keeps its old value, so it must not
  // be read without the flag.
  g.carry.hasPointOfAttack = FindPointOfAttack(g, &g.carry.pointOfAttack);
}

// ---- contacts -------------------------------------------------------------------------

void MomentumShare(PLAYER& a, PLAYER& b) {
  // Opponents in a live play leave the contact with one common velocity; team mates keep their
  // own.
  if (!a.game().play.live || a.team == b.team) return;
  int16_t vx, vy;
  a.CombinedVelocity(b, &vx, &vy);
  a.velocityX = b.velocityX = vx;
  a.velocityY = b.velocityY = vy;
}

// True when the way he wants to go leads far enough from the man he touches for the contact to be
// ignored. He is also turned that way.
bool BreakAway(PLAYER& p, const PLAYER& other) {
  GameDriver& g = p.game();
  int wanted, tolerance;
  if (IsControlled(p)) {
    const uint16_t dirs = g.input.side[p.team & 1] & kCtlDirections;
    // A controlled player who holds no direction does not try to get away.
    if (!dirs) return false;
    wanted = ControlHeading(dirs, SteeringHeading(g, p.team));
    tolerance = 80;
  } else if (p.job == kJobPursue || (p.job >= kJobRunDefence && p.job <= kJobPassRush2)) {
    wanted = Heading(p, PointOfInterest(g));
    tolerance = 64;
  } else {
    return false;
  }
  // With the wanted heading at 0 and the blocker at 100, a pursuer breaks away since 100 is above
  // 64. At 50 the blocker is in his path and the contact stands.
  if (AbsDelta(Heading(p, other.Position()), wanted) <= tolerance) return false;
  p.TurnToward((uint8_t)wanted);
  return true;
}

void Bump(PLAYER& bumper, PLAYER& other) {
  GameDriver& g = bumper.game();
  if (!bumper.IsAnimSetB() || !other.IsAnimSetB() || bumper.Down() || other.Down()) return;
  const bool mates = bumper.team == other.team;
  if (mates) {
    const PLAYER* c = g.ball.carrier;
    // A team mate holding the ball who is not yet running with it is not disturbed, and the next
    // tests likewise spare pass blockers side by side and a handoff under way.
    if (c && (c == &bumper || c == &other) && c->job != kJobCarrier) return;
    if (bumper.job == kJobPassBlock && other.job == kJobPassBlock) return;
    const PLAYER* h = g.lineUp.handoffTarget;
    if (c && h && (h == &bumper || h == &other)) return;
  }
  // The bumper comes first and leads the pair; if they cannot be joined, nothing has been changed.
  if (!Engage(&bumper, &other)) return;
  int sequence;
  if (!other.Moving()) {
    sequence = 74;
  } else {
    // How far the other man is turned from the bumper. Below 48 they meet face to face; above 80
    // the bumper has run into a slower man from behind. In the remaining cases the pair just made
    // is released again.
    const int c = AbsDelta(other.heading, HeadingTo(other.Position(), bumper.Position()));
    if (c < 48) {
      sequence = 49;
    } else if (c <= 80 || other.topSpeed >= bumper.topSpeed) {
      bumper.Disengage();
      return;
    } else {
      sequence = 72;
    }
  }
  bumper.anim.SetSequence(sequence);
  if (mates) bumper.anim.flags |= AnimState::kSameColours;
  bumper.stateFlags |= kStateStumbling;
  SkipNearMoveTo(bumper);
  SkipNearMoveTo(other);
}

void Shed(PLAYER& def, PLAYER& receiver) {
  GameDriver& g = def.game();
  def.job = kJobManCoverage;
  const int e = (def.ratings[kStrength] + def.ratings[kAgility] - receiver.ratings[kStrength] -
                 receiver.ratings[kAgility]) / 10;
  // The random part spreads the rating difference evenly by five either way.
  const int f = e - SimulationRandom.Random(11) + 5;
  const int bonus = kShedBonus[g.setup.weather.surface & 3];
  // The chance is small: on surface 0 with f at 6 it is 4 + 2 = 6 percent. When it fails the
  // defender stays with the receiver.
  if (SimulationRandom.Random(100) < bonus + f / 3) {
    const char letter = f > 3 ? 'a' : (f >= -3 ? 'd' : 'h');
    if (f >= -3) {
      // A foul is considered when the defender did not lose the exchange. A discipline of 80 gives
      // 60 percent, or 85 for a controlled player.
      const int discipline = 140 - def.ratings[kDiscipline] + (IsControlled(def) ? 25 : 0);
      if (SimulationRandom.Random(100) < discipline && !IsSnapOrPitchLoose(g) && g.routines.flagOnPlayer)
        g.routines.flagOnPlayer(257, def);
    }
    ApplyOutcome(receiver, def, letter);
    return;
  }
  def.TurnToward(receiver.heading);
  // The turn is applied at once and then cleared, so that it is not added a second time by the
  // movement.
  def.heading = (uint8_t)(def.heading + def.turn);
  def.turn = 0;
  if (def.stateFlags & kStateLeads) def.Disengage();
  MomentumShare(def, receiver);
}

// The leader carries the timer, heading and speed of the hold; a is the one who pushes and b the
// one pushed, and either may be the leader.
void SetDrive(PLAYER& leader, PLAYER& a, PLAYER& b) {
  GameDriver& g = a.game();
  a.heading = HeadingTo(a.Position(), b.Position());
  b.heading = HeadingTo(b.Position(), a.Position());
  const bool aLeft = a.x < g.ball.x;
  const bool sideBit = (leader.sideFlags & kSideAttacksMinusY) != 0;
  if (a.job == kJobPassBlock) {
    // A pass blocker pushes outward, away from the ball's side, to keep the rusher off the middle.
    leader.holdHeading = aLeft ? 64 : 192;
    leader.anim.SetSequenceLoop(sideBit != aLeft ? 37 : 39);
  } else if (a.job == kJobRunBlock && a.runBlockDirection != 0) {
    leader.holdHeading = a.runBlockDirection < 0 ? 64 : 192;
    leader.anim.SetSequenceLoop(sideBit != aLeft ? 37 : 39);
  } else {
    leader.anim.SetSequence(51);
    leader.holdHeading = a.heading;
  }
  int c = 0;
  // On a kickoff, or far from the ball spot, the distance stays 0 and the pair merely holds.
  if (g.lineUp.playKind != kFieldKick && std::abs(a.x - g.situation.ballX) <= 1799 &&
      std::abs(a.y - g.situation.ballSpot) <= 629) {
    const int k = a.BlockStrength(false) - b.BlockStrength(false);
    // The distance of the whole push: an advantage of 20 gives 300, none gives 90, and 40 or more
    // gives 360.
    c = k <= 0 ? 90 : (k >= 40 ? 360 : 6 * k + 180);
  }
  // The agility advantage is held to 0 to 39, so t runs from 5 down to 3 and is never zero in the
  // division below. A push of 300 over 5 ticks moves 60 a tick.
  const int t = (32 - std::clamp(a.ratings[kAgility] - b.ratings[kAgility], 0, 39)) / 13 + 3;
  leader.holdTimer.Start((uint16_t)t);
  leader.holdSpeed = (int16_t)(c / t);
}

void DriveBlock(PLAYER& leader) {
  // The push lasts until the timer runs out, then the leader brakes over as many ticks as he
  // needs.
  if (!leader.holdTimer.Expired()) {
    leader.Accelerate(leader.holdHeading, leader.holdSpeed);
    return;
  }
  if (!leader.Brake()) return;
  leader.ChooseAnimation();
  if (!(leader.stateFlags & kStateLeads)) return;
  PLAYER* released = leader.Disengage();
  // ApplyOutcome makes the defender the leader of a drive, so the released man is the blocker and
  // the pair goes through a new contact in the usual order.
  BlockContact(*released, leader);
}

void ApplyOutcome(PLAYER& off, PLAYER& def, char letter) {
  auto letGo = [](PLAYER& p) {
    if (p.stateFlags & kStateLeads) p.Disengage();
  };
  switch (letter) {
    case 'a':
    case 'f':
      letGo(def);
      off.heading = (uint8_t)(def.heading - 128);
      off.FallDown();
      break;
    case 'b':
      SetDrive(def, def, off);
      // SetDrive has just computed a speed; clearing it leaves both men locked in place until the
      // timer ends.
      def.holdSpeed = 0;
      break;
    case 'c':
      def.heading = (uint8_t)(def.heading - 128);
      def.anim.SetSequence(45);
      def.SetKnockDownTime(&off);
      break;
    case 'd': {
      int side;
      // A sideways run blocker knocks his man down along his own direction; otherwise the side is
      // drawn at random.
      if (off.job == kJobRunBlock && off.runBlockDirection != 0)
        side = off.runBlockDirection < 0 ? 0 : 1;
      else
        side = SimulationRandom.Random(2);
      def.anim.SetSequence(side == 0 ? 41 : 43);
      def.SetKnockDownTime(&off);
      break;
    }
    case 'e':
    case 'g':
    case 'i': SetDrive(def, off, def); break;
    case 'h':
      letGo(def);
      def.heading = (uint8_t)(off.heading - 128);
      def.FallDown();
      break;
    case 'j':
    case 'l':
      letGo(def);
      Bump(def, off);
      // A bump skips the block sound that follows the other outcomes.
      return;
    case 'k': SetDrive(def, def, off); break;
    default: SIM_CHECK("Hit", false);
  }
  off.game().presentation.PlayBlockSound();
}

char OpenFieldLetter(int set, int g) {
  for (int i = 0; i < 6; ++i)
    if (g >= kOpenFieldThresholds[set][i]) return kOpenFieldLetters[i];
  // Below the last threshold the blocker himself goes down. In set 1 a score of -10 still reaches
  // -15 and gives j, while -16 ends here.
  return 'a';
}

int OpenFieldSet(int offClass, int defClass) { return kOpenFieldSet[offClass][defClass]; }

char OutcomeLetter(const char* s, int d) {
  const int len = (int)std::strlen(s);
  SIM_CHECK(kModule, len >= 4 && len <= 8);
  // The inner letters share the range from 40 down to -40 and the ends take what lies beyond. For
  // cggbf the step is 26: a d of 0 gives index 2, 41 gives the first letter and -60 the last.
  const int step = 80 / (len - 2);
  const int index = std::clamp(((40 - d) + step) / step, 0, len - 1);
  const char letter = s[index];
  SIM_CHECK(kModule, letter >= 'a' && letter <= 'l');
  return letter;
}

char OpenFieldOutcome(PLAYER& off, PLAYER& def) {
  // The power difference with a random shift of up to five either way.
  const int g = SimulationRandom.Random(11) + BlockPower(off) - BlockPower(def) - 5;
  return OpenFieldLetter(OpenFieldSet(PositionClass(off), PositionClass(def)), g);
}

char BlockOutcome(PLAYER& off, PLAYER& def) {
  GameDriver& g = off.game();
  int kind;
  switch (off.job) {
    case kJobPassBlock: kind = 0; break;
    case kJobRunBlock: kind = 1; break;
    case kJobBlock: kind = 2; break;
    case kJobCutBlock: kind = 3; break;
    // A man without a blocking job only gets in the way, and so does a receiver on his pattern
    // while the pass is watched.
    default: return 'j';
  }
  if (g.lineUp.events.passWatch && (off.sideFlags & kSideRunsPattern)) return 'j';
  int defKind;
  switch (def.job) {
    case kJobPursue:
    case kJobRunDefence:
      SIM_CHECK(kModule, def.pursuitKind >= 0 && def.pursuitKind <= 2);
      defKind = def.pursuitKind;
      break;
    case kJobBlitz:
    case kJobPassRush: defKind = 3; break;
    case kJobPassRush2: defKind = 4; break;
    default: defKind = 1; break;
  }
  const int play = g.lineUp.playKind;
  // Kickoffs, punts, men whose team started the play on defence and blockers more than ten yards
  // downfield are judged by power and position alone, without the repeat count below.
  if (play == kFieldKick || play == kFieldPunt ||
      (play == kFieldScrimmage && (off.team == g.situation.defence || off.YardsPastLine() > 900)))
    return OpenFieldOutcome(off, def);
  const int offRating = kind == 0 ? off.ratings[kHands] : (kind == 1 ? off.ratings[kAcceleration] : off.ratings[kAgility]);
  const int defRating = (defKind == 0 || defKind == 3) ? def.ratings[kAcceleration] : def.ratings[kAgility];
  // The random part runs from -20 to 19 once the closing 20 is taken off, so evenly matched men
  // land around the middle of the string.
  int d = off.BlockStrength(kind == 1) + SimulationRandom.Random(40) + offRating - def.BlockStrength(false) -
          defRating - 20;
  if (off.lastBlockOpponent == &def) {
    if (off.blockCount < 100) ++off.blockCount;
    const PLAYER* c = g.ball.carrier;
    // Meeting the same man again costs 50 each time. With cggbf a d of 0 gives g and -50 already
    // gives the last letter, f, so no block holds for long. A pass blocker pays this only while a
    // controlled player has the ball.
    if ((c && IsControlled(*c)) || kind != 0) d -= 50 * off.blockCount;
  } else {
    off.blockCount = 0;
    off.lastBlockOpponent = &def;
  }
  if (play == kFieldScrimmage && g.ball.carrier && g.ball.carrier == g.lineUp.snapTaker &&
      IsLinemanCode(off.positionCode) && off.OutsideTackleBox())
    d -= 20;
  if (kind == 3) {
    const int gap = BlockPower(off) - BlockPower(def);
    int chance;
    if (gap >= 20)
      chance = 90;
    else if (gap >= 12)
      chance = 80;
    else if (gap >= 4)
      chance = 70;
    else if (gap >= -4)
      chance = 60;
    else if (gap >= -12)
      chance = 50;
    else if (gap < -19)
      chance = 30;
    else
      chance = 40;
    // The count is 0 at the first meeting and 1 at the second, so from the third on a cut block
    // against the same man is just a bump.
    return (SimulationRandom.Random(100) < chance && off.blockCount < 2) ? 'b' : 'j';
  }
  return OutcomeLetter(kStrings[kind][defKind], d);
}

// The tests run from cheapest way out to full block: breaking away, not facing, tackling a
// carrier, a bump late in the play, and only then an outcome.
void BlockContact(PLAYER& off, PLAYER& def) {
  GameDriver& g = off.game();
  const bool carrier = IsCarrier(off);
  // A defender does not break away from the carrier, since that contact is the tackle he wants.
  if (!carrier && BreakAway(def, off)) return;
  if (!Faces(def, off, 32)) return;
  if (carrier) {
    TackleAttempt(def, off);
    return;
  }
  if (off.IsAnimSetD() || def.IsAnimSetD()) {
    // Men in this animation set only gain hit weight; no outcome is drawn and the pair is not
    // joined.
    off.hitWeight = std::max(off.hitWeight, 3);
    def.hitWeight = std::max(def.hitWeight, 3);
    return;
  }
  if (!KickoffOrPunt(g) && g.play.sinceSnap.Elapsed() > 60) {
    Bump(def, off);
    return;
  }
  const char letter = BlockOutcome(off, def);
  const bool slip = letter == 'j' || letter == 'l';
  // The defender is put first and leads the pair, as the drives expect. A real block also needs
  // the blocker to face his man, while a slip does not. The letter has been drawn by now, so a
  // failed join still counts as a meeting.
  if (!((slip || Faces(off, def, 32)) && Engage(&def, &off))) {
    MomentumShare(off, def);
    return;
  }
  // A defender in bump coverage plays the receiver by his own rules, and the drawn letter is
  // dropped.
  if (def.job == kJobBumpCoverage) {
    Shed(def, off);
    return;
  }
  if (!slip) {
    off.hitWeight = std::max(off.hitWeight, 1);
    def.hitWeight = std::max(def.hitWeight, 1);
    if (g.routines.watchReturnBlocker) g.routines.watchReturnBlocker(off);
  }
  ApplyOutcome(off, def, letter);
}

// Must run before the hooks are called. Several of them keep a reference to the driver, so it has
// to outlive its routines.
void InstallBlocking(GameDriver& g) {
  PlayerRoutines& r = g.routines;
  r.pickBlockTarget = [](PLAYER& p, PLAYER*) { PickBlockTarget(p); };
  r.blockCommand = [](PLAYER& p, int16_t) { BlockCommand(p); };
  r.jobs[kJobBlock] = [](PLAYER& p) { Block(p); };
  r.jobs[kJobPassBlock] = [](PLAYER& p) { PassBlock(p); };
  r.jobs[kJobRunBlock] = [](PLAYER& p) { RunBlock(p); };
  r.jobs[kJobEaseOff] = [](PLAYER& p) { EaseOff(p); };
  r.runBlockPreparation = [&g] { PrepareRunBlocks(g); };
  r.assignRunBlocks = [&g] {
    // The preparation hook must have run first; without a point of attack no targets are handed
    // out and the old ones stay.
    if (g.carry.hasPointOfAttack) AssignRunBlocks(g, g.carry.pointOfAttack);
  };
  // A leader without a partner has nobody to break away from.
  r.canBreakAway = [](PLAYER& leader) { return leader.partner && BreakAway(leader, *leader.partner); };
  r.holdDrive = [](PLAYER& leader) { DriveBlock(leader); };
  r.bump = [](PLAYER& p, PLAYER& mate) { Bump(p, mate); };
  r.pointOfInterest = [&g](int16_t* x, int16_t* y) {
    const FieldPoint p = PointOfInterest(g);
    *x = p.x;
    *y = p.y;
    return true;
  };
}

}  // namespace sim
