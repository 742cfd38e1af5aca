// Editing the plan being edited: selection, a new plan, placing and removing
// plays, the next empty slot, Quick Plan and the category counts. Both front
// ends of the plan editor (windows and full-screen screens) use these.
#pragma once

#include <cstdint>

#include "plays/game_plan.h"

constexpr int16_t kNoSlot = (int16_t)65535;

// The plan being edited, created on first use.
extern GamePlanData* EditorPlan;
GamePlanData& CurrentPlan();

extern int16_t SelectedSlot;
extern int16_t CurrentRow;
extern int16_t TopRow;
extern int16_t DisplayMode;  // 0 "4 Play", 1 "32 Play", 2 "64 Play", 3 "Special Plays", 4 "Play Types"
// 1 when plan and profile files of the defence are wanted, 0 the offence.
extern uint16_t PlanSideFilter;

// Stock category of a regular slot's type byte (offence 3-18, defence 20-29).
int PlanCategoryOfType(uint8_t displayBits);

// Quick Plan's categories: the stock category that supplies plays and the
// type byte a custom play must carry.
struct QuickPlanCategory {
  const char* label;
  uint8_t stockKind;
  uint8_t customType;
};
constexpr int kOffenceQuickCategories = 17;
constexpr int kDefenceQuickCategories = 11;
extern const QuickPlanCategory kOffenceQuickPlan[kOffenceQuickCategories];
extern const QuickPlanCategory kDefenceQuickPlan[kDefenceQuickCategories];

// What the front ends supply: the choice dialog (returns the button chosen,
// 0 first), the save choosers (true when saved), the refresh of the plan
// windows and the current file list of play files.
struct PlanEditorHooks {
  int (*choice)(const char* message, const char* const* buttons, int count) = nullptr;
  bool (*savePlan)() = nullptr;
  bool (*saveProfile)() = nullptr;
  void (*refresh)() = nullptr;
  // True when name is a file entry (not a folder) of the current file list.
  bool (*isPlayFileEntry)(const char* name) = nullptr;
  // The full path of a picked play file ("" when the name box is unusable).
  bool (*playFilePath)(const char* name, char* out /* 261 */) = nullptr;
};
void SetPlanEditorHooks(const PlanEditorHooks& hooks);

// 0 when the user cancelled, else 1.
int NewPlan(int side);
// source 2: a stock play by name; any other source a play file. screens
// selects the full-screen front end's messages. 1 when placed.
int PlacePlayInSlot(const char* name, int source, bool screens = false);
void DeleteSlotPlay(int16_t slot);
int16_t NextEmptySlot(int16_t start);
// counts: 17 for an offence, 11 for a defence; they add up to 64 at most.
void CreateQuickPlan(int side, const int16_t* counts, bool useCustomPlays);
// Adds each filled regular slot to counters[category] (60 counters).
void CountPlanCategories(int16_t* counters);
