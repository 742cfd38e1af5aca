// isamrepair: builds statistics databases again from their data files, as
// the league does on its own with a pair that a crash left open. Every live
// record is kept; the index is made anew and checked.
//
//   isamrepair <pair>...
//
// <pair> is the database's name without extension: the league's folder and
// base name ("leagues/MYLEAGUE" for MYLEAGUE.dat and MYLEAGUE.idx). The
// pair must not be in use. Exit status 0 when every pair was rebuilt.
#include <cstdio>
#include <cstring>

#include "isam/isam.h"
#include "league/statistics_pair.h"

namespace {

const char* reason(int code) {
  switch (code) {
    case kIsamCannotOpen: return "there is no data file of that name, or it cannot be opened";
    case kIsamBadHeader:
    case kIsamNotThisEngine: return "the data file is not a statistics data file";
    case kIsamNotClosed: return "its journal belongs to a program that is still running, or to other files";
    case kIsamFileNumberInUse: return "the files are in use";
    case kIsamCannotCreateIndex:
    case kIsamCannotCreateData: return "the new files cannot be written";
    case kIsamReadFailed:
    case kIsamWriteFailed: return "the files cannot be read or written";
    default: return "the rebuilt index did not pass its check";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: %s <pair>...\n  <pair>: a statistics database's folder and base name, "
                         "without \".dat\" or \".idx\"\n", argv[0]);
    return 2;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    if (StartStatisticsEngine() != 0) {
      std::fprintf(stderr, "isamrepair: the keyed record engine cannot be set up\n");
      return 1;
    }
    StatisticsPair pair(argv[i]);
    int32_t kept = 0, dropped = 0;
    int16_t e = REPAIRIFIL(&pair.def, &kept, &dropped);
    if (e == 0) {
      std::printf("%s: rebuilt, %ld records kept", argv[i], (long)kept);
      if (dropped) std::printf(", %ld left out (their key was another record's)", (long)dropped);
      std::printf("\n");
    } else {
      std::fprintf(stderr, "%s: not rebuilt (error %d): %s\n", argv[i], e, reason(e));
      ++failed;
    }
    CLISAM();
  }
  return failed ? 1 : 0;
}
