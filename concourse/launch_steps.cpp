// The launch of one league game picked on the week view or a team's
// schedule: a numbered series of small dialogs that asks whether the game
// is played or simulated and how each human side is controlled, then writes
// it and leaves the module; the way back when the user abandons it; and the
// dialog of a game left unfinished in the working folder.
#include <cstdio>
#include <cstring>

#include "frontframe/frame.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "front_end.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/editor_handoff.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/schedule.h"
#include "league/team.h"
#include "platform/paths.h"
#include "pregame.h"
#include "requesters/0043-launch-two-humans.h"
#include "requesters/0044-launch-call-number.h"
#include "requesters/0047-launch-which-side.h"
#include "schedule_screens.h"
#include "screens.h"
#include "setup_screens.h"
#include "twoplayer/multiplayer.h"

// The step entered last: 0 to 16 index kSteps, 17 and above end the launch. It is written before
// the step runs, so while a step's dialog waits for a press it tells which step put it up.
int16_t LaunchStep;
// twoHumansHandler sets the kind, 1 to answer and 2 otherwise; callNumberHandler fills in the
// number.
LinkSettingsRecord LinkSettings;

namespace {

namespace two_humans = req_launch_two_humans;
namespace call_number = req_launch_call_number;
namespace which_side = req_launch_which_side;

constexpr int kMatchup = 42, kTwoHumans = two_humans::kRequester, kCallNumber = call_number::kRequester, kCalling = 45,
              kAnswering = 46, kWhichSide = which_side::kRequester,
              kRefusedPlay = 48, kRefusedLink = 49, kRefusedTwo = 50, kRefusedSim = 105, kUnfinished = 99;
// The dialogs hideDialogs takes down. A new step dialog must be added here too, or it stays up
// when the launch moves on or is cancelled.
const int kLaunchDialogs[] = {kMatchup,     kTwoHumans,   kCallNumber, kCalling,   kAnswering,
                              kWhichSide,   kRefusedPlay, kRefusedLink, kRefusedTwo, kRefusedSim};

ScheduleState* state() { return GetScheduleState(); }

// Side 0 is the home team and side 1 the road team throughout, so 1 - side is the opponent.
Team* sideTeamOf(int side) { return side == 0 ? state()->homeTeam : state()->roadTeam; }

bool linked() { return state()->twoPlayerMode == 2; }

// A dialog or gadget that is not there is skipped, and a null text is shown as an empty one.
void setText(CRequester* r, int number, const char* text, bool centred = false) {
  CGadget* g = r ? r->findAnyGadget((int16_t)number) : nullptr;
  if (!g) return;
  g->setString(text ? text : "");
  (void)centred;
}

const char* cityOf(Team* t) { return t ? t->GetCity() : ""; }
const char* abbreviationOf(Team* t) { return t ? t->GetAbbreviation() : ""; }

// A step's dialog, taken from the chain or read by its number.
CRequester* dialog(int number, RequesterHandler handler) {
  CRequester* r = LoadRequester(kLoadReuse1, number, nullptr, nullptr, nullptr);
  r->setHandleFunc(handler);
  r->Show(1);
  return r;
}

// Dialogs not in the chain are skipped. Nothing is redrawn here; that is left to the step or the
// drawn() call that follows.
void hideDialogs() {
  CRequester* head = GetHeadRequester();
  if (!head) return;
  for (int n : kLaunchDialogs)
    if (CRequester* r = head->findRequester((int16_t)n)) r->Hide();
}

void drawn() { DrawAllRequesters(nullptr, 1); }

// The side run by the computer from now on.
void computerSide() {
  ScheduleState* s = state();
  CurrentGame->SetInputDevice(s->side, kInputComputer);
  // This changes the team itself, not just this game, which is why CancelLaunch puts the saved
  // control back.
  if (s->sideTeam) s->sideTeam->SetControl(0);
}

// Declared early because refusedHandler starts the match-up choice over as a simulated game.
void matchupHandler(int16_t gadget);

// Receives the answer of the password prompt, which has three outcomes: accepted, refused with a
// text (the user is offered other ways to go on) and refused with a null text (the launch is
// cancelled).
void passwordResult(int accepted, const char* text) {
  ScheduleState* s = state();
  Team* t = s->sideTeam;
  // -1 means that no answer is held yet. An answer already held by the team is not overwritten.
  if (t && t->GetPassValid() == -1) {
    t->SetPassValid((int8_t)accepted);
    CurrentGame->SetPassValid(s->side, (int8_t)accepted);
  }
  if (accepted) {
    // A linked game skips the choice of input device and goes straight to the plans. Steps 10 and
    // 11 run the same routine for the home and the road side.
    GoToLaunchStep(linked() ? 12 : s->side == 0 ? 10 : 11);
    return;
  }
  if (!text) {
    CancelLaunch();
    return;
  }
  // With two human sides the dialog depends on where the opponent sits: modem mode 1 or 2 leads to
  // step 8, and -1, both at this machine, to step 9.
  if (s->humanSides != 2)
    GoToLaunchStep(7);
  else
    GoToLaunchStep(CurrentGame->GetModemMode() >= 1 ? 8 : 9);
}

// ---- the steps ------------------------------------------------------------------------------

void twoHumansHandler(int16_t gadget) {
  if (gadget == 0) return;
  // Answering leads to the wait of step 4, calling to the number of step 2, and playing here to
  // the choice of side in step 5. step1 also calls this directly when there is nothing to ask.
  switch (gadget) {
    case two_humans::kAnswer:
      CurrentGame->SetModemMode(1);
      LinkSettings.kind = 1;
      GoToLaunchStep(4);
      break;
    case two_humans::kCall:
      CurrentGame->SetModemMode(2);
      LinkSettings.kind = 2;
      GoToLaunchStep(2);
      break;
    case two_humans::kHere:
      CurrentGame->SetModemMode(-1);
      LinkSettings.kind = 2;
      GoToLaunchStep(5);
      break;
    default:
      break;
  }
}

void callNumberHandler(int16_t gadget) {
  if (gadget == 0) return;
  CRequester* r = GetHeadRequester()->findRequester(kCallNumber);
  if (gadget == call_number::kCancel) {
    CancelLaunch();
    return;
  }
  if (gadget != call_number::kCall) return;
  // Zeroed so that a missing field reads as an empty number.
  char text[64] = {};
  CGadget* field = r ? r->findAnyGadget(call_number::kNumber) : nullptr;
  if (field) field->getString(text);
  // An empty number keeps the dialog up and selects the field again instead of moving on.
  if (!text[0]) {
    if (field) field->Select(1);
    return;
  }
  // The number keeps its terminator: at most 16 characters.
  std::snprintf(LinkSettings.number, sizeof LinkSettings.number, "%.16s", text);
  GoToLaunchStep(3);
}

// The waits for the other machine: this machine makes no link, so every
// gadget only cancels.
void waitHandler(int16_t gadget) {
  if (gadget != 0) CancelLaunch();
}

void whichSideHandler(int16_t gadget) {
  ScheduleState* s = state();
  switch (gadget) {
    case which_side::kRoad:
    case which_side::kHome:
      s->side = gadget == which_side::kRoad ? 1 : 0;
      // The team must match the side before step 6 runs, since that step asks for the password of
      // sideTeam.
      s->sideTeam = sideTeamOf(s->side);
      GoToLaunchStep(6);
      break;
    case which_side::kCancel:
      CancelLaunch();
      break;
    default:
      break;
  }
}

void refusedHandler(int16_t gadget) {
  switch (gadget) {
    case 19:
      computerSide();
      GoToLaunchStep(15);
      break;
    case 22:
      hideDialogs();
      // Gadget 9 is the match-up's simulate choice. It clears playFlag, counts the human sides
      // again and leads back through the password step.
      matchupHandler(9);
      break;
    case 23:
      CancelLaunch();
      break;
    default:
      break;
  }
}

// 23 goes back to the choice of side, 25 gives up.
void refusedLinkHandler(int16_t gadget) {
  if (gadget == 23) GoToLaunchStep(5);
  if (gadget == 25) CancelLaunch();
}

void refusedTwoHandler(int16_t gadget) {
  if (gadget == 25) {
    computerSide();
    // The count drops from 2 to 1 while sidesLeft stays as it is. Step 16 can then still turn to
    // the other side, and a refusal there leads to step 7 rather than to this dialog again.
    --state()->humanSides;
    GoToLaunchStep(15);
  } else if (gadget == 27) {
    CancelLaunch();
  }
}

// Handed to UseTeamPlans by step 12; a zero answer abandons the whole launch.
int plansChosen(int ok) {
  if (ok)
    GoToLaunchStep(13);
  else
    CancelLaunch();
  return ok;
}

void step0() {
  ScheduleState* s = state();
  // The mask drops bit 7 of the stored selection, so 0x80 selects game 0 and 0x83 game 3.
  SelectGameForLaunch(s->selectedWeek, s->selectedGame & 0x7F);
  CRequester* r = dialog(kMatchup, matchupHandler);
  setText(r, 11, cityOf(s->homeTeam), true);
  setText(r, 6, cityOf(s->roadTeam), true);
  drawn();
}

void step1() {
  ScheduleState* s = state();
  if (linked()) {
    // Without a quick start record the choice is 0, which counts as playing here. The handler is
    // then called as if its gadget had been pressed, with no dialog.
    const uint8_t choice = WeekQuickStart ? WeekQuickStart->GetReserved()[0] : 0;
    twoHumansHandler(choice == 1 ? two_humans::kAnswer : choice == 2 ? two_humans::kCall : two_humans::kHere);
    return;
  }
  // The question is put only when a remote device is available; otherwise both humans must be at
  // this machine.
  if (InputDevices && InputDevices->IsAvailable(kInputRemote)) {
    CRequester* r = dialog(kTwoHumans, twoHumansHandler);
    setText(r, two_humans::kHomeCity, cityOf(s->homeTeam));
    setText(r, two_humans::kRoadCity, cityOf(s->roadTeam));
    drawn();
    return;
  }
  twoHumansHandler(two_humans::kHere);
}

void step2() {
  ScheduleState* s = state();
  CRequester* r = dialog(kCallNumber, callNumberHandler);
  for (int n : {23, 24}) setText(r, n, cityOf(s->homeTeam));
  for (int n : {13, 16}) setText(r, n, cityOf(s->roadTeam));
  if (CGadget* g = r->findAnyGadget(call_number::kNumber)) g->Select(1);
  drawn();
}

// Shared by the two waits. The four numbers are the gadgets that show the home city twice and the
// road city twice.
void waitStep(int number, int home1, int home2, int road1, int road2) {
  ScheduleState* s = state();
  CRequester* r = dialog(number, waitHandler);
  setText(r, home1, cityOf(s->homeTeam));
  setText(r, home2, cityOf(s->homeTeam));
  setText(r, road1, cityOf(s->roadTeam));
  setText(r, road2, cityOf(s->roadTeam));
  drawn();
}

void step3() { waitStep(kCalling, 28, 29, 22, 24); }
void step4() { waitStep(kAnswering, 33, 34, 27, 29); }

void step5() {
  ScheduleState* s = state();
  CRequester* r = dialog(kWhichSide, whichSideHandler);
  setText(r, which_side::kHome, abbreviationOf(s->homeTeam));
  setText(r, which_side::kRoad, abbreviationOf(s->roadTeam));
  drawn();
}

void step6() {
  ScheduleState* s = state();
  hideDialogs();
  Team* t = s->sideTeam;
  // With no team there is no password to ask for, so the control steps are skipped as well.
  if (!t) {
    GoToLaunchStep(15);
    return;
  }
  if (t->GetPassValid() == 0 || t->GetPassValid() == 1) {
    passwordResult(1, t->GetPassword());
    return;
  }
  // The last argument tells whether a human runs the team. For a team without a password it
  // decides between acceptance and refusal.
  TeamPasswordPrompt(passwordResult, t->GetCity(), t->GetPassword(), t->GetControl() == 1 ? 1 : 0);
}

void step7() {
  dialog(state()->playFlag ? kRefusedPlay : kRefusedSim, refusedHandler);
  drawn();
}

void step8() {
  dialog(kRefusedLink, refusedLinkHandler);
  drawn();
}

void step9() {
  dialog(kRefusedTwo, refusedTwoHandler);
  drawn();
}

void step10() {
  ScheduleState* s = state();
  // A simulated game or one with the modem flag set leaves the side to the computer; otherwise the
  // side starts with kInputLocal16.
  const int32_t device = s->playFlag == 0 || CurrentGame->GetModemFlag() ? kInputComputer : kInputLocal16;
  s->inputDevice = (int16_t)device;
  CurrentGame->SetInputDevice(s->side, device);
  GoToLaunchStep(12);
}

void step12() {
  hideDialogs();
  drawn();
  // The launch goes on from plansChosen, so nothing may follow this call.
  UseTeamPlans(plansChosen, state()->side, 0);
}

void step13() {
  ScheduleState* s = state();
  if (!linked() && s->sideTeam) CurrentGame->SetPlayCallingMode(s->side, s->sideTeam->GetPlayCallingMode());
  GoToLaunchStep(14);
}

void step14() {
  ScheduleState* s = state();
  if (!linked() && s->sideTeam) CurrentGame->SetArcadeMode(s->side, s->sideTeam->GetArcadeMode());
  GoToLaunchStep(15);
}

void step15() {
  ScheduleState* s = state();
  // Both jerseys are settled on the home side's pass, and the road side takes the opposite: home 0
  // gives road 1, any other home value gives road 0.
  if (s->side == 0) {
    int jersey = linked() && WeekQuickStart ? WeekQuickStart->GetJersey() : s->homeTeam ? s->homeTeam->GetJersey() : 0;
    CurrentGame->SetJersey(0, (int16_t)jersey);
    CurrentGame->SetJersey(1, (int16_t)(jersey ? 0 : 1));
  }
  GoToLaunchStep(16);
}

// Ends the pass for one side. With two humans here sidesLeft starts at 1: the first pass lowers it
// to 0, turns to the other side and repeats from step 6, and the second finds 0 and finishes.
void step16() {
  ScheduleState* s = state();
  if (s->sidesLeft == 0) {
    GoToLaunchStep(17);
    return;
  }
  --s->sidesLeft;
  // The opponent sits at the other machine, so that side needs no password or plans here.
  if (CurrentGame->GetModemMode() > 0) {
    CurrentGame->SetInputDevice(1 - s->side, kInputRemote);
    GoToLaunchStep(17);
    return;
  }
  s->side = 1 - s->side;
  s->sideTeam = sideTeamOf(s->side);
  GoToLaunchStep(6);
}

// The index is the step number, so the order matters. The size must agree with the bound of 17 in
// GoToLaunchStep.
const StepRoutine kSteps[17] = {step0, step1, step2, step3, step4,  step5,  step6,  step7, step8,
                                step9, step10, step10, step12, step13, step14, step15, step16};

void matchupHandler(int16_t gadget) {
  if (gadget == 0) return;
  ScheduleState* s = state();
  if (gadget == 10) {
    CancelLaunch();
    return;
  }
  hideDialogs();
  // 8 plays the game. 10 and 0 are dealt with above, and every other gadget simulates it.
  if (gadget == 8) {
    s->playFlag = 1;
  } else {
    s->playFlag = 0;
    ModuleExitCode = kExitOneGameSimulated;
  }
  CurrentGame->SetGameSim(s->playFlag);
  // Both sides are given to the computer before the humans are counted; step 10 then replaces the
  // device of a human side.
  CurrentGame->SetComputerSides();
  SetGameWeather();
  for (int side = 0; side < 2; ++side)
    if (Team* t = sideTeamOf(side)) CurrentGame->SetPlans(side, t->GetPlans());
  int humans = 0, human = 0;
  for (int side = 0; side < 2; ++side)
    if (Team* t = sideTeamOf(side); t && t->GetControl() == 1) {
      ++humans;
      // Holds the last human side found, so it is used only when exactly one was counted.
      human = side;
    }
  s->humanSides = (int16_t)humans;
  if (humans == 0) {
    s->sidesLeft = 0;
    GoToLaunchStep(15);
  } else if (humans == 1 || linked()) {
    s->sidesLeft = 0;
    // A linked game without exactly one human side takes the side that belongs to this machine.
    s->side = humans == 1 ? human : LinkLocalSide() == 1 ? 1 : 0;
    s->sideTeam = sideTeamOf(s->side);
    GoToLaunchStep(6);
  } else {
    s->sidesLeft = 1;
    GoToLaunchStep(1);
  }
}

// ---- the unfinished game ----------------------------------------------------------------

bool unfinishedLeagueGame;

void unfinishedHandler(int16_t gadget) {
  if (gadget == 0) return;
  CRequester* head = GetHeadRequester();
  if (CRequester* r = head ? head->findRequester(kUnfinished) : nullptr) r->Hide();
  switch (gadget) {
    case 22:
    case 24:
    case 1:
      // 22 writes 1 and 24 writes 0 as the game's simulate value; 1 goes on with the value already
      // stored.
      if (gadget != 1) CurrentGame->PatchGameSim(gadget == 22 ? 1 : 0);
      if (unfinishedLeagueGame) {
        ModuleExitCode = kExitGamePlayed;
        CurrentGame->LoadLeagueForGame(1);
        // Loading the game's league can replace CurrentLeague, so the schedule pointer is taken
        // again before a game is selected from it.
        GetScheduleState()->schedule = CurrentLeague ? CurrentLeague->GetSchedule() : nullptr;
        const int week = CurrentGame->GetWeek(), number = CurrentGame->GetGameNumber();
        SelectGameForLaunch(week, number);
      } else {
        ModuleExitCode = kExitExhibition;
      }
      fExitting = 1;
      PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
      break;
    // 26 keeps the game for later through SuspendGame. The remaining gadgets put its files away
    // with RotateGameFiles.
    case 26:
      FreeScheduleScreenState();
      SuspendGame();
      MainMenuScreen();
      break;
    default:
      FreeScheduleScreenState();
      RotateGameFiles(1);
      MainMenuScreen();
      break;
  }
}

}  // namespace

// Steps call this from inside one another, so one press can run many steps before it returns. A
// caller should do nothing after it that relies on the old step. A negative number is recorded but
// runs nothing.
void GoToLaunchStep(int16_t step) {
  LaunchStep = step;
  if (step >= 0 && step < 17)
    kSteps[step]();
  else if (step >= 17)
    FinishLaunch();
}

// Starts from the schedule screens with the choice already made, so the match-up dialog is passed
// over.
void ContinueLaunch(int play) {
  ScheduleState* s = state();
  SelectGameForLaunch(s->selectedWeek, s->selectedGame & 0x7F);
  LaunchStep = 0;
  matchupHandler(play ? 8 : 9);
}

void CancelLaunch() {
  ScheduleState* s = state();
  hideDialogs();
  RotateGameFiles(1);
  // Undoes computerSide for both teams, whichever side it was used on.
  for (Team* t : {s->homeTeam, s->roadTeam})
    if (t) t->SetControl((uint8_t)t->GetSavedControl());
  // Two-player launches return to the main menu. Otherwise entryMode names the screen the launch
  // came from: 1 the week view, 2 the team's schedule.
  if (s->twoPlayerMode) {
    MainMenuScreen();
  } else if (s->entryMode == 1) {
    ScheduleScreen();
  } else if (s->entryMode == 2) {
    TeamScheduleScreen(s->scheduleTeam);
  }
  drawn();
}

void FinishLinkedLaunch() {
  if (ExchangeMultiplayerSetup(0) == 0) AMultiPlayer.Finalize();
  // Old files of an earlier game are removed before game.in is written anew; the copy comes last
  // because it needs the new file.
  platform::removeFile("game.org");
  platform::removeFile("game.in");
  CurrentGame->WriteGameIn(0);
  copyFileThroughTemp("Game.org", "Game.in");
}

void ResumeGameScreen() {
  char home[32] = {}, road[32] = {};
  const int32_t type = CurrentGame ? CurrentGame->ReadGameSummary(1, home, road) : -1;
  if (type < 0) {
    unfinishedLeagueGame = false;
    // No readable game: 23 takes the handler's last branch, which puts the files away and opens
    // the main menu.
    unfinishedHandler(23);
    return;
  }
  unfinishedLeagueGame = type != kNotLeagueGame;
  CRequester* r = LoadRequester(kLoadReuse1, kUnfinished, nullptr, nullptr, nullptr);
  // The shift is 45 whatever the size of the offset. Gadget 1 is not in the list and keeps its
  // place.
  if (ulXOffset != 0) {
    r->setX((int16_t)(r->getX() - 45));
    for (int n : {28, 30, 22, 26, 24, 23})
      if (CGadget* g = r->findAnyGadget((int16_t)n)) g->setX((int16_t)(g->getX() - 45));
  }
  setText(r, 30, home);
  setText(r, 28, road);
  // 23 and 24 exclude each other: a league game hides 23, and another game hides 24.
  if (CGadget* g = r->findAnyGadget(unfinishedLeagueGame ? 23 : 24)) g->Hide();
  if (RemoteSettings.mode != 0)
    if (CGadget* g = r->findAnyGadget(26)) g->Hide();
  r->setHandleFunc(unfinishedHandler);
  r->Show(1);
  drawn();
}

void ContinueRestoredGame() {
  GameInProgress = 1;
  char home[32] = {}, road[32] = {};
  const int32_t type = CurrentGame ? CurrentGame->ReadGameSummary(1, home, road) : -1;
  unfinishedLeagueGame = type > 0;
  // Does what gadget 1 of the dialog does without showing it, so the stored simulate value is left
  // alone.
  unfinishedHandler(1);
}
