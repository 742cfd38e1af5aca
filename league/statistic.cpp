/*
 * Moves statistics between three forms: little-endian words in a stream, Statistic objects, and
 * stored record bytes. NewStatistic picks the class for a type code, and that class's Accumulate
 * decides value by value whether an incoming number is added to the stored one, replaces it, or
 * counts only when larger. Accumulate changes just the record buffer passed in, so the caller has
 * to write that record back. The packing functions at the end reduce totals to 16-bit averages.
 */
#include "statistic.h"

#include <cstdlib>
#include <cstring>

StatisticPrototypes StatProto;

// A position outside the data is clamped to its start or end, not refused, and any whence but 0
// and 1 counts from the end. The sum is made in 64 bits so that a large offset cannot overflow
// before the clamp.
int32_t MemoryStream::seek(int32_t offset, int16_t whence) {
  int64_t base = whence == 0 ? 0 : whence == 1 ? pos_ : size_;
  int64_t p = base + offset;
  if (p < 0) p = 0;
  if (p > size_) p = size_;
  pos_ = (int32_t)p;
  return pos_;
}

uint16_t MemoryStream::read(void* buffer, uint16_t n) { return (uint16_t)hugeread(buffer, n); }

int32_t MemoryStream::hugeread(void* buffer, int32_t n) {
  if (n <= 0) return 0;
  int32_t left = size_ - pos_;
  if (n > left) n = left;
  if (n > 0) std::memcpy(buffer, data_ + pos_, (size_t)n);
  pos_ += n;
  return n;
}

namespace {

// Added as unsigned so that overflow wraps, 32767 + 1 giving -32768, where a signed result would
// not be defined.
int16_t Sum(int16_t a, int16_t b) { return (int16_t)(uint16_t)((uint16_t)a + (uint16_t)b); }

void SumInto(uint8_t* record, int i, int16_t v) { SetStatRecordValue(record, i, Sum(StatRecordValue(record, i), v)); }

void MaxInto(uint8_t* record, int i, int16_t v) {
  if (v > StatRecordValue(record, i)) SetStatRecordValue(record, i, v);
}

}  // namespace

// Only the low 16 bits of key2 become the id. On a short stream the result is 0, and the words
// already read stay in the object.
int Statistic::Read(AFILE& stream, int16_t key1, int32_t key2) {
  type = key1;
  id = (int16_t)(uint16_t)(key2 & 0xFFFF);
  Clear();
  for (int i = 0; i < WordCount(); ++i) {
    uint8_t b[2];
    if (stream.read(b, 2) != 2) return 0;
    value[i] = (int16_t)(uint16_t)(b[0] | (b[1] << 8));
  }
  return 1;
}

void Statistic::SetKeysAndToRecord(uint8_t* record, int16_t newType, int16_t newId) {
  type = newType;
  id = newId;
  ToRecord(record);
}

// Writes ValueCount() values only; what the buffer held beyond them stays, so the caller prepares
// the rest.
void Statistic::ToRecord(uint8_t* record) {
  SetStatRecordWord(record, 0, type);
  SetStatRecordWord(record, 1, id);
  for (int i = 0; i < ValueCount(); ++i) SetStatRecordValue(record, i, value[i]);
}

void Statistic::FromRecord(const uint8_t* record) {
  type = StatRecordWord(record, 0);
  id = StatRecordWord(record, 1);
  for (int i = 0; i < ValueCount(); ++i) value[i] = StatRecordValue(record, i);
}

void Statistic::Accumulate(uint8_t* record) { SumInto(record, 0, value[0]); }

// The third value is a maximum, the others are totals: 2, 5, 9, 1 merged with 3, 12, 7, 0 gives 5,
// 17, 9, 1.
void StatisticSum::Accumulate(uint8_t* record) {
  SumInto(record, 0, value[0]);
  SumInto(record, 1, value[1]);
  MaxInto(record, 2, value[2]);
  SumInto(record, 3, value[3]);
}

void StatisticPass::Accumulate(uint8_t* record) {
  StatisticSum::Accumulate(record);
  for (int i = 4; i < 8; ++i) SumInto(record, i, value[i]);
}

void StatisticPuntRet::Accumulate(uint8_t* record) {
  StatisticSum::Accumulate(record);
  SumInto(record, 4, value[4]);
}

void StatisticPAT::Accumulate(uint8_t* record) {
  SumInto(record, 0, value[0]);
  SumInto(record, 1, value[1]);
}

void StatisticFG::Accumulate(uint8_t* record) {
  if ((uint16_t)value[0] > (uint16_t)StatRecordValue(record, 0)) SetStatRecordValue(record, 0, value[0]);
  // Each counter byte wraps on its own.
  for (int i = 1; i <= 5; ++i) {
    // Each word holds two counters, so no carry may pass between them: 0x01FF plus 0x0001 gives
    // 0x0100, not 0x0200.
    uint16_t stored = (uint16_t)StatRecordValue(record, i), in = (uint16_t)value[i];
    uint8_t lo = (uint8_t)((stored & 0xFF) + (in & 0xFF));
    uint8_t hi = (uint8_t)((stored >> 8) + (in >> 8));
    SetStatRecordValue(record, i, (int16_t)(uint16_t)(lo | (hi << 8)));
  }
}

void StatisticHOF::Accumulate(uint8_t* record) {
  SumInto(record, 0, value[0]);
  SetStatRecordValue(record, 1, value[1]);
  SumInto(record, 2, value[2]);
}

void StatisticPOG::Accumulate(uint8_t* record) {
  SumInto(record, 0, value[0]);
  SetStatRecordValue(record, 1, value[1]);
}

void StatisticHALLOFAME::Accumulate(uint8_t* record) {
  SumInto(record, 0, value[0]);
  for (int i = 1; i <= 3; ++i) SetStatRecordValue(record, i, value[i]);
}

// The incoming value 0 is ignored and the total is built from its three parts, so parts 3, 5 and 1
// add 9 to it.
void StatisticTeamFirstDowns::Accumulate(uint8_t* record) {
  SumInto(record, 0, Sum(Sum(value[1], value[2]), value[3]));
  for (int i = 1; i <= 3; ++i) SumInto(record, i, value[i]);
}

void StatisticTeamAttDowns::Accumulate(uint8_t* record) {
  for (int i = 0; i <= 4; ++i) SumInto(record, i, value[i]);
}

void StatisticTeamMisc::Accumulate(uint8_t* record) {
  SetStatRecordValue(record, 0, value[0]);
  for (int i = 1; i <= 3; ++i) SumInto(record, i, value[i]);
  SetStatRecordValue(record, 4, value[4]);
  SumInto(record, 5, value[5]);
}

// The caller owns the result, which is null for a type without a class. Player types repeat every
// 32 and team types every 34, so 100 and 134 both reduce to kind 4.
Statistic* NewStatistic(int16_t type) {
  if (type < 0 || type > 215) return nullptr;
  if (type == kStatHallOfFameType) return new StatisticHALLOFAME;
  bool player = type < 96;
  int kind;
  if (player)
    kind = type % 32;
  else if (type < 130)
    kind = type - 96;
  else if (type < 164)
    kind = type - 130;
  else if (type < 198)
    kind = type - 164;
  else
    kind = type - 198;
  switch (kind) {
    case kStatPAT:
    case kStatTwoPoint: return new StatisticPAT;
    case kStatFG: return new StatisticFG;
    case kStatRush: return new StatisticRush;
    case kStatPass: return new StatisticPass;
    case kStatPassRec: return new StatisticPassRec;
    case kStatInt: return new StatisticInt;
    case kStatPunt: return new StatisticPunt;
    case kStatPuntRet: return new StatisticPuntRet;
    case kStatKickRet: return new StatisticKickRet;
    case kStatFumble: return new StatisticFumble;
    case kStatFumbleRec: return new StatisticFumbleRec;
    case kStatSack: return new StatisticSack;
    case kStatSafety: return new StatisticSafety;
    case kStatTackle: return new StatisticTackle;
    case kStatHOF: return player ? new StatisticHOF : nullptr;
    case kStatPOG: return player ? new StatisticPOG : nullptr;
    // Tests the full type, because 48 and 80 reduce to the same kind as 16 but get no object.
    case kStatPenalty: return type == 16 ? new StatisticPenalty : nullptr;
    default: return nullptr;
  }
}

// Tenths sit in the low four bits, the whole part above them and the sign of a in the top bit.
// Digits are cut, not rounded: 17 over 5 gives 3 * 16 + 4 = 52, read as 3.4. A zero divisor counts
// as 1.
uint16_t PackAverage32(int32_t a, int32_t b) {
  int64_t x = a < 0 ? -(int64_t)a : a;
  int64_t d = b == 0 ? 1 : b;
  int64_t packed = (x / d) * 16 + ((x % d) * 10) / d;
  uint16_t r = (uint16_t)packed;
  if (a < 0) r |= 0x8000;
  return r;
}

uint16_t PackAverage(int16_t a, int16_t b) { return PackAverage32(a, b); }

uint16_t PackPercent(int16_t total, int16_t part) { return PackAverage32((int32_t)part * 100, total); }

// Four terms in thousandths, each held to 0-2375, are summed and divided by 60, so the highest
// result is 9500 / 60, packed as 158.3. The early return for zero keeps the divisions below
// defined.
uint16_t PasserRating(const uint8_t* record) {
  int32_t A = StatRecordValue(record, 0);
  if (A == 0) return 0;
  int32_t C = StatRecordValue(record, 4), Y = StatRecordValue(record, 1), T = StatRecordValue(record, 3),
          I = StatRecordValue(record, 5);
  auto clamp = [](int64_t v) -> int32_t { return v < 0 ? 0 : v > 2375 ? 2375 : (int32_t)v; };
  int64_t a = A;
  int64_t p1 = 10LL * C - 3 * a > 0 ? (10LL * C - 3 * a) * 1000 / (2 * a) : 0;
  int64_t p2 = (int64_t)T * 20000 / a;
  int64_t p3 = (2375 * a - 25000LL * I) / a;
  int64_t p4 = Y < 0 ? 0 : (1000LL * Y - 3000 * a) / (4 * a);
  int32_t sum = clamp(p1) + clamp(p2) + clamp(p3) + clamp(p4);
  return PackAverage32(sum, 60);
}
