// leaguebuild: writes the league templates "ltpl02.lgt" .. "ltpl30.lgt"
// from the project's team list (data/leagues/teams.txt) and the city list
// (data/league/cities.txt): per size an "LGT:" block with the conference
// numbers, the "C03:" and "D03:" blocks and one "TMT:" block per team, in
// the conference layouts the schedule templates assume. A club's colours
// go in as three 6-bit components, its stadium type is its city's, and its
// logo number is its team id.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The colours have no initial value, so a TeamSource is ready for use only once readTeams has
// filled all nine components.
struct TeamSource {
  std::string city, nickname, abbreviation, coach;
  uint8_t colors[3][3];  // 6-bit components
  // The city's place among the data lines of the city list, counted from 1. Zero means no match
  // yet, which readTeams relies on to reject an unknown city.
  int cityNumber = 0;
  int stadiumType = 0;  // the city's
};

struct CitySource {
  std::string name;
  int stadiumType = 0;
};

// The number of divisions must be a multiple of the conferences, with at most two conferences and
// three divisions in each, because writeTemplate divides them evenly and indexes the name tables
// unchecked. The teams may not add up to more than the thirty that readTeams guarantees.
struct Layout {
  const char* file;
  int conferences;
  std::vector<int> divisions;  // teams per division, conference by conference
};

const Layout kLayouts[] = {
    {"ltpl08.lgt", 1, {4, 4}},          {"ltpl10.lgt", 1, {3, 4, 3}},       {"ltpl12.lgt", 1, {4, 4, 4}},
    {"ltpl18.lgt", 2, {4, 5, 4, 5}},    {"ltpl28.lgt", 2, {5, 4, 5, 5, 5, 4}}, {"ltpl30.lgt", 2, {5, 5, 5, 5, 5, 5}},
    {"ltpl02.lgt", 2, {1, 1}},
};

const char* const kConferenceNames[2] = {"Atlantic Conference", "Frontier Conference"};
const char* const kDivisionNames[2][3] = {{"Harbor Division", "Lakes Division", "Coast Division"},
                                          {"Plains Division", "Summit Division", "Pacific Division"}};

// Empty fields between bars are kept, but an empty one after the last bar is not returned: "a|b|"
// gives two fields. Such a line then fails the callers' field count.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string f;
  while (std::getline(ss, f, '|')) out.push_back(f);
  return out;
}

// The constant false lets a caller report and give up in one statement, "return fail(...)".
bool fail(const std::string& why) {
  std::cerr << "leaguebuild: " << why << "\n";
  return false;
}

// Writes the low byte first whatever the host's byte order; 124 becomes 7C 00 00 00.
std::string u32(uint32_t v) { return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)}; }
// The length counts the data alone, without the eight bytes of tag and length, so a 124-byte team
// makes a 132-byte block.
std::string block(const char* tag, const std::string& data) { return std::string(tag, 4) + u32((uint32_t)data.size()) + data; }

// Fills the whole width and ends it with a NUL, so a field holds width - 1 characters and longer
// text is cut. The buffer must already reach to at + width.
void text(std::string& b, size_t at, size_t width, const std::string& v) {
  for (size_t i = 0; i < width; ++i) b[at + i] = i + 1 < width && i < v.size() ? v[i] : '\0';
}

// The count goes in byte 2 for a conference and byte 3 for a division, and the other stays zero.
// The caller appends the member numbers straight after these 29 bytes.
std::string groupHead(int number, int count, bool conference, const std::string& name) {
  std::string h(29, '\0');
  h[0] = (char)number;
  h[conference ? 2 : 3] = (char)count;
  text(h, 4, 24, name);
  return h;
}

// Conference and division are counted from 0 here, the division within its conference, while the
// numbers in the group heads start at 1.
std::string teamTemplate(const TeamSource& t, int id, int conference, int division) {
  std::string b(124, '\0');
  b[0] = (char)id;
  b[1] = (char)conference;
  b[2] = (char)division;
  b[5] = (char)t.cityNumber;
  b[6] = (char)t.stadiumType;
  // Colours 0-4, then 5-10: the club's three colours repeated.
  for (int c = 0; c < 11; ++c) {
    // Colours 0-4 fill bytes 7 to 21, right up to the city name at 22; colours 5-10 fill 103 to
    // 120, right up to the logo number at 121. Colour 5 is the club's third, as 5 % 3 is 2.
    size_t at = c < 5 ? 7 + 3 * (size_t)c : 103 + 3 * (size_t)(c - 5);
    for (int k = 0; k < 3; ++k) b[at + (size_t)k] = (char)t.colors[c % 3][k];
  }
  text(b, 22, 17, t.city);
  text(b, 39, 17, t.nickname);
  text(b, 56, 5, t.abbreviation);
  text(b, 61, 17, "Est. 1998");
  text(b, 78, 25, t.coach);
  b[121] = (char)id;  // logo number
  return b;
}

// Cities are read first because a team line is resolved against them at once. The teams keep their
// file order, which writeTemplate turns into team ids.
bool readTeams(const std::string& teamsPath, const std::string& citiesPath, std::vector<TeamSource>& teams) {
  std::vector<CitySource> cities;
  std::ifstream c(citiesPath);
  if (!c) return fail("cannot read " + citiesPath);
  for (std::string line; std::getline(c, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = split(line);
    // name | wind | climate | sky | humidity | stadium value | stadium type | stadium name
    if (f.size() != 8 || f[6].size() != 1 || f[6][0] < '0' || f[6][0] > '2')
      return fail(citiesPath + ": a city line without a stadium type 0-2: " + line);
    cities.push_back(CitySource{f[0], f[6][0] - '0'});
  }
  std::ifstream in(teamsPath);
  if (!in) return fail("cannot read " + teamsPath);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = split(line);
    if (f.size() != 7) return fail(teamsPath + ":" + std::to_string(lineNo) + ": seven fields expected");
    TeamSource t;
    t.city = f[0];
    t.nickname = f[1];
    t.abbreviation = f[2];
    t.coach = f[3];
    // These limits are one below the field widths in teamTemplate, so text() never has to cut a
    // name.
    if (t.city.size() > 16 || t.nickname.size() > 16 || t.abbreviation.size() > 4 || t.coach.size() > 24)
      return fail(teamsPath + ":" + std::to_string(lineNo) + ": a field is too long");
    for (size_t i = 0; i < cities.size(); ++i)
      if (cities[i].name == t.city) {
        t.cityNumber = (int)i + 1;
        t.stadiumType = cities[i].stadiumType;
      }
    if (t.cityNumber == 0) return fail(teamsPath + ":" + std::to_string(lineNo) + ": no such city: " + t.city);
    for (int k = 0; k < 3; ++k) {
      if (f[(size_t)(4 + k)].size() != 6) return fail(teamsPath + ":" + std::to_string(lineNo) + ": colour RRGGBB");
      const std::string& hex = f[(size_t)(4 + k)];
      // std::stoul would also take a sign or an "0x" prefix, so the digits are checked before the
      // conversion.
      if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fail(teamsPath + ":" + std::to_string(lineNo) + ": colour RRGGBB");
      // Red sits in the top byte, so component 0 is shifted down by 16. FF gives (255 + 2) / 4 =
      // 64, which is held to 63; 80 gives 130 / 4 = 32.
      unsigned v = (unsigned)std::stoul(hex, nullptr, 16);
      // The league keeps three 6-bit components: the sources' 8-bit ones
      // divided by 4, rounded.
      for (int m = 0; m < 3; ++m) t.colors[k][m] = (uint8_t)std::min(63u, (((v >> (16 - 8 * m)) & 0xFF) + 2) / 4);
    }
    teams.push_back(t);
  }
  // writeTemplate indexes the list without a check, and its largest layout takes thirty teams.
  // Teams beyond the thirtieth are accepted but not written.
  if (teams.size() < 30) return fail("thirty teams expected");
  return true;
}

bool writeTemplate(const Layout& l, const std::vector<TeamSource>& teams, const std::string& outDir) {
  const int perConference = (int)l.divisions.size() / l.conferences;
  std::string numbers;
  for (int c = 1; c <= l.conferences; ++c) numbers += (char)c;
  std::string file = block("LGT:", std::string(1, (char)l.conferences) + numbers);
  // Both counters run on through the whole league. A layout of n teams therefore takes the first n
  // of the list, and reordering teams.txt changes who plays in the small leagues.
  int id = 1, divisionNumber = 1;
  std::string teamBlocks;
  for (int c = 0; c < l.conferences; ++c) {
    std::string divisionNumbers;
    // Lists the divisions the loop below is about to write, before it moves divisionNumber on. In
    // the 18-team layout the second conference gets 3 and 4.
    for (int d = 0; d < perConference; ++d) divisionNumbers += (char)(divisionNumber + d);
    file += block("C03:", groupHead(c + 1, perConference, true, kConferenceNames[c]) + divisionNumbers);
    for (int d = 0; d < perConference; ++d, ++divisionNumber) {
      int count = l.divisions[(size_t)(c * perConference + d)];
      std::string ids;
      for (int t = 0; t < count; ++t) ids += (char)(id + t);
      file += block("D03:", groupHead(divisionNumber, count, false, kDivisionNames[c][d]) + ids);
      // Team blocks are gathered apart, so that they follow all conference and division blocks in
      // the file, in id order.
      for (int t = 0; t < count; ++t, ++id) teamBlocks += block("TMT:", teamTemplate(teams[(size_t)id - 1], id, c, d));
    }
  }
  file += teamBlocks;
  std::string path = outDir + "/" + l.file;
  std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream, and so flushes it, before the file is renamed.
    std::ofstream out(tmp, std::ios::binary);
    out.write(file.data(), (std::streamsize)file.size());
    if (!out) return fail("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: leaguebuild teams.txt cities.txt out-folder\n";
    return 2;
  }
  std::vector<TeamSource> teams;
  if (!readTeams(argv[1], argv[2], teams)) return 1;
  for (const Layout& l : kLayouts)
    if (!writeTemplate(l, teams, argv[3])) return 1;
  return 0;
}
