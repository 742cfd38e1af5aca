// Game plans: the plays one side of a team may call. 64 regular slots, 10
// special-teams slots for the user's own plays, the 10 stock special plays
// used when those are empty and, for an offence, two stock clock plays. A
// slot names a stock play (its 18-byte reference) or a custom play file.
// Plan files (".pln") hold "G95:", "J95:" and "S98:" and tell their side by
// their size: even for an offence, odd for a defence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plays/stock_library.h"

class TagReader;
class TagWriter;

constexpr int kPlanSlots = 86;
constexpr int kRegularSlots = 64;
constexpr int kUserSpecialSlot = 64;     // 64-73
constexpr int kDefaultSpecialSlot = 74;  // 74-83
constexpr int kRunClockSlot = 84;
constexpr int kStopClockSlot = 85;
constexpr size_t kPlanSlotSize = 265;
constexpr size_t kPlanFileNameMax = 260;
constexpr uint8_t kSlotEmpty = 255;
constexpr uint8_t kSlotCustom = 0;

// One slot in memory: kind, the three type bytes, then either the rest of a
// stock reference or a custom play's file name.
struct PlanSlot {
  uint8_t bytes[kPlanSlotSize];

  uint8_t kind() const { return bytes[0]; }
  uint8_t typeBits() const { return bytes[1]; }
  uint8_t specialKind() const { return bytes[2]; }
  uint8_t displayBits() const { return bytes[3]; }
  bool IsStock() const { return kind() != kSlotEmpty && kind() != kSlotCustom; }
  bool IsCustom() const { return kind() == kSlotCustom; }
  StockRef Stock() const { return DecodeStockRef(bytes); }
  void SetStock(const StockRef& ref) { EncodeStockRef(ref, bytes); }
  // The custom play's file name (always terminated in memory).
  const char* FileName() const { return reinterpret_cast<const char*>(bytes + 4); }
  // What the editor's slot cells show: a stock play's name, a custom play's
  // file name after its folders.
  std::string ShownName() const;
  void SetCustom(uint8_t typeBits, uint8_t specialKind, uint8_t displayBits, const char* fileName);
};

// The stock names of the default special plays, by special kind - 1.
extern const char* const kOffenceSpecialNames[10];
extern const char* const kDefenceSpecialNames[10];
extern const char* const kOffenceSpecialLabels[10];
extern const char* const kDefenceSpecialLabels[10];
// The special-plays window's order: k for window position p.
extern const int kSpecialWindowOrder[10];

class GamePlanData {
 public:
  GamePlanData();
  ~GamePlanData() = default;

  PlanSlot slots[kPlanSlots];
  uint8_t order[4];
  uint8_t loaded = 0;
  uint8_t offense = 0;
  uint8_t changed = 0;
  int16_t playCount = 0;
  int16_t specialCount = 0;
  std::string path;          // full path of the plan's file (260 at most)
  std::string name;          // display name (12 at most) or "Untitled"
  std::string stockMapName;  // path of the map the plan was built with
  int16_t stockCount = 0;
  int16_t customCount = 0;
  uint8_t missing[kPlanSlots];

  void Clear();
  void New(int side);
  void FillDefaultSpecials();
  int IsSlotFilled(int16_t slot) const;
  int IsSlotMissing(int16_t slot) const;
  int GetSlot(PlanSlot* buffer, int16_t slot) const;
  int SetSlot(const PlanSlot* record, int16_t slot);
  int ClearSlot(int16_t slot);

  // "G95:" (the reader stands at its payload) and the file's "S98:".
  // 1; 0 for a payload that does not hold together (the plan is then empty).
  int ReadSlots(TagReader& reader, int preview);
  int WriteSlots(TagWriter& writer);
  int ReadSummary(TagReader& reader);
  int WriteSummary(TagWriter& writer);

  // Payload forms of "G95:" and "J95:" (what the chunk routines write).
  std::string EncodeSlots() const;
  std::string EncodeSummary() const;
};

// "S98:": the editor's current stock map's file name. Reading loads the map.
int ReadStockMapName(TagReader& reader);
int WriteStockMapName(TagWriter& writer);

// A stock record's 8-character name, or a custom file's name without its
// folder and extension.
void GetPlayRefName(const PlanSlot& slot, char* out /* 261 */);

// The three type bytes (payload bytes 22-24) of the "P95:" in a play file.
// False when the file or its chunk is missing.
bool ReadPlayFileType(const char* path, uint8_t out[3]);
// Where a custom name of a plan lies: names with a drive as given, any
// other under the editor's data folder. Empty for a name that climbs out of
// its folder ("..").
std::string CustomPlayPath(const char* fileName);

// Set when a plan without "S98:" was read outside a preview; the editor's
// main window shows the note once and clears it.
extern bool OldStockNotice;
extern const char kOldStockNoticeText[];

// A whole plan file: "G95:", "J95:", "S98:" and the pad byte that gives the
// side by size. Written through a temporary name. 1 or 0.
int WritePlanFile(const char* path, GamePlanData& plan);
// Reads a plan file for the side the caller wants (1 offence). 1 or 0.
int ReadPlanFile(const char* path, GamePlanData& plan, int offense, int preview);
// The side a plan file's size tells: 1 offence, 0 defence, -1 not a plan.
int PlanFileSide(const char* path);

// A slot's label: "row-column" for a regular slot (1-1 to 16-4), "S-n" for
// the user's special slots 64-74; text holds at least 8 characters.
void GetSlotLabel(int slot, char* text);
