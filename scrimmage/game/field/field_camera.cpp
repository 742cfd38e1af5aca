/*
 * Aims the field view by turning one shared camera object's settings, plus the state of a bound
 * game, into a position, angles and a focal length. An update picks a target point, places the
 * camera as the current mode asks and then rebuilds the view matrix. The same settings are packed
 * to and from a fixed byte layout for files, numbered view slots and a backup copy, and blocks
 * read from a file are checked as bytes before they replace live settings. Angles use 65536 units
 * to a full turn, with heading 0 looking towards +Y. With no game bound, the play helpers answer
 * zero, false or null and the camera still updates.
 */
#include "scrimmage/game/field/field_camera.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scrimmage/game/field/camera_screen.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/fonts.h"
#include "scrimmage/base/frame/memory.h"
#include "scrimmage/game/frame/requester_kit.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/players.h"
#include "scrimmage/sim/play_setup.h"
#include "scrimmage/base/frame/fatal.h"
#include "vm/vm.h"
#include "vosk/io/bytes.h"

namespace {

constexpr const char* kCamsFile = "CAMS.CFG";
constexpr int kNameTicks = 180;
constexpr int16_t kTargetHeight = 180;

// The order is part of the data format: mode numbers index this table and are also stored in
// blocks and view slots, so entries cannot be reordered alone. The three target tables below
// follow the same rule.
const char* const kModeNames[kCameraModes] = {"Free Floating", "Track Object", "Static TV", "Broadcast",
                                              "Target Area"};
const char* const kTrackNames[kTrackTargets] = {"Ball",         "Ball Carrier", "Check Receiver", "Selected Player",
                                                "Selected Off", "Selected Def", "Isolation"};
const char* const kAreaNames[kTargetAreas] = {"Active",        "Left Short",  "Middle Short", "Right Short",
                                              "Left Medium",   "Middle Medium", "Right Medium", "Left Long",
                                              "Middle Long",   "Right Long"};
const char* const kBroadcastNames[kBroadcastViews] = {
    "Sideline Tracker",    "Follow alongside",    "Fixed Distance",       "From the End Zone",
    "TV Sideline - Off",   "TV Sideline - Def",   "TV Sideline - Center", "Toward the End Zone"};

FieldCamera g_camera;
const sim::GameDriver* g_game = nullptr;

// A record packs to 12 bytes. Each Step call advances the caller's pointer, so records can be
// written back to back, and getRecord must read the fields in exactly this order.
void putRecord(uint8_t*& p, const CameraRecord& r) {
  PutLe16Step(p, r.heading), PutLe32Step(p, r.distance), PutLe32Step(p, r.height), PutLe16Step(p, r.focal);
}
CameraRecord getRecord(const uint8_t*& p) {
  CameraRecord r;
  r.heading = GetLeI16Step(p), r.distance = GetLeI32Step(p), r.height = GetLeI32Step(p), r.focal = GetLeI16Step(p);
  return r;
}
// A state packs to 24 bytes: two 32-bit values, three 16-bit, two 32-bit, one 16-bit. The
// validators use fixed offsets that depend on this size.
void putState(uint8_t*& p, const CameraState& s) {
  PutLe32Step(p, s.freeX), PutLe32Step(p, s.freeY), PutLe16Step(p, s.pitch), PutLe16Step(p, s.roll), PutLe16Step(p, s.spare);
  PutLe32Step(p, s.staticX), PutLe32Step(p, s.staticY), PutLe16Step(p, s.zoom);
}
CameraState getState(const uint8_t*& p) {
  CameraState s;
  s.freeX = GetLeI32Step(p), s.freeY = GetLeI32Step(p), s.pitch = GetLeI16Step(p), s.roll = GetLeI16Step(p), s.spare = GetLeI16Step(p);
  s.staticX = GetLeI32Step(p), s.staticY = GetLeI32Step(p), s.zoom = GetLeI16Step(p);
  return s;
}

// The head of the block: mode through the camera records (186 bytes).
void writeHead(const CameraSettings& s, uint8_t* out) {
  uint8_t* p = out;
  *p++ = (uint8_t)s.mode, *p++ = s.trackTarget, *p++ = s.targetArea, *p++ = s.broadcastView;
  // The isolation slot sits at bytes 4 and 5, which puts the state at byte 6 and the first record
  // at byte 30. Thirteen records of 12 bytes then end the head at 186.
  PutLe16Step(p, s.isolation);
  putState(p, s.state);
  for (const CameraRecord& r : s.records) putRecord(p, r);
}
// Does no range checks of its own; data from a file must pass headValid first, because the modes
// and targets read here later index arrays.
void readHead(const uint8_t* in, CameraSettings* s) {
  const uint8_t* p = in;
  s->mode = *p++, s->trackTarget = *p++, s->targetArea = *p++, s->broadcastView = *p++;
  s->isolation = GetLeI16Step(p);
  s->state = getState(p);
  for (CameraRecord& r : s->records) r = getRecord(p);
}

// Zero is accepted as "not set"; UpdateCamera replaces a final focal length of 0 with 1024.
bool focalValid(int16_t f) { return f == 0 || (f >= 512 && f <= 16384); }

bool recordsValid(const uint8_t* p, int count) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* q = p + i * kCameraRecordBytes;
    CameraRecord r = getRecord(q);
    if (!focalValid(r.focal)) return false;
  }
  return true;
}

// Takes its pointer by value, so decoding here does not move the caller's position.
bool stateValid(const uint8_t* p) {
  CameraState s = getState(p);
  return s.zoom == 0 || (s.zoom >= 16 && s.zoom <= 320);
}

// Mode, the three target bytes and the isolation slot.
bool targetsValid(int mode, int track, int area, int view) {
  // The mode can be negative because the backup stores it as a signed 32-bit number; the three
  // targets come from unsigned bytes and need just an upper bound.
  return mode >= 0 && mode < kCameraModes && track < kTrackTargets && area < kTargetAreas && view < kBroadcastViews;
}

bool headValid(const uint8_t* head) {
  const uint8_t* p = head + 4;
  const int16_t iso = GetLeI16Step(p);
  // Isolation covers 22 players, 11 for each of two sides, hence 0 to 21. Offsets 6 and 30 match
  // the layout made by writeHead.
  return targetsValid(head[0], head[1], head[2], head[3]) && iso >= 0 && iso < 22 && stateValid(head + 6) &&
         recordsValid(head + 30, kCameraRecords);
}

bool slotValid(const uint8_t* slot) {
  // Byte 0 holds the mode plus one, so a zeroed slot reads as empty and is accepted without
  // looking at the rest.
  if (slot[0] == 0) return true;
  if (slot[0] > kCameraModes) return false;
  const int mode = slot[0] - 1;
  // The second byte means something different in each mode, so its limit depends on the mode. Free
  // mode has no targets and must store 0.
  const int limit = mode == kCameraTargetArea ? kTargetAreas
                    : mode == kCameraBroadcast ? kBroadcastViews
                    : mode == kCameraFree      ? 1
                                               : kTrackTargets;
  if (slot[1] >= limit) return false;
  // Target area 0 stores nine records, one for each numbered area, and no state. Other slots hold
  // one record, followed by a state unless the mode is target area.
  if (mode == kCameraTargetArea && slot[1] == 0) return recordsValid(slot + 2, 9);
  if (!recordsValid(slot + 2, 1)) return false;
  return mode == kCameraTargetArea || stateValid(slot + 2 + kCameraRecordBytes);
}

// The backup lays out its front differently from the head: a 4-byte mode and three target bytes,
// with no isolation slot. The state therefore starts at byte 7 and the records at byte 31.
bool backupValid(const uint8_t* b) {
  const uint8_t* p = b;
  const int32_t mode = GetLeI32Step(p);
  if (!targetsValid(mode, b[4], b[5], b[6]) || !stateValid(b + 7)) return false;
  // The last record lacks its final byte: check the twelve whole ones.
  return recordsValid(b + 31, kCameraRecords - 1);
}

int currentTargetOf(const CameraSettings& s) {
  switch (s.mode) {
    case kCameraTargetArea: return s.targetArea;
    case kCameraBroadcast: return s.broadcastView;
    case kCameraTrack:
    case kCameraStatic: return s.trackTarget;
    default: return 0;
  }
}

int recordIndex(const CameraSettings& s) {
  // Records 0 to 3 belong to the first four modes and 4 to 12 to target areas 1 to 9. Target area
  // 5, for example, uses record 3 + 5 = 8.
  return s.mode == kCameraTargetArea ? 3 + std::clamp<int>(s.targetArea, 1, 9) : std::clamp<int>(s.mode, 0, 3);
}

// Reads "CAMS.CFG" whole: false when it is missing, short or damaged.
bool readDefaults(uint8_t out[kCameraDefaultsBytes]) {
  ADOSFILE f;
  if (!f.open(kCamsFile)) return false;
  const bool ok = f.read(out, kCameraDefaultsBytes) == kCameraDefaultsBytes;
  f.close();
  return ok && headValid(out);
}

// ---- the play the camera watches -----------------------------------------------------

bool offenceAttacksPlusY() {
  return g_game && g_game->situation.Team(g_game->situation.offence).direction != 0;
}
int16_t lineOfScrimmage() { return g_game ? g_game->situation.ballSpot : 0; }
int playClass() { return g_game ? g_game->lineUp.playKind : 0; }
bool playRunning() { return g_game && g_game->play.live; }

sim::PLAYER* carrier() { return g_game ? g_game->ball.carrier : nullptr; }
bool looseBall() { return g_game && !g_game->ball.carrier && g_game->ball.holdState == sim::kHoldLoose; }
bool ballInAir() { return g_game && !g_game->ball.carrier && g_game->play.ballInAirView; }
sim::PLAYER* steered(int team) { return g_game ? g_game->sides[team & 1].controlled : nullptr; }
sim::PLAYER* offenceSteered() { return g_game ? steered(g_game->situation.offence) : nullptr; }
// Teams are numbered 0 and 1, so flipping the low bit of the offence gives the defence.
sim::PLAYER* defenceSteered() { return g_game ? steered(g_game->situation.offence ^ 1) : nullptr; }
sim::PLAYER* checkReceiver() { return g_game ? g_game->lineUp.checkOffReceiver : nullptr; }
sim::PLAYER* passTarget() { return g_game ? g_game->lineUp.passTarget : nullptr; }
sim::PLAYER* isolated() {
  if (!g_game) return nullptr;
  const int slot = std::clamp<int>(g_camera.settings.isolation, 0, 21);
  // Slots 0 to 10 are side 0 and 11 to 21 are side 1. Slot 13 gives side 1, player 2. A side that
  // is not on the field gives null, which sends the target choice on to its fallbacks.
  const sim::FieldTeam& side = g_game->sides[slot / 11];
  return side.onField ? side.players[slot % 11] : nullptr;
}
// The carrier who reached the end zone, for the broadcast views.
sim::PLAYER* broadcastPlayer() {
  return g_game && g_game->play.carrierInOpponentsEndZone ? g_game->ball.carrier : nullptr;
}

bool playHasPassAction() { return g_game && sim::IsPassPlay(const_cast<sim::GameDriver&>(*g_game)); }

// T and the selection flag.
int selectTarget(FieldCamera& cam) {
  const CameraSettings& s = cam.settings;
  int sel = cam.currentTarget;
  // Target area mode watches the carrier whatever area is set, and broadcast starts from the ball,
  // because in these modes currentTarget holds an area or view number rather than a track target.
  if (s.mode == kCameraTargetArea) sel = 1;
  if (s.mode == kCameraBroadcast) sel = 0;
  sim::PLAYER* chosen = nullptr;
  // The first non-null candidate wins, so the order of the pick calls below is their priority.
  auto pick = [&chosen](sim::PLAYER* p) {
    if (!chosen) chosen = p;
  };
  switch (sel) {
    case 6: pick(isolated()); break;
    case 1:
      pick(carrier());
      // The pass target stands in for a missing carrier, but not while the ball is loose; then the
      // target falls through to the ball itself.
      if (!carrier() && !looseBall()) pick(passTarget());
      break;
    case 2: pick(checkReceiver()), pick(carrier()), pick(passTarget()); break;
    case 3: pick(offenceSteered()), pick(defenceSteered()), pick(checkReceiver()); break;
    case 4: pick(offenceSteered()), pick(carrier()), pick(passTarget()); break;
    case 5: pick(defenceSteered()), pick(carrier()), pick(passTarget()); break;
    default: break;
  }
  if (s.mode == kCameraBroadcast && broadcastPlayer()) chosen = broadcastPlayer();
  if (chosen) {
    cam.target = {chosen->x, chosen->y, kTargetHeight};
    cam.followsPlayer = true;
  } else if (ballInAir()) {
    // With no player chosen and the ball in the air, the camera watches the landing spot at ground
    // level rather than the ball's present position.
    cam.target = {g_game->ball.landX, g_game->ball.landY, 0};
    // followsPlayer is cleared just for the carrier choice; the other paths without a player leave
    // its earlier value standing.
    if (sel == 1) cam.followsPlayer = false;
  } else if (g_game) {
    const sim::PLAYER* c = carrier();
    cam.target = c ? TsShortVector{c->x, c->y, kTargetHeight} : TsShortVector{g_game->ball.x, g_game->ball.y, kTargetHeight};
  } else {
    cam.target = {0, 0, kTargetHeight};
  }
  if (sel == 5) return 1;
  if (sel == 3) return (!offenceSteered() && defenceSteered()) ? 1 : 0;
  return 0;
}

// The height never drops below the focal length number: height 900 with focal length 1249 gives
// 1249.
int32_t cameraHeight(const CameraRecord& r) { return std::max<int32_t>(r.height, r.focal); }

void broadcastUpdate(FieldCamera& cam) {
  const TsShortVector& t = cam.target;
  const bool flag = offenceAttacksPlusY();
  const int view = cam.settings.broadcastView;
  auto at = [&cam](int32_t x, int32_t y, int32_t z) { cam.pos[0] = x, cam.pos[1] = y, cam.pos[2] = z; };
  switch (view) {
    case 0: {
      int32_t x = -2700;
      const int32_t off = std::abs(t.x + 2700);
      // Backs the camera away when play comes near its sideline. A target at x -2000 is 700 from
      // the line, so the camera moves to -3400 and stands 1400 away from it.
      if (t.x < 0 && off < 900) x = -2700 - off;
      at(x, t.y, 900);
      // The 1000 units, about 5.5 degrees, turn the view towards the end the offence is attacking,
      // leaving more of the field ahead in the picture.
      cam.angles[2] = (int16_t)(HeadingToward(cam, t) + (flag ? 1000 : -1000));
      cam.angles[0] = PitchToward(cam, 0, 0, t);
      cam.focal = 1536;
      break;
    }
    case 1:
      at(t.x + 600, t.y, 900);
      cam.angles[2] = HeadingToward(cam, t);
      cam.angles[0] = PitchToward(cam, 364, -7281, t);
      cam.focal = 512;
      break;
    case 2: {
      int32_t tilt = 0;
      if (!cam.autoZoom || playClass() != 0) {
        cam.gap = 1200;
      } else if (!playRunning()) {
        // Waiting for the play to go live resets the tilt, the gap and the pass test, so each play
        // starts from the same 900 gap.
        cam.tiltFrames = 0;
        cam.passTested = false;
        cam.gap = 900;
      } else {
        // The play type is asked once, on the first live update, and kept in passAction; the
        // camera does not change its mind halfway through a play.
        if (!cam.passTested) {
          cam.passTested = true;
          cam.passAction = g_game && playHasPassAction();
        }
        if (cam.passAction) {
          // On a pass the camera pulls back by 30 an update, from 900 to 1500 in 20 updates, while
          // the tilt grows by 60 to 1200 over the same 20, so both movements finish together.
          if (cam.gap < 1500) cam.gap = (int16_t)(cam.gap + 30);
          if (cam.tiltFrames < 20) ++cam.tiltFrames;
          tilt = 60 * cam.tiltFrames;
        } else {
          cam.gap = 1200;
        }
      }
      at(t.x, flag ? t.y - cam.gap : t.y + cam.gap, 900);
      cam.angles[2] = HeadingToward(cam, t);
      // The tilt is added after the pitch has been clamped, so it can raise the view past the 364
      // limit.
      cam.angles[0] = (int16_t)(PitchToward(cam, 364, -7281, t) + tilt);
      cam.focal = 768;
      break;
    }
    case 3:
      at(t.x, flag ? 6300 : -6300, 750);
      cam.angles[2] = HeadingToward(cam, t);
      cam.angles[0] = PitchToward(cam, 364, -7281, t);
      cam.focal = 768;
      break;
    case 7: {
      // Only the pitch is taken from this point beyond the far end zone; the heading is fixed
      // straight down the field.
      const TsShortVector aim = {0, (int16_t)(flag ? 6300 : -6300), 90};
      at(t.x, flag ? t.y - 1800 : t.y + 1800, 450);
      cam.angles[2] = (int16_t)(flag ? 0 : 32768);
      cam.angles[0] = PitchToward(cam, 0, 0, aim);
      cam.focal = 768;
      break;
    }
    default: {  // 4, 5, 6: the TV sideline
      const int16_t line = lineOfScrimmage();
      int32_t s = 0;
      // Steps 600 units from the line of scrimmage, to the offence's side for view 4 and the
      // defence's side for view 5. View 6 stays level with the line.
      if (view == 4) s = flag ? -600 : 600;
      if (view == 5) s = flag ? 600 : -600;
      at(-2700, line + s, 900);
      const int cls = playClass();
      if (cls >= 2 && cls <= 5) {
        TsShortVector aim = t;
        aim.y = (int16_t)std::clamp<int32_t>(aim.y, -5580, 5580);
        // Shifts y from -5580..5580 to 0..11160, the same scale holdLow and holdHigh use. While
        // the aim lies inside that window the heading stays as it was, which keeps the picture
        // still.
        const int32_t v = aim.y + 5580;
        if (!(cam.hold && v >= cam.holdLow && v <= cam.holdHigh)) cam.angles[2] = HeadingToward(cam, aim);
      } else {
        cam.angles[2] = HeadingToward(cam, t);
      }
      // Automatic zoom.
      if (cam.autoZoom) {
        int32_t f = cam.tvFocal, o = cam.pan;
        if (cls == 0) {
          if (!playRunning()) {
            cam.passTested = false;
            const int phase = g_game ? g_game->cadence.step : 0;
            if (cam.replayShown || phase == 0) {
              // The starting frame before the snap: focal length 1480, panned 1040 units towards
              // the end being attacked.
              f = 1480, o = 1040;
            } else if (phase < 7) {
              // Tightens slowly through steps 1 to 6. From 1480 the focal length reaches 2000
              // after 26 updates; the pan drops on the first 25 of them, from 1040 to 465.
              f += 20;
              if (f < 2000) o -= 23;
            }
          } else {
            if (!cam.passTested) {
              cam.passTested = true;
              cam.passAction = g_game && playHasPassAction();
            }
            if (cam.passAction) {
              // A pass play widens the shot and pans back out as the focal length falls to 1480.
              // Other plays keep tightening and lose the pan, with the clamps below stopping both.
              if (f > 1480) f -= 40, o += 40;
            } else {
              f += 40, o -= 46;
            }
          }
          f = std::clamp<int32_t>(f, 1480, 2000);
        } else {
          if (playRunning()) {
            o = 0;
          } else {
            o = 0;
            if (cam.replayShown) {
              f = 512;
            } else if (cls == 1) {
              f = 800;
            } else {
              f = 700;
              cam.hold = true;
              const sim::PLAYER* key = g_game ? g_game->lineUp.kickReturner : nullptr;
              // The still window spans from the line to the returner, or 100 units past the line
              // when there is none. With the line at -2000 and the returner at 3000 it runs from
              // 3580 to 8580.
              const int32_t a = line + 5580, b = key ? key->y + 5580 : line + 5680;
              cam.holdLow = (int16_t)std::min(a, b), cam.holdHigh = (int16_t)std::max(a, b);
            }
          }
          f = cls == 1 ? std::clamp<int32_t>(f, 800, 1500) : std::clamp<int32_t>(f, 700, 1500);
        }
        // The clamped values are stored on the camera because the next update continues from them.
        cam.tvFocal = (int16_t)f;
        cam.pan = (int16_t)std::clamp<int32_t>(o, 0, 1040);
      } else {
        cam.pan = 1040;
      }
      cam.angles[0] = (int16_t)(PitchToward(cam, 364, -7281, t) - 100);
      // Pan leads the view towards the end being attacked, so its sign follows the direction of
      // play. The centre view is left unpanned.
      if (view != 6) cam.angles[2] = (int16_t)(cam.angles[2] + (flag ? cam.pan : -cam.pan));
      cam.focal = cam.tvFocal;
      break;
    }
  }
}

// Turns the static record's heading and distance into a field position around the current target.
// The heading here is the bearing from target to camera: heading plus base of 0 puts the camera on
// the +Y side. MeasureStaticCamera does the reverse.
void placeStatic(FieldCamera& cam) {
  const CameraRecord& r = cam.settings.records[2];
  const uint16_t h = (uint16_t)(r.heading + cam.base);
  cam.settings.state.staticX = cam.target.x - TsMulDiv(r.distance, TsSin(h), 16384);
  cam.settings.state.staticY = cam.target.y + TsMulDiv(r.distance, TsCos(h), 16384);
}

}  // namespace

// Gives the view a usable 640 by 480 rectangle until StartCamera sets the real screen size.
FieldCamera::FieldCamera() { rect.Set(0, 0, 640, 480), UpdateCentre(); }

FieldCamera& TheFieldCamera() { return g_camera; }

void BindCameraGame(const sim::GameDriver* game) { g_game = game; }
const sim::GameDriver* CameraGame() { return g_game; }

// Level is 0 and looking down is negative. A limit passed as 0 selects the default of 16019 units,
// about 88 degrees, so a caller cannot ask for a limit of exactly level.
int16_t PitchToward(const FieldCamera& cam, int16_t max, int16_t min, const TsShortVector& p) {
  if (max == 0) max = 16019;
  if (min == 0) min = -16019;
  const int32_t dx = p.x - cam.pos[0], dy = p.y - cam.pos[1];
  // Squares are summed in 64 bits and capped before the square root, which takes a 32-bit value;
  // distant points would otherwise overflow.
  const int64_t sq = (int64_t)dx * dx + (int64_t)dy * dy;
  const int32_t e = TsAtan2(p.z - cam.pos[2], TsSqrt((int32_t)std::min<int64_t>(sq, INT32_MAX)));
  return (int16_t)std::clamp<int32_t>(16384 - e, min, max);
}

void PlaceCameraBehind(FieldCamera& cam, const TsShortVector& p, int32_t h, int32_t d) {
  const uint16_t a = (uint16_t)(h - 32768);
  cam.pos[0] = p.x - TsMulDiv(d, TsSin(a), 16384);
  cam.pos[1] = p.y + TsMulDiv(d, TsCos(a), 16384);
  cam.angles[2] = (int16_t)h;
}

int16_t HeadingToward(const FieldCamera& cam, const TsShortVector& p) {
  return (int16_t)(TsAtan2(p.x - cam.pos[0], p.y - cam.pos[1]) - 16384);
}

AreaBox TargetAreaBox(int area, int16_t line, bool attacksPlusY) {
  area = std::clamp(area, 1, 9) - 1;
  int c = area % 3;
  const int r = area / 3;
  // Left and right are as the offence sees them, so the columns are mirrored when it attacks
  // towards -Y.
  if (!attacksPlusY) c = 2 - c;
  AreaBox b;
  b.x0 = 1720 * c - 2580, b.x1 = 1720 * c - 860;
  const int32_t s = attacksPlusY ? 1 : -1;
  // The edges run from behind the offence forwards: its own end, 450 and 1350 past the line, then
  // the far end. Attacking -Y, y0 is therefore larger than y1. Area 4 with the line at 0 and +Y
  // attack covers x -2580 to -860, y 450 to 1350.
  const int32_t edges[4] = {-5580 * s, line + 450 * s, line + 1350 * s, 5580 * s};
  b.y0 = edges[r], b.y1 = edges[r + 1];
  return b;
}

FieldPoint TargetAreaCentre(int area, int16_t line, bool attacksPlusY) {
  const AreaBox b = TargetAreaBox(area, line, attacksPlusY);
  // Limits the far edge to 1800 past the line so that a long area is centred near the play. With
  // the line at 0 and +Y attack, area 8 runs from 1350 to 1800 here and its centre is (0, 1575).
  int32_t far = attacksPlusY ? std::clamp<int32_t>(b.y1, line - 540, line + 1800)
                             : std::clamp<int32_t>(b.y1, line - 1800, line + 540);
  return {(int16_t)((b.x0 + b.x1) / 2), (int16_t)((b.y0 + far) / 2)};
}

int TargetAreaOf(FieldPoint p, int16_t line, bool attacksPlusY) {
  // Columns change at x -680 and 680, not at the box edges of -860 and 860, so x 700 already
  // counts as the outer column.
  int c = std::clamp((p.x + 2040) / 1360, 0, 2);
  if (!attacksPlusY) c = 2 - c;
  const int32_t ahead = attacksPlusY ? p.y - line : line - p.y;
  // Exactly 450 and exactly 1350 ahead both belong to the medium row. A point at x 0 and 1350
  // ahead gives 3 * 1 + 1 + 1 = area 5.
  const int r = ahead < 450 ? 0 : ahead <= 1350 ? 1 : 2;
  return 3 * r + c + 1;
}

void StartCamera() {
  FieldCamera& c = g_camera;
  c.rect.Set(0, 0, (int16_t)vm_width, (int16_t)vm_height);
  c.UpdateCentre();
  c.screenOpen = false;
  c.owner = nullptr;
  c.nameTimer = 0;
  ADOSFILE f;
  if (f.open(kCamsFile)) {
    uint8_t block[kCameraBlockBytes];
    const uint16_t n = f.read(block, kCameraBlockBytes);
    f.close();
    if (n == kCameraBlockBytes && ReadCameraBlock(block, n)) return;
  }
  // Reached when the file is missing, short or fails a check. It tries the head of the same file
  // alone before settling for cleared settings.
  LoadCameraDefaults();
}

// Sets both the stored record 1 and the live pose. The pose lasts until the next UpdateCamera,
// which works it out again from the settings.
void SetDefaultLinkCamera() {
  FieldCamera& c = g_camera;
  c.settings.records[1] = {32740, 6279, 2115, 1249};
  c.pos[0] = 0, c.pos[1] = -5127, c.pos[2] = 2115;
  c.angles[0] = -6749, c.angles[1] = 0, c.angles[2] = 43;
  c.focal = 1672;
}

void ResetStaticCamera() {
  g_camera.base = offenceAttacksPlusY() ? 0 : 32768;
  // The base direction is renewed even during a live play, but the camera is moved just between
  // plays so the picture does not jump.
  if (!playRunning()) {
    if (g_game) g_camera.target = {g_game->ball.x, g_game->ball.y, kTargetHeight};
    placeStatic(g_camera);
  }
}

void PlaceStaticCamera() { placeStatic(g_camera); }

// Stores where the static camera stands now as a heading and distance from the target. Subtracting
// base makes the record independent of the direction of play, so placeStatic can add whichever
// base applies later.
void MeasureStaticCamera() {
  FieldCamera& cam = g_camera;
  CameraRecord& r = cam.settings.records[2];
  const int32_t dx = cam.settings.state.staticX - cam.target.x, dy = cam.settings.state.staticY - cam.target.y;
  r.heading = (int16_t)(TsAtan2(dx, dy) - 16384 - cam.base);
  r.distance = TsHypot(dx, dy);
}

// The per-update entry point. The order matters: settings are adjusted, the current target derived
// from them, the target point chosen, the camera placed, and the view matrix built last from the
// finished pose.
void UpdateCamera() {
  FieldCamera& cam = g_camera;
  CameraSettings& s = cam.settings;
  // The camera screen's pads tune the settings first.
  if (cam.screenOpen) AdjustCameraSettings(cam);
  cam.currentTarget = currentTargetOf(s);
  const int selFlag = selectTarget(cam);
  const CameraRecord& r = s.records[recordIndex(s)];
  cam.frameByte = s.mode == kCameraFree ? 0 : 2;
  switch (s.mode) {
    case kCameraFree:
      cam.pos[0] = s.state.freeX, cam.pos[1] = s.state.freeY, cam.pos[2] = cameraHeight(r);
      cam.angles[0] = s.state.pitch, cam.angles[1] = s.state.roll, cam.angles[2] = r.heading;
      cam.focal = r.focal;
      break;
    case kCameraTrack: {
      int32_t h = cam.base + r.heading;
      const int offence = g_game ? g_game->situation.offence : 0;
      // Turns the camera half a circle when the selected side's flag differs from the offence's
      // team number.
      if (selFlag != offence) h -= 32768;
      PlaceCameraBehind(cam, cam.target, (int16_t)h, 4169);
      cam.pos[2] = cameraHeight(r);
      cam.angles[0] = PitchToward(cam, 0, 0, cam.target);
      cam.focal = r.focal;
      break;
    }
    case kCameraStatic: {
      cam.pos[0] = s.state.staticX, cam.pos[1] = s.state.staticY, cam.pos[2] = cameraHeight(r);
      cam.angles[0] = PitchToward(cam, 0, 0, cam.target);
      cam.angles[2] = HeadingToward(cam, cam.target);
      const int64_t dx = cam.target.x - cam.pos[0], dy = cam.target.y - cam.pos[1], dz = cam.target.z - cam.pos[2];
      const int32_t dist = TsSqrt((int32_t)std::min<int64_t>(dx * dx + dy * dy + dz * dz, INT32_MAX));
      // Scales the focal length with distance so the target keeps about the same size on screen.
      // At distance 4800 with zoom 40 it is 4800 * 16 / 40 = 1920; a larger zoom value gives a
      // wider shot.
      cam.focal = (int16_t)std::clamp<int32_t>(TsMulDiv(dist, 16, s.state.zoom), 512, 16384);
      break;
    }
    case kCameraBroadcast: broadcastUpdate(cam); break;
    case kCameraTargetArea: {
      const bool flag = offenceAttacksPlusY();
      const int16_t line = lineOfScrimmage();
      int area = s.targetArea;
      // Area 0 is resolved afresh on each update from where the target stands, so the camera
      // changes area as play moves.
      if (area == 0) area = TargetAreaOf({cam.target.x, cam.target.y}, line, flag);
      cam.currentTarget = area;
      const CameraRecord& ar = s.records[3 + area];
      const FieldPoint c = TargetAreaCentre(area, line, flag);
      PlaceCameraBehind(cam, {c.x, c.y, 0}, (int16_t)(ar.heading + cam.base), ar.distance);
      // A numbered area is watched at its centre. Area 0 keeps the player or ball as the target,
      // so the camera is placed by area but still looks at the action.
      if (s.targetArea != 0) cam.target = {c.x, c.y, 0};
      // Replaces the heading left by PlaceCameraBehind, which faced the area's centre rather than
      // the final target.
      cam.angles[2] = HeadingToward(cam, cam.target);
      cam.pos[2] = cameraHeight(ar);
      cam.angles[0] = PitchToward(cam, 0, 0, cam.target);
      cam.focal = ar.focal;
      break;
    }
    default: AssertFailed("Camface", 2115); break;
  }
  if (cam.focal == 0) cam.focal = 1024;
  UpdateViewMatrix(&cam);
}

// Projects through the field camera and then restores the previous view, so it can be called while
// another view is in use. The screen limits are fixed numbers and do not follow the camera's
// rectangle.
bool IsOnScreen(FieldPoint point) {
  const ViewState keep = SaveViewState();
  SetView(&g_camera);
  ScreenPoint sp;
  const bool on = ProjectPoint(point, &sp) && sp.x >= 10 && sp.x <= 629 && sp.y >= 40 && sp.y <= 469;
  RestoreViewState(keep);
  return on;
}

// ---- the settings block --------------------------------------------------------------

void WriteCameraBlock(uint8_t out[kCameraBlockBytes]) {
  const CameraSettings& s = g_camera.settings;
  writeHead(s, out);
  std::memcpy(out + kCameraDefaultsBytes, s.slots, sizeof s.slots);
  std::memcpy(out + kCameraDefaultsBytes + sizeof s.slots, s.backup, sizeof s.backup);
}

bool CameraBlockValid(const uint8_t* block, size_t size) {
  if (!block || size < (size_t)kCameraBlockBytes || !headValid(block)) return false;
  for (int i = 0; i < kViewSlots; ++i)
    if (!slotValid(block + kCameraDefaultsBytes + i * kViewSlotBytes)) return false;
  const uint8_t* b = block + kCameraDefaultsBytes + kViewSlots * kViewSlotBytes;
  // A backup of all zero bytes means none was made and is accepted unchecked; its zoom and focal
  // lengths need no test.
  bool empty = true;
  for (int i = 0; i < kReplayBackupBytes; ++i) empty = empty && b[i] == 0;
  return empty || backupValid(b);
}

bool ReadCameraBlock(const uint8_t* block, size_t size) {
  // The whole block is checked before anything is copied, so a rejected block leaves the current
  // settings as they were.
  if (!CameraBlockValid(block, size)) return false;
  CameraSettings& s = g_camera.settings;
  readHead(block, &s);
  std::memcpy(s.slots, block + kCameraDefaultsBytes, sizeof s.slots);
  std::memcpy(s.backup, block + kCameraDefaultsBytes + sizeof s.slots, sizeof s.backup);
  g_camera.currentTarget = currentTargetOf(s);
  return true;
}

bool SaveCameraState(AFILE& file) {
  uint8_t block[kCameraBlockBytes];
  WriteCameraBlock(block);
  return file.write(block, kCameraBlockBytes) == kCameraBlockBytes;
}

// On failure the defaults are loaded and false returned, so the caller has settings either way.
// The file position has still moved by the bytes read.
bool LoadCameraState(AFILE& file) {
  uint8_t block[kCameraBlockBytes];
  const uint16_t n = file.read(block, kCameraBlockBytes);
  if (n == kCameraBlockBytes && ReadCameraBlock(block, n)) return true;
  LoadCameraDefaults();
  return false;
}

bool LoadCameraDefaults() {
  uint8_t head[kCameraDefaultsBytes];
  CameraSettings& s = g_camera.settings;
  const bool ok = readDefaults(head);
  if (ok) {
    readHead(head, &s);
  } else {
    // With no usable file the mode, targets, state and records are cleared. Neither path here
    // touches the view slots or the backup.
    s.mode = 0, s.trackTarget = s.targetArea = s.broadcastView = 0, s.isolation = 0;
    s.state = CameraState();
    for (CameraRecord& r : s.records) r = CameraRecord();
  }
  g_camera.currentTarget = currentTargetOf(s);
  return ok;
}

void ResetCurrentCameraView() {
  uint8_t head[kCameraDefaultsBytes];
  // Without a readable defaults file the current view stays unchanged.
  if (!readDefaults(head)) return;
  CameraSettings shipped;
  readHead(head, &shipped);
  CameraSettings& s = g_camera.settings;
  const int k = recordIndex(s);
  // Restores the one record in use, then the part of the state that this mode reads, so
  // adjustments made in other modes survive.
  s.records[k] = shipped.records[k];
  if (s.mode == kCameraFree) {
    s.state.freeX = shipped.state.freeX, s.state.freeY = shipped.state.freeY;
    s.state.pitch = shipped.state.pitch, s.state.roll = shipped.state.roll, s.state.spare = shipped.state.spare;
  } else if (s.mode == kCameraStatic) {
    s.state.staticX = shipped.state.staticX, s.state.staticY = shipped.state.staticY;
    s.state.zoom = shipped.state.zoom;
  }
}

// Writes the finished pose rather than the settings, so a frame can be shown again without the
// play that produced it. angles[1] is not stored. LoadCameraFrame must read in the same order.
bool SaveCameraFrame(MemStream& st) {
  const FieldCamera& c = g_camera;
  uint8_t pos[12], *p = pos;
  for (int k = 0; k < 3; ++k) PutLe32Step(p, c.pos[k]);
  uint8_t t[6], *q = t;
  PutLe16Step(q, c.target.x), PutLe16Step(q, c.target.y), PutLe16Step(q, c.target.z);
  return st.Write(&c.frameByte, 1) && st.WriteShort(c.focal) && st.WriteShort(c.angles[0]) &&
         st.WriteShort(c.angles[2]) && st.Write(pos, 12) && st.Write(t, 6);
}

bool LoadCameraFrame(MemStream& st) {
  FieldCamera& c = g_camera;
  uint8_t b = 0, pos[12], t[6];
  int16_t focal = 0, pitch = 0, heading = 0;
  // Everything is read into locals first, so a stream that ends early leaves the camera untouched.
  if (!st.Read(&b, 1) || !st.ReadShort(&focal) || !st.ReadShort(&pitch) || !st.ReadShort(&heading) ||
      !st.Read(pos, 12) || !st.Read(t, 6))
    return false;
  c.frameByte = b, c.focal = focal, c.angles[0] = pitch, c.angles[2] = heading;
  const uint8_t* p = pos;
  for (int k = 0; k < 3; ++k) c.pos[k] = GetLeI32Step(p);
  const uint8_t* q = t;
  c.target.x = GetLeI16Step(q), c.target.y = GetLeI16Step(q), c.target.z = GetLeI16Step(q);
  UpdateViewMatrix(&c);
  return true;
}

// Keeps a packed copy of the settings for RestoreCamera. The isolation slot is left out.
void BackupCamera() {
  CameraSettings& s = g_camera.settings;
  uint8_t head[kCameraDefaultsBytes];
  writeHead(s, head);
  uint8_t* p = s.backup;
  PutLe32Step(p, s.mode);
  *p++ = s.trackTarget, *p++ = s.targetArea, *p++ = s.broadcastView;
  // Copies 24 state bytes and 155 of the 156 record bytes. With the 7 bytes before them that makes
  // 186, and the last record's final byte is kept separately in backupLastByte.
  std::memcpy(p, head + 6, kCameraStateBytes + kCameraRecords * kCameraRecordBytes - 1);
  g_camera.backupLastByte = head[kCameraDefaultsBytes - 1];
}

void RestoreCamera() {
  CameraSettings& s = g_camera.settings;
  uint8_t head[kCameraDefaultsBytes];
  // Packs the current settings first so that bytes 4 and 5 hold the present isolation slot, which
  // the backup does not carry; the copies below then overwrite the rest.
  writeHead(s, head);
  const uint8_t* p = s.backup;
  head[0] = (uint8_t)GetLeI32Step(p);
  head[1] = *p++, head[2] = *p++, head[3] = *p++;
  std::memcpy(head + 6, p, kCameraStateBytes + kCameraRecords * kCameraRecordBytes - 1);
  head[kCameraDefaultsBytes - 1] = g_camera.backupLastByte;
  const int16_t iso = s.isolation;
  readHead(head, &s);
  s.isolation = iso;
  g_camera.currentTarget = currentTargetOf(s);
}

void GetCameraSettings(CameraRecord* record, CameraState* state, int32_t* mode) {
  const CameraSettings& s = g_camera.settings;
  if (record) *record = s.records[recordIndex(s)];
  if (state) *state = s.state;
  if (mode) *mode = s.mode;
}

void SetCameraSettings(const CameraRecord& record, const CameraState& state, int32_t mode) {
  CameraSettings& s = g_camera.settings;
  // The mode has to be set before recordIndex is called, or the record would go into the old
  // mode's place.
  s.mode = mode;
  s.records[recordIndex(s)] = record;
  s.state = state;
  g_camera.currentTarget = currentTargetOf(s);
}

// Takes a slot number from 0, while RecallCameraView takes a key from 2 to 11, so slot 0 is
// recalled with key 2. A number out of range is ignored.
void StoreCameraView(int slot) {
  if (slot < 0 || slot >= kViewSlots) return;
  CameraSettings& s = g_camera.settings;
  uint8_t* out = s.slots[slot];
  // Clears the slot because a view may use fewer bytes than the one stored before it.
  std::memset(out, 0, kViewSlotBytes);
  out[0] = (uint8_t)(s.mode + 1);
  out[1] = (uint8_t)currentTargetOf(s);
  uint8_t* p = out + 2;
  if (s.mode == kCameraTargetArea) {
    if (s.targetArea == 0)
      for (int a = 1; a <= 9; ++a) putRecord(p, s.records[3 + a]);
    else
      putRecord(p, s.records[3 + s.targetArea]);
  } else {
    putRecord(p, s.records[recordIndex(s)]);
    putState(p, s.state);
  }
}

bool RecallCameraView(int key) {
  if (key < 2 || key > 11) return false;
  CameraSettings& s = g_camera.settings;
  const uint8_t* slot = s.slots[key - 2];
  // An empty slot has 0 here, so recalling it returns false and changes nothing.
  if (slot[0] < 1 || slot[0] > kCameraModes) return false;
  s.mode = slot[0] - 1;
  const int target = slot[1];
  // The target goes in before the records are read, because it decides both how many records the
  // slot holds and where they belong.
  if (s.mode == kCameraTargetArea) s.targetArea = (uint8_t)std::min(target, kTargetAreas - 1);
  if (s.mode == kCameraBroadcast) s.broadcastView = (uint8_t)std::min(target, kBroadcastViews - 1);
  if (s.mode == kCameraTrack || s.mode == kCameraStatic) s.trackTarget = (uint8_t)std::min(target, kTrackTargets - 1);
  const uint8_t* p = slot + 2;
  if (s.mode == kCameraTargetArea) {
    if (s.targetArea == 0)
      for (int a = 1; a <= 9; ++a) s.records[3 + a] = getRecord(p);
    else
      s.records[3 + s.targetArea] = getRecord(p);
  } else {
    s.records[recordIndex(s)] = getRecord(p);
    const CameraState st = getState(p);
    if (s.mode == kCameraFree) {
      s.state.freeX = st.freeX, s.state.freeY = st.freeY, s.state.pitch = st.pitch, s.state.roll = st.roll;
      s.state.spare = st.spare;
    } else if (s.mode == kCameraStatic) {
      // The saved static position is skipped. It is worked out again from the recalled heading and
      // distance, so the camera stands correctly around the present target.
      s.state.zoom = st.zoom;
      placeStatic(g_camera);
    }
  }
  g_camera.currentTarget = currentTargetOf(s);
  // Free mode has no target name: CameraTargetName returns null for it, which must not reach a %s.
  if (s.mode == kCameraFree)
    std::snprintf(g_camera.name, sizeof g_camera.name, "%s", CameraModeName(s.mode));
  else
    std::snprintf(g_camera.name, sizeof g_camera.name, "%s - %s", CameraModeName(s.mode),
                  CameraTargetName(g_camera.currentTarget));
  g_camera.nameTimer = kNameTicks;
  return true;
}

void DrawCameraViewName() {
  FieldCamera& c = g_camera;
  if (c.nameTimer <= 0) return;
  // The timer counts calls to this function, 180 after a recall, and falls even when the font
  // cannot be selected.
  --c.nameTimer;
  if (!UseFontSlot(SmallFontSlot())) return;
  vm_mode = kTextTransparent;
  vm_fgcolor = 5;
  DrawString(c.name, 4, vm_height - 10);
}

const char* CameraModeName(int n) { return n >= 0 && n < kCameraModes ? kModeNames[n] : nullptr; }

// Reads n by the camera's current mode, so set the mode before asking. Returns null in free mode
// and for numbers out of range.
const char* CameraTargetName(int n) {
  switch (g_camera.settings.mode) {
    case kCameraTrack:
    case kCameraStatic: return n >= 0 && n < kTrackTargets ? kTrackNames[n] : nullptr;
    case kCameraBroadcast: return n >= 0 && n < kBroadcastViews ? kBroadcastNames[n] : nullptr;
    case kCameraTargetArea: return n >= 0 && n < kTargetAreas ? kAreaNames[n] : nullptr;
    default: return nullptr;
  }
}

// Worked out from the settings, so an automatic target area is reported as 0, while
// g_camera.currentTarget holds the resolved area after an update.
int CurrentCameraTarget() { return currentTargetOf(g_camera.settings); }
