/*
 * Reads named members out of one archive file whose index is sorted by a key computed from the
 * name. DatArchive loads and checks the index on first use and finds a member by binary search;
 * VFILE then presents the found range as a read-only file. Shared VFILEs go through one common
 * DatArchive and its single disk file, so each keeps its own position and seeks the disk file
 * again before reading. Until open succeeds, seek and the reads return 0.
 */
#include "archive.h"

#include <cstring>

#include "vosk/io/bytes.h"
#include "fatal.h"
#include "files.h"

const char kFileDatName[] = "File.dat";

namespace {

constexpr int kHeaderSize = 6;

}  // namespace

// Packs the masked characters at four chosen positions into the key's bytes, then adds a checksum.
// The mask 0x5F clears bit 0x20, so letter case does not matter: with positions 0-3, both "AB" and
// "ab" give XOR 3, sum 131, product 0x189 and key 0x41420189. Positions past the name's end count
// as 0, and 0 is returned for a null name or one of 13 or more characters.
uint32_t NameKey(const int8_t positions[4], const char* name) {
  if (!name) return 0;
  size_t n = strnlen(name, 13);
  if (n >= 13) return 0;
  uint8_t masked[13] = {0};
  uint8_t x = 0;
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i) {
    masked[i] = (uint8_t)((uint8_t)name[i] & 0x5F);
    x ^= masked[i];
    sum += masked[i];
  }
  // Only the low 16 bits are kept and then read as signed, so a product of 0x8000 or more lowers
  // the key and can borrow from the upper bytes.
  int16_t p = (int16_t)(uint16_t)((uint32_t)x * sum);
  auto at = [&](int k) -> uint32_t {
    int8_t pos = positions[k];
    return pos >= 0 && pos < 13 ? masked[pos] : 0;
  };
  return (at(0) << 24) + (at(1) << 16) + (at(2) << 8) + at(3) + (uint32_t)(int32_t)p;
}

// ---- DatArchive ----------------------------------------------------------------------

DatArchive::DatArchive(const char* fileName) : file_(std::make_unique<ADOSFILE>()) {
  std::snprintf(name_, sizeof name_, "%s", fileName ? fileName : "");
}

DatArchive::~DatArchive() = default;

bool DatArchive::ParseIndex(const uint8_t* bytes, size_t size, int64_t fileSize, int8_t positions[4],
                            std::vector<Entry>* entries) {
  if (!bytes || size < (size_t)kHeaderSize) return false;
  for (int i = 0; i < 4; ++i) {
    positions[i] = (int8_t)bytes[i];
    if (positions[i] < 0 || positions[i] > 12) return false;
  }
  int16_t n = (int16_t)(uint16_t)(bytes[4] | bytes[5] << 8);
  if (n < 0 || n > kArchiveMaxMembers) return false;
  // The index has one entry more than there are members; the extra one's offset marks the end of
  // the last member. Two members need 6 + 8 x 3 = 30 bytes.
  const size_t indexEnd = (size_t)kHeaderSize + 8 * ((size_t)n + 1);
  if (size < indexEnd || (int64_t)indexEnd > fileSize) return false;
  std::vector<Entry> out((size_t)n + 1);
  for (int i = 0; i <= n; ++i) {
    const uint8_t* e = bytes + kHeaderSize + 8 * i;
    uint32_t offset = GetLe32(e + 4);
    out[(size_t)i] = {GetLe32(e), (int32_t)offset};
    // The members lie in key order after the index, each within the file.
    if (offset < indexEnd || (int64_t)offset > fileSize) return false;
    if (i > 0 && out[(size_t)i].offset < out[(size_t)i - 1].offset) return false;
    // Keys must rise strictly, which rules out duplicates and lets Find search by halves. The
    // closing entry's key is exempt. Equal offsets pass, as an empty member.
    if (i > 0 && i < n && out[(size_t)i].key <= out[(size_t)i - 1].key) return false;
  }
  if (entries) *entries = std::move(out);
  return true;
}

DatArchive::State DatArchive::Load() {
  // The outcome of the first attempt sticks, Missing and Damaged included; later calls do not
  // touch the disk.
  if (state_ != State::NotLoaded) return state_;
  ++loads_;
  if (!file_->openDisk(name_, true, false)) return state_ = State::Missing;
  uint8_t header[kHeaderSize];
  if (file_->read(header, kHeaderSize) != kHeaderSize) return state_ = State::Damaged;
  int16_t n = (int16_t)(uint16_t)(header[4] | header[5] << 8);
  if (n < 0 || n > kArchiveMaxMembers) return state_ = State::Damaged;
  std::vector<uint8_t> bytes((size_t)kHeaderSize + 8 * ((size_t)n + 1));
  std::memcpy(bytes.data(), header, kHeaderSize);
  const int32_t rest = (int32_t)bytes.size() - kHeaderSize;
  if (file_->hugeread(bytes.data() + kHeaderSize, rest) != rest) return state_ = State::Damaged;
  if (!ParseIndex(bytes.data(), bytes.size(), file_->size(), positions_, &entries_)) {
    entries_.clear();
    return state_ = State::Damaged;
  }
  return state_ = State::Loaded;
}

bool DatArchive::Find(const char* name, int32_t* start, int32_t* end) {
  if (Load() != State::Loaded) return false;
  uint32_t key = NameKey(positions_, name);
  if (key == 0) return false;
  // The closing entry is left out of the search, so middle + 1 exists for every hit, and an empty
  // archive skips the loop.
  size_t low = 0, high = entries_.size() - 1;
  while (low < high) {
    size_t middle = low + (high - low) / 2;
    uint32_t k = entries_[middle].key;
    if (k == key) {
      if (start) *start = entries_[middle].offset;
      if (end) *end = entries_[middle + 1].offset;
      return true;
    }
    if (key < k)
      high = middle;
    else
      low = middle + 1;
  }
  return false;
}

namespace {
std::unique_ptr<DatArchive>& sharedHolder() {
  static std::unique_ptr<DatArchive> archive;
  return archive;
}
}  // namespace

DatArchive& SharedArchive() {
  auto& a = sharedHolder();
  if (!a) a = std::make_unique<DatArchive>(kFileDatName);
  return *a;
}

// References obtained from SharedArchive end here; its next call builds a new archive that reads
// the index again.
void ReleaseSharedArchive() { sharedHolder().reset(); }

// ---- VFILE --------------------------------------------------------------------------------

VFILE::VFILE(bool shared, const char* archiveName) : shared_(shared) {
  std::snprintf(archiveName_, sizeof archiveName_, "%s", archiveName ? archiveName : kFileDatName);
}

VFILE::~VFILE() = default;

DatArchive& VFILE::archive() {
  if (shared_) return SharedArchive();
  if (!own_) own_ = std::make_unique<DatArchive>(archiveName_);
  return *own_;
}

bool VFILE::open(const char* name) {
  close();
  DatArchive& a = archive();
  // A damaged archive is fatal, while a missing one falls through to Find and merely returns
  // false.
  if (a.Load() == DatArchive::State::Damaged) AssertFailed(__FILE__, __LINE__, a.name());
  int32_t start, end;
  if (!a.Find(name, &start, &end)) return false;
  open_ = 1;
  position_ = start_ = start;
  end_ = end;
  return true;
}

int32_t VFILE::seek(int32_t offset, int16_t whence) {
  if (!open_) return 0;
  // Any whence other than 0 or 1 goes to the end and ignores the offset. The sum is 64-bit so it
  // cannot overflow before clamping: in a member at 100-150, seek(60, 0) stops at 150 and returns
  // 50.
  int64_t to = whence == 0 ? (int64_t)start_ + offset : whence == 1 ? (int64_t)position_ + offset : end_;
  if (to < start_) to = start_;
  if (to > end_) to = end_;
  position_ = (int32_t)to;
  return position_ - start_;
}

uint16_t VFILE::read(void* buffer, uint16_t n) { return (uint16_t)hugeread(buffer, n); }

int32_t VFILE::hugeread(void* buffer, int32_t n) {
  if (!open_ || !buffer || n <= 0) return 0;
  int32_t left = end_ - position_;
  // Cut to the member's end, or the read would run on into the next member.
  if (n > left) n = left < 0 ? 0 : left;
  if (n == 0) return 0;
  ADOSFILE& f = archive().file();
  if (f.seek(position_, 0) != position_) return 0;
  int32_t got = f.hugeread(buffer, n);
  position_ += got;
  return got;
}

uint16_t VFILE::write(const void*, uint16_t) { AssertFailed(__FILE__, __LINE__, archiveName_); }

int32_t VFILE::hugewrite(const void*, int32_t) { AssertFailed(__FILE__, __LINE__, archiveName_); }
