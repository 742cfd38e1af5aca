// What the wizard's player pages share: the logic list of the current
// player's first after-snap box (Backspace and Delete cut it), the
// "Selected Player:" name and the move to the next player without logic.
#include <map>

#include "logic_panel.h"
#include "platform/controls.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "wizard.h"

namespace {

struct ListHook {
  WNDPROC former = nullptr;
  const uint16_t* player = nullptr;
};
std::map<HWND, ListHook>& hooks() {
  static std::map<HWND, ListHook> h;
  return h;
}

}  // namespace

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
  const ListHook hook = it->second;
  if (message == WM_KEYDOWN && (wParam == VK_BACK || wParam == VK_DELETE) && Wizard.play && hook.player) {
    const int line = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (CutWizardLogic(*Wizard.play, *hook.player, line)) {
      HWND page = GetParent(list);
      FillWizardLogicList(list, *Wizard.play, *hook.player);
      if (page) {
        InvalidateRect(page, nullptr, FALSE);
        PostMessageA(page, Wizard.deleteMessage, 0, 0);
      }
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    hooks().erase(list);
    SetWindowLongPtrA(list, GWLP_WNDPROC, (intptr_t)hook.former);
    return CallWindowProcA(hook.former, list, message, wParam, lParam);
  }
  return CallWindowProcA(hook.former, list, message, wParam, lParam);
}

void InstallWizardLogicList(HWND list, const uint16_t* currentPlayer) {
  if (!list || hooks().count(list)) return;
  ListHook h;
  h.player = currentPlayer;
  h.former = (WNDPROC)GetWindowLongPtrA(list, GWLP_WNDPROC);
  hooks()[list] = h;
  SetWindowLongPtrA(list, GWLP_WNDPROC, (intptr_t)LogicListProc);
}

std::string WizardPlayerName(const Play& play, int player) {
  if (player < 0 || player >= kPlayers || !play.slotPlayer[player]) return "";
  const TeamPlayer& tp = *play.slotPlayer[player];
  return tp.firstName.empty() ? tp.lastName : tp.firstName + " " + tp.lastName;
}

int NextWizardPlayer(const Play& play, int current, bool (*setsUp)(const Play&, int)) {
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p)
    if (p != current && setsUp(play, p) && !HasAfterSnapLogic(play, p)) return p;
  return current;
}

bool WizardPageDone(const Play& play, bool (*setsUp)(const Play&, int)) {
  bool any = false;
  for (int p = 0; p < kPlayers && p < play.playerCount; ++p) {
    if (!setsUp(play, p)) continue;
    any = true;
    if (!HasAfterSnapLogic(play, p)) return false;
  }
  return any;
}
