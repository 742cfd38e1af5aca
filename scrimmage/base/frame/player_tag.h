// The short tag that names a player in the simulation's reports: 'o' for
// the offence or 'd' for the defence, the two digits of his place in his
// team's line-up, and a zero ("o07").
#pragma once

constexpr int kPlayerTagBytes = 4;

// Writes the tag into buffer (kPlayerTagBytes), or into one module buffer
// when none is given, and returns it. An index outside 0-99 gives its last
// two digits.
const char* PlayerTag(bool offence, int lineupIndex, char* buffer = nullptr);
