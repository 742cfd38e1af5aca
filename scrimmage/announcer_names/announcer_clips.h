// The announcer's clip names: the fifteen phrase banks, the name-forming
// patterns, and every clip the announcer can ask for, bank by bank (the
// fixed names and the numbered families the patterns make). The phrase
// bank builder checks its source against it (a name without a text fails
// the build), and the announcer's tests check every name a sentence asks
// for is in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kPhraseBanks = 15;
constexpr int kTempBank = 0;        // numbers 14g0NN and 15g0NN, fixed phrases
constexpr int kFirstNameBank = 1;   // 1-9: player name clips, four team numbers a bank
constexpr int kLastNameBank = 9;
constexpr int kInfoBank = 10;       // phrases
constexpr int kInfoNBank = 11;      // phrases ("r..." clips ...)
constexpr int kDownBank = 12;       // down and distance, yard lines
constexpr int kNegativeBank = 13;   // 7lNN and the gains
constexpr int kRemainBank = 14;     // teams, cities, the jersey numbers
// The banks' archive names, in the data folder.
extern const char* const kPhraseBankFiles[kPhraseBanks];

// Name-forming modes (the first bit that applies wins).
constexpr int kNameTwoDigits = 16;     // a in two digits; a negative a gives "7lNN.wav"
constexpr int kNameTwoAndTwo = 8;      // a and b in two digits
constexpr int kNameOneDigit = 32;      // a in one digit
constexpr int kNameNumber = 64;        // a in one or two digits
constexpr int kNameDownDistance = 128; // a in one digit, b in one or two
constexpr int kNameDigitLine = 1;      // a in one digit, b in two
constexpr int kNamePrefix = 256;       // a 0-3: "pa", "fp", "tp", "bp"

// Forms a clip name: each "%d" of the pattern (the two characters) takes
// the next field. Returns 0 when a negative number with mode 16 made the
// loss form "7lNN.wav" (the next clip queued is then read from bank 13),
// else 1. The name is cut to fit size.
int FormatClipName(char* destination, size_t size, const char* pattern, int a, int b, int mode);

// The clip number of a position code (19 for 16 ...), -1 for an unknown
// code.
int PositionClipNumber(int32_t positionCode);
// The position clips' prefixes by variant 0-3: "pa", "fp", "tp", "bp"
// ("" for another).
const char* PositionPrefix(int variant);

struct ClipFamily {
  enum Kind {
    kSpoken,   // made from the source
    kPerCity,  // made for every city of the league's city list (a = the city number)
    kNotMade,  // asked for, never made: the announcer falls back to another clip
  };
  const char* pattern;  // a fixed name, or a name pattern with its mode
  int bank;
  int mode;  // 0 for a fixed name, -1 for the position clips
  int aFirst, aLast;
  int bFirst, bLast;
  Kind kind;
};

// The families in bank order.
const std::vector<ClipFamily>& ClipFamilies();

struct ClipName {
  std::string name;  // lower case, as the banks are looked up (case does not count)
  int bank;
};
// Every name of the families that are made; the city families for cities
// 1..cityCount.
std::vector<ClipName> VocabularyNames(int cityCount);
// Whether a name (any case) of a bank is one the announcer may ask for,
// made or not.
bool InVocabulary(const std::string& name, int bank);
