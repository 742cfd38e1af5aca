/*
 * Reads files whole through one byte reader that the text version reuses, hands writes to the
 * platform layer, and cuts lines into fields.
 */
#include "toolfiles.h"

#include <cstdio>

#include "io/files.h"
#include "platform/paths.h"

namespace toolfiles {

bool ReadWhole(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
  // fread returns 0 at the end of the file and on an error alike, so only ferror tells a complete
  // read from a broken one.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  return platform::writeWholeFile(path.c_str(), bytes.data(), bytes.size());
}

bool ReadWhole(const std::string& path, std::string* out) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, &bytes)) return false;
  out->assign(bytes.begin(), bytes.end());
  return true;
}

std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == separator) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last field has no separator behind it: "a,,b" gives "a", "" and "b".
  out.push_back(cur);
  return out;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace toolfiles
