/*
 * Names plays, loads them and walks the commands inside them. A PlayRef points either to a stock
 * play, by offset and length in a library, or to a custom play, by path. LoadedPlay reads the
 * bytes either way and passes them through take, which checks them before keeping them.
 * LogicCursor relies on that check as it steps through a record's chains of boxes and commands,
 * since it never compares its pointers with the payload's size. Between HoldStockLibraries and
 * ReleaseStockLibraries, stock plays are copied from libraries kept in memory.
 */
#include "play_ref.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "checks.h"
#include "platform/paths.h"
#include "game_setup.h"
#include "vosk/host/host.h"
#include "plays/game_plan.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"

namespace sim {

namespace {

constexpr char kModule[] = "Logic";
constexpr int kNameBufferBytes = 261;
// Shared by PlayRef::Name and PlayDisplayName, so a returned name lasts only until the next call.
// Two names needed together must be copied first.
char nameBuffer[kNameBufferBytes];

const char* const kSpecialNames[kMaxSpecialKind + 1] = {
    "",           "FGPAT",          "Kickoff",        "Punt",      "Onside kick", "Fake fgpat run", "Fake fgpat pass",
    "Fake punt run", "Fake punt pass", "Free kick", "Squib kick", "Run Clock",   "Kill Clock"};

// By depth (short, medium, long), then left, middle, right.
const char* const kOffencePassNames[3][3] = {{"Pass short left", "Pass short middle", "Pass short right"},
                                             {"Pass medium left", "Pass medium middle", "Pass medium right"},
                                             {"Pass long left", "Pass long middle", "Pass long right"}};
const char* const kDefencePassNames[3] = {"Pass short", "Pass medium", "Pass long"};

// Direction bits to 0 left, 1 middle, 2 right.
int DirectionColumn(int d) { return d == 1 ? 0 : d == 2 ? 1 : 2; }

// A custom play's file as the plays library finds it: never a name that
// climbs out of its folder, and on disk only a plain file (a device or a
// pipe named by a plan could hold the reader for ever). A name not on disk
// may still be a member of the archive.
std::string CustomFile(const char* name) {
  std::string path = CustomPlayPath(name);
  struct stat st;
  // An empty result means the name is refused, and both callers treat it as a file that cannot be
  // opened. When stat fails the path is still returned, so that the archive can be tried.
  if (!path.empty() && ::stat(platform::hostPath(path.c_str()).c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return std::string();
  return path;
}

const char* LastComponent(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

}  // namespace

// The high byte is the special kind and wins when it is not 0. In the low byte, bits 2-3 give the
// direction (1 left, 2 middle, 0 right) and bits 4-5 the depth. An offence pass with direction 2
// and depth 1 reads "Pass medium middle".
const char* PlayTypeText(PlayType type) {
  const int special = type >> 8;
  const uint8_t category = (uint8_t)(type & 0xFF);
  SIM_CHECK(kModule, special <= kMaxSpecialKind);
  if (special) return kSpecialNames[special];
  if (category >= kNoCategory) return "Specific";
  const bool pass = (category & kCategoryPass) != 0;
  const int d = (category >> 2) & 3;
  const int p = (category >> 4) & 3;
  // Depth 3 and direction 3 have names of their own and must be handled before the tables below,
  // which have only three rows and columns.
  if (p == 3) return pass ? "Goal line pass" : "Goal line run";
  if (d == 3) return pass ? "Razzle dazzle pass" : "Razzle dazzle run";
  if (pass && !(category & kCategoryOffence)) return kDefencePassNames[p];
  if (!pass) return d == 1 ? "Run left" : d == 2 ? "Run middle" : "Run right";
  return kOffencePassNames[p][DirectionColumn(d)];
}

// ---- PlayRef ---------------------------------------------------------------------

uint32_t PlayRef::StockOffset() const { return GetLe32(body + kStockNameSize); }
// In a stock reference the body holds the name, then the offset in four bytes, then this length,
// both little-endian.
uint16_t PlayRef::StockLength() const { return GetLe16(body + kStockNameSize + 4); }

// A path that is too long leaves the reference untouched. Otherwise the body is zeroed first,
// which ends the path, and a null path becomes an empty one. Side, special kind and category keep
// their old values until ReadTypeFromFile runs.
bool PlayRef::SetCustomPath(const char* path) {
  const size_t n = path ? std::strlen(path) : 0;
  if (n > (size_t)kPlayPathChars) return false;
  kind = 0;
  std::memset(body, 0, sizeof body);
  if (n) std::memcpy(body, path, n);
  return true;
}

void PlayRef::SetStock(const StockRef& ref) {
  uint8_t bytes[kStockRefSize];
  EncodeStockRef(ref, bytes);
  // Kind 0 is what SetCustomPath writes for a custom play, so a stock play must never keep it.
  kind = bytes[0] ? bytes[0] : 1;
  side = bytes[1];
  specialKind = bytes[2];
  category = bytes[3];
  std::memset(body, 0, sizeof body);
  std::memcpy(body, bytes + 4, kStockRefSize - 4);
}

const char* PlayRef::Name() const {
  if (IsStock()) {
    std::memcpy(nameBuffer, body, kStockNameSize);
    // The stored name may fill its field without a terminator.
    nameBuffer[kStockNameSize] = 0;
    return nameBuffer;
  }
  std::snprintf(nameBuffer, sizeof nameBuffer, "%s", LastComponent(Path()));
  // Cuts at the first dot, not the last: "a.b.c" becomes "a".
  if (char* dot = std::strchr(nameBuffer, '.')) *dot = 0;
  return nameBuffer;
}

// A stock play counts as available without a look at its library. For a custom play this also
// refreshes side, special kind and category from the file, so the call changes the reference.
bool PlayRef::IsAvailable() {
  if (IsStock()) return true;
  const std::string path = CustomFile(Path());
  ADOSFILE file;
  if (path.empty() || !file.open(path.c_str())) return false;
  file.close();
  ReadTypeFromFile();
  return true;
}

void PlayRef::ReadTypeFromFile() {
  SIM_CHECK(kModule, !IsStock());
  LoadedPlay play;
  play.LoadFile(Path());
  side = (uint8_t)(play.type & 0xFF);
  specialKind = (uint8_t)(play.type >> 8);
  category = play.category;
}

// Four single bytes, the body from byte 4, and the plan slot little-endian at 84. A slot of -1 is
// stored as FF FF and decodes to -1 again. The library's name is not stored, so DecodePlayRef has
// to be given it.
void EncodePlayRef(const PlayRef& ref, uint8_t out[kPlayRefBytes]) {
  std::memset(out, 0, kPlayRefBytes);
  out[0] = ref.kind;
  out[1] = ref.side;
  out[2] = ref.specialKind;
  out[3] = ref.category;
  std::memcpy(out + 4, ref.body, kPlayRefBodyBytes);
  out[84] = (uint8_t)ref.planSlot;
  out[85] = (uint8_t)((uint16_t)ref.planSlot >> 8);
}

PlayRef DecodePlayRef(const uint8_t in[kPlayRefBytes], const char* stockFile) {
  PlayRef ref;
  ref.kind = in[0];
  ref.side = in[1];
  ref.specialKind = in[2];
  ref.category = in[3];
  std::memcpy(ref.body, in + 4, kPlayRefBodyBytes);
  // A custom body is read as a C string and must end within its bytes; a stock body is binary and
  // stays as it came.
  if (!ref.IsStock()) ref.body[kPlayRefBodyBytes - 1] = 0;
  ref.planSlot = (int16_t)GetLe16(in + 84);
  ref.stockFile = stockFile ? stockFile : kDefaultStockFile;
  return ref;
}

const char* PlayDisplayName(const GameSetup& setup, const PlayRef& ref, int team) {
  if (setup.Practice()) return ref.Name();
  const TeamSetup& ts = setup.team[team & 1];
  if (ts.playCalling == kLevelBasic) return PlayTypeText(ref.Type());
  if (ts.playCalling == kLevelAdvanced && ts.playListDisplay == 2 && ref.planSlot >= 0 && ref.planSlot < 64) {
    // Four slots to a group, both numbers counted from 1: slot 13 gives 13 / 4 + 1 = 4 and 13 % 4
    // + 1 = 2, shown as "4-2".
    std::snprintf(nameBuffer, sizeof nameBuffer, "%d-%d", ref.planSlot / 4 + 1, ref.planSlot % 4 + 1);
    return nameBuffer;
  }
  return ref.Name();
}

PlayRef& PlayRefForFile(const char* path) {
  // One object serves all calls, so the next call overwrites the reference an earlier one
  // returned.
  static PlayRef ref;
  ref = PlayRef();
  if (!ref.SetCustomPath(path)) SystemError("cannot load play <%s>, name too long", path ? path : "");
  ref.planSlot = -1;
  ref.stockFile = kDefaultStockFile;
  ref.ReadTypeFromFile();
  return ref;
}

// ---- LoadedPlay ------------------------------------------------------------------

void LoadedPlay::Free() {
  payload_.reset();
  size_ = 0;
  type = 0;
  category = 0;
}

// Takes ownership of the bytes and frees them when they are refused. The callers run Free first,
// so after a failure the play is empty and does not hold the former one.
bool LoadedPlay::take(std::unique_ptr<uint8_t[]> bytes, size_t size, std::string* why) {
  uint8_t side = 0, special = 0, display = 0;
  // Checked whole before any cursor walks it: the counts in the file are
  // not trusted.
  if (!CheckPlayPayload(bytes.get(), size, PlayPayloadKind::kPlay) ||
      !PlayPayloadTypeBytes(bytes.get(), size, &side, &special, &display)) {
    if (why) *why = "damaged";
    return false;
  }
  payload_ = std::move(bytes);
  size_ = size;
  // Side 2 with special kind 3 gives 0x0302. The low byte here is the side, while PlayTypeText
  // expects the category there.
  type = (uint16_t)(side | special << 8);
  category = display;
  return true;
}

namespace {

// The stock libraries a game has read, whole: a game loads a play from them
// hundreds of times. Kept from a game's start to its end only, so that a
// library changed between games is read again.
struct StockCopy {
  std::string path;  // as asked for: the run folder and the library's name
  std::vector<uint8_t> bytes;
};
bool stockHeld = false;
std::vector<StockCopy> stockCopies;

// Opens a stock library: the run folder first, then the plain name (the
// archive, then the disk).
bool OpenStock(ADOSFILE& file, const std::string& path, const char* stockFile) {
  return file.open(path.c_str()) || file.open(stockFile);
}

}  // namespace

void HoldStockLibraries() {
  // Starting empty makes a new hold read the libraries again, even when the last one was not
  // released.
  stockCopies.clear();
  stockHeld = true;
}

void ReleaseStockLibraries() {
  stockCopies.clear();
  stockHeld = false;
}

// While libraries are held, the first play from one reads it whole and later plays are copied from
// memory. Otherwise the file is opened for this play alone. Both ways end in take.
bool LoadedPlay::TryLoadStock(uint32_t offset, uint16_t length, const char* stockFile, std::string* why) {
  Free();
  if (!stockFile) stockFile = kDefaultStockFile;
  std::string path = std::string(szRunDir) + stockFile;
  const StockCopy* copy = nullptr;
  if (stockHeld) {
    for (const StockCopy& c : stockCopies)
      if (c.path == path) copy = &c;
    if (!copy) {
      ADOSFILE file;
      if (!OpenStock(file, path, stockFile)) {
        if (why) *why = "cannot open " + path;
        return false;
      }
      const int32_t size = file.size();
      StockCopy c;
      c.path = path;
      c.bytes.resize((size_t)std::max<int32_t>(size, 0));
      if (size < 0 || (size > 0 && file.hugeread(c.bytes.data(), size) != size)) {
        if (why) *why = "damaged";
        return false;
      }
      stockCopies.push_back(std::move(c));
      // Taken after the push, because a growing vector moves its elements. The pointer is used
      // only within this call for the same reason.
      copy = &stockCopies.back();
    }
  }
  // A failed allocation gives null here and is reported as "damaged" below instead of throwing. A
  // length of 0 still gets one byte and is refused there too.
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length ? length : 1]);
  if (copy) {
    // The offset is compared first so that the subtraction cannot wrap. With a library of 1000
    // bytes, offset 900 and length 200, only 100 bytes remain and the play is refused.
    if (!bytes || length == 0 || offset > copy->bytes.size() || copy->bytes.size() - offset < length) {
      if (why) *why = "damaged";
      return false;
    }
    std::memcpy(bytes.get(), copy->bytes.data() + offset, length);
    return take(std::move(bytes), length, why);
  }
  ADOSFILE file;
  if (!OpenStock(file, path, stockFile)) {
    if (why) *why = "cannot open " + path;
    return false;
  }
  if (!bytes || length == 0 || file.seek((int32_t)offset, 0) != (int32_t)offset ||
      file.read(bytes.get(), length) != length) {
    if (why) *why = "damaged";
    return false;
  }
  return take(std::move(bytes), length, why);
}

bool LoadedPlay::TryLoadFile(const char* path, std::string* why) {
  Free();
  const std::string where = CustomFile(path);
  ADOSFILE file;
  // Cleared after CustomFile, whose stat may set it, so a refused name reports 0 and not a stale
  // error.
  errno = 0;
  if (where.empty() || !file.open(where.c_str())) {
    if (why) *why = "_doserrno = " + std::to_string(errno);
    return false;
  }
  uint8_t head[8];
  // The file starts with a four-byte tag and a four-byte little-endian length; the payload
  // follows.
  if (file.read(head, 8) != 8 || std::memcmp(head, "P95:", 4) != 0) {
    if (why) *why = "old format";
    return false;
  }
  const uint32_t length = GetLe32(head + 4);
  // Readers take the length as an i16: a longer play could only be read
  // wrong.
  if (length > (uint32_t)kMaxPlayPayload) {
    if (why) *why = "too long";
    return false;
  }
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length ? length : 1]);
  if (!bytes || length == 0 || file.read(bytes.get(), (uint16_t)length) != length) {
    if (why) *why = "damaged";
    return false;
  }
  return take(std::move(bytes), length, why);
}

void LoadedPlay::LoadStock(uint32_t offset, uint16_t length, const char* stockFile) {
  std::string why;
  if (TryLoadStock(offset, length, stockFile, &why)) return;
  const std::string path = std::string(szRunDir) + (stockFile ? stockFile : kDefaultStockFile);
  // The wording set by TryLoadStock selects the report: changing "cannot open" there would send a
  // missing library to SystemError instead.
  if (why.rfind("cannot open", 0) == 0) AssertFailed(kModule, __LINE__, path.c_str());
  SystemError("cannot load play <%s at %u>, %s", path.c_str(), (unsigned)offset, why.c_str());
}

void LoadedPlay::LoadFile(const char* path) {
  std::string why;
  if (!TryLoadFile(path, &why)) SystemError("cannot load play <%s>, %s", path ? path : "", why.c_str());
}

void LoadedPlay::Load(const PlayRef& ref) {
  Free();
  if (ref.IsStock())
    LoadStock(ref.StockOffset(), ref.StockLength(), ref.stockFile.c_str());
  else
    LoadFile(ref.Path());
}

// The payload begins with eleven 16-bit offsets counted from its own start. Record 3, for example,
// has its offset in bytes 6 and 7.
uint16_t LoadedPlay::RecordOffset(int n) const {
  SIM_CHECK(kModule, Held() && n >= 0 && n < 11);
  return GetLe16(payload_.get() + 2 * n);
}

// ---- LogicCursor -----------------------------------------------------------------

namespace {

// A command is two head bytes and then 16-bit arguments, counted by the low four bits of the
// second byte. With three arguments it is 2 + 6 = 8 bytes long.
const uint8_t* SkipCommand(const uint8_t* command) { return command + 2 + 2 * (command[1] & 0x0F); }

// A box has a six-byte head of x, y and this count, and its commands follow directly.
uint16_t CommandCount(const uint8_t* box) { return GetLe16(box + 4); }

// Past a box and its commands.
const uint8_t* SkipBox(const uint8_t* box) {
  const uint8_t* p = box + 6;
  for (uint16_t c = CommandCount(box); c > 0; --c) p = SkipCommand(p);
  return p;
}

}  // namespace

// The index is not compared with the command's argument count, so the caller must keep it below
// that.
int16_t LogicCursor::Arg(const uint8_t* command, int i) { return (int16_t)GetLe16(command + 2 + 2 * i); }

// The cursor points into the play's payload, so the play must stay loaded while it is used. The
// position is cleared, and nothing can be walked until OpenChain is called.
void LogicCursor::Attach(const LoadedPlay& play, int n) {
  record_ = play.Payload() + play.RecordOffset(n);
  at_ = LogicPosition();
}

void LogicCursor::AttachRecord(const uint8_t* record) {
  record_ = record;
  at_ = LogicPosition();
}

uint8_t LogicCursor::RecordDepth() const { return record_ ? record_[0] : 0; }
uint8_t LogicCursor::RecordRoles() const { return record_ ? record_[1] : 0; }
uint16_t LogicCursor::RecordPositionCode() const { return record_ ? GetLe16(record_ + 2) : 0; }
int16_t LogicCursor::BoxX() const { return at_.box ? (int16_t)GetLe16(at_.box) : 0; }
int16_t LogicCursor::BoxY() const { return at_.box ? (int16_t)GetLe16(at_.box + 2) : 0; }

void LogicCursor::OpenChain(int chain) {
  SIM_CHECK(kModule, record_ != nullptr);
  const uint8_t* p = record_ + 4;
  // This byte is the low half of the first chain's box count, so a record whose first chain is
  // empty is refused even when the second is asked for.
  SIM_CHECK(kModule, (p[0] != 0) && chain >= 0 && chain < 2);
  // Chains have no stored offsets, so the second is reached only by walking over all boxes of the
  // first.
  for (int c = 0; c < chain; ++c) {
    uint16_t boxes = GetLe16(p);
    p += 2;
    for (; boxes > 0; --boxes) p = SkipBox(p);
  }
  at_.boxCount = (int16_t)GetLe16(p);
  SIM_CHECK(kModule, at_.boxCount > 0);
  at_.box = p + 2;
  at_.command = at_.box + 6;
  at_.boxIndex = 0;
  at_.commandIndex = 0;
}

// Null means no open chain or no command left in this box. It does not mean the end of the chain,
// since an empty box gives null with others still to come; atEnd tells the two apart.
const uint8_t* LogicCursor::Current() const {
  if (!at_.box || at_.boxCount < 1 || at_.boxCount > 99) return nullptr;
  return at_.commandIndex < CommandCount(at_.box) ? at_.command : nullptr;
}

bool LogicCursor::walkable() const { return at_.box && at_.boxCount >= 1 && at_.boxCount <= 99; }

const uint8_t* LogicCursor::Next() {
  if (!walkable()) return nullptr;
  if (at_.commandIndex < CommandCount(at_.box)) {
    at_.command = SkipCommand(at_.command);
    ++at_.commandIndex;
  }
  if (at_.commandIndex >= CommandCount(at_.box) && at_.boxIndex < at_.boxCount - 1) {
    // Boxes lie end to end, so the pointer just past the last command is the start of the next
    // box. Only one box is entered per call, even if it is empty.
    at_.box = at_.command;
    at_.command = at_.box + 6;
    ++at_.boxIndex;
    at_.commandIndex = 0;
  }
  return Current();
}

const uint8_t* LogicCursor::PeekNext() const {
  // Steps a copy, so this cursor's own position does not change.
  LogicCursor look = *this;
  return look.Next();
}

bool LogicCursor::atEnd() const { return !walkable() || (!Current() && at_.boxIndex >= at_.boxCount - 1); }

void LogicCursor::RunToEnd() {
  while (!atEnd()) Next();
}

// The search starts with the current command and goes in chain order: the first command matching
// any of the codes wins, whatever the order of the codes.
const uint8_t* LogicCursor::FindCommand(const uint8_t* codes, int count) const {
  LogicCursor look = *this;
  for (; !look.atEnd(); look.Next()) {
    const uint8_t* c = look.Current();
    if (!c) continue;
    for (int i = 0; i < count; ++i)
      if (Code(c) == codes[i]) return c;
  }
  return nullptr;
}

// A saved position holds pointers into the record, so it may be restored only to a cursor on the
// same record, while that play is still loaded.
void LogicCursor::Save(LogicPosition* out) const { *out = at_; }
void LogicCursor::Restore(const LogicPosition& in) { at_ = in; }

}  // namespace sim
