// The set file and the rules of a set's places.
#include "player_sets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editor.h"
#include "platform/paths.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "vosk/io/bytes.h"

namespace {

// Converts player sets between memory and fixed 46-byte file entries, and decides which players
// fit which place of a set. Saving works on the whole file: it is read into memory, one team's 920
// bytes are replaced there and everything is written back, so the other teams' entries travel
// along. Reading and writing share one layout: a little-endian side in bytes 0 to 3, the name in 4
// to 23 and eleven little-endian ids from byte 24. The place rules keep no state and work from the
// side, the place index and the position code.
void formatEntry(const SubstitutionSet& s, uint8_t* p) {
  const uint32_t side = (uint32_t)s.side;
  for (int k = 0; k < 4; ++k) p[k] = (uint8_t)(side >> (8 * k));
  std::memset(p + 4, 0, 20);
  std::memcpy(p + 4, s.name, strnlen(s.name, kSetNameChars));
  for (int k = 0; k < kSetPlaces; ++k) {
    p[24 + 2 * k] = (uint8_t)s.ids[k];
    p[25 + 2 * k] = (uint8_t)(s.ids[k] >> 8);
  }
}

std::string freeEntries(size_t count) {
  uint8_t e[kSetBytes];
  formatEntry(SubstitutionSet{}, e);
  std::string out;
  out.reserve(count * kSetBytes);
  for (size_t i = 0; i < count; ++i) out.append(reinterpret_cast<const char*>(e), kSetBytes);
  return out;
}

bool readWhole(const std::string& path, std::string* out) {
  FILE* f = platform::openFile(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  // fread gives 0 both at the end of the file and on an error. Only ferror tells them apart, and a
  // partial read must not pass for the whole file.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

// ---- the file ----

void ParseSetRecord(const uint8_t* bytes, size_t size, int team, SubstitutionSet out[kSetsPerTeam]) {
  for (int i = 0; i < kSetsPerTeam; ++i) out[i] = SubstitutionSet{};
  if (!bytes || team < 0) return;
  const size_t start = (size_t)team * kSetRecordBytes;
  // n falls behind i at each free entry: with entries 0 and 2 used, entry 2 lands in out[1]. The
  // Sets dialog needs this packing, since it takes the used count as the index of the next free
  // entry.
  int n = 0;
  for (int i = 0; i < kSetsPerTeam; ++i) {
    const size_t at = start + (size_t)i * kSetBytes;
    // Team 2 starts at byte 1840, so its first entry needs a file of at least 1886 bytes. Entries
    // past the end stay free from the loop above.
    if (at + kSetBytes > size) break;
    const uint8_t* p = bytes + at;
    SubstitutionSet s;
    s.side = GetLeI32(p);
    if (!s.Used()) continue;
    std::memcpy(s.name, p + 4, kSetNameChars);
    s.name[kSetNameChars] = 0;
    for (int k = 0; k < kSetPlaces; ++k) s.ids[k] = GetLe16(p + 24 + 2 * k);
    out[n++] = s;
  }
}

void FormatSetRecord(const SubstitutionSet sets[kSetsPerTeam], uint8_t out[kSetRecordBytes]) {
  for (int i = 0; i < kSetsPerTeam; ++i) formatEntry(sets[i], out + (size_t)i * kSetBytes);
}

std::string WithSetRecord(const std::string& old, int team, const SubstitutionSet sets[kSetsPerTeam]) {
  std::string out = old.substr(0, old.size() - old.size() % kSetBytes);
  const size_t start = (size_t)team * kSetRecordBytes, end = start + kSetRecordBytes;
  // With 1000 old bytes and team 0, 966 bytes (21 entries) are kept, the size rounds up to 1840
  // and 19 free entries fill the gap. Both sizes are multiples of 46, so the division below is
  // exact.
  size_t want = std::max(end, (out.size() + kSetRecordBytes - 1) / kSetRecordBytes * kSetRecordBytes);
  if (out.size() < want) out += freeEntries((want - out.size()) / kSetBytes);
  uint8_t record[kSetRecordBytes];
  FormatSetRecord(sets, record);
  out.replace(start, kSetRecordBytes, reinterpret_cast<const char*>(record), kSetRecordBytes);
  return out;
}

int CountUsedSets(const SubstitutionSet sets[kSetsPerTeam]) {
  int n = 0;
  for (int i = 0; i < kSetsPerTeam; ++i) n += sets[i].Used() ? 1 : 0;
  return n;
}

std::string SetFilePath() {
  const std::string name = EditorLeagueName + ".set";
  // The empty path returned here makes ReadTeamSets and WriteTeamSets give up without touching a
  // file.
  if (EditorLeagueName.empty() || !platform::isPlainName(name.c_str())) return {};
  std::string folder = EditorStartFolder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + name;
}

bool ReadTeamSets(const std::string& path, int team, SubstitutionSet out[kSetsPerTeam]) {
  for (int i = 0; i < kSetsPerTeam; ++i) out[i] = SubstitutionSet{};
  if (path.empty()) return false;
  if (!platform::fileExists(path.c_str())) {
    const std::string empty = freeEntries((size_t)kSetFileTeams * kSetsPerTeam);
    return platform::writeWholeFile(path.c_str(), empty.data(), empty.size());
  }
  std::string bytes;
  if (!readWhole(path, &bytes)) return false;
  ParseSetRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), team, out);
  return true;
}

bool WriteTeamSets(const std::string& path, int team, const SubstitutionSet sets[kSetsPerTeam]) {
  // WithSetRecord turns team into an unsigned offset, so negative values have to stop here.
  if (path.empty() || team < 0) return false;
  std::string old;
  // An unreadable file is not replaced by one that lacks its other teams.
  if (platform::fileExists(path.c_str()) && !readWhole(path, &old)) return false;
  const std::string bytes = WithSetRecord(old, team, sets);
  return platform::writeWholeFile(path.c_str(), bytes.data(), bytes.size());
}

// ---- the places ----

PlaceKind SetPlaceKind(bool offence, int place) {
  // Offence: place 0, then 1 to 5, then 6 to 10. Defence: 0 to 2 are linemen and the other eight
  // take anyone.
  if (offence) return place == 0 ? PlaceKind::Quarterback : place <= 5 ? PlaceKind::Lineman : PlaceKind::BackOrReceiver;
  return place <= 2 ? PlaceKind::DefensiveLine : PlaceKind::Anyone;
}

const char* SetPlaceLabel(bool offence, int place) {
  switch (SetPlaceKind(offence, place)) {
    case PlaceKind::Quarterback: return "QB?";
    case PlaceKind::Lineman: return "C//T//G?";
    case PlaceKind::BackOrReceiver: return "WR//TE//HB//FB?";
    case PlaceKind::DefensiveLine: return "DE//DT?";
    default: return "?";
  }
}

bool PlaceAccepts(PlaceKind kind, int32_t code) {
  // Clearing the low four bits groups codes by sixteen, so 64 to 79 all give 64. The quarterback
  // test compares the full code instead.
  const int32_t group = code & 0xFFF0;
  switch (kind) {
    case PlaceKind::Quarterback: return code == kPosQB;
    case PlaceKind::Lineman: return group == 16;
    case PlaceKind::BackOrReceiver: return group == 64 || group == 128;
    case PlaceKind::DefensiveLine: return group == 256;
    default: return true;
  }
}

bool SetSideHolds(bool offence, int32_t code) { return offence ? code >= 2 && code <= 129 : code > 130; }

TeamPlayer* RosterPlayerById(EditorRoster& roster, uint16_t id) {
  if (id == 0 || id == kNoSetPlayer) return nullptr;
  for (int i = 0; i < EditorRoster::kCapacity; ++i)
    if (roster.places[i].positionCode != 0 && roster.players[i].id == id) return &roster.players[i];
  return nullptr;
}

bool SubstitutionErasesLogic(const Play& play, int32_t from, int32_t to) {
  auto line = [](int32_t c) { return (c & 0xFFF0) == 256; };
  auto behind = [](int32_t c) { return c == kPosLB || (c & 0xFFF0) == 1024; };
  if (play.specialKind == 0 && line(from) && behind(to)) return true;
  return behind(from) && line(to);
}
