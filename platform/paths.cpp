#include "paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>

#include "win.h"

namespace platform {

namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name (as the program reads it) equals name
// without case, if any.
bool findNoCase(const std::string& dir, const std::string& name, std::string* found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0 || ::strcasecmp(ProgramName(e->d_name).c_str(), name.c_str()) == 0) {
      *found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

}  // namespace

std::string ProgramName(const std::string& host) {
  std::string out;
  out.reserve(host.size());
  for (size_t i = 0; i < host.size();) {
    const unsigned char c = (unsigned char)host[i];
    if (c < 0x80) {
      out += (char)c;
      ++i;
      continue;
    }
    // One UTF-8 sequence, shortest form only.
    const int extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
    if (extra < 0 || i + (size_t)extra >= host.size()) return host;
    uint32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const unsigned char n = (unsigned char)host[i + (size_t)k];
      if ((n & 0xC0) != 0x80) return host;
      code = code << 6 | (n & 0x3F);
    }
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return host;
    out += code <= 0xFF ? (char)code : kNameStandIn;
    i += (size_t)extra + 1;
  }
  return out;
}

std::string HostName(const std::string& program) {
  std::string out;
  out.reserve(program.size());
  for (char ch : program) {
    const unsigned char c = (unsigned char)ch;
    if (c < 0x80) {
      out += ch;
    } else {
      out += (char)(0xC0 | c >> 6);
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string hostPath(const char* path) {
  if (!path) return std::string();
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';

  std::string root;  // what the drive or leading "/" stands for
  size_t pos = 0;
  if (p.size() >= 2 && std::isalpha((unsigned char)p[0]) && p[1] == ':') {
    char drive = (char)std::toupper((unsigned char)p[0]);
    pos = 2;
    if (drive == 'C') {
      root = "/";
    } else if (drive == dataDriveLetter()) {
      root = dataFolder();
      if (root.empty() || root.back() != '/') root += '/';
      // The product folder on the disc is the data folder itself.
      size_t q = pos;
      while (q < p.size() && p[q] == '/') ++q;
      size_t end = p.find('/', q);
      std::string first = p.substr(q, end == std::string::npos ? std::string::npos : end - q);
      if (::strcasecmp(first.c_str(), "ridgeback98") == 0) pos = end == std::string::npos ? p.size() : end;
    } else {
      return "/nonexistent-drive-" + std::string(1, drive) + "/" + p.substr(2);
    }
    while (pos < p.size() && p[pos] == '/') ++pos;
  } else if (!p.empty() && p[0] == '/') {
    root = "/";
    while (pos < p.size() && p[pos] == '/') ++pos;
  }

  // Most paths name a file as it is spelt on disk: one look settles them,
  // and only the rest are matched component by component without case.
  const size_t start = pos;
  auto build = [&](bool resolving) {
    const bool converting = resolving;  // names past the last found one go in UTF-8
    std::string out = root;
    size_t at = start;
    while (at <= p.size()) {
      size_t end = p.find('/', at);
      if (end == std::string::npos) end = p.size();
      std::string comp = p.substr(at, end - at);
      at = end + 1;
      if (comp.empty()) {
        if (end == p.size()) break;
        continue;
      }
      std::string candidate = out.empty() || out.back() == '/' ? out + comp : out + "/" + comp;
      if (converting && !resolving) candidate = (out.empty() || out.back() == '/' ? out : out + "/") + HostName(comp);
      if (resolving && comp != "." && comp != ".." && !exists(candidate)) {
        std::string dir = out.empty() ? "." : out;
        std::string found;
        const std::string utf8 = HostName(comp);
        const std::string join = out.empty() || out.back() == '/' ? out : out + "/";
        if (utf8 != comp && exists(join + utf8)) {
          candidate = join + utf8;
        } else if (findNoCase(dir, comp, &found)) {
          candidate = join + found;
        } else {
          candidate = join + utf8;  // a new name is written as the host spells it
          resolving = false;        // stop looking once a component is missing
        }
      }
      out = candidate;
      if (end == p.size()) break;
    }
    if (out.empty()) out = root.empty() ? "." : root;
    return out;
  };
  std::string plain = build(false);
  if (exists(plain)) return plain;
  return build(true);
}

FILE* openFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  return std::fopen(hostPath(path).c_str(), mode);
}

int removeFile(const char* path) { return std::remove(hostPath(path).c_str()); }

int renameFile(const char* from, const char* to) {
  return std::rename(hostPath(from).c_str(), hostPath(to).c_str());
}

bool fileExists(const char* path) { return exists(hostPath(path)); }

bool writeWholeFile(const char* path, const void* data, size_t size) {
  if (!path) return false;
  std::string target = hostPath(path);
  std::string temp = target + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool isPlainName(const char* name) {
  if (!name || !*name) return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return true;
}

}  // namespace platform
