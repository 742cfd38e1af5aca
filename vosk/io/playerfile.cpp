#include "playerfile.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ciphers.h"

// ---- Encryption -----------------------------------------------------------------

Encryption::Encryption() { Init(kPlayerDefaultKey1, kPlayerDefaultKey2); }

void Encryption::GetInit(uint8_t& key1, uint8_t& key2) {
  key1 = (uint8_t)(kPlayerKey1Low + std::rand() % kPlayerKey1Span);
  key2 = (uint8_t)(kPlayerKey2Low + std::rand() % kPlayerKey2Span);
}

void Encryption::GetInit(uint8_t* key1, uint8_t* key2) {
  uint8_t a, b;
  GetInit(a, b);
  if (key1) *key1 = a;
  if (key2) *key2 = b;
}

void Encryption::Init(uint8_t key1, uint8_t key2) {
  BuildPlayerCipherTable(key1, key2, table_);
  InvertCipherTable(table_, inverse_);
}

void Encryption::Encrypt(void* buffer, int n) const {
  if (buffer && n > 0) ApplyCipherTable(table_, static_cast<uint8_t*>(buffer), (size_t)n);
}

void Encryption::Decrypt(void* buffer, int n) const {
  if (buffer && n > 0) ApplyCipherTable(inverse_, static_cast<uint8_t*>(buffer), (size_t)n);
}

// ---- PlayerRdWr -----------------------------------------------------------------

PlayerRdWr::PlayerRdWr() : record_{}, maxId_(0) {}

PlayerRdWr::~PlayerRdWr() { file_.close(); }

int16_t PlayerRdWr::Open(const char* path) {
  imageRead_ = false;
  image_.clear();
  if (!file_.open(path, "r+b")) {
    maxId_ = 0;
    return 0;
  }
  int32_t limit = file_.size() / kRecordSize + (kFirstId - 1);
  // Ids are 16-bit: a longer file holds no more players.
  maxId_ = (int16_t)(limit > 32767 ? 32767 : limit);
  file_.seek(0, 0);
  uint8_t keys[2];
  if (maxId_ < kFirstId) {
    cipher_.GetInit(keys[0], keys[1]);
    if (file_.write(keys, 2) != 2) {
      file_.close();
      maxId_ = 0;
      return 0;
    }
    file_.flush();
  } else if (file_.read(keys, 2) != 2) {
    FatalFileError(__FILE__, __LINE__, 0);
  }
  cipher_.Init(keys[0], keys[1]);
  return 1;
}

int16_t PlayerRdWr::Create(const char* path) {
  if (!file_.create(path)) {
    maxId_ = 0;
    return 0;
  }
  file_.close();
  return Open(path);
}

int16_t PlayerRdWr::Close() {
  imageRead_ = false;
  image_.clear();
  file_.close();
  maxId_ = 0;
  return 1;
}

int16_t PlayerRdWr::Read(int id) {
  if (!file_.isopen() || id < kFirstId || id >= maxId_) return 0;
  int32_t at = (id - (kFirstId - 1)) * kRecordSize;
  // The record is read at its place without moving the stream: a seek on a
  // stream open for update costs a system call and a refill of its buffer
  // each time. What was written through the stream goes out first.
  uint8_t buf[kRecordSize];
  if (bulk_ > 0 && LoadImage()) {
    if ((size_t)at + kRecordSize > image_.size()) return 0;
    std::memcpy(buf, image_.data() + at, kRecordSize);
    cipher_.Decrypt(buf, kRecordSize);
    std::memcpy(record_, buf, kRecordSize);
    return kRecordSize;
  }
  FILE* fp = file_.stream();
  if (__fwriting(fp) && std::fflush(fp) != 0) return 0;
  if (::pread(fileno(fp), buf, kRecordSize, at) != kRecordSize) return 0;
  cipher_.Decrypt(buf, kRecordSize);
  std::memcpy(record_, buf, kRecordSize);
  return kRecordSize;
}

int16_t PlayerRdWr::Write() {
  if (!file_.isopen()) return 0;
  int id = record_[0] | (record_[1] << 8);
  // The id limit is 16-bit and signed, so the last id is 32766.
  if (id < kFirstId || id > 32766) return 0;
  int32_t at = (id - (kFirstId - 1)) * kRecordSize;
  if (file_.seek(at, 0) != at) return 0;
  uint8_t buf[kRecordSize];
  std::memcpy(buf, record_, kRecordSize);
  cipher_.Encrypt(buf, kRecordSize);
  if (file_.write(buf, kRecordSize) != kRecordSize) return 0;
  if (id >= maxId_) maxId_ = (int16_t)(id + 1);
  if (imageRead_) {
    // A record past the end leaves zeros before it, as in the file.
    if (image_.size() < (size_t)at + kRecordSize) image_.resize((size_t)at + kRecordSize, 0);
    std::memcpy(image_.data() + at, buf, kRecordSize);
  }
  return kRecordSize;
}

bool PlayerRdWr::LoadImage() {
  if (imageRead_) return true;
  FILE* fp = file_.stream();
  if (!fp || (__fwriting(fp) && std::fflush(fp) != 0)) return false;
  const int32_t size = file_.size();
  if (size < 0) return false;
  image_.resize((size_t)size);
  size_t got = 0;
  while (got < image_.size()) {
    const ssize_t n = ::pread(fileno(fp), image_.data() + got, image_.size() - got, (off_t)got);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      image_.clear();
      return false;
    }
    got += (size_t)n;
  }
  imageRead_ = true;
  return true;
}

PlayerRdWr::Bulk::Bulk(PlayerRdWr* file) : file_(file) {
  if (file_) ++file_->bulk_;
}

PlayerRdWr::Bulk::~Bulk() {
  if (!file_ || --file_->bulk_ > 0) return;
  file_->imageRead_ = false;
  file_->image_.clear();
  file_->image_.shrink_to_fit();
}

void PlayerRdWr::GetData(void* structure) const {
  if (!structure) return;
  using namespace playerdata;
  uint8_t* d = static_cast<uint8_t*>(structure);
  const uint8_t* r = record_;
  std::memcpy(d + kId, r + 0, 2);
  std::memcpy(d + kFirstName, r + 2, 13);
  std::memcpy(d + kLastName, r + 15, 13);
  std::memcpy(d + kPeakRatings, r + 28, 4);
  std::memcpy(d + kPeakRatings + 4, r + 32, 4);
  std::memcpy(d + kInjury, r + 36, 4);  // injury, its text and its kind
  int32_t group = (int8_t)r[40];
  int32_t position = (int8_t)r[41];
  std::memcpy(d + kGroup, &group, 4);
  std::memcpy(d + kPosition, &position, 4);
  std::memcpy(d + kRatings, r + 42, 4);
  std::memcpy(d + kRatings + 4, r + 46, 4);
  d[kYears] = r[50];
  d[kHeight] = r[51];
  std::memcpy(d + kWeight, r + 52, 2);
  d[kReserved] = r[54];
  d[kPhotoArchive] = r[55];
  d[kPhotoCell] = r[56];
  d[kTail] = r[57];
  std::memcpy(d + kTail + 1, r + 58, 2);
}

void PlayerRdWr::SetData(const void* structure) {
  if (!structure) return;
  using namespace playerdata;
  const uint8_t* d = static_cast<const uint8_t*>(structure);
  uint8_t* r = record_;
  std::memcpy(r + 0, d + kId, 2);
  std::memcpy(r + 2, d + kFirstName, 13);
  std::memcpy(r + 15, d + kLastName, 13);
  std::memcpy(r + 28, d + kPeakRatings, 8);
  std::memcpy(r + 36, d + kInjury, 4);
  int32_t group, position;
  std::memcpy(&group, d + kGroup, 4);
  std::memcpy(&position, d + kPosition, 4);
  r[40] = (uint8_t)group;
  r[41] = (uint8_t)position;
  std::memcpy(r + 42, d + kRatings, 8);
  r[50] = d[kYears];
  r[51] = d[kHeight];
  std::memcpy(r + 52, d + kWeight, 2);
  r[54] = d[kReserved];
  r[55] = d[kPhotoArchive];
  r[56] = d[kPhotoCell];
  r[57] = d[kTail];
  std::memcpy(r + 58, d + kTail + 1, 2);
}
