// The team hub: the screen, its panel and team list, the plan and profile
// slots with their choosers, the save question before unsaved slots are
// left, the league and season jump popup and the trip to the play editor.
#include "team_hub.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "frontframe/display_routines.h"
#include "frontframe/frame.h"
#include "frontframe/plan_chooser.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/gameplan.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "league/team_data.h"
#include "pregame.h"
#include "screens.h"
#include "sound/waves.h"
#include "team_screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

// Runs the hub on working copies: names and folders hold the choices for the slots, and the team's
// own GamePlan records change only when saveWorkingSet writes them back. TeamHubScreen builds the
// screen and popups and fills the copies; presses then arrive at the handlers at the end. A press
// that would leave goes through CheckUnsavedPlanProfiles, which parks handler and gadget in
// pending and asks; saving runs that handler again. CloseTeamHub comes before the next screen is
// entered.
const int kHubTeamSlot[kHubSlotCount] = {0, 4, 1, 5, 2, 6, 3, 7};
// Both tables are indexed by hub slot: 0 to 3 are offence, 4 to 7 defence, even slots the first
// half, and in each four the two profiles come before the two plans. Slot 5, the defence profile
// of the second half, is plan 6 of the team and gadget 3.
const int kHubSlotGadget[kHubSlotCount] = {5, 7, 6, 8, 1, 3, 2, 4};

namespace {

// Gadgets of 554: the title art, the tabs.
constexpr int kTitle = 2, kLinkTitle = 3, kToDraft = 4, kToRoster = 5, kToStats = 6, kToNews = 7, kOwnTab = 8,
              kToOffice = 9, kToCamp = 10, kToLeague = 11, kToMenu = 13;
const int16_t kTabs[] = {kToDraft, kToRoster, kToStats, kToNews, kOwnTab, kToOffice, kToCamp, kToLeague,
                         kToMenu, -1};
// The team screens of these tabs are not in the program yet.
const int16_t kTabsNotYet[] = {-1};
// Popup 826 and 828.
constexpr uint16_t kPanelLeagueName = 1, kPanelTeamName = 2, kPanelRecord = 3, kPanelLogo = 7;
constexpr uint16_t kListGadget = 1, kListSlider = 2;
// Popup 827: the gadgets a human team may use, in the order they are set.
const int16_t kHumanGadgets[] = {5, 6, 7, 8, 1, 2, 3, 4, kHubEditor, kHubReload, kHubSave, -1};
constexpr int kSlotFont = 0;
// Popup 848.
constexpr int kSaveAnswer = 4;
constexpr int kSndSaved = 32;
// The chooser's gadgets on 829 (list, folder, up, drives, select, delete,
// cancel) and its delete question.
const DeleteConfirmLayout kDeleteAsk = {kHubDeleteAsk, 20, 22, 21};

// The press held back by the save question. Only TeamHubScreen clears it, so the question comes up
// at most once per opening of the hub.
struct Pending {
  uint16_t gadget = kNoPendingGadget;
  HubHandler handler = nullptr;
} pending;

std::string names[kHubSlotCount];
std::string folders[kHubSlotCount];
TeamPanel panel;
CFXTimer* effects;
CRequester* plans;
CRequester* jump;
CRequester* question;
FileChooserSetup chooser;

CGadget* find(CRequester* r, int n) { return r ? r->findAnyGadget((int16_t)n) : nullptr; }

void show(CRequester* r, int n, bool on) {
  if (CGadget* g = find(r, n)) g->Show(on ? 1 : 0);
}

void disable(CRequester* r, const int16_t* numbers) {
  for (const int16_t* n = numbers; *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
}

int slotOfGadget(int gadget) {
  for (int s = 0; s < kHubSlotCount; ++s)
    if (kHubSlotGadget[s] == gadget) return s;
  return -1;
}

bool isProfileSlot(int slot) { return slot == 0 || slot == 1 || slot == 4 || slot == 5; }

void setSlotText(int gadget, const char* text) {
  if (CGadget* g = find(plans, gadget)) {
    g->setFont(kSlotFont);
    g->setString(text);
    g->setRedraw();
  }
}

// Each profile with the plan under it: offence first half, second half,
// defence first half, second half.
void refreshPlans() {
  for (int profile : {0, 1, 4, 5}) {
    // A plan sits two slots after the profile of the same side and half. When the profile carries
    // its own plan only the text shown changes; names[plan] keeps its value and is still what gets
    // saved.
    int plan = profile + 2;
    setSlotText(kHubSlotGadget[profile], names[profile].c_str());
    bool inProfile = ProfileCarriesPlan(folders[profile].c_str(), names[profile].c_str());
    setSlotText(kHubSlotGadget[plan], inProfile ? kInProfileText : names[plan].c_str());
  }
}

void loadWorkingSet() {
  Team* t = CurrentTeam;
  if (!t) return;
  for (int s = 0; s < kHubSlotCount; ++s) {
    GamePlan& p = t->GetPlans()[kHubTeamSlot[s]];
    names[s] = p.GetName();
    folders[s] = p.GetPath();
  }
  refreshPlans();
  EnableForHumanTeam(plans, kHumanGadgets);
  // Comes after EnableForHumanTeam, whose list includes kHubEditor, so that an incomplete roster
  // has the last word on the play editor.
  if (!t->RosterIsComplete())
    if (CGadget* g = find(plans, kHubEditor)) g->Enable(0, 0);
}

bool workingSetChanged() {
  Team* t = CurrentTeam;
  if (!t) return false;
  for (int s = 0; s < kHubSlotCount; ++s) {
    GamePlan& p = t->GetPlans()[kHubTeamSlot[s]];
    // Case is ignored: off2.prf against OFF2.PRF is no change and raises no question.
    if (strcasecmp(names[s].c_str(), p.GetName()) != 0 || strcasecmp(folders[s].c_str(), p.GetPath()) != 0)
      return true;
  }
  return false;
}

void saveWorkingSet() {
  Team* t = CurrentTeam;
  if (!t) return;
  for (int s = 0; s < kHubSlotCount; ++s) {
    GamePlan& p = t->GetPlans()[kHubTeamSlot[s]];
    p.SetName(names[s].c_str());
    p.SetPath(folders[s].c_str());
  }
  if (CurrentLeague) CurrentLeague->Save();
  PlayWave(kSndSaved, 0);
  // Last, because the parked handler may close the hub and load another screen. It is null when
  // the save button is used with no leave parked.
  if (pending.handler) pending.handler((int16_t)pending.gadget);
}

void openChooser(int gadget) {
  int slot = slotOfGadget(gadget);
  CGadget* g = find(plans, gadget);
  POINT c = g ? g->getWindowCenter() : POINT{320, 240};
  // The setup is at file scope, so its address stays valid after this returns. The slot travels in
  // it and comes back as the last argument of PlanProfileChosen.
  chooser = FileChooserSetup{5, 11, 6, 3, 4, 2, 1, PlanProfileChosen, c.x, c.y, slot};
  int side = slot >= 4 ? 1 : 0, half = slot % 2;
  if (isProfileSlot(slot))
    ChooseProfileFile(kHubChooser, &chooser, side, half, &kDeleteAsk);
  else
    ChoosePlanFile(kHubChooser, &chooser, side, half, &kDeleteAsk);
}

// The league screen of a jump gadget; null for one not in the program yet.
void (*jumpTarget(int gadget))() { return LeagueJumpTarget(gadget); }

// The team screen of a tab; null for one not in the program yet.
void (*tabTarget(int gadget))() {
  switch (gadget) {
    case kToDraft: return EnterTeamDataScreen;
    case kToRoster: return RosterScreen;
    case kToNews: return TeamNewsScreen;
    case kToOffice: return FrontOfficeScreen;
    case kToStats: return TeamStatsScreen;
    case kToCamp: return TrainingCampScreen;
    case kToMenu: return MainMenuScreen;
    default: return nullptr;
  }
}

// The popup when the requester chain still holds it (not read through the
// pointer, which may be gone with an earlier chain).
CRequester* stillLoaded(CRequester* popup, int number) {
  CRequester* head = GetHeadRequester();
  // The number finds the popup in the present chain, and the pointer comparison then rejects a
  // newer popup with the same number. The popup argument itself is never dereferenced.
  CRequester* r = popup && head ? head->findRequester((int16_t)number) : nullptr;
  return r == popup ? r : nullptr;
}

void closeJump() {
  if (!jump) return;
  jump->Hide();
  DrawAllRequesters(nullptr, 1);
}

}  // namespace

void TeamHubScreen() {
  pending = Pending{};
  // An earlier hub's popups are hidden and its timer freed before the new screen is loaded and the
  // pointers to them are overwritten.
  CloseTeamHub();
  CRequester* r = LoadRequester(kLoadScreen, kTeamHub, nullptr, nullptr, nullptr);
  plans = jump = question = nullptr;
  panel = TeamPanel{};
  SetScreenHandler(teamhub::TeamHubHandler);
  if (CGadget* g = find(r, kOwnTab)) g->setFlags(kGadToggledOn, 1);

  disable(r, kTabsNotYet);
  CGadget* anchor = HideTeamScreenOpening(r, kTitle, kLinkTitle, kTabs);
  effects = PlayTeamScreenOpening(r, kTitle, kLinkTitle, kTabs, anchor);
  CFX::prepareBkgnd(1, nullptr);

  plans = OpenPopupRequester(kHubPlans);
  plans->setHandleFunc(teamhub::PlanProfileHandler);
  for (int n : {5, 7, 6, 8, 1, 3, 2, 4})
    if (CGadget* g = find(plans, n)) g->setFont(kSlotFont);
  loadWorkingSet();

  CRequester* teamPanel = OpenPopupRequester(kHubTeamPanel);
  teamPanel->setHandleFunc(teamhub::TeamPanelHandler);
  show(teamPanel, kPanelLogo, false);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(plans, 1);
  plans->Show(1);
  CFX::prepareBkgnd(2, nullptr);
  SpinOpenRequester(teamPanel, 2);
  teamPanel->Show(1);

  CRequester* list = OpenPopupWithExit(kHubTeamList, kHubPopupExit);
  list->setHandleFunc(teamhub::TeamListHandler);
  panel.panel = teamPanel;
  panel.logo = kPanelLogo;
  panel.leagueName = kPanelLeagueName;
  panel.teamName = kPanelTeamName;
  panel.recordList = kPanelRecord;
  panel.teamList = list;
  panel.list = kListGadget;
  panel.slider = kListSlider;
  // Lets the panel refill the slots from CurrentTeam; choices not saved by then are overwritten.
  panel.afterRefill = loadWorkingSet;
  panel.guard = nullptr;
  SetUpTeamPanel(panel);
}

void CloseTeamHub() {
  FreeEffectTimer(effects);
  CloseTeamPanelArchive(panel);
  // A screen loaded since has let the popups go with its chain.
  if (CRequester* p = stillLoaded(panel.panel, kHubTeamPanel)) p->Hide();
  if (CRequester* p = stillLoaded(plans, kHubPlans)) p->Hide();
  // With the pointers cleared, a second call finds no popup to hide, and setSlotText does nothing
  // while no hub is open.
  panel.panel = panel.teamList = nullptr;
  plans = jump = question = nullptr;
}

// Returns 1 when the question has gone up, and the caller must then stop without leaving; 0 means
// go on. With a handler already parked it returns 0 at once, which is how the press repeated by
// saveWorkingSet gets past the check instead of asking again.
int CheckUnsavedPlanProfiles(HubHandler handler, int16_t gadget) {
  if (pending.handler) return 0;
  if (!workingSetChanged()) return 0;
  pending.gadget = (uint16_t)gadget;
  pending.handler = handler;
  question = OpenPopupWithFlag8(kHubSaveQuestion);
  question->setHandleFunc(teamhub::SaveQuestionHandler);
  RECT rect;
  question->getWindowRect(&rect);
  CFX::prepareBkgnd(3, &rect);
  SpinOpenRequester(question, 3);
  question->Show(1);
  DrawAllRequesters(nullptr, 1);
  return 1;
}

void PlanProfileChosen(int, const char* folder, const char* name, int slot) {
  if (slot < 0 || slot >= kHubSlotCount) return;
  // A null name or folder leaves that part of the slot as it was. Only the working copy changes
  // here.
  if (name) names[slot] = name;
  if (folder) {
    std::vector<char> fixed(std::strlen(folder) + 1);
    FixPath(fixed.data(), folder);
    folders[slot] = fixed.data();
  }
  refreshPlans();
  DrawAllRequesters(nullptr, 1);
}

const std::string& HubSlotName(int slot) { return names[slot >= 0 && slot < kHubSlotCount ? slot : 0]; }
const std::string& HubSlotFolder(int slot) { return folders[slot >= 0 && slot < kHubSlotCount ? slot : 0]; }
uint16_t HubPendingGadget() { return pending.gadget; }
HubHandler HubPendingHandler() { return pending.handler; }

namespace teamhub {

void TeamHubHandler(int16_t gadget) {
  if (gadget == kToLeague) {
    // No save check yet, since the popup does not leave the hub; LeagueJumpHandler makes it once a
    // target is picked.
    jump = OpenLeagueJumpPopup(kHubLeagueJump, kHubPopupExit, LeagueJumpHandler, nullptr);
    return;
  }
  void (*target)() = tabTarget(gadget);
  if (!target) return;
  if (CheckUnsavedPlanProfiles(TeamHubHandler, gadget)) return;
  CloseTeamHub();
  target();
}

void LeagueJumpHandler(int16_t gadget) {
  if (gadget == kHubPopupExit) {
    closeJump();
    return;
  }
  void (*target)() = jumpTarget(gadget);
  if (!target) return;
  // Checked before anything is closed, so the hub and the jump popup stay up behind the question.
  // After a save this function runs again with the same gadget and reaches the lines below.
  if (CheckUnsavedPlanProfiles(LeagueJumpHandler, gadget)) return;
  closeJump();
  CloseTeamHub();
  EnsureQuickStartLeague();
  target();
}

void TeamPanelHandler(int16_t gadget) {
  if (gadget == kPanelTeamName) ToggleTeamPanelList(panel);
}

void TeamListHandler(int16_t gadget) { HandleTeamPanelList(panel, gadget, kHubPopupExit); }

void PlanProfileHandler(int16_t gadget) {
  if (slotOfGadget(gadget) >= 0) {
    openChooser(gadget);
    return;
  }
  switch (gadget) {
    case kHubEditor:
      if (CheckUnsavedPlanProfiles(PlanProfileHandler, gadget)) return;
      if (!CurrentTeam) return;
      CloseTeamHub();
      HandTeamToPlayEditor(CurrentTeam, kExitTeamHubEditor);
      break;
    case kHubReload:
      // Drops choices not yet saved by reading the team's slots again.
      loadWorkingSet();
      DrawAllRequesters(nullptr, 1);
      break;
    case kHubSave:
      saveWorkingSet();
      break;
    default:
      break;
  }
}

void SaveQuestionHandler(int16_t gadget) {
  if (question) {
    SpinCloseRequester(question, 3);
    question->Hide();
    DrawAllRequesters(nullptr, 1);
    question = nullptr;
  }
  // The question is closed and its pointer cleared before this, because saving runs the parked
  // handler, which may go to another screen. Other answers leave the slots unsaved and pending
  // set, so the next press that leaves is not held back.
  if (gadget == kSaveAnswer) saveWorkingSet();
}

}  // namespace teamhub
