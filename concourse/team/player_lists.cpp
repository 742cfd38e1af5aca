/*
 * Fills the list columns of a roster requester with players, one list gadget per column, and turns
 * each player into the text of his cell. A view number is translated into position codes, the
 * players of those positions are gathered from the roster set by SetPlayerListRoster into one
 * shared list, the list is sorted by the selected buttons, and the columns are refilled from it.
 * That roster and the shared list are state common to all callers, so the roster has to be set
 * before collecting. Cell text is made when a column asks for it, through the callbacks that
 * SetUpPlayerColumns installs.
 */
#include "team/player_lists.h"

#include <cstdio>

#include "frontframe/display_routines.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Maps the eight rating columns, which start at column 5, to rating numbers. Column 5 shows rating
// 6 and column 7 shows rating 1. PlayerSortKey uses the same table, so the rating buttons must
// stand in the same order as the columns.
const int kPlayerColumnRatings[8] = {6, 0, 1, 7, 4, 3, 5, 2};
const char* const kPlayerColumnCaptions[kPlayerColumns] = {"Pos", "No.", "Name", "Injy", "Yr", "SP", "AC",
                                                           "AG",  "ST",  "HA",   "EN",   "IN", "DI"};

namespace {

Roster* listRoster = nullptr;

// Sort keys of Roster::SortPlayers.
constexpr int kKeyName = 1, kKeyNumber = 2, kKeyGroup = 3, kKeyInjury = 5, kKeyWeighted = 9, kKeyRosterOrder = 10,
              kKeyGroupedWeighted = 11;
// The plain buttons' keys in their roles.
constexpr int kPlainKeys[4] = {kKeyNumber, kKeyGroup, kKeyName, kKeyInjury};

// The cast gives null for a gadget that is not a list, and callers skip that column.
CListGadget* column(CRequester* r, int16_t number) {
  return r ? dynamic_cast<CListGadget*>(r->findGadget(number)) : nullptr;
}

bool selected(CRequester* r, int16_t number) {
  CGadget* g = r ? r->findGadget(number) : nullptr;
  return g && g->isToggled();
}

// The callback's arguments do not say which column is drawn, so the column number is fixed at
// compile time with one instance per column.
template <int C>
const char* rowText(CListGadget*, int, void* item) {
  auto* p = static_cast<RosPlayer*>(item);
  return p ? PlayerColumnText(p, C, RosterHoldingPlayer(p)) : "";
}

const ListTextFunc kRowTexts[kPlayerColumns] = {rowText<0>, rowText<1>, rowText<2>,  rowText<3>,  rowText<4>,
                                                rowText<5>, rowText<6>, rowText<7>,  rowText<8>,  rowText<9>,
                                                rowText<10>, rowText<11>, rowText<12>};

}  // namespace

const int32_t* ViewPositionCodes(int view) {
  static const int32_t kCodes[][6] = {
      {kPosQB, kGroupRB, kGroupREC, kGroupOL, kPosK, -1},
      {kPosQB, -1}, {kGroupRB, -1}, {kGroupREC, -1}, {kGroupOL, -1}, {kPosK, -1},
      {kGroupDL, kPosLB, kGroupDB, kPosP, -1},
      {kGroupDL, -1}, {kPosLB, -1}, {kGroupDB, -1}, {kPosP, -1},
      {-1},
  };
  // Views 10 to 15 take rows 0 to 5 and views 20 to 24 take rows 6 to 10: view 22 gives 6 + 22 -
  // 20 = 8, the linebackers. Any other view gets the last row, which holds only the -1 terminator.
  // New rows must keep this order.
  if (view >= 10 && view <= 15) return kCodes[view - 10];
  if (view >= 20 && view <= 24) return kCodes[6 + view - 20];
  return kCodes[11];
}

// Built on the first call and shared from then on. Callers must not delete it, and what one screen
// collects replaces or extends what another left there.
GenList<RosPlayer>* ModulePlayerList() {
  static GenList<RosPlayer> list(kPlayerListCapacity, 0);
  return &list;
}

void SetPlayerListRoster(Roster* roster) { listRoster = roster; }
Roster* PlayerListRoster() { return listRoster; }

Roster* RosterHoldingPlayer(RosPlayer* player) {
  if (!player) return nullptr;
  // The roster on show is tried first, which spares the walk through all teams for each cell
  // drawn.
  if (listRoster && listRoster->SlotOf(player) >= 0) return listRoster;
  if (!CurrentLeague) return nullptr;
  GenList<Team> teams(0, 0);
  CurrentLeague->GetTeams(&teams);
  if (teams.start() == kListOk) do {
      Roster* r = teams.get()->GetRoster();
      // Rosters whose players are not loaded are passed over before SlotOf is asked.
      if (r && r->PlayersLoaded() && r->SlotOf(player) >= 0) return r;
    } while (teams.fwd() == kListOk);
  return nullptr;
}

const char* PlayerColumnText(RosPlayer* player, int column, Roster* holder) {
  // One buffer per column, so texts of different columns can be held together, but a second call
  // for the same column overwrites the first. Copy the text to keep it.
  static char texts[kPlayerColumns][64];
  if (!player || column < 0 || column >= kPlayerColumns) return "";
  char* out = texts[column];
  const size_t size = sizeof texts[column];
  switch (column) {
    case 0:
      // The injured and injured reserve have no depth rank.
      if (holder && player->GetRosterStatus() < kSectionInactive)
        std::snprintf(out, size, "%s%d", PositionAbbreviation(player->GetPosition()), holder->GetDepth(player));
      else
        std::snprintf(out, size, "%s", PositionAbbreviation(player->GetPosition()));
      break;
    case 1:
      if (holder)
        std::snprintf(out, size, "%d", holder->GetNumber(player->GetId()));
      else
        out[0] = 0;
      break;
    case 2: std::snprintf(out, size, "%s, %s", player->GetLastName(), player->GetFirstName()); break;
    case 3:
      // Rating 3, the one shown in column 10, goes into the injury text along with the injury
      // time.
      std::snprintf(out, size, "%s", InjuryStatusText((int16_t)player->GetInjuryTime(), (uint16_t)player->GetRating(3)));
      break;
    case 4: std::snprintf(out, size, "%d", player->GetYears()); break;
    default: std::snprintf(out, size, "%d", player->GetRating(kPlayerColumnRatings[column - 5])); break;
  }
  return out;
}

int PlayerSortKey(int view, const bool rating[8], const bool plain[4], uint8_t weights[4]) {
  bool anyRating = false;
  for (int i = 0; i < 4; ++i) weights[i] = 0;
  for (int k = 0; k < 8; ++k) {
    if (!rating[k]) continue;
    anyRating = true;
    int nibble = kPlayerColumnRatings[k];
    // Two ratings share a byte, the even one in the low half and the odd one in the high half.
    // Button 0 stands for rating 6 and sets 0x01 in weights[3]; button 3 stands for rating 7 and
    // adds 0x10, giving 0x11.
    weights[nibble / 2] |= (uint8_t)(nibble % 2 ? 0x10 : 0x01);
  }
  // The order of these tests is the precedence: the injured view ignores the buttons, a rating
  // button beats the plain ones, and among the plain ones the first selected wins.
  if (view == kViewInjured) return kKeyInjury;
  if (anyRating) return view == kViewOffence || view == kViewDefence ? kKeyGroupedWeighted : kKeyWeighted;
  for (int i = 0; i < 4; ++i)
    if (plain[i]) return kPlainKeys[i];
  return kKeyRosterOrder;
}

void SetUpPlayerColumns(CRequester* requester, const int16_t columns[kPlayerColumns],
                        void (*doubleClick)(int, int, int, unsigned)) {
  if (!requester || !columns) return;
  for (int c = 0; c < kPlayerColumns; ++c) {
    CListGadget* l = column(requester, columns[c]);
    if (!l) continue;
    l->setFont(kPlayerColumnFont);
    l->setGetFunc(kRowTexts[c]);
    l->setDblClickFunc(doubleClick);
    l->setSelColor(kPlayerColumnSelected);
    l->setUnselColor(kPlayerColumnColour);
  }
}

void ShowPlayerListRows(CRequester* requester, const int16_t columns[kPlayerColumns]) {
  if (!requester || !columns) return;
  GenList<RosPlayer>* list = ModulePlayerList();
  for (int c = 0; c < kPlayerColumns; ++c) {
    CListGadget* l = column(requester, columns[c]);
    if (!l) continue;
    // Emptied first so that a refill does not add to the old rows. Every column gets the same
    // players in the same order, which keeps a row on one player across the columns.
    l->Reset();
    if (list->start() == kListOk) do {
        l->Add(list->get());
      } while (list->fwd() == kListOk);
  }
}

void SortPlayerList(CRequester* requester, const int16_t columns[kPlayerColumns], const PlayerSortButtons& buttons,
                    int view) {
  bool rating[8], plain[4];
  // Without a requester no button is selected.
  for (int k = 0; k < 8; ++k) rating[k] = selected(requester, buttons.rating[k]);
  for (int k = 0; k < 4; ++k) plain[k] = selected(requester, buttons.plain[k]);
  // The weight entry heads a 60-byte area: the other positions' entries are 0.
  uint8_t area[60] = {};
  int key = PlayerSortKey(view, rating, plain, area);
  // The weights have to be set before SortPlayers runs, as the key alone does not say which
  // ratings were chosen.
  if (key == kKeyWeighted || key == kKeyGroupedWeighted) SetSortWeights(area);
  if (listRoster && ModulePlayerList()->size() > 1) listRoster->SortPlayers(ModulePlayerList(), key);
  ShowPlayerListRows(requester, columns);
}

void CollectPositionPlayers(CRequester* requester, int32_t code, const int16_t columns[kPlayerColumns],
                            const PlayerSortButtons& buttons, int view, bool clear) {
  GenList<RosPlayer>* list = ModulePlayerList();
  // Without clear the players already collected stay, which lets several positions build up in one
  // list.
  if (clear) list->cleanup();
  if (listRoster) listRoster->CollectPosition(list, code, 0, 0, 0, 1, 0);
  SortPlayerList(requester, columns, buttons, view);
}

void CollectInjuredPlayers(CRequester* requester, const int16_t columns[kPlayerColumns],
                           const PlayerSortButtons& buttons, int view, bool clear) {
  GenList<RosPlayer>* list = ModulePlayerList();
  if (clear) list->cleanup();
  if (listRoster) {
    GenList<RosPlayer> all(kPlayerListCapacity, 0);
    for (int s = 0; s < kRosterSections; ++s) listRoster->CollectSection(&all, -1, s, 0);
    if (all.start() == kListOk) do {
        RosPlayer* p = all.get();
        // Either sign is enough: a player with injury time left counts in any section, and one in
        // the injured section counts even with no time left.
        if (p->GetInjuryTime() != 0 || p->GetRosterStatus() == kSectionInjured) {
          list->end();
          list->linkin(p);
        }
      } while (all.fwd() == kListOk);
  }
  SortPlayerList(requester, columns, buttons, view);
}

void CollectViewPlayers(CRequester* requester, const int16_t columns[kPlayerColumns],
                        const PlayerSortButtons& buttons, int view) {
  if (view == kViewInjured) {
    CollectInjuredPlayers(requester, columns, buttons, view, true);
    return;
  }
  bool first = true;
  // Only the first code clears the list; later ones add to it. Each pass sorts the whole list so
  // far, so the last pass leaves all groups sorted together. A view without codes makes no pass
  // and leaves the list and columns as they were.
  for (const int32_t* code = ViewPositionCodes(view); *code != -1; ++code, first = false)
    CollectPositionPlayers(requester, *code, columns, buttons, view, first);
}
