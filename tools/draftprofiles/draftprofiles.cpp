// Compiles the default draft profiles from their readable description into
// DEFAULT0.DP .. DEFAULT9.DP (one "DP0:" block each). The description is
// checked first: all ten profiles, 53 complete rounds each, known positions
// and criteria, and enough players for every depth-chart section.
//
//   draftprofiles PROFILES.txt OUT-FOLDER
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends the process with status 1, so code after a failed check can rely on the checked value
// without an else branch.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "draftprofiles: %s: %s\n", where.c_str(), what.c_str());
  std::exit(1);
}

// A position's index here is the number written to the file and also the index into kSection.
const char* const kPositions[15] = {"QB", "FB", "HB", "TE", "WR", "C", "G", "T", "DE", "DT", "LB", "CB", "S", "K", "P"};
// Depth-chart section of each position and the sizes of the sections.
const int kSection[15] = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 6, 6, 7, 8};
// The least number of rounds per section, indexed by kSection's values. They add up to 34, which
// leaves 19 of the 53 rounds free.
const int kSectionSize[9] = {2, 3, 5, 6, 4, 5, 7, 1, 1};
const char* const kSectionName[9] = {"QB", "RB", "REC", "OL", "DL", "LB", "DB", "K", "P"};
const std::map<std::string, int> kCriteria = {{"Acceleration", 0}, {"Agility", 1},      {"Discipline", 2},
                                              {"Endurance", 3},    {"Hands", 4},        {"Intelligence", 5},
                                              {"Speed", 6},        {"Strength", 7},     {"None", 9}};
constexpr int kRounds = 53;

// Three parallel columns, one entry per round: position, first criterion, second criterion. They
// are pushed together, so the length of the first stands for all three.
struct Profile {
  std::vector<int> rounds[3];
  std::string where;
};

// Appends the low byte first whatever the host's byte order: 160 becomes A0 00 00 00.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += (char)((v >> (8 * i)) & 0xff);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: draftprofiles PROFILES.txt OUT-FOLDER\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) fail(argv[1], "cannot be read");
  std::map<int, Profile> profiles;
  Profile* current = nullptr;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = std::string(argv[1]) + ":" + std::to_string(number);
    if (line.empty() || line[0] == '#') continue;
    int n = -1;
    if (std::sscanf(line.c_str(), "profile DEFAULT%d:", &n) == 1) {
      // sscanf also takes "DEFAULT03:" or a missing colon, so the first 17 characters are compared
      // with the exact spelling.
      if (n < 0 || n > 9 || line.compare(0, 17, "profile DEFAULT" + std::to_string(n) + ":") != 0)
        fail(where, "profiles are DEFAULT0 to DEFAULT9");
      if (profiles.count(n)) fail(where, "DEFAULT" + std::to_string(n) + " twice");
      // The pointer stays valid while later profiles are added, because std::map does not move its
      // elements.
      current = &profiles[n];
      current->where = where;
      continue;
    }
    if (!current) fail(where, "a round before any profile");
    int round = 0;
    // Each buffer is one larger than its width in the sscanf format, for the terminating null.
    char pos[8], c1[16], c2[16];
    if (std::sscanf(line.c_str(), "round %d: %7s %15s %15s", &round, pos, c1, c2) != 4) fail(where, "not understood: " + line);
    if (round != (int)current->rounds[0].size() + 1) fail(where, "rounds must run 1, 2, 3 ... in order");
    if (round > kRounds) fail(where, "a profile has 53 rounds");
    int p = -1;
    for (int i = 0; i < 15; ++i)
      if (std::strcmp(pos, kPositions[i]) == 0) p = i;
    // A round of any position passes in the common draft: every round of a
    // default profile names one.
    if (p < 0) fail(where, std::string("not a position: ") + pos);
    auto a = kCriteria.find(c1), b = kCriteria.find(c2);
    if (a == kCriteria.end() || b == kCriteria.end()) fail(where, "not a criterion: " + line);
    current->rounds[0].push_back(p);
    current->rounds[1].push_back(a->second);
    current->rounds[2].push_back(b->second);
  }
  // All ten profiles are checked before the first file is written, so a bad description leaves the
  // output folder as it was.
  for (int n = 0; n < 10; ++n) {
    if (!profiles.count(n)) fail(argv[1], "DEFAULT" + std::to_string(n) + " is missing");
    const Profile& pr = profiles[n];
    if (pr.rounds[0].size() != kRounds) fail(pr.where, "a profile has 53 rounds");
    int sections[9] = {};
    // Positions that share a section count together: FB and HB both add to RB, which needs three.
    for (int r = 0; r < kRounds; ++r) ++sections[kSection[pr.rounds[0][r]]];
    for (int s = 0; s < 9; ++s)
      if (sections[s] < kSectionSize[s])
        fail(pr.where, std::string("too few rounds for the ") + kSectionName[s] + " section");
  }
  for (auto& [n, pr] : profiles) {
    std::string data;
    uint8_t complete = 0;
    for (int r = 0; r < kRounds; ++r) {
      // The columns are interleaved by round, so "QB Speed None" gives the bytes 0, 6, 9.
      for (int i = 0; i < 3; ++i) data += (char)(int8_t)pr.rounds[i][r];
      // A round counts only if neither criterion is None (9).
      if (pr.rounds[1][r] != 9 && pr.rounds[2][r] != 9) ++complete;
    }
    data += (char)complete;
    std::string file = "DP0:";
    // The length covers the data alone, 53 * 3 + 1 = 160 bytes, not the tag or itself.
    put32(file, (uint32_t)data.size());
    file += data;
    const std::string path = std::string(argv[2]) + "/DEFAULT" + std::to_string(n) + ".DP";
    const std::string tmp = path + ".tmp";
    {
      // The stream's block ends before the rename, so the temporary file is flushed and closed by
      // then.
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(file.data(), (std::streamsize)file.size());
      if (!out) fail(path, "cannot be written");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) fail(path, "cannot be written");
  }
  return 0;
}
