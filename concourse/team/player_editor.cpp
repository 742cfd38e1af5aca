// The player editor: the frame with its tabs (570), the editing view (571,
// 573), the biography view (572 with the statistics tab bar 574), the
// position choice (575) and the biography report.
#include "player_editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "frontframe/display_routines.h"
#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/player.h"
#include "league/roster.h"
#include "league/team.h"
#include "league/trades.h"
#include "team/player_card.h"
#include "team/player_stats_pages.h"
#include "team/roster_screen.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"

namespace {

// Lets the user view one player and, on a team under human control, edit him, and prints his
// biography report. PlayerEditor keeps the player and a snapshot in the shared state below, opens
// the requesters and fills both views; from then on the handlers write straight into the player
// and show again what he holds. Changes therefore count at once, and the snapshot serves only to
// tell the roster screen at closing whether the record differs. The player belongs to the caller,
// the snapshot to the editor. Gadgets are looked up by number at each use, and a missing one is
// passed over.
struct EditorState {
  RosPlayer* player = nullptr;
  RosPlayer* copy = nullptr;  // the record as it was when the editor opened
  bool human = false;
};
EditorState editor;
ReportPrinter bioReport;

// Sixteen entries, 230 to 245, which afterFrameDrawn restores from the frame's background.
constexpr int kCardFirst = 230, kCardCount = 16;

// Fields 51-58: speed, acceleration, agility, strength, hands, endurance,
// intelligence, discipline.
const int kFieldRatings[8] = {kSpeed, kAcceleration, kAgility, kStrength, kHands, kEndurance, kIntelligence, kDiscipline};

// Indexed by position code, so the order must follow the codes; PositionAdvice checks the range 0
// to 14.
const char* const kAdviceTexts[15] = {
    "Quarterbacks should be intelligent and strong.",
    "Fullbacks should be strong and speedy.",
    "Halfbacks should be speedy and have good hands.",
    "Tight ends should be strong and have good hands.",
    "Wide receivers should have good hands and be speedy.",
    "Centers should be strong.",
    "Guards should be strong.",
    "Tackles should be strong and have quick acceleration.",
    "Defensive ends should be speedy and strong.",
    "Defensive tackles need acceleration and strength.",
    "Linebackers should be speedy and strong.",
    "Cornerbacks should be agile and speedy.",
    "Safeties should have good hands and be speedy.",
    "Kickers should be strong and disciplined.",
    "Punters should be strong and disciplined.",
};

CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }
CGadget* find(int requester, int number) { return find(chained(requester), number); }

// A null text is shown as an empty field.
void setText(int requester, int number, const char* text) {
  if (CGadget* g = find(requester, number)) g->setString(text ? text : "");
}

void setNumberText(int requester, int number, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  setText(requester, number, text);
}

// A missing gadget reads as empty text, which numberOf refuses.
std::string textOf(int requester, int number) {
  char text[128] = "";
  if (CGadget* g = find(requester, number)) g->getString(text);
  return text;
}

// A whole decimal number of the field; false for anything else.
bool numberOf(int requester, int number, long& value) {
  const std::string text = textOf(requester, number);
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  if (!*s) return false;
  char* end = nullptr;
  // Spaces around the digits are accepted, so " 12 " gives 12, while "12a" and an empty field are
  // refused. The value may be written even when the result is false, so callers use it only on
  // true. Limits are the caller's business.
  value = std::strtol(s, &end, 10);
  while (end && *end == ' ') ++end;
  return end && !*end;
}

void redraw() { DrawAllRequesters(nullptr, 1); }

Roster* roster() { return CurrentTeam ? CurrentTeam->GetRoster() : nullptr; }

// The number is kept by the team's roster under the player's id, not in the player's record;
// without a roster it reads as 0.
int playerNumber() {
  Roster* r = roster();
  return r && editor.player ? r->GetNumber(editor.player->GetId()) : 0;
}

void showVisible(int number, bool show) {
  if (CRequester* r = chained(number)) {
    if (show)
      r->Show(1);
    else
      r->Hide();
  }
}

void markTab(int tab, bool on) {
  if (CGadget* g = find(kEditorFrame, tab)) g->setFlags(kGadToggledOn, on ? 1 : 0);
}

// The frame's background palette again over the card's entries, after
// whatever the requesters drew with.
void afterFrameDrawn() {
  CRequester* r = chained(kEditorFrame);
  CBOABitmap* b = r ? r->getBkgndBitmap() : nullptr;
  if (!b) return;
  // Just the card's sixteen entries are written back; the rest of the palette stays as the last
  // drawing left it.
  if (const VOZ_RGB* rgb = b->GetPaletteEntries()) CRequester::setPaletteEntries(kCardFirst, kCardCount, rgb);
}

void showAdvice() {
  if (!editor.player) return;
  // A position code without a text leaves the field as it was.
  if (const char* text = PositionAdvice(editor.player->GetPosition())) setText(kEditorRatings, kAdviceField, text);
}

// Writes to both views, though one of them is hidden, so that switching tabs needs no refilling.
void showPosition() {
  const char* abbreviation = PositionAbbreviation(editor.player->GetPosition());
  setText(kEditorPersonal, kFieldPosition, abbreviation);
  setText(kEditorBiography, kBioPosition, abbreviation);
}

void showHeight() {
  char text[16];
  HeightText(editor.player->GetHeight(), text, sizeof text);
  setText(kEditorPersonal, kFieldHeight, text);
  setText(kEditorBiography, kBioHeight, text);
}

void fillFields() {
  RosPlayer* p = editor.player;
  const char* city = CurrentTeam ? CurrentTeam->GetCity() : "";
  const char* status = RosterStatusText(p->GetRosterStatus());
  setText(kEditorPersonal, kFieldFirstName, p->GetFirstName());
  setText(kEditorPersonal, kFieldLastName, p->GetLastName());
  setNumberText(kEditorPersonal, kFieldNumber, playerNumber());
  setText(kEditorPersonal, kFieldTeam, city);
  setText(kEditorPersonal, kFieldStatus, status);
  setNumberText(kEditorPersonal, kFieldYears, p->GetYears());
  setNumberText(kEditorPersonal, kFieldWeight, p->GetWeight());
  setText(kEditorBiography, kBioFirstName, p->GetFirstName());
  setText(kEditorBiography, kBioLastName, p->GetLastName());
  setNumberText(kEditorBiography, kBioNumber, playerNumber());
  setText(kEditorBiography, kBioTeam, city);
  setText(kEditorBiography, kBioStatus, status);
  setNumberText(kEditorBiography, kBioYears, p->GetYears());
  setNumberText(kEditorBiography, kBioWeight, p->GetWeight());
  showPosition();
  showHeight();
  // The same handler takes these fields whether the event comes from the requester or from the
  // edit gadget's release. Gadgets that are not edit fields are skipped because the cast below is
  // unchecked.
  for (int n : {kFieldFirstName, kFieldLastName, kFieldNumber, kFieldYears, kFieldHeight, kFieldWeight})
    if (CGadget* g = find(kEditorPersonal, n); g && g->isEdit())
      static_cast<CEditGadget*>(g)->setReleaseFunc(playereditor::FieldHandler);
}

void fillRatings() {
  for (int i = 0; i < 8; ++i) {
    CGadget* g = find(kEditorRatings, kFirstRatingField + i);
    if (!g || !g->isEdit()) continue;
    auto* e = static_cast<CEditGadget*>(g);
    // Two characters match the 0-99 range that RatingHandler accepts.
    e->setNumChars(2);
    char text[8];
    // Field i shows rating kFieldRatings[i]; RatingOfField uses the same table for the way back,
    // so the two cannot disagree.
    std::snprintf(text, sizeof text, "%d", editor.player->GetRating(kFieldRatings[i]));
    e->setString(text);
    e->setReleaseFunc(playereditor::RatingHandler);
  }
  showAdvice();
}

void showEditingView() {
  markTab(kEditorEditTab, true);
  markTab(kEditorBioTab, false);
  showVisible(kEditorPersonal, true);
  showVisible(kEditorRatings, true);
  showVisible(kEditorBiography, false);
  showVisible(kStatsTabBar, false);
  // The statistics pages belong to the biography view, which passes the player here; the editing
  // view passes null.
  ShowPlayerStats(nullptr);
}

void showBiographyView() {
  markTab(kEditorBioTab, true);
  markTab(kEditorEditTab, false);
  showVisible(kEditorBiography, true);
  showVisible(kStatsTabBar, true);
  showVisible(kEditorPersonal, false);
  showVisible(kEditorRatings, false);
  ShowPlayerStats(editor.player);
}

const char* positionRow(CListGadget*, int, void* item) {
  // The item is not an address: openPositionChoice stores the position code itself in the pointer.
  return PositionAbbreviation((int32_t)reinterpret_cast<intptr_t>(item));
}

void openPositionChoice() {
  int32_t choices[3];
  // The choices include the present position; n is 0 for positions that cannot be changed.
  const int n = PositionChoices(editor.player->GetPosition(), choices);
  CRequester* r = OpenPopupWithExit(kEditorPositions, kEditorPositionExit);
  r->setHandleFunc(playereditor::PositionHandler);
  // Kept hidden while the list is filled, and shown below only if there is something to choose.
  r->Hide();
  CGadget* g = find(r, kEditorPositionList);
  if (g && g->isList()) {
    auto* l = static_cast<CListGadget*>(g);
    l->Reset();
    l->setGetFunc(positionRow);
    for (int i = 0; i < n; ++i) l->Add(reinterpret_cast<void*>((intptr_t)choices[i]));
  }
  if (n > 0) r->Show(1);
  redraw();
}

// Between receivers and defensive backs: the group set for the new place,
// and set back when the roster has none.
void changeGroup(int32_t newGroup, int32_t oldGroup, int32_t position) {
  RosPlayer* p = editor.player;
  Roster* r = roster();
  // The group is changed before the search so that FindOpenSlot sees the player with his new
  // group. The position waits until a slot is found, so on failure putting the group back restores
  // him completely.
  p->SetPositionGroup(newGroup);
  RosPlayer* slot = r ? r->FindOpenSlot(p) : nullptr;
  if (slot) {
    p->SetPosition(position);
    // The player trades places with the slot found for the new group.
    r->SwapPlayers(slot, p);
  } else {
    MyMessageBox(hwndApp, "Sorry, no room in roster for desired change.\n", "Error Setting New Player Position", 0x30);
    p->SetPositionGroup(oldGroup);
  }
}

}  // namespace

// ---- tables -------------------------------------------------------------------------------

void HeightText(int inches, char* out, int size) {
  if (!out || size <= 0) return;
  // The height stays in inches with the mark added: 74 becomes 74".
  std::snprintf(out, (size_t)size, "%d\"", inches);
}

const char* PositionAdvice(int code) { return code >= 0 && code < 15 ? kAdviceTexts[code] : nullptr; }

// Fills the caller's array from the front and returns how many codes were written, at most three.
// The groups are closed: from any position in a list the same list is offered again, so a change
// can be undone. Quarterbacks, tight ends, linebackers, kickers and punters get 0, the same five
// for which PlayerEditor disables the button.
int PositionChoices(int position, int32_t choices[3]) {
  auto put = [&](std::initializer_list<int32_t> list) {
    int n = 0;
    for (int32_t c : list) choices[n++] = c;
    return n;
  };
  switch (position) {
    case kPosFB:
    case kPosHB:
      return put({kPosHB, kPosFB});
    case kPosWR:
    case kPosCB:
    case kPosS:
      return put({kPosCB, kPosS, kPosWR});
    case kPosC:
    case kPosG:
    case kPosT:
      return put({kPosC, kPosG, kPosT});
    case kPosDE:
    case kPosDT:
      return put({kPosDE, kPosDT});
    default:
      return 0;
  }
}

// Turns a rating gadget back into its rating: the first field plus 2 is agility. Any other gadget
// gives -1.
int RatingOfField(int gadget) {
  return gadget >= kFirstRatingField && gadget < kFirstRatingField + 8 ? kFieldRatings[gadget - kFirstRatingField] : -1;
}

RosPlayer* EditedPlayer() { return editor.player; }

void FreePlayerEditor() {
  // Only the snapshot is deleted; the player is not the editor's to free.
  delete editor.copy;
  editor.copy = nullptr;
  editor.player = nullptr;
}

// ---- opening --------------------------------------------------------------------------------

void PlayerEditor(RosPlayer* player) {
  if (!player) return;
  editor.player = player;
  // A snapshot may remain from an earlier opening that did not end with the close tab; deleting
  // null is harmless.
  delete editor.copy;
  editor.copy = new RosPlayer();
  // Taken before any field can change, as TabHandler compares the player with it at closing.
  editor.copy->Assign(*player);
  // Control value 1 marks a human team; it decides the tabs and the view shown first.
  editor.human = CurrentTeam && CurrentTeam->GetControl() == 1;

  CRequester* frame = OpenPopupWithFlag8(kEditorFrame);
  frame->Show(1);
  frame->setAfterDraw(afterFrameDrawn);
  // Hidden for the first drawing, so that the titles can slide in and the tabs be revealed
  // afterwards.
  for (int n : {kEditorTitle, kEditorLinkTitle, kEditorEditTab, kEditorBioTab, kEditorClose})
    if (CGadget* g = find(frame, n)) g->Hide();
  redraw();
  CFX::prepareBkgnd(1, nullptr);
  SlideInModeGadget(find(frame, kEditorTitle), find(frame, kEditorLinkTitle));
  // Lists of gadgets closed by -1. A team not under human control gets no edit tab.
  static const int16_t kHumanTabs[] = {kEditorEditTab, kEditorBioTab, kEditorClose, -1};
  static const int16_t kComputerTabs[] = {kEditorBioTab, kEditorClose, -1};
  RevealGadgets(frame, editor.human ? kHumanTabs : kComputerTabs);

  CRequester* personal = OpenPopupRequester(kEditorPersonal);
  personal->setHandleFunc(playereditor::FieldHandler);
  CRequester* ratings = OpenPopupRequester(kEditorRatings);
  ratings->setHandleFunc(playereditor::RatingsHandler);
  CRequester* bio = OpenPopupRequester(kEditorBiography);
  bio->setHandleFunc(nullptr);
  CRequester* tabs = OpenPopupRequester(kStatsTabBar);
  tabs->setHandleFunc(PlayerStatsTabHandler);
  // The card gadgets start hidden, and PlayerCard shows those it can fill.
  for (int n : {kEditCardBack, kEditCardPhoto})
    if (CGadget* g = find(personal, n)) g->Hide();
  for (int n : {kBioCardBack, kBioCardPhoto})
    if (CGadget* g = find(bio, n)) g->Hide();

  if (editor.human)
    showEditingView();
  else
    showBiographyView();

  // Both views get their card now, whichever is visible, so a tab change has nothing to load.
  PlayerCard(find(personal, kEditCardBack), find(personal, kEditCardPhoto), player);
  PlayerCard(find(bio, kBioCardBack), find(bio, kBioCardPhoto), player);

  const int position = player->GetPosition();
  // These are the positions for which PositionChoices returns 0; a change to either place must be
  // made in both.
  const bool fixed = position == kPosQB || position == kPosTE || position == kPosLB || position == kPosK || position == kPosP;
  if (CGadget* g = find(personal, kChangePosition)) g->Enable(fixed ? 0 : 1, 0);
  frame->setHandleFunc(playereditor::TabHandler);

  fillFields();
  fillRatings();
  redraw();
}

// ---- handlers -------------------------------------------------------------------------------

namespace playereditor {

void TabHandler(int16_t gadget) {
  if (!editor.player) return;
  switch (gadget) {
    case kEditorEditTab:
      // The test is repeated here, though the tab is not revealed for other teams, so the edit
      // view cannot be reached for them.
      if (editor.human)
        showEditingView();
      else
        showBiographyView();
      break;
    case kEditorBioTab:
      showBiographyView();
      break;
    case kEditorClose: {
      // Depends on the requester numbers running without a gap from the frame, 570, to the
      // statistics tab bar, 574.
      for (int n = kEditorFrame; n <= kStatsTabBar; ++n) showVisible(n, false);
      ClosePlayerStats();
      // The comparison must come before the snapshot is deleted. A field changed and then changed
      // back counts as unchanged.
      const int changed = editor.copy && !editor.player->IsSame(*editor.copy) ? 1 : 0;
      delete editor.copy;
      editor.copy = nullptr;
      // The state is cleared before the roster screen takes over, so EditedPlayer() already
      // returns null there and late events are ignored by the handlers.
      editor.player = nullptr;
      RosterScreenReturn(changed);
      break;
    }
    default:
      break;
  }
  redraw();
}

// Common course of the fields: take the text, store it if it is acceptable, then show the stored
// value in both views. A refused entry is thus replaced by the old value without a message.
void FieldHandler(int16_t gadget) {
  RosPlayer* p = editor.player;
  if (!p) return;
  long value = 0;
  switch (gadget) {
    case kFieldFirstName:
      p->SetFirstName(textOf(kEditorPersonal, gadget).c_str());
      // Read back from the player instead of reusing the typed text, so the views show what the
      // record really holds.
      setText(kEditorPersonal, gadget, p->GetFirstName());
      setText(kEditorBiography, kBioFirstName, p->GetFirstName());
      break;
    case kFieldLastName:
      p->SetLastName(textOf(kEditorPersonal, gadget).c_str());
      setText(kEditorPersonal, gadget, p->GetLastName());
      setText(kEditorBiography, kBioLastName, p->GetLastName());
      break;
    case kFieldNumber: {
      Roster* r = roster();
      // A number outside 0-99 would not fit the roster slot's byte: it is
      // refused like a number another player wears.
      const bool typed = numberOf(kEditorPersonal, gadget, value) && value >= 0 && value <= 99;
      // The player's own id goes into the check along with the number; 0xFFFF is the answer that
      // refuses it. A free number is stored in the roster, from where playerNumber() reads it
      // back.
      if (typed && r && r->CheckNumber(-1, (int)value, p->GetId()) != 0xFFFF) r->SetNumber(p->GetId(), (uint8_t)value);
      setNumberText(kEditorPersonal, gadget, playerNumber());
      setText(kEditorBiography, kBioNumber, textOf(kEditorPersonal, gadget).c_str());
      break;
    }
    case kFieldYears:
      if (numberOf(kEditorPersonal, gadget, value)) p->SetYears((uint8_t)value);
      setNumberText(kEditorPersonal, gadget, p->GetYears());
      setNumberText(kEditorBiography, kBioYears, p->GetYears());
      break;
    case kFieldHeight: {
      // The inch mark may still follow the digits.
      std::string text = textOf(kEditorPersonal, gadget);
      while (!text.empty() && (text.back() == '"' || text.back() == ' ')) text.pop_back();
      // With the mark and spaces gone, the rest must be digits to the end: 74" stores 74, while
      // 6'2 stops at the apostrophe and leaves the height alone.
      char* end = nullptr;
      const long inches = std::strtol(text.c_str(), &end, 10);
      if (!text.empty() && end && !*end) p->SetHeight((uint8_t)inches);
      showHeight();
      break;
    }
    case kFieldWeight:
      if (numberOf(kEditorPersonal, gadget, value)) p->SetWeight((uint16_t)value);
      setNumberText(kEditorPersonal, gadget, p->GetWeight());
      setNumberText(kEditorBiography, kBioWeight, p->GetWeight());
      break;
    case kChangePosition:
      openPositionChoice();
      // Returns without the redraw below because openPositionChoice has already drawn the screen.
      return;
    default:
      break;
  }
  redraw();
}

void RatingHandler(int16_t gadget) {
  RosPlayer* p = editor.player;
  const int rating = RatingOfField(gadget);
  if (!p || rating < 0) return;
  long value = 0;
  // Typed values outside 0-99 are ignored, and the next line puts the stored rating back into the
  // field.
  if (numberOf(kEditorRatings, gadget, value) && value >= 0 && value <= 99) p->SetRating(rating, (int)value);
  setNumberText(kEditorRatings, gadget, p->GetRating(rating));
  redraw();
}

void RatingsHandler(int16_t gadget) {
  if (gadget == kRatingsPrint) PrintPlayerBio();
}

void PositionHandler(int16_t gadget) {
  RosPlayer* p = editor.player;
  if (!p) return;
  // Leaving by the exit closes the list and keeps the position.
  if (gadget == kEditorPositionExit) {
    showVisible(kEditorPositions, false);
    redraw();
    return;
  }
  CGadget* g = find(kEditorPositions, kEditorPositionList);
  if (!g || !g->isList()) return;
  auto* l = static_cast<CListGadget*>(g);
  const int row = l->getCurSel();
  // No selection, or a row past the end, leaves the list open for another try.
  if (row < 0 || row >= l->getCount()) return;
  const int32_t chosen = (int32_t)reinterpret_cast<intptr_t>(l->getItemData(row));
  // The group, not the position, decides the way. A receiver who picks cornerback or safety, or a
  // defensive back who picks receiver, needs a slot in the other group and goes through
  // changeGroup. A receiver who picks receiver changes nothing. The rest, such as safety to
  // cornerback or guard to tackle, stays within its group and just takes the new position.
  const int32_t group = p->GetPositionGroup();
  if (group == kGroupREC) {
    if (chosen == kPosCB || chosen == kPosS) changeGroup(kGroupDB, kGroupREC, chosen);
  } else if (group == kGroupDB && chosen == kPosWR) {
    changeGroup(kGroupREC, kGroupDB, kPosWR);
  } else {
    p->SetPosition(chosen);
  }
  // Shown from the player, not from the chosen row, so a change refused for lack of room shows the
  // old position again.
  showPosition();
  showVisible(kEditorPositions, false);
  showAdvice();
  redraw();
}

}  // namespace playereditor

// ---- the biography report -------------------------------------------------------------------

void PrintPlayerBio() {
  // Builds the report in a fixed order: title and headings, one table with the personal data and
  // the ratings, the statistics, then the end of the report and the printing.
  RosPlayer* p = editor.player;
  if (!p) return;
  const char* city = CurrentTeam ? CurrentTeam->GetCity() : "";
  const char* nickname = CurrentTeam ? CurrentTeam->GetNickname() : "";
  char text[160];
  std::snprintf(text, sizeof text, "Bio - %s - %s %s", city, p->GetFirstName(), p->GetLastName());
  bioReport.SetTitle(text, 0);
  bioReport.AddHeading1("Player Bio");
  std::snprintf(text, sizeof text, "%s %s", p->GetFirstName(), p->GetLastName());
  bioReport.AddHeading2(text);
  std::snprintf(text, sizeof text, "%s%s %s", "of the ", city, nickname);
  bioReport.AddHeading2(text);
  bioReport.BeginTable();
  // Both helpers add a two-cell row, label first; they differ only in how the value cell is
  // written.
  auto textRow = [](const char* label, const char* value) {
    bioReport.BeginRow();
    bioReport.AddCell(label);
    bioReport.AddCell(value);
    bioReport.EndRow();
  };
  auto numberRow = [](const char* label, int value) {
    bioReport.BeginRow();
    bioReport.AddCell(label);
    bioReport.AddNumberCell(value);
    bioReport.EndRow();
  };
  char height[16];
  HeightText(p->GetHeight(), height, sizeof height);
  textRow("Last Name", p->GetLastName());
  textRow("First Name", p->GetFirstName());
  numberRow("Number", playerNumber());
  textRow("Position", PositionAbbreviation(p->GetPosition()));
  textRow("Team", city);
  textRow("Status", RosterStatusText(p->GetRosterStatus()));
  numberRow("Years", p->GetYears());
  textRow("Height", height);
  numberRow("Weight", p->GetWeight());
  bioReport.AddDashRow();
  bioReport.AddRule();
  bioReport.AddDashRow();
  // The labels must stay in the order of kFieldRatings, since one index serves both.
  const char* const labels[8] = {"Speed", "Acceleration", "Agility", "Strength", "Hands", "Endurance", "Intelligence",
                                 "Discipline"};
  for (int i = 0; i < 8; ++i) numberRow(labels[i], p->GetRating(kFieldRatings[i]));
  bioReport.EndTable();
  // The statistics follow once the table is closed, and must be added before EndReport.
  AppendPlayerStatsToReport();
  bioReport.EndReport();
  bioReport.Print();
}
