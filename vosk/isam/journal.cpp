// The rollback journal: before a block of a file is first changed after a
// flush point, its old image goes to the journal of the file's unit. A flush
// point writes every change and removes the journal; an open that finds one
// puts the old images back, so the files return to their last flush point.
//
// Journal file: "RJNL", version (u16), file count (u16), then per file its
// size at the flush point (u64), the length of its name (u16) and the name
// (relative to the journal's folder when the file lies there), then a
// checksum (u32) of all that. Then records: "RJRC", file number (u16), 0
// (u16), offset (u64), length (u32), the old bytes, and a checksum (u32) of
// the record. A record cut short by a crash never had its block overwritten.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "isam/engine.h"
#include "vosk/io/bytes.h"

namespace isam {

namespace {

constexpr uint8_t kJournalMagic[4] = {'R', 'J', 'N', 'L'};
constexpr uint8_t kRecordMagic[4] = {'R', 'J', 'R', 'C'};
constexpr uint16_t kJournalVersion = 1;
constexpr size_t kRecordHead = 20;

uint32_t checksum(const uint8_t* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 32;
  return (uint32_t)h;
}

void put64(std::vector<uint8_t>& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
uint64_t get64(const uint8_t* p) { return rd32(p) | (uint64_t)rd32(p + 4) << 32; }

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name a journal keeps for a file: relative to the journal's folder
// when the file lies there, so that the pair can move as a whole.
std::string nameInJournal(const std::string& journal, const std::string& file) {
  std::string folder = folderOf(journal);
  if (folderOf(file) == folder) return file.substr(folder.size());
  return file;
}

std::string pathFromJournal(const std::string& journal, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (name.find('/') != std::string::npos) return name;
  return folderOf(journal) + name;
}

// Creates the unit's journal with the sizes of its files at the flush point.
int16_t startJournal(Unit& u) {
  // Made afresh: a file cut to nothing and written again is flushed to the
  // disk on its close by some file systems, which a journal need not be.
  int fd = ::open(u.journal.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  bool fresh = fd >= 0;
  if (!fresh && errno == EEXIST) fd = ::open(u.journal.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return fail(kIsamWriteFailed);
  // Held until the journal is removed: another process must not put back
  // the images of a session that is still running.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (!fresh && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return fail(kIsamWriteFailed);
  }
  std::vector<uint8_t> b(kJournalMagic, kJournalMagic + 4);
  PutLe16(b, kJournalVersion);
  PutLe16(b, (uint16_t)u.hosts.size());
  for (int h : u.hosts) {
    const Slot& s = eng.files[h];
    std::string name = nameInJournal(u.journal, s.path);
    put64(b, s.flushSize);
    PutLe16(b, (uint16_t)name.size());
    b.insert(b.end(), name.begin(), name.end());
  }
  PutLe32(b, checksum(b.data(), b.size()));
  if (!WriteAll(fd, b.data(), b.size())) {
    ::close(fd);
    ::unlink(u.journal.c_str());
    return fail(kIsamWriteFailed);
  }
  u.fd = fd;
  u.end = b.size();
  return 0;
}

std::vector<uint8_t> record;  // the records of one write on their way to the journal
std::vector<uint64_t> taken;  // their blocks

}  // namespace

std::string journalFor(const std::string& hostPath) { return hostPath + ".jnl"; }

void resetUnits() {
  for (Unit& u : eng.units)
    if (u.fd >= 0) ::close(u.fd);  // the journal stays: the files are not at a flush point
  eng.units.clear();
  record.clear();
  record.shrink_to_fit();
  taken.clear();
  taken.shrink_to_fit();
}

void leaveUnit(int host) {
  Slot& s = eng.files[host];
  if (s.unit < 0) return;
  Unit& u = eng.units[s.unit];
  for (size_t i = 0; i < u.hosts.size(); ++i)
    if (u.hosts[i] == host) {
      u.hosts.erase(u.hosts.begin() + (long)i);
      break;
    }
  if (u.hosts.empty()) {
    if (u.fd >= 0) ::close(u.fd);
    u = Unit();
  }
  s.unit = -1;
  s.journaled.clear();
}

int newUnit(const std::string& journal, const std::vector<int>& hosts) {
  for (int h : hosts) {
    if (eng.files[h].unit >= 0) {
      flushUnit(eng.files[h].unit);
      leaveUnit(h);
    }
  }
  size_t u = 0;
  while (u < eng.units.size() && eng.units[u].used) ++u;
  if (u == eng.units.size()) eng.units.emplace_back();
  Unit& unit = eng.units[u];
  unit = Unit();
  unit.used = true;
  unit.journal = journal;
  unit.hosts = hosts;
  for (int h : hosts) {
    Slot& s = eng.files[h];
    s.unit = (int)u;
    s.flushSize = s.extent;
    s.journaled.clear();
  }
  return (int)u;
}

int16_t joinUnit(int to, const std::vector<int>& hosts) {
  int u = eng.files[to].unit;
  if (u < 0) u = newUnit(journalFor(eng.files[to].path), {to});
  if (int16_t e = flushUnit(u)) return e;
  for (int h : hosts) {
    if (eng.files[h].unit == u) continue;
    if (eng.files[h].unit >= 0) {
      if (int16_t e = flushUnit(eng.files[h].unit)) return e;
      leaveUnit(h);
    }
    eng.units[u].hosts.push_back(h);
    Slot& s = eng.files[h];
    s.unit = u;
    s.flushSize = s.extent;
    s.journaled.clear();
  }
  return 0;
}

namespace {

// The blocks of a journal write that did not happen are not in the journal.
int16_t unmark(Slot& s, int16_t error) {
  for (uint64_t b : taken) s.journaled[(size_t)(b / 64)] &= ~(1ull << (b % 64));
  return error;
}

}  // namespace

int16_t journalBlocks(int host, uint64_t off, uint32_t len) {
  const Range r{off, len};
  return journalRanges(host, &r, 1);
}

int16_t journalRanges(int host, const Range* ranges, size_t count) {
  Slot& s = eng.files[host];
  Unit& u = eng.units[s.unit];
  if (u.journal.empty()) return 0;
  uint16_t index = 0;
  while (index < u.hosts.size() && u.hosts[index] != host) ++index;
  // Every block's record goes out in one write before any of the blocks is
  // changed: a write cut short leaves records whole up to a last one cut,
  // whose block was never overwritten.
  record.clear();
  taken.clear();
  for (size_t k = 0; k < count; ++k) {
    const uint64_t off = ranges[k].off;
    const uint64_t end = off + ranges[k].len < s.flushSize ? off + ranges[k].len : s.flushSize;
    for (uint64_t b = off / kJournalBlock; b * kJournalBlock < end; ++b) {
      size_t word = (size_t)(b / 64);
      uint64_t bit = 1ull << (b % 64);
      if (word < s.journaled.size() && (s.journaled[word] & bit)) continue;
      // Marked at once, so that a block in two ranges goes once; unmarked
      // again when the write fails.
      if (word >= s.journaled.size()) s.journaled.resize(word + 1, 0);
      s.journaled[word] |= bit;
      uint64_t at = b * kJournalBlock;
      uint32_t n = (uint32_t)(s.flushSize - at < kJournalBlock ? s.flushSize - at : kJournalBlock);
      const size_t head = record.size();
      record.resize(head + kRecordHead + n + 4);
      uint8_t* r = &record[head];
      std::memcpy(r, kRecordMagic, 4);
      wr16(r + 4, index);
      wr16(r + 6, 0);
      wr32(r + 8, (uint32_t)at);
      wr32(r + 12, (uint32_t)(at >> 32));
      wr32(r + 16, n);
      taken.push_back(b);
      if (int16_t e = fileRead(host, at, r + kRecordHead, n)) return unmark(s, e);
      wr32(r + kRecordHead + n, checksum(r, kRecordHead + n));
    }
  }
  if (taken.empty()) return 0;
  if (u.fd < 0)
    if (int16_t e = startJournal(u)) return unmark(s, e);
  if (!WriteAll(u.fd, record.data(), record.size())) return unmark(s, fail(kIsamWriteFailed));
  u.end += record.size();
  return 0;
}

int16_t flushUnit(int unit) {
  Unit& u = eng.units[unit];
  int16_t first = 0;
  for (int h : u.hosts) {
    int16_t e = flushCachedFile(h);
    if (e && !first) first = e;
  }
  for (int h : u.hosts) {
    Slot& s = eng.files[h];
    if (first || !(s.updating || s.changed)) continue;
    if (s.updating || s.hdr.updFlag == kFlagUpdating) s.hdr.updFlag = kFlagClean;
    if (int16_t e = writeHeaders(h))
      if (!first) first = e;
  }
  if (first) return fail(first);
  if (u.fd >= 0) {
    // Removing the journal is the moment the new state counts.
    if (::unlink(u.journal.c_str()) != 0 && errno != ENOENT) return fail(kIsamCannotFlush);
    ::close(u.fd);
    u.fd = -1;
    u.end = 0;
  }
  for (int h : u.hosts) {
    Slot& s = eng.files[h];
    s.journaled.clear();
    s.flushSize = s.extent;
    s.updating = false;
    s.changed = false;
  }
  return 0;
}

int16_t restoreJournal(const std::string& journal, const std::vector<std::string>& files) {
  struct stat js;
  if (::stat(journal.c_str(), &js) != 0 || !S_ISREG(js.st_mode)) return 0;  // no journal there
  int fd = ::open(journal.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : fail(kIsamCannotOpen);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return fail(kIsamNotClosed);  // its session is still running
  }
  std::vector<uint8_t> j;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return fail(kIsamCannotOpen);
  }
  j.resize((size_t)st.st_size);
  if (st.st_size > 0 && ::pread(fd, j.data(), j.size(), 0) != (ssize_t)j.size()) {
    ::close(fd);
    return fail(kIsamCannotOpen);
  }
  auto forget = [&] {
    ::unlink(journal.c_str());
    ::close(fd);
    return (int16_t)0;
  };
  // A header cut short or damaged: it was written before any block was
  // changed, so the files are at their flush point.
  size_t at = 8;
  if (j.size() < at || std::memcmp(j.data(), kJournalMagic, 4) != 0 || rd16(&j[4]) != kJournalVersion) return forget();
  size_t count = rd16(&j[6]);
  std::vector<std::string> names;
  std::vector<uint64_t> sizes;
  for (size_t i = 0; i < count; ++i) {
    if (at + 10 > j.size()) return forget();
    sizes.push_back(get64(&j[at]));
    size_t n = rd16(&j[at + 8]);
    at += 10;
    if (at + n > j.size()) return forget();
    names.emplace_back(reinterpret_cast<const char*>(&j[at]), n);
    at += n;
  }
  if (at + 4 > j.size() || rd32(&j[at]) != checksum(j.data(), at)) return forget();
  at += 4;
  // The journal puts bytes back only into the files it is found for: a
  // journal naming any other file is not theirs and is left alone.
  std::vector<std::pair<dev_t, ino_t>> mine;
  for (const std::string& f : files) {
    struct stat fs;
    if (::stat(f.c_str(), &fs) == 0) mine.push_back({fs.st_dev, fs.st_ino});
  }
  std::vector<int> fds;
  auto closeFiles = [&] {
    for (int f : fds)
      if (f >= 0) ::close(f);
  };
  for (const std::string& name : names) {
    int f = ::open(pathFromJournal(journal, name).c_str(), O_RDWR | O_CLOEXEC);
    struct stat fs;
    bool known = false;
    bool open = false;
    if (f >= 0 && ::fstat(f, &fs) == 0 && S_ISREG(fs.st_mode)) {
      for (auto& m : mine) known = known || (m.first == fs.st_dev && m.second == fs.st_ino);
      open = openHostOf(fs.st_dev, fs.st_ino) >= 0;  // never under this engine's own open files
    }
    if (f >= 0) fds.push_back(f);
    if (!known || open) {
      closeFiles();
      ::close(fd);
      return fail(f < kIsamOk ? kIsamCannotOpen : open ? kIsamFileNumberInUse : kIsamNotClosed);
    }
  }
  // A file cut short since its flush point (outside the engine: it never
  // shrinks one) gets back only the bytes it still has. Growing it again
  // would leave holes of zeros between the blocks put back, which read as
  // records; cut, its open refuses it and it is rebuilt from what is left.
  std::vector<uint64_t> now(fds.size(), 0);
  for (size_t i = 0; i < fds.size(); ++i) {
    struct stat fs;
    if (::fstat(fds[i], &fs) != 0) {
      closeFiles();
      ::close(fd);
      return fail(kIsamCannotOpen);
    }
    now[i] = fs.st_size > 0 ? (uint64_t)fs.st_size : 0;
  }
  while (at + kRecordHead <= j.size()) {
    const uint8_t* r = &j[at];
    if (std::memcmp(r, kRecordMagic, 4) != 0) break;
    uint16_t index = rd16(r + 4);
    uint64_t off = get64(r + 8);
    uint32_t n = rd32(r + 16);
    if (index >= fds.size() || n > kJournalLongestRecord || at + kRecordHead + n + 4 > j.size()) break;
    if (off > sizes[index] || sizes[index] - off < n) break;  // old bytes lie below the flush point
    if (rd32(r + kRecordHead + n) != checksum(r, kRecordHead + n)) break;
    uint32_t put = off >= now[index] ? 0 : (uint32_t)std::min<uint64_t>(n, now[index] - off);
    if (put && ::pwrite(fds[index], r + kRecordHead, put, (off_t)off) != (ssize_t)put) {
      closeFiles();
      ::close(fd);
      return fail(kIsamWriteFailed);
    }
    at += kRecordHead + n + 4;
  }
  // What grew after the flush point goes; a file never grows back to it.
  for (size_t i = 0; i < fds.size(); ++i) {
    struct stat fs;
    if (::fstat(fds[i], &fs) == 0 && (uint64_t)fs.st_size > sizes[i] && ::ftruncate(fds[i], (off_t)sizes[i]) != 0) {
      closeFiles();
      ::close(fd);
      return fail(kIsamWriteFailed);
    }
  }
  closeFiles();
  return forget();
}

}  // namespace isam

using namespace isam;

extern "C" {

int16_t FLUSHFIL(int16_t fileno) {
  if (int16_t e = checkSlot(fileno)) return e;
  int unit = eng.files[eng.files[fileno].host].unit;
  if (unit < 0) return ok();
  return fail(flushUnit(unit));
}

}  // extern "C"
