// The ISAM layer: a data file with its indexes as one unit, keys built from
// records, a current record, sets, and undo of half-done updates.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/files.h"
#include "isam/engine.h"
#include "paths.h"

namespace isam {

namespace {

// What the ISAM layer keeps of an index definition (the caller's may go away).
struct IsamIndex {
  bool used = false;
  IndexDef def{};
  std::vector<SegmentDef> segs;
  std::vector<uint8_t> alt;
  // Keys of plain bytes and unsigned integers without a null key (most
  // keys): the record offset of each byte of the key, and the end of the
  // record they reach.
  bool direct = false;
  std::vector<uint16_t> from;
  uint32_t fromEnd = 0;
};

// The working state of one set. keyno -1 means no set is active, sig is how many leading key bytes
// a member must share with prefix, and last holds the whole key of the member found last, from
// which the next step starts.
struct SetState {
  int keyno = -1;
  int sig = 0;
  uint8_t prefix[256] = {};
  uint8_t last[256] = {};
};

// Indexed by file slot number, in parallel with eng.files. isamReset gives it eng.slots entries,
// and a data file's own slot keeps an unused entry.
std::vector<IsamIndex> indexes;
// The set functions work on this copy. The entry of setTable numbered setCurrent may lag behind it
// until CHGSET writes it back.
SetState cur;
std::vector<SetState> setTable;
int setCurrent = 0;

// Lock bookkeeping (nothing is locked in the files).
int lockMode = 0, lockPrev = 0;
// One remembered record. added tells a record made by ADDREC from one merely read, which decides
// whether LKISAM may change the lock mode.
struct LockEntry {
  int datno;
  uint32_t pos;
  bool added;
};
std::vector<LockEntry> lockList;

// Also used with kIsamOk, so that a success reports its file number in ISAM_FILE as a failure
// does.
int16_t isamFail(int16_t code, int fileno) {
  ISAM_FILE = (int16_t)fileno;
  return fail(code);
}

// The order of the tests matters: the range of keyno is known to be good before eng.files or
// indexes is read with it.
bool isIsamIndex(int keyno) {
  return eng.ready && keyno >= 0 && keyno < eng.slots && eng.files[keyno].used && eng.files[keyno].isIndex() &&
         eng.files[keyno].isam && keyno < (int)indexes.size() && indexes[keyno].used;
}

// Modes 0 and 5 record nothing. Mode 0 means no locking, while 5 suspends it and leaves the
// entries already in the list.
inline void noteLock(int datno, uint32_t pos, bool added) {
  if (lockMode == 0 || lockMode == 5) return;
  try {
    lockList.push_back({datno, pos, added});
  } catch (...) {
    fail(kIsamNoUndoMemory);
  }
}

// Judges the low four bits, which choose the conversion: 0 to 3 and 8 to 10 pass. The bits 0x10
// and 0x20 are modifiers that cttseg applies, so 0x11 passes as mode 1 in descending order.
int16_t checkModes(const SegmentDef& g) {
  int m = g.mode & 15;
  if (m >= 12) return kIsamBadSegmentMode;
  if ((m >= 4 && m <= 7) || m == 11) return kIsamSegmentModeUnsupported;
  return 0;
}

}  // namespace

bool isIsamKey(int keyno) { return isIsamIndex(keyno); }

// A slot number can be used again by another file, so its index definition is dropped along with
// every reference from the working set and the stored sets. Otherwise a later step could go on in
// the wrong index.
void isamForget(int fileno) {
  if (fileno < 0) return;
  if (fileno < (int)indexes.size()) indexes[fileno] = IsamIndex();
  if (cur.keyno == fileno) cur.keyno = -1;
  for (auto& s : setTable)
    if (s.keyno == fileno) s.keyno = -1;
}

// Called by the transaction marks.
void isamReleaseLocks() {
  // Has the effect of LKISAM(0): the mode in force moves to lockPrev, from where LKISAM(1) can
  // bring it back.
  lockList.clear();
  lockPrev = lockMode;
  lockMode = 0;
}

// Resource records occupy several slots; the physical walk steps over them.
bool resourceExtent(int datno, uint32_t pos, uint32_t* bytes);

// Must run after the engine is set up, since the table takes its size from eng.slots. It also ends
// any set and drops the set table.
void isamReset() {
  indexes.assign(eng.ready ? eng.slots : 0, IsamIndex());
  cur = SetState();
  setTable.clear();
  setCurrent = 0;
  lockMode = lockPrev = 0;
  lockList.clear();
}

// The key of index keyno for a record at pos. *none is set when the index
// stores no key for it (null key).
int16_t frmkey(int keyno, const uint8_t* rec, uint32_t pos, uint8_t* out, bool* none) {
  // keyno must already be known as an ISAM index, because nothing is checked here. out needs room
  // for the whole key with its position tail; callers give 256 bytes. The checks and conversions
  // match those of cttseg, so keys from records and keys from TFRMKEY compare alike.
  const IsamIndex& ix = indexes[keyno];
  const Slot& s = eng.files[keyno];
  int datno = s.isamData;
  uint32_t reclen = eng.files[datno].hdr.recLen;
  const SegmentDef* segs = ix.segs.data();
  const size_t count = ix.segs.size();
  const unsigned char* alt = ix.alt.empty() ? nullptr : ix.alt.data();
  int at = 0;
  // One comparison of the furthest byte used stands for a bounds check of every segment. If the
  // record length is too short, the slower path below finds the segment at fault and reports it.
  if (ix.direct && ix.fromEnd <= reclen) {
    const uint16_t* f = ix.from.data();
    for (size_t j = 0, n = ix.from.size(); j < n; ++j) out[j] = rec[f[j]];
    *none = false;
    // Several records may share the same segment bytes. The record position in the last four bytes
    // makes each stored key distinct and orders equal keys by position.
    if (s.dups()) fullKey(s, out, pos, out);
    return 0;
  }
  if (ix.def.nullKey != 1) {
    // No null key to look for: each segment made in one pass, plain bytes
    // and unsigned integers (the common segments) without the call.
    for (size_t n = 0; n < count; ++n) {
      const int off = segs[n].offset, len = segs[n].length, mode = segs[n].mode;
      if (off < 0 || len < 0 || (uint32_t)(off + len) > reclen) return fail(kIsamSegmentPastRecord);
      uint8_t* o = out + at;
      const uint8_t* r = rec + off;
      // The test is for exactly 1, without modifier bits. A descending unsigned integer has mode
      // 0x11 and goes through cttseg below.
      if (mode == 1) {
        if (len == 2) {
          o[0] = r[1];
          o[1] = r[0];
        } else if (len == 4) {
          // The bytes are turned round so that a bytewise comparison orders the numbers. For
          // instance, 258 is stored as 02 01 00 00 and becomes 00 00 01 02. The copies through v
          // avoid an unaligned access, as a segment may start at any offset.
          uint32_t v;
          __builtin_memcpy(&v, r, 4);
          v = __builtin_bswap32(v);
          __builtin_memcpy(o, &v, 4);
        } else {
          for (int i = 0; i < len; ++i) o[i] = r[len - 1 - i];
        }
      } else {
        copyBytes(o, r, (size_t)len);
        if (mode != 0)
          if (int16_t e = cttseg((int16_t)mode, o, (int16_t)len, alt)) return fail(e);
      }
      at += len;
    }
    *none = false;
  } else {
    // The null test has to see the bytes as they lie in the record, so the segments are gathered
    // unconverted first. Converting before the test could turn the empty character into another
    // byte, for example in a descending segment.
    for (size_t n = 0; n < count; ++n) {
      const SegmentDef& g = segs[n];
      if (g.offset < 0 || g.length < 0 || (uint32_t)g.offset + g.length > reclen) return fail(kIsamSegmentPastRecord);
      std::memcpy(out + at, rec + g.offset, g.length);
      at += g.length;
    }
    *none = keyallc(out, at, (uint8_t)ix.def.emptyChar) == 0;
    // The second pass converts the gathered bytes in place. It runs for a null key too, so callers
    // must look at *none and not at the contents of out.
    at = 0;
    for (size_t n = 0; n < count; ++n) {
      const SegmentDef& g = segs[n];
      if (int16_t e = cttseg(g.mode, out + at, g.length, alt)) return fail(e);
      at += g.length;
    }
  }
  if (s.dups()) fullKey(s, out, pos, out);
  return 0;
}

// Reads the record at pos found through keyno (or -1) with key found, checks
// it, and makes it current.
static int16_t takeRecord(int datno, int keyno, uint32_t pos, const uint8_t* found, void* record) {
  // The record is read into the slot's own buffer, and the current position, record and keys
  // change only after all checks have passed. A failed read therefore leaves the caller's place in
  // the file as it was, though recBuf has new contents.
  Slot& d = eng.files[datno];
  uint8_t* rec = d.recBuf.data();
  if (int16_t e = readRecord(datno, pos, rec)) return isamFail(e, datno);
  // A first byte of 0xFF marks a deleted record and 0xFE a resource record; neither can become
  // current.
  if (rec[0] == 0xFF || rec[0] == 0xFE) return isamFail(kIsamRecordDeleted, datno);
  uint8_t key[256];
  if (keyno >= 0) {
    const IsamIndex& ix = indexes[keyno];
    const Slot& x = eng.files[keyno];
    // The index and the data file must agree: the record has to give exactly the key that led to
    // it. A difference means the two are out of step, and it is reported against the index.
    if (ix.direct && ix.fromEnd <= d.hdr.recLen) {
      // The key the record makes, compared where it lies in the record.
      const uint16_t* f = ix.from.data();
      size_t n = ix.from.size();
      bool same = true;
      for (size_t j = 0; j < n; ++j) same &= rec[f[j]] == found[j];
      if (x.dups()) {  // the position tail, most significant byte first
        const uint8_t* t = found + x.keyLen() - 4;
        // With tail bytes 00 00 12 80 the key belongs to the record at 0x1280, so any other pos
        // counts as a mismatch.
        same &= ((uint32_t)t[0] << 24 | t[1] << 16 | t[2] << 8 | t[3]) == pos;
      }
      if (!same) return isamFail(kIsamRecordUnlikeKey, keyno);
    } else {
      bool none;
      if (int16_t e = frmkey(keyno, rec, pos, key, &none)) return isamFail(e, keyno);
      if (none || order(key, found, x.keyLen()) != 0) return isamFail(kIsamRecordUnlikeKey, keyno);
    }
  }
  // The current keys of all the file's indexes are set, not just that of the one searched. A
  // caller can thus find a record through one index and go on with NXTREC in another.
  for (int k = datno + 1; k <= datno + d.isamIndexCount; ++k) {
    Slot& x = eng.files[k];
    bool none = false;
    const uint8_t* from = found;
    if (k != keyno) {
      // An index whose key cannot be made is treated like one with a null key: it has no current
      // key. ok() then clears the error, as the read itself has succeeded.
      if (frmkey(k, rec, pos, key, &none)) none = true;
      ok();
      from = key;
    }
    if (!none) {
      size_t kl = (size_t)x.keyLen();
      // The buffer is filled in place when it has the right length, which spares an assignment for
      // each index on every read.
      if (x.isamKey.size() == kl) copyBytes(x.isamKey.data(), from, kl);
      else x.isamKey.assign(from, from + kl);
    }
    x.isamKeyValid = !none;
  }
  d.curPos = pos;
  if (d.curRec.size() == d.hdr.recLen) copyBytes(d.curRec.data(), rec, d.hdr.recLen);
  else d.curRec.assign(rec, rec + d.hdr.recLen);
  if (record) copyBytes(record, rec, d.hdr.recLen);
  noteLock(datno, pos, false);
  ISAM_FILE = (int16_t)datno;
  return ok();
}

// Points the low-level position of keyno at its ISAM current key.
static inline void alignLowLevel(int keyno, const uint8_t* key) {
  // Each index has a low-level position besides its ISAM current key, and the two can drift apart.
  // When they differ, the key is replaced and curEntry is set to -1, because the remembered entry
  // belonged to the old key. When they agree, the entry is kept.
  Slot& s = eng.files[keyno];
  if (s.curKey.size() != (size_t)s.keyLen() || order(s.curKey.data(), key, s.keyLen()) != 0) {
    s.curKey.assign(key, key + s.keyLen());
    s.curEntry = -1;
  }
}

}  // namespace isam

using namespace isam;

namespace isam {

// Tests run from the general to the particular, so the caller gets the most basic reason: no
// setup, number out of range, slot not open, or not an ISAM index.
int16_t indexCheck(int16_t keyno) {
  if (!eng.ready) return isamFail(kIsamNotSetUp, keyno);
  if (keyno < 0 || keyno >= eng.slots) return isamFail(kIsamBadFileNumber, keyno);
  if (!eng.files[keyno].used) return isamFail(kIsamNotOpen, keyno);
  if (!isIsamIndex(keyno)) return isamFail(kIsamWrongFileKind, keyno);
  return 0;
}

int16_t dataCheck(int16_t datno) {
  if (!eng.ready) return isamFail(kIsamNotSetUp, datno);
  if (datno < 0 || datno >= eng.slots) return isamFail(kIsamBadFileNumber, datno);
  if (!eng.files[datno].used) return isamFail(kIsamNotOpen, datno);
  if (eng.files[datno].isIndex()) return isamFail(kIsamWrongFileKind, datno);
  return 0;
}

// Validates one index definition against the record length.
int16_t checkIndexDef(const IndexDef& d, uint16_t reclen) {
  // One to seven segments are accepted.
  if (d.segmentCount >= 8) return kIsamBadSegmentCount;
  if (d.segmentCount <= 0 || !d.segments) return kIsamBadSegmentCount;
  // Keys are built in buffers of 256 bytes throughout this layer, so the limit of 255 is what
  // keeps them from overflowing.
  if (d.keyLength <= 0 || d.keyLength >= 256) return kIsamKeyTooLong;
  int sum = 0;
  for (int i = 0; i < d.segmentCount; ++i) {
    const SegmentDef& g = d.segments[i];
    if (g.offset < 0 || g.length <= 0) return kIsamBadSegment;
    if (int16_t e = checkModes(g)) return e;
    if ((uint32_t)g.offset + g.length > reclen) return kIsamSegmentPastRecord;
    sum += g.length;
  }
  // With duplicates the key length includes the four bytes of the position tail. Segments of 10
  // and 4 bytes need a key length of 18 with duplicates and 14 without.
  if (sum != (d.duplicates == 1 ? d.keyLength - 4 : d.keyLength)) return kIsamKeyNotSegments;
  return 0;
}

int16_t checkDef(const FileDef* def) {
  if (!def || !def->fileName) return kIsamEmptyName;
  if (!*def->fileName) return kIsamEmptyName;
  // The four characters are those of the endings .dat, .idx and .jnl that are put after the name,
  // which leaves 251 for the name itself.
  if (std::strlen(def->fileName) + 4 > 255) return kIsamEmptyName;
  // The arrays of 16 entries in the add, rewrite and delete functions rely on this limit of 15
  // indexes.
  if (def->indexCount > 15) return kIsamBadIndexCount;
  if (def->indexCount < 0 || (def->indexCount > 0 && !def->indexes)) return kIsamBadIndexCount;
  for (int i = 0; i < def->indexCount; ++i)
    if (int16_t e = checkIndexDef(def->indexes[i], def->recordLength)) return e;
  return 0;
}

// Expects the files to be open and def to have passed checkDef. The indexes must lie in the slots
// right after the data file, index i in slot datno + 1 + i; the loops over isamIndexCount depend
// on this layout.
void registerIsam(FileDef* def, int datno) {
  Slot& d = eng.files[datno];
  d.isam = true;
  d.isamIndexCount = def->indexCount;
  d.curPos = 0;
  d.curRec.clear();
  for (int i = 0; i < def->indexCount; ++i) {
    int k = datno + 1 + i;
    Slot& x = eng.files[k];
    x.isam = true;
    x.isamData = datno;
    x.isamKeyValid = x.isamSavedValid = false;
    IsamIndex& ix = indexes[k];
    ix.used = true;
    ix.def = def->indexes[i];
    // Segments and the 256-byte alternate sequence are copied, and the pointer in the stored
    // definition is cleared so that nothing reads the caller's memory later.
    ix.segs.assign(def->indexes[i].segments, def->indexes[i].segments + def->indexes[i].segmentCount);
    ix.def.segments = nullptr;
    if (def->indexes[i].altSeq) ix.alt.assign(def->indexes[i].altSeq, def->indexes[i].altSeq + 256);
    else ix.alt.clear();
    // A key is direct when it can have no null form and all its segments have mode 0 or 1 without
    // modifiers. One other segment sends the whole key down the general path.
    ix.direct = ix.def.nullKey != 1;
    ix.from.clear();
    ix.fromEnd = 0;
    for (const SegmentDef& g : ix.segs) {
      if ((g.mode != 0 && g.mode != 1) || g.offset < 0 || g.length < 0) ix.direct = false;
      if (!ix.direct) break;
      // Lists the source of each key byte in key order. A mode 1 segment of four bytes at offset
      // 10 gives 13, 12, 11, 10; a mode 0 segment there gives 10, 11, 12, 13.
      for (int j = 0; j < g.length; ++j) ix.from.push_back((uint16_t)(g.mode == 1 ? g.offset + g.length - 1 - j : g.offset + j));
      if ((uint32_t)(g.offset + g.length) > ix.fromEnd) ix.fromEnd = (uint32_t)(g.offset + g.length);
    }
    if (!ix.direct) ix.from.clear();
  }
  def->assignedNumber = (int16_t)datno;
}

// Closes (or closes and deletes) what a failed create or open had made.
void undoFiles(const std::vector<int>& hosts, bool remove) {
  // Goes backwards through the files in the order they were made. The path is copied before the
  // close, since it is needed for the unlink afterwards.
  for (auto it = hosts.rbegin(); it != hosts.rend(); ++it) {
    std::string path = eng.files[*it].path;
    // Closing may set ISAM_ERROR itself, so the error that caused the undo is put back after each
    // file.
    int16_t keep = ISAM_ERROR;
    CLSFIL((int16_t)*it, 0);
    if (remove) ::unlink(path.c_str());
    ISAM_ERROR = keep;
  }
}

// The first free run of n slots of the file definition.
int16_t slotFor(const FileDef* def, int* datno) {
  // A data file and its indexes need consecutive slots. A number of 0 or more in the definition is
  // a fixed choice, checked here against the end of the table; a negative one asks for a free run.
  // Two indexes need three slots.
  int need = 1 + def->indexCount;
  if (def->dataFileNumber >= 0) {
    *datno = def->dataFileNumber;
    if (*datno + need > eng.slots) return kIsamBadFileNumber;
    return 0;
  }
  int16_t n = AVLFILNUM((int16_t)need);
  if (n < 0) return kIsamFileNumberInUse;
  *datno = n;
  return 0;
}

// An index without a name of its own uses the base name. Callers ask for the first index of a file
// only, since those that follow without a name are members of that file.
std::string indexName(const FileDef* def, int i) {
  const IndexDef& d = def->indexes[i];
  if (d.indexFileName) return d.indexFileName;
  return std::string(def->fileName) + ".idx";
}

std::string dataName(const FileDef* def) { return std::string(def->fileName) + ".dat"; }

// The data file comes first, and OPNIFIL relies on this when it takes files[0] for the data file's
// journal.
std::vector<std::string> pairPaths(const FileDef* def) {
  std::vector<std::string> paths{platform::hostPath(dataName(def).c_str())};
  for (int i = 0; i < def->indexCount; ++i)
    if (startsFile(def, i)) paths.push_back(platform::hostPath(indexName(def, i).c_str()));
  return paths;
}

std::string pairJournal(const FileDef* def) { return platform::hostPath((std::string(def->fileName) + ".jnl").c_str()); }

// Whether a file is an index just made: clean, every member without keys,
// nothing past its headers.
bool emptyNewIndex(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // Room for the header of the host and of the largest number of members, so that one read brings
  // in all that has to be looked at.
  uint8_t b[(kMaxMembers + 1) * kHeaderSize];
  size_t n = std::fread(b, 1, sizeof b, f);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  if (n < (size_t)kHeaderSize) return false;
  Header h;
  h.decode(b);
  if (h.id != kFileId || h.kind != kIndex || h.memberNo != 0 || h.members > kMaxMembers || h.nodeSize == 0) return false;
  // A file cut short within its member headers is not accepted as empty, because the loop below
  // would read bytes that were not filled.
  if ((size_t)(h.members + 1) * kHeaderSize > n) return false;
  Slot probe;
  probe.hdr = h;
  // The header area must make up the whole file, and the logical end, as the offset of the last
  // byte, must agree with the real size. Any node or leftover data past the headers makes the
  // answer false.
  if (h.updFlag != kFlagClean || h.freeHead != 0 || (long)headerArea(probe) != size || h.logEnd + 1 != (uint32_t)size)
    return false;
  for (int j = 0; j <= h.members; ++j) {
    Header m;
    m.decode(b + j * kHeaderSize);
    if (m.count != 0 || m.root != 0) return false;
  }
  return true;
}

// A file made under its temporary name takes its own.
void renameSlot(int host, const std::string& name) {
  // The path is kept in the host slot, while the name is set in the host and in each of its
  // members.
  Slot& h = eng.files[host];
  h.path = platform::hostPath(name.c_str());
  int members = h.isIndex() ? h.hdr.members : 0;
  for (int j = 0; j <= members; ++j) eng.files[host + j].name = name;
}

// How many of the indexes from i on share i's file.
int membersAfter(const FileDef* def, int i) {
  // Counts up to the next index with a name. If indexes 0 and 3 have names and 1 and 2 have none,
  // the result for 0 is 2.
  int m = 0;
  for (int j = i + 1; j < def->indexCount && !def->indexes[j].indexFileName; ++j) ++m;
  return m;
}

bool startsFile(const FileDef* def, int i) { return i == 0 || def->indexes[i].indexFileName != nullptr; }

}  // namespace isam

extern "C" {

int16_t INTISAMX(int16_t buffers, int16_t slots, int16_t sectors, int16_t dataBuffers, uint16_t profile, int16_t a,
                 int16_t b, int16_t c) {
  // The slot limit is tested before the engine is started, and the ISAM tables are made after it,
  // once eng.slots is set.
  if (slots > 50) return fail(kIsamTooManySlots);
  if (int16_t e = INTREEX(buffers, slots, sectors, dataBuffers, profile, a, b, c)) return e;
  isamReset();
  return ok();
}

int16_t INTISAM(int16_t buffers, int16_t slots, int16_t sectors) {
  return INTISAMX(buffers, slots, sectors, buffers, 1, 0, 0, 0);
}

int16_t CLISAM(void) {
  if (!eng.ready) return ok();
  int16_t first = 0;
  // Closes host slots only, as members share the file of their host. A failure does not stop the
  // loop; the first error is kept and returned after the sets are freed and the engine is stopped.
  for (int i = 0; i < eng.slots; ++i) {
    Slot& s = eng.files[i];
    if (s.used && s.isam && s.host == i) {
      int16_t e = CLSFIL((int16_t)i, 0);
      if (e && !first) first = e;
    }
  }
  FRESET();
  STPUSR();
  return fail(first);
}

int16_t CREIFILX(FileDef* def, const char*, const char*, int32_t) { return CREIFIL(def); }

int16_t CREIFIL(FileDef* def) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (int16_t e = checkDef(def)) return fail(e);
  int datno;
  if (int16_t e = slotFor(def, &datno)) return fail(e);
  ISAM_FILE = (int16_t)datno;
  // The files are made under temporary names and take their own names only
  // when complete, so that a crash on the way leaves no half-made pair.
  std::vector<std::string> finals{dataName(def)};
  // finals and made are filled in the same order, data file first and then one entry per index
  // file. The renaming loop pairs them by position, so this order must stay the same in both.
  for (int i = 0; i < def->indexCount; ++i)
    if (startsFile(def, i)) finals.push_back(indexName(def, i));
  bool dataThere = platform::fileExists(finals[0].c_str());
  for (size_t f = 0; f < finals.size(); ++f) {
    if (!platform::fileExists(finals[f].c_str())) continue;
    // An index that a crash left named before its data file holds nothing.
    if (f > 0 && !dataThere && emptyNewIndex(platform::hostPath(finals[f].c_str()))) {
      platform::removeFile(finals[f].c_str());
      continue;
    }
    ISAM_FILE = (int16_t)(f == 0 ? datno : datno + 1);
    return fail(f == kIsamOk ? kIsamDataExists : kIsamIndexExists);
  }
  // Temporary files left from an earlier attempt would stand in the way of the new ones.
  for (const std::string& name : finals) platform::removeFile((name + kTempSuffix).c_str());
  if (int16_t e = createDataSlot((int16_t)datno, (finals[0] + kTempSuffix).c_str(), def->recordLength,
                                 def->dataExtension, def->dataMode))
    return e;
  std::vector<int> made{datno};
  int host = -1;
  for (int i = 0; i < def->indexCount; ++i) {
    const IndexDef& d = def->indexes[i];
    int k = datno + 1 + i;
    int16_t e;
    if (startsFile(def, i)) {
      // The host has to know at creation how many members will follow in its file. The members
      // themselves are added by CREMEM in the later rounds.
      e = createIndexSlot((int16_t)k, (indexName(def, i) + kTempSuffix).c_str(), d.keyLength, d.keyType,
                          d.duplicates == 1 ? 1 : 0, (int16_t)membersAfter(def, i), def->indexExtension,
                          def->indexMode);
      if (!e) {
        host = k;
        made.push_back(k);
      }
    } else {
      // The member number is the distance from the host slot: with the host in slot 5, the index
      // in slot 7 is member 2.
      e = CREMEM((int16_t)k, d.keyLength, d.keyType, d.duplicates == 1 ? 1 : 0, (int16_t)(k - host));
    }
    if (!e && d.fillByte) e = SETVARBYTS((int16_t)k, d.fillByte);
    if (e) {
      ISAM_FILE = (int16_t)k;
      undoFiles(made, true);
      return fail(e);
    }
  }
  // Complete and clean on disk first; the data file takes its name last,
  // as it tells that the pair exists.
  int unit = newUnit("", made);
  int16_t e = flushUnit(unit);
  std::string journal = pairJournal(def);
  if (!e) ::unlink(journal.c_str());  // a new pair has no history
  for (size_t n = 0; !e && n < made.size(); ++n) {
    // Turns the order by one so that entry 0, the data file, comes last. With three files f runs
    // 1, 2, 0. A crash in between leaves at most named indexes without a data file, which the
    // check for an empty index above clears away on the next attempt.
    size_t f = (n + 1) % made.size();
    const std::string& name = finals[f];
    if (!updateFile((name + kTempSuffix).c_str(), name.c_str())) {
      e = f == 0 ? kIsamCannotCreateData : kIsamCannotCreateIndex;
      ISAM_FILE = (int16_t)made[f];
      break;
    }
    // The slot is renamed at once after its file. If a later file fails, undoFiles then deletes
    // each one under the name it has at that moment.
    renameSlot(made[f], name);
  }
  if (e) {
    undoFiles(made, true);
    return fail(e);
  }
  // The journal is attached only when all the files have their final names.
  eng.units[unit].journal = journal;
  for (int h : made) eng.files[h].flushSize = eng.files[h].extent;
  registerIsam(def, datno);
  return ok();
}

int16_t OPNIFILX(FileDef* def, const char*, const char*, int32_t) { return OPNIFIL(def); }

int16_t OPNIFIL(FileDef* def) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (int16_t e = checkDef(def)) return fail(e);
  std::vector<int> opened;
  int datno;
  bool dataOpen = (def->dataMode & ISAM_DATA_OPEN) != 0;
  // With ISAM_DATA_OPEN the data file is already open under assignedNumber and only its indexes
  // are opened. It is not put into opened, so a failure here does not close it.
  if (dataOpen) {
    datno = def->assignedNumber;
    if (int16_t e = dataCheck((int16_t)datno)) return e;
    if (datno + def->indexCount >= eng.slots) return isamFail(kIsamBadFileNumber, datno);
  } else {
    if (int16_t e = slotFor(def, &datno)) return fail(e);
    ISAM_FILE = (int16_t)datno;
    std::string data = dataName(def);
    struct stat st;
    // Compares device and inode, not names, so a data file already open is recognised even when
    // reached by another path.
    if (::stat(platform::hostPath(data.c_str()).c_str(), &st) == 0 && openHostOf(st.st_dev, st.st_ino) >= 0)
      return fail(kIsamFileNumberInUse);
    // A crash since the last flush point is undone before anything is read.
    if (!(def->dataMode & ISAM_READONLY)) {
      // Both the pair's journal and the one belonging to the data file's path are tried. A
      // read-only open skips this, since restoring writes to the files.
      std::vector<std::string> files = pairPaths(def);
      if (int16_t e = restoreJournal(pairJournal(def), files)) return e;
      if (int16_t e = restoreJournal(journalFor(files[0]), files)) return e;
    }
    if (int16_t e = OPNFIL((int16_t)datno, data.c_str(), def->dataMode & ~ISAM_DATA_OPEN)) return e;
    opened.push_back(datno);
  }
  if (eng.files[datno].hdr.recLen != def->recordLength) {
    undoFiles(opened, false);
    return isamFail(kIsamBadHeader, datno);
  }
  std::vector<int> indexHosts;
  for (int i = 0; i < def->indexCount; ++i) {
    if (!startsFile(def, i)) continue;
    int k = datno + 1 + i;
    int16_t e = OPNFIL((int16_t)k, indexName(def, i).c_str(), def->indexMode);
    if (!e) {
      opened.push_back(k);
      indexHosts.push_back(k);
      // The file must hold exactly the members the definition describes. Key length and the use of
      // duplicates are then compared for each one, because a wrong length would make every key
      // comparison meaningless.
      if (eng.files[k].hdr.members != membersAfter(def, i)) e = kIsamMembersDiffer;
      for (int j = 0; !e && j <= membersAfter(def, i); ++j) {
        const IndexDef& d = def->indexes[i + j];
        const Slot& m = eng.files[k + j];
        if (m.hdr.keyLen == 0) e = kIsamMemberMissing;
        else if (m.hdr.keyLen != d.keyLength || (m.hdr.dups != 0) != (d.duplicates == 1)) e = kIsamBadHeader;
      }
    }
    if (e) {
      ISAM_FILE = (int16_t)k;
      undoFiles(opened, false);
      return fail(e);
    }
  }
  if (dataOpen) {
    // The indexes opened now join the unit of the data file that was open before. Otherwise
    // newUnit below puts all the files just opened into one unit.
    if (int16_t e = joinUnit(datno, indexHosts)) {
      undoFiles(opened, false);
      return isamFail(e, datno);
    }
  } else {
    newUnit(pairJournal(def), opened);
  }
  registerIsam(def, datno);
  return ok();
}

int16_t CLIFIL(FileDef* def) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (!def) return fail(kIsamNullBuffer);
  int datno = def->assignedNumber;
  if (int16_t e = dataCheck((int16_t)datno)) return e;
  int16_t first = 0;
  std::vector<int> hosts;
  for (int i = 0; i < def->indexCount; ++i)
    if (startsFile(def, i)) hosts.push_back(datno + 1 + i);
  // The data file is closed first, then each index file by its host. A failure does not end the
  // work; the first error is returned.
  if (int16_t e = CLSFIL((int16_t)datno, 0)) first = e;
  for (int h : hosts)
    if (h < eng.slots && eng.files[h].used && eng.files[h].host == h) {
      int16_t e = CLSFIL((int16_t)h, 0);
      if (e && !first) first = e;
    }
  // The number is given up only if everything was closed, so after a failure the definition still
  // refers to its slots.
  if (!first) def->assignedNumber = -1;
  return isamFail(first, datno);
}

int16_t DELIFIL(FileDef* def) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (!def) return fail(kIsamNullBuffer);
  int datno = def->assignedNumber;
  if (int16_t e = dataCheck((int16_t)datno)) return e;
  std::vector<int> hosts{datno};
  for (int i = 0; i < def->indexCount; ++i)
    if (startsFile(def, i)) hosts.push_back(datno + 1 + i);
  // All files are checked before the first is deleted, so a refusal leaves the whole set in place.
  for (int h : hosts)
    if (eng.files[h].openMode & (ISAM_SHARED | ISAM_READONLY)) return isamFail(kIsamDeleteRefused, h);
  int16_t first = 0;
  for (int h : hosts) {
    int16_t e = DELFIL((int16_t)h);
    if (e && !first) first = e;
  }
  if (!first) def->assignedNumber = -1;
  return isamFail(first, datno);
}

int16_t CREISAM(const char*) { return fail(kIsamNotThisEngine); }
int16_t OPNISAM(const char*) { return fail(kIsamNotThisEngine); }
int16_t CREISAMX(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
  return fail(kIsamNotThisEngine);
}
int16_t OPNISAMX(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
  return fail(kIsamNotThisEngine);
}

// ---------------------------------------------------------------- records

static int16_t addRecord(int16_t datno, void* record) {
  if (int16_t e = dataCheck(datno)) return e;
  if (!record) return isamFail(kIsamNullBuffer, datno);
  Slot& d = eng.files[datno];
  uint8_t* rec = static_cast<uint8_t*>(record);
  // A record starting like a deleted or resource record could never be read back.
  if (rec[0] == 0xFF || rec[0] == 0xFE) return isamFail(kIsamRecordDeleted, datno);
  // Position 0 stands for failure here, and as curPos it stands for no current record.
  int32_t pos = NEWREC(datno);
  if (pos == 0) return isamFail(ISAM_ERROR, datno);
  // A segment of mode 3 holds the serial number in the file's header. It is written into the
  // caller's record after NEWREC and before the record is stored or any key is made, so that
  // record and keys contain the same number.
  for (int k = datno + 1; k <= datno + d.isamIndexCount; ++k)
    for (const SegmentDef& g : indexes[k].segs)
      if ((g.mode & 15) == 3 && (uint32_t)g.offset + 4 <= d.hdr.recLen) wr32(rec + g.offset, d.hdr.serial);
  // The record goes to disk before its keys, so that a key never leads to a slot without contents.
  // If the write fails, the new slot is given back.
  if (int16_t e = WRTREC(datno, pos, rec)) {
    RETREC(datno, pos);
    return isamFail(e, datno);
  }
  int added[16];
  int addedCount = 0;
  uint8_t key[256];
  int16_t err = 0;
  int errFile = datno;
  for (int k = datno + 1; k <= datno + d.isamIndexCount; ++k) {
    bool none;
    err = frmkey(k, rec, (uint32_t)pos, key, &none);
    if (!err && !none) err = insertKey(k, key, (uint32_t)pos, 0);
    if (err) {
      errFile = k;
      break;
    }
    // Null keys are left out, so that the undo removes only keys that were really inserted.
    if (!none) added[addedCount++] = k;
  }
  if (err) {
    // Undo runs in reverse order. If the third index refuses its key, those of the second and
    // first are deleted and the record slot is returned. Should any of this fail, the caller gets
    // kIsamIndexNotRestored in place of the first error, as data and indexes no longer agree.
    bool undone = true;
    for (int a = addedCount - 1; a >= 0; --a) {
      bool none;
      if (frmkey(added[a], rec, (uint32_t)pos, key, &none) || deleteKey(added[a], key, (uint32_t)pos)) undone = false;
    }
    if (RETREC(datno, pos)) undone = false;
    return isamFail(undone ? err : (int16_t)kIsamIndexNotRestored, errFile);
  }
  // The current keys are set only after every insert has succeeded. An index with a null key for
  // this record has no current key.
  for (int k = datno + 1; k <= datno + d.isamIndexCount; ++k) {
    Slot& x = eng.files[k];
    bool none;
    if (frmkey(k, rec, (uint32_t)pos, key, &none)) none = true;
    x.isamKeyValid = !none;
    if (!none) x.isamKey.assign(key, key + x.keyLen());
  }
  d.curPos = (uint32_t)pos;
  d.curRec.assign(rec, rec + d.hdr.recLen);
  noteLock(datno, (uint32_t)pos, true);
  return isamFail(kIsamOk, datno);
}

int16_t ADDREC(int16_t datno, void* record) {
  Call c;
  return c.done(addRecord(datno, record));
}

static int16_t rewriteRecord(int16_t datno, void* record) {
  if (int16_t e = dataCheck(datno)) return e;
  if (!record) return isamFail(kIsamNullBuffer, datno);
  // The old keys are made from curRec, the copy taken when the record became current, and not from
  // the disk. The record must therefore have been read, added or set before it can be rewritten.
  Slot& d = eng.files[datno];
  if (d.curPos == 0) return isamFail(kIsamNoCurrentRecord, datno);
  uint8_t* rec = static_cast<uint8_t*>(record);
  if (rec[0] == 0xFF || rec[0] == 0xFE) return isamFail(kIsamRecordDeleted, datno);
  uint32_t pos = d.curPos;
  struct Change {
    int k;
    uint8_t oldKey[256], newKey[256];
    bool oldNone, newNone, removed, inserted;
  };
  Change done[16];
  int doneCount = 0;
  // Each index's new key, made once: the current keys are set from them.
  constexpr int kKept = 4;
  uint8_t newKeys[kKept][256];
  bool newNone[kKept];
  int16_t err = 0;
  int errFile = datno;
  for (int k = datno + 1; k <= datno + d.isamIndexCount && !err; ++k) {
    Change c{};
    c.k = k;
    int kl = eng.files[k].keyLen();
    err = frmkey(k, d.curRec.data(), pos, c.oldKey, &c.oldNone);
    if (!err) err = frmkey(k, rec, pos, c.newKey, &c.newNone);
    if (err) {
      errFile = k;
      break;
    }
    if (const int j = k - datno - 1; j < kKept) {
      newNone[j] = c.newNone;
      if (!c.newNone) copyBytes(newKeys[j], c.newKey, (size_t)kl);
    }
    // An index whose key stays the same is not touched. If only a field outside its segments
    // changes, or both keys are null, there is nothing to do.
    if (c.oldNone == c.newNone && (c.oldNone || order(c.oldKey, c.newKey, kl) == 0)) continue;
    if (!c.oldNone) {
      err = deleteKey(k, c.oldKey, pos);
      if (err) {
        errFile = k;
        break;
      }
      c.removed = true;
    }
    if (!c.newNone) {
      err = insertKey(k, c.newKey, pos, 0);
      if (err) {
        errFile = k;
        // This index is not in done yet, so the undo below will not reach it. Its old key, already
        // deleted, has to be put back here.
        if (c.removed && insertKey(k, c.oldKey, pos, 0)) err = kIsamIndexNotRestored;
        break;
      }
      c.inserted = true;
    }
    done[doneCount++] = c;
  }
  // The record is written after all indexes have accepted the change. A refused key thus leaves
  // the old record on disk, and a failed write is followed by putting the keys back.
  if (!err) {
    err = WRTREC(datno, (int32_t)pos, rec);
    if (err) errFile = datno;
  }
  if (err) {
    bool undone = err != kIsamIndexNotRestored;
    // Reverses each change: the new key goes out before the old one comes back in.
    for (int i = doneCount - 1; i >= 0; --i) {
      const Change& c = done[i];
      if (c.inserted && deleteKey(c.k, c.newKey, pos)) undone = false;
      if (c.removed && insertKey(c.k, c.oldKey, pos, 0)) undone = false;
    }
    return isamFail(undone ? err : (int16_t)kIsamIndexNotRestored, errFile);
  }
  for (int k = datno + 1; k <= datno + d.isamIndexCount; ++k) {
    Slot& x = eng.files[k];
    uint8_t key[256];
    const uint8_t* made = key;
    bool none;
    // The first four indexes take the key kept from the first loop; for any further ones it is
    // made again from the same record.
    if (const int j = k - datno - 1; j < kKept) {
      none = newNone[j];
      made = newKeys[j];
    } else if (frmkey(k, rec, pos, key, &none)) {
      none = true;
    }
    x.isamKeyValid = !none;
    if (!none) x.isamKey.assign(made, made + x.keyLen());
  }
  d.curRec.assign(rec, rec + d.hdr.recLen);
  return isamFail(kIsamOk, datno);
}

int16_t RWTREC(int16_t datno, void* record) {
  Call c;
  return c.done(rewriteRecord(datno, record));
}

static int16_t deleteRecord(int16_t datno) {
  if (int16_t e = dataCheck(datno)) return e;
  Slot& d = eng.files[datno];
  if (d.curPos == 0) return isamFail(kIsamNoCurrentRecord, datno);
  uint32_t pos = d.curPos;
  struct Removed {
    int k;
    uint8_t key[256];
  } removed[16];
  int removedCount = 0;
  int16_t err = 0;
  int errFile = datno;
  for (int k = datno + 1; k <= datno + d.isamIndexCount; ++k) {
    uint8_t key[256];
    bool none;
    // The keys to delete come from the current copy of the record, which has to match what the
    // indexes hold.
    err = frmkey(k, d.curRec.data(), pos, key, &none);
    if (!err && !none) err = deleteKey(k, key, pos);
    if (err) {
      errFile = k;
      break;
    }
    if (!none) {
      removed[removedCount].k = k;
      std::memcpy(removed[removedCount++].key, key, (size_t)eng.files[k].keyLen());
    }
  }
  if (!err) {
    // The slot is returned last, after all keys are gone, so no key can lead to a slot that has
    // been freed. If it fails, the removed keys are inserted again.
    err = RETREC(datno, (int32_t)pos);
    if (err) errFile = datno;
  }
  if (err) {
    bool undone = true;
    for (int i = removedCount - 1; i >= 0; --i)
      if (insertKey(removed[i].k, removed[i].key, pos, 0)) undone = false;
    return isamFail(undone ? err : (int16_t)kIsamIndexNotRestored, errFile);
  }
  // Only the data file loses its place. The indexes keep their current keys, so NXTREC through an
  // index goes on from where the deleted record was, while a physical step reports no current
  // record.
  d.curPos = 0;
  d.curRec.clear();
  return isamFail(kIsamOk, datno);
}

int16_t DELREC(int16_t datno) {
  Call c;
  return c.done(deleteRecord(datno));
}

// Searches by target; for an index with duplicates the target is the key
// without its position tail.
static int16_t targetSearch(int16_t keyno, void* target, void* record, SearchMode mode) {
  if (int16_t e = indexCheck(keyno)) return e;
  if (!target) return isamFail(kIsamNullBuffer, keyno);
  Slot& s = eng.files[keyno];
  // With bit 0 of the profile clear, the target is converted in the caller's own buffer. The
  // caller has to fill it anew before the next search, as a second conversion would alter it
  // again.
  if (!(eng.profile & 1))
    if (!TFRMKEY(keyno, target)) return isamFail(ISAM_ERROR, keyno);
  int kl = s.keyLen();
  uint8_t key[256], found[256];
  uint32_t pos;
  if (s.dups()) {
    int body = kl - 4;
    std::memcpy(key, target, body);
    // The tail decides on which side of the equal keys the search starts. Zeros sort before every
    // position, so kGE finds the first duplicate; 0xFF bytes sort after them, so kLE finds the
    // last and kGT passes over them all.
    std::memset(key + body, mode == kLE || mode == kGT ? 0xFF : 0x00, 4);
    // The tail of a stored key is not known to the caller, so an exact search looks for the first
    // key at or after the target and then compares the part before the tail.
    SearchMode m = mode == kEQ ? kGE : mode;
    pos = search(keyno, key, m, found);
    if (pos && mode == kEQ && order(found, key, body) != 0) pos = 0;
  } else {
    std::memcpy(key, target, kl);
    pos = search(keyno, key, mode, found);
  }
  // search gives 0 both for nothing found and for a failure. ISAM_ERROR tells them apart, and
  // kIsamNoRecord is used when it is clear.
  if (pos == 0) return isamFail(ISAM_ERROR ? ISAM_ERROR : (int16_t)kIsamNoRecord, keyno);
  return takeRecord(s.isamData, keyno, pos, found, record);
}

int16_t EQLREC(int16_t keyno, void* target, void* record) { return targetSearch(keyno, target, record, kEQ); }
int16_t GTEREC(int16_t keyno, void* target, void* record) { return targetSearch(keyno, target, record, kGE); }
int16_t LTEREC(int16_t keyno, void* target, void* record) { return targetSearch(keyno, target, record, kLE); }


// The next (dir 1) or previous (dir -1) live record from pos in position order;
// pos 0 starts at the respective end.
static int16_t physicalStep(int16_t datno, uint32_t pos, int dir, void* record) {
  Slot& d = eng.files[datno];
  uint32_t first = headerArea(d), rl = d.hdr.recLen;
  uint64_t end = usedEnd(datno);
  // Counts whole records in the used part of the file. With a first record at 128, a length of 64
  // and an end of 400, there are 4, the last starting at 320.
  uint32_t slots = end > first ? (uint32_t)((end - first) / rl) : 0;
  if (slots == 0) return isamFail(kIsamNoRecord, datno);
  uint64_t lastStart = first + (uint64_t)(slots - 1) * rl;
  // Signed and 64 bits wide, so that a step back from the first record gives a smaller value that
  // ends the loop instead of wrapping round.
  int64_t at;
  if (pos == 0) at = dir > 0 ? first : (int64_t)lastStart;
  else at = (int64_t)pos + (dir > 0 ? (int64_t)rl : -(int64_t)rl);
  if (dir > 0 && pos != 0) {
    uint32_t span;
    // Rounds the size of a resource up to whole records: 100 bytes with a record length of 64 give
    // 128.
    if (resourceExtent(datno, pos, &span)) at = (int64_t)pos + (span + rl - 1) / rl * rl;
  }
  uint8_t* rec = d.recBuf.data();
  while (at >= first && at <= (int64_t)lastStart) {
    uint32_t span;
    if (resourceExtent(datno, (uint32_t)at, &span)) {
      if (dir > 0) at += (span + rl - 1) / rl * rl;
      else at -= rl;
      continue;
    }
    if (int16_t e = readData(datno, (uint32_t)at, rec, rl)) return isamFail(e, datno);
    // No key led here, so keyno is -1 and there is nothing to compare. takeRecord then makes the
    // current keys of all indexes from the record itself.
    if (rec[0] != 0xFF && rec[0] != 0xFE) return takeRecord(datno, -1, (uint32_t)at, nullptr, record);
    at += dir > 0 ? (int64_t)rl : -(int64_t)rl;
  }
  return isamFail(kIsamNoRecord, datno);
}

// which is 0 for first, 1 for last, 2 for next and 3 for previous. The kind of file decides the
// order: a data file is walked by position, an index by key.
static int16_t keyStep(int16_t fileno, void* record, int which) {
  if (!eng.ready) return isamFail(kIsamNotSetUp, fileno);
  if (fileno < 0 || fileno >= eng.slots) return isamFail(kIsamBadFileNumber, fileno);
  if (!eng.files[fileno].used) return isamFail(kIsamNotOpen, fileno);
  Slot& s = eng.files[fileno];
  if (!s.isIndex()) {
    uint32_t from = 0;
    if (which >= 2) {
      if (s.curPos == 0) return isamFail(kIsamNoCurrentRecord, fileno);
      from = s.curPos;
    }
    return physicalStep(fileno, from, (which == 0 || which == 2) ? 1 : -1, record);
  }
  if (!isIsamIndex(fileno)) return isamFail(kIsamWrongFileKind, fileno);
  uint8_t found[256];
  uint32_t pos;
  switch (which) {
    case 0: pos = firstKey(fileno, found); break;
    case 1: pos = lastKey(fileno, found); break;
    default:
      if (!s.isamKeyValid) return isamFail(kIsamNoCurrentRecord, fileno);
      // Other calls may have moved the low-level position, so it is set to the ISAM current key
      // before stepping.
      alignLowLevel(fileno, s.isamKey.data());
      pos = which == 2 ? nextKey(fileno, found) : prevKey(fileno, found);
  }
  if (pos == 0) return isamFail(ISAM_ERROR ? ISAM_ERROR : (int16_t)kIsamNoRecord, fileno);
  return takeRecord(s.isamData, fileno, pos, found, record);
}

int16_t FRSREC(int16_t fileno, void* record) { return keyStep(fileno, record, 0); }
int16_t LSTREC(int16_t fileno, void* record) { return keyStep(fileno, record, 1); }
int16_t NXTREC(int16_t fileno, void* record) { return keyStep(fileno, record, 2); }
int16_t PRVREC(int16_t fileno, void* record) { return keyStep(fileno, record, 3); }

int16_t RRDREC(int16_t datno, void* record) {
  if (int16_t e = dataCheck(datno)) return e;
  Slot& d = eng.files[datno];
  if (d.curPos == 0) return isamFail(kIsamNoCurrentRecord, datno);
  uint8_t* rec = d.recBuf.data();
  // Reads the current record again from its position and renews the copy from which later rewrites
  // and deletes make the old keys. The current keys of the indexes are not changed.
  if (int16_t e = REDREC(datno, (int32_t)d.curPos, rec)) return isamFail(e, datno);
  if (rec[0] == 0xFF || rec[0] == 0xFE) return isamFail(kIsamRecordDeleted, datno);
  d.curRec.assign(rec, rec + d.hdr.recLen);
  if (record) std::memcpy(record, rec, d.hdr.recLen);
  return isamFail(kIsamOk, datno);
}

int16_t UPDCURI(int16_t datno, int16_t mode) {
  if (int16_t e = dataCheck(datno)) return e;
  if (mode < 0 || mode > 2) return isamFail(kIsamBadMode, datno);
  Slot& d = eng.files[datno];
  // Mode 0 saves the current keys, 1 restores them and 2 exchanges the two. The current position
  // and record take no part, so after a restore the data file can stand on a different record from
  // its indexes.
  for (int k = datno + 1; k <= datno + d.isamIndexCount; ++k) {
    Slot& x = eng.files[k];
    if (mode == 0) {
      x.isamSaved = x.isamKey;
      x.isamSavedValid = x.isamKeyValid;
    } else if (mode == 1) {
      x.isamKey = x.isamSaved;
      x.isamKeyValid = x.isamSavedValid;
    } else {
      std::swap(x.isamKey, x.isamSaved);
      std::swap(x.isamKeyValid, x.isamSavedValid);
    }
  }
  return isamFail(kIsamOk, datno);
}

int16_t SETCURI(int16_t datno, int32_t position, void* record, uint32_t length) {
  if (int16_t e = dataCheck(datno)) return e;
  Slot& d = eng.files[datno];
  d.curPos = (uint32_t)position;
  // The copy is filled with zeros first, so a record shorter than the file's record length has a
  // defined rest. With length 20 and a record length of 64, bytes 20 to 63 are zero when the keys
  // are made.
  d.curRec.assign(d.hdr.recLen, 0);
  if (record) std::memcpy(d.curRec.data(), record, length < d.hdr.recLen ? length : d.hdr.recLen);
  for (int k = datno + 1; k <= datno + d.isamIndexCount; ++k) {
    Slot& x = eng.files[k];
    uint8_t key[256];
    bool none = true;
    // Without a record no key can be made, and the indexes are left without a current key. An
    // error in making one has the same result and is cleared by ok().
    if (record && frmkey(k, d.curRec.data(), d.curPos, key, &none)) none = true;
    ok();
    x.isamKeyValid = record && !none;
    if (x.isamKeyValid) x.isamKey.assign(key, key + x.keyLen());
  }
  return isamFail(kIsamOk, datno);
}

int32_t GETCURP(int16_t datno) {
  if (dataCheck(datno)) return 0;
  Slot& d = eng.files[datno];
  // A result of 0 may mean a bad file number or no current record; ISAM_ERROR says which.
  isamFail(d.curPos ? kIsamOk : kIsamNoCurrentRecord, datno);
  return (int32_t)d.curPos;
}

void* GETCURK(int16_t keyno, void* key, uint32_t* length) {
  if (indexCheck(keyno)) return nullptr;
  Slot& x = eng.files[keyno];
  if (!x.isamKeyValid) {
    isamFail(kIsamNoCurrentRecord, keyno);
    return nullptr;
  }
  if (!key) {
    isamFail(kIsamNullBuffer, keyno);
    return nullptr;
  }
  // The key is copied in its stored form, with converted segments and, for an index with
  // duplicates, the position tail. The buffer must hold the full key length.
  std::memcpy(key, x.isamKey.data(), x.keyLen());
  if (length) *length = (uint32_t)x.keyLen();
  isamFail(kIsamOk, keyno);
  return key;
}

void* TFRMKEY(int16_t keyno, void* target) {
  if (!isIsamIndex(keyno) || !target) {
    fail(kIsamBadKeyNumber);
    return nullptr;
  }
  // The target holds the segments one after another, as they lie in the key and not at their
  // offsets in the record. It is changed in place and gets no position tail; when a segment fails,
  // those before it are already converted.
  const IsamIndex& ix = indexes[keyno];
  uint8_t* p = static_cast<uint8_t*>(target);
  int at = 0;
  for (const SegmentDef& g : ix.segs) {
    if (int16_t e = cttseg(g.mode, p + at, g.length, ix.alt.empty() ? nullptr : ix.alt.data())) {
      fail(e);
      return nullptr;
    }
    at += g.length;
  }
  ok();
  return target;
}

int16_t cttseg(int16_t mode, unsigned char* b, int16_t length, const unsigned char* altSeq) {
  // Changes a segment so that comparing unsigned bytes from left to right gives the wanted order.
  int m = mode & 15;
  if (m >= 12) return kIsamBadSegmentMode;
  if ((m >= 4 && m <= 7) || m == 11) return kIsamSegmentModeUnsupported;
  if (length <= 0) return 0;
  bool descending = (mode & 0x10) != 0;
  auto reverse = [&] {
    for (int i = 0, j = length - 1; i < j; ++i, --j) std::swap(b[i], b[j]);
  };
  switch (m) {
    case 1:
    case 3:
      reverse();
      break;
    // Only the letters a to z are raised; other bytes, including those above 127, stay as they
    // are.
    case 2:
      for (int i = 0; i < length; ++i)
        if (b[i] >= 'a' && b[i] <= 'z') b[i] = (unsigned char)(b[i] - 'a' + 'A');
      break;
    case 8:
      // Flipping the sign bit puts negative numbers below positive ones. In two bytes, -1 becomes
      // 7F FF, 0 becomes 80 00 and 1 becomes 80 01.
      reverse();
      b[0] ^= 0x80;
      break;
    case 9:
    case 10:  // IEEE values are sign and magnitude: the same order rule
      reverse();
      // A larger magnitude means a smaller negative value, so negative values are complemented
      // while positive ones get the top bit set. As floats, 1.0 (3F 80 00 00) becomes BF 80 00 00
      // and -1.0 (BF 80 00 00) becomes 40 7F FF FF. Switching descending reverses both cases at
      // once.
      if (b[0] & 0x80) descending = !descending;
      else b[0] |= 0x80;
      break;
    default:
      break;
  }
  // The alternate sequence is applied to the converted bytes, and before the complement. In the
  // other order the table would be looked up with inverted bytes.
  if ((mode & 0x20) && altSeq)
    for (int i = 0; i < length; ++i) b[i] = altSeq[b[i]];
  if (descending)
    for (int i = 0; i < length; ++i) b[i] = (unsigned char)~b[i];
  return 0;
}

int16_t LKISAM(int16_t mode) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  auto hasAdded = [] {
    for (auto& e : lockList)
      if (e.added) return true;
    return false;
  };
  switch (mode) {
    case 0:
      lockList.clear();
      lockPrev = lockMode;
      lockMode = 0;
      return ok();
    case 1: {
      // Exchanges the present and the previous mode. After mode 3 and a call with 0, a call with 1
      // returns to mode 3. The list is emptied in any case.
      lockList.clear();
      int m = lockPrev;
      lockPrev = lockMode;
      lockMode = m;
      return ok();
    }
    case 2:
    case 3:
    case 4:
      // The mode cannot change while the list holds an added record; setting the same mode again
      // is allowed.
      if (lockMode != mode && hasAdded()) return fail(kIsamLockMode);
      lockPrev = lockMode;
      lockMode = mode;
      return ok();
    case 5:
      // Suspends the recording of new records but keeps the list, unlike mode 0.
      lockPrev = lockMode;
      lockMode = 5;
      return ok();
    case 6:
    case 7:
    case 8: {
      // Requests 6, 7 and 8 resume modes 2, 4 and 3. Coming from the suspended mode 5 they are
      // accepted even when added records are in the list.
      int m = mode == 6 ? 2 : mode == 7 ? 4 : 3;
      if (lockMode != 5 && lockMode != m && hasAdded()) return fail(kIsamLockMode);
      lockPrev = lockMode;
      lockMode = m;
      return ok();
    }
    default:
      return fail(kIsamLockMode);
  }
}


// ---------------------------------------------------------------- sets

static int16_t startSet(int16_t keyno, void* target, void* record, int16_t significant, bool fromEnd) {
  if (int16_t e = indexCheck(keyno)) return e;
  if (significant < 0) return isamFail(kIsamBadMode, keyno);
  Slot& s = eng.files[keyno];
  int kl = s.keyLen();
  if (significant > kl) significant = (int16_t)kl;
  if (significant > 0 && !target) return isamFail(kIsamNullBuffer, keyno);
  // The old set ends before the search, so after a failed start NXTSET and PRVSET report an error
  // instead of going on in the old set.
  cur.keyno = -1;
  if (target && !(eng.profile & 1))
    if (!TFRMKEY(keyno, target)) return isamFail(ISAM_ERROR, keyno);
  uint8_t key[256], found[256];
  // The bytes after the significant ones are filled so that the search meets the set at its edge.
  // For AB in a key of six bytes, AB and four zeros with kGE find the first member, AB and four
  // 0xFF bytes with kLE the last.
  std::memset(key, fromEnd ? 0xFF : 0x00, kl);
  if (significant > 0) std::memcpy(key, target, significant);
  uint32_t pos = search(keyno, key, fromEnd ? kLE : kGE, found);
  if (pos == 0 || order(found, key, significant) != 0)
    return isamFail(ISAM_ERROR ? ISAM_ERROR : (int16_t)kIsamNoRecord, keyno);
  SetState st;
  st.keyno = keyno;
  st.sig = significant;
  std::memcpy(st.prefix, key, significant);
  std::memcpy(st.last, found, kl);
  // The set is in place before the record is read, so if that read fails, NXTSET can still go on
  // past this member.
  cur = st;
  return takeRecord(s.isamData, keyno, pos, found, record);
}

int16_t FRSSET(int16_t keyno, void* target, void* record, int16_t significant) {
  return startSet(keyno, target, record, significant, false);
}

int16_t LSTSET(int16_t keyno, void* target, void* record, int16_t significant) {
  return startSet(keyno, target, record, significant, true);
}

static int16_t stepSet(int16_t keyno, void* record, bool forward) {
  if (int16_t e = indexCheck(keyno)) return e;
  if (cur.keyno != keyno) return isamFail(kIsamOtherSetKey, keyno);
  Slot& s = eng.files[keyno];
  int kl = s.keyLen();
  // Steps start from the set's own last key and not from the index's current key, so reads through
  // the same index in between do not disturb the set.
  alignLowLevel(keyno, cur.last);
  uint8_t found[256];
  uint32_t pos = forward ? nextKey(keyno, found) : prevKey(keyno, found);
  if (pos == 0) return isamFail(ISAM_ERROR ? ISAM_ERROR : (int16_t)kIsamNoRecord, keyno);
  // The key found lies outside the set, and cur.last stays on the last member. After NXTSET has
  // run off the end, PRVSET therefore gives the member before the last one.
  if (order(found, cur.prefix, cur.sig) != 0) return isamFail(kIsamNoRecord, keyno);
  copyBytes(cur.last, found, (size_t)kl);
  return takeRecord(s.isamData, keyno, pos, found, record);
}

int16_t NXTSET(int16_t keyno, void* record) { return stepSet(keyno, record, true); }
int16_t PRVSET(int16_t keyno, void* record) { return stepSet(keyno, record, false); }

int16_t MIDSET(int16_t keyno, void* record, int16_t significant) {
  if (int16_t e = indexCheck(keyno)) return e;
  if (significant < 0) return isamFail(kIsamBadMode, keyno);
  Slot& s = eng.files[keyno];
  Slot& d = eng.files[s.isamData];
  // The set starts at the current key, so the index needs one; a null key for the current record
  // leaves none.
  if (d.curPos == 0 || !s.isamKeyValid) return isamFail(kIsamNoCurrentRecord, keyno);
  int kl = s.keyLen();
  if (significant > kl) significant = (int16_t)kl;
  SetState st;
  st.keyno = keyno;
  st.sig = significant;
  std::memcpy(st.prefix, s.isamKey.data(), significant);
  std::memcpy(st.last, s.isamKey.data(), kl);
  cur = st;
  // The record comes from the copy in memory; nothing is read from disk.
  if (record) std::memcpy(record, d.curRec.data(), d.curRec.size());
  return isamFail(kIsamOk, keyno);
}

int16_t ALCSET(int16_t count) {
  // A table in use has to be released by FRESET first, so that stored sets are not lost.
  if (!setTable.empty()) return fail(kIsamSetTableInUse);
  if (count <= 0) return fail(kIsamSetTableMemory);
  try {
    setTable.assign(count, SetState());
  } catch (...) {
    return fail(kIsamSetTableMemory);
  }
  setCurrent = 0;
  // A set already in progress carries on as number 0.
  setTable[0] = cur;
  return ok();
}

int16_t CHGSET(int16_t number) {
  if (number < 0 || number >= (int)setTable.size()) return fail(kIsamBadSetNumber);
  // The working set is stored under its old number before the new one is loaded, which lets each
  // set continue from its own last key when it is chosen again.
  setTable[setCurrent] = cur;
  setCurrent = number;
  cur = setTable[number];
  return ok();
}

int16_t FRESET(void) {
  // Ends the working set too, so a new FRSSET, LSTSET or MIDSET is needed before any further step.
  setTable.clear();
  setCurrent = 0;
  cur = SetState();
  return ok();
}

int16_t BATSET(int16_t, void*, void*, uint32_t, uint16_t) { return fail(kIsamBatchUnsupported); }

}  // extern "C"
