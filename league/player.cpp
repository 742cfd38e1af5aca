/*
 * Keeps each player as one pointer to a pooled 76-byte record and applies the league's rules to
 * the bytes in it. CreatePools has to run before the first player is built, because constructors
 * take their record, and operator new its handle, from two shared pools. ReadFromFile fills the
 * record, the setters and season rules alter it at fixed offsets and flag it as changed, and
 * WriteBack saves flagged records only. Generate draws peak ratings from the class tables and
 * derives the current ratings from them. Afterwards Train moves the current ratings, AddSeason
 * lowers them with their peaks, and Injure and Recover share one injury time that the playable
 * overall, the weeks out and retirement read.
 */
#include "player.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "fatal.h"
#include "pools.h"
#include "random.h"

namespace {

// Offsets in the record: the caller structure of the player file, then the
// memory-only state.
using namespace playerdata;
// This offset and the two below lie past the 66 bytes the player file knows, so they live only as
// long as the record. The score is a double in bytes 68 to 75, which ends the record exactly at
// kPlayerRecordSize.
constexpr int kRosterStatus = 66;
constexpr int kChanged = 67;
constexpr int kFormulaScore = 68;

// Text of a failed player read and a failed write.
constexpr int kPlayerReadMessage = 17;
constexpr int kPlayerWriteMessage = 18;

// Shared by all players: one pool for the handles made with new, one for the records. A player on
// the stack uses only the record pool.
PoolAlloc* handlePool = nullptr;
PoolAlloc* recordPool = nullptr;

// Puts the low byte first whatever the machine, where Get32 and Set32 copy in the machine's own
// byte order.
uint16_t Get16(const RosPlayerData* d, int at) { return (uint16_t)(d->bytes[at] | d->bytes[at + 1] << 8); }
void Set16(RosPlayerData* d, int at, uint16_t v) {
  d->bytes[at] = (uint8_t)v;
  d->bytes[at + 1] = (uint8_t)(v >> 8);
}
int32_t Get32(const RosPlayerData* d, int at) {
  int32_t v;
  // Copied rather than read through a cast pointer, since the offset in a byte array promises no
  // alignment for an int32_t.
  std::memcpy(&v, d->bytes + at, 4);
  return v;
}
void Set32(RosPlayerData* d, int at, int32_t v) { std::memcpy(d->bytes + at, &v, 4); }

RosPlayerData* TakeRecord() {
  if (!recordPool) FatalError("RosPlayer", __LINE__, 0);
  void* p = recordPool->Alloc();
  if (!p) FatalError("RosPlayer", __LINE__, 0);
  // Pool memory may hold an earlier player's bytes; zeroing gives empty names, no injury and a
  // clear changed flag from the start.
  std::memset(p, 0, kPlayerRecordSize);
  return static_cast<RosPlayerData*>(p);
}

int Cap99(int v) { return v > 99 ? 99 : v; }
int N() { return RandomAbs(); }
int P() { return RandomPercent(); }

// Indexed by position code, not by the group rows that the peak and ratio tables use.
const int kBonusRatings[15][3] = {
    {kIntelligence, kHands, kDiscipline},  // QB
    {kStrength, kAcceleration, kAgility},  // FB
    {kHands, kSpeed, kAgility},            // HB
    {kStrength, kHands, kAgility},         // TE
    {kSpeed, kHands, kAcceleration},       // WR
    {kHands, kStrength, kEndurance},       // C
    {kStrength, kEndurance, kAcceleration},  // G
    {kStrength, kEndurance, kAcceleration},  // T
    {kAcceleration, kStrength, kSpeed},      // DE
    {kStrength, kEndurance, kAgility},       // DT
    {kSpeed, kAgility, kIntelligence},       // LB
    {kStrength, kSpeed, kAcceleration},      // CB
    {kSpeed, kHands, kAgility},              // S
    {kStrength, kHands, kAcceleration},      // K
    {kStrength, kHands, kAcceleration},      // P
};

void ApplyBonus(uint8_t* peak, int position) {
  if (position < 0 || position > 14) return;
  for (int i = 0; i < 12; ++i) {
    int rating = i == 0 ? kBonusRatings[position][0] : i == 4 ? kBonusRatings[position][1]
                                                   : i == 8 ? kBonusRatings[position][2]
                                                            : kAcceleration;
    int v = peak[rating] + 5 + N() % 6;
    // Capped before the cast: repeated bonuses could otherwise push the sum past what a byte
    // holds.
    peak[rating] = (uint8_t)Cap99(v);
  }
}

// Group and table row of a generator position code.
void GroupAndRow(int32_t code, int32_t* group, int* row) {
  // Takes single positions and group codes alike. K and P share table row 7 but stay separate
  // groups, and an unknown code becomes a quarterback, whereas PositionGroupOf answers -1 for it.
  switch (code) {
    case kPosQB: *group = 0; *row = 0; break;
    case kPosFB: case kPosHB: case kGroupRB: *group = kGroupRB; *row = 1; break;
    case kPosTE: case kPosWR: case kGroupREC: *group = kGroupREC; *row = 2; break;
    case kPosC: case kPosG: case kPosT: case kGroupOL: *group = kGroupOL; *row = 3; break;
    case kPosDE: case kPosDT: case kGroupDL: *group = kGroupDL; *row = 4; break;
    case kPosLB: *group = kPosLB; *row = 5; break;
    case kPosCB: case kPosS: case kGroupDB: *group = kGroupDB; *row = 6; break;
    case kPosK: *group = kPosK; *row = 7; break;
    case kPosP: *group = kPosP; *row = 7; break;
    default: *group = 0; *row = 0; break;
  }
}

// Threshold of a rating's peak class within a row: lo + (hi - lo) x k / 100.
int Threshold(int row, int rating, int k) {
  // For example, the strength of row 1 has class {40, 85}, so k = 60 gives 40 + 45 * 60 / 100 =
  // 67, and Generate makes a running back with a peak strength of 68 or more a fullback.
  const RatingClass& c = kPeakClasses[kPeakClassRows[row][rating]];
  return c.lo + (c.hi - c.lo) * k / 100;
}

}  // namespace

// The weights of every row add up to 20, so overalls of different positions share one scale: with
// ratings up to 99 the highest is 1980. Keep that sum when changing a row.
const uint8_t kDefaultPositionWeights[kWeightTableSize] = {
    // AC|AG<<4, DI|EN<<4, HA|IN<<4, SP|ST<<4
    0x11, 0x22, 0x53, 0x42,  // QB
    0x23, 0x21, 0x12, 0x54,  // FB
    0x23, 0x21, 0x14, 0x25,  // HB
    0x23, 0x21, 0x14, 0x52,  // TE
    0x23, 0x31, 0x15, 0x14,  // WR
    0x23, 0x22, 0x13, 0x52,  // C
    0x32, 0x22, 0x12, 0x53,  // G
    0x15, 0x22, 0x12, 0x52,  // T
    0x33, 0x22, 0x11, 0x44,  // DE
    0x25, 0x22, 0x11, 0x52,  // DT
    0x22, 0x21, 0x23, 0x44,  // LB
    0x43, 0x31, 0x22, 0x14,  // CB
    0x22, 0x31, 0x24, 0x24,  // S
    0x11, 0x16, 0x12, 0x71,  // K
    0x11, 0x16, 0x12, 0x71,  // P
};

const RatingClass kPeakClasses[29] = {
    {20, 60}, {30, 60}, {30, 80}, {30, 90}, {35, 70}, {35, 79}, {40, 70}, {40, 75}, {40, 80}, {40, 85},
    {40, 90}, {45, 70}, {45, 80}, {45, 90}, {50, 80}, {50, 85}, {50, 90}, {55, 80}, {55, 85}, {55, 90},
    {60, 85}, {60, 90}, {60, 95}, {60, 99}, {65, 95}, {65, 99}, {70, 95}, {75, 99}, {80, 99}};

// Row from GroupAndRow, column by RatingIndex; each entry is an index into kPeakClasses. QB
// intelligence, for instance, is 23, the class {60, 99}.
const uint8_t kPeakClassRows[8][8] = {
    {17, 17, 23, 2, 19, 23, 14, 24},  // QB
    {28, 27, 13, 19, 24, 10, 24, 9},  // RB
    {28, 28, 8, 25, 27, 8, 27, 9},    // REC
    {12, 12, 21, 25, 14, 8, 12, 26},  // OL
    {12, 12, 21, 25, 12, 8, 12, 25},  // DL
    {19, 18, 16, 25, 18, 19, 18, 22},  // LB
    {28, 26, 8, 25, 26, 13, 27, 10},   // DB
    {7, 1, 19, 0, 13, 7, 0, 27},       // K, P
};

const RatingClass kRatioClasses[5] = {{50, 80}, {50, 90}, {60, 90}, {60, 80}, {75, 95}};

// Same rows and columns as kPeakClassRows, but the entries pick from kRatioClasses the percentage
// of the peak a new player already has.
const uint8_t kRatioRows[8][8] = {
    {1, 1, 1, 0, 1, 2, 2, 2}, {2, 2, 0, 1, 1, 2, 4, 2}, {2, 1, 0, 1, 2, 2, 4, 2}, {0, 0, 0, 0, 0, 2, 3, 1},
    {1, 0, 0, 0, 0, 2, 3, 1}, {1, 1, 1, 0, 0, 2, 4, 2}, {2, 2, 0, 1, 1, 2, 4, 1}, {0, 0, 1, 0, 0, 2, 3, 1},
};

const char* PositionLabel(int32_t code) {
  static const char* const labels[20] = {"QB", "FB", "HB", "TE", "WR", "C",  "G",  "T",  "DE", "DT",
                                         "LB", "CB", "S",  "K",  "P",  "RB", "REC", "OL", "DL", "DB"};
  return code >= 0 && code < 20 ? labels[code] : "";
}

int32_t PositionGroupOf(int32_t code) {
  switch (code) {
    case kPosQB: case kPosLB: case kPosK: case kPosP: return code;
    case kPosFB: case kPosHB: return kGroupRB;
    case kPosTE: case kPosWR: return kGroupREC;
    case kPosC: case kPosG: case kPosT: return kGroupOL;
    case kPosDE: case kPosDT: return kGroupDL;
    case kPosCB: case kPosS: return kGroupDB;
    // Group codes pass through unchanged, so applying this to its own result is harmless.
    default: return code >= kGroupRB && code <= kGroupDB ? code : -1;
  }
}

int WeightOf(const uint8_t* table, int position, int rating) {
  // Without a table every rating counts once, which matches the plain sum of GetWeightedRating.
  if (!table) return 1;
  if (position < 0 || position > 14) position = 0;
  // Two ratings share a byte, the even one in the low nibble. QB intelligence is rating 5, so byte
  // 2 of the default table, 0x53, gives its high nibble, 5.
  uint8_t b = table[position * 4 + rating / 2];
  return rating % 2 ? b >> 4 : b & 0x0F;
}

void GeneratePeakRatings(uint8_t peak[kRatingCount], const uint8_t classRow[kRatingCount]) {
  // Drawn once for the whole set: a star gets raised bounds for all eight ratings.
  bool star = P() <= 5;
  for (int i = 0; i < kRatingCount; ++i) {
    int lo = kPeakClasses[classRow[i]].lo, hi = kPeakClasses[classRow[i]].hi;
    if (star) {
      lo = lo + lo * 25 / 100;
      hi = Cap99(hi + hi * 25 / 100);
      // Keeps the divisor below positive. The class {80, 99} becomes 100 and 99 for a star, and lo
      // then drops to 94.
      if (lo >= hi) lo = hi - 5;
    }
    // The fixed 10 shifts the range up: an unraised class {20, 60} yields 30 to 69. High classes
    // run past 99 and pile up at the cap.
    peak[i] = (uint8_t)Cap99(P() % (hi - lo) + lo + 10);
  }
}

// ---- life and storage ---------------------------------------------------------

void* RosPlayer::operator new(size_t size) {
  // The pool serves blocks of a single size, so a derived class with added fields would end here
  // instead of overrunning its block.
  if (!handlePool || size != handlePool->ElementSize()) FatalError("RosPlayer", __LINE__, 0);
  void* p = handlePool->Alloc();
  if (!p) FatalError("RosPlayer", __LINE__, 0);
  return p;
}

void RosPlayer::operator delete(void* p) {
  if (p && handlePool) handlePool->Free(p);
}

void RosPlayer::CreatePools() {
  // Drops earlier pools first; on the first call both pointers are null and the deletes do
  // nothing.
  DestroyPools();
  handlePool = new PoolAlloc(sizeof(RosPlayer), kPlayerPoolSize);
  recordPool = new PoolAlloc(kPlayerRecordSize, kPlayerPoolSize);
  if (!handlePool->HasBlock() || !recordPool->HasBlock()) FatalError("RosPlayer", __LINE__, 0);
}

void RosPlayer::DestroyPools() {
  delete handlePool;
  delete recordPool;
  // Null pointers turn the destructor and operator delete into no-ops for players that outlive the
  // pools, and make TakeRecord fail until CreatePools runs again.
  handlePool = recordPool = nullptr;
}

int16_t RosPlayer::RecordsInUse() { return recordPool ? recordPool->InUse() : 0; }

RosPlayer::RosPlayer() : d_(TakeRecord()) {
  // Zero is the quarterback's code, so a zeroed record needs -1 here to count as having no
  // position.
  Set32(d_, kGroup, -1);
  Set32(d_, kPosition, -1);
}

RosPlayer::RosPlayer(PlayerRdWr& file, uint16_t id) : d_(TakeRecord()) {
  // Ids below the first valid one mean no player: the result is an empty record and the file is
  // not touched.
  if (id < PlayerRdWr::kFirstId) {
    Set32(d_, kGroup, -1);
    Set32(d_, kPosition, -1);
    return;
  }
  ReadFromFile(file, id);
}

// Takes a record of its own and copies all 76 bytes, so the copy also inherits the id, the changed
// flag and the memory-only state, and later edits to one don't reach the other.
RosPlayer::RosPlayer(const RosPlayer& other) : d_(TakeRecord()) { std::memcpy(d_, other.d_, kPlayerRecordSize); }

RosPlayer::~RosPlayer() {
  if (d_ && recordPool) recordPool->Free(d_);
  d_ = nullptr;
}

// Reads the record and settles position and group codes before anyone uses them, saving the
// repaired record at once. A failed read or write, or codes that can't be settled, end in
// FatalError.
void RosPlayer::ReadFromFile(PlayerRdWr& file, uint16_t id) {
  if (file.Read(id) == 0) FatalError("RosPlayer", __LINE__, kPlayerReadMessage);
  file.GetData(d_->bytes);
  bool changed = false;
  if (Get32(d_, kPosition) >= 15) {
    // A group code in the position field: the group's usual position.
    int32_t group = Get32(d_, kGroup);
    static const int32_t fromGroup[5] = {kPosHB, kPosWR, kPosG, kPosDE, kPosS};
    // These four groups consist of one position, so the group code is the position code itself.
    if (group == kPosQB || group == kPosLB || group == kPosK || group == kPosP)
      Set32(d_, kPosition, group);
    else if (group >= kGroupRB && group <= kGroupDB)
      Set32(d_, kPosition, fromGroup[group - kGroupRB]);
    else
      FatalError("RosPlayer", __LINE__, kPlayerReadMessage);
    changed = true;
  }
  int32_t group = Get32(d_, kGroup);
  // Has to follow the position repair, because the group is derived from the position; a position
  // outside 0 to 14 would give no proper group.
  if (group >= 20) {
    Set32(d_, kGroup, PositionGroupOf(Get32(d_, kPosition)));
    changed = true;
  }
  if (changed) {
    file.SetData(d_->bytes);
    if (file.Write() == 0) FatalError("RosPlayer", __LINE__, kPlayerWriteMessage);
  }
}

void RosPlayer::WriteBack(PlayerRdWr& file) {
  // Costs nothing for an unchanged player, so it can be called for a whole list.
  if (!d_->bytes[kChanged]) return;
  d_->bytes[kChanged] = 0;
  // The flag is already cleared by now, so an empty player isn't considered again until its next
  // change.
  if (GetId() < PlayerRdWr::kFirstId) return;
  file.SetData(d_->bytes);
  if (file.Write() == 0) FatalError("RosPlayer", __LINE__, kPlayerWriteMessage);
}

void RosPlayer::Assign(const RosPlayer& other) { std::memcpy(d_, other.d_, kPlayerRecordSize); }

int RosPlayer::IsSame(const RosPlayer& other) const {
  // Compares the memory-only bytes as well: players with equal file data but different changed
  // flags or roster status are not the same.
  return std::memcmp(d_, other.d_, kPlayerRecordSize) == 0 ? 1 : 0;
}

void RosPlayer::Clear() {
  std::memset(d_, 0, kPlayerRecordSize);
  Set32(d_, kGroup, -1);
  Set32(d_, kPosition, -1);
}

void RosPlayer::MarkChanged() { d_->bytes[kChanged] = 1; }
bool RosPlayer::IsChanged() const { return d_ && d_->bytes[kChanged] != 0; }

// ---- accessors ----------------------------------------------------------------

uint16_t RosPlayer::GetId() const { return d_ ? Get16(d_, kId) : 0; }
void RosPlayer::SetId(uint16_t id) {
  Set16(d_, kId, id);
  // An injury belongs to the player who had the id before, so taking a new id starts healthy.
  Set16(d_, kInjury, 0);
  d_->bytes[kInjuryText] = 0;
  d_->bytes[kInjuryKind] = 0;
  MarkChanged();
}

const char* RosPlayer::GetFirstName() const { return d_ ? reinterpret_cast<const char*>(d_->bytes + kFirstName) : ""; }
const char* RosPlayer::GetLastName() const { return d_ ? reinterpret_cast<const char*>(d_->bytes + kLastName) : ""; }

namespace {
// The field is 13 bytes and at most 12 are copied over zeros, so a terminator remains even for a
// longer name. A null name leaves the field empty.
void SetName(uint8_t* field, const char* name) {
  std::memset(field, 0, 13);
  if (name) std::strncpy(reinterpret_cast<char*>(field), name, 12);
}
}  // namespace

void RosPlayer::SetFirstName(const char* name) {
  SetName(d_->bytes + kFirstName, name);
  MarkChanged();
}
void RosPlayer::SetLastName(const char* name) {
  SetName(d_->bytes + kLastName, name);
  MarkChanged();
}

int RosPlayer::GetPotential(int n) const { return d_ && n >= 0 && n < 8 ? d_->bytes[kPeakRatings + n] : 0; }
int RosPlayer::GetRating(int n) const { return d_ && n >= 0 && n < 8 ? d_->bytes[kRatings + n] : 0; }

void RosPlayer::SetPotential(int n, int value) {
  if (n < 0 || n >= 8) return;
  if (value < 0) value = 0;
  int v = Cap99(value);
  // The peak may not fall below the current rating: asking for 50 while the current is 60 stores
  // 60. To lower both, call SetRating first.
  if (v < d_->bytes[kRatings + n]) v = d_->bytes[kRatings + n];
  d_->bytes[kPeakRatings + n] = (uint8_t)v;
  MarkChanged();
}

void RosPlayer::SetRating(int n, int value) {
  if (n < 0 || n >= 8) return;
  if (value < 0) value = 0;
  int v = Cap99(value);
  d_->bytes[kRatings + n] = (uint8_t)v;
  // Keeps the same rule from the other side by lifting the peak; it never lowers it.
  if (d_->bytes[kPeakRatings + n] < v) d_->bytes[kPeakRatings + n] = (uint8_t)v;
  MarkChanged();
}

uint16_t RosPlayer::GetInjuryTime() const { return d_ ? Get16(d_, kInjury) : 0; }
int8_t RosPlayer::GetInjuryName() const { return d_ ? (int8_t)d_->bytes[kInjuryText] : 0; }
int8_t RosPlayer::GetInjuryKind() const { return d_ ? (int8_t)d_->bytes[kInjuryKind] : 0; }
int32_t RosPlayer::GetPositionGroup() const { return d_ ? Get32(d_, kGroup) : -1; }
void RosPlayer::SetPositionGroup(int32_t group) {
  Set32(d_, kGroup, group);
  MarkChanged();
}
int32_t RosPlayer::GetPosition() const { return d_ ? Get32(d_, kPosition) : -1; }
void RosPlayer::SetPosition(int32_t position) {
  Set32(d_, kPosition, position);
  MarkChanged();
}
uint8_t RosPlayer::GetYears() const { return d_ ? d_->bytes[kYears] : 0; }
void RosPlayer::SetYears(uint8_t years) {
  d_->bytes[kYears] = years;
  MarkChanged();
}
uint8_t RosPlayer::GetHeight() const { return d_ ? d_->bytes[kHeight] : 0; }
void RosPlayer::SetHeight(uint8_t inches) {
  d_->bytes[kHeight] = inches;
  MarkChanged();
}
uint16_t RosPlayer::GetWeight() const { return d_ ? Get16(d_, kWeight) : 0; }
void RosPlayer::SetWeight(uint16_t pounds) {
  Set16(d_, kWeight, pounds);
  MarkChanged();
}
uint8_t RosPlayer::GetPhotoArchive() const { return d_ ? d_->bytes[kPhotoArchive] : 0; }
uint8_t RosPlayer::GetPhotoCell() const { return d_ ? d_->bytes[kPhotoCell] : 0; }
uint16_t RosPlayer::GetRosterStatus() const { return d_ ? d_->bytes[kRosterStatus] : 0xFFFF; }
// Does not mark the record changed, since the file has no place for this byte; SetFormulaScore
// follows the same rule.
void RosPlayer::SetRosterStatus(uint8_t status) { d_->bytes[kRosterStatus] = status; }
double RosPlayer::GetFormulaScore() const {
  double v = 0;
  if (d_) std::memcpy(&v, d_->bytes + kFormulaScore, sizeof v);
  return v;
}
void RosPlayer::SetFormulaScore(double score) { std::memcpy(d_->bytes + kFormulaScore, &score, sizeof score); }

// ---- derived values -----------------------------------------------------------

int32_t RosPlayer::GetWeightedRating(const uint8_t* ratings, const uint8_t* weights) const {
  int32_t sum = 0;
  if (!weights) {
    for (int i = 0; i < kRatingCount; ++i) sum += ratings[i];
    return sum;
  }
  // The position's row of the table, as WeightOf reads it, taken once.
  static_assert(kRatingCount % 2 == 0, "two ratings a byte");
  int position = GetPosition();
  // A player without a position is weighed as a quarterback, as in WeightOf.
  if (position < 0 || position > 14) position = 0;
  const uint8_t* row = weights + position * 4;
  for (int i = 0; i < kRatingCount; i += 2) sum += ratings[i] * (row[i / 2] & 0x0F) + ratings[i + 1] * (row[i / 2] >> 4);
  return sum;
}

int32_t RosPlayer::GetOverall(const uint8_t* weights) const {
  if (!d_) return 0;
  return GetWeightedRating(d_->bytes + kRatings, weights);
}

int32_t RosPlayer::SumOverall(const RosPlayer* a, const RosPlayer* b, const RosPlayer* c) {
  int32_t sum = 0;
  // Absent players count as nothing. The default weights are passed explicitly because GetOverall
  // without an argument is the unweighted sum.
  for (const RosPlayer* p : {a, b, c})
    if (p) sum += p->GetOverall(kDefaultPositionWeights);
  return sum;
}

int32_t RosPlayer::GetPlayableOverall(const uint8_t* weights) const {
  int32_t overall = GetOverall(weights);
  // The longer the injury, the smaller the share left: an overall of 1600 counts as 1400 up to
  // 151, 950 up to 301, 475 up to 451 and nothing beyond.
  int t = GetInjuryTime();
  if (t == 0) return overall;
  if (t <= 151) return overall * 56 / 64;
  if (t <= 301) return overall * 38 / 64;
  if (t <= 451) return overall * 19 / 64;
  return 0;
}

int32_t RosPlayer::GetWeeksOut() const {
  int t = GetInjuryTime();
  if (t == 0) return 0;
  // One and a half times the endurance heals per week in this estimate: endurance 60 gives 90, so
  // an injury time of 200 means 200 / 90 + 1 = 3 weeks. Zero endurance is handled apart to avoid
  // dividing by it.
  int per = 3 * GetRating(kEndurance) / 2;
  if (per == 0) return t + 1;
  return t / per + 1;
}

// An empty record, with group -1, counts as out too.
int32_t RosPlayer::IsOutLong() const { return GetPositionGroup() == -1 || GetWeeksOut() >= 6 ? 1 : 0; }

// ---- generation, seasons, training, injuries ----------------------------------

void RosPlayer::Generate(int32_t code, uint16_t id, const char* first, const char* last, int32_t emphasised) {
  // Order matters here: peaks first, then current ratings as a share of them, then the position
  // that a group code leaves open, then bonuses and body size for that position. Years, injury and
  // roster status are not set, so they keep what the record held.
  int32_t group;
  int row;
  GroupAndRow(code, &group, &row);
  Set16(d_, kId, id);
  Set32(d_, kGroup, group);
  std::memset(d_->bytes + kFirstName, 0, 13);
  std::memset(d_->bytes + kLastName, 0, 13);
  if (first) std::strncpy(reinterpret_cast<char*>(d_->bytes + kFirstName), first, 12);
  if (last) std::strncpy(reinterpret_cast<char*>(d_->bytes + kLastName), last, 12);

  uint8_t* peak = d_->bytes + kPeakRatings;
  uint8_t* current = d_->bytes + kRatings;
  GeneratePeakRatings(peak, kPeakClassRows[row]);
  // A small share of players is guaranteed a good total: the whole set is drawn again until the
  // eight peaks reach 500, about 62 each.
  if (P() <= 5) {
    auto sum = [&] {
      int s = 0;
      for (int i = 0; i < kRatingCount; ++i) s += peak[i];
      return s;
    };
    while (sum() < 500) GeneratePeakRatings(peak, kPeakClassRows[row]);
  }
  for (int i = 0; i < kRatingCount; ++i) {
    const RatingClass& c = kRatioClasses[kRatioRows[row][i]];
    // The percentage stays below the class's upper bound, at most 94, so a current rating starts
    // below its peak. A peak of 80 at 70 percent gives 56.
    int pct = P() % (c.hi - c.lo) + c.lo;
    current[i] = (uint8_t)(peak[i] * pct / 100);
  }

  int32_t position = code;
  // A group code is resolved by how one peak compares with its class: fast linemen become ends,
  // strong backs cornerbacks. A single position code passes through.
  switch (code) {
    case kGroupRB: position = peak[kStrength] > Threshold(1, kStrength, 60) ? kPosFB : kPosHB; break;
    case kGroupREC: position = peak[kStrength] > Threshold(2, kStrength, 85) ? kPosTE : kPosWR; break;
    case kGroupOL:
      if (peak[kHands] > Threshold(3, kHands, 80)) {
        position = kPosC;
      } else {
        position = kPosG;
        if (RandomNext() & 1) position = kPosT;
      }
      break;
    case kGroupDL: position = peak[kSpeed] > Threshold(4, kSpeed, 50) ? kPosDE : kPosDT; break;
    case kGroupDB: position = peak[kStrength] > Threshold(6, kStrength, 65) ? kPosCB : kPosS; break;
    default: break;
  }
  if (position < 0 || position > 14) position = kPosQB;
  Set32(d_, kPosition, position);

  // Compares the requested code, not the position drawn, so a group request matches only the same
  // group code. The bonus comes after the current ratings are set and therefore widens the room to
  // grow, not today's strength.
  if (code == emphasised) ApplyBonus(peak, position);
  if (N() % 256 == 0)
    for (int i = 0; i < 3; ++i) ApplyBonus(peak, position);

  d_->bytes[kPhotoArchive] = 255;
  d_->bytes[kPhotoCell] = 255;

  int height, weight;
  switch (position) {
    case kPosQB: case kPosWR: case kPosCB: case kPosS:
      height = 70 + N() % 6;
      weight = 195 + N() % 20;
      break;
    case kPosFB:
      height = 70 + N() % 6;
      weight = 190 + N() % 20;
      break;
    case kPosTE:
      height = 70 + N() % 6;
      weight = 225 + N() % 30;
      break;
    case kPosC: case kPosG: case kPosT: case kPosDE: case kPosDT:
      height = 72 + N() % 4;
      weight = 290 + N() % 35;
      break;
    case kPosLB:
      height = 70 + N() % 6;
      weight = 220 + N() % 40;
      break;
    default:  // HB, K, P
      height = 70 + N() % 6;
      weight = 175 + N() % 20;
      break;
  }
  d_->bytes[kHeight] = (uint8_t)height;
  Set16(d_, kWeight, (uint16_t)weight);
  MarkChanged();
}

void RosPlayer::ScaleRatings(int peakPercent, int currentPercent) {
  for (int i = 0; i < kRatingCount; ++i) {
    // Both are capped before they go back into a byte, then the peak is lifted to the current if
    // needed: 80 and 70 scaled by 80 and 100 percent give 64 and 70, stored as 70 and 70.
    int peak = Cap99(d_->bytes[kPeakRatings + i] * peakPercent / 100);
    int current = Cap99(d_->bytes[kRatings + i] * currentPercent / 100);
    if (peak < current) peak = current;
    d_->bytes[kPeakRatings + i] = (uint8_t)peak;
    d_->bytes[kRatings + i] = (uint8_t)current;
  }
  MarkChanged();
}

void RosPlayer::AddSeason() {
  int years = d_->bytes[kYears] + 1;
  d_->bytes[kYears] = (uint8_t)years;
  years = d_->bytes[kYears];
  // Ageing starts with the eighth season. The group sets how fast, and a record without a group
  // uses its years as the factor.
  if (years > 7) {
    int f;
    switch (GetPositionGroup()) {
      case kPosQB: f = 8; break;
      case kPosLB: f = 11; break;
      case kPosK: f = 7; break;
      case kPosP: f = 10; break;
      case kGroupRB: f = 11; break;
      case kGroupREC: f = 12; break;
      case kGroupOL: f = 8; break;
      case kGroupDL: f = 8; break;
      case kGroupDB: f = 12; break;
      default: f = years; break;
    }
    int base = (years - 6) * f * 6 / 8;
    // Discipline and intelligence are left out, so they don't decline with age.
    for (int i : {kAcceleration, kAgility, kEndurance, kHands, kSpeed, kStrength}) {
      int d = base * (N() % 5 + 1);
      // Rounds to the nearest point. A receiver in year 12 has base 6 * 12 * 6 / 8 = 54, so d runs
      // from 54 to 270 and the loss from 1 to 3.
      int loss = (d + 50) / 100;
      int peak = d_->bytes[kPeakRatings + i];
      int current = d_->bytes[kRatings + i];
      int ratio = current * 100 / (peak ? peak : 1);
      int newPeak = peak - loss;
      if (newPeak < 0) newPeak = 0;
      // The current keeps its percentage of the peak: 60 of 80 is 75 percent, and a peak of 77
      // then gives 57. Rounding down can cost a point even without a loss: 61 of 90 becomes 60.
      int newCurrent = ratio * (newPeak ? newPeak : 1) / 100;
      if (newCurrent > newPeak) newCurrent = newPeak;  // the current never passes the peak
      d_->bytes[kPeakRatings + i] = (uint8_t)newPeak;
      d_->bytes[kRatings + i] = (uint8_t)newCurrent;
    }
  }
  MarkChanged();
}

int32_t RosPlayer::WillRetire() const {
  if (GetInjuryTime() == kCareerEnding) return 1;
  int years = GetYears();
  if (years == 0) return 0;
  // Adds up chances out of 200 over the seasons played: 22 after five years, 86 after eight, 198
  // after fifteen, and certainty from sixteen. Each call draws anew, so asking twice may give two
  // answers.
  int sum = 0;
  for (int y = 1; y <= years; ++y) {
    if (y <= 3) sum += 2;
    else if (y <= 5) sum += 8;
    else if (y <= 7) sum += 20;
    else if (y <= 10) sum += 24;
    else if (y <= 12) sum += 14;
    else sum += 12;  // 13 years and on
  }
  return N() % 200 < sum ? 1 : 0;
}

void RosPlayer::Train(const uint8_t emphasis[kRatingCount]) {
  for (int i = 0; i < kRatingCount; ++i) {
    int peak = d_->bytes[kPeakRatings + i];
    int current = d_->bytes[kRatings + i];
    // In thousandths of the peak, for finer steps than percent. Training changes only the current
    // rating; the peak is its ceiling.
    int ratio = current * 1000 / (peak ? peak : 1);
    int d = emphasis[i];
    int change;
    if (d != 0) {
      int step = ratio < 660 ? 20 : ratio < 710 ? 15 : ratio < 760 ? 13 : ratio < 810 ? 10
               : ratio < 860 ? 8 : ratio < 910 ? 5 : ratio < 960 ? 3 : 2;
      // Divides first, so emphasis counts in whole fives and 1 to 4 merely holds the level. With
      // peak 80, current 60 and emphasis 20 the ratio 750 gains 4 * 13 = 52, and 802 gives 64.
      change = d / 5 * step;
    } else {
      // An untrained rating loses 15 percent of its peak: the same player drops from 60 to 48.
      change = -150;
    }
    int v = (ratio + change) * peak / 1000;
    if (v < 0) v = 0;
    if (v > peak) v = peak;
    d_->bytes[kRatings + i] = (uint8_t)v;
  }
  MarkChanged();
}

void RosPlayer::Injure(int8_t kind, uint16_t days) {
  uint32_t time = GetInjuryTime();
  // A further injury only lengthens the present one and keeps its kind and text. A career-ending
  // one goes on below and replaces both.
  if (time != 0 && days != kCareerEnding) {
    time += days;
    Set16(d_, kInjury, (uint16_t)(time > kCareerEnding ? kCareerEnding : time));
    MarkChanged();
    return;
  }
  d_->bytes[kInjuryKind] = (uint8_t)kind;
  // The draw picks a family of texts and the days pick the severity within it: a draw of 20 with
  // 300 days gives text 5.
  int r = P();
  int t = days;
  int desc;
  if (r <= 17) desc = t <= 75 ? 0 : t <= 300 ? 1 : t <= 525 ? 2 : 3;
  else if (r <= 24) desc = t <= 115 ? 4 : t <= 450 ? 5 : t <= 600 ? 6 : 7;
  else if (r <= 28) desc = t <= 225 ? 8 : t <= 450 ? 9 : 10;
  else if (r <= 32) desc = t <= 300 ? 11 : t <= 500 ? 12 : 13;
  else if (r <= 51) desc = t <= 60 ? 14 : t <= 415 ? 15 : 16;
  else if (r <= 56) desc = t <= 360 ? 17 : t <= 600 ? 18 : 19;
  else if (r <= 82) desc = t <= 105 ? 20 : t <= 500 ? 21 : 22;
  else if (r <= 88) desc = t <= 115 ? 23 : t <= 325 ? 24 : 25;
  else if (r <= 91) desc = t <= 120 ? 26 : t <= 450 ? 27 : t <= 600 ? 28 : 29;
  else desc = t <= 240 ? 30 : t <= 360 ? 31 : 32;
  d_->bytes[kInjuryText] = (uint8_t)desc;
  time += days;
  // The sum is formed in 32 bits and capped, so it can't wrap, and the equality tests against
  // kCareerEnding hold for every time at the limit.
  Set16(d_, kInjury, (uint16_t)(time > kCareerEnding ? kCareerEnding : time));
  MarkChanged();
}

void RosPlayer::ClearInjury(int force) {
  // A career-ending injury stays unless the caller forces it away.
  if (!force && GetInjuryTime() == kCareerEnding) return;
  Set16(d_, kInjury, 0);
  d_->bytes[kInjuryText] = 0;
  d_->bytes[kInjuryKind] = 0;
  MarkChanged();
}

void RosPlayer::Recover(int extra) {
  int t = GetInjuryTime();
  if (t == 0 || t == kCareerEnding) return;
  int e = GetRating(kEndurance);
  // Endurance sets the pace: at 60 a call heals 90, or 105 with extra, so a time of 100 ends at 0
  // with extra and at 10 without.
  int healed = e <= 30 ? 30 : e <= 50 ? 60 : e <= 70 ? 90 : e <= 90 ? 120 : 150;
  if (extra) healed += 15;
  t -= healed;
  // Only the time moves; kind and text remain, so a time of zero is what tells a healthy player.
  Set16(d_, kInjury, (uint16_t)(t < 0 ? 0 : t));
  MarkChanged();
}
