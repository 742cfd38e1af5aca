// Module 3 for the statistics module's end-to-end run, built only for the
// tests, until the action game plays its games: it reads the first game of
// game.in and, on its first entry, leaves a half-time result in game.out;
// entered again (game.in2 is then there), a finished game's result. Each
// time it keeps a copy of what it wrote ("handoff-1.out", "handoff-2.out")
// and of the game.in2 it found ("seen.in2"), logs the entry and returns 6.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/blockfile.h"
#include "league/handoff_layout.h"

namespace {

int readCount() {
  std::ifstream in("halves.count");
  int n = 0;
  in >> n;
  return n;
}

std::string slurp(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void putBlock(std::string& to, const char* tag, const std::vector<uint8_t>& payload) {
  to.append(tag, 4);
  const uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) to.push_back((char)(n >> (8 * i)));
  to.append(payload.begin(), payload.end());
}

// The score of a half and a few team figures, from the two team ids.
handoff::GdoBlock result(const handoff::GdiBlock& gdi, bool final) {
  const int home = (uint8_t)gdi.side[0].teamId, road = (uint8_t)gdi.side[1].teamId;
  handoff::GdoBlock b;
  b.gameOver = 0;
  b.periods = final ? 4 : 2;
  const uint8_t homePoints[4] = {7, (uint8_t)(home % 4 == 0 ? 0 : 3), 7, (uint8_t)(home % 3 == 0 ? 3 : 0)};
  const uint8_t roadPoints[4] = {0, 10, (uint8_t)(road % 2 ? 7 : 0), 3};
  for (int p = 0; p < (final ? 4 : 2); ++p) {
    b.points[0][p] = homePoints[p];
    b.points[1][p] = roadPoints[p];
  }
  b.firstTotal = (uint8_t)handoff::GdoTotalPoints(b, 0);
  b.secondTotal = (uint8_t)handoff::GdoTotalPoints(b, 1);
  for (int s = 0; s < 2; ++s) {
    b.team[s].words[0] = (uint16_t)(final ? 8 + s : 4 + s);  // first downs rushing
    b.team[s].words[1] = (uint16_t)(final ? 6 : 3);          // passing
    handoff::GdoLine rush;
    rush.kind = 0;
    rush.values[0] = (int16_t)(final ? 24 : 12);
    rush.values[1] = (int16_t)(final ? 98 + 10 * s : 47 + 5 * s);
    rush.values[2] = 15;
    rush.values[3] = 1;
    b.team[s].lines.push_back(rush);
  }
  b.injuryLists.push_back({});
  return b;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int QXMain() {
  const int entry = readCount() + 1;
  std::ofstream("halves.count", std::ios::trunc) << entry;
  std::ofstream log("halves.log", std::ios::app);
  ReadBFile file;
  std::vector<uint8_t> payload;
  std::string error;
  handoff::GdiBlock gdi;
  bool ok = file.Open("game.in") && handoff::ReadBlockPayload(file, handoff::kGdiTag, 1, &payload, &error) == 1 &&
            handoff::ReadGdi(payload.data(), payload.size(), &gdi, &error);
  file.Close();
  if (!ok) {
    log << "entry " << entry << " no game: " << error << "\n";
    return 1;
  }
  const bool secondHalf = std::ifstream("game.in2").good();
  if (secondHalf) std::ofstream("seen.in2", std::ios::binary) << slurp("game.in2");
  std::string bytes;
  putBlock(bytes, handoff::kGdoTag, handoff::WriteGdo(result(gdi, secondHalf)));
  std::ofstream("game.out", std::ios::binary | std::ios::trunc) << bytes;
  std::ofstream("handoff-" + std::to_string(entry) + ".out", std::ios::binary) << bytes;
  log << "entry " << entry << (secondHalf ? " second half" : " first half") << " quarter " << gdi.qtrLength
      << " sim " << (int)gdi.gameSim << " devices " << (int)gdi.side[0].inputDevice << " "
      << (int)gdi.side[1].inputDevice << "\n";
  return 6;
}
