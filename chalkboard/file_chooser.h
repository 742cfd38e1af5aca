// The one dialog (template 126) through which game plans (".pln") and
// coaching profiles (".prf") are loaded and saved, and the loaders and
// savers behind it: the questions about unsaved work and the other half of
// the plan-and-profile pair, the chunk order and the padding whose size
// tells a file's side.
#pragma once

#include <cstdint>

#include "platform/win.h"

constexpr int kChooserDialog = 126;
constexpr int kChooserName = 1267, kChooserList = 1090, kChooserDrives = 1598, kChooserFolder = 1269;
constexpr int kChooserPreviewSize = 120;

// What the chooser does: 3 load a game plan, 4 save one, 5 load a coaching
// profile, 6 save one. The file list builds for it.
constexpr int16_t kLoadPlan = 3, kSavePlan = 4, kLoadProfile = 5, kSaveProfile = 6;
extern int16_t chooserMode;
// Set before the chooser opens: 1 for defence files, 0 for the offence.
extern int16_t chooserSide;
// A profile being loaded brings the plan it holds along.
extern bool loadIncludedPlan;

// The dialog procedure of template 126; the parameter is 1 to load, 0 to
// save. Ends with 1 after a load or save was tried with a name, else 0.
INT_PTR RunFileChooser(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Sets chooserMode and chooserSide and runs the chooser modally over the
// main window between the editor's GDI-mode calls; its end value.
int OpenFileChooser(int16_t mode, int16_t side);

// The loader's result of the chooser's last OK in a load mode (1 loaded).
extern int chooserLoaded;
// The chooser's saves behind the editor's questions; set when the editor
// starts.
void InstallFileChooser();

// The chooser's steps. name is the text of the name box.
// The loader's result (1, 0), 0 for an empty name, -1 when the user cancelled.
int LoadPlanOrProfile(const char* name);
int LoadPlanFile(const char* name);
int LoadProfileFile(const char* name);
// 1 saved, 0 not.
int SavePlanOrProfile(const char* name);
int SavePlanFile(const char* name);
int SaveProfileFile(const char* name);
// Whether the name with the mode's extension (".pln" for modes 3 and 4,
// else ".prf") exists.
bool ChooserFileExists(const char* name);

// The save dialogs of the editor's questions (the plan or profile being
// edited, its side): 1 when saved.
int SaveEditorPlan();
int SaveEditorProfile();

// The windows that show the profile (the play-types window, the profile and
// PAT editors) and those that show the plan (the plan and special-plays
// windows), closed when a load drops what they show; filled by the editors
// that open them (null: none open).
extern void (*CloseProfileWindows)();
extern void (*ClosePlanWindows)();
