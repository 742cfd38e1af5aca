// Checks the default training split and puts it where the program reads it:
// every one of its 64 numbers present and every position group's row adding
// up to exactly 100, else the build fails.
#include <cstdio>
#include <string>
#include <vector>

#include "league/roster.h"
#include "tools/toolfiles/toolfiles.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: trainingdat source output...\n");
    return 2;
  }
  std::string text;
  if (!toolfiles::ReadWhole(argv[1], &text)) {
    std::fprintf(stderr, "trainingdat: cannot read %s\n", argv[1]);
    return 1;
  }
  TrainingSplit split = ParseTrainingSplit(text);
  if (!split.Complete()) {
    std::fprintf(stderr, "trainingdat: %s\n", split.Fault(argv[1]).c_str());
    return 1;
  }
  int bad = 0;
  for (int r = 0; r < kTrainingRows; ++r)
    if (split.RowSum(r) != 100) {
      std::fprintf(stderr, "trainingdat: %s: row %d adds up to %d, not 100\n", argv[1], r, split.RowSum(r));
      ++bad;
    }
  if (bad) return 1;
  std::vector<uint8_t> bytes(text.begin(), text.end());
  for (int i = 2; i < argc; ++i)
    if (!toolfiles::WriteWhole(argv[i], bytes)) {
      std::fprintf(stderr, "trainingdat: cannot write %s\n", argv[i]);
      return 1;
    }
  return 0;
}
