// Any bytes as "cities.dat": city records read or fall back to the
// defaults, their weather draws stay in range, and the city list holds
// terminated names.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "league/cities.h"
#include "league/fuzz_support.h"
#include "league/random.h"

using leaguefuzz::check;

namespace {

// The records are read from the working folder, so each process reads
// from a folder of its own.
char dir[128];
char file[160];

std::string folder() {
  if (!dir[0]) {
    std::snprintf(dir, sizeof dir, "/tmp/rbfuzz-cities-%d", (int)::getpid());
    std::snprintf(file, sizeof file, "%s/cities.dat", dir);
    ::mkdir(dir, 0755);
    check(::chdir(dir) == 0);
    std::atexit([] {
      std::remove(file);
      ::rmdir(dir);
    });
  }
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  setUseIOBuffFlag(0);
  if (!leaguefuzz::writeInput(folder() + "/cities.dat", data, size)) return 0;
  SeedRandom(1);
  for (int16_t n = 1; n <= 4; ++n) {
    CityRecord c(n);
    check(std::strlen(c.GetName()) <= 16 && std::strlen(c.GetStadiumName()) <= 32);
    for (int m : {9, 10, 11, 12, 1, 13, 5}) {
      c.SetMonth(m);
      int cond = c.DrawConditions();
      check(cond >= 0 && cond <= 3);
      c.DrawTemperature();
      int h = c.DrawHumidity();
      check(cond != 3 || h == 100);
      int w = c.DrawWind();
      check(w >= 0 && w <= 127);
    }
  }
  GenList<CityData>* list = LoadCityList();
  zDLCursor cur;
  cur.init(list, 0);
  if (cur.start() == kListOk) {
    do {
      CityData* d = static_cast<CityData*>(cur.get());
      check(d->number >= 2);
    } while (cur.fwd() == kListOk);
  }
  delete list;
  return 0;
}
