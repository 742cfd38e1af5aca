// The road of a league game: the picked game prepared, the week launch and
// the queue of computer games written to game.in, and the way back in: the
// results of the games just played, the computer teams' moves at a week's
// end, and the games played elsewhere taken in with their match-ups.
#include <cstring>

#include "frontframe/frame.h"
#include "frontframe/frame_input.h"
#include "frontframe/help.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "front_end.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/calender.h"
#include "league/cities.h"
#include "league/editor_handoff.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/logo_cells.h"
#include "league/quick_start.h"
#include "league/schedule.h"
#include "league/team.h"
#include "pregame.h"
#include "schedule_screens.h"
#include "screens.h"
#include "setup_screens.h"
#include "ui/fx.h"
#include "ui/voz.h"
#include "ui/winfont.h"
#include "twoplayer/multiplayer.h"

uint8_t RestOfSeasonUnattended, RestOfSeasonFast;
QuickStart* WeekQuickStart;

namespace {
// The copy went to the set-up screens (CurrentSetup), which may have let
// it go since.
bool handedOver;
}  // namespace

namespace {

// The league's path and file into a slot of the quick-start copy, read
// once for the copy's life.
void slotLeague(int slot) {
  if (!CurrentLeague) return;
  League* held = WeekQuickStart->GetLeague(slot);
  if (!held || std::strcmp(WeekQuickStart->GetLeaguePath(slot), CurrentLeague->GetPath()) != 0 ||
      std::strcmp(WeekQuickStart->GetLeagueFile(slot), CurrentLeague->GetFileName()) != 0)
    WeekQuickStart->SetLeague(slot, CurrentLeague->GetPath(), CurrentLeague->GetFileName(), 1);
}

void slotTeam(int slot, Team* team) {
  WeekQuickStart->SetTeamId(slot, team ? (int8_t)team->GetId() : 0);
  WeekQuickStart->SetTeamCity(slot, team ? team->GetCity() : "");
  WeekQuickStart->SetTeamNickname(slot, team ? team->GetNickname() : "");
}

// The week launch's preparation of the picked game, shared by the queue:
// the quick-start copy, the sides, the weather, the plans, the site and the
// title. The queue changes no jersey.
void prepareWeekGame(int play, bool jerseys) {
  ScheduleState* s = GetScheduleState();
  Game& game = *CurrentGame;
  if (!WeekQuickStart) WeekQuickStart = QuickStartSetup ? new QuickStart(*QuickStartSetup) : new QuickStart;
  s->playFlag = play;
  game.SetGameSim(play);
  WeekQuickStart->SetLeagueGame(1);
  Team* teams[2] = {s->homeTeam, s->roadTeam};
  for (int slot = 0; slot < 2; ++slot) {
    slotLeague(slot);
    slotTeam(slot, teams[slot]);
  }
  game.SetComputerSides();
  SetGameWeather();
  if (game.GetInputDevice(0) == game.GetInputDevice(1)) game.SetInputDevice(1, kInputComputer);
  for (int slot = 0; slot < 2; ++slot) {
    WeekQuickStart->SetPlayCall(slot, (uint8_t)game.GetPlayCallingMode(slot));
    WeekQuickStart->SetAction(slot, (uint8_t)game.GetArcadeMode(slot));
    WeekQuickStart->SetInputDevice(slot, game.GetInputDevice(slot));
    if (teams[slot]) game.SetPlans(slot, teams[slot]->GetPlans());
  }
  Team* home = s->homeTeam;
  const int jersey = home ? home->GetJersey() : 0;
  if (jerseys) {
    game.SetJersey(0, (int16_t)jersey);
    game.SetJersey(1, (int16_t)(jersey ? 0 : 1));
  }
  WeekQuickStart->SetJersey((uint8_t)jersey);
  if (CurrentLeague) WeekQuickStart->SetQtrLength((uint8_t)CurrentLeague->GetQtrLength());
  CityRecord city(home ? (int16_t)home->GetCityNumber() : (int16_t)0);
  WeekQuickStart->SetStadiumType(city.GetStadiumType());
  WeekQuickStart->SetCityNumber(city.GetNumber());
  game.SetStadiumType((int16_t)city.GetStadiumType());
  game.SetStadiumValue(city.GetStadiumValue());
  game.SetStadiumName(city.GetStadiumName());
  game.SetCityName(city.GetName());
  game.SetTitle(s->schedule ? WeekTitle(*s->schedule, game.GetWeek()) : "");
}

void leaveModule(int code) {
  ModuleExitCode = code;
  fExitting = 1;
  PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
}

// The two archives of the match-up popup's logos (7 road, 8 home).
CBOAFile* logoArchives[2];
constexpr int kMatchupRoadCity = 2, kMatchupHomeCity = 3, kMatchupRoadLogo = 7, kMatchupHomeLogo = 8,
              kWeekEndLine = 2, kWeekEndText = 4, kResultsTitle = 1;
CRequester* matchup;

void closeLogoArchives() {
  for (CBOAFile*& a : logoArchives) {
    delete a;
    a = nullptr;
  }
}

// The team's logo into the match-up gadget; a league of its own teams
// shows the generic logo in the club's colours.
void showLogo(CRequester* r, int number, Team* team, int archive) {
  CGadget* g = r ? r->findAnyGadget((int16_t)number) : nullptr;
  CBOABitmap* b = g ? g->getBitmap(0) : nullptr;
  if (!b || !team) return;
  CBOAFile*& file = logoArchives[archive];
  if (!file) {
    file = new CBOAFile;
    if (!file->open(b->GetFilename())) {
      delete file;
      file = nullptr;
      return;
    }
    file->LoadCellHeaders();
  }
  const bool generic = CurrentLeague && CurrentLeague->GetBuiltInTeams() == 0;
  const int cell = generic ? logocells::kGenericCell : LogoCellNumber(team->GetLogo());
  if (VOZ_CELL* c = cell >= 0 ? file->LoadCellNum(cell, 0) : nullptr) {
    b->SetCellPtr(c, 1);
    b->SetCellName(file->GetCellName(cell));
  }
  if (generic)
    RampClubColours(team, logocells::kResultsRamps[number == kMatchupHomeLogo ? 0 : 1], 2, b);
  g->Draw(nullptr);
  ApplyBitmapPalette(b);
}

void setCity(CRequester* r, int number, Team* team) {
  CGadget* g = r ? r->findAnyGadget((int16_t)number) : nullptr;
  if (!g) return;
  g->setFont(3);
  g->setString(team ? team->GetCity() : "");
  g->Draw(nullptr);
}

void oneTick() {
  static FrameInput input;
  FrameTick(input);
}

// The results screen (622) in place of the chain, its title slid in.
CRequester* showResultsScreen() {
  fSWCursorOn = 0;
  CRequester* r = LoadRequester(kLoadScreen, kResultsScreen, nullptr, nullptr, nullptr);
  if (CGadget* g = r->findAnyGadget(kResultsTitle)) g->Hide();
  DrawAllRequesters(nullptr, 1);
  SlideInGadget(r->findAnyGadget(kResultsTitle), 1);
  CFX::prepareBkgnd(1, nullptr);
  return r;
}

void weekBegins() {
  CRequester* notice = OpenPopupRequester(kStatsResetNotice);
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(notice, 320, 240, 1);
  notice->Show(1);
  DrawAllRequesters(nullptr, 1);
  oneTick();
}

void eachPlayedGame(int n, Team* home, Team* road) {
  ScheduleState* s = GetScheduleState();
  if (n == 1) {
    s->homeTeam = home;
    s->roadTeam = road;
    s->schedule = CurrentLeague ? CurrentLeague->GetSchedule() : nullptr;
  }
  if (!matchup) {
    matchup = OpenPopupRequester(kMatchupPopup);
    CFX::prepareBkgnd(1, nullptr);
    ZoomOpenRequester(matchup, 320, 240, 1);
    matchup->Show(1);
  }
  setCity(matchup, kMatchupHomeCity, home);
  setCity(matchup, kMatchupRoadCity, road);
  showLogo(matchup, kMatchupHomeLogo, home, 0);
  showLogo(matchup, kMatchupRoadLogo, road, 1);
  DrawAllRequesters(nullptr, 1);
  oneTick();
}

void nothingHandler(int16_t gadget) {
  if (gadget == 0) return;
  if (CRequester* r = GetHeadRequester() ? GetHeadRequester()->findRequester(kNothingNotice) : nullptr) r->Hide();
  DrawAllRequesters(nullptr, 1);
}

CRequester* weekEnd;

// The played games read back and put away: the teams of the first into the
// record, the files rotated once.
void readBackPlayedGames() {
  ScheduleState* s = GetScheduleState();
  BackupGameIn(1);
  CurrentGame->LoadPlayedGame(1, &s->homeTeam, &s->roadTeam);
  CurrentGame->LoadPlayedGame(0, nullptr, nullptr);
  s->schedule = CurrentLeague ? CurrentLeague->GetSchedule() : nullptr;
}

}  // namespace

void FreeWeekQuickStart() {
  // Once handed to the set-up screens the copy is theirs to delete.
  if (WeekQuickStart && WeekQuickStart == CurrentSetup)
    DeleteGameSetup();
  else if (!handedOver)
    delete WeekQuickStart;
  WeekQuickStart = nullptr;
  handedOver = false;
}

void FreeLeagueGameObjects() {
  FreeWeekQuickStart();
  closeLogoArchives();
  matchup = nullptr;
  weekEnd = nullptr;
  RestOfSeasonUnattended = 0;
  RestOfSeasonFast = 0;
}

// ---- the picked game ---------------------------------------------------------------------

void SelectGameForLaunch(int week, int game) {
  ScheduleState* s = GetScheduleState();
  Schedule* schedule = CurrentLeague ? CurrentLeague->GetSchedule() : nullptr;
  s->schedule = schedule;
  if (!schedule) return;
  schedule->SelectGame(week, game);
  const int current = schedule->GetInfo(2, 0);
  const int regular = schedule->GetInfo(3, 0);
  if (current >= regular && current == schedule->GetInfo(0, 0) - 1) GlueApp.SetArcade(5);
  CurrentGame->SetLeagueGameType(current < regular ? kRegularSeasonGame : kPlayoffGame);
  CurrentGame->SetWeek((int8_t)week);
  CurrentGame->SetGameNumber((int8_t)game);
  s->homeTeam = schedule->GetGameTeam(0);
  s->roadTeam = schedule->GetGameTeam(1);
  for (Team* t : {s->homeTeam, s->roadTeam}) {
    if (!t) continue;
    t->SetPassValid(-1);
    t->SetSavedControl(t->GetControl());
  }
  for (int side = 0; side < 2; ++side) {
    CurrentGame->SetLeague(side, CurrentLeague);
    CurrentGame->SetTeam(side, side == 0 ? s->homeTeam : s->roadTeam);
  }
}

void SetGameWeather() {
  Calender* calendar = CurrentLeague ? CurrentLeague->GetCalender() : nullptr;
  if (!calendar) return;
  const int year = CurrentLeague->GetSeasonsPlayed() + CurrentLeague->GetYearCreated();
  CurrentGame->SetWeather(calendar->GetDate(0, (int16_t)year, (int16_t)CurrentGame->GetWeek()));
}

// ---- the week launch ------------------------------------------------------------------------

void PlayWeekGame(int play) {
  prepareWeekGame(play, true);
  ScheduleState* s = GetScheduleState();
  // The screens that follow read the copy as the module's set-up.
  if (CurrentSetup != WeekQuickStart) {
    DeleteGameSetup();
    CurrentSetup = WeekQuickStart;
  }
  handedOver = true;
  SetupKind = kSetupQuickStart;
  int humans = 0, human = 0;
  for (int side = 0; side < 2; ++side)
    if (Team* t = side == 0 ? s->homeTeam : s->roadTeam; t && t->GetControl() == 1) {
      ++humans;
      human = side;
    }
  s->humanSides = (int16_t)humans;
  s->sidesLeft = 0;
  if (humans == 0) {
    if (CurrentGame->GetFastSim())
      LaunchGame();
    else
      PregameScreen();
    return;
  }
  if (humans == 1) {
    AssignHumanController(human == 0 ? s->homeTeam : s->roadTeam, human);
    ContinueWeekLaunch();
    return;
  }
  if (s->twoPlayerMode == 2) {
    s->side = LinkLocalSide() == 1 ? 1 : 0;
    s->sideTeam = s->side == 0 ? s->homeTeam : s->roadTeam;
    GoToLaunchStep(6);
    return;
  }
  s->sidesLeft = 1;
  AssignHumanController(s->homeTeam, 0);
  ContinueWeekLaunch();
}

void AssignHumanController(Team*, int side) {
  CurrentGame->SetPassValid(side, 1);
  int32_t device = kInputLocal16;
  if (InputDevices && InputDevices->IsAvailable(kInputJoystick1))
    device = kInputJoystick1;
  else if (InputDevices && InputDevices->IsAvailable(kInputJoystick2))
    device = kInputJoystick2;
  CurrentGame->SetInputDevice(side, device);
  if (WeekQuickStart) WeekQuickStart->SetInputDevice(side, device);
}

void ContinueWeekLaunch() {
  ScheduleState* s = GetScheduleState();
  while (s->sidesLeft) {
    s->sidesLeft = 0;
    AssignHumanController(s->roadTeam, 1);
  }
  if (s->playFlag == 1) {
    if (CurrentGame->GetInputDevice(0) == CurrentGame->GetInputDevice(1)) {
      CurrentGame->SetInputDevice(1, kInputComputer);
      if (WeekQuickStart) WeekQuickStart->SetInputDevice(1, kInputComputer);
    }
    ControllerSetupScreen();
  } else if (CurrentGame->GetFastSim()) {
    LaunchGame();
  } else {
    PregameScreen();
  }
}

// ---- the queue ---------------------------------------------------------------------------------

void QueueTickedGames(int column) {
  ScheduleState* s = GetScheduleState();
  s->playFlag = 0;
  std::memset(s->queue, 0xFF, sizeof s->queue);
  s->queueCursor = s->queue;
  CRequester* table = WeekTable();
  const int16_t* boxes = column == kWeekSim ? kSimBoxes : kFastBoxes;
  for (int row = 0; row < kTableRows; ++row) {
    CGadget* box = table ? table->findAnyGadget(boxes[row]) : nullptr;
    if (!box || box->isHidden()) continue;
    // The remote commissioner writes every game of the week.
    if (RemoteSettings.mode != 1 && !BoxTicked(table, boxes[row])) continue;
    *s->queueCursor++ = (uint8_t)(WeekStatusText(row, 0)[kStatusBytes - 1] & 0x7F);
  }
  s->queueCursor = s->queue;
  LaunchNextQueuedGame();
}

int LaunchNextQueuedGame() {
  ScheduleState* s = GetScheduleState();
  if (!s->queueCursor) return 1;
  if (s->queueCursor < s->queue + sizeof s->queue && *s->queueCursor != 0xFF) {
    SelectGameForLaunch(s->shownWeek, *s->queueCursor);
    if (RemoteSettings.mode == 1)
      FinishLaunch();
    else
      WriteQueuedGame();
    return 0;
  }
  leaveModule(RestOfSeasonUnattended ? 14 : RestOfSeasonFast ? 15 : 2);
  return 1;
}

void WriteQueuedGame() {
  ScheduleState* s = GetScheduleState();
  prepareWeekGame(0, false);
  CurrentGame->SetGameSim(0);
  CurrentGame->WriteGameIn(RemoteSettings.mode);
  ++s->queueCursor;
  LaunchNextQueuedGame();
}

void FinishLaunch() {
  ScheduleState* s = GetScheduleState();
  if (AMultiPlayer.IsInitialized())
    FinishLinkedLaunch();
  else
    CurrentGame->WriteGameIn(RemoteSettings.mode);
  if (s->playFlag == 0 && s->queueCursor) {
    ++s->queueCursor;
    if (LaunchNextQueuedGame() == 0) return;
  }
  cursorWait(-1, -1);
  s->launchedHome = s->homeTeam;
  s->launchedRoad = s->roadTeam;
  if (s->twoPlayerMode == 2) {
    ModuleExitCode = kExitTwoMachineGame;
    return;
  }
  if (s->queueCursor) return;
  leaveModule(s->playFlag ? 3 : 1);
}

// ---- the way back ----------------------------------------------------------------------------

void WeekEndProgress(const char* city) {
  if (weekEnd) {
    if (CGadget* g = weekEnd->findAnyGadget(kWeekEndText)) {
      g->setFont(3);
      g->setString(city ? city : "");
    }
    // Only the city's line changes: it alone is drawn again, over its piece
    // of the popup's background, rather than the whole screen for each team.
    UpdateAllRequesters(nullptr, 1);
  }
  oneTick();
}

void ResumeAfterLeagueGames() {
  GetScheduleState();
  // Only a return that brings results ends a week: a game quit without a
  // result runs no week-end moves.
  const bool results = CountGameOutBlocks() > 1;
  readBackPlayedGames();
  Schedule* schedule = GetScheduleState()->schedule;
  if (!results || !schedule || !CurrentLeague) return;
  schedule->FindCurrentWeek();
  if (schedule->GetInfo(2, 0) >= 0 && schedule->CountPlayedGames() != 0) return;
  fSWCursorOn = 0;
  CRequester* r = LoadRequester(kLoadScreen, kResultsScreen, nullptr, nullptr, nullptr);
  DrawAllRequesters(nullptr, 1);
  (void)r;
  weekEnd = OpenPopupRequester(kWeekEndPopup);
  // Its line is wider than its gadget in the file's font: centred, both
  // its ends were cut off.
  FitGadgetTextFont(weekEnd->findAnyGadget(kWeekEndLine));
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(weekEnd, 320, 240, 1);
  weekEnd->Show(1);
  DrawAllRequesters(nullptr, 1);
  CurrentLeague->LoadAllRosters();
  CurrentLeague->RunComputerTransactions(WeekEndProgress);
  weekEnd = nullptr;
  fSWCursorOn = 1;
}

void ResumeAfterCancelledSim() {
  GetScheduleState();
  readBackPlayedGames();
}

int32_t TakeInPlayedGames(int mode) {
  GetScheduleState();
  showResultsScreen();
  if (mode == 2) {
    CRequester* notice = OpenPopupRequester(kNothingNotice);
    notice->setHandleFunc(nothingHandler);
    notice->Show(1);
    DrawAllRequesters(nullptr, 1);
    fSWCursorOn = 1;
    return 0;
  }
  matchup = nullptr;
  ResultsHooks hooks{weekBegins, eachPlayedGame};
  const int32_t taken = TakeInGameResults(&hooks);
  // Results refused keep their files for another try.
  if (taken >= 0) CurrentGame->LoadPlayedGame(0, nullptr, nullptr);
  matchup = nullptr;
  fSWCursorOn = 1;
  return taken;
}

void ResultsRampEntry(const uint8_t colour[3], int k, int count, uint8_t out[3]) {
  logocells::RampRgb e = logocells::RampEntry(colour, k, count);
  out[0] = e.r;
  out[1] = e.g;
  out[2] = e.b;
}
