// Plays built by hand for the tests.
#pragma once

#include <initializer_list>

#include "plays/play.h"

namespace plays_test {

// Appends a box to the player's chain of the phase and gives it commands.
inline LogicBox* AddBox(Play& play, int player, int phase, int x, int y,
                        std::initializer_list<LogicCommand> commands = {}) {
  LogicBox* box = LogicBox::New();
  LogicBox** at = &play.chain[player][phase];
  uint16_t index = 0;
  while (*at) {
    at = &(*at)->next;
    ++index;
  }
  box->Init(index, (uint16_t)player, (uint16_t)x, (uint16_t)y);
  for (const LogicCommand& c : commands) box->commands.Add(c.command, c.value1, c.value2);
  *at = box;
  return box;
}

// Eleven players on their spots, one box per phase, after-snap on the spot.
struct Spot {
  int32_t code;
  int x, y;
};

inline void Line(Play& play, std::initializer_list<Spot> spots, uint8_t typeBits) {
  play.ClearPlayers();
  int i = 0;
  for (const Spot& s : spots) {
    play.slot[i].positionCode = s.code;
    play.slot[i].slotTag = 1;
    AddBox(play, i, kBeforeSnap, s.x, s.y);
    AddBox(play, i, kAfterSnap, s.x, s.y);
    ++i;
  }
  play.playerCount = 11;
  play.typeBits = play.displayBits = typeBits;
}

// A regular offence: line at y 824, snapper the centre (2), QB 8.
inline void StandardOffense(Play& play) {
  Line(play,
       {{kPosT, 216, 824}, {kPosG, 234, 824}, {kPosC, 252, 824}, {kPosG, 270, 824}, {kPosT, 288, 824},
        {kPosTE, 306, 824}, {kPosWR, 60, 824}, {kPosWR, 450, 824}, {kPosQB, 252, 840}, {kPosHB, 252, 870},
        {kPosFB, 252, 855}},
       1);
  play.snapper = 2;
  play.chain[2][kBeforeSnap]->commands.Add(kCmdSnapTo, 8, 0);
}

// A defence spread over the field in front of the line.
inline void StandardDefense(Play& play) {
  Line(play,
       {{kPosDE, 210, 795}, {kPosDT, 240, 795}, {kPosDT, 264, 795}, {kPosDE, 294, 795}, {kPosLB, 200, 760},
        {kPosLB, 252, 760}, {kPosLB, 304, 760}, {kPosCB, 60, 780}, {kPosCB, 444, 780}, {kPosS, 200, 680},
        {kPosS, 304, 680}},
       0);
}

}  // namespace plays_test
