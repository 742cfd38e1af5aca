// Module 6 built only for the action game's runs through the chain: it logs
// the last "GDO:" block of game.out to "statistics.log" and returns 3 after
// a half-time block or a statistics view (the game goes on), 7 after a
// final one.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

extern "C" __attribute__((visibility("default"))) int QXMain() {
  std::ifstream in("game.out", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string bytes = s.str();
  int kind = -1, periods = -1, blocks = 0;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t length = ((uint32_t)(uint8_t)bytes[at + 4] | (uint32_t)(uint8_t)bytes[at + 5] << 8 |
                             (uint32_t)(uint8_t)bytes[at + 6] << 16 | (uint32_t)(uint8_t)bytes[at + 7] << 24) &
                            0x7fffffffu;
    if (bytes.compare(at, 4, "GDO:") == 0 && length >= 4 && at + 8 + length <= bytes.size()) {
      ++blocks;
      kind = (uint8_t)bytes[at + 8];
      periods = (uint8_t)bytes[at + 11];
    }
    at += 8 + (size_t)length;
  }
  const bool over = kind == 0 && periods >= 4;
  if (FILE* log = std::fopen("statistics.log", "a")) {
    std::fprintf(log, "blocks=%d kind=%d periods=%d\n", blocks, kind, periods);
    std::fclose(log);
  }
  return over ? 7 : 3;
}
