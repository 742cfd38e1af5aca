// The editor's roster of the user's club: the names from the league file,
// the players from its player file with their position codes and depths.
#include <cstring>

#include "editor.h"
#include "io/blockfile.h"
#include "io/ciphers.h"
#include "io/files.h"
#include "league/team.h"
#include "plays/team_player.h"

namespace {

}  // namespace

// Position codes in the order of the 17 groups; groups 4 and 9 hold nobody.
const CodeGroup kCodeGroups[EditorRoster::kGroups] = {
    {16, 0},  {17, 1},  {18, 2},   {32, 3},   {64, 4},    {65, 5},    {66, 6},    {128, 7},   {129, 8},
    {256, 9}, {257, 10}, {258, 11}, {512, 12}, {1024, 13}, {1025, 14}, {2048, 15}, {4096, 16},
};

namespace {

// The league's position order QB, FB, HB, TE, WR, C, G, T, DE, DT, LB, CB,
// S, K, P.
constexpr int32_t kCodeOfIndex[15] = {32, 65, 66, 129, 128, 18, 16, 17, 258, 257, 512, 1024, 1025, 2048, 4096};

constexpr int kTeamBytes = 135, kRosterBytes = 189;
constexpr int kConferenceHead = 29;

// A text of a fixed field that must end within it.
bool FieldText(const uint8_t* at, int width, std::string* out) {
  const void* end = std::memchr(at, 0, (size_t)width);
  if (!end) return false;
  *out = std::string(reinterpret_cast<const char*>(at), (size_t)(static_cast<const uint8_t*>(end) - at));
  return true;
}

// The block of tag whose payload fits `need` bytes and whose byte at `key`
// equals value (payload into buffer); false when none does.
template <class Match>
bool FindBlockWhere(ReadBFile& file, const char* tag, uint8_t* buffer, int need, Match match) {
  for (int n = 1;; ++n) {
    if (file.Find(tag, n) < 0) return false;
    const int32_t size = file.Size();
    if (size < need) continue;
    if (!file.Read(buffer, need)) return false;
    if (match(buffer, size)) return true;
  }
}

}  // namespace

int PositionGroupIndex(int32_t code) {
  for (const CodeGroup& g : kCodeGroups)
    if (g.code == code) return g.group;
  return -1;
}

int32_t PositionCodeOfIndex(int index) { return index >= 0 && index < 15 ? kCodeOfIndex[index] : 0; }

uint16_t EditorRoster::CountInGroup(int32_t code) {
  const int g = PositionGroupIndex(code);
  if (g < 0) return 0;
  return ++groupCounts[g];
}

int16_t EditorRoster::Load(const char* leaguePath, uint8_t teamId) {
  for (uint16_t& c : groupCounts) c = 0;
  count = 0;
  ReadBFile file;
  if (!leaguePath || !file.Open(leaguePath)) return 0;

  // "L03:": the league's name after its first 15 bytes.
  uint8_t head[40];
  if (file.Find("L03:", 1) < 0 || file.Size() < 40 || !file.Read(head, 40)) return 0;
  if (!FieldText(head + 15, 25, &leagueName)) return 0;

  // "T03:": the club's record, unscrambled with its id.
  uint8_t team[1 + kTeamBytes];
  if (!FindBlockWhere(file, "T03:", team, 1 + kTeamBytes, [&](const uint8_t* b, int32_t) { return b[0] == teamId; }))
    return 0;
  ScrambleTeamBlock(team, sizeof team);
  const uint8_t* t = team + 1;
  if (!FieldText(t + teamblock::kCity, 17, &city) || !FieldText(t + teamblock::kNickname, 17, &nickname) ||
      !FieldText(t + teamblock::kAbbreviation, 5, &abbreviation) || !FieldText(t + teamblock::kCoach, 25, &coach))
    return 0;
  const int conference = t[teamblock::kConference], division = t[teamblock::kDivision];

  // "C03:": the conference is the block numbered conference + 1; its name
  // only when its flag byte says it carries one. Its division numbers name
  // the "D03:" block of the club's division.
  uint8_t group[kConferenceHead + 8] = {};
  if (!FindBlockWhere(file, "C03:", group, kConferenceHead,
                      [&](const uint8_t* b, int32_t) { return b[0] == conference + 1; }))
    return 0;
  conferenceName.clear();
  if (group[3] != 0 && !FieldText(group + 4, 24, &conferenceName)) return 0;
  const int divisions = (int8_t)group[2];
  if (division >= divisions || division >= 8 || file.Size() < kConferenceHead + divisions) return 0;
  uint8_t numbers[8];
  if (!file.Read(numbers, divisions)) return 0;
  const int divisionNumber = numbers[division];
  if (!FindBlockWhere(file, "D03:", group, kConferenceHead,
                      [&](const uint8_t* b, int32_t) { return b[0] == divisionNumber; }))
    return 0;
  if (!FieldText(group + 4, 24, &divisionName)) return 0;

  // "R03:": the first 46 of the 63 ids and of the 63 slot bytes.
  uint8_t roster[2 + kRosterBytes];
  if (!FindBlockWhere(file, "R03:", roster, 2 + kRosterBytes,
                      [&](const uint8_t* b, int32_t) { return (b[0] | b[1] << 8) == teamId; }))
    return 0;
  ScrambleRosterBlock(roster, sizeof roster);
  for (int i = 0; i < kCapacity; ++i) {
    ids[i] = (uint16_t)(roster[2 + 2 * i] | roster[3 + 2 * i] << 8);
    slots[i] = roster[2 + 2 * kListed + i];
  }
  file.Close();

  // The players, from the player file beside the league file.
  std::string playerPath(leaguePath);
  const size_t dot = playerPath.find_last_of('.');
  const size_t cut = playerPath.find_last_of("\\/");
  if (dot != std::string::npos && (cut == std::string::npos || dot > cut)) playerPath.erase(dot);
  playerPath += ".PYR";
  DOSFILE players;
  if (!players.xopen(playerPath.c_str())) return 0;
  for (int i = 0; i < kCapacity; ++i) {
    places[i] = Place{};
    TeamPlayer& p = this->players[i];
    p = TeamPlayer{};
    if (!ids[i]) continue;
    // A listed player the file lacks leaves his place empty.
    if (!p.Load(players, ids[i], slots[i])) {
      p = TeamPlayer{};
      continue;
    }
    const int32_t code = PositionCodeOfIndex(p.position);
    const uint16_t depth = CountInGroup(code);
    places[i] = Place{code, depth};
    p.SetPosition(code, depth);
  }
  players.close();
  count = kCapacity;
  return 1;
}

