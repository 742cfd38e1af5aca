// The game result block "GDO:" of game.out as the action game writes it:
// the statistics stream of the game's totals and, in league and unattended
// games, the list of the players hurt.
#pragma once

#include <cstdint>
#include <vector>

class AFILE;

namespace sim {

class GameDriver;
class TeamRoster;

// A u16 count, then {u16 player, u16 minutes} for every slot with injury
// minutes, team 1's roster first.
std::vector<uint8_t> InjuryListBytes(const TeamRoster rosters[2]);
// kind (byte 0): 0 at half time and at the end of the game, 1 for a
// statistics view during play.
std::vector<uint8_t> GameResultPayload(GameDriver& driver, uint8_t kind);
// Appends the block to game.out, or writes a new game.out; false when the
// file cannot be written whole. written, when given, receives the payload.
bool WriteGameResult(GameDriver& driver, bool newFile, uint8_t kind, std::vector<uint8_t>* written = nullptr);

}  // namespace sim
