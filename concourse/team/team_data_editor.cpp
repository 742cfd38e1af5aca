// The team data editor's hub (7), the hand-over to the computer (64), the
// home city chooser (151), the draft settings (141) and the save question.
#include "team_data_editor.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "draft_profile_editor.h"
#include "frontframe/display_routines.h"
#include "jersey_screen.h"
#include "frontframe/file_browser.h"
#include "frontframe/screens.h"
#include "league/cities.h"
#include "league/conference.h"
#include "league/draft_order.h"
#include "league/editor_handoff.h"
#include "league/fatal.h"
#include "league/league.h"
#include "league/team.h"
#include "screens.h"
#include "team_office.h"
#include "team_screens.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace {

// Runs the screen where one team's data is edited, along with the popups opened from it.
// TeamDataHub builds a fresh state from the team and fills the gadgets, and TeamDataHubHandler
// answers clicks on them. Typed text reaches the team only through store, so the handler calls it
// before opening a sub-screen. Sub-screens work on state->team and come back through TeamDataHub,
// which frees the old state, so a state pointer must not be kept across that call. What has to
// outlive a showing (the owed rename and the draft memory) is held in file variables.
TeamDataState* state = nullptr;
// A rename is owed to the league's unedited-teams flag from the editor's
// entry until it is left, whatever sub-screens are visited meanwhile.
int16_t renamed = 0;
// A popup of the hub is up: the hub's gadgets wait.
bool popupUp = false;

// The twelve values being edited, allocated by DraftSettingsScreen and freed by
// closeDraftSettings. Null makes the popup's handler and its redraw do nothing.
int8_t* draftValues = nullptr;
// Starts as zeros and is not cleared when the popup or the editor closes, so Custom can bring one
// team's values to the next team edited.
int8_t draftMemory[12];

// Pairs of value and gadget number, ended by 0xFFFF: mode 1 belongs to kHubCalling1. toggleFor
// reads two entries at a time, so the end mark has to stand in a value place.
const uint16_t kCallingPairs[] = {0, kHubCalling0, 1, kHubCalling1, 2, kHubCalling2, 0xFFFF, 0};
const uint16_t kArcadePairs[] = {0, kHubArcade0, 1, kHubArcade1, 2, kHubArcade2, 0xFFFF, 0};
const uint16_t kJerseyPairs[] = {0, kHubJersey0, 1, kHubJersey1, 0xFFFF, 0};

// Gives null when there is no requester at all or none with this number, and gadget passes that
// null on, so callers test only the last result.
CRequester* chained(int number) {
  CRequester* head = GetHeadRequester();
  return head ? head->findRequester((int16_t)number) : nullptr;
}

CGadget* gadget(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }
CGadget* hubGadget(int number) { return gadget(chained(kTeamDataHub), number); }

// The flag goes up before the popup is shown, so that from then on TeamDataHubHandler ignores
// clicks on the hub beneath. closePopup is the counterpart that lowers it.
CRequester* popup(int number, RequesterHandler handler) {
  CRequester* r = LoadRequester(kLoadReuse1, number, nullptr, nullptr, nullptr);
  popupUp = true;
  ShowTeamScreen(r, handler);
  return r;
}

// The flag is lowered even if the requester is no longer found; otherwise the hub would stay deaf.
void closePopup(int number) {
  if (CRequester* r = chained(number)) r->Hide();
  popupUp = false;
}

// A missing gadget yields empty text rather than an error.
std::string textOf(int number) {
  char text[64] = "";
  if (CGadget* g = hubGadget(number)) g->getString(text);
  return text;
}

// A chars value above 0 sets the length limit of an edit field before the text goes in; 0 leaves
// the limit as it is. Null text is shown as empty.
void setText(CRequester* r, int number, const char* text, int chars) {
  CGadget* g = gadget(r, number);
  if (!g) return;
  if (chars > 0 && g->isEdit()) static_cast<CEditGadget*>(g)->setNumChars(chars);
  g->setString(text ? text : "");
}

void setOn(CRequester* r, int number, bool on) {
  if (CGadget* g = gadget(r, number)) g->setFlags(kGadToggledOn, on ? 1 : 0);
}

// Switches off each button in the table first, because the last call is handed only the new value.
// With value 2 and the calling table, 53, 55 and 57 go off and 57 is then picked.
void toggleFor(CRequester* r, const uint16_t* pairs, uint16_t value) {
  for (const uint16_t* p = pairs; p[0] != 0xFFFF; p += 2) setOn(r, p[1], false);
  ToggleGadgetForValue(r->getGadgets(), pairs, value);
}

// The text lives in one static buffer, so the result holds only until the next call; use or copy
// it at once.
const char* labelText(CGadget* label) {
  static char text[64];
  text[0] = 0;
  if (label) label->getString(text);
  return text;
}

// The hub's text fields into the team; a city or nickname that differs
// from the team's marks the rename.
void store() {
  if (!state || !state->team) return;
  Team* t = state->team;
  std::string city = textOf(kHubCity), nick = textOf(kHubNickname);
  // The comparison must come before the setter below, which would make both sides equal.
  // nameChanged lasts for this showing, while renamed survives the new state made on return from a
  // sub-screen.
  if (std::strcmp(city.c_str(), t->GetCity()) != 0) renamed = state->nameChanged = 1;
  t->SetCity(city.c_str());
  if (std::strcmp(nick.c_str(), t->GetNickname()) != 0) renamed = state->nameChanged = 1;
  t->SetNickname(nick.c_str());
  t->SetAbbreviation(textOf(kHubAbbreviation).c_str());
  t->SetInfoText(textOf(kHubExtraText).c_str());
  t->SetCoach(textOf(kHubCoach).c_str());
}

void showStadium(CRequester* r) {
  if (!state) return;
  uint8_t type = state->team->GetStadiumType();
  // A type of 3 or more falls back to the first label, which keeps the index inside the array of
  // three.
  setText(r, kHubStadium, labelText(state->stadiumLabels[type < 3 ? type : 0]), 0);
}

// Only result 1 with non-empty text changes the team: it becomes human, roster-locked and
// validated, and is stored at once instead of at the leave question. Any other result just shows
// the hub again with the team as it was.
void passwordAnswered(int result, const char* text) {
  popupUp = false;
  Team* t = state ? state->team : nullptr;
  if (!t) return;
  if (result == 1 && text && text[0]) {
    t->SetControl(1);
    t->SetRosterLocked(1);
    t->SetPassword(text);
    t->SetPassValid(1);
    StoreEditedTeam(t, renamed);
  }
  TeamDataHub(t);
}

// Reads state without a test, so it may be called only while the hub has a state. The answer
// arrives in passwordAnswered, which lowers the flag raised here.
void askNewPassword() {
  popupUp = true;
  TeamPasswordSet(passwordAnswered, state->team->GetCity());
}

// Ends the visit: answer 1 stores the team first, and the owed rename is dropped only after
// StoreEditedTeam has received it. This is the one place that clears renamed.
void leaveAnswered(int answer) {
  Team* t = state ? state->team : nullptr;
  if (answer == 1 && t) StoreEditedTeam(t, renamed);
  renamed = 0;
  FreeTeamDataState();
}

// Gives 1 only when a sorts after b, ignoring case, and 0 for equal names too; it is not the
// three-way result of strcasecmp.
int compareCities(void* a, void* b, int32_t) {
  return ::strcasecmp(static_cast<CityData*>(a)->name, static_cast<CityData*>(b)->name) > 0 ? 1 : 0;
}

// Moves the list's own position as a side effect, so do not call it in the middle of another walk
// over the same list. An index outside the list gives null.
CityData* cityAt(int index) {
  if (!state || !state->cities || index < 0 || index >= state->cities->size()) return nullptr;
  state->cities->setpos((int16_t)index);
  return state->cities->get();
}

void closeHomeCity() {
  if (state) {
    delete state->cityScroller;
    // Cleared because FreeTeamDataState, reached through TeamDataHub below, deletes the same two
    // pointers again.
    state->cityScroller = nullptr;
    delete state->cities;
    state->cities = nullptr;
  }
  // The row function goes before the screens are redrawn, as the list it reads from has just been
  // deleted.
  setListGetFunc(nullptr);
  closePopup(kHomeCity);
  if (state) TeamDataHub(state->team);
}

void showDraftSettings() {
  CRequester* r = chained(kDraftSettingsPopup);
  if (!r || !draftValues) return;
  char text[8];
  int shares[12];
  // Shares are worked out for each half of the twelve values on its own, so values 0 to 5 make 100
  // together and so do 6 to 11.
  for (int g = 0; g < 2; ++g) DraftSettingShares(draftValues + 6 * g, shares + 6 * g);
  bool allZero = true;
  for (int i = 0; i < 12; ++i) {
    std::snprintf(text, sizeof text, "%d", draftValues[i]);
    setText(r, (i < 6 ? kDraftValueA : kDraftValueB - 6) + i, text, 0);
    std::snprintf(text, sizeof text, "%d", shares[i]);
    setText(r, kDraftShareA + i, text, 0);
    if (draftValues[i]) allZero = false;
  }
  // Default is not stored anywhere: it is simply what twelve zeros are shown as, and one non-zero
  // value turns the mark to Custom.
  setOn(r, kDraftDefault, allZero);
  setOn(r, kDraftCustom, !allZero);
  DrawAllRequesters(nullptr, 1);
}

// Used by both Ok and Cancel; Ok must copy the values into the team before calling it, since they
// are freed here.
void closeDraftSettings() {
  delete[] draftValues;
  draftValues = nullptr;
  closePopup(kDraftSettingsPopup);
  if (state) TeamDataHub(state->team);
}

}  // namespace

TeamDataState* CurrentTeamDataState() { return state; }

// Deletes the scroller and city list the state owns, but not the team, which belongs to the
// caller. Calling it with no state does nothing.
void FreeTeamDataState() {
  if (!state) return;
  delete state->cityScroller;
  delete state->cities;
  delete state;
  state = nullptr;
}

void TeamDataEditor(Team* team) { TeamDataHub(team); }

void TeamDataHub(Team* team) {
  // The old state goes first, even when team is null. Callers may pass state->team because the
  // pointer is copied before the state is deleted.
  FreeTeamDataState();
  if (!team) return;
  // The empty braces zero each field, so the city list, scroller and nameChanged start clear on
  // every showing.
  state = new (std::nothrow) TeamDataState{};
  if (!state) FatalError("Tdata", __LINE__, 0);
  state->team = team;
  // Read-only is settled here once per showing; a later change of the team's password flag shows
  // only after TeamDataHub runs again.
  state->readOnly = team->GetPassValid() == 0 ? 1 : 0;
  popupUp = false;
  CRequester* r = RaiseTeamScreen(kTeamDataHub);
  if (!r) return;

  setText(r, kHubLeague, CurrentLeague ? CurrentLeague->GetLeagueName() : "", 0);
  Conference* conference = CurrentLeague ? CurrentLeague->GetConference(team->GetConference()) : nullptr;
  Division* division = CurrentLeague ? CurrentLeague->GetDivision(team->GetConference(), team->GetDivision()) : nullptr;
  setText(r, kHubConference, conference ? conference->GetName() : "", 0);
  setText(r, kHubDivision, division ? division->GetName() : "", 0);

  setText(r, kHubCity, team->GetCity(), 16);
  setText(r, kHubNickname, team->GetNickname(), 16);
  setText(r, kHubAbbreviation, team->GetAbbreviation(), 4);
  setText(r, kHubExtraText, team->GetInfoText(), 16);
  setText(r, kHubCoach, team->GetCoach(), 24);
  setText(r, kHubCityCopy, team->GetCity(), 0);

  toggleFor(r, kCallingPairs, team->GetPlayCallingMode());
  toggleFor(r, kArcadePairs, team->GetArcadeMode());
  // The button means the opposite of the field: it is on while the roster is not locked.
  setOn(r, kHubRosterLock, team->GetRosterLocked() == 0);
  toggleFor(r, kJerseyPairs, team->GetJersey());

  // These labels are hidden and kept as a source of words: the visible stadium field copies the
  // text of the one that matches the type.
  const int labels[] = {kHubStadium0Label, kHubStadium1Label, kHubStadium2Label};
  for (int i = 0; i < 3; ++i) {
    state->stadiumLabels[i] = gadget(r, labels[i]);
    if (state->stadiumLabels[i]) state->stadiumLabels[i]->Hide();
  }
  state->humanLabel = gadget(r, kHubHumanLabel);
  state->computerLabel = gadget(r, kHubComputerLabel);
  for (CGadget* g : {state->humanLabel, state->computerLabel})
    if (g) g->Hide();

  showStadium(r);
  setText(r, kHubControl, labelText(team->GetControl() == 1 ? state->humanLabel : state->computerLabel), 0);
  CityRecord city(team->GetCityNumber());
  // cityName has 17 bytes, so a longer name is cut to 16 characters.
  std::snprintf(state->cityName, sizeof state->cityName, "%s", city.GetName());
  setText(r, kHubHomeCity, state->cityName, 0);

  const int edits[] = {kHubCity,    kHubNickname, kHubAbbreviation, kHubExtraText, kHubCoach,   kHubCalling0,
                       kHubCalling1, kHubCalling2, kHubArcade0,      kHubArcade1,   kHubArcade2, kHubRosterLock,
                       kHubJersey0,  kHubJersey1,  kHubStadium,      kHubHomeCity};
  // The flag is written both ways, so a hub that was read-only opens its fields again once the
  // password is valid.
  for (int n : edits)
    if (CGadget* g = gadget(r, n)) g->setFlags(kGadDisabled, state->readOnly ? 1 : 0);
  // Stays open for a computer team even when read-only, since this button is the way to claim it
  // with a new password. Only a human team whose password was not accepted has it disabled.
  if (CGadget* g = gadget(r, kHubControl)) g->setFlags(kGadDisabled, state->readOnly && team->GetControl() == 1);
  if (CGadget* g = gadget(r, kHubPassword)) g->Show(state->readOnly ? 0 : 1);
  ShowTeamScreen(r, TeamDataHubHandler);
}

void TeamDataHubHandler(int16_t g) {
  if (!state || popupUp || g < 2 || g > 147) return;
  Team* t = state->team;
  CRequester* r = chained(kTeamDataHub);
  switch (g) {
    case kHubPassword:
      // Each case that leads away from the hub stores first, because the return refills the fields
      // from the team and unsaved typing would be lost.
      store();
      askNewPassword();
      return;
    case kHubPlans:
      store();
      PlansProfilesScreen();
      // The backup is taken here and not in PlansProfilesScreen, which also runs after each
      // chooser and would then overwrite the backup with the new choice.
      TakePlanBackup(t);
      return;
    case kHubCalling0:
    case kHubCalling1:
    case kHubCalling2:
      // The three buttons are numbered two apart: 55 gives (55 - 53) / 2 = 1.
      t->SetPlayCallingMode((uint8_t)((g - kHubCalling0) / 2));
      toggleFor(r, kCallingPairs, t->GetPlayCallingMode());
      DrawAllRequesters(nullptr, 1);
      return;
    case kHubArcade0:
    case kHubArcade1:
    case kHubArcade2:
      t->SetArcadeMode((uint8_t)((g - kHubArcade0) / 2));
      toggleFor(r, kArcadePairs, t->GetArcadeMode());
      DrawAllRequesters(nullptr, 1);
      return;
    case kHubCity:
      // Only the caption follows the typed city; the team keeps the old one until store, which
      // needs the difference to notice a rename.
      setText(r, kHubCityCopy, textOf(kHubCity).c_str(), 0);
      DrawAllRequesters(nullptr, 1);
      return;
    case kHubControl:
      store();
      if (t->GetControl() == 1)
        popup(kHandToComputer, HandToComputerHandler);
      else
        askNewPassword();
      return;
    case kHubStadium:
      // Steps 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 is 0.
      t->SetStadiumType((uint8_t)((t->GetStadiumType() + 1) % 3));
      showStadium(r);
      DrawAllRequesters(nullptr, 1);
      return;
    case kHubHomeCity:
      store();
      HomeCityScreen();
      return;
    case kHubRosterLock: {
      CGadget* lock = gadget(r, kHubRosterLock);
      t->SetRosterLocked(lock && lock->testFlags(kGadToggledOn) ? 0 : 1);
      return;
    }
    case kHubLeave:
      store();
      // Follows store, so the comparison with CurrentTeam includes text typed just now. Without a
      // CurrentTeam the value is 0.
      t->SetSavedControl(CurrentTeam ? (uint16_t)t->Differs(*CurrentTeam) : 0);
      ConfirmTeamChanges(leaveAnswered);
      return;
    case kHubDraftSettings:
      store();
      DraftSettingsScreen();
      return;
    case kHubJerseys:
      store();
      JerseyScreen(t, 0);
      return;
    case kHubDraftProfile:
      store();
      DraftProfileScreen(t);
      return;
    case kHubJersey0:
    case kHubJersey1:
      t->SetJersey((uint8_t)(g - kHubJersey0));
      toggleFor(r, kJerseyPairs, t->GetJersey());
      DrawAllRequesters(nullptr, 1);
      return;
    case kHubStore:
      store();
      return;
    default:
      return;
  }
}

// ---- 64: the team to the computer ---------------------------------------------------------

void HandToComputerHandler(int16_t g) {
  // Event 0 is ignored; any other gadget except Yes counts as no and only closes the popup.
  if (g == 0 || !state) return;
  Team* t = state->team;
  if (g == kComputerYes) {
    char profile[9];
    t->GetDraftProfile(profile);
    // An existing profile name is kept; only an empty one is replaced by a default.
    if (!profile[0]) {
      PickDefaultDraftProfileName(profile);
      t->SetDraftProfile(profile);
    }
    t->SetPassValid(0);
    t->SetControl(0);
    t->SetRosterLocked(0);
    t->SetPassword("");
    t->UpdateRoster(0, 3);
    // Written to the league straight away, with the owed rename, and not left to the question
    // asked on leaving.
    StoreEditedTeam(t, renamed);
  }
  closePopup(kHandToComputer);
  TeamDataHub(t);
}

// ---- 151: the home city -------------------------------------------------------------------

void HomeCityScreen() {
  if (!state) return;
  state->cities = LoadCityList();
  if (!state->cities) FatalError("Tdata", __LINE__, 0);
  ListShellSort(state->cities, 0, compareCities);
  CRequester* r = LoadRequester(kLoadReuse1, kHomeCity, nullptr, nullptr, nullptr);
  // The scroller needs the loaded requester and the list's size, so both are ready before it is
  // made. popup then asks for the same requester again with the reuse mode.
  state->cityScroller =
      new (std::nothrow) ListScroller(state->cities->size(), 1, r, kCitySlider, kCityUp, kCityDown, kCityList);
  if (!state->cityScroller) FatalError("Tdata", __LINE__, 0);
  state->listRow = 0;
  // Set before the popup is shown so that the list can get its row texts when it is drawn.
  setListGetFunc(HomeCityRowText);
  setSpecialListPos(0);
  popup(kHomeCity, HomeCityHandler);
}

// The pointer returned belongs to the city list and ends with it. Other lists and rows beyond the
// end get null.
const char* HomeCityRowText(int16_t list, int16_t row) {
  if (!state || !state->cityScroller || list != kCityList) return nullptr;
  CityData* c = cityAt(state->cityScroller->Index(row));
  return c ? c->name : nullptr;
}

void HomeCityHandler(int16_t g) {
  if (!state || !state->cityScroller || g > kCitySlider) return;
  if (g == 0 || g == kCityList) {
    // An event 0 or a list event with no change reported is dropped; otherwise it is handled as
    // the Choose button.
    if (ListScrollChanged(state->listRow) == 0) return;
    g = kCityChoose;
  }
  switch (g) {
    case kCityUp:
    case kCityDown:
    case kCitySlider:
      state->cityScroller->Scroll(g);
      return;
    case kCityChoose: {
      CRequester* r = chained(kHomeCity);
      CGadget* l = gadget(r, kCityList);
      int row = l && l->isList() && static_cast<CListGadget*>(l)->getCurSel() >= 0
                    ? static_cast<CListGadget*>(l)->getPosY() + 1
                    : 0;
      // row counts from one, hence the 1 taken off: position 2 gives row 3, and with top 0 that is
      // index 2. If the index is outside the list, the team keeps its city.
      if (CityData* c = cityAt(state->cityScroller->GetTop() + row - 1)) state->team->SetCityNumber((uint8_t)c->number);
      closeHomeCity();
      return;
    }
    case kCityCancel:
      closeHomeCity();
      return;
    default:
      return;
  }
}

// ---- 141: draft settings ------------------------------------------------------------------

void DraftSettingShares(const int8_t v[6], int out[6]) {
  int sum = 0;
  for (int i = 0; i < 6; ++i) sum += v[i];
  int total = 0;
  for (int i = 0; i < 6; ++i) {
    // Rounds down, and the test for a zero sum avoids a division by zero. For 7, 1, 1, 1, 1, 1 the
    // sum is 12 and the shares 58 and five times 8, 98 in all.
    out[i] = sum == 0 ? 0 : v[i] * 100 / sum;
    total += out[i];
  }
  // A total of 0 must end the loop, as no share could ever be raised. For six values of 3 the
  // shares start at 16 each, 96 together, so the first four become 17.
  while (total != 100 && total != 0)
    for (int i = 0; i < 6 && total < 100; ++i)
      if (out[i] != 0) {
        ++out[i];
        ++total;
      }
}

const int8_t* DraftSettingsMemory() { return draftMemory; }
int8_t* DraftSettingsValues() { return draftValues; }

void DraftSettingsScreen() {
  if (!state) return;
  delete[] draftValues;
  draftValues = new (std::nothrow) int8_t[12];
  if (!draftValues) FatalError("Tdata", __LINE__, 0);
  uint8_t groups[4][3];
  state->team->GetDraftSettings(groups[0], groups[1], groups[2], groups[3]);
  // Flattens four groups of three: i = 7 reads groups[2][1]. The Ok case packs them with the same
  // formula, so change both together.
  for (int i = 0; i < 12; ++i) draftValues[i] = (int8_t)groups[i / 3][i % 3];
  CRequester* r = LoadRequester(kLoadReuse1, kDraftSettingsPopup, nullptr, nullptr, nullptr);
  if (!r) return;
  // Covers the raise and lower buttons (10 to 33), the shares (60 to 71), Default and Custom. Ok
  // and Cancel are left alone so a read-only popup can still be closed. Both states are set, as an
  // earlier showing may have left the other.
  for (int n = kDraftDefault; n <= 71; ++n) {
    const bool step = (n >= kDraftRaise && n <= 33) || (n >= kDraftShareA && n <= 71) || n == kDraftDefault ||
                      n == kDraftCustom;
    if (!step) continue;
    if (state->readOnly)
      inActiveGadget(r->getGadgets(), (int16_t)n);
    else
      activeGadget(r->getGadgets(), (int16_t)n);
  }
  popup(kDraftSettingsPopup, DraftSettingsHandler141);
  // Comes after popup because it looks the requester up in the chain and returns without drawing
  // if it is not there.
  showDraftSettings();
}

void DraftSettingsHandler141(int16_t g) {
  if (!draftValues || g == 0) return;
  // Each click is one step: the toolkit calls the handler once a click.
  if (g >= kDraftRaise && g < kDraftRaise + 12) {
    int8_t& v = draftValues[g - kDraftRaise];
    // Values stay within 0 and 10. The memory is updated after each click, even one that hits the
    // limit.
    if (v < 10) ++v;
    std::memcpy(draftMemory, draftValues, 12);
    showDraftSettings();
    return;
  }
  if (g >= kDraftLower && g < kDraftLower + 12) {
    int8_t& v = draftValues[g - kDraftLower];
    if (v >= 1) --v;
    std::memcpy(draftMemory, draftValues, 12);
    showDraftSettings();
    return;
  }
  switch (g) {
    case kDraftDefault:
      // The values are saved before they are zeroed, so that Custom can bring them back.
      std::memcpy(draftMemory, draftValues, 12);
      std::memset(draftValues, 0, 12);
      showDraftSettings();
      return;
    case kDraftCustom:
      std::memcpy(draftValues, draftMemory, 12);
      showDraftSettings();
      return;
    case kDraftOk: {
      uint8_t groups[4][3];
      for (int i = 0; i < 12; ++i) groups[i / 3][i % 3] = (uint8_t)draftValues[i];
      // The only place the popup writes to the team; Cancel skips it and so keeps the team's
      // settings.
      if (state) state->team->SetDraftSettings(groups[0], groups[1], groups[2], groups[3]);
      closeDraftSettings();
      return;
    }
    case kDraftCancel:
      closeDraftSettings();
      return;
    default:
      return;
  }
}
