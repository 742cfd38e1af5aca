// One statistic of one player or team over one span: the in-memory twin of
// the 20-byte record of the statistics database. The classes differ in how
// many values they carry and how they combine into a stored record.
#pragma once

#include <cstdint>

#include "io/files.h"
#include "vosk/io/bytes.h"

constexpr int kStatRecordSize = 20;
constexpr int kStatValues = 8;

// The record's fields, little-endian 16-bit words.
inline int16_t StatRecordWord(const uint8_t* record, int n) { return GetLeI16(record + 2 * n); }
inline void SetStatRecordWord(uint8_t* record, int n, int16_t value) { PutLe16(record + 2 * n, (uint16_t)value); }
// Value i of a record (word i + 2).
inline int16_t StatRecordValue(const uint8_t* record, int i) { return StatRecordWord(record, i + 2); }
inline void SetStatRecordValue(uint8_t* record, int i, int16_t value) { SetStatRecordWord(record, i + 2, value); }

// Kinds of statistics (the low part of a type code).
enum StatKind : int16_t {
  kStatPAT = 0, kStatFG, kStatRush, kStatPass, kStatPassRec, kStatInt, kStatPunt, kStatPuntRet, kStatKickRet,
  kStatFumble, kStatFumbleRec, kStatSack, kStatSafety, kStatTackle, kStatHOF, kStatPOG, kStatPenalty, kStatTwoPoint,
  kStatTeamFirstDowns = 14, kStatTeamAttDowns = 15, kStatTeamMisc = 16,
};
constexpr int16_t kStatHallOfFameType = 80;

// A fixed run of bytes read as a stream: the statistics of one game block.
class MemoryStream : public AFILE {
 public:
  MemoryStream(const uint8_t* data, int32_t size) : data_(data), size_(size), pos_(0) {}
  unsigned char isopen() override { return 1; }
  void close() override {}
  int32_t size() override { return size_; }
  int32_t seek(int32_t offset, int16_t whence) override;
  uint16_t read(void* buffer, uint16_t n) override;
  uint16_t write(const void*, uint16_t) override { return 0; }
  int32_t hugeread(void* buffer, int32_t n) override;
  int32_t hugewrite(const void*, int32_t) override { return 0; }

 private:
  const uint8_t* data_;
  int32_t size_;
  int32_t pos_;
};

class Statistic {
 public:
  Statistic() : type(0), id(0), value{} {}
  Statistic(const Statistic&) = default;
  Statistic& operator=(const Statistic&) = default;
  virtual ~Statistic() = default;

  // type = key1, id = the low 16 bits of key2, then the class's words,
  // 16-bit little-endian. 0 when the stream ended before them (the values
  // read so far are kept, the rest are 0).
  virtual int Read(AFILE& stream, int16_t key1, int32_t key2);
  virtual void SetKeysAndToRecord(uint8_t* record, int16_t newType, int16_t newId);
  // Writes type, id and the class's values; other record values stay.
  virtual void ToRecord(uint8_t* record);
  virtual void FromRecord(const uint8_t* record);
  // Combines the values into a stored record.
  virtual void Accumulate(uint8_t* record);

  int16_t GetField(int n) const { return n >= 0 && n < kStatValues ? value[n] : 0; }
  void SetField(int n, int16_t v) {
    if (n >= 0 && n < kStatValues) value[n] = v;
  }
  void Clear() {
    for (int16_t& v : value) v = 0;
  }

  // Words read from a stream and values copied to and from records.
  virtual int WordCount() const { return 1; }
  virtual int ValueCount() const { return 1; }

  int16_t type;
  int16_t id;
  int16_t value[kStatValues];
};

class StatisticSum : public Statistic {
 public:
  int WordCount() const override { return 4; }
  int ValueCount() const override { return 4; }
  void Accumulate(uint8_t* record) override;
};

class StatisticRush : public StatisticSum {};
class StatisticPassRec : public StatisticSum {};
class StatisticInt : public StatisticSum {};
class StatisticKickRet : public StatisticSum {};
class StatisticFumbleRec : public StatisticSum {};

class StatisticPass : public StatisticSum {
 public:
  int WordCount() const override { return 8; }
  int ValueCount() const override { return 8; }
  void Accumulate(uint8_t* record) override;
};
class StatisticPunt : public StatisticPass {};

class StatisticPuntRet : public StatisticSum {
 public:
  int WordCount() const override { return 5; }
  int ValueCount() const override { return 5; }
  void Accumulate(uint8_t* record) override;
};

class StatisticFumble : public Statistic {};
class StatisticSack : public Statistic {};
class StatisticSafety : public Statistic {};
class StatisticTackle : public Statistic {};
class StatisticPenalty : public Statistic {};

class StatisticPAT : public Statistic {
 public:
  int WordCount() const override { return 2; }
  int ValueCount() const override { return 2; }
  void Accumulate(uint8_t* record) override;
};

// Value 0 the longest; values 1-5 two 8-bit counters each (low made, high
// attempted) for the five distance bands.
class StatisticFG : public Statistic {
 public:
  int WordCount() const override { return 6; }
  int ValueCount() const override { return 6; }
  void Accumulate(uint8_t* record) override;
};

// Award record: 0 points scored, 1 conference, 2 award points.
class StatisticHOF : public Statistic {
 public:
  int WordCount() const override { return 3; }
  int ValueCount() const override { return 3; }
  void Accumulate(uint8_t* record) override;
};

// Player of the game: 0 award points, 1 player, 2 team, 3 opponent.
class StatisticPOG : public Statistic {
 public:
  int WordCount() const override { return 4; }
  int ValueCount() const override { return 4; }
  void Accumulate(uint8_t* record) override;
};

// Hall of fame: 0 kept, 1 points, 2 retirement year, 3 induction year.
class StatisticHALLOFAME : public Statistic {
 public:
  int WordCount() const override { return 4; }
  int ValueCount() const override { return 4; }
  void Accumulate(uint8_t* record) override;
};

class StatisticTeamFirstDowns : public Statistic {
 public:
  int ValueCount() const override { return 4; }
  void Accumulate(uint8_t* record) override;
};

class StatisticTeamAttDowns : public Statistic {
 public:
  int ValueCount() const override { return 5; }
  void Accumulate(uint8_t* record) override;
};

class StatisticTeamMisc : public Statistic {
 public:
  int ValueCount() const override { return 6; }
  void Accumulate(uint8_t* record) override;
};

// A new statistic of the class of a type code, or null.
Statistic* NewStatistic(int16_t type);

// The prototypes the intake and the awards reuse for every record.
struct StatisticPrototypes {
  StatisticRush rush;
  StatisticPass pass;
  StatisticPassRec passRec;
  StatisticInt interception;
  StatisticPunt punt;
  StatisticPuntRet puntRet;
  StatisticKickRet kickRet;
  StatisticFumble fumble;
  StatisticFumbleRec fumbleRec;
  StatisticSack sack;
  StatisticSafety safety;
  StatisticTackle tackle;
  StatisticPenalty penalty;
  StatisticFG fieldGoal;
  StatisticHOF award;
  StatisticPOG playerOfGame;
  StatisticTeamFirstDowns firstDowns;
  StatisticTeamAttDowns attDowns;
  StatisticTeamMisc misc;
  StatisticPAT extraPoint;
  StatisticPAT twoPoint;
};
extern StatisticPrototypes StatProto;

// Packed one-decimal numbers: bits 4 and up the whole part, bits 0-3 the
// tenths, bit 15 the sign.
uint16_t PackAverage(int16_t a, int16_t b);
uint16_t PackAverage32(int32_t a, int32_t b);
uint16_t PackPercent(int16_t total, int16_t part);
// The passer rating of a 20-byte passing record, packed.
uint16_t PasserRating(const uint8_t* record);
