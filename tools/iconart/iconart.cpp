// iconart OUTDIR SIZE...: writes OUTDIR/SIZExSIZE/apps/ridgeback.png for
// each size, the icon theme's layout.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/iconart/iconart_core.h"

// Returns 2 for a wrong call or size and 1 when a file cannot be written. Sizes are handled in
// order, so icons finished before a failure stay in place.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: iconart OUTDIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    // Text that is not a number comes out of atoi as 0 and is refused here too.
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "iconart: bad size %s\n", argv[i]);
      return 2;
    }
    const std::string dir = std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The temporary file sits in the same folder, so the rename replaces the icon in one step and
    // a reader never meets a half-written one.
    const std::string path = dir + "/ridgeback.png", temp = path + ".tmp";
    std::vector<uint8_t> pixels = iconart::DrawFootball(size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)size;
    image.height = (png_uint_32)size;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are packed without gaps, as DrawFootball
    // returns them.
    if (!png_image_write_to_file(&image, temp.c_str(), 0, pixels.data(), 0, nullptr)) {
      std::fprintf(stderr, "iconart: cannot write %s\n", temp.c_str());
      return 1;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
      std::fprintf(stderr, "iconart: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
      return 1;
    }
  }
  return 0;
}
