// Archives of small data files ("File.dat" and the announcer's phrase
// banks): four key positions, a count, an index of {32-bit key, 32-bit
// offset} sorted by key with a closing entry, then the members in key
// order. Members are found by a key computed from the name; the names
// themselves are not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "io/files.h"

class ADOSFILE;

constexpr int kArchiveMaxMembers = 4094;
constexpr int kArchiveNameMax = 12;  // longer names have key 0: never found
// The name of the module's shared archive.
extern const char kFileDatName[];

// The key of a name under four key positions (each 0-12); 0 means "not in
// the archive" (names of 13 characters or more).
uint32_t NameKey(const int8_t positions[4], const char* name);

// The index of one archive file, loaded on first use.
class DatArchive {
 public:
  explicit DatArchive(const char* fileName);
  ~DatArchive();
  DatArchive(const DatArchive&) = delete;
  DatArchive& operator=(const DatArchive&) = delete;

  enum class State { NotLoaded, Loaded, Missing, Damaged };
  // Opens the archive (working folder, then the data disc) and reads its
  // index once; every later call answers from that first attempt.
  State Load();
  // The member's absolute start and end; false when it is not there.
  bool Find(const char* name, int32_t* start, int32_t* end);
  const int8_t* positions() const { return positions_; }
  int count() const { return (int)entries_.size() - (entries_.empty() ? 0 : 1); }
  int loads() const { return loads_; }  // how many times the header was read
  ADOSFILE& file() { return *file_; }
  const char* name() const { return name_; }

  struct Entry {
    uint32_t key;
    int32_t offset;
  };
  // Checks an archive image (header and index) and gives its entries: the
  // one reading of the layout, for the loader and the tools.
  static bool ParseIndex(const uint8_t* bytes, size_t size, int64_t fileSize, int8_t positions[4],
                         std::vector<Entry>* entries);

 private:
  char name_[50];
  int8_t positions_[4] = {0, 0, 0, 0};
  std::vector<Entry> entries_;  // N entries and the closing one
  State state_ = State::NotLoaded;
  int loads_ = 0;
  std::unique_ptr<ADOSFILE> file_;
};

// The module's "File.dat", shared by every ADOSFILE.
DatArchive& SharedArchive();
// Drops the shared index and closes the archive (the module's unload;
// tests start a fresh module run with it).
void ReleaseSharedArchive();

// One member of an archive, read-only.
class VFILE : public AFILE {
 public:
  // shared: the module's "File.dat"; otherwise an archive of its own
  // under archiveName, freed with this object.
  explicit VFILE(bool shared = true, const char* archiveName = kFileDatName);
  ~VFILE() override;
  VFILE(const VFILE&) = delete;
  VFILE& operator=(const VFILE&) = delete;

  // Loads the archive's index (once) and tells what came of it; open()
  // on a damaged archive is a broken invariant, so a reader that must go
  // on without the archive asks here first.
  DatArchive::State Load() { return archive().Load(); }
  bool open(const char* name);

  unsigned char isopen() override { return open_; }
  void close() override { open_ = 0; }
  int32_t size() override { return open_ ? end_ - start_ : 0; }
  int32_t seek(int32_t offset, int16_t whence) override;
  uint16_t read(void* buffer, uint16_t n) override;
  uint16_t write(const void* buffer, uint16_t n) override;  // archives are read-only: a broken invariant
  int32_t hugeread(void* buffer, int32_t n) override;
  int32_t hugewrite(const void* buffer, int32_t n) override;

 private:
  DatArchive& archive();

  unsigned char open_ = 0;
  int32_t position_ = 0;
  int32_t start_ = 0;
  int32_t end_ = 0;
  char archiveName_[50];
  bool shared_;
  std::unique_ptr<DatArchive> own_;
};
