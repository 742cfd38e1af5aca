// A club for the editor's drawing and printing tests: three players of
// every position, numbered by position.
#pragma once

#include <string>

#include "plays/play.h"
#include "plays/team_player.h"

namespace editortest {

// League position index of a play position code.
inline int leaguePosition(int32_t code) {
  switch (code) {
    case kPosQB: return 0;
    case kPosFB: return 1;
    case kPosHB: return 2;
    case kPosTE: return 3;
    case kPosWR: return 4;
    case kPosC: return 5;
    case kPosG: return 6;
    case kPosT: return 7;
    case kPosDE: return 8;
    case kPosDT: return 9;
    case kPosLB: return 10;
    case kPosCB: return 11;
    case kPosS: return 12;
    case kPosK: return 13;
    case kPosP: return 14;
  }
  return -1;
}

// A club with three players of every position, numbered by position.
inline void fillRoster(EditorRoster& roster) {
  const int32_t codes[] = {kPosQB, kPosFB, kPosHB, kPosTE, kPosWR, kPosC, kPosG, kPosT,
                           kPosDE, kPosDT, kPosLB, kPosCB, kPosS, kPosK, kPosP};
  roster.count = 0;
  for (int32_t code : codes)
    for (int depth = 1; depth <= 3 && roster.count < EditorRoster::kCapacity; ++depth) {
      TeamPlayer& tp = roster.players[roster.count++];
      tp.position = (uint8_t)leaguePosition(code);
      tp.number = (uint8_t)(10 * (roster.count % 9) + depth);
      tp.lastName = "Player" + std::to_string(roster.count);
      tp.SetPosition(code, (uint16_t)depth);
    }
}

}  // namespace editortest
