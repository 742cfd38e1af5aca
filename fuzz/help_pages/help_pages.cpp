// Any bytes as a message pages' link file, and as a page's text: every look-up
// is refused or names a group and index read from inside the file, and the
// layout of any text ends with a height of its lines.
#include <cstdint>
#include <cstring>
#include <string>

#include "frontframe/help.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  for (int t = -1; t < 6; ++t)
    for (int id : {0, 1, 2, 3, 10, 15, 255, 65535}) {
      HelpLink l{-7, -7};
      if (FindHelpPage(data, size, t, id, &l)) {
        check(l.index >= 0 && l.index < 255);
        check(size >= 3);
      } else {
        check(l.group == -7 && l.index == -7);
      }
    }
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  HelpLayout how;
  how.lineHeight = 16;
  how.width = [](const char* s) { return 7 * (int)std::strlen(s); };
  size_t drawn = 0;
  how.draw = [&](int, int, const char* s) { drawn += std::strlen(s); };
  int width = HelpBlockWidth(text.c_str());
  int h = LayoutHelpText(text.c_str(), 0, 0, width, how);
  check(h >= 0);
  check(drawn <= text.size());
  return 0;
}
