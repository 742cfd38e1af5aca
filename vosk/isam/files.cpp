// The engine's tables, file headers, platform files, data pages and node
// buffers, and the record calls of data files.
#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "isam/engine.h"
#include "paths.h"

extern "C" {
int16_t ISAM_ERROR = 0;
int16_t ISAM_FILE = 0;
}

namespace isam {

Engine eng;

// ---------------------------------------------------------------- headers

void Header::decode(const uint8_t* b) {
  std::memcpy(raw, b, kHeaderSize);
  physEnd = rd32(b + 0);
  freeHead = rd32(b + 4);
  logEnd = rd32(b + 8);
  resAnchor = rd32(b + 12);
  reserved16 = rd32(b + 16);
  serial = rd32(b + 20);
  count = rd32(b + 24);
  root = rd32(b + 28);
  id = rd16(b + 40);
  nodeSize = rd16(b + 42);
  recLen = rd16(b + 44);
  extSize = rd16(b + 46);
  mode = rd16(b + 48);
  keptMode = rd16(b + 50);
  leafHighOff = rd16(b + 52);
  nodeData = rd16(b + 54);
  updFlag = b[56];
  keyType = b[57];
  dups = b[58];
  noReuse = b[59];
  fillByte = b[60];
  kind = rd16(b + 64);
  keyLen = rd16(b + 66);
  members = rd16(b + 68);
  memberNo = rd16(b + 70);
  firstLeaf = rd32(b + 72);
  headerPos = rd32(b + 80);
  option = rd16(b + 92);
  maxLeafEntries = rd16(b + 94);
}

void Header::encode(uint8_t* b) const {
  std::memcpy(b, raw, kHeaderSize);
  wr32(b + 0, physEnd);
  wr32(b + 4, freeHead);
  wr32(b + 8, logEnd);
  wr32(b + 12, resAnchor);
  wr32(b + 16, reserved16);
  wr32(b + 20, serial);
  wr32(b + 24, count);
  wr32(b + 28, root);
  wr16(b + 40, id);
  wr16(b + 42, nodeSize);
  wr16(b + 44, recLen);
  wr16(b + 46, extSize);
  wr16(b + 48, mode);
  wr16(b + 50, keptMode);
  wr16(b + 52, leafHighOff);
  wr16(b + 54, nodeData);
  b[56] = updFlag;
  b[57] = keyType;
  b[58] = dups;
  b[59] = noReuse;
  b[60] = fillByte;
  wr16(b + 64, kind);
  wr16(b + 66, keyLen);
  wr16(b + 68, members);
  wr16(b + 70, memberNo);
  wr32(b + 72, firstLeaf);
  wr32(b + 80, headerPos);
  wr16(b + 92, option);
  wr16(b + 94, maxLeafEntries);
}

// A fresh header: the constant bytes of a new file.
static Header newHeader(FileKind kind) {
  Header h;
  std::memset(h.raw, 0, sizeof h.raw);
  h.raw[61] = 2;
  h.raw[62] = 1;
  wr16(h.raw + 96, 255);
  if (kind == kData) wr32(h.raw + 100, 1);
  h.kind = kind;
  return h;
}

uint64_t usedEnd(int fileno) {
  const Slot& h = eng.files[eng.files[fileno].host];
  uint64_t end = (uint64_t)h.hdr.logEnd + 1;
  return end < h.extent ? end : h.extent;
}

uint32_t nodeLimit(int keyno) {
  const Slot& h = eng.files[eng.files[keyno].host];
  return (uint32_t)(usedEnd(keyno) / (h.hdr.nodeSize ? h.hdr.nodeSize : 1)) + 4;
}

int leafCapacity(const Slot& s) {
  int e = s.leafEntry();
  if (e <= 0) return 0;
  int bytes = s.hdr.leafHighOff / e;
  int byCount = s.hdr.maxLeafEntries;
  return bytes < byCount ? bytes : byCount;
}

int innerCapacity(const Slot& s) {
  int e = s.innerEntry();
  int bytes = (s.hdr.nodeSize - kNodeHead) / e;
  int byCount = s.hdr.nodeSize / 4;
  return bytes < byCount ? bytes : byCount;
}

// Geometry of an index member from its node size and key.
static void setIndexGeometry(Header& h) {
  int entry = h.dups ? h.keyLen : h.keyLen + 4;
  h.nodeData = (uint16_t)(h.nodeSize - kNodeHead);
  int high = entry > 0 ? h.nodeData / entry : 0;
  h.leafHighOff = (uint16_t)(high * entry - h.keyLen);
  h.maxLeafEntries = (uint16_t)(h.nodeSize / 4);
}

// ---------------------------------------------------------------- slots

int16_t checkSlot(int fileno) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (fileno < 0 || fileno >= eng.slots) return fail(kIsamBadFileNumber);
  if (!eng.files[fileno].used) return fail(kIsamNotOpen);
  if (eng.files[fileno].isIndex() && eng.files[fileno].hdr.keyLen == 0) return fail(kIsamMemberMissing);
  return 0;
}

int16_t checkIndex(int keyno) {
  if (int16_t e = checkSlot(keyno)) return e;
  if (!eng.files[keyno].isIndex()) return fail(kIsamWrongFileKind);
  return 0;
}

int16_t checkData(int datno) {
  if (int16_t e = checkSlot(datno)) return e;
  if (eng.files[datno].isIndex()) return fail(kIsamWrongFileKind);
  return 0;
}

// ---------------------------------------------------------------- platform files

static void closeLeastRecent();

static int openPath(const std::string& path, bool readOnly, bool* gotReadOnly) {
  *gotReadOnly = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && readOnly && (errno == EACCES || errno == EROFS)) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      *gotReadOnly = fd >= 0;
    }
    if (fd >= 0) {
      ++eng.platformOpen;
      return fd;
    }
    if (errno != EMFILE && errno != ENFILE) return -1;
    closeLeastRecent();
  }
  return -1;
}

// At most this many files stay open at the platform; the rest reopen on use.
constexpr int kMaxPlatformOpen = 500;

// Creates a file that must not exist yet; -1 with errno otherwise.
static int createPath(const std::string& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ++eng.platformOpen;
      return fd;
    }
    if (errno != EMFILE && errno != ENFILE) return -1;
    closeLeastRecent();
  }
  return -1;
}

static void closeLeastRecent() {
  int best = -1;
  for (int i = 0; i < eng.slots; ++i) {
    Slot& s = eng.files[i];
    if (!s.used || s.host != i || s.fd < 0) continue;
    if (s.openMode & ISAM_PERMANENT) continue;
    if (best < 0 || s.lastUse < eng.files[best].lastUse) best = i;
  }
  if (best < 0) return;
  ::close(eng.files[best].fd);
  eng.files[best].fd = -1;
  --eng.platformOpen;
}

// The descriptor of a file's host, reopened when it was closed behind the caller.
static int16_t fdOf(int host, int* fd) {
  Slot& s = eng.files[host];
  s.lastUse = ++eng.clock;
  if (s.fd < 0) {
    if (eng.platformOpen >= kMaxPlatformOpen) closeLeastRecent();
    s.fd = openPath(s.path, (s.openMode & ISAM_READONLY) != 0, &s.fdReadOnly);
    if (s.fd < 0) return fail(kIsamCannotReopen);
  }
  *fd = s.fd;
  return 0;
}

void unmapFile(Slot& s) {
  if (s.map) ::munmap(s.map, s.mapLen);
  s.map = nullptr;
  s.mapLen = 0;
}

// Maps the file far enough to hold `need` bytes. The map may reach past the
// end of the file; only bytes below the file's size are ever touched.
static void mapFile(int host, uint64_t need) {
  Slot& s = eng.files[host];
  if (s.map && need <= s.mapLen) return;
  static const size_t page = (size_t)::sysconf(_SC_PAGESIZE);
  size_t len = s.mapLen * 2;
  if (len < need) len = (size_t)need;
  if (len < (size_t)1 << 16) len = (size_t)1 << 16;
  len = (len + page - 1) / page * page;
  int fd = -1;
  if (fdOf(host, &fd)) {
    ok();
    return;
  }
  int prot = s.fdReadOnly ? PROT_READ : PROT_READ | PROT_WRITE;
  void* p = s.map ? ::mremap(s.map, s.mapLen, len, MREMAP_MAYMOVE) : ::mmap(nullptr, len, prot, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return;  // the transfers fall back to system calls
  s.map = static_cast<uint8_t*>(p);
  s.mapLen = len;
}

static int16_t pwriteAll(int host, uint64_t off, const void* buf, uint32_t len) {
  int fd = -1;
  if (int16_t e = fdOf(host, &fd)) return e;
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  while (len > 0) {
    ssize_t n = ::pwrite(fd, p, len, (off_t)off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(kIsamWriteFailed);
    p += n;
    off += (uint32_t)n;
    len -= (uint32_t)n;
  }
  return 0;
}

static int16_t preadAll(int host, uint64_t off, void* buf, uint32_t len) {
  int fd = -1;
  if (int16_t e = fdOf(host, &fd)) return e;
  uint8_t* p = static_cast<uint8_t*>(buf);
  while (len > 0) {
    ssize_t n = ::pread(fd, p, len, (off_t)off);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(kIsamReadFailed);
    if (n == 0) {
      std::memset(p, 0xFF, len);
      return 0;
    }
    p += n;
    off += (uint32_t)n;
    len -= (uint32_t)n;
  }
  return 0;
}

int16_t fileRead(int host, uint64_t off, void* buf, uint32_t len) {
  Slot& s = eng.files[host];
  uint8_t* p = static_cast<uint8_t*>(buf);
  uint64_t have = off < s.extent ? s.extent - off : 0;
  if (have > len) have = len;
  if (have) {
    if (!s.map || off + have > s.mapLen) mapFile(host, s.extent);
    if (s.map && off + have <= s.mapLen) std::memcpy(p, s.map + off, (size_t)have);
    else if (int16_t e = preadAll(host, off, p, (uint32_t)have)) return e;
  }
  if (have < len) std::memset(p + have, 0xFF, (size_t)(len - have));
  return 0;
}

static int16_t writeMarks(int host);

// Whether [off, off + len) meets a held free mark of the file.
static bool meetsMarks(const Slot& s, uint64_t off, uint32_t len) {
  if (s.marks.empty()) return false;
  auto it = s.marks.lower_bound(off >= 4 ? (uint32_t)(off - 4) : 0);
  return it != s.marks.end() && it->first < off + len;
}

// The held free marks copied over what was read of [off, off + len).
static void overlayMarks(const Slot& s, uint32_t off, void* buf, uint32_t len) {
  if (s.marks.empty()) return;
  uint8_t* p = static_cast<uint8_t*>(buf);
  const uint64_t end = (uint64_t)off + len;
  for (auto it = s.marks.lower_bound(off >= 4 ? off - 4 : 0); it != s.marks.end() && it->first < end; ++it)
    for (uint32_t k = 0; k < 5; ++k) {
      const uint64_t at = (uint64_t)it->first + k;
      if (at >= off && at < end) p[at - off] = it->second[k];
    }
}

int16_t fileWrite(int host, uint64_t off, const void* buf, uint32_t len) {
  if (len == 0) return 0;
  Slot& s = eng.files[host];
  // A held mark goes out before a later write over it (a reused slot's
  // page put out), which it would otherwise undo at the flush point.
  if (meetsMarks(s, off, len))
    if (int16_t e = writeMarks(host)) return e;
  if (s.flushSize > off && s.unit >= 0)
    if (int16_t e = journalBlocks(host, off, len)) return e;
  uint64_t end = off + len;
  if (end <= s.extent && !s.fdReadOnly) {
    if (!s.map || end > s.mapLen) mapFile(host, s.extent);
    if (s.map && end <= s.mapLen) {
      std::memcpy(s.map + off, buf, len);
      return 0;
    }
  }
  if (int16_t e = pwriteAll(host, off, buf, len)) return e;
  if (end > s.extent) s.extent = end;
  return 0;
}

// Flushing a file is closing and reopening it.
static int16_t flushFile(int host) {
  Slot& s = eng.files[host];
  if (s.fd >= 0) {
    if (::close(s.fd) != 0) {
      s.fd = -1;
      --eng.platformOpen;
      return fail(kIsamCannotFlush);
    }
    s.fd = -1;
    --eng.platformOpen;
  }
  s.fd = openPath(s.path, (s.openMode & ISAM_READONLY) != 0, &s.fdReadOnly);
  if (s.fd < 0) return fail(kIsamCannotFlush);
  return 0;
}

int openHostOf(dev_t dev, ino_t ino) {
  for (int i = 0; i < eng.slots; ++i) {
    const Slot& s = eng.files[i];
    if (s.used && s.host == i && s.dev == dev && s.ino == ino) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- caches

// A set of equal-sized buffers found by (file, offset) through hash chains and
// reused least recently used first.
struct Cache {
  uint64_t* changes = nullptr;  // counted for the node buffers
  void changed() {
    if (changes) ++*changes;
  }
  struct Buf {
    int host = -1;
    uint32_t off = 0;
    bool modified = false;
    int checkedFor = -1;               // nodes: the slot whose checks the image passed
    uint32_t dirtyLo = 0, dirtyHi = 0;  // data pages: the modified range
    int prev = -1, next = -1;          // recency list, head = most recent
    int hnext = -1;
  };
  int size = 0, pageSize = 0, chains = 1;
  std::vector<Buf> bufs;
  std::vector<uint8_t> mem;
  std::vector<int> heads;
  // Modified buffers of each host: while a host has none, every buffer of
  // it holds what its file holds.
  std::vector<int> dirty;
  int mru = -1, lru = -1;
  bool dirtyFor(int host) const { return (size_t)host < dirty.size() && dirty[(size_t)host] != 0; }
  int dirtyAll = 0;
  void setModified(int i, bool m) {
    Buf& b = bufs[i];
    if (b.modified != m && b.host >= 0) {
      dirty[(size_t)b.host] += m ? 1 : -1;
      dirtyAll += m ? 1 : -1;
    }
    b.modified = m;
  }

  void init(int n, int page) {
    size = n;
    pageSize = page;
    // Twice as many chains as buffers, a power of two: a file's nodes or
    // pages in a row fall in chains of their own, and a lookup (every step
    // of every search) meets one buffer rather than a list of them.
    chains = 1;
    while (chains < 2 * n && chains < (1 << 20)) chains *= 2;
    chainsPow2 = (chains & (chains - 1)) == 0;
    chainMask = (uint32_t)chains - 1;
    bufs.assign(n, Buf());
    mem.assign((size_t)n * page, 0xFF);
    heads.assign(chains, -1);
    dirty.clear();
    dirtyAll = 0;
    mru = lru = -1;
    for (int i = 0; i < n; ++i) pushFront(i);
    changed();
  }
  void clear() {
    bufs.clear();
    mem.clear();
    mem.shrink_to_fit();
    heads.clear();
    dirty.clear();
    dirtyAll = 0;
    size = 0;
    mru = lru = -1;
    changed();
  }
  uint8_t* data(int i) { return &mem[(size_t)i * pageSize]; }
  uint32_t chainMask = 0;  // chains - 1 when chains is a power of two
  bool chainsPow2 = true;
  int chainOf(uint32_t off, int unit) const {
    uint32_t u = (uint32_t)unit;
    uint32_t q = (u & (u - 1)) == 0 ? off >> __builtin_ctz(u) : off / u;
    return (int)(chainsPow2 ? (q & chainMask) : q % (uint32_t)chains);
  }
  void unlink(int i) {
    Buf& b = bufs[i];
    if (b.prev >= 0) bufs[b.prev].next = b.next; else mru = b.next;
    if (b.next >= 0) bufs[b.next].prev = b.prev; else lru = b.prev;
    b.prev = b.next = -1;
  }
  void pushFront(int i) {
    Buf& b = bufs[i];
    b.prev = -1;
    b.next = mru;
    if (mru >= 0) bufs[mru].prev = i;
    mru = i;
    if (lru < 0) lru = i;
  }
  void touch(int i) {
    if (mru == i) return;
    unlink(i);
    pushFront(i);
  }
  int find(int host, uint32_t off, int unit) const {
    for (int i = heads[chainOf(off, unit)]; i >= 0; i = bufs[i].hnext)
      if (bufs[i].host == host && bufs[i].off == off) return i;
    return -1;
  }
  void unhash(int i, int unit) {
    Buf& b = bufs[i];
    if (b.host < 0) return;
    changed();
    if (b.modified) {
      --dirty[(size_t)b.host];
      --dirtyAll;
    }
    int* p = &heads[chainOf(b.off, unit)];
    while (*p >= 0 && *p != i) p = &bufs[*p].hnext;
    if (*p == i) *p = b.hnext;
    b.hnext = -1;
    b.host = -1;
    b.modified = false;
    b.checkedFor = -1;
  }
  void hash(int i, int host, uint32_t off, int unit) {
    Buf& b = bufs[i];
    changed();
    if ((size_t)host >= dirty.size()) dirty.resize((size_t)host + 1, 0);
    b.host = host;
    b.off = off;
    b.checkedFor = -1;
    int c = chainOf(off, unit);
    b.hnext = heads[c];
    heads[c] = i;
  }
};

uint64_t nodeChanges = 1;
static Cache nodes = [] {  // index nodes, unit = the file's node size
  Cache c;
  c.changes = &nodeChanges;
  return c;
}();
static Cache pages;  // data pages of the engine's node size

static int nodeUnit(int host) { return eng.files[host].hdr.nodeSize ? eng.files[host].hdr.nodeSize : 1; }

static int16_t writeBackNode(int i) {
  Cache::Buf& b = nodes.bufs[i];
  if (b.host < 0 || !b.modified) return 0;
  if (int16_t e = fileWrite(b.host, b.off, nodes.data(i), eng.files[b.host].hdr.nodeSize)) return e;
  nodes.setModified(i, false);
  return 0;
}

static int16_t writeBackPage(int i) {
  Cache::Buf& b = pages.bufs[i];
  if (b.host < 0 || !b.modified) return 0;
  if (b.dirtyHi > b.dirtyLo)
    if (int16_t e = fileWrite(b.host, b.off + b.dirtyLo, pages.data(i) + b.dirtyLo, b.dirtyHi - b.dirtyLo)) return e;
  pages.setModified(i, false);
  b.dirtyLo = b.dirtyHi = 0;
  return 0;
}

void dropFileBuffers(int host, bool write) {
  if (write) writeMarks(host);
  eng.files[host].marks.clear();
  for (int i = 0; i < nodes.size; ++i)
    if (nodes.bufs[i].host == host) {
      if (write) writeBackNode(i);
      nodes.unhash(i, nodeUnit(host));
    }
  for (int i = 0; i < pages.size; ++i)
    if (pages.bufs[i].host == host) {
      if (write) writeBackPage(i);
      pages.unhash(i, pages.pageSize);
    }
}

static int16_t flushFileBuffers(int host, int16_t* first) {
  // The old images of all that goes out go to the journal in one write.
  const Slot& s = eng.files[host];
  if (s.unit >= 0) {
    static std::vector<Range> out;
    out.clear();
    for (int i = 0; i < nodes.size; ++i)
      if (nodes.bufs[i].host == host && nodes.bufs[i].modified && nodes.bufs[i].off < s.flushSize)
        out.push_back({nodes.bufs[i].off, s.hdr.nodeSize});
    for (int i = 0; i < pages.size; ++i) {
      const Cache::Buf& b = pages.bufs[i];
      if (b.host == host && b.modified && b.dirtyHi > b.dirtyLo && b.off + b.dirtyLo < s.flushSize)
        out.push_back({(uint64_t)b.off + b.dirtyLo, b.dirtyHi - b.dirtyLo});
    }
    for (const auto& m : s.marks)
      if (m.first < s.flushSize) out.push_back({m.first, 5});
    if (out.size() > 1)
      if (int16_t e = journalRanges(host, out.data(), out.size())) {
        if (!*first) *first = e;
        return *first;
      }
  }
  if (int16_t e = writeMarks(host)) if (!*first) *first = e;
  for (int i = 0; i < nodes.size; ++i)
    if (nodes.bufs[i].host == host && nodes.bufs[i].modified)
      if (int16_t e = writeBackNode(i)) if (!*first) *first = e;
  for (int i = 0; i < pages.size; ++i)
    if (pages.bufs[i].host == host && pages.bufs[i].modified)
      if (int16_t e = writeBackPage(i)) if (!*first) *first = e;
  return *first;
}

// Structure of a node just read: counts and sizes that fit its buffer.
static bool nodeSane(const Slot& s, const uint8_t* n) {
  NodeView v = viewNode(n);
  if (v.left == kFreeMark) return true;
  if (v.leaf > 1) return false;
  int entry = v.leaf ? s.leafEntry() : s.innerEntry();
  int limit = v.leaf ? s.hdr.leafHighOff : s.hdr.nodeSize - kNodeHead;
  if (v.used != v.count * entry || v.used > limit) return false;
  if (!v.leaf && v.count == 0) return false;
  return true;
}

int16_t getNode(int keyno, uint32_t pos, const uint8_t** out) {
  Slot& s = eng.files[keyno];
  int host = s.host;
  Slot& h = eng.files[host];
  uint32_t ns = h.hdr.nodeSize;
  if (pos < headerArea(h) || (uint64_t)pos + ns - 1 > h.hdr.logEnd) return fail(kIsamBadNode);
  if ((ns & (ns - 1)) == 0 ? (pos & (ns - 1)) != 0 : pos % ns != 0) return fail(kIsamBadNode);
  // The node just used is the one most often asked for again.
  int i = nodes.mru;
  if (i < 0 || nodes.bufs[i].host != host || nodes.bufs[i].off != pos) i = nodes.find(host, pos, ns);
  if (i < 0) {
    i = nodes.lru;
    if (int16_t e = writeBackNode(i)) return e;
    nodes.unhash(i, nodeUnit(nodes.bufs[i].host < 0 ? host : nodes.bufs[i].host));
    if (int16_t e = fileRead(host, pos, nodes.data(i), ns)) return e;
    nodes.hash(i, host, pos, ns);
  }
  nodes.touch(i);
  // Checked for every member that uses it: a node read for one member may be
  // asked for by another. Checked once for each until it changes.
  const uint8_t* n = nodes.data(i);
  if (nodes.bufs[i].checkedFor != keyno) {
    if (viewNode(n).left != kFreeMark && (n[16] != s.hdr.memberNo || !nodeSane(s, n))) return fail(kIsamBadNode);
    nodes.bufs[i].checkedFor = keyno;
  }
  *out = n;
  return 0;
}

const int& nodeMru = nodes.mru;

int nodeBuffer(const uint8_t* image) { return (int)((size_t)(image - nodes.mem.data()) / (size_t)nodes.pageSize); }

void nodeChangedInPlace(int i) {
  nodes.touch(i);
  ++nodeChanges;
  nodes.setModified(i, true);
  nodes.bufs[i].checkedFor = -1;
}

void touchNodeBuffer(int i) {
  if (i >= 0 && i < nodes.size) nodes.touch(i);
}

int16_t putNode(int keyno, uint32_t pos, const uint8_t* node) {
  Slot& s = eng.files[keyno];
  int host = s.host;
  uint32_t ns = eng.files[host].hdr.nodeSize;
  int i = nodes.find(host, pos, ns);
  if (i < 0) {
    i = nodes.lru;
    if (int16_t e = writeBackNode(i)) return e;
    nodes.unhash(i, nodeUnit(nodes.bufs[i].host < 0 ? host : nodes.bufs[i].host));
    nodes.hash(i, host, pos, ns);
  }
  nodes.touch(i);
  std::memcpy(nodes.data(i), node, ns);
  ++nodeChanges;
  nodes.setModified(i, true);
  nodes.bufs[i].checkedFor = -1;
  return 0;
}

static int16_t loadPage(int host, uint32_t off, int* out) {
  int i = pages.find(host, off, pages.pageSize);
  if (i < 0) {
    i = pages.lru;
    if (int16_t e = writeBackPage(i)) return e;
    pages.unhash(i, pages.pageSize);
    if (int16_t e = fileRead(host, off, pages.data(i), pages.pageSize)) return e;
    overlayMarks(eng.files[host], off, pages.data(i), pages.pageSize);
    pages.hash(i, host, off, pages.pageSize);
  }
  pages.touch(i);
  *out = i;
  return 0;
}

// A read within one page of a mapped file that has no modified page in the
// cache, the common read: the map holds what a cached page would, taken as
// readData takes a page that is not cached, without looking the page up.
// False when the read is not of that kind (nothing done then).
static inline bool mappedRead(int host, uint32_t off, void* buf, uint32_t len, int16_t* err) {
  const Slot& h = eng.files[host];
  uint32_t ps = pages.pageSize;
  uint32_t in = (ps & (ps - 1)) == 0 ? (off & (ps - 1)) : off % ps;
  if (len == 0 || in + len > ps || !h.map || pages.dirtyFor(host) || (uint64_t)off + len > h.extent ||
      (uint64_t)off + len > h.mapLen)
    return false;
  *err = 0;
  // The page loading would put out goes to the file now; while no page is
  // modified there is nothing to write, and which clean page goes next
  // changes nothing in the files.
  if (int v = pages.lru; v >= 0 && pages.dirtyAll != 0) {
    if (pages.bufs[v].modified)
      if ((*err = writeBackPage(v)) != 0) return true;
    pages.touch(v);
  }
  copyBytes(buf, h.map + off, len);
  return true;
}

static int16_t pagedRead(int host, uint32_t off, void* buf, uint32_t len);

int16_t readData(int host, uint32_t off, void* buf, uint32_t len) {
  int16_t e;
  if (!mappedRead(host, off, buf, len, &e)) e = pagedRead(host, off, buf, len);
  if (!e) overlayMarks(eng.files[host], off, buf, len);
  return e;
}

// What mappedRead does not take: page by page, through the cached pages.
static int16_t pagedRead(int host, uint32_t off, void* buf, uint32_t len) {
  uint8_t* p = static_cast<uint8_t*>(buf);
  uint32_t ps = pages.pageSize;
  const Slot& h = eng.files[host];
  while (len > 0) {
    uint32_t page = off / ps * ps, in = off - page, n = ps - in;
    if (n > len) n = len;
    int i = pages.find(host, page, ps);
    if (i < 0 && h.map && (uint64_t)off + n <= h.extent && (uint64_t)off + n <= h.mapLen) {
      // Not cached: the map holds the file's bytes, read in place rather
      // than through a page copied in first. The page that loading would
      // have put out still goes to the file, as it would have then, and
      // the next read takes the next one.
      if (int v = pages.lru; v >= 0) {
        if (int16_t e = writeBackPage(v)) return e;
        pages.touch(v);
      }
      copyBytes(p, h.map + off, n);
    } else if (i < 0 && in == 0 && n == ps) {
      if (int16_t e = fileRead(host, off, p, n)) return e;
    } else {
      if (i < 0)
        if (int16_t e = loadPage(host, page, &i)) return e;
      pages.touch(i);
      std::memcpy(p, pages.data(i) + in, n);
    }
    p += n;
    off += n;
    len -= n;
  }
  return 0;
}

int16_t writeData(int host, uint32_t off, const void* buf, uint32_t len, bool immediate) {
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  uint32_t ps = pages.pageSize;
  // Reads lay the held marks over what they find: a mark must never be
  // older than a write over it, kept in a page or not.
  if (meetsMarks(eng.files[host], off, len))
    if (int16_t e = writeMarks(host)) return e;
  if (immediate)
    if (int16_t e = fileWrite(host, off, buf, len)) return e;
  while (len > 0) {
    uint32_t page = off / ps * ps, in = off - page, n = ps - in;
    if (n > len) n = len;
    int i = pages.find(host, page, ps);
    if (i >= 0 || !immediate) {
      if (i < 0 && in == 0 && n == ps) {
        if (int16_t e = fileWrite(host, off, p, n)) return e;
      } else {
        if (i < 0)
          if (int16_t e = loadPage(host, page, &i)) return e;
        std::memcpy(pages.data(i) + in, p, n);
        if (!immediate) {
          Cache::Buf& b = pages.bufs[i];
          if (!b.modified) {
            b.dirtyLo = in;
            b.dirtyHi = in + n;
          } else {
            if (in < b.dirtyLo) b.dirtyLo = in;
            if (in + n > b.dirtyHi) b.dirtyHi = in + n;
          }
          pages.setModified(i, true);
        }
      }
    }
    p += n;
    off += n;
    len -= n;
  }
  return 0;
}

// A free mark of the data file held for the flush point; a cached page
// takes it now.
static void holdMark(int host, uint32_t pos, const uint8_t* b) {
  Slot& s = eng.files[host];
  std::memcpy(s.marks[pos].data(), b, 5);
  const uint32_t ps = pages.pageSize;
  for (uint32_t off = pos, left = 5; left > 0;) {
    uint32_t page = off / ps * ps, in = off - page, n = ps - in;
    if (n > left) n = left;
    if (int i = pages.find(host, page, ps); i >= 0) std::memcpy(pages.data(i) + in, b + (off - pos), n);
    off += n;
    left -= n;
  }
}

// The held free marks to the file, their old images in one journal write
// (none left when a write fails: those not written stay held).
static int16_t writeMarks(int host) {
  Slot& s = eng.files[host];
  if (s.marks.empty()) return 0;
  std::map<uint32_t, std::array<uint8_t, 5>> held;
  held.swap(s.marks);
  if (s.unit >= 0) {
    static std::vector<Range> out;
    out.clear();
    for (const auto& m : held)
      if (m.first < s.flushSize) out.push_back({m.first, 5});
    if (!out.empty())
      if (int16_t e = journalRanges(host, out.data(), out.size())) {
        held.swap(s.marks);
        return e;
      }
  }
  for (auto it = held.begin(); it != held.end(); it = held.erase(it))
    if (int16_t e = fileWrite(host, it->first, it->second.data(), 5)) {
      s.marks.insert(held.begin(), held.end());
      return e;
    }
  return 0;
}

// Cached pages of a range that was just filled at the platform.
static void patchPages(int host, uint32_t off, uint32_t len, uint8_t value) {
  for (int i = 0; i < pages.size; ++i) {
    Cache::Buf& b = pages.bufs[i];
    if (b.host != host) continue;
    uint32_t lo = off > b.off ? off : b.off;
    uint64_t hi = (uint64_t)off + len < (uint64_t)b.off + pages.pageSize ? (uint64_t)off + len : (uint64_t)b.off + pages.pageSize;
    if (hi > lo) std::memset(pages.data(i) + (lo - b.off), value, (size_t)(hi - lo));
  }
}

// ---------------------------------------------------------------- headers on disk

int16_t writeHeaders(int host) {
  Slot& h = eng.files[host];
  h.hdr.headerPos = 0;
  if (h.hdr.kind == kData) {
    uint8_t b[kHeaderSize];
    h.hdr.encode(b);
    return writeData(host, 0, b, kHeaderSize, true);
  }
  uint8_t all[(kMaxMembers + 1) * kHeaderSize];
  for (int j = 0; j <= h.hdr.members; ++j) {
    Slot& m = eng.files[host + j];
    m.hdr.updFlag = h.hdr.updFlag;
    m.hdr.headerPos = (uint32_t)j * kHeaderSize;
    m.hdr.encode(&all[(size_t)j * kHeaderSize]);
  }
  return fileWrite(host, 0, all, (uint32_t)(h.hdr.members + 1) * kHeaderSize);
}

int16_t beginChange(int fileno) {
  Slot& s = eng.files[fileno];
  Slot& h = eng.files[s.host];
  if (h.openMode & ISAM_READONLY) return fail(kIsamReadOnly);
  if (h.openMode & ISAM_TRNLOG) return fail(kIsamNeedsTransactions);
  h.changed = true;
  if (h.openMode & ISAM_WRITETHRU) {
    eng.writeThrough = true;
  } else if (!h.updating) {
    uint8_t was = h.hdr.updFlag;
    h.hdr.updFlag = kFlagUpdating;
    if (int16_t e = writeHeaders(s.host)) {
      h.hdr.updFlag = was;
      return e;
    }
    h.updating = true;
  }
  return 0;
}

int16_t endChange(int fileno) {
  int host = eng.files[fileno].host;
  if (eng.files[host].openMode & ISAM_WRITETHRU)
    if (int16_t e = writeHeaders(host)) return e;
  return 0;
}

// Write-through files are written out whole, nodes, pages and headers, at
// the end of every call that changed them: a flush point each, so that a
// crash in the middle of the next call returns them here.
static int16_t settleWriteThrough() {
  eng.writeThrough = false;
  int16_t first = 0;
  for (size_t u = 0; u < eng.units.size(); ++u) {
    const Unit& unit = eng.units[u];
    if (!unit.used) continue;
    bool due = false;
    for (int h : unit.hosts)
      if ((eng.files[h].openMode & ISAM_WRITETHRU) && eng.files[h].changed) due = true;
    if (!due) continue;
    int16_t e = flushUnit((int)u);
    if (e && !first) first = e;
  }
  return first;
}

int16_t Call::done(int16_t result) {
  if (finished) return result;
  finished = true;
  if (eng.depth > 0) --eng.depth;
  if (eng.depth > 0 || !eng.writeThrough || !eng.ready) return result;
  int16_t keep = ISAM_ERROR;
  if (int16_t e = settleWriteThrough()) return result ? fail(keep) : fail(e);
  ISAM_ERROR = keep;
  return result;
}

int32_t Call::done32(int32_t result) {
  int16_t keep = ISAM_ERROR;
  if (result == 0) return done(keep), 0;
  if (done(0)) return 0;
  ISAM_ERROR = keep;
  return result;
}

// ---------------------------------------------------------------- growing

int16_t growFile(int host, uint32_t bytes, uint32_t* pos) {
  Slot& s = eng.files[host];
  Header& h = s.hdr;
  uint64_t newLog = (uint64_t)h.logEnd + bytes;
  if (newLog > kMaxOffset) return fail(kIsamFileTooLarge);
  *pos = h.logEnd + 1;
  if (newLog > h.physEnd) {
    uint64_t ext = h.extSize;
    uint64_t newPhys;
    if (ext == 0) newPhys = newLog;
    else if ((uint64_t)h.physEnd < ext - 1) newPhys = ext - 1;
    else if (bytes >= ext) newPhys = newLog + ext;
    else newPhys = (uint64_t)h.physEnd + ext;
    if (newPhys > kMaxOffset) newPhys = newLog;
    if (newPhys < newLog) {
      h.physEnd = (uint32_t)newLog;
    } else {
      uint8_t fill[2048];
      std::memset(fill, 0xFF, sizeof fill);
      // From the real end when the file is shorter than its header says:
      // a hole would read back as zeros.
      uint64_t at = (uint64_t)h.physEnd + 1;
      if (at > s.extent) at = s.extent;
      uint64_t from = at;
      bool good = true;
      while (at <= newPhys) {
        uint32_t n = (uint32_t)(newPhys - at + 1 < sizeof fill ? newPhys - at + 1 : sizeof fill);
        if (fileWrite(host, (uint32_t)at, fill, n) != 0) {
          good = false;
          ISAM_ERROR = 0;
          break;
        }
        at += n;
      }
      if (h.kind == kData) patchPages(host, (uint32_t)from, (uint32_t)(newPhys - from + 1), 0xFF);
      h.physEnd = good ? (uint32_t)newPhys : (uint32_t)newLog;
    }
    h.logEnd = (uint32_t)newLog;
    if (!(s.openMode & ISAM_PREIMG))
      if (int16_t e = flushFile(host)) return e;
    return 0;
  }
  h.logEnd = (uint32_t)newLog;
  return 0;
}

// ---------------------------------------------------------------- status log

void statusLog(const char* message) {
  FILE* f = nullptr;
  for (int attempt = 0; attempt < 11 && !f; ++attempt) {
    f = std::fopen("ctstatus.$$$", "a");
    if (!f) closeLeastRecent();
  }
  if (!f) std::exit(1);
  std::time_t now = std::time(nullptr);
  const char* when = std::ctime(&now);
  std::fprintf(f, "%s - User# %02d\t%s", when ? when : "\n", 1, message);
  if (ISAM_ERROR != 0) std::fprintf(f, ": %d", ISAM_ERROR);
  std::fprintf(f, "\n");
  std::fclose(f);
}

void internalError(int number) {
  char text[64];
  std::snprintf(text, sizeof text, "Unexpected internal c-tree(R) error #%d", number);
  statusLog(text);
  std::exit(1);
}

// ---------------------------------------------------------------- set-up

void resetExtras();

static void freeEngine() {
  resetExtras();
  for (Slot& s : eng.files) unmapFile(s);
  resetUnits();
  nodes.clear();
  pages.clear();
  freeScratch();
  eng.files.clear();
  eng.ready = false;
  eng.buffers = eng.slots = eng.nodeSize = eng.dataBuffers = 0;
  eng.platformOpen = 0;
  eng.depth = 0;
  eng.writeThrough = false;
}

int16_t flushCachedFile(int host) {
  int16_t first = 0;
  flushFileBuffers(host, &first);
  return first;
}

// A new file's slot, freshly made, with the header of its kind.
static Slot& startSlot(int16_t no, const char* name, const std::string& path, int fd, FileKind kind) {
  Slot& s = eng.files[no];
  s = Slot();
  s.used = true;
  s.host = no;
  s.name = name;
  s.path = path;
  s.fd = fd;
  s.hdr = newHeader(kind);
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    s.dev = st.st_dev;
    s.ino = st.st_ino;
  }
  return s;
}

static void dropNewFile(Slot& s, int fd, const std::string& path) {
  unmapFile(s);
  ::close(fd);
  --eng.platformOpen;
  ::unlink(path.c_str());
}

int16_t createDataSlot(int16_t datno, const char* name, uint16_t recordLength, uint16_t extension, uint16_t mode) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (datno < 0 || datno >= eng.slots) return fail(kIsamBadFileNumber);
  if (eng.files[datno].used) return fail(kIsamFileNumberInUse);
  if (!name || !*name) return fail(kIsamEmptyName);
  if (recordLength <= 4) return fail(kIsamRecordTooShort);
  if (mode & (ISAM_VLENGTH | ISAM_SUPERFILE)) return fail(kIsamBadFileMode);
  if ((mode & ISAM_PREIMG) && extension == 0) extension = 0x4000;
  std::string path = platform::hostPath(name);
  int fd = createPath(path);
  if (fd < 0) return fail(errno == EEXIST ? kIsamDataExists : kIsamCannotCreateData);
  Slot& s = startSlot(datno, name, path, fd, kData);
  s.hdr.recLen = recordLength;
  s.hdr.extSize = extension;
  s.hdr.mode = mode & ~(ISAM_SHARED | ISAM_READONLY);
  s.hdr.keptMode = mode & kKeptModes;
  s.hdr.dups = 1;
  s.hdr.fillByte = 0;
  uint32_t area = headerArea(s);
  s.hdr.logEnd = s.hdr.physEnd = area - 1;
  s.openMode = mode;
  if ((s.openMode & (ISAM_SHARED | ISAM_READONLY)) == (ISAM_SHARED | ISAM_READONLY)) s.openMode &= ~ISAM_SHARED;
  if (s.openMode & ISAM_CHECKLOCK) s.openMode |= ISAM_PERMANENT;
  std::vector<uint8_t> buf(area, 0xFF);
  s.hdr.encode(buf.data());
  if (fileWrite(datno, 0, buf.data(), area) != 0) {
    dropNewFile(s, fd, path);
    s = Slot();
    return fail(kIsamCannotCreateData);
  }
  s.recBuf.assign(recordLength, 0);
  s.flushSize = s.extent;
  return ok();
}

// Key length and type checks shared by index files and members.
static int16_t checkKey(int16_t keyLength, int16_t keyType, int16_t duplicates) {
  if (keyLength >= 256 || keyLength <= 0 || (duplicates && keyLength <= 4)) return fail(kIsamKeyTooLong);
  if (keyType & 0x000F) return fail(kIsamBadKeyType);
  Header h;
  h.nodeSize = (uint16_t)eng.nodeSize;
  h.keyLen = (uint16_t)keyLength;
  h.dups = duplicates ? 1 : 0;
  h.members = 0;
  setIndexGeometry(h);
  Slot probe;
  probe.hdr = h;
  probe.hdr.kind = kIndex;
  if (leafCapacity(probe) < 3 || innerCapacity(probe) < 3) return fail(kIsamKeyTooLongForNode);
  return 0;
}

int16_t createIndexSlot(int16_t keyno, const char* name, int16_t keyLength, int16_t keyType, int16_t duplicates,
                        int16_t members, uint16_t extension, uint16_t mode) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (members < 0 || members > kMaxMembers) return fail(kIsamBadMember);
  if (keyno < 0 || keyno + members >= eng.slots) return fail(kIsamBadFileNumber);
  for (int j = 0; j <= members; ++j)
    if (eng.files[keyno + j].used) return fail(kIsamFileNumberInUse);
  if (!name || !*name) return fail(kIsamEmptyName);
  if (int16_t e = checkKey(keyLength, keyType, duplicates)) return e;
  if (mode & (ISAM_TRNLOG | ISAM_PREIMG | ISAM_VLENGTH | ISAM_SUPERFILE)) return fail(kIsamBadFileMode);
  std::string path = platform::hostPath(name);
  int fd = createPath(path);
  if (fd < 0) return fail(errno == EEXIST ? kIsamIndexExists : kIsamCannotCreateIndex);
  Slot& s = startSlot(keyno, name, path, fd, kIndex);
  s.hdr.nodeSize = (uint16_t)eng.nodeSize;
  s.hdr.extSize = extension;
  s.hdr.mode = mode & ~(ISAM_SHARED | ISAM_READONLY);
  s.hdr.keptMode = mode & kKeptModes;
  s.hdr.keyLen = (uint16_t)keyLength;
  s.hdr.keyType = (uint8_t)keyType;
  s.hdr.dups = duplicates ? 1 : 0;
  s.hdr.noReuse = (keyType & 0x10) ? 1 : 0;
  s.hdr.fillByte = 32;
  s.hdr.members = (uint16_t)members;
  setIndexGeometry(s.hdr);
  uint32_t area = headerArea(s);
  s.hdr.logEnd = s.hdr.physEnd = area - 1;
  s.openMode = mode;
  if ((s.openMode & (ISAM_SHARED | ISAM_READONLY)) == (ISAM_SHARED | ISAM_READONLY)) s.openMode &= ~ISAM_SHARED;
  if (s.openMode & ISAM_CHECKLOCK) s.openMode |= ISAM_PERMANENT;
  for (int j = 1; j <= members; ++j) {
    Slot& m = eng.files[keyno + j];
    m = Slot();
    m.used = true;
    m.host = keyno;
    m.name = name;
    m.hdr = s.hdr;
    m.hdr.physEnd = m.hdr.logEnd = m.hdr.freeHead = 0;
    m.hdr.members = 0;
    m.hdr.memberNo = (uint16_t)j;
    m.hdr.keyLen = 0;  // until CREMEM defines it
  }
  std::vector<uint8_t> buf(area, 0xFF);
  if (fileWrite(keyno, 0, buf.data(), area) != 0 || writeHeaders(keyno) != 0) {
    dropNewFile(s, fd, path);
    for (int j = 0; j <= members; ++j) eng.files[keyno + j] = Slot();
    return fail(kIsamCannotCreateIndex);
  }
  s.flushSize = s.extent;
  return ok();
}

// A file opened or created alone returns alone to its flush points.
static void loneUnit(int host) {
  ::unlink(journalFor(eng.files[host].path).c_str());  // a new file has no history
  newUnit(journalFor(eng.files[host].path), {host});
}

int16_t openFileSlot(int16_t fileno, const char* name, uint16_t mode) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (fileno < 0 || fileno >= eng.slots) return fail(kIsamBadFileNumber);
  if (eng.files[fileno].used) return fail(kIsamFileNumberInUse);
  if (!name || !*name) return fail(kIsamEmptyName);
  std::string path = platform::hostPath(name);
  bool gotReadOnly = false;
  int fd = openPath(path, (mode & ISAM_READONLY) != 0, &gotReadOnly);
  if (fd < 0) return fail(kIsamCannotOpen);
  auto refuse = [&](int16_t code) {
    ::close(fd);
    --eng.platformOpen;
    return fail(code);
  };
  struct stat st;
  if (::fstat(fd, &st) != 0) return refuse(12);
  // One file under two slots would keep two images of it, each writing over the other.
  if (openHostOf(st.st_dev, st.st_ino) >= 0) return refuse(46);
  uint64_t size = st.st_size > 0 ? (uint64_t)st.st_size : 0;
  uint8_t b[kHeaderSize];
  ssize_t n = ::pread(fd, b, kHeaderSize, 0);
  if (n != kHeaderSize) return refuse(13);
  Header h;
  h.decode(b);
  if (h.kind > 2 || h.option > 6 || (h.kind == kData && h.members != 0)) return refuse(13);
  if (h.kind == kIndex && h.memberNo != 0) return refuse(13);
  if (h.nodeSize > eng.nodeSize) return refuse(40);
  if (h.id != kFileId) return refuse(43);
  if (h.keyLen >= 256) return refuse(45);
  if (h.updFlag == kFlagDamaged) return refuse(15);
  if (h.members > kMaxMembers) return refuse(23);
  uint16_t eff = (uint16_t)(mode | (h.keptMode & kKeptModes));
  if (h.kind == 2 || (h.keptMode & (ISAM_VLENGTH | ISAM_SUPERFILE)) ||
      ((eff & (ISAM_TRNLOG | ISAM_PREIMG)) && !(eff & ISAM_READONLY)))
    return refuse(53);
  // Geometry this engine relies on; a file that breaks it is damaged.
  Slot s;
  s.hdr = h;
  if (h.kind == kData) {
    if (h.recLen <= 4) return refuse(13);
  } else {
    if (h.nodeSize < 128 || h.nodeSize % 128 != 0 || h.keyLen == 0 || (h.dups && h.keyLen <= 4)) return refuse(13);
    Header g = h;
    setIndexGeometry(g);
    if (g.leafHighOff != h.leafHighOff || leafCapacity(s) < 3 || innerCapacity(s) < 3) return refuse(13);
    if ((h.logEnd + 1) % h.nodeSize != 0) return refuse(13);
  }
  if (h.logEnd < headerArea(s) - 1 || h.physEnd < h.logEnd) return refuse(13);
  // A file cut short of its logical end would read its lost tail as 0xFF
  // and later grow over a hole of zeros that reads back as records.
  if ((uint64_t)h.logEnd + 1 > size) return refuse(13);
  if (fileno + h.members >= eng.slots) return refuse(22);
  for (int j = 1; j <= h.members; ++j)
    if (eng.files[fileno + j].used) return refuse(46);
  std::vector<Header> mem(h.members + 1);
  mem[0] = h;
  for (int j = 1; j <= h.members; ++j) {
    if (::pread(fd, b, kHeaderSize, (off_t)j * kHeaderSize) != kHeaderSize) return refuse(13);
    Header& m = mem[j];
    m.decode(b);
    if (m.id != kFileId) return refuse(43);
    if (m.kind != kIndex || m.memberNo != j || m.nodeSize != h.nodeSize || m.keyLen >= 256) return refuse(13);
    if (m.keyLen) {
      Slot ms;
      ms.hdr = m;
      Header g = m;
      setIndexGeometry(g);
      if ((m.dups && m.keyLen <= 4) || g.leafHighOff != m.leafHighOff || leafCapacity(ms) < 3 ||
          innerCapacity(ms) < 3)
        return refuse(13);
    }
  }
  if (h.updFlag != kFlagClean && !(mode & ISAM_ACCEPT_UNCLEAN)) return refuse(14);
  for (int j = 0; j <= h.members; ++j) {
    Slot& t = eng.files[fileno + j];
    t = Slot();
    t.used = true;
    t.host = fileno;
    t.name = name;
    t.hdr = mem[j];
  }
  Slot& t = eng.files[fileno];
  t.path = path;
  t.fd = fd;
  t.fdReadOnly = gotReadOnly;
  t.dev = st.st_dev;
  t.ino = st.st_ino;
  t.extent = size;
  t.lastUse = ++eng.clock;
  t.openMode = eff & ~(ISAM_DATA_OPEN | ISAM_ACCEPT_UNCLEAN);
  if ((t.openMode & (ISAM_SHARED | ISAM_READONLY)) == (ISAM_SHARED | ISAM_READONLY)) t.openMode &= ~ISAM_SHARED;
  if (t.openMode & ISAM_CHECKLOCK) t.openMode |= ISAM_PERMANENT;
  t.hdr.mode = (uint16_t)(t.openMode & ~(ISAM_SHARED | ISAM_READONLY));
  if (t.hdr.kind == kData) t.recBuf.assign(t.hdr.recLen, 0);
  if (t.hdr.updFlag != kFlagClean) {
    t.hdr.updFlag = kFlagRecovered;
    if (!(t.openMode & ISAM_READONLY) && writeHeaders(fileno) != 0) {
      ISAM_ERROR = 0;  // the mark is advice; the file is open either way
    }
  }
  for (int j = 1; j <= h.members; ++j) eng.files[fileno + j].hdr.updFlag = t.hdr.updFlag;
  t.flushSize = t.extent;
  return ok();
}

}  // namespace isam

using namespace isam;

extern "C" {

int16_t INTREEX(int16_t buffers, int16_t slots, int16_t sectors, int16_t dataBuffers, uint16_t profile, int16_t,
                int16_t, int16_t) {
  if (eng.ready) return fail(kIsamSetUpTwice);
  // Node sizes are kept in 16-bit header fields.
  if (sectors <= 0 || sectors > 511 || slots < 0 || buffers < 0) return fail(kIsamBadSetup);
  if (buffers < 1) buffers = 1;  // nodes are copied out while an operation works on several
  if (dataBuffers <= 0) dataBuffers = 100;
  eng.buffers = buffers;
  eng.slots = slots;
  eng.nodeSize = sectors * 128;
  eng.dataBuffers = dataBuffers;
  eng.profile = profile;
  try {
    eng.files.assign(slots, Slot());
    eng.units.assign(slots, Unit());
    nodes.init(buffers, eng.nodeSize);
    pages.init(dataBuffers, eng.nodeSize);
  } catch (...) {
    freeEngine();
    return fail(kIsamNoMemory);
  }
  eng.ready = true;
  isamReset();
  return ok();
}

int16_t INTREE(int16_t buffers, int16_t slots, int16_t sectors) {
  return INTREEX(buffers, slots, sectors, buffers, 0, 0, 0, 0);
}

int16_t STPUSR(void) {
  if (!eng.ready) return fail(kIsamStopNotSetUp);
  // Nothing written is lost: open files are closed first.
  for (int i = 0; i < eng.slots; ++i)
    if (eng.files[i].used && eng.files[i].host == i) CLSFIL((int16_t)i, 0);
  isamReset();
  freeEngine();
  return ok();
}

int16_t CREDATX(int16_t datno, const char* name, uint16_t recordLength, uint16_t extension, uint16_t mode, uint32_t,
                uint32_t, const char*, const char*, uint32_t) {
  return CREDAT(datno, name, recordLength, extension, mode);
}

int16_t CREDAT(int16_t datno, const char* name, uint16_t recordLength, uint16_t extension, uint16_t mode) {
  if (int16_t e = createDataSlot(datno, name, recordLength, extension, mode)) return e;
  loneUnit(datno);
  return ok();
}

int16_t CREIDXX(int16_t keyno, const char* name, int16_t keyLength, int16_t keyType, int16_t duplicates, int16_t members,
                uint16_t extension, uint16_t mode, uint32_t, uint32_t, const char*, const char*, uint32_t) {
  return CREIDX(keyno, name, keyLength, keyType, duplicates, members, extension, mode);
}

int16_t CREIDX(int16_t keyno, const char* name, int16_t keyLength, int16_t keyType, int16_t duplicates, int16_t members,
               uint16_t extension, uint16_t mode) {
  if (int16_t e = createIndexSlot(keyno, name, keyLength, keyType, duplicates, members, extension, mode)) return e;
  loneUnit(keyno);
  return ok();
}

int16_t CREMEM(int16_t keyno, int16_t keyLength, int16_t keyType, int16_t duplicates, int16_t member) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (keyno < 0 || keyno >= eng.slots) return fail(kIsamBadFileNumber);
  if (member < 1 || member > kMaxMembers || keyno - member < 0) return fail(kIsamBadMember);
  Slot& h = eng.files[keyno - member];
  Slot& m = eng.files[keyno];
  if (!h.used || !h.isIndex() || h.host != keyno - member || h.hdr.members < member) return fail(kIsamBadMember);
  if (!m.used || m.host != keyno - member || m.hdr.keyLen != 0) return fail(kIsamFileNumberInUse);
  if (int16_t e = checkKey(keyLength, keyType, duplicates)) return e;
  m.hdr.keyLen = (uint16_t)keyLength;
  m.hdr.keyType = (uint8_t)keyType;
  m.hdr.dups = duplicates ? 1 : 0;
  m.hdr.noReuse = (keyType & 0x10) ? 1 : 0;
  m.hdr.fillByte = 32;
  setIndexGeometry(m.hdr);
  if (int16_t e = writeHeaders(keyno - member)) return e;
  return ok();
}

int16_t OPNFILX(int16_t fileno, const char* name, uint16_t mode, const char*) { return OPNFIL(fileno, name, mode); }

int16_t OPNFIL(int16_t fileno, const char* name, uint16_t mode) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (fileno < 0 || fileno >= eng.slots) return fail(kIsamBadFileNumber);
  if (eng.files[fileno].used) return fail(kIsamFileNumberInUse);
  if (!name || !*name) return fail(kIsamEmptyName);
  std::string path = platform::hostPath(name);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && openHostOf(st.st_dev, st.st_ino) >= 0) return fail(kIsamFileNumberInUse);
  // A crash since the last flush point is undone before the header is read.
  if (!(mode & ISAM_READONLY))
    if (int16_t e = restoreJournal(journalFor(path), {path})) return e;
  if (int16_t e = openFileSlot(fileno, name, mode)) return e;
  newUnit(journalFor(path), {fileno});
  return ok();
}

int16_t CLSFIL(int16_t fileno, uint16_t) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (fileno < 0 || fileno >= eng.slots) return fail(kIsamBadFileNumber);
  Slot& s = eng.files[fileno];
  if (!s.used) return fail(kIsamNotOpen);
  if (s.host != fileno) return fail(kIsamBadMember);
  // The whole unit reaches its flush point: its journal covers all of it.
  int16_t first = 0;
  if (s.unit >= 0) {
    first = flushUnit(s.unit);
  } else {
    flushFileBuffers(fileno, &first);
    if (!first && (s.updating || (s.changed && s.hdr.updFlag == kFlagUpdating))) {
      s.hdr.updFlag = kFlagClean;
      if (int16_t e = writeHeaders(fileno)) first = e;
    }
  }
  // A file whose changes did not all reach the disk keeps its update flag,
  // so that its next opening reports it.
  if (first) writeHeaders(fileno);
  leaveUnit(fileno);
  dropFileBuffers(fileno, false);
  unmapFile(s);
  int members = s.isIndex() ? s.hdr.members : 0;
  if (s.fd >= 0) {
    int r = ::close(s.fd);
    --eng.platformOpen;
    s.fd = -1;
    if (r != 0 && !first) first = kIsamCannotClose;
  }
  for (int j = 0; j <= members; ++j) {
    isamForget(fileno + j);
    eng.files[fileno + j] = Slot();
  }
  return fail(first);
}

int16_t DELFIL(int16_t fileno) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (fileno < 0 || fileno >= eng.slots) return fail(kIsamBadFileNumber);
  Slot& s = eng.files[fileno];
  if (!s.used) return fail(kIsamNotOpen);
  if (s.host != fileno) return fail(kIsamBadMember);
  if (s.openMode & (ISAM_SHARED | ISAM_READONLY)) return fail(kIsamDeleteRefused);
  std::string path = s.path;
  if (int16_t e = CLSFIL(fileno, 0)) return e;
  if (::unlink(path.c_str()) != 0) return fail(kIsamCannotDelete);
  return ok();
}

// ---------------------------------------------------------------- records

// pos a multiple of the record length, without a division: n is a multiple
// of d when n times the rounded-up 2^64 / d wraps to below that factor.
static bool wholeRecords(const Slot& s, uint32_t pos) {
  uint16_t d = s.hdr.recLen;
  if (d == 0) return false;
  if (s.divLen != d) {
    s.divLen = d;
    s.divMagic = UINT64_MAX / d + 1;
  }
  return (uint64_t)pos * s.divMagic <= s.divMagic - 1;
}

static int16_t checkPosition(const Slot& s, int32_t position) {
  if (position == 0) return fail(kIsamPositionZero);
  uint32_t pos = (uint32_t)position;
  // The first slot (headerArea) is the first multiple of the record length
  // past the header: a multiple of it at or past the header is a slot.
  if (position < 0 || pos < (uint32_t)kHeaderSize || !wholeRecords(s, pos) ||
      (uint64_t)pos + s.hdr.recLen - 1 > s.hdr.logEnd)
    return fail(kIsamPositionPastEnd);
  return 0;
}

static int32_t newRecord(int16_t datno) {
  if (checkData(datno)) return 0;
  Slot& s = eng.files[datno];
  if (beginChange(datno)) return 0;
  if (s.hdr.serial + 1 == 0) {
    fail(kIsamSerialOverflow);
    return 0;
  }
  uint32_t pos;
  if (s.hdr.freeHead == 0) {
    if (growFile(datno, s.hdr.recLen, &pos)) return 0;
  } else {
    pos = s.hdr.freeHead;
    if (checkPosition(s, (int32_t)pos)) {
      fail(kIsamDeletedChainBroken);
      return 0;
    }
    uint8_t b[5];
    if (readData(datno, pos, b, 5)) return 0;
    if (b[0] != 0xFF) {
      fail(kIsamDeletedChainBroken);
      return 0;
    }
    s.hdr.freeHead = rd32(b + 1);
  }
  ++s.hdr.serial;
  ++s.hdr.count;
  if (writeHeaders(datno)) return 0;
  ok();
  return (int32_t)pos;
}

int32_t NEWREC(int16_t datno) {
  Call c;
  return c.done32(newRecord(datno));
}

static int16_t returnRecord(int16_t datno, int32_t position) {
  if (int16_t e = checkData(datno)) return e;
  Slot& s = eng.files[datno];
  if (int16_t e = checkPosition(s, position)) return e;
  uint32_t pos = (uint32_t)position;
  if (pos == s.hdr.freeHead) return fail(kIsamAlreadyDeleted);
  uint8_t b[5];
  if (int16_t e = readData(datno, pos, b, 1)) return e;
  if (b[0] == 0xFF) return fail(kIsamAlreadyDeleted);  // returning it twice would loop the chain
  if (int16_t e = beginChange(datno)) return e;
  b[0] = 0xFF;
  wr32(b + 1, s.hdr.freeHead);
  if (s.unit >= 0) {
    // Held until the flush point, where the marks of a week's removals go
    // to the journal in one write rather than one for each block; a cached
    // page takes it now, as a write to the file would have given it.
    holdMark(datno, pos, b);
  } else {
    // Straight to the file: a page loaded for five bytes cost a page's
    // copy in and out, and a modified page kept every read after it off
    // the map.
    if (int16_t e = writeData(datno, pos, b, 5, true)) return e;
  }
  s.hdr.freeHead = pos;
  if (s.hdr.count) --s.hdr.count;
  if (int16_t e = writeHeaders(datno)) return e;
  return ok();
}

int16_t RETREC(int16_t datno, int32_t position) {
  Call c;
  return c.done(returnRecord(datno, position));
}

}  // extern "C"

int16_t isam::readRecord(int datno, uint32_t position, void* buffer) {
  Slot& s = eng.files[datno];
  if (position > (uint32_t)INT32_MAX) return fail(kIsamPositionPastEnd);
  if (int16_t e = checkPosition(s, (int32_t)position)) return e;
  int16_t e;
  if (!mappedRead(datno, position, buffer, s.hdr.recLen, &e)) e = pagedRead(datno, position, buffer, s.hdr.recLen);
  if (!e) overlayMarks(s, position, buffer, s.hdr.recLen);
  return e;
}

extern "C" {

int16_t REDREC(int16_t datno, int32_t position, void* buffer) {
  if (int16_t e = checkData(datno)) return e;
  if (!buffer) return fail(kIsamNullBuffer);
  Slot& s = eng.files[datno];
  if (int16_t e = checkPosition(s, position)) return e;
  if (int16_t e = readData(datno, (uint32_t)position, buffer, s.hdr.recLen)) return e;
  return ok();
}

static int16_t writeRecord(int16_t datno, int32_t position, void* buffer) {
  if (int16_t e = checkData(datno)) return e;
  if (!buffer) return fail(kIsamNullBuffer);
  Slot& s = eng.files[datno];
  if (int16_t e = checkPosition(s, position)) return e;
  if (int16_t e = beginChange(datno)) return e;
  if (int16_t e = writeData(datno, (uint32_t)position, buffer, s.hdr.recLen, false)) return e;
  if (int16_t e = endChange(datno)) return e;
  return ok();
}

int16_t WRTREC(int16_t datno, int32_t position, void* buffer) {
  Call c;
  return c.done(writeRecord(datno, position, buffer));
}

int32_t DATENT(int16_t datno) {
  if (checkData(datno)) return 0;
  ok();
  return (int32_t)eng.files[datno].hdr.count;
}

int16_t LOKREC(int16_t, int16_t, int32_t) { return ok(); }

int32_t SERIALNUM(int16_t datno) {
  if (checkData(datno)) return 0;
  ok();
  return (int32_t)eng.files[datno].hdr.serial;
}

}  // extern "C"
