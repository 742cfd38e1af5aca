// The queue of game.in as the fast simulation reads it, and the week's
// title of its match-up screen.
#pragma once

#include <cstdint>
#include <string>

#include "fastsim.h"

namespace hurryup {

// The week title of 615: "Week One" to "Week Eighteen" below the regular
// weeks (font 0), else the playoff round the playoff bits hold (font 15);
// empty when the week names neither. font receives the font.
std::string WeekTitle(int week, int regularWeeks, int playoffCode, int* font);
constexpr int16_t kWeekFont = 0, kPlayoffFont = 15;

enum class QueueStep { kGame, kEnd, kBroken };

// What a game of game.in holds for this module.
struct QueuedGame {
  uint16_t qtrLength = 0;
  int8_t week = 0;
  int8_t gameNumber = 0;
  int8_t leagueGameType = 0;
  fastsim::Rules rules;
  std::string leaguePath[2], leagueName[2];
  int teamId[2] = {};
};

// Game n (from 1) of game.in: the n-th "GDI:" block and the first "LDI:"
// after it, before the next "GDI:". kEnd when there is no game n; kBroken
// with error set when a block is damaged or the game has no "LDI:".
QueueStep ReadQueuedGame(const char* path, int n, QueuedGame* out, std::string* error);
// kBroken, with error naming game n and what was wrong.
QueueStep QueueBroken(std::string* error, int n, const std::string& what);

}  // namespace hurryup
