// Adding the editor's play to the game plan being edited: the menu's "Add
// Play to Game Plan" (the play is saved first) and the file menu's "Add to
// Plan" (a saved or stock play as it is).
#include <cstring>
#include <string>
#include <vector>

#include "editor.h"
#include "file_list.h"
#include "play_files.h"
#include "platform/paths.h"
#include "plays/editor_hooks.h"
#include "plays/game_plan.h"
#include "plays/plan_editing.h"
#include "plays/play.h"
#include "plays/stock_library.h"

namespace {

constexpr const char* kAddTitle = "Could not add play to plan";
constexpr const char* kSaveFirstText = "You need to save the play before adding it to the plan";
constexpr const char* kPlanFullText = "The game plan has no empty slot.";

void refuse(const char* text) { EditorMessageBox(text, kAddTitle, MB_OK | MB_ICONEXCLAMATION); }

// An added play goes into the selected slot when that is empty (or is a
// special slot while the special plays are shown), else into the next empty
// regular slot after it: adding never replaces a play. kNoSlot when full.
int16_t addSlot() {
  if (DisplayMode == 3 && SelectedSlot >= kUserSpecialSlot && SelectedSlot < kUserSpecialSlot + 10) return SelectedSlot;
  const int16_t from = SelectedSlot >= 0 && SelectedSlot < kRegularSlots ? SelectedSlot : 0;
  return NextEmptySlot(from);
}

void selectSlot(int16_t slot) {
  SelectedSlot = slot;
  if (slot < kRegularSlots) CurrentRow = (int16_t)(slot / 4);
}

// Places the play file as a custom play: the file list is built in the
// file's folder, which is current while the play is placed; the folder and
// the list are put back after (an open Load Play window keeps its list).
int placePlayFile(const char* path, bool screens) {
  char folder[kStartFolderChars + 1] = {0};
  int drive = 0;
  GetCurrentDir(folder, &drive);
  const std::vector<uint8_t> list(&FileList[0][0], &FileList[0][0] + sizeof FileList);
  char nameBuffer[sizeof FileNameBuffer];
  std::memcpy(nameBuffer, FileNameBuffer, sizeof nameBuffer);
  const int kind = FileListKind;
  ChangeToFileDir(path);
  FileListKind = 1;
  BuildFileList();
  char name[Play::kPathSize] = {0};
  GetBaseName(name, path);
  const int placed = PlacePlayInSlot(name, kTypeCustom, screens);
  SetCurrentDir(folder, drive);
  FileListKind = kind;
  std::memcpy(&FileList[0][0], list.data(), list.size());
  std::memcpy(FileNameBuffer, nameBuffer, sizeof nameBuffer);
  return placed;
}

bool planLoaded() { return EditorPlan && EditorPlan->loaded; }
bool hasPlayers(const Play* p) { return p && p->playerCount > 0; }

}  // namespace

int AddPlayToGamePlan() {
  // The menu greys the command in these cases.
  if (!planLoaded() || !hasPlayers(ActivePlay)) return 0;
  if (addSlot() == kNoSlot) {
    MessageOk(kPlanFullText);
    return 0;
  }
  if (!RunSavePlayDialog()) return 0;
  // A formation or pre-snap logic saved instead is no play of a plan.
  Play* saved = TargetPlay;
  if (Browse.saveAsType != kSavePly || !saved || !saved->playPath[0]) return 0;
  selectSlot(addSlot());
  return placePlayFile(saved->playPath, false);
}

int AddPlayToPlanFromFileMenu() {
  if (!UsingStandardStockMap()) {
    CheckStockMapEditable(2);
    return 0;
  }
  ShowMainGadget21(false);
  if (!planLoaded()) {
    refuse("No game plan is loaded.\nGo to the Game Plan Editor and select LOAD or NEW.");
    return 0;
  }
  Play* play = ActivePlay;
  if (!hasPlayers(play)) {
    refuse("Could not find a play to add to game plan.");
    return 0;
  }
  if (play->changed) {
    refuse(kSaveFirstText);
    return 0;
  }
  const int16_t slot = addSlot();
  if (slot == kNoSlot) {
    refuse(kPlanFullText);
    return 0;
  }
  // A stock play as loaded goes in by its name; a play read from or saved
  // to a file goes in as that file. A play that is neither must be saved.
  StockRef ref;
  const bool known = play->playName[0] && CurrentStockMap().FindRef(play->playName, &ref);
  const bool onDisk = play->playPath[0] && platform::fileExists(play->playPath);
  if (known && (play->fromStock || !onDisk)) {
    selectSlot(slot);
    return PlacePlayInSlot(play->playName, kTypeStock, true);
  }
  if (!onDisk) {
    refuse(kSaveFirstText);
    return 0;
  }
  selectSlot(slot);
  return placePlayFile(play->playPath, true);
}
