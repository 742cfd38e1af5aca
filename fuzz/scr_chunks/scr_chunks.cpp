// Any bytes as a chunk file for BFILE2, on disk and as an archive member:
// every block found lies inside the file, and a failed search leaves the
// search state as it was, with the file at the block found last.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scrimmage/base/frame/archive.h"
#include "scrimmage/base/frame/chunks.h"
#include "tools/datpack/datpack_core.h"

using fuzz::check;

namespace {

const char* const kPaths[] = {"GDI:", "LDI:", "STD:", "STD:GDI:", "AAA:BBB:", "AAA:BBB:CCC:", "R03:", "GDI",
                              "AAA:BBB:CCC:DDD:EEE:FFF:", "AAA:BBB:CCC:DDD:EEE:FFF:GGG:", "PAL:VGA:"};

std::string stateOf(const BlockState& s) {
  std::string out((const char*)s.ends, sizeof s.ends);
  out.append(s.path, strnlen(s.path, sizeof s.path));
  return out + "|" + std::to_string(s.depth) + "|" + std::to_string(s.occurrence) + "|" +
         std::to_string(s.position) + "|" + std::to_string(s.length);
}

void search(BFILE2& f, int32_t size) {
  for (int round = 0; round < 3; ++round)
    for (const char* p : kPaths)
      for (int n : {1, 0, 2, -1, 0, 5}) {
        std::string before = stateOf(f.state());
        int32_t r = f.bfind(p, n);
        if (r < 0) {
          // As it was, the file back at the block found last.
          check(stateOf(f.state()) == before);
          check(f.tell() == f.state().position);
          continue;
        }
        check(r <= size && f.bsize() >= 0 && f.bsize() <= size - r && f.tell() == r);
        std::vector<uint8_t> buf((size_t)f.bsize() + 1);
        check(f.hugeread(buf.data(), f.bsize()) == f.bsize());
      }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const bool here = ::chdir(fuzz::scratchFolder("chunks").c_str()) == 0;
  check(here);
  check(fuzz::writeInput("chunks.blk", data, size));
  ReleaseSharedArchive();
  std::remove("File.dat");
  BFILE2 disk;
  check(disk.open("chunks.blk") == 1);
  check(!disk.inArchive());
  search(disk, (int32_t)size);
  disk.close();
  // The same bytes as a member of File.dat, behind another member.
  std::vector<datpack::Member> members = {{"first.bin", std::vector<uint8_t>(37, 'x')},
                                          {"chunks.blk", std::vector<uint8_t>(data, data + size)}};
  int8_t positions[4];
  check(datpack::ChoosePositions(members, positions, nullptr));
  std::vector<uint8_t> archive = datpack::BuildArchive(members, positions);
  check(fuzz::writeInput("File.dat", archive.data(), archive.size()));
  ReleaseSharedArchive();
  BFILE2 member;
  check(member.open("chunks.blk") == 1);
  check(member.inArchive());
  search(member, (int32_t)size);
  return 0;
}
