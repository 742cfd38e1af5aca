// The begin-season screen (260): the league's rules on the settings page
// (261) and who runs its teams on the team page (831). Changes are made on
// working copies and reach the league only when the page is left and the
// question before it is answered yes.
#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/frame.h"
#include "frontframe/report.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "frontframe/value_texts.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "league_screens.h"
#include "screens.h"
#include "team_data.h"
#include "ui/fx.h"

// Runs one screen that holds two popup pages in turn, told apart by BeginSeasonPage: 0 for the
// settings, 1 for the teams. Opening a page clears its change flag, and its handlers raise the
// flag as gadgets are used. The ways out store a target function and call LeavePage, which closes
// the page and runs the target, or first puts up a question whose handler saves or discards before
// doing the same. The page pointer must stay set until then, because both save routines read
// gadgets through it.
LeagueSettingsCopy WorkingSettings = {0x3F, 2, 0};
// The initial 2 is neither page, so LeavePage then runs the target without closing a page or
// asking a question.
int32_t BeginSeasonPage = 2;

namespace {

// Gadgets of requester 260.
constexpr int kTitle = 3, kTitleHidden = 7, kToLeagueMenu = 8, kToInfo = 9, kToWeek = 10, kOwnTab = 11,
              kToReports = 12, kToOffice = 13, kTeams = 14, kToMainMenu = 40, kToLeaders = 51;
const int16_t kTabBar[] = {kToLeagueMenu, kToInfo, kToWeek, kOwnTab, kToReports, kToOffice, kToLeaders, kTeams,
                           kToMainMenu, -1};
// Settings page 261.
constexpr int kNameEdit = 64, kTrophyEdit = 65, kTypeText = 179, kStartText = 207, kQuarterText = 6,
              kSimText = 7, kQuarterList = 15, kSimList = 16, kPrint = 4, kToTeamPage = 63;
// The on/off pairs, by ground-rule bit (fatigue, fumbles, injuries,
// interceptions, penalties, 40-second clock); no retirement apart.
constexpr int kRuleOn[6] = {56, 58, 57, 59, 60, 61}, kRuleOff[6] = {66, 99, 67, 69, 70, 71};
constexpr int kRetireOn = 62, kRetireOff = 72;
// Fast sim shares the rules byte with the six pairs but is changed through a list, so the loops
// over the pairs stop at bit 5.
constexpr int kFastBit = 6;
constexpr int kListFont = 1;
const char* const kQuarterRows[] = {"15 Minutes", "12 Minutes", "6 Minutes"};  // codes 2, 1, 0
const char* const kSimRows[] = {"Fast Sim", "Regular Sim"};                     // bits 1, 0
// Team page 831.
constexpr int kControlText = 5, kArcadeText = 6, kCallingText = 7, kControlButton = 9, kArcadeButton = 10,
              kCallingButton = 11, kBack = 4, kControlList = 242, kArcadeList = 243, kCallingList = 244;
// A row's index is the value handed to SetControl, so the order matters. The last row, 2 here and
// 3 in the level list below, lies outside what ApplyTeamControl accepts and so leaves the teams
// alone.
const char* const kControlRows[] = {"Computer", "Human", "No change"};
const char* const kLevelRows[] = {"Basic", "Standard", "Advanced", "No change"};
constexpr int kQuestionYes = 1, kQuestionNo = 2;
constexpr int kTeamPopupFirst = 15;

CRequester* page;
CRequester* question;
CFXTimer* effectsTimer;
// The screen to run once the page is closed. It has to outlive LeavePage, since a question may
// stand between the click on a tab and the change of screen.
void (*target)();
// The names as the page opened with them, cut to kLeagueNameChars. Edits are compared with these
// copies rather than with the league, so a name that had to be cut to fit does not count as a
// change.
char storedName[kLeagueNameChars + 2];
char storedTrophy[kLeagueNameChars + 2];
int32_t settingsChanged, teamsChanged;
ReportPrinter settingsPrinter;

CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }
CListGadget* listOf(int number) { return dynamic_cast<CListGadget*>(find(page, number)); }

// One gadget of the pair is hidden whenever the other is shown, so the visible one tells the state
// and a click on it asks for the opposite.
void showPair(int on, int off, bool set) {
  if (CGadget* g = find(page, on)) set ? g->Show(1) : g->Hide();
  if (CGadget* g = find(page, off)) set ? g->Hide() : g->Show(1);
}

void setText(int gadget, const char* text) {
  if (CGadget* g = find(page, gadget)) {
    g->setString(text);
    g->setRedraw();
  }
}

std::string editText(int gadget) {
  char buf[64] = "";
  if (CGadget* g = find(page, gadget)) g->getString(buf);
  return buf;
}

const char* rowText(CListGadget*, int, void* item) { return item ? static_cast<const char*>(item) : ""; }

// The list hidden and filled with its rows, in font 1 (the team page's
// font 0), the row whose text equals `selected` chosen.
template <int N>
void fillList(int number, const char* const (&rows)[N], const char* selected, int font) {
  CListGadget* l = listOf(number);
  if (!l) return;
  l->Hide();
  l->Reset();
  l->setFont((int16_t)font);
  l->setGetFunc(rowText);
  // The list is handed the row pointers themselves and rowText reads them back as text, so the
  // rows must have static storage, as the constant tables above do.
  for (const char* r : rows) l->Add(const_cast<char*>(r));
  // Stays -1, no row chosen, when the text matches none, as with the blank that an unknown quarter
  // length gives. "12 Minutes" gives row 1.
  int sel = -1;
  for (int i = 0; i < N; ++i)
    if (selected && strcasecmp(rows[i], selected) == 0) sel = i;
  l->setCurSel(sel);
}

// The popup gadget is set and cleared together with the list's visibility; pickedRow and LeavePage
// clear it too, so a hidden list does not stay registered.
void toggleList(int number) {
  CListGadget* l = listOf(number);
  if (!l) return;
  if (l->isHidden()) {
    l->Show(1);
    CRequester::setPopupGadget(l);
  } else {
    l->Hide();
    CRequester::setPopupGadget(nullptr);
  }
}

// The picked row of a drop-down list, the list hidden again; -1 for none.
int pickedRow(int number) {
  CListGadget* l = listOf(number);
  if (!l) return -1;
  l->Hide();
  CRequester::setPopupGadget(nullptr);
  return l->getCurSel();
}

// Raises the flag but does not lower it: a name typed over and then typed back still leads to the
// question. It runs as the edits' release function and once more from LeavePage.
void editChanged(short gadget) {
  const char* stored = gadget == kNameEdit ? storedName : storedTrophy;
  if (editText(gadget) != stored) settingsChanged = 1;
}

void closePage(CRequester* p, int withEffect) {
  if (!p) return;
  if (withEffect) ZoomCloseRequester(p, 320, 240, 1);
  p->Hide();
}

// The pointers and the target are cleared before the call, not after it, because the next function
// may be ShowTeamPage or ShowSettingsPage, which set page themselves. With no target the screen is
// just redrawn.
void runTarget() {
  page = nullptr;
  question = nullptr;
  void (*next)() = target;
  target = nullptr;
  DrawAllRequesters(nullptr, 1);
  if (next) next();
}

// For the team page alone: on the settings page the same gadget number, 4, is the print button, so
// callers use the fixed point 320, 240 there.
POINT backCentre() {
  POINT c{320, 240};
  if (CGadget* g = find(page, kBack)) c = g->getWindowCenter();
  return c;
}

// Both answers leave the page; "no" merely skips the save, and the working copies are filled
// afresh when the page next opens. Other gadgets of the question are ignored.
void questionHandler(int16_t gadget) {
  if (gadget != kQuestionYes && gadget != kQuestionNo) return;
  const bool settings = BeginSeasonPage == 0;
  // Must come before the page is closed and forgotten, since the names and the team choices are
  // read from its gadgets.
  if (gadget == kQuestionYes) settings ? SaveLeagueSettings() : ApplyTeamControl();
  if (question) {
    POINT c = settings ? POINT{320, 240} : backCentre();
    ZoomCloseRequester(question, c.x, c.y, 1);
    question->Hide();
  }
  closePage(page, 1);
  runTarget();
}

// Returns with the page still open beneath the question and the target still stored;
// questionHandler finishes the leaving.
void askQuestion(int number) {
  question = OpenPopupWithFlag8(number);
  question->setHandleFunc(questionHandler);
  POINT c = number == kSettingsSaveQuestion ? POINT{320, 240} : backCentre();
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(question, c.x, c.y, 1);
  question->Show(1);
  question->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

// The target is stored first because LeavePage runs it at once when nothing has changed.
void goTo(void (*screen)()) {
  target = screen;
  LeavePage(1);
}

}  // namespace

int BeginSeasonChanged() { return BeginSeasonPage == 0 ? settingsChanged : teamsChanged; }

void SetBeginSeasonTarget(void (*screen)()) { target = screen; }

void FreeBeginSeasonEffects() { FreeEffectTimer(effectsTimer); }

// The title and tabs are hidden before the first draw so that they can slide in and be revealed
// over the bare screen. The settings page opens last, on top of the finished screen; without a
// current league the screen stays without it.
void BeginSeasonScreen() {
  // The timer of an earlier visit is freed here because effectsTimer is overwritten further down.
  FreeBeginSeasonEffects();
  page = question = nullptr;
  CRequester* r = LoadRequester(kLoadScreen, kBeginSeasonScreenId, nullptr, nullptr, nullptr);
  SetScreenHandler(BeginSeasonHandler);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  for (int n : {kTitleHidden, kTitle})
    if (CGadget* g = find(r, n)) g->Hide();
  for (const int16_t* n = kTabBar; *n != -1; ++n)
    if (CGadget* g = find(r, *n)) g->Hide();
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(find(r, kTitle), 1);
  RevealGadgets(r, kTabBar);
  CFX::prepareBkgnd(1, nullptr);
  effectsTimer = StartTwinkleTimer(r, anchor);
  // Marks this screen's own tab as the current one. BeginSeasonHandler has no case for it, so
  // clicking it leaves the page as it is.
  if (CGadget* g = find(r, kOwnTab); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(1, 0);
  ShowSettingsPage();
}

void BeginSeasonHandler(int16_t gadget) {
  switch (gadget) {
    case kToLeagueMenu: goTo(LeagueMenuScreen); break;
    case kToInfo: goTo(LeagueInfoScreen); break;
    case kToWeek: goTo(ScheduleWeekScreen); break;
    case kToReports: goTo(LeagueReportsScreen); break;
    case kToOffice: goTo(SeasonOffice); break;
    case kToLeaders: goTo(LeagueLeadersScreen); break;
    case kToMainMenu: goTo(MainMenuScreen); break;
    // goTo itself is passed on, so a screen chosen from the team popup also goes through LeavePage
    // and its question.
    case kTeams: OpenTeamTabPopup(kBeginSeasonTeamPopup, kTeamPopupFirst, goTo); break;
    default: break;
  }
}

// Reads everything from the league again, also on the way back from the team page, so nothing from
// an earlier visit survives unless it was saved.
void ShowSettingsPage() {
  if (!CurrentLeague) return;
  page = OpenPopupRequester(kSettingsPage);
  page->setHandleFunc(SettingsPageHandler);
  settingsChanged = 0;
  BeginSeasonPage = 0;
  std::snprintf(storedName, sizeof storedName, "%.*s", kLeagueNameChars, CurrentLeague->GetLeagueName());
  std::snprintf(storedTrophy, sizeof storedTrophy, "%.*s", kLeagueNameChars, CurrentLeague->GetTrophyName());
  for (int n : {kNameEdit, kTrophyEdit})
    if (auto* e = dynamic_cast<CEditGadget*>(find(page, n))) {
      e->setNumChars(kLeagueNameChars);
      e->setReleaseFunc(editChanged);
      e->setString(n == kNameEdit ? storedName : storedTrophy);
    }
  setText(kTypeText, LeagueTypeText(CurrentLeague->GetLeagueType()));
  setText(kStartText, CurrentLeague->GetStage() == 4 ? "Pre Season Draft" : "Regular Season");

  League& l = *CurrentLeague;
  // The order is the bit order, and it must agree with kRuleOn, kRuleOff and SaveLeagueSettings.
  // Fatigue, injuries and fast sim alone give 1 + 4 + 64 = 69.
  const int rules[7] = {l.GetFatigue(), l.GetFumbles(), l.GetInjuries(), l.GetInterceptions(),
                        l.GetPenalties(), l.GetClock40(), l.GetFastSim()};
  WorkingSettings.rules = 0;
  for (int b = 0; b < 7; ++b)
    if (rules[b]) WorkingSettings.rules |= (uint8_t)(1 << b);
  WorkingSettings.quarterLength = (int8_t)l.GetQtrLength();
  WorkingSettings.noRetirement = l.GetNoRetirement();
  for (int b = 0; b < 6; ++b) showPair(kRuleOn[b], kRuleOff[b], WorkingSettings.rules & (1 << b));
  showPair(kRetireOn, kRetireOff, WorkingSettings.noRetirement != 0);

  // The same text serves as the label and picks the list's row, so the wording in value_texts and
  // in the row tables has to match, apart from case.
  const char* quarter = QuarterLengthText(WorkingSettings.quarterLength);
  const char* sim = SimulationText((WorkingSettings.rules >> kFastBit) & 1);
  setText(kQuarterText, quarter);
  fillList(kQuarterList, kQuarterRows, quarter, kListFont);
  setText(kSimText, sim);
  fillList(kSimList, kSimRows, sim, kListFont);

  page->Show(1);
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(page, 320, 240, 1);
  DrawAllRequesters(nullptr, 1);
}

void SettingsPageHandler(int16_t gadget) {
  for (int b = 0; b < 6; ++b) {
    if (gadget == kRuleOn[b] || gadget == kRuleOff[b]) {
      // The gadget clicked shows the old state, so a click on the "off" one switches the rule on.
      // Clicking 58, fumbles on, with rules at 0x3F clears bit 1 and leaves 0x3D.
      const bool set = gadget == kRuleOff[b];
      if (set)
        WorkingSettings.rules |= (uint8_t)(1 << b);
      else
        WorkingSettings.rules &= (uint8_t)~(1 << b);
      showPair(kRuleOn[b], kRuleOff[b], set);
      settingsChanged = 1;
      DrawAllRequesters(nullptr, 1);
      return;
    }
  }
  switch (gadget) {
    case kPrint:
      PrintLeagueSettings();
      break;
    case kQuarterText:
      toggleList(kQuarterList);
      break;
    case kSimText:
      toggleList(kSimList);
      break;
    case kQuarterList: {
      const int row = pickedRow(kQuarterList);
      // Keeps a missing choice, -1, from being used as an index or turned into a code. The flag
      // below is raised even if the row picked is the one already set.
      if (row < 0 || row > 2) break;
      // The rows run from longest to shortest while the codes run upward: row 0 becomes 2 and row
      // 2 becomes 0.
      WorkingSettings.quarterLength = (int8_t)(2 - row);
      settingsChanged = 1;
      setText(kQuarterText, kQuarterRows[row]);
      break;
    }
    case kSimList: {
      const int row = pickedRow(kSimList);
      if (row < 0 || row > 1) break;
      if (row == 0)
        WorkingSettings.rules |= (uint8_t)(1 << kFastBit);
      else
        WorkingSettings.rules &= (uint8_t)~(1 << kFastBit);
      settingsChanged = 1;
      setText(kSimText, kSimRows[row]);
      break;
    }
    case kRetireOn:
    case kRetireOff:
      WorkingSettings.noRetirement = gadget == kRetireOff ? 1 : 0;
      showPair(kRetireOn, kRetireOff, WorkingSettings.noRetirement != 0);
      settingsChanged = 1;
      break;
    case kToTeamPage:
      // Goes through the question if settings were changed, so the two pages do not hold unsaved
      // changes at the same time. Both outcomes draw the screen themselves, hence the return.
      goTo(ShowTeamPage);
      return;
    default:
      return;
  }
  DrawAllRequesters(nullptr, 1);
}

// Shows no team's present state: the lists start at "No change", and a choice is applied to all
// teams alike.
void ShowTeamPage() {
  page = OpenPopupRequester(kTeamControlPage);
  page->setHandleFunc(TeamPageHandler);
  BeginSeasonPage = 1;
  fillList(kControlList, kControlRows, "No change", 0);
  fillList(kArcadeList, kLevelRows, "No change", 0);
  fillList(kCallingList, kLevelRows, "No change", 0);
  for (int n : {kControlText, kArcadeText, kCallingText}) setText(n, "No change");
  teamsChanged = 0;
  page->Show(1);
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(page, 320, 240, 1);
  DrawAllRequesters(nullptr, 1);
}

void TeamPageHandler(int16_t gadget) {
  static const int kLists[3] = {kControlList, kArcadeList, kCallingList};
  static const int kTexts[3] = {kControlText, kArcadeText, kCallingText};
  switch (gadget) {
    case kBack:
      goTo(ShowSettingsPage);
      return;
    case kControlButton:
    case kArcadeButton:
    case kCallingButton:
      // Relies on the three button numbers being consecutive, in the order of kLists: button 10
      // gives index 1, the arcade list.
      toggleList(kLists[gadget - kControlButton]);
      break;
    case kControlList:
    case kArcadeList:
    case kCallingList: {
      const int i = gadget == kControlList ? 0 : gadget == kArcadeList ? 1 : 2;
      const int row = pickedRow(kLists[i]);
      if (row >= 0) setText(kTexts[i], i == 0 ? kControlRows[row] : kLevelRows[row]);
      // Worked out anew from all three lists after each pick, so setting them back to "No change"
      // lowers the flag again, unlike settingsChanged.
      const bool any = (listOf(kControlList) && listOf(kControlList)->getCurSel() != 2) ||
                       (listOf(kArcadeList) && listOf(kArcadeList)->getCurSel() != 3) ||
                       (listOf(kCallingList) && listOf(kCallingList)->getCurSel() != 3);
      teamsChanged = any ? 1 : 0;
      break;
    }
    default:
      break;
  }
  DrawAllRequesters(nullptr, 1);
}

// Here withEffect matters only when there is no question; questionHandler closes the page with the
// effect in any case.
void LeavePage(int withEffect) {
  FreeBeginSeasonEffects();
  CRequester::setPopupGadget(nullptr);
  if (BeginSeasonPage == 0) {
    // A name typed and not yet left counts as the change function sees it.
    editChanged(kNameEdit);
    editChanged(kTrophyEdit);
    if (!settingsChanged) {
      closePage(page, withEffect);
      runTarget();
      return;
    }
    askQuestion(kSettingsSaveQuestion);
  } else if (BeginSeasonPage == 1) {
    if (!teamsChanged) {
      closePage(page, withEffect);
      runTarget();
      return;
    }
    askQuestion(kTeamControlQuestion);
  } else {
    runTarget();
  }
}

void SaveLeagueSettings() {
  if (!CurrentLeague) return;
  // The schedule screens' state is dropped before the league is altered beneath it.
  FreeScheduleScreenState();
  League& l = *CurrentLeague;
  const uint8_t r = WorkingSettings.rules;
  l.SetQtrLength(WorkingSettings.quarterLength);
  l.SetFatigue(r & 1);
  l.SetFumbles((r >> 1) & 1);
  l.SetInjuries((r >> 2) & 1);
  l.SetInterceptions((r >> 3) & 1);
  l.SetPenalties((r >> 4) & 1);
  l.SetClock40((r >> 5) & 1);
  l.SetFastSim((r >> 6) & 1);
  l.SetNoRetirement((uint8_t)WorkingSettings.noRetirement);
  const std::string name = editText(kNameEdit), trophy = editText(kTrophyEdit);
  // An empty league name is passed over and the old one kept, while the other settings are still
  // saved. The trophy name below may be emptied.
  if (name != storedName && !name.empty()) {
    std::snprintf(storedName, sizeof storedName, "%.*s", kLeagueNameChars, name.c_str());
    l.SetLeagueName(storedName);
  }
  if (trophy != storedTrophy) {
    std::snprintf(storedTrophy, sizeof storedTrophy, "%.*s", kLeagueNameChars, trophy.c_str());
    l.SetTrophyName(storedTrophy);
  }
  l.Save();
}

// A list that is missing counts as "No change". Choices reach the teams in memory first, and one
// Save at the end writes them.
void ApplyTeamControl() {
  if (!CurrentLeague) return;
  const int control = listOf(kControlList) ? listOf(kControlList)->getCurSel() : 2;
  const int arcade = listOf(kArcadeList) ? listOf(kArcadeList)->getCurSel() : 3;
  const int calling = listOf(kCallingList) ? listOf(kCallingList)->getCurSel() : 3;
  GenList<Team> teams(0, 0);
  CurrentLeague->GetTeams(&teams);
  // The loop tests at its end, so start() has to succeed first; with no teams the body is skipped.
  if (teams.start() == kListOk) do {
      Team* t = teams.get();
      // Passwords and their validation stay as they are.
      if (control == 0 || control == 1) {
        t->SetControl((uint8_t)control);
        // A team given to the computer also loses its roster lock and is passed to
        // EnsureDraftProfileAndRoster. One given to a human keeps its lock as it was.
        if (control == 0) {
          t->SetRosterLocked(0);
          EnsureDraftProfileAndRoster(CurrentLeague, t);
        }
      }
      if (arcade >= 0 && arcade <= 2) t->SetArcadeMode((uint8_t)arcade);
      if (calling >= 0 && calling <= 2) t->SetPlayCallingMode((uint8_t)calling);
    } while (teams.fwd() == kListOk);
  CurrentLeague->Save();
}

// Mixes two sources: names, type and stage come from the league, the rules from the working copy.
// An unsaved rule change is therefore printed, an unsaved name is not.
void PrintLeagueSettings() {
  if (!CurrentLeague) return;
  ReportPrinter& r = settingsPrinter;
  League& l = *CurrentLeague;
  const std::string title = std::string(l.GetLeagueName()) + " Settings";
  r.SetTitle(title.c_str(), 0);
  r.AddHeading1(title.c_str());
  r.BeginTable();
  auto row = [&](const char* label, const char* value) {
    r.BeginRow();
    r.AddCell(label);
    r.AddCell(value);
    r.EndRow();
  };
  r.AddTableHeading1("League Information");
  row("League Name:  ", l.GetLeagueName());
  row("League Type:  ", LeagueTypeText(l.GetLeagueType()));
  row("Season Start:  ", l.GetStage() == 4 ? "Pre Season" : "Regular Season");
  row("Championship Trophy: ", l.GetTrophyName());
  r.AddTableHeading1("Ground Rules");
  const uint8_t bits = WorkingSettings.rules;
  auto onOff = [](bool on) { return on ? "On" : "Off"; };
  row("Fatigue:  ", onOff(bits & 1));
  // The printed order differs from the bit order: injuries, bit 2 with mask 4, come before
  // fumbles, bit 1 with mask 2.
  row("Injuries:  ", onOff(bits & 4));
  row("Fumbles:  ", onOff(bits & 2));
  row("Interceptions:  ", onOff(bits & 8));
  row("Penalties:  ", onOff(bits & 16));
  row("40 Sec. Clock:  ", onOff(bits & 32));
  row("No Retirement:  ", onOff(WorkingSettings.noRetirement != 0));
  row("Quarter Length:  ", QuarterLengthText(WorkingSettings.quarterLength));
  row("Sim Type:  ", SimulationText((bits >> kFastBit) & 1));
  r.EndTable();
  r.EndReport();
  r.Print();
  // settingsPrinter outlives this call and serves the next print too, so its cells are emptied
  // here.
  r.ClearCells();
}
