/*
 * Reads and writes files made of chunks, each a four-byte tag, a four-byte length stored low byte
 * first, and the payload. The shared base opens the file and keeps position in step with the
 * stream, so that a failed operation can return to the last good place. The reader hops from
 * header to header to find a tag. The writer puts down a header with length zero, takes the
 * payload, and fills in the length when the chunk ends. To replace a file, chunks are written
 * under a temporary name and committed by a rename after the writer has closed.
 */
#include "plays/tagfile.h"

#include <dirent.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "paths.h"
#include "win.h"

namespace {

// Reads and writes pass through a heap buffer of this many bytes.
constexpr size_t kPiece = 1024;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

const char* LastSeparator(const char* s) {
  const char* last = nullptr;
  for (const char* p = s; *p; ++p)
    if (IsSeparator(*p)) last = p;
  return last;
}

}  // namespace

bool TagFile::FullPath(const char* p, char* out) {
  if (!p || !out) return false;
  std::string full;
  // Only a bare name gets the current folder: "A.MAP" is completed, while "PLAYS\A.MAP" and
  // "C:A.MAP" stay as given. Testing p[0] first keeps p[1] within the string.
  if (LastSeparator(p) || (p[0] && p[1] == ':')) {
    full = p;
  } else {
    char cwd[kPathSize];
    DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
    // When the buffer is too small the call returns the size it needs, so a result not below the
    // buffer size means no usable path.
    if (n == 0 || n >= sizeof cwd) return false;
    full = cwd;
    if (full.empty() || !IsSeparator(full.back())) full += '\\';
    full += p;
  }
  // A path of exactly kPathSize characters is refused because the terminator needs a place too.
  if (full.size() >= (size_t)kPathSize) return false;
  std::memcpy(out, full.c_str(), full.size() + 1);
  return true;
}

// Any file already open is closed first. The mode must be set before the call, as it selects how
// the file is opened. Returns 1 or 0, and on 0 the object stays closed.
int TagFile::Open(const char* p) {
  Close();
  if (!p) return 0;
  char full[kPathSize];
  if (!FullPath(p, full)) return 0;
  FILE* f = nullptr;
  if (mode == kRead) {
    f = platform::openFile(full, "rb");
  } else if (mode == kCreate) {
    f = platform::openFile(full, "wb");
  } else {
    // Update keeps an existing file and starts at its end; "w+b" would empty it, so it is used
    // only when "r+b" cannot open one.
    f = platform::openFile(full, "r+b");
    if (!f) f = platform::openFile(full, "w+b");
    if (f && std::fseek(f, 0, SEEK_END) != 0) {
      std::fclose(f);
      f = nullptr;
    }
  }
  if (!f) return 0;
  path = new (std::nothrow) char[kPathSize];
  if (!path) {
    std::fclose(f);
    return 0;
  }
  std::memcpy(path, full, std::strlen(full) + 1);
  stream = f;
  long here = std::ftell(f);
  // The size is measured by going to the end and back, so position keeps the starting place: 0 for
  // reading, the end for update.
  std::fseek(f, 0, SEEK_END);
  long end = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  position = here < 0 ? 0 : (uint32_t)here;
  fileSize = end < 0 ? 0 : (uint32_t)end;
  return 1;
}

// May be called repeatedly. The mode survives, so a following Open works the same way as before.
void TagFile::Close() {
  if (stream) {
    std::fclose(stream);
    stream = nullptr;
  }
  delete[] path;
  path = nullptr;
  std::memset(tag, 0, sizeof tag);
  chunkStart = position = chunkLength = fileSize = 0;
}

// Moves the stream but leaves position to the caller. On failure the stream returns to position.
bool TagFile::SeekRaw(uint64_t offset) {
  // The limit is the largest offset a 32-bit long can pass to fseek.
  if (!stream || offset > 0x7FFFFFFFull) return false;
  if (std::fseek(stream, (long)offset, SEEK_SET) != 0) {
    std::clearerr(stream);
    std::fseek(stream, (long)position, SEEK_SET);
    return false;
  }
  return true;
}

void TagFile::Seek(uint32_t offset) {
  if (!stream) return;
  SeekRaw(offset);
  if (std::feof(stream)) {
    std::clearerr(stream);
    std::fseek(stream, (long)position, SEEK_SET);
  }
  // Asking the stream, rather than trusting offset, leaves position right when the seek was
  // refused.
  long here = std::ftell(stream);
  if (here >= 0) position = (uint32_t)here;
}

void TagFile::Skip(int32_t delta) {
  if (!stream) return;
  // Computed in 64 bits so the sum cannot wrap. A target before the start is ignored: from 10, a
  // step of -20 stays at 10.
  int64_t target = (int64_t)position + delta;
  if (target >= 0) SeekRaw((uint64_t)target);
  if (std::feof(stream)) {
    std::clearerr(stream);
    std::fseek(stream, (long)position, SEEK_SET);
  }
  long here = std::ftell(stream);
  if (here >= 0) position = (uint32_t)here;
}

// Needs an open stream and does not update position; callers either set it on success or return to
// it.
bool TagFile::ReadRaw(uint8_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int c = std::fgetc(stream);
    if (c == EOF) return false;
    out[i] = (uint8_t)c;
  }
  return true;
}

char* TagFile::CopyPath(char* destination) const {
  if (!path) return nullptr;
  size_t n = std::strlen(path) + 1;
  // A buffer made here belongs to the caller, who frees it with delete[]. A supplied buffer must
  // hold the whole path and its terminator.
  if (!destination) {
    destination = new (std::nothrow) char[n];
    if (!destination) return nullptr;
  }
  std::memcpy(destination, path, n);
  return destination;
}

static size_t BaseNameLength(const char* p, const char** start, int keepExtension, int maxLength) {
  const char* sep = LastSeparator(p);
  const char* name = sep ? sep + 1 : p;
  size_t len = std::strlen(name);
  if (!keepExtension) {
    const char* dot = std::strrchr(name, '.');
    // A leading dot is part of the name: "SWEEP.MAP" gives 5 characters, ".MAP" keeps all 4.
    if (dot && dot > name) len = (size_t)(dot - name);
  }
  if (len > (size_t)maxLength) len = (size_t)maxLength;
  *start = name;
  return len;
}

// The destination needs maxLength + 1 bytes. A null path gives an empty string, and a negative
// maxLength leaves the destination untouched.
void PathBaseName(const char* p, char* destination, int keepExtension, int maxLength) {
  if (!destination) return;
  if (!p || maxLength < 0) {
    if (maxLength >= 0) destination[0] = 0;
    return;
  }
  const char* name = nullptr;
  size_t len = BaseNameLength(p, &name, keepExtension, maxLength);
  std::memcpy(destination, name, len);
  destination[len] = 0;
}

char* TagFile::BaseName(char* destination, int keepExtension, int maxLength) const {
  if (!path || maxLength < 0) return nullptr;
  const char* name = nullptr;
  size_t len = BaseNameLength(path, &name, keepExtension, maxLength);
  if (!destination) {
    // As in CopyPath, the caller frees a buffer made here with delete[].
    destination = new (std::nothrow) char[len + 1];
    if (!destination) return nullptr;
  }
  std::memcpy(destination, name, len);
  destination[len] = 0;
  return destination;
}

// ---- reading ----

TagReader::TagReader(const char* p) : TagFile(kRead) {
  if (p) Open(p);
}

// Walks headers from an offset that must itself be the start of a header. On success the stream
// stands at the payload; otherwise it returns to where it was and the previous chunk's bounds
// stay, though tag already holds the wanted one.
int TagReader::Search(uint64_t from, const char* wanted) {
  std::memcpy(tag, wanted, 4);
  tag[4] = 0;
  if (!stream) return 0;
  const uint32_t back = position;
  auto giveUp = [&] {
    std::clearerr(stream);
    std::fseek(stream, (long)back, SEEK_SET);
    position = back;
    return 0;
  };
  uint64_t at = from;
  for (;;) {
    // A header that would start past the end cannot be there.
    if (at + 8 > fileSize || !SeekRaw(at)) return giveUp();
    uint8_t head[8];
    if (!ReadRaw(head, 8)) return giveUp();
    uint32_t length = (uint32_t)head[4] | (uint32_t)head[5] << 8 | (uint32_t)head[6] << 16 |
                      (uint32_t)head[7] << 24;
    if (std::memcmp(head, wanted, 4) == 0) {
      // The payload begins after the 8-byte header, which is where Read continues.
      chunkStart = position = (uint32_t)(at + 8);
      chunkLength = length;
      return 1;
    }
    // A header at 0 with length 36 puts the next at 44. The 64-bit sum keeps a huge stored length
    // from wrapping back into the file.
    at += 8ull + length;
  }
}

// True when the chunks follow one another to the end with at most pad bytes left over. The reading
// place is restored either way.
bool TagReader::ChunksWhole(uint32_t pad) {
  if (!stream) return false;
  const uint32_t back = position;
  uint64_t at = 0;
  bool read = true;
  while (at + 8 <= fileSize) {
    uint8_t head[8];
    if (!SeekRaw(at) || !ReadRaw(head, 8)) {
      read = false;
      break;
    }
    at += 8ull + ((uint32_t)head[4] | (uint32_t)head[5] << 8 | (uint32_t)head[6] << 16 | (uint32_t)head[7] << 24);
  }
  std::clearerr(stream);
  std::fseek(stream, (long)back, SEEK_SET);
  position = back;
  // A cut payload puts at beyond the file. In a file of 50 bytes with one chunk ending at 44, six
  // bytes remain, which passes only if pad is 6 or more.
  return read && at <= fileSize && fileSize - at <= pad;
}

int TagReader::FindChunk(const char* wanted) { return wanted ? Search(0, wanted) : 0; }

int TagReader::FindNextChunk(const char* wanted) {
  if (!wanted) return 0;
  // Both fields are zero after opening, so the first call starts at the beginning of the file.
  return Search((uint64_t)chunkStart + chunkLength, wanted);
}

// Does not stop at the end of the chunk, so callers limit n themselves.
int16_t TagReader::Read(void* buffer, int32_t n) {
  if (!stream || n <= 0 || !buffer) return 0;
  // The count is returned in 16 bits, so larger requests are cut and need further calls.
  if (n > 32767) n = 32767;
  std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[kPiece]);
  if (!piece) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < n) {
    size_t want = (size_t)(n - done) < kPiece ? (size_t)(n - done) : kPiece;
    size_t got = std::fread(piece.get(), 1, want, stream);
    std::memcpy(out + done, piece.get(), got);
    done += (int32_t)got;
    if (got < want) {
      std::clearerr(stream);
      // A short read still delivers its bytes and their count, but the reading place goes back to
      // where the call began.
      std::fseek(stream, (long)position, SEEK_SET);
      return (int16_t)done;
    }
  }
  position += (uint32_t)done;
  return (int16_t)done;
}

// The buffer needs max + 1 bytes and ends with the delimiter, not a NUL. Returns the number of
// bytes before the delimiter, or -1 with an empty buffer and the old place if the file ends first.
int TagReader::ReadUntil(char* buffer, int max, char delimiter) {
  if (!stream || !buffer || max < 0) return -1;
  const uint32_t start = position;
  int i = 0;
  for (;;) {
    int c = std::fgetc(stream);
    if (c == EOF) {
      std::clearerr(stream);
      std::fseek(stream, (long)start, SEEK_SET);
      buffer[0] = 0;
      return -1;
    }
    if ((char)c == delimiter) {
      buffer[i] = delimiter;
      break;
    }
    // Reached only with a further byte in hand, so exactly max bytes still fit. With max 3 and
    // ';', "ABCDE;" gives "ABC;", returns 3 and leaves the stream after the ';'.
    if (i == max) {
      // Too long: keep max bytes, drop the rest of the line.
      buffer[max] = delimiter;
      for (;;) {
        int d = std::fgetc(stream);
        // Here the end of the file is accepted, because the kept bytes are already complete.
        if (d == EOF) {
          std::clearerr(stream);
          break;
        }
        if ((char)d == delimiter) break;
      }
      break;
    }
    buffer[i++] = (char)c;
  }
  long here = std::ftell(stream);
  if (here >= 0) position = (uint32_t)here;
  return i;
}

// All or nothing: if fewer than count delimiters follow, the place is unchanged and the result is
// 0. A count of zero or less succeeds without moving.
int TagReader::SkipPast(int count, char delimiter) {
  if (!stream) return 0;
  int seen = 0;
  while (seen < count) {
    int c = std::fgetc(stream);
    if (c == EOF) {
      std::clearerr(stream);
      std::fseek(stream, (long)position, SEEK_SET);
      return 0;
    }
    if ((char)c == delimiter) ++seen;
  }
  long here = std::ftell(stream);
  if (here >= 0) position = (uint32_t)here;
  return 1;
}

// ---- writing ----

TagWriter::TagWriter(const char* p) : TagFile(kUpdate) {
  // A negative mark means that none is set.
  mark = -1;
  if (p) Open(p);
}

int TagWriter::Create(const char* p) {
  Close();
  // Set after Close and before Open, which reads the mode to decide that an existing file is
  // emptied.
  mode = kCreate;
  failed = false;
  return Open(p);
}

bool TagWriter::Finish() {
  // Buffered bytes may fail to reach the disk only now, so the flush counts as part of writing.
  bool whole = stream && !failed && std::fflush(stream) == 0 && !std::ferror(stream);
  if (stream) {
    if (std::fclose(stream) != 0) whole = false;
    // Cleared so that the Close below does not close the stream a second time.
    stream = nullptr;
  }
  Close();
  return whole;
}

bool CommitTagFile(TagWriter& writer, const char* temp, const char* path) {
  // Finish closes the file before the rename, and a failure there skips the rename, leaving the
  // file at path as it was.
  if (writer.Finish() && platform::renameFile(temp, path) == 0) return true;
  platform::removeFile(temp);
  return false;
}

int TagWriter::OpenUpdate(const char* p) {
  Close();
  mode = kUpdate;
  failed = false;
  return Open(p);
}

// A failure is remembered in failed until the next Create or OpenUpdate, so callers may write many
// pieces and check only Finish.
int32_t TagWriter::Write(const void* buffer, int32_t n) {
  if (n == 0) return 0;
  if (!stream || n < 0 || !buffer) {
    failed = true;
    return -1;
  }
  std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[kPiece]);
  if (!piece) {
    failed = true;
    return -1;
  }
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  while (done < n) {
    size_t want = (size_t)(n - done) < kPiece ? (size_t)(n - done) : kPiece;
    std::memcpy(piece.get(), in + done, want);
    size_t put = std::fwrite(piece.get(), 1, want, stream);
    if (put < want || std::ferror(stream)) {
      std::clearerr(stream);
      // Position has not moved yet, so this returns to the start of the whole call, even when
      // earlier pieces went through.
      std::fseek(stream, (long)position, SEEK_SET);
      failed = true;
      return -1;
    }
    done += (int32_t)want;
  }
  position += (uint32_t)done;
  return done;
}

void TagWriter::BeginChunk(const char* chunkTag) {
  if (!chunkTag) return;
  std::memcpy(tag, chunkTag, 4);
  tag[4] = 0;
  chunkLength = 0;
  if (!stream) {
    failed = true;
    return;
  }
  // The length is not known yet; EndChunk overwrites these four zeros.
  uint8_t head[8] = {(uint8_t)tag[0], (uint8_t)tag[1], (uint8_t)tag[2], (uint8_t)tag[3], 0, 0, 0, 0};
  if (std::fwrite(head, 1, 8, stream) != 8) {
    std::clearerr(stream);
    std::fseek(stream, (long)position, SEEK_SET);
    failed = true;
  } else {
    position += 8;
  }
  chunkStart = position;
}

void TagWriter::EndChunk() {
  // The length field lies four bytes before the payload, so a smaller start means there is no
  // header to fill in.
  if (!stream || chunkStart < 4) return;
  // The position must stand at the end of the payload here. With a start of 8 and a position of
  // 44, the length 36 goes to offset 4.
  chunkLength = position - chunkStart;
  uint8_t len[4] = {(uint8_t)chunkLength, (uint8_t)(chunkLength >> 8), (uint8_t)(chunkLength >> 16),
                    (uint8_t)(chunkLength >> 24)};
  if (std::fseek(stream, (long)(chunkStart - 4), SEEK_SET) != 0 || std::fwrite(len, 1, 4, stream) != 4) {
    std::clearerr(stream);
    failed = true;
  }
  // Back to the end of the payload, so the next chunk follows instead of overwriting this one.
  std::fseek(stream, (long)(chunkStart + chunkLength), SEEK_SET);
  position = chunkStart + chunkLength;
}

void TagWriter::Mark() { mark = (int32_t)position; }

// Swaps the mark with the current place so that earlier bytes can be rewritten. With a mark at 8
// and a position of 44 it goes to 8, remembers 44 and returns 36; Resume then goes back to 44.
int32_t TagWriter::BackToMark() {
  if (mark < 0 || !stream) return -1;
  int32_t old = mark;
  mark = (int32_t)position;
  if (std::fseek(stream, old, SEEK_SET) != 0) {
    std::clearerr(stream);
    std::fseek(stream, mark, SEEK_SET);
    // Undoes the swap, so a failed seek leaves both the mark and the place as they were.
    mark = old;
    failed = true;
    return -1;
  }
  position = (uint32_t)old;
  return mark - old;
}

void TagWriter::Resume() {
  if (mark >= 0 && stream) {
    if (std::fseek(stream, mark, SEEK_SET) == 0) position = (uint32_t)mark;
  }
  mark = -1;
}

// ---- wildcard lookup ----

bool FileExists(const char* p) {
  if (!p || !*p) return false;
  const char* sep = LastSeparator(p);
  const char* name = sep ? sep + 1 : p;
  // Wildcards count only in the last part of the path; a plain name needs no folder scan.
  if (!std::strpbrk(name, "*?")) return platform::fileExists(p);
  std::string folder = sep ? std::string(p, (size_t)(sep - p + 1)) : std::string(".");
  std::string host = platform::hostPath(folder.c_str());
  DIR* d = ::opendir(host.empty() ? "." : host.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    // The folder's entries for itself and its parent would otherwise make "*.*" match in an empty
    // folder.
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    // "*.*" matches names without a dot too, as it does on the original system.
    if (::fnmatch(name, platform::ProgramName(e->d_name).c_str(), FNM_CASEFOLD) == 0 ||
        (std::strcmp(name, "*.*") == 0)) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}
