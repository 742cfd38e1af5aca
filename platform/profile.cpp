// Settings files: sections and keys matched without case, defaults, the
// file made on the first write, every other line kept as it was.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "paths.h"
#include "win.h"

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// A file that can't be opened gives no lines, so reads fall back to the default and a write starts
// from an empty file.
std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // The files use CRLF. The CR is dropped here because writeLines adds its own, and keeping it
    // would double it on each rewrite.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Text after the closing bracket is ignored: "[ Main ] x" names the section "Main".
bool isSection(const std::string& line, std::string* name) {
  std::string t = trim(line);
  if (t.size() < 2 || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = trim(t.substr(1, close - 1));
  return true;
}

// Only the first '=' splits the line, so "a = b=c" gives key "a" and value "b=c". A ';' starts a
// comment only at the front of a line.
bool isKey(const std::string& line, std::string* key, std::string* value) {
  std::string t = trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = trim(t.substr(0, eq));
  *value = trim(t.substr(eq + 1));
  return true;
}

// Copies text into the caller's buffer the way the system does: at most
// size - 1 characters and a terminator; the count excludes the terminator.
DWORD put(LPSTR buf, DWORD size, const std::string& text) {
  if (!buf || size == 0) return 0;
  DWORD n = (DWORD)std::min<size_t>(text.size(), size - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = 0;
  return n;
}

// A list of names, each ended by a zero, the list by a second one.
DWORD putList(LPSTR buf, DWORD size, const std::vector<std::string>& names) {
  if (!buf || size < 2) {
    if (buf && size) buf[0] = 0;
    return 0;
  }
  DWORD pos = 0;
  for (auto& n : names) {
    // A name goes in only if its own zero and the list's final one fit. With size 10, "abc" takes
    // 4 bytes, then "defgh" needs 4 + 5 + 2 = 11, so the list ends there and 8 is returned.
    if (pos + n.size() + 2 > size) {
      buf[size - 2] = buf[size - 1] = 0;
      return size - 2;
    }
    std::memcpy(buf + pos, n.c_str(), n.size() + 1);
    pos += (DWORD)n.size() + 1;
  }
  buf[pos] = 0;
  return pos;
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (auto& l : lines) text += l + "\r\n";
  return platform::writeWholeFile(path.c_str(), text.data(), text.size());
}

}  // namespace

// A null section lists the section names, a null key the keys of the section. Sections of the same
// name are read as one, and the first matching key wins.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, DWORD size, LPCSTR file) {
  std::vector<std::string> lines = readLines(platform::hostPath(file));
  std::string cur, k, v;
  bool in = false;
  std::vector<std::string> names;
  for (auto& line : lines) {
    std::string s;
    if (isSection(line, &s)) {
      cur = s;
      in = section && strcasecmp(s.c_str(), section) == 0;
      if (!section) names.push_back(s);
      continue;
    }
    if (!in || !isKey(line, &k, &v)) continue;
    if (!key) {
      names.push_back(k);
      continue;
    }
    if (strcasecmp(k.c_str(), key) == 0) {
      // One matching pair of quotes is taken off; the size test leaves a lone quote alone.
      if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
      return put(buf, size, v);
    }
  }
  if (!section || !key) return putList(buf, size, names);
  std::string d = def ? def : "";
  // The default loses its trailing spaces, but not its leading ones.
  size_t end = d.find_last_not_of(' ');
  d = end == std::string::npos ? std::string() : d.substr(0, end + 1);
  return put(buf, size, d);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int def, LPCSTR file) {
  char buf[64];
  // The marker tells a missing key, which gives def, from an empty value, which gives 0.
  const char* marker = "\x01missing";
  GetPrivateProfileStringA(section, key, marker, buf, sizeof buf, file);
  if (std::strcmp(buf, marker) == 0) return (UINT)def;
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  if (*p == '-') {
    neg = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p - '0');
    // Stopping here keeps v from overflowing on a long run of digits.
    if (v > 0xFFFFFFFFLL) break;
    ++p;
  }
  // A negative number wraps: "-5" returns 4294967291, which is -5 again as an int.
  return (UINT)(neg ? -v : v);
}

// A null key removes the section, a null value removes the key. Removing what isn't there succeeds
// without writing the file.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section || !file) return FALSE;
  std::string path = platform::hostPath(file);
  std::vector<std::string> lines = readLines(path);
  std::string s, k, v;
  int secStart = -1, secEnd = -1;
  for (int i = 0; i < (int)lines.size(); ++i) {
    if (isSection(lines[i], &s)) {
      // secEnd is the index of the next header, one past the section. This test comes before the
      // one for secStart, or a header would end its own section.
      if (secStart >= 0 && secEnd < 0) secEnd = i;
      if (secStart < 0 && strcasecmp(s.c_str(), section) == 0) secStart = i;
    }
  }
  if (secStart >= 0 && secEnd < 0) secEnd = (int)lines.size();

  if (!key) {  // remove the whole section
    if (secStart < 0) return TRUE;
    lines.erase(lines.begin() + secStart, lines.begin() + secEnd);
    return writeLines(path, lines) ? TRUE : FALSE;
  }
  if (secStart < 0) {
    if (!value) return TRUE;
    if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
    lines.push_back(std::string("[") + section + "]");
    lines.push_back(std::string(key) + "=" + value);
    return writeLines(path, lines) ? TRUE : FALSE;
  }
  // Starting at the header puts the first key of an empty section right below it. Otherwise a new
  // key follows the last one, ahead of trailing blank lines.
  int lastKey = secStart;
  for (int i = secStart + 1; i < secEnd; ++i) {
    if (!isKey(lines[i], &k, &v)) continue;
    lastKey = i;
    // A changed key keeps the spelling it has in the file.
    if (strcasecmp(k.c_str(), key) == 0) {
      if (value)
        lines[i] = k + "=" + value;
      else
        lines.erase(lines.begin() + i);
      return writeLines(path, lines) ? TRUE : FALSE;
    }
  }
  if (!value) return TRUE;
  lines.insert(lines.begin() + lastKey + 1, std::string(key) + "=" + value);
  return writeLines(path, lines) ? TRUE : FALSE;
}
