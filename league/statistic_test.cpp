/*
 * These tests fix the arithmetic of the statistic classes and of the packed-number functions. Most
 * accumulate tests lay a 20-byte record down with known values, fill a statistic by hand and check
 * what Accumulate leaves in the record. The others read words from a MemoryStream, ask the factory
 * for classes by type code, or compare packed results with hand-worked numbers. The tests share no
 * state, so they can run in any order, and the expected numbers double as the written rule for how
 * each class combines.
 */
#include "statistic.h"

#include <cstring>
#include <memory>
#include <typeinfo>

#include <gtest/gtest.h>

namespace {

// A stored record as the database would hold it. Type and id stay 0, as do the values not listed.
// At most eight values fit, since value 7 ends at byte 20.
struct Rec {
  uint8_t b[kStatRecordSize] = {};
  Rec(std::initializer_list<int> values) {
    int i = 0;
    for (int v : values) SetStatRecordValue(b, i++, (int16_t)v);
  }
  int v(int i) const { return StatRecordValue(b, i); }
};

// A default-constructed statistic has all values at 0, so a short list leaves the tail at 0.
template <class T>
T With(std::initializer_list<int> values) {
  T s;
  int i = 0;
  for (int v : values) s.value[i++] = (int16_t)v;
  return s;
}

// Values 0, 1 and 3 are sums (2+3, 5+12, 1+0), while value 2 is a maximum: the stored 9 survives
// the incoming 7.
TEST(Statistic, RushingKeepsTheLongerRun) {
  Rec r{2, 5, 9, 1};
  auto s = With<StatisticRush>({3, 12, 7, 0});
  s.Accumulate(r.b);
  EXPECT_EQ(r.v(0), 5);
  EXPECT_EQ(r.v(1), 17);
  EXPECT_EQ(r.v(2), 9);
  EXPECT_EQ(r.v(3), 1);
}

// Each row accumulates the same 1 to 8 into the same 10 to 80, so the expected list shows the rule
// for each value: 11 is a sum, 30 a kept maximum, 2 in the award row a replacement, and an
// untouched 60 a value that the class does not carry.
TEST(Statistic, AccumulateRulesPerClass) {
  struct Case {
    const char* name;
    std::unique_ptr<Statistic> s;
    std::vector<int> stored, in, expected;
  };
  // The lambda takes ownership of the new object, and the row's unique_ptr frees it when the table
  // goes.
  auto make = [](Statistic* s, std::vector<int> in) {
    for (size_t i = 0; i < in.size(); ++i) s->value[i] = (int16_t)in[i];
    return std::unique_ptr<Statistic>(s);
  };
  std::vector<int> base{10, 20, 30, 40, 50, 60, 70, 80};
  std::vector<int> add{1, 2, 3, 4, 5, 6, 7, 8};
  Case cases[] = {
      {"tackle", make(new StatisticTackle, add), base, add, {11, 20, 30, 40, 50, 60, 70, 80}},
      {"pass", make(new StatisticPass, add), base, add, {11, 22, 30, 44, 55, 66, 77, 88}},
      {"punt", make(new StatisticPunt, add), base, add, {11, 22, 30, 44, 55, 66, 77, 88}},
      {"punt return", make(new StatisticPuntRet, add), base, add, {11, 22, 30, 44, 55, 60, 70, 80}},
      {"extra point", make(new StatisticPAT, add), base, add, {11, 22, 30, 40, 50, 60, 70, 80}},
      {"award", make(new StatisticHOF, add), base, add, {11, 2, 33, 40, 50, 60, 70, 80}},
      {"player of game", make(new StatisticPOG, add), base, add, {11, 2, 30, 40, 50, 60, 70, 80}},
      {"hall of fame", make(new StatisticHALLOFAME, add), base, add, {11, 2, 3, 4, 50, 60, 70, 80}},
      {"first downs", make(new StatisticTeamFirstDowns, add), base, add, {19, 22, 33, 44, 50, 60, 70, 80}},
      {"down attempts", make(new StatisticTeamAttDowns, add), base, add, {11, 22, 33, 44, 55, 60, 70, 80}},
      {"misc", make(new StatisticTeamMisc, add), base, add, {1, 22, 33, 44, 5, 66, 70, 80}},
      {"sum wraps", make(new StatisticSack, {1}), {32767}, {1}, {-32768}},
      {"max is signed", make(new StatisticRush, {0, 0, -5, 0}), {0, 0, -9, 0}, {}, {0, 0, -5, 0}},
  };
  for (auto& c : cases) {
    uint8_t rec[kStatRecordSize] = {};
    for (size_t i = 0; i < c.stored.size(); ++i) SetStatRecordValue(rec, (int)i, (int16_t)c.stored[i]);
    c.s->Accumulate(rec);
    // Comparing all the expected values, not just the ones the class carries, catches an
    // Accumulate that writes past its own values.
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(StatRecordValue(rec, (int)i), c.expected[i]) << c.name << " value " << i;
  }
}

// Each band word holds two independent bytes. 250+10 is 260 and leaves 4 in the low byte, and
// 251+10 is 261 and leaves 5 in the high one. A plain 16-bit addition would carry the low byte's
// overflow and give 6.
TEST(Statistic, FieldGoalCountersWrapPerByte) {
  Rec r{40, 250 | (251 << 8), 3};
  auto s = With<StatisticFG>({45, 10 | (10 << 8), 1 | (1 << 8)});
  s.Accumulate(r.b);
  EXPECT_EQ(r.v(0), 45);
  EXPECT_EQ(r.v(1) & 0xFF, 4);
  EXPECT_EQ(((uint16_t)r.v(1)) >> 8, 5);  // high byte wraps too, not carried into
  EXPECT_EQ(r.v(2), 4 | (1 << 8));
  // Longest compares unsigned: 40000 beats 45.
  auto big = With<StatisticFG>({(int16_t)40000});
  big.Accumulate(r.b);
  EXPECT_EQ((uint16_t)r.v(0), 40000);
}

// The incoming total of 99 is ignored. The stored 6 grows by the parts 4+5+6 to 21, which equals
// 5+7+9.
TEST(Statistic, FirstDownTotalStaysTheSumOfItsParts) {
  Rec r{6, 1, 2, 3};
  auto s = With<StatisticTeamFirstDowns>({99, 4, 5, 6});
  s.Accumulate(r.b);
  EXPECT_EQ(r.v(0), r.v(1) + r.v(2) + r.v(3));
}

// A punt return carries five words, so Read stops at byte 10 and the 0xFFFF that follows must not
// reach value 5. The key 0x12345 is cut to its low 16 bits.
TEST(Statistic, ReadsItsWordsAndRecordRoundTrip) {
  const uint8_t words[] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0xFF, 0xFF, 7, 0, 8, 0, 9, 0};
  MemoryStream stream(words, sizeof words);
  StatisticPuntRet s;
  ASSERT_EQ(s.Read(stream, 39, 0x12345), 1);
  EXPECT_EQ(s.type, 39);
  EXPECT_EQ(s.id, 0x2345);
  EXPECT_EQ(stream.tell(), 10);
  EXPECT_EQ(s.value[4], 5);
  EXPECT_EQ(s.value[5], 0);
  uint8_t rec[kStatRecordSize];
  // The fill pattern makes any byte that ToRecord leaves alone recognisable afterwards.
  std::memset(rec, 0xAB, sizeof rec);
  s.ToRecord(rec);
  EXPECT_EQ(StatRecordWord(rec, 0), 39);
  EXPECT_EQ(StatRecordWord(rec, 1), 0x2345);
  EXPECT_EQ(StatRecordValue(rec, 4), 5);
  EXPECT_EQ(rec[2 * 7], 0xAB);  // value 5 not carried: left as it was
  StatisticPuntRet back;
  back.FromRecord(rec);
  EXPECT_EQ(back.value[3], 4);
  // A stream that ends inside the words is reported.
  MemoryStream shortStream(words, 7);
  StatisticPass p;
  // Seven bytes hold three whole words and a half, while a pass needs eight words.
  EXPECT_EQ(p.Read(shortStream, 3, 1), 0);
}

// Different codes can lead to one class, and some codes between valid ones have none. The null
// rows matter as much as the others, because callers must be ready for a code without a class.
TEST(Statistic, FactoryByTypeCode) {
  struct Case {
    int type;
    const std::type_info* cls;
  };
  const Case cases[] = {
      {0, &typeid(StatisticPAT)},       {17, &typeid(StatisticPAT)},       {49, &typeid(StatisticPAT)},
      {215, &typeid(StatisticPAT)},     {181, &typeid(StatisticPAT)},      {1, &typeid(StatisticFG)},
      {199, &typeid(StatisticFG)},      {2, &typeid(StatisticRush)},       {35, &typeid(StatisticPass)},
      {132, &typeid(StatisticRush)},    {201, &typeid(StatisticPass)},     {6, &typeid(StatisticPunt)},
      {7, &typeid(StatisticPuntRet)},   {109, &typeid(StatisticTackle)},   {14, &typeid(StatisticHOF)},
      {46, &typeid(StatisticHOF)},      {78, &typeid(StatisticHOF)},       {15, &typeid(StatisticPOG)},
      {79, &typeid(StatisticPOG)},      {16, &typeid(StatisticPenalty)},   {80, &typeid(StatisticHALLOFAME)},
      {48, nullptr}, {110, nullptr}, {111, nullptr}, {112, nullptr}, {146, nullptr}, {214, nullptr},
      {18, nullptr}, {82, nullptr},  {114, nullptr}, {216, nullptr}, {-1, nullptr},  {31, nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Statistic> s(NewStatistic((int16_t)c.type));
    if (!c.cls) {
      EXPECT_EQ(s, nullptr) << c.type;
    } else {
      ASSERT_NE(s, nullptr) << c.type;
      // typeid on the dereferenced pointer gives the dynamic class, so a base or sibling class
      // with the same behaviour would still fail.
      EXPECT_EQ(typeid(*s), *c.cls) << c.type;
    }
  }
}

// 7/2 is 3.5, packed as 3*16+5 = 53, and a negative quotient adds the sign bit. A zero divisor
// gives the dividend itself, so 5/0 packs as 5.0, or 80. Further decimals are cut off: 1/3 gives 3
// tenths.
TEST(Statistic, PackAverage) {
  struct Case {
    int a, b, expected;
  };
  const Case cases[] = {
      {7, 2, 53}, {-7, 2, 0x8000 | 53}, {5, 0, 80}, {0, 3, 0}, {1, 3, 3}, {10, 4, 2 * 16 + 5},
  };
  for (const Case& c : cases) EXPECT_EQ(PackAverage((int16_t)c.a, (int16_t)c.b), c.expected) << c.a << "/" << c.b;
  // 70000 does not fit in 16 bits, which is why this case needs the 32-bit form.
  EXPECT_EQ(PackAverage32(70000, 1000), 70 * 16);
  EXPECT_EQ(PackPercent(4, 1), 25 * 16);
  EXPECT_EQ(PackPercent(3, 2), 66 * 16 + 6);
}

// The four parts are added in thousandths and divided by 60. In the second row 3875/60 is 64.58,
// cut to 64.5. Each part is held between 0 and 2375, as the last two rows check from both ends.
TEST(Statistic, PasserRating) {
  struct Case {
    int attempts, completions, yards, touchdowns, interceptions, expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},
      {20, 10, 100, 0, 0, 64 * 16 + 5},  // parts 1000 + 0 + 2375 + 500
      {10, 0, 20, 0, 0, PackAverage32(2375, 60)},  // only the interception part
      {10, 10, 400, 5, 0, PackAverage32(4 * 2375, 60)},  // every part at its cap: 158.3
      {10, 0, -20, 0, 5, 0},  // every part raised to 0
  };
  for (const Case& c : cases) {
    uint8_t rec[kStatRecordSize] = {};
    SetStatRecordValue(rec, 0, (int16_t)c.attempts);
    // The table's column order is not the record's: completions are value 4, yards value 1,
    // touchdowns value 3 and interceptions value 5.
    SetStatRecordValue(rec, 4, (int16_t)c.completions);
    SetStatRecordValue(rec, 1, (int16_t)c.yards);
    SetStatRecordValue(rec, 3, (int16_t)c.touchdowns);
    SetStatRecordValue(rec, 5, (int16_t)c.interceptions);
    EXPECT_EQ(PasserRating(rec), c.expected) << c.attempts << " " << c.completions << " " << c.yards;
  }
  EXPECT_EQ(PackAverage32(4 * 2375, 60), 158 * 16 + 3);
}

}  // namespace
