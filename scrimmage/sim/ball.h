// The ball: one object for the whole game, drawn like every field object.
// A launch (snap, pitch, pass, kick, fumble, deflection) starts a flight
// that lasts exactly its computed number of ticks, whatever the
// integration says; the 16.16 integration drives the bounces that follow a
// landing until the ball comes to rest, where the nearest mobile player
// picks it up.
#pragma once

#include <cstdint>

#include "scrimmage/base/field/display_object.h"
#include "scrimmage/base/field/geometry.h"

namespace sim {

class GameDriver;
class PLAYER;

// The ball's hold states.
enum HoldState : int32_t {
  kHoldFlying = 0,
  kHoldDead = 1,  // no catching
  kHoldLoose = 2,
  kHoldDeadBouncing = 3,
  kHoldOnTee = 4,
};

// The rows of the flight table.
enum FlightKind : int32_t {
  kFlightBounce = 0,  // a fumble or a bounce
  kFlightSnap = 1,
  kFlightPitch = 2,
  kFlightBullet = 3,
  kFlightLob = 4,
  kFlightFieldGoal = 5,  // or an extra point
  kFlightPunt = 6,
  kFlightKickoff = 7,
  kFlightOnside = 8,
  kFlightSquib = 9,
  kFlightNone = 10,
};
constexpr int kFlightKinds = 11;

struct FlightRow {
  int16_t base;
  int16_t extra;  // at rating 100
  int16_t gravity;
};
const FlightRow& FlightTable(int kind);
// base + extra x rating / 100, kept within base .. base + extra.
int FlightRange(int kind, int rating);

struct Bounce {
  uint8_t heading = 0;
  int16_t speed = 0;     // horizontal
  int16_t vertical = 0;
};
constexpr int kMaxBounces = 8;

class BALL : public DISPLAY_OBJECT {
 public:
  BALL() : DISPLAY_OBJECT(DisplayKind::Ball) {}

  // Launches.
  void PlaceOnTee(GameDriver& g);
  void Kick(GameDriver& g, int kind, FieldPoint start, int16_t height, int angle, uint8_t heading, int distance);
  // The flight of a pass to a point from the passer's hands.
  void PassFlight(GameDriver& g, int kind, FieldPoint start, int angle, uint8_t heading, int distance);
  // A snap from the snapper, else a pitch.
  void Exchange(GameDriver& g, PLAYER& giver, PLAYER& receiver);
  void FumbleBounce(GameDriver& g, FieldPoint point, uint8_t heading);
  void DeadBounce(GameDriver& g, FieldPoint point);
  void Deflect(GameDriver& g, FieldPoint point, uint8_t heading);
  void BatPass(GameDriver& g, PLAYER& player);
  void BlockKick(GameDriver& g, PLAYER& player);

  void FlightSetup(FieldPoint start, int16_t height, uint8_t h, int v, int w);
  // The flight's ticks and apex; the apex loop pumps the host's messages
  // and stops early when the module is being left.
  void FlightTicks(GameDriver& g, int v);

  // After the players have moved.
  void Tick(GameDriver& g);
  void Land(GameDriver& g);
  void PatternBounce(GameDriver& g);
  void AddBounce(int angle, uint8_t heading, int distance, bool high = false);
  void NextBounce();
  // A loose ball at rest picked up by the nearest player who can.
  void LooseBallTick(GameDriver& g);

  int TicksToGo() const { return inFlight ? flightTicks - tickCount : 0; }
  bool PassArriving() const;
  bool AtRest() const;
  FieldPoint Position() const { return {x, y}; }

  int16_t x = 0, y = 0, z = 0;
  uint16_t spin[3] = {};
  int32_t holdState = kHoldFlying;
  PLAYER* carrier = nullptr;
  int32_t flightKind = kFlightNone;
  int16_t landX = 0, landY = 0;
  int16_t fakeX = 0, fakeY = 0;  // the aim of a fake pass
  int16_t launchAngle = 0;
  uint8_t flightHeading = 0;
  // 16.16 integration.
  int32_t fx = 0, fy = 0, fz = 0;
  int32_t vx = 0, vy = 0, vz = 0;
  int32_t ax = 0, ay = 0, az = 0;
  int16_t spinRate[3] = {};
  int16_t startX = 0, startY = 0;
  bool skip = false;
  bool inFlight = false;
  int16_t tickCount = 0;
  int16_t flightTicks = 0;
  int16_t apex = 0;
  Bounce bounces[kMaxBounces];
  int bounceCount = 0;
  int bounceRead = 0;

 private:
  void place(FieldPoint p, int16_t height);
  void launch(GameDriver& g, int kind, FieldPoint start, int16_t height, int angle, uint8_t heading, int distance);
};

}  // namespace sim
