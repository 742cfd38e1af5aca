// The player record file (".pyr", and the free-agent and college files of
// the same layout): 60-byte enciphered records, the record of player id at
// (id - 99) x 60, the two key bytes of the cipher at the start of the file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files.h"

class Encryption {
 public:
  Encryption();
  // Two new key bytes from the C library's generator.
  void GetInit(uint8_t& key1, uint8_t& key2);
  void GetInit(uint8_t* key1, uint8_t* key2);
  void Init(uint8_t key1, uint8_t key2);
  void Encrypt(void* buffer, int n) const;
  void Decrypt(void* buffer, int n) const;
  const uint8_t* Table() const { return table_; }

 private:
  uint8_t table_[256];
  uint8_t inverse_[256];  // of table_, for reading
};

// Layout of the caller's 66-byte player structure (the first 66 bytes of
// the league's player record); the two i32 fields are in host order.
namespace playerdata {
constexpr int kSize = 66;
constexpr int kId = 0;            // u16
constexpr int kFirstName = 2;     // 13
constexpr int kLastName = 15;     // 13
constexpr int kPeakRatings = 28;  // 8
constexpr int kInjury = 36;       // u16
constexpr int kInjuryText = 38;   // i8
constexpr int kInjuryKind = 39;   // i8
constexpr int kGroup = 40;        // i32, a byte in the file
constexpr int kPosition = 44;     // i32, a byte in the file
constexpr int kRatings = 48;      // 8
constexpr int kYears = 56;
constexpr int kHeight = 57;
constexpr int kWeight = 58;  // u16
constexpr int kReserved = 60;
constexpr int kPhotoArchive = 61;
constexpr int kPhotoCell = 62;
constexpr int kTail = 63;  // 3
}  // namespace playerdata

class PlayerRdWr {
 public:
  static constexpr int kRecordSize = 60;
  static constexpr int kFirstId = 100;

  PlayerRdWr();
  ~PlayerRdWr();
  PlayerRdWr(const PlayerRdWr&) = delete;
  PlayerRdWr& operator=(const PlayerRdWr&) = delete;

  int16_t Open(const char* path);
  int16_t Create(const char* path);
  int16_t IsOpen() { return file_.isopen() ? 1 : 0; }
  int16_t Close();
  // The first id beyond the file.
  int16_t GetMaxId() const { return maxId_; }
  // 60 on success, 0 otherwise.
  int16_t Read(int id);
  int16_t Write();
  // Writes out what the stream holds: 0 on success (also when not open).
  int16_t Flush();
  void GetData(void* structure) const;
  void SetData(const void* structure);

  // The current record, deciphered.
  const uint8_t* Record() const { return record_; }
  uint8_t* Record() { return record_; }

  // While one is held, Read takes its records from one read of the whole
  // file instead of a read a record: for work that reads many players at
  // once, during which nothing but this object writes the file (what it
  // writes goes into that image too). They nest; the outermost counts.
  class Bulk {
   public:
    explicit Bulk(PlayerRdWr* file);
    ~Bulk();
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;

   private:
    PlayerRdWr* file_;
  };

 private:
  // The file's bytes as they stand, enciphered, read at the first Read in a
  // bulk; false when it could not be read (records are then read one by one).
  bool LoadImage();

  // Keeps what the bytes at [at, at + n) were, when they are being kept.
  bool KeepOld(int32_t at, int32_t n);
  // The last record written, enciphered, goes to its place: false when it
  // could not (it is then still held).
  bool WritePending();
  // Before the stream is closed or another file opened.
  void LetGoPending();
  static void WritePendingOf(void* file);

  uint8_t record_[kRecordSize];
  uint8_t pending_[kRecordSize];
  int32_t pendingAt_ = -1;  // where pending_ goes; -1 when nothing is held
  dev_t dev_ = 0;  // the open file's identity, for keeping its old records
  ino_t ino_ = 0;
  int bulk_ = 0;
  bool imageRead_ = false;
  std::vector<uint8_t> image_;
  DOSFILE file_;
  Encryption cipher_;
  int16_t maxId_;
};

// While work that may have to be undone writes a player file in place, the
// bytes of each 60-byte slot it changes are kept, as they stood when the
// keeping began, in a keep file beside it: every PlayerRdWr of this program
// that writes the file (known by its identity) appends a slot's old bytes
// once, before its own change of it can reach the file, and a file made
// anew there has all of its old bytes kept first. Putting them back and
// cutting the file to its old length gives the file as it was, at the cost
// of the slots changed rather than of a copy of the whole file.
//
// Keep file: "player records kept 1\n", the file's old length (u64), then
// for each slot its offset (u32), its length (u16) and its old bytes. A slot
// cut short at the end was never written over.
namespace playerkeep {
// Starts keeping for the player file at hostFile into keep, a new empty file
// open for writing, which it then owns. False (keep closed) when it cannot.
bool Start(int keep, const std::string& hostFile);
// Stops the keeping that began for hostFile; the keep file stays.
void Stop(const std::string& hostFile);
// Whether a file reads as a keep file.
bool IsKeepFile(const std::string& hostKeep);
// Gives the player file back what the keep file holds: false when the keep
// file does not read as one or the player file cannot be written.
bool PutBack(const std::string& hostKeep, const std::string& hostFile);
}  // namespace playerkeep
