// The draft profile editor (68), its round editor (133), the load and save
// screen on a file browser (132) and its questions (131, 134-137).
#include "draft_profile_editor.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "frontframe/file_browser.h"
#include "frontframe/help.h"
#include "frontframe/screens.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "league/draft_order.h"
#include "league/fatal.h"
#include "league/team.h"
#include "league/trades.h"
#include "platform/paths.h"
#include "team_data_editor.h"
#include "team_screens.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace {

// The one state of an open editor, null while none is open. DraftProfileScreen allocates it and
// FreeDraftProfileState deletes it with all it owns; the team pointer in it is not deleted. Two
// profiles matter throughout: working takes the edits, saved is the last one loaded or stored, and
// a difference between them means unsaved changes.
DraftProfileState* state = nullptr;
// The question up (0 none) and whether a popup of the editor is up.
int question = 0;
bool popupUp = false;

// Indexed by rating number, so 0 is AC, 6 is SP and 7 is ST. The radios on the round editor stand
// in another order, which kCriterionOrder translates.
const char* const kCriterionNames[8] = {"AC", "AG", "DI", "EN", "HA", "IN", "SP", "ST"};
// Rating numbers in the order of the criterion radios.
const int32_t kCriterionOrder[8] = {6, 0, 1, 7, 4, 3, 5, 2};
// First gadget of each criterion radio group. Each group has eight radios, so they cover 28 to 35
// and 36 to 43.
constexpr int16_t kCriterion1First = 28, kCriterion2First = 36;
constexpr int kSelectedColour = 14, kRoundColour = 4;
constexpr const char* kLongNameText = "Draft profile names have at most 8 characters.";
constexpr const char* kLongNameTitle = "Draft Profile";

// Finds a requester by number in the chain that starts at the head requester. The result is null
// when it isn't there, so callers test it before use.
CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* gadget(int requester, int number) {
  CRequester* r = chained(requester);
  return r ? r->findAnyGadget((int16_t)number) : nullptr;
}

void setText(int requester, int number, const char* text) {
  if (CGadget* g = gadget(requester, number)) g->setString(text ? text : "");
}

bool isOn(int requester, int number) {
  CGadget* g = gadget(requester, number);
  return g && g->testFlags(kGadToggledOn);
}

void setOn(int requester, int number, bool on) {
  if (CGadget* g = gadget(requester, number)) g->setFlags(kGadToggledOn, on ? 1 : 0);
}

// An empty round is stored as -1, 9, 9. One unset value is enough for the round to count as
// incomplete, and showRound then blanks all three texts.
bool complete(const int32_t* v) { return v[0] != -1 && v[1] != 9 && v[2] != 9; }

int lastHelp = 0;

// A help page of the profile files; the screen stays.
void help(int entry) {
  lastHelp = entry;
  ShowHelp(1, (int16_t)entry);
}

bool sameFolder(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Hides the round editor and the questions, and resets both flags with them: while popupUp is set,
// DraftProfileEditorHandler ignores all input. The file screen isn't covered here; closeBrowser
// hides that one.
void hidePopups() {
  for (int n : {kDraftRoundEditor, kDraftClearQuestion, kDraftOverwriteQuestion, kDraftDeleteQuestion,
                kDraftLoadUnsavedQuestion, kDraftLeaveUnsavedQuestion})
    if (CRequester* r = chained(n)) r->Hide();
  popupUp = false;
  question = 0;
}

// Each round has three text gadgets with consecutive numbers: position, first criterion, second
// criterion. Round 2, for example, starts at kProfileFirstRoundText + 6. The second and third are
// reached through the chain, so the requester must keep them directly after the first; the number
// check stops the program if it doesn't.
void showRound(CRequester* r, int round) {
  CGadget* p = r->findAnyGadget((int16_t)(kProfileFirstRoundText + 3 * round));
  CGadget* c1 = p ? p->getChain() : nullptr;
  CGadget* c2 = c1 ? c1->getChain() : nullptr;
  if (!p || !c1 || !c2 || c1->getID() != p->getID() + 1 || c2->getID() != p->getID() + 2)
    FatalError("Drpro", __LINE__, 0);
  int32_t v[3];
  state->working->GetRound(round, v);
  const bool shown = complete(v);
  const int colour = round == state->selected ? kSelectedColour : kRoundColour;
  // An incomplete round is shown blank, and the mask keeps the index within the eight names.
  const char* texts[3] = {shown ? PositionAbbreviation(v[0]) : "", shown ? kCriterionNames[v[1] & 7] : "",
                          shown ? kCriterionNames[v[2] & 7] : ""};
  CGadget* g[3] = {p, c1, c2};
  for (int i = 0; i < 3; ++i) {
    g[i]->setUnselColor((int16_t)colour);
    g[i]->setSelColor((int16_t)colour);
    g[i]->setString(texts[i]);
  }
}

// Redraws the whole editor from the state and makes it the active screen again. Popups go first so
// that popupUp is clear by the time the editor's handler gets clicks.
void showEditor() {
  hidePopups();
  CRequester* r = RaiseTeamScreen(kDraftProfileScreen);
  if (!r) return;
  // Without edit rights the save, load and clear buttons disappear, while the round buttons below
  // stay visible but disabled.
  const int hidden[] = {kProfileSave, kProfileLoad, kProfileClear, kProfileClearRound};
  for (int n : hidden)
    if (CGadget* g = r->findAnyGadget((int16_t)n)) g->Show(state->editable ? 1 : 0);
  for (int n = kProfileFirstRound; n < kProfileFirstRound + kDraftRounds; ++n)
    if (CGadget* g = r->findAnyGadget((int16_t)n)) g->Enable(state->editable ? 1 : 0, 0);
  setText(kDraftProfileScreen, kProfileName, state->name);
  for (int round = 0; round < kDraftRounds; ++round) showRound(r, round);
  // The requester has no gadget 288, so gadget 4 stays where it is.
  ShowTeamScreen(r, DraftProfileEditorHandler);
}

void unselectAndShow() {
  state->selected = kNoRound;
  showEditor();
}

// Puts up a question and returns at once; the answer arrives later in DraftQuestionHandler, which
// uses the number kept in question to tell what was asked. Whatever the answer needs, such as the
// name or the leaving flag, must therefore be in the state beforehand.
void ask(int number) {
  CRequester* r = LoadRequester(kLoadReuse1, number, nullptr, nullptr, nullptr);
  if (!r) return;
  question = number;
  popupUp = true;
  if (number == kDraftOverwriteQuestion || number == kDraftDeleteQuestion)
    if (CGadget* g = r->findAnyGadget(kQuestionName)) g->setString(state->name);
  ShowTeamScreen(r, DraftQuestionHandler);
}

void finish() {
  // The team is copied out first because freeing the state makes it unreachable through state.
  Team* team = state->team;
  FreeDraftProfileState();
  TeamDataHub(team);
}

// The profile named by the team must be in the working folder, where the
// draft looks for it: one kept elsewhere is written there too.
bool needsCopy() {
  // An unnamed profile has no file to copy, and "." stands for the working folder set at opening.
  // Otherwise the copy counts as present only if it loads, equals the saved profile and its .DP
  // file exists.
  if (!state->name[0] || std::strcmp(state->folder, ".") == 0 || sameFolder(state->folder, state->workingFolder))
    return false;
  DraftProfile there;
  return !there.Load(state->workingFolder, state->name) || !there.IsSame(*state->saved) ||
         !DOSFILE::exists(makeFileName(nullptr, state->workingFolder, state->name, ".DP"));
}

// The team gets the name only after the file is written, so a failed save leaves it with the
// profile name it had.
void copyAndKeepName() {
  if (state->saved->Save(state->workingFolder, state->name))
    state->team->SetDraftProfile(state->name);
  else
    help(13);
}

// Closes the editor and hands the profile name to the team. A viewer without edit rights changes
// nothing. If the profile lives in another folder it is first copied to the working folder, and
// when a file of that name is already there the exit waits for the answer to the overwrite
// question.
void leave() {
  if (!state->editable) {
    finish();
    return;
  }
  if (!needsCopy()) {
    state->team->SetDraftProfile(state->name);
    finish();
    return;
  }
  char path[600];
  makeFileName(path, state->workingFolder, state->name, ".DP");
  if (DOSFILE::exists(path)) {
    // A different profile of that name is there: ask before writing over it.
    state->leaving = true;
    ask(kDraftOverwriteQuestion);
    return;
  }
  copyAndKeepName();
  finish();
}

// Undoes the changes DraftFilesHandler makes to folder and name, using the copies openFiles took.
// Without it, a cancelled choice would stay as the current profile's name.
void putBackCopies() {
  std::snprintf(state->folder, 261, "%s", state->folderCopy);
  std::snprintf(state->name, 261, "%s", state->nameCopy);
}

// Resetting the pointer matters as much as deleting: DraftFilesHandler does nothing while browser
// is null, and FreeDraftProfileState deletes it again.
void closeBrowser() {
  delete state->browser;
  state->browser = nullptr;
  setListGetFunc(nullptr);
  if (CRequester* r = chained(kDraftProfileFiles)) r->Hide();
}

// Opens the shared file screen, with loadMode 1 for loading and 0 for saving. The mode has to be
// set before the browser gets its mask, because DraftProfileFilter reads it to decide which names
// to list.
void openFiles(int loadMode) {
  state->loadMode = loadMode;
  std::snprintf(state->folderCopy, 261, "%s", state->folder);
  std::snprintf(state->nameCopy, 261, "%s", state->name);
  hidePopups();
  CRequester* r = RaiseTeamScreen(kDraftProfileFiles);
  if (!r) return;
  // Both captions are turned on before one is hidden, since an earlier visit in the other mode may
  // have left the needed one hidden.
  for (int n : {kFilesLoadCaption, kFilesSaveCaption})
    if (CGadget* g = r->findAnyGadget((int16_t)n)) g->Show(1);
  if (CGadget* g = r->findAnyGadget(loadMode ? kFilesSaveCaption : kFilesLoadCaption)) g->Hide();
  delete state->browser;
  state->browser = new (std::nothrow)
      FileBrowser(r, kFilesList, kFilesUp, kFilesDown, kFilesSlider, kFilesDrives, kFilesName, kFilesOk, kFilesFolder);
  if (!state->browser) FatalError("Drpro", __LINE__, 0);
  state->browser->SetMask("DP", DraftProfileFilter);
  ShowTeamScreen(r, DraftFilesHandler);
}

void saveChosen() {
  // saved follows working only when the write succeeds; after a failure the editor still sees
  // unsaved changes.
  if (state->working->Save(state->folder, state->name))
    *state->saved = *state->working;
  else
    help(13);
}

// A round click depends on what is selected. With nothing selected, a complete round becomes
// selected and an incomplete one opens in the round editor. Clicking the selected round again
// opens it for editing, and clicking a different one swaps the two: with round 2 selected, a click
// on 5 exchanges their contents and clears the selection.
void roundClick(int r) {
  int32_t v[3];
  state->working->GetRound(r, v);
  // The round editor works on this buffer, so it is filled before either path that calls
  // DraftRoundEditor.
  std::memcpy(state->round, v, sizeof v);
  if (state->selected == kNoRound) {
    if (!complete(v)) {
      // An incomplete round has no usable radio settings, so the editor starts with position 0 and
      // rating 6 (SP) for both criteria. The profile itself stays as it was until OK.
      state->round[0] = 0;
      state->round[1] = 6;
      state->round[2] = 6;
      DraftRoundEditor(r);
      return;
    }
    state->selected = r;
    if (CRequester* req = chained(kDraftProfileScreen)) {
      showRound(req, r);
      DrawAllRequesters(nullptr, 1);
    }
    return;
  }
  if (state->selected == r) {
    DraftRoundEditor(r);
    return;
  }
  cursorWait(-1, -1);
  const int s = state->selected;
  int32_t other[3];
  state->working->GetRound(s, other);
  state->working->SetRound(s, v);
  state->working->SetRound(r, other);
  // Cleared before the redraw so that showRound paints both rounds in the normal colour.
  state->selected = kNoRound;
  if (CRequester* req = chained(kDraftProfileScreen)) {
    showRound(req, s);
    showRound(req, r);
    DrawAllRequesters(nullptr, 1);
  }
  cursorPoint(-1, -1);
}

}  // namespace

// Maps a rating number to its radio gadget. Rating 7 is fourth in kCriterionOrder, so it gives 31
// in the first group and 39 in the second; a value not in the table, such as the empty marker 9,
// gives -1.
int16_t CriterionGadget(int which, int32_t rating) {
  for (int i = 0; i < 8; ++i)
    if (kCriterionOrder[i] == rating) return (int16_t)((which == 1 ? kCriterion1First : kCriterion2First) + i);
  return -1;
}

DraftProfileState* CurrentDraftProfileState() { return state; }
int LastDraftProfileHelp() { return lastHelp; }
void ForgetDraftProfileHelp() { lastHelp = 0; }

// Does nothing when no editor is open. It also clears the popup flags, so the next editor doesn't
// start with its input blocked.
void FreeDraftProfileState() {
  if (!state) return;
  delete state->browser;
  delete state->working;
  delete state->saved;
  delete[] state->round;
  delete[] state->title;
  delete[] state->folder;
  delete[] state->name;
  delete[] state->folderCopy;
  delete[] state->nameCopy;
  delete state;
  state = nullptr;
  popupUp = false;
  question = 0;
}

// Sets list to 1 for files the browser should show. The base name, cut at the first dot, may have
// at most 8 characters, and reserved names are left out when saving but can still be loaded.
const char* DraftProfileFilter(const FileFindRecord& file, int, int* list) {
  std::string base(file.name ? file.name : "");
  const size_t dot = base.find('.');
  if (dot != std::string::npos) base.erase(dot);
  *list = base.size() <= 8 && !(state && !state->loadMode && IsReservedDraftProfileName(base.c_str())) ? 1 : 0;
  return nullptr;
}

// Opens the editor for a team, dropping any state left from an earlier one. The profile named by
// the team is loaded from the current directory; running out of memory is fatal.
void DraftProfileScreen(Team* team) {
  if (!team) FatalError("Drpro", __LINE__, 0);
  FreeDraftProfileState();
  state = new (std::nothrow) DraftProfileState{};
  if (!state) FatalError("Drpro", __LINE__, 0);
  state->team = team;
  // Editing needs both control value 1 and a valid password; otherwise the profile can just be
  // viewed.
  state->editable = team->GetControl() == 1 && team->GetPassValid() != 0 ? 1 : 0;
  state->working = new (std::nothrow) DraftProfile;
  state->saved = new (std::nothrow) DraftProfile;
  state->round = new (std::nothrow) int32_t[3];
  state->title = new (std::nothrow) char[40];
  state->folder = new (std::nothrow) char[261];
  state->name = new (std::nothrow) char[261];
  state->folderCopy = new (std::nothrow) char[261];
  state->nameCopy = new (std::nothrow) char[261];
  if (!state->working || !state->saved || !state->round || !state->title || !state->folder || !state->name ||
      !state->folderCopy || !state->nameCopy)
    FatalError("Drpro", __LINE__, 0);
  // Recorded now because DraftFilesHandler takes the chosen folder from the current directory,
  // which may by then be a different one.
  if (!_getcwd(state->workingFolder, sizeof state->workingFolder)) state->workingFolder[0] = 0;
  std::snprintf(state->folder, 261, ".");
  team->GetDraftProfile(state->teamName);
  std::snprintf(state->name, 261, "%s", state->teamName);
  if (state->working->Load(state->folder, state->name))
    *state->saved = *state->working;
  else
    *state->working = *state->saved;
  state->selected = state->edited = kNoRound;
  showEditor();
}

// Handles clicks on the main editor. Leaving and loading would lose edits, so both ask first when
// working differs from saved; the other buttons act directly or ask their own question.
void DraftProfileEditorHandler(int16_t g) {
  if (!state || popupUp) return;
  if (g >= kProfileFirstRound && g < kProfileFirstRound + kDraftRounds) {
    if (state->editable) roundClick(g - kProfileFirstRound);
    return;
  }
  const bool changed = !state->working->IsSame(*state->saved);
  switch (g) {
    case kProfileLeave:
      if (changed)
        ask(kDraftLeaveUnsavedQuestion);
      else
        leave();
      return;
    case kProfileSave:
      if (state->editable) openFiles(0);
      return;
    case kProfileLoad:
      if (!state->editable) return;
      if (changed)
        ask(kDraftLoadUnsavedQuestion);
      else
        openFiles(1);
      return;
    case kProfileClear:
      if (state->editable) ask(kDraftClearQuestion);
      return;
    case kProfileClearRound:
      if (state->editable && state->selected != kNoRound) {
        // The empty marker that complete() recognises, so the round is shown blank afterwards.
        const int32_t none[3] = {-1, 9, 9};
        const int r = state->selected;
        state->working->SetRound(r, none);
        state->selected = kNoRound;
        if (CRequester* req = chained(kDraftProfileScreen)) {
          showRound(req, r);
          DrawAllRequesters(nullptr, 1);
        }
      }
      return;
    default:
      return;
  }
}

// ---- 133: one round --------------------------------------------------------------------------

void DraftRoundEditor(int r) {
  state->edited = r;
  CRequester* req = LoadRequester(kLoadReuse1, kDraftRoundEditor, nullptr, nullptr, nullptr);
  if (!req) return;
  std::snprintf(state->title, 40, "%s%d", "Edit Draft Round ", r + 1);
  setText(kDraftRoundEditor, kRoundTitle, state->title);
  int32_t open[9];
  state->working->GetOpenPositions(r, open);
  for (int s = 0; s < 9; ++s) {
    CGadget* g = req->findAnyGadget((int16_t)(kRoundFirstCount + s));
    // The cast is valid only for a bool gadget, and one without text has nowhere to put a count.
    if (!g || !g->isBool() || !static_cast<CBoolGadget*>(g)->text()) continue;
    char text[12];
    std::snprintf(text, sizeof text, "%d", open[s]);
    g->setString(text);
  }
  // All position and criterion radios are switched off first. DraftRoundHandler reads whichever
  // are on, so one left over from an earlier round could be taken as the choice.
  for (int n = kRoundFirstPosition; n < kCriterion2First + 8; ++n) setOn(kDraftRoundEditor, n, false);
  if (state->round[0] >= 0 && state->round[0] < 15) setOn(kDraftRoundEditor, kRoundFirstPosition + state->round[0], true);
  setOn(kDraftRoundEditor, CriterionGadget(1, state->round[1]), true);
  setOn(kDraftRoundEditor, CriterionGadget(2, state->round[2]), true);
  // From here the main editor behind the popup ignores clicks until hidePopups clears this.
  popupUp = true;
  ShowTeamScreen(req, DraftRoundHandler);
}

// Reacts to OK and Cancel alone. OK turns the radios back into numbers and stores the round;
// Cancel leaves the working profile as it was. A group with no radio on keeps the value already in
// the buffer.
void DraftRoundHandler(int16_t g) {
  if (!state || (g != kRoundOk && g != kRoundCancel)) return;
  if (g == kRoundOk) {
    for (int p = 0; p < 15; ++p)
      if (isOn(kDraftRoundEditor, kRoundFirstPosition + p)) state->round[0] = p;
    for (int i = 0; i < 8; ++i) {
      // The reverse of CriterionGadget: gadget 31 is index 3 of the first group and stores rating
      // 7, ST.
      if (isOn(kDraftRoundEditor, kCriterion1First + i)) state->round[1] = kCriterionOrder[i];
      if (isOn(kDraftRoundEditor, kCriterion2First + i)) state->round[2] = kCriterionOrder[i];
    }
    state->working->SetRound(state->edited, state->round);
  }
  state->edited = kNoRound;
  unselectAndShow();
}

// ---- 132: load and save ----------------------------------------------------------------------

void DraftFilesHandler(int16_t g) {
  if (!state || !state->browser) return;
  const int16_t answer = state->browser->HandleEvent(g);
  if (answer == kFilesCancel) {
    putBackCopies();
    closeBrowser();
    unselectAndShow();
    return;
  }
  if (answer != kFilesOk && answer != kFilesDelete) return;
  std::string chosen;
  if (answer == kFilesOk) {
    chosen = state->browser->GetName();
  } else if (CGadget* field = gadget(kDraftProfileFiles, kFilesName)) {
    char text[261] = "";
    field->getString(text);
    chosen = text;
  }
  // Rejecting a leading dot also ensures that something is left after the extension is cut:
  // "ABC.DP" becomes "ABC".
  if (chosen.empty() || chosen[0] == '.') return;
  const size_t dot = chosen.find('.');
  if (dot != std::string::npos) chosen.erase(dot);
  // The team keeps at most 8 characters of the name.
  if (answer == kFilesOk && chosen.size() > 8) {
    MyMessageBox(hwndApp, kLongNameText, kLongNameTitle, MB_OK | MB_ICONSTOP);
    return;
  }
  std::snprintf(state->name, 261, "%s", chosen.c_str());
  if (!_getcwd(state->folder, 261)) std::snprintf(state->folder, 261, ".");
  char path[600];
  makeFileName(path, state->folder, state->name, ".DP");
  const bool exists = DOSFILE::exists(path) != 0;
  if (answer == kFilesDelete) {
    if (!exists) return;
    if (IsReservedDraftProfileName(state->name)) {
      help(10);
      return;
    }
    // The browser is closed before the question goes up; DraftQuestionHandler then finds the file
    // through folder and name, which still hold the chosen file.
    closeBrowser();
    ask(kDraftDeleteQuestion);
    return;
  }
  if (!DOSFILE::dosValidName(state->name)) {
    help(9);
    return;
  }
  if (state->loadMode) {
    if (!exists) {
      help(11);
      return;
    }
    if (!state->working->Load(state->folder, state->name)) {
      *state->working = *state->saved;
      help(12);
      return;
    }
    *state->saved = *state->working;
    closeBrowser();
    unselectAndShow();
    return;
  }
  if (IsReservedDraftProfileName(state->name)) {
    help(14);
    return;
  }
  // An existing file is not written here; the save is left to the Yes branch of the overwrite
  // question.
  if (exists) {
    closeBrowser();
    ask(kDraftOverwriteQuestion);
    return;
  }
  saveChosen();
  closeBrowser();
  unselectAndShow();
}

// ---- the questions ---------------------------------------------------------------------------

void DraftQuestionHandler(int16_t g) {
  if (!state || !question || (g != kQuestionYes && g != kQuestionNo)) return;
  const int q = question;
  const bool yes = g == kQuestionYes;
  // This is the overwrite question from leave(). Yes writes the copy and names it in the team, No
  // leaves the team's profile name alone, and the editor closes either way.
  if (q == kDraftOverwriteQuestion && state->leaving) {
    state->leaving = false;
    if (yes) copyAndKeepName();
    hidePopups();
    finish();
    return;
  }
  switch (q) {
    case kDraftClearQuestion:
      if (yes) {
        // Clearing drops the name as well as the rounds, so the emptied profile is no longer tied
        // to the file it came from.
        state->name[0] = 0;
        state->working->Clear();
      }
      break;
    case kDraftOverwriteQuestion:
      if (yes) {
        if (state->working->Save(state->folder, state->name)) {
          *state->saved = *state->working;
        } else {
          help(13);
          putBackCopies();
        }
      } else {
        putBackCopies();
      }
      break;
    case kDraftDeleteQuestion:
      if (yes) platform::removeFile(makeFileName(nullptr, state->folder, state->name, ".DP"));
      // The name was borrowed for the file to delete, so the edited profile gets its own folder
      // and name back after either answer.
      putBackCopies();
      break;
    case kDraftLoadUnsavedQuestion:
      if (yes) {
        hidePopups();
        openFiles(1);
        return;
      }
      break;
    case kDraftLeaveUnsavedQuestion:
      if (yes) {
        // Popups must go before leave(), which may put up the overwrite question; hiding them
        // afterwards would take that down too. The return is needed because leave() may have freed
        // the state that unselectAndShow writes to.
        hidePopups();
        leave();
        return;
      }
      break;
    default:
      break;
  }
  unselectAndShow();
}
