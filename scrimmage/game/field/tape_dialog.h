// The tape dialog of the replay: the tapes of one folder (the game's clips
// and the saved tapes) with their titles; a tape loaded into the replay, the
// replay saved over a listed tape or as a new one under a typed title, a
// tape deleted, the folder switched. Laid out by "vcrdisk.box" over the
// arcade palette.
#pragma once

#include <cstdint>
#include <vector>

#include "scrimmage/game/field/tape_files.h"

constexpr int kVcrdiskRegions = 24;
// Entries of the list's table: clips c0400 .. c0001 at 1-400, saved tapes
// h0001 .. h9999 at 401-10399.
constexpr int kTapeTableEntries = 10400;
constexpr int kTapeRowsShown = 30;
constexpr int kTapeRowHeight = 14;
// The title shown for a listed tape file whose title cannot be read.
constexpr const char* kUnreadableTapeTitle = "(cannot be read)";

// Regions of "vcrdisk.box".
constexpr int kDiskLoad = 9, kDiskSave = 10, kDiskSaveAs = 11, kDiskDelete = 12, kDiskFolder = 13, kDiskExit = 14;
constexpr int kDiskList = 16, kDiskBar = 17, kDiskUp = 18, kDiskKnob = 19, kDiskDown = 20;
constexpr int kDiskMessage = 21, kDiskFirstButton = 22, kDiskSecondButton = 23;

// The tapes the dialog works on: the replay's tape files (tape_files.h)
// unless a test gives others. Numbers are negative for the game's clips
// ('c'), positive for saved tapes ('h').
struct TapeStore {
  int (*save)(int16_t number, int folder, const char* title) = SaveTape;  // a result code
  const char* (*resultText)(int code) = TapeResultText;
  int (*load)(int16_t number, int folder) = LoadTape;  // frames, 0 for none
  bool (*readTitle)(int16_t number, int folder, char title[kTapeTitleBytes]) = ReadTapeTitle;
  void (*remove)(int16_t number, int folder) = DeleteTape;
  void (*selectFolder)(int folder) = SelectTapeFolder;
  int16_t (*next)() = NextTape;  // 0 after the last
};
void SetTapeStore(const TapeStore& store);

// The dialog's state across openings: the folder (first set by the game's
// mode), the selected and the first row shown.
struct TapeDialogState {
  int folder = 0;  // 0 until the first opening
  int selected = 0;
  int first = 0;
  bool leagueGame = false;  // the game is a league's ("LDI:" in game.in)
};
TapeDialogState& TheTapeDialogState();
// The folder a dialog opens on first: the game folder in unattended and
// league games and in the highlight viewer of a league game.
int FirstTapeFolder(int mode, bool leagueGame);

// The frames of the tape loaded, 0 when the user left without loading.
int TapeDialog();
// The dialog's message box: the button pressed (22 or 23); second null for
// one button.
int AskTape(const char* message, int defaultButton, const char* first, const char* second);

// The list as the dialog builds it from the store's listing: the numbers in
// their table order (clips c0400 .. c0001, then h0001 upwards). A number
// the table has no entry for is skipped; the same number twice in a row or
// more than 10399 numbers end the listing there.
std::vector<int16_t> BuildTapeList(int folder);
// The smallest number 1-9999 not in the list, 0 when all are taken.
int16_t FreeTapeNumber(const std::vector<int16_t>& list);

// Title editing by scan code; true when it ended with Enter.
struct TitleEditor {
  char text[kTapeTitleBytes] = {};
  int caret = 0;
  bool inserting = true;
  bool typed = false;  // the first character typed replaces the text
  int limit = kTapeTitleBytes;
  int maxWidth = 0;    // pixels, 0 for no limit
  // 1 ended with Enter, -1 with Escape, 0 goes on.
  int Key(int scan);
};
