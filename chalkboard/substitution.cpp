// The substitution dialog and the players a place may take.
#include "substitution.h"

#include <cstdio>
#include <string>

#include "draw_play.h"
#include "editor.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "player_sets.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "ui/requester.h"

namespace {

// Code masks of the groups for ListCandidates (the group bits and the two
// variant bits).
constexpr uint32_t kLine = 16 | 3, kQuarterback = 32 | 3, kBacks = 64 | 3, kReceivers = 128 | 3,
                   kDefensiveLine = 256 | 3, kLinebackers = 512 | 3, kDefensiveBacks = 1024 | 3, kKickers = 2048 | 3,
                   kPunters = 4096 | 3;
// Special teams: everybody but quarterbacks, kickers and punters.
constexpr uint32_t kSpecialTeams = 16 | 64 | 128 | 256 | 512 | 1024 | 3;

// What one run of the dialog works on. It lives on the stack of SubstitutionDialogWith, which
// fills in the play, place and candidates. The dialog procedure adds the window and the player
// chosen. The player pointers are borrowed from the roster.
struct Dialog {
  Play* play = nullptr;
  int place = -1;
  std::vector<TeamPlayer*> candidates;
  TeamPlayer* chosen = nullptr;
  std::string text;
  HWND window = nullptr;
};
// Set only while the modal dialog runs. It is how the procedure and SubstitutionRows reach the
// current run, and null means that none is open.
Dialog* openDialog;

void fillList(HWND list, const std::vector<TeamPlayer*>& players) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Each row carries its player pointer as its parameter. Text, sorting and selection all work
  // from that pointer, so they stay right when the rows change order.
  for (size_t i = 0; i < players.size(); ++i) InsertCallbackRow(list, (int)i, reinterpret_cast<LPARAM>(players[i]), 11);
}

}  // namespace

std::vector<TeamPlayer*> SubstitutionCandidates(EditorRoster& roster, const Play& play, int32_t code) {
  std::vector<uint32_t> groups;
  // Drops the low four bits, which hold the variant: codes 65 and 66 both give group 64.
  const int32_t group = code & 0xFFF0;
  const bool kicking = code == kPosK || code == kPosP;
  // A special play opens its places to the wide mask. The quarterback, kicker and punter keep
  // their own groups even there, since that mask leaves them out.
  if (play.specialKind != 0 && code != kPosQB && !kicking) {
    groups = {kSpecialTeams};
  } else {
    switch (group) {
      case 16: groups = {kLine}; break;
      case 32: groups = {kQuarterback}; break;
      // The place's own group comes first and its relatives follow, so the best matches head the
      // list. For 64 that is backs then receivers, for 128 the reverse. A code of no known group
      // gives an empty list.
      case 64: groups = {kBacks, kReceivers}; break;
      case 128: groups = {kReceivers, kBacks}; break;
      case 256: groups = {kDefensiveLine, kLinebackers, kDefensiveBacks}; break;
      case 512: groups = {kLinebackers, kDefensiveBacks, kDefensiveLine}; break;
      case 1024: groups = {kDefensiveBacks, kLinebackers, kDefensiveLine}; break;
      case 2048: groups = {kKickers, kPunters}; break;
      case 4096: groups = {kPunters, kKickers}; break;
      default: break;
    }
  }
  std::vector<TeamPlayer*> out;
  // Sized for a whole roster and used again for each mask; the results are appended before the
  // next call overwrites them.
  TeamPlayer* found[EditorRoster::kCapacity];
  for (uint32_t mask : groups) {
    const int n = roster.ListCandidates(found, mask, 0);
    out.insert(out.end(), found, found + n);
  }
  return out;
}

bool Substitute(Play& play, int place, TeamPlayer* chosen) {
  if (!chosen || place < 0 || place >= kPlayers || place >= play.playerCount) return false;
  // Kept before anything changes, because it may have to move to the place that the chosen player
  // leaves.
  TeamPlayer* former = play.slotPlayer[place];
  // The question comes before the first change, so a Cancel leaves the play as it was. OK is
  // answer 1.
  if (SubstitutionErasesLogic(play, play.slot[place].positionCode, chosen->positionCode)) {
    if (MessageDialog("Logic for this player will be erased", "OK\0Cancel\0", 0, 1) != 1) return false;
    play.EraseLogic((uint16_t)place);
  }
  play.changed = 1;
  // If the chosen player already stands elsewhere, the former one takes that place. With A at 2
  // and B at 5, choosing B for 2 puts A at 5 and then B at 2. Without this B would stand in the
  // play twice.
  for (int j = 0; j < play.playerCount && j < kPlayers; ++j)
    if (j != place && play.slotPlayer[j] == chosen) play.SetSlot(j, former);
  play.SetSlot(place, chosen);
  return true;
}

INT_PTR SubstitutionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* d = openDialog;
  // Messages that arrive while no run is set up are left to the default handling.
  if (!d) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      d->window = dialog;
      const TeamPlayer* p = d->play->slotPlayer[d->place];
      SetDlgItemTextA(dialog, kSubstitutionNumber, p ? std::to_string(p->number).c_str() : "");
      SetDlgItemTextA(dialog, kSubstitutionName, p ? (p->lastName + ", " + p->firstName).c_str() : "");
      HWND list = GetDlgItem(dialog, kSubstitutionList);
      AddPlayerColumns(list);
      fillList(list, d->candidates);
      // OK stays disabled until a row is selected, as there is no player to put in yet.
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      CenterOnMainWindow(dialog);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      if (!h || h->idFrom != (UINT)kSubstitutionList) break;
      // The rows hold no text of their own; the list asks for each cell when it draws it. d->text
      // is handed along as storage that lasts as long as the dialog.
      if (h->code == LVN_GETDISPINFOA) {
        const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
        if (const TeamPlayer* p = reinterpret_cast<const TeamPlayer*>(info->item.lParam))
          AnswerListText(lParam, &d->text, PlayerColumnText(*p, info->item.iSubItem));
        return TRUE;
      }
      if (h->code == LVN_COLUMNCLICK) {
        const NMLISTVIEW* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The list passes the parameters of two rows, here player pointers, to the comparison,
        // with the clicked column as its third argument.
        SendMessageA(h->hwndFrom, LVM_SORTITEMS, (WPARAM)n->iSubItem, (LPARAM)(PFNLVCOMPARE)ComparePlayerRows);
        return TRUE;
      }
      if (h->code == LVN_ITEMCHANGED) {
        const NMLISTVIEW* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Only the step from unselected to selected counts. Losing the selection keeps the last
        // player chosen and leaves OK enabled.
        if ((n->uNewState & LVIS_SELECTED) && !(n->uOldState & LVIS_SELECTED)) {
          d->chosen = reinterpret_cast<TeamPlayer*>(n->lParam);
          EnableWindow(GetDlgItem(dialog, IDOK), d->chosen != nullptr);
        }
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (!d->chosen) return TRUE;
          // A Cancel to the question about erased logic also closes this dialog, with 0 as if
          // nothing had been chosen.
          EndDialog(dialog, Substitute(*d->play, d->place, d->chosen) ? 1 : 0);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case kSubstitutionSets: {
          TeamPlayer* chosen = nullptr;
          if (RunSetsDialog(dialog, d->play, d->place, &chosen) == 1 && chosen) {
            d->chosen = chosen;
            // A player picked from a set takes the same path as the OK button. The message is
            // posted, so this handler finishes before the dialog ends.
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
          }
          return TRUE;
        }
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

int SubstitutionDialog() { return SubstitutionDialogWith(SubstitutionDialogProc); }

int SubstitutionDialogWith(DLGPROC proc) {
  // CurrentPlayer is checked against both the play's count and the size of its arrays before it is
  // used as an index.
  if (!ActivePlay || !CurrentRoster || CurrentPlayer < 0 || CurrentPlayer >= ActivePlay->playerCount ||
      CurrentPlayer >= kPlayers)
    return 0;
  Dialog d;
  d.play = ActivePlay;
  d.place = CurrentPlayer;
  d.candidates = SubstitutionCandidates(*CurrentRoster, *ActivePlay, ActivePlay->slot[CurrentPlayer].positionCode);
  openDialog = &d;
  // GDI mode is entered and left only if the caller doesn't already hold it, so a caller's mode
  // survives the dialog.
  const bool held = GdiModeHeld();
  if (!held) EnterGDIMode();
  const INT_PTR answer = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSubstitutionDialog), hwndApp, proc, 0);
  if (!held) LeaveGDIMode();
  openDialog = nullptr;
  // DialogBoxParamA gives -1 when the dialog can't be created, which counts as no change here.
  return answer == 1 ? 1 : 0;
}

// Reads the rows from the list itself and not from the candidates, so a sort by column shows in
// the result. Empty when no dialog is open or its window isn't set up yet.
std::vector<TeamPlayer*> SubstitutionRows() {
  std::vector<TeamPlayer*> rows;
  if (!openDialog || !openDialog->window) return rows;
  HWND list = GetDlgItem(openDialog->window, kSubstitutionList);
  const int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
    rows.push_back(reinterpret_cast<TeamPlayer*>(item.lParam));
  }
  return rows;
}

void OpenSubstitutionDialog() {
  Play* play = ActivePlay;
  // Stricter than SubstitutionDialogWith: the place must also hold a player, otherwise the user is
  // told to select one.
  if (!play || play->playerCount <= 0 || CurrentPlayer < 0 || CurrentPlayer >= play->playerCount ||
      CurrentPlayer >= kPlayers || !play->slotPlayer[CurrentPlayer]) {
    EditorMessageBox("Select a player before substituting", "Note", MB_OK);
    return;
  }
  SubstitutionDialog();
  // The selection, names and field are refreshed whatever the dialog answered, so a Cancel redraws
  // too.
  play->SelectPlayer(CurrentPlayer);
  ShowPlayerNames(play);
  if (FieldRequester) FieldRequester->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(GetHeadRequester(), 1);
  InvalidateRect(hwndApp, nullptr, FALSE);
}
