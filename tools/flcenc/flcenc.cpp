// flcenc: an FLC clip from indexed PNG frames.
//
//   flcenc OUT.flc [--speed MS] [--loop] FRAME.png...
//       the frames in order, all of one size; the colours of the first.
//       --loop: the clip is played round again, so it gets the closing ring
//       frame and its last frame must equal its first.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flcenc_core.h"
#include "tools/scrimart/scrimart_core.h"
#include "tools/toolfiles/toolfiles.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: flcenc OUT.flc [--speed MS] [--loop] FRAME.png...\n");
    return 2;
  }
  flcenc::Clip clip;
  const std::string out = argv[1];
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--loop")) {
      clip.loops = true;
    } else if (!std::strcmp(argv[i], "--speed") && i + 1 < argc) {
      clip.speedMs = std::atoi(argv[++i]);
    } else {
      scrimart::Picture p;
      std::string why;
      if (!scrimart::ReadPng(argv[i], &p, &why)) {
        std::fprintf(stderr, "flcenc: %s: %s\n", argv[i], why.c_str());
        return 1;
      }
      if (clip.frames.empty()) {
        clip.width = p.width;
        clip.height = p.height;
        std::memcpy(clip.rgb, p.rgb, sizeof clip.rgb);
      } else if (p.width != clip.width || p.height != clip.height) {
        std::fprintf(stderr, "flcenc: %s: %dx%d, not %dx%d like the first frame\n", argv[i], p.width, p.height,
                     clip.width, clip.height);
        return 1;
      }
      clip.frames.push_back(p.pixels);
    }
  }
  std::string why;
  const std::vector<uint8_t> bytes = flcenc::Encode(clip, &why);
  if (bytes.empty()) {
    std::fprintf(stderr, "flcenc: %s: %s\n", out.c_str(), why.c_str());
    return 1;
  }
  if (!toolfiles::WriteWhole(out, bytes)) {
    std::fprintf(stderr, "flcenc: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
