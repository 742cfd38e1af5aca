/*
 * Builds, resets, starts, paces and ends a game around one object whose state the other parts of
 * the simulation work on. The constructor binds the step routines once. After that each start goes
 * through Reset, the seeds where a caller gives them, the set-up with its rosters, the plans, the
 * opening kickoff and the first play. RunGame then drives ticks through the pace controller until
 * setup.nextModule leaves -1, a ModuleExit is thrown or the limit is reached. Both ways out of a
 * game meet in nextModule.
 */
#include "game_driver.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "blocking.h"
#include "carrier.h"
#include "coverage.h"
#include "decisions.h"
#include "field_tick.h"
#include "formation.h"
#include "kicks.h"
#include "lockstep.h"
#include "passing.h"
#include "penalties.h"
#include "plan.h"
#include "play_end.h"
#include "play_setup.h"
#include "fatigue.h"
#include "play_events.h"
#include "snap.h"
#include "scrimmage/base/field/anim.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/timers.h"
#include "tackle.h"

namespace sim {

// The frame is attached last, when the routines are bound and the state has been reset, so it is
// handed a driver that is ready for use.
GameDriver::GameDriver(FrameServices& f, PresentationServices& p) : frame(f), presentation(p) {
  bindAll();
  Reset();
  frame.Attach(*this);
}

GameDriver::~GameDriver() { EndGame(); }

// The bindings capture this driver, or hold pointers to its members, which is why a driver cannot
// be copied. Reset leaves routines and steps alone, so one binding serves game after game.
void GameDriver::bindAll() {
  // The steps of a play this part of the simulation owns.
  routines.placeOnSpot = [](PLAYER& p) { PlaceAtFormationSpot(p); };
  routines.formationFixUp = [this](int team) { FixFormation(*this, team); };
  routines.resetPlayEvents = [this] { ResetPlayEvents(*this); };
  routines.placeOnTee = [this] { ball.PlaceOnTee(*this); };
  routines.offenceAnimation = [](OPLAYER& p) { OffenceChooseAnimation(p); };
  routines.defenceAnimation = [](DPLAYER& p) { DefenceChooseAnimation(p); };
  InstallBlocking(*this);
  InstallCarrier(*this);
  InstallTackle(*this);
  InstallPassing(*this);
  InstallCoverage(*this);
  InstallPenalties(*this);
  InstallKicks(*this);
  InstallPlayEnd(*this);
  InstallSnap(*this);
  routines.playByPlayLine = [this] { StartPlaySummary(*this); };
  routines.resetPlayRecords = [this] {
    ResetTackle(*this);
    ResetPassing(*this);
    ResetPenalties(*this);
  };
  steps.moveEverything = [this] { MoveEverything(*this); };
  situation.SetSetup(&setup);
  snapSituation.SetSetup(&setup);
  for (int t = 0; t < 2; ++t) rosters[t].Bind((int16_t)t, &setup, &personnel[t]);
  stats.Bind(&situation);
  pace.Bind(this);
}

// EndGame runs first because it releases what the old state still refers to; the assignments below
// would overwrite those references. A new field of the driver must be set back here too, or a
// second game would start differently from the first.
void GameDriver::Reset() {
  EndGame();
  // Game time first: the clocks take their periods from it.
  GameTickCounter = 0;
  FrameTimer = TickTimer();
  SimulationRandom.Reset();
  PresentationRandom.Reset();
  frame.ResetControls();
  input = TickInput();

  setup = GameSetup();
  // A situation is replaced whole, so it is given the address of setup again. That address holds
  // good when startGame later copies a game's values into setup.
  situation = GameSituation(&setup);
  snapSituation = GameSituation(&setup);
  for (int t = 0; t < 2; ++t) {
    rosters[t].Reset();
    personnel[t] = TeamPersonnel();
    // The side's play is freed before the side is overwritten, and the new side then needs its
    // number and its driver again.
    sides[t].play.Free();
    sides[t] = FieldTeam();
    sides[t].team = t;
    sides[t].driver = this;
  }
  fatigue = FatigueState();
  movement = MovementBases();
  pace.Reset();
  ball = BALL();
  play = PlayState();
  carry = CarryState();
  passing = PassingState();
  cadence = CadenceState();
  teamControl = TeamControlState();
  for (AudibleSide& a : audibles) a = AudibleSide();
  ClearPlanSlots(*this);
  slotPlay = PlayRef();
  for (SituationCache& c : situationCache) c = SituationCache();
  std::fill(std::begin(conversionEntry), std::end(conversionEntry), 0);
  for (DriveRing& r : driveRing) r.Clear();
  call = PlayCallState();
  for (PlayCallRecord& r : calls) r = PlayCallRecord();
  select = PlaySelectState();
  lineUp = PlaySetupState();
  penalty = PenaltyState();
  summary = SummaryBuffer();
  playLog = PlayLogState();
  wind = WindState();
  settingsKind = 0;
  scoreBefore[0] = scoreBefore[1] = 0;
  tossRecord = 0;
  kick.Clear();
  meterCommand = 0;
  selectFlags = PlaySelectFlags();
  inTickInput = false;
  tickParity = 0;
}

bool GameDriver::StartGame(const GameSetup& s, std::string* error) {
  Reset();
  return startGame(s, error);
}

// Does not reset, so that PrepareGame can seed the generators between Reset and this call. Going
// through StartGame instead would wipe the seeds.
bool GameDriver::startGame(const GameSetup& s, std::string* error) {
  HoldStockLibraries();
  setup = s;
  // -1 means that the game goes on; RunGame stops at any other value.
  setup.nextModule = -1;
  playLog.on = setup.playLog;
  pace.SetPeriod(setup.ArcadeTicks());
  for (int t = 0; t < 2; ++t) {
    frame.SetSideController(t, setup.team[t].controller);
    situation.Team(t).timeouts = 3;
  }
  for (int t = 0; t < 2; ++t) {
    rosters[t].Load();
    if (!rosters[t].CanFieldEleven()) {
      if (error) {
        const TeamSetup& ts = setup.team[t];
        char text[400];
        if (ts.name[0])
          std::snprintf(text, sizeof text, "The roster of %s cannot put eleven players on the field.", ts.name);
        else
          std::snprintf(text, sizeof text, "The roster of team %d of %s cannot put eleven players on the field.",
                        ts.teamId, ts.leagueName);
        *error = text;
      }
      // Lets go of the libraries and of any roster already loaded, so a refused game leaves
      // nothing held.
      EndGame();
      return false;
    }
  }
  if (setup.mode != kModeHighlights) {
    InitInjuryTimes(*this, true, true);
    InitFatigue(*this, true, true);
  }
  return true;
}

bool GameDriver::PrepareGame(const GameSetup& s, uint16_t seed, const std::vector<char>* firstHalfPlans,
                             std::string* error, int32_t presentationSeed) {
  Reset();
  SimulationRandom.Seed(seed);
  // A negative presentation seed means none was given. Others keep their low 16 bits, so 70000
  // seeds with 4464.
  PresentationRandom.Seed(presentationSeed >= 0 ? (uint16_t)presentationSeed : seed);
  if (!startGame(s, error)) return false;
  LoadAnimSet(setup.animationSet);
  InstallBetweenPlays(*this);
  ClearPlanSlots(*this);
  for (int team = 1; team >= 0; --team) {
    std::vector<char> pairs(8, 0);
    if (firstHalfPlans && !firstHalfPlans[team].empty()) pairs = firstHalfPlans[team];
    if (!ReadSidePlans(*this, team, pairs.data(), pairs.data() + pairs.size())) {
      if (error) *error = "the first half's plan names of team " + std::to_string(team) + " run past their end";
      EndGame();
      return false;
    }
  }
  return true;
}

void GameDriver::OpenNewGame() {
  std::remove("game.in2");
  DrawStockChoices(*this);
  LoadCoachingData(*this);
  frame.CoinToss();
  situation.SetupHalfKickoff();
  AllowCrowdSound(*this);
}

void GameDriver::EnterFirstPlay(bool resumed) {
  BetweenPlays(*this);
  // The step between plays can end the game by setting nextModule, and then there is no next play
  // to set up.
  if (setup.nextModule == -1) {
    SetupPlay(*this);
    presentation.StartTapeRecording();
    // A saved game was left inside the tick that ended its last play, whose
    // step of game time comes after the next play's set-up: without it the
    // resumed play's timers would run a tick behind the game never stopped.
    if (resumed) StepGameTime();
  }
}

bool GameDriver::BeginUnattendedGame(const GameSetup& s, uint16_t seed, const std::vector<char>* firstHalfPlans,
                                     std::string* error, int32_t presentationSeed) {
  GameSetup unattended = s;
  unattended.mode = kModeUnattended;
  try {
    if (!PrepareGame(unattended, seed, firstHalfPlans, error, presentationSeed)) return false;
    OpenNewGame();
    EnterFirstPlay();
  } catch (const ModuleExit&) {
    // The game ended before its first play; RunGame reports it.
  }
  return true;
}

GameDriver::GameEnd GameDriver::RunGame(uint32_t tickLimit) {
  GameEnd end;
  try {
    while (setup.nextModule == -1 && (tickLimit == 0 || end.ticks < tickLimit)) {
      // Counted before the pass runs, so a pass that leaves through ModuleExit is in the total
      // too.
      ++end.ticks;
      PaceSimulationTicks();
    }
    end.nextModule = setup.nextModule;
  } catch (const ModuleExit& e) {
    end.nextModule = e.next;
  }
  end.nextSeed = SimulationRandom.DrawCount();
  return end;
}

// Called from Reset, from failed starts and from the destructor, so it has to work with nothing
// loaded and when run twice in a row.
void GameDriver::EndGame() {
  ReleaseStockLibraries();
  ReleasePlay(*this);
  DropAllPlans(*this);
  stats.FreeStatBuffers();
  for (TeamRoster& r : rosters) r.Reset();
}

void GameDriver::SimTick() {
  presentation.RecordTick();
  inTickInput = true;
  input = frame.ReadTickInput();
  inTickInput = false;
  LinkTickStep(*this);
  frame.HandleKeyCommand(input.key);
  // A command's screen reads the controls itself: the tick goes on with
  // the words it left.
  const int key = input.key;
  // The fresh record replaces the whole input, so the key read at the start of the tick is carried
  // over by hand.
  input = frame.CurrentInput();
  input.key = key;
  if (steps.moveEverything) steps.moveEverything();
  // The end of the play runs after the movement and before the step of game time, so a play set up
  // there has its first step of time within this same tick.
  if (steps.isPlayOver && steps.isPlayOver() && steps.endOfPlay) steps.endOfPlay();
  StepGameTime();
  tickParity ^= 1;
  WriteTickHash(*this);
}

}  // namespace sim
