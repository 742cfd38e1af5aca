// The team data screen's frame: the screen with its tab bar, the five
// pages as header and body popups, the team header and the team list, the
// question before unsaved changes are left, the league tab popup and the
// team's password.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/display_routines.h"
#include "frontframe/help.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/team.h"
#include "screens.h"
#include "sound/waves.h"
#include "team/team_screens.h"
#include "team_data.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"
#include "ui/voz.h"

// Runs the screen on which one team is edited, one page at a time. TeamDataHandler takes the tabs
// and page buttons; for a page it closes the open one, opens the body and header popups and calls
// the page's routines through kRoutines, indexed by openPage. Actions that would lose edits first
// pass CheckUnsavedTeamData, which can hold them back until the save question is answered. The
// page, header and password parts share CurrentTeam and the popup pointers, and openPage must be
// set before the page and header functions do anything.
const TeamDataPage kTeamDataPages[kTeamDataPageCount + 1] = {
    {-1, -1, -1, -1, -1, -1, -1, -1},      {16, 808, 807, 4, 4, 68, 2, 3},     {18, 814, 811, 11, 11, 7, 2, 3},
    {19, 818, 817, 103, 103, 160, 102, -1}, {20, 804, 803, 29, 29, 37, 3, 8}, {21, 820, 819, 52, 52, 82, 2, -1},
};

int8_t RememberedBuiltInTeams;
char TeamDataPassword[kPasswordChars + 1];

namespace {

constexpr int kListFont = 6, kRecordFont = 13;
// The gadgets hidden as the screen opens and then revealed one by one.
const int16_t kRevealed[] = {5, 6, 7, 8, 9, 10, 11, 12, 15, 21, 20, 19, 18, 16, -1};
// Every team screen of the tab bar is in the program.
const int16_t kTabsNotYet[] = {-1};
// Popup 553: the league screens; those not in the program yet are shown
// disabled.
constexpr int kTabLeagueMenu = 1, kTabLeagueInfo = 2, kTabWeek = 3, kTabBeginSeason = 4, kTabReports = 5,
              kTabOffice = 6, kTabLeaders = 13;

// What the frame needs from a page. The frame never names a page's functions outside the table
// below, apart from the colour routines, so a new page needs a row here, one in kTeamDataPages and
// a button in kPageButtons, all at the same index.
struct PageRoutines {
  RequesterHandler body, header;
  void (*setUp)();
  void (*refresh)();
  void (*close)();
  bool (*changed)();
  int16_t save;  // the body's save gadget
  // The editable gadgets a team not yet validated keeps disabled.
  const int16_t* editable;
};
const int16_t kInfoEditable[] = {kInfoCity, kInfoNickname, kInfoCoach, kInfoAbbreviation, kInfoCityChoice,
                                 kInfoControl, kInfoRosterBy, kInfoJersey, kInfoPlayCalling, kInfoAction,
                                 kInfoPassword, -1};
const int16_t kPlansEditable[] = {1, 2, 3, 4, 5, 6, 7, 8, kPlansEditor, kPlansRevert, -1};
const int16_t kDraftEditable[] = {28, 29, 30, 31, 32, 33, 46, 47, 48, 49, 50, 51, 3,  4,  5,  6,  7,  8,  9,  10,
                                  11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1};
const int16_t kColoursEditable[] = {kColourRed, kColourGreen, kColourBlue, 375, 374, 373, 372, 371, kColourRevert,
                                    kColourRedField, kColourGreenField, kColourBlueField, -1};
const int16_t kProfileEditable[] = {kProfileLoad, kProfileRevert, kProfileChoosePosition, kProfileChooseCriterion1,
                                    kProfileChooseCriterion2, -1};

// Stands in for a page without a close routine, because CloseTeamDataPage calls the pointer
// without testing it.
void noClose() {}

// Row 0 is filler, since pages count from 1 and openPage 0 means none. Its pointers are null, so
// code must test openPage before it calls through this table.
const PageRoutines kRoutines[kTeamDataPageCount + 1] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr},
    {TeamInfoHandler, TeamInfoHeaderHandler, SetUpTeamInfoPage, RefreshTeamInfo, CloseTeamInfoPage, TeamInfoChanged,
     kInfoSave, kInfoEditable},
    {PlansHandler, PlansHeaderHandler, SetUpPlansPage, RefreshPlans, ClosePlansPage, PlansChanged, kPlansSave,
     kPlansEditable},
    {DraftSettingsHandler, DraftSettingsHeaderHandler, SetUpDraftSettingsPage, RefreshDraftSettings, noClose,
     DraftSettingsChanged, kDraftSave, kDraftEditable},
    {ColoursHandler, ColoursHeaderHandler, SetUpColoursPage, RefreshColours, CloseColoursPage, ColoursChanged,
     kColourSave, kColoursEditable},
    {DraftProfileHandler, DraftProfileHeaderHandler, SetUpDraftProfilePage, RefreshDraftProfile,
     CloseDraftProfilePage, DraftProfileChanged, kProfileSaveAs, kProfileEditable},
};

int openPage;
CRequester* body;
CRequester* header;
CRequester* teamList;
CRequester* leagueTabs;
CRequester* savePrompt;
CRequester* passwordPopup;
// Set by ReturnToTeamDataPlans and used up by the next TeamDataScreen, which then takes the team
// from iLastTeamId instead of keeping CurrentTeam.
bool comeBack;
CFXTimer* effects;
CBOAFile* logoArchive;
// Recomputed at each header refresh and set when a password is accepted. While it is false the
// page's editable gadgets are disabled.
bool validated = true;
// The team whose password was given: it stays open while the screen runs.
Team* validatedTeam;
bool animationPausedByTabs;

// The action held back by the save question: handler and gadget are what RunInterruptedAction
// calls again. The checked flag lets that second call pass CheckUnsavedTeamData without asking
// once more.
struct Guard {
  bool checked;
  GadgetHandler handler;
  int16_t gadget;
} guard = {false, nullptr, -1};

// The password popup: 0 closed, 1 the team's password asked, 2 a new one
// typed, 3 the new one confirmed.
int passwordStep;
char firstEntry[kPasswordChars + 1];
void (*afterPassword)();

// Null for a missing requester or a negative number, so the -1 entries of the page tables can be
// passed in as they are.
CGadget* find(CRequester* r, int n) { return r && n >= 0 ? r->findAnyGadget((int16_t)n) : nullptr; }

void setToggle(CRequester* r, int n, int on) {
  if (CGadget* g = find(r, n); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(on, 0);
}

void closeLogoArchive() {
  if (!logoArchive) return;
  logoArchive->close();
  delete logoArchive;
  logoArchive = nullptr;
}

void disableAll(CRequester* r, const int16_t* numbers) {
  for (const int16_t* n = numbers; *n != -1; ++n)
    if (CGadget* g = find(r, *n)) g->Enable(0, 0);
}

// The league tab popup's screens; a null one is not in the program yet.
void (*leagueTabScreen(int gadget))() {
  switch (gadget) {
    case kTabLeagueMenu: return LeagueMenuScreen;
    case kTabLeagueInfo: return LeagueInfoScreen;
    case kTabReports: return LeagueReportsScreen;
    case kTabBeginSeason: return BeginSeasonScreen;
    case kTabWeek: return ScheduleWeekScreen;
    case kTabOffice: return SeasonOffice;
    case kTabLeaders: return LeagueLeadersScreen;
    default: return nullptr;
  }
}

// The team whose number the settings name, else team 1.
Team* defaultTeam() {
  if (!CurrentLeague) return nullptr;
  int id = 1;
  Settings.GetInt("Overall", "DefaultTeam", 1, &id);
  Team* t = CurrentLeague->GetTeam(id);
  return t ? t : CurrentLeague->GetTeam(1);
}

}  // namespace

// ---- the screen ----------------------------------------------------------------------------

void TeamDataScreen(int page) {
  guard.handler = nullptr;
  guard.gadget = -1;
  EnsureQuickStartLeague();
  // Coming back, the team is looked up again by number in the league now open. If that number has
  // no team, the one from the settings is used, then team 1.
  if (comeBack && CurrentLeague) {
    Team* t = CurrentLeague->GetTeam(iLastTeamId);
    CurrentTeam = t ? t : defaultTeam();
    comeBack = false;
  }
  openPage = 0;
  validatedTeam = nullptr;
  // These pointers belong to the previous run of the screen. They are cleared before the new
  // screen loads so that no later test takes an old popup for an open one.
  body = header = teamList = leagueTabs = savePrompt = passwordPopup = nullptr;
  FreeEffectTimer(effects);
  closeLogoArchive();

  CRequester* r = LoadRequester(kLoadScreen, kTeamDataScreenId, nullptr, nullptr, nullptr);
  for (int n : {kTeamDataTitle, kTeamDataLinkTitle})
    if (CGadget* g = find(r, n)) g->Hide();
  for (const int16_t* n = kRevealed; *n != -1; ++n)
    if (CGadget* g = find(r, *n)) g->Hide();
  disableAll(r, kTabsNotYet);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  DrawAllRequesters(nullptr, 1);
  SlideInModeGadget(find(r, kTeamDataTitle), find(r, kTeamDataLinkTitle));
  RevealGadgets(r, kRevealed);

  effects = StartTwinkleTimer(r, anchor);
  setToggle(r, kTeamDataTab, 1);
  SetScreenHandler(TeamDataHandler);

  // The first page opens through the same handler as a click on its button. Any other number
  // leaves the screen without an open page.
  if (page >= 1 && page <= kTeamDataPageCount) {
    TeamDataHandler((int16_t)kPageButtons[page]);
    setToggle(r, kPageButtons[page], 1);
  }
}

void EnterTeamDataScreen() { TeamDataScreen(1); }

void ReturnToTeamDataPlans() {
  comeBack = true;
  TeamDataScreen(2);
}

int OpenTeamDataPageNumber() { return openPage; }
CRequester* TeamDataBody() { return body; }
CRequester* TeamDataHeader() { return header; }

void TeamDataHandler(int16_t gadget) {
  // The league tab only opens a popup over the page, so nothing is lost yet; LeagueTabsHandler
  // asks once a screen is picked there.
  if (gadget != kLeagueTab && CheckUnsavedTeamData(TeamDataHandler, gadget)) return;
  switch (gadget) {
    case kMainMenuTab:
      CloseTeamDataScreen();
      MainMenuScreen();
      return;
    case kTeamHubTab:
      CloseTeamDataScreen();
      TeamHubScreen();
      return;
    case kRosterTab:
      CloseTeamDataScreen();
      RosterScreen();
      return;
    case kTeamStatsTab:
      CloseTeamDataScreen();
      TeamStatsScreen();
      return;
    case kFrontOfficeTab:
      CloseTeamDataScreen();
      FrontOfficeScreen();
      return;
    case kTeamNewsTab:
      CloseTeamDataScreen();
      TeamNewsScreen();
      return;
    case kTrainingCampTab:
      CloseTeamDataScreen();
      TrainingCampScreen();
      return;
    case kLeagueTab:
      LeagueTabsPopup();
      break;
    case kTeamDataTab:
      // This screen's own tab stays marked.
      setToggle(GetHeadRequester(), kTeamDataTab, 1);
      break;
    default: {
      int page = 0;
      for (int p = 1; p <= kTeamDataPageCount; ++p)
        if (kPageButtons[p] == gadget) page = p;
      if (!page) return;
      // The old page goes first, while openPage still names it; its close routine and its button
      // are found through that number.
      CloseTeamDataPage(1);
      CRequester* screen = GetHeadRequester();
      for (int p = 1; p <= kTeamDataPageCount; ++p) setToggle(screen, kPageButtons[p], p == page);
      body = OpenPopupRequester(kTeamDataPages[page].body);
      body->setHandleFunc(kRoutines[page].body);
      header = OpenPopupRequester(kTeamDataPages[page].header);
      header->setHandleFunc(kRoutines[page].header);
      // Has to come before the next two calls: OpenTeamDataPage and SetUpTeamHeader both return at
      // once while openPage is 0.
      openPage = page;
      OpenTeamDataPage(gadget);
      kRoutines[page].setUp();
      break;
    }
  }
  ResetUniformAnimation();
}

// Brings in the two popups already loaded by TeamDataHandler: the body zooms out of the button's
// centre, or of point 320, 240 if the button is missing, and then the header spins in. Both are
// hidden and the screen redrawn first, so the background is prepared without them.
void OpenTeamDataPage(int button) {
  if (!openPage) return;
  const TeamDataPage& p = kTeamDataPages[openPage];
  CGadget* b = find(GetHeadRequester(), button);
  POINT c = b ? b->getWindowCenter() : POINT{320, 240};
  body->Hide();
  header->Hide();
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(body, c.x, c.y, 1);
  body->Show(1);
  DrawAllRequesters(nullptr, 1);
  RECT rect;
  header->getWindowRect(&rect);
  CFX::prepareBkgnd(2, &rect);
  // In every row of kTeamDataPages this is the same gadget as the logo. It stays hidden through
  // the spin until RefreshTeamHeader has tried to load the team's own cell and shows it.
  if (CGadget* g = find(header, p.hidden)) g->Hide();
  SpinOpenRequester(header, 2);
  header->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// With animated 0 the popups vanish without effects or a redraw, which suits leaving the whole
// screen, as the next one draws itself. Calling it with no page open does nothing.
void CloseTeamDataPage(int animated) {
  if (!openPage) return;
  const TeamDataPage& p = kTeamDataPages[openPage];
  if (teamList) teamList->Hide();
  if (animated && header) SpinCloseRequester(header, 1);
  closeLogoArchive();
  teamList = nullptr;
  if (header) header->Hide();
  if (animated && body) {
    CGadget* b = find(GetHeadRequester(), p.button);
    POINT c = b ? b->getWindowCenter() : POINT{320, 240};
    ZoomCloseRequester(body, c.x, c.y, 1);
  }
  // Runs before the body is hidden and before body, header and openPage are cleared, so the page
  // can still reach its gadgets while it closes.
  kRoutines[openPage].close();
  if (body) body->Hide();
  setToggle(GetHeadRequester(), p.button, 0);
  body = header = nullptr;
  openPage = 0;
  if (animated) DrawAllRequesters(nullptr, 1);
}

// Called before another screen is started from here. It asks nothing about unsaved changes; the
// handlers that lead here have passed CheckUnsavedTeamData by then.
void CloseTeamDataScreen() {
  CloseTeamDataPage(0);
  FreeEffectTimer(effects);
  closeLogoArchive();
  leagueTabs = savePrompt = passwordPopup = nullptr;
  passwordStep = 0;
}

// ---- the team header ---------------------------------------------------------------------

void SetUpTeamHeader() {
  if (!openPage) return;
  const TeamDataPage& p = kTeamDataPages[openPage];
  teamList = OpenPopupWithExit(kTeamListPopup, kPopupExit);
  teamList->setHandleFunc(TeamListHandler);
  teamList->setFlags(kReqFullRedraw, 1);
  teamList->Hide();
  // The archive's file name is taken from the bitmap already in the header's logo gadget. If there
  // is no bitmap or name, or the file does not open, logoArchive goes back to null and
  // RefreshTeamHeader leaves the picture as it is.
  if (!logoArchive) {
    CGadget* logo = find(header, p.logo);
    CBOABitmap* b = logo ? logo->getBitmap(0) : nullptr;
    logoArchive = new CBOAFile;
    if (!b || !b->GetFilename() || !logoArchive->open(b->GetFilename())) closeLogoArchive();
    else logoArchive->LoadCellHeaders();
  }
  DrawAllRequesters(nullptr, 1);
  if (CGadget* g = find(teamList, kTeamListGadget)) {
    g->setFont(kListFont);
    if (auto* list = dynamic_cast<CListGadget*>(g))
      list->setGetFunc([](CListGadget*, int, void* item) { return TeamCityLineText(item); });
  }
  if (CGadget* g = find(header, p.recordLines)) g->setFont(kRecordFont);
  EnsureSelectedTeam();
  RefreshTeamHeader();
  FillTeamList();
}

// Picks the first team in sort order 0 only when none is current; an existing choice is kept. A
// league without teams leaves CurrentTeam null.
void EnsureSelectedTeam() {
  if (!CurrentLeague) return;
  if (!CurrentTeam) {
    GenList<Team> list(0, 0);
    CurrentLeague->GetTeams(&list);
    CurrentLeague->SortTeams(&list, 0);
    if (list.start() == kListOk) CurrentTeam = list.get();
  }
  RememberedBuiltInTeams = CurrentLeague->GetBuiltInTeams();
}

void RefreshTeamHeader() {
  if (!openPage || !CurrentTeam || !CurrentLeague) return;
  const TeamDataPage& p = kTeamDataPages[openPage];
  std::snprintf(TeamDataPassword, sizeof TeamDataPassword, "%s", CurrentTeam->GetPassword());
  // A team without a password is open at once. Otherwise it must be the team whose password was
  // given last; only one is remembered, so giving a second team's password locks the first again.
  validated = TeamDataPassword[0] == 0 || validatedTeam == CurrentTeam;

  ShowLeagueNameFitted(header, p.leagueName);
  ShowTeamFullName(header, p.teamName);

  if (CGadget* logo = find(header, p.logo)) {
    CBOABitmap* b = logo->getBitmap(0);
    // A league whose built-in-teams value is 0 gets the generic logo for each team, whatever logo
    // number the team holds.
    int cell = CurrentLeague->GetBuiltInTeams() == 0 ? logocells::kGenericCell : LogoCellNumber(CurrentTeam->GetLogo());
    if (VOZ_CELL* c = b && logoArchive && cell >= 0 ? logoArchive->LoadCellNum(cell, 0) : nullptr) {
      b->SetCellPtr(c, 1);
      b->SetCellName(logoArchive->GetCellName(cell));
    }
    logo->Show(1);
  }
  if (p.recordLines >= 0) ShowTeamRecordLines(header, p.recordLines);

  LoadTeamColours();
  kRoutines[openPage].refresh();
  // Comes after the page's own refresh so that the disabling has the last word on fields the
  // refresh may have touched.
  if (!validated) disableAll(body, kRoutines[openPage].editable);
  ApplyUniformPalette(1);
  DrawAllRequesters(nullptr, 1);
  // A freshly shown team has no edits to lose, so the next action that leaves it is checked again.
  guard.checked = false;
}

const char* TeamCityLineText(void* team) { return team ? static_cast<Team*>(team)->GetCity() : ""; }

// Example with 30 rows and 10 visible: row 15 gives 15 - 5 + 1 = 11, row 25 gives 21 and is cut to
// 20, the last full view, and row 2 gives -2 and is raised to 0. When more rows fit than exist,
// visible is cut to count and the top is 0.
int CentredTopRow(int selected, int count, int visible) {
  if (visible > count) visible = count;
  int top = selected - visible / 2 + 1;
  if (top > count - visible) top = count - visible;
  if (top < 0) top = 0;
  return top;
}

void FillTeamList() { FillTeamListGadget(dynamic_cast<CListGadget*>(find(teamList, kTeamListGadget))); }

// The row that holds the current team is selected, not the first of its
// city: two teams may share one.
void FillTeamListGadget(CListGadget* list) { FillTeamListRows(list, CurrentLeague, CurrentTeam); }

void TeamListHandler(int16_t gadget) {
  if (gadget == kTeamListGadget) {
    if (CheckUnsavedTeamData(TeamListHandler, gadget)) return;
    ChooseListedTeam();
    if (CurrentLeague) RememberedBuiltInTeams = CurrentLeague->GetBuiltInTeams();
  } else if (gadget == kPopupExit) {
    if (teamList) teamList->Hide();
    DrawAllRequesters(nullptr, 1);
  }
}

// Reads the row from the list at the time of the call, so it also serves the re-run after the save
// question. A row without a team keeps CurrentTeam, yet the list still closes and the header is
// refreshed.
void ChooseListedTeam() {
  auto* list = dynamic_cast<CListGadget*>(find(teamList, kTeamListGadget));
  if (!list) return;
  if (auto* t = static_cast<Team*>(list->getItemData(list->getCurSel()))) CurrentTeam = t;
  teamList->Hide();
  RefreshTeamHeader();
  ResetUniformAnimation();
  CRequester::setLastGadget(list);
}

void ToggleTeamList() {
  if (!teamList) return;
  if (teamList->isVisible()) {
    teamList->Hide();
  } else {
    // Refilled at each showing, so the selection returns to the current team even if another row
    // was marked before the list was hidden.
    FillTeamList();
    teamList->Show(1);
  }
  DrawAllRequesters(nullptr, 1);
}

bool TeamListShown() { return teamList && teamList->isVisible(); }

bool TeamDataValidated() { return validated; }

// ---- the unsaved-change guard -------------------------------------------------------------

bool TeamDataPageChanged() { return openPage && kRoutines[openPage].changed(); }

// Returns 1 when the caller must stop because the question is now open; the caller's handler and
// gadget are kept for later. Returns 0 if this was already checked, no page is open or nothing
// changed. For a computer-run team only pages 1 and 3 are compared, so the other pages are left
// without a question.
int CheckUnsavedTeamData(GadgetHandler handler, int16_t gadget) {
  if (guard.checked) return 0;
  guard.checked = true;
  if (!openPage) return 0;
  if (IsComputerTeam() && openPage != 1 && openPage != 3) return 0;
  if (!TeamDataPageChanged()) return 0;
  AskSaveTeamData(handler, gadget);
  return 1;
}

bool TeamDataChecked() { return guard.checked; }

void AskSaveTeamData(GadgetHandler handler, int16_t gadget) {
  guard.handler = handler;
  guard.gadget = gadget;
  savePrompt = OpenPopupRequester(kSavePrompt);
  savePrompt->setFlags(kReqModal, 1);
  savePrompt->setHandleFunc(SaveTeamDataHandler);
  // Hidden while the background is prepared, so the popup is not part of the picture it spins in
  // over.
  savePrompt->Hide();
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(savePrompt, 1);
  savePrompt->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void CloseSavePrompt() {
  if (!savePrompt) return;
  SpinCloseRequester(savePrompt, 1);
  savePrompt->Hide();
  savePrompt = nullptr;
  DrawAllRequesters(nullptr, 1);
}

// The stored action is cleared before the call because the handler may open another page or raise
// a new question, and clearing afterwards would wipe what it had stored.
bool RunInterruptedAction() {
  GadgetHandler h = guard.handler;
  int16_t g = guard.gadget;
  guard.handler = nullptr;
  guard.gadget = -1;
  if (!h) return false;
  h(g);
  return true;
}

bool SaveTeamDataLeague() {
  if (CurrentLeague && CurrentLeague->Save()) return true;
  // With the action forgotten, a later save cannot suddenly carry out a tab or team change the
  // user asked for before the failure.
  guard.handler = nullptr;
  guard.gadget = -1;
  PlayWave(kSndRefused, 0);
  ShowHelp(1, kUnwritableFileHelp);
  return false;
}

void SaveTeamDataHandler(int16_t gadget) {
  if (gadget != kSavePromptSave && gadget != kSavePromptDrop) return;
  CloseSavePrompt();
  if (gadget == kSavePromptSave && openPage) {
    // Saves by sending the body its own save gadget, as a click would. The interrupted action is
    // not run here, since the save may first have to ask for a password or may fail.
    kRoutines[openPage].body(kRoutines[openPage].save);
    return;
  }
  RunInterruptedAction();
}

// ---- the league tab popup -----------------------------------------------------------------

void LeagueTabsPopup() {
  leagueTabs = OpenPopupWithExit(kLeagueTabsPopup, kPopupExit);
  leagueTabs->setHandleFunc(LeagueTabsHandler);
  // Page 4 holds the uniform colours. The flag records that the popup itself stopped the
  // animation, so closing it does not start one that was not running.
  animationPausedByTabs = openPage == 4 && UniformAnimationRunning();
  if (animationPausedByTabs) StopUniformAnimation();
  leagueTabs->Show(1);
  leagueTabs->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

void CloseLeagueTabs() {
  if (leagueTabs) leagueTabs->Hide();
  leagueTabs = nullptr;
  if (animationPausedByTabs) ColoursHandler(kColourStart);
  animationPausedByTabs = false;
  DrawAllRequesters(nullptr, 1);
}

// If the save question comes up, the tab popup stays open and this handler runs again with the
// same gadget. The popup's exit skips the question and has no screen, so it only closes the popup.
void LeagueTabsHandler(int16_t gadget) {
  if (gadget != kPopupExit && CheckUnsavedTeamData(LeagueTabsHandler, gadget)) return;
  void (*screen)() = leagueTabScreen(gadget);
  // Must come before CloseTeamDataScreen, which drops the popup pointer without hiding the popup
  // and closes the page whose animation may be restarted here.
  CloseLeagueTabs();
  if (!screen) return;
  CloseTeamDataScreen();
  screen();
}

// ---- the password guard ---------------------------------------------------------------------

namespace {

// One popup serves all three steps; the step decides which of the three labels shows. The field is
// emptied each time, so the confirmation never starts with the first entry in it.
void showPasswordPopup(int step) {
  passwordStep = step;
  passwordPopup = OpenPopupRequester(kPasswordPopup);
  passwordPopup->setHandleFunc(TeamPasswordHandler);
  passwordPopup->setFlags(kReqModal, 1);
  int label = step == 1 ? kPasswordAskLabel : step == 2 ? kPasswordNewLabel : kPasswordConfirmLabel;
  for (int n : {kPasswordAskLabel, kPasswordNewLabel, kPasswordConfirmLabel})
    if (CGadget* g = find(passwordPopup, n)) g->Show(n == label);
  if (auto* e = dynamic_cast<CEditGadget*>(find(passwordPopup, kPasswordField))) {
    e->setNumChars(kPasswordChars);
    e->setString("");
    e->Select(1);
  }
  passwordPopup->Show(1);
  passwordPopup->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

void closePasswordPopup() {
  if (passwordPopup) passwordPopup->Hide();
  passwordPopup = nullptr;
  passwordStep = 0;
  DrawAllRequesters(nullptr, 1);
}

std::string typedPassword() {
  char text[64] = {};
  if (CGadget* g = find(passwordPopup, kPasswordField)) g->getString(text);
  // Cuts the entry to 8 characters, the length TeamDataPassword and firstEntry can hold, so
  // comparisons use the same length.
  text[kPasswordChars] = 0;
  return text;
}

// The field emptied, with the focus kept on it.
void emptyField() {
  if (CGadget* g = find(passwordPopup, kPasswordField)) {
    g->setString("");
    g->Select(1);
  }
  DrawAllRequesters(nullptr, 1);
}

void refuse() {
  PlayWave(kSndRefused, 0);
  emptyField();
}

}  // namespace

void AskTeamPassword(void (*routine)()) {
  afterPassword = routine;
  showPasswordPopup(1);
}

// No routine follows a new password, so one left from an earlier, unfinished request is dropped.
void AskNewTeamPassword() {
  afterPassword = nullptr;
  firstEntry[0] = 0;
  showPasswordPopup(2);
}

bool TeamPasswordAsked() { return passwordStep != 0; }

void TeamPasswordHandler(int16_t gadget) {
  if (gadget == kPasswordClear) {
    emptyField();
  } else if (gadget == kPasswordOk || gadget == kPasswordField) {
    CheckTeamPasswordEntry();
  }
}

// Step 1 compares with the team's password, step 2 stores a first entry and step 3 compares with
// that entry. A refused entry keeps its step, so after a wrong confirmation only the confirmation
// is typed again. Upper and lower case count as equal.
void CheckTeamPasswordEntry() {
  std::string text = typedPassword();
  switch (passwordStep) {
    case 1: {
      const char* password = CurrentTeam ? CurrentTeam->GetPassword() : "";
      if (strcasecmp(text.c_str(), password) != 0) return refuse();
      validated = true;
      validatedTeam = CurrentTeam;
      PlayWave(kSndAccepted, 0);
      closePasswordPopup();
      // The pointer is copied and cleared, and the popup closed, before the call, because the
      // routine may itself open a password popup and set this state anew.
      void (*routine)() = afterPassword;
      afterPassword = nullptr;
      if (routine) routine();
      DrawAllRequesters(nullptr, 1);
      break;
    }
    case 2:
      // An empty text would mean no password at all, as RefreshTeamHeader treats it, so it is not
      // accepted as a new one.
      if (text.empty()) return refuse();
      std::snprintf(firstEntry, sizeof firstEntry, "%s", text.c_str());
      showPasswordPopup(3);
      break;
    case 3:
      if (strcasecmp(text.c_str(), firstEntry) != 0) return refuse();
      // Only the screen's copy changes here, not the team; a header refresh before a save would
      // overwrite it with the team's old password. The first entry's spelling is kept: "Blitz"
      // confirmed as "BLITZ" stays "Blitz".
      std::snprintf(TeamDataPassword, sizeof TeamDataPassword, "%s", firstEntry);
      validated = true;
      validatedTeam = CurrentTeam;
      PlayWave(kSndAccepted, 0);
      closePasswordPopup();
      break;
    default:
      break;
  }
}
