#include "game_flow.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "action_module.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "game_settings.h"
#include "key_commands.h"
#include "saved_game.h"
#include "scrimmage/game/field/camera_screen.h"
#include "settings_screens.h"
#include "team_panels.h"
#include "io/files.h"
#include "io/joystick.h"
#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/handoff_layout.h"
#include "league/logo_cells.h"
#include "paths.h"
#include "pointer.h"
#include "screen_state.h"
#include "scrimmage/game/field/field_camera.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/game/field/field_options.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/render_hook.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/game/field/tape_dialog.h"
#include "scrimmage/game/field/tape_files.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/sim/play_calling.h"
#include "scrimmage/sim/play_end.h"
#include "scrimmage/sim/play_select.h"
#include "scrimmage/sim/play_setup.h"
#include "scrimmage/sim/plan.h"
#include "overlays.h"
#include "peer_exchange.h"
#include "scrimmage/sim/fatigue.h"
#include "scrimmage/sim/play_log.h"
#include "scrimmage/sim/situation.h"
#include "scrimmage/base/frame/sound.h"
#include "scrimmage/base/frame/timers.h"
#include "twoplayer/multiplayer.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

constexpr char kGameIn[] = "game.in";
constexpr char kGameIn2[] = "game.in2";
constexpr char kGameSav[] = "game.sav";

bool Attended(const sim::GameDriver& g) { return !g.setup.Unattended(); }

UnattendedDisplayHooks displayHooks;
PlayCallingHook playCallingHook = nullptr;
HighlightPlayer highlightPlayer = nullptr;

}  // namespace

void SetPlayCallingHook(PlayCallingHook hook) { playCallingHook = hook; }
void SetHighlightPlayer(HighlightPlayer player) { highlightPlayer = player; }

void SetUnattendedDisplayHooks(const UnattendedDisplayHooks& hooks) { displayHooks = hooks; }
const UnattendedDisplayHooks& CurrentUnattendedDisplayHooks() { return displayHooks; }

// ---- the frame seam's game flow ---------------------------------------------------

void ModuleFrameServices::PumpMessages() { WaitForMessageQueueToEmpty(1); }

void ModuleFrameServices::HandleKeyCommand(int key) { KeyCommand(key); }

bool ModuleFrameServices::AnyKeyOrButton() { return ::AnyKeyOrButton(); }

void ModuleFrameServices::RunGameSettings() { ::RunGameSettings(driver()); }

void ModuleFrameServices::RunDetailOptions() { ::RunDetailOptions(driver()); }

void ModuleFrameServices::ShowUnattendedDisplay() {
  if (displayHooks.update && !Attended(driver())) displayHooks.update(driver());
}

void ModuleFrameServices::PlayCallingScreen(int32_t listType) {
  sim::GameDriver& g = driver();
  if (playCallingHook) {
    g.select.screenResult = playCallingHook(g, listType);
    LoadFieldPalette();
    // Left because the program is to end (a termination signal): the game
    // leaves as the module's loop makes it leave, with no call made.
    if (g.select.screenResult < 0 && NextModule != -1 && g.setup.nextModule == -1) ExitModule(0);
    return;
  }
  // No screen: the computer calls for both sides, and each side keeps its
  // own controller for the play.
  g.select.screenResult = sim::AutoSelect(g, listType);
  for (int team = 0; team < 2; ++team) SetSideController(team, g.setup.team[team].controller);
}

void ModuleFrameServices::CoinToss() {
  GameFrameServices::CoinToss();
  if (Attended(driver())) LoadFieldPalette();
}

void ModuleFrameServices::SecondHalfChoice() {
  GameFrameServices::SecondHalfChoice();
  if (Attended(driver())) LoadFieldPalette();
}

void ModuleFrameServices::LeaveModule(int32_t next) {
  driver().setup.nextModule = next;
  ::ExitModule(next);
}

void ModuleFrameServices::QuitGame() { ::QuitGame(driver()); }

void ModuleFrameServices::EndOfQuarter() {
  sim::GameDriver& g = driver();
  if (!Attended(g) || g.setup.Practice() || g.situation.quarter != 1) {
    HeadlessFrameServices::EndOfQuarter();
    return;
  }
  // Half time of a shown game: the statistics module comes in between, and
  // the game goes on from game.sav.
  g.situation.NextQuarter();
  g.presentation.Announce(sim::kAnnounceHalfTime, g.situation.offence);
  sim::UpdateFatigue(g, 20);
  sim::UpdateInjuryTimes(g, 15);
  sim::HalfTimeRecovery(g);
  WriteGameOut(true, 0);
  SaveGame();
  if (g.setup.mode != sim::kModeLeague) {
    const uint8_t controllers[2] = {g.setup.team[0].controller, g.setup.team[1].controller};
    MarkHumanSidesInGameIn(kGameIn, controllers);
  }
  ExitModule(6);
}

void ModuleFrameServices::EndOfGame() {
  sim::GameDriver& g = driver();
  if (g.setup.Practice()) return;
  if (!Attended(g)) {
    if (displayHooks.endOfGame) displayHooks.endOfGame(g);
    // The game's clips packed before the queue moves on.
    ArchiveGameTapes();
    HeadlessFrameServices::EndOfGame();
    return;
  }
  g.presentation.Announce(sim::kAnnounceEndOfGame, g.situation.offence);
  WriteGameOut(true, 0);
  ArchiveGameTapes();
  std::remove(kGameSav);
  MeetAtGameEnd(g);
  ExitModule(6);
}

void ModuleFrameServices::SaveGame() {
  if (!SaveGameFile(driver())) AssertFailed(__FILE__, __LINE__, kGameSav);
}

bool ModuleFrameServices::RestoreGame() {
  std::string error;
  switch (RestoreGameFile(driver(), &error)) {
    case RestoreResult::kRestored:
      return true;
    case RestoreResult::kNone:
      return false;
    case RestoreResult::kDamaged:
      break;
  }
  LeaveUnplayed("The game could not be resumed: " + error + ". It was kept as game.sav.bad.");
}

void ModuleFrameServices::BeginFullScreen() {
  ClearScreenTo(0);
  ScreenGame().copyToBackPage = false;
}

void ModuleFrameServices::EndFullScreen() {
  ClearScreenTo(0);
  ScreenGame().copyToBackPage = true;
}

void ClearScreenTo(int colour) {
  if (!ScreenGame().shown) return;
  vm_setpage(vm_buffptr, 0);
  vm_cls(colour);
  vm_flip(0);
}

// ---- the game's start ----------------------------------------------------------------

GameSeeds SeedsFor(int32_t seed, uint32_t tickCount) {
  GameSeeds s;
  s.stored = (int32_t)(tickCount & 63);
  s.presentation = (uint16_t)s.stored;
  if (seed != 0) s.stored = seed;
  s.simulation = (uint16_t)(s.stored & 63);
  return s;
}

bool StartGame(ActionGame& game, int32_t seed, const char* commandLine, std::string* error) {
  LoadCameraDefaults();
  const GameSeeds seeds = SeedsFor(seed, GetTickCount());
  game.storedSeed = seeds.stored;
  game.simulationSeed = seeds.simulation;
  game.presentationSeed = seeds.presentation;
  sim::GameIn in;
  if (!sim::ReadGameIn(kGameIn, &in, error)) return false;
  const ActionCommandLine options = ParseActionCmdLine(commandLine);
  sim::GameSetup& s = in.setup;
  s.playLog = options.playLog;
  if (options.contactRadius >= 0) s.contactRadius = options.contactRadius;
  int anims = 8;
  Settings.GetInt("Arcade", "Anims", 8, &anims);
  s.animationSet = (int16_t)(anims == 16 ? 16 : 8);
  int rate = 11;
  Settings.GetInt("Arcade", "Sound", 11, &rate);
  s.waveRate = (int16_t)(rate == 22 ? 22 : 11);
  game.in = std::move(in);
  return true;
}

namespace {

// The highlight viewer: the game's archived tapes played, or a box that
// there are none; then back to the front end.
[[noreturn]] void ViewHighlights(sim::GameDriver& g, const sim::GameIn& in) {
  std::remove(kGameSav);
  // The tape dialog opens on the game's clips of a league game.
  TheTapeDialogState().leagueGame = in.haveLdi;
  SetGameTapeArchive(GameTapeArchiveName(in));
  ClearGameTapeFolder();
  // A league game's first clip, else the first of the user's tapes.
  RestoreGameTapes(true, in.haveLdi);
  if (TheReplayRing().frames > 0 && highlightPlayer) {
    highlightPlayer(g);
  } else {
    MyMessageBox(hwndApp, "No archived VCR highlights were found.", "Ridgeback '98", MB_OK | MB_ICONEXCLAMATION);
    ClearScreenTo(0);
  }
  g.frame.ExitModule(1);
}

}  // namespace

sim::GameSetup SessionSetup(const sim::GameIn& in, const GameSettings& settings) {
  sim::GameSetup s = in.setup;
  if (s.Unattended()) return s;
  ApplyGameSettings(settings, s);
  // What game.in says goes over the settings.
  for (int t = 0; t < 2; ++t) {
    s.team[t].controller = in.setup.team[t].controller;
    s.team[t].arcade = in.setup.team[t].arcade;
    s.team[t].playCalling = in.setup.team[t].playCalling;
  }
  s.weather = in.setup.weather;
  s.stadiumType = in.setup.stadiumType;
  // A league game plays by its league's rules; an exhibition by the rules
  // as they stand.
  if (in.haveLdi) s.groundRules = in.setup.groundRules;
  return s;
}

void ChooseStartCamera(const sim::GameSetup& setup) {
  CameraSettings& c = TheFieldCamera().settings;
  if (setup.team[0].arcade == sim::kLevelBasic && setup.team[1].arcade == sim::kLevelBasic) {
    c.mode = kCameraBroadcast;
    c.broadcastView = 4;
  } else if (c.mode == kCameraBroadcast) {
    c.mode = kCameraTrack;
    c.trackTarget = 0;
  }
}

void TakeFieldLook(const sim::GameIn& in, const sim::GameSetup& setup) {
  FieldLook& look = CurrentFieldLook();
  look = FieldLook();
  look.shown = !setup.Unattended();
  look.surface = setup.weather.surface;
  look.turf = in.look[1].turf;
  for (int t = 0; t < 2; ++t) {
    std::memcpy(look.team[t].uniform, in.look[t].uniform, sizeof look.team[t].uniform);
    look.team[t].numberColour = in.look[t].numberColour;
  }
  // Two machines draw the numbers in the colours the front ends exchanged:
  // this machine's side from its own values, the other's from the link.
  if (AMultiPlayer.IsActive()) {
    const int local = AMultiPlayer.GetTeamIndex() & 1;
    for (int t = 0; t < 2; ++t) {
      const int16_t road = t == 1 ? 0 : 1;  // team 1 is the home side
      const int16_t c = t == local ? AMultiPlayer.GetUniformNumberColor2(road) : AMultiPlayer.GetUniformNumberColor(road);
      look.team[t].numberColour = c >= 0 && c <= 5 ? c : 3;
    }
  }
}

void LoadAttendedGame(ActionGame& game) {
  sim::GameDriver& g = game.driver;
  const sim::GameIn& in = game.in;
  FieldLook& look = CurrentFieldLook();
  if (!game.models.LoadModels("arcade.tbl")) AssertFailed(__FILE__, __LINE__, "arcade.tbl");
  SetCurrentModelSet(&game.models);
  CursorShapes();
  MessageShapes();
  LoadSurfaceArt();
  LoadFieldPalette();
  LoadFieldTextures(look.turf);
  LoadAnimSet(g.setup.animationSet);
  LoadAnimData();
  // The commentary, when it is on in Setup.ini.
  char pbp[8] = {};
  Settings.GetString("Arcade", "AudioPBP", "On", pbp, sizeof pbp);
  if (g.setup.mode <= sim::kModeOther && std::strcmp(pbp, "On") == 0) {
    const int8_t teams[2] = {AnnouncerTeamNumber(in.look[1].cityNumber), AnnouncerTeamNumber(in.look[0].cityNumber)};
    if (GameAnnouncer.InitAnnouncer(hwndApp, teams) && g.situation.quarter == 0 && !platform::fileExists(kGameSav))
      GameAnnouncer.AnnounceWelcome();
  }
  if (AMultiPlayer.IsActive())
    LinkSessionCamera();
  else if (!g.setup.Practice())
    ChooseStartCamera(g.setup);
  vm_setpage(vm_buffptr, 0);
  RefreshCursor();
  checkJoy();
}

void StartPractice(sim::GameDriver& g, const sim::GameIn& in) {
  // Team 1 runs the offensive play, team 0 the defensive one when there is
  // one; both stay called for every practice snap.
  for (int team = 0; team < 2; ++team) {
    if (!in.havePracticePlay[team]) continue;
    g.personnel[team].calledPlay = &sim::SetSidePlay(g, team, team == 1 ? 1 : 0, in.practicePlay[team]);
    sim::AssignCalledPersonnel(g, team);
  }
  for (sim::TeamRoster& roster : g.rosters) roster.ApplyEnergyToPlayers();
  // No toss gives the goals: the sides face each other, team 1 toward -y.
  g.situation.Team(1).direction = 0;
  g.situation.Team(0).direction = 1;
  sim::SetupPracticeSituation(g);
  if (g.setup.nextModule != -1) return;
  sim::SetupPlay(g);
  g.presentation.StartTapeRecording();
}

bool BeginSession(ActionGame& game, std::string* error) {
  sim::GameDriver& g = game.driver;
  const uint8_t mode = game.in.setup.mode;
  ShowSystemCursor = false;
  // Practice snaps the editor's offensive play over and over: without one
  // there is nothing to practise.
  if (mode == sim::kModePractice && !game.in.havePracticePlay[1]) {
    if (error) *error = "The practice in game.in names no offensive play.";
    return false;
  }
  // A shown game's camera: the screen's, from "CAMS.CFG" or its defaults,
  // then the one "a.cfg" keeps.
  if (mode != sim::kModeUnattended) StartCamera();
  // The settings of "a.cfg" and [GroundRules] (stored when the module ends,
  // outside unattended games), under game.in's own values.
  LoadGameSettings();
  sim::GameSetup setup = SessionSetup(game.in, CurrentGameSettings());
  LinkSessionSetup(g, setup);
  // Nobody listens to an unattended game: no wave may steer its timing,
  // so that a seeded game plays as it does on the driver alone.
  if (setup.Unattended()) GameSound.Enable(0);
  if (!g.PrepareGame(setup, game.simulationSeed, game.in.firstHalfPlans, error, game.presentationSeed)) return false;
  // The sides' uniforms and field, which the clips record in every game.
  TakeFieldLook(game.in, g.setup);
  // Unattended and league games first take their clips back from the game's
  // tape archive.
  StartGameTapes(g, game.in);
  ShowGame(&g);
  game.presentation.Attach(&g);
  if (!setup.Unattended()) LoadAttendedGame(game);
  if (mode == sim::kModeHighlights) ViewHighlights(g, game.in);
  InstallKeyHook();
  KeySeams keys;
  keys.quitKey = [] {
    if (sim::GameDriver* d = ActionGameDriver()) QuitKey(*d);
  };
  keys.statsKey = [] {
    if (sim::GameDriver* d = ActionGameDriver()) StatsKey(*d);
  };
  keys.cameraScreen = [] { RunCameraScreenLoop(ActionGameDriver()); };
  keys.sendPause = [] {
    SendPauseToPeer(0);
    return ScreenGame().pausedByPeer;
  };
  keys.sendResume = SendResumeToPeer;
  keys.remotePauseOpen = InPauseDialog;
  SetKeySeams(keys);
  SettingsSeams settings;
  settings.pausePeer = keys.sendPause;
  settings.resumePeer = SendResumeToPeer;
  settings.localTeam = AMultiPlayer.GetTeamIndex() & 1;
  SetSettingsSeams(settings);
  // A side played on the other machine: the system's arrow instead of the
  // drawn pointers.
  ShowSystemCursor = !setup.Unattended() && (setup.team[0].controller == kControllerRemote ||
                                             setup.team[1].controller == kControllerRemote);
  RefreshCursor();
  if (mode == sim::kModePractice) {
    std::remove(kGameSav);
    StartPractice(g, game.in);
    return true;
  }
  if (setup.Unattended() && displayHooks.open) {
    const int cells[2] = {HelmetCell(game.in, 0), HelmetCell(game.in, 1)};
    const SideColours colours[2] = {HelmetColours(game.in.look[0]), HelmetColours(game.in.look[1])};
    displayHooks.open(g, cells, colours);
  }
  const bool resumed = g.frame.RestoreGame();
  if (!resumed) {
    std::remove(kGameIn2);
    g.OpenNewGame();
    if (setup.mode <= sim::kModeLeague && !AMultiPlayer.IsActive()) g.frame.SaveGame();
  } else if (!setup.Unattended()) {
    LoadFieldPalette();
  }
  g.EnterFirstPlay(resumed);
  return true;
}

void LeaveUnplayed(const std::string& message) {
  MyMessageBox(hwndApp, message.c_str(), "Ridgeback '98", MB_OK | MB_ICONEXCLAMATION);
  GlueApp.SetExitFlag(0);
  ExitModule(sLastModule == 3 ? 7 : 1);
}

// ---- quitting and the statistics view ------------------------------------------------

bool ConfirmQuit(sim::GameDriver& g) { return g.frame.AskQuitGame(); }

void QuitGame(sim::GameDriver& g, const YesNoQuestion& ask) {
  if (g.setup.Practice()) {
    std::remove(kGameSav);
    g.frame.ExitModule(2);
  }
  const bool twoPlayer = AMultiPlayer.IsActive() != 0;
  bool save = true;
  if (g.setup.mode == sim::kModeExhibition && !twoPlayer) {
    const char* question = "OK to save the game? (Y/N) ";
    save = ask ? ask(question) : AskYesNo(question);
  }
  if (twoPlayer) {
    AMultiPlayer.StopTheGame();
    AMultiPlayer.Finalize();
  }
  if (save)
    g.frame.SaveGame();
  else
    std::remove(kGameSav);
  GlueApp.SetExitFlag(0);
  g.frame.ExitModule(1);
}

void QuitKey(sim::GameDriver& g) {
  if ((g.setup.Practice() || !ScreenGame().replayShowing) && ConfirmQuit(g)) QuitGame(g);
}

bool ConfirmViewStats(sim::GameDriver& g) { return g.frame.AskViewStatistics(); }

void ShowGameStats(sim::GameDriver& g) {
  if (g.setup.mode == sim::kModeExhibition || g.setup.mode == sim::kModeLeague) {
    g.frame.WriteGameOut(true, 1);
    g.frame.ExitModule(6);
  }
  LoadFieldPalette();
}

void StatsKey(sim::GameDriver& g) {
  if (!ScreenGame().replayShowing && ConfirmViewStats(g)) ShowGameStats(g);
}

// ---- the teams' art ---------------------------------------------------------------

bool AllStarGame(const sim::GameIn& in) { return in.haveStd && in.stadium.title == "Pro Bowl"; }

int HelmetCell(const sim::GameIn& in, int team) {
  team &= 1;
  // The helmet archive's own numbering (team_panels.h): 31 and 32 the
  // all-star teams, 33 the generic helmet.
  if (AllStarGame(in)) return team == 1 ? kHelmetAllStarHome : kHelmetAllStarRoad;
  const int own = in.originalTeams[team] ? logocells::LogoCell(in.logo[team]) : -1;
  return own >= 0 && own < kHelmetAllStarHome - 1 ? own : kHelmetGeneric;
}

std::string StadiumName(const sim::GameIn& in) { return in.haveStd ? in.stadium.stadiumName : std::string(); }

// ---- game.in's sides -----------------------------------------------------------------

bool MarkHumanSidesInGameIn(const char* path, const uint8_t controllers[2]) {
  std::vector<uint8_t> bytes;
  {
    DOSFILE in;
    if (!in.open(path, "rb")) return false;
    const int32_t n = in.size();
    if (n <= 0) return false;
    bytes.resize((size_t)n);
    in.seek(0, 0);
    if (in.hugeread(bytes.data(), n) != n) return false;
  }
  size_t at = 0;
  while (at + handoff::kBlockHeaderBytes <= bytes.size()) {
    const uint32_t length = ((uint32_t)bytes[at + 4] | (uint32_t)bytes[at + 5] << 8 | (uint32_t)bytes[at + 6] << 16 |
                             (uint32_t)bytes[at + 7] << 24) &
                            0x7fffffffu;
    const size_t data = at + handoff::kBlockHeaderBytes;
    if (length > bytes.size() - data) return false;
    if (std::memcmp(&bytes[at], handoff::kGdiTag, 4) == 0) {
      handoff::GdiBlock gdi;
      if (!handoff::ReadGdi(&bytes[data], length, &gdi, nullptr)) return false;
      // Team 1 is the block's first side.
      for (int side = 0; side < 2; ++side) {
        const uint8_t c = controllers[1 - side];
        gdi.side[side].passValid = (int8_t)(c >= kControllerJoystick1 && c <= kControllerMouse ? 1 : 0);
      }
      std::vector<uint8_t> payload = handoff::WriteGdi(gdi);
      if (payload.size() != length) return false;
      std::memcpy(&bytes[data], payload.data(), length);
      return platform::writeWholeFile(path, bytes.data(), bytes.size());
    }
    at = data + length;
  }
  return false;
}
