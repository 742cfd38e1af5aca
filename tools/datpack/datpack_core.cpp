/*
 * Checks member names, searches for four key positions that give each name a distinct key other
 * than 0, and lays the members out as an archive sorted by key. CheckNames comes first, then
 * ChoosePositions, whose result BuildArchive takes as given: it does not look for equal or zero
 * keys itself.
 */
#include "datpack_core.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <set>

#include "scrimmage/base/frame/archive.h"
#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/files.h"

namespace datpack {

std::string CheckNames(const std::vector<Member>& members) {
  if (members.size() > (size_t)kArchiveMaxMembers)
    return "more than " + std::to_string(kArchiveMaxMembers) + " members";
  std::set<std::string> seen;
  for (const Member& m : members) {
    if (m.name.empty()) return "a member without a name";
    if (m.name.size() > (size_t)kArchiveNameMax)
      return "\"" + m.name + "\" is longer than " + std::to_string(kArchiveNameMax) + " characters";
    if (IsWorkingFileName(m.name.c_str())) return "\"" + m.name + "\" is a working file, never taken from an archive";
    std::string folded;
    // Clearing bit 0x20 makes small and capital letters equal, so "a.dat" and "A.DAT" count as the
    // same name.
    for (char c : m.name) folded += (char)(c & 0x5F);
    if (!seen.insert(folded).second) return "\"" + m.name + "\" is there twice";
  }
  return std::string();
}

namespace {

// The names whose keys clash (or are 0) under the positions.
std::vector<std::string> clashes(const std::vector<Member>& members, const int8_t p[4]) {
  std::map<uint32_t, std::vector<std::string>> byKey;
  for (const Member& m : members) byKey[NameKey(p, m.name.c_str())].push_back(m.name);
  std::vector<std::string> out;
  for (auto& [key, names] : byKey)
    if (key == 0 || names.size() > 1) out.insert(out.end(), names.begin(), names.end());
  return out;
}

}  // namespace

// Tries the 13 x 13 x 13 x 13 = 28561 sets in a fixed order and takes the first that serves, so
// the same names give the same positions. On failure positions is left alone and clashing, unless
// null, gets the names from the set with the fewest clashes.
bool ChoosePositions(const std::vector<Member>& members, int8_t positions[4], std::vector<std::string>* clashing) {
  size_t fewest = SIZE_MAX;
  std::vector<std::string> best;
  std::vector<uint32_t> keys(members.size());
  for (int a = 0; a < 13; ++a)
    for (int b = 0; b < 13; ++b)
      for (int c = 0; c < 13; ++c)
        for (int d = 0; d < 13; ++d) {
          const int8_t p[4] = {(int8_t)a, (int8_t)b, (int8_t)c, (int8_t)d};
          for (size_t i = 0; i < members.size(); ++i) keys[i] = NameKey(p, members[i].name.c_str());
          std::vector<uint32_t> sorted = keys;
          std::sort(sorted.begin(), sorted.end());
          // After sorting, a zero key can only be in front and equal keys are neighbours.
          bool ok = sorted.empty() || sorted.front() != 0;
          for (size_t i = 1; ok && i < sorted.size(); ++i) ok = sorted[i] != sorted[i - 1];
          if (ok) {
            std::copy(p, p + 4, positions);
            return true;
          }
          std::vector<std::string> names = clashes(members, p);
          if (names.size() < fewest) {
            fewest = names.size();
            best = names;
          }
        }
  if (clashing) *clashing = best;
  return false;
}

std::vector<uint8_t> BuildArchive(const std::vector<Member>& members, const int8_t positions[4]) {
  std::vector<std::pair<uint32_t, const Member*>> order;
  for (const Member& m : members) order.push_back({NameKey(positions, m.name.c_str()), &m});
  std::sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::vector<uint8_t> out;
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)positions[i]);
  out.push_back((uint8_t)order.size());
  out.push_back((uint8_t)(order.size() >> 8));
  // The data follows the 6-byte header and 8 bytes per entry, closing entry included: two members
  // of 10 and 5 bytes start at 30 and 40.
  uint32_t offset = (uint32_t)(6 + 8 * (order.size() + 1));
  for (auto& [key, m] : order) {
    PutLe32(out, key);
    PutLe32(out, offset);
    offset += (uint32_t)m->data.size();
  }
  // The closing entry marks where the last member ends, since a member's size is the next offset
  // less its own.
  PutLe32(out, 0);
  PutLe32(out, offset);
  for (auto& [key, m] : order) out.insert(out.end(), m->data.begin(), m->data.end());
  return out;
}

}  // namespace datpack
