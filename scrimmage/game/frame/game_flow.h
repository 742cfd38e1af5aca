// The action module's game around the driver: its seeding, what it reads of
// game.in besides the simulation's set-up, the start of the session by the
// game mode, and the frame seam's game flow (the ends of the halves and of
// the game with game.out, the unattended queue, the module's exit).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame_services.h"
#include "team_panels.h"
#include "scrimmage/game/field/field_presentation.h"
#include "scrimmage/game/field/game_commentary.h"
#include "scrimmage/game/field/models.h"
#include "scrimmage/game/field/replay_presentation.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/sim/headless_services.h"

// The display of an unattended game lives over the front end's frame
// (scrimmage_display); the module's entry installs it here.
struct UnattendedDisplayHooks {
  // cells: the helmet cells by team (HelmetCell); colours: the teams'
  // helmet colours by team.
  void (*open)(const sim::GameDriver& game, const int cells[2], const SideColours colours[2]) = nullptr;
  void (*update)(const sim::GameDriver& game) = nullptr;
  void (*endOfGame)(const sim::GameDriver& game) = nullptr;
  void (*close)() = nullptr;
};
void SetUnattendedDisplayHooks(const UnattendedDisplayHooks& hooks);
const UnattendedDisplayHooks& CurrentUnattendedDisplayHooks();

// The play-calling screen of an attended game: it calls both sides' plays
// for the list type and returns a sim::SelectResult. Without one, the
// computer calls for both sides as in an unattended game.
using PlayCallingHook = int32_t (*)(sim::GameDriver& g, int32_t listType);
void SetPlayCallingHook(PlayCallingHook hook);

// The highlight viewer's playback of the tapes restored from the game's
// archive (the first one loaded). Without one the viewer finds none.
using HighlightPlayer = void (*)(sim::GameDriver& g);
void SetHighlightPlayer(HighlightPlayer player);

class ModuleFrameServices : public GameFrameServices {
 public:
  void PumpMessages() override;
  // The tick's key command (key_commands.h).
  void HandleKeyCommand(int key) override;
  bool AnyKeyOrButton() override;
  // The settings screens (settings_screens.h).
  void RunGameSettings() override;
  void RunDetailOptions() override;
  // Each play call of an unattended game updates its display.
  void ShowUnattendedDisplay() override;
  // The play-calling hook, or the computer's calls.
  void PlayCallingScreen(int32_t listType) override;
  // The toss scenes take the screen's palette: the field's comes back.
  void CoinToss() override;
  void SecondHalfChoice() override;
  void LeaveModule(int32_t next) override;
  // The quit confirmed on the play-calling screen: the save question and
  // game.sav as for Escape on the field.
  void QuitGame() override;
  // Half time leaves an attended game for the statistics module with
  // game.out and the saved game; an unattended one plays on.
  void EndOfQuarter() override;
  // An attended game leaves for the statistics module with a new game.out;
  // an unattended one adds its block and moves the queue on.
  void EndOfGame() override;
  void BeginFullScreen() override;
  void EndFullScreen() override;
  // game.sav through a temporary file; one that cannot be written ends the
  // game through the fatal report.
  void SaveGame() override;
  // True when a saved game was restored. A damaged one is kept aside and
  // leaves the module as a damaged game.in does.
  bool RestoreGame() override;
};

// The module's one game: the driver over the module's services, the
// commentary and the field's models of a shown game.
struct ActionGame {
  sim::HeadlessPresentationServices quiet;
  ReplayPresentation replay{quiet};
  GameCommentary commentary{replay, GameAnnouncer};
  FieldPresentation presentation{commentary};
  ModelSet models;
  ModuleFrameServices frame;
  sim::GameDriver driver{frame, presentation};
  sim::GameIn in;
  // The seed the game's generators took (StartGame).
  int32_t storedSeed = -1;
  uint16_t simulationSeed = 0;
  uint16_t presentationSeed = 0;
};

// The seeds of a game: the presentation generator from the clock's low six
// bits, the simulation generator from seed's (when one is given, else the
// clock's).
struct GameSeeds {
  int32_t stored = -1;
  uint16_t simulation = 0;
  uint16_t presentation = 0;
};
GameSeeds SeedsFor(int32_t seed, uint32_t tickCount);

// The game's start: the seeds, game.in ("game.in" in the working folder)
// and the command line's options. False with error set when game.in is
// missing or damaged; nothing is changed then.
bool StartGame(ActionGame& game, int32_t seed, const char* commandLine, std::string* error);
// The session by the game mode; it may leave the module (ExitModule).
// False with error when the game cannot begin (a roster short of players).
bool BeginSession(ActionGame& game, std::string* error);

// The game's set-up: the settings of "a.cfg" first, then what game.in
// gives (the sides' controllers and levels, the weather and the field; the
// league's rules in a league game; all six rules in an unattended game).
sim::GameSetup SessionSetup(const sim::GameIn& in, const struct GameSettings& settings);
// The sides' uniforms, number colours and field as the field look (drawn
// only in a shown game; the clips record them in every game).
void TakeFieldLook(const sim::GameIn& in, const sim::GameSetup& setup);
// What a shown game loads: the field's look from the sides' uniforms and
// the surface, its palette, models and textures, the interface shapes, the
// players' animations, the commentary, the camera and the controllers.
void LoadAttendedGame(ActionGame& game);
// The camera a game starts with: broadcast when both sides play at the
// Basic level, else a broadcast camera goes back to following the ball.
void ChooseStartCamera(const sim::GameSetup& setup);

// Practice: the hand-off's plays called for their sides, the practice
// situation and its first snap set up.
void StartPractice(sim::GameDriver& g, const sim::GameIn& in);

// The way out when the game cannot be played: a box with the message, exit
// code 0 and the front end (the statistics update after the first game of
// an unattended queue, so that the games played are taken in).
[[noreturn]] void LeaveUnplayed(const std::string& message);

// The folder's game.in rewritten with each side's Pass Valid byte set to
// whether a person plays it here: team 1's entry first, then team 0's, in
// the first "GDI:" block. False when game.in cannot be read or replaced.
bool MarkHumanSidesInGameIn(const char* path, const uint8_t controllers[2]);

// The quit and statistics flows of the key commands. ask puts a yes/no
// question (the in-game box when not given).
using YesNoQuestion = std::function<bool(const char* text)>;
// "OK to quit practice? (Y/N) " or "OK to quit the game? (Y/N) ".
bool ConfirmQuit(sim::GameDriver& g);
// Leaves the game: practice for the play editor (2) without game.sav; any
// other game for the front end (1, exit code 0) with game.sav kept, except
// an exhibition whose "OK to save the game? (Y/N) " was answered no.
[[noreturn]] void QuitGame(sim::GameDriver& g, const YesNoQuestion& ask = nullptr);
// Escape: in practice, or when no replay shows, the question and the quit.
void QuitKey(sim::GameDriver& g);
// Exhibitions and league games: "OK to view game statistics? (Y/N) ",
// game.sav written on yes.
bool ConfirmViewStats(sim::GameDriver& g);
// Exhibitions and league games leave for the statistics module with a
// statistics-view game.out (the game goes on from game.sav afterwards);
// other games only get the field's palette back.
void ShowGameStats(sim::GameDriver& g);
void StatsKey(sim::GameDriver& g);

// The helmet archive's cell of team (1 the first side of game.in, 0 the
// other): in an all-star game (the stadium block's title "Pro Bowl") the
// all-star teams' cells, else the team's own while its league has the
// clubs it was made with, else the generic helmet's.
int HelmetCell(const sim::GameIn& in, int team);
bool AllStarGame(const sim::GameIn& in);
// The stadium's name as the stadium block gives it (empty without one).
std::string StadiumName(const sim::GameIn& in);

// Black over the whole screen, shown (attended games only).
void ClearScreenTo(int colour);
