// The game plan and coaching profile choosers: a popup that lists the plan
// (".PLN", "G95:") or profile (".PRF", "F95:") files of one side in the
// current folder, then its folders, or the machine's drives; it moves
// between them, deletes a file after asking, and hands the chosen one to
// the caller. One chooser is open at a time; both share their entries and
// the folder they last closed in, which the next opening starts from.
#pragma once

#include <cstdint>

#include "chooser_list.h"
#include "file_info.h"
#include "io/lists.h"

class CRequester;

// The popup's gadgets, what to call when it closes and where it zooms from.
struct FileChooserSetup {
  int32_t listGadget;
  int32_t folderGadget;
  int32_t upGadget;
  int32_t drivesGadget;
  int32_t selectGadget;  // a double click on a row acts as this button
  int32_t deleteGadget;
  int32_t cancelGadget;
  // The closing gadget, the chosen folder and file (null after cancel) and
  // user.
  void (*done)(int gadget, const char* folder, const char* name, int user);
  int32_t centreX, centreY;
  int32_t user;
};

// The deletion question these choosers ask when a caller names none.
extern const DeleteConfirmLayout kDefaultDeleteConfirm;

// Where a chosen file goes: the module that opens the choosers sets it (the
// front end into the current game's side, the statistics module into its
// own table of second-half plans). plan 1 for a game plan, 0 for a
// profile; kind 0 offence, 1 defence; the folder relative to the run folder
// when it lies inside it.
using PlanChoiceStore = void (*)(int plan, int kind, int half, const char* folder, const char* name);
extern PlanChoiceStore PlanChooserStore;

// kind 0 offence, 1 defence; half 0 or 1; confirm null for the default
// layout. Opens the popup and returns it; the choice comes through done.
CRequester* ChooseProfileFile(int number, const FileChooserSetup* setup, int kind, int half,
                              const DeleteConfirmLayout* confirm);
CRequester* ChoosePlanFile(int number, const FileChooserSetup* setup, int kind, int half,
                           const DeleteConfirmLayout* confirm);

// The chooser's state, for the screens that show it and for the tests: the
// entries as listed, the folder it will open in (empty until a chooser has
// closed once), and the open popup (null when none).
GenList<FileInfo>& PlanChooserEntries();
const char* PlanChooserFolder();
CRequester* PlanChooserPopup();
// As a new load of the module: the next chooser opens in the current folder.
void ForgetPlanChooserFolder();
// True when the file of the current folder has the tag and is of the kind.
bool IsPlanFileOfKind(const char* name, const char* tag, int kind);
