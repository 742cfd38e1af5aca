#include "statfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fatal.h"
#include "paths.h"
#include "win.h"
#include "award_records.h"

StatLeague* StatLeagueStandIn = nullptr;

namespace {

int16_t openCount = 0;

[[noreturn]] void StatFatal(int line) { FatalError("Statfile", line, kStatFatalCode); }

// The pairs open, each with the Statfiles that use it: the engine refuses a
// second opening of one file, so a league's database open twice (two
// league objects of one league) is shared.
struct OpenPair {
  std::string data;  // host path of the data file
  int16_t number;
  int users;
};
std::vector<OpenPair> openPairs;

std::string dataPathOf(const char* name) { return platform::hostPath((std::string(name) + ".dat").c_str()); }

OpenPair* pairOpenAs(const std::string& data) {
  struct stat want;
  bool there = ::stat(data.c_str(), &want) == 0;
  for (OpenPair& p : openPairs) {
    struct stat have;
    if (p.data == data || (there && ::stat(p.data.c_str(), &have) == 0 && have.st_dev == want.st_dev &&
                           have.st_ino == want.st_ino))
      return &p;
  }
  return nullptr;
}

}  // namespace

int16_t StatfilesOpen() { return openCount; }

int16_t MakeStatKey(uint8_t* key, int16_t type, int16_t id) {
  key[0] = (uint8_t)((uint16_t)type >> 8);
  key[1] = (uint8_t)((uint16_t)type & 0xFF);
  if (id == 0) return 2;
  key[2] = (uint8_t)((uint16_t)id >> 8);
  key[3] = (uint8_t)((uint16_t)id & 0xFF);
  return 4;
}

Statfile::Statfile(const char* folder, const char* name, int16_t)
    : mode_(0), kept_{}, repaired_(-1), pair_(name_, 0), def_(pair_.def), open_(0) {
  makeFileName(name_, folder, name ? name : "", nullptr);
  if (OpenPair* p = pairOpenAs(dataPathOf(name_))) {
    def_.dataFileNumber = def_.assignedNumber = p->number;
    ++p->users;
    open_ = 1;
    ++openCount;
    return;
  }
  if (openCount == 0) {
    CLISAM();
    if (StartStatisticsEngine() != 0) StatFatal(__LINE__);
    if (CreateFile() != 0) StatFatal(__LINE__);
  } else {
    // Every database takes a data slot and the index slot after it, the
    // first two free: a pair already on disk would otherwise be opened into
    // a slot in use and taken for damaged.
    int16_t n = AVLFILNUM(2);
    if (n < 0) StatFatal(__LINE__);
    def_.dataFileNumber = n;
    if (CreateFile() != 0) StatFatal(__LINE__);
  }
  open_ = 1;
  ++openCount;
  openPairs.push_back({dataPathOf(name_), def_.dataFileNumber, 1});
}

Statfile::~Statfile() {
  if (!open_) return;
  WritePending();
  open_ = 0;
  --openCount;
  for (size_t i = 0; i < openPairs.size(); ++i)
    if (openPairs[i].number == def_.dataFileNumber) {
      if (--openPairs[i].users > 0) return;  // another Statfile still uses the pair
      openPairs.erase(openPairs.begin() + (long)i);
      break;
    }
  if (openCount == 0)
    CLISAM();
  else
    CLIFIL(&def_);
}

int16_t Statfile::CreateFile() {
  int16_t r = CREIFIL(&def_);
  while (r == 0) {
    CLIFIL(&def_);
    r = CREIFIL(&def_);
  }
  if (r == kIsamDataExists) return OpenFile();
  return r;
}

int16_t Statfile::OpenFile() {
  int16_t r = OPNIFIL(&def_);
  if (r == kIsamOk || r == kIsamNoKeyMemory) return r;
  // A pair left open by a crash without its journal (14), or one whose
  // index is cut or whose data file ends inside a record, is built again
  // from its data file, which holds every record that reached it.
  if (RepairPair(r)) return 0;
  // A pair that cannot be opened nor rebuilt holds a league's whole
  // history: keep it under another name and start empty only once it is safe.
  KeepDamagedPair();
  if (CREIFIL(&def_) != 0) StatFatal(__LINE__);
  return 0;
}

bool Statfile::RepairPair(int16_t refused) {
  int32_t kept = 0, dropped = 0;
  if (REPAIRIFIL(&def_, &kept, &dropped) != 0 || OPNIFIL(&def_) != 0) return false;
  repaired_ = kept;
  char text[400];
  int n = std::snprintf(text, sizeof text, "%s\nThey have been repaired: %ld records were kept.",
                        refused == kIsamNotClosed ? "The program stopped last time without closing the statistics of this league."
                                      : "The statistics files of this league were damaged.",
                        (long)kept);
  if (dropped > 0 && n > 0 && n < (int)sizeof text)
    std::snprintf(text + n, sizeof text - (size_t)n, "\n%ld records that repeated another's key were left out.",
                  (long)dropped);
  MessageBoxA(nullptr, text, "Statistics", MB_OK | MB_ICONINFORMATION);
  return true;
}

int16_t Statfile::Flush() {
  const int16_t pending = WritePending();
  const int16_t r = FLUSHFIL(def_.dataFileNumber);
  return r ? r : pending;
}

namespace {

// The id of a game's note; 0 for a week or game out of range.
int16_t GameNoteId(int week, int game) {
  return week >= 0 && week < 1000 && game >= 0 && game < 32 ? (int16_t)(week * 32 + game + 1) : 0;
}

}  // namespace

bool Statfile::HasGameTakenIn(int week, int game) {
  uint8_t record[kStatRecordSize];
  const int16_t id = GameNoteId(week, game);
  return id != 0 && GetRecord(kStatGameTakenIn, id, record) != 0;
}

int16_t Statfile::NoteGameTakenIn(int week, int game) {
  const int16_t id = GameNoteId(week, game);
  if (id == 0 || HasGameTakenIn(week, game)) return 0;
  uint8_t record[kStatRecordSize] = {};
  SetStatRecordWord(record, 0, kStatGameTakenIn);
  SetStatRecordWord(record, 1, id);
  WritePending();
  return ADDREC(def_.dataFileNumber, record);
}

void Statfile::KeepDamagedPair() {
  char dat[320], idx[320], keptDat[340], keptIdx[340], base[320];
  std::snprintf(dat, sizeof dat, "%s.dat", name_);
  std::snprintf(idx, sizeof idx, "%s.idx", name_);
  int n = 1;
  for (; n < 1000; ++n) {
    std::snprintf(base, sizeof base, "%s_kept%d", name_, n);
    std::snprintf(keptDat, sizeof keptDat, "%s.dat", base);
    std::snprintf(keptIdx, sizeof keptIdx, "%s.idx", base);
    if (!platform::fileExists(keptDat) && !platform::fileExists(keptIdx)) break;
  }
  if (n == 1000) StatFatal(__LINE__);
  bool hadDat = platform::fileExists(dat), hadIdx = platform::fileExists(idx);
  if (hadDat && platform::renameFile(dat, keptDat) != 0) StatFatal(__LINE__);
  if (hadIdx && platform::renameFile(idx, keptIdx) != 0) StatFatal(__LINE__);
  std::strncpy(kept_, base, sizeof kept_ - 1);
  kept_[sizeof kept_ - 1] = 0;
  char text[1200];
  std::snprintf(text, sizeof text,
                "The statistics files of this league could not be opened.\n"
                "They have been kept as:\n%s%s%s%s\n"
                "The league starts again with empty statistics.",
                hadDat ? keptDat : "", hadDat ? "\n" : "", hadIdx ? keptIdx : "", hadIdx ? "\n" : "");
  MessageBoxA(nullptr, text, "Statistics", MB_OK | MB_ICONEXCLAMATION);
}

namespace {

uint32_t PendingKey(int16_t type, int16_t id) { return (uint32_t)(uint16_t)type << 16 | (uint16_t)id; }

// The high bits of the product: they depend on the type and the id alike
// (one id comes with many types).
size_t PendingSlot(uint32_t key, size_t slots) { return (size_t)((key * 0x9E3779B97F4A7C15ull) >> 40) & (slots - 1); }

}  // namespace

Statfile::PendingRecord* Statfile::Pending(int16_t type, int16_t id) {
  const size_t slots = pendingAt_.size();
  if (slots == 0) return nullptr;
  const uint32_t key = PendingKey(type, id);
  for (size_t at = PendingSlot(key, slots);; at = (at + 1) & (slots - 1)) {
    const uint32_t i = pendingAt_[at];
    if (i == 0) return nullptr;
    if (pending_[i - 1].key == key) return &pending_[i - 1];
  }
}

void Statfile::NotePending(const PendingRecord& p) {
  pending_.push_back(p);
  size_t slots = pendingAt_.size();
  if (pending_.size() * 2 > slots) {
    // Grown to keep it at most half full, every record placed again.
    slots = slots ? slots * 2 : 512;
    pendingAt_.assign(slots, 0);
    for (size_t i = 0; i + 1 < pending_.size(); ++i) {
      size_t at = PendingSlot(pending_[i].key, slots);
      while (pendingAt_[at] != 0) at = (at + 1) & (slots - 1);
      pendingAt_[at] = (uint32_t)(i + 1);
    }
  }
  size_t at = PendingSlot(p.key, slots);
  while (pendingAt_[at] != 0) at = (at + 1) & (slots - 1);
  pendingAt_[at] = (uint32_t)pending_.size();
}

int16_t Statfile::WritePending() {
  int16_t result = 0;
  for (PendingRecord& p : pending_) {
    if (!p.changed) continue;
    // Rewritten where it is, as the engine holds it.
    int16_t r = SETCURI(def_.dataFileNumber, p.position, p.stored, kStatRecordSize);
    if (r == 0) r = RWTREC(def_.dataFileNumber, p.record);
    if (r != 0 && result == 0) result = r;
  }
  if (!pending_.empty()) std::fill(pendingAt_.begin(), pendingAt_.end(), 0u);
  pending_.clear();
  return result;
}

void Statfile::EndBatch() {
  if (batch_ > 0 && --batch_ == 0) WritePending();
}

int16_t Statfile::Add(Statistic& statistic, int16_t type, int16_t id) {
  // No record is kept for id 0 (no player, no team), and the key is whole
  // before the engine reads its four bytes.
  if (id == 0) return kStatNoId;
  uint8_t key[4] = {}, record[kStatRecordSize] = {};
  MakeStatKey(key, type, id);
  if (batch_) {
    if (PendingRecord* p = Pending(type, id)) {
      statistic.Accumulate(p->record);
      p->changed = true;
      return 0;
    }
    PendingRecord p{};
    int16_t r = 0;
    if (EQLREC(def_.dataFileNumber + 1, key, record) == 0) {
      std::memcpy(p.stored, record, sizeof record);
      std::memcpy(p.record, record, sizeof record);
      statistic.Accumulate(p.record);
      p.changed = true;
    } else {
      // A new record is added at once, as it would be without the batch, so
      // that the records come in the same order.
      statistic.SetKeysAndToRecord(p.record, type, id);
      if ((r = ADDREC(def_.dataFileNumber, p.record)) != 0) return r;
      std::memcpy(p.stored, p.record, sizeof p.record);
    }
    if ((p.position = GETCURP(def_.dataFileNumber)) == 0) {
      // Not held: written now.
      return p.changed ? RWTREC(def_.dataFileNumber, p.record) : r;
    }
    p.key = PendingKey(type, id);
    NotePending(p);
    return 0;
  }
  if (EQLREC(def_.dataFileNumber + 1, key, record) == 0) {
    statistic.Accumulate(record);
    return RWTREC(def_.dataFileNumber, record);
  }
  std::memset(record, 0, sizeof record);
  statistic.SetKeysAndToRecord(record, type, id);
  return ADDREC(def_.dataFileNumber, record);
}

Statistic* Statfile::GetStatistic(int16_t type, int16_t id) {
  if (id == 0) return nullptr;
  uint8_t record[kStatRecordSize];
  if (!GetRecord(type, id, record)) return nullptr;
  Statistic* s = NewStatistic(type);
  if (s) s->FromRecord(record);
  return s;
}

int16_t Statfile::GetRecord(int16_t type, int16_t id, uint8_t* record) {
  std::memset(record, 0, kStatRecordSize);
  if (id == 0) return 0;
  if (const PendingRecord* p = batch_ ? Pending(type, id) : nullptr) {
    std::memcpy(record, p->record, kStatRecordSize);
    return 1;
  }
  uint8_t key[4] = {};
  MakeStatKey(key, type, id);
  if (EQLREC(def_.dataFileNumber + 1, key, record) == 0) return 1;
  std::memset(record, 0, kStatRecordSize);
  return 0;
}

int32_t Statfile::ReadStatList(GenList<Statistic>* list, int16_t type, int16_t id) {
  WritePending();
  uint8_t key[4] = {}, record[kStatRecordSize];
  int16_t length = MakeStatKey(key, type, id);
  int16_t keyno = def_.dataFileNumber + 1;
  int32_t count = 0;
  for (int16_t r = FRSSET(keyno, key, record, length); r == 0; r = NXTSET(keyno, record)) {
    if (!list) return 1;
    ++count;
    if (Statistic* s = NewStatistic(StatRecordWord(record, 0))) {
      s->FromRecord(record);
      list->end();
      list->linkin(s);
    }
  }
  return count;
}

void Statfile::ForEachRecord(int16_t type, const std::function<void(const uint8_t* record)>& each) {
  WritePending();
  uint8_t key[4] = {}, record[kStatRecordSize];
  const int16_t length = MakeStatKey(key, type, 0);
  const int16_t keyno = def_.dataFileNumber + 1;
  for (int16_t r = FRSSET(keyno, key, record, length); r == 0; r = NXTSET(keyno, record)) each(record);
}

void Statfile::DeleteRange(int16_t type, int16_t id) {
  WritePending();
  uint8_t key[4] = {}, record[kStatRecordSize];
  int16_t length = MakeStatKey(key, type, id);
  int16_t keyno = def_.dataFileNumber + 1;
  for (int16_t r = FRSSET(keyno, key, record, length); r == 0; r = NXTSET(keyno, record)) {
    if (DELREC(def_.dataFileNumber) != 0) break;
  }
}

void Statfile::ClearSpan(int16_t span) {
  auto range = [this](int from, int to, int skip) {
    for (int t = from; t <= to; ++t)
      if (t != skip) DeleteRange((int16_t)t, 0);
  };
  switch (span) {
    case 0:
      range(0, 17, -1);
      range(96, 113, -1);
      range(164, 181, -1);
      DeleteRange(kStatGameTakenIn, 0);
      break;
    case 1:
      // The all-pro and coach-of-the-year records outlast the season.
      range(32, 49, kStatAllPro);
      range(130, 147, -1);
      range(198, 215, -1);
      break;
    case 2: range(64, 81, -1); break;
    default: break;
  }
}

int16_t StatTypeForSpan(int16_t type, int16_t span) {
  if (type < 82) return (int16_t)(type % 32 + 32 * span);
  if (type >= 216 || span >= 2 || span < 0) return -1;
  if (type < 148) return (int16_t)((type - 96) % 34 + 96 + 34 * span);
  return (int16_t)((type - 96) % 34 + 164 + 34 * span);
}

int CompareStatistics(void* a, void* b, int32_t sortCode) {
  const Statistic* x = static_cast<const Statistic*>(a);
  const Statistic* y = static_cast<const Statistic*>(b);
  if (sortCode < 32) {
    return (uint16_t)x->GetField(sortCode) < (uint16_t)y->GetField(sortCode) ? 1 : 0;
  }
  static const int kBy32[] = {1, 3, 0};
  static const int kByMore[] = {1, 3, 4, 0};
  const int* fields = sortCode == 32 ? kBy32 : kByMore;
  int count = sortCode == 32 ? 3 : 4;
  for (int i = 0; i < count; ++i) {
    int16_t p = x->GetField(fields[i]), q = y->GetField(fields[i]);
    if (p != q) return p < q ? 1 : 0;
  }
  return 0;
}

void SortStatistics(GenList<Statistic>* list, int16_t sortCode) { ListShellSort(list, sortCode, CompareStatistics); }

int CompareAwardPoints(void* a, void* b, int32_t) {
  return static_cast<const Statistic*>(a)->GetField(2) < static_cast<const Statistic*>(b)->GetField(2) ? 1 : 0;
}
