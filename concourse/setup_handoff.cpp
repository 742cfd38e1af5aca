// The module's current game set-up and the routes that make it (the
// exhibition set-up screen, the quick start, the demonstration game, the
// all-star game), the copy of the finished set-up into the game record, and
// the hand-off: game.in written, the exit code left, the module ended.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "frontframe/chat_popup.h"
#include "frontframe/display_routines.h"
#include "frontframe/frame.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "front_end.h"
#include "ground_rules.h"
#include "io/files.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "league/cities.h"
#include "league/editor_handoff.h"
#include "league/game_results.h"
#include "league/game_setup.h"
#include "league/league.h"
#include "league/quick_start.h"
#include "league/random.h"
#include "league/team.h"
#include "platform/paths.h"
#include "screens.h"
#include "setup_screens.h"
#include "twoplayer/multiplayer.h"
#include "ui/fx.h"
#include "ui/winfont.h"

// Brings a game from the choice of two teams to the module's exit. The routes fill the home slot
// (0) and the road slot (1) of CurrentSetup, and CommitGameSetup copies the result into
// CurrentGame. FinishGameSetup then goes straight to LaunchGame for a demonstration and through
// the controller screen otherwise. LaunchGame writes the game files and sets ModuleExitCode before
// it posts the exit message. SetupKind is shared by these steps and must be set before
// FinishGameSetup reads it.
int32_t SetupKind;
// Owned here and null while there is no set-up. It outlives the set-up screen unless
// DeleteGameSetup is called, so a later visit can find the teams chosen before.
QuickStart* CurrentSetup;

const char kTooFewTeamsText[] = "This league has less than two playable teams.  Please choose a different league.";
const char kNoPlayableTeamsText[] = "This league has no playable teams.  Please choose a different league.";
const char kSetupCaption[] = "Ridgeback '98";
const char kSameTeamText[] = "A team cannot play itself.  Please choose a different team for one side.";

// Team ids count only within their league: team 3 of two different league files is two teams, team
// 3 of the same file in the same folder is one. Id 0 means no team, so two empty slots do not
// match.
bool SetupSidesAreOneTeam() {
  if (!CurrentSetup) return false;
  const int a = CurrentSetup->GetTeamId(0), b = CurrentSetup->GetTeamId(1);
  return a != 0 && a == b && ::strcasecmp(CurrentSetup->GetLeagueFile(0), CurrentSetup->GetLeagueFile(1)) == 0 &&
         IsSameFolder(CurrentSetup->GetLeaguePath(0), CurrentSetup->GetLeaguePath(1));
}

namespace {

constexpr int kLevelFull = 1, kLevelGame = 3, kLevelNoSchedule = 4;

CFXTimer* twinkleTimer;
CFXTimer* logoTimer;
CFXAnimate* frameAnimation;
// Window position of the second logo frame, where setupAnimationStep repeats the cell just drawn
// in the first.
POINT secondFrameAt;

const int16_t kSetupButtons[] = {kSetupBack, kSetupContinue, -1};

// A null requester or an absent gadget is passed over, so callers need not check either.
void hide(CRequester* r, int number) {
  if (CGadget* g = r ? r->findAnyGadget((int16_t)number) : nullptr) g->Hide();
}

// Null when there is no set-up, the slot has no league, or its team id is 0.
Team* slotTeam(int slot) {
  League* league = CurrentSetup ? CurrentSetup->GetLeague(slot) : nullptr;
  int id = CurrentSetup ? CurrentSetup->GetTeamId(slot) : 0;
  return league && id ? league->GetTeam(id) : nullptr;
}

// The team's id, city and nickname into the slot.
void storeTeam(int slot, Team* team) {
  // A null team empties the slot: id 0 and blank names. The id is narrowed to int8_t, so it has to
  // fit that range.
  CurrentSetup->SetTeamId(slot, team ? (int8_t)team->GetId() : 0);
  CurrentSetup->SetTeamCity(slot, team ? team->GetCity() : "");
  CurrentSetup->SetTeamNickname(slot, team ? team->GetNickname() : "");
}

// The home team's stadium and city into the game record.
void siteFromHomeTeam(Team* home) {
  // Needs CurrentGame. Without a home team the site is that of city number 0.
  CityRecord city(home ? (int16_t)home->GetCityNumber() : (int16_t)0);
  CurrentGame->SetStadiumType((int16_t)city.GetStadiumType());
  CurrentGame->SetStadiumValue(city.GetStadiumValue());
  CurrentGame->SetStadiumName(city.GetStadiumName());
  CurrentGame->SetCityName(city.GetName());
}

// After each step of the logo frame's animation: the same cell in the other
// frame, the logos over both.
void setupAnimationStep(CFX* fx, long) {
  // The cast holds because this callback is set only on a CFXAnimate. In a link game the second
  // frame is not drawn. The logos come last, since a new cell would otherwise cover them.
  if (!AMultiPlayer.IsInitialized()) static_cast<CFXAnimate*>(fx)->drawCurCell(secondFrameAt.x, secondFrameAt.y);
  RedrawTeamLogo(0, 0);
  RedrawTeamLogo(1, 0);
}

// A quick start's slot: the stored league, a random playable team.
// The slot's league read, or (when it does not read) told, with the offer
// to put back the league the program came with and a second read after.
League* readSlotLeague(int slot, int level) {
  // Path and name are copied first, so the second try asks for the same league whatever the first
  // did to the slot. The result is null when the offer is declined or the second read fails too.
  std::string path = CurrentSetup->GetLeaguePath(slot), name = CurrentSetup->GetLeagueFile(slot), why;
  if (League* l = CurrentSetup->TrySetLeague(slot, path.c_str(), name.c_str(), level, &why)) return l;
  if (!OfferShippedLeague(path.c_str(), name.c_str(), why)) return nullptr;
  return CurrentSetup->TrySetLeague(slot, path.c_str(), name.c_str(), level, &why);
}

// An empty list has to be refused before the draw, because PickRandomTeam divides by the list's
// size.
bool pickSlotTeam(int slot) {
  if (!readSlotLeague(slot, kLevelGame)) return false;
  GenList<Team>* teams = CurrentSetup->GetTeamList(slot);
  if (!teams || teams->size() == 0) return false;
  storeTeam(slot, CurrentSetup->GetLeague(slot)->GetTeam(PickRandomTeam(teams)));
  return true;
}

// The message is only queued, so the caller runs on after this returns. ModuleExitCode has to be
// set before the call.
void endModule() {
  fExitting = 1;
  PostMessageA(hwndApp, WM_QX_MODULE_EXIT, 0, 0);
}

}  // namespace

// Opens the screen in stages: the background with its buttons, the zoomed panel, then the teams
// that PrepareSetupPopup puts in. Link messages have no handler meanwhile; OnLinkMessage is
// attached last, once the panel and the screen's own handler are in place.
void GameSetupScreen() {
  AMultiPlayer.SetMsgProc(nullptr);
  if (CurrentLeague) CurrentLeague->ClosePlayerFile();
  CRequester* r = LoadRequester(kLoadScreen, kSetupScreen, nullptr, nullptr, nullptr);
  r->setKeyboardHandler(ChatKeyHook);
  for (int n : {kSetupTitle, kSetupLinkTitle, kSetupBack, kSetupContinue}) hide(r, n);
  CGadget* anchor = FindTwinkleGadget(r);
  if (anchor) anchor->Hide();
  HideGlintGadgets(r);
  DrawAllRequesters(nullptr, 1);
  SlideInModeGadget(r->findAnyGadget(kSetupTitle), r->findAnyGadget(kSetupLinkTitle));
  RevealGadgets(r, kSetupButtons);

  CRequester* panel = OpenPopupRequester(kSetupPanel);
  panel->setHandleFunc(SetupPopupHandler);
  ResetSetupPanel(panel);
  hide(panel, kRankToggle);
  hide(panel, kRankHeading);
  panel->showGadget(kValueToggle, 1);
  panel->showGadget(kValueHeading, 1);
  CFX::prepareBkgnd(1, nullptr);
  ZoomOpenRequester(panel, 320, 240, 1);

  // On failure the main menu has already been opened, so nothing more may be done with this
  // screen's requesters.
  if (!PrepareSetupPopup()) return;

  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(1, nullptr);
  bool linked = AMultiPlayer.IsInitialized() != 0;
  if (!linked) twinkleTimer = StartTwinkleTimer(r, anchor);
  logoTimer = new CFXTimer(100, 0x20);
  if (CGadget* frame = panel->findAnyGadget((int16_t)kLogoFrame[0]); frame && frame->getBitmap(0)) {
    frameAnimation = new CFXAnimate(frame->getBitmap(0), linked ? 1 : 0, 1, -1, -1);
    frameAnimation->setFlags(1);
    frameAnimation->setCallback(setupAnimationStep, 0);
    logoTimer->addEffect(frameAnimation);
  }
  // Has to be known before the timer starts, because the animation callback draws at this
  // position.
  if (CGadget* frame = panel->findAnyGadget((int16_t)kLogoFrame[1]))
    secondFrameAt = POINT{frame->getWindowX(), frame->getWindowY()};
  logoTimer->Start();

  SetScreenHandlerOn(r, GameSetupHandler);
  // GameSetupHandler hands this value to CommitGameSetup when Continue is pressed.
  SetupKind = kSetupExhibition;
  AMultiPlayer.SetMsgProc(OnLinkMessage);
}

void RunSetupAnimation(int run) {
  if (!logoTimer) return;
  if (run)
    logoTimer->Start();
  else
    logoTimer->Stop();
}

// Gives both slots a league and a team and shows them in the panel, for the exhibition and the
// all-star screens alike. False means that the main menu has been opened instead and the caller
// must stop.
bool PrepareSetupPopup() {
  if (!CurrentSetup) {
    // The team ids are cleared before the exhibition file is loaded, so the clearing cannot wipe
    // anything the file brings. A slot still at 0 afterwards gets a random team below.
    CurrentSetup = new QuickStart(*QuickStartSetup);
    CurrentSetup->SetTeamId(0, 0);
    CurrentSetup->SetTeamId(1, 0);
    CurrentSetup->LoadExbFile();
  }
  for (int slot = 0; slot < 2; ++slot) {
    int kept = CurrentSetup->GetTeamId(slot);
    League* league = readSlotLeague(slot, kLevelNoSchedule);
    if (!league) {
      FreeSetupEffects();
      MainMenuScreen();
      return false;
    }
    GenList<Team>* teams = CurrentSetup->GetTeamList(slot);
    // A kept team that the league no longer has counts as none.
    Team* team = kept ? league->GetTeam(kept) : nullptr;
    // The list's size matters only when a team must be drawn; a slot whose kept team was found
    // skips this test.
    if (!team) {
      if (!teams || teams->size() < 2) {
        MyMessageBox(hwndApp, kTooFewTeamsText, kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
        FreeSetupEffects();
        MainMenuScreen();
        return false;
      }
      // The two slots are drawn independently and may get the same team. That is left standing
      // here and refused when Continue is pressed.
      team = league->GetTeam(PickRandomTeam(teams));
    }
    if (team) {
      storeTeam(slot, team);
      // The game is played at the home team's site, so only slot 0 sets the stadium and city.
      if (slot == 0) {
        CurrentSetup->SetStadiumType(team->GetStadiumType());
        CurrentSetup->SetCityNumber(team->GetCityNumber());
      }
    }
  }
  SetListFonts();
  OpenLogoArchives();
  SetSetupView(kTeamView);
  ShowSideDetails(0, 1);
  FillNameFields(kLeagueName[0], kTeamName[0], 0);
  FillNameFields(kLeagueName[1], kTeamName[1], 1);
  if (AMultiPlayer.IsInitialized()) {
    // The other player's side is his to choose.
    int remote = LinkRemoteSide(), local = LinkLocalSide();
    if (PanelRequester) {
      PanelRequester->enableGadget((int16_t)kTeamName[remote], 0);
      PanelRequester->enableGadget((int16_t)kLeagueName[remote], 0);
      if (CGadget* slider = PanelRequester->findAnyGadget((int16_t)kTeamSlider[remote])) slider->Enable(0, 1);
    }
    // Shows the local side's details, then hides the stat lines of the remote side.
    ShowSideDetails(local, 1);
    for (int i = 0; i < kStatLines; ++i) hide(PanelRequester, kFirstStatLine[remote] + i);
    // The screen is disabled and the wait opened around the sending; both have to be undone before
    // the player can go on.
    DisableScreen();
    AMultiPlayer.StartWaitFor();
    SendLocalTeamInfo();
    EnableScreen();
    AMultiPlayer.EndWaitFor();
    AMultiPlayer.SetChatAlertProc(ChatRequester);
  }
  return true;
}

void GameSetupHandler(int16_t gadget) {
  switch (gadget) {
    case kSetupBack:
      // Asked before anything is freed, so a refusal leaves the screen as it was. After consent
      // the set-up is deleted and the next visit starts afresh.
      if (!ConfirmLinkGameCancel()) return;
      DeleteGameSetup();
      FreeSetupEffects();
      MainMenuScreen();
      break;
    case kSetupContinue: {
      // Refused before the other machine is asked to go on.
      if (SetupSidesAreOneTeam()) {
        MyMessageBox(hwndApp, kSameTeamText, kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
        break;
      }
      if (!AMultiPlayer.IsInitialized()) {
        CommitGameSetup(SetupKind);
        break;
      }
      DisableScreen();
      AMultiPlayer.StartWaitFor();
      int agreed = ContinueLinkHandshake();
      // Only a refusal enables the screen again here. After agreement it stays disabled, and the
      // commit waits until EndWaitFor has closed the wait.
      if (!agreed) {
        EnableScreen();
        DrawAllRequesters(nullptr, 1);
      }
      AMultiPlayer.EndWaitFor();
      if (agreed) CommitGameSetup(SetupKind);
      break;
    }
    default:
      break;
  }
}

// Returns 1 once the set-up has been passed to CommitGameSetup, or -4 with the set-up deleted when
// two different teams cannot be had.
int QuickStartGame() {
  cursorWait(-1, -1);
  delete CurrentSetup;
  CurrentSetup = new QuickStart(*QuickStartSetup);
  for (int slot = 0; slot < 2; ++slot)
    if (!pickSlotTeam(slot)) {
      DeleteGameSetup();
      cursorPoint(-1, -1);
      return -4;
    }
  // A second draw for the road team while it is the home team (a team does
  // not play itself), when its league has another.
  for (GenList<Team>* road = CurrentSetup->GetTeamList(1); SetupSidesAreOneTeam() && road && road->size() > 1;)
    storeTeam(1, CurrentSetup->GetLeague(1)->GetTeam(PickRandomTeam(road)));
  // Still one team here means the road list offers no other choice. With a single playable team,
  // both slots draw it, the loop above never runs, and the quick start ends with -4.
  if (SetupSidesAreOneTeam()) {
    MyMessageBox(hwndApp, kTooFewTeamsText, kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
    DeleteGameSetup();
    cursorPoint(-1, -1);
    return -4;
  }
  siteFromHomeTeam(slotTeam(0));
  CommitGameSetup(kSetupQuickStart);
  return 1;
}

// Returns the number of teams in the list drawn from, or 0 when no demonstration can start. Both
// slots read CurrentLeague; without one, teams stays null and the next test ends the attempt.
int StartDemoGame() {
  cursorWait(-1, -1);
  delete CurrentSetup;
  CurrentSetup = new QuickStart(*QuickStartSetup);
  GenList<Team>* teams = nullptr;
  if (CurrentLeague) {
    std::string path = CurrentLeague->GetPath(), name = CurrentLeague->GetFileName();
    for (int slot = 0; slot < 2; ++slot) CurrentSetup->SetLeague(slot, path.c_str(), name.c_str(), kLevelGame);
    teams = CurrentSetup->GetTeamList(0);
  }
  if (!teams || teams->size() == 0) {
    DeleteGameSetup();
    cursorPoint(-1, -1);
    return 0;
  }
  int count = teams->size();
  // Two draws on the one list, the second again while it gives the home
  // team: a team does not play itself.
  int home = PickRandomTeam(teams);
  int road = PickRandomTeam(teams);
  while (road == home && count > 1) road = PickRandomTeam(teams);
  // With one team in the list, count is 1, the loop is skipped and both draws are equal, so the
  // demonstration is given up.
  if (road == home) {
    DeleteGameSetup();
    cursorPoint(-1, -1);
    return 0;
  }
  // The ids are enough here: CommitGameSetup looks the teams up through slotTeam and does not read
  // the slot's names.
  CurrentSetup->SetTeamId(0, (int8_t)home);
  CurrentSetup->SetTeamId(1, (int8_t)road);
  CurrentSetup->SetInputDevice(0, kInputComputer);
  CurrentSetup->SetInputDevice(1, kInputComputer);
  // As the quick start does, the game takes the home city's name with its
  // stadium.
  siteFromHomeTeam(slotTeam(0));
  // A demonstration goes from the commit directly to LaunchGame with no other screen between, so
  // the menu's effects are released first.
  FreeMainMenuEffects();
  CommitGameSetup(kSetupDemonstration);
  return count;
}

// Takes ownership of allStar and deletes it, so the caller must not use it afterwards. Path and
// name are copied before that, and each slot reads the league anew.
void SetupAllStarGame(League* allStar) {
  if (!allStar) return;
  std::string path = allStar->GetPath(), name = allStar->GetFileName();
  delete allStar;
  delete CurrentSetup;
  CurrentSetup = new QuickStart(*QuickStartSetup);
  for (int slot = 0; slot < 2; ++slot) {
    League* league = CurrentSetup->SetLeague(slot, path.c_str(), name.c_str(), kLevelGame);
    // Team 1 goes to the home slot and team 2 to the road slot. As these ids are not 0,
    // PrepareSetupPopup keeps the teams it finds under them instead of drawing.
    storeTeam(slot, league->GetTeam(slot + 1));
  }
  CRequester* r = LoadRequester(kLoadReuse, kAllStarScreen, nullptr, nullptr, nullptr);
  r->Show(1);
  ResetSetupPanel(r);
  if (!PrepareSetupPopup()) return;
  for (int n : {236, 238, 235, 237}) r->enableGadget((int16_t)n, 0);
  for (int n : {262, 265, 268}) hide(r, n);
  SetScreenHandlerOn(r, GameSetupHandler);
  DrawAllRequesters(nullptr, 1);
  SetupKind = kSetupAllStar;
}

// Does nothing without both a set-up and a game record. The jersey, action, play-calling and
// quarter settings are read once and go into both objects, so the two agree.
void CommitGameSetup(int32_t kind) {
  if (!CurrentSetup || !CurrentGame) return;
  // A team does not play itself: the set-up stays for another choice.
  if (SetupSidesAreOneTeam()) {
    MyMessageBox(hwndApp, kSameTeamText, kSetupCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  SetupKind = kind;
  int16_t jersey = GetJerseySetting();
  int16_t action = GetActionSetting();
  int16_t playCall = GetPlayCallSetting();
  int16_t quarter = GetQtrLenSetting();
  CurrentSetup->SetJersey((uint8_t)jersey);
  for (int side = 0; side < 2; ++side) {
    CurrentGame->SetLeague(side, CurrentSetup->GetLeague(side));
    CurrentGame->SetTeam(side, slotTeam(side));
    int32_t device = CurrentSetup->GetInputDevice(side);
    CurrentGame->SetInputDevice(side, device);
    CurrentSetup->SetAction(side, (uint8_t)action);
    CurrentSetup->SetPlayCall(side, (uint8_t)playCall);
    CurrentGame->SetPlayCallingMode(side, playCall);
    CurrentGame->SetArcadeMode(side, action);
    // The road side gets the opposite of the home side: 0 gives 1, and any other value gives 0.
    CurrentGame->SetJersey(side, side == 0 ? jersey : (jersey == 0 ? 1 : 0));
    CurrentGame->SetPassValid(side, device != kInputComputer ? 1 : 0);
    // Other kinds, the all-star game among them, keep the title already in the record.
    if (side == 0 && (kind == kSetupExhibition || kind == kSetupQuickStart || kind == kSetupDemonstration))
      CurrentGame->SetTitle("");
  }
  CurrentSetup->SetQtrLength((uint8_t)quarter);
  CurrentGame->SetQtrLength(quarter);
  if (AMultiPlayer.IsInitialized()) {
    // In a link game the remote team's city is replaced by the text the link object holds for it.
    if (Team* theirs = CurrentGame->GetTeam(LinkRemoteSide())) theirs->SetCity(AMultiPlayer.GetPreGameTeam());
    if (League* mine = CurrentSetup->GetLeague(LinkLocalSide())) mine->ClosePlayerFile();
  }
  FinishGameSetup();
}

void FinishGameSetup() {
  CurrentGame->SetGameSim(SetupKind == kSetupDemonstration ? 3 : 1);
  CurrentGame->SetLeagueGameType(kNotLeagueGame);
  // Seeding comes after the teams were drawn, so a given seed governs the random numbers from here
  // on and not those draws.
  if (GlueApp.ASeedIsSet()) SeedRandom(GlueApp.GetSeed());
  FreeSetupEffects();
  CurrentGame->SetWeather(0);
  for (int side = 0; side < 2; ++side)
    if (Team* t = CurrentGame->GetTeam(side)) CurrentGame->SetPlans(side, t->GetPlans());
  if (SetupKind == kSetupDemonstration)
    LaunchGame();
  else
    ControllerSetupScreen();
}

// The link exchange comes before any file is touched, so a failed one ends the link and returns to
// the main menu with the game files unchanged.
void LaunchGame() {
  if (AMultiPlayer.IsInitialized() && !ExchangeMultiplayerSetup(AMultiPlayer.GetGameType() == MultiPlayer::kHeadToHead)) {
    EnableScreen();
    AMultiPlayer.StopTheGame();
    AMultiPlayer.Finalize();
    MainMenuScreen();
    return;
  }
  ResetIdleDeadline();
  if (SetupKind != kSetupLinkLeagueGame) {
    // The existing game files are rotated before the new record is written.
    RotateGameFiles(1);
    CurrentGame->AppendGameIn();
    // A set-up marked as a league game leaves code 3 when its simulation value is not 0, and 1
    // when it is. FinishGameSetup stores 3 or 1, so a game coming through there leaves 3.
    if (CurrentSetup && CurrentSetup->GetLeagueGame() == 1)
      ModuleExitCode = CurrentGame->GetGameSim() != 0 ? 3 : 1;
    else
      ModuleExitCode = kExitExhibition;
  } else {
    platform::removeFile("game.org");
    platform::removeFile("game.in");
    // Has to stand between the removal and the copy, which needs a new Game.org as its source.
    CurrentGame->WriteGameIn(2);
    copyFileThroughTemp("Game.org", "Game.in");
    ModuleExitCode = kExitLinkGame;
  }
  endModule();
}

void ExitToPlayEditor(int side) {
  if (!CurrentSetup) return;
  Team* team = slotTeam(side);
  if (!team) return;
  Playedit editor(CurrentSetup->GetLeague(side), team, 0, (uint8_t)CurrentSetup->GetInputDevice(0),
                  (uint8_t)CurrentSetup->GetAction(0), (uint8_t)CurrentSetup->GetInputDevice(1),
                  (uint8_t)CurrentSetup->GetAction(1));
  editor.WriteEditorIn();
  // CurrentSetup does not survive the module's end. Saving it lets PrepareSetupPopup load it from
  // the exhibition file on a later run.
  CurrentSetup->SaveExbFile();
  std::snprintf(szEdTeamName, sizeof szEdTeamName, "%s", team->GetCity());
  ModuleExitCode = 5;
  endModule();
}

// The continuation is called with 1 even when there is no home team and no jersey was set. Its
// result is returned, or 0 if none was given.
int SetJerseysFromHomeTeam(int (*continuation)(int)) {
  if (Team* home = CurrentGame ? CurrentGame->GetTeam(0) : nullptr) {
    int16_t jersey = home->GetJersey();
    CurrentGame->SetJersey(0, jersey);
    CurrentGame->SetJersey(1, jersey == 0 ? 1 : 0);
  }
  return continuation ? continuation(1) : 0;
}

// The list must not be empty, as its size is the divisor. With 5 teams and a random 12 the
// remainder is 2, so two steps lead to the third team. The list's current position is moved; 0 is
// returned if no team stands there.
int PickRandomTeam(GenList<Team>* list) {
  int steps = RandomAbs() % list->size();
  list->start();
  for (int i = 0; i < steps; ++i) list->fwd();
  Team* t = list->get();
  return t ? t->GetId() : 0;
}

// Also reached by routes that never opened the set-up screen, such as the quick start, where no
// timer was started. The animation was added to logoTimer, so its pointer is only cleared here.
void FreeSetupEffects() {
  FreeEffectTimer(twinkleTimer);
  FreeEffectTimer(logoTimer);
  frameAnimation = nullptr;
  FreePanelArchives();
  // The panel goes with the screen that follows.
  PanelRequester = nullptr;
}

// The null matters: PrepareSetupPopup builds a new set-up only when it finds none.
void DeleteGameSetup() {
  delete CurrentSetup;
  CurrentSetup = nullptr;
}
