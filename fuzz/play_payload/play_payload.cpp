// The play, formation and pre-snap readers over any bytes: the first byte
// picks the payload kind, the rest is the payload. A payload that passes the
// check is decoded, encoded and checked again; whole ".PLY" files go through
// the file reader too.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/play_format.h"

namespace {

void Quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string path;
  if (path.empty()) {
    EditorHooks h;
    h.messageOk = Quiet;
    SetEditorHooks(h);
    char name[] = "/tmp/play_payload_fuzz_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return 0;
    close(fd);
    path = name;
  }
  if (size < 1) return 0;
  const PlayPayloadKind kinds[3] = {PlayPayloadKind::kPlay, PlayPayloadKind::kFormation, PlayPayloadKind::kPreSnap};
  const PlayPayloadKind kind = kinds[data[0] % 3];
  const uint8_t* payload = data + 1;
  const size_t n = size - 1;

  if (CheckPlayPayload(payload, n, kind)) {
    Play play;
    DecodePlayPayload(payload, n, kind, play);
    std::vector<uint8_t> again = EncodePlayPayload(play, kind);
    if (!CheckPlayPayload(again.data(), again.size(), kind) && again.size() <= 32767) std::abort();
    play.Flip();
    play.EraseLogic(kNoPlayer);
  }

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  Play file;
  ReadPlayFile(path.c_str(), &file);
  return 0;
}
