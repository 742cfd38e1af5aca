// The league menu, the hub of one league's screens, with its name popup and
// the team popup.
#include "frontframe/frame.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/host/ini.h"
#include "league/editor_handoff.h"
#include "league/league.h"
#include "league/league_screens.h"
#include "league/team.h"
#include "league_chooser.h"
#include "screens.h"
#include "season_office.h"
#include "team/team_screens.h"
#include "ui/fx.h"

namespace {

// Gadgets of requester 225.
constexpr int kTitle = 1, kToMainMenu = 11, kNewLeague = 13, kChooser = 14, kHiddenAtOpening = 87, kLeagueItem = 88,
              kInformation = 89, kWeek = 90, kBeginSeason = 91, kReports = 92, kSeasonOffice = 93, kTeams = 95,
              kLeaders = 110;
// The list ends at -1 and serves twice in LeagueMenuScreen: its gadgets are hidden before the
// first draw, then handed to RevealGadgets. A menu item left out of it would not be hidden for the
// reveal.
const int16_t kMenuItems[] = {kLeagueItem, kInformation, kWeek, kBeginSeason, kReports, kSeasonOffice, kLeaders,
                              kTeams, -1};
// Gadgets of popup 606.
constexpr int kNameGadget = 33, kNameAnimation = 35, kNameFont = 3;
// Team popup 652: its screens, and its exit.
constexpr int kTeamPopupExit = 600;
// The league file chooser of gadget 14.
constexpr int kLeagueMenuChooser = 226;
// The screens these open are not in the program yet: shown disabled.
const int16_t kMenuNotYet[] = {-1};
const int16_t kTeamMenuNotYet[] = {-1};

CFXTimer* popupTimer;    // the name popup's animation
CFXTimer* chooserTimer;  // the chooser gadget's animation, while the chooser is open
CFXTimer* twinkleTimer;
CRequester* namePopup;
CRequester* teamPopup;

void disable(CRequester* r, const int16_t* numbers) {
  for (const int16_t* n = numbers; *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
}

void hide(CRequester* r, int number) {
  if (CGadget* g = r ? r->findAnyGadget((int16_t)number) : nullptr) g->Hide();
}

void startTimer(CFXTimer* t) {
  if (t) t->Start();
}

void stopTimer(CFXTimer* t) {
  if (t) t->Stop();
}

// The popup is hidden and the screen redrawn before the name animation, stopped by OpenTeamMenu,
// runs again.
void closeTeamPopup() {
  if (!teamPopup) return;
  teamPopup->Hide();
  DrawAllRequesters(nullptr, 1);
  startTimer(popupTimer);
}

}  // namespace

// Builds the menu in two layers: the requester first, its title and items hidden so that they can
// slide in and be revealed, then the name popup zoomed open over it. The timers come last, since
// they are made from the gadgets of both.
void LeagueMenuScreen() {
  // Effects left running would draw from the screen about to go.
  FreeLeagueMenuEffects();
  CRequester* r = LoadRequester(kLoadScreen, kLeagueMenu, nullptr, nullptr, nullptr);
  SetScreenHandler(LeagueMenuHandler);
  disable(r, kMenuNotYet);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  hide(r, kHiddenAtOpening);
  hide(r, kTitle);
  for (const int16_t* n = kMenuItems; *n != -1; ++n) hide(r, *n);

  DrawAllRequesters(nullptr, 1);
  SlideInGadget(r->findAnyGadget(kTitle), 1);
  RevealGadgets(r, kMenuItems);
  if (CGadget* g = r->findAnyGadget(kLeagueItem); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(1, 0);

  namePopup = OpenPopupRequester(kLeagueNamePopup);
  hide(namePopup, kNameAnimation);
  // The popup is not visible yet, so this sets the name and its font without drawing.
  ShowLeagueMenuName();
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(namePopup, 320, 240, 1);
  namePopup->Show(1);
  DrawAllRequesters(nullptr, 1);
  // The background is taken a second time now that the popup is on the screen. The one taken
  // before the zoom lacks it, and an effect drawing that back would wipe part of the popup.
  CFX::prepareBkgnd(1, nullptr);

  if (CGadget* g = r->findAnyGadget(kChooser)) chooserTimer = MakeAnimationTimer(g->getBitmap(3));
  CGadget* name = namePopup->findAnyGadget(kNameAnimation);
  popupTimer = MakeAnimationTimer(name ? name->getBitmap(0) : nullptr);
  startTimer(popupTimer);
  twinkleTimer = StartTwinkleTimer(r, anchor);
}

// Called at each opening, even the first when no timer has been made, and before each change of
// screen, so FreeEffectTimer has to accept a null timer.
void FreeLeagueMenuEffects() {
  FreeEffectTimer(popupTimer);
  FreeEffectTimer(chooserTimer);
  FreeEffectTimer(twinkleTimer);
}

void ShowLeagueMenuName() {
  if (!CurrentLeague || !namePopup) return;
  CurrentLeague->ComputeRecords(0);
  CGadget* g = namePopup->findAnyGadget(kNameGadget);
  if (!g) return;
  // Back to the largest font before fitting: without this a short name following a long one would
  // start from the long one's smaller font.
  g->setFont(kNameFont);
  g->setString(CurrentLeague->GetLeagueName());
  FitGadgetTextFont(g);
  if (namePopup->isVisible()) g->Draw(nullptr);
}

// Choices that leave the menu free its effects before the next screen is built. The team popup and
// the chooser lie over the menu, so they only stop the name animation, which starts again when
// they close.
void LeagueMenuHandler(int16_t gadget) {
  switch (gadget) {
    case kToMainMenu:
      FreeLeagueMenuEffects();
      MainMenuScreen();
      break;
    case kTeams:
      OpenTeamMenu();
      break;
    case kNewLeague:
      FreeLeagueMenuEffects();
      NewLeagueWizard();
      break;
    case kSeasonOffice:
      FreeLeagueMenuEffects();
      SeasonOffice();
      break;
    case kWeek:
      FreeLeagueMenuEffects();
      ScheduleWeekScreen();
      break;
    case kInformation:
      FreeLeagueMenuEffects();
      LeagueInfoScreen();
      break;
    case kReports:
      FreeLeagueMenuEffects();
      LeagueReportsScreen();
      break;
    case kLeaders:
      FreeLeagueMenuEffects();
      LeagueLeadersScreen();
      break;
    case kBeginSeason:
      FreeLeagueMenuEffects();
      BeginSeasonScreen();
      break;
    case kChooser: {
      static const DeleteConfirmLayout kConfirm = {524, 10, 11, 12};
      static LeagueChooserSetup chooser;
      // Filled again at each press but static, so the pointer passed on stays valid after this
      // handler returns. The centre of 320, 240 stands only if the button is not found.
      chooser = LeagueChooserSetup{14, 233, 12, 232, 1, 2, 79, -1, &kConfirm, LeagueMenuChooserDone, 320, 240, 0};
      if (CGadget* g = GetHeadRequester()->findAnyGadget(kChooser)) {
        POINT c = g->getWindowCenter();
        chooser.centreX = c.x;
        chooser.centreY = c.y;
      }
      ChooseLeagueFile(kLeagueMenuChooser, &chooser);
      stopTimer(popupTimer);
      startTimer(chooserTimer);
      break;
    }
    default:
      break;
  }
}

// Result 1 alone means a choice; with any other the league stays and the name animation simply
// resumes.
void LeagueMenuChooserDone(int result, const char* folder, const char* file, int) {
  stopTimer(chooserTimer);
  // The new name is drawn before the effects take their background, which
  // they draw back over it: taken first, it held the old name.
  if (result == 1) {
    // A file that does not read is told and the league stays.
    if (League* chosen = ReadChosenLeague(folder, file, "League Menu")) {
      ReplaceCurrentLeague(chosen);
      ShowLeagueMenuName();
      DrawAllRequesters(nullptr, 1);
    }
  }
  CFX::prepareBkgnd(1, nullptr);
  startTimer(popupTimer);
}

void OpenTeamMenu() {
  teamPopup = OpenPopupWithExit(kTeamPopup, kTeamPopupExit);
  teamPopup->setHandleFunc(TeamMenuHandler);
  disable(teamPopup, kTeamMenuNotYet);
  stopTimer(popupTimer);
  teamPopup->Show(1);
  teamPopup->setFlags(kReqFullRedraw, 1);
  DrawAllRequesters(nullptr, 1);
}

void TeamMenuHandler(int16_t gadget) {
  // Runs for every gadget, the exit included, so the default team is made current even when the
  // popup is merely closed.
  MakeDefaultTeamCurrent();
  if (gadget == kTeamPopupExit) closeTeamPopup();
  // A gadget with no team screen gives null here, and the menu keeps its effects.
  if (void (*screen)() = TeamScreenOfRole(gadget)) {
    FreeLeagueMenuEffects();
    screen();
  }
}
