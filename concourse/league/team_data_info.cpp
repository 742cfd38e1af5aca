// Team data page 1: the team's names, its home city, who runs the team and
// its roster, its jersey, and the play-calling and action levels.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "league/cities.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "sound/waves.h"
#include "team_data.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/winfont.h"

namespace {

constexpr int kCoachFont = 1;
GenList<CityData>* cities;
// The page's unsaved state: RefreshTeamInfo loads it from CurrentTeam, the choice gadgets change
// it through TeamInfoHandler, and the save case writes it back. Typed names are not held here;
// they stay in their gadgets until the save reads them. city is a row of the city list, with -1
// for no match, and not the city's own number.
TeamInfoValues working = {0, 0, 0, 0, 0, -1};

const char* const kWhoTexts[] = {"Computer", "Human"};
const char* const kJerseyTexts[] = {"Light", "Dark"};
const char* const kLevelTexts[] = {"Basic", "Standard", "Advanced"};

struct Edit {
  int16_t gadget;
  int chars;
};
// The typed fields and their length limits. Setup, refresh and the change test loop over this
// table, but a new field also needs a case in teamText, whose default is the abbreviation, and its
// own setter call in the save case.
const Edit kEdits[] = {{kInfoCity, 16}, {kInfoNickname, 16}, {kInfoCoach, 24}, {kInfoAbbreviation, 4}};
// Enabled only while control is 1. kInfoControl is left out because it is the way back from
// computer control.
const int16_t kHumanOnly[] = {kInfoCity, kInfoNickname, kInfoCoach, kInfoCityChoice, kInfoRosterBy, kInfoJersey,
                              kInfoPlayCalling, kInfoAction, kInfoAbbreviation, kInfoPassword};

CGadget* body(int n) { return TeamDataBody() ? TeamDataBody()->findAnyGadget((int16_t)n) : nullptr; }
CListGadget* cityList() { return dynamic_cast<CListGadget*>(body(kInfoCityList)); }

const char* cityText(CListGadget*, int, void* item) { return item ? static_cast<CityData*>(item)->name : ""; }

std::string text(int gadget) {
  // Zeroed so that a gadget that is not there reads as an empty string.
  char buf[64] = {};
  if (CGadget* g = body(gadget)) g->getString(buf);
  return buf;
}

const char* teamText(Team* t, int gadget) {
  switch (gadget) {
    case kInfoCity: return t->GetCity();
    case kInfoNickname: return t->GetNickname();
    case kInfoCoach: return t->GetCoach();
    default: return t->GetAbbreviation();
  }
}

// Maps a choice gadget to the byte it edits. The city choice has no byte and gives null, so
// ShowTeamInfoChoice handles it before it dereferences the result.
uint8_t* value(int choice) {
  switch (choice) {
    case kInfoControl: return &working.control;
    case kInfoRosterBy: return &working.rosterBy;
    case kInfoJersey: return &working.jersey;
    case kInfoPlayCalling: return &working.playCalling;
    case kInfoAction: return &working.action;
    default: return nullptr;
  }
}

CityData* chosenCity() {
  CListGadget* list = cityList();
  return list ? static_cast<CityData*>(list->getItemData(working.city)) : nullptr;
}

// Moves a choice to its next value and wraps at the end: a level goes 0, 1, 2 and back to 0, since
// (2 + 1) % 3 is 0, while a two-way choice flips.
void step(int choice) {
  uint8_t* v = value(choice);
  if (!v) return;
  *v = (uint8_t)((*v + 1) % TeamInfoChoiceCount(choice));
  ShowTeamInfoChoice(choice);
}

void saveNow() { TeamInfoHandler(kInfoSave); }

}  // namespace

TeamInfoValues& TeamInfoWorking() { return working; }

int TeamInfoChoiceCount(int choice) {
  return choice == kInfoPlayCalling || choice == kInfoAction ? 3 : 2;
}

const char* TeamInfoChoiceText(int choice, int v) {
  int n = TeamInfoChoiceCount(choice);
  // An out-of-range value falls back to the first text, so the arrays are never read past their
  // ends.
  if (v < 0 || v >= n) v = 0;
  switch (choice) {
    case kInfoControl:
    case kInfoRosterBy: return kWhoTexts[v];
    case kInfoJersey: return kJerseyTexts[v];
    default: return kLevelTexts[v];
  }
}

// The rows hold pointers to the records in cities, not copies of the names; cityText reads the
// name out of the record when the list asks for it. cities must therefore live as long as the rows
// do.
void FillCityList() {
  if (cities) delete cities;
  cities = LoadCityList();
  CListGadget* list = cityList();
  if (list) {
    list->setGetFunc(cityText);
    list->Hide();
    list->Reset();
    if (cities && cities->start() == kListOk) do
        list->Add(cities->get());
      while (cities->fwd() == kListOk);
  }
  for (const Edit& e : kEdits)
    if (auto* g = dynamic_cast<CEditGadget*>(body(e.gadget))) {
      g->setNumChars(e.chars);
      // The coach's name has no part in the built-in teams flag, so leaving that field does not
      // test it.
      if (e.gadget != kInfoCoach) g->setReleaseFunc(ClearOriginalTeamsFlag);
    }
  if (CGadget* g = body(kInfoCoach)) g->setFont(kCoachFont);
}

void SetUpTeamInfoPage() {
  FillCityList();
  SetUpTeamHeader();
}

void CloseTeamInfoPage() {
  // The rows go first because they point into the city records freed next.
  if (CListGadget* list = cityList()) list->Reset();
  delete cities;
  cities = nullptr;
  CRequester::setPopupGadget(nullptr);
}

// Runs when a name field is released. It clears only the remembered flags; the league gets them on
// save, and revert reads them back from the league.
void ClearOriginalTeamsFlag(short gadget) {
  // Only a changed name counts: a field merely visited keeps the flag.
  if (CurrentTeam && text(gadget) != teamText(CurrentTeam, gadget)) RememberedBuiltInTeams = 0;
}

void RefreshTeamInfo() {
  Team* t = CurrentTeam;
  if (!t || OpenTeamDataPageNumber() != 1) return;
  for (const Edit& e : kEdits)
    if (CGadget* g = body(e.gadget)) {
      if (auto* edit = dynamic_cast<CEditGadget*>(g)) edit->setNumChars(e.chars);
      g->setString(teamText(t, e.gadget));
    }
  // Stays -1 when no row carries the team's city number, so a row from the team shown before is
  // not kept.
  working.city = -1;
  if (CListGadget* list = cityList())
    for (int row = 0; row < list->getCount(); ++row)
      if (auto* c = static_cast<CityData*>(list->getItemData(row)); c && c->number == t->GetCityNumber()) {
        working.city = row;
        list->setCurSel(row);
      }
  working.control = t->GetControl();
  working.rosterBy = t->GetRosterLocked() ? 1 : 0;
  working.jersey = t->GetJersey();
  working.playCalling = t->GetPlayCallingMode();
  working.action = t->GetArcadeMode();
  // A value past its texts is shown as the first; it is kept as shown.
  for (int choice = kInfoControl; choice <= kInfoAction; ++choice)
    if (*value(choice) >= TeamInfoChoiceCount(choice)) *value(choice) = 0;
  // The choice gadgets are walked by number, so their constants must stay consecutive from
  // kInfoCityChoice to kInfoAction. This comes after the values are loaded and brought into range,
  // as the texts are made from them.
  for (int choice = kInfoCityChoice; choice <= kInfoAction; ++choice) ShowTeamInfoChoice(choice);
  UpdateTeamInfoEnabling(true);
}

void ShowTeamInfoChoice(int choice) {
  CGadget* g = body(choice);
  if (!g) return;
  if (choice == kInfoCityChoice) {
    CityData* c = chosenCity();
    g->setString(c ? c->name : "");
  } else {
    g->setString(TeamInfoChoiceText(choice, *value(choice)));
  }
  g->setRedraw();
}

// Keeps the rule that a computer-controlled team cannot have its roster run by a human: control 0
// with rosterBy 1 becomes 0 and 0. With enable false only this rule is applied and the gadgets are
// left alone.
void UpdateTeamInfoEnabling(bool enable) {
  if (working.control == 0 && working.rosterBy == 1) {
    working.rosterBy = 0;
    ShowTeamInfoChoice(kInfoRosterBy);
  }
  if (!enable) return;
  for (int16_t n : kHumanOnly)
    if (CGadget* g = body(n)) g->Enable(working.control ? 1 : 0, 0);
  if (CGadget* g = body(kInfoControl)) g->Enable(1, 0);
}

// Compares the gadgets and working values with the team, without changing either. Names are
// compared with case, so "Bears" and "BEARS" differ, while the password ignores case.
bool TeamInfoChanged() {
  Team* t = CurrentTeam;
  if (!t) return false;
  for (const Edit& e : kEdits)
    if (text(e.gadget) != teamText(t, e.gadget)) return true;
  // With no row chosen the city counts as unchanged, matching the save, which then leaves the
  // team's city number alone.
  CityData* c = chosenCity();
  if (c && c->number != t->GetCityNumber()) return true;
  if (working.control != t->GetControl() || working.rosterBy != (t->GetRosterLocked() ? 1 : 0) ||
      working.jersey != t->GetJersey() || working.playCalling != t->GetPlayCallingMode() ||
      working.action != t->GetArcadeMode())
    return true;
  return strcasecmp(TeamDataPassword, t->GetPassword()) != 0;
}

void SaveTeamInfo() { TeamInfoHandler(kInfoSave); }

void TeamInfoHandler(int16_t gadget) {
  CListGadget* list = cityList();
  switch (gadget) {
    case kInfoCityChoice:
      if (!list) break;
      if (list->isHidden()) {
        list->Show(1);
        CRequester::setPopupGadget(list);
      } else {
        CRequester::setPopupGadget(nullptr);
      }
      break;
    case kInfoCityList:
      if (list && list->getCurSel() >= 0) working.city = list->getCurSel();
      ShowTeamInfoChoice(kInfoCityChoice);
      CRequester::setPopupGadget(nullptr);
      break;
    case kInfoControl:
      step(kInfoControl);
      // Switching control can force the roster choice back to computer, and it decides which other
      // gadgets are usable.
      UpdateTeamInfoEnabling(true);
      break;
    case kInfoRosterBy:
    case kInfoJersey:
    case kInfoPlayCalling:
    case kInfoAction:
      step(gadget);
      break;
    case kInfoPassword:
      AskNewTeamPassword();
      break;
    case kInfoRevert:
      RefreshTeamInfo();
      // The flags may have been cleared by a name edit, so undoing the edits has to restore them
      // too.
      if (CurrentLeague) RememberedBuiltInTeams = CurrentLeague->GetBuiltInTeams();
      break;
    case kInfoSave: {
      Team* t = CurrentTeam;
      if (!t || !CurrentLeague) break;
      if (!TeamDataValidated()) {
        // The callback enters this case again, so nothing may be written to the team before this
        // point.
        AskTeamPassword(saveNow);
        return;
      }
      // Applies the roster rule once more before the values are stored, without touching the
      // gadgets.
      UpdateTeamInfoEnabling(false);
      t->SetCity(text(kInfoCity).c_str());
      t->SetNickname(text(kInfoNickname).c_str());
      t->SetCoach(text(kInfoCoach).c_str());
      t->SetAbbreviation(text(kInfoAbbreviation).c_str());
      if (CityData* c = chosenCity()) {
        t->SetCityNumber((uint8_t)c->number);
        t->SetStadiumType((uint8_t)CityRecord(c->number).GetStadiumType());
      }
      t->SetControl(working.control);
      // Only the change from locked to unlocked takes this branch. The lock is cleared before the
      // profile and roster are ensured; the other combinations, 0 to 0, 0 to 1 and 1 to 1, just
      // store the value.
      if (t->GetRosterLocked() && working.rosterBy == 0) {
        t->SetRosterLocked(0);
        cursorWait(-1, -1);
        EnsureDraftProfileAndRoster(CurrentLeague, t);
        cursorPoint(-1, -1);
      } else {
        t->SetRosterLocked(working.rosterBy);
      }
      t->SetJersey(working.jersey);
      t->SetPlayCallingMode(working.playCalling);
      t->SetArcadeMode(working.action);
      t->SetPassword(TeamDataPassword);
      CurrentLeague->SetBuiltInTeams(RememberedBuiltInTeams);
      // The team in memory already holds the new values here; a failed save only skips the sound,
      // the header refresh and any interrupted action.
      if (!SaveTeamDataLeague()) return;
      if (!RunInterruptedAction()) {
        PlayWave(kSndSaved, 0);
        RefreshTeamHeader();
      }
      return;
    }
    default:
      break;
  }
  DrawAllRequesters(nullptr, 1);
}

void TeamInfoHeaderHandler(int16_t gadget) {
  if (gadget == 2) ToggleTeamList();
}
