/*
 * Walks an index's tree level by level from the root and stops at the first broken rule. The run
 * method follows a level's right links, gathers child pointers and separators from the inner
 * nodes, compares the separators with the children's own bounds, and then takes those children as
 * the next level. At the leaves it also rebuilds record keys and counts entries. The nodes met go
 * into one set that checkFree uses to tell free nodes from nodes in use, so the free chain is
 * walked last.
 */
#include "isam/treecheck.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "isam/engine.h"

namespace isam {

namespace {

struct Checker {
  int keyno;
  const Slot& s;
  TreeReport r;
  std::set<uint32_t> seen;
  int kl;

  // Keeps only the first problem, because later calls find r.ok already false. It returns false so
  // that a caller can report and fail in one statement.
  bool bad(const char* what, uint32_t pos) {
    if (r.ok) {
      char b[160];
      std::snprintf(b, sizeof b, "%s (node %u)", what, pos);
      r.problem = b;
      r.ok = false;
    }
    return false;
  }

  // Copies the node out, so it stays intact while further nodes and records are read through the
  // engine.
  bool load(uint32_t pos, std::vector<uint8_t>& n) {
    const uint8_t* p;
    if (getNode(keyno, pos, &p)) return bad("node cannot be read", pos);
    n.assign(p, p + eng.files[s.host].hdr.nodeSize);
    return true;
  }

  int esize(const std::vector<uint8_t>& n) const { return n[17] == 1 ? s.leafEntry() : s.innerEntry(); }
  // In a leaf with duplicates the entry starts with the key; in other entries a four-byte pointer
  // comes first.
  const uint8_t* key(const std::vector<uint8_t>& n, int i) const {
    const uint8_t* e = &n[kNodeHead + i * esize(n)];
    return (n[17] == 1 && s.dups()) ? e : e + 4;
  }
  // A leaf with duplicates holds the record position in the key's last four bytes, high byte
  // first: 00 00 01 02 gives 258.
  uint32_t ptr(const std::vector<uint8_t>& n, int i) const {
    const uint8_t* e = &n[kNodeHead + i * esize(n)];
    if (n[17] == 1 && s.dups()) {
      const uint8_t* k = e + kl - 4;
      return (uint32_t)k[0] << 24 | k[1] << 16 | k[2] << 8 | k[3];
    }
    return rd32(e);
  }
  // The highest key a node may hold: a leaf's high key, an inner node's last key.
  const uint8_t* bound(const std::vector<uint8_t>& n) const {
    if (n[17] == 1) return &n[kNodeHead + s.hdr.leafHighOff];
    // The count must be above zero, or the index becomes -1; run tests inner nodes for that before
    // it calls bound.
    return key(n, rd16(&n[8]) - 1);
  }

  // Reads the record and builds its key afresh, so a stale key shows up even when the record is
  // live. Indexes that are not ISAM pass untested.
  bool liveRecord(uint32_t keyPos, const uint8_t* k, uint32_t nodePos) {
    if (!isIsamKey(keyno)) return true;
    int datno = s.isamData;
    std::vector<uint8_t> rec(eng.files[datno].hdr.recLen);
    if (REDREC((int16_t)datno, (int32_t)keyPos, rec.data())) return bad("key points outside the data file", nodePos);
    if (rec[0] == 0xFF || rec[0] == 0xFE) return bad("key points at a deleted record", nodePos);
    uint8_t built[256];
    bool none;
    if (frmkey(keyno, rec.data(), keyPos, built, &none)) return bad("record key cannot be built", nodePos);
    if (none || cmp(built, k, kl) != 0) return bad("key differs from its record's key", nodePos);
    return true;
  }

  void run() {
    const Slot& h = eng.files[s.host];
    uint32_t total = h.hdr.logEnd / h.hdr.nodeSize + 1;
    if (s.hdr.root == 0) {
      if (s.hdr.count != 0) bad("empty tree with a key count", 0);
      checkFree(total);
      return;
    }
    std::vector<uint8_t> n, m;
    std::vector<uint32_t> level{s.hdr.root};
    if (!load(s.hdr.root, n)) return;
    if (rd32(&n[0]) != 0) bad("root has a right sibling", s.hdr.root);
    std::vector<uint8_t> prevHigh;
    uint32_t keys = 0;
    for (int depth = 0; r.ok; ++depth) {
      if (depth > kMaxLevels) {
        bad("tree deeper than the engine walks", s.hdr.root);
        return;
      }
      ++r.depth;
      // Walk the level along the right links and compare with what the level above named.
      std::vector<uint32_t> chain;
      uint32_t p = level.front(), prev = 0;
      bool leafLevel = false;
      std::vector<uint32_t> below;
      std::vector<std::vector<uint8_t>> seps;
      std::vector<uint8_t> lastKey;
      while (p != 0 && r.ok) {
        // The set spans all levels, so this catches right links that loop as well as a node that
        // two levels share.
        if (!seen.insert(p).second) {
          bad("node reached twice", p);
          return;
        }
        if (chain.size() > total) return (void)bad("level does not end", p);
        if (!load(p, n)) return;
        NodeView v = viewNode(n.data());
        if (v.left == kFreeMark) return (void)bad("free node in the tree", p);
        if (v.member != s.hdr.memberNo) return (void)bad("node of another member", p);
        if (chain.empty()) leafLevel = v.leaf == 1;
        if ((v.leaf == 1) != leafLevel) return (void)bad("leaf and inner nodes on one level", p);
        int cap = leafLevel ? leafCapacity(s) : innerCapacity(s);
        if (v.count > cap) return (void)bad("node holds more entries than fit", p);
        if (!leafLevel && v.count == 0) return (void)bad("inner node without entries", p);
        for (int i = 0; i < v.count; ++i) {
          const uint8_t* k = key(n, i);
          // lastKey carries over from node to node, so keys must rise strictly along the whole
          // level: 3, 5 in one node and 5 in the next fails.
          if (!lastKey.empty() && cmp(lastKey.data(), k, kl) >= 0) return (void)bad("keys out of order", p);
          lastKey.assign(k, k + kl);
          if (!leafLevel) {
            below.push_back(ptr(n, i));
            seps.push_back(lastKey);
          }
        }
        if (leafLevel) {
          const uint8_t* hk = bound(n);
          if (v.left != prev) return (void)bad("left link does not point back", p);
          if (v.count > 0 && cmp(key(n, v.count - 1), hk, kl) > 0) return (void)bad("key above the high key", p);
          // If the left neighbour's high key is 40, this leaf's first key must be above 40. Its
          // own high key may be 40 again, which only an empty leaf can have.
          if (!prevHigh.empty() && v.count > 0 && cmp(key(n, 0), prevHigh.data(), kl) <= 0)
            return (void)bad("key not above the left neighbour's high key", p);
          if (!prevHigh.empty() && cmp(hk, prevHigh.data(), kl) < 0) return (void)bad("high keys out of order", p);
          prevHigh.assign(hk, hk + kl);
          for (int i = 0; i < v.count; ++i)
            if (!liveRecord(ptr(n, i), key(n, i), p)) return;
          keys += (uint32_t)v.count;
          ++r.leaves;
        } else {
          ++r.inner;
        }
        chain.push_back(p);
        prev = p;
        if (rd32(&n[0]) == 0) {
          if (keyallc(bound(n), kl, 0xFF) != 0)
            return (void)bad("rightmost node's top key is not all 0xFF", p);
        }
        p = rd32(&n[0]);
      }
      // Order counts as well as membership: a node that is linked but not named by a parent, or
      // named but not linked, ends the check here.
      if (chain != level) return (void)bad("level's links differ from its parents' entries", level.front());
      if (leafLevel) break;
      // Each separator is the highest key its child may hold.
      for (size_t i = 0; i < below.size(); ++i) {
        if (!load(below[i], m)) return;
        if (viewNode(m.data()).left == kFreeMark) return (void)bad("entry points at a free node", below[i]);
        if (m[17] == 0 && rd16(&m[8]) == 0) return (void)bad("inner node without entries", below[i]);
        // A leaf child with high key 40 needs separator 40, even if its largest stored key is 37.
        if (cmp(seps[i].data(), bound(m), kl) != 0) return (void)bad("separator differs from its child's top key", below[i]);
      }
      level = below;
    }
    if (r.ok && keys != s.hdr.count) bad("key count differs from the header", s.hdr.root);
    r.keys = keys;
    if (r.ok) checkFree(total);
  }

  // Each free node joins the set too, so a free chain that loops is reported as a node both free
  // and in use.
  void checkFree(uint32_t total) {
    const Slot& h = eng.files[s.host];
    uint32_t p = h.hdr.freeHead;
    std::vector<uint8_t> n;
    while (p != 0 && r.ok) {
      if (r.freeNodes > total) return (void)bad("free chain does not end", p);
      if (seen.count(p)) return (void)bad("node both free and in use", p);
      seen.insert(p);
      const uint8_t* q;
      if (getNode(keyno, p, &q)) return (void)bad("free node cannot be read", p);
      if (rd32(q + 4) != kFreeMark) return (void)bad("free chain holds a node in use", p);
      ++r.freeNodes;
      p = rd32(q);
    }
  }
};

}  // namespace

TreeReport checkTree(int keyno) {
  TreeReport bad;
  bad.ok = false;
  if (checkIndex(keyno)) {
    bad.problem = "not an open index";
    return bad;
  }
  Checker c{keyno, eng.files[keyno], TreeReport(), {}, eng.files[keyno].keyLen()};
  c.run();
  ok();
  return c.r;
}

}  // namespace isam
