// The controller screen before a game: who controls each side (joystick 1,
// joystick 2, the keyboard or the computer), with each team's turning
// helmet and a picture of the side's controller that lights up when it is
// chosen. Two sides never share a human controller, and a league game
// locks the sides the local user may not take.
#include <cstring>

#include "frontframe/chat_popup.h"
#include "frontframe/help.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/logo_cells.h"
#include "league/quick_start.h"
#include "league/team.h"
#include "screens.h"
#include "pregame.h"
#include "setup_screens.h"
#include "ui/fx.h"
#include "team/all_star.h"
#include "twoplayer/multiplayer.h"
#include "ui/gadgets.h"
#include "ui/voz.h"
#include "vm/screen.h"

// Pairs of device and gadget, closed by the 0xFFFF pair. The table is read both ways: a device
// finds its button and a clicked button finds its device. Home joystick 2 gives gadget 7, while
// the road table gives 13.
const uint16_t kHomeDeviceGadgets[] = {kInputJoystick1, 6, kInputJoystick2, 7, kInputComputer, 9, kInputLocal16, 8,
                                       0xFFFF, 0};
const uint16_t kRoadDeviceGadgets[] = {kInputJoystick1, 12, kInputJoystick2, 13, kInputComputer, 15, kInputLocal16, 14,
                                       0xFFFF, 0};

namespace {

constexpr int kChosenSound = 23, kGivenUpSound = 22;
// Pause between the old controller's picture going dark and the new one lighting up.
constexpr DWORD kPictureGapMs = 50;
// Cells of the turning helmets: twelve per logo cell; the two all-star
// teams and the generic team that takes the club's colours.
constexpr int kAllStarHomeCell = logocells::LogoCell(logocells::kAllStarHomeLogo),
              kAllStarRoadCell = logocells::LogoCell(logocells::kAllStarRoadLogo);
constexpr int kGenericTurnCell = logocells::kGenericCell * logocells::kTurnFrames;
// The devices that two sides may not share and that a locked side loses; kDevices adds the
// computer, which both sides may have.
constexpr int kHumanDevices[] = {kInputJoystick1, kInputJoystick2, kInputLocal16};
constexpr int kDevices[] = {kInputJoystick1, kInputJoystick2, kInputComputer, kInputLocal16};

// Ties a controller button to the name of the first cell of its animation; the following cells are
// found by their shared prefix.
struct PictureCell {
  int16_t gadget;
  const char* cell;
};
// [side][0 chosen, 1 given up]
const PictureCell kPictures[2][2][4] = {
    {{{6, "JOYB1O00"}, {7, "JOYB2O00"}, {9, "COMBO00"}, {8, "KEYBO00"}},
     {{6, "JOYB1C00"}, {7, "JOYB2C00"}, {9, "COMBC00"}, {8, "KEYBC00"}}},
    {{{12, "JOYR1O00"}, {13, "JOYR2O00"}, {15, "COMRO00"}, {14, "KEYRO00"}},
     {{12, "JOYR1C00"}, {13, "JOYR2C00"}, {15, "COMRC00"}, {14, "KEYRC00"}}},
};

// For the module's stay: the controller pictures, the home and road helmets.
CBOAFile pictureArchive;
CBOAFile logoArchive[2];
// Null while the screen is not set up. The functions that draw on the popups test for this and
// then do nothing.
CRequester* popups[2];
CFXTimer* logoTimer;
CFXTimer* twinkleTimer;
// Nonzero bars the human devices for that side. ControllerSetupScreen sets it and
// FreeControllerSetup clears it.
int locked[2];
// The button now switched on for each side, or -1 for none. ShowControllerChoices works it out
// afresh on each full pass.
int currentGadget[2] = {-1, -1};

const uint16_t* deviceMap(int side) { return side ? kRoadDeviceGadgets : kHomeDeviceGadgets; }
const int kLogoGadget[2] = {kHomeLogo, kRoadLogo};

void hide(CRequester* r, int number) {
  if (CGadget* g = r ? r->findAnyGadget((int16_t)number) : nullptr) g->Hide();
}

Team* slotTeam(int side) {
  League* league = CurrentSetup ? CurrentSetup->GetLeague(side) : nullptr;
  return league ? league->GetTeam(CurrentSetup->GetTeamId(side)) : nullptr;
}

// Opens the archive that the gadget's own bitmap was loaded from, so the file name comes from the
// screen's data. An archive already open is left as it is.
void openArchive(CBOAFile& file, CGadget* g) {
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  if (!b || file.isopen()) return;
  if (file.open(b->GetFilename())) file.LoadCellHeaders();
}

// The other player's side of a connected head-to-head game.
bool otherPlayersSide(int side) {
  // The lock alone does not tell, because a league game on one machine also locks the sides run by
  // the computer.
  return locked[side] && AMultiPlayer.IsInitialized() && SetupKind != kSetupLinkLeagueGame;
}

// Picks the first cell of the side's turning helmet, puts it in the logo gadget's bitmap and hands
// an animation to logoTimer. Anything not yet there, such as the setup, team or open archive,
// leaves the logo untouched.
void showLogo(int side) {
  CGadget* g = popups[side] ? popups[side]->findAnyGadget((int16_t)kLogoGadget[side]) : nullptr;
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  League* league = CurrentSetup ? CurrentSetup->GetLeague(side) : nullptr;
  Team* team = slotTeam(side);
  CBOAFile& archive = logoArchive[side];
  if (!b || !league || !team || !archive.isopen()) return;
  // The other player's team as his own when this machine holds it.
  Team* held = otherPlayersSide(side) ? HeldRemoteTeam() : nullptr;
  if (held) team = held;
  bool generic = false;
  int cell;
  // The order of the cases matters: the other player's team that is not held here gets a fixed
  // cell before the local league's data is asked. Logo cells are multiplied by the frames of a
  // turn, so with twelve frames logo cell 3 starts at 36.
  if (otherPlayersSide(side) && !held) {
    cell = logocells::kOtherPlayerCell * logocells::kTurnFrames;
  } else if (league->GetBuiltInTeams()) {
    cell = LogoCellNumber(team->GetLogo()) * logocells::kTurnFrames;
  } else if (SetupKind == kSetupAllStar) {
    cell = (side ? kAllStarRoadCell : kAllStarHomeCell) * logocells::kTurnFrames;
  } else {
    cell = kGenericTurnCell;
    generic = true;
  }
  VOZ_CELL* c = cell >= 0 ? archive.LoadCellNum(cell, 0) : nullptr;
  if (!c) return;
  b->SetCellPtr(c, 1);
  b->SetCellName(archive.GetCellName(cell));
  // Only the generic helmet is recoloured; the other cells keep their own colours. The palette is
  // applied afterwards so that it includes the club's ramps.
  if (generic) RampClubColours(team, logocells::kControllerRamps[side], 2, b);
  ApplyBitmapPalette(b);
  auto* turn = new CFXAnimate(b, 0, 1, -1, -1);
  turn->setFlags(1);
  // The timer must exist by now, which is why ControllerSetupScreen creates it before its first
  // call here.
  logoTimer->addEffect(turn);
}

// Plays the lighting-up or going-dark cells of one button's device in the side's picture gadget. A
// gadget of -1 matches no table entry, so a side without a chosen button plays nothing.
void animatePicture(int gadget, int side, int givenUp) {
  const char* name = nullptr;
  for (const PictureCell& p : kPictures[side][givenUp ? 1 : 0])
    if (p.gadget == gadget) name = p.cell;
  if (!name || !pictureArchive.isopen() || !popups[side]) return;
  CGadget* picture = popups[side]->findAnyGadget(kControllerPicture);
  CBOABitmap* b = picture ? picture->getBitmap(0) : nullptr;
  int n = pictureArchive.FindCell(name);
  if (!b || n < 0) return;
  VOZ_CELL* c = pictureArchive.LoadCellNum(n, 0);
  if (!c) return;
  b->SetCellPtr(c, 1);
  b->SetCellName(name);
  // The cells play over the panel alone, not over the picture before them.
  RECT area;
  picture->getWindowRect(&area);
  picture->drawBkgnd(0, 0, nullptr);
  CFX::prepareBkgnd(1, &area);
  PlayAnimation(b, givenUp ? kGivenUpSound : kChosenSound, 1);
  // The picture keeps the last cell it played: a later redraw shows the
  // device as the animation left it.
  int last = n;
  // Walks on while the names agree in all but their last two characters, the frame number. From
  // "JOYB1O00" the prefix is "JOYB1O", so "JOYB1O01" is accepted and "JOYB1C00" ends the run.
  while (last + 1 < pictureArchive.CellCount()) {
    const char* next = pictureArchive.GetCellName(last + 1);
    if (!next || std::strncmp(next, name, std::strlen(name) - 2) != 0) break;
    ++last;
  }
  if (last != n)
    if (VOZ_CELL* end = pictureArchive.LoadCellNum(last, 0)) {
      b->SetCellPtr(end, 1);
      b->SetCellName(pictureArchive.GetCellName(last));
    }
}

// Carries a click through to the setup, the game record, the buttons and the picture. A gadget
// that the side's table does not hold changes nothing.
void chooseController(int side, int16_t gadget) {
  uint16_t device = PairTableFindKey(deviceMap(side), (uint16_t)gadget);
  if (device == 0xFFFF || !CurrentSetup) return;
  CurrentSetup->SetInputDevice(side, device);
  // Reads the device back from the setup, so the game record holds the value the setup kept.
  if (CurrentGame) CurrentGame->SetInputDevice(side, CurrentSetup->GetInputDevice(side));
  // Must come before ShowControllerChoices, which overwrites currentGadget with the new button and
  // would lose the one being given up.
  animatePicture(currentGadget[side], side, 1);
  ShowControllerChoices(1);
  Sleep(kPictureGapMs);
  animatePicture(gadget, side, 0);
}

}  // namespace

int ControllerLocked(int side) { return locked[side ? 1 : 0]; }
int ControllerGadget(int side) { return currentGadget[side ? 1 : 0]; }

// Settles the devices and locks first, then loads the screen, then opens the two popups and starts
// their animations. The button states depend on the locks, so the first part cannot move down.
void ControllerSetupScreen() {
  if (!CurrentSetup) return;
  bool connected = AMultiPlayer.IsInitialized() != 0;
  if (SetupKind == kSetupLinkLeagueGame || connected) {
    for (int side = 0; side < 2; ++side)
      if (Team* t = CurrentGame ? CurrentGame->GetTeam(side) : nullptr) CurrentSetup->SetTeamId(side, (int8_t)t->GetId());
    // The lock falls on the side opposite the remote index: index 0 locks side 1, any other locks
    // side 0. The local side below follows the same crossing, team index 1 being side 0.
    if (connected) locked[AMultiPlayer.GetRemoteTeamIndex() == 0 ? 1 : 0] = 1;
    int local = AMultiPlayer.GetTeamIndex() == 1 ? 0 : 1;
    // The local player must have a human device: joystick 1 when it is available, the keyboard
    // otherwise.
    if (CurrentGame && CurrentGame->GetInputDevice(local) == kInputComputer) {
      int32_t device = InputDevices && InputDevices->IsAvailable(kInputJoystick1) ? kInputJoystick1 : kInputLocal16;
      CurrentGame->SetInputDevice(local, device);
      CurrentSetup->SetInputDevice(local, device);
      CurrentGame->SetPassValid(local, 1);
    }
    // On this machine the other side is given the computer as its device and its pass is marked
    // not valid.
    if (CurrentGame) {
      CurrentGame->SetPassValid(1 - local, 0);
      CurrentGame->SetInputDevice(1 - local, kInputComputer);
    }
    CurrentSetup->SetInputDevice(1 - local, kInputComputer);
  } else if (CurrentSetup->GetLeagueGame() == 1) {
    for (int side = 0; side < 2; ++side) {
      Team* team = slotTeam(side);
      // Without a connection, a side is locked when its team is run by the computer or its pass is
      // not valid.
      locked[side] = (team && team->GetControl() == 0) || (CurrentGame && CurrentGame->GetPassValid(side) == 0);
    }
    // If both sides hold joystick 1, home keeps it and road falls back to the computer. Two
    // computer sides also meet the test, and setting road to the computer again changes nothing.
    if (CurrentSetup->GetInputDevice(0) == CurrentSetup->GetInputDevice(1)) {
      CurrentSetup->SetInputDevice(1, kInputComputer);
      // The game record follows the slot, as a choice on the screen does.
      if (CurrentGame) CurrentGame->SetInputDevice(1, kInputComputer);
    }
  }

  CRequester* r = LoadRequester(kLoadScreen, kControllerScreen, nullptr, nullptr, nullptr);
  SetScreenHandler(ControllerSetupHandler);
  r->setKeyboardHandler(ChatKeyHook);
  hide(r, kControllerTitle);
  hide(r, kControllerLinkTitle);
  openArchive(pictureArchive, r->findAnyGadget(kControllerTitle));
  // Where back and continue lead for the other routes is not in the
  // program yet: those are shown disabled.
  if (SetupKind != kSetupQuickStart && SetupKind != kSetupExhibition && SetupKind != kSetupAllStar &&
      SetupKind != kSetupLinkLeagueGame)
    EnableToggleGadget(r, kControllerContinue, 0, 0);
  // An all-star game leads back to its squads when the squads' screen set it up.
  if ((SetupKind == kSetupAllStar && !AllStarSquadsWaiting()) ||
      (SetupKind != kSetupAllStar && SetupKind != kSetupQuickStart && SetupKind != kSetupLinkLeagueGame &&
       CurrentSetup->GetLeagueGame() == 1))
    EnableToggleGadget(r, kControllerBack, 0, 0);
  // Hidden only for the first drawing; RevealGadgets brings the buttons in after the title has
  // slid into place.
  hide(r, kControllerBack);
  hide(r, kControllerContinue);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  DrawAllRequesters(nullptr, 1);
  SlideInModeGadget(r->findAnyGadget(kControllerTitle), r->findAnyGadget(kControllerLinkTitle));
  static const int16_t kButtons[] = {kControllerBack, kControllerContinue, -1};
  RevealGadgets(r, kButtons);

  popups[0] = OpenPopupRequester(kHomeControllers);
  popups[0]->setHandleFunc(HomeControllerHandler);
  popups[1] = OpenPopupRequester(kRoadControllers);
  popups[1]->setHandleFunc(RoadControllerHandler);
  for (int side = 0; side < 2; ++side) {
    CGadget* logo = popups[side]->findAnyGadget((int16_t)kLogoGadget[side]);
    // Opened while the logo still has its original bitmap, whose file name leads to the archive.
    openArchive(logoArchive[side], logo);
    if (logo) {
      ApplyBitmapPalette(logo->getBitmap(0));
      logo->Hide();
    }
  }
  // Nothing is redrawn since the popups are not on show yet, but the call is needed here: it sets
  // currentGadget for the pictures played at the end.
  ShowControllerChoices(0);
  const int kNameGadget[2] = {kHomeTeamName, kRoadTeamName};
  for (int side = 0; side < 2; ++side)
    if (CGadget* g = popups[side]->findAnyGadget((int16_t)kNameGadget[side]))
      g->setString(otherPlayersSide(side) ? AMultiPlayer.GetPreGameTeam() : CurrentSetup->GetTeamCity(side));

  // Prepared anew before each effect, because the popup opened just before has changed the screen
  // behind the next one.
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(popups[0], 1);
  CFX::prepareBkgnd(1, nullptr);
  SpinOpenRequester(popups[1], 1);
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);

  logoTimer = new CFXTimer(100, 0x20);
  showLogo(0);
  showLogo(1);
  // Started after both helmets are added, so that they begin turning together.
  logoTimer->Start();
  update(nullptr);

  animatePicture(currentGadget[0], 0, 0);
  animatePicture(currentGadget[1], 1, 0);

  twinkleTimer = StartTwinkleTimer(r, anchor);
}

// Works in two passes: the first settles which buttons are enabled on both sides, the second
// switches on each side's chosen one. Pass 0 for redraw to set states without drawing.
void ShowControllerChoices(int redraw) {
  if (!CurrentSetup || !InputDevices) return;
  for (int side = 0; side < 2; ++side) {
    CRequester* p = popups[side];
    if (!p) continue;
    const uint16_t* map = deviceMap(side);
    for (int device : kDevices)
      EnableToggleGadget(p, PairTableFindValue(map, (uint16_t)device), InputDevices->IsAvailable(device) ? 1 : 0,
                         redraw);
    // Availability is set first and the rules from here on only take buttons away, so a later rule
    // never brings back what an earlier one barred.
    if (locked[side])
      for (int device : kHumanDevices) EnableToggleGadget(p, PairTableFindValue(map, (uint16_t)device), 0, redraw);
    // The local player of a connected game cannot hand his side over.
    if (AMultiPlayer.IsInitialized() && side == (locked[1] ? 0 : 1))
      EnableToggleGadget(p, PairTableFindValue(map, kInputComputer), 0, redraw);
    // The other side's human controller; the computer can serve both.
    int other = CurrentSetup->GetInputDevice(1 - side);
    // With home on joystick 1, road's gadget 12 is disabled. When home gives it up, the next call
    // enables it again through the availability step above.
    for (int device : kHumanDevices)
      if (other == device) EnableToggleGadget(p, PairTableFindValue(map, (uint16_t)device), 0, redraw);
  }
  for (int side = 0; side < 2; ++side) {
    CRequester* p = popups[side];
    if (!p) continue;
    // A device the screen does not offer (8, 32) switches nothing on.
    uint16_t number = PairTableFindValue(deviceMap(side), (uint16_t)CurrentSetup->GetInputDevice(side));
    CGadget* g = number != 0xFFFF ? p->findGadget((int16_t)number) : nullptr;
    currentGadget[side] = -1;
    // A disabled button is not switched on, which leaves currentGadget at -1 and so no picture to
    // play for that side.
    if (!g || !g->isBool() || g->isDisabled()) continue;
    static_cast<CBoolGadget*>(g)->setToggleState(1, 0);
    currentGadget[side] = number;
    if (redraw) DrawGadget(g);
  }
  if (redraw) update(nullptr);
}

void HomeControllerHandler(int16_t gadget) {
  // The range is that of the home table's buttons; other gadgets of the popup are ignored.
  if (gadget >= 6 && gadget <= 9) chooseController(0, gadget);
}

void RoadControllerHandler(int16_t gadget) {
  if (gadget >= 12 && gadget <= 15) chooseController(1, gadget);
}

// Leaves the screen by the route that SetupKind names. The effects and archives are freed before
// the next screen is built.
void ControllerSetupHandler(int16_t gadget) {
  switch (gadget) {
    case kControllerBack:
      // Asked before anything is freed, so a refusal leaves the screen working as it was.
      if (!ConfirmLinkGameCancel()) return;
      FreeControllerSetup();
      if (SetupKind == kSetupQuickStart || SetupKind == kSetupLinkLeagueGame) {
        // Only the way to the main menu drops the setup; the set-up and all-star screens are
        // entered with it still in place.
        DeleteGameSetup();
        MainMenuScreen();
      } else if (SetupKind == kSetupExhibition && CurrentSetup && CurrentSetup->GetLeagueGame() != 1) {
        GameSetupScreen();
      } else if (SetupKind == kSetupAllStar && AllStarSquadsWaiting()) {
        AllStarGameScreen(nullptr, nullptr);
      }
      break;
    case kControllerContinue:
      if (SetupKind == kSetupQuickStart) {
        FreeControllerSetup();
        LaunchGame();
      } else if (SetupKind == kSetupExhibition || SetupKind == kSetupAllStar || SetupKind == kSetupLinkLeagueGame) {
        FreeControllerSetup();
        PregameScreen();
      }
      break;
    default:
      break;
  }
}

// Closes the archives, ends both timers and forgets the popups, without deleting the requesters
// themselves.
void FreeControllerSetup() {
  pictureArchive.close();
  logoArchive[0].close();
  logoArchive[1].close();
  FreeEffectTimer(logoTimer);
  FreeEffectTimer(twinkleTimer);
  // The locks must be cleared here: a connected game only sets its one lock on entry, so an old
  // lock on the other side would stay.
  locked[0] = locked[1] = 0;
  popups[0] = popups[1] = nullptr;
}
