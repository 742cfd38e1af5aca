/*
 * Turns the tab-separated clip source and the city list into one name, bank and text per clip, and
 * handles the byte form of a packed clip. LoadAndCheck reads the cities first, since their number
 * both expands the "cities" ranges and sizes the vocabulary; ParseClips then fills the list and
 * CheckVocabulary compares it in both directions. NameClips adds player clips to such a list
 * without that comparison. Functions returning a string report success as an empty one, and
 * because results are appended to out, a failed call can leave part of its clips there. ClipBytes
 * and FindClip must agree on the count that precedes the samples.
 */
#include "phrasebank_core.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "scrimmage/announcer_names/announcer_clips.h"
#include "scrimmage/base/frame/archive.h"
#include "tools/toolfiles/toolfiles.h"

namespace phrasebank {

namespace {

// The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
std::string lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

using toolfiles::Split;
using toolfiles::Trim;

// Four digits at most, so stoi can neither overflow nor meet a sign; on false, v is left as it
// was.
bool number(const std::string& s, int* v) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s)
    if (!std::isdigit((unsigned char)c)) return false;
  *v = std::stoi(s);
  return true;
}

// "0-99", "2,9,4,5", "15", or "cities".
bool values(const std::string& range, int cityCount, std::vector<int>* out) {
  if (range == "cities") {
    // Cities count from 1, matching the cities[a - 1] lookup in fill.
    for (int c = 1; c <= cityCount; ++c) out->push_back(c);
    return true;
  }
  for (const std::string& part : Split(range, ',')) {
    size_t dash = part.find('-');
    int a = 0, b = 0;
    if (dash == std::string::npos) {
      if (!number(part, &a)) return false;
      out->push_back(a);
    } else {
      // An open end as in "5-" fails on the empty half, and "7-3" fails because it runs backwards;
      // "3-3" gives the one value 3.
      if (!number(part.substr(0, dash), &a) || !number(part.substr(dash + 1), &b) || b < a) return false;
      for (int v = a; v <= b; ++v) out->push_back(v);
    }
  }
  return !out->empty();
}

// The blank at 0 lets the down number index directly; fill admits only 1 to 4.
const char* const kDowns[5] = {"", "First", "Second", "Third", "Fourth"};

std::string yardsWords(int n) {
  if (n == 1) return "1 yard";
  return std::to_string(n) + " yards";
}

// The yard line a spot (0-100) reads on the field.
std::string lineWords(int n) {
  if (n <= 0 || n >= 100) return "the goal line";
  if (n == 50) return "midfield";
  // Past midfield the count runs down again: 65 reads "the 35".
  return "the " + std::to_string(n <= 50 ? n : 100 - n);
}

// Replaces the fields of a name or text; false on an unknown field.
bool fill(const std::string& pattern, int a, int b, const std::vector<std::string>& cities, bool text,
          std::string* out, std::string* why) {
  // Names and texts accept different fields: the padded a2 and b2 belong to names only, the spoken
  // forms (yards, line, down, city) to texts only. A field of the wrong kind, or a down or city
  // out of range, fails the row rather than being left in the output.
  out->clear();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{') {
      *out += pattern[i];
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string::npos) {
      *why = "an unclosed field in \"" + pattern + "\"";
      return false;
    }
    const std::string f = pattern.substr(i + 1, close - i - 1);
    char buf[16];
    if (f == "a" || f == "b") {
      *out += std::to_string(f == "a" ? a : b);
    } else if (!text && (f == "a2" || f == "b2")) {
      // Pads to two digits, so 7 becomes "07"; larger numbers keep all their digits.
      std::snprintf(buf, sizeof buf, "%02d", f == "a2" ? a : b);
      *out += buf;
    } else if (text && (f == "yards:a" || f == "yards:b")) {
      *out += yardsWords(f == "yards:a" ? a : b);
    } else if (text && (f == "line:a" || f == "line:b")) {
      *out += lineWords(f == "line:a" ? a : b);
    } else if (text && f == "down:a" && a >= 1 && a <= 4) {
      *out += kDowns[a];
    } else if (text && f == "city" && a >= 1 && a <= (int)cities.size()) {
      *out += cities[a - 1];
    } else {
      *why = "the field {" + f + "} cannot be filled in \"" + pattern + "\"";
      return false;
    }
    // Leaves i on the closing brace, which the loop's own step then passes.
    i = close;
  }
  return true;
}

}  // namespace

// A city's number is its place among the kept lines, so reordering or removing one shifts the
// numbers of those after it, while comments and blank lines do not count.
bool ReadCities(const std::string& path, std::vector<std::string>* names, std::string* why) {
  std::string text;
  if (!toolfiles::ReadWhole(path, &text)) {
    *why = "cannot read " + path;
    return false;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::string name = Trim(t.substr(0, t.find('|')));
    if (name.empty()) {
      *why = path + ": a city without a name";
      return false;
    }
    names->push_back(name);
  }
  if (names->empty()) {
    *why = path + ": no cities";
    return false;
  }
  return true;
}

std::string ParseClips(const std::string& source, const std::vector<std::string>& cities, std::vector<Clip>* out) {
  std::istringstream in(source);
  std::string line;
  int lineNo = 0;
  // (name, bank) -> index in out; single-value rows replace a numbered row's text.
  std::map<std::pair<std::string, int>, size_t> at;
  // Clips whose text a single-value row has already set; a second such row for the same clip is
  // refused.
  std::set<std::pair<std::string, int>> single;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    std::vector<std::string> cols = Split(line, '\t');
    if (cols.size() < 3 || cols.size() > 4) return where + "a row is NAME, BANK, TEXT and maybe RANGES, split by tabs";
    const std::string name = Trim(cols[0]), text = Trim(cols[2]);
    int bank = 0;
    if (!number(Trim(cols[1]), &bank) || bank >= kPhraseBanks) return where + "no bank 0-14";
    if (name.empty() || text.empty()) return where + "a row without a name or a text";
    // A row without ranges still runs the loops below once, with both values 0.
    std::vector<int> as = {0}, bs = {0};
    bool isSingle = false;
    if (cols.size() == 4) {
      for (const std::string& range : Split(Trim(cols[3]), ' ')) {
        if (range.empty()) continue;
        if (range.size() < 3 || (range[0] != 'a' && range[0] != 'b') || range[1] != '=')
          return where + "ranges are a=... and b=...";
        std::string v = range.substr(2);
        // A trailing colon, as in "a=7:", marks the row as single-value, and the mark stays on for
        // the ranges after it.
        if (!v.empty() && v.back() == ':') {
          v.pop_back();
          isSingle = true;
        }
        std::vector<int>& into = range[0] == 'a' ? as : bs;
        into.clear();
        if (!values(v, (int)cities.size(), &into)) return where + "a range that gives no values: " + range;
        if (isSingle && into.size() != 1) return where + "a single-value row names one value";
      }
    }
    // Without a field in the name, each value would produce the same clip name.
    if (name.find('{') == std::string::npos && (as.size() > 1 || bs.size() > 1))
      return where + "a numbered row needs {a} or {b} in its name";
    for (int a : as) {
      for (int b : bs) {
        std::string n, t, why;
        if (!fill(name, a, b, cities, false, &n, &why) || !fill(text, a, b, cities, true, &t, &why)) return where + why;
        n = lower(n) + ".wav";
        if (n.size() > (size_t)kArchiveNameMax) return where + "the name " + n + " is longer than 12 characters";
        auto key = std::make_pair(n, bank);
        auto found = at.find(key);
        // The order of rows counts: the numbered row must come first and the single-value row
        // after it. The other way round, the numbered row meets a name already taken and is
        // refused.
        if (found != at.end()) {
          // A single-value row gives the text of one number of a numbered row.
          if (isSingle && !single.count(key)) {
            (*out)[found->second].text = t;
            single.insert(key);
            continue;
          }
          return where + "a second text for " + n + " in bank " + std::to_string(bank);
        }
        // Taken before the push, so it is the index the new clip will get.
        at[key] = out->size();
        if (isSingle) single.insert(key);
        out->push_back({n, bank, t});
      }
    }
  }
  return "";
}

std::string CheckVocabulary(const std::vector<Clip>& clips, int cityCount) {
  std::set<std::pair<std::string, int>> made;
  for (const Clip& c : clips) made.insert({c.name, c.bank});
  std::set<std::pair<std::string, int>> asked;
  std::string faults;
  int count = 0;
  for (const ClipName& n : VocabularyNames(cityCount)) {
    asked.insert({n.name, n.bank});
    // count rises only for a clip that is missing, and goes on rising past the eight that are
    // spelled out, so the message gives the full total. The second loop shares the same count and
    // limit.
    if (!made.count({n.name, n.bank}) && count++ < 8)
      faults += " " + n.name + " (bank " + std::to_string(n.bank) + ") has no text;";
  }
  for (const Clip& c : clips)
    if (!asked.count({c.name, c.bank}) && count++ < 8)
      faults += " " + c.name + " (bank " + std::to_string(c.bank) + ") is never asked for;";
  if (count == 0) return "";
  return "the clips and the announcer's vocabulary differ (" + std::to_string(count) + " faults):" + faults;
}

std::string LoadAndCheck(const std::string& clipsPath, const std::string& citiesPath, std::vector<Clip>* out) {
  std::vector<std::string> cities;
  std::string why;
  if (!ReadCities(citiesPath, &cities, &why)) return why;
  std::string source;
  if (!toolfiles::ReadWhole(clipsPath, &source)) return "cannot read " + clipsPath;
  why = ParseClips(source, cities, out);
  if (!why.empty()) return clipsPath + ": " + why;
  return CheckVocabulary(*out, (int)cities.size());
}

int NameBank(int team) {
  // Rounds up: teams 1 to 4 give 1, 5 gives 2 and 36 gives 9.
  const int bank = (team + 3) / 4;
  return bank < kFirstNameBank ? kFirstNameBank : bank > kLastNameBank ? kLastNameBank : bank;
}

std::string NameClips(const std::vector<PlayerName>& players, std::vector<Clip>* out) {
  std::map<std::pair<int, int>, std::string> seen;
  for (const PlayerName& p : players) {
    const std::string who = p.first + " " + p.last;
    // No numbers (255, 255): a player of no stock team, named by his jersey.
    if (p.team == -1 && p.player == -1) continue;
    if (p.team < 1 || p.team > 36 || p.player < 0 || p.player > 99)
      return who + " has no announcer numbers (team " + std::to_string(p.team) + ", player " +
             std::to_string(p.player) + ")";
    // insert keeps the existing entry on a repeat, so it->second names the player who came first.
    auto [it, fresh] = seen.insert({{p.team, p.player}, who});
    if (!fresh) return who + " and " + it->second + " share the announcer numbers " + std::to_string(p.team) + "/" +
                       std::to_string(p.player);
    // The names as a sentence says them: rising at its start, falling at
    // its end, level inside it.
    const struct {
      char letter;
      const char* after;
    } variants[] = {{'f', ","}, {'b', "."}, {'t', ""}};
    for (const auto& v : variants) {
      // The range check above keeps both numbers to two digits, so a name such as "07f12.wav"
      // fits.
      char name[16];
      std::snprintf(name, sizeof name, "%02d%c%02d.wav", p.team, v.letter, p.player);
      out->push_back({name, NameBank(p.team), who + v.after});
    }
  }
  return "";
}

std::vector<uint8_t> ClipBytes(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> out(4 + samples.size());
  const uint32_t n = (uint32_t)samples.size();
  // Shifting fixes the byte order whatever the host's: 300 samples are stored as 44, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out[i] = (uint8_t)(n >> (8 * i));
  std::copy(samples.begin(), samples.end(), out.begin() + 4);
  return out;
}

bool FindClip(const std::vector<uint8_t>& bank, const std::string& name, std::vector<uint8_t>* samples) {
  int8_t positions[4];
  std::vector<DatArchive::Entry> entries;
  if (!DatArchive::ParseIndex(bank.data(), bank.size(), (int64_t)bank.size(), positions, &entries)) return false;
  const uint32_t key = NameKey(positions, name.c_str());
  if (key == 0) return false;
  // An entry ends where the next begins, so the last one serves only as an end mark and is not
  // searched.
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    if (entries[i].key != key) continue;
    const int64_t start = entries[i].offset, end = entries[i + 1].offset;
    // At least four bytes must be there for the count; this also keeps the subtraction below from
    // going negative.
    if (start < 0 || end > (int64_t)bank.size() || end - start < 4) return false;
    const uint8_t* p = bank.data() + start;
    const uint32_t n = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    // The count may be smaller than the room in the member, and bytes beyond it are ignored.
    if (n > (uint64_t)(end - start - 4)) return false;
    samples->assign(p + 4, p + 4 + n);
    return true;
  }
  return false;
}

// Samples 131 and 124 lie 3 and 4 from the middle, giving a peak of 4 and an rms of about 3.54. No
// samples leave both at 0.
Level Measure(const std::vector<uint8_t>& samples) {
  Level l;
  double sum = 0;
  for (uint8_t s : samples) {
    const int d = std::abs((int)s - 128);
    if (d > l.peak) l.peak = d;
    sum += (double)d * d;
  }
  if (!samples.empty()) l.rms = std::sqrt(sum / samples.size());
  return l;
}

}  // namespace phrasebank
