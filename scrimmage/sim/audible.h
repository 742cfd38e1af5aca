// Audibles at the line: a side's chosen audible rewrites the after-snap
// logic of its eleven players with short built-in command lists; the
// caller shouts his calls with a gesture; the computer coach decides from
// what it sees of the other side. Module "Audible".
#pragma once

#include <cstdint>

#include "roster.h"

namespace sim {

class GameDriver;
class PLAYER;
struct FieldTeam;
struct LogicPosition;

// Room for one box of a built-in list: its header and up to 14 commands of
// two arguments each.
constexpr int kScriptCommands = 14;
constexpr int kScriptBytes = 6 + 6 * kScriptCommands;

// A side's built-in lists and its caller's voice.
struct AudibleSide {
  uint8_t script[kOnField][kScriptBytes] = {};
  int16_t calls[2] = {};
  int16_t callIndex = 0;
  int16_t callCount = 0;
  int16_t wave = -1;
};

// 0 up, 1 down, 3 left, 2 right, -1 none; the plan's audible table turns
// the direction into the audible outside practice.
int AudibleFromInput(GameDriver& g, int team, uint16_t bits);
bool ApplyAudible(PLAYER& caller);
// Every tick while he is his side's caller; true when the calls are over.
bool SpeakAudible(PLAYER& caller);
bool ComputerAudible(FieldTeam& side, int* choice);
// The two sides' decisions once a computer side may audible: the
// offence's four looks by the down and the distance, the defence's by the
// score and the offence's formation.
bool OffenceComputerAudible(GameDriver& g, FieldTeam& offence, int* choice);
bool DefenceComputerAudible(GameDriver& g, FieldTeam& defence, int* choice);
// The computer's decisions of both sides (offence first) at the snap's
// preparation.
void ComputerAudibles(GameDriver& g);
const char* AudibleName(const GameDriver& g, int team, bool isOffence);
// The chain an audible in force gives a player.
bool AudibleChain(PLAYER& p, LogicPosition* out);

void InstallAudibles(GameDriver& g);

}  // namespace sim
