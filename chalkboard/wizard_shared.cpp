// What the wizard's player pages share: the logic list of the current
// player's first after-snap box (Backspace and Delete cut it), the
// "Selected Player:" name and the move to the next player without logic.
#include <strings.h>

#include <functional>
#include <map>

#include "logic_panel.h"
#include "platform/controls.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "wizard.h"

namespace {

// Saved state of one subclassed list box. former is the window procedure it had before, and the
// hook hands it what it does not handle itself.
struct ListHook {
  WNDPROC former = nullptr;
  // Points at the page's own current-player field, so a key acts on whoever is current at that
  // moment and not on the player at install time.
  const uint16_t* player = nullptr;
};
std::map<HWND, ListHook>& hooks() {
  // Kept to the end: windows may go after the statics at exit.
  static auto* h = new std::map<HWND, ListHook>;
  return *h;
}

}  // namespace

// Refills the list from the player's first after-snap box and returns the line count. The list is
// emptied before the box is looked up, so player -1 or a player without a box leaves it blank.
// Lines are numbered from 1.
int FillWizardLogicList(HWND list, const Play& play, int player) {
  if (!list) return 0;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const LogicBox* box = player >= 0 && player < kPlayers ? play.First(player, kAfterSnap) : nullptr;
  if (!box) return 0;
  const std::vector<int> items = PanelItems(*box);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string text = PanelItemText(*box, items[i], play, (int)i + 1);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text.c_str());
  }
  return (int)items.size();
}

// Takes a list line, not a command index; several commands can share a line, so the bound is the
// item count. With nothing selected LB_GETCURSEL gives -1, which is refused here.
bool CutWizardLogic(Play& play, int player, int line) {
  LogicBox* box = player >= 0 && player < kPlayers ? play.First(player, kAfterSnap) : nullptr;
  if (!box || line < 0 || line >= (int)PanelItems(*box).size()) return false;
  box->ClearCommands(line);
  play.changed = 1;
  return true;
}

LRESULT LogicListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = hooks().find(list);
  if (it == hooks().end()) return DefWindowProcA(list, message, wParam, lParam);
  // A copy, because WM_DESTROY erases the map entry while former is still needed.
  const ListHook hook = it->second;
  if (message == WM_KEYDOWN && (wParam == VK_BACK || wParam == VK_DELETE) && Wizard.play && hook.player) {
    const int line = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (CutWizardLogic(*Wizard.play, *hook.player, line)) {
      HWND page = GetParent(list);
      FillWizardLogicList(list, *Wizard.play, *hook.player);
      if (page) {
        InvalidateRect(page, nullptr, FALSE);
        // Posted, not sent, so the page reacts after this key message has been dealt with and the
        // list already shows the shortened logic.
        PostMessageA(page, Wizard.deleteMessage, 0, 0);
      }
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    // Forgets the window and restores its old procedure before passing the message on, so a later
    // window with the same handle value starts without a hook.
    hooks().erase(list);
    SetWindowLongPtrA(list, GWLP_WNDPROC, (intptr_t)hook.former);
    return CallWindowProcA(hook.former, list, message, wParam, lParam);
  }
  return CallWindowProcA(hook.former, list, message, wParam, lParam);
}

void InstallWizardLogicList(HWND list, const uint16_t* currentPlayer) {
  // Hooking twice would save LogicListProc as its own former procedure and make it call itself
  // without end.
  if (!list || hooks().count(list)) return;
  ListHook h;
  h.player = currentPlayer;
  h.former = (WNDPROC)GetWindowLongPtrA(list, GWLP_WNDPROC);
  // The entry goes in before the procedure is switched, since LogicListProc falls back to
  // DefWindowProcA for a window it does not find.
  hooks()[list] = h;
  SetWindowLongPtrA(list, GWLP_WNDPROC, (intptr_t)LogicListProc);
}

std::string WizardPlayerName(const Play& play, int player) {
  if (player < 0 || player >= kPlayers || !play.slotPlayer[player]) return "";
  const TeamPlayer& tp = *play.slotPlayer[player];
  return tp.firstName.empty() ? tp.lastName : tp.firstName + " " + tp.lastName;
}

// Tries the whole name, then "R. Porterfield", then the last name, which is returned even when
// fits would refuse it.
std::string FittedPlayerName(const Play& play, int player, const std::function<bool(const std::string&)>& fits) {
  const std::string whole = WizardPlayerName(play, player);
  if (whole.empty() || fits(whole) || player < 0 || player >= kPlayers || !play.slotPlayer[player]) return whole;
  const TeamPlayer& tp = *play.slotPlayer[player];
  if (!tp.firstName.empty()) {
    const std::string initial = tp.firstName.substr(0, 1) + ". " + tp.lastName;
    if (fits(initial)) return initial;
  }
  return tp.lastName;
}

// Searches from player 0, not from current onwards, so the lowest-numbered player without logic
// comes first. Returns current when nobody else is left.
int NextWizardPlayer(const Play& play, int current, bool (*setsUp)(const Play&, int)) {
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p)
    if (p != current && setsUp(play, p) && !HasAfterSnapLogic(play, p)) return p;
  return current;
}

// False when setsUp accepts no player, so a page with nobody to set up does not count as done.
bool WizardPageDone(const Play& play, bool (*setsUp)(const Play&, int)) {
  bool any = false;
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p) {
    if (!setsUp(play, p)) continue;
    any = true;
    if (!HasAfterSnapLogic(play, p)) return false;
  }
  return any;
}

// ---- what every player page has ----

void SetUpPlayerPage(WizardPlayerPage& p, HWND page, int bar, int list, int name, bool (*setsUp)(const Play&, int)) {
  p.page = page;
  p.listId = list;
  p.nameId = name;
  p.setsUp = setsUp;
  SetUpWizardStrip(p.strip, page, bar);
  // The list keeps the address of p.current, so p must stay in place as long as the list window
  // lives.
  InstallWizardLogicList(GetDlgItem(page, list), &p.current);
}

void ShowWizardPlayer(WizardPlayerPage& p) {
  if (!p.page || !Wizard.play) return;
  // kWizardNone is turned into -1, which empties the list.
  FillWizardLogicList(GetDlgItem(p.page, p.listId), *Wizard.play, p.current == kWizardNone ? -1 : p.current);
  const std::string name = p.current == kWizardNone ? std::string() : WizardPlayerName(*Wizard.play, p.current);
  SetDlgItemTextA(p.page, p.nameId, name.c_str());
}

uint16_t FirstWizardPlayer(const Play& play, bool (*setsUp)(const Play&, int)) {
  for (int q = 0; q < kPlayers && q < play.playerCount; ++q)
    if (setsUp(play, q)) return (uint16_t)q;
  return kWizardNone;
}

bool PlayerPageScroll(WizardPlayerPage& p, UINT message, WPARAM wParam) {
  if (message != WM_VSCROLL) return false;
  ScrollWizardStrip(p.strip, LOWORD(wParam), (int16_t)HIWORD(wParam));
  return true;
}

const NMHDR* WizardNotification(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
}

// A dialog procedure's notification result travels through DWLP_MSGRESULT; its return value only
// says that the message was handled.
void AnswerWizard(HWND page, intptr_t value) { SetWindowLongPtrA(page, DWLP_MSGRESULT, value); }

// ---- pictures inside group boxes ----

namespace {

struct GroupHook {
  WNDPROC former = nullptr;
  GroupPaint paint = nullptr;
};
std::map<HWND, GroupHook>& groupHooks() {
  static auto* h = new std::map<HWND, GroupHook>;
  return *h;
}

LRESULT groupPaintProc(HWND group, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = groupHooks().find(group);
  if (it == groupHooks().end()) return DefWindowProcA(group, message, wParam, lParam);
  const GroupHook hook = it->second;
  if (message == WM_DESTROY) {
    groupHooks().erase(group);
    SetWindowLongPtrA(group, GWLP_WNDPROC, (intptr_t)hook.former);
    return CallWindowProcA(hook.former, group, message, wParam, lParam);
  }
  // The group box paints first; the picture then goes on top instead of being wiped by it.
  const LRESULT r = CallWindowProcA(hook.former, group, message, wParam, lParam);
  if (message == WM_PAINT && hook.paint) {
    HWND page = GetParent(group);
    RECT at;
    GetWindowRect(group, &at);
    // The group's corner in page coordinates, so the painter can turn page positions into
    // positions in the group's own DC.
    POINT offset{at.left, at.top};
    ScreenToClient(page, &offset);
    if (HDC dc = GetDC(group)) {
      hook.paint(page, dc, offset);
      ReleaseDC(group, dc);
    }
  }
  return r;
}

}  // namespace

void PaintOverGroupBox(HWND group, GroupPaint paint) {
  if (!group) return;
  auto it = groupHooks().find(group);
  if (it != groupHooks().end()) {
    // Already hooked: only the painter changes, and former keeps the real old procedure.
    it->second.paint = paint;
    return;
  }
  GroupHook h;
  h.paint = paint;
  h.former = (WNDPROC)GetWindowLongPtrA(group, GWLP_WNDPROC);
  groupHooks()[group] = h;
  SetWindowLongPtrA(group, GWLP_WNDPROC, (intptr_t)groupPaintProc);
}

// Returns the first group box among the page's children whose screen rectangle wholly contains the
// control, or null if there is none.
HWND GroupBoxAround(HWND page, int control) {
  HWND inner = GetDlgItem(page, control);
  if (!inner) return nullptr;
  RECT c;
  GetWindowRect(inner, &c);
  for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char name[16] = {};
    GetClassNameA(w, name, sizeof name);
    // Group boxes share the BUTTON class with push buttons and check boxes; the type bits of the
    // style tell them apart.
    if (strcasecmp(name, "BUTTON") != 0 || (GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX) continue;
    RECT g;
    GetWindowRect(w, &g);
    if (c.left >= g.left && c.right <= g.right && c.top >= g.top && c.bottom <= g.bottom) return w;
  }
  return nullptr;
}
