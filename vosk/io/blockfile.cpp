#include "blockfile.h"
#include "vosk/io/bytes.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

const char L03Text[] = "L03:";
const char C00Text[] = "C03:";
const char D00Text[] = "D03:";
const char T02Text[] = "T03:";
const char R01Text[] = "R03:";
const char S00Text[] = "S03:";

namespace {

constexpr int32_t kLengthMask = 0x7fffffff;
constexpr int kHostMaxTags = 5;  // the host's readers: five tags fit, a sixth does not

bool validTag(const char* tag) { return tag && std::strlen(tag) == 4; }

// ---- writers -----------------------------------------------------------------------

struct Writer {
  uint16_t depth = 0;
  int32_t start[2] = {0, 0};
  int16_t hasSubBlocks[2] = {0, 0};
  const void* target = nullptr;  // the file being written
};

Writer streamWriter;
Writer fileWriter;

// Length of the innermost block, as it goes into its header; 0 when it
// cannot be closed.
bool innermostLength(Writer& w, int32_t end, uint32_t* length) {
  if (w.depth == 0 || end < 0) return false;
  int32_t len = end - w.start[w.depth - 1];
  if (len <= 0) return false;
  *length = (uint32_t)len | (w.hasSubBlocks[w.depth - 1] ? kBlockHasSubBlocks : 0);
  return true;
}

void startBlock(Writer& w, int32_t dataStart, const void* target) {
  if (w.depth > 0) w.hasSubBlocks[w.depth - 1] = 1;
  w.hasSubBlocks[w.depth] = 0;
  w.start[w.depth] = dataStart;
  w.target = target;
  ++w.depth;
}

// ---- search ------------------------------------------------------------------------

template <class S>
void resetState(S& s) {
  s.path[0] = 0;
  s.depth = 0;
  s.occurrence = 0;
  s.position = 0;
  s.length = 0;
  for (int i = 1; i < 7; ++i) s.ends[i] = 0;
}

template <class A, class B>
void copyState(A& to, const B& from) {
  std::memcpy(to.ends, from.ends, sizeof to.ends);
  std::memcpy(to.path, from.path, sizeof to.path);
  to.depth = from.depth;
  to.occurrence = from.occurrence;
  to.position = from.position;
  to.length = from.length;
}

bool validPath(const char* p) {
  if (!p) return false;
  size_t n = strnlen(p, 64);
  return n > 0 && n < 64 && n % 4 == 0;
}

// A C stream seen as an AFILE, for the walk; it does not own the stream.
class StreamView : public AFILE {
 public:
  explicit StreamView(FILE* fp) : fp_(fp) {}
  unsigned char isopen() override { return fp_ != nullptr; }
  void close() override {}
  int32_t size() override { return 0; }
  int32_t seek(int32_t offset, int16_t whence) override {
    int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    if (w == SEEK_SET && offset >= 0 && offset <= kLengthMask && hostio::seekInReadBuffer(fp_, offset)) return offset;
    if (std::fseek(fp_, offset, w) != 0) return -1;
    long pos = std::ftell(fp_);
    return pos < 0 || pos > kLengthMask ? -1 : (int32_t)pos;
  }
  uint16_t read(void* buffer, uint16_t n) override { return (uint16_t)std::fread(buffer, 1, n, fp_); }
  uint16_t write(const void*, uint16_t) override { return 0; }
  int32_t hugeread(void*, int32_t) override { return 0; }
  int32_t hugewrite(const void*, int32_t) override { return 0; }

 private:
  FILE* fp_;
};

bool seekTo(AFILE& f, int32_t pos) { return pos >= 0 && f.seek(pos, 0) == pos; }

// The n-th block whose tag path is p, walking containers depth-first; the
// data offset, with the file there, or -1 (the caller puts the saved state
// back). maxTags is the deepest nesting the reader accepts.
template <class S>
int32_t walk(AFILE& f, S& s, const char* p, int n, int maxTags) {
  const int plen = (int)std::strlen(p);
  const int maxDepth = 4 * maxTags;
  const bool same = s.depth == plen && std::memcmp(s.path, p, (size_t)plen) == 0;
  int steps;
  auto reset = [&] {
    resetState(s);
    return seekTo(f, 0);
  };
  if (same) {
    if (n == 0 && f.tell() == s.position) return s.position;
    if (n == -1) return seekTo(f, s.position) ? s.position : -1;
    if (n < -1) return -1;
    if (s.occurrence != 0) {
      if (n == 0) {
        n = s.occurrence + 1;
        steps = 1;
      } else if (n > s.occurrence) {
        steps = n - s.occurrence;
      } else if (n == s.occurrence) {
        return seekTo(f, s.position) ? s.position : -1;
      } else {
        if (!reset()) return -1;
        steps = n;
      }
    } else if (n != 0) {
      if (!reset()) return -1;
      steps = n;
    } else {
      steps = 1;
    }
  } else if (n <= 0) {
    n = 0;
    steps = 1;
  } else {
    if (!reset()) return -1;
    steps = n;
  }

  const int32_t fileSize = s.ends[0] & kLengthMask;
  if (s.depth < 0 || s.depth > maxDepth || s.depth % 4) return -1;
  // Past the data of the block found last.
  auto skipData = [&] {
    int64_t next = (int64_t)s.position + s.length;
    if (next < 0 || next > fileSize) return false;
    s.position = (int32_t)next;
    return seekTo(f, s.position);
  };
  if (!(s.ends[s.depth / 4] & (int32_t)kBlockHasSubBlocks)) {
    if (!skipData()) return -1;
  } else if (!seekTo(f, s.position)) {
    return -1;
  }

  for (int k = 0; k < steps; ++k) {
    for (;;) {
      const int32_t levelEnd = s.ends[s.depth / 4] & kLengthMask;
      const bool container = (s.ends[s.depth / 4] & (int32_t)kBlockHasSubBlocks) != 0;
      if (s.position == levelEnd) {
        if (s.depth == 0) return -1;
        s.depth -= 4;
        s.path[s.depth] = 0;
        continue;
      }
      if (s.position > levelEnd) return -1;  // ran past its block
      if (!container) {
        if (!skipData()) return -1;
        continue;
      }
      // The next header; it must lie inside the block that holds it.
      if (levelEnd - s.position < 8) return -1;
      if (s.depth + 4 > maxDepth) return -1;
      unsigned char h[8];
      if (f.read(h, 8) != 8) return -1;
      std::memcpy(s.path + s.depth, h, 4);
      s.depth += 4;
      s.path[s.depth] = 0;
      s.position += 8;
      const uint32_t raw = GetLe32(h + 4);
      const int32_t len = (int32_t)(raw & kLengthMask);
      if (len >= fileSize) return -1;
      if (len > levelEnd - s.position) return -1;  // runs past its parent
      s.ends[s.depth / 4] = (int32_t)((uint32_t)(s.position + len) | (raw & kBlockHasSubBlocks));
      s.length = len;
      if (s.depth == plen && std::memcmp(s.path, p, (size_t)plen) == 0) break;
    }
  }
  s.occurrence = (int16_t)n;
  return s.position;
}

// The walk with the state saved first and put back (with the file at its
// position) when nothing is found.
template <class S>
int32_t search(AFILE& f, S& s, const char* p, int n, int maxTags) {
  if (!validPath(p)) return -1;
  S saved = s;
  int32_t r = walk(f, s, p, n, maxTags);
  if (r >= 0) return r;
  s = saved;
  seekTo(f, s.position);
  return -1;
}

}  // namespace

int32_t BlockSearch(AFILE& file, BlockState& state, const char* path, int n, int maxTags) {
  if (maxTags < 1 || maxTags > kBlockMaxTags) return -1;
  return search(file, state, path, n, maxTags);
}

void BlockSearchStart(BlockState& state, int32_t fileSize) {
  state.ends[0] = (int32_t)((uint32_t)(fileSize < 0 ? 0 : fileSize) | kBlockHasSubBlocks);
  resetState(state);
}

namespace {

// ---- table -----------------------------------------------------------------------------

bfile slots[4];

// The size of a stream just opened, which stands at its start: fstat, where
// seeking to the end and back cost the C library three seeks and a read.
// The caller then makes sure the C library knows the stream's place (else
// each later ftell asks the kernel): see atStart. Anything
// but a plain file is measured by seeking. known: the size the caller has
// just taken, or -1.
int32_t streamSize(FILE* fp, long known = -1) {
  if (known >= 0) return known > kLengthMask ? kLengthMask : (int32_t)known;
  struct stat st;
  if (::fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode))
    return st.st_size > kLengthMask ? kLengthMask : (int32_t)st.st_size;
  long cur = std::ftell(fp);
  if (std::fseek(fp, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(fp);
  hostio::seekSet(fp, cur < 0 ? 0 : cur);
  if (end < 0) return -1;
  return end > kLengthMask ? kLengthMask : (int32_t)end;
}

// A stream just opened, put at its start: a seek only when the C library
// does not already know that it stands there (see streamSize).
void atStart(FILE* fp) {
  if (hostio::knowStart(fp, "rb") && std::ftell(fp) == 0 && !std::feof(fp)) return;
  std::fseek(fp, 0, SEEK_SET);
}

}  // namespace

int16_t open_block(const char* tag, FILE* stream) {
  Writer& w = streamWriter;
  if (!stream || !validTag(tag) || w.depth >= 2) return 0;
  // One file at a time: blocks still open in another file keep the writer.
  if (w.depth > 0 && w.target != stream) return 0;
  long pos = std::ftell(stream);
  if (pos < 0 || pos > kLengthMask - 8) return 0;
  if (std::fwrite(tag, 1, 4, stream) != 4 || std::fwrite("####", 1, 4, stream) != 4) return 0;
  startBlock(w, (int32_t)pos + 8, stream);
  return 1;
}

int16_t close_block(FILE* stream) {
  Writer& w = streamWriter;
  if (!stream || w.depth == 0 || w.target != stream) return 0;
  long end = std::ftell(stream);
  uint32_t length;
  if (end > kLengthMask || !innermostLength(w, (int32_t)end, &length)) return 0;
  if (std::fseek(stream, w.start[w.depth - 1] - 4, SEEK_SET) != 0) return 0;
  unsigned char b[4];
  PutLe32(b, length);
  bool wrote = std::fwrite(b, 1, 4, stream) == 4;
  bool back = std::fseek(stream, end, SEEK_SET) == 0;
  if (!wrote || !back) return 0;
  --w.depth;
  return 1;
}

int16_t put_block(const char* tag, const void* data, uint32_t n, FILE* stream) {
  const Writer& w = streamWriter;
  long pos = stream && w.depth == 0 && n > 0 && validTag(tag) ? std::ftell(stream) : -1;
  if (pos < 0 || (uint64_t)pos + 8 + n > (uint64_t)kLengthMask) {
    // Inside another block, or a case open_block and close_block refuse.
    if (!open_block(tag, stream)) return 0;
    if (n > 0 && std::fwrite(data, 1, n, stream) != n) return 0;
    return close_block(stream);
  }
  unsigned char head[8];
  std::memcpy(head, tag, 4);
  PutLe32(head + 4, n);
  if (std::fwrite(head, 1, 8, stream) != 8 || std::fwrite(data, 1, n, stream) != n) return 0;
  return 1;
}

namespace {

// The stream of a disk file being written, or null.
FILE* writingStream(AFILE* file) {
  auto* d = dynamic_cast<DOSFILE*>(file);
  FILE* fp = d ? d->stream() : nullptr;
  return fp && __fwriting(fp) ? fp : nullptr;
}

// Where a file being written stands. A disk file's stream answers from its
// own count: its seek to the same place (tell) would send out the buffer and
// ask the kernel.
int32_t placeOf(AFILE* file) {
  if (FILE* fp = writingStream(file)) {
    const long pos = std::ftell(fp);
    if (pos >= 0 && pos <= kLengthMask) return (int32_t)pos;
  }
  return file->tell();
}

// A block's length put into its header without moving the stream that
// writes it (end: where the stream stands): in its buffer while the header
// is still there, else in the file at its place. The seek back and forth
// sent the buffer out twice and cost two seeks. False, with nothing
// changed, where it cannot.
bool patchInPlace(AFILE* file, int32_t at, const unsigned char* bytes, int32_t end) {
  constexpr int kAppending = 0x1000;  // _IO_IS_APPENDING: the kernel would put the bytes at the end
  FILE* fp = writingStream(file);
  if (!fp || (fp->_flags & kAppending) || fp->_IO_write_ptr < fp->_IO_write_base || std::ftell(fp) != end) return false;
  const long start = (long)end - (fp->_IO_write_ptr - fp->_IO_write_base);  // the first byte not sent
  if (at >= start && (long)at + 4 <= end && fp->_IO_write_base) {
    std::memcpy(fp->_IO_write_base + (at - start), bytes, 4);
    return true;
  }
  // Only a stream that never reads: one that does may hold the old bytes
  // in what it read before.
  return !__freadable(fp) && (long)at + 4 <= start && ::pwrite(fileno(fp), bytes, 4, at) == 4;
}

}  // namespace

int16_t open_block(const char* tag, AFILE* file) {
  Writer& w = fileWriter;
  if (!file || !file->isopen() || !validTag(tag) || w.depth >= 2) return 0;
  if (w.depth > 0 && w.target != file) return 0;
  char header[8];
  std::memcpy(header, tag, 4);
  std::memcpy(header + 4, "####", 4);
  if (file->write(header, 8) != 8) return 0;
  startBlock(w, placeOf(file), file);
  return 1;
}

int16_t close_block(AFILE* file) {
  Writer& w = fileWriter;
  if (!file || !file->isopen() || w.depth == 0 || w.target != file) return 0;
  int32_t end = placeOf(file);
  uint32_t length;
  if (!innermostLength(w, end, &length)) return 0;
  int32_t at = w.start[w.depth - 1] - 4;
  unsigned char b[4];
  PutLe32(b, length);
  if (patchInPlace(file, at, b, end)) {
    --w.depth;
    return 1;
  }
  if (file->seek(at, 0) != at) return 0;
  bool wrote = file->write(b, 4) == 4;
  bool back = file->seek(end, 0) == end;
  if (!wrote || !back) return 0;
  --w.depth;
  return 1;
}

bfile* find_fp(FILE* stream) {
  for (int i = 3; i >= 0; --i)
    if (slots[i].fp == stream) return &slots[i];
  return nullptr;
}

void reset_bfile(bfile* slot) {
  if (!slot) return;
  resetState(*slot);
  if (slot->fp) hostio::seekSet(slot->fp, 0);
}

int str_eq(const char* a, const char* b, int n) {
  if (!a || !b) return a == b;
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return 0;
    if (a[i] == 0) return 1;
  }
  return 1;
}

int32_t bfind_error(bfile* slot, const bfile* saved) {
  if (slot && saved) {
    copyState(*slot, *saved);
    if (slot->fp) hostio::seekSet(slot->fp, slot->position);
  }
  return -1;
}

FILE* vm_bopen(const char* path) {
  bfile* slot = find_fp(nullptr);
  if (!slot) return nullptr;
  FILE* fp = my_fopen(path, "rb");
  if (!fp) return nullptr;
  // Read by seeking from block to block: held whole, so that its seeks stay
  // in the buffer.
  const long known = hostio::bufferWhole(fp, hostio::kWholeBufferLimit);
  int32_t size = streamSize(fp, known);
  if (size < 0) {
    my_fclose(fp);
    return nullptr;
  }
  std::memset(slot, 0, sizeof *slot);
  slot->fp = fp;
  slot->ends[0] = (int32_t)((uint32_t)size | kBlockHasSubBlocks);
  resetState(*slot);
  atStart(fp);
  return fp;
}

int32_t vm_bfind(FILE* stream, const char* path, int n) {
  bfile* slot = stream ? find_fp(stream) : nullptr;
  if (!slot) return -1;
  StreamView view(stream);
  return search(view, *slot, path, n, kHostMaxTags);
}

int32_t vm_bsize(FILE* stream) {
  bfile* slot = stream ? find_fp(stream) : nullptr;
  return slot ? slot->length : -1;
}

int16_t vm_bclose(FILE* stream) {
  bfile* slot = stream ? find_fp(stream) : nullptr;
  if (!slot) return 0;
  std::memset(slot, 0, sizeof *slot);
  my_fclose(stream);
  return 1;
}

int16_t vm_isbfile(FILE* stream) { return stream && find_fp(stream) ? 1 : 0; }

bfile* vm_bfile_get(bfile* copy, FILE* stream) {
  bfile* slot = stream ? find_fp(stream) : nullptr;
  if (!slot || !copy) return nullptr;
  *copy = *slot;
  return copy;
}

int16_t vm_bfile_set(const bfile* copy) {
  bfile* slot = copy && copy->fp ? find_fp(copy->fp) : nullptr;
  if (!slot) return 0;
  *slot = *copy;
  hostio::seekSet(slot->fp, slot->position);
  return 1;
}

void BFileCleanup() {
  for (bfile& s : slots) {
    if (s.fp) my_fclose(s.fp);
    std::memset(&s, 0, sizeof s);
  }
}

namespace hostio {

void forgetBlockStream(FILE* fp) {
  if (!fp) return;
  if (bfile* slot = find_fp(fp)) std::memset(slot, 0, sizeof *slot);
  // A file closed in the middle of a block leaves the writer free for the
  // next file.
  if (streamWriter.target == fp) streamWriter = Writer();
}

void forgetBlockFile(const AFILE* file) {
  if (file && fileWriter.target == file) fileWriter = Writer();
}

}  // namespace hostio

// ---- BFILE -------------------------------------------------------------------------------

BFILE::BFILE() : ends{}, path{}, depth(0), occurrence(0), position(0), length(0) {}

int BFILE::setupSearch(long knownSize) {
  int32_t size = streamSize(fp, knownSize);
  if (size < 0) {
    close();
    return 0;
  }
  ends[0] = (int32_t)((uint32_t)size | kBlockHasSubBlocks);
  resetState(*this);
  atStart(fp);
  return 1;
}

int BFILE::xopen(const char* p, long wholeLimit) {
  if (!DOSFILE::xopen(p)) return 0;
  const long known = wholeLimit > 0 ? hostio::bufferWhole(fp, wholeLimit) : -1;
  return setupSearch(known);
}

int BFILE::open(const char* p) { return DOSFILE::open(p, "r+b") ? setupSearch() : 0; }

void BFILE::get_context(BFILE* other) const {
  if (other) copyState(*other, *this);
}

void BFILE::set_context(const BFILE* saved) {
  if (!saved) return;
  copyState(*this, *saved);
  if (fp) hostio::seekSet(fp, position);
}

int32_t BFILE::error(const BlockState& saved) {
  copyState(*this, saved);
  if (fp) hostio::seekSet(fp, position);
  return -1;
}

int32_t BFILE::bfind(const char* p, int n) {
  if (!fp) return -1;
  BlockState state;
  copyState(state, *this);
  int32_t r = search(*this, state, p, n, kHostMaxTags);
  copyState(*this, state);
  return r;
}

// ---- BlockFile family ----------------------------------------------------------------------

int16_t ReadBFile::Open(const char* path) {
  Close();
  stream_ = vm_bopen(path);
  if (stream_) hostio::trackStream(stream_, &stream_);
  return stream_ ? 1 : 0;
}

int16_t ReadBFile::Close() {
  if (!stream_) return 1;
  vm_bclose(stream_);
  stream_ = nullptr;
  return 1;
}

int32_t ReadBFile::Size() const { return stream_ ? vm_bsize(stream_) : 0; }

int32_t ReadBFile::Find(const char* path, int n) { return stream_ ? vm_bfind(stream_, path, n) : -1; }

int16_t ReadBFile::Read(void* buffer, int32_t size) {
  if (!stream_ || !buffer || size <= 0) return 0;
  return std::fread(buffer, (size_t)size, 1, stream_) == 1 ? 1 : 0;
}

LeagueReadBFile::LeagueReadBFile() { clearIndex(); }

void LeagueReadBFile::clearIndex() {
  league_ = schedule_ = damagedAt_ = -1;
  for (int32_t& o : conferences_) o = -1;
  for (int32_t& o : divisions_) o = -1;
  for (int32_t& o : teams_) o = -1;
  for (int32_t& o : rosters_) o = -1;
  conferenceCount_ = divisionCount_ = teamCount_ = rosterCount_ = 0;
}

int16_t LeagueReadBFile::Open(const char* path) {
  if (!ReadBFile::Open(path)) return 0;
  clearIndex();
  bfile* slot = find_fp(stream_);
  const int32_t size = slot ? slot->ends[0] & kLengthMask : 0;
  int32_t pos = 0;
  auto append = [](int32_t* list, int16_t& count, int capacity, int32_t offset) {
    // More blocks than the index holds are still found by the search.
    if (count < capacity) list[count++] = offset;
  };
  while (size - pos > 8) {
    unsigned char h[8];
    if (hostio::seekSet(stream_, pos) != 0 || std::fread(h, 1, 8, stream_) != 8) {
      damagedAt_ = pos;
      break;
    }
    const int32_t data = pos + 8;
    const int32_t len = (int32_t)(GetLe32(h + 4) & kLengthMask);
    if (len > size - data) {  // a damaged block ends the index
      damagedAt_ = pos;
      break;
    }
    if (std::memcmp(h, L03Text, 4) == 0) {
      if (league_ < 0) league_ = data;
    } else if (std::memcmp(h, C00Text, 4) == 0) {
      append(conferences_, conferenceCount_, kMaxConferences, data);
    } else if (std::memcmp(h, D00Text, 4) == 0) {
      append(divisions_, divisionCount_, kMaxDivisions, data);
    } else if (std::memcmp(h, T02Text, 4) == 0) {
      append(teams_, teamCount_, kMaxTeams, data);
    } else if (std::memcmp(h, R01Text, 4) == 0) {
      append(rosters_, rosterCount_, kMaxTeams, data);
    } else if (std::memcmp(h, S00Text, 4) == 0) {
      if (schedule_ < 0) schedule_ = data;
    }
    pos = data + len;
  }
  // Bytes after the last block that cannot hold a header: a file cut short.
  if (damagedAt_ < 0 && pos < size && size - pos <= 8) damagedAt_ = pos;
  hostio::seekSet(stream_, 0);
  return 1;
}

int32_t LeagueReadBFile::Find(const char* path, int n) {
  if (!stream_) return -1;
  int32_t offset = -1;
  if (n >= 1 && path) {
    if (std::strcmp(path, L03Text) == 0) {
      if (n == 1) offset = league_;
    } else if (std::strcmp(path, S00Text) == 0) {
      if (n == 1) offset = schedule_;
    } else if (std::strcmp(path, C00Text) == 0) {
      if (n <= conferenceCount_) offset = conferences_[n - 1];
    } else if (std::strcmp(path, D00Text) == 0) {
      if (n <= divisionCount_) offset = divisions_[n - 1];
    } else if (std::strcmp(path, T02Text) == 0) {
      if (n <= teamCount_) offset = teams_[n - 1];
    } else if (std::strcmp(path, R01Text) == 0) {
      if (n <= rosterCount_) offset = rosters_[n - 1];
    }
  }
  if (offset >= 0 && hostio::seekSet(stream_, offset) == 0) return offset;
  return ReadBFile::Find(path, n);
}

struct WriteBFile::Image {
  std::vector<unsigned char> bytes;
  size_t at = 0;

  static ssize_t write(void* cookie, const char* data, size_t n) {
    Image& m = *static_cast<Image*>(cookie);
    if (m.bytes.size() < m.at + n) m.bytes.resize(m.at + n);
    std::memcpy(m.bytes.data() + m.at, data, n);
    m.at += n;
    return (ssize_t)n;
  }
  static int seek(void* cookie, off64_t* offset, int whence) {
    Image& m = *static_cast<Image*>(cookie);
    const off64_t base = whence == SEEK_CUR ? (off64_t)m.at : whence == SEEK_END ? (off64_t)m.bytes.size() : 0;
    if (base + *offset < 0) return -1;
    m.at = (size_t)(base + *offset);
    *offset = (off64_t)m.at;
    return 0;
  }
};

WriteBFile::~WriteBFile() { WriteBFile::Close(); }

int16_t WriteBFile::Open(const char* path) {
  Close();
  openBlocks_ = 0;
  failed_ = 0;
  file_ = my_fopen(path, "wb");
  if (!file_) return 0;
  hostio::trackStream(file_, &file_);
  image_ = new Image();
  cookie_io_functions_t io{nullptr, &Image::write, &Image::seek, nullptr};
  stream_ = fopencookie(image_, "wb", io);
  if (!stream_) {
    my_fclose(file_);
    file_ = nullptr;
    delete image_;
    image_ = nullptr;
    return 0;
  }
  // Closed with every other stream too (the file object then sees itself
  // closed).
  hostio::trackStream(stream_, &stream_);
  return 1;
}

int16_t WriteBFile::Close() {
  if (!stream_) {
    // Closed with every stream: what was written never reaches the file.
    if (file_) my_fclose(file_);
    file_ = nullptr;
    delete image_;
    image_ = nullptr;
    return 1;
  }
  // The blocks still open are closed; one that cannot be (an empty block)
  // leaves its placeholder length, and the file is reported as not whole.
  while (openBlocks_ > 0) {
    if (!close_block(stream_)) {
      failed_ = 1;
      break;
    }
    --openBlocks_;
  }
  openBlocks_ = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) failed_ = 1;
  // Closing lets go of the writer's state, whatever was left open.
  if (my_fclose(stream_) != 0) failed_ = 1;
  stream_ = nullptr;
  // A file closed meanwhile (every stream at the program's end) is not whole.
  if (!file_) failed_ = 1;
  if (file_) {
    const std::vector<unsigned char>& bytes = image_->bytes;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = 1;
    if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = 1;
    if (my_fclose(file_) != 0) failed_ = 1;
    file_ = nullptr;
  }
  delete image_;
  image_ = nullptr;
  return failed_ ? 0 : 1;
}

int16_t WriteBFile::OpenBlock(const char* tag) {
  if (!stream_) return 0;
  int16_t r = open_block(tag, stream_);
  if (r)
    ++openBlocks_;
  else
    failed_ = 1;
  return r;
}

int16_t WriteBFile::CloseBlock() {
  if (!stream_) return 0;
  int16_t r = close_block(stream_);
  if (r)
    --openBlocks_;
  else
    failed_ = 1;
  return r;
}

int16_t WriteBFile::Write(const void* data, int32_t size) {
  if (!stream_ || !data || size < 0) return 0;
  // In pieces that the 16-bit write takes whole; a short write ends the
  // program.
  const unsigned char* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    int32_t piece = size > 0x8000 ? 0x8000 : size;
    my_fwrite(p, (size_t)piece, 1, stream_);
    p += piece;
    size -= piece;
  }
  return 1;
}
