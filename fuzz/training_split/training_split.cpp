// Any bytes as "training.dat": the reading ends inside the text, never
// counts past 64 numbers, and a complete split is one the fault text calls
// complete.
#include <string>

#include "league/fuzz_support.h"
#include "league/roster.h"

using leaguefuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  TrainingSplit s = ParseTrainingSplit(std::string(reinterpret_cast<const char*>(data), size));
  check(s.found);
  check(s.count >= 0 && s.count <= kTrainingNumbers);
  check(s.Complete() == s.Fault("training.dat").empty());
  for (int r = 0; r < kTrainingRows; ++r) check(s.RowSum(r) >= -128 * 8 && s.RowSum(r) <= 127 * 8);
  return 0;
}
