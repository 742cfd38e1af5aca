/*
 * Turns a play into the binary payload kept in tagged play files and the stock library, and back
 * again. Reading goes through LoadPayload, which fetches the bytes and has CheckPlayPayload walk
 * the whole structure, before DecodePlayPayload replaces the play's contents on the strength of
 * that check. Writing builds the payload in memory with EncodePlayPayload and hands it to a
 * TagWriter. A payload is a table of eleven 16-bit offsets, then the type bytes, then one record
 * per player. The file functions at the end add the user messages, the selection reset and, for
 * saves, a temporary file.
 */
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "paths.h"
#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/tagfile.h"

using namespace play_format;

namespace {

// Little-endian reader over a buffer it does not own. Failure sticks: once ok is false nothing
// sets it back and U16 gives 0, so a caller can read a run of values and test ok once at the end.
class Bytes {
 public:
  Bytes(const uint8_t* d, size_t n) : data(d), size(n) {}
  bool At(size_t p) {
    // A position equal to size is let through; the next U16 fails there instead.
    if (p > size) return ok = false;
    pos = p;
    return true;
  }
  uint16_t U16() {
    // Testing pos > size first keeps the unsigned size - pos from wrapping.
    if (!ok || pos > size || size - pos < 2) {
      ok = false;
      return 0;
    }
    uint16_t v = (uint16_t)(data[pos] | data[pos + 1] << 8);
    pos += 2;
    return v;
  }
  int16_t I16() { return (int16_t)U16(); }
  bool ok = true;

 private:
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

class Out {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) {
    bytes.push_back((uint8_t)v);
    bytes.push_back((uint8_t)(v >> 8));
  }
  // Patches a value already written; both bytes must exist. It fills the offset table once a
  // record's start is known.
  void Set16(size_t at, uint16_t v) {
    bytes[at] = (uint8_t)v;
    bytes[at + 1] = (uint8_t)(v >> 8);
  }
  std::vector<uint8_t> bytes;
};

// Header size of a payload: 24 when the first record starts there.
size_t HeaderSize(const uint8_t* data) {
  // Player 0's record follows the header directly, so its offset tells the header's size.
  uint16_t first = (uint16_t)(data[0] | data[1] << 8);
  return first == kOldHeader ? kOldHeader : kHeader;
}

// Walks one chain without building it. The box count needs no limit of its own: a count of 65535
// in a short payload ends the loop at the first read past the end.
bool CheckChain(Bytes& in) {
  uint16_t boxes = in.U16();
  for (uint32_t b = 0; b < boxes && in.ok; ++b) {
    in.U16();
    in.U16();
    uint16_t commands = in.U16();
    if (commands > PointList::kCapacity) return false;
    for (uint16_t c = 0; c < commands && in.ok; ++c) {
      uint16_t word = in.U16();
      int k = (word >> 8) & 0x0F;
      // Bits 8 to 11 of the word say how many values follow; a larger number has no meaning to
      // DecodeChain, which would then lose its place.
      if (k > 2) return false;
      for (int v = 0; v < k; ++v) in.U16();
    }
  }
  return in.ok;
}

// Builds the linked boxes of one chain, which the caller then owns. It does not test ok, so the
// bytes must already have passed CheckChain.
LogicBox* DecodeChain(Bytes& in, uint16_t player) {
  uint16_t boxes = in.U16();
  LogicBox* head = nullptr;
  LogicBox* tail = nullptr;
  bool linking = true;
  for (uint32_t j = 0; j < boxes; ++j) {
    int x = FieldToViewX(in.I16());
    int y = FieldToViewY(in.I16());
    uint16_t commands = in.U16();
    // After a failed allocation the loop still reads the remaining boxes, without building them.
    // The after-snap chain follows directly in the record and would otherwise be read from the
    // wrong place.
    LogicBox* box = linking ? LogicBox::New() : nullptr;
    if (box) box->Init((uint16_t)j, player, (uint16_t)x, (uint16_t)y);
    for (uint16_t c = 0; c < commands; ++c) {
      uint16_t word = in.U16();
      uint16_t code = word & 0xFF;
      int k = (word >> 8) & 0x0F;
      uint16_t v1 = 0, v2 = 0;
      if (k == 1) {
        v1 = in.U16();
      } else if (k == 2) {
        int a = in.I16(), b = in.I16();
        // Pass defence carries two plain numbers, not a point, so they must not go through the
        // coordinate conversion.
        if (code == kCmdPassDefense) {
          v1 = (uint16_t)a;
          v2 = (uint16_t)b;
        } else {
          v1 = (uint16_t)FieldToViewX(a);
          v2 = (uint16_t)FieldToViewY(b);
        }
      }
      if (box) box->commands.Add(code, v1, v2);
    }
    if (!box) {
      linking = false;  // out of memory: the chain ends here
      continue;
    }
    if (tail)
      tail->next = box;
    else
      head = box;
    tail = box;
  }
  return head;
}

// Mirror of DecodeChain: the same order of values and the same exception for pass defence, so the
// two must change together.
void EncodeChain(Out& out, const LogicBox* head) {
  uint16_t n = 0;
  for (const LogicBox* b = head; b; b = b->next) ++n;
  out.U16(n);
  for (const LogicBox* b = head; b; b = b->next) {
    out.U16((uint16_t)ViewToFieldX(b->x));
    out.U16((uint16_t)ViewToFieldY(b->y));
    int m = b->commands.Used();
    out.U16((uint16_t)m);
    for (int i = 0; i < m; ++i) {
      const LogicCommand& c = b->commands.entries[i];
      int k = ValueKind(c.command, c.value1);
      // Low byte is the command, the bits above it the value count: command 0x15 with two values
      // becomes 0x0215.
      out.U16((uint16_t)((c.command & 0xFF) | k << 8));
      if (k == 1) {
        out.U16(c.value1);
      } else if (k == 2) {
        if (c.command == kCmdPassDefense) {
          out.U16(c.value1);
          out.U16(c.value2);
        } else {
          out.U16((uint16_t)ViewToFieldX(c.value1));
          out.U16((uint16_t)ViewToFieldY(c.value2));
        }
      }
    }
  }
}

// Packs the depth number and the three marks into one tag. The snapper with depth 1 gives 0x0101;
// DecodePlayPayload takes the marks out again.
uint16_t Marks(const Play& play, int i) {
  uint16_t tag = play.slot[i].slotTag & 0x00FF;
  if (play.snapper == i) tag |= kMarkSnapper;
  if (play.markedPlayer2 == i) tag |= kMarkPlayer2;
  if (play.markedPlayer3 == i) tag |= kMarkPlayer3;
  return tag;
}

// Reads a payload of the given length at the reader's position; null when
// it is too long, short or does not hold together. *memory is set when the
// buffer could not be had.
std::unique_ptr<uint8_t[]> LoadPayload(TagReader& reader, uint32_t length, PlayPayloadKind kind, bool* memory) {
  *memory = false;
  // The upper limit also keeps length within int16_t for the comparison with Read's result below.
  if (length == 0 || length > (uint32_t)kMaxPayload) return nullptr;
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[length]);
  if (!buf) {
    *memory = true;
    return nullptr;
  }
  if (reader.Read(buf.get(), (int32_t)length) != (int16_t)length) return nullptr;
  // Checked before the caller touches its play, which is why a bad payload leaves that play as it
  // was.
  if (!CheckPlayPayload(buf.get(), length, kind)) return nullptr;
  return buf;
}

void SetActiveAfterLoad(Play* play) {
  if (ViewMode == 1)
    ActivePlay = OffensePlay;
  else if (ViewMode == 2)
    ActivePlay = DefensePlay;
  else
    ActivePlay = play;
  // The side the view mode asks for may have no play; the one just loaded then stands in.
  if (!ActivePlay) ActivePlay = play;
}

void StorePathAndName(Play* play, const char* full) {
  play->fromStock = 0;
  std::snprintf(play->playPath, sizeof play->playPath, "%s", full);
  PathBaseName(full, play->playName, 0, Play::kNameSize - 1);
}

}  // namespace

// Pass defence is the one command whose value count depends on its first value: with 2 there it
// has two values, with anything else what ArgKind says.
int play_format::ValueKind(uint16_t command, uint16_t value1) {
  if (command == kCmdPassDefense && value1 == 2) return 2;
  return ArgKind(command);
}

// Follows every offset and chain the decoder will follow for the same kind. A kind checked as one
// and decoded as another could run off the end.
bool CheckPlayPayload(const uint8_t* data, size_t size, PlayPayloadKind kind) {
  if (!data || size < kOldHeader || size > (size_t)kMaxPayload) return false;
  const size_t header = HeaderSize(data);
  if (size < header) return false;
  Bytes in(data, size);
  for (int i = 0; i < kPlayers; ++i) {
    in.At((size_t)i * 2);
    uint16_t offset = in.U16();
    // An offset may not point into the header. Offsets need not be in order, since each record is
    // reached through its own entry.
    if (offset < header || !in.At(offset)) return false;
    in.U16();
    in.U16();
    if (kind == PlayPayloadKind::kFormation) {
      in.U16();
      in.U16();
      if (!in.ok) return false;
      continue;
    }
    // Both kinds hold the before-snap chain; only a full play has an after-snap chain behind it.
    if (!CheckChain(in)) return false;
    if (kind == PlayPayloadKind::kPlay && !CheckChain(in)) return false;
  }
  return in.ok;
}

// Gets the type bytes without decoding the play; null outputs are skipped. The old header has no
// display byte, so the type byte serves for it, as the byte after the old header already belongs
// to the first record.
bool PlayPayloadTypeBytes(const uint8_t* data, size_t size, uint8_t* typeBits, uint8_t* specialKind,
                          uint8_t* displayBits) {
  if (!data || size < kOldHeader) return false;
  const bool old = HeaderSize(data) == kOldHeader;
  if (!old && size < kHeader) return false;
  if (typeBits) *typeBits = data[kTypeBits];
  if (specialKind) *specialKind = data[kSpecialKind];
  if (displayBits) *displayBits = old ? data[kTypeBits] : data[kDisplayBits];
  return true;
}

std::vector<uint8_t> EncodePlayPayload(const Play& play, PlayPayloadKind kind) {
  Out out;
  // Room for the offset table, filled in below as each record begins.
  for (size_t i = 0; i < kOffsetTable; ++i) out.U8(0);
  out.U8(play.typeBits);
  out.U8(play.specialKind);
  out.U8(play.displayBits);
  for (int i = 0; i < kPlayers; ++i) {
    out.Set16((size_t)i * 2, (uint16_t)out.bytes.size());
    out.U16(Marks(play, i));
    out.U16((uint16_t)play.slot[i].positionCode);
    if (kind == PlayPayloadKind::kFormation) {
      const LogicBox* b = play.chain[i][kBeforeSnap];
      // A formation keeps just the first box's spot; a player without one is stored at 0, 0.
      out.U16((uint16_t)(b ? ViewToFieldX(b->x) : 0));
      out.U16((uint16_t)(b ? ViewToFieldY(b->y) : 0));
      continue;
    }
    EncodeChain(out, play.chain[i][kBeforeSnap]);
    if (kind == PlayPayloadKind::kPlay) EncodeChain(out, play.chain[i][kAfterSnap]);
  }
  return std::move(out.bytes);
}

// Replaces the play's players and chains. The payload must have passed CheckPlayPayload with the
// same kind, because nothing is tested here.
void DecodePlayPayload(const uint8_t* data, size_t size, PlayPayloadKind kind, Play& play) {
  play.snapper = play.markedPlayer2 = play.markedPlayer3 = kNoPlayer;
  if (play.playerCount) play.ClearPlayers();
  for (auto& pair : play.chain)
    for (LogicBox*& b : pair) {
      delete b;
      b = nullptr;
    }
  // Formation and pre-snap payloads are laid over a play, so its own type bytes stay in force and
  // the stored ones are ignored.
  if (kind == PlayPayloadKind::kPlay) {
    play.typeBits = data[kTypeBits];
    play.specialKind = data[kSpecialKind];
    play.displayBits = HeaderSize(data) == kOldHeader ? data[kTypeBits] : data[kDisplayBits];
  }
  Bytes in(data, size);
  for (int i = 0; i < kPlayers; ++i) {
    in.At((size_t)i * 2);
    in.At(in.U16());
    play.slot[i].slotTag = in.U16();
    play.slot[i].positionCode = in.I16();
    if (kind == PlayPayloadKind::kFormation) {
      int x = FieldToViewX(in.I16());
      int y = FieldToViewY(in.I16());
      LogicBox* b = LogicBox::New();
      if (b) b->Init(0, (uint16_t)i, (uint16_t)x, (uint16_t)y);
      play.chain[i][kBeforeSnap] = b;
    } else {
      play.chain[i][kBeforeSnap] = DecodeChain(in, (uint16_t)i);
    }
    if (kind == PlayPayloadKind::kPlay) {
      play.chain[i][kAfterSnap] = DecodeChain(in, (uint16_t)i);
    } else {
      // The after-snap logic starts where the before-snap logic ends.
      LogicBox* a = LogicBox::New();
      if (a) {
        const LogicBox* before = play.chain[i][kBeforeSnap];
        const LogicBox* last = before;
        while (last && last->next) last = last->next;
        a->Init(0, (uint16_t)i, last ? last->x : 0, last ? last->y : 0);
      }
      play.chain[i][kAfterSnap] = a;
      // Moves the editor's global current player as a side effect; after a formation or pre-snap
      // load it is left at 10.
      CurrentPlayer = (int16_t)i;
    }
  }
  // Marks move from the tags into the play's fields, leaving only the depth number in memory. If
  // two records carry the same mark, the later player gets it.
  for (int i = 0; i < kPlayers; ++i) {
    uint16_t tag = play.slot[i].slotTag;
    if (tag & kMarkSnapper) play.snapper = (uint16_t)i;
    if (tag & kMarkPlayer2) play.markedPlayer2 = (uint16_t)i;
    if (tag & kMarkPlayer3) play.markedPlayer3 = (uint16_t)i;
    play.slot[i].slotTag = tag & 0x00FF;
  }
  play.playerCount = kPlayers;
  // Bit 0 is the inverse of the offence bit and bit 1 is set for any special kind: a special
  // defensive play gives 1 + 2 = 3.
  if (kind != PlayPayloadKind::kFormation)
    play.categoryBits = (uint16_t)((1 - (play.typeBits & 1)) + (play.specialKind ? 2 : 0));
}

// ---- chunk readers and writers ----

namespace {

// Two failures with different results: a bad payload returns 0 with the play untouched, while a
// failed buffer allocation clears the players and returns 0xFFFF. Otherwise the offence bit gives
// 2 or 1; for formation and pre-snap kinds that bit is the play's own.
uint16_t ReadKind(Play& play, TagReader& reader, uint32_t length, PlayPayloadKind kind) {
  bool memory = false;
  std::unique_ptr<uint8_t[]> buf = LoadPayload(reader, length, kind, &memory);
  if (memory) {
    play.snapper = play.markedPlayer2 = play.markedPlayer3 = kNoPlayer;
    play.ClearPlayers();
    return 0xFFFF;
  }
  if (!buf) return 0;
  DecodePlayPayload(buf.get(), length, kind, play);
  return (uint16_t)((play.typeBits & 1) + 1);
}

// Writes zeros for the table, then the records, then goes back to fill in the real table. Returns
// the bytes added since the start, which WritePlayFile compares with the size limit.
uint32_t WriteKind(const Play& play, TagWriter& writer, PlayPayloadKind kind) {
  std::vector<uint8_t> bytes = EncodePlayPayload(play, kind);
  const uint32_t start = writer.Tell();
  const uint8_t placeholder[kOffsetTable] = {};
  writer.Mark();
  writer.Write(placeholder, (int32_t)kOffsetTable);
  writer.Write(bytes.data() + kOffsetTable, (int32_t)(bytes.size() - kOffsetTable));
  if (writer.BackToMark() >= 0) {
    writer.Write(bytes.data(), (int32_t)kOffsetTable);
    writer.Resume();
  }
  return writer.Tell() - start;
}

}  // namespace

uint16_t Play::ReadP95(TagReader& reader, uint32_t length) { return ReadKind(*this, reader, length, PlayPayloadKind::kPlay); }
uint16_t Play::ReadFormation(TagReader& reader, uint32_t length) {
  return ReadKind(*this, reader, length, PlayPayloadKind::kFormation);
}
uint16_t Play::ReadPreSnap(TagReader& reader, uint32_t length) {
  return ReadKind(*this, reader, length, PlayPayloadKind::kPreSnap);
}

// Clears the changed flag whether or not the writer succeeded; WritePlayFile puts it back when a
// save fails.
uint32_t Play::WriteP95(TagWriter& writer) {
  uint32_t n = WriteKind(*this, writer, PlayPayloadKind::kPlay);
  changed = 0;
  return n;
}

uint32_t Play::WriteFormation(TagWriter& writer) { return WriteKind(*this, writer, PlayPayloadKind::kFormation); }

uint32_t Play::WritePreSnap(TagWriter& writer) {
  uint32_t n = WriteKind(*this, writer, PlayPayloadKind::kPreSnap);
  changed = 0;
  return n;
}

// Fixed layout: flags and type bytes in 0 to 6, the path from 7, the name from 268 (7 + 261).
// ReadState relies on the same offsets.
void EncodePlayState(const Play& play, uint8_t rec[kPlayStateSize]) {
  std::memset(rec, 0, kPlayStateSize);
  rec[0] = (uint8_t)play.changed;
  rec[1] = (uint8_t)(play.changed >> 8);
  rec[2] = (uint8_t)play.categoryBits;
  rec[3] = (uint8_t)(play.categoryBits >> 8);
  rec[4] = play.specialKind;
  rec[5] = play.typeBits;
  rec[6] = play.displayBits;
  std::memcpy(rec + 7, play.playPath, Play::kPathSize);
  std::memcpy(rec + 268, play.playName, Play::kNameSize);
}

uint32_t Play::WriteState(TagWriter& writer) {
  uint8_t rec[kPlayStateSize];
  EncodePlayState(*this, rec);
  writer.Write(rec, (int32_t)sizeof rec);
  // This is the writer's position, equal to the record's size only when the record starts the
  // file.
  return writer.Tell();
}

// Returns the position after the record so that records can be read in a row; null comes back as
// null. The buffer must hold a full record.
const uint8_t* Play::ReadState(const uint8_t* buffer) {
  if (!buffer) return buffer;
  changed = (uint16_t)(buffer[0] | buffer[1] << 8);
  categoryBits = (uint16_t)(buffer[2] | buffer[3] << 8);
  specialKind = buffer[4];
  typeBits = buffer[5];
  displayBits = buffer[6];
  // One byte less than the field is copied and a terminator set, so an unterminated path in the
  // record still ends inside the array.
  std::memcpy(playPath, buffer + 7, kPathSize - 1);
  playPath[kPathSize - 1] = 0;
  std::memcpy(playName, buffer + 268, kNameSize - 1);
  playName[kNameSize - 1] = 0;
  return buffer + kPlayStateSize;
}

// ---- files ----

int ReadStockPlay(const char* libraryPath, uint32_t offset, uint16_t length, Play* play) {
  if (!play) return 0;
  TagReader reader;
  if (!reader.Open(libraryPath)) {
    MessageOk("Can't find STOCK.DAT");
    return 0;
  }
  reader.Seek(offset);
  if (reader.Tell() != offset) {
    MessageOk("File is unreadable");
    return 0;
  }
  // A stock entry is a bare payload with no chunk header, so the caller has to supply its offset
  // and length. Path and name are left alone.
  uint16_t r = play->ReadP95(reader, length);
  if (r != 1 && r != 2) {
    MessageOk("File is unreadable");
    return 0;
  }
  play->ResetSelection();
  SetActiveAfterLoad(play);
  return 1;
}

int ReadPlayFile(const char* path, Play* play) {
  if (!play) return 0;
  TagReader reader;
  if (!reader.Open(path) || !reader.FindChunk("P95:")) {
    MessageOk("File is unreadable");
    return 0;
  }
  uint16_t r = play->ReadP95(reader, reader.ChunkLength());
  if (r != 1 && r != 2) {
    MessageOk("File is unreadable");
    return 0;
  }
  play->ResetSelection();
  SetActiveAfterLoad(play);
  StorePathAndName(play, reader.Path());
  return 1;
}

int WritePlayFile(const char* path, Play* play) {
  if (!play) play = TargetPlay;
  if (!play) return 0;
  char full[TagFile::kPathSize];
  // The extra 1 leaves room for the "~" of the temporary name within the same path size.
  if (!TagFile::FullPath(path, full) || std::strlen(full) + 1 >= sizeof full) {
    MessageOk("Invalid file name");
    return 0;
  }
  std::string temp = std::string(full) + "~";
  TagWriter writer;
  if (!writer.Create(temp.c_str())) {
    MessageOk("Invalid file name");
    return 0;
  }
  // WriteP95 clears the flag before the save is known to have worked, so both failure paths below
  // restore it.
  const uint16_t wasChanged = play->changed;
  writer.BeginChunk("P95:");
  uint32_t length = play->WriteP95(writer);
  writer.EndChunk();
  bool good = writer.Good();
  if (!good || length > (uint32_t)kMaxPayload) {
    // Readers take at most 32767 bytes: such a file could never be loaded.
    writer.Close();
    platform::removeFile(temp.c_str());
    play->changed = wasChanged;
    MessageOk(good ? "Play is too large to save" : "Invalid file name");
    return 0;
  }
  // Only now is the target path involved; until here everything went to the temporary file, and an
  // existing play stayed as it was.
  if (!CommitTagFile(writer, temp.c_str(), full)) {
    play->changed = wasChanged;
    MessageOk("Invalid file name");
    return 0;
  }
  StorePathAndName(play, full);
  return 1;
}
