// Builds the league side's data files from their readable sources:
//   namef.dat, namel.dat  player names (NUL-terminated, at most 12 letters;
//                         first names repeated by how common they are)
//   cities.dat            climate tables and city records (tagged blocks)
//   calender.dat          league weeks to dates (tagged blocks)
//   msg.dat, injury.dat   string tables
// Usage: leaguedata <source folder> <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "string_table.h"
#include "tools/toolfiles/toolfiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Ends the process, so the checks below need no error path of their own. Output files finished
// before the failure stay in place.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "leaguedata: %s: %s\n", where.c_str(), what.c_str());
  std::exit(1);
}

// The lines of a source file without comments (#) and blank lines, each
// with its line number.
std::vector<std::pair<int, std::string>> readLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot be read");
  std::vector<std::pair<int, std::string>> out;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // Drops the carriage return of CR LF line ends, which would otherwise stick to the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // The line is kept with its leading blanks, and n counts skipped lines too, so error messages
    // give the place as an editor shows it.
    out.push_back({n, line});
  }
  return out;
}

using toolfiles::Split;
using toolfiles::Trim;

// The whole string must be a number: "12x" fails on the character left over. A value too large for
// long comes back from strtol as its limit and then fails the range check, provided hi is lower.
int toInt(const std::string& where, const std::string& s, int lo, int hi) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end) fail(where, "not a number: '" + s + "'");
  if (v < lo || v > hi) fail(where, s + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return (int)v;
}

// Low byte first; a negative value goes in as two's complement, so -1 becomes FF FF.
void put16(Bytes& b, int v) {
  b.push_back((uint8_t)(v & 0xFF));
  b.push_back((uint8_t)((v >> 8) & 0xFF));
}

// Pads with zeros and cuts what is too long. A terminating NUL is there only if the text is
// shorter than the width, so callers check the length beforehand.
void putText(Bytes& b, const std::string& s, size_t width) {
  for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? (uint8_t)s[i] : 0);
}

void block(Bytes& file, const char* tag, const Bytes& data) {
  file.insert(file.end(), tag, tag + 4);
  uint32_t n = (uint32_t)data.size();
  for (int i = 0; i < 4; ++i) file.push_back((uint8_t)(n >> (8 * i)));
  file.insert(file.end(), data.begin(), data.end());
}

// Writes beside the target and renames at the end, so a failed write leaves the old file as it
// was.
void writeFile(const std::string& path, const Bytes& data) {
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) fail(tmp, "cannot be created");
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose may be the first to report a failed write of buffered data, so its result counts. It
  // stands before ok in the condition so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) fail(path, "cannot be written");
}

void checkName(const std::string& where, const std::string& name) {
  if (name.size() > 12) fail(where, "'" + name + "' is longer than 12 letters");
  // The cast matters: isalpha is undefined for negative values, which a plain char can hold for
  // non-ASCII letters.
  for (char c : name)
    if (!std::isalpha((unsigned char)c) && c != '\'' && c != '-') fail(where, "'" + name + "' is not a name");
}

// Names: several on a line, separated by spaces; duplicates dropped.
std::vector<std::string> readNames(const std::string& src) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (auto& [n, line] : readLines(src)) {
    std::istringstream words(line);
    std::string name;
    while (words >> name) {
      checkName(src + ":" + std::to_string(n), name);
      // insert reports true only for a name not seen before, so the first appearance sets its
      // place in the output.
      if (seen.insert(name).second) names.push_back(name);
    }
  }
  return names;
}

// Adds this file's size to the total, terminators included, so that main can check the two name
// files together. For first names the minimum of 100 counts the repeated copies, not the distinct
// names.
void writeNames(const std::string& src, const std::vector<std::string>& names, const std::string& out, size_t* total) {
  if (names.size() < 100) fail(src, "too few names");
  Bytes data;
  for (const std::string& name : names) {
    data.insert(data.end(), name.begin(), name.end());
    data.push_back(0);
  }
  *total += data.size();
  writeFile(out, data);
}

// First names: "name weight" a line. A name of weight w is written w times,
// its copies spread evenly over the file, so that a draw anywhere in it
// finds names as often as they were given. None may be a woman's name.
std::vector<std::string> readFirstNames(const std::string& src, const std::string& womenSrc) {
  // Reading the women's names with readNames applies the same spelling check, and the set built
  // from them makes the later lookup exact, case included.
  std::vector<std::string> women = readNames(womenSrc);
  std::set<std::string> womens(women.begin(), women.end()), seen;
  std::vector<std::pair<double, std::string>> copies;
  for (auto& [n, line] : readLines(src)) {
    std::string where = src + ":" + std::to_string(n);
    std::istringstream in(line);
    std::string name, weight, extra;
    if (!(in >> name >> weight) || (in >> extra)) fail(where, "expected a name and its weight");
    checkName(where, name);
    int w = toInt(where, weight, 1, 100);
    if (!seen.insert(name).second) fail(where, "'" + name + "' is there twice");
    if (womens.count(name)) fail(where, "'" + name + "' is a woman's name (" + womenSrc + ")");
    // Each name's copies start at a place of their own (golden-ratio steps),
    // so that the rare names do not gather in one part of the file.
    double phase = std::fmod((double)seen.size() * 0.6180339887, 1.0);
    // Places the copies at even steps between 0 and 1. The first name has phase 0.618, so with
    // weight 4 its copies land at about 0.15, 0.40, 0.65 and 0.90; sorting by these places mixes
    // the names.
    for (int k = 0; k < w; ++k) copies.push_back({(k + phase) / w, name});
  }
  // A stable sort keeps copies at equal places in source order, so the same sources give the same
  // file.
  std::stable_sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (auto& c : copies) names.push_back(c.second);
  return names;
}

Bytes stringTable(const std::vector<std::string>& strings) {
  try {
    return stringtable::Build({strings});
  } catch (const std::runtime_error& e) {
    fail("string table", e.what());
  }
}

// A message's code becomes its index in the string table, so the codes in the source can stand in
// any order.
void buildMessages(const std::string& src, const std::string& out) {
  std::map<int, std::string> texts;
  for (auto& [n, line] : readLines(src)) {
    std::string where = src + ":" + std::to_string(n);
    size_t bar = line.find('|');
    if (bar == std::string::npos) fail(where, "expected code|text");
    int code = toInt(where, Trim(line.substr(0, bar)), 1, 999);
    // The text is everything after the first bar, untrimmed, so it may itself contain bars and
    // outer blanks.
    if (!texts.emplace(code, line.substr(bar + 1)).second) fail(where, "code given twice");
  }
  if (texts.empty()) fail(src, "no messages");
  // Sized by the highest code, with gaps left as empty strings: codes 1, 2 and 5 give six entries,
  // of which 0, 3 and 4 are empty. The check for an empty map must come first, since rbegin()
  // would have nothing to point to.
  std::vector<std::string> strings(texts.rbegin()->first + 1);
  for (auto& [code, text] : texts) strings[code] = text;
  writeFile(out, stringTable(strings));
}

// These lines carry no code: a text's position is its index, so inserting or moving a line
// renumbers those after it.
void buildInjuries(const std::string& src, const std::string& out) {
  std::vector<std::string> strings;
  for (auto& [n, line] : readLines(src)) strings.push_back(Trim(line));
  if (strings.size() != 33) fail(src, "expected 33 injury texts, found " + std::to_string(strings.size()));
  writeFile(out, stringTable(strings));
}

// Days from 1970-01-01 of a civil date, and back.
long daysFromCivil(int y, int m, int d) {
  // Counts years from March, which puts the leap day at the very end of a year, where it shifts no
  // other month.
  y -= m <= 2;
  // The subtraction for negative years makes the division round down instead of towards zero.
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  // Day of the year from 1 March as 0. For 1 September the month term is 6, and (153 * 6 + 2) / 5
  // = 184, the days from March to August.
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years always have 146097 days, and 719468 moves day 0 from 1 March of year 0 to 1 January
  // 1970.
  return era * 146097 + doe - 719468;
}

void civilFromDays(long z, int* y, int* m, int* d) {
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  // Takes out the leap days passed so far before dividing by 365, so that the last day of a leap
  // year does not spill into the next year.
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months from March as 0, so 10 and 11 are January and February, which belong to the next
  // calendar year.
  long mp = (5 * doy + 2) / 153;
  *d = (int)(doy - (153 * mp + 2) / 5 + 1);
  *m = (int)(mp < 10 ? mp + 3 : mp - 9);
  *y = (int)(yoe + era * 400 + (*m <= 2));
}

// Day 0 was a Thursday, hence the 4. Adding 7 after the first remainder keeps days before 1970
// from giving a negative result.
int weekday(long days) { return (int)(((days % 7) + 7 + 4) % 7); }  // 0 Sunday

// Writes an "SPC:" block with the year range, the week counts and one row number per year, then
// one "SWC:" block per distinct row of dates.
void buildCalendar(const std::string& src, const std::string& out) {
  std::map<std::string, int> v;
  for (auto& [n, line] : readLines(src)) {
    std::istringstream in(line);
    std::string key, value;
    in >> key >> value;
    // A key given twice keeps its last value, and a key not asked for below has no effect.
    v[key] = toInt(src + ":" + std::to_string(n), value, -32768, 32767);
  }
  for (const char* k : {"first-year", "last-year", "week-offset", "weeks-after"})
    if (!v.count(k)) fail(src, std::string("missing ") + k);
  int first = v["first-year"], last = v["last-year"], before = v["week-offset"], after = v["weeks-after"];
  int years = last - first + 1;
  if (years < 1 || years > 255) fail(src, "the years must number 1 to 255");
  if (before < 0 || after < 1 || before + after > 127) fail(src, "week offset and weeks after must fit 127 weeks");
  std::vector<Bytes> rows;
  Bytes yearTable;
  for (int y = first; y <= last; ++y) {
    long sep1 = daysFromCivil(y, 9, 1);
    // The offset is 0 if the 1st is a Monday, 1 if it is a Sunday (8 % 7) and 6 if it is a
    // Tuesday.
    long laborDay = sep1 + (8 - weekday(sep1)) % 7;  // first Monday of September
    long week0 = laborDay + 6;                       // the Sunday after it
    Bytes row;
    // A row holds before + after weeks as month and day pairs. Week 0 is therefore at index
    // before, not at the start of the row.
    for (int w = -before; w < after; ++w) {
      int yy, mm, dd;
      civilFromDays(week0 + 7L * w, &yy, &mm, &dd);
      row.push_back((uint8_t)mm);
      row.push_back((uint8_t)dd);
    }
    size_t r = 0;
    while (r < rows.size() && rows[r] != row) ++r;
    // Years whose weeks fall on the same dates share one row, which keeps the file small.
    if (r == rows.size()) rows.push_back(row);
    // Row numbers start at 1 and follow the order of the "SWC:" blocks, so the rows must be
    // written in the order they were found.
    yearTable.push_back((uint8_t)(r + 1));
  }
  if (rows.size() > 255) fail(src, "too many distinct years");
  Bytes head;
  put16(head, first);
  put16(head, last);
  head.push_back((uint8_t)before);
  head.push_back((uint8_t)after);
  head.push_back((uint8_t)rows.size());
  head.insert(head.end(), yearTable.begin(), yearTable.end());
  Bytes file;
  block(file, "SPC:", head);
  for (auto& row : rows) block(file, "SWC:", row);
  writeFile(out, file);
}

// Both ends belong to the range.
struct Range {
  int lo = 0, hi = 0;
};

// December and January are damper than the autumn months.
constexpr int kWinterHumidity = 5;

// The dash separates the two ends, so this form has no room for negative numbers. Temperature
// bands can lie below zero and are read as two separate words instead.
Range parseRange(const std::string& where, const std::string& s) {
  auto parts = Split(s, '-');
  if (parts.size() != 2) fail(where, "expected low-high: '" + s + "'");
  Range r{toInt(where, parts[0], 0, 100), toInt(where, parts[1], 0, 100)};
  if (r.lo > r.hi) fail(where, "low above high: '" + s + "'");
  return r;
}

// Reads the climate file completely before the cities, because a city line is checked against the
// climates, skies and limits found there.
void buildCities(const std::string& climateSrc, const std::string& citySrc, const std::string& out) {
  std::vector<Range> bands;
  std::map<char, std::vector<Range>> climates;
  std::map<char, std::vector<Range>> skies;
  // The coldest game days a month may draw: month (0 September .. 4
  // January), band, the most percent of the draws that band may take.
  struct Limit {
    int month, band, percent;
    // Where the limit was given, so that a city breaking it can be reported together with the
    // rule.
    std::string where;
  };
  std::vector<Limit> limits;
  static const char* const kMonths[5] = {"Sep", "Oct", "Nov", "Dec", "Jan"};
  for (auto& [n, line] : readLines(climateSrc)) {
    std::string where = climateSrc + ":" + std::to_string(n);
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    std::vector<std::string> rest;
    for (std::string w; in >> w;) rest.push_back(w);
    if (kind == "band") {
      if (rest.size() != 2) fail(where, "expected band low high");
      Range r{toInt(where, rest[0], -128, 127), toInt(where, rest[1], -128, 127)};
      if (r.lo > r.hi) fail(where, "low above high");
      // The band's number is its place in the file, from 0; limit lines and the ranges of a
      // climate refer to it by that position.
      bands.push_back(r);
    } else if (kind == "limit") {
      if (rest.size() != 3) fail(where, "expected limit MONTH BAND PERCENT");
      int m = 0;
      while (m < 5 && rest[0] != kMonths[m]) ++m;
      if (m == 5) fail(where, "months are Sep Oct Nov Dec Jan");
      limits.push_back({m, toInt(where, rest[1], 0, 4), toInt(where, rest[2], 0, 100), where});
    } else if (kind == "climate" || kind == "sky") {
      // The counts include the letter: a climate has one range for each of the five bands, a sky
      // has three ranges.
      size_t want = kind == "climate" ? 6 : 4;
      if (rest.size() != want || rest[0].size() != 1) fail(where, "wrong number of fields");
      std::vector<Range> rs;
      for (size_t i = 1; i < rest.size(); ++i) rs.push_back(parseRange(where, rest[i]));
      (kind == "climate" ? climates : skies)[rest[0][0]] = rs;
    } else {
      fail(where, "unknown line '" + kind + "'");
    }
  }
  if (bands.size() != 5) fail(climateSrc, "expected 5 temperature bands");
  // Later lookups use operator[], which would quietly add an empty climate for a missing letter,
  // so all seven must be there by now.
  for (char c = 'A'; c <= 'G'; ++c)
    if (!climates.count(c)) fail(climateSrc, std::string("missing climate ") + c);

  Bytes ctl, ctr, chi, cwc;
  // Ten bytes per climate in letter order, so a climate is found by its letter alone: C starts at
  // byte 20.
  for (char c = 'A'; c <= 'G'; ++c)
    for (auto& r : climates[c]) {
      ctl.push_back((uint8_t)r.lo);
      ctl.push_back((uint8_t)r.hi);
    }
  for (auto& b : bands) {
    // Stored as signed bytes, so -10 becomes F6.
    ctr.push_back((uint8_t)(int8_t)b.lo);
    ctr.push_back((uint8_t)(int8_t)b.hi);
  }
  // Heat index for 80-105 degrees (rows, steps of 5) and 0-100 % humidity
  // (columns, steps of 10).
  for (int t = 80; t <= 105; t += 5)
    for (int h = 0; h <= 100; h += 10) {
      double T = t, R = h;
      double hi = -42.379 + 2.04901523 * T + 10.14333127 * R - 0.22475541 * T * R - 6.83783e-3 * T * T -
                  5.481717e-2 * R * R + 1.22874e-3 * T * T * R + 8.5282e-4 * T * R * R - 1.99e-6 * T * T * R * R;
      // The regression falls below the air temperature in dry air: at 80 degrees and 0 % it gives
      // about 77.8, which is raised to 80. At 105 degrees and 100 % it gives about 234, still
      // within a byte.
      if (hi < T) hi = T;
      if (hi > 255) hi = 255;
      chi.push_back((uint8_t)std::lround(hi));
    }
  // Wind chill for 40 down to 10 degrees (rows) and 5-50 mph (columns),
  // as signed bytes.
  for (int t = 40; t >= 10; t -= 5)
    for (int w = 5; w <= 50; w += 5) {
      // For 40 degrees and 5 mph this comes to about 36.5 and is stored as 36. Rows run from warm
      // to cold, ten wind speeds in each.
      double wc = 35.74 + 0.6215 * t - 35.75 * std::pow(w, 0.16) + 0.4275 * t * std::pow(w, 0.16);
      cwc.push_back((uint8_t)(int8_t)std::lround(wc));
    }

  Bytes file;
  block(file, "CTL:", ctl);
  block(file, "CTR:", ctr);
  block(file, "CHI:", chi);
  block(file, "CWC:", cwc);
  // Cities are numbered by their order in the source, the way leaguebuild numbers them too.
  // Inserting a city before others shifts their numbers, so the league templates must then be
  // rebuilt as well.
  int number = 0;
  for (auto& [n, line] : readLines(citySrc)) {
    std::string where = citySrc + ":" + std::to_string(n);
    auto f = Split(line, '|');
    if (f.size() != 8) fail(where, "expected 8 fields");
    for (auto& s : f) s = Trim(s);
    ++number;
    if (number > 255) fail(where, "more than 255 cities");
    const std::string& name = f[0];
    if (name.empty() || name.size() > 15) fail(where, "city name must have 1 to 15 characters");
    int wind = toInt(where, f[1], 0, 60);
    const std::string& letters = f[2];
    if (letters.size() != 5) fail(where, "expected five climate letters");
    for (char c : letters)
      if (c < 'A' || c > 'G') fail(where, "climate letters are A to G");
    for (const Limit& l : limits) {
      // The five letters stand for September to January, so the limit's month picks the letter and
      // its band the range.
      const Range& r = climates[letters[(size_t)l.month]][(size_t)l.band];
      // A range is a slice of a 1-100 draw, both ends included: 91-100 is 10 percent. An upper end
      // of 0 marks a band this climate does not draw, which would otherwise count as 1.
      int share = r.hi == 0 ? 0 : r.hi - r.lo + 1;
      if (share > l.percent)
        fail(where, name + " draws " + std::to_string(share) + " % of its " + kMonths[l.month] + " games in band " +
                        std::to_string(l.band) + " (" + std::to_string(bands[(size_t)l.band].lo) + "-" +
                        std::to_string(bands[(size_t)l.band].hi) + " F); " + l.where + " allows " + std::to_string(l.percent));
    }
    if (f[3].size() != 1 || !skies.count(f[3][0])) fail(where, "unknown sky kind");
    const auto& sky = skies[f[3][0]];
    // The draw moves humidity up to 20 either way of the month's base, and
    // the turn of the year adds 5: the base must leave room for both.
    int humidity = toInt(where, f[4], 20, 100);
    if (humidity + kWinterHumidity + 20 > 100)
      fail(where, name + ": humidity " + f[4] + " would be drawn up to " + std::to_string(humidity + kWinterHumidity + 20) +
                      " %; 75 at most");
    int picture = toInt(where, f[5], 0, 255);
    int type = toInt(where, f[6], 0, 2);
    const std::string& stadium = f[7];
    if (stadium.empty() || stadium.size() > 32) fail(where, "stadium name must have 1 to 32 characters");

    // The record is 18 bytes of number, name and wind, five months of 10 bytes, then picture, type
    // and 33 bytes of stadium name: 18 + 50 + 2 + 33 = 103.
    Bytes cty;
    cty.push_back((uint8_t)number);
    putText(cty, name, 16);
    cty.push_back((uint8_t)wind);
    for (int m = 0; m < 5; ++m) {
      // The sky ranges are the same in all five months; only the climate letter and the humidity
      // change.
      for (auto& r : sky) {
        cty.push_back((uint8_t)r.lo);
        cty.push_back((uint8_t)r.hi);
      }
      // The fourth sky range is not in the source but takes what the third leaves: if that ends at
      // 80, this one is 81-100.
      cty.push_back((uint8_t)(sky[2].hi + 1));
      cty.push_back(100);
      cty.push_back((uint8_t)letters[m]);
      // Autumn is drier than the turn of the year.
      cty.push_back((uint8_t)(humidity + (m >= 3 ? kWinterHumidity : 0)));
    }
    cty.push_back((uint8_t)picture);
    cty.push_back((uint8_t)type);
    putText(cty, stadium, 33);
    // Guards the fixed record length against a change to the fields above.
    if (cty.size() != 103) fail(where, "record size");
    block(file, "CTY:", cty);
  }
  if (number < 55) fail(citySrc, "the all-star game needs at least 55 cities");
  writeFile(out, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: leaguedata <source folder> <output folder>\n");
    return 2;
  }
  std::string src = argv[1], out = argv[2];
  size_t nameBytes = 0;
  // Both calls add to the same nameBytes, so the size check has to come after the second one.
  writeNames(src + "/first_names.txt", readFirstNames(src + "/first_names.txt", src + "/women_first_names.txt"),
             out + "/namef.dat", &nameBytes);
  writeNames(src + "/last_names.txt", readNames(src + "/last_names.txt"), out + "/namel.dat", &nameBytes);
  // Both name files must fit the name arena together.
  if (nameBytes > 65535) fail(src, "the name files together exceed 65535 bytes");
  buildCities(src + "/climate.txt", src + "/cities.txt", out + "/cities.dat");
  buildCalendar(src + "/calendar.txt", out + "/calender.dat");
  buildMessages(src + "/messages.txt", out + "/msg.dat");
  buildInjuries(src + "/injuries.txt", out + "/injury.dat");
  return 0;
}
