// Players' animation: the 94 sequences of pre-rendered sprite frames seen
// from 8 or 16 directions, each player's animation state, and the drawing
// of one frame with the team's colours, the shadow and the jersey number.
//
// Files (the archive first, then the folders): [Arcade] "Anims" 16 chooses
// "Anim16.dat"/"Anim16.ord", anything else "Anim8.dat"/"Anim8.ord". Both
// start with the same index: a 16-bit count (94) and 95 records of a 9-byte
// name, a frame count and a 32-bit offset (the last record ends the data).
// A sequence in the ".dat": frames F, directions D, a 32-bit offset from
// byte 2 to its cell table, then F x D entries {draw flags, cell, x anchor,
// y anchor} (entry frame + direction x F); the cell table holds 32-bit
// offsets from its own start; a cell is a width and height byte and an LZ
// stream. A sequence in the ".ord": 8 bytes {F, D, 0, 0, 32-bit length of
// the sequence's block}, then F x D 32-bit offsets from the block's start to
// the number map of each entry (0: no number); a map is its origin (x + 320,
// y + 240 from the feet), width and height (16-bit each) and width x height
// 16-bit texels {number-image pixel + 1 (0: leave the pixel), shading}.
// "numbers.raw" holds the digits 0-9, 6 x 12 pixels each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display_object.h"

constexpr int kSequenceCount = 94;
constexpr int kIndexRecords = kSequenceCount + 1;
constexpr int kIndexRecordBytes = 14;
constexpr int kIndexNameBytes = 9;
constexpr int kIndexBytes = 2 + kIndexRecords * kIndexRecordBytes;
constexpr int kMaxCellBytes = 17663;
constexpr int kSequenceHeadBytes = 6;
constexpr int kOrdHeadBytes = 8;
constexpr int kNumberMapHeadBytes = 8;
constexpr int kNumberImageWidth = 14;
constexpr int kNumberImageHeight = 12;
constexpr int kNumberImagePixels = kNumberImageWidth * kNumberImageHeight;
constexpr int kDigitWidth = 6;
constexpr int kDigitHeight = 12;
constexpr int kNumbersRawBytes = 10 * kDigitWidth * kDigitHeight;
constexpr int kNumberMapOriginX = 320;
constexpr int kNumberMapOriginY = 240;
constexpr uint8_t kDrawMirrored = 0x02;  // the host's left-right flag

// The built-in sequence table.
bool IsPairedSequence(int sequence);
bool IsColourSwapSequence(int sequence);
// Sequences drawn from their twins' cells mirrored, whose number maps are
// mirrored once after loading.
bool IsMirroredSequence(int sequence);

struct AnimIndexRecord {
  char name[kIndexNameBytes];
  uint8_t frames;
  uint32_t offset;
};
// Reads an index header: false unless it holds 94 sequences whose names end
// within their field, whose frame counts are not 0 and whose offsets lie
// between the header's end and fileSize in order of the first and the end
// record.
bool ParseAnimIndex(const uint8_t* bytes, size_t size, int64_t fileSize, AnimIndexRecord records[kIndexRecords]);

// Checks the loaded data of a set of D directions against its index, one
// file's block at a time; false with the reason.
bool CheckAnimData(const uint8_t* dat, size_t datSize, const AnimIndexRecord* datIndex, int directions,
                   const char** why);
bool CheckNumberMaps(const uint8_t* ord, size_t ordSize, const AnimIndexRecord* ordIndex,
                     const AnimIndexRecord* datIndex, int directions, const char** why);
// Mirrors every number map of the listed sequences left to right.
void MirrorNumberMaps(uint8_t* ord, size_t ordSize, const AnimIndexRecord* ordIndex);

// At game start: the sequence table, [Arcade] "Anims", both index headers
// and "numbers.raw". A missing, short or damaged file ends the game through
// the fatal report naming it.
void LoadAnimIndex();
// The same for a set chosen by its directions (8 or 16).
void LoadAnimSet(int directions);
// When the game is shown: the frame data and number maps, read whole into
// the host's blocks (kept between module runs; allocated anew when absent
// or of another size), checked, and the listed maps mirrored.
void LoadAnimData();
bool AnimIndexLoaded();
bool AnimDataLoaded();
int AnimDirections();  // 8 or 16
const char* AnimFileName(bool numberMaps);  // "Anim8.dat" ...
int SequenceFrames(int sequence);           // from the index; 0 when unknown
// The module's end: forgets the index and the data (the host keeps its
// blocks).
void ReleaseAnims();

// The jersey-number detail option (on unless the settings turn it off).
void SetJerseyNumbersShown(bool on);

// The number image of 0-99 (14 x 12, cleared first); a tens digit above 9
// is a broken invariant. glyphs: "numbers.raw".
void ComposeNumberImage(const uint8_t* glyphs, int number, uint8_t image[kNumberImagePixels]);
// The view direction of a facing relative to the camera.
int FacingDirection(uint8_t facing, int directions);

struct AnimState {
  uint8_t flags = 0;  // bit 0 held, 1 looping, 2 team bit (team 0), 3 partner keeps its colours
  int32_t sequence = -1;
  uint8_t frame = 0;
  uint8_t frameCount = 0;

  static constexpr uint8_t kHeld = 0x01;
  static constexpr uint8_t kLooping = 0x02;
  static constexpr uint8_t kTeamBit = 0x04;
  static constexpr uint8_t kSameColours = 0x08;

  void Init(bool teamBit);
  void SetSequence(int s);
  void SetSequenceHold(int s);
  void SetSequenceLoop(int s);
  bool Advance();
  const char* SequenceName() const;
  // mode 0 the player, any other his shadow (no remap, no number). Returns
  // the top row of the image drawn, or -1 when the frame lies beyond the
  // sequence.
  int Draw(ScreenPoint feet, int mode, uint8_t facing, int scale, int number, int partnerNumber) const;
};

// Membership of a sequence in the groups the simulation tests.
bool IsAnimSetA(int sequence);  // throwing
bool IsAnimSetB(int sequence);  // on his feet and mobile
bool IsAnimSetC(int sequence);  // rising from a stance
bool IsAnimSetD(int sequence);  // diving
bool IsAnimSetE(int sequence);  // evasive moves
bool IsAnimSetF(int sequence);  // catching
bool IsAnimSetG(int sequence);  // lunging catches
bool IsAnimSetH(int sequence);  // reaching
bool IsAnimSetI(int sequence);  // upright
