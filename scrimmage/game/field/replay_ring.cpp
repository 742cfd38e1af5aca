/*
 * Films the field tick by tick into a fixed ring of packed frames and plays any of them back into
 * the bound game. RecordFrame places the stream cursor and has EncodeFrame write camera, ball and
 * players there; SeekFrame followed by DecodeFrame reads one back in the same byte order. Pointers
 * to players are stored as side and index, so they resolve against whatever players the bound game
 * holds at that moment. The clip header is captured when a play's recording starts, and
 * RebuildPlayers turns it back into players, which must exist before frames are decoded onto them.
 * A ring without a stream turns recording calls into no-ops.
 */
#include "scrimmage/game/field/replay_ring.h"

#include <cstring>

#include "vosk/host/ini.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/play_setup.h"
#include "vosk/io/bytes.h"

namespace {

ReplayRing g_ring;
sim::GameDriver* g_game = nullptr;

constexpr int kCameraPart = 25;
constexpr int kRestBytes = kReplayFrameBytes - kCameraPart;  // 279
// The ball part before the players is 1 hold state, 3 spin, 6 position, 2 carrier, 1 air view and
// 2 pass target bytes, 15 in all. With 22 players of 12 bytes that gives 15 + 264 = 279, the whole
// of the rest. EncodeFrame, DecodeFrame and FrameIsSound all depend on this layout, so a changed
// field has to change in all three.
constexpr int kSidesAt = 15;                                   // within the rest
constexpr int kPlayerBytes = 12;
constexpr uint8_t kNone = 255;

// Writes a player pointer as two bytes, side then index, found by searching both sides' on-field
// slots. A null pointer, or a player who stands in no slot, is written as 255, 255.
void putRef(uint8_t*& p, const sim::PLAYER* player) {
  uint8_t side = kNone, index = kNone;
  if (player && g_game) {
    for (int s = 0; s < 2 && side == kNone; ++s)
      for (int i = 0; i < sim::kOnField; ++i)
        if (g_game->sides[s].players[i] == player) {
          side = (uint8_t)s, index = (uint8_t)i;
          break;
        }
  }
  *p++ = side;
  *p++ = index;
}

// Both bytes must be 255 together or both in range: 255, 255 and 1, 10 pass, while 255, 3 and 2, 0
// fail.
bool refInRange(const uint8_t* p) {
  return (p[0] == kNone && p[1] == kNone) || (p[0] <= 1 && p[1] < sim::kOnField);
}

sim::PLAYER* getRef(const uint8_t*& p) {
  const uint8_t side = p[0], index = p[1];
  // The cursor moves on before any return, so a null reference still leaves it at the next field.
  p += 2;
  if (side == kNone && index == kNone) return nullptr;
  if (side > 1 || index >= sim::kOnField) AssertFailed(__FILE__, __LINE__, "Vcrtape");
  return g_game ? g_game->sides[side].players[index] : nullptr;
}

// Fills the clip header from the bound game as it stands now. The first two bytes, at kHighlight,
// keep their value; the rest is zeroed first, so without a game the header stays blank from byte 2
// on.
void captureHeader() {
  uint8_t* h = g_ring.header;
  std::memset(h + 2, 0, kClipHeaderBytes - 2);
  if (!g_game) return;
  sim::GameDriver& g = *g_game;
  const sim::GameSituation& sit = g.situation;
  SetClipWord(clip::kBallSpot, sit.ballSpot);
  SetClipWord(clip::kFirstDownLine, sit.LineToGain());
  h[clip::kOffence] = (uint8_t)sit.offence;
  h[clip::kDefence] = (uint8_t)sit.defence;
  const FieldLook& look = CurrentFieldLook();
  for (int s = 0; s < 2; ++s) {
    h[clip::kDirections + s] = (uint8_t)sit.Team(s).direction;
    const sim::FieldTeam& side = g.sides[s];
    const bool on = side.onField;
    h[clip::kOnField + s] = on ? 1 : 0;
    for (int i = 0; i < sim::kOnField; ++i) {
      const int k = s * sim::kOnField + i;
      const sim::OnFieldRecord& r = g.personnel[s].records[i];
      const sim::PLAYER* p = side.players[i];
      // Jersey 0 marks an empty slot. The two names are copied from the personnel record whether
      // or not a player stands there.
      h[clip::kJerseys + k] = on && p ? p->jersey : 0;
      // At most four characters are copied into five zeroed bytes, so the name stays terminated
      // even when it is cut short. The last name works alike with 12 of 13.
      std::strncpy((char*)h + clip::kShortNames + k * clip::kShortNameBytes, r.positionText,
                   clip::kShortNameBytes - 1);
      std::strncpy((char*)h + clip::kNames + k * clip::kNameBytes, r.lastName, clip::kNameBytes - 1);
    }
    uint8_t* v = h + clip::kUniformValues + 4 * s;
    const uint32_t value = (uint32_t)look.team[s].numberColour;
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int b = 0; b < 4; ++b) v[b] = (uint8_t)(value >> (8 * b));
  }
  // Three bytes per entry, both sides of a slot next to each other: slot 2 of side 1 lies at (2 *
  // 2 + 1) * 3 = 15 past kUniforms.
  for (int slot = 0; slot < 6; ++slot)
    for (int s = 0; s < 2; ++s) std::memcpy(h + clip::kUniforms + (slot * 2 + s) * 3, look.team[s].uniform[slot], 3);
  h[clip::kStadium] = g_ring.stadiumKind;
  h[clip::kSurface] = g_ring.surface;
  SetClipWord(clip::kPicture, g_ring.picture);
  h[clip::kDown] = sit.down;
  SetClipWord(clip::kDeadBall, g.play.deadBallX);
  SetClipWord(clip::kDeadBall + 2, g.play.deadBallY);
}

}  // namespace

ReplayRing& TheReplayRing() { return g_ring; }

// Stadium, surface and turf are copied once, at binding, and captureHeader later takes them from
// the ring and not from the game. Binding null leaves those three as they were.
void BindReplayGame(sim::GameDriver* game) {
  g_game = game;
  if (game) {
    g_ring.stadiumKind = game->setup.stadiumType;
    g_ring.surface = game->setup.weather.surface;
    g_ring.picture = (int16_t)CurrentFieldLook().turf;
  }
}

sim::GameDriver* ReplayGame() { return g_game; }

int16_t ClipWord(int offset) { return (int16_t)(g_ring.header[offset] | g_ring.header[offset + 1] << 8); }

void SetClipWord(int offset, int16_t value) {
  g_ring.header[offset] = (uint8_t)value;
  g_ring.header[offset + 1] = (uint8_t)((uint16_t)value >> 8);
}

void InitReplayRing(int gameMode) {
  g_ring.playing = 0;
  // An already allocated stream is kept along with its frames and positions; only the playing flag
  // is reset.
  if (g_ring.stream.base() || gameMode == sim::kModeOther) return;
  // 200 * 304 = 60800 bytes, which still fits the 16-bit size. More than 215 frames of this size
  // would not.
  if (!g_ring.stream.Alloc((uint16_t)(kReplayCapacity * kReplayFrameBytes))) return;
  g_ring.capacity = kReplayCapacity;
  g_ring.frames = g_ring.first = g_ring.next = 0;
  g_ring.snapTaken = 0;
}

void FreeReplayRing() {
  g_ring.stream.Free();
  g_ring.capacity = g_ring.frames = g_ring.first = g_ring.next = 0;
  g_ring.snapTaken = g_ring.playing = 0;
}

// The match is exact and case counts: "all" ends in the last branch just like a missing entry,
// whose default is "Computer".
void ReadClipSetting() {
  char value[80] = {};
  Settings.GetString("Arcade", "VCRClips", "Computer", value, sizeof value);
  if (std::strcmp(value, "All") == 0) {
    g_ring.clipMode = kClipsAll;
    g_ring.clipTableSize = kClipTableEntries;
  } else if (std::strcmp(value, "Scoring") == 0) {
    g_ring.clipMode = kClipsScoring;
    g_ring.clipTableSize = kClipTableEntries;
  } else {
    g_ring.clipMode = kClipsComputer;
    g_ring.clipTableSize = 5;
  }
}

// Empties the ring for a new play and captures its header. snapTaken stays 0 until KeepLeadIn
// runs, and so long the ring does not count as holding a play.
void StartTapeRecording() {
  if (!g_ring.stream.base()) return;
  g_ring.highlight = 0;
  g_ring.scoring = 0;
  // The simulation adds the play's worth to its own count from here on.
  if (g_game) g_game->play.highlight = 0;
  g_ring.frames = g_ring.first = g_ring.next = 0;
  g_ring.stream.Rewind();
  captureHeader();
  g_ring.snapTaken = 0;
}

// Writes one frame at the stream's cursor, first the camera part and then the 279 bytes built in a
// zeroed buffer. With no game bound the rest goes out as zeros, so the frame length never varies.
void EncodeFrame() {
  MemStream& st = g_ring.stream;
  if (!SaveCameraFrame(st)) AssertFailed(__FILE__, __LINE__, "Vcrtape");
  uint8_t rest[kRestBytes] = {};
  if (g_game) {
    const sim::GameDriver& g = *g_game;
    uint8_t* p = rest;
    const sim::BALL& ball = g.ball;
    *p++ = (uint8_t)ball.holdState;
    // Each spin keeps only its low byte, and DecodeFrame sign-extends it: a stored 255 comes back
    // as 65535, the 16-bit form of -1.
    for (int k = 0; k < 3; ++k) *p++ = (uint8_t)ball.spin[k];
    PutLe16Step(p, ball.x), PutLe16Step(p, ball.y), PutLe16Step(p, ball.z);
    putRef(p, ball.carrier);
    *p++ = g.play.ballInAirView ? 1 : 0;
    putRef(p, g.lineUp.passTarget);
    for (int s = 0; s < 2; ++s) {
      const sim::FieldTeam& side = g.sides[s];
      for (int i = 0; i < sim::kOnField; ++i) {
        const sim::PLAYER* pl = side.onField ? side.players[i] : nullptr;
        if (!pl) {
          // An absent player leaves twelve zero bytes, which keeps each later player at his fixed
          // offset.
          p += kPlayerBytes;
          continue;
        }
        uint8_t flags = 0;
        if (pl->stateFlags & sim::kStateLeads) flags |= 1;
        if (pl->stateFlags & sim::kStateHeld) flags |= 2;
        if (side.controlled == pl) flags |= 4;
        *p++ = flags;
        *p++ = pl->heading;
        PutLe16Step(p, pl->x), PutLe16Step(p, pl->y);
        *p++ = (uint8_t)pl->anim.sequence;
        *p++ = pl->anim.frame;
        putRef(p, pl->partner);
        putRef(p, pl->blockTarget);
      }
    }
  }
  if (!st.Write(rest, kRestBytes)) AssertFailed(__FILE__, __LINE__, "Vcrtape");
}

// Checks a whole 304-byte frame without touching the stream or the game. DecodeFrame treats the
// same out-of-range values as fatal, so data from outside can be turned down here beforehand.
bool FrameIsSound(const uint8_t* frame) {
  const uint8_t* rest = frame + kCameraPart;
  // Offsets 10 and 13 are the carrier and the pass target.
  if (!refInRange(rest + 10) || !refInRange(rest + 13)) return false;
  for (int k = 0; k < 2 * sim::kOnField; ++k) {
    const uint8_t* p = rest + kSidesAt + k * kPlayerBytes;
    // Within a player's 12 bytes, 6 is the animation sequence, 8 the partner and 10 the block
    // target. A sequence of 255 stands for none.
    const int sequence = p[6];
    if (sequence != kNone && sequence >= kSequenceCount) return false;
    if (!refInRange(p + 8) || !refInRange(p + 10)) return false;
  }
  return true;
}

// Reads one frame at the cursor and lays it over the bound game, in the order EncodeFrame wrote
// it. The players have to exist already: this only updates them and never creates one.
void DecodeFrame() {
  MemStream& st = g_ring.stream;
  if (!LoadCameraFrame(st)) AssertFailed(__FILE__, __LINE__, "Vcrtape");
  uint8_t rest[kRestBytes];
  if (!st.Read(rest, kRestBytes)) AssertFailed(__FILE__, __LINE__, "Vcrtape");
  // The bytes are read before this return, so the cursor moves past the frame even with no game
  // bound.
  if (!g_game) return;
  sim::GameDriver& g = *g_game;
  const uint8_t* p = rest;
  sim::BALL& ball = g.ball;
  ball.holdState = (int8_t)*p++;
  for (int k = 0; k < 3; ++k) ball.spin[k] = (uint16_t)(int16_t)(int8_t)*p++;
  ball.x = GetLeI16Step(p), ball.y = GetLeI16Step(p), ball.z = GetLeI16Step(p);
  ball.carrier = getRef(p);
  g.play.ballInAirView = (*p++ & 1) != 0;
  g.lineUp.passTarget = getRef(p);
  for (int s = 0; s < 2; ++s) {
    sim::FieldTeam& side = g.sides[s];
    if (!side.onField) {
      // A side that is off the field still occupies its 132 bytes, so they are stepped over to
      // stay aligned.
      p += kReplaySideBytes;
      continue;
    }
    for (int i = 0; i < sim::kOnField; ++i) {
      sim::PLAYER* pl = side.players[i];
      if (!pl) {
        p += kPlayerBytes;
        continue;
      }
      const uint8_t flags = *p++;
      // Only the two recorded bits are replaced; the player's other state flags keep their values.
      pl->stateFlags = (uint8_t)(pl->stateFlags & ~(sim::kStateLeads | sim::kStateHeld));
      if (flags & 1) pl->stateFlags |= sim::kStateLeads;
      if (flags & 2) pl->stateFlags |= sim::kStateHeld;
      if (flags & 4) side.controlled = pl;
      pl->heading = *p++;
      pl->x = GetLeI16Step(p), pl->y = GetLeI16Step(p);
      const uint8_t sequence = *p++;
      if (sequence != kNone && sequence >= kSequenceCount) AssertFailed(__FILE__, __LINE__, "Vcrtape");
      pl->anim.sequence = sequence == kNone ? -1 : sequence;
      pl->anim.frame = *p++;
      pl->partner = getRef(p);
      // The jersey is not in the frame; it follows from the partner just resolved.
      pl->partnerJersey = pl->partner ? pl->partner->jersey : 0;
      pl->blockTarget = getRef(p);
    }
  }
}

void RecordFrame() {
  ReplayRing& r = g_ring;
  if (!r.stream.base()) return;
  // A replay or a seek may have moved the cursor since the last frame.
  r.stream.Seek((uint16_t)(r.next * kReplayFrameBytes));
  EncodeFrame();
  const int16_t s = r.next++;
  // Writing onto the oldest frame's slot drops that frame, so the start moves up by one. The count
  // is tested because in an empty ring next and first are equal too, though nothing is lost there.
  if (s == r.first && r.frames > 0) ++r.first;
  if (r.next >= r.capacity) {
    r.stream.Rewind();
    r.next = 0;
    // With first at 199 and slot 199 just overwritten, first became 200 and has to wrap to 0.
    if (r.first >= r.capacity) r.first = 0;
  }
  if (r.frames < r.capacity) ++r.frames;
}

// Cuts the ring down to the last four frames before the snap, so the tape starts shortly ahead of
// the play. No bytes move; only first and frames change, and recording goes on at next.
void KeepLeadIn() {
  ReplayRing& r = g_ring;
  if (!r.stream.base()) return;
  const bool wasFull = r.frames == r.capacity;
  r.frames = 4;
  r.first = (int16_t)(r.next - 4);
  if (r.first < 0) {
    if (wasFull) {
      // In a full ring the lead-in may lie across the end: with next at 2, first is -2 + 200 = 198
      // and the frames are slots 198, 199, 0 and 1.
      r.first = (int16_t)(r.first + r.capacity);
    } else {
      // Fewer than four frames since the start: with next at 3, slots 0 to 2 are all there is.
      r.first = 0;
      r.frames = r.next;
    }
  }
  r.snapTaken = 1;
}

int16_t RingSlot(int i) {
  int slot = g_ring.first + i;
  // One subtraction is enough while i stays below the capacity: first 198 and i 3 give 201 - 200 =
  // slot 1.
  if (slot >= g_ring.capacity) slot -= g_ring.capacity;
  return (int16_t)slot;
}

void SeekFrame(int i) {
  if (i < 0 || i >= g_ring.frames) AssertFailed(__FILE__, __LINE__, "Vcrtape");
  if (!g_ring.stream.Seek((uint16_t)(RingSlot(i) * kReplayFrameBytes))) AssertFailed(__FILE__, __LINE__, "Vcrtape");
}

// Releases the bound game's current play and makes new players from the clip header, with their
// jerseys and names. They have no positions or animation from here; those come with the first
// decoded frame.
void RebuildPlayers() {
  if (!g_game) return;
  sim::GameDriver& g = *g_game;
  const uint8_t* h = g_ring.header;
  sim::GameSituation& sit = g.situation;
  sit.ballSpot = ClipWord(clip::kBallSpot);
  // The masks keep values from a tape usable: a side is 0 or 1, as needed for an index, and a down
  // is 0 to 3.
  sit.offence = h[clip::kOffence] & 1;
  sit.defence = h[clip::kDefence] & 1;
  sit.down = (uint8_t)(h[clip::kDown] & 3);
  for (int s = 0; s < 2; ++s) sit.Team(s).direction = h[clip::kDirections + s];
  // The line to gain is ten yards from the series start.
  sit.seriesStart = (int16_t)(ClipWord(clip::kFirstDownLine) - sim::kTenYards * sit.AttackSign());
  sim::ReleasePlay(g);
  // Making players draws from the simulation's generator: a replay must
  // leave the game's draws as they were.
  const RandomGenerator kept = SimulationRandom;
  for (int s = 0; s < 2; ++s) {
    sim::FieldTeam& side = g.sides[s];
    side.onField = h[clip::kOnField + s] != 0;
    side.controlled = nullptr;
    for (int i = 0; i < sim::kOnField; ++i) {
      side.players[i] = nullptr;
      if (!side.onField) continue;
      const int k = s * sim::kOnField + i;
      // The side with the ball gets offensive players and the other defensive ones, which is why
      // offence is read from the header before this loop.
      sim::PLAYER* p = s == sit.offence ? (sim::PLAYER*)new sim::OPLAYER(g) : (sim::PLAYER*)new sim::DPLAYER(g);
      p->jersey = h[clip::kJerseys + k];
      p->formationSlot = (uint8_t)i;
      p->anim.sequence = -1;
      sim::OnFieldRecord& r = g.personnel[s].records[i];
      std::memset(r.positionText, 0, sizeof r.positionText);
      std::memset(r.lastName, 0, sizeof r.lastName);
      // The records were zeroed just above, and the last byte of each header field is left out of
      // the copy.
      std::memcpy(r.positionText, h + clip::kShortNames + k * clip::kShortNameBytes, clip::kShortNameBytes - 1);
      std::memcpy(r.lastName, h + clip::kNames + k * clip::kNameBytes, clip::kNameBytes - 1);
      side.players[i] = p;
      if (g.play.playerCount < sim::kMaxFieldPlayers) g.play.players[g.play.playerCount++] = p;
    }
  }
  SimulationRandom = kept;
  g.lineUp.setUp = true;
}

bool PlayerNamedInPlayText(int side, int index) {
  if (!g_game || side < 0 || side > 1 || index < 0 || index >= sim::kOnField) return false;
  const int k = side * sim::kOnField + index;
  // One byte longer than the header fields and zeroed, so strstr finds an end even if a field is
  // filled completely.
  char shortName[clip::kShortNameBytes + 1] = {}, name[clip::kNameBytes + 1] = {};
  std::memcpy(shortName, g_ring.header + clip::kShortNames + k * clip::kShortNameBytes, clip::kShortNameBytes);
  std::memcpy(name, g_ring.header + clip::kNames + k * clip::kNameBytes, clip::kNameBytes);
  const char* text = g_game->summary.text;
  // strstr finds an empty string in any text, so blank names have to be ruled out first.
  return shortName[0] && name[0] && std::strstr(text, shortName) && std::strstr(text, name);
}
