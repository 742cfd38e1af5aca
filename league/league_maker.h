// Test helpers: league files of every size made from a seed, in the layouts
// the schedule templates assume, and the pools of the league objects.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "io/ciphers.h"
#include "io/playerfile.h"
#include "league.h"
#include "testutil.h"

namespace leaguetest {

// Teams per division of each size, and conferences.
inline const std::vector<int>& divisionSizes(int sizeIndex) {
  // Each row lists its divisions conference by conference, so row 3 is 4 and 5 teams for the first
  // conference, then 4 and 5 for the second, 18 in all. The totals are even, which the pairings in
  // the schedule block need.
  static const std::vector<std::vector<int>> sizes = {{4, 4}, {3, 4, 3}, {4, 4, 4}, {4, 5, 4, 5},
                                                      {5, 4, 5, 5, 5, 4}, {5, 5, 5, 5, 5, 5}, {1, 1}};
  return sizes[sizeIndex];
}
// The rows from index 3 on hold an even number of divisions, so they split evenly between two
// conferences.
inline int conferenceCount(int sizeIndex) { return sizeIndex <= 2 ? 1 : 2; }

struct LeagueShape {
  int sizeIndex = 0;
  int type = 0;  // career
  int stage = 9;
  int yearCreated = 1996;
  int seasons = 1;
  uint32_t seed = 1;
  bool withSchedule = true;
  // Picks 190 instead of 255 for one logo byte; the team id is written beside it either way.
  bool ranked = false;  // running numbers in the logo areas
};

class Bytes {
 public:
  // The arithmetic wraps at 32 bits, and the added 1 gives seed 0 a nonzero start.
  explicit Bytes(uint32_t seed) : s_(seed * 2654435761u + 1) {}
  uint8_t next() {
    s_ = s_ * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after short cycles.
    return (uint8_t)(s_ >> 16);
  }
  std::string text(size_t n) {
    std::string t;
    for (size_t i = 0; i < n; ++i) t += (char)('a' + next() % 26);
    return t;
  }

 private:
  uint32_t s_;
};

// A league file: "L03:", the conference, division, team and roster
// blocks, and a schedule block of one played and one open week.
inline std::string makeLeagueFile(const LeagueShape& shape) {
  // One generator serves the whole file, so adding, dropping or reordering a draw changes the
  // random content after it.
  Bytes rnd(shape.seed);
  const std::vector<int>& divisions = divisionSizes(shape.sizeIndex);
  const int conferences = conferenceCount(shape.sizeIndex);
  const int perConference = (int)divisions.size() / conferences;

  std::string header(kLeagueHeaderBytes, '\0');
  // Noise goes in first and the known fields overwrite it; bytes not set below stay random.
  for (auto& c : header) c = (char)rnd.next();
  header[0] = (char)shape.sizeIndex;
  header[1] = (char)conferences;
  header[2] = (char)shape.type;
  header[3] = (char)shape.stage;
  header[8] = 100;
  header[9] = 0;
  header[10] = (char)(shape.yearCreated & 0xff);
  // Low byte first: 1996 is 0x07CC, stored as 0xCC, 0x07.
  header[11] = (char)(shape.yearCreated >> 8);
  header[12] = (char)shape.seasons;
  header[13] = 1;
  header[14] = (char)(header[14] & 0x7f);
  const std::string name = "League " + rnd.text(5), trophy = "Cup " + rnd.text(6);
  // Padding to exactly 25 bytes keeps the later offsets in place; a longer name would make the
  // subtraction wrap.
  header.replace(15, 25, std::string(name).append(25 - name.size(), '\0'));
  header.replace(40, 25, std::string(trophy).append(25 - trophy.size(), '\0'));
  std::string numbers;
  for (int c = 1; c <= conferences; ++c) numbers += (char)c;
  std::string trailer(7, '\0');
  for (auto& t : trailer) t = (char)rnd.next();
  std::string file = block("L03:", header + numbers + trailer);

  // Both numbers run on across conferences: at size 3 the second conference starts with division 3
  // and team 10.
  int id = 1, divisionNumber = 1;
  for (int c = 0; c < conferences; ++c) {
    std::string head(29, '\0');
    for (auto& h : head) h = (char)rnd.next();
    head[0] = (char)(c + 1);
    head[2] = (char)perConference;
    const std::string cname = "Conf " + rnd.text(4);
    head.replace(4, 24, std::string(cname).append(24 - cname.size(), '\0'));
    std::string divNumbers;
    for (int d = 0; d < perConference; ++d) divNumbers += (char)(divisionNumber + d);
    file += block("C03:", head + divNumbers);
    for (int d = 0; d < perConference; ++d, ++divisionNumber) {
      const int teams = divisions[(size_t)(c * perConference + d)];
      std::string dhead(29, '\0');
      for (auto& h : dhead) h = (char)rnd.next();
      dhead[0] = (char)divisionNumber;
      dhead[3] = (char)teams;
      const std::string dname = "Div " + rnd.text(5);
      dhead.replace(4, 24, std::string(dname).append(24 - dname.size(), '\0'));
      std::string ids;
      for (int t = 0; t < teams; ++t) ids += (char)(id + t);
      file += block("D03:", dhead + ids);
      for (int t = 0; t < teams; ++t, ++id) {
        uint8_t b[kTeamBlockBytes];
        for (auto& x : b) x = rnd.next();
        b[0] = (uint8_t)id;
        // The teamblock offsets count from the byte after the id.
        uint8_t* s = b + 1;
        // Here conference and division count from 0, the division within its conference, unlike
        // the running numbers from 1 in the blocks above.
        s[teamblock::kConference] = (uint8_t)c;
        s[teamblock::kDivision] = (uint8_t)d;
        // Clears the field, then copies at most width - 1 bytes, so a terminating zero remains.
        auto text = [&](int at, int width, const std::string& v) {
          std::memset(s + at, 0, (size_t)width);
          std::memcpy(s + at, v.data(), v.size() < (size_t)width - 1 ? v.size() : (size_t)width - 1);
        };
        // Ids 1 to 30 give City 99 down to City 70, so sorting by city reverses the id order.
        text(teamblock::kCity, 17, "City " + std::to_string(100 - id));
        text(teamblock::kNickname, 17, rnd.text(8));
        text(teamblock::kAbbreviation, 5, rnd.text(3));
        text(teamblock::kInfoText, 17, rnd.text(10));
        text(teamblock::kCoach, 25, rnd.text(12));
        text(teamblock::kPassword, 9, rnd.text(6));
        // The remainder keeps the text at eight characters plus the zero: team 12 gets DEFAULT2.
        text(teamblock::kDraftProfile, 9, "DEFAULT" + std::to_string(id % 10));
        s[teamblock::kLogoArea + 1] = shape.ranked ? 190 : 255;
        s[teamblock::kLogoArea + 2] = (uint8_t)id;
        s[teamblock::kLogoArea + 16] = 0;
        // Scrambling comes last, since the plain fields must be complete before it.
        ScrambleTeamBlock(b, kTeamBlockBytes);
        file += block("T03:", std::string(reinterpret_cast<char*>(b), kTeamBlockBytes));
        // Bytes 1 to 190 stay zero.
        uint8_t r[kRosterBlockBytes] = {};
        r[0] = (uint8_t)id;
        for (int i = 191; i < 265; ++i) r[i] = rnd.next();
        std::memcpy(r + 265, kDefaultPositionWeights, kRosterBlockBytes - 265);
        ScrambleRosterBlock(r, kRosterBlockBytes);
        file += block("R03:", std::string(reinterpret_cast<char*>(r), kRosterBlockBytes));
      }
    }
  }
  const int teams = id - 1;
  if (shape.withSchedule && shape.type != 2) {
    // The brace list keeps the zero byte, where a string literal would end.
    std::string s{2, 0, 1};
    s += (char)(teams / 2);
    // Pairs neighbouring ids, the odd one ahead 21 to 14: 1 with 2, 3 with 4.
    for (int g = 0; g < teams / 2; ++g) s += std::string{(char)(2 * g + 1), 21, (char)(2 * g + 2), 14, 0, 0};
    s += (char)(teams / 2);
    // The same pairs with sides swapped, and 255 in place of the scores.
    for (int g = 0; g < teams / 2; ++g)
      s += std::string{(char)(2 * g + 2), (char)255, (char)(2 * g + 1), (char)255, 0, 2};
    file += block("S03:", s);
  }
  return file;
}

// Writes the league file and an empty player file beside it.
inline void writeLeague(const std::string& folder, const std::string& base, const LeagueShape& shape) {
  writeFile(folder + "/" + base + ".lge", makeLeagueFile(shape));
  PlayerRdWr players;
  // Shares the base name because League::OpenPlayerFile looks for it there and stops with a fatal
  // error if it cannot open it.
  players.Create((folder + "/" + base + ".pyr").c_str());
  players.Close();
}

class LeagueFixture : public WorkDir {
 protected:
  void SetUp() override {
    WorkDir::SetUp();
    League::CreatePools();
  }
  // The schedule templates come from the data disc (the build's data
  // folder); nothing is needed in the working folder.
  void useTemplates() { useBuildData(); }
  // Undoes SetUp in reverse order.
  void TearDown() override {
    League::DestroyPools();
    WorkDir::TearDown();
  }
};

}  // namespace leaguetest
