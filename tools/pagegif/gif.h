// A small GIF writer (one image, a global colour table, LZW-compressed)
// and the reader that checks it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pagegif {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;   // one colour index per pixel, rows top down
  std::vector<uint32_t> colours;  // 0xRRGGBB, at most 256
};

// The GIF bytes of the picture.
std::string EncodeGif(const Picture& picture);
// False for bytes that are not a whole one-image GIF of this kind.
bool DecodeGif(const std::string& bytes, Picture* out);

// The page background: a calm tile that repeats without a seam.
Picture PageBackground();

// The pictures a user may choose among for the pages, by kind: "turf" (the
// default above), "chalk" (a dark board with faint plays), "leather"
// (a pebbled ball hide), "yards" (a field's yard lines) and "none" (a small
// plain tile, the picture whose name means no picture). Every one repeats
// without a seam. False for another kind.
bool PagePicture(const std::string& kind, Picture* out);

}  // namespace pagegif
