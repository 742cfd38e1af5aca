// A play: one side's eleven players, each on a spot, each with a chain of
// logic boxes before the snap and one after it. The editor keeps spots in
// its field view's coordinates; files hold field units (90 per yard).
#pragma once

#include <cstdint>

#include "plays/logic.h"

class TeamPlayer;
class TagReader;
class TagWriter;

// Play position codes; groups are tested with code & 0xFFF0.
enum PlayPosition : int32_t {
  kPosQB = 32,
  kPosFB = 65,
  kPosHB = 66,
  kPosTE = 129,
  kPosWR = 128,
  kPosC = 18,
  kPosG = 16,
  kPosT = 17,
  kPosDE = 258,
  kPosDT = 257,
  kPosLB = 512,
  kPosCB = 1024,
  kPosS = 1025,
  kPosK = 2048,
  kPosP = 4096,
};

constexpr uint16_t kNoPlayer = 0xFFFF;
constexpr int kPlayers = 11;

struct PlaySlot {
  int32_t positionCode = 0;
  uint16_t slotTag = 0;  // low byte: depth number within the position
};

struct ViewSpot {
  uint16_t x = 0;
  uint16_t y = 0;
};

// One entry of the man-to-man list the editor's dialog shows.
struct ManCoverageEntry {
  char label[6];
  char number[3];
  uint8_t group;
  uint8_t rating;
  uint8_t rank;
};

class Play {
 public:
  static constexpr int kPathSize = 261;
  static constexpr int kNameSize = 9;
  static constexpr int kTypeTextSize = 30;

  int16_t playerCount = 0;
  int16_t selectedPlayer = -1;
  uint16_t changed = 0;
  int16_t draggedPlayer = -1;
  uint16_t categoryBits = 0;  // bit 0 defence, bit 1 special teams
  uint8_t specialKind = 0;
  uint8_t typeBits = 0;
  uint8_t displayBits = 0;
  char playPath[kPathSize] = {};
  char playName[kNameSize] = {};
  char libraryPath[kPathSize] = {};
  // 1 while the play is a stock library play as it was loaded: a play read
  // from or written to a file, or cleared, is no longer one.
  uint8_t fromStock = 0;
  TeamPlayer* slotPlayer[kPlayers] = {};
  PlaySlot slot[kPlayers] = {};
  LogicBox* chain[kPlayers][2] = {};
  uint16_t snapper = kNoPlayer;
  uint16_t markedPlayer2 = kNoPlayer;
  uint16_t markedPlayer3 = kNoPlayer;
  char typeText[kTypeTextSize] = {};
  LogicBox* chainBackup[kPlayers][2] = {};

  Play() = default;
  ~Play();
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  void ClearPlayers();
  void EraseLogic(uint16_t player);

  void SetSlot(int player, TeamPlayer* teamPlayer);
  int UsesTeamPlayer(const TeamPlayer* teamPlayer) const;
  void AttachTeamPlayers();
  void ResetSelection();

  void SelectPlayer(int player);
  LogicCommand* FindCommand(int player, uint16_t command, int phase);
  LogicBox* FindBoxNear(int x, int y);

  int CanDrag(int player) const;
  void StartDrag(int player);
  void DragPlayer(int x, int y);
  void SyncSnapSpot(int player, int x, int y);
  LogicBox* BeginEdit(const LogicBox* box);
  void EndEdit(bool restore);

  void Flip();
  int ManCoverageList(ManCoverageEntry* entries) const;

  // Play types (play_types.cpp).
  void SetType(uint16_t code);
  uint8_t SetDisplayBits(int byte = -1);
  const char* TypeName(uint16_t code);

  // Chunk payloads (play_chunks.cpp). Readers give 2 for an offensive
  // play, 1 for a defensive one, 0 for a payload that does not hold
  // together (the play is then left as it was) and 0xFFFF when memory is
  // short.
  uint16_t ReadP95(TagReader& reader, uint32_t length);
  uint32_t WriteP95(TagWriter& writer);
  uint16_t ReadFormation(TagReader& reader, uint32_t length);
  uint16_t ReadPreSnap(TagReader& reader, uint32_t length);
  uint32_t WriteFormation(TagWriter& writer);
  uint32_t WritePreSnap(TagWriter& writer);
  uint32_t WriteState(TagWriter& writer);
  const uint8_t* ReadState(const uint8_t* buffer);

  // Chain heads, null-safe.
  LogicBox* First(int player, int phase) const {
    return player >= 0 && player < kPlayers && phase >= 0 && phase < 2 ? chain[player][phase] : nullptr;
  }
  bool IsOffense() const { return (typeBits & 1) != 0; }
};

// ---- coordinates ----

constexpr int kViewLeft = 13;
constexpr int kViewRight = 491;
constexpr int kViewCentre = 252;
constexpr int kViewScrimmage = 810;

int RoundBias(int value, int half);
int ViewToFieldX(int x);
int ViewToFieldY(int y);
int FieldToViewX(int x);
int FieldToViewY(int y);
int MirrorX(int x);

// Values that follow a command word on disk: 0, 1 or 2 (a point).
int ArgKind(uint16_t command);

// ---- the editor's state around its two plays ----

struct FieldViewRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  int FieldScroll = 0;  // vertical scroll in view units
};

class EditorRoster;

extern Play* OffensePlay;
extern Play* DefensePlay;
extern Play* ActivePlay;
extern Play* TargetPlay;
extern int16_t CurrentPlayer;
extern int CurrentPhase;
extern TeamPlayer* CurrentTeamPlayer;
extern ViewSpot CurrentSpot;
extern int32_t CurrentPositionCode;
extern int ViewMode;   // 0 both plays, 1 offence only, 2 defence only
extern int LabelMode;  // 0 jersey number, 1 position label, 2 symbol
extern bool ShowAllLogic;
extern bool StockEditing;
extern uint16_t PlayCategory;
extern FieldViewRect FieldView;
// The club whose players fill the slots; null while none is loaded.
extern EditorRoster* CurrentRoster;

Play* OtherPlay(Play* play);
LogicBox* HitTestBox(int x, int y, Play** play);
void SetWizardFolder(Play* play, bool offensive);
