// The one object that plays a game: it holds the simulation's state, the
// game set-up and one reference to each service contract, and runs the
// simulation tick. Everything the simulation keeps for a game lives here
// and starts afresh with every game, as it does when the module is loaded
// anew, so that one process can play game after game and a seeded game
// repeats byte for byte.
//
// The rules every part of the simulation keeps are in RULES.md beside this
// header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audible.h"
#include "carry_state.h"
#include "fatigue.h"
#include "field_objects.h"
#include "game_setup.h"
#include "kick.h"
#include "pacing.h"
#include "penalties.h"
#include "plan.h"
#include "play_calling.h"
#include "play_log.h"
#include "play_select.h"
#include "play_setup.h"
#include "play_state.h"
#include "routines.h"
#include "roster.h"
#include "services.h"
#include "situation.h"
#include "snap.h"
#include "stats.h"
#include "summary.h"
#include "wind.h"

namespace sim {

class GameDriver {
 public:
  GameDriver(FrameServices& frame, PresentationServices& presentation);
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Everything back to where a fresh load of the module starts: the
  // simulation's state, the game time, both generators and the controls.
  void Reset();
  // Reset, then this game's set-up: the tick period, the side controllers,
  // both rosters, and everybody fresh and healthy. A roster that cannot
  // always put eleven players on the field is refused with a message naming
  // the team (false); a missing or damaged league file ends the game
  // through the fatal report.
  bool StartGame(const GameSetup& setup, std::string* error = nullptr);
  // A new unattended game: Reset, both generators seeded from seed, the
  // set-up and rosters as StartGame has them, each side's first-half plan
  // and profile names (firstHalfPlans[team], as ReadSidePlans takes them;
  // null or empty for the stock plans), the coaching data, the coin toss,
  // the opening kickoff, the first play call and its players. The second
  // half's names and the queue come from game.in in the working folder.
  // The presentation generator takes presentationSeed when it is given
  // (the module seeds it from the clock), else seed.
  bool BeginUnattendedGame(const GameSetup& setup, uint16_t seed, const std::vector<char>* firstHalfPlans = nullptr,
                           std::string* error = nullptr, int32_t presentationSeed = -1);
  // BeginUnattendedGame's three steps, for a game in any mode (the module
  // restores a saved game in between): the set-up with its seeds and the
  // first half's plans (false with error when it cannot be played); a new
  // game's coaching data, coin toss and opening kickoff; and the first play
  // call with its players. The last two may leave through the module's
  // exit.
  bool PrepareGame(const GameSetup& setup, uint16_t seed, const std::vector<char>* firstHalfPlans,
                   std::string* error, int32_t presentationSeed = -1);
  void OpenNewGame();
  // resumed: the game was restored from its saved state.
  void EnterFirstPlay(bool resumed = false);
  // The frame loop of an unattended game: one tick per pass until the game
  // ends through the module's exit, or (for tests and benchmarks) until
  // tickLimit ticks have run when it is not 0. The next module (-1 when the
  // limit stopped the game), and the next game's seed (the simulation
  // generator's draw count).
  struct GameEnd {
    int32_t nextModule = -1;
    uint16_t nextSeed = 0;
    uint32_t ticks = 0;
  };
  GameEnd RunGame(uint32_t tickLimit = 0);
  // The module's end: the statistics buffers and the rosters' files.
  void EndGame();

  // One simulation tick, in its order.
  void SimTick();
  void PaceSimulationTicks() { pace.PaceSimulationTicks(); }

  // What a tick runs once the play has its players: the per-tick update of
  // both teams, the ball, the players' movement, the penalty checks and the
  // crowd (moveEverything), the end-of-play test and the end of the play.
  // Empty steps do nothing (no play is set up).
  struct TickSteps {
    std::function<void()> moveEverything;
    std::function<bool()> isPlayOver;
    std::function<void()> endOfPlay;
  } steps;

  FrameServices& frame;
  PresentationServices& presentation;

  GameSetup setup;
  GameSituation situation;
  // A copy of the situation taken at the end of every play before its
  // result is applied.
  GameSituation snapSituation;
  TeamRoster rosters[2];
  TeamPersonnel personnel[2];
  InGameStats stats;
  FatigueState fatigue;
  MovementBases movement;
  PaceController pace;
  FieldTeam sides[2];
  BALL ball;
  PlayState play;

  // The four plan slots (side + 2 x team) and the one reference a plan
  // slot's play is handed out in.
  PlanSlot plans[4];
  PlayRef slotPlay;
  // The computer coach: each team's last regular situation entry, the
  // conversion entry read afresh every time, and each team's last ten
  // scrimmage plays.
  SituationCache situationCache[2];
  uint8_t conversionEntry[kEntryBytes] = {};
  DriveRing driveRing[2];
  // The play call of both teams.
  PlayCallState call;
  PlayCallRecord calls[2];
  PlaySelectState select;
  // The play set up on the field: its kind, key players, markers and
  // extents.
  PlaySetupState lineUp;
  // The ball carrier's run, the play's tackle and the forward pass.
  CarryState carry;
  PassingState passing;
  // The cadence to the snap, and the sides' selection list and zone
  // pick-up count.
  CadenceState cadence;
  TeamControlState teamControl;
  AudibleSide audibles[2];
  // The routines of the other steps of a play the players call.
  PlayerRoutines routines;
  // The referee's record of the play.
  PenaltyState penalty;
  // The written play-by-play of the play, the play log, and the score as
  // the play's situation text gave it (the commentary's score before the
  // play).
  SummaryBuffer summary;
  PlayLogState playLog;
  // The settings screen a request before the snap asked for (1 the detail
  // options, 0 the game settings).
  int32_t settingsKind = 0;
  // A test's view of every finished play: its record as the commentary gets
  // it, with the score before and after it.
  std::function<void(const PlayResult&, const int16_t scoreBefore[2], int16_t score0, int16_t score1)>
      playObserver;
  WindState wind;
  int16_t scoreBefore[2] = {};

  // The coin toss record: after an unattended toss the team that kicked
  // off, after an attended one 1 when team 0 won.
  int16_t tossRecord = 0;
  // The kick meter's state of the play being run, and what a meter's key
  // asked for at the next stop (a KickMeterEnd of 1-3, 0 none).
  KickState kick;
  int16_t meterCommand = 0;
  // The play-calling flags the game flow sets and the saved game keeps.
  struct PlaySelectFlags {
    bool statusUpdatePending = false;  // set at every snap
    bool twoMinuteWarningGiven = false;
    bool untimedDown = false;
    bool defenceTimeout = false;
    bool timeoutPlayClock = false;  // the next screen's play clock is 90
  } selectFlags;
  // The tick's controls, as the frame gave them.
  TickInput input;
  // Raised while a tick reads the controls, for the key handling.
  bool inTickInput = false;
  // Flips at the end of every tick.
  uint8_t tickParity = 0;

 private:
  void bindAll();
  bool startGame(const GameSetup& setup, std::string* error);
};

}  // namespace sim
