// The draft profile editor: which position a human-run team wants to draft
// in each of the 53 rounds and by which two ratings it ranks candidates,
// kept in draft profile files (".DP").
#pragma once

#include <cstdint>

class DraftProfile;
class FileBrowser;
class Team;

constexpr int kDraftProfileScreen = 68, kDraftRoundEditor = 133, kDraftProfileFiles = 132, kDraftClearQuestion = 131,
              kDraftOverwriteQuestion = 134, kDraftDeleteQuestion = 135, kDraftLoadUnsavedQuestion = 136,
              kDraftLeaveUnsavedQuestion = 137;

// Gadgets of 68, 133 and 132.
enum : int16_t {
  kProfileLeave = 4,
  kProfileSave = 6,
  kProfileLoad = 7,
  kProfileClear = 8,
  kProfileClearRound = 9,
  kProfileName = 11,
  kProfileFirstRound = 21,
  kProfileFirstRoundText = 127,
  kRoundTitle = 1,
  kRoundOk = 2,
  kRoundCancel = 3,
  kRoundFirstCount = 4,
  kRoundFirstPosition = 13,
  kFilesOk = 55,
  kFilesCancel = 56,
  kFilesUp = 57,
  kFilesDown = 58,
  kFilesList = 59,
  kFilesSlider = 63,
  kFilesDrives = 65,
  kFilesName = 69,
  kFilesFolder = 70,
  kFilesDelete = 72,
  kFilesLoadCaption = 74,
  kFilesSaveCaption = 76,
  kQuestionYes = 1,
  kQuestionNo = 2,
  kQuestionName = 3,
};

constexpr int kNoRound = 54;

struct DraftProfileState {
  Team* team;
  DraftProfile* working;
  DraftProfile* saved;
  int32_t* round;  // position, criterion 1, criterion 2
  FileBrowser* browser;
  char* title;
  char* folder;  // "." until a file of another folder is loaded or saved
  char* name;
  char* folderCopy;
  char* nameCopy;
  int selected;  // 0-52, or kNoRound
  int edited;
  int loadMode;
  int editable;
  // The working folder (current when the editor opened), and the team's
  // name as it was: a leave that refuses to copy the profile keeps it.
  char workingFolder[261];
  char teamName[9];
  bool leaving;
};

void DraftProfileScreen(Team* team);
DraftProfileState* CurrentDraftProfileState();
// The help entry the editor showed last (0 none since forgotten).
int LastDraftProfileHelp();
void ForgetDraftProfileHelp();
void FreeDraftProfileState();
void DraftProfileEditorHandler(int16_t gadget);
// The round editor on a round, with the round buffer's values.
void DraftRoundEditor(int round);
void DraftRoundHandler(int16_t gadget);
void DraftFilesHandler(int16_t gadget);
void DraftQuestionHandler(int16_t gadget);
// Files of the load and save screen: while saving not the built-in
// profiles; never a name the team could not keep (more than 8 characters).
const char* DraftProfileFilter(const struct FileFindRecord& file, int listed, int* list);
// The criterion gadget of a rating number on 133 (criterion 1 or 2).
int16_t CriterionGadget(int which, int32_t rating);
