/*
 * Builds the input of the roster tests: a default league as bytes, and a player file whose records
 * carry names made from their ids and the position index in both the group and the position field.
 */
#include "roster_fixture.h"

#include <cstdio>
#include <cstring>

#include "io/playerfile.h"
#include "league/league_maker.h"

namespace rosterfixture {

std::string LeagueBytes() { return leaguetest::makeLeagueFile(leaguetest::LeagueShape{}); }

bool WritePlayers(const std::string& path, const std::vector<int>& positions) {
  PlayerRdWr file;
  if (file.Create(path.c_str()) != 1) return false;
  uint16_t id = 100;
  for (int p : positions) {
    // Skipping takes no id: {0, -1, 4} writes players 100 and 101.
    if (p < 0) continue;
    uint8_t s[playerdata::kSize] = {};
    std::memcpy(s + playerdata::kId, &id, 2);
    std::snprintf(reinterpret_cast<char*>(s) + playerdata::kFirstName, 13, "First%d", id);
    std::snprintf(reinterpret_cast<char*>(s) + playerdata::kLastName, 13, "Last%d", id);
    int32_t pos = p;
    std::memcpy(s + playerdata::kGroup, &pos, 4);
    std::memcpy(s + playerdata::kPosition, &pos, 4);
    file.SetData(s);
    if (file.Write() != 60) return false;
    ++id;
  }
  return file.Close() != 0 || true;
}

}  // namespace rosterfixture
