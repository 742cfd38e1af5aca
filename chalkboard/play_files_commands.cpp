// The file menu drawn as a requester screen (1920) and the two play
// commands, Flip and Erase.
#include <string>
#include <vector>

#include "editor.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "frontframe/screens.h"
#include "play_files.h"
#include "practice.h"
#include "plays/play.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

namespace {

// Runs the file menu as a popup requester and carries out flip and erase on the loaded plays.
// OpenFileMenu fills the menu's lists from one table; a click reaches FileMenuHandler, which turns
// gadget and row into a command number, closes the menu and then runs the command. FlipCommand and
// DoErasePlay pick between OffensePlay and DefensePlay, asking the user where there is a choice.
// fileMenu is set while the menu is open and null otherwise.
CRequester* fileMenu;

// Each list's entries and the number of its first entry.
struct MenuList {
  int16_t gadget;
  // Command number of the list's first row; first + row drives the handler's switch, so gadget 4,
  // row 1 gives 4 + 1 = 5, Return.
  int first;
  std::vector<const char*> items;
};
// The handler reaches a list by gadget - 1, so the entries must stay in gadget order from 1.
const MenuList kMenuLists[4] = {
    {1, 0, {"Load", "Save"}}, {2, 2, {"Add to Plan"}}, {3, 3, {"Print"}}, {4, 4, {"Practice", "Return"}}};

const char* rowText(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }

CListGadget* menuList(int gadget) {
  CGadget* g = fileMenu ? fileMenu->findAnyGadget((int16_t)gadget) : nullptr;
  return g && g->isList() ? static_cast<CListGadget*>(g) : nullptr;
}

void closeFileMenu() {
  CRequester* r = fileMenu;
  // Cleared before the requester is taken down, so a repeated call finds null and does nothing
  // more.
  fileMenu = nullptr;
  if (!r) return;
  r->Hide();
  PopRequester();
  DrawAllRequesters(nullptr, 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

bool specialTeams(const Play* p) { return p && (p->specialKind != 0 || (p->categoryBits & 2)); }
bool hasPlayers(const Play* p) { return p && p->playerCount > 0; }

void invalidateField() {
  ShowLoadedNames();
  if (FieldRequester) FieldRequester->setFlags(kReqFullRedraw, 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}

}  // namespace

void OpenFileMenu() {
  if (fileMenu) return;
  CRequester* r = OpenPopupWithExit(kFileMenuScreen, -1);
  if (!r) return;
  // Must be set before the loop: menuList finds the gadgets through fileMenu.
  fileMenu = r;
  PushRequester(r);
  r->setHandleFunc(FileMenuHandler);
  for (const MenuList& m : kMenuLists) {
    CListGadget* l = menuList(m.gadget);
    if (!l) continue;
    l->Reset();
    l->setGetFunc(rowText);
    l->setFont(0);
    l->setSelColor(251);
    l->setUnselColor(251);
    for (const char* item : m.items) l->Add(const_cast<char*>(item));
    // No row starts selected; the handler ignores -1, so a click that chose nothing runs nothing.
    l->setCurSel(-1);
  }
  r->Show(1);
  r->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

void FileMenuHandler(int16_t gadget) {
  if (gadget == -1) {
    closeFileMenu();
    return;
  }
  if (gadget < 1 || gadget > 4) return;
  const MenuList& m = kMenuLists[gadget - 1];
  CListGadget* l = menuList(gadget);
  // Read while the menu is still open, because closeFileMenu nulls fileMenu and menuList would
  // then return null.
  const int row = l ? (int)l->getCurSel() : -1;
  closeFileMenu();
  if (row < 0 || row >= (int)m.items.size()) return;
  switch (m.first + row) {
    case 0:
      ShowMainGadget21(false);
      OpenLoadPlayScreen();
      break;
    case 1:
      ShowMainGadget21(false);
      OpenSavePlayScreenFor(0);
      break;
    case 2:
      AddPlayToPlanFromFileMenu();
      break;
    case 3:
      PrintCommand();
      break;
    case 4:
      PracticeFromFileMenu();
      break;
    case 5:
      ShowMainGadget21(false);
      PostMessageA(hwndApp, WM_CLOSE, 1, 0);
      break;
    default:
      break;
  }
}

CRequester* FileMenuScreen() { return fileMenu; }

// ---- Flip and Erase ---------------------------------------------------------------------

void FlipCommand() {
  if (!hasPlayers(ActivePlay)) {
    MessageOkDialog("No play is loaded");
    return;
  }
  // A side is blocked when it has no players or holds a special teams play, so a single editable
  // side is flipped without asking.
  const bool offenceBlocked = !hasPlayers(OffensePlay) || specialTeams(OffensePlay);
  const bool defenceBlocked = !hasPlayers(DefensePlay) || specialTeams(DefensePlay);
  if (offenceBlocked && defenceBlocked) {
    MessageOkDialog("Special teams plays cannot be edited");
  } else if (offenceBlocked) {
    DefensePlay->Flip();
  } else if (defenceBlocked) {
    OffensePlay->Flip();
  } else {
    const int answer = MessageDialog("Select play to flip", "Offense\0Defense\0Cancel\0", 0, 0);
    if (answer == 1) OffensePlay->Flip();
    if (answer == 2) DefensePlay->Flip();
  }
  invalidateField();
}

void DoErasePlay() {
  if (!hasPlayers(ActivePlay)) {
    MessageOkDialog("Hey! DoErasePlay error!");
    return;
  }
  enum Choice { kOffense, kOffenseLogic, kDefense, kDefenseLogic, kCancel };
  std::vector<Choice> choices;
  std::string buttons;
  // choices and buttons grow together, so answer n means choices[n - 1]. With a special teams
  // offence and a regular defence the buttons are Offense, Defense, Defense logic, Cancel, and
  // answer 3 gives kDefenseLogic.
  auto add = [&](Choice c, const char* label) {
    choices.push_back(c);
    buttons += label;
    buttons += '\0';
  };
  if (hasPlayers(OffensePlay)) {
    add(kOffense, "Offense");
    if (!specialTeams(OffensePlay)) add(kOffenseLogic, "Offense logic");
  }
  if (hasPlayers(DefensePlay)) {
    add(kDefense, "Defense");
    if (!specialTeams(DefensePlay)) add(kDefenseLogic, "Defense logic");
  }
  add(kCancel, "Cancel");
  buttons += '\0';
  const int answer = MessageDialog("Select play to erase", buttons.c_str(), 0, 0);
  const Choice choice = answer >= 1 && answer <= (int)choices.size() ? choices[(size_t)answer - 1] : kCancel;
  if (choice == kCancel) return;
  const bool offence = choice == kOffense || choice == kOffenseLogic;
  Play* play = offence ? OffensePlay : DefensePlay;
  if (play->changed) {
    const int a = MessageDialog(offence ? "Offensive changes will be lost" : "Defensive changes will be lost",
                                "Erase\0Save...\0Cancel\0", 0, 0);
    if (a == 3) return;
    // A save that was cancelled or failed returns 0, and the play is then left unerased.
    if (a == 2 && !RunSavePlayDialogFor(play)) return;
  }
  if (choice == kOffense || choice == kDefense) {
    play->ClearPlayers();
    Play* other = offence ? DefensePlay : OffensePlay;
    // The remaining play becomes the active one; without another play ActivePlay stays as it is.
    if (hasPlayers(other)) ActivePlay = other;
    ViewMode = 0;
  } else {
    play->EraseLogic(kNoPlayer);
    // The erased logic is a change to save like any other.
    play->changed = 1;
  }
  invalidateField();
}
