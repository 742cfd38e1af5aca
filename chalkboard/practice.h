// The practice run: the editor's two plays and its state go to files in the
// start folder ("PRACT.IN", a ".PRA" copy of each play, the practice
// set-up block of "GAME.IN"), "EDITOR.IN" is marked, the module leaves for
// the action game, and the next entry takes the state back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "league/handoff_layout.h"
#include "plays/play_format.h"

constexpr int kPracticeNameBytes = 13;
constexpr int kPracticeFolderBytes = 261;
constexpr int kPracticeFolders = 4;
constexpr size_t kPracticeShortBytes = 1368;  // without the defence play
constexpr size_t kPracticeLongBytes = 1645;
constexpr size_t kPracticeOffenceState = 1091;
constexpr const char* kPracticeInName = "PRACT.IN";
constexpr const char* kFirstOffenceFile = "OFF_PLAY.PRA";
constexpr const char* kFirstDefenceFile = "DEF_PLAY.PRA";

// One per entry of the module.
struct PracticeState {
  char offenceFile[kPracticeNameBytes] = "OFF_PLAY.PRA";
  char defenceFile[kPracticeNameBytes] = "DEF_PLAY.PRA";
  uint8_t resumed = 0;
};
extern PracticeState* Practice;

// The folders the plan and profile file dialog remembers (1 game plans,
// 2 coaching profiles; 0 and 3 travel unchanged), kept across a practice run.
extern std::string RememberedFolders[kPracticeFolders];
// The byte that follows the view words in "PRACT.IN", kept as it came.
extern uint8_t PracticeReserved;

// "PRACT.IN" as values.
struct PracticeRecord {
  uint16_t afterSnap = 1;
  int16_t fieldOffset = 0;  // the field view's vertical offset
  uint8_t offenceCurrent = 1;
  uint8_t haveDefence = 0;
  std::string offenceFile;
  std::string defenceFile;
  std::string folders[kPracticeFolders];
  uint16_t yardLines = 1;
  uint16_t labelMode = 1;
  uint16_t showAllLogic = 1;
  uint16_t viewMode = 0;
  uint16_t chainShown = 15;
  uint8_t reserved = 0;
  uint8_t offenceState[kPlayStateSize] = {};
  uint8_t defenceState[kPlayStateSize] = {};
};

// 1368 bytes, or 1645 with haveDefence.
std::vector<uint8_t> FormatPracticeIn(const PracticeRecord& record);
// True only for a whole file: the length byte 5 asks for, ".PRA" names that
// are plain file names, texts ending within their fields and settings
// within their values; else false with why.
bool ParsePracticeIn(const uint8_t* bytes, size_t size, PracticeRecord* out, std::string* why);

// The names of the practice copies: each play's name and ".PRA" (none for
// a defence without players); the state's first names when either name is
// empty or not a file name, or both are the same.
void ChoosePracticeFiles(PracticeState& state);
// The start folder with its separator and the name: what "GAME.IN" names.
std::string PracticePlayPath(const char* name);

// Writes every file of the run; false (with a message shown) when one of
// them could not be written, and "EDITOR.IN" is then as it was.
bool StartPractice(PracticeState& state);
// 1 when "PRACT.IN" was there whole and applied, 0 when it was missing (a
// damaged one counts as missing and is deleted too).
int16_t ResumeFromPractice(PracticeState& state);
// Where a resumed run left the field view; -1 when nothing was resumed.
int ResumedFieldScroll();

// The two ways into a run: the menu's "Practice" and the file menu's entry
// (which does nothing without an offence play and hides gadget 21).
void PracticeCommand();
void PracticeFromFileMenu();

// "EDITOR.IN" as one "EDI:" block through a temporary name.
bool WriteEditorIn(const handoff::EdiBlock& block);
// The "EDI:" block of "EDITOR.IN"; 0 read, -1 missing, -2 damaged.
int ReadEditorIn(handoff::EdiBlock* block);
