// How the action game sees a play: the play reference that plans, the
// computer coach, the play-calling screen and the link pass around, the
// play type word and its texts, one team's called play loaded in memory,
// and the cursor with which a player walks his chains of logic boxes.
//
// A play payload (the "P95:" of a ".PLY" file, or one entry of a stock
// library) starts with 11 u16 offsets of the player records, then the side
// byte (bit 0 offence), the special-teams kind and the category byte. A
// player record: the depth byte, the role byte (1 snapper, 2 takes the snap,
// 4 kicker), the u16 position code, then chain 0 (before the snap) and chain
// 1 (after it): a u16 box count and the boxes, each {i16 x, i16 y, u16
// command count, commands}; a command is its code byte, a byte whose low
// four bits count its i16 arguments, and the arguments. Every payload is
// checked whole before a cursor walks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct StockRef;

namespace sim {

struct GameSetup;

// Special-teams kinds (the high byte of a play type).
enum SpecialKind : uint8_t {
  kSpecialNone = 0,
  kSpecialFgPat = 1,
  kSpecialKickoff = 2,
  kSpecialPunt = 3,
  kSpecialOnside = 4,
  kSpecialFakeFgRun = 5,
  kSpecialFakeFgPass = 6,
  kSpecialFakePuntRun = 7,
  kSpecialFakePuntPass = 8,
  kSpecialFreeKick = 9,
  kSpecialSquib = 10,
  kSpecialRunClock = 11,
  kSpecialKillClock = 12,
};
constexpr int kMaxSpecialKind = 12;

// Category byte of a regular play: bit 0 offence, bit 1 pass, bits 2-3 the
// direction (1 left, 2 middle, 0 right, 3 razzle dazzle), bits 4-5 the depth
// (0 short, 1 medium, 2 long, 3 goal line). 254 and 255 with special kind 0
// mark a play without a category.
constexpr uint8_t kCategoryOffence = 0x01;
constexpr uint8_t kCategoryPass = 0x02;
constexpr uint8_t kNoCategory = 254;

// High byte the special kind, low byte the category byte.
using PlayType = uint16_t;
inline PlayType MakePlayType(uint8_t specialKind, uint8_t category) {
  return (PlayType)((specialKind << 8) | category);
}

// The text of a play type; a special kind above 12 is a broken invariant.
const char* PlayTypeText(PlayType type);

constexpr int kPlayRefBytes = 90;      // file and wire form
constexpr int kPlayRefBodyBytes = 80;  // bytes 4-83
constexpr int kPlayPathChars = kPlayRefBodyBytes - 1;
constexpr char kDefaultStockFile[] = "Stock.dat";

// Role bits of a player record.
constexpr uint8_t kRoleSnapper = 0x01;
constexpr uint8_t kRoleSnapTaker = 0x02;
constexpr uint8_t kRoleKicker = 0x04;

// A reference to a play. In its file and wire form it is 90 bytes: kind,
// the three type bytes, 80 bytes of body, the i16 plan slot, and 4 bytes
// that mean nothing there; in memory the stock library's file name is a
// string of its own.
struct PlayRef {
  uint8_t kind = 0;         // 0 a custom play in its own file, else a stock play
  uint8_t side = 0;         // the play's side byte (payload byte 22)
  uint8_t specialKind = 0;  // payload byte 23
  uint8_t category = 0;     // payload byte 24
  // Custom: the file's path, zero-ended. Stock: the 8-character name (not
  // zero-ended), the u32 offset and the u16 length of its payload.
  uint8_t body[kPlayRefBodyBytes] = {};
  int16_t planSlot = -1;  // the plan slot it was taken from, -1 none
  std::string stockFile = kDefaultStockFile;

  bool IsStock() const { return kind != 0; }
  PlayType Type() const { return MakePlayType(specialKind, category); }
  // The custom path (always ended within the body).
  const char* Path() const { return reinterpret_cast<const char*>(body); }
  uint32_t StockOffset() const;
  uint16_t StockLength() const;

  // A custom reference to a path of at most 79 characters; false (nothing
  // changed) for a longer one.
  bool SetCustomPath(const char* path);
  // A stock reference from the plays library's record.
  void SetStock(const StockRef& ref);

  // The stock name, or the custom path's file name cut at its first '.'.
  // One module buffer, valid until the next call.
  const char* Name() const;
  // A stock reference always is; a custom one when its file can be opened
  // (the archive too), and then its type bytes are refreshed from it.
  bool IsAvailable();
  // Custom references only: the type bytes from the play's file.
  void ReadTypeFromFile();
};

void EncodePlayRef(const PlayRef& ref, uint8_t out[kPlayRefBytes]);
// The memory form of 90 bytes, with the stock file given; a custom path
// without its zero within the body is cut to 79 characters.
PlayRef DecodePlayRef(const uint8_t in[kPlayRefBytes], const char* stockFile = kDefaultStockFile);

// The name a team's play list and the play-by-play show.
const char* PlayDisplayName(const GameSetup& setup, const PlayRef& ref, int team);

// One module-wide reference to a custom play file (the practice start-up).
PlayRef& PlayRefForFile(const char* path);

// From a game's start to its end the stock libraries are read once each
// and their plays taken from the copy; outside a game every load reads the
// file.
void HoldStockLibraries();
void ReleaseStockLibraries();

// One team's called play in memory.
class LoadedPlay {
 public:
  LoadedPlay() = default;
  LoadedPlay(const LoadedPlay&) = delete;
  LoadedPlay& operator=(const LoadedPlay&) = delete;
  LoadedPlay(LoadedPlay&&) = default;
  LoadedPlay& operator=(LoadedPlay&&) = default;

  // Frees what it held and loads the reference's play. A play that cannot
  // be read ends the game: a stock library that cannot be opened through
  // the fatal assert naming its path, anything else through the fatal
  // system error "cannot load play <...>".
  void Load(const PlayRef& ref);
  void LoadStock(uint32_t offset, uint16_t length, const char* stockFile);
  void LoadFile(const char* path);
  void Free();

  // The readers without the fatal ends: false with the reason, nothing
  // held.
  bool TryLoadStock(uint32_t offset, uint16_t length, const char* stockFile, std::string* why);
  bool TryLoadFile(const char* path, std::string* why);

  bool Held() const { return payload_ != nullptr; }
  const uint8_t* Payload() const { return payload_.get(); }
  size_t Size() const { return size_; }
  // The offset of player record n (0-10).
  uint16_t RecordOffset(int n) const;

  uint16_t type = 0;     // payload bytes 22-23: the side byte and the special kind
  uint8_t category = 0;  // payload byte 24 (the old header's type byte)

 private:
  bool take(std::unique_ptr<uint8_t[]> bytes, size_t size, std::string* why);

  std::unique_ptr<uint8_t[]> payload_;
  size_t size_ = 0;
};

// The longest custom play payload.
constexpr int kMaxPlayPayload = 32767;

// A place in a chain: the last five fields of a cursor.
struct LogicPosition {
  int16_t boxCount = 0;
  const uint8_t* box = nullptr;
  const uint8_t* command = nullptr;
  uint8_t boxIndex = 0;
  uint8_t commandIndex = 0;
};

// A player's cursor in his record of a loaded play.
class LogicCursor {
 public:
  // The record of player n of the play.
  void Attach(const LoadedPlay& play, int n);
  // A record of the caller's own, laid out as a play's.
  void AttachRecord(const uint8_t* record);
  // Chain 0 (before the snap) or 1 (after it): its first command. A chain
  // above 1, a record whose chain 0 is empty and a requested chain without
  // boxes are broken invariants.
  void OpenChain(int chain);
  // The current command, or null.
  const uint8_t* Current() const;
  // Past the current command (and on into the next box); the new current.
  const uint8_t* Next();
  // The command after the current one, the cursor left where it is.
  const uint8_t* PeekNext() const;
  // Past the last command of the open chain.
  void RunToEnd();
  void Save(LogicPosition* out) const;
  void Restore(const LogicPosition& in);

  bool Attached() const { return record_ != nullptr; }
  const uint8_t* Record() const { return record_; }
  uint8_t RecordDepth() const;
  uint8_t RecordRoles() const;
  uint16_t RecordPositionCode() const;
  // The point of the current box, in field units from the formation's
  // origin.
  int16_t BoxX() const;
  int16_t BoxY() const;
  // The first command of one of the codes, from the current command on to
  // the end of the open chain (boxes without commands included); null when
  // there is none. The cursor is left where it is.
  const uint8_t* FindCommand(const uint8_t* codes, int count) const;
  // Whether the open chain has no command left.
  bool AtEnd() const { return atEnd(); }

  // A command's code, its argument count and argument i.
  static uint8_t Code(const uint8_t* command) { return command[0]; }
  static int ArgCount(const uint8_t* command) { return command[1] & 0x0F; }
  static int16_t Arg(const uint8_t* command, int i);

 private:
  // A chain of 1 to 99 boxes; a cursor outside one stays where it is.
  bool walkable() const;
  bool atEnd() const;

  const uint8_t* record_ = nullptr;
  LogicPosition at_;
};

}  // namespace sim
