/*
 * Puts a side's players on legal, separate spots before the snap and walks the offence along its
 * route commands after it. FixFormation works in a fixed order: it aligns the snap taker, measures
 * the spread, squeezes the width, compresses the depth and only then parts players who touch,
 * since the scaling can itself push men together. The route half reads each player's command
 * chain, moves him toward the current point and advances the chain when he gets there. Distances
 * are integers, and scales are fractions of 256.
 */
#include "formation.h"

#include <algorithm>
#include <cstdlib>

#include "checks.h"
#include "game_driver.h"
#include "movement.h"
#include "play_setup.h"

namespace sim {

namespace {

constexpr const char* kFixModule = "Fix";
constexpr int kSnapTakerDepth = 165;
constexpr int kWidest = 1950;
constexpr int kEndRoom = 5220;
constexpr int kDepthMargin = 141;

bool TouchesAnybody(PLAYER* const* list, int n, const PLAYER& p) {
  for (int i = 0; i < n; ++i)
    if (list[i] != &p && p.Touching(*list[i])) return true;
  return false;
}

}  // namespace

void PlaceAtFormationSpot(PLAYER& p) {
  GameDriver& g = p.game();
  const int16_t line = g.situation.ballSpot;
  // Only a snap taker already within 360 of the line is pulled to the fixed depth of 165; one
  // lined up deeper keeps his place.
  if (p.logic.Attached() && (p.logic.RecordRoles() & kRoleSnapTaker) && std::abs(p.y - line) < 360)
    p.y = (int16_t)(line - kSnapTakerDepth * g.situation.AttackSign());
  // The field x itself narrows by a tenth, not the distance from the ball.
  if (p.x > g.situation.ballX)
    p.x = (int16_t)(p.x - p.x / 10);
  else if (p.x < g.situation.ballX)
    p.x = (int16_t)(p.x + p.x / 10);
}

void FixFormation(GameDriver& g, int team) {
  FieldTeam& side = g.sides[team & 1];
  if (!side.onField) return;
  PLAYER* list[kOnField];
  int n = 0;
  for (PLAYER* p : side.players)
    if (p) list[n++] = p;
  if (n == 0) return;
  const int16_t ballX = g.situation.ballX, line = g.situation.ballSpot;
  PlaySetupState& s = g.lineUp;
  // Done before the spread is measured, so that the width found below includes his final x.
  if (s.playKind == kFieldScrimmage && s.snapTaker && s.snapper && s.snapTaker->team == team)
    s.snapTaker->x = s.snapper->x;

  int c = 0, d = 0;
  for (int i = 0; i < n; ++i) {
    c = std::max(c, std::abs(list[i]->x - ballX));
    d = std::max(d, std::abs(list[i]->y - line));
  }
  if (c > kWidest)
    for (int i = 0; i < n; ++i) {
      PLAYER& p = *list[i];
      // 499200 is 1950 * 256, so the widest man lands on 1950 or just inside: with c = 2400 the
      // scale is 208 and 2400 becomes 1950. Men within 900 of the ball keep their spots.
      if (std::abs(p.x - ballX) > 900) p.x = (int16_t)(ballX + (p.x - ballX) * (499200 / c) / 256);
    }

  const bool attacksPlusY = g.situation.Team(team).direction != 0;
  const bool towardEndLine = (!attacksPlusY && line > 0) || (attacksPlusY && line < 0);
  const int room = kEndRoom - std::abs(line);
  // Needed only when the side's own backfield lies toward the near end line and its deepest man
  // would not fit. Requiring d above the margin also keeps the divisor below positive.
  if (towardEndLine && room < d && d > kDepthMargin) {
    const int back = attacksPlusY ? -kDepthMargin : kDepthMargin;  // toward his own goal
    // Depth is scaled about a point 141 behind the line, so the deepest man, d - 141 beyond it,
    // comes to room - 141 beyond it, which is the end line.
    const int scale = (room - kDepthMargin) * 256 / (d - kDepthMargin);
    for (int i = 0; i < n; ++i) {
      PLAYER& p = *list[i];
      // The punter keeps his depth as far as the field allows, though he still counts in d and so
      // affects how hard the others are compressed.
      if (s.puntPlay && &p == s.snapTaker) {
        p.y = std::clamp<int16_t>(p.y, -kEndRoom, kEndRoom);
        continue;
      }
      p.y = (int16_t)(line + back + (p.y - back - line) * scale / 256);
    }
  }

  // Overlaps within the side, widest first; the narrowest stays where he
  // is.
  for (int i = 0; i < n; ++i) list[i]->sortKey = (int16_t)std::abs(list[i]->x - ballX);
  SortByKeyDescending(list, n);
  // The list is sorted widest first and walked from its far end, so inner men settle before the
  // wider ones step outward past them. With eleven players index 10 is skipped and never moves;
  // with fewer, the narrowest is handled too.
  for (int i = std::min(n, 10) - 1; i >= 0; --i) {
    PLAYER& p = *list[i];
    const int across = p.x >= ballX ? 1 : -1;
    int along = attacksPlusY ? -1 : 1;  // back toward his own goal
    int endLines = 0;
    // Steps of 30 go outward until the side limit, then along the limit toward his own goal. At an
    // end line the direction turns round once; the check, whose condition also does the counting,
    // fails on reaching an end line a second time.
    while (TouchesAnybody(list, n, p)) {
      p.x = (int16_t)(p.x + 30 * across);
      if (std::abs(p.x) > kWidest) {
        p.x = (int16_t)(across * kWidest);
        p.y = (int16_t)(p.y + 30 * along);
      }
      if (std::abs(p.y) > kEndRoom) {
        SIM_CHECK(kFixModule, ++endLines < 2);
        p.y = (int16_t)(p.y > 0 ? kEndRoom : -kEndRoom);
        along = -along;
      }
    }
  }
}

PLAYER* SecondScriptedPlayer(GameDriver& g) {
  int found = 0;
  for (PLAYER* p : g.sides[g.situation.offence].players)
    if (p && p->logic.Attached() && p->logic.Current() && ++found == 2) return p;
  return nullptr;
}

// With no chain still running the snap is allowed. A single running one allows it only if that
// player has the motion-outside flag, and two or more forbid it.
bool MotionAllowsSnap(GameDriver& g) {
  OPLAYER* only = nullptr;
  int count = 0;
  for (PLAYER* p : g.sides[g.situation.offence].players)
    if (p && p->logic.Attached() && p->logic.Current()) {
      ++count;
      only = static_cast<OPLAYER*>(p);
    }
  if (count == 0) return true;
  return count == 1 && (only->offenceFlags2 & kOff2MotionOutside) != 0;
}

namespace {

constexpr const char* kOplayerModule = "Oplayer";
constexpr uint8_t kCodeMoveTo = 2;
constexpr uint8_t kCodeBlockMoveTo = 46;
constexpr uint8_t kCodeLookForPass = 36;

// A route point reached: the next command, and a stop unless it goes on.
void NextLeg(OPLAYER& p, uint8_t code, bool brakeUnlessRoute) {
  const uint8_t* next = p.logic.Next();
  if (!brakeUnlessRoute) return;
  const uint8_t n = next ? LogicCursor::Code(next) : 0;
  if (n != code && n != kCodeLookForPass) p.Brake();
}

void RouteLeg(OPLAYER& p, uint8_t code) {
  const uint8_t* c = p.logic.Current();
  SIM_CHECK(kOplayerModule, c && LogicCursor::Code(c) == code);
  GameDriver& g = p.game();
  const PlaySetupState& s = g.lineUp;
  const FieldPoint point = p.BoxPoint(c);
  if (s.playKind == kFieldKick) {
    const bool kicked = g.play.ballState != kBallCarried;
    if (!kicked) {
      // The kicking team stays behind its kicker until he kicks.
      if (&p != s.kicker && s.kicker && p.AheadOf(*s.kicker) > -89) {
        p.Brake();
        return;
      }
      if (p.GoTo(point)) NextLeg(p, code, false);
      return;
    }
    if (p.GoTo(point)) {
      NextLeg(p, code, false);
      return;
    }
    // After the kick, a player within 900 of the point of interest on both axes drops all his
    // consecutive legs of this code, so the command that follows them takes over early.
    int16_t ix = 0, iy = 0;
    if (g.routines.pointOfInterest && g.routines.pointOfInterest(&ix, &iy) && std::abs(p.x - ix) <= 900 &&
        std::abs(p.y - iy) <= 900)
      while ((c = p.logic.Current()) && LogicCursor::Code(c) == code) p.logic.Next();
    return;
  }
  if (p.GoTo(point)) {
    NextLeg(p, code, true);
    return;
  }
  // The switch to blocking can come before the route point is reached, and it leaves the command
  // current in the chain.
  if (code == kCodeBlockMoveTo && p.nearestFree &&
      Distance(p.Position(), p.nearestFree->Position()) < 359) {
    p.job = kJobBlock;
  }
}

}  // namespace

void OffenceMoveTo(OPLAYER& p) { RouteLeg(p, kCodeMoveTo); }
void OffenceBlockMoveTo(OPLAYER& p) { RouteLeg(p, kCodeBlockMoveTo); }

}  // namespace sim
