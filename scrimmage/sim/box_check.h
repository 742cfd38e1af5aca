// Whether an action game's "GDO:" payload adds up: the periods against the
// totals, the scores against the scoring records, each side's passing
// against its receiving, the turnovers, sacks and punt returns of one side
// against the other's, the counts against the records, the times of
// possession against the game's length, every player on his team's roster
// and nothing of a rule that was off. The payload must also read through
// the hand-off reader and go into a statistics database through the
// league's intake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game_driver.h"
#include "league/handoff_layout.h"

namespace sim {

class GameDriver;
struct PlayResult;

struct BoxExpectation {
  // The roster ids of the payload's first team (the game's team 1) and
  // its second (team 0).
  std::vector<uint16_t> roster[2];
  uint8_t groundRules = 0x3F;
  int quarterMinutes = 15;
  // Seconds of overtime played (0 for none) and whether overtime was
  // reached at all.
  int overtimeSeconds = 0;
  bool overtime = false;
  // Points the rules give no player record (a touchdown on a returned
  // blocked kick or on a kickoff the kickers recover in the end zone, a
  // return during a two-point try, a safety nobody is credited with), by
  // the payload's side.
  int unrecordedPoints[2] = {};
  // Plays with a fumble while the fumble rule is off: a snap or a pitch
  // that lands loose is a fumble whatever the rule.
  int looseExchanges = 0;
  // Where the intake's temporary database is made.
  std::string databaseFolder = ".";
};

// The problems found, one line each; none when the payload adds up.
std::vector<std::string> CheckActionBoxScore(const std::vector<uint8_t>& payload, const BoxExpectation& expect,
                                             handoff::GdoBlock* parsed = nullptr);

// What a box check needs of a game as it is played: the driver's play
// observer keeps the points without records; Finish reads the rosters, the
// rules and the overtime from the driver at the game's end.
class BoxWatch {
 public:
  // Installs the observer on the driver (replacing any other).
  void Attach(GameDriver& g);
  BoxExpectation Finish(GameDriver& g) const;
  int plays = 0;

 private:
  int unrecorded_[2] = {};  // by game team
  int looseExchanges_ = 0;
  int safetyRecords_[2] = {};  // by game team, as the game's statistics hold them
};

// A game.in of one unattended game between two league teams; the home
// side is the first (the game's team 1). A quarter-length code, and the
// league block when given.
struct GameInSide {
  std::string league;
  int team = 0;
};
bool WriteOneGameIn(const char* path, const GameInSide& home, const GameInSide& road, int qtrCode,
                    const handoff::LdiBlock* ldi);

// The first game of game.in in the working folder played from a seed on
// the driver over the headless frame, and its result block checked.
struct CheckedGame {
  bool played = false;
  std::string error;
  GameDriver::GameEnd end;
  int plays = 0;
  int16_t score[2] = {};  // by game team
  std::vector<uint8_t> payload;
  handoff::GdoBlock block;
  BoxExpectation expect;
  std::vector<std::string> problems;
};
class HeadlessFrameServices;
// atStart, when given, runs once the game has begun, before its first
// tick. A game still going after kTickLimit ticks (a play that never ends)
// is not played: error says so.
constexpr uint32_t kTickLimit = 400000;
CheckedGame PlayCheckedGame(GameDriver& g, HeadlessFrameServices& frame, uint16_t seed,
                            const std::function<void(GameDriver&)>& atStart = nullptr);

}  // namespace sim
