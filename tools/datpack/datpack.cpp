// datpack: the action game's archives ("File.dat", the announcer's banks).
//
//   datpack OUT FILE...           packs the files under their own names
//   datpack --list ARCHIVE [NAME...]
//                                 prints the key positions and the members;
//                                 members are named from the files beside
//                                 the archive and the names given
//
// Names have at most 12 characters and are never working files; the four
// key positions are chosen so that every member has a key of its own, and
// the packing fails naming the clashing names when none serves.
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "datpack_core.h"
#include "scrimmage/base/frame/archive.h"
#include "tools/toolfiles/toolfiles.h"

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "datpack: %s\n", why.c_str());
  return 1;
}

std::string baseName(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string folderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

int pack(const std::string& out, const std::vector<std::string>& files) {
  std::vector<datpack::Member> members;
  for (const std::string& f : files) {
    datpack::Member m;
    m.name = baseName(f);
    if (!toolfiles::ReadWhole(f, &m.data)) return fail("cannot read " + f);
    members.push_back(std::move(m));
  }
  std::string why = datpack::CheckNames(members);
  if (!why.empty()) return fail(why);
  int8_t positions[4];
  std::vector<std::string> clashing;
  if (!datpack::ChoosePositions(members, positions, &clashing)) {
    std::string names;
    for (const std::string& n : clashing) names += " " + n;
    return fail("no key positions give every member a key of its own; these clash:" + names);
  }
  std::vector<uint8_t> bytes = datpack::BuildArchive(members, positions);
  if (!toolfiles::WriteWhole(out, bytes)) return fail("cannot write " + out);
  return 0;
}

int list(const std::string& archive, const std::vector<std::string>& extra) {
  std::vector<uint8_t> bytes;
  if (!toolfiles::ReadWhole(archive, &bytes)) return fail("cannot read " + archive);
  int8_t positions[4];
  std::vector<DatArchive::Entry> entries;
  if (!DatArchive::ParseIndex(bytes.data(), bytes.size(), (int64_t)bytes.size(), positions, &entries))
    return fail(archive + " is not an archive (its header or index is damaged)");
  std::vector<std::string> candidates = extra;
  if (DIR* d = ::opendir(folderOf(archive).c_str())) {
    while (dirent* e = ::readdir(d)) candidates.push_back(e->d_name);
    ::closedir(d);
  }
  std::map<uint32_t, std::string> names;
  for (const std::string& c : candidates) {
    uint32_t key = NameKey(positions, c.c_str());
    if (key && !names.count(key)) names[key] = c;
  }
  const int n = (int)entries.size() - 1;
  std::printf("%s: %d members, key positions %d %d %d %d\n", archive.c_str(), n, positions[0], positions[1],
              positions[2], positions[3]);
  for (int i = 0; i < n; ++i) {
    auto it = names.find(entries[(size_t)i].key);
    std::printf("  key %08X  offset %8d  size %8d  %s\n", entries[(size_t)i].key, entries[(size_t)i].offset,
                entries[(size_t)i + 1].offset - entries[(size_t)i].offset,
                it == names.end() ? "(name not known)" : it->second.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--list") == 0)
    return list(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  if (argc < 2 || argv[1][0] == '-')
    return fail("usage: datpack OUT FILE... | datpack --list ARCHIVE [NAME...]");
  return pack(argv[1], std::vector<std::string>(argv + 2, argv + argc));
}
