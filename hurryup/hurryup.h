// Module 8, the fast simulation: reads the games queued in game.in one
// after the other, decides each with the play model, writes its "GDO:"
// block to game.out, shows the match-up and the week's scoreboard, and
// hands back to the chain when the user continues or cancels.
#pragma once

#include <cstdint>
#include <string>

#include "fastsim.h"
#include "game_queue.h"

namespace fastsim {
class PlayerFileKeeper;
}

class League;
class Team;

namespace hurryup {

// Screens.
constexpr int kFrameScreen = 602, kCancelQuestion = 603, kMatchup = 615, kScoreboard = 616;
// 602: the title graphic, "Continue", cancel, the league's name.
constexpr int16_t kTitleGraphic = 1, kContinue = 2, kCancel = 3, kLeagueName = 337;
// 603.
constexpr int16_t kYes = 1, kNo = 2;
// 615: the week, the nicknames, the helmets.
constexpr int16_t kWeekTitle = 6, kHomeNickname = 8, kRoadNickname = 7, kHomeHelmet = 250, kRoadHelmet = 249;

// The scoreboard's rows, one a game in queue order; later games show on
// none.
constexpr int kScoreboardRows = 15;
struct RowGadgets {
  int16_t homeTeam, roadTeam, homeScore, roadScore, overtime;
};
RowGadgets ScoreboardRow(int row);

// What the module leaves: the next module, and in the shared state the
// flag the front end reads (15 asks for an automatic continue, 16 says
// cancelled).
constexpr int kExitContinue = 7, kExitCancel = 1, kExitNoGameOut = 1;
constexpr int16_t kAutoContinueFlag = 15, kCancelledFlag = 16;
constexpr char kTitle[] = "Ridgeback '98";
constexpr char kNoGameOutText[] = "Game output file not found.  Unable to continue.";

// The module's state for one stay.
struct Module {
  fastsim::FastGame* game = nullptr;
  League* league = nullptr;
  // The player file read for one game's teams, kept for the next games.
  fastsim::PlayerFileKeeper* players = nullptr;
  int gameNumber = 1;
  int row = 0;
  int exitCode = 0;
  std::string brokenGame;  // what could not be read, when the queue broke
};
extern Module State;

// readGameSetup: game n into the two team blocks, the league opened and
// its name and the week shown for the first, the match-up shown for every
// game.
QueueStep readGameSetup(int n, std::string* error);
// readGameSetup, the ball carriers and receivers, the per-game counters
// cleared.
QueueStep prepareNextGame(std::string* error);

// ---- screens -------------------------------------------------------------------------------

void BuildScreens();
void ShowLeagueName(const char* name);
void ShowWeekTitle(const std::string& title, int font);
void ShowMatchup(Team* home, Team* road, int row);
// The scoreboard hook of the result block.
void ShowResult(const fastsim::FastGame& game, int periods);
void EnableContinue();
// Whether a left-button press at (x, y) of the window lands on "Continue"
// while it waits for the games (disabled, no question open): the module
// keeps it and goes on once the games are decided.
bool PressesWaitingContinue(int x, int y);
void FrameHandler(int16_t gadget);
void CancelQuestionHandler(int16_t gadget);
// The helmets of 615: each side's own cell while the league's teams are
// unedited, else the generic cell in the club's colours.
void ShowHelmets(Team* home, Team* road);
void CloseHelmetArchives();
// The screens' pointers go with the requester chain.
void ForgetScreens();

// ---- the entry ---------------------------------------------------------------------------------

int HurryupMain();
void ModuleStartup();
void ModuleShutdown();
// The module is to leave: no more games, no message loop.
void NoteLeaving();

}  // namespace hurryup
