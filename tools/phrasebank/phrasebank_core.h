// The phrase banks' source and members: reading clips.tsv into one text per
// clip, checked against the announcer's vocabulary; a member's bytes; a
// clip found in a built bank; a clip's level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace phrasebank {

struct Clip {
  std::string name;  // lower case, with ".wav"
  int bank = 0;
  std::string text;
};

// The city names of a city list (data/league/cities.txt: one record a
// line, the name before the first '|').
bool ReadCities(const std::string& path, std::vector<std::string>* names, std::string* why);

// Expands the rows of a clips source (the text of clips.tsv) for the given
// cities. Empty on success, else why (with the line number).
std::string ParseClips(const std::string& source, const std::vector<std::string>& cities, std::vector<Clip>* out);

// Every vocabulary name has a text and every text a vocabulary name; empty
// when so, else the first few faults.
std::string CheckVocabulary(const std::vector<Clip>& clips, int cityCount);

// Reads both files, parses and checks.
std::string LoadAndCheck(const std::string& clipsPath, const std::string& citiesPath, std::vector<Clip>* out);

// A player as his name clips know him: the announcer team number (1-36)
// and player number (0-99) his record carries, and his names.
struct PlayerName {
  int team = 0, player = 0;
  std::string first, last;
};

// The bank of a team's name clips: four team numbers a bank, 1 to 9.
int NameBank(int team);

// Each player's three name clips ("07f12.wav" opening a sentence,
// "07b12.wav" closing one, "07t12.wav" inside one) in his team's bank,
// appended to out; a player marked as having none (-1, -1) gets none.
// Empty on success, else why: numbers out of range, or two players under
// the same numbers.
std::string NameClips(const std::vector<PlayerName>& players, std::vector<Clip>* out);

// A member's bytes: the 32-bit little-endian sample count and the samples.
std::vector<uint8_t> ClipBytes(const std::vector<uint8_t>& samples);

// Finds a clip in a bank's bytes and gives its samples; false when it is
// not there or its member is damaged.
bool FindClip(const std::vector<uint8_t>& bank, const std::string& name, std::vector<uint8_t>* samples);

// 8-bit unsigned samples around 128: the largest distance from 128 and the
// root mean square distance.
struct Level {
  int peak = 0;
  double rms = 0;
};
Level Measure(const std::vector<uint8_t>& samples);

}  // namespace phrasebank
