#include "paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "win.h"

namespace platform {

namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without case, if any.
bool findNoCase(const std::string& dir, const std::string& name, std::string* found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      *found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

}  // namespace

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
      if (resolving && comp != "." && comp != ".." && !exists(candidate)) {
        std::string dir = out.empty() ? "." : out;
        std::string found;
        if (findNoCase(dir, comp, &found))
          candidate = out.empty() || out.back() == '/' ? out + found : out + "/" + found;
        else
          resolving = false;  // stop looking once a component is missing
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
