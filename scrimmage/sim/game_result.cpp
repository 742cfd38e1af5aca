/*
 * Turns a finished game into one result block and puts it into game.out. The payload is the
 * statistics stream, followed in league and unattended games by the injury list. Writing builds a
 * complete new file, the earlier contents first when appending, and swaps it in only after it has
 * closed without error.
 */
#include "game_result.h"

#include <cstdio>
#include <string>

#include "game_driver.h"
#include "io/blockfile.h"
#include "io/files.h"
#include "league/handoff_layout.h"

namespace sim {

namespace {

constexpr char kGameOut[] = "game.out";
constexpr char kGameOutTemp[] = "game.out.xxx";

// Low byte first: 300 is stored as 0x2C, 0x01.
void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)((unsigned)v >> 8));
}

// The whole of the game.out that is there (nothing when there is none).
bool ReadWhole(const char* name, std::vector<uint8_t>* bytes) {
  DOSFILE f;
  if (!f.open(name, "rb")) return false;
  int32_t n = f.size();
  bytes->resize((size_t)(n > 0 ? n : 0));
  f.seek(0, 0);
  // An empty file counts as read, with no bytes.
  return n <= 0 || f.hugeread(bytes->data(), n) == n;
}

}  // namespace

// The count stands before the entries, so the rosters are walked twice. Both walks need the same
// order and condition, or the count no longer matches the entries.
std::vector<uint8_t> InjuryListBytes(const TeamRoster rosters[2]) {
  std::vector<uint8_t> out;
  int count = 0;
  for (int t : {1, 0})
    for (const RosterSlot& s : rosters[t].slots)
      if (s.injuryMinutes > 0) ++count;
  Put16(out, count);
  for (int t : {1, 0})
    for (const RosterSlot& s : rosters[t].slots)
      if (s.injuryMinutes > 0) {
        Put16(out, s.id);
        Put16(out, s.injuryMinutes);
      }
  return out;
}

std::vector<uint8_t> GameResultPayload(GameDriver& g, uint8_t kind) {
  std::vector<uint8_t> out = g.stats.GameStatsStream(kind);
  if (g.setup.mode == kModeLeague || g.setup.mode == kModeUnattended) {
    std::vector<uint8_t> injuries = InjuryListBytes(g.rosters);
    out.insert(out.end(), injuries.begin(), injuries.end());
  }
  return out;
}

bool WriteGameResult(GameDriver& g, bool newFile, uint8_t kind, std::vector<uint8_t>* written) {
  // The file is written whole under another name and then put in place, so
  // that a write cut short never leaves a damaged result behind.
  std::vector<uint8_t> before;
  if (!newFile && !ReadWhole(kGameOut, &before)) before.clear();
  std::vector<uint8_t> payload = GameResultPayload(g, kind);
  // Filled before any file is opened, so the caller has the payload even when false is returned.
  if (written) *written = payload;
  WriteBFile out;
  if (!out.Open(kGameOutTemp)) return false;
  if (!before.empty()) out.Write(before.data(), (int32_t)before.size());
  out.OpenBlock(handoff::kGdoTag);
  out.Write(payload.data(), (int32_t)payload.size());
  out.CloseBlock();
  // A failed Close skips the swap, which leaves the earlier game.out in place.
  if (!out.Close() || !updateFile(kGameOutTemp, kGameOut)) {
    std::remove(kGameOutTemp);
    return false;
  }
  return true;
}

}  // namespace sim
