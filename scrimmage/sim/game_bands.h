// What a watcher counts over seeded games of the action game, per team and
// game, beside the professional figures of the 1990s: the sums of the box
// scores and of every play as it ends, and each figure with its band.
#pragma once

#include <string>
#include <vector>

#include "box_check.h"
#include "league/handoff_layout.h"

namespace sim {

class GameDriver;

struct GameTotals {
  long teamGames = 0, points = 0, attempts = 0, completions = 0, rushes = 0, rushYards = 0;
  long interceptions = 0, fumblesLost = 0, sacks = 0, fieldGoals = 0, fieldGoalsMade = 0, punts = 0;
  long plays = 0;
  long thirdTries = 0, thirdMade = 0, penalties = 0, pats = 0, patsMade = 0, longFieldGoals = 0;
  long puntReturns = 0, fairCatches = 0, puntReturnTouchdowns = 0;
  // From every play as it ends.
  long runs = 0, runsForLoss = 0, runsOf10 = 0, flags = 0, offensiveInterference = 0;
  long kickersKickoffTouchdowns = 0, defenceTimeouts = 0;

  // Counts the plays of the driver's game as they end (installed before
  // the first snap, after the box score's own observer).
  void Watch(GameDriver& g);
  // Adds a game's box score, both sides.
  void Add(const handoff::GdoBlock& b);
};

// Game k of a seeded run: every team of both shipped leagues (the 18 of
// "_DEFAULT", then the 30 of "ROSTA97") home in turn, against the next
// team but one more each time round.
void PairingOfGame(int k, GameInSide* home, GameInSide* road);

// Every rule of an unattended league game on.
handoff::LdiBlock AllRulesOn();

struct Band {
  std::string name;
  double value = 0;
  double low = 0, high = 0;  // the professional range
  bool held = false;         // asserted: the simulation reaches it
  const char* format = "%.2f";  // the value as printed
  std::string Value() const;
  // The value and its range as a row of the printed table.
  std::string Row() const;
  bool Inside(double widen = 0) const { return value >= low - widen * (high - low) && value <= high + widen * (high - low); }
};

// Every figure of the table in print order. The held ones are those the
// simulation reaches; the rest are printed and left to the rules.
std::vector<Band> ActionGameBands(const GameTotals& t);

}  // namespace sim
