// Any bytes as a league file beside a sound player file: a team's players
// are read or refused with a reason, every slot is a player of the file or
// empty, the look-ups of the model find only filled slots, a team that
// takes the field has somebody for every position, and its touchdown
// chances stay inside their bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "io/blockfile.h"
#include "io/playerfile.h"
#include "fastsim.h"
#include "team_ratings.h"

namespace {

// Players 100-199, every position in turn.
void makePlayerFile(const std::string& path) {
  PlayerRdWr players;
  if (!players.Create(path.c_str())) return;
  for (int id = 100; id < 200; ++id) {
    uint8_t* r = players.Record();
    std::memset(r, 0, PlayerRdWr::kRecordSize);
    r[0] = (uint8_t)id;
    r[1] = 0;
    r[36] = (uint8_t)(id % 7 == 0 ? 200 : 0);
    r[41] = (uint8_t)(id % 15);
    for (int k = 42; k < 50; ++k) r[k] = (uint8_t)(40 + (id * k) % 60);
    players.Write();
  }
  players.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  // More roster blocks than a league holds without the team stop the
  // module, as they must: not a finding.
  int rosters = 0;
  for (size_t i = 0; i + 4 <= size; ++i) rosters += std::memcmp(data + i, R01Text, 4) == 0;
  if (rosters > 30) return 0;
  const std::string& folder = fuzz::scratchFolder("fastsim_team");
  static bool made = false;
  if (!made) {
    makePlayerFile(folder + "/FZ.pyr");
    made = true;
  }
  if (!fuzz::writeInput(folder + "/FZ.lge", data, size)) return 0;
  for (int id : {1, 2, 7}) {
    fastsim::TeamBlock team;
    std::string error;
    if (!fastsim::loadTeamRatings(id, folder.c_str(), "FZ", team, &error)) {
      fuzz::check(!error.empty());
      continue;
    }
    for (const fastsim::RosterPlayer& p : team.roster) {
      if (p.id == 0) continue;
      fuzz::check(p.id >= 100 && p.id < 200);
      fuzz::check(p.position >= 0 && p.position < fastsim::kPositionCount);
    }
    for (int code = fastsim::kSecondary; code < fastsim::kPositionCount; ++code)
      for (int n = 1; n <= 3; ++n) {
        const int slot = fastsim::findPlayerAt(code, team, n);
        fuzz::check(slot == fastsim::kNoPlayer || (slot >= 0 && slot < fastsim::kRosterSize && team.roster[slot].id));
      }
    // A roster that fields a team finds somebody for every position; one
    // that does not says why.
    std::string why;
    if (fastsim::fieldsATeam(team, &why)) {
      for (int code = 0; code < fastsim::kPositionCount; ++code)
        fuzz::check(fastsim::findPlayerOrSubstitute(code, team, 1) != fastsim::kNoPlayer);
    } else {
      fuzz::check(!why.empty());
    }
    // Whatever the ratings, the chances stay inside their bounds.
    fastsim::TeamBlock opponent = team;
    fastsim::computeTeamChances(team, opponent);
    for (int16_t c : team.chances) fuzz::check(c >= 5 && c <= 900);
    fuzz::check(std::abs(team.runEdge) < fastsim::kEdgeKnee && std::abs(team.passEdge) < fastsim::kEdgeKnee);
  }
  return 0;
}
