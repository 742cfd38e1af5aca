// Compiles the schedule sources: the templates of every league size into
// "stpl.dat" ("SCT:" regular seasons, "SPT:" play-off plans), and the three
// 30-team formula patterns into a table the league library holds. Both are
// checked first, so that a season built from them can always be played and
// is a fair one: every team plays as many games as the others, as many at
// home as on the road (one apart at most), and each division rival at home
// and away.
//
//   schedules TEMPLATES.txt FORMULA.txt OUT-stpl.dat OUT-formula.inc
//   schedules --report TEMPLATES.txt FORMULA.txt   (the checks as a table)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends the program with status 1 at the first fault, so the checks need no error path and whatever
// follows a check can rely on it.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "schedules: %s: %s\n", where.c_str(), what.c_str());
  std::exit(1);
}

// One regular season as read from the templates. The first slot of a pair is the home side.
// perWeek is the width every week gets in the output, so a week may list fewer games but not more.
struct Season {
  int teams = 0, variant = 0, playoffWeeks = 0, perWeek = 0;
  std::vector<std::vector<std::pair<int, int>>> weeks;  // home, away slots from 1
  // File and line of the heading, so that a fault found after reading still points into the
  // source.
  std::string where;
};

// One play-off plan. Each side of a game is a code from seedCode: either a seed or the winner of
// an earlier game.
struct Playoffs {
  int teams = 0, divisions = 0, wildcards = 0;
  std::vector<std::vector<std::pair<int, int>>> rounds;  // seed codes
  std::string where;
};

// Division sizes in slot order. Divisions take consecutive slots, so the 10 teams of {3, 4, 3}
// fall into slots 1-3, 4-7 and 8-10. The sizes must add up to the key.
const std::map<int, std::vector<int>> kDivisions = {
    {8, {4, 4}}, {10, {3, 4, 3}}, {12, {4, 4, 4}}, {18, {4, 5, 4, 5}}, {28, {5, 4, 5, 5, 5, 4}}, {30, {5, 5, 5, 5, 5, 5}}};
// Also the order of the play-off blocks in the output, since main keeps the plans in a map sorted
// by this index.
const std::map<int, int> kSizeIndex = {{8, 0}, {10, 1}, {12, 2}, {18, 3}, {28, 4}, {30, 5}};
const std::map<int, int> kConferences = {{8, 1}, {10, 1}, {12, 1}, {18, 2}, {28, 2}, {30, 2}};

// Place of a season among the ten "SCT:" blocks, or 0 for a size without one. Variant 2 of 28
// teams gives 7 and variant 0 of 30 teams gives 8, so a variant above 2 would run into the next
// size; main refuses it.
int sctOrdinal(int teams, int variant) {
  switch (teams) {
    case 8: return 1;
    case 10: return 2;
    case 12: return 3;
    case 18: return 4;
    case 28: return 5 + variant;
    case 30: return 8 + variant;
  }
  return 0;
}

// Games in each round for a number of rounds; empty means the number is not allowed. Four rounds
// give 4 + 4 + 2 + 1 = 11 games.
std::vector<int> playoffShape(int p) {
  switch (p) {
    case 1: return {1};
    case 2: return {2, 1};
    case 3: return {4, 2, 1};
    case 4: return {4, 4, 2, 1};
  }
  return {};
}

// Packs a seed or a game reference into one byte. "W5" is 5, the winner of game 5. For seeds 0x80
// marks a division winner, 0x20 a wild card and 0x40 the second conference, with the rank in the
// low bits: "DW2.1" is 0xC1 and "WC1.3" is 0x23.
int seedCode(const std::string& tok, const std::string& where) {
  int c = 0, i = 0;
  // The second character tells "W5" from "WC1.1", which also starts with W.
  if (tok.size() > 1 && tok[0] == 'W' && tok[1] != 'C') {
    int n = std::atoi(tok.c_str() + 1);
    // 32 would be 0x20, the wild card bit, so game numbers have to stay below it.
    if (n < 1 || n > 31) fail(where, "no such play-off game: " + tok);
    return n;
  }
  bool division = tok.rfind("DW", 0) == 0, wild = tok.rfind("WC", 0) == 0;
  if ((!division && !wild) || std::sscanf(tok.c_str() + 2, "%d.%d", &c, &i) != 2 || c < 1 || c > 2 || i < 1 || i > 3)
    fail(where, "not a seed: " + tok);
  return (division ? 0x80 : 0x20) | (c == 2 ? 0x40 : 0) | i;
}

// Splits the text at white space and each word at its first dash. With seeds set both halves go
// through seedCode; otherwise they are slot numbers, and a half that is no number becomes 0, which
// checkSeason refuses.
std::vector<std::pair<int, int>> parsePairs(const std::string& text, const std::string& where, bool seeds) {
  std::vector<std::pair<int, int>> out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    size_t dash = tok.find('-');
    if (dash == std::string::npos) fail(where, "expected A-B: " + tok);
    std::string a = tok.substr(0, dash), b = tok.substr(dash + 1);
    if (seeds)
      out.push_back({seedCode(a, where), seedCode(b, where)});
    else
      out.push_back({std::atoi(a.c_str()), std::atoi(b.c_str())});
  }
  return out;
}

std::string seasonName(const Season& s) {
  return "season " + std::to_string(s.teams) + " teams variant " + std::to_string(s.variant);
}

// What the balance checks found of a season, for the report.
struct Balance {
  int games = 0;                  // per slot
  int homeLow = 0, homeHigh = 0;  // fewest and most home games of a slot
  int divisionPairs = 0, divisionPairsBothWays = 0;
};

// Checks the limits first, then every game, then the totals per slot and last the division rivals,
// each step relying on the one before. The balance is filled in only when the season passes, and
// may be null.
void checkSeason(const Season& s, Balance* balance) {
  auto div = kDivisions.find(s.teams);
  if (div == kDivisions.end()) fail(s.where, "no league has " + std::to_string(s.teams) + " teams");
  // Play-off weeks count towards the limit: 17 weeks and 4 play-off weeks make 21.
  int total = (int)s.weeks.size() + s.playoffWeeks;
  if (s.weeks.empty() || total > 22) fail(s.where, "a schedule holds at most 22 weeks");
  if (playoffShape(s.playoffWeeks).empty()) fail(s.where, "play-off weeks must be 1 to 4");
  if (s.perWeek > 15 || s.perWeek < 1) fail(s.where, "at most 15 games a week");
  // Slots count from 1, so entry 0 stays unused and the minimum and maximum below start at begin()
  // + 1.
  std::vector<int> played(s.teams + 1, 0), home(s.teams + 1, 0);
  std::map<std::pair<int, int>, int> met;  // (home, away) slot pairs
  for (size_t w = 0; w < s.weeks.size(); ++w) {
    if ((int)s.weeks[w].size() > s.perWeek) fail(s.where, "week " + std::to_string(w + 1) + " has too many games");
    // New for each week, so a slot may play once a week but any number of times in the season.
    std::set<int> busy;
    for (auto [h, a] : s.weeks[w]) {
      // Has to come before the counting, which uses the slots as indexes.
      if (h < 1 || a < 1 || h > s.teams || a > s.teams || h == a) fail(s.where, "a game names a slot that is not there");
      if (!busy.insert(h).second || !busy.insert(a).second)
        fail(s.where, "week " + std::to_string(w + 1) + " has a slot twice");
      ++played[h];
      ++played[a];
      ++home[h];
      ++met[{h, a}];
    }
  }
  std::string name = seasonName(s);
  for (int t = 1; t <= s.teams; ++t) {
    if (played[t] != played[1])
      fail(s.where, name + ": slot " + std::to_string(t) + " plays " + std::to_string(played[t]) + " games, slot 1 " +
                        std::to_string(played[1]));
    // Doubling avoids halves. With 14 games only 7 at home pass, as 8 give 16 - 14 = 2; with 17
    // games both 8 and 9 pass, each being 1 off.
    if (std::abs(2 * home[t] - played[t]) > 1)
      fail(s.where, name + ": slot " + std::to_string(t) + " plays " + std::to_string(home[t]) + " of its " +
                        std::to_string(played[t]) + " games at home");
  }
  Balance b;
  b.games = played[1];
  b.homeLow = *std::min_element(home.begin() + 1, home.end());
  b.homeHigh = *std::max_element(home.begin() + 1, home.end());
  // Division rivals meet at both homes.
  int first = 1;
  // Takes the divisions as runs of consecutive slots and tries each pair once, so a division of 4
  // gives 6 pairs.
  for (size_t d = 0; d < div->second.size(); ++d) {
    int last = first + div->second[d] - 1;
    for (int a = first; a <= last; ++a)
      for (int c = a + 1; c <= last; ++c) {
        ++b.divisionPairs;
        // met is keyed by home and away in that order, so both orders must be there. How often
        // they meet beyond that is left open.
        if (!met.count({a, c}) || !met.count({c, a}))
          fail(s.where, name + ": division rivals " + std::to_string(a) + " and " + std::to_string(c) +
                            " do not meet at both homes");
        ++b.divisionPairsBothWays;
      }
    first = last + 1;
  }
  if (balance) *balance = b;
}

void checkPlayoffs(const Playoffs& p) {
  std::vector<int> shape = playoffShape((int)p.rounds.size());
  if (shape.empty()) fail(p.where, "play-offs take 1 to 4 rounds");
  int games = 0;
  for (size_t r = 0; r < p.rounds.size(); ++r) {
    if ((int)p.rounds[r].size() != shape[r]) fail(p.where, "round " + std::to_string(r + 1) + " has the wrong number of games");
    for (auto [a, b] : p.rounds[r])
      for (int code : {a, b})
        if (code >= 1 && code <= 31 && code > games) fail(p.where, "a game waits for a winner of a later game");
    games += (int)p.rounds[r].size();
  }
  if (p.divisions < 1 || p.divisions > 3 || p.wildcards < 0 || p.wildcards > 3) fail(p.where, "at most 3 seeds of a kind");
  // Every seed the league's conferences and divisions give plays once, and no other.
  const int conferences = kConferences.at(p.teams);
  // For 30 teams, 3 division winners in each of 2 conferences just use up the 6 divisions.
  if (p.divisions * conferences > (int)kDivisions.at(p.teams).size())
    fail(p.where, "more division winners than divisions");
  // Only seeds are counted here: game numbers stop at 31 and so have neither the 0x80 nor the 0x20
  // bit.
  std::map<int, int> seen;
  for (const auto& round : p.rounds)
    for (auto [a, b] : round)
      for (int code : {a, b})
        if (code & 0x80 || code & 0x20) {
          const int c = code & 0x40 ? 2 : 1, i = code & 0x0f;
          if (c > conferences) fail(p.where, "a seed of conference " + std::to_string(c) + ", which the league lacks");
          if (i > (code & 0x80 ? p.divisions : p.wildcards)) fail(p.where, "a seed past the plan's count");
          ++seen[code];
        }
  // Goes through the seeds the plan must have, where those above were the ones it does have. A
  // seed that never came up reads as 0 from the map and fails like one that came twice.
  for (int c = 0; c < conferences; ++c)
    for (int kind : {0x80, 0x20})
      for (int i = 1; i <= (kind == 0x80 ? p.divisions : p.wildcards); ++i)
        if (seen[kind | (c ? 0x40 : 0) | i] != 1) fail(p.where, "every seed plays once");
}

// The formula patterns: 17 weeks over (group, place) slots; every slot plays
// 16 games, 8 at home, its group twice (once at each end), anyone else once.
void checkFormula(const std::vector<std::vector<std::vector<std::pair<int, int>>>>& patterns, Balance balance[3]) {
  // Games in each week of each pattern. Every row adds up to 240, which is 30 slots times 16
  // games, halved because a game has two slots. Changing one week means changing another.
  static const int counts[3][17] = {{15, 15, 13, 13, 13, 13, 12, 13, 14, 14, 15, 15, 15, 15, 15, 15, 15},
                                    {15, 15, 13, 13, 13, 12, 13, 13, 14, 14, 15, 15, 15, 15, 15, 15, 15},
                                    {15, 15, 15, 12, 13, 13, 13, 13, 13, 14, 14, 15, 15, 15, 15, 15, 15}};
  if (patterns.size() != 3) fail("formula", "three patterns are needed");
  for (int p = 0; p < 3; ++p) {
    std::string where = "formula pattern " + std::to_string(p + 1);
    if (patterns[p].size() != 17) fail(where, "17 weeks are needed");
    std::map<std::pair<int, int>, int> seen;
    // Slots count from 0 here, as group * 5 + place, unlike the template slots. The second slot of
    // a pair is the home side.
    std::vector<int> home(30, 0), games(30, 0);
    for (int w = 0; w < 17; ++w) {
      if ((int)patterns[p][w].size() != counts[p][w]) fail(where, "week " + std::to_string(w + 1) + " has the wrong count");
      std::set<int> busy;
      for (auto [first, second] : patterns[p][w]) {
        if (first < 0 || first >= 30 || second < 0 || second >= 30) fail(where, "no such slot");
        if (!busy.insert(first).second || !busy.insert(second).second) fail(where, "a slot plays twice in a week");
        ++home[second];
        ++games[first];
        ++games[second];
        // The key keeps the order of the pair, so only the same game at the same home is refused
        // here; return games are judged below.
        if (++seen[{first, second}] > 1) fail(where, "a game is there twice");
      }
    }
    for (int s = 0; s < 30; ++s)
      if (home[s] != 8 || games[s] != 16) fail(where, "every slot plays 16 games, 8 at home");
    Balance& b = balance[p];
    // The loop above has just proved 16 games and 8 at home for every slot, so these are filled in
    // as constants.
    b = Balance{16, 8, 8, 0, 0};
    for (auto& [k, n] : seen) {
      // Whole division by 5 gives the group: slots 5 to 9 are group 1. A game inside a group must
      // have its return and a game between groups must not, so the two flags have to agree.
      bool sameGroup = k.first / 5 == k.second / 5;
      bool back = seen.count({k.second, k.first}) > 0;
      if (sameGroup != back) fail(where, sameGroup ? "a group game lacks its return" : "a pairing is there twice");
      // A return game is a second key in the map, so only the one with the lower slot first is
      // counted.
      if (sameGroup && k.first < k.second) ++b.divisionPairs, ++b.divisionPairsBothWays;
    }
  }
}

// Home and road games of the slots with the fewest and the most home games: 17 games with 8 to 9
// at home print as "8-9 to 9-8". The column widths match the heading that main prints.
void printBalance(const std::string& name, int weeks, const Balance& b) {
  char homeRoad[32], rivals[32];
  std::snprintf(homeRoad, sizeof homeRoad, "%d-%d to %d-%d", b.homeLow, b.games - b.homeLow, b.homeHigh, b.games - b.homeHigh);
  std::snprintf(rivals, sizeof rivals, "%d of %d both ways", b.divisionPairsBothWays, b.divisionPairs);
  std::printf("%-28s %5d %6d %14s %21s\n", name.c_str(), weeks, b.games, homeRoad, rivals);
}

// Keeps the low 8 bits only. The checks hold weeks, slots and codes below 256 before anything gets
// here.
void put(std::vector<uint8_t>& b, int v) { b.push_back((uint8_t)v); }

// Writes a four-letter tag, the length with the low byte first, then the data. The length leaves
// out these 8 bytes: a play-off plan of 3 games has 3 + 2 * 3 = 9. Taking it apart by shifts gives
// the same file on any byte order.
void block(std::ofstream& out, const char* tag, const std::vector<uint8_t>& data) {
  uint32_t n = (uint32_t)data.size();
  out.write(tag, 4);
  uint8_t len[4] = {(uint8_t)n, (uint8_t)(n >> 8), (uint8_t)(n >> 16), (uint8_t)(n >> 24)};
  out.write((const char*)len, 4);
  out.write((const char*)data.data(), (std::streamsize)data.size());
}

}  // namespace

// Reads and checks both sources in full before it opens an output, so a faulty source leaves
// earlier outputs as they were.
int main(int argc, char** argv) {
  bool report = argc == 4 && std::string(argv[1]) == "--report";
  // Puts the two sources at argv[1] and argv[2] in both forms of the command.
  if (report) ++argv;
  if (argc != 5 && !report) {
    std::fprintf(stderr,
                 "usage: schedules TEMPLATES.txt FORMULA.txt OUT-stpl.dat OUT-formula.inc\n"
                 "       schedules --report TEMPLATES.txt FORMULA.txt\n");
    return 2;
  }
  std::map<int, Season> seasons;  // by "SCT:" ordinal
  std::map<int, Playoffs> playoffs;  // by size index
  {
    std::ifstream in(argv[1]);
    if (!in) fail(argv[1], "cannot be read");
    std::string line;
    int lineNo = 0;
    // The heading that the following week or round lines belong to; at most one of the two
    // pointers is set. They stay valid while further entries are added, since a std::map does not
    // move its elements.
    Season* season = nullptr;
    Playoffs* plan = nullptr;
    while (std::getline(in, line)) {
      ++lineNo;
      std::string where = std::string(argv[1]) + ":" + std::to_string(lineNo);
      if (line.empty() || line[0] == '#') continue;
      int a, b, c, d;
      if (std::sscanf(line.c_str(), "season %d teams variant %d: %d weeks, %d play-off weeks, %d games", &a, &b, &c, &d,
                      &d) == 5) {
        // Read a second time with the earlier fields skipped, because a, b, c and d have no room
        // for the fifth number.
        int perWeek = 0;
        std::sscanf(line.c_str(), "season %*d teams variant %*d: %*d weeks, %*d play-off weeks, %d games", &perWeek);
        int ord = sctOrdinal(a, b);
        // Only 28 and 30 teams have variants 1 and 2. The range also keeps the ordinal within its
        // own size.
        if (!ord || b < 0 || b > 2 || (a != 28 && a != 30 && b != 0)) fail(where, "no such template");
        Season& s = seasons[ord];
        s.teams = a;
        s.variant = b;
        s.playoffWeeks = d;
        // The match above ended by storing the games per week in d, so the play-off weeks are read
        // again here and replace the value set from d.
        std::sscanf(line.c_str(), "season %*d teams variant %*d: %*d weeks, %d", &s.playoffWeeks);
        s.perWeek = perWeek;
        s.where = where;
        season = &s;
        plan = nullptr;
        (void)c;
      } else if (std::sscanf(line.c_str(), "play-offs %d teams: %d division winners and %d wild cards", &a, &b, &c) == 3) {
        if (!kSizeIndex.count(a)) fail(where, "no such league size");
        Playoffs& p = playoffs[kSizeIndex.at(a)];
        p.teams = a;
        p.divisions = b;
        p.wildcards = c;
        p.where = where;
        plan = &p;
        season = nullptr;
      } else if (line.rfind("week", 0) == 0 && season) {
        // Without a colon find gives npos, and npos + 1 is 0, so the whole line goes to
        // parsePairs, which refuses its first word for having no dash.
        season->weeks.push_back(parsePairs(line.substr(line.find(':') + 1), where, false));
      } else if (line.rfind("round", 0) == 0 && plan) {
        plan->rounds.push_back(parsePairs(line.substr(line.find(':') + 1), where, true));
      } else {
        fail(where, "not understood: " + line);
      }
    }
  }
  std::map<int, Balance> balance;
  // Every ordinal must be there, since the blocks are written without their number and a gap would
  // shift the later ones.
  for (int ord = 1; ord <= 10; ++ord) {
    if (!seasons.count(ord)) fail(argv[1], "template " + std::to_string(ord) + " is missing");
    checkSeason(seasons[ord], &balance[ord]);
  }
  for (int size = 0; size <= 5; ++size) {
    if (!playoffs.count(size)) fail(argv[1], "play-offs of size index " + std::to_string(size) + " are missing");
    checkPlayoffs(playoffs[size]);
  }

  std::vector<std::vector<std::vector<std::pair<int, int>>>> patterns;
  {
    std::ifstream in(argv[2]);
    if (!in) fail(argv[2], "cannot be read");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("pattern", 0) == 0) patterns.emplace_back();
      if (line.rfind("week", 0) != 0 || patterns.empty()) continue;
      std::vector<std::pair<int, int>> games;
      std::istringstream words(line.substr(line.find(':') + 1));
      std::string tok;
      while (words >> tok) {
        // Two digits a side, group then place: "33-12" is slot 3 * 5 + 3 = 18 at slot 1 * 5 + 2 =
        // 7. Group 6 would give 30 or more, which checkFormula refuses.
        if (tok.size() != 5 || tok[2] != '-') fail(argv[2], "expected GP-GP: " + tok);
        games.push_back({(tok[0] - '0') * 5 + (tok[1] - '0'), (tok[3] - '0') * 5 + (tok[4] - '0')});
      }
      patterns.back().push_back(games);
    }
  }
  Balance formula[3];
  checkFormula(patterns, formula);
  // Comes after all the checks, so a table is printed only for sources that would also build.
  if (report) {
    std::printf("%-28s %5s %6s %14s %21s\n", "season", "weeks", "games", "home-road", "division rivals");
    for (auto& [ord, sea] : seasons) printBalance(seasonName(sea), (int)sea.weeks.size(), balance[ord]);
    for (int p = 0; p < 3; ++p) printBalance("30-team formula pattern " + std::to_string(p + 1), 17, formula[p]);
    return 0;
  }

  {
    // Written under another name and renamed once complete, so a failed write does not leave half
    // a file under the real name.
    std::string tmp = std::string(argv[3]) + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    for (auto& [ord, s] : seasons) {
      std::vector<uint8_t> d;
      put(d, (int)s.weeks.size());
      put(d, s.playoffWeeks);
      put(d, s.perWeek);
      for (auto& w : s.weeks)
        for (int g = 0; g < s.perWeek; ++g) {
          // A short week is filled up with 0, which is no slot here, so each week takes the same
          // room: 17 weeks of 15 games make 3 + 2 * 15 * 17 = 513 bytes.
          int h = g < (int)w.size() ? w[g].first : 0, a = g < (int)w.size() ? w[g].second : 0;
          put(d, a);  // low byte first: side 1, then side 0 in the high byte
          put(d, h);
        }
      block(out, "SCT:", d);
    }
    for (auto& [size, p] : playoffs) {
      std::vector<uint8_t> d;
      put(d, (int)p.rounds.size());
      put(d, p.divisions);
      put(d, p.wildcards);
      // The rounds follow each other without a mark. A reader gets their lengths from the number
      // of rounds, as in playoffShape.
      for (auto& r : p.rounds)
        for (auto [a, b] : r) {
          put(d, a);
          put(d, b);
        }
      block(out, "SPT:", d);
    }
    out.close();
    // Tested after close, which flushes the last data and so can still fail.
    if (!out || std::rename(tmp.c_str(), argv[3]) != 0) fail(argv[3], "cannot be written");
  }
  {
    std::string tmp = std::string(argv[4]) + ".tmp";
    std::ofstream out(tmp, std::ios::trunc);
    out << "// Made by tools/schedules from data/schedules/formula30.txt.\n";
    out << "// [pattern][week][game] = {first slot, second slot}, slot = group * 5 + place; 255 ends a week.\n";
    out << "static const unsigned char kFormulaPatterns[3][17][15][2] = {\n";
    for (auto& p : patterns) {
      out << " {\n";
      for (auto& w : p) {
        out << "  {";
        for (int g = 0; g < 15; ++g) {
          // The filler is 255 because 0 is a real slot in this table. A week of 15 games has no
          // filler at all, so a reader must also stop at 15.
          int f = g < (int)w.size() ? w[g].first : 255, s = g < (int)w.size() ? w[g].second : 255;
          out << "{" << f << "," << s << "}" << (g < 14 ? "," : "");
        }
        out << "},\n";
      }
      out << " },\n";
    }
    out << "};\n";
    out.close();
    if (!out || std::rename(tmp.c_str(), argv[4]) != 0) fail(argv[4], "cannot be written");
  }
  return 0;
}
