#include "paths.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "win.h"

namespace platform {

namespace {

bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The names of the folders looked in without case, each read once and kept
// while the folder is unchanged (the same inode and times), and kept up to
// date with what this program itself creates, renames and removes there: a
// league's work looks for dozens of missing files in one folder, and each
// look read the whole folder.
struct FolderNames {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  std::vector<std::string> names;
};

std::vector<FolderNames>& folderCache() {
  static auto* cache = new std::vector<FolderNames>();
  return *cache;
}

// Held while the kept names are used: a sound or link thread may look up a
// path too.
std::mutex& folderLock() {
  static auto* lock = new std::mutex();
  return *lock;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

FolderNames* cachedFolder(const struct stat& st) {
  for (FolderNames& f : folderCache())
    if (f.dev == st.st_dev && f.ino == st.st_ino) return &f;
  return nullptr;
}

// The folder's names, read again when it changed behind this program.
// known is the folder's stat when the caller has just taken it.
const FolderNames* folderNames(const std::string& dir, const struct stat* known = nullptr) {
  struct stat st;
  if (known)
    st = *known;
  else if (::stat(dir.c_str(), &st) != 0)
    return nullptr;
  if (!S_ISDIR(st.st_mode)) return nullptr;
  FolderNames* f = cachedFolder(st);
  if (f && sameTime(f->mtime, st.st_mtim) && sameTime(f->ctime, st.st_ctim)) return f;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return nullptr;
  if (!f) {
    std::vector<FolderNames>& cache = folderCache();
    if (cache.size() >= 32) cache.erase(cache.begin());
    cache.emplace_back();
    f = &cache.back();
    f->dev = st.st_dev;
    f->ino = st.st_ino;
  }
  f->names.clear();
  while (dirent* e = ::readdir(d)) f->names.emplace_back(e->d_name);
  ::closedir(d);
  f->mtime = st.st_mtim;
  f->ctime = st.st_ctim;
  return f;
}

bool hasHighByte(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

// The entry of dir whose name (as the program reads it) equals name
// without case, if any.
bool findNoCase(const std::string& dir, const std::string& name, std::string* found,
                const struct stat* known = nullptr) {
  std::lock_guard<std::mutex> hold(folderLock());
  const FolderNames* f = folderNames(dir.empty() ? "." : dir, known);
  if (!f) return false;
  for (const std::string& n : f->names)
    if (::strcasecmp(n.c_str(), name.c_str()) == 0 ||
        (hasHighByte(n) && ::strcasecmp(ProgramName(n).c_str(), name.c_str()) == 0)) {
      *found = n;
      return true;
    }
  return false;
}

void splitHost(const std::string& hostFile, std::string* dir, std::string* leaf) {
  const size_t slash = hostFile.rfind('/');
  *dir = slash == std::string::npos ? "." : slash == 0 ? "/" : hostFile.substr(0, slash);
  *leaf = slash == std::string::npos ? hostFile : hostFile.substr(slash + 1);
}

// A name this program adds to (or takes from) a folder whose names are
// held: looked at before the change, the list is kept only when it was
// current then; after it, the list takes the change and the folder's new
// times, so that the program's own work does not make it read the folder
// again.
class NameChange {
 public:
  explicit NameChange(const std::string& hostFile) {
    splitHost(hostFile, &dir_, &leaf_);
    struct stat st;
    if (::stat(dir_.c_str(), &st) != 0) return;
    std::lock_guard<std::mutex> hold(folderLock());
    folder_ = cachedFolder(st);
    if (folder_ && !(sameTime(folder_->mtime, st.st_mtim) && sameTime(folder_->ctime, st.st_ctim))) folder_ = nullptr;
  }
  void done(bool added) {
    if (added)
      changed({leaf_}, {});
    else
      changed({}, {leaf_});
  }
  // Several names of this folder changed at once (a rename within it, or a
  // batch of removals): one look at the folder before and one after.
  void changed(const std::vector<std::string>& added, const std::vector<std::string>& gone) {
    struct stat st;
    if (!folder_ || ::stat(dir_.c_str(), &st) != 0) return;
    std::lock_guard<std::mutex> hold(folderLock());
    if (cachedFolder(st) != folder_) return;
    for (const std::string& leaf : gone) {
      auto at = std::find(folder_->names.begin(), folder_->names.end(), leaf);
      if (at != folder_->names.end()) folder_->names.erase(at);
    }
    for (const std::string& leaf : added)
      if (std::find(folder_->names.begin(), folder_->names.end(), leaf) == folder_->names.end())
        folder_->names.push_back(leaf);
    folder_->mtime = st.st_mtim;
    folder_->ctime = st.st_ctim;
  }

 private:
  std::string dir_, leaf_;
  FolderNames* folder_ = nullptr;
};

bool createsFile(const char* mode) { return std::strchr(mode, 'w') || std::strchr(mode, 'a'); }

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

namespace {

// The host's name for a path; without lookUp, as it is spelt (no call to
// the file system). speltMissing: the caller has just found no file as it
// is spelt, so that look is not made again.
std::string hostPathOf(const char* path, bool lookUp, bool speltMissing = false) {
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
  if (!lookUp || (!speltMissing && exists(plain))) return plain;
  // Most missing names are new files in a folder spelt as on disk: only the
  // last component is then looked for without case.
  const size_t slash = plain.rfind('/');
  const std::string leaf = slash == std::string::npos ? plain : plain.substr(slash + 1);
  if (!leaf.empty() && leaf != "." && leaf != "..") {
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : plain.substr(0, slash);
    const std::string head = slash == std::string::npos ? std::string() : plain.substr(0, slash + 1);
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      const std::string utf8 = HostName(leaf);
      if (utf8 != leaf && exists(head + utf8)) return head + utf8;
      std::string found;
      if (findNoCase(dir, leaf, &found, &st)) return head + found;
      return head + utf8;  // a new name is written as the host spells it
    }
  }
  return build(true);
}

}  // namespace

std::string hostPath(const char* path) { return hostPathOf(path, true); }

FILE* openFile(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  if (!createsFile(mode)) {
    // Most files are opened as they are spelt: the open itself is the look
    // that settles it, and only a name it does not find is looked for
    // without case.
    const std::string spelt = hostPathOf(path, false);
    if (FILE* f = std::fopen(spelt.c_str(), mode)) return f;
    if (errno != ENOENT && errno != ENOTDIR) return nullptr;
    const std::string host = hostPathOf(path, true, true);
    if (host == spelt) {
      errno = ENOENT;
      return nullptr;
    }
    return std::fopen(host.c_str(), mode);
  }
  const std::string host = hostPath(path);
  NameChange change(host);
  FILE* f = std::fopen(host.c_str(), mode);
  if (f) change.done(true);
  return f;
}

int removeFile(const char* path) {
  const std::string host = hostPath(path);
  NameChange change(host);
  const int r = std::remove(host.c_str());
  if (r == 0) change.done(false);
  return r;
}

int renameFile(const char* from, const char* to) {
  const std::string source = hostPath(from), target = hostPath(to);
  std::string sourceDir, sourceLeaf, targetDir, targetLeaf;
  splitHost(source, &sourceDir, &sourceLeaf);
  splitHost(target, &targetDir, &targetLeaf);
  if (sourceDir == targetDir) {
    NameChange change(source);
    const int r = std::rename(source.c_str(), target.c_str());
    if (r == 0) change.changed({targetLeaf}, {sourceLeaf});
    return r;
  }
  NameChange gone(source), added(target);
  const int r = std::rename(source.c_str(), target.c_str());
  if (r == 0) {
    gone.done(false);
    added.done(true);
  }
  return r;
}

bool fileExists(const char* path) { return exists(hostPath(path)); }

int linkHostFile(const std::string& from, const std::string& to) {
  NameChange added(to);
  const int r = ::link(from.c_str(), to.c_str());
  if (r == 0) added.done(true);
  return r;
}

int unlinkHostFile(const std::string& host) {
  NameChange gone(host);
  const int r = ::unlink(host.c_str());
  if (r == 0) gone.done(false);
  return r;
}

int unlinkHostFiles(const std::vector<std::string>& hosts) {
  int failed = 0;
  size_t at = 0;
  while (at < hosts.size()) {
    // A run of names in one folder takes one look at it before and after.
    std::string dir, leaf;
    splitHost(hosts[at], &dir, &leaf);
    NameChange change(hosts[at]);
    std::vector<std::string> gone;
    for (; at < hosts.size(); ++at) {
      std::string nextDir;
      splitHost(hosts[at], &nextDir, &leaf);
      if (nextDir != dir) break;
      if (::unlink(hosts[at].c_str()) == 0)
        gone.push_back(leaf);
      else
        ++failed;
    }
    change.changed({}, gone);
  }
  return failed;
}

int createHostFile(const std::string& host, int flags, int mode) {
  NameChange added(host);
  const int fd = ::open(host.c_str(), flags | O_CREAT, mode);
  if (fd >= 0) added.done(true);
  return fd;
}

bool folderNameList(const std::string& hostDir, std::vector<std::string>* names) {
  std::lock_guard<std::mutex> hold(folderLock());
  const FolderNames* f = folderNames(hostDir.empty() ? "." : hostDir);
  if (!f) return false;
  names->clear();
  for (const std::string& n : f->names) names->push_back(hasHighByte(n) ? ProgramName(n) : n);
  return true;
}

bool folderMayHold(const std::string& host) {
  const size_t slash = host.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  const std::string leaf = slash == std::string::npos ? host : host.substr(slash + 1);
  std::lock_guard<std::mutex> hold(folderLock());
  const FolderNames* f = folderNames(dir);
  if (!f) return true;
  for (const std::string& n : f->names)
    if (::strcasecmp(n.c_str(), leaf.c_str()) == 0 ||
        (hasHighByte(n) && ::strcasecmp(ProgramName(n).c_str(), leaf.c_str()) == 0))
      return true;
  return false;
}

bool writeWholeFile(const char* path, const void* data, size_t size) {
  if (!path) return false;
  std::string target = hostPath(path);
  std::string temp = target + ".tmp";
  NameChange change(target);
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  change.done(true);
  return true;
}

bool isPlainName(const char* name) {
  if (!name || !*name) return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return true;
}

}  // namespace platform
