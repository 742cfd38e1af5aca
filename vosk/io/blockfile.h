// Tagged block files: blocks of a 4-character tag, a 32-bit length (bit 31
// set when the data is itself blocks) and the data. The writers put "####"
// in the length and patch it when the block closes; the search finds the
// n-th block of a tag path ("REQ:GAD:").
#pragma once

#include <cstdint>
#include <cstdio>

#include "files.h"

// The league file's block tags.
extern const char L03Text[];  // "L03:"
extern const char C00Text[];  // "C03:"
extern const char D00Text[];  // "D03:"
extern const char T02Text[];  // "T03:"
extern const char R01Text[];  // "R03:"
extern const char S00Text[];  // "S03:"

constexpr uint32_t kBlockHasSubBlocks = 0x80000000u;
// The deepest nesting any reader's search state holds (seven end offsets:
// the file and six blocks).
constexpr int kBlockMaxTags = 6;

// The tag-path search that every block-file reader shares, over any AFILE
// (a C stream, a disk file, an archive member): the n-th block whose whole
// path of tags from the top equals path (n >= 1 from the start, 0 the next,
// -1 the current one again). Returns the block's data offset with the file
// there, or -1 with the state and the file's position as they were. A
// nesting deeper than maxTags, a length not below the file size or one
// that runs past its parent block is a damaged file.
int32_t BlockSearch(AFILE& file, BlockState& state, const char* path, int n, int maxTags);
// A fresh search state for a file of fileSize bytes.
void BlockSearchStart(BlockState& state, int32_t fileSize);

// One slot of the table of block files open for reading.
struct bfile {
  FILE* fp;
  char path[25];
  int32_t ends[7];
  int16_t depth;
  int16_t occurrence;
  int32_t position;
  int32_t length;
};

// Writers: one nesting state for C streams and one for AFILEs, at most two
// blocks open in each.
int16_t open_block(const char* tag, FILE* stream);
int16_t close_block(FILE* stream);
// A whole block of n bytes (open_block, the bytes, close_block), written as
// one piece when no block is open: no seek back for its length.
int16_t put_block(const char* tag, const void* data, uint32_t n, FILE* stream);
int16_t open_block(const char* tag, AFILE* file);
int16_t close_block(AFILE* file);
inline int16_t open_block(const char* tag, AFILE& file) { return open_block(tag, &file); }
inline int16_t close_block(AFILE& file) { return close_block(&file); }

// The four-slot table of block files for C streams.
FILE* vm_bopen(const char* path);
int32_t vm_bfind(FILE* stream, const char* path, int n);
int32_t vm_bsize(FILE* stream);
int16_t vm_bclose(FILE* stream);
int16_t vm_isbfile(FILE* stream);
bfile* vm_bfile_get(bfile* copy, FILE* stream);
int16_t vm_bfile_set(const bfile* copy);
bfile* find_fp(FILE* stream);
void reset_bfile(bfile* slot);
int str_eq(const char* a, const char* b, int n);
int32_t bfind_error(bfile* slot, const bfile* saved);

// Releases the block-file table (at shutdown).
void BFileCleanup();

class BlockFile {
 public:
  BlockFile() : stream_(nullptr) {}
  virtual ~BlockFile() {}
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;
  virtual int16_t Open(const char* path) = 0;
  // 1 when the file was closed whole (for a writer: every block closed and
  // every byte written), 0 when it was not.
  virtual int16_t Close() = 0;
  virtual int32_t Size() const = 0;
  FILE* GetStream() const { return stream_; }
  int IsOpen() const { return stream_ != nullptr; }

 protected:
  FILE* stream_;
};

class ReadBFile : public BlockFile {
 public:
  ~ReadBFile() override { ReadBFile::Close(); }
  int16_t Open(const char* path) override;
  int16_t Close() override;
  // The length of the block found last.
  int32_t Size() const override;
  virtual int32_t Find(const char* path, int n);
  int16_t Read(void* buffer, int32_t size);
};

// A league file, with an index of its top-level blocks so that the n-th
// team or roster block is one seek away.
class LeagueReadBFile : public ReadBFile {
 public:
  LeagueReadBFile();
  int16_t Open(const char* path) override;
  int32_t Find(const char* path, int n) override;
  // Whether the walk of the top-level blocks at open met a block that runs
  // past the end of the file, or a header cut short at its end; the offset
  // of that block (-1 when the file is whole).
  bool IsDamaged() const { return damagedAt_ >= 0; }
  int32_t DamagedAt() const { return damagedAt_; }

  static constexpr int kMaxConferences = 2;
  static constexpr int kMaxDivisions = 6;
  static constexpr int kMaxTeams = 30;

 private:
  void clearIndex();
  int32_t league_;
  int32_t conferences_[kMaxConferences];
  int16_t conferenceCount_;
  int32_t divisions_[kMaxDivisions];
  int16_t divisionCount_;
  int32_t teams_[kMaxTeams];
  int16_t teamCount_;
  int32_t rosters_[kMaxTeams];
  int16_t rosterCount_;
  int32_t schedule_;
  int32_t damagedAt_;
};

class WriteBFile : public BlockFile {
 public:
  WriteBFile() : openBlocks_(0), failed_(0) {}
  ~WriteBFile() override;
  int16_t Open(const char* path) override;
  // Closes the blocks still open, innermost first, then the stream. 0 when a
  // block could not be opened or closed (an empty block cannot be closed),
  // or the stream did not close: the file is then not whole, and the caller
  // keeps the file it was to replace.
  int16_t Close() override;
  int32_t Size() const override { return 0; }
  int16_t OpenBlock(const char* tag);
  int16_t CloseBlock();
  int16_t Write(const void* data, int32_t size);
  // Whether anything written since Open failed.
  bool Failed() const { return failed_ != 0; }

 private:
  // The blocks are written into memory (each block's length is patched in
  // when it closes, a seek back and forth that would cost the file a flush
  // and two system calls), and the file takes the bytes in one write.
  struct Image;
  int8_t openBlocks_;
  uint8_t failed_;
  FILE* file_ = nullptr;
  Image* image_ = nullptr;
};
