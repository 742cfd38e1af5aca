// Inside the keyed record engine: file slots, headers, caches and the tree
// primitives that the ISAM layer and the checker share.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "isam/isam.h"
#include "vosk/io/bytes.h"

namespace isam {

constexpr uint16_t kFileId = 129;
constexpr int kHeaderSize = 128;
constexpr int kNodeHead = 18;
constexpr int kMaxMembers = 31;
constexpr int kMaxLevels = 10;  // inner levels above the leaves that the walks accept
constexpr uint32_t kMaxOffset = 0x7FFFFFFFu;
constexpr uint16_t kKeptModes = 0x06F4;
constexpr uint8_t kFlagClean = 0;
constexpr uint8_t kFlagUpdating = 255;
constexpr uint8_t kFlagRecovered = 'R';
constexpr uint8_t kFlagDamaged = 'c';
// Blocks of a file whose old images the journal keeps: a node's size, so
// that a node or a few records changed cost no more than their own block.
constexpr uint32_t kJournalBlock = 512;
// The longest record a journal may hold (journals of 4096-byte blocks too).
constexpr uint32_t kJournalLongestRecord = 4096;
// The largest node an engine can be set up with (sectors below 512).
constexpr int kMaxNodeSize = 511 * 128;

enum FileKind : uint16_t { kData = 0, kIndex = 1 };

// The 128-byte header of a data file or of one index member.
struct Header {
  uint32_t physEnd = 0, freeHead = 0, logEnd = 0, resAnchor = 0, reserved16 = 0, serial = 0, count = 0, root = 0;
  uint16_t id = kFileId, nodeSize = 0, recLen = 0, extSize = 0, mode = 0, keptMode = 0, leafHighOff = 0,
           nodeData = 0;
  uint8_t updFlag = 0, keyType = 0, dups = 0, noReuse = 0, fillByte = 0;
  uint16_t kind = 0, keyLen = 0, members = 0, memberNo = 0;
  uint32_t firstLeaf = 0, headerPos = 0;
  uint16_t option = 0, maxLeafEntries = 0;
  uint8_t raw[kHeaderSize] = {};  // bytes this engine does not interpret stay as read

  void decode(const uint8_t* b);
  void encode(uint8_t* b) const;
};

// One file slot: a data file, an index file (its member 0) or an index member.
struct Slot {
  bool used = false;
  int host = -1;          // slot of member 0 of the same file (itself for member 0 and data files)
  Header hdr;
  uint16_t openMode = 0;  // the mode of this opening, with the kept bits
  std::string name;       // as the caller gave it
  std::string path;       // on this machine
  int fd = -1;            // -1 while closed at the platform (too many open files)
  bool fdReadOnly = false;
  uint64_t lastUse = 0;
  uint64_t extent = 0;    // bytes of the file: what lies beyond reads as 0xFF
  bool updating = false;  // update flag written as 255 since the last flush point
  bool changed = false;   // any change since the last flush point
  dev_t dev = 0;          // the file's identity, against opening it twice
  ino_t ino = 0;

  // The file's bytes are read and written through a shared map of it
  // (null when the platform cannot map it: then by system calls).
  uint8_t* map = nullptr;
  size_t mapLen = 0;

  // Journal: the unit the file returns with, its size at the last flush
  // point, and which blocks below that size the journal holds already.
  int unit = -1;
  uint64_t flushSize = 0;
  std::vector<uint64_t> journaled;
  // Data files: the free marks of records deleted since the last flush
  // point (by position), not yet in the file. Reads see them; they go to
  // the file with their journal records in one write at the flush point,
  // or before a write that meets one.
  std::map<uint32_t, std::array<uint8_t, 5>> marks;

  // Index state.
  uint32_t curNode = 0;
  int curEntry = -1;
  std::vector<uint8_t> curKey;   // empty: no current key
  std::vector<uint8_t> savedKey;
  // The cached image of curNode as the last step left it, and nodeChanges
  // then: while no node image has changed since, the next step takes it
  // without looking it up or checking it again.
  const uint8_t* walkLeaf = nullptr;
  int walkBuffer = -1;
  uint64_t walkChanges = 0;
  // Where the last search for a key the index lacks ended (the key, its
  // leaf and entry, the inner nodes passed), while nodeChanges stays
  // missChanges: adding that key next starts there instead of searching
  // the tree again (a record looked for and then added).
  uint64_t missChanges = 0;
  std::vector<uint8_t> missKey;
  uint32_t missLeaf = 0;
  int missEntry = 0;
  int missLevels = 0;
  uint32_t missPos[kMaxLevels + 2] = {};
  int missIndex[kMaxLevels + 2] = {};
  // The current key removed from its entry of curNode by a delete made in
  // the leaf's buffer, while nodeChanges stays goneChanges: its successor
  // is at that entry or after it, without searching the tree for it again
  // (a set walked and deleted record by record).
  uint64_t goneChanges = 0;
  uint32_t goneNode = 0;
  int goneEntry = -1;

  // ISAM layer.
  bool isam = false;
  int isamData = -1;             // for indexes: the data file's slot
  const IndexDef* idef = nullptr;  // for indexes of an ISAM file
  int isamIndexCount = 0;        // for data files
  uint32_t curPos = 0;           // current record (0: none)
  mutable uint16_t divLen = 0;   // the record length divMagic is for
  mutable uint64_t divMagic = 0;
  std::vector<uint8_t> curRec;
  std::vector<uint8_t> recBuf;   // data files: a record on its way in
  std::vector<uint8_t> isamKey;  // current key of an index in the ISAM sense
  std::vector<uint8_t> isamSaved;
  bool isamKeyValid = false, isamSavedValid = false;

  bool isIndex() const { return hdr.kind == kIndex; }
  int keyLen() const { return hdr.keyLen; }
  bool dups() const { return hdr.dups != 0; }
  int leafEntry() const { return dups() ? hdr.keyLen : hdr.keyLen + 4; }
  int innerEntry() const { return hdr.keyLen + 4; }
};

// Files that return together to their last flush point: an ISAM data file
// with its index files, or a file opened alone. One journal each.
struct Unit {
  bool used = false;
  std::string journal;     // host path of the journal file
  std::vector<int> hosts;  // in journal order
  int fd = -1;             // the journal while it exists (locked)
  uint64_t end = 0;        // bytes written to it
};

struct Engine {
  bool ready = false;
  int buffers = 0, slots = 0, nodeSize = 0, dataBuffers = 0;
  uint16_t profile = 0;
  std::vector<Slot> files;
  std::vector<Unit> units;
  uint64_t clock = 0;
  int platformOpen = 0;
  int depth = 0;               // public calls under way
  bool writeThrough = false;   // a write-through file changed in this call
};

extern Engine eng;

// Sets the error code and returns it.
inline int16_t fail(int16_t code) {
  ISAM_ERROR = code;
  return code;
}
inline int16_t ok() { return fail(kIsamOk); }

// Slot checks: 0 or the code (kIsamNotSetUp, kIsamBadFileNumber, kIsamNotOpen,
// kIsamWrongFileKind).
int16_t checkSlot(int fileno);
int16_t checkIndex(int keyno);
int16_t checkData(int datno);

// Header and update flag.
int16_t writeHeaders(int host);
int16_t beginChange(int fileno);   // update flag, read-only and transaction checks
int16_t endChange(int fileno);     // write-through headers

// A public call that may change files: write-through files are written out
// whole when the outermost one ends.
struct Call {
  bool finished = false;
  Call() { ++eng.depth; }
  ~Call() {
    if (!finished && eng.depth > 0) --eng.depth;
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  // The call's result, or the error of writing out a write-through file.
  int16_t done(int16_t result);
  int32_t done32(int32_t result);
};

// Raw transfers of a host file through its map. What lies beyond the end of
// the file reads as 0xFF; a write keeps the old image in the journal first.
int16_t fileRead(int host, uint64_t off, void* buf, uint32_t len);
int16_t fileWrite(int host, uint64_t off, const void* buf, uint32_t len);
// Copies of keys and records, most of them a few bytes: without the call.
inline void copyBytes(void* to, const void* from, size_t n) {
  uint8_t* d = static_cast<uint8_t*>(to);
  const uint8_t* s = static_cast<const uint8_t*>(from);
  if (n >= 8 && n <= 16) {
    uint64_t a, b;
    __builtin_memcpy(&a, s, 8);
    __builtin_memcpy(&b, s + n - 8, 8);
    __builtin_memcpy(d, &a, 8);
    __builtin_memcpy(d + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t a, b;
    __builtin_memcpy(&a, s, 4);
    __builtin_memcpy(&b, s + n - 4, 4);
    __builtin_memcpy(d, &a, 4);
    __builtin_memcpy(d + n - 4, &b, 4);
  } else if (n > 16 && n <= 32) {
    uint64_t a[2], b[2];
    __builtin_memcpy(a, s, 16);
    __builtin_memcpy(b, s + n - 16, 16);
    __builtin_memcpy(d, a, 16);
    __builtin_memcpy(d + n - 16, b, 16);
  } else {
    __builtin_memcpy(d, s, n);
  }
}
void unmapFile(Slot& s);

// Journal (journal.cpp). A file alone has its journal beside it under its
// own name and ".jnl"; an ISAM file's unit has the definition's name and ".jnl".
std::string journalFor(const std::string& hostPath);
int newUnit(const std::string& journal, const std::vector<int>& hosts);
// Joins the hosts to the unit of `to` (a flush point first).
int16_t joinUnit(int to, const std::vector<int>& hosts);
// Takes a host out of its unit (after the unit's flush point).
void leaveUnit(int host);
int16_t journalBlocks(int host, uint64_t off, uint32_t len);
// The same for several ranges of one file, their records in one write.
struct Range {
  uint64_t off;
  uint32_t len;
};
int16_t journalRanges(int host, const Range* ranges, size_t count);
// A flush point: every change of the unit written, the update flags
// cleared, the journal removed.
int16_t flushUnit(int unit);
// Puts back the old images a journal holds into the files (host paths) it
// is found for, and removes it: 0 (also when there is none); 12 when one of
// its files is missing; 14 while another process writes through it or when
// it names a file that is not one of these (the journal is then kept).
int16_t restoreJournal(const std::string& journal, const std::vector<std::string>& files);
void resetUnits();
int16_t flushCachedFile(int host);  // node buffers and data pages of one file

// Data transfers through the data pages.
int16_t readData(int host, uint32_t off, void* buf, uint32_t len);
// The record at a position of an open data file (REDREC without the slot
// checks): 0, or 29, 30 or the error of reading it.
int16_t readRecord(int datno, uint32_t position, void* buffer);
int16_t writeData(int host, uint32_t off, const void* buf, uint32_t len, bool immediate);
int16_t growFile(int host, uint32_t bytes, uint32_t* pos);
// Where the first record or node lies: the headers rounded up to whole
// records or nodes.
inline uint32_t headerArea(const Slot& s) {
  if (s.hdr.kind == kData) {
    uint32_t r = s.hdr.recLen ? s.hdr.recLen : 1;
    return (kHeaderSize + r - 1) / r * r;
  }
  uint32_t n = s.hdr.nodeSize ? s.hdr.nodeSize : 1;
  uint32_t need = (uint32_t)(s.hdr.members + 1) * kHeaderSize;
  if ((n & (n - 1)) == 0) return (need + n - 1) & ~(n - 1);
  return (need + n - 1) / n * n;
}
// The end of what a walk over the file can meet: the logical end, or the
// bytes really there when a damaged header claims more.
uint64_t usedEnd(int fileno);
// The most node steps a walk of an index may take.
uint32_t nodeLimit(int keyno);

// Counts every change of a node buffer's image (loaded, stored, put out or
// the buffers set up again); never 0.
extern uint64_t nodeChanges;

// Node buffers. getNode returns a pointer into the cache that stays valid until
// the next node call; putNode stores a node and marks it modified.
int16_t getNode(int keyno, uint32_t pos, const uint8_t** node);
int16_t putNode(int keyno, uint32_t pos, const uint8_t* node);
// The buffer of an image getNode returned, the most recently used buffer,
// and marking one as just used.
int nodeBuffer(const uint8_t* image);
// A node image changed in its buffer by the tree code: marked modified, as
// putNode would.
void nodeChangedInPlace(int buffer);
extern const int& nodeMru;
void touchNodeBuffer(int i);
void dropFileBuffers(int host, bool write);

// Scratch images of nodes for the tree code, reused across calls.
uint8_t* takeScratch();
void giveScratch(uint8_t* p);
void freeScratch();
constexpr int kScratchExtra = 260;  // room for one more entry than fits

// Key comparison: 0 equal, else the 1-based position of the first difference,
// negative when a's byte is the smaller.
int keycmp(const uint8_t* a, const uint8_t* b, int len);
inline int cmp(const uint8_t* a, const uint8_t* b, int len) {
  for (int i = 0; i < len; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -(i + 1) : i + 1;
  return 0;
}
// The order of two keys as the searches need it: <0, 0 or >0.
inline int order(const uint8_t* a, const uint8_t* b, int len) {
  while (len >= 8) {
    uint64_t x, y;
    __builtin_memcpy(&x, a, 8);
    __builtin_memcpy(&y, b, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    a += 8;
    b += 8;
    len -= 8;
  }
  if (len >= 4) {
    uint32_t x, y;
    __builtin_memcpy(&x, a, 4);
    __builtin_memcpy(&y, b, 4);
    if (x != y) return __builtin_bswap32(x) < __builtin_bswap32(y) ? -1 : 1;
    a += 4;
    b += 4;
    len -= 4;
  }
  for (; len > 0; --len, ++a, ++b)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}
// 0 when every byte equals c.
int keyallc(const uint8_t* a, int len, uint8_t c);
// 0 for equal strings, else the position of the first difference.
int keydiff(const uint8_t* a, const uint8_t* b, int len);

// Node fields, in the names the engine reads best.
inline uint32_t rd32(const uint8_t* p) { return GetLe32(p); }
inline uint16_t rd16(const uint8_t* p) { return GetLe16(p); }
inline void wr32(uint8_t* p, uint32_t v) { PutLe32(p, v); }
inline void wr16(uint8_t* p, uint16_t v) { PutLe16(p, v); }

struct NodeView {
  uint32_t right, left;
  int count, used, member, leaf;
};
inline NodeView viewNode(const uint8_t* n) {
  return {rd32(n), rd32(n + 4), rd16(n + 8), rd16(n + 10), n[16], n[17]};
}
constexpr uint32_t kFreeMark = 0xFFFFFFFFu;

// Capacity of a leaf and an inner node of the index in entries.
int leafCapacity(const Slot& s);
int innerCapacity(const Slot& s);

// Tree operations on key-form keys of the full key length (duplicates: with
// the position tail). Positions returned are 0 when nothing was found.
enum SearchMode { kEQ, kGE, kGT, kLE, kLT };
uint32_t search(int keyno, const uint8_t* key, SearchMode mode, uint8_t* found);
uint32_t firstKey(int keyno, uint8_t* found);
uint32_t lastKey(int keyno, uint8_t* found);
uint32_t nextKey(int keyno, uint8_t* found);
uint32_t prevKey(int keyno, uint8_t* found);
int16_t insertKey(int keyno, const uint8_t* key, uint32_t pos, int addMode);
int16_t deleteKey(int keyno, const uint8_t* key, uint32_t pos);

// The full key of the index for a caller's key and position (duplicates get
// the position appended, most significant byte first).
void fullKey(const Slot& s, const uint8_t* key, uint32_t pos, uint8_t* out);

// Status log and the stop for broken invariants.
void statusLog(const char* message);
[[noreturn]] void internalError(int number);

// The key an ISAM index holds for a record at pos (none: a null key).
int16_t frmkey(int keyno, const uint8_t* rec, uint32_t pos, uint8_t* out, bool* none);
bool isIsamKey(int keyno);

// The ISAM layer's hooks into closing and shutdown.
void isamForget(int fileno);
void isamReset();

// ISAM file definitions (isamlayer.cpp).
constexpr const char* kTempSuffix = ".tmp";  // a file being made, until complete
int16_t checkDef(const FileDef* def);
int16_t slotFor(const FileDef* def, int* datno);
std::string dataName(const FileDef* def);
std::string indexName(const FileDef* def, int i);
std::string pairJournal(const FileDef* def);
std::vector<std::string> pairPaths(const FileDef* def);  // host paths, the data file first
int membersAfter(const FileDef* def, int i);
bool startsFile(const FileDef* def, int i);
void registerIsam(FileDef* def, int datno);
void renameSlot(int host, const std::string& name);
bool emptyNewIndex(const std::string& path);
void undoFiles(const std::vector<int>& hosts, bool remove);
int16_t dataCheck(int16_t datno);

// New files in a slot (CREDAT and CREIDX without their unit).
int16_t createDataSlot(int16_t datno, const char* name, uint16_t recordLength, uint16_t extension, uint16_t mode);
int16_t createIndexSlot(int16_t keyno, const char* name, int16_t keyLength, int16_t keyType, int16_t duplicates,
                        int16_t members, uint16_t extension, uint16_t mode);

// An open file of the engine with this identity (-1 when none).
int openHostOf(dev_t dev, ino_t ino);
// Opens a file into a slot (OPNFIL without its journal and unit).
int16_t openFileSlot(int16_t fileno, const char* name, uint16_t mode);

}  // namespace isam
