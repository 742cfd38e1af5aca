// Logic boxes: a player's behaviour in a play is a chain of boxes, each an
// ordered list of commands. The first box of a chain stands on the player's
// spot; every later box stands where the path of the one before it ended.
#pragma once

#include <cstdint>
#include <string>

class Play;

// Command codes. Point arguments are view coordinates (x in value1, y in
// value2). Player operand, pass spot, pass kind, shade, bump and zone corner
// are continuation entries that follow their command directly.
enum LogicCode : uint16_t {
  kCmdPlayer = 1,
  kCmdMove = 2,  // a shift before the snap
  kCmdBlock = 3,
  kCmdWait = 4,
  kCmdPassSpot = 5,
  kCmdTimedPass = 6,
  kCmdPassKind = 7,
  kCmdCheckReceivers = 8,
  kCmdMotionContinue = 9,
  kCmdMotionStop = 10,
  kCmdMotionReverse = 11,
  kCmdRun = 12,
  kCmdShiftMenu = 13,
  kCmdIfRunPursuit = 14,
  kCmdPursuit = 15,
  kCmdIfPassCoverage = 16,
  kCmdRunDefense = 17,
  kCmdRunRush = 18,
  kCmdKeyOn = 19,
  kCmdLineUpOnMan = 20,
  kCmdPassDefense = 21,
  kCmdShade = 22,
  kCmdBump = 23,
  kCmdRouteEnd = 24,
  kCmdZoneCorner = 25,
  kCmdSnapTo = 26,
  kCmdHandoff = 27,
  kCmdFakeHandoff = 28,
  kCmdFakePass = 29,
  kCmdThrowFake = 30,
  kCmdRandomSnap = 31,
  kCmdPassRush = 32,
  kCmdBlitz = 33,
  kCmdFakeBlitz = 34,
  kCmdReadLine = 35,
  kCmdLookForPass = 36,
  kCmdStopLooking = 37,
  kCmdPunt = 38,
  kCmdKick = 39,
  kCmdCatchKickoff = 40,
  kCmdOnsideLeft = 41,
  kCmdOnsideRight = 42,
  kCmdSquib = 43,
  kCmdDownBall = 44,
  kCmdSpike = 45,
  kCmdBlockMove = 46,
  kCmdRead = 47,
};

// Block kinds (value1 of a block).
enum BlockKind : uint16_t {
  kBlockPass = 1,
  kBlockPushLeft = 2,
  kBlockPushRight = 3,
  kBlockFireOut = 4,
  kBlockNearest = 5,
  kBlockRelease = 6,  // followed by a path of moves
  kBlockLead = 7,     // followed by a path of block-moves
};

enum LogicPhase : int { kBeforeSnap = 0, kAfterSnap = 1 };

struct LogicCommand {
  uint16_t command = 0;
  uint16_t value1 = 0;
  uint16_t value2 = 0;
};

struct PointList {
  static constexpr int kCapacity = 40;

  int16_t count = 0;
  LogicCommand entries[kCapacity] = {};

  void Add(uint16_t command, uint16_t value1, uint16_t value2);
  void RemoveLast();
  void Insert(int index, uint16_t command, uint16_t value1, uint16_t value2);
  void Remove(int index);
  void Copy(const PointList& source);
  // The entries in use, whatever count says.
  int Used() const { return count < 0 ? 0 : (count > kCapacity ? kCapacity : count); }
};

// Entries the command at entry takes in the logic panel and printouts.
int CommandSpan(const PointList& list, int entry);
// A command after which the box's path follows: the box lists nothing more.
bool IsTerminalCommand(const LogicCommand& c);

struct LogicBox {
  uint16_t index = 0;
  uint16_t player = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  PointList commands;
  LogicBox* next = nullptr;  // owned

  LogicBox() = default;
  ~LogicBox() { FreeChain(); }
  LogicBox(const LogicBox&) = delete;
  LogicBox& operator=(const LogicBox&) = delete;

  // A new box, or null when memory is short.
  static LogicBox* New();

  void Init(uint16_t index, uint16_t player, uint16_t x, uint16_t y);
  // Frees every box after this one.
  void FreeChain();
  // Cuts the box at panel item `item`: it and what follows go, and the box
  // becomes the last of its chain.
  void ClearCommands(int item);
  int EntryOfItem(int item) const;
  // Deep copy of source and the boxes after it into this box.
  void CopyChain(const LogicBox& source);
  // Fills this box (and new boxes after it) from a library route whose
  // points are offsets from the spot (dx, dy).
  void ApplyRoute(const LogicBox& source, int dx, int dy, bool mirror);

  LogicBox* Last();
  int ChainLength() const;
};

// The panel text of the command that starts at entry of box; the play gives
// the player labels and tells the box's phase.
std::string DescribeCommand(const LogicBox& box, int entry, const Play& play);
