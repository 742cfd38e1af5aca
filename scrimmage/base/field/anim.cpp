/*
 * Loads one set of sprite sequences with their jersey-number maps, steps a player's animation
 * state through a sequence and draws single frames of it. LoadAnimSet reads the two index headers
 * and the digit glyphs; LoadAnimData must follow it, reading both data files into the host's
 * blocks, checking them and mirroring the listed maps. An AnimState needs only the index to be set
 * and advanced, but Draw needs the data as well. All players share the one static set, the host's
 * blocks and a single work image that each cell is unpacked into, so only one frame can be in
 * drawing at a time. The drawing code follows file offsets without testing them and depends on the
 * checks made at load.
 */
#include "anim.h"

#include <cstdlib>
#include <cstring>

#include "field_palette.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/lz.h"
#include "scrimmage/base/frame/random.h"
#include "vm/vm.h"

namespace {

uint16_t u16(const uint8_t* p) { return GetLe16(p); }
int16_t i16(const uint8_t* p) { return (int16_t)GetLe16(p); }
uint32_t u32(const uint8_t* p) { return GetLe32(p); }
int32_t i32(const uint8_t* p) { return (int32_t)GetLe32(p); }

// The list holds bytes but s is compared as an int, so a negative or large number matches nothing
// instead of wrapping into the list.
bool inSet(int s, const uint8_t* list, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (list[i] == s) return true;
  return false;
}

bool between(int s, int lo, int hi) { return s >= lo && s <= hi; }

constexpr uint8_t kMirrored[] = {8, 10, 13, 28, 29, 39, 40, 43, 44, 78, 80, 86, 87};
// These are the second members of the pairs, such as 23 of 22 and 23, or 38 of 37 and 38;
// remapIndexOf turns the team round for them.
constexpr uint8_t kColourSwap[] = {23, 25, 27, 29, 38, 40, 42, 44, 46, 48, 50, 52, 73, 75, 83, 87, 89};

// The module's animation set.
struct AnimSet {
  // dataLoaded is true only while indexLoaded is: loading an index clears both, and LoadAnimData
  // refuses to run without one.
  bool indexLoaded = false;
  bool dataLoaded = false;
  int directions = 8;
  AnimIndexRecord dat[kIndexRecords];
  AnimIndexRecord ord[kIndexRecords];
  uint8_t numbers[kNumbersRawBytes];
} set;

bool numbersShown = true;

// The work image: a host shape record and the unpacked cell behind it.
alignas(8) uint8_t work[8 + kMaxCellBytes];

const char* datName(int directions) { return directions == 16 ? "Anim16.dat" : "Anim8.dat"; }
const char* ordName(int directions) { return directions == 16 ? "Anim16.ord" : "Anim8.ord"; }

// Reads an index header, refusing what does not fit.
void readIndex(const char* name, AnimIndexRecord* records) {
  ADOSFILE f;
  if (!f.open(name)) AssertFailed(__FILE__, __LINE__, name);
  uint8_t header[kIndexBytes];
  // The file's size goes to ParseAnimIndex so that it can refuse an end offset beyond it. The code
  // after each failed test counts on AssertFailed not returning.
  int32_t size = f.size();
  if (f.hugeread(header, kIndexBytes) != kIndexBytes) AssertFailed(__FILE__, __LINE__, name);
  if (!ParseAnimIndex(header, sizeof header, size, records)) AssertFailed(__FILE__, __LINE__, name);
}

// Reads [first record's offset, end record's offset) of a file into a host
// block, reusing the block when it has that size.
void readBlock(const char* name, const AnimIndexRecord* index, unsigned char** block, int32_t* blockSize) {
  // ParseAnimIndex has already required first <= end <= file size, so this difference is neither
  // negative nor too large for 32 bits.
  int32_t size = (int32_t)(index[kSequenceCount].offset - index[0].offset);
  if (!*block || *blockSize != size) {
    // The old block goes before the new one is requested, so the two are never held together, and
    // the cleared pointer and size leave no stale block behind if the allocation fails.
    std::free(*block);
    *block = nullptr;
    *blockSize = 0;
    *block = static_cast<unsigned char*>(std::malloc(size ? (size_t)size : 1));
    // An empty range still asks for one byte, because malloc(0) may return null and would look
    // like a lack of memory here.
    if (!*block) AssertFailed(__FILE__, __LINE__, "not enough memory for animations");
    *blockSize = size;
  }
  ADOSFILE f;
  if (!f.open(name)) AssertFailed(__FILE__, __LINE__, name);
  if (f.seek((int32_t)index[0].offset, 0) != (int32_t)index[0].offset) AssertFailed(__FILE__, __LINE__, name);
  if (f.hugeread(*block, size) != size) AssertFailed(__FILE__, __LINE__, name);
}

// Index offsets count from the start of the file, while the block begins at the first record's
// offset. With a first offset of 1332, a sequence at 5332 lies 4000 bytes into the block.
const uint8_t* sequenceData(int s) { return animData + (set.dat[s].offset - set.dat[0].offset); }
const uint8_t* sequenceMaps(int s) { return ordData + (set.ord[s].offset - set.ord[0].offset); }

// The remap index of a sequence drawn for a player with these flags.
int remapIndexOf(int s, uint8_t flags) {
  // For sequence 22 the result is 0 without the team bit and 1 with it; for 23, a colour-swap
  // sequence, it is 1 and 0. Unpaired sequences follow the team bit alone.
  int team = (flags & AnimState::kTeamBit) ? 1 : 0;
  return IsPairedSequence(s) ? ((IsColourSwapSequence(s) ? 1 : 0) ^ team) : team;
}

// Writes the number into the unpacked cell before it is drawn, so the digits are scaled, clipped
// and remapped together with the player.
void stampNumber(int s, int entry, int number, int remapIndex, int ax, int ay, int w, int h) {
  const uint8_t* block = sequenceMaps(s);
  uint32_t offset = u32(block + kOrdHeadBytes + 4 * entry);
  if (offset == 0) return;
  uint8_t image[kNumberImagePixels];
  ComposeNumberImage(set.numbers, number, image);
  const uint8_t* map = block + offset;
  // Both the map origin and the anchor are relative to the feet, so their difference is a position
  // inside the cell. A stored x of 318 with an anchor of -5 gives 318 - 320 + 5 = column 3.
  int left = i16(map) - kNumberMapOriginX - ax, top = i16(map + 2) - kNumberMapOriginY - ay;
  int mw = i16(map + 4), mh = i16(map + 6);
  NumberColour c = JerseyNumberColour(remapIndex);
  // The shading is halved unless the colour range has 8 steps. Base 80 with range 4 and shading 6
  // gives 80 + 4 - 3 = 81; base 88 with range 8 gives 88 + 8 - 6 = 90.
  int d = c.range == 8 ? 1 : 2;
  uint8_t* pixels = work + 8;
  const uint8_t* texel = map + kNumberMapHeadBytes;
  for (int j = 0; j < mh; ++j)
    for (int i = 0; i < mw; ++i, texel += 2) {
      int x = left + i, y = top + j;
      // A map may reach beyond its cell, so each texel is clipped by itself. The texel pointer
      // advances in the loop header, which keeps it in step when a pixel is skipped.
      if (texel[0] == 0 || x < 0 || y < 0 || x >= w || y >= h) continue;
      // Zero in the number image means no ink and leaves the player's pixel. The index stays
      // within the image because CheckNumberMaps limits texels to its pixel count.
      if (!image[texel[0] - 1]) continue;
      pixels[y * w + x] = (uint8_t)(c.base + c.range - texel[1] / d);
    }
}

// Draws one sequence's frame; the top row or -1.
int drawOne(int s, int frame, ScreenPoint feet, int mode, uint8_t facing, int scale, int number,
            int remapIndex) {
  if (s < 0 || s >= kSequenceCount) AssertFailed(__FILE__, __LINE__, "sequence");
  const uint8_t* seq = sequenceData(s);
  int frames = seq[0], directions = seq[1];
  // Draw passes the leader's frame to the partner too, whose sequence may be shorter; that half is
  // then left out.
  if (frame >= frames) return -1;
  // All frames of one direction lie together. With 3 frames and 8 directions, frame 1 at facing 48
  // (direction 2) is entry 1 + 2 * 3 = 7.
  int entry = frame + FacingDirection(facing, directions) * frames;
  const uint8_t* e = seq + kSequenceHeadBytes + 4 * entry;
  const uint8_t* table = seq + 2 + i32(seq + 2);
  uint32_t cellOffset = u32(table + 4 * e[1]);
  if (cellOffset == 0) AssertFailed(__FILE__, __LINE__, set.dat[s].name);
  const uint8_t* cell = table + cellOffset;
  int w = cell[0], h = cell[1];
  // The bytes left in the block bound the unpacker's input, as kMaxCellBytes bounds its output.
  size_t left = (size_t)(animData + lAnimDataSize - (cell + 2));
  int32_t n = LzDecompress(work + 8, kMaxCellBytes, cell + 2, left);
  // CheckAnimData does not unpack the cells, so a damaged stream is first noticed here, by a pixel
  // count other than width times height.
  if (n != w * h) AssertFailed(__FILE__, __LINE__, set.dat[s].name);
  // Anchors are signed bytes: 0xFB is -5, a cell starting five pixels left of the feet.
  int ax = (int8_t)e[2], ay = (int8_t)e[3];
  if (mode == 0 && numbersShown) stampNumber(s, entry, number, remapIndex, ax, ay, w, h);

  uint8_t* rec = work;
  std::memset(rec, 0, 8);
  rec[0] = 8;  // the pixels follow the record
  rec[4] = (uint8_t)w;
  rec[6] = (uint8_t)h;
  vm_dimtable = const_cast<uint8_t*>(FieldShadeTable());
  // Index 0 shows the cell as painted and needs no table. The shade table above is set in both
  // cases, since shadow pixels darken the background with or without a remap.
  if (mode == 0 && remapIndex != 0) {
    vm_remapptr = const_cast<uint8_t*>(RemapTable(remapIndex & 3));
    hookSizeBmp = hookSizeMapShadow;
  } else {
    hookSizeBmp = hookSizeShadow;
  }
  vm_clip = 1;
  // Scale 1024 is full size. The shift rounds down, so at 512 an anchor of -3 becomes -2 and feet
  // at 100 put the top at row 98, while a height of 3 shrinks to one row.
  int x = feet.x + ((scale * ax) >> 10), y = feet.y + ((scale * ay) >> 10);
  vm_sizedraw(reinterpret_cast<const shape*>(rec), x, y, e[0], (scale * w) >> 10, (scale * h) >> 10);
  // The hook is global, so it is put back for whatever is drawn next.
  hookSizeBmp = hookSizeBmp1;
  return y;
}

}  // namespace

bool IsPairedSequence(int s) {
  return between(s, 22, 29) || between(s, 37, 52) || between(s, 72, 75) || s == 82 || s == 83 ||
         between(s, 86, 89);
}

bool IsColourSwapSequence(int s) { return inSet(s, kColourSwap, sizeof kColourSwap); }

bool IsMirroredSequence(int s) { return inSet(s, kMirrored, sizeof kMirrored); }

bool ParseAnimIndex(const uint8_t* bytes, size_t size, int64_t fileSize, AnimIndexRecord records[kIndexRecords]) {
  if (!bytes || size < (size_t)kIndexBytes || u16(bytes) != kSequenceCount) return false;
  for (int i = 0; i < kIndexRecords; ++i) {
    const uint8_t* r = bytes + 2 + i * kIndexRecordBytes;
    std::memcpy(records[i].name, r, kIndexNameBytes);
    records[i].frames = r[9];
    records[i].offset = u32(r + 10);
    // The end record is exempt from the name and frame tests, as only its offset is used; the
    // terminator set below therefore matters for its name.
    if (i < kSequenceCount && (!std::memchr(r, 0, kIndexNameBytes) || records[i].frames == 0)) return false;
    records[i].name[kIndexNameBytes - 1] = 0;
  }
  uint32_t first = records[0].offset, end = records[kSequenceCount].offset;
  if (first < (uint32_t)kIndexBytes || end < first || (int64_t)end > fileSize) return false;
  // Offsets need not ascend, but keeping each within the first and the end makes the later
  // subtractions from the first offset free of wraparound.
  for (int i = 0; i < kIndexRecords; ++i)
    if (records[i].offset < first || records[i].offset > end) return false;
  return true;
}

// Follows the same path as drawOne for every frame and direction: head, entry, table slot, cell.
bool CheckAnimData(const uint8_t* dat, size_t size, const AnimIndexRecord* index, int directions,
                   const char** why) {
  *why = nullptr;
  for (int s = 0; s < kSequenceCount; ++s) {
    size_t pos = index[s].offset - index[0].offset;
    int frames = index[s].frames;
    if (pos + kSequenceHeadBytes > size) return (*why = "a sequence past the end"), false;
    const uint8_t* seq = dat + pos;
    if (seq[0] != frames) return (*why = "a frame count unlike the index"), false;
    if (seq[1] != directions) return (*why = "a direction count unlike the set"), false;
    size_t entries = (size_t)frames * (size_t)directions;
    if (pos + kSequenceHeadBytes + 4 * entries > size) return (*why = "frame entries past the end"), false;
    // The table offset is a signed 32-bit value from the file, so the sum is made in 64 bits,
    // where a huge or negative offset cannot wrap back into range.
    int64_t table = (int64_t)pos + 2 + i32(seq + 2);
    if (table < 0 || table + 4 > (int64_t)size) return (*why = "a cell table outside the data"), false;
    for (size_t k = 0; k < entries; ++k) {
      const uint8_t* e = seq + kSequenceHeadBytes + 4 * k;
      int64_t slot = table + 4 * (int64_t)e[1];
      if (slot + 4 > (int64_t)size) return (*why = "a cell number past the table"), false;
      uint32_t offset = u32(dat + slot);
      if (offset == 0) return (*why = "a frame without its cell"), false;
      int64_t cell = table + offset;
      // A cell needs its two size bytes and at least three bytes of stream.
      if (cell + 2 + 3 > (int64_t)size) return (*why = "a cell past the end"), false;
      // The work image has room for kMaxCellBytes pixels after its record; a cell of 255 x 255 =
      // 65025 is refused.
      if ((int)dat[cell] * dat[cell + 1] > kMaxCellBytes) return (*why = "a cell too large"), false;
    }
  }
  return true;
}

bool CheckNumberMaps(const uint8_t* ord, size_t size, const AnimIndexRecord* index, const AnimIndexRecord* datIndex,
                     int directions, const char** why) {
  *why = nullptr;
  for (int s = 0; s < kSequenceCount; ++s) {
    size_t pos = index[s].offset - index[0].offset;
    if (pos + kOrdHeadBytes > size) return (*why = "number maps past the end"), false;
    const uint8_t* block = ord + pos;
    // The frame count comes from the frame data's index because drawOne uses one entry number for
    // both files.
    int frames = datIndex[s].frames;
    if (block[0] != frames || block[1] != directions) return (*why = "number maps unlike the frames"), false;
    size_t entries = (size_t)frames * (size_t)directions;
    uint32_t length = u32(block + 4);
    if (length < kOrdHeadBytes + 4 * entries || pos + length > size)
      return (*why = "a number-map block that does not fit"), false;
    for (size_t k = 0; k < entries; ++k) {
      uint32_t offset = u32(block + kOrdHeadBytes + 4 * k);
      if (offset == 0) continue;
      // A map may not overlap the block's head or offset list: with 3 frames and 8 directions the
      // lowest offset allowed is 8 + 4 * 24 = 104.
      if (offset < kOrdHeadBytes + 4 * entries || (uint64_t)offset + kNumberMapHeadBytes > length)
        return (*why = "a number map outside its block"), false;
      const uint8_t* map = block + offset;
      int w = i16(map + 4), h = i16(map + 6);
      // Negative sizes are refused first, then the texel bytes are counted in 64 bits so that
      // large sizes cannot overflow.
      if (w < 0 || h < 0 || (uint64_t)offset + kNumberMapHeadBytes + 2ull * w * h > length)
        return (*why = "a number map larger than its block"), false;
      // stampNumber uses the texel minus one as an index into the 168-pixel number image, so 168
      // is the highest value allowed.
      for (int t = 0; t < w * h; ++t)
        if (map[kNumberMapHeadBytes + 2 * t] > kNumberImagePixels) return (*why = "a texel outside the number"), false;
    }
  }
  return true;
}

void MirrorNumberMaps(uint8_t* ord, size_t, const AnimIndexRecord* index) {
  for (int s = 0; s < kSequenceCount; ++s) {
    if (!IsMirroredSequence(s)) continue;
    uint8_t* block = ord + (index[s].offset - index[0].offset);
    // The counts are taken from the block itself, so CheckNumberMaps must have passed before this
    // runs.
    size_t entries = (size_t)block[0] * block[1];
    for (size_t k = 0; k < entries; ++k) {
      uint32_t offset = u32(block + kOrdHeadBytes + 4 * k);
      if (offset == 0) continue;
      uint8_t* map = block + offset;
      int n = i16(map + 4) * i16(map + 6);
      for (int t = 0; t < n; ++t) {
        uint8_t& l = map[kNumberMapHeadBytes + 2 * t];
        if (l == 0) continue;
        int i = l - 1, row = i / kNumberImageWidth, col = i % kNumberImageWidth;
        // The texels stay in place; only the image pixel each one names moves to the opposite
        // column. Texel 4 is row 0, column 3, and becomes column 10, texel 11. A second pass would
        // undo this.
        l = (uint8_t)(row * kNumberImageWidth + (kNumberImageWidth - 1 - col) + 1);
      }
    }
  }
}

void LoadAnimIndex() {
  int anims = 8;
  Settings.GetInt("Arcade", "Anims", 8, &anims);
  LoadAnimSet(anims == 16 ? 16 : 8);
}

void LoadAnimSet(int directions) {
  // Both flags drop before anything is read, so a load that fails midway leaves the set unusable
  // instead of half replaced.
  set.indexLoaded = set.dataLoaded = false;
  set.directions = directions == 16 ? 16 : 8;
  readIndex(datName(set.directions), set.dat);
  readIndex(ordName(set.directions), set.ord);
  // Names and frame counts must agree between the two files, because the animation state takes its
  // frame count from the frame data's record alone.
  for (int s = 0; s < kSequenceCount; ++s)
    if (set.dat[s].frames != set.ord[s].frames || std::strcmp(set.dat[s].name, set.ord[s].name) != 0)
      AssertFailed(__FILE__, __LINE__, ordName(set.directions));
  ADOSFILE f;
  if (!f.open("numbers.raw")) AssertFailed(__FILE__, __LINE__, "numbers.raw");
  if (f.read(set.numbers, kNumbersRawBytes) != kNumbersRawBytes) AssertFailed(__FILE__, __LINE__, "numbers.raw");
  set.indexLoaded = true;
}

void LoadAnimData() {
  if (!set.indexLoaded) AssertFailed(__FILE__, __LINE__, "animation index");
  set.dataLoaded = false;
  const char* dat = datName(set.directions);
  const char* ord = ordName(set.directions);
  readBlock(dat, set.dat, &animData, &lAnimDataSize);
  readBlock(ord, set.ord, &ordData, &lOrdDataSize);
  const char* why = nullptr;
  if (!CheckAnimData(animData, (size_t)lAnimDataSize, set.dat, set.directions, &why))
    AssertFailed(__FILE__, __LINE__, dat);
  if (!CheckNumberMaps(ordData, (size_t)lOrdDataSize, set.ord, set.dat, set.directions, &why))
    AssertFailed(__FILE__, __LINE__, ord);
  // Mirroring follows the checks, whose limits it needs, and happens once for each fresh read of
  // the file, even when the block is reused.
  MirrorNumberMaps(ordData, (size_t)lOrdDataSize, set.ord);
  set.dataLoaded = true;
}

bool AnimIndexLoaded() { return set.indexLoaded; }
bool AnimDataLoaded() { return set.dataLoaded; }
int AnimDirections() { return set.directions; }
const char* AnimFileName(bool numberMaps) { return numberMaps ? ordName(set.directions) : datName(set.directions); }

int SequenceFrames(int s) {
  return set.indexLoaded && s >= 0 && s < kSequenceCount ? set.dat[s].frames : 0;
}

void ReleaseAnims() { set.indexLoaded = set.dataLoaded = false; }

void SetJerseyNumbersShown(bool on) { numbersShown = on; }

void ComposeNumberImage(const uint8_t* glyphs, int number, uint8_t image[kNumberImagePixels]) {
  std::memset(image, 0, kNumberImagePixels);
  int tens = number / 10, units = number % 10;
  // The sign needs its own test: -5 / 10 is 0 in C++, which would pass as a single digit with
  // units of -5.
  if (tens > 9 || number < 0) AssertFailed(__FILE__, __LINE__, "jersey number");
  // Copies blank glyph pixels as well as ink, so where two digits share a column the one copied
  // later wins.
  auto copy = [&](int digit, int column) {
    const uint8_t* g = glyphs + digit * kDigitWidth * kDigitHeight;
    for (int y = 0; y < kDigitHeight; ++y)
      for (int x = 0; x < kDigitWidth; ++x) {
        int c = column + x;
        // The tens glyph of 10 and 12-19 starts left of the image.
        if (c < 0 || c >= kNumberImageWidth) continue;
        image[y * kNumberImageWidth + c] = g[y * kDigitWidth + x];
      }
  };
  if (tens == 0) {
    copy(units, 3);
    return;
  }
  // A tens digit of 1 moves both glyphs one column left, and a units digit of 1 brings the two
  // closer. The tens and units start at 0 and 7 for 23, 1 and 6 for 21, -1 and 6 for 15, and 0 and
  // 5 for 11.
  copy(units, 6 + (tens != 1) - (units == 1));
  copy(tens, (tens != 1) + (units == 1) - 1);
}

int FacingDirection(uint8_t facing, int directions) {
  // Adding half a step centres each direction on its angle, and the mask wraps the top of the
  // circle to 0. With 8 directions, 16 to 47 give 1, and 255 gives (271 >> 5) & 7 = 0.
  return directions == 16 ? ((facing + 8) >> 4) & 15 : ((facing + 16) >> 5) & 7;
}

void AnimState::Init(bool teamBit) {
  flags = teamBit ? kTeamBit : 0;
  // No sequence has number -1, so the first SetSequence always takes effect; Draw before it is a
  // fatal error.
  sequence = -1;
  frame = 0;
  frameCount = 0;
}

void AnimState::SetSequence(int s) {
  // Asking for the current sequence neither restarts it nor releases a finished one, so callers
  // may repeat the request on each step.
  if (s == sequence) return;
  if (s < 0 || s >= kSequenceCount || !set.indexLoaded) AssertFailed(__FILE__, __LINE__, "sequence");
  sequence = s;
  // The team bit outlives the change; kSameColours does not, so it has to be set after the
  // sequence.
  flags &= (uint8_t)~(kHeld | kLooping | kSameColours);
  frame = 0;
  frameCount = set.dat[s].frames;
}

void AnimState::SetSequenceHold(int s) {
  // Tested here as well, since SetSequence would return quietly and the running sequence would
  // then be frozen.
  if (s == sequence) return;
  SetSequence(s);
  flags |= kHeld;
}

void AnimState::SetSequenceLoop(int s) {
  if (s == sequence) return;
  SetSequence(s);
  flags |= kLooping;
  // The start frame comes from the simulation's shared generator, so an added or dropped call
  // shifts the random numbers that follow. The early return above draws none.
  frame = (uint8_t)SimulationRandom.Random(frameCount);
}

bool AnimState::Advance() {
  if (flags & kHeld) return false;
  // Without this test a state with no frames would reach frameCount - 1 below and store 255 as its
  // frame.
  if (frameCount == 0) return false;
  if (flags & kLooping) {
    if (++frame >= frameCount) frame = 0;
    return true;
  }
  // A one-shot stops on its last frame and becomes held: three frames give true, true, then false
  // with frame 2 kept.
  if (++frame >= frameCount) {
    frame = (uint8_t)(frameCount - 1);
    flags |= kHeld;
    return false;
  }
  return true;
}

const char* AnimState::SequenceName() const {
  return set.indexLoaded && sequence >= 0 && sequence < kSequenceCount ? set.dat[sequence].name : "";
}

int AnimState::Draw(ScreenPoint feet, int mode, uint8_t facing, int scale, int number, int partnerNumber) const {
  if (sequence < 0 || sequence >= kSequenceCount) AssertFailed(__FILE__, __LINE__, "sequence");
  // Missing data just draws nothing, unlike a bad sequence number, which is fatal.
  if (!set.dataLoaded) return -1;
  int index = mode == 0 ? remapIndexOf(sequence, flags) : 0;
  int top = drawOne(sequence, frame, feet, mode, facing, scale, number, index);
  if (!IsPairedSequence(sequence) || sequence + 1 >= kSequenceCount) return top;
  // The complement gives the partner the opposite team: 0 becomes 3 and 1 becomes 2. kSameColours
  // gives both the leader's index instead.
  int partner = mode == 0 ? ((flags & kSameColours) ? index : (~index & 3)) : 0;
  // The partner is drawn second, over the leader where they overlap, at the same feet and frame.
  int other = drawOne(sequence + 1, frame, feet, mode, facing, scale, partnerNumber, partner);
  if (top < 0) return other;
  if (other < 0) return top;
  // Rows count downwards, so the smaller value is the top of the two images together.
  return top < other ? top : other;
}

bool IsAnimSetA(int s) { return s == 0 || between(s, 91, 93); }

// Contains all of sets E, F and G, so a sequence added to one of those may belong here too.
bool IsAnimSetB(int s) {
  return between(s, 1, 5) || between(s, 7, 10) || s == 14 || s == 17 || s == 18 || s == 21 || s == 33 ||
         s == 34 || s == 36 || s == 61 || s == 62 || between(s, 76, 81) || s == 85;
}

bool IsAnimSetC(int s) { return s == 30 || s == 84; }
bool IsAnimSetD(int s) { return s == 15 || s == 53 || s == 54; }
bool IsAnimSetE(int s) { return between(s, 7, 10); }
bool IsAnimSetF(int s) { return between(s, 76, 81) || s == 85; }
bool IsAnimSetG(int s) { return between(s, 77, 80); }
bool IsAnimSetH(int s) { return s == 16 || s == 81; }

// Covers sets A, B, C and D entirely and adds 35, 55 to 58 and 70. Sequence 16 of set H stays
// outside.
bool IsAnimSetI(int s) {
  return between(s, 0, 5) || between(s, 7, 10) || s == 14 || s == 15 || s == 17 || s == 18 || s == 21 ||
         s == 30 || between(s, 33, 36) || between(s, 53, 58) || s == 61 || s == 62 || s == 70 ||
         between(s, 76, 81) || s == 84 || s == 85 || between(s, 91, 93);
}
