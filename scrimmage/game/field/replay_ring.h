// The replay recorder: every simulation tick the state the field drawing
// needs (camera, ball, the 22 players) is packed into a 304-byte frame and
// appended to a ring of 200 frames; beside the frames one clip header holds
// what a tape needs to rebuild the scene in another game (teams, numbers,
// names, uniforms, stadium, surface, the situation).
#pragma once

#include <cstddef>
#include <cstdint>

#include "scrimmage/base/frame/memory.h"

namespace sim {
class GameDriver;
}

constexpr int kReplayCapacity = 200;
constexpr int kReplayFrameBytes = 304;
constexpr int kReplaySideBytes = 132;  // eleven players of 12 bytes
constexpr int kClipHeaderBytes = 483;
constexpr int kClipTableEntries = 400;

// Offsets within the clip header.
namespace clip {
constexpr int kHighlight = 0;
constexpr int kBallSpot = 2;
constexpr int kFirstDownLine = 4;
constexpr int kOffence = 6;
constexpr int kDefence = 7;
constexpr int kDirections = 8;
constexpr int kJerseys = 10;
constexpr int kShortNames = 32;  // 22 x 5
constexpr int kShortNameBytes = 5;
constexpr int kNames = 142;  // 22 x 13
constexpr int kNameBytes = 13;
constexpr int kOnField = 428;
constexpr int kUniforms = 430;  // slot by slot, side 0's then side 1's 3 bytes
constexpr int kUniformValues = 466;
constexpr int kStadium = 474;
constexpr int kSurface = 475;
constexpr int kPicture = 476;
constexpr int kDown = 478;
constexpr int kDeadBall = 479;
}  // namespace clip

// Clip policies of [Arcade] "VCRClips".
constexpr int32_t kClipsComputer = 0;
constexpr int32_t kClipsAll = 1;
constexpr int32_t kClipsScoring = 2;

struct ReplayRing {
  int16_t capacity = 0;
  int16_t frames = 0;
  int16_t first = 0;
  int16_t next = 0;
  int32_t clipMode = kClipsComputer;
  int16_t clipTableSize = 5;  // entries in use: 5, or 400 under "All" and "Scoring"
  MemStream stream;           // 60800 bytes once a game records
  int16_t highlight = 0;
  uint8_t scoring = 0;
  uint8_t snapTaken = 0;
  uint8_t playing = 0;
  uint8_t header[kClipHeaderBytes] = {};
  // The presentation's stadium kind, surface and surface picture as they
  // stand (a loaded tape changes them for the replay).
  uint8_t stadiumKind = 1;
  uint8_t surface = 0;
  int16_t picture = 0;
};

ReplayRing& TheReplayRing();

// The game the recorder films (null to let it go).
void BindReplayGame(sim::GameDriver* game);
sim::GameDriver* ReplayGame();

// Game start: the stream once per game, none for the "other" kind of game
// (mode 3), which records nothing.
void InitReplayRing(int gameMode);
// The module's end.
void FreeReplayRing();
// [Arcade] "VCRClips", compared exactly: "All", "Scoring", else "Computer".
void ReadClipSetting();

void StartTapeRecording();
void RecordFrame();
void KeepLeadIn();
// The ring slot of the i-th oldest frame.
int16_t RingSlot(int i);
// The cursor on the i-th oldest frame (i below frames, else the fatal report).
void SeekFrame(int i);
// One frame at the cursor; the cursor moves on by 304 bytes.
void EncodeFrame();
void DecodeFrame();
// A frame (from the ring or a tape) whose player references, side bytes and
// animation sequences are all in range.
bool FrameIsSound(const uint8_t* frame);
// The on-field players of the replay from the clip header.
void RebuildPlayers();
// Both name texts of that header player occur in the play's summary text.
bool PlayerNamedInPlayText(int side, int index);

// Little-endian 16-bit fields of the header.
int16_t ClipWord(int offset);
void SetClipWord(int offset, int16_t value);
