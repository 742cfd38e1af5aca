/*
 * Builds the conference and division levels of a league from its block file and writes them back.
 * A Conference constructor reads its own block, then creates a Division for each number listed
 * there, and a Division does the same with its teams; destruction and writing go down the tree in
 * the same way. Objects and their records come from fixed pools, so CreatePools of both classes
 * must run before the first object is made. Both levels share one record layout and the helpers at
 * the top.
 */
#include "conference.h"

#include <cstring>
#include <new>

#include "blocks.h"
#include "fatal.h"
#include "io/mono.h"

namespace {

// Each class has one pool for its objects and one for their GroupData records. They are null until
// CreatePools and again after DestroyPools.
PoolAlloc* conferenceObjects = nullptr;
PoolAlloc* conferenceRecords = nullptr;
PoolAlloc* divisionObjects = nullptr;
PoolAlloc* divisionRecords = nullptr;

// The record is cleared, so a group whose block is missing or refused has number 0, an empty name
// and no children.
GroupData* TakeRecord(PoolAlloc* pool, const char* source) {
  if (!pool) FatalError(source, __LINE__, 0);
  void* p = pool->Alloc();
  if (!p) FatalError(source, __LINE__, 0);
  std::memset(p, 0, sizeof(GroupData));
  return static_cast<GroupData*>(p);
}

// The size test stops a request that does not match the pool's element size, such as one for a
// larger derived class.
void* TakeObject(PoolAlloc* pool, size_t size, const char* source) {
  if (!pool || size != pool->ElementSize()) FatalError(source, __LINE__, 0);
  void* p = pool->Alloc();
  if (!p) FatalError(source, __LINE__, 0);
  return p;
}

// Name, number and selection work alike for both levels.
const char* GroupName(const GroupData* d, char out[25]) {
  // The stored name takes bytes 4 to 27 of the head. The extra byte in the buffer ends a name that
  // fills all 24.
  std::memcpy(out, d->head + 4, 24);
  out[24] = 0;
  return out;
}

// Keeps at most 23 characters and a terminator: a text of 23 is stored whole, one of 24 loses its
// last. A null text clears the name.
void SetGroupName(GroupData* d, const char* text) {
  if (!text) text = "";
  size_t n = std::strlen(text);
  if (n < 24) {
    std::memcpy(d->head + 4, text, n + 1);
  } else {
    std::memcpy(d->head + 4, text, 24);
    d->head[4 + 23] = 0;
  }
}

template <class T>
T* SelectChild(GroupData* d, GenList<T>& list, int n, int count) {
  // Both the count in the head and the real length of the list limit n. A refused n leaves the
  // earlier selection as it was.
  if (n < 0 || n >= count || n >= list.size()) return nullptr;
  zDLCursor c;
  c.init(&list, 0);
  c.start();
  for (int i = 0; i < n; ++i) c.fwd();
  T* child = static_cast<T*>(c.get());
  d->current = child;
  return child;
}

// Reads the head and the child numbers of the n-th block of tag; false
// with nothing read when the block is missing, and damaged set when it
// cannot be used: a count past the list's room or past the block.
bool ReadGroup(ReadBFile& file, const char* tag, int16_t number, int countAt, int maxCount, GroupData* d,
               uint8_t* children, int* count, bool* damaged) {
  *count = 0;
  int32_t length = number >= 1 ? FindBlock(file, tag, number) : -1;
  if (length < 0) return false;
  uint8_t head[kGroupHeadBytes];
  if (length < kGroupHeadBytes || !file.Read(head, kGroupHeadBytes)) {
    mono.printf("%s block %d refused: shorter than its head\n", tag, (int)number);
    *damaged = true;
    return false;
  }
  // The count is a signed byte, so 255 reads as -1 and is refused below. It sits at byte 2 for a
  // conference and byte 3 for a division.
  int n = (int8_t)head[countAt];
  if (n < 0 || n > maxCount || length < kGroupHeadBytes + n || (n > 0 && !file.Read(children, n))) {
    mono.printf("%s block %d refused: %d children, at most %d fit\n", tag, (int)number, n, maxCount);
    *damaged = true;
    return false;
  }
  // The head is copied after the last check, so a refused block leaves the caller's record
  // cleared.
  std::memcpy(d->head, head, kGroupHeadBytes);
  *count = n;
  return true;
}

}  // namespace

// ---- divisions ----------------------------------------------------------------

void* Division::operator new(size_t size) { return TakeObject(divisionObjects, size, "Division"); }
void Division::operator delete(void* p) {
  if (p && divisionObjects) divisionObjects->Free(p);
}

// Old pools are dropped first, so no division may still be alive when this is called. The 24
// places match 8 conferences of 3 divisions.
void Division::CreatePools() {
  DestroyPools();
  divisionObjects = new PoolAlloc(sizeof(Division), kDivisionPool);
  divisionRecords = new PoolAlloc(sizeof(GroupData), kDivisionPool);
  if (!divisionObjects->HasBlock() || !divisionRecords->HasBlock()) FatalError("Division", __LINE__, 0);
}

void Division::DestroyPools() {
  delete divisionObjects;
  delete divisionRecords;
  divisionObjects = divisionRecords = nullptr;
}

// A missing or refused block returns early and leaves an empty division; damaged_ tells the two
// apart.
Division::Division(const char* teamFile, ReadBFile& league, int16_t number, int templateFlag)
    : d_(TakeRecord(divisionRecords, "Division")), teams_(kMaxTeamsPerDivision, 0) {
  name_[0] = 0;
  uint8_t ids[kMaxTeamsPerDivision];
  int count = 0;
  if (!ReadGroup(league, "D03:", number, 3, kMaxTeamsPerDivision, d_, ids, &count, &damaged_)) return;
  found_ = true;
  // The number is the one it was read by, whatever its block says: it is
  // written back as such.
  d_->head[0] = (uint8_t)number;
  for (int i = 0; i < count; ++i) {
    Team* t = new Team(teamFile, league, ids[i], templateFlag);
    teams_.end();
    // GetTeam relies on the list matching the count in the head, so a team that cannot be linked
    // ends the program.
    if (teams_.linkin(t) != kListOk) FatalError("Division", __LINE__, 0);
  }
}

// The teams are unlinked and deleted before the division's own record goes back to its pool.
Division::~Division() {
  teams_.start();
  while (teams_.size() > 0) delete teams_.linkout();
  if (divisionRecords) divisionRecords->Free(d_);
}

// The division's block lists the team ids and must be closed before the teams write their own
// blocks after it.
bool Division::Write(std::vector<uint8_t>& teamFile, WriteBFile& file) {
  file.OpenBlock("D03:");
  file.Write(d_->head, kGroupHeadBytes);
  zDLCursor c;
  c.init(&teams_, 0);
  if (c.start() == kListOk) {
    do {
      uint8_t id = static_cast<Team*>(c.get())->GetId();
      file.Write(&id, 1);
    } while (c.fwd() == kListOk);
  }
  file.CloseBlock();
  bool ok = true;
  if (c.start() == kListOk) {
    do {
      // Write stands before ok, so the remaining teams are still written after one has failed.
      ok = static_cast<Team*>(c.get())->Write(teamFile, file) && ok;
    } while (c.fwd() == kListOk);
  }
  return ok;
}

Team* Division::GetTeam(int n) { return SelectChild(d_, teams_, n, GetTeamCount()); }
const char* Division::GetName() { return GroupName(d_, name_); }
void Division::SetName(const char* text) { SetGroupName(d_, text); }

// ---- conferences --------------------------------------------------------------

void* Conference::operator new(size_t size) { return TakeObject(conferenceObjects, size, "Conference"); }
void Conference::operator delete(void* p) {
  if (p && conferenceObjects) conferenceObjects->Free(p);
}

void Conference::CreatePools() {
  DestroyPools();
  conferenceObjects = new PoolAlloc(sizeof(Conference), kConferencePool);
  conferenceRecords = new PoolAlloc(sizeof(GroupData), kConferencePool);
  if (!conferenceObjects->HasBlock() || !conferenceRecords->HasBlock()) FatalError("Conference", __LINE__, 0);
}

void Conference::DestroyPools() {
  delete conferenceObjects;
  delete conferenceRecords;
  conferenceObjects = conferenceRecords = nullptr;
}

// Works as the division's constructor does, one level up: each division made here reads its own
// teams, so the file is read down to the teams in this one call.
Conference::Conference(const char* teamFile, ReadBFile& league, int16_t number, int templateFlag)
    : d_(TakeRecord(conferenceRecords, "Conference")), divisions_(kMaxDivisionsPerConference, 0) {
  name_[0] = 0;
  uint8_t numbers[kMaxDivisionsPerConference];
  int count = 0;
  if (!ReadGroup(league, "C03:", number, 2, kMaxDivisionsPerConference, d_, numbers, &count, &damaged_)) return;
  found_ = true;
  d_->head[0] = (uint8_t)number;
  for (int i = 0; i < count; ++i) {
    Division* div = new Division(teamFile, league, numbers[i], templateFlag);
    divisions_.end();
    if (divisions_.linkin(div) != kListOk) FatalError("Conference", __LINE__, 0);
  }
}

Conference::~Conference() {
  divisions_.start();
  while (divisions_.size() > 0) delete divisions_.linkout();
  if (conferenceRecords) conferenceRecords->Free(d_);
}

bool Conference::IsDamaged() const {
  if (damaged_) return true;
  zDLCursor c;
  // The cursor takes a non-const list; the walk changes nothing in it.
  c.init(const_cast<GenList<Division>*>(&divisions_), 0);
  if (c.start() == kListOk) {
    do {
      // A division whose block is missing does not count as damaged, just one whose block was
      // refused.
      if (static_cast<Division*>(c.get())->IsDamaged()) return true;
    } while (c.fwd() == kListOk);
  }
  return false;
}

// The file gets this conference's block, then for each division its block followed by its teams.
bool Conference::Write(std::vector<uint8_t>& teamFile, WriteBFile& file) {
  file.OpenBlock("C03:");
  file.Write(d_->head, kGroupHeadBytes);
  zDLCursor c;
  c.init(&divisions_, 0);
  if (c.start() == kListOk) {
    do {
      uint8_t n = static_cast<Division*>(c.get())->GetNumber();
      file.Write(&n, 1);
    } while (c.fwd() == kListOk);
  }
  file.CloseBlock();
  bool ok = true;
  if (c.start() == kListOk) {
    do {
      ok = static_cast<Division*>(c.get())->Write(teamFile, file) && ok;
    } while (c.fwd() == kListOk);
  }
  return ok;
}

Division* Conference::GetDivision(int n) { return SelectChild(d_, divisions_, n, GetDivisionCount()); }
const char* Conference::GetName() { return GroupName(d_, name_); }
void Conference::SetName(const char* text) { SetGroupName(d_, text); }
