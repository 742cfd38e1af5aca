// Fuzz target: a requester file as the loader reads it (name lists,
// requester records, gadget records of every class, bitmap records).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "vosk/host/host.h"
#include "ui/reqfile.h"
#include "ui/requester.h"

// Loads the file twice: first whole, to collect the ids it really holds, then by single id through
// a newly opened CReqFile. The scratch folder is made once per process, and szRunDir points into
// it with a trailing slash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/reqfuzzXXXXXX";
    if (!mkdtemp(tmpl)) return 0;
    dir = tmpl;
    std::string voz = dir + "/VOZ";
    mkdir(voz.c_str(), 0700);
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir.c_str());
  }
  std::string path = dir + "/f.req";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, size, 1, f);
  std::fclose(f);
  std::vector<int> numbers;
  {
    CReqFile file;
    if (!file.xopen(path.c_str())) return 0;
    char saved[256] = {0};
    CRequester* first = file.load_requester(-1, nullptr, saved);
    if (first) {
      CRequester* r = first;
      do {
        numbers.push_back(r->getId());
        r = r->getNext();
      } while (r != first && numbers.size() < 64);
      while (first->getNext() != first) delete first->getNext();
      delete first;
    }
  }
  CReqFile file;
  if (!file.xopen(path.c_str())) return 0;
  for (size_t i = 0; i < numbers.size() && i < 4; ++i) {
    // Ids 0 and -1 are replaced by 1, so this path never passes the -1 used for the load above.
    CRequester* r = file.Load(numbers[i] == 0 || numbers[i] == -1 ? 1 : numbers[i], "OVR");
    delete r;
  }
  CRequester::init();
  // The tag lists are global and would otherwise carry over into the next input.
  delete_tag_list(&requester_tags);
  delete_tag_list(&gadget_tags);
  return 0;
}
