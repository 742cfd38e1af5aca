// pagegif FILE [KIND]: writes a picture of the report pages, by default
// their usual background "tgsport1.gif" (kind "turf"; see PagePicture).
#include <cstdio>
#include <string>

#include "gif.h"

int main(int argc, char** argv) {
  pagegif::Picture picture;
  if (argc < 2 || argc > 3 || !pagegif::PagePicture(argc == 3 ? argv[2] : "turf", &picture)) {
    std::fprintf(stderr, "usage: pagegif FILE.gif [turf|chalk|leather|yards|none]\n");
    return 2;
  }
  const std::string bytes = pagegif::EncodeGif(picture);
  const std::string temp = std::string(argv[1]) + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    std::perror(temp.c_str());
    return 1;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), argv[1]) != 0) {
    std::perror(argv[1]);
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
