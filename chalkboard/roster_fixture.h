// League files for the roster tests, made by the league test maker (kept
// apart: the league's position names and the plays' differ).
#pragma once

#include <string>
#include <vector>

namespace rosterfixture {

// The league maker's smallest league as file bytes.
std::string LeagueBytes();
// A player file at path with players of the league position indexes given
// (ids from 100 in order; negative entries are skipped).
bool WritePlayers(const std::string& path, const std::vector<int>& positions);

}  // namespace rosterfixture
