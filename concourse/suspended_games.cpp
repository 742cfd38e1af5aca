// The suspended-games screen: every game broken off in the action game,
// listed by its folder, to resume (played or simulated) or to delete.
#include "suspended_games.h"

#include <string>

#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "head_to_head.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "schedule_screens.h"
#include "screens.h"
#include "ui/fx.h"
#include "vm/vm.h"

namespace {

// Shows the list of broken-off games and carries out what is chosen there. The row number ties
// everything together: the gadget's rows carry no data, so texts, damage checks and restoring all
// go by index into the list that games() gets from CurrentGame. Resume goes on to the restored
// game, while Back and a confirmed Delete end at the main menu. Each of these ways out drops the
// list, frees the effect timers and clears the popup pointers before the next screen opens.
constexpr int kTitle = 190, kList = 193, kDelete = 228, kResume = 229, kBack = 230, kAnimation = 256;
constexpr int kRowFont = 13;
constexpr int kDeleteYes = 2, kDeleteNo = 3;

// 1 only while ResumeOnDoubleClick calls the handler; resume() then skips the play-or-simulate
// question.
int byDoubleClick;
CRequester* popup;
CRequester* confirm;
CFXTimer* animationTimer;
CFXTimer* twinkleTimer;

CListGadget* rowList() {
  CGadget* g = popup ? popup->findAnyGadget(kList) : nullptr;
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

// Gives -1 for no popup, no selection or a row outside the list; with two rows only 0 and 1 pass.
int selectedRow() {
  CListGadget* l = rowList();
  int row = l ? l->getCurSel() : -1;
  return l && row >= 0 && row < l->getCount() ? row : -1;
}

SuspendedList* games() { return CurrentGame ? CurrentGame->GetSuspendedList("Exb", "Lge") : nullptr; }

// The gadget's rows go first, so none is left asking for its text once the list behind it is
// freed.
void dropList() {
  if (CListGadget* l = rowList()) l->Reset();
  if (CurrentGame) CurrentGame->FreeSuspendedList();
}

void leaveForMainMenu() {
  dropList();
  FreeSuspendedEffects();
  popup = confirm = nullptr;
  MainMenuScreen();
}

// A damaged copy cannot be played on: the reason is shown and the screen stays.
bool refuseDamaged(int row) {
  SuspendedList* list = games();
  if (!list || !list->IsDamaged(row)) return false;
  const std::string text = std::string("The suspended game in ") + list->FolderName(row) +
                           " cannot be read, so it cannot be resumed. It can be deleted.";
  MessageBoxA(hwndApp, text.c_str(), "Suspended Games", MB_OK | MB_ICONEXCLAMATION);
  return true;
}

void resume() {
  int row = selectedRow();
  // Checked before anything is restored, so a refusal leaves the screen, its list and its timers
  // as they were.
  if (row >= 0 && refuseDamaged(row)) return;
  // Copied now because the text is needed after the restore, to tell the game's type.
  std::string description = row >= 0 && games() ? games()->Get(row) : "";
  if (row < 0 || !CurrentGame || !CurrentGame->RestoreSuspendedGame(row)) {
    leaveForMainMenu();
    return;
  }
  // A double click leaves the game's stored simulation type untouched, since PatchGameSim is
  // called only after the dialog.
  if (!byDoubleClick) {
    PrepareForGDIWindow();
    INT_PTR play = DialogBoxParamA(hInstApp, "MP_LOADSELECT", hwndApp, PlayOrSimulateDialogProc, 0);
    ReturnFromGDIWindow();
    // Play returns 1 and Simulate 0; a dialog that fails to open returns -1, which also counts as
    // simulated.
    CurrentGame->PatchGameSim(play == 1 ? 1 : 0);
  }
  // A text starting with 'L' gives 1, anything else or an empty text 0. This must stay in step
  // with the "Lge" label passed in games().
  CurrentGame->SetLeagueGameType(!description.empty() && description[0] == 'L' ? 1 : 0);
  // The row number refers to the list, so this comes before dropList.
  CurrentGame->ReadSuspendedSite(row);
  dropList();
  FreeSuspendedEffects();
  popup = confirm = nullptr;
  ContinueRestoredGame();
}

}  // namespace

void SuspendedGamesScreen() {
  byDoubleClick = 0;
  CRequester* r = LoadRequester(kLoadScreen, kSuspendedScreen, nullptr, nullptr, nullptr);
  SetScreenHandlerOn(r, SuspendedGamesHandler);
  CGadget* title = r->findAnyGadget(kTitle);
  // Hidden for the first draw, so that the title is not seen in place before it slides in.
  if (title) title->Hide();
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(title, 1);

  popup = OpenPopupWithFlag8(kSuspendedPopup);
  popup->setHandleFunc(SuspendedGamesHandler);
  popup->Show(1);
  popup->setFlags(4, 1);
  CGadget* anchor = FindTwinkleGadget(popup);
  if (anchor) anchor->Hide();
  CGadget* animation = popup->findAnyGadget(kAnimation);
  if (animation) animation->Hide();
  HideGlintGadgets(popup);
  FillSuspendedList();

  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(popup, 320, 240, 1);
  DrawAllRequesters(nullptr, 1);

  // Made even when there is no bitmap to animate; the timer then simply has no effect added.
  animationTimer = new CFXTimer(100, 0x20);
  if (animation && animation->getBitmap(0)) {
    auto* turn = new CFXAnimate(animation->getBitmap(0), 0, 1, -1, -1);
    turn->setFlags(1);
    animationTimer->addEffect(turn);
  }
  animationTimer->Start();
  CFX::prepareBkgnd(1, nullptr);
  twinkleTimer = StartTwinkleTimer(popup, anchor);
}

void FillSuspendedList() {
  // Frees what an earlier showing may have left before games() is asked again below.
  if (CurrentGame) CurrentGame->FreeSuspendedList();
  CListGadget* l = rowList();
  if (!l) return;
  l->Reset();
  l->setGetFunc(SuspendedRowText);
  l->setFont(kRowFont);
  l->setDblClickFunc([](int, int, int, unsigned) { ResumeOnDoubleClick(); });
  if (SuspendedList* list = games())
    for (int i = 0; i < list->Size(); ++i) l->Add(nullptr);
}

const char* SuspendedRowText(CListGadget*, int row, void*) {
  SuspendedList* list = games();
  const char* text = list && row >= 0 && row < list->Size() ? list->Get(row) : nullptr;
  return text ? text : "";
}

void ResumeOnDoubleClick() {
  byDoubleClick = 1;
  SuspendedGamesHandler(kResume);
  byDoubleClick = 0;
}

void SuspendedGamesHandler(int16_t gadget) {
  switch (gadget) {
    case kDelete: {
      int row = selectedRow();
      if (row < 0 || !games()) return;
      // The row is not remembered: DeleteSuspendedHandler reads the selection again, so it must
      // stay unchanged while the question is open.
      confirm = OpenTextPopup(kDeleteSuspended, DeleteSuspendedHandler, games()->Get(row));
      if (animationTimer) animationTimer->Stop();
      DrawAllRequesters(nullptr, 1);
      break;
    }
    case kResume:
      resume();
      break;
    case kBack:
      leaveForMainMenu();
      break;
    default:
      break;
  }
}

void DeleteSuspendedHandler(int16_t gadget) {
  if (gadget == kDeleteYes) {
    int row = selectedRow();
    SuspendedList* list = games();
    if (row >= 0 && list && list->IsDamaged(row)) {
      // Nothing of it to bring back: its folder goes.
      const std::string folder = list->FolderName(row);
      dropList();
      DeleteSuspendedFolder(folder.c_str());
    } else {
      // An intact game is first restored, by its row and so before dropList; RotateGameFiles then
      // deals with the files brought back.
      if (row >= 0 && CurrentGame) CurrentGame->RestoreSuspendedGame(row);
      dropList();
      RotateGameFiles(1);
    }
    FreeSuspendedEffects();
    popup = confirm = nullptr;
    MainMenuScreen();
  } else if (gadget == kDeleteNo) {
    // No keeps the list and its selection, and restarts the animation that opening the question
    // had stopped.
    if (confirm) confirm->Hide();
    DrawAllRequesters(nullptr, 1);
    if (animationTimer) animationTimer->Start();
  }
}

void FreeSuspendedEffects() {
  FreeEffectTimer(animationTimer);
  FreeEffectTimer(twinkleTimer);
}

// The value given to EndDialog is what DialogBoxParamA returns in resume(). Other commands,
// Escape's included, are not handled, so only the two buttons end the dialog.
INT_PTR PlayOrSimulateDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      CenterInWindow(dlg, hwndApp, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == kPlayChoice) {
        EndDialog(dlg, 1);
        return TRUE;
      }
      if (LOWORD(wp) == kSimulateChoice) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      break;
  }
  return FALSE;
}
