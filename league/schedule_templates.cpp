/*
 * Fills a season's schedule record from binary templates and, by a separate route, rewrites the
 * schedule block inside a league file. BuildRegularSeason deals team ids to template slots through
 * BuildSlotMap, turns the entries into open games and leaves the play-off weeks undecided.
 * BuildPlayoffWeek fills one play-off week after the earlier weeks have been played, because seed
 * codes can name winners of earlier games. CreateSchedule uses no template: it scans the league
 * file for year, team numbers and block position, then writes the formula's games through a
 * temporary copy.
 */
#include "schedule_templates.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "fatal.h"
#include "io/ciphers.h"
#include "io/files.h"
#include "vosk/host/host.h"
#include "paths.h"
#include "random.h"
#include "win.h"

#include "formula30.inc"

namespace {

const char kTemplateFile[] = "stpl.dat";
// Season blocks are found by ordinal 1-10, since the two large sizes take three each; play-off
// blocks are found by size index + 1.
const char kSeasonTag[] = "SCT:";
const char kPlayoffTag[] = "SPT:";

const int kTeamCounts[] = {8, 10, 12, 18, 28, 30};

struct Groups {
  int count;
  int sizes[6];
};
// Rows run parallel to kTeamCounts and must add up to the count at the same index, as 5+4+5+5+5+4
// = 28; otherwise the shuffle would miss places or run past them.
const Groups kGroups[] = {
    {2, {4, 4}}, {3, {3, 4, 3}}, {3, {4, 4, 4}}, {4, {4, 5, 4, 5}}, {6, {5, 4, 5, 5, 5, 4}}, {6, {5, 5, 5, 5, 5, 5}},
};

// Undecided games of each play-off week, by the number of play-off weeks.
const int kPlayoffShape[5][4] = {{0}, {1}, {2, 1}, {4, 2, 1}, {4, 4, 2, 1}};

// Exchanges count places of the map from a with those from b.
void SwapRange(uint8_t* map, int a, int b, int count) {
  for (int i = 0; i < count; ++i) {
    uint8_t t = map[a + i];
    map[a + i] = map[b + i];
    map[b + i] = t;
  }
}

// Opens the template file at the n-th block of the tag and reads it whole;
// a missing file or block ends the program.
int32_t ReadTemplate(const char* tag, int n, uint8_t* buffer, int32_t capacity) {
  ReadBFile file;
  if (!file.Open(kTemplateFile)) FatalError("ScheduleTemplates", __LINE__, 15);
  if (file.Find(tag, n) < 0) FatalError("ScheduleTemplates", __LINE__, 15);
  const int32_t size = file.Size();
  if (size <= 0 || size > capacity || !file.Read(buffer, size)) FatalError("ScheduleTemplates", __LINE__, 15);
  file.Close();
  return size;
}

// kNoTeam on both sides is how BuildPlayoffWeek tells a side still to be filled from a decided
// one.
void MakeUndecided(ScheduleGame& g) {
  g.team0 = g.team1 = kNoTeam;
  g.points0 = g.points1 = kNoPoints;
  g.overtime = 0;
  g.open = kGameOpen;
}

}  // namespace

int ScheduleTeamCount(int32_t sizeIndex) {
  if (sizeIndex >= 0 && sizeIndex <= 5) return kTeamCounts[sizeIndex];
  return sizeIndex == 6 ? 2 : 0;
}

int BuildSlotMap(int32_t sizeIndex, uint8_t map[30]) {
  if (sizeIndex < 0 || sizeIndex > 5) return 0;
  const int n = kTeamCounts[sizeIndex];
  for (int i = 0; i < n; ++i) map[i] = (uint8_t)(i + 1);
  const Groups& groups = kGroups[sizeIndex];
  int start = 0;
  for (int g = 0; g < groups.count; ++g) {
    const int k = groups.sizes[g];
    uint8_t* group = map + start;
    // Swaps stay inside the group, so the map remains a permutation of 1..n. The loop draws 10
    // random numbers per team, 80 for a league of 8, so changing it shifts what the generator
    // yields afterwards.
    for (int pass = 0; pass < 10; ++pass) {
      for (int i = 0; i < k; ++i) {
        const int j = RandomAbs() % k;
        uint8_t t = group[i];
        group[i] = group[j];
        group[j] = t;
      }
    }
    start += k;
  }
  // Whole groups of equal size trade places. With 30 teams and r = 2, groups 0 and 3, 2 and 4, 1
  // and 5 are exchanged, so the order becomes 3, 5, 4, 0, 2, 1; r = 0 changes nothing.
  if (n == 28 || n == 30) {
    const int r = RandomAbs() % 4;
    if (n == 30) {
      if (r == 1) {
        SwapRange(map, 0, 10, 5);
        SwapRange(map, 15, 20, 5);
      } else if (r == 2) {
        SwapRange(map, 0, 15, 5);
        SwapRange(map, 10, 20, 5);
        SwapRange(map, 5, 25, 5);
      } else if (r == 3) {
        SwapRange(map, 0, 20, 5);
        SwapRange(map, 10, 15, 5);
        SwapRange(map, 5, 25, 5);
      }
    } else {
      // The 4-team groups start at 5 and 24 and are exchanged with each other alone; trading one
      // for a 5-team group would split a division.
      if (r == 1) {
        SwapRange(map, 0, 9, 5);
        SwapRange(map, 14, 19, 5);
      } else if (r == 2) {
        SwapRange(map, 0, 14, 5);
        SwapRange(map, 9, 19, 5);
        SwapRange(map, 5, 24, 4);
      } else if (r == 3) {
        SwapRange(map, 0, 19, 5);
        SwapRange(map, 9, 14, 5);
        SwapRange(map, 5, 24, 4);
      }
    }
  }
  return n;
}

void ScheduleTemplates::BuildRegularSeason(ScheduleRecord* record, int32_t sizeIndex, int32_t variant) {
  record_ = record;
  if (!record || sizeIndex < 0 || sizeIndex > 5) return;
  // Only the two large sizes have variants; any other number asks for the
  // first, so that a variant never reaches the blocks of another size.
  if (variant < 0 || variant > 2) variant = 0;
  // Size index 4 with variant 2 reads block 7, and size index 5 starts at block 8.
  static const int kOrdinal[] = {1, 2, 3, 4, 5, 8};
  const int ordinal = kOrdinal[sizeIndex] + (sizeIndex >= 4 ? variant : 0);

  uint8_t map[30];
  const int n = BuildSlotMap(sizeIndex, map);

  uint8_t data[3 + 2 * 255 * kScheduleWeeks];
  const int32_t size = ReadTemplate(kSeasonTag, ordinal, data, sizeof data);
  const int regular = size >= 3 ? data[0] : 0, playoff = size >= 3 ? data[1] : 0, perWeek = size >= 3 ? data[2] : 0;
  // These bounds keep the week indexes inside record->weeks and the shape lookup inside its table,
  // and make sure that the entries about to be used were really read.
  if (size < 3 || playoff > kMaxPlayoffWeeks || regular + playoff > kScheduleWeeks ||
      size < 3 + 2 * perWeek * regular)
    FatalError("ScheduleTemplates", __LINE__, 15);

  record->regularWeeks = (uint8_t)regular;
  record->playoffWeeks = (uint8_t)playoff;
  const uint8_t* entry = data + 3;
  for (int w = 0; w < regular; ++w) {
    ScheduleWeek& week = record->weeks[w];
    week.count = 0;
    // The entry pointer moves in the loop head, so a skipped entry is still stepped over.
    for (int e = 0; e < perWeek; ++e, entry += 2) {
      const int away = entry[0], home = entry[1];
      if (home == 0 && away == 0) continue;
      // An entry must name two slots of this size.
      if (home == 0 || away == 0 || home > n || away > n || week.count == kWeekGames) continue;
      ScheduleGame& g = week.games[week.count++];
      g.team0 = map[home - 1];
      g.points0 = kNoPoints;
      g.team1 = map[away - 1];
      g.points1 = kNoPoints;
      g.overtime = 0;
      g.open = kGameOpen;
    }
  }
  for (int p = 0; p < playoff; ++p) {
    ScheduleWeek& week = record->weeks[regular + p];
    week.count = (uint8_t)kPlayoffShape[playoff][p];
    for (int g = 0; g < week.count; ++g) MakeUndecided(week.games[g]);
  }
}

// 0x63 has bits 0x20 and 0x40 set and 3 in its low five bits: the wild card of conference 1 at
// index 2. Bit 0x80 is not tested; it lifts 0x81, the first division winner of conference 0, out
// of the range 1-31 that means a game winner.
SeedCode DecodeSeed(uint8_t code) {
  SeedCode s{};
  if (code >= 1 && code <= 31) {
    s.winner = true;
    s.game = code - 1;
    s.index = -1;
    return s;
  }
  s.wildCard = (code & 0x20) != 0;
  s.conference = (code & 0x40) ? 1 : 0;
  s.index = (code & 31) - 1;
  return s;
}

uint8_t ScheduleTemplates::SeedTeam(uint8_t code) const {
  const SeedCode s = DecodeSeed(code);
  if (!s.winner) {
    // Codes whose index is outside the three places name nobody.
    if (s.index < 0 || s.index > 2) return kNoTeam;
    const uint8_t id = s.wildCard ? wildCards_[s.conference][s.index] : winners_[s.conference][s.index];
    return id ? id : kNoTeam;
  }
  // The winner of an earlier play-off game, counting from the first
  // play-off week; a game still to be played has no winner yet.
  int g = s.game;
  const int regular = record_->regularWeeks;
  for (int w = regular; w < regular + record_->playoffWeeks; ++w) {
    const ScheduleWeek& week = record_->weeks[w];
    // Reaching the week being built ends the search, so a code can name winners of earlier weeks
    // only.
    if (&week == week_) return kNoTeam;
    if (g < week.count) {
      const ScheduleGame& game = week.games[g];
      if (game.open) return kNoTeam;
      return game.points0 > game.points1 ? game.team0 : game.team1;
    }
    // Game numbers run on across weeks: with 4 games in the first week, code 6 is game 5 and
    // becomes game 1 of the second week.
    g -= week.count;
  }
  return kNoTeam;
}

// Lower is better. Division winners take 0-5 and wild cards 6-11, conference 0 first in both, so a
// division winner of conference 1 still ranks ahead of a wild card of conference 0. A team without
// a seed gets 12.
int ScheduleTemplates::SeedRank(uint8_t team) const {
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 3; ++i)
      if (winners_[c][i] == team) return c * 3 + i;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 3; ++i)
      if (wildCards_[c][i] == team) return 6 + c * 3 + i;
  return 12;
}

// Walks the standings of a conference, expected best first: the first team met from a division
// takes a winner's place, and later ones fill the wild cards. With two of each and the order 1, 2,
// 3, 4, 5, where 5 opens the second division, the winners are 1 and 5 and the wild cards 2 and 3.
void ScheduleTemplates::ComputeSeeds() {
  if (!league_) return;
  int conferences = league_->ScheduleConferenceCount();
  if (conferences > 2) conferences = 2;
  const int wantWinners = divisionsPerConference_ > 3 ? 3 : divisionsPerConference_;
  const int wantWild = wildCardsPerConference_ > 3 ? 3 : wildCardsPerConference_;
  for (int c = 0; c < conferences; ++c) {
    uint8_t ids[32];
    const int n = league_->ConferenceStandings(c, ids, 32);
    uint32_t seen = 0;
    int winners = 0, wild = 0;
    for (int i = 0; i < n && (winners < wantWinners || wild < wantWild); ++i) {
      uint8_t conference = 0, division = 0;
      if (!league_->TeamGroup(ids[i], &conference, &division)) continue;
      const uint32_t bit = 1u << (division & 31);
      if (!(seen & bit) && winners < wantWinners) {
        seen |= bit;
        winners_[c][winners++] = ids[i];
      } else if (wild < wantWild) {
        seen |= bit;
        wildCards_[c][wild++] = ids[i];
      }
    }
  }
}

void ScheduleTemplates::BuildPlayoffWeek(ScheduleTeams* league, ScheduleRecord* record, int32_t currentWeek,
                                         int32_t sizeIndex) {
  league_ = league;
  record_ = record;
  if (!record || sizeIndex < 0 || sizeIndex > 5) return;
  uint8_t data[3 + 2 * kScheduleWeeks * kWeekGames];
  const int32_t size = ReadTemplate(kPlayoffTag, sizeIndex + 1, data, sizeof data);
  if (size < 3) FatalError("ScheduleTemplates", __LINE__, 15);
  const int regular = record->regularWeeks;
  int playoff = data[0];
  if (playoff > kMaxPlayoffWeeks) playoff = kMaxPlayoffWeeks;
  if (regular + playoff > kScheduleWeeks) playoff = kScheduleWeeks - regular;
  // The template's week count goes into the record even when currentWeek lies outside the
  // play-offs and no game is touched.
  record->playoffWeeks = (uint8_t)playoff;
  divisionsPerConference_ = data[1];
  wildCardsPerConference_ = data[2];
  if (currentWeek < regular || currentWeek >= regular + playoff) return;

  // The entries of the play-off weeks up to the current one; the current
  // week's are used.
  const uint8_t* entries = data + 3;
  int32_t left = size - 3;
  // A game takes two code bytes, so four games in the first play-off week put the second week's
  // codes 8 bytes further on. The distance comes from the record's game counts.
  for (int w = regular; w < currentWeek; ++w) {
    const int32_t bytes = 2 * record->weeks[w].count;
    if (bytes > left) return;
    entries += bytes;
    left -= bytes;
  }
  week_ = &record->weeks[currentWeek];
  if (2 * week_->count > left) return;

  // Zero means no seeds yet. Once found they stay in the object, so later rounds rank the teams by
  // the same list.
  if (winners_[0][0] == 0) ComputeSeeds();
  for (int g = 0; g < week_->count; ++g) {
    ScheduleGame& game = week_->games[g];
    if (game.team0 == kNoTeam) game.team0 = SeedTeam(entries[2 * g]);
    if (game.team1 == kNoTeam) game.team1 = SeedTeam(entries[2 * g + 1]);
    // The better rank goes to side 0, the home side, and the points move with the teams. A game
    // with one side undecided keeps its order.
    if (game.team0 != kNoTeam && game.team1 != kNoTeam && SeedRank(game.team0) > SeedRank(game.team1)) {
      uint8_t t = game.team0;
      game.team0 = game.team1;
      game.team1 = t;
      t = game.points0;
      game.points0 = game.points1;
      game.points1 = t;
    }
  }
}

// ---- the 30-team formula -------------------------------------------------------------

int FormulaPattern(int32_t year, bool* flip) {
  // Years before the first formula year continue the same six-year cycle.
  int32_t d = (year - 1992) % 6;
  // The remainder takes the sign of the dividend: 1991 gives -1, which becomes 5, hence pattern 1
  // without a flip.
  if (d < 0) d += 6;
  if (flip) *flip = d <= 2;
  return 3 - (int)(d % 3);
}

int FormulaSlot(int pattern, int week, int game, int which) {
  if (pattern < 1 || pattern > 3 || week < 0 || week >= 17 || game < 0 || game >= 15 || which < 0 || which > 1)
    return -1;
  const int slot = kFormulaPatterns[pattern - 1][week][game][which];
  return slot == 255 ? -1 : slot;
}

namespace {

const char kCaption[] = "ZIR Schedule";

void Complain(const char* text) { MyMessageBox(hwndApp, text, kCaption, MB_OK | MB_ICONERROR); }

// Copies the file whole in pieces of 2048 bytes; false when either cannot
// be opened or a piece is not written.
bool CopyWhole(const std::string& from, const std::string& to) {
  FILE* in = my_fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = my_fopen(to.c_str(), "wb");
  if (!out) {
    my_fclose(in);
    return false;
  }
  unsigned char piece[2048];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(piece, 1, sizeof piece, in);
    if (n == 0) break;
    if (std::fwrite(piece, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  // A read error also ends the loop with n = 0, so it is told apart from the end of the file here.
  // The close is checked as well, because buffered bytes may fail to be written only then.
  if (std::ferror(in)) ok = false;
  my_fclose(in);
  if (my_fclose(out) != 0) ok = false;
  return ok;
}

// The path without the extension of its last component.
std::string BaseOf(const char* path) {
  std::string p(path);
  size_t slash = p.find_last_of("\\/");
  size_t dot = p.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.resize(dot);
  return p;
}

// 3 head bytes, 21 week counts, then 240 formula games and 11 play-off games of 6 bytes: 3 + 21 +
// 1506 = 1530. A block of exactly this size can be overwritten without moving what follows it.
constexpr int32_t kFormulaPayload = 1530;

// With kFailed the user has already been told why; kDamaged leaves the message to the caller.
enum class Scan { kOk, kFailed, kDamaged };

// Walks the league file's blocks: the season must be over, every team must
// carry its running number, and the schedule block must be the size the
// formula writes. slots[] gets the team id of each running number.
Scan ScanLeague(FILE* f, int32_t fileSize, int32_t* year, long* schedulePayload, uint8_t slots[30]) {
  bool sawLeague = false;
  long at = 0;
  *schedulePayload = -1;
  // A block is an 8-byte head, holding a tag and a little-endian length whose top bit is masked
  // off, and then its payload. At least 8 bytes are passed in a round, so empty blocks can't stall
  // the walk; a tail under 8 bytes is ignored.
  while (fileSize - at >= 8) {
    unsigned char head[8];
    if (std::fseek(f, at, SEEK_SET) != 0 || std::fread(head, 1, 8, f) != 8) return Scan::kDamaged;
    const uint32_t raw = (uint32_t)head[4] | (uint32_t)head[5] << 8 | (uint32_t)head[6] << 16 | (uint32_t)head[7] << 24;
    const int32_t length = (int32_t)(raw & 0x7fffffffu);
    const long payload = at + 8;
    if (length > fileSize - payload) return Scan::kDamaged;
    switch (head[0]) {
      case 'L': {
        unsigned char h[13];
        if (length < 13 || std::fread(h, 1, 13, f) != 13) return Scan::kDamaged;
        if (h[3] > 9) {
          Complain("ERROR:  Season still in progress.   End the season first.");
          return Scan::kFailed;
        }
        *year = (int32_t)(h[10] | h[11] << 8) + (int8_t)h[12];
        sawLeague = true;
        break;
      }
      case 'C':
      case 'D':
      case 'R':
        break;
      case 'S':
        if (length != kFormulaPayload) return Scan::kDamaged;
        *schedulePayload = payload;
        break;
      case 'T': {
        // Only the id and the two numbering bytes of the logo area are
        // needed; the short form lacks the 12 draft-settings bytes.
        const int shift = length < 161 ? 12 : 0;
        const int mark = 146 - shift;
        if (length < mark + 2) return Scan::kDamaged;
        unsigned char b[148];
        if (std::fread(b, 1, (size_t)(mark + 2), f) != (size_t)(mark + 2)) return Scan::kDamaged;
        const uint8_t id = b[0];
        // The id byte is stored plain, and the mask of a later byte is worked out from the id and
        // that byte's offset.
        auto plain = [&](int offset) { return (uint8_t)(b[offset] ^ (uint8_t)(id * kTeamBlockMultiplier + offset - 1)); };
        if (plain(mark) != 190) {
          Complain("ERROR:  Teams not ranked yet.");
          return Scan::kFailed;
        }
        const int r = plain(mark + 1);
        // A number outside 1-30 is no error here: some place then stays 0, and CreateSchedule
        // refuses the file for it.
        if (r >= 1 && r <= 30) {
          if (slots[r - 1] != 0) return Scan::kDamaged;  // two teams with one number
          slots[r - 1] = id;
        }
        break;
      }
      default: {
        char text[64];
        std::snprintf(text, sizeof text, "ERROR:  Non-standard block %c found.", head[0]);
        Complain(text);
        break;
      }
    }
    at = payload + length;
  }
  return sawLeague ? Scan::kOk : Scan::kDamaged;
}

}  // namespace

int32_t CreateSchedule(const char* leaguePath) {
  if (!leaguePath || !*leaguePath) return 0;
  const std::string base = BaseOf(leaguePath);
  const std::string league = base + ".LGE", backup = base + ".BAK";
  // The backup is made before anything is checked, so a call refused later on has still replaced
  // the .BAK file.
  if (!CopyWhole(league, backup)) {
    Complain("There was an error in opening the league files.");
    return 0;
  }

  int32_t year = 0;
  long schedulePayload = -1;
  uint8_t slots[30] = {};
  Scan scan;
  {
    FILE* f = my_fopen(league.c_str(), "rb");
    if (!f) {
      Complain("There was an error in opening the league files.");
      return 0;
    }
    std::fseek(f, 0, SEEK_END);
    const long end = std::ftell(f);
    scan = end < 0 || end > 0x7fffffffL ? Scan::kDamaged : ScanLeague(f, (int32_t)end, &year, &schedulePayload, slots);
    my_fclose(f);
  }
  if (scan == Scan::kFailed) return 0;
  // Nothing to write over, or a team missing from its place: the file
  // stays as it is.
  bool complete = scan == Scan::kOk && schedulePayload >= 0;
  for (int s = 0; complete && s < 30; ++s) complete = slots[s] != 0;
  if (!complete) {
    Complain("ERROR:  Schedule not created.");
    return 0;
  }

  bool flip = false;
  const int pattern = FormulaPattern(year, &flip);
  unsigned char out[kFormulaPayload];
  int n = 0;
  out[n++] = 17;
  out[n++] = 4;
  out[n++] = 0;
  for (int w = 0; w < 17; ++w) {
    const int countAt = n++;
    int games = 0;
    for (int g = 0; g < 15 && kFormulaPatterns[pattern - 1][w][g][0] != 255; ++g, ++games) {
      const uint8_t first = slots[kFormulaPatterns[pattern - 1][w][g][0]];
      const uint8_t second = slots[kFormulaPatterns[pattern - 1][w][g][1]];
      // Without a flip the second slot's team is side 0 and plays at home.
      const unsigned char game[6] = {flip ? first : second, kNoPoints, flip ? second : first, kNoPoints, 0, kGameOpen};
      std::memcpy(out + n, game, 6);
      n += 6;
    }
    out[countAt] = (unsigned char)games;
  }
  for (int count : {4, 4, 2, 1}) {
    out[n++] = (unsigned char)count;
    for (int g = 0; g < count; ++g) {
      const unsigned char game[6] = {kNoTeam, kNoPoints, kNoTeam, kNoPoints, 0, kGameOpen};
      std::memcpy(out + n, game, 6);
      n += 6;
    }
  }
  if (n != kFormulaPayload) {
    Complain("ERROR:  Schedule not created.");
    return 0;
  }

  // The new block goes into a copy that then takes the league file's
  // place, so the league file is never half written.
  const std::string temp = base + ".xxx";
  // Mode r+b keeps the copy's content, so the bytes outside the schedule block survive the write.
  FILE* f = CopyWhole(league, temp) ? my_fopen(temp.c_str(), "r+b") : nullptr;
  if (!f) {
    platform::removeFile(temp.c_str());
    Complain("ERROR:  Can't open .LGE file for modifying.");
    return 0;
  }
  bool ok = std::fseek(f, schedulePayload, SEEK_SET) == 0 && std::fwrite(out, 1, (size_t)n, f) == (size_t)n;
  // The close comes before the exchange, since a failed flush must keep the copy from replacing
  // the league file.
  if (my_fclose(f) != 0) ok = false;
  if (!ok || !updateFile(temp.c_str(), league.c_str())) {
    platform::removeFile(temp.c_str());
    Complain("ERROR:  Schedule not created.");
    return 0;
  }
  return 1;
}
