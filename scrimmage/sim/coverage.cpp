/*
 * Decides what each defender does, from his coverage assignment before the snap to his pursuit of
 * the ball. AssignManToMan pairs defenders with receivers and AlignDefenders then lines them up
 * from the pairs and flags it leaves. ReadCommands turns a defender's command chain into a job
 * with its pursuit kind, coverage kind or zone. The job functions steer him each tick and can
 * replace the job; most ask ReadsRun first, which turns him to Pursue when he recognises a run.
 * ManCoverage and ZoneCoverage pass through BallInAir while a throw is up.
 */
#include "coverage.h"

#include <algorithm>
#include <cstdlib>

#include "blocking.h"
#include "carrier.h"
#include "checks.h"
#include "game_driver.h"
#include "movement.h"
#include "passing.h"
#include "play_events.h"
#include "play_setup.h"
#include "scrimmage/base/frame/random.h"

namespace sim {

namespace {

constexpr const char* kMiscModule = "Misc";
constexpr const char* kDplayerModule = "Dplayer";
constexpr const char* kManModule = "M2m";

// Defensive command codes.
enum : uint8_t {
  kCmdPursuitIs = 14,
  kCmdIfRunPursuit = 15,
  kCmdIfPassCoverage = 16,
  kCmdRunDefence = 17,
  kCmdRunRush = 18,
  kCmdKeyOn = 19,
  kCmdLineUpOnMan = 20,
  kCmdManBump = 23,
  kCmdManCoverageKind = 22,
  kCmdZoneCorner = 25,
  kCmdPassRush = 32,
  kCmdRead = 35,
  kCmdReadCoverage = 47,
};

constexpr int kYard = 90;
constexpr int kEndZoneDepth = 4500;

// A zero stays zero, which AcrossSign relies on when two men are level.
int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
int16_t Clamp16(int v) { return (int16_t)std::clamp(v, -32768, 32767); }
int AbsDelta(uint8_t a, uint8_t b) { return std::abs(HeadingDelta(a, b)); }
int Dist(const PLAYER& a, FieldPoint b) { return TsHypot(a.x - b.x, a.y - b.y); }

// The point v units ahead of t in his attacking direction.
int16_t AheadOfTarget(const PLAYER& t, int v) { return Clamp16(t.y + v * t.ForwardSign()); }

// On arrival he stops and then faces forward.
void ArriveFacingForward(PLAYER& p, FieldPoint point) {
  // The chain runs over several ticks: he travels, then brakes, and turns only once stopped.
  if (p.GoTo(point) && p.Brake()) p.TurnToward(p.ForwardHeading());
}

void FaceBall(PLAYER& p) { p.TurnToward(HeadingTo(p.Position(), p.game().ball.Position())); }

// The rating a man-coverage argument ranks by.
int RatingOfArgument(int index) {
  static const int kRatings[8] = {kSpeed, kStrength, kHands, kAgility, kAcceleration, kIntelligence, kSpeed, kStrength};
  // The mask drops the side bits that callers leave above the rating bits; indices 6 and 7 repeat
  // speed and strength.
  return kRatings[index & 7];
}

DPLAYER* AsDefender(PLAYER* p) { return p && !p->offence ? static_cast<DPLAYER*>(p) : nullptr; }

}  // namespace

bool Lunging(const PLAYER& p) {
  const int s = p.anim.sequence;
  return s == 54 || (s >= 76 && s <= 80) || s == 85;
}

int PursuitKindOf(int argument) {
  // Play commands number the kinds 1 to 3 while the code uses 0 to 2. Anything else ends the game.
  SIM_CHECK(kMiscModule, argument >= 1 && argument <= 3);
  return argument - 1;
}

int DepthBand(int depth) { return depth <= 450 ? 0 : depth <= 900 ? 1 : 2; }

bool OffenceCalledPass(const GameDriver& g) {
  const FieldTeam& off = g.sides[g.situation.offence];
  // An audible in force replaces the called play's category; its choices 0 and 1 count as passes.
  if ((off.flags & FieldTeam::kAudibleInForce) && off.chosenAudible >= 0) return off.chosenAudible <= 1;
  return (off.play.category & kCategoryPass) != 0;
}

// ---- the commands ----------------------------------------------------------------------

bool ReadCommands(DPLAYER& p) {
  for (const uint8_t* c = p.logic.Current(); c; c = p.logic.Current()) {
    // A missing argument reads as 0, which PursuitKindOf rejects, so the commands that set a kind
    // must carry one.
    const int arg = LogicCursor::ArgCount(c) > 0 ? LogicCursor::Arg(c, 0) : 0;
    switch (LogicCursor::Code(c)) {
      case kCmdPursuitIs:
      case kCmdIfRunPursuit: p.pursuitKind = PursuitKindOf(arg); break;
      case kCmdIfPassCoverage: p.coverageKind = PursuitKindOf(arg); break;
      case kCmdRunDefence:
      case kCmdRunRush:
        p.job = kJobRunDefence;
        p.pursuitKind = PursuitKindOf(arg);
        break;
      case kCmdKeyOn: p.job = kJobKeyOn; break;
      case kLogicPassDefence:
        // A zone is followed by two corner commands. They may come in either order, since the
        // smaller coordinate becomes the origin and the difference the size.
        if (arg == 1) {
          p.job = kJobZoneCoverage;
          const uint8_t* a = p.logic.Next();
          SIM_CHECK(kDplayerModule, a && LogicCursor::Code(a) == kCmdZoneCorner);
          const FieldPoint pa = p.BoxPoint(a);
          const uint8_t* b = p.logic.Next();
          SIM_CHECK(kDplayerModule, b && LogicCursor::Code(b) == kCmdZoneCorner);
          const FieldPoint pb = p.BoxPoint(b);
          p.zoneX = std::min(pa.x, pb.x);
          p.zoneY = std::min(pa.y, pb.y);
          p.zoneWidth = Clamp16(std::abs(pa.x - pb.x));
          p.zoneHeight = Clamp16(std::abs(pa.y - pb.y));
        } else {
          p.coverageKind = 1;
          p.job = kJobManCoverage;
          // Man coverage starts at kind 1 and takes any bump or kind modifiers that follow. Each
          // is peeked at before it is consumed, so the cursor ends on the last one used and the
          // shared step below moves past it.
          for (const uint8_t* n = p.logic.PeekNext(); n; n = p.logic.PeekNext()) {
            if (LogicCursor::Code(n) == kCmdManBump) {
              p.job = kJobBumpCoverage;
            } else if (LogicCursor::Code(n) == kCmdManCoverageKind) {
              p.coverageKind = (LogicCursor::ArgCount(n) > 0 && LogicCursor::Arg(n, 0) == 1) ? 0 : 2;
            } else {
              break;
            }
            p.logic.Next();
          }
        }
        break;
      case kCmdPassRush: p.job = SimulationRandom.Random(2) ? kJobPassRush2 : kJobPassRush; break;
      case kLogicBlitz: p.job = kJobBlitz; break;
      case kLogicFakeBlitz: break;
      // This returns without advancing, so the command stays current and runs again each time
      // until ReadCoverage itself steps past it.
      case kCmdReadCoverage: ReadCoverage(p); return true;
      // An unknown command stops the reading with the cursor still on it, leaving it for the
      // caller.
      default: return false;
    }
    p.logic.Next();
  }
  return false;
}

bool DefensiveCommand(DPLAYER& p) {
  const uint8_t* c = p.logic.Current();
  if (c && LogicCursor::Code(c) == kCmdRead) {
    ReadLine(p);
    return true;
  }
  return ReadCommands(p);
}

// ---- pursuit ---------------------------------------------------------------------------

namespace {

void PursueBall(PLAYER& p) {
  GameDriver& g = p.game();
  const FieldPoint land{g.ball.landX, g.ball.landY};
  if (IsKickLoose(g) && g.ball.inFlight) {
    // The man marked as a possible kick catcher runs to the returner instead of the landing point.
    if (&p == g.penalty.kickCatchCandidate && g.lineUp.kickReturner) {
      p.GoToward(g.lineUp.kickReturner);
      return;
    }
    if (g.play.fairCatchSignalled && !g.play.returnerSetUp) {
      // On a fair catch he goes to the landing point and faces back along the ball's flight.
      if (p.GoTo(land) && p.Brake()) p.TurnToward((uint8_t)(g.ball.flightHeading + 128));
    } else if (Dist(p, land) < 630 || p.GoTo(land)) {
      if (p.Brake()) FaceBall(p);
    }
    return;
  }
  if (IsPassLoose(g)) {
    p.Brake();
    return;
  }
  if (p.GoTo(PointOfInterest(g))) p.Brake();
}

// +1 when t runs across away from p, -1 toward him, 0 straight along.
int AcrossSign(const PLAYER& p, const PLAYER& t) {
  if (t.heading == 0 || t.heading == 128) return 0;
  const int hx = PointFromHeading(1000, t.heading).x;
  // A target running with positive x from a spot at larger x is moving away, giving 1. When both
  // stand at the same x the product is 0 and the answer is -1, as if he were approaching.
  return Sign(hx) * Sign(t.x - p.x) > 0 ? 1 : -1;
}

}  // namespace

void Pursue(PLAYER& p, int kind, PLAYER* t) {
  p.ChooseAnimation();
  // A teammate has the ball, so chasing is over and he picks a new job.
  if (t && t->team == p.team) {
    p.DecideJob();
    return;
  }
  if (!t) {
    PursueBall(p);
    return;
  }
  const int dx = p.x - t->x, dy = p.y - t->y;
  const int d = std::abs(dx), e = std::abs(dy);
  const int s = AcrossSign(p, *t);
  // The aim leads the target by four ticks of his sideways speed.
  const int16_t leadX = Clamp16(t->x + 4 * t->velocityX);
  const bool passed = p.AheadOf(*t) < 0;  // t lies beyond him in t's direction
  const uint8_t toT = HeadingTo(p.Position(), t->Position());
  // A last-ditch dive from behind: nearly in line, within 360 along the field, with both men
  // heading much the same way, and only when the runner is near the goal or cannot be caught on
  // speed. The diving flag keeps it from repeating.
  if (d < 180 && passed && e < 360 && AbsDelta(p.heading, toT) <= 16 && AbsDelta(toT, t->ForwardHeading()) <= 16 &&
      (t->DistanceToOwnGoal(p.team) <= 450 || p.topSpeed <= t->topSpeed) && !(p.sideFlags & kSideDiving)) {
    p.heading = toT;
    p.turn = 0;
    Dive(p);
    p.sideFlags |= kSideDiving;
    return;
  }
  int m = kind;
  // Up close the angles no longer help, so he goes straight at the man. With the target beyond
  // 4500 from midfield, kind 2 drops to 1 and the others to 0.
  if (e < 270 && d < 270)
    m = 0;
  else if (std::abs(t->y) > kEndZoneDepth)
    m = kind == 2 ? 1 : 0;
  if (m == 0) {
    p.GoToward(t);
    return;
  }
  const int tPast = t->YardsPastLine();
  const bool pursuerNotBehind = p.YardsPastLine() >= -1;
  // This is the case of a pursuer in front of the runner with more than 450 to spare; he can wait
  // or cut him off instead of running at him.
  if (!passed && e > 450) {
    FieldPoint point;
    if (m == 1) {
      // If the runner is already coming across toward him within 450, he holds his own x and lets
      // him come.
      point.x = (d < 450 && s == -1) ? p.x : leadX;
      if (tPast <= 0 && pursuerNotBehind && tPast < -900)
        point.y = t->y;
      else if (tPast <= 0 && pursuerNotBehind)
        point.y = p.y;
      else
        point.y = AheadOfTarget(*t, d / 2);
    } else {
      point.x = ((d < 630 && s == -1) || (d <= 360 && !t->Moving())) ? p.x : leadX;
      // Past the line he aims ahead of the runner by half the distance across: 600 across gives
      // 300 ahead. More than 900 behind the line he goes to the runner's depth, and in between he
      // keeps his own depth and only shifts sideways.
      if (tPast > 0)
        point.y = AheadOfTarget(*t, d / 2);
      else if (tPast < -900)
        point.y = t->y;
      else
        point.y = p.y;
    }
    ArriveFacingForward(p, point);
    return;
  }
  // From behind or nearly level, the lead is the distance across for kind 1 and half as much again
  // for kind 2: 400 across gives 400 or 600.
  p.GoTo({leadX, AheadOfTarget(*t, m == 1 ? d : d + d / 2)});
}

void Contain(PLAYER& p, PLAYER* t) {
  GameDriver& g = p.game();
  if (!t) {
    Pursue(p, 1, nullptr);
    return;
  }
  const int across = std::abs(t->x - p.x);
  const bool toward = AcrossSign(p, *t) == -1 && t->velocityX != 0;
  // He mirrors the man across the field at his own depth, but holds still when the man approaches
  // within 630 or stands within 360.
  const FieldPoint point = ((toward && across < 630) || (!t->Moving() && across <= 360)) ? p.Position()
                                                                                        : FieldPoint{t->x, p.y};
  p.ChooseAnimation();
  // Once the carrier draws him more than 360 wide of the snap spot, containment is over and the
  // job changes for good.
  if (t == g.ball.carrier && std::abs(point.x - g.situation.ballX) > 360) {
    p.job = kJobPursue;
    p.pursuitKind = 1;
    Pursue(p, 1, t);
    return;
  }
  ArriveFacingForward(p, point);
}

// ---- reading the offence ---------------------------------------------------------------

bool ReadsRun(DPLAYER& p) {
  // The switch from reading to chasing that most of the jobs here share. On true the job is
  // already Pursue and has run for this tick, so the caller must return at once.
  GameDriver& g = p.game();
  PLAYER* c = g.ball.carrier;
  bool run = false;
  if (c && std::abs(c->x - g.situation.ballX) > 360 && Dist(p, c->Position()) <= 899) run = true;
  if (!run) {
    // One offensive player coded 16 to 18 more than 270 past the line starts the reading. After
    // that the count alone keeps it going, even if that man comes back.
    bool look = p.readCount > 0;
    if (!look)
      for (PLAYER* o : g.sides[g.situation.offence].players)
        if (o && o->positionCode >= 16 && o->positionCode <= 18 && o->YardsPastLine() > 270) look = true;
    if (look) {
      // The rating needed falls with each look. Intelligence 70 fails at 90, 82 and 74 and
      // recognises the run on the fourth look, at 66; the seventh look succeeds for anyone.
      static const int kNeeds[6] = {90, 82, 74, 66, 58, 50};
      const int count = p.readCount;
      if (p.readCount < 255) ++p.readCount;
      if (count >= 6 || p.ratings[kIntelligence] >= kNeeds[count]) {
        p.readCount = 0;
        run = true;
      }
    }
  }
  if (!run) {
    // Without a recognised run he stays in his job while a pass is still expected. After that his
    // reaction timer must run out, though a carrier steered by a person is chased without the
    // wait.
    if (g.lineUp.events.passWatch) return false;
    const bool carrierSteered = c && c->fieldTeam && c->fieldTeam->controlled == c;
    if (!p.defenceTimer.Expired() && !carrierSteered) return false;
  }
  p.job = kJobPursue;
  Pursue(p, p.pursuitKind, g.ball.carrier);
  return true;
}

void DefenceReactionStep(GameDriver& g) {
  const FieldPoint poi = PointOfInterest(g);
  for (PLAYER* q : g.sides[g.situation.defence].players) {
    DPLAYER* d = AsDefender(q);
    if (!d) continue;
    const int i = d->ratings[kIntelligence];
    const int yards = std::min(Dist(*d, poi) / kYard, 10);
    // The delay is the smaller of his distance in yards, capped at 10, and his shortfall in
    // intelligence: 95 at 8 yards gives 5, 70 at 8 yards gives 8. From 99 up it is 2 at any
    // distance.
    d->defenceTimer.Start((uint16_t)(i >= 99 ? 2 : std::max(0, std::min(100 - i, yards))));
  }
}

void ReadLine(DPLAYER& p) {
  GameDriver& g = p.game();
  // Counting down before the test means a delay of 2, as a handoff fake sets it, misleads him for
  // one call.
  if (p.readDelay > 0) --p.readDelay;
  if (p.decided) {
    if (p.job == kJobPursue) {
      PLAYER* fooledBy = g.lineUp.lastHandoffTarget;
      // While fooled he chases the last handoff target, who may not have the ball.
      Pursue(p, p.pursuitKind, p.readDelay > 0 && fooledBy ? fooledBy : g.ball.carrier);
    } else {
      Rush(p);
    }
    return;
  }
  if (OffenceCalledPass(g)) {
    p.job = SimulationRandom.Random(2) ? kJobPassRush2 : kJobPassRush;
  } else {
    p.job = kJobPursue;
    p.pursuitKind = 2;
  }
  // The read happens once. The command is never stepped past here, so later calls run the chosen
  // job through the branch above.
  p.decided = 1;
  p.ChooseAnimation();
}

void ReadCoverage(DPLAYER& p) {
  GameDriver& g = p.game();
  if (p.readDelay > 0) --p.readDelay;
  if (p.decided) {
    if (p.job == kJobRunDefence)
      RunDefence(p);
    else if (p.job == kJobZoneCoverage)
      ZoneCoverage(p);
    else
      p.logic.Next();
    return;
  }
  // The first call only marks him as reading and the decision falls on the next. That matters
  // because the count below includes only teammates whose cursors stand on this same command.
  if (p.job != kJobReadOffence) {
    p.job = kJobReadOffence;
    return;
  }
  if (OffenceCalledPass(g)) {
    const int band = DepthBand(std::abs(p.YardsPastLine()));
    int n = 0, k = 0;
    for (PLAYER* q : p.fieldTeam->players) {
      if (!q || (q->positionCode != 512 && q->positionCode != 1024 && q->positionCode != 1025)) continue;
      const uint8_t* c = q->logic.Current();
      // Each depth band is shared out separately, so a deep defender does not narrow the zones of
      // the short ones.
      if (!c || LogicCursor::Code(c) != kCmdReadCoverage || DepthBand(std::abs(q->YardsPastLine())) != band) continue;
      ++n;
      if (q->x < p.x) ++k;
    }
    n = std::max(n, 1);
    static const int kHeight[3] = {450, 900, 1350};
    static const int kOffset[3] = {450, 720, 1350};
    // The defenders of a band split 4800 units of width from left to right. With three of them and
    // one to his left, the width is 1600 and his zone runs from -800 to 800.
    const int w = 4800 / n;
    const int offset = (p.sideFlags & kSideAttacksMinusY) ? -kOffset[band] : kOffset[band];
    p.job = kJobZoneCoverage;
    p.zoneX = Clamp16(k * w - 2400);
    p.zoneWidth = (int16_t)w;
    p.zoneY = Clamp16(g.situation.ballSpot - offset);
    p.zoneHeight = (int16_t)kHeight[band];
  } else {
    p.job = kJobRunDefence;
    const int bx = g.situation.ballX;
    const bool inBox = p.x < bx ? p.x >= g.lineUp.boxLeft : p.x <= g.lineUp.boxRight;
    p.pursuitKind = inBox && p.YardsPastLine() < 5 ? 1 : 2;
  }
  p.decided = 1;
  p.ChooseAnimation();
}

// ---- the jobs --------------------------------------------------------------------------

void RunDefence(DPLAYER& p) {
  if (ReadsRun(p)) return;
  GameDriver& g = p.game();
  PLAYER* c = g.ball.carrier;
  // While the carrier is still more than a yard in front of him he plays his gap: kind 2 contains,
  // kind 1 fills at the line and kind 0 pushes 360 beyond it. Each keeps his own x until he
  // arrives, then pursues.
  if (c && p.AheadOf(*c) > kYard) {
    if (p.pursuitKind == 2) {
      Contain(p, c);
      return;
    }
    const int16_t y = p.pursuitKind == 0 ? Clamp16(g.situation.ballSpot + 360 * p.ForwardSign()) : g.situation.ballSpot;
    if (!p.GoTo({p.x, y})) {
      p.ChooseAnimation();
      return;
    }
  }
  p.job = kJobPursue;
  Pursue(p, p.pursuitKind, c);
}

void Rush(DPLAYER& p) {
  if (ReadsRun(p)) return;
  GameDriver& g = p.game();
  // After biting on a fake he rushes the faked spot until the delay runs out.
  if (p.decided && p.readDelay > 0) {
    if (p.GoTo({g.ball.fakeX, g.ball.fakeY})) p.Brake();
  } else if (g.ball.carrier) {
    p.GoToward(g.ball.carrier);
  } else if (p.GoTo(PointOfInterest(g))) {
    p.Brake();
  }
  p.ChooseAnimation();
}

FieldPoint ManCoverPoint(const DPLAYER& p, int k, bool* farOut) {
  // The caller must have checked that a man is assigned.
  const GameDriver& g = p.game();
  const PLAYER& m = *p.manAssignment;
  // Against a receiver still behind the line and over 450 away he only matches the position across
  // and keeps his own depth.
  const bool far = Dist(p, m.Position()) > 450 && m.YardsPastLine() < 0 && p.YardsPastLine() >= -449;
  const int toGoal = -p.ForwardSign();
  int px = m.x, py = m.y;
  if (!far) {
    // Close to the goal the tightest cushion is forced whatever the coverage kind.
    if (m.DistanceToOwnGoal(p.team) < 630) k = 0;
    const bool same = AbsDelta(m.heading, p.heading) <= 32;
    const int side = same ? 180 : 90;
    // Kinds 0 and 1 shade toward the snap spot: by 180 when both men head the same way, otherwise
    // by 90. Kind 2 stays straight behind the receiver with the largest cushion, 450.
    if (k <= 1) px += p.x < g.situation.ballX ? side : -side;
    py += toGoal * (k == 0 ? 90 : k == 1 ? 270 : 450);
  }
  if (m.Moving()) {
    const int half = p.topSpeed / 2;
    // The receiver's movement is projected over the time needed to reach the point at half top
    // speed. At distance 900 and top speed 100 that is 18 ticks of his velocity. A half speed of
    // zero skips the lead and avoids the division.
    const int t = half > 0 ? TsHypot(px - p.x, py - p.y) / half : 0;
    if (t > 0) {
      px += m.velocityX * t;
      py += m.velocityY * t;
    }
  }
  if (far) py = p.y;
  *farOut = far;
  return {Clamp16(px), Clamp16(py)};
}

void ManCover(DPLAYER& p, int k) {
  bool far = false;
  const FieldPoint point = ManCoverPoint(p, k, &far);
  if (p.GoTo(point)) {
    // In close coverage he keeps his momentum and only turns; at a distance he stops and watches
    // the receiver.
    if (!far) {
      p.TurnToward(HeadingTo(p.Position(), point));
    } else {
      p.Brake();
      p.TurnToward(HeadingTo(p.Position(), p.manAssignment->Position()));
    }
  }
  p.ChooseAnimation();
}

namespace {

bool ToBallInAir(DPLAYER& p, int job) {
  if (!IsPassLoose(p.game())) return false;
  // The job is saved so that BallInAir can give it back when the throw is over without a run to
  // chase.
  p.savedJob = job;
  p.job = kJobBallInAir;
  BallInAir(p);
  return true;
}

}  // namespace

void ManCoverage(DPLAYER& p) {
  // The ball in the air is tested first, so a defender plays the throw before reading for a run.
  if (ToBallInAir(p, kJobManCoverage) || ReadsRun(p)) return;
  if (p.manAssignment) {
    ManCover(p, p.coverageKind);
    return;
  }
  p.job = kJobPursue;
  Pursue(p, p.pursuitKind, p.game().ball.carrier);
}

void BumpAndRun(DPLAYER& p) {
  if (ReadsRun(p)) return;
  PLAYER* m = p.manAssignment;
  // The bump lasts while the receiver is less than 450 past the line and still in front. Once
  // beaten, he plays ordinary man coverage from the next tick.
  if (m && m->YardsPastLine() < 450 && p.AheadOf(*m) > 0) {
    p.GoToward(m);
    p.ChooseAnimation();
    return;
  }
  p.job = kJobManCoverage;
}

void ZoneCoverage(DPLAYER& p) {
  if (ToBallInAir(p, kJobZoneCoverage) || ReadsRun(p)) return;
  // A zone defender who was also given a receiver covers him with the middle cushion instead of
  // guarding the area.
  if (p.manAssignment) {
    ManCover(p, 1);
    return;
  }
  ArriveFacingForward(p, {Clamp16(p.zoneX + p.zoneWidth / 2), Clamp16(p.zoneY + p.zoneHeight / 2)});
  p.ChooseAnimation();
}

void BallInAir(DPLAYER& p) {
  GameDriver& g = p.game();
  if (g.ball.holdState == kHoldFlying && !g.ball.carrier) {
    if (g.ball.TicksToGo() <= 5) {
      static const int kChance[3] = {75, 45, 20};
      // Looser coverage gives a poorer chance. Kind 0 with agility 80 has 75 + 8 = 83 in 100, kind
      // 2 only 28. The roll is repeated on each of the last ticks until he lunges.
      const int chance = kChance[std::clamp<int>(p.coverageKind, 0, 2)] + p.ratings[kAgility] / 10;
      ReachForBall(p, (int)SimulationRandom.Random(100) < chance);
      // The lunge must not be overwritten by the running animation chosen below.
      if (p.anim.sequence == 54) return;
    }
    if (p.GoTo({g.ball.landX, g.ball.landY}) && p.Brake() && !Lunging(p)) FaceBall(p);
    p.ChooseAnimation();
    return;
  }
  // The throw has ended, so he either chases or returns to the coverage he left.
  if (!ReadsRun(p)) p.job = p.savedJob;
  p.ChooseAnimation();
}

void KeyOnStep(DPLAYER& p) {
  if (ReadsRun(p)) return;
  GameDriver& g = p.game();
  PLAYER* key = p.manAssignment;
  PLAYER* c = g.ball.carrier;
  // With no key, or the ball within 450 of him, he leaves the key and goes straight for the
  // carrier.
  if (!key || (c && Dist(p, c->Position()) < 450)) {
    p.job = kJobPursue;
    p.pursuitKind = 0;
    Pursue(p, 0, c);
    return;
  }
  if (key->YardsPastLine() < 0) {
    Contain(p, key);
    return;
  }
  // A key man who reaches the line has become a receiver, so the defender covers him from this
  // tick on.
  p.job = kJobManCoverage;
  ManCoverage(p);
}

// ---- assignments before the snap -------------------------------------------------------

void MarkEligibles(GameDriver& g) {
  PLAYER* left = nullptr;
  PLAYER* right = nullptr;
  for (PLAYER* o : g.sides[g.situation.offence].players) {
    if (!o) continue;
    auto* op = static_cast<OPLAYER*>(o);
    op->offenceFlags2 &= (uint8_t)~kOff2Eligible;
    // Players off the line are eligible by position alone. On the line only the two ends can be,
    // so they are collected here and judged after the loop.
    if (!NearLine(g, o->y)) {
      if (o->Skill()) op->offenceFlags2 |= kOff2Eligible;
      continue;
    }
    if (!left || o->x < left->x) left = o;
    if (!right || o->x > right->x) right = o;
  }
  for (PLAYER* end : {left, right})
    if (end && end->Skill()) static_cast<OPLAYER*>(end)->offenceFlags2 |= kOff2Eligible;
}

void MarkPatternRunners(GameDriver& g) {
  // Look for pass and the built-in lists' route legs mark a pattern.
  static constexpr uint8_t kPattern[] = {36, 100, 101};
  for (PLAYER* o : g.sides[g.situation.offence].players) {
    if (!o) continue;
    o->sideFlags &= (uint8_t)~kSideRunsPattern;
    // Eligibility must be marked first; MarkEligibles has to run before this.
    if (!(static_cast<OPLAYER*>(o)->offenceFlags2 & kOff2Eligible) || !o->logic.Attached()) continue;
    if (o->logic.FindCommand(kPattern, 3)) o->sideFlags |= kSideRunsPattern;
  }
}

namespace {

struct Matching {
  PLAYER* receivers[kOnField] = {};
  int nr = 0;
  DPLAYER* defenders[kOnField] = {};
  int nd = 0;
  // Kept by place in the offence and not in the receiver list, because that list is rebuilt
  // between passes and these marks must survive.
  bool taken[kOnField] = {};       // receivers, by their index in the offence
  int manCount[kOnField] = {};     // man defenders on each receiver
  int16_t manArgument[kOnField] = {};  // by the defender's index in C; -1 none
  bool done[kOnField] = {};        // defenders of C
  int16_t lineLeft = 0, lineRight = 0;
};

int OffenceIndex(const GameDriver& g, const PLAYER* o) {
  const FieldTeam& off = g.sides[g.situation.offence];
  for (int i = 0; i < kOnField; ++i)
    if (off.players[i] == o) return i;
  return -1;
}

// The defender's coverage commands: true when he covers. manArgument gets
// a man-to-man "Pass defense" argument.
bool CoverageCommands(DPLAYER& d, int16_t* manArgument) {
  *manArgument = -1;
  LogicPosition saved;
  // The scan walks the real cursor over both chains, so the position is saved and put back;
  // otherwise his commands would start in the wrong place.
  d.logic.Save(&saved);
  bool covers = false;
  if (d.logic.Attached()) {
    // Chain 0 goes first, because commands in chain 1 may cancel the line-up flag it sets.
    d.logic.OpenChain(0);
    for (const uint8_t* c = d.logic.Current(); c; c = d.logic.Next())
      if (LogicCursor::Code(c) == kCmdLineUpOnMan) {
        d.defenceFlags |= kDefLinesUpOnMan | kDefCoverage;
        covers = true;
      }
    d.logic.OpenChain(1);
    for (const uint8_t* c = d.logic.Current(); c; c = d.logic.Next()) {
      const int arg = LogicCursor::ArgCount(c) > 0 ? LogicCursor::Arg(c, 0) : 0;
      if (LogicCursor::Code(c) == kCmdKeyOn) {
        d.defenceFlags |= kDefCoverage | kDefKeysOn;
        d.defenceFlags &= (uint8_t)~(kDefZone | kDefLinesUpOnMan);
        d.keyOnKind = (int16_t)arg;
        covers = true;
      } else if (LogicCursor::Code(c) == kLogicPassDefence) {
        d.defenceFlags |= kDefCoverage;
        if (arg == 1) {
          // A zone sets flags but does not count as covering by itself. Such a defender joins the
          // matching only if another command, such as lining up on a man, brought him in.
          d.defenceFlags |= kDefZone;
          d.defenceFlags &= (uint8_t)~kDefLinesUpOnMan;
        } else {
          *manArgument = (int16_t)arg;
          covers = true;
        }
      }
    }
    d.logic.Restore(saved);
  }
  return covers;
}

void Take(Matching& m, const GameDriver& g, int di, PLAYER* r, bool asMan) {
  m.defenders[di]->manAssignment = r;
  m.done[di] = true;
  const int oi = OffenceIndex(g, r);
  if (oi >= 0) {
    m.taken[oi] = true;
    // Only man assignments raise the count that ChooseManTarget limits; key men and line-up
    // matches leave it alone.
    if (asMan) ++m.manCount[oi];
  }
}

bool Taken(const Matching& m, const GameDriver& g, const PLAYER* r) {
  const int oi = OffenceIndex(g, r);
  return oi >= 0 && m.taken[oi];
}

// The untaken receiver nearest in x that fits.
template <typename Fits>
PLAYER* NearestUntaken(const Matching& m, const GameDriver& g, const PLAYER& d, Fits fits) {
  PLAYER* best = nullptr;
  for (int i = 0; i < m.nr; ++i) {
    PLAYER* r = m.receivers[i];
    if (Taken(m, g, r) || !fits(*r)) continue;
    if (!best || std::abs(r->x - d.x) < std::abs(best->x - d.x)) best = r;
  }
  return best;
}

bool OnSide(const Matching& m, const PLAYER& r, int side) {
  // With no lineman found the limits stay crossed at 32767 and -32768, and every receiver counts
  // as outside.
  const bool outside = r.x < m.lineLeft || r.x > m.lineRight;
  return side == 2 || (side == 1 && outside) || (side == 0 && !outside);
}

// The receiver of a side at a rank by a rating, among those covered by at
// most maxCover man defenders (any number for -1).
PLAYER* ChooseManTarget(Matching& m, const GameDriver& g, int side, int rating, int rank, int maxCover) {
  PLAYER* list[kOnField];
  int n = 0;
  for (int i = 0; i < m.nr; ++i) {
    PLAYER* r = m.receivers[i];
    if (!OnSide(m, *r, side)) continue;
    const int oi = OffenceIndex(g, r);
    if (maxCover >= 0 && oi >= 0 && m.manCount[oi] > maxCover) continue;
    list[n++] = r;
  }
  // A stable insertion sort, largest rating first, so ties keep R's order.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && list[j]->ratings[rating] > list[j - 1]->ratings[rating]; --j) std::swap(list[j], list[j - 1]);
  // A rank beyond the list gives nobody, leaving the defender to a later pass.
  return rank < n ? list[rank] : nullptr;
}

void BuildReceivers(Matching& m, GameDriver& g, bool untakenOnly) {
  m.nr = 0;
  for (PLAYER* o : g.sides[g.situation.offence].players) {
    if (!o || !(static_cast<OPLAYER*>(o)->offenceFlags2 & kOff2Eligible)) continue;
    if (untakenOnly && Taken(m, g, o)) continue;
    // Code 128 sorts ahead of 129 and both ahead of the rest as long as top speeds stay below
    // 1000; within a group the faster comes first.
    o->sortKey = Clamp16(o->topSpeed + (o->positionCode == 128 ? 2001 : o->positionCode == 129 ? 1001 : 1));
    m.receivers[m.nr++] = o;
  }
  SortByKeyDescending(m.receivers, m.nr);
}

}  // namespace

// Defenders are served in passes: those lined up on a man or in a zone, then key men, then the
// rest by mode. Each pass skips men already done, so the order decides who gets the first choice.
void AssignManToMan(GameDriver& g, int mode) {
  MarkEligibles(g);
  FieldTeam& def = g.sides[g.situation.defence];
  bool any = false;
  for (PLAYER* q : def.players) any = any || q;
  if (!any) return;

  Matching m;
  m.lineLeft = 32767;
  m.lineRight = -32768;
  // The ends of the line are its linemen's; a receiver split wide is
  // outside them.
  for (PLAYER* o : g.sides[g.situation.offence].players)
    if (o && NearLine(g, o->y) && !o->Skill()) {
      m.lineLeft = std::min(m.lineLeft, o->x);
      m.lineRight = std::max(m.lineRight, o->x);
    }
  BuildReceivers(m, g, false);

  int16_t args[kOnField];
  int na = 0;
  PLAYER* covering[kOnField];
  for (PLAYER* q : def.players) {
    DPLAYER* d = AsDefender(q);
    if (!d) continue;
    // Old pairs and flags are cleared even for defenders who turn out not to cover, so nothing is
    // left from the last play.
    d->manAssignment = nullptr;
    d->defenceFlags &= (uint8_t)~(kDefCoverage | kDefKeysOn | kDefZone | kDefLinesUpOnMan);
    int16_t arg;
    if (!CoverageCommands(*d, &arg)) continue;
    d->sortKey = Clamp16(d->topSpeed + 1);
    covering[na] = d;
    args[na++] = arg;
  }
  // Sort the defenders with their arguments kept beside them.
  {
    int order[kOnField];
    for (int i = 0; i < na; ++i) order[i] = i;
    // Indices are sorted instead of the players, so each argument can follow its defender. The
    // stable sort keeps equal speeds in line-up order.
    std::stable_sort(order, order + na, [&](int a, int b) { return covering[a]->sortKey > covering[b]->sortKey; });
    for (int i = 0; i < na; ++i) {
      m.defenders[i] = static_cast<DPLAYER*>(covering[order[i]]);
      m.manArgument[i] = args[order[i]];
    }
    m.nd = na;
  }
  if (m.nr == 0 || m.nd == 0) return;

  // On a man or in a zone: the nearest receiver across, within 900.
  for (int i = 0; i < m.nd; ++i) {
    DPLAYER& d = *m.defenders[i];
    if (!(d.defenceFlags & (kDefLinesUpOnMan | kDefZone))) continue;
    PLAYER* r = NearestUntaken(m, g, d, [&](const PLAYER& o) { return std::abs(o.x - d.x) < 900; });
    if (r) Take(m, g, i, r, false);
  }
  // Key men.
  BuildReceivers(m, g, true);
  for (int i = 0; i < m.nd; ++i) {
    DPLAYER& d = *m.defenders[i];
    if (!(d.defenceFlags & kDefKeysOn) || m.done[i]) continue;
    PLAYER* r = nullptr;
    if (d.keyOnKind == 3) {
      // The snap taker and the leading gainer are taken even when another defender has them. If
      // neither is found, the nearest untaken receiver will do.
      r = g.lineUp.snapTaker;
    } else if (d.keyOnKind == 4) {
      const int slot = g.rosters[g.situation.offence].LeadingGainerIndex();
      for (PLAYER* o : g.sides[g.situation.offence].players)
        if (o && slot >= 0 && o->formationSlot == slot) r = o;
    }
    if (!r) {
      const int kind = d.keyOnKind;
      r = NearestUntaken(m, g, d, [kind](const PLAYER& o) {
        const uint32_t c = o.positionCode;
        if (kind == 1) return c == 128 || c == 129 || c == 1024 || c == 1025;
        if (kind == 2) return c == 64 || c == 65 || c == 66 || c == 512;
        return true;
      });
    }
    if (r) Take(m, g, i, r, false);
  }

  if (mode == 1) {
    PLAYER* rec[kOnField];
    int nr = 0, uses[kOnField] = {};
    for (int i = 0; i < m.nr; ++i)
      if (!Taken(m, g, m.receivers[i])) {
        rec[nr] = m.receivers[i];
        // Receivers run from highest x to lowest; adding 5000 keeps the keys positive for men left
        // of the ball.
        rec[nr]->sortKey = Clamp16(rec[nr]->x - g.situation.ballX + 5000);
        ++nr;
      }
    SortByKeyDescending(rec, nr);
    PLAYER* free[kOnField];
    int nf = 0, index[kOnField];
    for (int i = 0; i < m.nd; ++i)
      if (!m.done[i]) {
        m.defenders[i]->sortKey = Clamp16(std::abs(m.defenders[i]->x - g.situation.ballX) + 1);
        free[nf] = m.defenders[i];
        index[nf++] = i;
      }
    {
      int order[kOnField];
      for (int i = 0; i < nf; ++i) order[i] = i;
      std::stable_sort(order, order + nf, [&](int a, int b) { return free[a]->sortKey > free[b]->sortKey; });
      // The first round uses each receiver once and the second allows one more. Three receivers
      // and five defenders give three single pairs and two doubles; from the seventh defender on
      // nobody is assigned.
      for (int pass = 0; pass < 2 && nr > 0; ++pass)
        for (int oi = 0; oi < nf; ++oi) {
          const int di = index[order[oi]];
          if (m.done[di]) continue;
          // Defenders come widest first, and each takes the outermost receiver still open on his
          // own side, working inward.
          const bool fromRight = m.defenders[di]->x >= 0;
          for (int j = 0; j < nr; ++j) {
            const int r = fromRight ? j : nr - 1 - j;
            if (uses[r] > pass) continue;
            ++uses[r];
            Take(m, g, di, rec[r], false);
            break;
          }
        }
    }
    return;
  }

  // Mode 0: the man defenders by side, outside first.
  for (int side : {1, 0})
    for (int i = 0; i < m.nd; ++i) {
      const int a = m.manArgument[i];
      // The argument packs the rank in bits 0 to 2, the rating in 3 to 5 and the side in 6 and 7.
      // For 74 that is side 1, rating 1 and rank 2: the third strongest receiver outside the line.
      if (m.done[i] || a < 0 || ((a >> 6) & 3) != side) continue;
      PLAYER* r = ChooseManTarget(m, g, side, RatingOfArgument(a >> 3), a & 7, -1);
      if (r) Take(m, g, i, r, true);
    }
  int rating = kSpeed;
  for (;;) {
    int best = -1;
    for (int i = 0; i < m.nd; ++i) {
      const int a = m.manArgument[i];
      if (m.done[i] || a < 0 || ((a >> 6) & 3) != 2) continue;
      // The rating carries over between rounds: the first defender is picked by speed, each later
      // one by the rating the previous defender's argument named.
      if (best < 0 || m.defenders[i]->ratings[rating] > m.defenders[best]->ratings[rating]) best = i;
    }
    if (best < 0) break;
    rating = RatingOfArgument(m.manArgument[best] >> 3);
    PLAYER* r = nullptr;
    // Receivers without a man defender are tried first, then those with one, and so on. The check
    // ends the game instead of letting an empty list loop forever.
    for (int cover = 0; !r; ++cover) {
      SIM_CHECK(kManModule, cover <= 12);
      r = ChooseManTarget(m, g, 2, rating, 0, cover);
    }
    Take(m, g, best, r, true);
  }
  int next = 0;
  for (int i = 0; i < m.nd; ++i)
    if (!m.done[i] && next < m.nr) Take(m, g, i, m.receivers[next++], false);
}

void AlignDefenders(GameDriver& g) {
  const int line = g.situation.ballSpot;
  for (PLAYER* q : g.sides[g.situation.defence].players) {
    DPLAYER* d = AsDefender(q);
    if (!d || !(d->defenceFlags & kDefCoverage)) continue;
    const bool manDefender = !(d->defenceFlags & (kDefZone | kDefKeysOn | kDefLinesUpOnMan));
    if (PLAYER* m = d->manAssignment) {
      // Only x changes, so the depth from the play design is kept. A receiver inside the box draws
      // over only the plain man defenders.
      if (NearLine(g, m->y) || m->OutsideTackleBox() || manDefender) d->x = m->x;
      continue;
    }
    if ((d->defenceFlags & (kDefLinesUpOnMan | kDefZone)) || !d->OutsideTackleBox()) continue;
    const int depth = std::abs(d->y - line);
    // Unassigned men too far out are pulled in to the box edge plus their own depth: with the edge
    // at 400 and 300 off the line, x becomes 700.
    d->x = d->x < g.situation.ballX ? Clamp16(g.lineUp.boxLeft - depth) : Clamp16(g.lineUp.boxRight + depth);
  }
}

void InstallCoverage(GameDriver& g) {
  PlayerRoutines& r = g.routines;
  // This one takes any player, since Run in carrier.cpp also gives the pursuit job to an offensive
  // man who has lost the ball. The other jobs cast to a defender and must be given to nobody else.
  r.jobs[kJobPursue] = [](PLAYER& p) { Pursue(p, p.pursuitKind, p.game().ball.carrier); };
  r.jobs[kJobRunDefence] = [](PLAYER& p) { RunDefence(static_cast<DPLAYER&>(p)); };
  for (int job : {kJobBlitz, kJobPassRush, kJobPassRush2})
    r.jobs[job] = [](PLAYER& p) { Rush(static_cast<DPLAYER&>(p)); };
  r.jobs[kJobManCoverage] = [](PLAYER& p) { ManCoverage(static_cast<DPLAYER&>(p)); };
  r.jobs[kJobZoneCoverage] = [](PLAYER& p) { ZoneCoverage(static_cast<DPLAYER&>(p)); };
  r.jobs[kJobBumpCoverage] = [](PLAYER& p) { BumpAndRun(static_cast<DPLAYER&>(p)); };
  r.jobs[kJobBallInAir] = [](PLAYER& p) { BallInAir(static_cast<DPLAYER&>(p)); };
  r.jobs[kJobKeyOn] = [](PLAYER& p) { KeyOnStep(static_cast<DPLAYER&>(p)); };
  r.defensiveCommands = [](DPLAYER& p) { ReadCommands(p); };
  r.defenceCommand = [](DPLAYER& p) { return DefensiveCommand(p); };
  r.defenceReactionStep = [&g] { DefenceReactionStep(g); };
  r.coverageStart = [&g] {
    // The alignment reads the pairs and flags made here, so the order must not change.
    AssignManToMan(g, 0);
    AlignDefenders(g);
  };
  r.coverageBookkeeping = [&g] {
    MarkEligibles(g);
    MarkPatternRunners(g);
  };
}

}  // namespace sim
