// camcfg: the camera defaults.
//
//   camcfg SOURCE.json OUT.CFG
//       compiles the readable camera defaults into the settings block.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/camcfg/camcfg_core.h"
#include "tools/toolfiles/toolfiles.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: camcfg SOURCE.json OUT.CFG\n");
    return 2;
  }
  std::string text;
  if (!toolfiles::ReadWhole(argv[1], &text)) {
    std::fprintf(stderr, "camcfg: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  if (!camcfg::Compile(text, &bytes, &why)) {
    std::fprintf(stderr, "camcfg: %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  if (!toolfiles::WriteWhole(argv[2], bytes)) {
    std::fprintf(stderr, "camcfg: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
