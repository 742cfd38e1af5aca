// The Sets dialog (template 137), which lists the team's sets of the shown
// side and applies one, and the New Set / Edit Set dialog (template 138),
// in which the eleven places are filled from the roster.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor.h"
#include "vosk/host/host.h"
#include "platform/controls.h"
#include "player_sets.h"
#include "plays/play.h"
#include "plays/team_player.h"

// Runs two modal dialogs over one shared SetsState: one lists, deletes and applies a team's sets,
// the other fills a single entry. Opening the first loads the sets from the file; each save or
// delete changes the array and then writes the team's record at once, so a later Cancel does not
// undo it. List rows hold only a parameter (an entry index, a place index or a player pointer),
// and their texts are fetched when drawn, so changed data needs just a repaint. Each run function
// publishes its stack state through a pointer before the dialog starts, because the procedures
// find their state there.
SetsState Sets;

namespace {

constexpr int kPlayerColumns = 11;
const char* const kColumnTitles[kPlayerColumns] = {"Name", "Pos", "No.", "SP", "AC", "AG",
                                                   "ST",   "HA",  "EN",  "IN", "DI"};
constexpr int kColumnWidths[kPlayerColumns] = {100, 40, 30, 30, 30, 30, 30, 30, 30, 30, 30};

// One run of the Sets dialog. It lives on the stack of RunSetsDialogWith, and text holds the last
// answer given to the list view.
struct SetsDialog {
  Play* play = nullptr;
  int place = -1;
  TeamPlayer* chosen = nullptr;
  std::string text;
};
SetsDialog* setsOpen;

// One run of the edit dialog. Until saveSet succeeds, changes live only in places, so Cancel
// leaves the entry in Sets as it was.
struct EditDialog {
  int entry = 0;
  bool offence = true;
  TeamPlayer* places[kSetPlaces] = {};
  int selectedPlace = -1;
  std::string text;
};
EditDialog* editOpen;
// Zero until initEdit registers the message.
UINT addPlayerMessage;

// Ratings are text fields four characters apart from offset 36, so k = 2 is read at offset 44.
int ratingOf(const TeamPlayer& p, int k) { return std::atoi(p.printFields.data() + 36 + 4 * k); }

// Finds a row by its parameter, because deleting and sorting move rows and a remembered row number
// would go stale. Gives -1 when no row has it.
int rowWithParam(HWND list, LPARAM param) {
  const int n = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&item);
    if (item.lParam == param) return i;
  }
  return -1;
}

void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// ---- Sets ----

void fillSetsList(HWND dialog) {
  HWND list = GetDlgItem(dialog, kSetsList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (int i = 0; i < kSetsPerTeam; ++i) {
    const SubstitutionSet& s = Sets.sets[i];
    // The row's parameter is the entry index, not the row number: with the other side's sets
    // hidden, entry 5 may stand in row 2. The 12 columns are the name and eleven places.
    if (s.Used() && (s.side == 1) == Sets.offence) InsertCallbackRow(list, row++, i, 12);
  }
}

void nothingSelected(HWND dialog) {
  Sets.selected = -1;
  // The buttons about to be disabled may hold the focus.
  SetFocus(GetDlgItem(dialog, kSetsList));
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Item -1 addresses all rows, and a zero state under this mask clears selection and focus. The
  // change notices this causes carry no newly selected state, so the procedure does not set
  // Sets.selected again.
  SendMessageA(GetDlgItem(dialog, kSetsList), LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&state);
  for (int id : {kSetsEdit, kSetsDelete, IDOK}) enable(dialog, id, false);
  enable(dialog, kSetsNew, Sets.count < kSetsPerTeam);
}

void initSets(HWND dialog) {
  Sets.path = SetFilePath();
  Sets.team = UserTeamId;
  Sets.selected = -1;
  ReadTeamSets(Sets.path, Sets.team, Sets.sets);
  // Used entries were packed to the front on reading, so this count is also the index of the first
  // free entry.
  Sets.count = CountUsedSets(Sets.sets);
  HWND list = GetDlgItem(dialog, kSetsList);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = const_cast<LPSTR>("Name");
  col.cx = 100;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  for (int n = 1; n <= kSetPlaces; ++n) {
    const std::string title = "Pos " + std::to_string(n);
    col.pszText = const_cast<LPSTR>(title.c_str());
    col.cx = n <= 9 ? 39 : 45;
    SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)n, (LPARAM)&col);
  }
  fillSetsList(dialog);
  for (int id : {kSetsEdit, kSetsDelete, IDOK}) enable(dialog, id, false);
  enable(dialog, kSetsNew, Sets.count < kSetsPerTeam);
  CenterOnMainWindow(dialog);
}

void deleteSelected(HWND dialog) {
  const int e = Sets.selected;
  if (e < 0 || e >= kSetsPerTeam || !Sets.sets[e].Used()) return;
  Sets.sets[e] = SubstitutionSet{};
  // Removing the last used entry changes no other index, so dropping its row is enough. Otherwise
  // later entries move down one: deleting 2 of 5 turns entries 3 and 4 into 2 and 3, and the list
  // is refilled because its rows still carry the old indices.
  if (e == Sets.count - 1) {
    HWND list = GetDlgItem(dialog, kSetsList);
    const int row = rowWithParam(list, e);
    if (row >= 0) SendMessageA(list, LVM_DELETEITEM, (WPARAM)row, 0);
  } else {
    for (int i = e; i + 1 < kSetsPerTeam; ++i) Sets.sets[i] = Sets.sets[i + 1];
    Sets.sets[kSetsPerTeam - 1] = SubstitutionSet{};
    fillSetsList(dialog);
  }
  --Sets.count;
  // Comes after the count is lowered, since it decides from the count whether New is enabled;
  // deleting one of 20 sets enables it again.
  nothingSelected(dialog);
  WriteTeamSets(Sets.path, Sets.team, Sets.sets);
}

// ---- New Set / Edit Set ----

bool allPlaced(const EditDialog& d) {
  for (TeamPlayer* p : d.places)
    if (!p) return false;
  return true;
}

bool inSet(const EditDialog& d, const TeamPlayer* p) {
  for (TeamPlayer* q : d.places)
    if (q == p) return true;
  return false;
}

void initEdit(HWND dialog, EditDialog& d) {
  addPlayerMessage = RegisterWindowMessageA(kAddPlayerMessage);
  HWND places = GetDlgItem(dialog, kSetPlacesList), roster = GetDlgItem(dialog, kSetRosterList);
  AddPlayerColumns(places);
  AddPlayerColumns(roster);
  const SubstitutionSet& s = Sets.sets[d.entry];
  SendDlgItemMessageA(dialog, kSetName, EM_LIMITTEXT, kSetNameChars, 0);
  // A new entry was reset by the Sets dialog, so its first id is still kNoSetPlayer. A saved set
  // has a real player in every place, which makes the first id enough to tell the two cases apart.
  if (s.ids[0] != kNoSetPlayer) {
    SetWindowTextA(dialog, "Edit Set");
    SetDlgItemTextA(dialog, kSetName, std::string(s.name, strnlen(s.name, kSetNameChars)).c_str());
    // A player who has left the team leaves his place empty.
    if (CurrentRoster)
      for (int i = 0; i < kSetPlaces; ++i) d.places[i] = RosterPlayerById(*CurrentRoster, s.ids[i]);
  } else {
    SetWindowTextA(dialog, "New Set");
  }
  for (int i = 0; i < kSetPlaces; ++i) InsertCallbackRow(places, i, i, kPlayerColumns);
  if (CurrentRoster) {
    int row = 0;
    // Going through the position groups on the outside orders the roster by position instead of by
    // roster index. Players already placed are left out, so nobody shows in both lists; this needs
    // d.places filled first.
    for (const CodeGroup& g : kCodeGroups)
      for (int i = 0; i < EditorRoster::kCapacity; ++i) {
        TeamPlayer* p = &CurrentRoster->players[i];
        if (CurrentRoster->places[i].positionCode != g.code || !SetSideHolds(d.offence, g.code) || inSet(d, p))
          continue;
        InsertCallbackRow(roster, row++, reinterpret_cast<LPARAM>(p), kPlayerColumns);
      }
  }
  enable(dialog, IDOK, allPlaced(d));
  CenterOnMainWindow(dialog);
}

// Puts a clicked player into the set. The selected place wins if it accepts his position, even
// when occupied; otherwise he goes to the first empty place that does. With the quarterback place
// selected, a player of code 64 goes to the first empty place from 6 to 10. If no place fits,
// nothing changes.
void addPlayer(HWND dialog, EditDialog& d, TeamPlayer* p) {
  if (!p || inSet(d, p)) return;
  int target = -1;
  if (d.selectedPlace >= 0 && PlaceAccepts(SetPlaceKind(d.offence, d.selectedPlace), p->positionCode)) {
    target = d.selectedPlace;
  } else {
    for (int i = 0; i < kSetPlaces && target < 0; ++i)
      if (!d.places[i] && PlaceAccepts(SetPlaceKind(d.offence, i), p->positionCode)) target = i;
  }
  if (target < 0) return;
  HWND roster = GetDlgItem(dialog, kSetRosterList);
  TeamPlayer* former = d.places[target];
  d.places[target] = p;
  const int row = rowWithParam(roster, reinterpret_cast<LPARAM>(p));
  if (row >= 0) SendMessageA(roster, LVM_DELETEITEM, (WPARAM)row, 0);
  // The replaced player returns to the roster list, which keeps each eligible player in exactly
  // one of the two lists.
  if (former)
    InsertCallbackRow(roster, (int)SendMessageA(roster, LVM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(former),
              kPlayerColumns);
  // The place rows fetch their text when painted, so a repaint shows the new player.
  InvalidateRect(GetDlgItem(dialog, kSetPlacesList), nullptr, TRUE);
  enable(dialog, IDOK, allPlaced(d));
}

bool saveSet(HWND dialog, EditDialog& d) {
  // The id loop below dereferences every place, so a set with a gap must not get past here.
  if (!allPlaced(d)) return false;
  char name[kSetNameChars + 1] = {};
  GetDlgItemTextA(dialog, kSetName, name, sizeof name);
  if (!name[0]) {
    EditorMessageBox("You must enter a set name", "Name Error", MB_OK);
    return false;
  }
  for (int i = 0; i < kSetsPerTeam; ++i)
    if (i != d.entry && Sets.sets[i].Used() && std::strncmp(Sets.sets[i].name, name, sizeof Sets.sets[i].name) == 0) {
      EditorMessageBox("You must enter a unique set name", "Name Error", MB_OK);
      return false;
    }
  SubstitutionSet& s = Sets.sets[d.entry];
  // Without clearing, saving "Red" over "Redzone" would leave the old tail, as the copy brings no
  // terminator.
  std::memset(s.name, 0, sizeof s.name);
  std::memcpy(s.name, name, strnlen(name, kSetNameChars));
  for (int i = 0; i < kSetPlaces; ++i) s.ids[i] = d.places[i]->id;
  // The side is what makes the entry count as used. For a new set, the Sets dialog raises
  // Sets.count after this dialog returns 1.
  s.side = d.offence ? 1 : 0;
  WriteTeamSets(Sets.path, Sets.team, Sets.sets);
  return true;
}

}  // namespace

// ---- the columns ----

std::string PlayerColumnText(const TeamPlayer& p, int column) {
  switch (column) {
    case 0: return p.firstName + " " + p.lastName;
    case 1: return p.label;
    case 2: return std::to_string(p.number);
    default:
      if (column >= 3 && column < kPlayerColumns) return std::to_string(ratingOf(p, column - 3));
      return {};
  }
}

// Name and position compare as text without regard to case; shirt number and ratings compare as
// numbers, so 9 comes before 10. The column must be 0 to 10, because from 3 up it is turned into a
// text offset.
int ComparePlayerColumn(const TeamPlayer& a, const TeamPlayer& b, int column) {
  if (column == 0 || column == 1)
    return strcasecmp(PlayerColumnText(a, column).c_str(), PlayerColumnText(b, column).c_str());
  const int x = column == 2 ? a.number : ratingOf(a, column - 3), y = column == 2 ? b.number : ratingOf(b, column - 3);
  return x < y ? -1 : x > y ? 1 : 0;
}

void InsertCallbackRow(HWND list, int at, LPARAM param, int columns) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = at;
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.lParam = param;
  // The list reports the row it really used, which in a sorted list can differ from the one asked
  // for. The subitem texts must go to that row.
  const int row = (int)SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
  for (int c = 1; c < columns; ++c) {
    LVITEMA sub{};
    sub.iSubItem = c;
    sub.pszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(list, LVM_SETITEMTEXTA, (WPARAM)row, (LPARAM)&sub);
  }
}

int ComparePlayerRows(LPARAM a, LPARAM b, LPARAM column) {
  const TeamPlayer* x = reinterpret_cast<const TeamPlayer*>(a);
  const TeamPlayer* y = reinterpret_cast<const TeamPlayer*>(b);
  return x && y ? ComparePlayerColumn(*x, *y, (int)column) : 0;
}

void AnswerListText(LPARAM notify, std::string* keep, const std::string& text) {
  NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(notify);
  if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
  *keep = text;
  // snprintf cuts the text to the list's buffer and always ends it with a null.
  std::snprintf(info->item.pszText, (size_t)info->item.cchTextMax, "%s", keep->c_str());
}

void AddPlayerColumns(HWND list) {
  for (int c = 0; c < kPlayerColumns; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<LPSTR>(kColumnTitles[c]);
    col.cx = kColumnWidths[c];
    SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)c, (LPARAM)&col);
  }
}

// Column 0 is the set's name; column c from 1 to 11 is the position label of the player in place c
// - 1. It stays blank when he is no longer on the roster.
std::string SetListText(int entry, int column) {
  if (entry < 0 || entry >= kSetsPerTeam) return {};
  const SubstitutionSet& s = Sets.sets[entry];
  if (column == 0) return std::string(s.name, strnlen(s.name, kSetNameChars));
  if (column < 1 || column > kSetPlaces || !CurrentRoster) return {};
  const TeamPlayer* p = RosterPlayerById(*CurrentRoster, s.ids[column - 1]);
  return p ? p->label : std::string();
}

// ---- applying a set ----

bool ApplySet(Play& play, const SubstitutionSet& set, int selectedPlace, TeamPlayer** chosen) {
  if (!CurrentRoster) return false;
  const int n = std::min<int>(std::max<int>(play.playerCount, 0), kSetPlaces);
  TeamPlayer* in[kSetPlaces] = {};
  bool erase[kSetPlaces] = {};
  bool ask = false;
  for (int i = 0; i < n; ++i) {
    in[i] = RosterPlayerById(*CurrentRoster, set.ids[i]);
    // Compares the slot's present position with the new player's, so it must run before any slot
    // is filled.
    erase[i] = in[i] && SubstitutionErasesLogic(play, play.slot[i].positionCode, in[i]->positionCode);
    ask = ask || erase[i];
  }
  if (ask && MessageDialog("Logic for one or more players will be erased", "OK\0Cancel\0", 0, 1) != 1) return false;
  for (int i = 0; i < n; ++i)
    if (erase[i]) play.EraseLogic((uint16_t)i);
  play.changed = 1;
  TeamPlayer* kept[kSetPlaces] = {};
  // Remembers who stood in each slot before the set's players overwrite them.
  for (int i = 0; i < n; ++i) kept[i] = play.slotPlayer[i];
  for (int i = 0; i < n; ++i)
    if (in[i]) play.SetSlot(i, in[i]);
  // A place whose player has left keeps its own, unless the set put him
  // elsewhere: then another of the place's position who is free.
  for (int i = 0; i < n; ++i) {
    if (in[i]) continue;
    bool taken = false;
    // If place 7's set player has left and the set puts place 7's present player in place 9, he
    // would stand in both. Place 7 is then emptied and filled by a search for its position.
    for (int j = 0; j < n; ++j) taken = taken || (j != i && play.slotPlayer[j] == kept[i]);
    if (!taken) continue;
    play.slotPlayer[i] = nullptr;
    play.SetSlot(i, FindTeamPlayer(*CurrentRoster, play.slot[i].positionCode, play.slot[i].slotTag & 0xFF, play));
  }
  if (chosen) *chosen = selectedPlace >= 0 && selectedPlace < n ? play.slotPlayer[selectedPlace] : nullptr;
  return true;
}

// ---- the dialogs ----

INT_PTR SetsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  SetsDialog* d = setsOpen;
  if (!d) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      initSets(dialog);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      if (!h || h->idFrom != (UINT)kSetsList) break;
      if (h->code == LVN_GETDISPINFOA) {
        const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
        AnswerListText(lParam, &d->text, SetListText((int)info->item.lParam, info->item.iSubItem));
        return TRUE;
      }
      if (h->code == LVN_ITEMCHANGED) {
        const NMLISTVIEW* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Reacts only to a row gaining selection; one click also reports the old row losing it.
        if ((n->uNewState & LVIS_SELECTED) && !(n->uOldState & LVIS_SELECTED)) {
          Sets.selected = (int)n->lParam;
          for (int id : {kSetsEdit, kSetsDelete, IDOK}) enable(dialog, id, true);
        }
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kSetsNew: {
          if (Sets.count >= kSetsPerTeam) return TRUE;
          // The first free entry, thanks to the packing. If the user cancels, the entry stays free
          // and the count unchanged, so the next New uses it again.
          const int entry = Sets.count;
          Sets.sets[entry] = SubstitutionSet{};
          if (RunSetEditDialog(dialog, entry) == 1) {
            HWND list = GetDlgItem(dialog, kSetsList);
            // The new set has the side being shown, so it belongs in the visible list and can be
            // added without a refill.
            InsertCallbackRow(list, (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), entry, 12);
            ++Sets.count;
            if (Sets.count >= kSetsPerTeam) enable(dialog, kSetsNew, false);
          }
          return TRUE;
        }
        case kSetsEdit:
          if (Sets.selected >= 0) {
            RunSetEditDialog(dialog, Sets.selected);
            InvalidateRect(GetDlgItem(dialog, kSetsList), nullptr, TRUE);
          }
          return TRUE;
        case kSetsDelete:
          deleteSelected(dialog);
          return TRUE;
        case IDOK:
          if (Sets.selected < 0 || !d->play) return TRUE;
          // Cancel at the erase question makes ApplySet return false, and the dialog stays open
          // for another choice.
          if (ApplySet(*d->play, Sets.sets[Sets.selected], d->place, &d->chosen)) EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

INT_PTR SetEditDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  EditDialog* d = editOpen;
  if (!d) return FALSE;
  // The number is known only at run time, so it cannot be a case label. The zero test keeps
  // WM_NULL, which is 0, from being taken for it before registration.
  if (message == addPlayerMessage && addPlayerMessage != 0) {
    addPlayer(dialog, *d, reinterpret_cast<TeamPlayer*>(lParam));
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      initEdit(dialog, *d);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
      if (!h) break;
      if (h->code == LVN_GETDISPINFOA) {
        const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
        const int column = info->item.iSubItem;
        if (h->idFrom == (UINT)kSetPlacesList) {
          const int place = (int)info->item.lParam;
          if (place < 0 || place >= kSetPlaces) return TRUE;
          const TeamPlayer* p = d->places[place];
          // An empty place shows its hint, such as "QB?", in the name column and nothing in the
          // others.
          AnswerListText(lParam, &d->text,
                     p ? PlayerColumnText(*p, column) : column == 0 ? SetPlaceLabel(d->offence, place) : "");
        } else if (h->idFrom == (UINT)kSetRosterList) {
          if (const TeamPlayer* p = reinterpret_cast<const TeamPlayer*>(info->item.lParam))
            AnswerListText(lParam, &d->text, PlayerColumnText(*p, column));
        }
        return TRUE;
      }
      if (h->idFrom == (UINT)kSetPlacesList && h->code == LVN_ITEMCHANGED) {
        const NMLISTVIEW* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Losing the selection is ignored, so the chosen place remains the target while the user
        // clicks in the roster.
        if ((n->uNewState & LVIS_SELECTED) && !(n->uOldState & LVIS_SELECTED)) d->selectedPlace = (int)n->lParam;
        return TRUE;
      }
      if (h->idFrom == (UINT)kSetRosterList && h->code == NM_CLICK) {
        const NMITEMACTIVATE* n = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        // iItem is -1 for a click on empty space, which adds nobody.
        if (n->iItem >= 0) SendMessageA(dialog, addPlayerMessage, (WPARAM)n->iItem, n->lParam);
        return TRUE;
      }
      if (h->idFrom == (UINT)kSetRosterList && h->code == LVN_COLUMNCLICK) {
        const NMLISTVIEW* n = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The clicked column number is handed to ComparePlayerRows as its third argument, and the
        // rows' parameters as the first two.
        SendMessageA(h->hwndFrom, LVM_SORTITEMS, (WPARAM)n->iSubItem, (LPARAM)(PFNLVCOMPARE)ComparePlayerRows);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (saveSet(dialog, *d)) EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

int RunSetsDialog(HWND owner, Play* play, int place, TeamPlayer** chosen) {
  return RunSetsDialogWith(owner, play, place, chosen, SetsDialogProc);
}

int RunSetsDialogWith(HWND owner, Play* play, int place, TeamPlayer** chosen, DLGPROC proc) {
  SetsDialog d;
  d.play = play;
  d.place = place;
  // The side follows from which play is being edited, and must be set before the dialog starts
  // because filling the list depends on it.
  Sets.offence = play && play == OffensePlay;
  setsOpen = &d;
  // The call returns only after the dialog has closed, so the stack object outlives its use. A
  // failed start gives -1, which the tests for 1 below treat like Cancel.
  const INT_PTR answer =
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSetsDialog), owner ? owner : hwndApp, proc, 0);
  setsOpen = nullptr;
  if (chosen) *chosen = answer == 1 ? d.chosen : nullptr;
  return answer == 1 ? 1 : 0;
}

int RunSetEditDialog(HWND owner, int entry) { return RunSetEditDialogWith(owner, entry, SetEditDialogProc); }

int RunSetEditDialogWith(HWND owner, int entry, DLGPROC proc) {
  if (entry < 0 || entry >= kSetsPerTeam) return 0;
  EditDialog d;
  d.entry = entry;
  d.offence = Sets.offence;
  // The former pointer is put back afterwards, so a nested run would not cut off the dialog
  // beneath it.
  EditDialog* outer = editOpen;
  editOpen = &d;
  const INT_PTR answer =
      DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSetEditDialog), owner ? owner : hwndApp, proc, 0);
  editOpen = outer;
  return answer == 1 ? 1 : 0;
}
