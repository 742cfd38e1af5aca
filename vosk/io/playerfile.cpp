#include "playerfile.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bytes.h"
#include "ciphers.h"

// ---- keeping old records ---------------------------------------------------------

namespace {

constexpr char kKeepHead[] = "player records kept 1\n";
constexpr size_t kKeepHeadSize = sizeof kKeepHead - 1;
constexpr int kSlot = PlayerRdWr::kRecordSize;

struct Keeping {
  std::string file;  // host path
  dev_t dev = 0;
  ino_t ino = 0;
  int keep = -1;      // the keep file, appended to
  int read = -1;      // the player file, for its old bytes
  uint64_t size = 0;  // the player file's length when the keeping began
  std::vector<bool> kept;  // by slot
  // The file's bytes, read whole at the first slot kept: every later write
  // of the file in this program keeps its slots first, so the slots not kept
  // yet still hold these bytes, and a slot costs no read of its own.
  std::vector<uint8_t> old;
  bool oldRead = false;
};

// This program's keepings (one for each league whose work is under way).
std::vector<Keeping>& Keepings() {
  static std::vector<Keeping> keepings;
  return keepings;
}

Keeping* KeepingOf(dev_t dev, ino_t ino) {
  for (Keeping& k : Keepings())
    if (k.dev == dev && k.ino == ino) return &k;
  return nullptr;
}

// The old bytes of the slots in [at, at + n) not kept yet, in one write.
bool KeepSlots(Keeping& k, uint64_t at, uint64_t n) {
  if (!k.oldRead) {
    k.oldRead = true;
    // A file too long to hold, or that cannot be read whole, is read a slot
    // at a time.
    constexpr uint64_t kHeldWhole = 8u << 20;
    if (k.size <= kHeldWhole) {
      k.old.resize((size_t)k.size);
      if (hostio::readAt(k.read, k.old.data(), k.old.size(), 0) != k.old.size()) std::vector<uint8_t>().swap(k.old);
    }
  }
  std::vector<uint8_t> out;
  std::vector<size_t> slots;
  const uint64_t end = std::min(at + n, k.size);
  for (uint64_t slot = at / kSlot; slot * kSlot < end; ++slot) {
    if (slot < k.kept.size() && k.kept[slot]) continue;
    const uint64_t from = slot * kSlot;
    const uint16_t length = (uint16_t)std::min<uint64_t>(kSlot, k.size - from);
    const size_t head = out.size();
    out.resize(head + 6 + length);
    PutLe32(&out[head], (uint32_t)from);
    PutLe16(&out[head + 4], length);
    if (from + length <= k.old.size())
      std::memcpy(&out[head + 6], k.old.data() + from, length);
    else if (hostio::readAt(k.read, &out[head + 6], length, from) != length)
      return false;
    slots.push_back((size_t)slot);
  }
  if (slots.empty()) return true;
  if (!WriteAll(k.keep, out.data(), out.size())) return false;
  if (k.kept.size() <= slots.back()) k.kept.resize(slots.back() + 1, false);
  for (size_t slot : slots) k.kept[slot] = true;
  return true;
}

bool IdentityOf(int fd, dev_t* dev, ino_t* ino) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  *dev = st.st_dev;
  *ino = st.st_ino;
  return true;
}

}  // namespace

namespace playerkeep {

bool Start(int keep, const std::string& hostFile) {
  Keeping k;
  k.file = hostFile;
  k.keep = keep;
  k.read = ::open(hostFile.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  bool ok = k.read >= 0 && ::fstat(k.read, &st) == 0 && !KeepingOf(st.st_dev, st.st_ino);
  if (ok) {
    k.dev = st.st_dev;
    k.ino = st.st_ino;
    k.size = (uint64_t)st.st_size;
    uint8_t head[kKeepHeadSize + 8];
    std::memcpy(head, kKeepHead, kKeepHeadSize);
    PutLe32(head + kKeepHeadSize, (uint32_t)k.size);
    PutLe32(head + kKeepHeadSize + 4, (uint32_t)(k.size >> 32));
    ok = WriteAll(keep, head, sizeof head);
  }
  if (!ok) {
    if (k.read >= 0) ::close(k.read);
    ::close(keep);
    return false;
  }
  Keepings().push_back(std::move(k));
  return true;
}

void Stop(const std::string& hostFile) {
  std::vector<Keeping>& all = Keepings();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].file == hostFile) {
      ::close(all[i].keep);
      ::close(all[i].read);
      all.erase(all.begin() + (long)i);
      return;
    }
}

namespace {

// The keep file's bytes, when it reads as one.
bool ReadKeep(const std::string& hostKeep, std::string* bytes) {
  const int fd = ::open(hostKeep.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->clear();
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) bytes->append(buf, (size_t)n);
  ::close(fd);
  return n == 0 && bytes->size() >= kKeepHeadSize + 8 && bytes->compare(0, kKeepHeadSize, kKeepHead) == 0;
}

}  // namespace

bool IsKeepFile(const std::string& hostKeep) {
  const int fd = ::open(hostKeep.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[kKeepHeadSize];
  const bool is = ::pread(fd, head, sizeof head, 0) == (ssize_t)sizeof head && std::memcmp(head, kKeepHead, sizeof head) == 0;
  ::close(fd);
  return is;
}

bool PutBack(const std::string& hostKeep, const std::string& hostFile) {
  std::string bytes;
  if (!ReadKeep(hostKeep, &bytes)) return false;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint64_t size = GetLe32(b + kKeepHeadSize) | (uint64_t)GetLe32(b + kKeepHeadSize + 4) << 32;
  struct Slot {
    uint32_t at;
    uint16_t length;
    size_t from;
  };
  std::vector<Slot> slots;
  for (size_t at = kKeepHeadSize + 8; at + 6 <= bytes.size();) {
    const Slot s{GetLe32(b + at), GetLe16(b + at + 4), at + 6};
    if (s.from + s.length > bytes.size()) break;  // cut short: never written over
    if (s.length > kSlot || s.at + (uint64_t)s.length > size) return false;
    slots.push_back(s);
    at = s.from + s.length;
  }
  const int fd = ::open(hostFile.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  // A slot is kept once; from the last back all the same, so that the
  // oldest bytes are the ones that stay.
  for (auto s = slots.rbegin(); s != slots.rend() && ok; ++s)
    ok = ::pwrite(fd, b + s->from, s->length, (off_t)s->at) == (ssize_t)s->length;
  ok = ok && ::ftruncate(fd, (off_t)size) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

}  // namespace playerkeep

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

PlayerRdWr::~PlayerRdWr() {
  LetGoPending();
  file_.close();
}

int16_t PlayerRdWr::Open(const char* path) {
  LetGoPending();
  imageRead_ = false;
  image_.clear();
  if (!file_.open(path, "r+b")) {
    maxId_ = 0;
    return 0;
  }
  hostio::beforeClose(file_.stream(), &PlayerRdWr::WritePendingOf, this);
  if (!IdentityOf(fileno(file_.stream()), &dev_, &ino_)) dev_ = 0, ino_ = 0;
  int32_t limit = file_.size() / kRecordSize + (kFirstId - 1);
  // Ids are 16-bit: a longer file holds no more players.
  maxId_ = (int16_t)(limit > 32767 ? 32767 : limit);
  uint8_t keys[2];
  if (maxId_ < kFirstId) {
    file_.seek(0, 0);
    cipher_.GetInit(keys[0], keys[1]);
    if (!KeepOld(0, 2) || file_.write(keys, 2) != 2) {
      file_.close();
      maxId_ = 0;
      return 0;
    }
    file_.flush();
  } else if (::pread(fileno(file_.stream()), keys, 2, 0) != 2) {  // not through the stream (see Write)
    FatalFileError(__FILE__, __LINE__, 0);
  }
  cipher_.Init(keys[0], keys[1]);
  return 1;
}

int16_t PlayerRdWr::Create(const char* path) {
  LetGoPending();
  // A file being kept loses all its bytes here: they are kept first.
  if (!Keepings().empty()) {
    file_.close();
    if (file_.open(path, "rb")) {
      dev_t dev;
      ino_t ino;
      Keeping* k = IdentityOf(fileno(file_.stream()), &dev, &ino) ? KeepingOf(dev, ino) : nullptr;
      file_.close();
      if (k && !KeepSlots(*k, 0, k->size)) {
        maxId_ = 0;
        return 0;
      }
    }
  }
  if (!file_.create(path)) {
    maxId_ = 0;
    return 0;
  }
  file_.close();
  return Open(path);
}

int16_t PlayerRdWr::Close() {
  LetGoPending();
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
  if (!WritePending() || (__fwriting(fp) && std::fflush(fp) != 0)) return 0;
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
  // The record before this one goes out now, as a seek of the stream sent
  // it: this one waits for the next write, read, flush or close.
  if (!KeepOld(at, kRecordSize) || !WritePending()) return 0;
  uint8_t* buf = pending_;
  std::memcpy(buf, record_, kRecordSize);
  cipher_.Encrypt(buf, kRecordSize);
  pendingAt_ = at;
  if (id >= maxId_) maxId_ = (int16_t)(id + 1);
  if (imageRead_) {
    // A record past the end leaves zeros before it, as in the file.
    if (image_.size() < (size_t)at + kRecordSize) image_.resize((size_t)at + kRecordSize, 0);
    std::memcpy(image_.data() + at, buf, kRecordSize);
  }
  return kRecordSize;
}

bool PlayerRdWr::WritePending() {
  if (pendingAt_ < 0) return true;
  // Written at its place, as Read reads: a seek of the stream cost a system
  // call, a refill of its buffer and a write a record. Nothing reads through
  // the stream after Open, so its buffer holds no bytes this could outdate.
  FILE* fp = file_.stream();
  if (!fp || (__fwriting(fp) && std::fflush(fp) != 0)) return false;
  for (int done = 0; done < kRecordSize;) {
    const ssize_t n = ::pwrite(fileno(fp), pending_ + done, (size_t)(kRecordSize - done), (off_t)(pendingAt_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // held for the next try, as the stream held it
    done += (int)n;
  }
  pendingAt_ = -1;
  return true;
}

void PlayerRdWr::LetGoPending() {
  // As closing the stream did: a record that cannot be written is lost.
  WritePending();
  pendingAt_ = -1;
}

void PlayerRdWr::WritePendingOf(void* file) { static_cast<PlayerRdWr*>(file)->WritePending(); }

int16_t PlayerRdWr::Flush() {
  if (!file_.isopen()) return 0;
  const bool written = WritePending();
  const int16_t flushed = (int16_t)file_.flush();
  return written ? flushed : (int16_t)-1;
}

bool PlayerRdWr::KeepOld(int32_t at, int32_t n) {
  if (Keepings().empty()) return true;
  Keeping* k = KeepingOf(dev_, ino_);
  return !k || KeepSlots(*k, (uint64_t)at, (uint64_t)n);
}

bool PlayerRdWr::LoadImage() {
  if (imageRead_) return true;
  FILE* fp = file_.stream();
  if (!fp || !WritePending() || (__fwriting(fp) && std::fflush(fp) != 0)) return false;
  const int32_t size = file_.size();
  if (size < 0) return false;
  image_.resize((size_t)size);
  if (hostio::readAt(fileno(fp), image_.data(), image_.size(), 0) != image_.size()) {
    image_.clear();
    return false;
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
