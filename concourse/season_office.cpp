// The season office: the full screen from which the user moves the current
// league through its year. Only the step button of the league's stage can
// be pressed, and the office presses it itself, so the panel of the current
// step is always open.
#include "season_office.h"

#include <cstdio>
#include <string>
#include <vector>

#include "frontframe/display_routines.h"
#include "frontframe/frame.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/cities.h"
#include "league/editor_handoff.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/checkpoint.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/schedule.h"
#include "league/team.h"
#include "paths.h"
#include "requesters/0833-season-office.h"
#include "requesters/0834-new-season.h"
#include "requesters/0835-injured-reserve.h"
#include "requesters/0836-college-draft.h"
#include "requesters/0837-second-draft.h"
#include "requesters/0839-training-split.h"
#include "requesters/0840-games-elsewhere.h"
#include "requesters/0841-office-league-tab.h"
#include "requesters/0842-office-team-tab.h"
#include "requesters/0845-no-results.h"
#include "requesters/0846-camp-complete.h"
#include "schedule_screens.h"
#include "screens.h"
#include "team/team_screens.h"
#include "ui/fx.h"
#include "ui/winfont.h"
#include "win.h"

// Names the panel the office has open, or had open last: 0 new season, 1 injured reserve, 2
// college draft, 3 second draft, 4 camp complete, 5 training split, 6 games played elsewhere, 7
// honours, -1 none yet. CloseOfficePanel resets it only from 6, so the other values outlive their
// panel and steer what opens on the way back.
int32_t OfficePanelState = -1;

namespace {

namespace office = req_season_office;
namespace league_tab = req_office_league_tab;
namespace team_tab = req_office_team_tab;

// Gadgets of the office screen.
constexpr int kTitle = office::kTitle, kTitleLinked = office::kTitleLinked, kLeagueName = office::kLeagueName,
              kNewSeason = office::kNewSeason, kCollegeDraft = office::kCollegeDraft,
              kSecondDraft = office::kSecondDraft, kTrainingCamp = office::kTrainingCamp,
              kWeekFiles = office::kWeekFiles, kHonours = office::kHonours, kTeamTab = office::kTeamTab,
              kToMainMenu = office::kToMainMenu, kLeagueTab = office::kLeagueTab;
// SeasonOffice hides these one by one up to the closing -1 and then hands the list to
// RevealGadgets, so the -1 must stay last.
const int16_t kReveal[] = {kNewSeason, kCollegeDraft, kSecondDraft, kTrainingCamp, kWeekFiles, kHonours,
                           kLeagueTab, kTeamTab, kToMainMenu, -1};
constexpr int kNameFont = 3;
// Panel gadgets. The injured-reserve and training panels share the
// double click on their team list.
constexpr int kBeginSeason = req_new_season::kBeginSeason, kTeamList = req_injured_reserve::kTeamList,
              kBringBack = req_injured_reserve::kBringBack, kGiveSplit = req_training_split::kGiveSplit,
              kFinishCamp = req_camp_complete::kFinishCamp, kCollectResults = req_games_elsewhere::kCollectResults,
              kWriteFiles = req_games_elsewhere::kWriteFiles, kNoResultsClose = req_no_results::kClose;
static_assert(req_training_split::kTeamList == kTeamList);
constexpr int kCollegeStart = req_college_draft::kStart, kCollegeContinue = req_college_draft::kContinue,
              kSecondStart = req_second_draft::kStart, kSecondContinue = req_second_draft::kContinue;
constexpr int kTabExit = league_tab::kBack;
// openTab passes this one number as the exit gadget of both tab popups.
static_assert(team_tab::kBack == kTabExit);
// The screens behind these are not in the program yet: shown disabled.
const int16_t kTeamTabNotYet[] = {-1};

// Null when no panel is open. Closing a panel hides the requester and drops this pointer; nothing
// here deletes it.
CRequester* panel;
CRequester* tabPopup;
// Owned here and freed through deleteTeamList. In states 1 and 5 it holds the human-run teams the
// step still waits for; null makes ShowReplacementList build it afresh.
GenList<Team>* teamList;
CFXTimer* effectsTimer;
// The step a run of seasons takes next waits for the message loop, so that
// each panel is drawn and no step runs inside the one before it.
uintptr_t runStepTimer;
constexpr UINT kRunStepMs = 100;

// A null requester gives null, so callers can look up a gadget on a panel that is already closed
// and need one test for both cases.
CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

void disable(CRequester* r, const int16_t* numbers) {
  for (const int16_t* n = numbers; n && *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
}

void setOn(CGadget* g, bool on) {
  if (g) g->setFlags(kGadToggledOn, on ? 1 : 0);
}

// The pointer must go back to null, because ShowReplacementList and fillTeamList take any other
// value for a live list.
void deleteTeamList() {
  delete teamList;
  teamList = nullptr;
}

// The caller closes the old panel first: CloseOfficePanel picks what to free by OfficePanelState,
// which is overwritten here with the new panel's number.
CRequester* openPanel(int number, RequesterHandler handler, int state) {
  CRequester* p = OpenPopupRequester(number);
  p->setHandleFunc(handler);
  SpinOpenOfficePanel(p);
  OfficePanelState = state;
  return panel;
}

void showOnly(CRequester* r, int shown, int hidden) {
  if (CGadget* g = find(r, shown)) g->Show(1);
  if (CGadget* g = find(r, hidden)) g->Hide();
}

// The human-run teams of a list; the rest are unlinked.
void keepHumanRun(GenList<Team>* list) {
  if (list->start() != kListOk) return;
  while (list->size() > 0) {
    if (!list->get()->GetRosterLocked()) {
      // Position and size are taken before the unlinking to tell whether the last team went: at
      // position 3 of 3 the loop ends, while at 2 of 3 it goes round again without fwd, relying on
      // linkout to leave the following team current.
      int16_t pos = list->curPos(), before = list->size();
      list->linkout();
      if (pos == before) break;
      continue;
    }
    if (list->fwd() != kListOk) break;
  }
}

const char* teamRowText(CListGadget*, int, void* item) { return item ? static_cast<Team*>(item)->GetCity() : ""; }

// A double click on a team of the injured-reserve panel opens its roster
// screen, on a team of the training panel its training camp.
void teamDoubleClick(int, int, int, unsigned) {
  auto* list = dynamic_cast<CListGadget*>(find(panel, kTeamList));
  // The team is fetched before LeaveSeasonOffice, which drops the panel and frees the team list.
  Team* t = list ? static_cast<Team*>(list->getItemData(list->getCurSel())) : nullptr;
  if (!t || (OfficePanelState != 5 && OfficePanelState != 1)) return;
  CurrentTeam = t;
  LeaveSeasonOffice();
  // The state can still be read after the office is left, since CloseOfficePanel keeps 1 and 5. On
  // the return to the office, state 1 also brings the injured-reserve list back.
  if (OfficePanelState == 1) RosterScreen();
  else TrainingCampScreen();
}

void fillTeamList(CRequester* r) {
  CGadget* g = find(r, kTeamList);
  if (!g || !g->isList() || !teamList) return;
  auto* list = static_cast<CListGadget*>(g);
  list->Reset();
  list->setGetFunc(teamRowText);
  list->setDblClickFunc(teamDoubleClick);
  // Sorted before the rows are added, because they go into the gadget in the list's own order.
  CurrentLeague->SortTeams(teamList, 0);
  if (teamList->start() == kListOk) do
      list->Add(teamList->get());
    while (teamList->fwd() == kListOk);
  list->setRedraw();
}

// ---- panel handlers ----------------------------------------------------------------

void newSeasonHandler(int16_t gadget) {
  if (gadget != kBeginSeason) return;
  // The list is always built anew, so it reflects the rosters at the moment of the press. With no
  // human-run team left on it the season begins at once; otherwise the injured-reserve panel comes
  // first.
  deleteTeamList();
  teamList = new GenList<Team>(30, 0);
  CurrentLeague->GetTeamsNeedingReplacements(teamList);
  keepHumanRun(teamList);
  if (teamList->size() == 0) {
    deleteTeamList();
    BeginNewSeasonStep();
    return;
  }
  // Closing in state 0 does not free the team list, so ShowReplacementList finds the one just
  // built.
  CloseOfficePanel(1);
  ShowReplacementList();
}

void replacementHandler(int16_t gadget) {
  if (gadget != kBringBack) return;
  // The players come back before the stage runs, and while the list still exists:
  // BeginNewSeasonStep closes the panel, which frees it in state 1.
  ReturnInjuredReserve();
  BeginNewSeasonStep();
}

void draftHandler(int16_t gadget) {
  CGadget* g = find(panel, gadget);
  const bool draftButton = gadget == kCollegeStart || gadget == kCollegeContinue || gadget == kSecondStart ||
                           gadget == kSecondContinue;
  // A draft panel carries both a start and a continue button with one of them hidden; a press that
  // names the hidden one is ignored.
  if (!draftButton || !g || g->isHidden()) return;
  LeaveSeasonOffice();
  DraftRoom();
}

void finishTheCamp() {
  CRequester* notice = OpenPopupRequester(kCampNotice);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(notice, 1);
  notice->Show(1);
  DrawAllRequesters(nullptr, 1);
  // This also refreshes the stage buttons and opens the next step's panel, all while the notice is
  // still showing.
  FinishTrainingCamp();
  notice->Hide();
  DrawAllRequesters(nullptr, 1);
}

void campHandler(int16_t gadget) {
  if (gadget != kFinishCamp) return;
  CloseOfficePanel(1);
  finishTheCamp();
}

void trainingHandler(int16_t gadget) {
  if (gadget == kGiveSplit) ApplyDefaultTraining();
}

void trainingCampStep() {
  // Built again on each visit, so a team whose training was finished on its own screen drops off.
  // An empty list stays allocated in state 4 until CloseOfficePanel frees it.
  deleteTeamList();
  teamList = new GenList<Team>(30, 0);
  CurrentLeague->GetTeamsWithTrainingLeft(teamList);
  keepHumanRun(teamList);
  if (teamList->size() == 0)
    openPanel(kCampPanel, campHandler, 4);
  else
    ShowTrainingList();
}

void noResultsHandler(int16_t gadget) {
  CRequester* notice = GetHeadRequester()->findRequester(kNoResultsNotice);
  if (gadget != kNoResultsClose || !notice) return;
  if (CGadget* g = find(panel, kCollectResults)) {
    // The notice shrinks back into the button it grew from in CollectWeekResults.
    POINT c = g->getWindowCenter();
    ZoomCloseRequester(notice, c.x, c.y, 1);
  }
  notice->Hide();
  DrawAllRequesters(nullptr, 1);
}

// ---- tab popups ---------------------------------------------------------------------

void closeTab() {
  if (tabPopup) tabPopup->Hide();
  tabPopup = nullptr;
  DrawAllRequesters(nullptr, 1);
}

void leagueTabHandler(int16_t gadget) {
  // The popup closes whatever was pressed. A gadget that names no screen then returns with the
  // office still open.
  closeTab();
  void (*screen)() = nullptr;
  switch (gadget) {
    case league_tab::kLeagueMenu: screen = LeagueMenuScreen; break;
    case league_tab::kInformation: screen = LeagueInfoScreen; break;
    case league_tab::kThisWeek: screen = ScheduleWeekScreen; break;
    case league_tab::kBeginSeason: screen = BeginSeasonScreen; break;
    case league_tab::kReports: screen = LeagueReportsScreen; break;
    case league_tab::kLeaders: screen = LeagueLeadersScreen; break;
    default: return;
  }
  LeaveSeasonOffice();
  EnsureQuickStartLeague();
  screen();
}

void teamTabHandler(int16_t gadget) {
  // The popup's screen gadgets must be numbered in a row: kTeamData gives role 1, the next number
  // role 2, and so on. Where TeamScreenOfRole gives null, the office stays open.
  closeTab();
  MakeDefaultTeamCurrent();
  // The team screens in their popup order, from Team Data on.
  if (void (*screen)() = TeamScreenOfRole(gadget - team_tab::kTeamData + 1)) {
    LeaveSeasonOffice();
    screen();
  }
}

void openTab(int number, RequesterHandler handler, const int16_t* notYet) {
  tabPopup = OpenPopupWithExit(number, kTabExit);
  tabPopup->setHandleFunc(handler);
  // The league tab passes null here, which disables nothing.
  disable(tabPopup, notYet);
  tabPopup->Show(1);
  DrawAllRequesters(nullptr, 1);
}

// A draft panel offers to start its draft, or to go on with one left after
// its first pick (the stage given).
void openDraftPanel(int number, int start, int resume, int resumeStage, int state) {
  // For the college draft resumeStage is 2, so stage 2 shows Continue and stage 0 shows Start. The
  // buttons are set on the popup before openPanel asks for the same number again, which relies on
  // both calls giving the same requester.
  bool goOn = CurrentLeague->GetStage() == resumeStage;
  CRequester* p = OpenPopupRequester(number);
  showOnly(p, goOn ? resume : start, goOn ? start : resume);
  openPanel(number, draftHandler, state);
}

// The open panel's action, as a run of seasons presses it.
void takeRunStep(HWND, UINT, uintptr_t, DWORD) {
  // SetTimer repeats until killed, so the timer is stopped before anything else. Clearing the id
  // lets the RefreshStageButtons call at the end of this step set the next one.
  KillTimer(nullptr, runStepTimer);
  runStepTimer = 0;
  CRequester* head = GetHeadRequester();
  // The user may have left the office or closed the panel in the 100 ms since the timer was set;
  // the step is then dropped, and the next refresh of the office sets a new timer.
  if (!SeasonRunOn() || !CurrentLeague || !panel || !head || head->getId() != kSeasonOfficeScreen) return;
  auto shown = [](int n) {
    CGadget* g = find(panel, n);
    return g && !g->isHidden();
  };
  switch (OfficePanelState) {
    case 0:
      newSeasonHandler(kBeginSeason);
      break;
    case 1:
      replacementHandler(kBringBack);
      break;
    case 2:
      // The visible button decides between starting and resuming, because draftHandler ignores the
      // hidden one.
      draftHandler(shown(kCollegeContinue) ? kCollegeContinue : kCollegeStart);
      break;
    case 3:
      draftHandler(shown(kSecondContinue) ? kSecondContinue : kSecondStart);
      break;
    case 4:
      campHandler(kFinishCamp);
      break;
    case 5:
      trainingHandler(kGiveSplit);
      break;
    case 7:
      // A league that is not a career league has no next season: the run
      // ends on its honours.
      if (CurrentLeague->GetStage() >= 13) {
        // With the count at 0 SeasonRunOn turns false and no further step is timed.
        GlueApp.SetNumSeasons(0);
        break;
      }
      LeaveSeasonOffice();
      ScheduleWeekScreen();
      WeekScreenHandler(kRestUnattended);
      break;
    default:
      break;
  }
}

}  // namespace

// A negative count also reads as on, until CountOffRunSeason sets it to 0.
bool SeasonRunOn() { return GlueApp.GetNumSeasons() != 0; }

void CountOffRunSeason() {
  const int left = GlueApp.GetNumSeasons();
  // A count past 127 reads as negative: such a run ends with this season.
  GlueApp.SetNumSeasons((int16_t)(left > 0 ? left - 1 : 0));
  FreeScheduleScreenState();
  // With seasons left, opening the office sets the timer for the next step: a count of 3 becomes 2
  // and the run goes on, while 1 becomes 0 and the office waits for the user.
  SeasonOffice();
}

// ---- the screen -----------------------------------------------------------------------

int StageButton(int stage, int leagueType) {
  // Tested first, since a stage of 13 or more would otherwise fall through to the honours, as it
  // does for other league types. Below that, 0 to 2 give the college draft, 3 to 5 the second
  // draft, 6 and 7 the camp and 8 to 12 the honours.
  if (stage >= 13 && leagueType == 0) return kNewSeason;
  if (stage <= 2) return kCollegeDraft;
  if (stage <= 5) return kSecondDraft;
  if (stage <= 7) return kTrainingCamp;
  return kHonours;
}

CRequester* OfficePanel() { return panel; }

// Every panel opens the same way: turned open about its vertical axis.
void SpinOpenOfficePanel(CRequester* p) {
  // Only the pointer is set here; OfficePanelState is left to the caller, and CloseOfficePanel
  // needs it to match.
  panel = p;
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(panel, 1);
  panel->Show(1);
  DrawAllRequesters(nullptr, 1);
}
GenList<Team>* OfficeTeamList() { return teamList; }

void SeasonOffice() {
  FreeLeagueMenuEffects();
  // Dropped without hiding, because a whole new screen is loaded below. OfficePanelState is
  // deliberately left alone: RefreshStageButtons reads it to choose the panel.
  panel = nullptr;
  tabPopup = nullptr;
  CRequester* r = LoadRequester(kLoadScreen, kSeasonOfficeScreen, nullptr, nullptr, nullptr);
  SetScreenHandler(SeasonOfficeHandler);
  for (int n : {kTitle, kTitleLinked})
    if (CGadget* g = find(r, n)) g->Hide();
  for (const int16_t* n = kReveal; *n != -1; ++n)
    if (CGadget* g = find(r, *n)) g->Hide();
  if (CGadget* g = find(r, kLeagueName)) {
    g->setFont(kNameFont);
    g->setString(CurrentLeague ? CurrentLeague->GetLeagueName() : "");
    FitGadgetTextFont(g);
  }
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  SlideInModeGadget(find(r, kTitle), find(r, kTitleLinked));
  RevealGadgets(r, kReveal);
  CFX::prepareBkgnd(1, nullptr);
  // Comes last, when the buttons are in place, because it presses one of them and opens its panel.
  RefreshStageButtons();
}

void RefreshStageButtons() {
  CRequester* r = GetHeadRequester();
  // Stages can also finish while another screen is at the head, and then there are no buttons to
  // set.
  if (!CurrentLeague || !r || r->getId() != kSeasonOfficeScreen) return;
  int stage = CurrentLeague->GetStage();
  char line[40];
  std::snprintf(line, sizeof line, "Current stage: %d\n\r", stage);
  OutputDebugStringA(line);
  int button = StageButton(stage, CurrentLeague->GetLeagueType());
  for (int n : {kNewSeason, kCollegeDraft, kSecondDraft, kTrainingCamp}) {
    CGadget* g = find(r, n);
    if (!g) continue;
    // The step buttons follow the stage alone. At the honours stages none of the four matches, so
    // all are disabled.
    g->Enable(n == button ? 1 : 0, 0);
    setOn(g, n == button);
  }
  int press = button;
  // State 6 brings the games-elsewhere panel back after results were collected, in place of the
  // stage's own panel.
  if (OfficePanelState == 6) press = kWeekFiles;
  setOn(find(r, kWeekFiles), press == kWeekFiles);
  setOn(find(r, kHonours), press == kHonours);
  DrawAllRequesters(nullptr, 1);
  // Goes through the same handler as a click, so the old panel is closed and the new one opened in
  // one place.
  SeasonOfficeHandler((int16_t)press);
  // The handler above can come back into this function, for instance when no team needs
  // replacements; the test for a pending timer keeps a run to one step at a time.
  if (SeasonRunOn() && !runStepTimer) runStepTimer = SetTimer(nullptr, 0, kRunStepMs, takeRunStep);
}

void SeasonOfficeHandler(int16_t gadget) {
  switch (gadget) {
    case kNewSeason:
      // State 1 means the user was already past the new-season panel, perhaps on a team's roster
      // screen. Closing frees the old list, so ShowReplacementList asks the league again and
      // leaves out teams that are done.
      if (OfficePanelState == 1) {
        CloseOfficePanel(1);
        ShowReplacementList();
      } else {
        CloseOfficePanel(1);
        openPanel(kNewSeasonPanel, newSeasonHandler, 0);
      }
      break;
    case kCollegeDraft:
      CloseOfficePanel(1);
      openDraftPanel(kCollegeDraftPanel, kCollegeStart, kCollegeContinue, 2, 2);
      break;
    case kSecondDraft:
      CloseOfficePanel(1);
      openDraftPanel(kSecondDraftPanel, kSecondStart, kSecondContinue, 5, 3);
      break;
    case kTrainingCamp:
      // Must come before trainingCampStep: closing in state 5 frees the team list, which that
      // function then fills again.
      CloseOfficePanel(1);
      trainingCampStep();
      break;
    case kWeekFiles:
      CloseOfficePanel(1);
      OpenWeekFilesPanel();
      break;
    case kHonours:
      CloseOfficePanel(1);
      OpenHonoursPanel();
      break;
    case kTeamTab:
      openTab(kOfficeTeamTab, teamTabHandler, kTeamTabNotYet);
      break;
    case kToMainMenu:
      LeaveSeasonOffice();
      MainMenuScreen();
      break;
    case kLeagueTab:
      openTab(kOfficeLeagueTab, leagueTabHandler, nullptr);
      break;
    default:
      break;
  }
}

void CloseOfficePanel(int withEffect) {
  // Runs even when no panel is open, since the lists belong to the state and can outlast the panel
  // pointer.
  switch (OfficePanelState) {
    case 1:
    case 4:
    case 5:
      deleteTeamList();
      break;
    case 6:
      // Forgotten on closing, so that the next refresh presses the stage's own button and not the
      // week files again.
      OfficePanelState = -1;
      break;
    case 7:
      FreeHonoursLines();
      if (CurrentLeague) CurrentLeague->FreeChampions();
      break;
    default:
      break;
  }
  if (!panel) return;
  // Callers about to load another screen pass 0, which skips both the effect and the redraw.
  if (withEffect == 1) SpinCloseRequester(panel, 1);
  panel->Hide();
  panel = nullptr;
  if (withEffect == 1) DrawAllRequesters(nullptr, 1);
}

void LeaveSeasonOffice() {
  // Call this before opening another screen, and take what is needed from the panel or the team
  // list first.
  CloseOfficePanel(0);
  if (effectsTimer) {
    effectsTimer->Stop();
    delete effectsTimer;
    effectsTimer = nullptr;
  }
  tabPopup = nullptr;
}

void BeginNewSeasonStep() {
  cursorWait(-1, -1);
  // The stage moves on before the refresh, which reads it to choose the next panel.
  CurrentLeague->DoStage(0);
  cursorPoint(-1, -1);
  CloseOfficePanel(1);
  RefreshStageButtons();
}

void FinishTrainingCamp() {
  cursorWait(-1, -1);
  // Each stage runs whatever the one before it returned: the buttons follow
  // the stage the league is left at.
  CurrentLeague->DoStage(7);
  CurrentLeague->DoStage(8);
  CurrentLeague->DoStage(9);
  cursorPoint(-1, -1);
  FreeScheduleScreenState();
  // Often a second close, as campHandler and ApplyDefaultTraining close the panel beforehand; with
  // panel null it does no more than the clean-up for the state.
  CloseOfficePanel(1);
  RefreshStageButtons();
}

// ---- injured reserve and the training split -------------------------------------------

void ShowReplacementList() {
  // newSeasonHandler hands its list over in teamList. On a return to the office there is none, so
  // it is built here, and if no team is left on it the season begins without showing the panel.
  if (!teamList) {
    teamList = new GenList<Team>(30, 0);
    CurrentLeague->GetTeamsNeedingReplacements(teamList);
    keepHumanRun(teamList);
    if (teamList->size() == 0) {
      BeginNewSeasonStep();
      return;
    }
  }
  panel = OpenPopupRequester(kReplacementPanel);
  panel->setHandleFunc(replacementHandler);
  OfficePanelState = 1;
  fillTeamList(panel);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(panel, 1);
  panel->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void ReturnInjuredReserve() {
  // The loop below reads a team before it moves on, so an empty list has to be turned away here.
  if (!teamList || teamList->start() != kListOk) return;
  do {
    Team* team = teamList->get();
    if (Roster* roster = CurrentLeague->LoadRoster(team)) roster->BringBackInjuredReserve(team->GetCity());
  } while (teamList->fwd() == kListOk);
}

void ShowTrainingList() {
  // Expects teamList filled by trainingCampStep. Closing a panel in state 1, 4 or 5 between the
  // two would free it.
  panel = OpenPopupRequester(kTrainingPanel);
  panel->setHandleFunc(trainingHandler);
  OfficePanelState = 5;
  fillTeamList(panel);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(panel, 1);
  panel->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void ApplyDefaultTraining() {
  // The working folder's path, however long it is.
  std::string folder(GetCurrentDirectoryA(0, nullptr) + 1, '\0');
  // The first call gives the length with its closing null, the second the length without it, so
  // the resize trims the spare bytes. For a path of 5 characters that is 6, a buffer of 7, and
  // then 5.
  folder.resize(GetCurrentDirectoryA((DWORD)folder.size(), folder.data()));
  std::string path = folder + "\\" + kTrainingFile;
  TrainingSplit split = ReadTrainingSplit(path.c_str());
  // A split that could not be read whole is given to nobody: the panel
  // stays for the file to be mended.
  if (!split.Complete()) {
    MyMessageBox(hwndApp, split.Fault(kTrainingFile).c_str(), kTrainingFileTitle, MB_ICONSTOP);
    return;
  }
  for (int r = 0; r < kTrainingRows; ++r)
    if (split.RowSum(r) != 100) MyMessageBox(hwndApp, kTrainingBadText, kTrainingBadTitle, MB_ICONSTOP);
  {
    // Every team's split is one save of the league.
    LeagueCheckpoint checkpoint(*CurrentLeague);
    if (teamList && teamList->start() == kListOk) do {
        Team* team = teamList->get();
        for (int r = 0; r < kTrainingRows; ++r) team->SetTrainingRow(r, reinterpret_cast<uint8_t*>(split.rows[r]));
        CurrentLeague->Save();
      } while (teamList->fwd() == kListOk);
  }
  // Only now may the panel close, because in state 5 this frees the team list the loop above
  // walks.
  CloseOfficePanel(1);
  finishTheCamp();
}

// ---- the week's games played elsewhere ------------------------------------------------

void OpenWeekFilesPanel() { openPanel(kWeekFilesPanel, WeekFilesHandler, 6); }

void WeekFilesHandler(int16_t gadget) {
  if (gadget != kCollectResults && gadget != kWriteFiles) return;
  cursorWait(-1, -1);
  if (gadget == kWriteFiles)
    WriteWeekGameFiles();
  else
    CollectWeekResults();
  cursorPoint(-1, -1);
}

void WriteWeekGameFiles() {
  CRequester* notice = OpenPopupWithFlag8(kWritingNotice);
  // The middle of a 640 by 480 screen, used when the button cannot be found. The same point serves
  // the closing effect.
  POINT c{320, 240};
  if (CGadget* g = find(panel, kWriteFiles)) c = g->getWindowCenter();
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(notice, c.x, c.y, 1);
  notice->Show(1);
  DrawAllRequesters(nullptr, 1);

  Schedule* schedule = CurrentLeague->GetSchedule();
  int32_t mode = RemoteSettings.mode;
  // Held at 1 while the files are written and put back at the end; a new early return in between
  // would have to restore it too.
  RemoteSettings.mode = 1;
  if (schedule) {
    int week = schedule->GetInfo(2, 0);
    int count = week >= 0 ? schedule->GetInfo(1, week) : 0;
    // Looked up before the loop, whose GetSuspendedFolder test leaves out games that were paused
    // part-way.
    CurrentGame->FindSuspendedLeagueGames(CurrentLeague);
    for (uint8_t g = 0; g < count; ++g) {
      // Flag 1 is set while a game is still to be played, so finished games get no file.
      if (!schedule->SelectGame(week, g) || schedule->GetGameFlag(1) == 0) continue;
      if (CurrentGame->GetSuspendedFolder(week, g) >= 0) continue;
      Team* home = schedule->GetGameTeam(0);
      Team* road = schedule->GetGameTeam(1);
      if (!home || !road) continue;
      schedule->SelectGame(week, g);
      SetWeekGameType();
      CurrentGame->SetWeek((int8_t)week);
      CurrentGame->SetGameNumber((int8_t)g);
      CurrentGame->SetLeague(0, CurrentLeague);
      CurrentGame->SetTeam(0, home);
      CurrentGame->SetLeague(1, CurrentLeague);
      CurrentGame->SetTeam(1, road);
      // The stadium and the city name come from the home team's city.
      CityRecord city(home->GetCityNumber());
      CurrentGame->SetStadiumType((int16_t)city.GetStadiumType());
      CurrentGame->SetStadiumValue(city.GetStadiumValue());
      CurrentGame->SetStadiumName(city.GetStadiumName());
      CurrentGame->SetCityName(city.GetName());
      // Written last, once CurrentGame describes this game in full; the next round overwrites the
      // same object.
      CurrentGame->WriteGameIn(1);
    }
  }
  CurrentLeague->SaveWhole();
  RemoteSettings.mode = mode;

  ZoomCloseRequester(notice, c.x, c.y, 1);
  notice->Hide();
  DrawAllRequesters(nullptr, 1);
}

void SetWeekGameType() {
  Schedule* schedule = CurrentLeague->GetSchedule();
  if (!schedule) return;
  int week = schedule->GetInfo(2, 0);
  // Weeks count from 0. With 16 regular weeks of 20 in all, week 15 is still regular, 16 to 19 are
  // playoffs, and 19, the last, also gets the SetArcade call below.
  int type = week < schedule->GetInfo(3, 0) ? kRegularSeasonGame : kPlayoffGame;
  if (week == schedule->GetInfo(0, 0) - 1) GlueApp.SetArcade(5);
  CurrentGame->SetLeagueGameType(type);
}

void CollectWeekResults() {
  // Kept so that both ways out, with and without results, can restore it.
  int32_t mode = RemoteSettings.mode;
  RemoteSettings.mode = 1;
  if (!MergeRemoteResults()) {
    if (CGadget* g = find(panel, kCollectResults)) {
      // Cleared before the redraw so that the button is not drawn pressed beneath the notice.
      g->setFlags(kGadSelected, 0);
      DrawAllRequesters(nullptr, 1);
      POINT c = g->getWindowCenter();
      CRequester* notice = OpenPopupWithFlag8(kNoResultsNotice);
      notice->setHandleFunc(noResultsHandler);
      CFX::prepareBkgnd(1, nullptr);
      ZoomOpenRequester(notice, c.x, c.y, 1);
      notice->Show(1);
      DrawAllRequesters(nullptr, 1);
    }
    RemoteSettings.mode = mode;
    return;
  }
  // CloseOfficePanel is not called, so the state stays at 6 here, and SeasonOffice below opens the
  // games-elsewhere panel again.
  panel = nullptr;
  tabPopup = nullptr;
  // Results the intake refused keep their files for another try.
  if (TakeInPlayedGames(1) >= 0) DeleteRemoteFiles();
  RemoteSettings.mode = mode;
  SeasonOffice();
}

void MakeDefaultTeamCurrent() {
  if (!CurrentLeague) return;
  int id = 1;
  // The id is preset to 1 and 1 is also passed as the default, so a missing setting selects team
  // 1.
  Settings.GetInt("Overall", "DefaultTeam", 1, &id);
  CurrentTeam = CurrentLeague->GetTeam(id);
  // Covers a stored id that this league has no team for.
  if (!CurrentTeam) CurrentTeam = CurrentLeague->GetTeam(1);
}
