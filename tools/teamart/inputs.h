// What teamart reads besides its own sources: the clubs of the league
// templates that the league build wrote, and the city records of
// "cities.dat"; with the checks that fail the build when they disagree with
// the art.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace art {

// The JSON sources of a folder, in file name order, each with its path.
// Throws std::runtime_error naming a file that cannot be read or parsed.
std::vector<std::pair<std::string, nlohmann::json>> ReadJsonSources(const std::string& folder);

struct Club {
  int id = 0, logo = 0;
  std::string city, nickname, abbreviation;
  uint8_t colour[11][3] = {};  // 6-bit components
  int cityNumber = 0, stadiumType = 0;
};

// The clubs of a league template ("TMT:" blocks). Throws std::runtime_error
// when the file cannot be read or a block is short.
std::vector<Club> ReadTemplateClubs(const std::string& path);

// Cell 0 pictures both logo 0 and logo 19: no league may give those two
// numbers to two of its clubs. Throws naming the clubs when one does.
void CheckSharedCell(const std::string& league, const std::vector<Club>& clubs);

struct City {
  int number = 0;
  std::string name;
  int stadiumValue = 0, stadiumType = 0;
};

// The "CTY:" records of "cities.dat". Throws when the file cannot be read.
std::vector<City> ReadCities(const std::string& path);

// The stadium type of every stadium value 0-32 (-1 for a value no city
// has). Throws when a city's value lies outside 0-32 or two cities of one
// value differ in type.
std::array<int, 33> StadiumTypes(const std::vector<City>& cities);

}  // namespace art
