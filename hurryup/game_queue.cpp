/*
 * Reads one game at a time out of the queue file and picks a week's title and font. ReadQueuedGame
 * finds the n-th set-up block, takes the start of the next one as the bound for the league block,
 * then decodes both and copies the fields the module needs. Each call opens the file anew, so no
 * position carries over between games. Failures after the opening leave through QueueBroken.
 */
#include "game_queue.h"

#include <climits>
#include <vector>

#include "io/files.h"
#include "league/handoff_layout.h"
#include "league/week_names.h"

namespace hurryup {

QueueStep QueueBroken(std::string* error, int n, const std::string& what) {
  if (error) *error = "game " + std::to_string(n) + " of game.in: " + what;
  return QueueStep::kBroken;
}

// font is written on both paths and must not be null. With 17 regular weeks, week 16 gets font 0
// and week 17 font 15.
std::string WeekTitle(int week, int regularWeeks, int playoffCode, int* font) {
  *font = week >= 0 && week < regularWeeks ? kWeekFont : kPlayoffFont;
  const int index = WeekNameIndex(week, regularWeeks, playoffCode);
  return index >= 0 ? WeekNames[index] : "";
}

QueueStep ReadQueuedGame(const char* path, int n, QueuedGame* out, std::string* error) {
  // A file that does not open counts as an empty queue, with error left untouched.
  BFILE file;
  // Read whole at once: the search goes from block to block and back.
  if (!file.xopen(path, hostio::kWholeBufferLimit)) return QueueStep::kEnd;
  std::vector<uint8_t> gdiBytes, ldiBytes;
  std::string why;
  int32_t at = 0, next = INT32_MAX;
  const int found = handoff::ReadBlockPayload(file, handoff::kGdiTag, n, &gdiBytes, &why, &at);
  if (found == 0) return QueueStep::kEnd;
  if (found < 0) return QueueBroken(error, n, why);
  // The next game's block bounds the search for this one's league block.
  int32_t following = 0;
  // Only the position is wanted here. A damaged next block does not fail this game.
  const int more = handoff::ReadBlockPayload(file, handoff::kGdiTag, n + 1, nullptr, &why, &following);
  if (more > 0) next = following;
  bool haveLdi = false;
  // League blocks are counted from the start of the file, so those of earlier games come up first
  // and are passed over.
  for (int k = 1;; ++k) {
    int32_t ldiAt = 0;
    const int r = handoff::ReadBlockPayload(file, handoff::kLdiTag, k, &ldiBytes, &why, &ldiAt);
    if (r < 0) return QueueBroken(error, n, why);
    if (r == 0 || ldiAt > next) break;
    if (ldiAt > at) {
      haveLdi = true;
      break;
    }
  }
  file.close();

  handoff::GdiBlock gdi;
  if (!handoff::ReadGdi(gdiBytes.data(), gdiBytes.size(), &gdi, &why)) return QueueBroken(error, n, why);
  if (!haveLdi) return QueueBroken(error, n, "no league block (LDI:) follows its set-up; it is not a league game");
  handoff::LdiBlock ldi;
  if (!handoff::ReadLdi(ldiBytes.data(), ldiBytes.size(), &ldi, &why)) return QueueBroken(error, n, why);
  // Filled locally, so out stays unchanged when a check fails.
  QueuedGame g;
  g.qtrLength = gdi.qtrLength;
  for (int s = 0; s < 2; ++s) {
    const handoff::GdiSide& side = gdi.side[s];
    if (!handoff::IsSafeLeagueLocation(side.leaguePath.c_str(), side.leagueName.c_str()))
      return QueueBroken(error, n, "the league \"" + side.leagueName + "\" is not a league name in a folder");
    g.leaguePath[s] = side.leaguePath;
    g.leagueName[s] = side.leagueName;
    g.teamId[s] = (uint8_t)side.teamId;
  }
  g.week = ldi.week;
  g.gameNumber = ldi.gameNumber;
  g.leagueGameType = ldi.leagueGameType;
  g.rules.fumbles = ldi.fumbles != 0;
  g.rules.injuries = ldi.injuries != 0;
  g.rules.interceptions = ldi.interceptions != 0;
  g.rules.penalties = ldi.penalties != 0;
  if (out) *out = g;
  return QueueStep::kGame;
}

}  // namespace hurryup
