// The calls the statistics databases do not use: file information, bulk key
// loading, key estimates, resources inside data files, transaction marks and
// the unsupported calls.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "isam/engine.h"
#include "paths.h"

namespace isam {
void isamReleaseLocks();
bool resourceExtent(int datno, uint32_t pos, uint32_t* bytes);
}  // namespace isam

using namespace isam;

namespace {

// Copies the node out, because the pointer getNode returns lasts only until the next node call,
// while the callers here go on to fetch, make or store other nodes. A node whose left link is
// kFreeMark lies on the free chain, so a tree link that leads to one is reported as kIsamBadNode.
int16_t nodeAt(int keyno, uint32_t pos, std::vector<uint8_t>& out) {
  const uint8_t* p;
  if (int16_t e = getNode(keyno, pos, &p)) return e;
  if (rd32(p + 4) == kFreeMark) return fail(kIsamBadNode);
  out.assign(p, p + eng.files[eng.files[keyno].host].hdr.nodeSize);
  return 0;
}

// Byte 17 is 1 in a leaf. With 10-byte keys an inner entry takes 14 bytes, a leaf entry 14 without
// duplicates and 10 with them, since the position is then the tail of the key itself.
int entrySizeOf(const Slot& s, const std::vector<uint8_t>& n) { return n[17] == 1 ? s.leafEntry() : s.innerEntry(); }
uint32_t childOf(const Slot& s, const std::vector<uint8_t>& n, int i) {
  return rd32(&n[kNodeHead + i * entrySizeOf(s, n)]);
}
// The key follows the 4-byte position or child link, except in a leaf of a duplicates index, whose
// entries have no such field.
const uint8_t* keyOf(const Slot& s, const std::vector<uint8_t>& n, int i) {
  const uint8_t* e = &n[kNodeHead + i * entrySizeOf(s, n)];
  return (n[17] == 1 && s.dups()) ? e : e + 4;
}

// ---------------------------------------------------------------- bulk load

int loadingKey = -1;
// The leaf the next loaded key goes to; 0 while the index is empty, which makes appendLoaded start
// its first leaf.
uint32_t loadLeaf = 0;
// The full key added last, empty when there is none. A load accepts a key only if it sorts after
// this one.
std::vector<uint8_t> loadLast;

// Follows the right links on each level before going down. Leaves added by an unfinished load hang
// on their left neighbour's right link and have no parent entry yet, so going down by the last
// child alone would miss them.
int16_t rightmostLeaf(int keyno, uint32_t* out) {
  uint32_t pos = eng.files[keyno].hdr.root;
  const Slot& s = eng.files[keyno];
  std::vector<uint8_t> n;
  uint32_t steps = 0, limit = nodeLimit(keyno);
  while (true) {
    // Links in a damaged index may form a loop; the step limit ends the walk with an error.
    if (++steps > limit) return fail(kIsamBadNode);
    if (int16_t e = nodeAt(keyno, pos, n)) return e;
    if (rd32(&n[0]) != 0) {
      pos = rd32(&n[0]);
      continue;
    }
    if (n[17] == 1) break;
    pos = childOf(s, n, rd16(&n[8]) - 1);
  }
  *out = pos;
  return 0;
}

// Takes the head of the free chain, or grows the file when the chain is empty or the index has
// noReuse set. The chain starts in the header of member 0 and is shared by the members of the
// file. The caller must fill the node and write the headers afterwards.
int16_t newNode(int keyno, uint32_t* pos) {
  Slot& s = eng.files[keyno];
  Slot& h = eng.files[s.host];
  if (h.hdr.freeHead != 0 && !s.hdr.noReuse) {
    const uint8_t* p;
    uint32_t head = h.hdr.freeHead;
    // Fetched with getNode directly, because nodeAt refuses just the nodes that carry the free
    // mark. A head without the mark may still be in use, and handing it out would overwrite live
    // entries.
    if (getNode(keyno, head, &p) || rd32(p + 4) != kFreeMark) return fail(kIsamFreeChainBroken);
    h.hdr.freeHead = rd32(p);
    *pos = head;
    return 0;
  }
  return growFile(s.host, h.hdr.nodeSize, pos);
}

// Bytes 0 to 3 link to the previous head and the free mark takes the place of the left link. The
// head in the header moves only once the node is stored, so a failed store leaves the chain as it
// was.
int16_t releaseNode(int keyno, uint32_t pos) {
  Slot& s = eng.files[keyno];
  Slot& h = eng.files[s.host];
  std::vector<uint8_t> b(h.hdr.nodeSize, 0);
  wr32(&b[0], h.hdr.freeHead);
  wr32(&b[4], kFreeMark);
  b[16] = (uint8_t)s.hdr.memberNo;
  if (int16_t e = putNode(keyno, pos, b.data())) return e;
  h.hdr.freeHead = pos;
  return 0;
}

// Puts one entry behind the last leaf's entries, or starts a new leaf to its right when that one
// is full. No inner node is touched: the new leaves are joined by their side links until
// buildInner makes parents for them. The caller has already checked that the key sorts last.
int16_t appendLoaded(int keyno, const uint8_t* full, uint32_t pos) {
  Slot& s = eng.files[keyno];
  int kl = s.keyLen(), es = s.leafEntry(), ns = eng.files[s.host].hdr.nodeSize;
  // leafHighOff counts from the end of the 18-byte node head. The field there holds the leaf's
  // high key, which buildInner later copies into the parent entry.
  uint32_t high = kNodeHead + s.hdr.leafHighOff;
  std::vector<uint8_t> e(es);
  if (s.dups()) {
    std::memcpy(e.data(), full, kl);
  } else {
    wr32(e.data(), pos);
    std::memcpy(e.data() + 4, full, kl);
  }
  std::vector<uint8_t> n;
  if (loadLeaf != 0) {
    if (int16_t err = nodeAt(keyno, loadLeaf, n)) return err;
    int c = rd16(&n[8]);
    if (c < leafCapacity(s)) {
      std::memcpy(&n[kNodeHead + c * es], e.data(), es);
      wr16(&n[8], (uint16_t)(c + 1));
      wr16(&n[10], (uint16_t)((c + 1) * es));
      if (int16_t err = putNode(keyno, loadLeaf, n.data())) return err;
      ++s.hdr.count;
      return 0;
    }
  }
  uint32_t np;
  if (int16_t err = newNode(keyno, &np)) return err;
  std::vector<uint8_t> y(ns, 0);
  y[16] = (uint8_t)s.hdr.memberNo;
  y[17] = 1;
  // The last leaf has no upper bound yet, so its high key is all 0xFF.
  std::memset(&y[high], 0xFF, kl);
  std::memcpy(&y[kNodeHead], e.data(), es);
  wr16(&y[8], 1);
  wr16(&y[10], (uint16_t)es);
  if (loadLeaf != 0) {
    if (int16_t err = nodeAt(keyno, loadLeaf, n)) return err;
    int c = rd16(&n[8]);
    // The full leaf now gets a right neighbour, so its open bound is replaced by the last key it
    // really holds.
    std::memcpy(&n[high], keyOf(s, n, c - 1), kl);
    wr32(&n[0], np);
    wr32(&y[4], loadLeaf);
    if (int16_t err = putNode(keyno, loadLeaf, n.data())) return err;
  } else {
    // The first leaf of an empty index is also its root. It stays the root while more leaves are
    // added, until buildInner puts levels above it.
    s.hdr.root = np;
    s.hdr.firstLeaf = np;
  }
  if (int16_t err = putNode(keyno, np, y.data())) return err;
  loadLeaf = np;
  ++s.hdr.count;
  return 0;
}

// Frees the inner levels and builds them again from the leaf chain.
int16_t buildInner(int keyno) {
  // Works upwards from the leaves: one entry for each leaf, then one for each node made, until a
  // single entry is left, which is the root. The leaves themselves are not changed.
  Slot& s = eng.files[keyno];
  if (s.hdr.root == 0) return 0;
  int kl = s.keyLen(), ns = eng.files[s.host].hdr.nodeSize;
  uint32_t limit = nodeLimit(keyno);
  std::vector<uint8_t> n;
  // The inner nodes of every level, then the leaves.
  std::vector<uint32_t> inner;
  uint32_t level = s.hdr.root;
  for (int d = 0; d <= kMaxLevels; ++d) {
    if (int16_t e = nodeAt(keyno, level, n)) return e;
    if (n[17] == 1) break;
    // Taken before the loop below, which reuses n for the other nodes of this level.
    uint32_t first = childOf(s, n, 0);
    // Gathers the whole level through the right links. When the outer loop stops at a leaf, level
    // holds the leftmost leaf.
    for (uint32_t p = level, steps = 0; p != 0; p = rd32(&n[0])) {
      if (++steps > limit) return fail(kIsamBadNode);
      if (int16_t e = nodeAt(keyno, p, n)) return e;
      inner.push_back(p);
    }
    level = first;
  }
  std::vector<std::pair<std::vector<uint8_t>, uint32_t>> entries;
  for (uint32_t p = level, steps = 0; p != 0;) {
    if (++steps > limit) return fail(kIsamBadNode);
    if (int16_t e = nodeAt(keyno, p, n)) return e;
    if (n[17] != 1) return fail(kIsamBadNode);
    // The high key field is used rather than the last entry, so the rightmost leaf passes 0xFF
    // bytes up and a search for a larger key still finds a way down.
    const uint8_t* h = &n[kNodeHead + s.hdr.leafHighOff];
    entries.push_back({std::vector<uint8_t>(h, h + kl), p});
    p = rd32(&n[0]);
  }
  int cap = innerCapacity(s), es = s.innerEntry();
  // Refused before anything changes when the levels would pass what the walks allow.
  int levels = 0;
  // With room for 28 entries, 1000 leaves need 36 nodes, then 2, then 1: three levels.
  for (size_t n = entries.size(); n > 1; n = (n + cap - 1) / cap) ++levels;
  if (levels > kMaxLevels) return fail(kIsamBadNode);
  // The old inner nodes go to the free chain first, so that newNode can hand them out again below
  // unless noReuse is set.
  for (uint32_t p : inner)
    if (int16_t e = releaseNode(keyno, p)) return e;
  while (entries.size() > 1) {
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> up;
    std::vector<uint32_t> made;
    // All nodes of a level are allocated before any is filled, because each one stores the
    // position of its right neighbour.
    for (size_t i = 0; i < entries.size(); i += cap) {
      uint32_t np;
      if (int16_t e = newNode(keyno, &np)) return e;
      made.push_back(np);
    }
    for (size_t b = 0; b < made.size(); ++b) {
      // The zeroed image leaves byte 17 at 0, which marks an inner node, and the left link at 0.
      std::vector<uint8_t> y(ns, 0);
      y[16] = (uint8_t)s.hdr.memberNo;
      size_t from = b * cap, to = from + cap < entries.size() ? from + cap : entries.size();
      for (size_t i = from; i < to; ++i) {
        uint8_t* e = &y[kNodeHead + (i - from) * es];
        wr32(e, entries[i].second);
        std::memcpy(e + 4, entries[i].first.data(), kl);
      }
      wr16(&y[8], (uint16_t)(to - from));
      wr16(&y[10], (uint16_t)((to - from) * es));
      wr32(&y[0], b + 1 < made.size() ? made[b + 1] : 0);
      if (int16_t e = putNode(keyno, made[b], y.data())) return e;
      // A parent entry carries the highest key below it, which is the key of the node's last
      // entry. With room for 3, seven entries become nodes of 3, 3 and 1, and those three fit in
      // one root.
      up.push_back({entries[to - 1].first, made[b]});
    }
    entries.swap(up);
  }
  // With a single leaf the loop above does not run and the leaf itself is the root.
  s.hdr.root = entries[0].second;
  // Also stores the free chain head that releaseNode and newNode changed in memory.
  return writeHeaders(s.host);
}

// ---------------------------------------------------------------- estimates

int16_t fractionOf(int keyno, const uint8_t* key, double* out) {
  // Estimates the share of the index that lies before the key, taking the children of a node as
  // equally full. If the key falls in the third of 4 children, that gives 2/4, and the range
  // narrows to 1/4. With 5 of 10 leaf entries before it, the result is 0.5 + 0.25 * 0.5 = 0.625.
  const Slot& s = eng.files[keyno];
  double acc = 0, scale = 1;
  uint32_t pos = s.hdr.root;
  std::vector<uint8_t> n;
  for (int d = 0; d <= kMaxLevels + 1; ++d) {
    if (int16_t e = nodeAt(keyno, pos, n)) return e;
    int c = rd16(&n[8]);
    int i = 0;
    while (i < c && cmp(keyOf(s, n, i), key, s.keyLen()) < 0) ++i;
    if (n[17] == 1 || c == 0) {
      if (c > 0) acc += scale * i / c;
      *out = acc;
      return 0;
    }
    // A key beyond the last entry is followed into the last child.
    if (i >= c) i = c - 1;
    acc += scale * i / c;
    scale /= c;
    pos = childOf(s, n, i);
  }
  return fail(kIsamBadNode);
}

// ---------------------------------------------------------------- resources

constexpr uint32_t kResHead = 22;

// The head of a resource record: two 0xFE bytes, the space taken at 2, the body length at 6, the
// next and previous links at 14 and 18. The body starts at 22 with type and number, then the name
// up to a zero byte. The name is kept here without that zero.
struct Res {
  uint32_t pos = 0, alloc = 0, len = 0, next = 0, prev = 0, type = 0, number = 0;
  std::vector<uint8_t> name;
};

// The lengths come from the file, so they are checked against the record length and the logical
// end before a body is allocated by them. The caller gets the body only if it passes data.
int16_t readRes(int datno, uint32_t pos, Res* r, std::vector<uint8_t>* data = nullptr) {
  Slot& d = eng.files[datno];
  uint32_t first = headerArea(d);
  // A resource starts on a record boundary behind the header area. logEnd is the offset of the
  // last byte, hence the + 1, and the sums are made in 64 bits so that a large position cannot
  // wrap.
  if (pos < first || (pos - first) % d.hdr.recLen || (uint64_t)pos + kResHead + 8 > (uint64_t)d.hdr.logEnd + 1)
    return fail(kIsamBadResource);
  uint8_t h[kResHead + 8];
  if (int16_t e = readData(datno, pos, h, sizeof h)) return e;
  if (h[0] != 0xFE || h[1] != 0xFE) return fail(kIsamBadResource);
  r->pos = pos;
  r->alloc = rd32(h + 2);
  r->len = rd32(h + 6);
  r->next = rd32(h + 14);
  r->prev = rd32(h + 18);
  r->type = rd32(h + 22);
  r->number = rd32(h + 26);
  // The body needs at least 9 bytes: type, number and one byte for the name or its closing zero.
  if (r->alloc < kResHead + 8 || r->alloc % d.hdr.recLen || (uint64_t)pos + r->alloc > (uint64_t)d.hdr.logEnd + 1 ||
      (uint64_t)kResHead + r->len > r->alloc || r->len < 9)
    return fail(kIsamBadResource);
  std::vector<uint8_t> body(r->len);
  if (int16_t e = readData(datno, pos + kResHead, body.data(), r->len)) return e;
  size_t z = 8;
  while (z < body.size() && body[z]) ++z;
  r->name.assign(body.begin() + 8, body.begin() + (long)z);
  if (data) data->swap(body);
  return 0;
}

// A resource fills at least one whole record, so a sound chain cannot have more members than the
// file has records.
uint32_t chainLimit(int datno) { return (uint32_t)(usedEnd(datno) / eng.files[datno].hdr.recLen) + 2; }

// Every resource record in chain order, the anchor first.
int16_t chain(int datno, std::vector<Res>* out) {
  // The chain is a ring that ends where it began. Element 0 is the anchor, an empty resource,
  // which is why the searches for a caller's resource start at 1.
  Slot& d = eng.files[datno];
  out->clear();
  uint32_t pos = d.hdr.resAnchor, limit = chainLimit(datno);
  do {
    // Links that circle without coming back to the anchor would keep the loop going for good.
    if (out->size() > limit) return fail(kIsamBadResource);
    Res r;
    if (int16_t e = readRes(datno, pos, &r)) return e;
    out->push_back(r);
    pos = r.next;
  } while (pos != d.hdr.resAnchor);
  return 0;
}

// The callers pass offset 14 for the next link and 18 for the previous one.
int16_t setLink(int datno, uint32_t pos, int offset, uint32_t value) {
  uint8_t b[4];
  wr32(b, value);
  return writeData(datno, pos + offset, b, 4, false);
}

// Writes head and body only; the rest of the allocated space keeps the bytes it had. The links of
// the neighbours are the caller's task.
int16_t writeRes(int datno, uint32_t pos, uint32_t alloc, uint32_t next, uint32_t prev, const uint8_t* body,
                 uint32_t len) {
  Slot& d = eng.files[datno];
  std::vector<uint8_t> b(kResHead + len);
  b[0] = b[1] = 0xFE;
  wr32(&b[2], alloc);
  wr32(&b[6], len);
  std::memcpy(&b[10], d.hdr.raw + 76, 4);
  wr32(&b[14], next);
  wr32(&b[18], prev);
  std::memcpy(&b[kResHead], body, len);
  return writeData(datno, pos, b.data(), (uint32_t)b.size(), false);
}

// Head and body rounded up to whole records: with 64-byte records a 50-byte body needs 72 bytes
// and takes 128.
uint32_t resBytes(int datno, uint32_t len) {
  uint32_t rl = eng.files[datno].hdr.recLen;
  return (kResHead + len + rl - 1) / rl * rl;
}

// A resource needs adjoining records, while the free chain links single ones, so the space comes
// from growing the file.
int16_t allocRes(int datno, uint32_t bytes, uint32_t* pos) { return growFile(datno, bytes, pos); }

// Gives the space back as single deleted records, each with 0xFF and the link to the previous
// head. Two 64-byte records at 1024 leave 1088 as the head, then 1024, then the old head. The
// caller writes the headers.
int16_t freeRes(int datno, uint32_t pos, uint32_t bytes) {
  Slot& d = eng.files[datno];
  for (uint32_t at = pos; at < pos + bytes; at += d.hdr.recLen) {
    uint8_t b[5];
    b[0] = 0xFF;
    wr32(b + 1, d.hdr.freeHead);
    if (int16_t e = writeData(datno, at, b, 5, false)) return e;
    d.hdr.freeHead = at;
  }
  return 0;
}

int16_t resCheck(int16_t datno) {
  if (int16_t e = checkData(datno)) return e;
  if (eng.files[datno].hdr.resAnchor == 0) return fail(kIsamNoResources);
  return 0;
}

// The name must end within the given length, because GETRES compares names as C strings.
bool validBody(const void* res, uint32_t len) {
  if (!res || len < 9) return false;
  const uint8_t* p = static_cast<const uint8_t*>(res);
  return std::memchr(p + 8, 0, len - 8) != nullptr;
}

// ---------------------------------------------------------------- transactions

bool tranOpen = false;
int16_t savePoint = 0;

}  // namespace

namespace isam {

// Forgets the load and the transaction. A loadingKey left behind would make a load on another
// index fail, and a tranOpen left behind would make the next TRANBEG fail.
void resetExtras() {
  loadingKey = -1;
  loadLeaf = 0;
  loadLast.clear();
  tranOpen = false;
  savePoint = 0;
}

// Gives the bytes from pos to the end of the resource that covers it, so that space can be told
// from ordinary records. For a resource at 1024 with 192 bytes, position 1088 gives 128.
bool resourceExtent(int datno, uint32_t pos, uint32_t* bytes) {
  Slot& d = eng.files[datno];
  if (d.hdr.resAnchor == 0) return false;
  std::vector<Res> all;
  if (chain(datno, &all)) {
    // A chain that cannot be read counts as no resource here, and its error code is cleared so
    // that it does not reach the caller's result.
    ok();
    return false;
  }
  for (const Res& r : all)
    if (pos >= r.pos && pos < r.pos + r.alloc) {
      *bytes = r.pos + r.alloc - pos;
      return true;
    }
  return false;
}

}  // namespace isam

extern "C" {

// One load runs at a time: mode 0 with the first key, mode 1 with each further key, mode 2 without
// a key to build the inner levels. Until mode 2 the tree above the new leaves is incomplete. Mode
// 0 again on the same index picks up its last leaf and key afresh.
static int16_t loadKeys(int16_t keyno, void* key, int32_t position, int16_t mode) {
  if (int16_t e = checkSlot(keyno)) return e;
  Slot& s = eng.files[keyno];
  if (!s.isIndex()) return fail(kIsamWrongFileKind);
  // The last leaf and key are remembered between calls, so another process adding keys in the
  // meantime would make them wrong.
  if (eng.files[s.host].openMode & (ISAM_SHARED | ISAM_READONLY)) return fail(kIsamSharedOrReadOnly);
  if (mode < 0 || mode > 2) return fail(kIsamBadLoadMode);
  if (mode == 0 && loadingKey >= 0 && loadingKey != keyno) return fail(kIsamBadLoadMode);
  if (mode != 0 && loadingKey != keyno) return fail(kIsamBadLoadMode);
  if (mode == 2) {
    // Cleared before the build: after a failed finish, mode 2 is refused until mode 0 has started
    // a load again.
    loadingKey = -1;
    if (int16_t e = beginChange(keyno)) return e;
    if (int16_t e = buildInner(keyno)) return e;
    if (int16_t e = endChange(keyno)) return e;
    return ok();
  }
  if (!key) return fail(kIsamNullBuffer);
  // Position 0 stands for nothing found in the searches, so it cannot name a record.
  if (position == 0) return fail(kIsamKeyPositionZero);
  if (int16_t e = beginChange(keyno)) return e;
  int kl = s.keyLen();
  std::vector<uint8_t> full(kl);
  fullKey(s, static_cast<uint8_t*>(key), (uint32_t)position, full.data());
  if (mode == 0) {
    loadLeaf = 0;
    loadLast.clear();
    if (s.hdr.root != 0) {
      std::vector<uint8_t> last(kl);
      uint32_t p = lastKey(keyno, last.data());
      // lastKey returns 0 both for an index without keys and for an error; the error code tells
      // them apart.
      if (ISAM_ERROR) return ISAM_ERROR;
      if (p) loadLast = last;
      if (int16_t e = rightmostLeaf(keyno, &loadLeaf)) return e;
    }
    loadingKey = keyno;
  }
  // Equal keys are refused too. In a duplicates index the full key ends with the position, so
  // equal caller keys are accepted when their positions ascend.
  if (!loadLast.empty() && cmp(full.data(), loadLast.data(), kl) <= 0) return fail(kIsamLoadOutOfOrder);
  if (int16_t e = appendLoaded(keyno, full.data(), (uint32_t)position)) return e;
  loadLast = full;
  if (int16_t e = endChange(keyno)) return e;
  return ok();
}

int16_t LOADKEY(int16_t keyno, void* key, int32_t position, int16_t mode) {
  Call c;
  return c.done(loadKeys(keyno, key, position, mode));
}

// Goes down the tree by share instead of by key, so the result is as exact as the nodes are evenly
// filled. For 50 percent and a root of 3 children, 1.5 picks child 1 and leaves 0.5, which picks
// entry 5 in a leaf of 10. The result is a record position, 0 for none.
int32_t FRCKEY(int16_t keyno, void* idxval, int16_t percent) {
  if (checkIndex(keyno)) return 0;
  if (percent < 0 || percent > 100) return fail(kIsamBadPercent), 0;
  const Slot& s = eng.files[keyno];
  if (s.hdr.root == 0) return ok(), 0;
  double frac = percent / 100.0;
  uint32_t pos = s.hdr.root;
  std::vector<uint8_t> n;
  for (int d = 0;; ++d) {
    if (d > kMaxLevels + 1) return fail(kIsamBadNode), 0;
    if (nodeAt(keyno, pos, n)) return 0;
    int c = rd16(&n[8]);
    if (n[17] == 1) break;
    double x = frac * c;
    int i = (int)x;
    // At 100 percent the index would be one past the end. Drawn back by one, the remaining share
    // is 1 again, so the last child is taken on the lower levels too.
    if (i >= c) i = c - 1;
    frac = x - i;
    pos = childOf(s, n, i);
  }
  // Land on the entry at that share of the leaf, or the nearest key after it.
  int c = rd16(&n[8]);
  int i = (int)(frac * c);
  if (i >= c) i = c - 1;
  std::vector<uint8_t> target(s.keyLen(), 0);
  if (c > 0) std::memcpy(target.data(), keyOf(s, n, i), s.keyLen());
  else {
    // The leaf reached is empty, so the last key of the index stands in for it.
    uint32_t p = lastKey(keyno, target.data());
    if (!p) return 0;
  }
  std::vector<uint8_t> found(s.keyLen());
  // The search yields the record position along with the key, whichever way the leaf stores it.
  uint32_t r = search(keyno, target.data(), kGE, found.data());
  // Copies the full key length, so the caller's buffer must have room for the position tail of a
  // duplicates index as well.
  if (r && idxval) std::memcpy(idxval, found.data(), found.size());
  return (int32_t)r;
}

// Estimates the number of keys between two keys from the shares that lie before them: 0.625 and
// 0.25 of 1000 keys give 375. The order of the two does not matter, but both must have the full
// key length, because whole keys are compared.
int32_t ESTKEY(int16_t keyno, void* key1, void* key2) {
  if (checkIndex(keyno)) return 0;
  if (!key1 || !key2) return fail(kIsamNullBuffer), 0;
  const Slot& s = eng.files[keyno];
  if (s.hdr.root == 0) return ok(), 0;
  double a, b;
  if (fractionOf(keyno, static_cast<uint8_t*>(key1), &a) || fractionOf(keyno, static_cast<uint8_t*>(key2), &b)) return 0;
  ok();
  double d = std::fabs(b - a) * s.hdr.count;
  return (int32_t)(d + 0.5);
}

int32_t GETFIL(int16_t fileno, int16_t item) {
  if (checkSlot(fileno)) return -1;
  const Slot& s = eng.files[fileno];
  const Slot& h = eng.files[s.host];
  // Set before the switch so that the error for an unknown item stands.
  ok();
  switch (item) {
    case 0: return s.isIndex() ? s.hdr.keyLen : s.hdr.recLen;
    case 1: return s.isIndex() ? s.hdr.keyLen : 0;
    case 2: return s.hdr.kind;
    case 3: return h.openMode;
    // Here -1 is also a regular answer, for a data file or an index with no data file; ISAM_ERROR
    // tells it from a failure.
    case 4: return s.isIndex() ? s.isamData : -1;
    case 5: return s.hdr.keyType;
    case 6: return s.hdr.dups;
    case 10: return (int32_t)h.hdr.logEnd + 1;
    case 11: return (int32_t)h.hdr.physEnd + 1;
    case 12: return h.hdr.nodeSize;
    case 13: return s.hdr.memberNo;
    case 14: return s.hdr.fillByte;
    default: fail(kIsamBadMode); return -1;
  }
}

int16_t GETNAM(int16_t fileno, char* buffer, int32_t length, int16_t) {
  if (int16_t e = checkSlot(fileno)) return e;
  const std::string& n = eng.files[fileno].name;
  // The length must cover the closing zero. A short buffer is left untouched.
  if (!buffer || length <= 0 || (size_t)length < n.size() + 1) return fail(kIsamNameBufferShort);
  std::memcpy(buffer, n.c_str(), n.size() + 1);
  return ok();
}

int16_t PUTFIL(int16_t fileno, uint16_t mode) {
  if (int16_t e = checkSlot(fileno)) return e;
  Slot& h = eng.files[eng.files[fileno].host];
  if (h.openMode & (ISAM_SHARED | ISAM_READONLY)) return fail(kIsamSharedOrReadOnly);
  if (mode & (ISAM_VLENGTH | ISAM_SUPERFILE | ISAM_TRNLOG | ISAM_PREIMG)) return fail(kIsamBadFileMode);
  // Bits the file must keep are put back from its header even if the caller left them out. The two
  // bits masked off do not carry over into the new mode.
  h.openMode = (uint16_t)((mode | (h.hdr.keptMode & kKeptModes)) & ~(ISAM_DATA_OPEN | ISAM_ACCEPT_UNCLEAN));
  if (h.openMode & ISAM_CHECKLOCK) h.openMode |= ISAM_PERMANENT;
  // Shared and read-only belong to this opening, so the header does not record them.
  h.hdr.mode = (uint16_t)(h.openMode & ~(ISAM_SHARED | ISAM_READONLY));
  int members = h.isIndex() ? h.hdr.members : 0;
  // Index members sit in the slots right after member 0, and their headers carry the same mode.
  for (int j = 1; j <= members; ++j) eng.files[eng.files[fileno].host + j].hdr.mode = h.hdr.mode;
  return ok();
}

static int16_t setFillByte(int16_t keyno, const unsigned char* fill) {
  if (int16_t e = checkSlot(keyno)) return e;
  if (!eng.files[keyno].isIndex()) return fail(kIsamNoResources);
  if (!fill) return fail(kIsamNullBuffer);
  eng.files[keyno].hdr.fillByte = *fill;
  if (int16_t e = beginChange(keyno)) return e;
  if (int16_t e = writeHeaders(eng.files[keyno].host)) return e;
  return ok();
}

int16_t SETVARBYTS(int16_t keyno, const unsigned char* fill) {
  Call c;
  return c.done(setFillByte(keyno, fill));
}

// Finds the lowest run of adjoining free slots, as an index with 3 members needs 4 in a row.
// Nothing is reserved, so the same number comes back until a file is opened there. A result of -1
// leaves ISAM_ERROR as it was.
int16_t AVLFILNUM(int16_t count) {
  if (!eng.ready || count <= 0) return -1;
  for (int i = 0; i + count <= eng.slots; ++i) {
    bool free = true;
    for (int j = i; j < i + count && free; ++j)
      if (eng.files[j].used) free = false;
    if (free) return (int16_t)i;
  }
  return -1;
}

// Returns the first name from ISAM0000.TMP to ISAM9999.TMP that no file has. The file is not
// created, so a second call before that gives the same name. The buffer needs 13 bytes.
int16_t TMPNAME(char* buffer, int32_t length) {
  char name[16];
  for (int i = 0; i < 10000; ++i) {
    std::snprintf(name, sizeof name, "ISAM%04d.TMP", i);
    if (platform::fileExists(name)) continue;
    if (!buffer || length < (int32_t)std::strlen(name) + 1) return fail(kIsamNameBufferShort);
    std::memcpy(buffer, name, std::strlen(name) + 1);
    return ok();
  }
  return fail(kIsamNoTempName);
}

int16_t GETIFIL(int16_t, void*, uint32_t) { return fail(kIsamNoResources); }
int16_t GETDODA(int16_t, uint32_t, void*, int16_t) { return fail(kIsamNoResources); }
int16_t PUTDODA(int16_t, void*, uint16_t) { return fail(kIsamNoResources); }
int16_t GETALTSEQ(int16_t, void*) { return fail(kIsamNoResources); }
int16_t SETALTSEQ(int16_t, void*) { return fail(kIsamNoResources); }

// Although the call is not supported, a file already open in the slot is closed. The slot of an
// index member is left alone, since it is not its own host.
int16_t OPNRFIL(int16_t fileno, const char*, uint16_t) {
  if (eng.ready && fileno >= 0 && fileno < eng.slots && eng.files[fileno].used &&
      eng.files[fileno].host == fileno)
    CLSFIL(fileno, 0);
  // Set after the close, so that the code of CLSFIL does not replace it.
  fail(kIsamNoResources);
  return -1;
}

int16_t OPNRFILX(int16_t fileno, const char* name, uint16_t mode, const char*) { return OPNRFIL(fileno, name, mode); }

// The data file and the index files that follow it as one ISAM unit.
static std::vector<int> unitFiles(int datno) {
  // Several indexes may share one file, and then only member 0 is listed. With data in slot 4,
  // index files in 5 and 7 and a member of 5 in slot 6, the result is 4, 5, 7.
  std::vector<int> hosts{datno};
  const Slot& d = eng.files[datno];
  for (int k = datno + 1; k <= datno + d.isamIndexCount && k < eng.slots; ++k)
    if (eng.files[k].used && eng.files[k].host == k) hosts.push_back(k);
  return hosts;
}

int16_t CLRFIL(int16_t datno) {
  if (int16_t e = checkData(datno)) return e;
  int16_t first = 0;
  // The list is complete before the first close, so closing the data file cannot shorten it. A
  // failure does not stop the rest; the first error is the one reported.
  for (int h : unitFiles(datno)) {
    int16_t e = CLSFIL((int16_t)h, 0);
    if (e && !first) first = e;
  }
  return fail(first);
}

int16_t DELRFIL(int16_t datno) {
  if (int16_t e = checkData(datno)) return e;
  std::vector<int> hosts = unitFiles(datno);
  // All files are checked before the first is deleted, so a refusal leaves the set whole.
  for (int h : hosts)
    if (eng.files[h].openMode & (ISAM_SHARED | ISAM_READONLY)) return fail(kIsamDeleteRefused);
  int16_t first = 0;
  for (int h : hosts) {
    int16_t e = DELFIL((int16_t)h);
    if (e && !first) first = e;
  }
  return fail(first);
}

// ---------------------------------------------------------------- resources

static int16_t enableResources(int16_t datno) {
  if (int16_t e = checkData(datno)) return e;
  Slot& d = eng.files[datno];
  if (d.hdr.resAnchor != 0) return fail(kIsamResourceAnchorExists);
  if (d.openMode & (ISAM_SHARED | ISAM_READONLY)) return fail(kIsamResourcesRefused);
  if (int16_t e = beginChange(datno)) return e;
  // The anchor is a resource of type 0, number 0 and an empty name, linked to itself in both
  // directions. With it in place, adding and removing need no special case for an empty chain.
  uint8_t body[9] = {0};
  uint32_t bytes = resBytes(datno, sizeof body), pos;
  if (int16_t e = allocRes(datno, bytes, &pos)) return e;
  if (int16_t e = writeRes(datno, pos, bytes, pos, pos, body, sizeof body)) return e;
  // The header names the anchor only after its record has been written.
  d.hdr.resAnchor = pos;
  if (int16_t e = writeHeaders(datno)) return e;
  return ok();
}

int16_t ENARES(int16_t datno) {
  Call c;
  return c.done(enableResources(datno));
}

static int16_t addResource(int16_t datno, void* resource, uint32_t length) {
  if (int16_t e = resCheck(datno)) return e;
  if (!validBody(resource, length)) return fail(kIsamNullBuffer);
  if (eng.files[datno].openMode & ISAM_READONLY) return fail(kIsamReadOnly);
  std::vector<uint8_t> body(static_cast<uint8_t*>(resource), static_cast<uint8_t*>(resource) + length);
  uint32_t type = rd32(&body[0]), number = rd32(&body[4]);
  std::vector<Res> all;
  if (int16_t e = chain(datno, &all)) return e;
  // This number asks for the next one of the type: after 0, 1 and 4 it becomes 5, and a type not
  // yet present starts at 0. The anchor counts as well, so type 0 starts at 1.
  if (number == 0xFFFFFFFFu) {
    bool any = false;
    uint32_t high = 0;
    for (const Res& r : all)
      if (r.type == type && (!any || r.number > high)) {
        any = true;
        high = r.number;
      }
    number = any ? high + 1 : 0;
    wr32(&body[4], number);
    // The caller learns the chosen number through its own buffer, which must therefore be
    // writable.
    wr32(static_cast<uint8_t*>(resource) + 4, number);
  }
  size_t at = all.size();  // insert before all[at % size]
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].type == type && all[i].number == number) return fail(kIsamResourceExists);
    // The chain ascends by type, then number, so the first larger entry is the place to insert,
    // and an equal one would have been met before it. Skipping the anchor keeps at above 0, as
    // all[at - 1] requires.
    if (i > 0 && (all[i].type > type || (all[i].type == type && all[i].number > number))) {
      at = i;
      break;
    }
  }
  if (int16_t e = beginChange(datno)) return e;
  const Res& next = all[at % all.size()];
  const Res& prev = all[at - 1];
  uint32_t bytes = resBytes(datno, length), pos;
  if (int16_t e = allocRes(datno, bytes, &pos)) return e;
  // The new record has both links before a neighbour points to it. In a chain of the anchor alone,
  // both neighbours are the anchor and both its links are set.
  if (int16_t e = writeRes(datno, pos, bytes, next.pos, prev.pos, body.data(), length)) return e;
  if (int16_t e = setLink(datno, prev.pos, 14, pos)) return e;
  if (int16_t e = setLink(datno, next.pos, 18, pos)) return e;
  if (int16_t e = writeHeaders(datno)) return e;
  return ok();
}

int16_t ADDRES(int16_t datno, void* resource, uint32_t length) {
  Call c;
  return c.done(addResource(datno, resource, length));
}

// Starts behind the anchor, so a caller cannot delete or change it by asking for type 0, number 0.
static int16_t findRes(int16_t datno, uint32_t type, uint32_t number, std::vector<Res>& all, size_t* index) {
  if (int16_t e = chain(datno, &all)) return e;
  for (size_t i = 1; i < all.size(); ++i)
    if (all[i].type == type && all[i].number == number) {
      *index = i;
      return 0;
    }
  return fail(kIsamNoSuchResource);
}

static int16_t deleteResource(int16_t datno, void* resource) {
  if (int16_t e = resCheck(datno)) return e;
  if (!resource) return fail(kIsamNullBuffer);
  if (eng.files[datno].openMode & ISAM_READONLY) return fail(kIsamReadOnly);
  const uint8_t* p = static_cast<const uint8_t*>(resource);
  std::vector<Res> all;
  size_t i = 0;
  if (int16_t e = findRes(datno, rd32(p), rd32(p + 4), all, &i)) return e;
  if (int16_t e = beginChange(datno)) return e;
  const Res& r = all[i];
  // Unlinked before it is freed, because freeRes overwrites the start of each of its records.
  if (int16_t e = setLink(datno, r.prev, 14, r.next)) return e;
  if (int16_t e = setLink(datno, r.next, 18, r.prev)) return e;
  if (int16_t e = freeRes(datno, r.pos, r.alloc)) return e;
  if (int16_t e = writeHeaders(datno)) return e;
  return ok();
}

int16_t DELRES(int16_t datno, void* resource) {
  Call c;
  return c.done(deleteResource(datno, resource));
}

static int16_t updateResource(int16_t datno, void* resource, uint32_t length) {
  if (int16_t e = resCheck(datno)) return e;
  if (!validBody(resource, length)) return fail(kIsamNullBuffer);
  if (eng.files[datno].openMode & ISAM_READONLY) return fail(kIsamReadOnly);
  const uint8_t* p = static_cast<const uint8_t*>(resource);
  std::vector<Res> all;
  size_t i = 0;
  if (int16_t e = findRes(datno, rd32(p), rd32(p + 4), all, &i)) return e;
  if (int16_t e = beginChange(datno)) return e;
  const Res r = all[i];
  // With 64 bytes allocated, a body of up to 42 stays in place and keeps its space; one of 43
  // moves to new records, and its position changes.
  if (kResHead + length <= r.alloc) {
    if (int16_t e = writeRes(datno, r.pos, r.alloc, r.next, r.prev, p, length)) return e;
  } else {
    uint32_t bytes = resBytes(datno, length), pos;
    if (int16_t e = allocRes(datno, bytes, &pos)) return e;
    if (int16_t e = writeRes(datno, pos, bytes, r.next, r.prev, p, length)) return e;
    if (int16_t e = setLink(datno, r.prev, 14, pos)) return e;
    if (int16_t e = setLink(datno, r.next, 18, pos)) return e;
    if (int16_t e = freeRes(datno, r.pos, r.alloc)) return e;
  }
  if (int16_t e = writeHeaders(datno)) return e;
  return ok();
}

int16_t UPDRES(int16_t datno, void* resource, uint32_t length) {
  Call c;
  return c.done(updateResource(datno, resource, length));
}

// Mode 2 finds by type and number, 4 the first of a type, 8 the first of all, 16 by name, and 32
// the one that follows a given type and number. Returns the position of the resource, or 0 with
// the error set.
int32_t GETRES(int16_t datno, void* resource, void* buffer, uint32_t length, int16_t mode) {
  if (resCheck(datno)) return 0;
  std::vector<Res> all;
  if (chain(datno, &all)) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(resource);
  if (!p && mode != 8) return fail(kIsamNullBuffer), 0;
  // 0 can mean not found, since index 0 is the anchor.
  size_t found = 0;
  switch (mode) {
    case 2:
    case 4:
    case 32:
      for (size_t i = 1; i < all.size() && !found; ++i)
        if (all[i].type == rd32(p) && (mode == 4 || all[i].number == rd32(p + 4))) found = i;
      if (!found) return fail(kIsamResourceMissing), 0;
      if (mode == 32) {
        if (found + 1 >= all.size()) return fail(kIsamNoSuchResource), 0;
        ++found;
      }
      break;
    case 8:
      if (all.size() < 2) return fail(kIsamNoSuchResource), 0;
      found = 1;
      break;
    case 16: {
      const char* name = reinterpret_cast<const char*>(p + 8);
      size_t n = std::strlen(name);
      for (size_t i = 1; i < all.size() && !found; ++i)
        if (all[i].name.size() == n && std::memcmp(all[i].name.data(), name, n) == 0) found = i;
      if (!found) return fail(kIsamResourceMissing), 0;
      break;
    }
    default:
      return fail(kIsamBadResourceMode), 0;
  }
  Res r;
  std::vector<uint8_t> body;
  // Read again for the body, which chain does not keep.
  if (readRes(datno, all[found].pos, &r, &body)) return 0;
  uint32_t n = r.len < length ? r.len : length;
  if (buffer && n) std::memcpy(buffer, body.data(), n);
  // A body longer than the buffer is cut, and the position is still returned along with the code.
  // With a null buffer nothing is copied.
  fail(r.len > length ? kIsamResourceCut : kIsamOk);
  return (int32_t)r.pos;
}

// ---------------------------------------------------------------- transactions

int32_t TRANBEG(int16_t mode) {
  if (tranOpen) return fail(kIsamTransactionOpen), 0;
  tranOpen = true;
  savePoint = 0;
  if (mode & 0x0002) LKISAM(2);
  ok();
  return 1;
}

int16_t TRANEND(int16_t keepLocks) {
  if (!tranOpen) return fail(kIsamNoTransaction);
  tranOpen = false;
  if (!keepLocks) isamReleaseLocks();
  return ok();
}

int16_t TRANABT(void) {
  if (!tranOpen) return fail(kIsamNoTransaction);
  tranOpen = false;
  isamReleaseLocks();
  return ok();
}

int16_t TRANSAV(void) {
  if (!tranOpen) return fail(kIsamNoTransaction), 0;
  ok();
  // The first mark of a transaction is 1, so the 0 returned on failure cannot be mistaken for one.
  return ++savePoint;
}

int16_t TRANRST(int16_t n) {
  if (!tranOpen) return fail(kIsamNoTransaction);
  // A negative number steps back from the current mark, not below 0: from 5, -2 gives 3. Any other
  // number is taken as the mark itself.
  if (n < 0) savePoint = (int16_t)(savePoint + n < 0 ? 0 : savePoint + n);
  else savePoint = n;
  return ok();
}

}  // extern "C"
