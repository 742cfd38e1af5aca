// The indexed string files the league side reads (StringTableFile): groups
// of zero-ended strings behind a table of 16-bit words. Word 0 is the end of
// the strings, words 1 to G the first entry of each group (group 0's is G),
// then one word per string, its start. An offset r stands for file byte
// r + 2. The data tools write "msg.dat", "injury.dat" and the message pages
// with it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace stringtable {

inline std::vector<uint8_t> Build(const std::vector<std::vector<std::string>>& groups) {
  size_t g = groups.size(), n = 0;
  for (auto& group : groups) n += group.size();
  if (g == 0) throw std::runtime_error("a string table needs a group");
  std::vector<uint8_t> out;
  auto put = [&](size_t v) {
    out.push_back((uint8_t)(v & 0xFF));
    out.push_back((uint8_t)(v >> 8));
  };
  size_t at = 2 * (g + n);  // the first string, as an offset
  std::vector<size_t> starts;
  for (auto& group : groups)
    for (auto& s : group) {
      starts.push_back(at);
      at += s.size() + 1;
    }
  if (at > 0xFFFF) throw std::runtime_error("the string table is larger than its 16-bit offsets reach");
  put(at);
  size_t first = g;
  for (auto& group : groups) {
    put(first);
    first += group.size();
  }
  for (size_t s : starts) put(s);
  for (auto& group : groups)
    for (auto& s : group) {
      out.insert(out.end(), s.begin(), s.end());
      out.push_back(0);
    }
  return out;
}

}  // namespace stringtable
