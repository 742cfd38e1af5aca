/*
 * Turns compact name patterns into the full list of announcer clip names, each paired with the
 * bank that holds it. A table of families is built once, and each family gives a pattern, a bank,
 * a formatting mode and the ranges to run through. Listing the vocabulary expands those families
 * through the same formatter that is exposed for building a single name, then adds the extension
 * and drops repeats. The lookup compares against a cached set of that list and checks player-name
 * clips by their shape, since they are never enumerated. The shared state is two function-local
 * statics, filled on first use and only read afterwards.
 */
#include "announcer_clips.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

// Listing more entries than kPhraseBanks would not compile, but listing fewer would compile and
// leave null pointers at the end.
const char* const kPhraseBankFiles[kPhraseBanks] = {
    "ann\\temp.dat",           "ann\\teams\\teamblk1.dat", "ann\\teams\\teamblk2.dat", "ann\\teams\\teamblk3.dat",
    "ann\\teams\\teamblk4.dat", "ann\\teams\\teamblk5.dat", "ann\\teams\\teamblk6.dat", "ann\\teams\\teamblk7.dat",
    "ann\\teams\\teamblk8.dat", "ann\\teams\\teamblk9.dat", "ann\\info1.dat",           "ann\\info1n.dat",
    "ann\\info2.dat",          "ann\\info_n.dat",          "ann\\teams\\remain.dat",
};

namespace {

const char* const kPrefixes[4] = {"pa", "fp", "tp", "bp"};

struct PositionClip {
  int32_t code;
  int number;
};
// Codes are unique, so a linear scan can stop at the first match. The numbers also drive the fp,
// bp, pa and tp families. There is no number 2 here, so fp02 and pa02 come from the fixed lists
// instead.
constexpr PositionClip kPositionClips[] = {
    {16, 19},  {17, 23},  {18, 17},  {32, 1},    {64, 4},    {65, 6},    {66, 5},     {128, 7},    {129, 14},
    {256, 37}, {257, 33}, {258, 28}, {512, 43},  {1024, 49}, {1025, 45}, {2048, 26},  {4096, 27},
};

// Replaces the next "%d" of text at or after from with the field.
bool fill(std::string& text, size_t& from, const char* field) {
  // Moving from past the inserted text makes a second call fill the next placeholder: "%d_%d" with
  // 2 gives "2_%d" and from = 1, then 10 gives "2_10". Without a placeholder left, text and from
  // stay unchanged.
  size_t at = text.find("%d", from);
  if (at == std::string::npos) return false;
  text.replace(at, 2, field);
  from = at + std::strlen(field);
  return true;
}

constexpr ClipFamily::Kind S = ClipFamily::kSpoken;

// Fixed names, bank by bank.
const char* const kTempNames[] = {
    "in01",  "in02",  "in03",    "in07",    "in09",   "m06",   "pitch01", "pitch06", "pitch19", "pass10",
    "pass13", "pass19", "gst02", "gst04",   "gst07",  "gst09", "gst10",   "gst11",   "td10",    "an1",
    "an3",   "pt24b", "pt25b",   "pt26b",   "pt27b",  "pt28b", "pt29b",   "pt30b",   "pt32b",   "pt33b",
    "pt34b", "pt35b", "pt36b",   "pt37b",   "pt38b",  "pt39b", "pt40b",   "pt41b",   "lossdn04", "ng01",
    "grt05b", "tb1",  "tb2",     "tb4",     "tb5",    "tothe01", "with01", "ob01",   "ob08",    "ob10",
    "ob25",  "db01",  "db02",    "a_01",
};
const char* const kInfoNames[] = {
    "b029a", "b044a", "f029a", "f098a", "f099a", "b045a", "k07",   "kr18",  "kr08",  "k17",   "k18",
    "k02",   "kr10",  "gl041", "k11",   "k15",   "f036a", "f095a", "b046a", "kr05",  "kr06",  "at36f",
    "at38",  "at39",  "at42f", "at46",  "b011a", "b010a", "b019a", "f082a", "f060a", "f061a", "f081a",
    "f016a", "f017a", "f021a", "b031a", "f078a", "f079a", "gl135", "f028a", "b034a", "b035a", "b050a",
    "gl191", "f104a", "f057a", "f103a", "f100a", "b007a", "b008a", "b030a", "b032a", "f063a", "b047a",
    "b049a", "f035a", "f033a", "f023a", "b002a", "b042a", "b038a", "andhegot", "f073a", "f074a", "f077a",
    "b039a", "f080a", "b015a", "fmb02", "f097a", "kr20",  "kr21",  "fp02",
};
const char* const kInfoNNames[] = {
    "pa02",  "qa008", "t026a", "t010a", "qa120", "t032a", "qa100", "qa024", "t029a", "qa017", "t012a",
    "pnt03", "qd15",  "r145",  "r050",  "r139",  "r094",  "ptr13", "ptr10", "r011",  "r036",  "r090",
    "r046",  "r069",  "r033",  "r024",  "r004",  "r015",  "r020",  "r026",  "r038",  "r039",  "r003",
    "r023",  "r088",  "t024a", "r002",  "r006",  "r008",  "r075",  "r156",  "r079",  "tk09b", "tk30b",
    "tk04f", "tk07b", "tk02b", "tk08f", "r128",  "r130",  "r150",  "tk21f", "r064",  "r140",  "ptr15",
    "ptr18", "tk01f", "pnt01", "r129",  "r162",  "r067",  "r068",  "ptr12", "ptr14", "r100",
};

std::vector<ClipFamily> build() {
  std::vector<ClipFamily> f;
  // Mode 0 marks a literal name, which expand() emits once without formatting.
  auto fixed = [&](const char* const* names, size_t n, int bank) {
    for (size_t i = 0; i < n; ++i) f.push_back({names[i], bank, 0, 0, 0, 0, 0, S});
  };
  // The default second range 0 to 0 makes the inner loop of expand() run exactly once for patterns
  // with a single number. A mode of -1 ignores both ranges and takes its numbers from
  // kPositionClips.
  auto family = [&](const char* pattern, int bank, int mode, int a0, int a1, int b0 = 0, int b1 = 0,
                    ClipFamily::Kind kind = S) { f.push_back({pattern, bank, mode, a0, a1, b0, b1, kind}); };

  fixed(kTempNames, sizeof kTempNames / sizeof *kTempNames, kTempBank);
  // The zero in the pattern is literal and precedes the two padded digits, so 7 becomes "14g007".
  family("14g0%d", kTempBank, kNameTwoDigits, 0, 99);
  family("15g0%d", kTempBank, kNameTwoDigits, 0, 99);

  // Player names by announcer team and player number: the build speaks the
  // stock league's players (tools/phrasebank); any other player is named by
  // his jersey number instead.
  for (int b = kFirstNameBank; b <= kLastNameBank; ++b) family("%d?%d", b, kNameTwoAndTwo, 1, 99, 0, 99, ClipFamily::kNotMade);

  fixed(kInfoNames, sizeof kInfoNames / sizeof *kInfoNames, kInfoBank);
  family("fp%d", kInfoBank, -1, 0, 0);  // the position clips (the 17 numbers)
  family("bp%d", kInfoBank, -1, 0, 0);
  fixed(kInfoNNames, sizeof kInfoNNames / sizeof *kInfoNNames, kInfoNBank);
  family("pa%d", kInfoNBank, -1, 0, 0);
  family("tp%d", kInfoNBank, -1, 0, 0);

  // The down and distance before the snap.
  family("1_goal", kDownBank, 0, 0, 0);
  family("1d_goal", kDownBank, 0, 0, 0);
  family("%d_goal", kDownBank, kNameOneDigit, 2, 4);
  family("%dd_goal", kDownBank, kNameOneDigit, 2, 4);
  family("1_%d", kDownBank, kNameNumber, 1, 20);
  family("1d_%d", kDownBank, kNameNumber, 1, 10);
  family("1d_15", kDownBank, 0, 0, 0);
  family("1_long", kDownBank, 0, 0, 0);
  family("1d_long", kDownBank, 0, 0, 0);
  family("%d_%d", kDownBank, kNameDownDistance, 2, 4, 3, 20);
  // Together with the next two families this covers distances 2 to 10 and 15 for downs 2 to 4. The
  // form without the d runs from 3 to 20 and has no 2.
  family("%dd_%d", kDownBank, kNameDownDistance, 2, 4, 3, 10);
  family("%dd_%d", kDownBank, kNameDownDistance, 2, 4, 15, 15);
  family("%dd_%d", kDownBank, kNameDownDistance, 2, 4, 2, 2);
  for (const char* pattern : {"%d_coupl", "%d_long", "%dd_long", "%d_yard", "%dd_yard", "%d_short", "%dd_short",
                              "%d_foot", "%dd_foot", "%d_inch", "%dd_inch"})
    family(pattern, kDownBank, kNameOneDigit, 2, 4);
  // The yard line: the spot 0-100 and the variants 1, 2, 9 (any half) and
  // 4, 5 (the team's own half).
  family("1y%d", kDownBank, kNameTwoDigits, 0, 100);
  for (int digit : {2, 9, 4, 5}) family("%dy%d", kDownBank, kNameDigitLine, digit, digit, 1, 50);
  family("%da", kDownBank, kNameTwoDigits, 41, 60);

  family("7l%d", kNegativeBank, kNameTwoDigits, 0, 99);
  for (const char* gain : {"1g%d", "7g%d", "2g%d", "6g%d", "9g%d", "10g%d", "8g%d"})
    family(gain, kNegativeBank, kNameTwoDigits, 1, 40);
  family("13g%d", kNegativeBank, kNameTwoDigits, 1, 99);
  family("dy%d", kNegativeBank, kNameTwoDigits, 61, 99);

  for (const char* side : {"hm1", "aw1", "hm2", "aw2"}) family(side, kRemainBank, 0, 0, 0);
  family("99f%d", kRemainBank, kNameTwoDigits, 0, 99);
  family("99b%d", kRemainBank, kNameTwoDigits, 0, 99);
  family("99t%d", kRemainBank, kNameTwoDigits, 0, 99);
  // 99 is an upper limit here, because kPerCity families are cut to the city count on expansion.
  family("team%da", kRemainBank, kNameTwoDigits, 1, 99, 0, 0, ClipFamily::kPerCity);
  family("city%da", kRemainBank, kNameTwoDigits, 1, 99, 0, 0, ClipFamily::kPerCity);
  family("ct%df", kRemainBank, kNameTwoDigits, 1, 99, 0, 0, ClipFamily::kPerCity);
  return f;
}

std::string lower(std::string s) {
  // The cast is needed because tolower is undefined for negative char values other than EOF.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Appends the names of one family to out, in lower case and without the extension, which
// VocabularyNames() adds.
void expand(const ClipFamily& f, int cityCount, std::vector<ClipName>* out) {
  char name[100];
  if (f.mode == 0) {
    out->push_back({lower(f.pattern), f.bank});
    return;
  }
  if (f.mode < 0) {  // the position clips
    for (const PositionClip& p : kPositionClips) {
      FormatClipName(name, sizeof name, f.pattern, p.number, 0, kNameTwoDigits);
      out->push_back({lower(name), f.bank});
    }
    return;
  }
  int aLast = f.aLast;
  // With 30 cities the range ends at 30. With a count of 0 it ends before it starts, so the family
  // yields nothing.
  if (f.kind == ClipFamily::kPerCity) aLast = std::min(aLast, cityCount);
  for (int a = f.aFirst; a <= aLast; ++a) {
    for (int b = f.bFirst; b <= f.bLast; ++b) {
      FormatClipName(name, sizeof name, f.pattern, a, b, f.mode);
      out->push_back({lower(name), f.bank});
    }
  }
}

}  // namespace

// The mode, not the pattern, decides digit width, and the first matching branch wins. The pattern
// is filled in by hand and never used as a printf format. A mode that matches no branch replaces
// the first placeholder with nothing, a null pattern gives an empty name, and a long result is cut
// to size.
int FormatClipName(char* destination, size_t size, const char* pattern, int a, int b, int mode) {
  if (!destination || size == 0) return 1;
  char first[16] = {}, second[16] = {};
  bool two = false;
  if (mode & (kNameTwoDigits | kNameTwoAndTwo)) {
    // A negative value abandons the caller's pattern: -5 gives "7l05.wav". This result already has
    // its extension, unlike names from patterns without one, and its family is registered under
    // kNegativeBank. The return value 0 marks the case, while 1 is also returned when there is no
    // destination to write to.
    if ((mode & kNameTwoDigits) && !(mode & kNameTwoAndTwo) && a < 0) {
      std::snprintf(destination, size, "7l%02d.wav", -a);
      return 0;
    }
    std::snprintf(first, sizeof first, "%02d", a);
    if (mode & kNameTwoAndTwo) {
      std::snprintf(second, sizeof second, "%02d", b);
      two = true;
    }
  } else if (mode & (kNameOneDigit | kNameNumber)) {
    std::snprintf(first, sizeof first, "%d", a);
  } else if (mode & kNameDownDistance) {
    std::snprintf(first, sizeof first, "%d", a);
    std::snprintf(second, sizeof second, "%d", b);
    two = true;
  } else if (mode & kNameDigitLine) {
    std::snprintf(first, sizeof first, "%d", a);
    std::snprintf(second, sizeof second, "%02d", b);
    two = true;
  } else if (mode & kNamePrefix) {
    // Here a is an index into kPrefixes rather than a number to print, and an index outside 0 to 3
    // inserts an empty string.
    std::snprintf(first, sizeof first, "%s", PositionPrefix(a));
  }
  std::string name = pattern ? pattern : "";
  size_t from = 0;
  fill(name, from, first);
  if (two) fill(name, from, second);
  std::snprintf(destination, size, "%s", name.c_str());
  return 1;
}

int PositionClipNumber(int32_t positionCode) {
  for (const PositionClip& p : kPositionClips)
    if (p.code == positionCode) return p.number;
  // Check for -1 before formatting: in kNameTwoDigits mode it would count as a negative value and
  // produce "7l01.wav".
  return -1;
}

const char* PositionPrefix(int variant) { return variant >= 0 && variant < 4 ? kPrefixes[variant] : ""; }

const std::vector<ClipFamily>& ClipFamilies() {
  // Initialised once, even with concurrent first callers, and the returned reference stays valid
  // until static destruction.
  static const std::vector<ClipFamily> families = build();
  return families;
}

std::vector<ClipName> VocabularyNames(int cityCount) {
  std::vector<ClipName> out;
  std::set<std::pair<std::string, int>> seen;
  for (const ClipFamily& f : ClipFamilies()) {
    // Expanding these would list player names that have no clip made for them; InVocabulary()
    // recognises their form separately.
    if (f.kind == ClipFamily::kNotMade) continue;
    std::vector<ClipName> names;
    expand(f, cityCount, &names);
    for (ClipName& n : names) {
      n.name += ".wav";
      // The key includes the bank, so one name may appear in two banks. The first occurrence is
      // kept and family order is preserved.
      if (seen.insert({n.name, n.bank}).second) out.push_back(n);
    }
  }
  return out;
}

bool InVocabulary(const std::string& name, int bank) {
  static const std::set<std::pair<std::string, int>> all = [] {
    std::set<std::pair<std::string, int>> s;
    // 99 is the top of the per-city ranges, so nothing is cut. A per-city name can therefore be
    // accepted here although VocabularyNames() with a smaller count leaves it out.
    for (const ClipName& n : VocabularyNames(99)) s.insert({n.name, n.bank});
    return s;
  }();
  const std::string n = lower(name);
  if (all.count({n, bank})) return true;
  // A player's name clip: "%02d%c%02d.wav" in the bank of his team number.
  if (bank >= kFirstNameBank && bank <= kLastNameBank && n.size() == 9 && n.compare(5, 4, ".wav") == 0) {
    // The length test above makes these fixed positions valid: "12f34.wav" has nine characters.
    const bool digits = std::isdigit((unsigned char)n[0]) && std::isdigit((unsigned char)n[1]) &&
                        std::isdigit((unsigned char)n[3]) && std::isdigit((unsigned char)n[4]);
    // Computed before the digit test is applied, so the value has meaning only when digits is
    // true.
    const int team = (n[0] - '0') * 10 + (n[1] - '0');
    // Four teams share a bank: teams 1 to 4 give 1, team 5 gives 2 and team 12 gives 3. Teams
    // beyond the last full group are clamped to kLastNameBank.
    const int expected = std::min((team + 3) / 4, kLastNameBank);
    // Team 00 is refused, but any two-digit player number from 00 to 99 passes. A match confirms
    // the form and the bank, not that a clip exists.
    return digits && (n[2] == 'f' || n[2] == 'b' || n[2] == 't') && team > 0 && expected == bank;
  }
  return false;
}
