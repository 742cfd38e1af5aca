// The chunk reader over any bytes: searches, repeated searches, reads of
// whole and partial payloads and line reads must stay inside the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plays/tagfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string path;
  if (path.empty()) {
    char name[] = "/tmp/tagfile_fuzz_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return 0;
    close(fd);
    path = name;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  TagReader r(path.c_str());
  if (!r.IsOpen()) return 0;
  const char* tags[] = {"P95:", "FRM:", "PSL:", "T03:"};
  std::vector<uint8_t> buf(32768);
  for (const char* t : tags) {
    int found = r.FindChunk(t);
    for (int n = 0; found && n < 64; ++n) {
      uint32_t len = r.ChunkLength();
      r.Read(buf.data(), (int32_t)(len > 32767 ? 32767 : len));
      found = r.FindNextChunk(t);
    }
  }
  r.Seek(0);
  char line[65];
  for (int i = 0; i < 64 && r.ReadUntil(line, 64, '\n') >= 0; ++i) {
  }
  r.Seek(0);
  r.SkipPast(3, '\n');
  r.Skip(-5);
  r.Seek(0xFFFFFF);
  r.Read(buf.data(), 16);
  return 0;
}
