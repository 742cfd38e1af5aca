// Any bytes as "PRACT.IN": a file is taken only whole, and what is taken
// writes back as a file that is taken again the same.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "chalkboard/practice.h"
#include "fuzz/fuzz_support.h"
#include "platform/paths.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PracticeRecord r;
  std::string why;
  if (!ParsePracticeIn(data, size, &r, &why)) {
    check(!why.empty());
    return 0;
  }
  check(size == (r.haveDefence ? kPracticeLongBytes : kPracticeShortBytes));
  check(platform::isPlainName(r.offenceFile.c_str()));
  check(r.chainShown == 14 + r.afterSnap);
  check(r.labelMode <= 2 && r.viewMode <= 2);
  const std::vector<uint8_t> again = FormatPracticeIn(r);
  check(again.size() == size);
  PracticeRecord back;
  check(ParsePracticeIn(again.data(), again.size(), &back, &why));
  check(FormatPracticeIn(back) == again);
  return 0;
}
