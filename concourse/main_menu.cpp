// The title screen, the main menu with its play, head-to-head and quit
// popups, and the one warning about the disk's free space.
#include <cstdio>

#include "frontframe/frame.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "front_end.h"
#include "head_to_head.h"
#include "suspended_games.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "league/fatal.h"
#include "league/game_setup.h"
#include "league/webpage.h"
#include "platform/paths.h"
#include "requesters/0504-main-menu.h"
#include "requesters/0601-head-to-head-menu.h"
#include "requesters/0621-play-menu.h"
#include "requesters/0800-quit-popup.h"
#include "frontframe/display_routines.h"
#include "options.h"
#include "screens.h"
#include "setup_screens.h"
#include "team/all_star.h"
#include "twoplayer/multiplayer.h"
#include "ui/fx.h"

// Shows the title screen and the main menu, and routes each choice to its screen or popup. A click
// or key on the title leads to MainMenuScreen, which loads the menu with its gadgets hidden,
// reveals them, starts two effect timers and installs MainMenuHandler. The play and head-to-head
// popups have handlers of their own, which close the popup and free the effects before opening the
// next screen. Those timers are shared state and must be freed before the menu is replaced, since
// they would go on drawing from it.
int32_t IdleDeadline;
int32_t TitleDeadline;
const char kWebLinkFile[] = "qx98.url";

namespace {

namespace menu = req_main_menu;
namespace play_menu = req_play_menu;
namespace head_menu = req_head_to_head_menu;
namespace quit_popup = req_quit_popup;

// Main-menu gadgets.
constexpr int kTitleGraphic = menu::kTitleGraphic, kAnimation = menu::kAnimation, kQuickStart = menu::kQuickStart,
              kPlay = menu::kPlay, kHeadToHead = menu::kHeadToHead, kWebLink = menu::kWebLink, kQuit = menu::kQuit,
              kOpeningGroup = menu::kOpeningGroup, kOptions = menu::kOptions;
// The -1 ends the list for the loops that walk it, so a new button has to go in front of it.
const int16_t kMenuButtons[] = {kQuickStart, kPlay, kHeadToHead, kWebLink, kOptions, kQuit, -1};
// The play and head-to-head popups share the numbers of their games.
constexpr int kExhibition = play_menu::kExhibition, kLeague = play_menu::kLeague, kRosters = play_menu::kRosters,
              kSuspended = play_menu::kSuspended;
// Both popup handlers switch on these same constants, so the build stops if the two requesters'
// numbers ever differ.
static_assert(head_menu::kExhibition == kExhibition && head_menu::kLeague == kLeague);
// Gadgets whose screens are not in the program yet: shown disabled.
const int16_t kMenuNotYet[] = {-1};
const int16_t kPlayMenuNotYet[] = {-1};
const int16_t kHeadToHeadNotYet[] = {-1};
const int16_t kQuitPopupNotYet[] = {-1};
constexpr int kPopupExit = play_menu::kBack;
// openMenuPopup hands this one exit number to either popup.
static_assert(head_menu::kBack == kPopupExit);
constexpr int kQuitYes = quit_popup::kQuit, kQuitStay = quit_popup::kStay, kQuitCredits = quit_popup::kCredits;

// msg.dat: the free space of the working folder's disk cannot be read.
constexpr int kNoFreeSpace = 42;
constexpr DWORD kInvalidDrive = 65535;

CFXTimer* animationTimer;
CFXTimer* twinkleTimer;
// The popup last opened by openMenuPopup, which the two game popups' handlers close. The quit
// popup is not kept here, so CloseQuitPopup has to search for it.
CRequester* menuPopup;
// Set after the first disk check so that returning to the menu does not repeat it;
// ResetMainMenuState clears it.
int16_t shownOnce;

// Works through the list up to its -1, so a list holding nothing else disables nothing.
void disable(CRequester* r, const int16_t* numbers) {
  for (const int16_t* n = numbers; *n != -1; ++n) EnableToggleGadget(r, *n, 0, 0);
}

void hide(CRequester* r, int number) {
  if (CGadget* g = r->findAnyGadget((int16_t)number)) g->Hide();
}

// Hides a popup of the menu and puts the menu back.
void closePopup(CRequester* popup) {
  if (!popup) return;
  popup->Hide();
  DrawAllRequesters(nullptr, 1);
}

CRequester* openMenuPopup(int number, RequesterHandler handler, const int16_t* notYet) {
  CRequester* r = OpenPopupWithExit(number, kPopupExit);
  r->setHandleFunc(handler);
  disable(r, notYet);
  r->Show(1);
  r->setFlags(kReqFullRedraw, 1);
  menuPopup = r;
  return r;
}

void titleGadget(int16_t) { MainMenuScreen(); }

int titleKey(CKeyboardEvent*) {
  MainMenuScreen();
  return 1;
}

}  // namespace

void TitleScreen() {
  CRequester* r = LoadRequester(kLoadScreen, kTitleScreen, nullptr, nullptr, nullptr);
  SetScreenHandler(titleGadget);
  r->setKeyboardHandler(titleKey);
  DrawAllRequesters(nullptr, 1);
  TitleDeadline = (int32_t)TickClock() + kTitleMs;
}

void MainMenuScreen() {
  // With a mode change pending no menu is built: the exit code is set first, then the program
  // leaves through DoExit.
  if (fChangeModes) {
    CheckWindowState();
    ModuleExitCode = kExitQuit;
    DoExit();
    return;
  }
  if (CurrentGame) CurrentGame->SetStadiumName("");
  // Effects left running would draw from the screen about to go.
  FreeMainMenuEffects();

  CRequester* r = LoadRequester(kLoadScreen, kMainMenu, nullptr, nullptr, nullptr);
  disable(r, kMenuNotYet);
  // From here to the first draw, whatever is to slide in or be revealed is hidden; otherwise it
  // would be seen in place before its effect began.
  r->showMenu(kOpeningGroup, 0);
  hide(r, kTitleGraphic);
  for (const int16_t* n = kMenuButtons; *n != -1; ++n) hide(r, *n);
  hide(r, kAnimation);
  // Kept in a variable because the twinkle timer needs the same gadget after it has been hidden
  // here.
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);

  DrawAllRequesters(nullptr, 1);
  SlideInGadget(r->findAnyGadget(kTitleGraphic), 1);
  RevealGadgets(r, kMenuButtons);

  CFX::prepareBkgnd(1, nullptr);
  if (CGadget* g = r->findAnyGadget(kAnimation); g && g->getBitmap(0)) {
    animationTimer = MakeAnimationTimer(g->getBitmap(0));
    animationTimer->Start();
  }
  twinkleTimer = StartTwinkleTimer(r, anchor);

  SetScreenHandler(MainMenuHandler);
  if (!shownOnce) {
    CheckDiskSpace();
    shownOnce = 1;
  }
  // Set last, so the time taken by the opening effects and the disk warning does not count as
  // idle.
  ResetIdleDeadline();
}

void ResetMainMenuState() { shownOnce = 0; }

void MainMenuHandler(int16_t gadget) {
  ResetIdleDeadline();
  // While a two-player connection is being set up, the head-to-head button is the one choice that
  // still acts.
  bool settingUp = AMultiPlayer.IsSettingUp() != 0;
  switch (gadget) {
    case kQuickStart:
      if (settingUp) break;
      FreeMainMenuEffects();
      // No game: the menu stays, with its effects again.
      if (QuickStartGame() <= 0) MainMenuScreen();
      break;
    case kOptions:
      if (settingUp) break;
      FreeMainMenuEffects();
      OptionsScreen();
      break;
    case kPlay:
      if (!settingUp) openMenuPopup(kPlayMenu, PlayMenuHandler, kPlayMenuNotYet);
      break;
    case kHeadToHead:
      openMenuPopup(kHeadToHeadMenu, HeadToHeadMenuHandler, kHeadToHeadNotYet);
      break;
    case kWebLink:
      if (!settingUp && platform::fileExists(kWebLinkFile) && HaveWebBrowser(kWebLinkFile)) {
        PrepareForGDIWindow();
        OpenWebPage(kWebLinkFile, 0);
      }
      break;
    case kQuit: {
      if (settingUp) break;
      // The connection ends even when the player then stays.
      if (AMultiPlayer.IsInitialized()) {
        AMultiPlayer.StopTheGame();
        AMultiPlayer.Finalize();
      }
      CRequester* popup = OpenPopupWithFlag8(kQuitPopup);
      popup->setHandleFunc(QuitPopupHandler);
      disable(popup, kQuitPopupNotYet);
      CFX::prepareBkgnd(2, nullptr);
      // The popup grows out of the quit button's centre, or from this fixed point if the button is
      // not found. CloseQuitPopup picks its point the same way, so the popup shrinks back to where
      // it came from.
      POINT c{320, 240};
      if (CGadget* q = GetHeadRequester()->findAnyGadget(kQuit)) c = q->getWindowCenter();
      ZoomOpenRequester(popup, c.x, c.y, 2);
      popup->Show(1);
      DrawAllRequesters(nullptr, 1);
      break;
    }
    default:
      break;
  }
}

void PlayMenuHandler(int16_t gadget) {
  ResetIdleDeadline();
  // Connection setup can begin after this popup has opened, so the two game choices are tested
  // again here; the others stay open.
  if ((gadget == kExhibition || gadget == kLeague) && AMultiPlayer.IsSettingUp()) return;
  switch (gadget) {
    case kExhibition:
      closePopup(menuPopup);
      FreeMainMenuEffects();
      GameSetupScreen();
      break;
    case kLeague:
      closePopup(menuPopup);
      FreeMainMenuEffects();
      // The popup and effects are already gone at this point, so on failure the whole menu is
      // built again instead of being left without them.
      if (!EnsureQuickStartLeague()) {
        MainMenuScreen();
        break;
      }
      LeagueMenuScreen();
      break;
    case kRosters:
      closePopup(menuPopup);
      FreeMainMenuEffects();
      if (!EnsureQuickStartLeague()) {
        MainMenuScreen();
        break;
      }
      AllStarGameScreen(nullptr, nullptr);
      break;
    case kSuspended:
      closePopup(menuPopup);
      FreeMainMenuEffects();
      SuspendedGamesScreen();
      break;
    case kPopupExit:
      closePopup(menuPopup);
      break;
    default:
      break;
  }
}

void HeadToHeadMenuHandler(int16_t gadget) {
  ResetIdleDeadline();
  switch (gadget) {
    case kExhibition:
      closePopup(menuPopup);
      FreeMainMenuEffects();
      HeadToHeadSetup();
      // Set after HeadToHeadSetup, so the kind chosen here is the one in force when the connection
      // popup opens, whatever the setup does.
      HeadToHeadGameKind = MultiPlayer::kHeadToHead;
      OpenConnectionPopup(GameSetupScreen);
      break;
    case kLeague:
      closePopup(menuPopup);
      FreeMainMenuEffects();
      HeadToHeadSetup();
      HeadToHeadGameKind = MultiPlayer::kLeagueGame;
      OpenLeagueGameFiles();
      break;
    case kPopupExit:
      closePopup(menuPopup);
      break;
    default:
      break;
  }
}

// Each choice closes the popup first. Staying leaves the effects running, as the menu is still on
// screen; quitting and the credits free them.
void QuitPopupHandler(int16_t gadget) {
  switch (gadget) {
    case kQuitYes:
      CloseQuitPopup();
      FreeMainMenuEffects();
      DoExit();
      break;
    case kQuitStay:
      CloseQuitPopup();
      break;
    case kQuitCredits:
      CloseQuitPopup();
      FreeMainMenuEffects();
      CreditsScreen();
      break;
    default:
      break;
  }
}

void CloseQuitPopup() {
  CRequester* head = GetHeadRequester();
  if (!head) return;
  CRequester* popup = nullptr;
  // Follows the requesters after the head until the list ends or comes round to the head again,
  // and takes the first that is not hidden. If all are hidden, nothing is closed.
  for (CRequester* r = head->getNext(); r && r != head; r = r->getNext())
    if (!r->testFlags(kReqHidden)) {
      popup = r;
      break;
    }
  if (!popup) return;
  POINT c{320, 240};
  if (CGadget* q = head->findAnyGadget(kQuit)) c = q->getWindowCenter();
  popup->Hide();
  ZoomCloseRequester(popup, c.x, c.y, 2);
  DrawAllRequesters(nullptr, 1);
}

// Also called when no timer exists: the first MainMenuScreen call comes here with both pointers
// still null.
void FreeMainMenuEffects() {
  FreeEffectTimer(animationTimer);
  FreeEffectTimer(twinkleTimer);
}

void ResetIdleDeadline() { IdleDeadline = (int32_t)TickClock() + kIdleMs; }

void CheckDiskSpace() {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  // The null path asks about the disk of the current directory. A failed call or the invalid
  // marker is a fatal error, unlike low space, which just brings a warning.
  if (!GetDiskFreeSpaceA(nullptr, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) ||
      sectorsPerCluster == kInvalidDrive)
    FatalError("MainMenu", __LINE__, kNoFreeSpace);
  // Widened before multiplying, as a 32-bit product wraps at 4 GB: 2,000,000 clusters of 8 sectors
  // of 512 bytes are 8,192,000,000 bytes.
  uint64_t bytes = (uint64_t)freeClusters * sectorsPerCluster * bytesPerSector;
  if (bytes < kLeastFreeBytes)
    MyMessageBox(hwndApp, "WARNING! TGS Ridgeback '98 needs at least 30MB of disk space to run correctly.",
                 "TGS Pigskin '98", MB_ICONEXCLAMATION);
}
