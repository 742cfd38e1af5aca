// Reading a team's players for a game from its league's files.
#pragma once

#include <cstdint>
#include <string>

#include "fastsim.h"
#include "io/playerfile.h"

namespace fastsim {

// The team's roster from the league file (folder, base name) and its player
// file: true when read; false with error naming the file and what was
// wrong when the league file, the team's roster block or the player file
// cannot be read. More than 31 roster blocks without the team stops the
// module.
bool loadTeamRatings(int teamId, const char* folder, const char* leagueFile, TeamBlock& team, std::string* error);
// One roster slot from a deciphered 60-byte player record; a position
// outside 0-14 leaves the slot empty.
void setRosterPlayer(RosterPlayer& player, uint16_t id, const uint8_t record[PlayerRdWr::kRecordSize]);

}  // namespace fastsim
