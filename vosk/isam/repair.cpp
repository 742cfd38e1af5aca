// Rebuilding an ISAM file from its data file: the pair a crash left without
// a journal (refused with 14) comes back with every live record.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "io/files.h"
#include "isam/engine.h"
#include "isam/treecheck.h"
#include "paths.h"

namespace isam {

namespace {

bool readWhole(const std::string& path, std::vector<uint8_t>* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool good = ::fstat(fd, &st) == 0;
  if (good) {
    out->resize((size_t)st.st_size);
    good = hostio::readAt(fd, out->data(), out->size(), 0) == out->size();
  }
  ::close(fd);
  return good;
}

bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  size_t at = 0;
  bool good = true;
  while (good && at < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) good = false;
    else at += (size_t)n;
  }
  if (::close(fd) != 0) good = false;
  return good;
}

// The new data file: every live record where it was, the free slots chained
// again from the lowest, the header counted afresh.
struct DataImage {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> live;
  uint32_t recLen = 0;
};

int16_t makeImage(const std::vector<uint8_t>& old, uint16_t recordLength, DataImage* img) {
  if (old.size() < (size_t)kHeaderSize) return fail(kIsamBadHeader);
  Header h;
  h.decode(old.data());
  if (h.id != kFileId) return fail(kIsamNotThisEngine);
  if (h.kind != kData || h.members != 0 || h.recLen != recordLength || h.option > 6) return fail(kIsamBadHeader);
  h.nodeSize = h.keyLen = 0;  // index fields, 0 in a data file
  Slot probe;
  probe.hdr = h;
  uint32_t area = headerArea(probe), rl = h.recLen;
  uint64_t end = (uint64_t)h.logEnd + 1;
  if (end > old.size()) end = old.size();
  uint32_t slots = end > area ? (uint32_t)((end - area) / rl) : 0;
  uint32_t last = area + slots * rl;  // one past the last whole slot
  img->recLen = rl;
  // A file cut inside the padding after its header holds no record: the
  // padding is made again as a new file has it.
  img->bytes.assign(old.begin(), old.begin() + std::min<size_t>(last, old.size()));
  img->bytes.resize(last, 0xFF);
  std::vector<uint32_t> freeSlots;
  bool anchorKept = false;
  for (uint32_t pos = area; pos < last;) {
    const uint8_t* r = &img->bytes[pos];
    if (r[0] == 0xFE && r[1] == 0xFE && h.resAnchor != 0) {
      // A resource record spans whole slots; kept as it is when its length holds.
      uint32_t alloc = rd32(r + 2);
      if (alloc >= rl && alloc % rl == 0 && (uint64_t)pos + alloc <= last) {
        if (pos == h.resAnchor) anchorKept = true;
        pos += alloc;
        continue;
      }
    }
    if (r[0] == 0xFF || r[0] == 0xFE) freeSlots.push_back(pos);
    else img->live.push_back(pos);
    pos += rl;
  }
  uint32_t head = 0;
  for (auto it = freeSlots.rbegin(); it != freeSlots.rend(); ++it) {
    uint8_t* r = &img->bytes[*it];
    r[0] = 0xFF;
    wr32(r + 1, head);
    head = *it;
  }
  h.freeHead = head;
  h.count = (uint32_t)img->live.size();
  h.logEnd = h.physEnd = last - 1;
  h.updFlag = kFlagClean;
  h.headerPos = 0;
  if (!anchorKept) h.resAnchor = 0;
  h.encode(img->bytes.data());
  return 0;
}

void markUpdating(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  uint8_t flag = kFlagUpdating;
  if (::pwrite(fd, &flag, 1, 56) != 1) {
    // a file that cannot be marked is replaced all the same
  }
  ::close(fd);
}

struct KeyRef {
  std::vector<uint8_t> key;
  uint32_t pos;
};

// Builds the unit in the slots from datno on: the data file written whole,
// the index files made empty and then loaded in key order.
int16_t rebuildInto(FileDef* def, int datno, DataImage& img, const std::vector<std::string>& temps,
                    std::vector<int>* hosts, int32_t* keptOut, int32_t* droppedOut) {
  uint16_t strip = ISAM_SHARED | ISAM_READONLY | ISAM_DATA_OPEN | ISAM_ACCEPT_UNCLEAN;
  if (!writeWhole(platform::hostPath(temps[0].c_str()), img.bytes)) return fail(kIsamCannotCreateData);
  if (int16_t e = openFileSlot((int16_t)datno, temps[0].c_str(), def->dataMode & ~strip)) return e;
  hosts->push_back(datno);
  int host = -1;
  size_t file = 1;
  for (int i = 0; i < def->indexCount; ++i) {
    const IndexDef& d = def->indexes[i];
    int k = datno + 1 + i;
    int16_t e;
    if (startsFile(def, i)) {
      e = createIndexSlot((int16_t)k, temps[file++].c_str(), d.keyLength, d.keyType, d.duplicates == 1 ? 1 : 0,
                          (int16_t)membersAfter(def, i), def->indexExtension, def->indexMode & ~strip);
      if (!e) {
        host = k;
        hosts->push_back(k);
      }
    } else {
      e = CREMEM((int16_t)k, d.keyLength, d.keyType, d.duplicates == 1 ? 1 : 0, (int16_t)(k - host));
    }
    if (!e && d.fillByte) e = SETVARBYTS((int16_t)k, d.fillByte);
    if (e) return e;
  }
  newUnit("", *hosts);  // the files are new: nothing to journal
  FileDef local = *def;
  registerIsam(&local, datno);
  // A record whose key another record has already (by position) cannot be
  // found through that index: it is deleted. The first one keeps the key.
  std::vector<std::unordered_set<std::string>> seen(def->indexCount);
  std::vector<std::vector<KeyRef>> keys(def->indexCount);
  int32_t kept = 0, dropped = 0;
  uint8_t key[256];
  for (uint32_t pos : img.live) {
    const uint8_t* rec = &img.bytes[pos];
    std::vector<std::pair<int, std::string>> mine;
    bool clash = false;
    for (int i = 0; i < def->indexCount && !clash; ++i) {
      int k = datno + 1 + i;
      bool none;
      if (int16_t e = frmkey(k, rec, pos, key, &none)) return e;
      if (none) continue;
      std::string kstr(reinterpret_cast<const char*>(key), (size_t)eng.files[k].keyLen());
      if (!eng.files[k].dups() && seen[i].count(kstr)) clash = true;
      else mine.push_back({i, kstr});
    }
    if (clash) {
      if (int16_t e = RETREC((int16_t)datno, (int32_t)pos)) return e;
      ++dropped;
      continue;
    }
    for (auto& m : mine) {
      if (!eng.files[datno + 1 + m.first].dups()) seen[m.first].insert(m.second);
      keys[m.first].push_back({std::vector<uint8_t>(m.second.begin(), m.second.end()), pos});
    }
    ++kept;
  }
  for (int i = 0; i < def->indexCount; ++i) {
    int k = datno + 1 + i;
    std::vector<KeyRef>& list = keys[i];
    size_t kl = (size_t)eng.files[k].keyLen();
    std::sort(list.begin(), list.end(),
              [kl](const KeyRef& a, const KeyRef& b) { return std::memcmp(a.key.data(), b.key.data(), kl) < 0; });
    for (size_t n = 0; n < list.size(); ++n)
      if (int16_t e = LOADKEY((int16_t)k, list[n].key.data(), (int32_t)list[n].pos, n == 0 ? 0 : 1)) return e;
    if (!list.empty())
      if (int16_t e = LOADKEY((int16_t)k, nullptr, 0, 2)) return e;
    TreeReport r = checkTree(k);
    if (!r.ok || r.keys != list.size()) return fail(kIsamBadNode);
  }
  if (DATENT((int16_t)datno) != kept) return fail(kIsamDeletedChainBroken);
  if (int16_t e = flushUnit(eng.files[datno].unit)) return e;
  *keptOut = kept;
  *droppedOut = dropped;
  return 0;
}

}  // namespace

}  // namespace isam

using namespace isam;

extern "C" {

int16_t REPAIRIFIL(FileDef* def, int32_t* kept, int32_t* dropped) {
  if (!eng.ready) return fail(kIsamNotSetUp);
  if (int16_t e = checkDef(def)) return fail(e);
  int datno;
  if (int16_t e = slotFor(def, &datno)) return fail(e);
  for (int k = datno; k <= datno + def->indexCount; ++k)
    if (eng.files[k].used) return fail(kIsamFileNumberInUse);
  ISAM_FILE = (int16_t)datno;
  std::string data = dataName(def), dataPath = platform::hostPath(data.c_str());
  struct stat st;
  if (::stat(dataPath.c_str(), &st) != 0) return fail(kIsamCannotOpen);
  if (openHostOf(st.st_dev, st.st_ino) >= 0) return fail(kIsamFileNumberInUse);
  // What a journal holds is the better state: it goes back first.
  std::vector<std::string> files = pairPaths(def);
  if (int16_t e = restoreJournal(pairJournal(def), files)) return e;
  if (int16_t e = restoreJournal(journalFor(dataPath), files)) return e;
  std::vector<uint8_t> old;
  if (!readWhole(dataPath, &old)) return fail(kIsamReadFailed);
  DataImage img;
  if (int16_t e = makeImage(old, def->recordLength, &img)) return e;
  old.clear();
  old.shrink_to_fit();
  std::vector<std::string> finals{data};
  for (int i = 0; i < def->indexCount; ++i)
    if (startsFile(def, i)) finals.push_back(indexName(def, i));
  std::vector<std::string> temps;
  for (const std::string& f : finals) {
    temps.push_back(f + kTempSuffix);
    platform::removeFile(temps.back().c_str());
  }
  std::vector<int> hosts;
  int32_t k = 0, d = 0;
  int16_t e = rebuildInto(def, datno, img, temps, &hosts, &k, &d);
  if (e) {
    if (hosts.empty()) platform::removeFile(temps[0].c_str());
    undoFiles(hosts, true);
    return fail(e);
  }
  for (int h : hosts) CLSFIL((int16_t)h, 0);
  // The new files replace the old ones one by one. The old ones are marked
  // as being updated first, so that a crash before the last is in place
  // leaves a pair that is refused again and rebuilt again.
  for (const std::string& f : finals) markUpdating(platform::hostPath(f.c_str()));
  for (size_t f = 0; f < finals.size(); ++f)
    if (!updateFile(temps[f].c_str(), finals[f].c_str())) {
      for (size_t g = f; g < finals.size(); ++g) platform::removeFile(temps[g].c_str());
      return fail(f == kIsamOk ? kIsamCannotCreateData : kIsamCannotCreateIndex);
    }
  if (kept) *kept = k;
  if (dropped) *dropped = d;
  return ok();
}

}  // extern "C"
