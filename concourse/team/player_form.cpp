// The roster editor's player form and the notice of a refused uniform
// number.
#include "player_form.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frontframe/display_routines.h"
#include "frontframe/screens.h"
#include "league/fatal.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/trades.h"
#include "team/roster_editor.h"
#include "team/roster_layout.h"
#include "team/team_screens.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// The index is the rating number passed to GetRating and SetRating, the value is the gadget
// showing it. Screen order differs from rating order: rating 2 sits in gadget 60, rating 6 in
// gadget 57. fillForm and applyForm both go through this table, so a change here moves reading and
// writing together. Each label is its field's number minus 10, in the same order.
const int16_t kFormRatingFields[8] = {54, 55, 60, 59, 56, 61, 57, 58};
const int16_t kFormRatingLabels[8] = {44, 45, 50, 49, 46, 51, 47, 48};

namespace {

constexpr int kFirstLabel = 52, kLastLabel = 53, kYearsLabel = 67;
constexpr size_t kFirstNameRoom = 12;
// Outlives the form, so NumberAccepted can still report the last OK after the copy is gone.
bool numberAccepted = true;

CRequester* form() { return rostereditor::ChainedRequester(kEditorForm); }
CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }
void setText(CRequester* r, int n, const char* text) {
  if (CGadget* g = find(r, n)) {
    g->setString(text);
    g->setRedraw();
  }
}
void setNumber(CRequester* r, int n, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  setText(r, n, text);
}
// The field's text without surrounding blanks.
void fieldText(CRequester* r, int n, char* out, size_t size) {
  // Set before the lookup, so a missing gadget reads as an empty field and applyForm leaves that
  // value alone.
  out[0] = 0;
  CGadget* g = find(r, n);
  if (!g) return;
  char text[128] = "";
  g->getString(text);
  const char* b = text;
  while (*b == ' ') ++b;
  std::snprintf(out, size, "%s", b);
  for (size_t len = std::strlen(out); len > 0 && out[len - 1] == ' '; --len) out[len - 1] = 0;
}

RosterEditorState& editor() { return rostereditor::State(); }
RosPlayer* edited() { return editor().current ? editor().current->players[0] : nullptr; }
// The form owns the copy kept in this slot of the second side. It is returned by reference so that
// RosterEditorPlayerForm can store a new copy and dropCopy can null the slot after deleting.
RosPlayer*& workingCopy() { return editor().sides[1].players[0]; }
bool inRosterView() { return editor().current && editor().current->values[0] == kUnitRosterView; }

// In the roster view a press on the status gadget changes the layout and not the player, so the
// layout's answer goes before the player's own status.
const char* statusLetters(RosPlayer* p) {
  if (inRosterView() && editor().layout) return RosterStatusText(editor().layout->StatusOf(p->GetId()));
  return RosterStatusText(p->GetRosterStatus());
}

void closeForm() {
  if (CRequester* r = form()) r->Hide();
}

void dropCopy() {
  delete workingCopy();
  workingCopy() = nullptr;
}

// Clears the edited player before the list is rebuilt; edited() is null from then on, and
// RosterEditorPlayerForm returns at once until a player is set again.
void backToList() {
  if (editor().current) editor().current->players[0] = nullptr;
  rostereditor::BuildListScreen();
}

void fillForm(CRequester* r, RosPlayer* copy) {
  char text[96];
  std::snprintf(text, sizeof text, "%s %s %s", PositionAbbreviation(copy->GetPosition()), copy->GetFirstName(),
                copy->GetLastName());
  setText(r, kFormTitle, text);
  setText(r, kFormFirst, copy->GetFirstName());
  setText(r, kFormLast, copy->GetLastName());
  setNumber(r, kFormYears, copy->GetYears());
  Roster* roster = editor().current ? editor().current->roster : nullptr;
  // The uniform number is looked up in the roster by player id, not in the copy; with no roster
  // the field shows 0.
  setNumber(r, kFormNumber, roster ? roster->GetNumber(copy->GetId()) : 0);
  setText(r, kFormPosition, PositionAbbreviation(copy->GetPosition()));
  setText(r, kFormStatus, statusLetters(copy));
  const bool view = inRosterView();
  if (r) EnableGadgetPair(r->getGadgets(), kFormStatusLabel, kFormStatus, view ? 1 : 0, 0);
  for (int k = 0; k < 8; ++k) setNumber(r, kFormRatingFields[k], copy->GetRating(k));
}

// The form applied to the copy in the table's order; false when a typed
// number was refused.
bool applyForm(CRequester* r, RosPlayer* copy) {
  char text[64];
  fieldText(r, kFormFirst, text, sizeof text);
  // An empty field means no change, here and for the fields below.
  if (text[0]) {
    text[kFirstNameRoom] = 0;
    copy->SetFirstName(text);
  }
  fieldText(r, kFormLast, text, sizeof text);
  if (text[0]) copy->SetLastName(text);
  fieldText(r, kFormYears, text, sizeof text);
  if (text[0]) {
    const long years = std::strtol(text, nullptr, 10);
    // Clamped before the cast so that nothing wraps: 300 is stored as 255 and -4 as 0. Text
    // without digits gives 0.
    copy->SetYears((uint8_t)(years < 0 ? 0 : years > 255 ? 255 : years));
  }
  bool accepted = true;
  fieldText(r, kFormNumber, text, sizeof text);
  Roster* roster = editor().current ? editor().current->roster : nullptr;
  if (text[0] && roster) {
    const long typed = std::strtol(text, nullptr, 10);
    // Anything outside 16 bits becomes -1 and is refused below. Without this, 70000 cast to
    // uint16_t would be checked as 4464.
    const int n = typed < 0 || typed > 0xFFFF ? -1 : (int)typed;
    const uint16_t id = copy->GetId();
    // CheckNumber handing back the same number counts as acceptance; 0 is refused before it is
    // asked. An accepted number goes straight into the roster, which is why it has its own changed
    // flag and plays no part in FormHandler's IsSame test.
    if (n > 0 && roster->CheckNumber(-1, n, id) == (uint16_t)n) {
      if (n != roster->GetNumber(id)) {
        roster->SetNumber(id, (uint8_t)n);
        editor().rosterChanged = true;
      }
    } else {
      // Only the number is refused: the names and years above are already in the copy, and the
      // ratings below still follow.
      accepted = false;
    }
  }
  for (int k = 0; k < 8; ++k) {
    fieldText(r, kFormRatingFields[k], text, sizeof text);
    if (!text[0]) continue;
    const long v = std::strtol(text, nullptr, 10);
    copy->SetRating(k, (int)(v < 0 ? 0 : v > 999 ? 999 : v));
  }
  return accepted;
}

}  // namespace

// Repeated presses come back to the start: 5 gives 6, then 7, then 5 again.
int32_t NextPositionInGroup(int32_t position) {
  switch (position) {
    case 1: return 2;
    case 2: return 1;
    case 5: return 6;
    case 6: return 7;
    case 7: return 5;
    case 8: return 9;
    case 9: return 8;
    case 11: return 12;
    case 12: return 11;
    default: return position;
  }
}

void RosterEditorPlayerForm() {
  RosPlayer* player = edited();
  if (!player) return;
  // A copy from an earlier opening is freed before the slot is overwritten; with an empty slot
  // this does nothing.
  dropCopy();
  workingCopy() = new RosPlayer();
  if (!workingCopy()) FatalError("Teamrstr", __LINE__, 0);
  workingCopy()->Assign(*player);
  // Must come before any press on the status gadget, since those change the layout directly and
  // Cancel relies on Restore to undo them.
  if (editor().layout) editor().layout->Save();
  CRequester* r = LoadRequester(kLoadReuse1, kEditorForm, nullptr, nullptr, nullptr);
  fillForm(r, workingCopy());
  ShowTeamScreen(r, playerform::FormHandler);
}

namespace playerform {

bool NumberAccepted() { return numberAccepted; }

void FormHandler(int16_t g) {
  CRequester* r = form();
  RosPlayer* copy = workingCopy();
  RosPlayer* player = edited();
  if (g == 0 || !r || !copy || !player) return;
  switch (g) {
    case kFormPosition:
      copy->SetPosition(NextPositionInGroup(copy->GetPosition()));
      // Only this field is rewritten. Calling fillForm here would overwrite text typed in the
      // other fields, which is not read until OK.
      setText(r, kFormPosition, PositionAbbreviation(copy->GetPosition()));
      DrawAllRequesters(nullptr, 1);
      return;
    case kFormStatus:
      if (!inRosterView()) return;
      rostereditor::Layout().CycleList(copy->GetId());
      setText(r, kFormStatus, statusLetters(copy));
      DrawAllRequesters(nullptr, 1);
      return;
    case kFormOk: {
      numberAccepted = applyForm(r, copy);
      // The player is written, and playersChanged set, only when the copy differs. This has to
      // happen before dropCopy, which deletes the copy.
      if (!copy->IsSame(*player)) {
        editor().playersChanged = true;
        player->Assign(*copy);
      }
      dropCopy();
      closeForm();
      if (numberAccepted) {
        backToList();
        return;
      }
      // The other edits are already in the player and he stays the current side's first player, so
      // choosing to try again reopens the form on him with those edits in place.
      ShowTeamScreen(LoadRequester(kLoadReuse1, kEditorNumberRefused, nullptr, nullptr, nullptr), RefusedHandler);
      return;
    }
    case kFormCancel:
      if (editor().layout) editor().layout->Restore();
      dropCopy();
      closeForm();
      backToList();
      return;
    default:
      return;
  }
}

void RefusedHandler(int16_t g) {
  if (g != kRefusedAgain && g != kRefusedBack) return;
  if (CRequester* r = rostereditor::ChainedRequester(kEditorNumberRefused)) r->Hide();
  if (g == kRefusedAgain) {
    RosterEditorPlayerForm();
    return;
  }
  backToList();
}

}  // namespace playerform
