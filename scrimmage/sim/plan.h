// Game plans and coaching profiles in the game. Each team plays each half
// with an offensive and a defensive plan and profile, kept in four plan
// slots (index side + 2 x team; side 1 the offensive ones). A plan names 64
// regular plays and 22 special-teams plays; every slot of it gets a class
// (its play category, or why it cannot be offered). A team without plans of
// its own plays the stock plans and profiles "STOCK\OFF..." and
// "STOCK\DEF..." of the run folder.
//
// A plan's "G95:" payload is kept as it stands in the file: 4 audible
// bytes, 86 u16 offsets counted from byte 4 (0: empty), then the records; a
// stock record is the plays library's 18-byte stock reference, a custom
// record its kind and three type bytes followed by the play file's name,
// ended within the payload. Each slot's record is decoded into a memory
// play reference when the plan is loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "play_ref.h"

class AFILE;

namespace sim {

class GameDriver;

constexpr int kPlanSlotCount = 86;
constexpr int kRegularPlanSlots = 64;
constexpr int kRunClockPlanSlot = 84;
constexpr int kKillClockPlanSlot = 85;
constexpr int kPlanBufferBytes = 32000;
constexpr int kPlanPathBytes = 257;
constexpr int kStockFileBytes = 296;

// Slot classes beside the categories 0-27.
constexpr uint8_t kClassSpecific = 253;   // a regular play without a category
constexpr uint8_t kClassMissing = 254;    // a regular slot whose play cannot be had
constexpr uint8_t kClassUnfit = 255;      // empty, unfitting, or a missing special play

// The first and second choice slots of a special kind 1-10; kinds 11 and
// 12 have the one slot 73 + kind.
inline int FirstSpecialSlot(int kind) { return kind <= 10 ? 62 + 2 * kind : 73 + kind; }
inline int SecondSpecialSlot(int kind) { return kind <= 10 ? 63 + 2 * kind : 73 + kind; }

struct PlanSlot {
  std::string profilePath;
  std::string planPath;
  // The plan's "G95:" payload in a 32000-byte block (null until needed).
  std::unique_ptr<uint8_t[]> plan;
  int32_t planLength = 0;
  uint8_t classes[kPlanSlotCount] = {};
  // Each slot's record, decoded; its plan slot is -1 when there was none
  // (or it did not lie inside the payload).
  PlayRef refs[kPlanSlotCount];
  PlayRef current;
  uint8_t fieldGoalBand = 0;  // yards past midfield
  uint8_t stockLeaning = 0;   // 1 pass-leaning ('P'), 0 run-leaning ('R')
  uint8_t stockLetter = 0;    // 0-2: 'A'-'C'
  uint8_t stockNumber = 0;    // 0-5 offence, 0-1 defence: '1' + value
  uint8_t profileFlag = 0;    // 1 when the profile's "I95:" flag is 0
  std::string stockFile;

  // The slot's offset in the payload (0 empty).
  uint16_t Offset(int slot) const;
};

// A play type's category: 0-15 for regular plays, 16-22 and 27 for the
// special kinds, 253 for a play without a category. A special kind above
// 12 is a broken invariant.
uint8_t PlayCategory(PlayType type);

// The slot of a team's side, its plan block allocated when it has none.
PlanSlot& PlanSlotFor(GameDriver& g, int team, int side);
// The slot a team calls from now: its offensive one while it has the ball.
PlanSlot& CurrentSlot(GameDriver& g, int team);
int CurrentSide(const GameDriver& g, int team);

// Reads a plan file into a slot and classifies its slots. A missing file
// or chunk ends the game ("Cannot open plan (%s)", "bad game plan (%s)").
void LoadGamePlan(GameDriver& g, int team, int side, const char* path);
// LoadGamePlan on a dropped slot, then the first playable regular slot as
// its current play ("no valid plays in game plan (%s)" when none).
void LoadPlanIntoSlot(GameDriver& g, int team, int side, const char* path);
// The slot's play (one module-wide reference), or null for a slot that
// cannot be offered.
const PlayRef* GetPlanSlotPlay(GameDriver& g, int team, int side, int slot);
bool IsSlotMissing(GameDriver& g, int team, int side, int slot);
void SetCurrentPlay(GameDriver& g, int team, int side, const PlayRef& ref);
PlayRef& CurrentPlaySlot(GameDriver& g, int team);
// Copies ref into team's play slot for offence (side 1) or defence (0) and
// returns the slot (practice plays come this way).
PlayRef& SetSidePlay(GameDriver& g, int team, int side, const PlayRef& ref);
uint8_t AudibleEntry(GameDriver& g, int team, int i);
bool ProfileFlagClear(GameDriver& g, int team);
void DropPlan(GameDriver& g, int team, int side);
void DropAllPlans(GameDriver& g);
void ClearPlanSlots(GameDriver& g);

// "STOCK\OFF" or "STOCK\DEF" and the leaning and letter; the plan file
// adds "x.PLN", the profile file "x.PRF" (the half).
std::string StockPlanName(GameDriver& g, int team, int side);
std::string StockPlanFile(GameDriver& g, int team, int side);
std::string StockProfileFile(GameDriver& g, int team, int side);

// The stock choices of a new game and of the second half. Draws go slot
// by slot in index order.
void DrawStockChoices(GameDriver& g);
void RedrawStockChoicesForHalf(GameDriver& g);
// game.sav: for the four slots in index order the leaning, letter and
// number bytes. Load refuses bytes out of their ranges, changing nothing.
bool SaveStockChoices(AFILE& file, GameDriver& g);
bool LoadStockChoices(AFILE& file, GameDriver& g);

// One team's four folder-and-name pairs (offensive profile and plan,
// defensive profile and plan) from [p, end); the position after them, or
// null when a pair runs past end (nothing of this team's is applied then).
const char* ReadSidePlans(GameDriver& g, int team, const char* p, const char* end);
// The second half's names: game.in2 when there is one, else game.in's.
void ReadTeamPlanNames(GameDriver& g);
void LoadCoachProfiles(GameDriver& g);
void LoadCoachingData(GameDriver& g);

// Whether the ball lies in the field-goal range of the team with the ball
// (its offensive profile's).
bool InFieldGoalRange(GameDriver& g);

}  // namespace sim
