// Any bytes as a string table ("msg.dat", "injury.dat"): every entry asked
// for is either refused or a terminated string within the file's size.
#include <cstring>

#include "league/fatal.h"
#include "league/fuzz_support.h"

using leaguefuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  setUseIOBuffFlag(0);
  std::string path = leaguefuzz::scratch(".dat");
  if (!leaguefuzz::writeInput(path, data, size)) return 0;
  FILE* f = my_fopen(path.c_str(), "rb");
  if (!f) return 0;
  for (int16_t group = -1; group < 3; ++group) {
    for (int16_t index = -1; index < 40; ++index) {
      char* s = StringTableFile(f, group, index);
      if (s) {
        check(std::strlen(s) <= size);
        delete[] s;
      }
    }
  }
  my_fclose(f);
  return 0;
}
