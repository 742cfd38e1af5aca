// The action game's FLC clips drawn with the figure renderer: the
// referee's signals on each field surface with the referee palettes, and
// the coin toss (the coin spinning up, turning in the air, falling) with
// its result pictures and toss palettes.
#pragma once

#include <string>

namespace figures {

// source: data/scrimmage/clips/referee.json (its model beside it); data: the
// build's data folder (arcade.pal is read from it, the clips go to its
// "flc" folder, the palettes into it); sheet: a review PNG of the clips of
// the first surface, or empty.
bool BuildRefereeClips(const std::string& source, const std::string& data, const std::string& sheet,
                       std::string* why);
// source: data/scrimmage/clips/coin.json.
bool BuildCoinClips(const std::string& source, const std::string& data, const std::string& sheet, std::string* why);

}  // namespace figures
