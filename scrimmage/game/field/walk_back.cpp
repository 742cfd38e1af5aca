/*
 * Animates the players' return to their places, each steered to a spot of his own while a borrowed
 * free camera looks on. WalkBackStart must come first, as it keeps the camera settings that
 * WalkBackEnd puts back. The first WalkBackStep after it works out the spots and sets the players
 * walking without moving them; later ones move, draw and return false once nobody had to walk. All
 * share g_walk, so only one walk can run at a time.
 */
#include "scrimmage/game/field/walk_back.h"

#include <algorithm>
#include "win.h"

#include "scrimmage/game/field/field_frame.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/timers.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/movement.h"
#include "scrimmage/sim/snap.h"

const WalkBackPreset kWalkBackPresets[3] = {
    {32743, 0, 5200, 1025, 0, 600, true, -16019},
    {-16384, 0, 1900, 1700, -7000, 600, true, -3100},
    {32743, 0, 3400, 900, 0, 10200, false, -4200},
};
// Stored at a third of their size, since WalkBackStep triples them and 3 * 90 = 270 would not fit
// int8_t. Player 3 of the offence gets 165 across and 180 on top of the base depth of 1350.
const int8_t kOffenceAcross[11] = {0, 35, 45, 55, 45, 0, -35, -45, -55, -45, -35};
const int8_t kOffenceDepth[11] = {0, 0, 30, 60, 90, 90, 90, 65, 40, 15, 0};
const int16_t kDefenceAcross[11] = {0, 40, 70, 100, 130, 160, -40, -70, -100, -130, -160};

namespace {

constexpr int kWalkSequence = 34;
constexpr int kHuddleSequence = 17;
constexpr int kLineSequence = 21;

struct WalkBack {
  CameraRecord record;
  CameraRecord freeRecord;  // the preset takes the free camera's record
  CameraState state;
  int32_t mode = 0;
  bool first = true;
  FieldPoint spots[2][sim::kOnField] = {};
  // Who has reached his spot: he stays there, whatever the arrival test
  // reads once he has turned to the huddle.
  bool onSpot[2][sim::kOnField] = {};
  FieldPoint face[2] = {};
};
WalkBack g_walk;

}  // namespace

// Odd arguments are folded into range: team 2 reads team 0, player 11 reads player 10. Until the
// first step of a new walk the spots are still those of the walk before.
FieldPoint WalkBackSpot(int team, int player) { return g_walk.spots[team & 1][std::clamp(player, 0, 10)]; }

bool WalkBackStart(sim::GameDriver& g, int preset) {
  if (preset < 0 || preset > 2) preset = PresentationRandom.Random(3);
  g.play.ballInAirView = false;  // the play's second flag byte, bit 7
  GetCameraSettings(&g_walk.record, &g_walk.state, &g_walk.mode);
  // Must be copied before SetCameraSettings below puts the preset into the free camera's record.
  g_walk.freeRecord = TheFieldCamera().settings.records[kCameraFree];
  const WalkBackPreset& p = kWalkBackPresets[preset];
  CameraRecord r;
  r.heading = p.heading, r.distance = p.distance, r.height = p.height, r.focal = p.focal;
  CameraState s;
  s.freeX = p.freeX;
  s.pitch = p.pitch;
  if (p.fromLine) {
    const bool flag0 = g.situation.Team(g.situation.offence).direction == 0;
    // The offset is mirrored with the offence's direction. With the ball at 1000 and a freeY of
    // -7000, direction 0 gives -6000 and the other gives 8000.
    s.freeY = g.situation.ballSpot + (flag0 ? p.freeY : -p.freeY);
  } else {
    s.freeY = p.freeY;
  }
  SetCameraSettings(r, s, kCameraFree);
  g_walk.first = true;
  return true;
}

bool WalkBackStep(sim::GameDriver& g) {
  UpdateCamera();
  const int16_t line = g.situation.ballSpot;
  if (g_walk.first) {
    g_walk.first = false;
    for (int team = 0; team < 2; ++team) {
      const bool offence = team == g.situation.offence;
      const int32_t a = offence ? 1350 : 60;
      const bool flag0 = g.situation.Team(team).direction == 0;
      sim::PLAYER* players[sim::kOnField] = {};
      sim::GetTeamPlayers(g, team, players);
      for (int j = 0; j < sim::kOnField; ++j) {
        FieldPoint spot;
        if (offence) {
          const int32_t d = 3 * kOffenceDepth[j] + a;
          // Clamped before the cast: 32000 + 1620 = 33620 would otherwise wrap to a negative
          // int16_t and send the player to the far end.
          spot = {(int16_t)(3 * kOffenceAcross[j]), (int16_t)std::clamp<int32_t>(flag0 ? line + d : line - d, -32768, 32767)};
        } else {
          spot = {(int16_t)(3 * kDefenceAcross[j]), (int16_t)(flag0 ? line + a : line - a)};
        }
        spot = sim::ClampToSurround(spot);
        g_walk.spots[team][j] = spot;
        sim::PLAYER* pl = players[j];
        if (!pl) continue;
        pl->anim.SetSequenceLoop(kWalkSequence);
        pl->stateFlags &= (uint8_t)~(sim::kStateLeads | sim::kStateHeld);
        pl->turn = 0;
        g_walk.onSpot[team][j] = false;
        pl->heading = HeadingTo(pl->Position(), spot);
      }
      // For the offence this is the point the huddle turns to: the middle, at player 8's depth of
      // 3 * 40 + 1350 = 1470 from the line. The defence's entry is filled but not read.
      g_walk.face[team] = {g_walk.spots[team][0].x, g_walk.spots[team][8].y};
    }
    RefreshSceneList();
    DrawFieldScene();
    FlipFrame(0);
    return true;
  }
  const uint32_t start = GetTickCount();
  bool walking = false;
  for (int team = 0; team < 2; ++team) {
    const bool offence = team == g.situation.offence;
    sim::PLAYER* players[sim::kOnField] = {};
    sim::GetTeamPlayers(g, team, players);
    for (int j = 0; j < sim::kOnField; ++j) {
      sim::PLAYER* pl = players[j];
      if (!pl) continue;
      const FieldPoint spot = g_walk.spots[team][j];
      if (!g_walk.onSpot[team][j] && !pl->Arrived(spot)) {
        // Steered toward a spot: never more speed than the way left, so
        // that he slows onto it rather than running past.
        const int speed =
            std::min({(int)pl->topSpeed, (int)g.movement.speed, sim::Distance(pl->Position(), spot)});
        pl->anim.Advance();
        pl->TurnAndRun(HeadingTo(pl->Position(), spot), speed);
        const FieldPoint next = sim::ClampToSurround({(int16_t)(pl->x + pl->velocityX), (int16_t)(pl->y + pl->velocityY)});
        pl->x = next.x, pl->y = next.y;
        // The cast wraps the heading round its 256 steps: 250 with a turn of 10 becomes 4.
        pl->heading = (uint8_t)(pl->heading + pl->turn);
        walking = true;
        continue;
      }
      if (!g_walk.onSpot[team][j]) {
        g_walk.onSpot[team][j] = true;
        pl->velocityX = pl->velocityY = 0;
        pl->turn = 0;
      }
      if (offence) {
        pl->anim.SetSequence(kHuddleSequence);
        pl->heading = HeadingTo(pl->Position(), g_walk.face[team]);
      } else {
        pl->anim.SetSequence(kLineSequence);
        pl->heading = g.situation.Team(team).direction == 0 ? 128 : 0;
      }
    }
  }
  RefreshSceneList();
  DrawFieldScene();
  FlipFrame(0);
  // Taken as a signed difference, so a late step gives a negative wait and a wrap of the tick
  // count does no harm. A step that took 30 ms waits 70 more.
  const int32_t wait = (int32_t)(start + 100 - GetTickCount());
  if (wait > 0) SleepUntil(start + 100);
  return walking;
}

bool WalkBackEnd(sim::GameDriver&) {
  TheFieldCamera().settings.records[kCameraFree] = g_walk.freeRecord;
  SetCameraSettings(g_walk.record, g_walk.state, g_walk.mode);
  return true;
}
