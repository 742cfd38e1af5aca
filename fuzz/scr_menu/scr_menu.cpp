// Any bytes as a menu file: the first byte gives the caller's item count
// (0-63), the rest is the file. A menu that reads has one region per item,
// and every item's data lies inside what the menu holds: a text ended
// within its string area, a member list of the menu's own items.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "scrimmage/game/frame/menu.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const int n = data[0] & 63;
  MenuFile menu;
  std::string why;
  if (!ParseMenuFile(data + 1, size - 1, n, &menu, &why)) {
    check(!why.empty());
    return 0;
  }
  check(n <= kMaxMenuItems && menu.layout && menu.layout->count() == n);
  const char* begin = menu.strings.data();
  const char* end = begin + menu.strings.size();
  size_t lists = 0;
  for (const BoxRegion& r : menu.layout->regions) {
    if (!r.data) continue;
    const char* p = static_cast<const char*>(r.data);
    if (p >= begin && p < end) {
      check(std::memchr(p, 0, (size_t)(end - p)) != nullptr);
      continue;
    }
    bool found = false;
    for (const auto& list : menu.members)
      if (r.data == list.data()) {
        found = true;
        check(!list.empty() && list.back() == -1);
        for (size_t k = 0; k + 1 < list.size(); ++k) check(list[k] >= 0 && list[k] < n);
      }
    check(found);
    ++lists;
  }
  check(lists == menu.members.size());
  return 0;
}
