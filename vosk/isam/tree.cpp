// The index tree: searches, insertion with splits, deletion without
// rebalancing, and the key calls built on them.
#include <cstring>
#include <memory>
#include <vector>

#include "isam/engine.h"

namespace isam {

int keycmp(const uint8_t* a, const uint8_t* b, int len) { return cmp(a, b, len); }

int keyallc(const uint8_t* a, int len, uint8_t c) {
  for (int i = 0; i < len; ++i)
    if (a[i] != c) return 1;
  return 0;
}

int keydiff(const uint8_t* a, const uint8_t* b, int len) {
  for (int i = 0; i < len; ++i)
    if (a[i] != b[i]) return i + 1;
  return 0;
}

void fullKey(const Slot& s, const uint8_t* key, uint32_t pos, uint8_t* out) {
  int kl = s.keyLen();
  if (s.dups()) {
    std::memmove(out, key, kl - 4);
    out[kl - 4] = (uint8_t)(pos >> 24);
    out[kl - 3] = (uint8_t)(pos >> 16);
    out[kl - 2] = (uint8_t)(pos >> 8);
    out[kl - 1] = (uint8_t)pos;
  } else if (out != key) {
    std::memcpy(out, key, kl);
  }
}

namespace {

// Node images the tree code works on, reused from call to call.
std::vector<std::unique_ptr<uint8_t[]>> scratchAll;
std::vector<uint8_t*> scratchFree;
size_t scratchSize = 0;

}  // namespace

uint8_t* takeScratch() {
  size_t want = (size_t)eng.nodeSize + kScratchExtra + 256;
  if (want != scratchSize) {
    scratchAll.clear();
    scratchFree.clear();
    scratchSize = want;
  }
  if (scratchFree.empty()) {
    scratchAll.emplace_back(new uint8_t[scratchSize]());
    scratchFree.reserve(scratchAll.size());
    return scratchAll.back().get();
  }
  uint8_t* p = scratchFree.back();
  scratchFree.pop_back();
  return p;
}

void giveScratch(uint8_t* p) { scratchFree.push_back(p); }

void freeScratch() {
  scratchAll.clear();
  scratchFree.clear();
  scratchFree.shrink_to_fit();
  scratchSize = 0;
}

namespace {

// A node copied out of the cache, with room for one entry more than fits.
struct Node {
  uint8_t* b;
  uint8_t* high;  // a leaf's high key, kept apart while entries overflow
  uint32_t pos = 0;
  int kl = 0, esize = 0, ns = 0, ho = 0;
  bool dups = false;

  Node() : b(takeScratch()), high(b + eng.nodeSize + kScratchExtra) {}
  ~Node() { giveScratch(b); }
  Node(const Node&) = delete;
  Node& operator=(const Node& o) {
    if (this == &o) return *this;
    pos = o.pos;
    kl = o.kl;
    esize = o.esize;
    ns = o.ns;
    ho = o.ho;
    dups = o.dups;
    std::memcpy(b, o.b, (size_t)ns + kScratchExtra);
    std::memcpy(high, o.high, (size_t)kl);
    return *this;
  }

  void load(const Slot& s, uint32_t p, const uint8_t* src) {
    pos = p;
    kl = s.keyLen();
    dups = s.dups();
    ns = eng.files[s.host].hdr.nodeSize;
    ho = kNodeHead + s.hdr.leafHighOff;
    std::memcpy(b, src, (size_t)ns);
    std::memset(b + ns, 0, kScratchExtra);
    esize = leaf() ? s.leafEntry() : s.innerEntry();
    if (leaf()) std::memcpy(high, src + ho, (size_t)kl);
  }
  void fresh(const Slot& s, uint32_t p, bool isLeaf) {
    pos = p;
    kl = s.keyLen();
    dups = s.dups();
    ns = eng.files[s.host].hdr.nodeSize;
    ho = kNodeHead + s.hdr.leafHighOff;
    std::memset(b, 0, (size_t)ns + kScratchExtra);
    b[16] = (uint8_t)s.hdr.memberNo;
    b[17] = isLeaf ? 1 : 0;
    esize = isLeaf ? s.leafEntry() : s.innerEntry();
    std::memset(high, 0xFF, (size_t)kl);
  }
  bool leaf() const { return b[17] == 1; }
  uint32_t right() const { return rd32(&b[0]); }
  uint32_t left() const { return rd32(&b[4]); }
  void setRight(uint32_t v) { wr32(&b[0], v); }
  void setLeft(uint32_t v) { wr32(&b[4], v); }
  int count() const { return rd16(&b[8]); }
  void setCount(int n) {
    wr16(&b[8], (uint16_t)n);
    wr16(&b[10], (uint16_t)(n * esize));
  }
  uint8_t* entry(int i) { return &b[kNodeHead + i * esize]; }
  const uint8_t* entry(int i) const { return &b[kNodeHead + i * esize]; }
  const uint8_t* key(int i) const { return (leaf() && dups) ? entry(i) : entry(i) + 4; }
  uint8_t* key(int i) { return (leaf() && dups) ? entry(i) : entry(i) + 4; }
  uint32_t ptr(int i) const {
    if (leaf() && dups) {
      const uint8_t* k = entry(i) + kl - 4;
      return (uint32_t)k[0] << 24 | k[1] << 16 | k[2] << 8 | k[3];
    }
    return rd32(entry(i));
  }
  void setPtr(int i, uint32_t v) { wr32(entry(i), v); }
  void insertAt(int i, const uint8_t* e) {
    int n = count();
    std::memmove(entry(i + 1), entry(i), (size_t)(n - i) * esize);
    std::memcpy(entry(i), e, esize);
    setCount(n + 1);
  }
  void removeAt(int i) {
    int n = count();
    std::memmove(entry(i), entry(i + 1), (size_t)(n - i - 1) * esize);
    std::memset(entry(n - 1), 0, esize);
    setCount(n - 1);
  }
};

int nodeSizeOf(int keyno) { return eng.files[eng.files[keyno].host].hdr.nodeSize; }
uint32_t highOffset(int keyno) { return kNodeHead + eng.files[keyno].hdr.leafHighOff; }

// The most node steps any walk may take: every node of the file once, and a few more.
uint32_t stepLimit(int keyno) { return nodeLimit(keyno); }

int16_t fetch(int keyno, uint32_t pos, Node& n) {
  const uint8_t* p;
  if (int16_t e = getNode(keyno, pos, &p)) return e;
  if (rd32(p + 4) == kFreeMark) return fail(kIsamBadNode);  // a freed node inside the tree
  n.load(eng.files[keyno], pos, p);
  return 0;
}

// Writes a node that fits: entries, the cleared rest, and a leaf's high key.
int16_t store(int keyno, Node& n) {
  size_t end = kNodeHead + (size_t)n.count() * n.esize;
  if (end < (size_t)n.ns) std::memset(n.b + end, 0, n.ns - end);
  if (n.leaf()) std::memcpy(n.b + n.ho, n.high, (size_t)n.kl);
  return putNode(keyno, n.pos, n.b);
}

// Key comparisons against a node's entries without copying it.
struct Ref {
  const uint8_t* p;
  int kl, esize;
  bool leaf, dups;
  int count() const { return rd16(p + 8); }
  const uint8_t* key(int i) const {
    const uint8_t* e = p + kNodeHead + i * esize;
    return (leaf && dups) ? e : e + 4;
  }
  uint32_t ptr(int i) const {
    const uint8_t* e = p + kNodeHead + i * esize;
    if (leaf && dups) {
      const uint8_t* k = e + kl - 4;
      return (uint32_t)k[0] << 24 | k[1] << 16 | k[2] << 8 | k[3];
    }
    return rd32(e);
  }
};

Ref refOf(int keyno, const uint8_t* p) {
  const Slot& s = eng.files[keyno];
  bool leaf = p[17] == 1;
  return {p, s.keyLen(), leaf ? s.leafEntry() : s.innerEntry(), leaf, s.dups()};
}

// First entry whose key is not below key: halving while more than three
// remain, then a linear scan.
int lowerBound(const Ref& r, const uint8_t* key) {
  int lo = 0, hi = r.count();
  if (r.kl == 4) {
    // Four-byte keys (the statistics'): each comparison one of two words,
    // in the order order() gives them.
    const uint8_t* at = r.p + kNodeHead + (r.leaf && r.dups ? 0 : 4);
    const int es = r.esize;
    auto word = [](const uint8_t* b) {
      uint32_t v;
      __builtin_memcpy(&v, b, 4);
      return __builtin_bswap32(v);
    };
    const uint32_t k = word(key);
    while (hi - lo > 3) {
      int mid = (lo + hi) / 2;
      if (word(at + mid * es) < k) lo = mid + 1;
      else hi = mid;
    }
    while (lo < hi && word(at + lo * es) < k) ++lo;
    return lo;
  }
  while (hi - lo > 3) {
    int mid = (lo + hi) / 2;
    if (order(r.key(mid), key, r.kl) < 0) lo = mid + 1;
    else hi = mid;
  }
  while (lo < hi && order(r.key(lo), key, r.kl) < 0) ++lo;
  return lo;
}

struct PathStep {
  uint32_t pos;
  int entry;
};

// The inner nodes passed on the way down, at most one per level the walks allow.
struct Path {
  PathStep step[kMaxLevels + 2];
  int n = 0;
  void push_back(PathStep s) { step[n++] = s; }
  void pop_back() { --n; }
  PathStep& back() { return step[n - 1]; }
  bool empty() const { return n == 0; }
  size_t size() const { return (size_t)n; }
  PathStep& operator[](size_t i) { return step[i]; }
};

// Descends to the leaf that holds key or would hold it. Inner nodes passed go
// to path. On return *leaf is the leaf and *index the first entry not below key.
int16_t descend(int keyno, const uint8_t* key, Path* path, uint32_t* leaf, int* index) {
  const Slot& s = eng.files[keyno];
  uint32_t pos = s.hdr.root;
  uint32_t steps = 0, limit = stepLimit(keyno);
  int levels = 0;
  int kl = s.keyLen();
  while (true) {
    if (++steps > limit) return fail(kIsamBadNode);
    const uint8_t* p;
    if (int16_t e = getNode(keyno, pos, &p)) return e;
    if (rd32(p + 4) == kFreeMark) return fail(kIsamBadNode);
    Ref r = refOf(keyno, p);
    int n = r.count();
    if (!r.leaf) {
      if (order(key, r.key(n - 1), kl) > 0) {
        uint32_t right = rd32(p);
        if (right == 0) return fail(kIsamBadNode);
        pos = right;
        continue;
      }
      int i = lowerBound(r, key);
      if (++levels > kMaxLevels) return fail(kIsamBadNode);
      if (path) path->push_back({pos, i});
      pos = r.ptr(i);
      continue;
    }
    const uint8_t* high = p + highOffset(keyno);
    uint32_t right = rd32(p);
    if (order(key, high, kl) > 0 && right != 0) {
      pos = right;
      continue;
    }
    *leaf = pos;
    *index = lowerBound(r, key);
    return 0;
  }
}

// The entry at or after (pos, i) along the leaf level, skipping empty leaves.
int16_t forward(int keyno, uint32_t pos, int i, uint32_t* outPos, int* outIndex) {
  uint32_t steps = 0, limit = stepLimit(keyno);
  while (pos != 0) {
    if (++steps > limit) return fail(kIsamBadNode);
    const uint8_t* p;
    if (int16_t e = getNode(keyno, pos, &p)) return e;
    if (rd32(p + 4) == kFreeMark || p[17] != 1) return fail(kIsamBadNode);
    if (i < rd16(p + 8)) {
      *outPos = pos;
      *outIndex = i;
      return 0;
    }
    pos = rd32(p);
    i = 0;
  }
  *outPos = 0;
  return 0;
}

// The entry before (pos, i) along the leaf level (i may be the count).
int16_t backward(int keyno, uint32_t pos, int i, uint32_t* outPos, int* outIndex) {
  uint32_t steps = 0, limit = stepLimit(keyno);
  while (true) {
    if (++steps > limit) return fail(kIsamBadNode);
    if (i > 0) {
      *outPos = pos;
      *outIndex = i - 1;
      return 0;
    }
    const uint8_t* p;
    if (int16_t e = getNode(keyno, pos, &p)) return e;
    uint32_t left = rd32(p + 4);
    if (left == 0) {
      *outPos = 0;
      return 0;
    }
    const uint8_t* q;
    if (int16_t e = getNode(keyno, left, &q)) return e;
    if (rd32(q + 4) == kFreeMark || q[17] != 1) return fail(kIsamBadNode);
    if (rd32(q) != pos) return fail(kIsamNodeChainBroken);
    pos = left;
    i = rd16(q + 8);
  }
}

// How many entries ahead of a walk the records are asked for: their places
// in the data file follow the order they were added in, not the key's, so
// each would otherwise be a wait on memory of its own.
constexpr int kReadAhead = 12;

// A prefetch kept: loops of nothing but prefetches are otherwise taken out
// as doing nothing.
inline void askFor(const uint8_t* p) {
  __builtin_prefetch(p);
  asm volatile("" : : "r"(p));
}

// Asks the processor for the records of the entries after i of a leaf (all
// up to the distance when the walk has just come to the leaf, else the one
// that comes into reach) and, on coming to a leaf, for the next leaf's
// bytes. Only hints: read through the data file's map when there is one.
inline void readAhead(const Slot& s, const Ref& r, int i, bool entered) {
  if (s.isamData < 0) return;
  const Slot& d = eng.files[s.isamData];
  if (!d.map) return;
  // The map may reach past the file's end, where a touch is a fault.
  uint64_t dataEnd = d.mapLen < d.extent ? d.mapLen : d.extent;
  int n = r.count();
  int from = entered ? i + 1 : i + kReadAhead;
  int to = i + kReadAhead < n ? i + kReadAhead : n - 1;
  for (int j = from; j <= to; ++j) {
    uint32_t at = r.ptr(j);
    if (at < dataEnd) askFor(d.map + at);
  }
  const Slot& h = eng.files[s.host];
  uint32_t right = rd32(r.p);
  uint64_t nodesEnd = h.mapLen < h.extent ? h.mapLen : h.extent;
  if (!h.map || right == 0 || (uint64_t)right + h.hdr.nodeSize > nodesEnd) return;
  const uint8_t* next = h.map + right;
  if (entered) {
    for (uint32_t o = 0; o < h.hdr.nodeSize; o += 64) askFor(next + o);
  } else if (int j = i + kReadAhead - n; j >= 0) {
    // The distance reaches into the next leaf: its entries as the file
    // holds them (a leaf changed in its buffer since only asks for the
    // wrong bytes).
    Ref q{next, r.kl, r.esize, true, r.dups};
    if (next[17] == 1 && j < q.count() && kNodeHead + (j + 1) * r.esize <= (int)h.hdr.nodeSize)
      if (uint32_t at = q.ptr(j); at < dataEnd) askFor(d.map + at);
  }
}

// Makes entry i of the leaf at pos (its image p) the member's current
// position and copies its key out.
uint32_t pickIn(int keyno, uint32_t pos, const uint8_t* p, int i, uint8_t* found) {
  Slot& s = eng.files[keyno];
  Ref r = refOf(keyno, p);
  const uint8_t* k = r.key(i);
  uint32_t rec = r.ptr(i);
  size_t kl = (size_t)s.keyLen();
  s.curNode = pos;
  s.curEntry = i;
  s.goneChanges = 0;
  bool entered = s.walkLeaf != p;
  if (entered) {
    s.walkLeaf = p;
    s.walkBuffer = -1;  // found when a step takes the leaf again
  }
  readAhead(s, r, i, entered);
  s.walkChanges = nodeChanges;
  if (s.curKey.size() == kl) copyBytes(s.curKey.data(), k, kl);
  else s.curKey.assign(k, k + kl);
  if (found) copyBytes(found, k, kl);
  ok();
  return rec;
}

uint32_t pick(int keyno, uint32_t pos, int i, uint8_t* found) {
  const uint8_t* p;
  if (getNode(keyno, pos, &p)) return 0;
  return pickIn(keyno, pos, p, i, found);
}

}  // namespace

uint32_t search(int keyno, const uint8_t* key, SearchMode mode, uint8_t* found) {
  Slot& s = eng.files[keyno];
  ok();
  if (s.hdr.root == 0) return 0;
  uint32_t leaf;
  int i;
  Path path;
  if (descend(keyno, key, mode == kEQ ? &path : nullptr, &leaf, &i)) return 0;
  const uint8_t* p;
  if (getNode(keyno, leaf, &p)) return 0;
  Ref r = refOf(keyno, p);
  int n = r.count();
  bool exact = i < n && order(r.key(i), key, s.keyLen()) == 0;
  uint32_t pos = 0;
  int at = 0;
  switch (mode) {
    case kEQ:
      if (!exact) {
        s.missKey.assign(key, key + s.keyLen());
        s.missLeaf = leaf;
        s.missEntry = i;
        s.missLevels = path.n;
        for (int k = 0; k < path.n; ++k) {
          s.missPos[k] = path.step[k].pos;
          s.missIndex[k] = path.step[k].entry;
        }
        s.missChanges = nodeChanges;
        return 0;
      }
      pos = leaf;
      at = i;
      break;
    case kGE:
    case kGT:
      if (forward(keyno, leaf, exact && mode == kGT ? i + 1 : i, &pos, &at)) return 0;
      break;
    case kLE:
      if (exact) {
        pos = leaf;
        at = i;
      } else if (backward(keyno, leaf, i, &pos, &at)) {
        return 0;
      }
      break;
    case kLT:
      if (backward(keyno, leaf, i, &pos, &at)) return 0;
      break;
  }
  if (pos == 0) return 0;
  return pick(keyno, pos, at, found);
}

uint32_t firstKey(int keyno, uint8_t* found) {
  Slot& s = eng.files[keyno];
  ok();
  uint32_t pos = s.hdr.root;
  if (pos == 0) return 0;
  for (int levels = 0;; ++levels) {
    if (levels > kMaxLevels) {
      fail(kIsamBadNode);
      return 0;
    }
    const uint8_t* p;
    if (getNode(keyno, pos, &p)) return 0;
    if (rd32(p + 4) == kFreeMark) {
      fail(kIsamBadNode);
      return 0;
    }
    if (p[17] == 1) break;
    pos = refOf(keyno, p).ptr(0);
  }
  int at;
  if (forward(keyno, pos, 0, &pos, &at) || pos == 0) return 0;
  return pick(keyno, pos, at, found);
}

uint32_t lastKey(int keyno, uint8_t* found) {
  Slot& s = eng.files[keyno];
  ok();
  uint32_t pos = s.hdr.root;
  if (pos == 0) return 0;
  uint32_t steps = 0, limit = stepLimit(keyno);
  int levels = 0;
  int n = 0;
  while (true) {
    if (++steps > limit || levels > kMaxLevels) {
      fail(kIsamBadNode);
      return 0;
    }
    const uint8_t* p;
    if (getNode(keyno, pos, &p)) return 0;
    if (rd32(p + 4) == kFreeMark) {
      fail(kIsamBadNode);
      return 0;
    }
    if (rd32(p) != 0) {  // the last child lies at the right end of the level
      pos = rd32(p);
      continue;
    }
    Ref r = refOf(keyno, p);
    n = r.count();
    if (r.leaf) break;
    pos = r.ptr(n - 1);
    ++levels;
  }
  int at;
  if (backward(keyno, pos, n, &pos, &at) || pos == 0) return 0;
  return pick(keyno, pos, at, found);
}

// The member's current leaf when it still holds its current key at its
// entry (null when not).
static inline __attribute__((always_inline)) const uint8_t* currentLeaf(int keyno) {
  Slot& s = eng.files[keyno];
  if (s.curNode == 0 || s.curEntry < 0) return nullptr;
  // No node image changed since the last step stood here: the leaf is as it
  // was checked then, with the current key at its entry (the key is only
  // set apart from it with the entry cleared). Only the end of the file
  // is looked at again, as getNode would.
  const Slot& h = eng.files[s.host];
  if (s.walkLeaf && s.walkChanges == nodeChanges) {
    if ((uint64_t)s.curNode + h.hdr.nodeSize - 1 > h.hdr.logEnd) return nullptr;
    if (s.walkBuffer < 0) s.walkBuffer = nodeBuffer(s.walkLeaf);
    if (nodeMru != s.walkBuffer) touchNodeBuffer(s.walkBuffer);
    return s.walkLeaf;
  }
  const uint8_t* p;
  if (getNode(keyno, s.curNode, &p)) {
    ok();
    return nullptr;
  }
  if (rd32(p + 4) == kFreeMark || p[17] != 1) return nullptr;
  Ref r = refOf(keyno, p);
  if (s.curEntry >= r.count()) return nullptr;
  return order(r.key(s.curEntry), s.curKey.data(), s.keyLen()) == 0 ? p : nullptr;
}

// The walk's step into entry `at` of node `pos` (0: past the end).
static uint32_t enterAt(int keyno, uint32_t pos, int at, uint8_t* found) {
  ok();
  if (pos == 0) return 0;
  const uint8_t* p;
  if (getNode(keyno, pos, &p)) return 0;
  return pickIn(keyno, pos, p, at, found);
}

uint32_t nextKey(int keyno, uint8_t* found) {
  Slot& s = eng.files[keyno];
  if (s.curKey.empty()) {
    fail(kIsamNoCurrentRecord);
    return 0;
  }
  const uint8_t* p = currentLeaf(keyno);
  if (!p && s.goneChanges == nodeChanges && s.goneNode == s.curNode && s.goneEntry == s.curEntry) {
    // The current key was deleted from this entry and no node changed
    // since: the entries after it moved up by one.
    uint32_t pos;
    int at;
    if (forward(keyno, s.curNode, s.curEntry, &pos, &at)) return 0;
    return enterAt(keyno, pos, at, found);
  }
  if (!p) {
    uint8_t k[256];
    std::memcpy(k, s.curKey.data(), s.curKey.size());
    return search(keyno, k, kGT, found);
  }
  int n = rd16(p + 8);
  if (s.curEntry + 1 < n) {  // the next entry in the same leaf: no other node
    return pickIn(keyno, s.curNode, p, s.curEntry + 1, found);
  }
  uint32_t pos;
  int at;
  if (forward(keyno, s.curNode, s.curEntry + 1, &pos, &at)) return 0;
  return enterAt(keyno, pos, at, found);
}

uint32_t prevKey(int keyno, uint8_t* found) {
  Slot& s = eng.files[keyno];
  if (s.curKey.empty()) {
    fail(kIsamNoCurrentRecord);
    return 0;
  }
  const uint8_t* p = currentLeaf(keyno);
  if (!p) {
    uint8_t k[256];
    std::memcpy(k, s.curKey.data(), s.curKey.size());
    return search(keyno, k, kLT, found);
  }
  if (s.curEntry > 0) {
    return pickIn(keyno, s.curNode, p, s.curEntry - 1, found);
  }
  uint32_t pos;
  int at;
  if (backward(keyno, s.curNode, s.curEntry, &pos, &at)) return 0;
  return enterAt(keyno, pos, at, found);
}

// ---------------------------------------------------------------- node space

namespace {

int16_t allocNode(int keyno, uint32_t* pos) {
  Slot& s = eng.files[keyno];
  Slot& h = eng.files[s.host];
  if (h.hdr.freeHead != 0 && !s.hdr.noReuse) {
    const uint8_t* p;
    uint32_t head = h.hdr.freeHead;
    if (getNode(keyno, head, &p)) return fail(kIsamFreeChainBroken);
    if (rd32(p + 4) != kFreeMark) return fail(kIsamFreeChainBroken);
    h.hdr.freeHead = rd32(p);
    *pos = head;
    return 0;
  }
  if (int16_t e = growFile(s.host, h.hdr.nodeSize, pos)) return e;
  return 0;
}

int16_t freeNode(int keyno, uint32_t pos) {
  Slot& s = eng.files[keyno];
  Slot& h = eng.files[s.host];
  Node b;
  std::memset(b.b, 0, h.hdr.nodeSize);
  wr32(&b.b[0], h.hdr.freeHead);
  wr32(&b.b[4], kFreeMark);
  b.b[16] = (uint8_t)s.hdr.memberNo;
  if (int16_t e = putNode(keyno, pos, b.b)) return e;
  h.hdr.freeHead = pos;
  return 0;
}

int splitPoint(int n, int addMode) {
  int s;
  if (addMode == 1) s = 6 * n / 7;
  else if (addMode == 2) s = n / 7 + 1;
  else s = (n + 1) / 2;
  if (s < 1) s = 1;
  if (s > n - 1) s = n - 1;
  return s;
}

bool fits(int keyno, const Node& n) {
  const Slot& s = eng.files[keyno];
  int used = n.count() * n.esize;
  if (n.leaf()) return used <= s.hdr.leafHighOff && n.count() <= s.hdr.maxLeafEntries;
  return used <= nodeSizeOf(keyno) - kNodeHead && n.count() <= nodeSizeOf(keyno) / 4;
}

// The entry of parent that points at child, looking right along the level
// when the parent has split away from the path.
int16_t findChild(int keyno, Node& parent, uint32_t child, int hint, int* index) {
  uint32_t steps = 0, limit = stepLimit(keyno);
  while (true) {
    if (hint >= 0 && hint < parent.count() && parent.ptr(hint) == child) {
      *index = hint;
      return 0;
    }
    for (int i = 0; i < parent.count(); ++i)
      if (parent.ptr(i) == child) {
        *index = i;
        return 0;
      }
    if (parent.right() == 0 || ++steps > limit) return fail(kIsamBadNode);
    if (int16_t e = fetch(keyno, parent.right(), parent)) return e;
    hint = -1;
  }
}

int16_t setRoot(int keyno, uint32_t pos) {
  Slot& s = eng.files[keyno];
  s.hdr.root = pos;
  return writeHeaders(s.host);
}

// Whether an inner node has no room for one more entry.
bool innerFull(int keyno, const uint8_t* p) {
  const Slot& s = eng.files[keyno];
  int n = rd16(p + 8) + 1;
  return n * s.innerEntry() > nodeSizeOf(keyno) - kNodeHead || n > nodeSizeOf(keyno) / 4;
}

// An insertion into a full leaf at the bottom of a path of full inner nodes
// splits the root and adds a level; at the deepest level the walks allow,
// it is refused before anything is written.
int16_t checkDepth(int keyno, Path& path) {
  if ((int)path.size() < kMaxLevels) return 0;
  for (size_t d = 0; d < path.size(); ++d) {
    const uint8_t* p;
    if (int16_t e = getNode(keyno, path[d].pos, &p)) return e;
    if (!innerFull(keyno, p)) return 0;
  }
  return fail(kIsamBadNode);
}

// Writes node n, splitting it when it overflowed, and carries the split up
// the path.
int16_t settle(int keyno, Node& n, Path& path, int addMode) {
  const Slot& s = eng.files[keyno];
  int kl = s.keyLen();
  while (true) {
    if (fits(keyno, n)) return store(keyno, n);
    int total = n.count();
    int sp = splitPoint(total, addMode);
    uint32_t np;
    if (int16_t e = allocNode(keyno, &np)) return e;
    Node y;
    y.fresh(s, np, n.leaf());
    std::memcpy(y.entry(0), n.entry(sp), (size_t)(total - sp) * n.esize);
    y.setCount(total - sp);
    std::memset(n.entry(sp), 0, (size_t)(total - sp) * n.esize);
    n.setCount(sp);
    y.setRight(n.right());
    n.setRight(np);
    uint8_t sep[256];
    std::memcpy(sep, n.key(sp - 1), (size_t)kl);
    if (n.leaf()) {
      std::memcpy(y.high, n.high, (size_t)kl);
      std::memcpy(n.high, sep, (size_t)kl);
      y.setLeft(n.pos);
      if (y.right() != 0) {
        Node r;
        if (int16_t e = fetch(keyno, y.right(), r)) return e;
        r.setLeft(np);
        if (int16_t e = store(keyno, r)) return e;
      }
    }
    if (int16_t e = store(keyno, n)) return e;
    if (int16_t e = store(keyno, y)) return e;
    uint8_t e[260];
    wr32(e, n.pos);
    std::memcpy(e + 4, sep, (size_t)kl);
    if (path.empty()) {
      uint32_t rp;
      if (int16_t err = allocNode(keyno, &rp)) return err;
      Node root;
      root.fresh(s, rp, false);
      root.insertAt(0, e);
      uint8_t e2[260];
      std::memset(e2, 0xFF, (size_t)s.innerEntry());
      wr32(e2, np);
      root.insertAt(1, e2);
      if (int16_t err = store(keyno, root)) return err;
      return setRoot(keyno, rp);
    }
    PathStep up = path.back();
    path.pop_back();
    Node parent;
    if (int16_t err = fetch(keyno, up.pos, parent)) return err;
    int j;
    if (int16_t err = findChild(keyno, parent, n.pos, up.entry, &j)) return err;
    parent.setPtr(j, np);
    parent.insertAt(j, e);
    n = parent;
  }
}

// The node on the left of pos at the level whose leftmost node is reached by
// `depth` first-child steps from the root.
int16_t leftNeighbour(int keyno, int depth, uint32_t pos, Node& out) {
  uint32_t at = eng.files[keyno].hdr.root;
  Node n;
  for (int d = 0; d < depth; ++d) {
    if (int16_t e = fetch(keyno, at, n)) return e;
    if (n.leaf()) return fail(kIsamBadNode);
    at = n.ptr(0);
  }
  uint32_t steps = 0, limit = stepLimit(keyno);
  while (at != 0 && at != pos) {
    if (++steps > limit) return fail(kIsamBadNode);
    if (int16_t e = fetch(keyno, at, n)) return e;
    if (n.right() == pos) {
      out = n;
      return 0;
    }
    at = n.right();
  }
  return fail(kIsamBadNode);
}

// Removes the entry for child from the inner node at path[d] and carries the
// change upwards.
int16_t removeFromInner(int keyno, Path& path, int d, uint32_t child) {
  Slot& s = eng.files[keyno];
  Node p;
  if (int16_t e = fetch(keyno, path[d].pos, p)) return e;
  int j;
  if (int16_t e = findChild(keyno, p, child, path[d].entry, &j)) return e;
  int n = p.count();
  if (p.pos == s.hdr.root && n < 3 && j == 0) {
    uint32_t rest = n > 1 ? p.ptr(1) : 0;
    if (int16_t e = freeNode(keyno, p.pos)) return e;
    return setRoot(keyno, rest);
  }
  bool wasLast = j == n - 1;
  p.removeAt(j);
  if (p.count() == 0) {
    if (d == 0) {
      if (int16_t e = freeNode(keyno, p.pos)) return e;
      return setRoot(keyno, 0);
    }
    Node l;
    if (int16_t e = leftNeighbour(keyno, d, p.pos, l)) return e;
    l.setRight(p.right());
    if (int16_t e = store(keyno, l)) return e;
    if (int16_t e = freeNode(keyno, p.pos)) return e;
    return removeFromInner(keyno, path, d - 1, p.pos);
  }
  int kl = s.keyLen();
  if (wasLast && p.right() == 0) std::memset(p.key(p.count() - 1), 0xFF, kl);  // the level keeps its top key
  if (int16_t e = store(keyno, p)) return e;
  if (!wasLast) return 0;
  uint8_t last[256];
  std::memcpy(last, p.key(p.count() - 1), (size_t)kl);
  uint32_t below = p.pos;
  for (int u = d - 1; u >= 0; --u) {
    Node q;
    if (int16_t e = fetch(keyno, path[u].pos, q)) return e;
    int k;
    if (int16_t e = findChild(keyno, q, below, path[u].entry, &k)) return e;
    std::memcpy(q.key(k), last, (size_t)kl);
    if (int16_t e = store(keyno, q)) return e;
    if (k != q.count() - 1) break;
    below = q.pos;
  }
  return 0;
}

}  // namespace

int16_t insertKey(int keyno, const uint8_t* key, uint32_t pos, int addMode) {
  Slot& s = eng.files[keyno];
  if (pos == 0) return fail(kIsamKeyPositionZero);
  int kl = s.keyLen();
  uint8_t full[256], e[260];
  fullKey(s, key, pos, full);
  if (s.dups()) {
    std::memcpy(e, full, (size_t)kl);
  } else {
    wr32(e, pos);
    std::memcpy(e + 4, full, (size_t)kl);
  }
  if (s.hdr.root == 0) {
    if (int16_t err = beginChange(keyno)) return err;
    uint32_t np;
    if (int16_t err = allocNode(keyno, &np)) return err;
    Node n;
    n.fresh(s, np, true);
    n.insertAt(0, e);
    if (int16_t err = store(keyno, n)) return err;
    s.hdr.firstLeaf = np;
    ++s.hdr.count;
    if (int16_t err = setRoot(keyno, np)) return err;
    if (int16_t err = endChange(keyno)) return err;
    return ok();
  }
  Path path;
  uint32_t leaf;
  int i;
  if (s.missChanges == nodeChanges && (int)s.missKey.size() == kl && cmp(s.missKey.data(), full, kl) == 0) {
    // No node has changed since the search that missed this key ended here.
    for (int k = 0; k < s.missLevels; ++k) path.push_back({s.missPos[k], s.missIndex[k]});
    leaf = s.missLeaf;
    i = s.missEntry;
  } else if (int16_t err = descend(keyno, full, &path, &leaf, &i)) {
    return err;
  }
  s.missChanges = 0;
  Node n;
  if (int16_t err = fetch(keyno, leaf, n)) return err;
  if (i < n.count() && order(n.key(i), full, kl) == 0) return fail(kIsamDuplicateKey);
  n.insertAt(i, e);
  if (!fits(keyno, n))
    if (int16_t err = checkDepth(keyno, path)) return err;
  if (int16_t err = beginChange(keyno)) return err;
  if (int16_t err = settle(keyno, n, path, addMode)) return err;
  ++s.hdr.count;
  if (int16_t err = endChange(keyno)) return err;
  return ok();
}

int16_t deleteKey(int keyno, const uint8_t* key, uint32_t pos) {
  Slot& s = eng.files[keyno];
  if (int16_t e = beginChange(keyno)) return e;
  int kl = s.keyLen();
  uint8_t full[256];
  fullKey(s, key, pos, full);
  if (s.hdr.root == 0) return fail(kIsamKeyMissing);
  // A delete of the entry the member stands on (a lookup just found it)
  // that leaves its leaf some entries needs no way down, and is made in the
  // leaf's buffer: only a leaf that empties changes the nodes above it.
  // The image comes out as store would write it.
  const uint8_t* here = currentLeaf(keyno);
  ok();
  if (here && rd16(here + 8) > 1) {
    const Ref r = refOf(keyno, here);
    const int at = s.curEntry, count = r.count();
    if (order(r.key(at), full, kl) == 0) {
      if (r.ptr(at) != pos) return fail(kIsamKeyElsewhere);
      uint8_t* b = const_cast<uint8_t*>(here);
      const int ns = nodeSizeOf(keyno), ho = (int)highOffset(keyno), es = r.esize;
      uint8_t* e = b + kNodeHead + at * es;
      std::memmove(e, e + es, (size_t)(count - at - 1) * es);
      wr16(b + 8, (uint16_t)(count - 1));
      wr16(b + 10, (uint16_t)((count - 1) * es));
      const int end = kNodeHead + (count - 1) * es;
      if (end < ho) std::memset(b + end, 0, (size_t)(ho - end));
      if (ho + kl < ns) std::memset(b + ho + kl, 0, (size_t)(ns - ho - kl));
      nodeChangedInPlace(nodeBuffer(here));
      s.goneChanges = nodeChanges;
      s.goneNode = s.curNode;
      s.goneEntry = at;
      if (s.hdr.count) --s.hdr.count;
      if (int16_t err = endChange(keyno)) return err;
      return ok();
    }
  }
  Path path;
  uint32_t leaf;
  int i;
  if (int16_t e = descend(keyno, full, &path, &leaf, &i)) return e;
  Node n;
  if (int16_t e = fetch(keyno, leaf, n)) return e;
  if (i >= n.count() || order(n.key(i), full, kl) != 0) return fail(kIsamKeyMissing);
  if (n.ptr(i) != pos) return fail(kIsamKeyElsewhere);
  n.removeAt(i);
  if (n.count() == 0 && n.left() != 0 && n.right() != 0 && !s.hdr.noReuse && !path.empty()) {
    Node l, r;
    if (int16_t e = fetch(keyno, n.left(), l)) return e;
    if (int16_t e = fetch(keyno, n.right(), r)) return e;
    l.setRight(r.pos);
    r.setLeft(l.pos);
    if (int16_t e = store(keyno, l)) return e;
    if (int16_t e = store(keyno, r)) return e;
    if (int16_t e = freeNode(keyno, n.pos)) return e;
    if (int16_t e = removeFromInner(keyno, path, (int)path.size() - 1, n.pos)) return e;
  } else {
    if (int16_t e = store(keyno, n)) return e;
  }
  if (s.hdr.count) --s.hdr.count;
  if (int16_t e = endChange(keyno)) return e;
  return ok();
}

}  // namespace isam

using namespace isam;

extern "C" {

int16_t ADDKEY(int16_t keyno, void* key, int32_t position, int16_t addMode) {
  Call c;
  if (int16_t e = checkIndex(keyno)) return c.done(e);
  if (!key) return c.done(fail(kIsamNullBuffer));
  return c.done(insertKey(keyno, static_cast<uint8_t*>(key), (uint32_t)position, addMode));
}

int16_t DELCHK(int16_t keyno, void* key, int32_t position) {
  Call c;
  if (int16_t e = checkIndex(keyno)) return c.done(e);
  if (!key) return c.done(fail(kIsamNullBuffer));
  return c.done(deleteKey(keyno, static_cast<uint8_t*>(key), (uint32_t)position));
}

int16_t DELBLD(int16_t keyno, void* key) {
  Call c;
  if (int16_t e = checkIndex(keyno)) return c.done(e);
  if (!key) return c.done(fail(kIsamNullBuffer));
  if (eng.files[keyno].dups()) return c.done(fail(kIsamDeleteNeedsPosition));
  uint32_t pos = search(keyno, static_cast<uint8_t*>(key), kEQ, nullptr);
  if (pos == 0) return c.done(ISAM_ERROR ? ISAM_ERROR : fail(kIsamKeyMissing));
  return c.done(deleteKey(keyno, static_cast<uint8_t*>(key), pos));
}

int32_t IDXENT(int16_t keyno) {
  if (checkIndex(keyno)) return 0;
  ok();
  return (int32_t)eng.files[keyno].hdr.count;
}

static int32_t keySearch(int16_t keyno, void* target, void* idxval, SearchMode mode) {
  if (checkIndex(keyno)) return 0;
  if (!target) return fail(kIsamNullBuffer), 0;
  uint8_t found[256];
  uint32_t pos = search(keyno, static_cast<uint8_t*>(target), mode, found);
  if (pos && idxval) std::memcpy(idxval, found, (size_t)eng.files[keyno].keyLen());
  return (int32_t)pos;
}

int32_t EQLKEY(int16_t keyno, void* target) { return keySearch(keyno, target, nullptr, kEQ); }
int32_t GTEKEY(int16_t keyno, void* target, void* idxval) { return keySearch(keyno, target, idxval, kGE); }
int32_t GTKEY(int16_t keyno, void* target, void* idxval) { return keySearch(keyno, target, idxval, kGT); }
int32_t LTEKEY(int16_t keyno, void* target, void* idxval) { return keySearch(keyno, target, idxval, kLE); }
int32_t LTKEY(int16_t keyno, void* target, void* idxval) { return keySearch(keyno, target, idxval, kLT); }

static int32_t walk(int16_t keyno, void* idxval, uint32_t (*step)(int, uint8_t*)) {
  if (checkIndex(keyno)) return 0;
  uint8_t found[256];
  uint32_t pos = step(keyno, found);
  if (pos && idxval) std::memcpy(idxval, found, (size_t)eng.files[keyno].keyLen());
  return (int32_t)pos;
}

int32_t FRSKEY(int16_t keyno, void* idxval) { return walk(keyno, idxval, firstKey); }
int32_t LSTKEY(int16_t keyno, void* idxval) { return walk(keyno, idxval, lastKey); }
int32_t NXTKEY(int16_t keyno, void* idxval) { return walk(keyno, idxval, nextKey); }
int32_t PRVKEY(int16_t keyno, void* idxval) { return walk(keyno, idxval, prevKey); }

}  // extern "C"
