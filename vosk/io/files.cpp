#include "files.h"

#include <dirent.h>
#include <stdio_ext.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "vosk/host/glue.h"
#include "paths.h"
#include "win.h"

// ---- streams known to the host ------------------------------------------------

namespace {

constexpr int kPoolBuffers = 5;
constexpr int kPoolBufferSize = 512;

struct StreamInfo {
  FILE** holder = nullptr;
  int poolIndex = -1;
  std::unique_ptr<char[]> whole;  // a buffer that holds the file whole
  void (*beforeClose)(void*) = nullptr;
  void* closeContext = nullptr;
};

// Never destroyed: file objects with static storage may close their
// streams after every other static is gone.
std::map<FILE*, StreamInfo>& streams() {
  static auto* m = new std::map<FILE*, StreamInfo>;
  return *m;
}

char poolBuffers[kPoolBuffers][kPoolBufferSize];
bool poolUsed[kPoolBuffers];
bool usePoolBuffers = true;

void freePoolBuffer(int index) {
  if (index >= 0 && index < kPoolBuffers) poolUsed[index] = false;
}

// Forgets the stream and frees its pool buffer, if it had one; a buffer of
// its own comes back, to be let go once the stream is closed.
std::unique_ptr<char[]> forget(FILE* fp) {
  auto& m = streams();
  auto it = m.find(fp);
  if (it == m.end()) return nullptr;
  freePoolBuffer(it->second.poolIndex);
  std::unique_ptr<char[]> whole = std::move(it->second.whole);
  m.erase(it);
  return whole;
}

}  // namespace

namespace hostio {

void trackStream(FILE* fp, FILE** holder) {
  if (fp) streams()[fp].holder = holder;
}

void beforeClose(FILE* fp, void (*hook)(void*), void* context) {
  auto& m = streams();
  auto it = m.find(fp);
  if (it == m.end()) return;
  it->second.beforeClose = hook;
  it->second.closeContext = context;
}

long bufferWhole(FILE* fp, long limit) {
  auto& m = streams();
  auto it = m.find(fp);
  struct stat st;
  if (it == m.end() || ::fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (st.st_size <= 0 || st.st_size > limit) return (long)st.st_size;
  // One byte more, so that the first read finds the end too.
  const size_t size = (size_t)st.st_size + 1;
  auto buffer = std::make_unique<char[]>(size);
  if (std::setvbuf(fp, buffer.get(), _IOFBF, size) == 0) it->second.whole = std::move(buffer);
  return (long)st.st_size;
}

int pooledBuffersInUse() {
  int n = 0;
  for (bool u : poolUsed) n += u ? 1 : 0;
  return n;
}

bool seekInReadBuffer(FILE* fp, long offset) {
  // Only a stream that never writes, reading from its own buffer (not from
  // bytes pushed back), whose place the library knows without asking.
  if (!fp || __fwritable(fp) || !fp->_IO_read_base || (fp->_flags & 0x100 /* _IO_IN_BACKUP */)) return false;
  const long cur = std::ftell(fp);
  if (cur < 0) return false;
  const long back = fp->_IO_read_ptr - fp->_IO_read_base, ahead = fp->_IO_read_end - fp->_IO_read_ptr;
  // The end of what was read counts too: the next read goes on from there.
  if (offset < cur - back || offset > cur + ahead) return false;
  fp->_IO_read_ptr += offset - cur;
  if (std::feof(fp)) std::clearerr(fp);
  return true;
}

size_t readAt(int fd, void* dst, size_t n, uint64_t at) {
  auto* p = static_cast<unsigned char*>(dst);
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, p + got, n - got, (off_t)(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += (size_t)r;
  }
  return got;
}

int seekSet(FILE* fp, long offset) {
  if (offset >= 0 && seekInReadBuffer(fp, offset)) return 0;
  return std::fseek(fp, offset, SEEK_SET);
}

bool knowStart(FILE* fp, const char* mode) {
  if (!fp) return false;
  constexpr off64_t kUnknown = -1;  // the C library's mark for a place not known yet
  if (fp->_offset != kUnknown) return true;
  // Nothing read or written yet, and a fresh descriptor stands at 0.
  const bool untouched = fp->_IO_read_ptr == fp->_IO_read_end && fp->_IO_write_ptr == fp->_IO_write_base;
  if (!mode || std::strchr(mode, 'a') || !untouched) return false;
  fp->_offset = 0;
  return true;
}

}  // namespace hostio

void CloseAllStreams() {
  auto& m = streams();
  while (!m.empty()) {
    auto it = m.begin();
    FILE* fp = it->first;
    FILE** holder = it->second.holder;
    if (it->second.beforeClose) it->second.beforeClose(it->second.closeContext);
    hostio::forgetBlockStream(fp);
    const auto buffer = forget(fp);
    if (holder && *holder == fp) *holder = nullptr;  // the object sees itself closed
    std::fclose(fp);
  }
}

// ---- DOSFILE ------------------------------------------------------------------

DOSFILE::~DOSFILE() { DOSFILE::close(); }

bool DOSFILE::openWith(const char* path, const char* mode) {
  close();
  if (!path || !mode) return false;
  fp = platform::openFile(path, mode);
  if (fp) hostio::trackStream(fp, &fp);
  hostio::knowStart(fp, mode);
  return fp != nullptr;
}

bool DOSFILE::create(const char* path) { return openWith(path, "wb"); }
bool DOSFILE::xopen(const char* path) { return openWith(path, "rb"); }
bool DOSFILE::open(const char* path, const char* mode) { return openWith(path, mode); }

void DOSFILE::close() {
  hostio::forgetBlockFile(this);
  if (!fp) return;
  FILE* f = fp;
  fp = nullptr;
  hostio::forgetBlockStream(f);
  const auto buffer = forget(f);
  std::fclose(f);
}

int32_t DOSFILE::size() {
  if (!fp) return 0;
  // fstat keeps the stream's buffer; seeking to the end and back dropped it
  // and cost three system calls a time. Written bytes still in the buffer
  // count, so they go out first.
  if (__fwriting(fp) && std::fflush(fp) != 0) return 0;
  struct stat st;
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
    long cur = std::ftell(fp);
    if (cur < 0 || std::fseek(fp, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(fp);
    std::fseek(fp, cur, SEEK_SET);
    return end < 0 ? 0 : (int32_t)end;
  }
  return st.st_size > INT32_MAX ? INT32_MAX : (int32_t)st.st_size;
}

int32_t DOSFILE::seek(int32_t offset, int16_t whence) {
  if (!fp) return 0;
  int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
  // Records are mostly read in order: a seek to where a read-only stream
  // already stands would still cost the C library a system call. (A stream
  // open for update keeps its seek: C asks for one between read and write.)
  if ((w == SEEK_SET || (w == SEEK_CUR && offset == 0)) && !__fwritable(fp)) {
    long cur = std::ftell(fp);
    if (cur >= 0 && (w == SEEK_CUR || cur == offset)) {
      if (std::feof(fp)) std::clearerr(fp);
      return (int32_t)cur;
    }
  }
  if (w == SEEK_SET && hostio::seekInReadBuffer(fp, offset)) return offset;
  if (std::fseek(fp, offset, w) != 0) return 0;
  long pos = std::ftell(fp);
  return pos < 0 ? 0 : (int32_t)pos;
}

uint16_t DOSFILE::read(void* buffer, uint16_t n) {
  if (!fp || !buffer || n == 0) return 0;
  return std::fread(buffer, n, 1, fp) == 1 ? n : 0;
}

uint16_t DOSFILE::write(const void* buffer, uint16_t n) {
  if (!fp || !buffer || n == 0) return 0;
  return std::fwrite(buffer, n, 1, fp) == 1 ? n : 0;
}

int32_t readInPieces(AFILE& file, void* buffer, int32_t n) {
  int32_t done = 0;
  auto* p = static_cast<unsigned char*>(buffer);
  while (done < n) {
    uint16_t piece = (uint16_t)(n - done > 16384 ? 16384 : n - done);
    uint16_t got = file.read(p + done, piece);
    done += got;
    if (got != piece) break;
  }
  return done;
}

int32_t writeInPieces(AFILE& file, const void* buffer, int32_t n) {
  int32_t done = 0;
  auto* p = static_cast<const unsigned char*>(buffer);
  while (done < n) {
    uint16_t piece = (uint16_t)(n - done > 16384 ? 16384 : n - done);
    uint16_t put = file.write(p + done, piece);
    done += put;
    if (put != piece) break;
  }
  return done;
}

int32_t DOSFILE::hugeread(void* buffer, int32_t n) { return readInPieces(*this, buffer, n); }

int32_t DOSFILE::hugewrite(const void* buffer, int32_t n) { return writeInPieces(*this, buffer, n); }

uint16_t DOSFILE::flush() {
  if (!fp) return 0xFFFF;
  return (uint16_t)std::fflush(fp);
}

namespace {

// Bytes copied from one stream's file to the other's by the kernel, where
// neither stream holds bytes of its own (read ahead, pushed back or not
// written yet) and the C library knows both places: the files move on and
// the streams are told so. What is left (none copied where the file system
// cannot) goes through a buffer. fromSize: the source file's length when
// the caller has just taken it, or -1.
int32_t copyInKernel(FILE* from, FILE* to, int32_t n, long fromSize = -1) {
  constexpr off64_t kUnknown = -1;
  if (!from || !to || n <= 0 || __fwritable(from) || __freadable(to) || from->_offset == kUnknown ||
      to->_offset == kUnknown || from->_IO_read_ptr != from->_IO_read_end || (from->_flags & 0x100 /* _IO_IN_BACKUP */) ||
      to->_IO_write_ptr != to->_IO_write_base || std::ferror(from) || std::ferror(to))
    return 0;
  // Only a source that holds the n bytes: of one that holds fewer the
  // buffer's pieces copy the whole ones alone.
  struct stat st;
  if (fromSize < 0) fromSize = ::fstat(fileno(from), &st) == 0 && S_ISREG(st.st_mode) ? (long)st.st_size : -1;
  if (fromSize < 0 || fromSize - from->_offset < n) return 0;
  int32_t done = 0;
  while (done < n) {
    const ssize_t r = ::copy_file_range(fileno(from), nullptr, fileno(to), nullptr, (size_t)(n - done), 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += (int32_t)r;
  }
  from->_offset += done;
  to->_offset += done;
  return done;
}

}  // namespace

int32_t DOSFILE::copy(DOSFILE& source, int32_t n) {
  if (!fp || !source.fp || n <= 0) return 0;
  const int32_t inKernel = copyInKernel(source.fp, fp, n);
  if (inKernel == n) return n;
  return inKernel + copyThroughBuffer(source, n - inKernel);
}

int32_t DOSFILE::copyThroughBuffer(DOSFILE& source, int32_t n) {
  int32_t bufSize = 16384;
  unsigned char* buf = nullptr;
  while (!(buf = new (std::nothrow) unsigned char[bufSize])) {
    bufSize /= 2;
    if (bufSize < 128) return 0;
  }
  int32_t done = 0;
  while (done < n) {
    uint16_t piece = (uint16_t)(n - done > bufSize ? bufSize : n - done);
    if (source.read(buf, piece) != piece) break;
    if (write(buf, piece) != piece) break;
    done += piece;
  }
  delete[] buf;
  return done;
}

void DOSFILE::printf(const char* format, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  size_t len = std::strlen(buf);
  if (len) write(buf, (uint16_t)len);
}

// ---- directory search -------------------------------------------------------------

namespace {

constexpr uint32_t kFindAttribHidden = 0x02;

struct FindState {
  DIR* handle = nullptr;
  std::string folder;   // host folder searched
  std::string pattern;  // the name part of the pattern
  std::string name;
  uint32_t size = 0;
  uint32_t attrib = 0;
  uint32_t wanted = 0;  // the search's attributes
};

FindState& findState() {
  static auto* s = new FindState;
  return *s;
}

// DOS wildcards, without case: "*" any run, "?" one character; a trailing
// ".*" also matches a name without an extension.
bool wildMatch(const char* p, const char* n) {
  while (*p) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (!*p) return true;
      for (const char* s = n; *s; ++s)
        if (wildMatch(p, s)) return true;
      return wildMatch(p, n + std::strlen(n));
    }
    if (*p == '.' && p[1] == '*' && !p[2] && !*n) return true;
    if (!*n) return false;
    if (*p != '?' && std::tolower((unsigned char)*p) != std::tolower((unsigned char)*n)) return false;
    ++p;
    ++n;
  }
  return *n == 0;
}

bool nextMatch(FindState& s) {
  while (s.handle) {
    dirent* e = ::readdir(s.handle);
    if (!e) {
      ::closedir(s.handle);
      s.handle = nullptr;
      return false;
    }
    // Listed as the program reads the name, which opens it again.
    const std::string name = platform::ProgramName(e->d_name);
    if (!wildMatch(s.pattern.c_str(), name.c_str())) continue;
    // The host's dot files are its hidden files: a chooser offers no ".git".
    const bool hidden = e->d_name[0] == '.' && std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    if (hidden && !(s.wanted & kFindAttribHidden)) continue;
    std::string full = s.folder.empty() || s.folder.back() == '/' ? s.folder + e->d_name : s.folder + "/" + e->d_name;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    s.name = name;
    s.size = (uint32_t)((uint64_t)st.st_size & 0xffffffffu);
    s.attrib = S_ISDIR(st.st_mode) ? kFindAttribFolder : kFindAttribArchive;
    if (::access(full.c_str(), W_OK) != 0) s.attrib |= kFindAttribReadOnly;
    if (hidden) s.attrib |= kFindAttribHidden;
    return true;
  }
  return false;
}

}  // namespace

int32_t DOSFILE::findfirst(const char* pattern, int16_t attributes) {
  cleanup();
  if (!pattern || !*pattern) return 1;
  FindState& s = findState();
  s.wanted = (uint16_t)attributes;
  std::string pat(pattern);
  size_t cut = pat.find_last_of("\\/");
  std::string folder;
  if (cut != std::string::npos) {
    folder = pat.substr(0, cut + 1);
    pat = pat.substr(cut + 1);
  } else if (pat.size() >= 2 && pat[1] == ':') {
    folder = pat.substr(0, 2) + "\\";
    pat = pat.substr(2);
  }
  s.folder = folder.empty() ? std::string(".") : platform::hostPath(folder.c_str());
  s.pattern = pat == "*.*" ? std::string("*") : pat;
  s.handle = ::opendir(s.folder.c_str());
  return nextMatch(s) ? 0 : 1;
}

int32_t DOSFILE::findnext() { return nextMatch(findState()) ? 0 : 1; }

const char* DOSFILE::getFindName() { return findState().name.c_str(); }
uint32_t DOSFILE::getFindSize() { return findState().size; }
uint32_t DOSFILE::getFindAttrib() { return findState().attrib; }

void DOSFILE::cleanup() {
  FindState& s = findState();
  if (s.handle) {
    ::closedir(s.handle);
    s.handle = nullptr;
  }
}

int DOSFILE::exists(const char* name) {
  if (!name || !*name) return 0;
  if (std::strpbrk(name, "*?")) return findfirst(name, 0) == 0;
  struct stat st;
  return ::stat(platform::hostPath(name).c_str(), &st) == 0;
}

int32_t DOSFILE::dosValidName(const char* name) {
  static const char* const kDevices[] = {"AUX",  "CLOCK$", "COM1", "COM2", "COM3", "COM4", "CON",
                                         "LPT1", "LPT2",   "LPT3", "LPT4", "NUL",  "PRN"};
  if (!name) return 1;
  for (const char* d : kDevices)
    if (::strcasecmp(name, d) == 0) return 0;
  return 1;
}

// ---- stream functions -------------------------------------------------------------

namespace {

// The standard data files that the data disc holds (lower case).
// The schedule templates are among them: beside the leagues they could be
// taken for a league's own ".dat" file.
const char* const kDataDiscFiles[] = {"calender.dat", "cities.dat", "injury.dat", "ltpl02.lgt", "ltpl08.lgt",
                                      "ltpl10.lgt",   "ltpl12.lgt", "ltpl18.lgt", "ltpl28.lgt", "ltpl30.lgt",
                                      "msg.dat",      "namef.dat",  "namel.dat",  "stpl.dat",   "helplk1.dat",
                                      "help1.dat",    "stadart.dat"};

FILE* openFromDataDisc(const char* path, const char* mode) {
  std::string lower(path);
  for (char& c : lower) c = (char)std::tolower((unsigned char)c);
  for (const char* name : kDataDiscFiles) {
    if (lower.find(name) == std::string::npos) continue;
    int drive = GlueApp.GetCD();
    if (drive < 0 || drive > 25) return nullptr;
    // The disc is read-only: an update of a standard file never goes there.
    if (std::strpbrk(mode, "wa+")) return nullptr;
    char discPath[64];
    std::snprintf(discPath, sizeof discPath, "%c:\\ridgeback98\\%s", 'A' + drive, name);
    return platform::openFile(discPath, mode);
  }
  return nullptr;
}

}  // namespace

FILE* my_fopen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  FILE* fp = platform::openFile(path, mode);
  if (!fp) fp = openFromDataDisc(path, mode);
  if (!fp) return nullptr;
  hostio::trackStream(fp, nullptr);
  hostio::knowStart(fp, mode);
  if (usePoolBuffers) {
    int i = 0;
    while (i < kPoolBuffers && poolUsed[i]) ++i;
    if (i == kPoolBuffers) FatalFileError(__FILE__, __LINE__, 0);
    poolUsed[i] = true;
    streams()[fp].poolIndex = i;
    std::setvbuf(fp, poolBuffers[i], _IOFBF, kPoolBufferSize);
  }
  return fp;
}

int my_fclose(FILE* stream) {
  if (!stream) return EOF;
  hostio::forgetBlockStream(stream);
  // The stream is gone after fclose whatever it returns, so its buffer is
  // free again either way.
  const auto buffer = forget(stream);
  return std::fclose(stream);
}

size_t my_fread(void* buffer, size_t size, size_t count, FILE* stream) {
  if (!stream || !buffer) return 0;
  return std::fread(buffer, (uint16_t)size, (uint16_t)count, stream);
}

size_t my_fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  uint16_t n = (uint16_t)count;
  size_t written = stream && buffer ? std::fwrite(buffer, (uint16_t)size, n, stream) : 0;
  if (written != n) FatalFileError(__FILE__, __LINE__, 1);
  return written;
}

int my_fputc(int c, FILE* stream) {
  int r = stream ? std::fputc(c, stream) : EOF;
  if (r == EOF) FatalFileError(__FILE__, __LINE__, 2);
  return r;
}

int my_fgetc(FILE* stream) { return stream ? std::fgetc(stream) : EOF; }

int my_fseek(FILE* stream, long offset, int whence) {
  if (!stream) return -1;
  int16_t w = (int16_t)whence;
  return std::fseek(stream, offset, w);
}

long my_ftell(FILE* stream) { return stream ? std::ftell(stream) : -1L; }

void my_rewind(FILE* stream) {
  if (stream) std::rewind(stream);
}

void setUseIOBuffFlag(int on) { usePoolBuffers = on != 0; }

int16_t getShort(FILE* stream) {
  int lo = my_fgetc(stream) & 0xff;
  int hi = my_fgetc(stream) & 0xff;
  return (int16_t)(uint16_t)(lo | (hi << 8));
}

int16_t getShort(AFILE& file) {
  unsigned char lo = 0, hi = 0;
  file.read(&lo, 1);
  file.read(&hi, 1);
  return (int16_t)(uint16_t)(lo | (hi << 8));
}

int16_t putShort(int16_t value, FILE* stream) {
  if (!stream) return 0;
  uint16_t v = (uint16_t)value;
  if (std::fputc(v & 0xff, stream) == EOF) return 0;
  if (std::fputc(v >> 8, stream) == EOF) return 0;
  return 1;
}

void getString(char* buffer, FILE* stream) {
  if (!buffer) return;
  char* p = buffer;
  for (;;) {
    int c = my_fgetc(stream);
    if (c == EOF) {
      *p = 0;
      return;
    }
    *p++ = (char)c;
    if (c == 0) return;
  }
}

void putString(const char* string, FILE* stream) {
  if (!string || !stream) return;
  std::fwrite(string, 1, std::strlen(string) + 1, stream);
}

namespace {

// The whole source (n: the length its size just gave): the kernel's copy
// need not ask the file's length again.
int16_t copyMeasured(DOSFILE& destination, DOSFILE& source, int32_t n) {
  const int32_t inKernel = copyInKernel(source.stream(), destination.stream(), n, n);
  if (inKernel == n) return 1;
  return inKernel + destination.copy(source, n - inKernel) == n ? 1 : 0;
}

}  // namespace

int16_t copyFile(const char* destination, const char* source) {
  DOSFILE src, dst;
  if (!src.xopen(source)) return 0;
  if (!dst.create(destination)) return 0;
  return copyMeasured(dst, src, src.size());
}

int16_t copyFile(DOSFILE& destination, DOSFILE& source) {
  if (!destination.isopen() || !source.isopen()) return 0;
  return copyMeasured(destination, source, source.size());
}

int16_t copyFile(FILE* destination, FILE* source) {
  if (!destination || !source) return 0;
  size_t bufSize = 30720;
  unsigned char* buf = nullptr;
  while (!(buf = new (std::nothrow) unsigned char[bufSize])) {
    bufSize /= 2;
    if (bufSize == 0) return 0;
  }
  int16_t ok = 1;
  for (;;) {
    size_t got = std::fread(buf, 1, bufSize, source);
    if (got && std::fwrite(buf, 1, got, destination) != got) {
      ok = 0;  // a failed write is not a copy
      break;
    }
    if (got < bufSize) break;
  }
  delete[] buf;
  return ok;
}

char* makeFileName(char* destination, const char* folder, const char* name, const char* extension) {
  static char buffer[512];
  if (!destination) {
    // The module's own buffer takes no more than it holds: folder,
    // separator, name and extension must fit with the terminator.
    size_t n = folder ? std::strlen(folder) + 1 : 0;
    if (name) {
      const char* dot = std::strchr(name, '.');
      n += dot ? (size_t)(dot - name) : std::strlen(name);
      if (extension) n += std::strlen(extension);
    }
    if (n >= sizeof buffer) return nullptr;
  }
  char* d = destination ? destination : buffer;
  d[0] = 0;
  if (folder && *folder) {
    std::strcpy(d, folder);
    size_t len = std::strlen(d);
    const char* colon = std::strchr(d, ':');
    bool bareDrive = colon && colon == d + len - 1;
    if (d[len - 1] != '\\' && !bareDrive) std::strcat(d, "\\");
  }
  if (!name) return d;
  const char* dot = std::strchr(name, '.');
  size_t n = dot ? (size_t)(dot - name) : std::strlen(name);
  std::strncat(d, name, n);
  if (extension) std::strcat(d, extension);
  return d;
}

int16_t copyFileThroughTemp(const char* destination, const char* source) {
  if (!destination || !source) return 0;
  std::string temp = std::string(destination) + ".xxx";
  if (!copyFile(temp.c_str(), source) || !updateFile(temp.c_str(), destination)) {
    platform::removeFile(temp.c_str());
    return 0;
  }
  return 1;
}

int16_t updateFile(const char* newFile, const char* target) {
  if (!newFile || !target) return 0;
  // The rename replaces the old file in one step, so a failure leaves
  // either the old file or the new one, never neither.
  return platform::renameFile(newFile, target) == 0 ? 1 : 0;
}

// ---- drives ------------------------------------------------------------------------
// C: is the root of the file system and the data drive names the data
// folder. The process has one current folder; the folder last current on C:
// is kept so that going back to C: returns to it.

namespace {

std::string currentFolder() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool onDataDrive() {
  char real[PATH_MAX];
  if (!::realpath(platform::dataFolder(), real)) return false;
  std::string data(real), cwd = currentFolder();
  return cwd.compare(0, data.size(), data) == 0 && (cwd.size() == data.size() || cwd[data.size()] == '/');
}

bool dataDriveExists() {
  struct stat st;
  return ::stat(platform::dataFolder(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string& cDriveFolder() {
  static auto* s = new std::string("/");
  return *s;
}

}  // namespace

int16_t change_drive(int16_t n) {
  int data = platform::dataDriveLetter() - 'A';
  if (n == 2) {
    if (onDataDrive()) return ::chdir(cDriveFolder().c_str()) == 0 ? 1 : (::chdir("/") == 0 ? 1 : 0);
    return 1;
  }
  if (n == data) {
    if (!dataDriveExists()) return 0;
    if (onDataDrive()) return 1;
    cDriveFolder() = currentFolder();
    return ::chdir(platform::dataFolder()) == 0 ? 1 : 0;
  }
  return 0;
}

int16_t num_drives() { return dataDriveExists() ? 2 : 1; }

namespace {

std::string dataFolderReal() {
  char real[PATH_MAX];
  return ::realpath(platform::dataFolder(), real) ? std::string(real) : std::string();
}

// The folders of a path below its drive's root, "." and ".." worked out;
// ".." at the root stays there.
std::vector<std::string> splitFolders(const std::string& path, std::vector<std::string> parts) {
  size_t i = 0;
  while (i <= path.size()) {
    size_t end = path.find_first_of("\\/", i);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  return parts;
}

// The folders of the current folder below its drive's root.
std::vector<std::string> currentFolders(bool onData) {
  std::string cwd = currentFolder();
  if (onData) cwd = cwd.substr(std::min(cwd.size(), dataFolderReal().size()));
  return splitFolders(cwd, {});
}

}  // namespace

int _getdrive() { return onDataDrive() ? platform::dataDriveLetter() - 'A' + 1 : 3; }

char* _getcwd(char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  bool onData = onDataDrive();
  std::string text(1, onData ? platform::dataDriveLetter() : 'C');
  text += ":";
  std::vector<std::string> parts = currentFolders(onData);
  if (parts.empty()) text += "\\";
  for (const std::string& p : parts) text += "\\" + p;
  if ((int)text.size() >= size) return nullptr;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

int _chdir(const char* path) {
  if (!path || !*path) return -1;
  bool onData = onDataDrive();
  char letter = onData ? platform::dataDriveLetter() : 'C';
  std::string rest(path);
  if (rest.size() >= 2 && rest[1] == ':') {
    letter = (char)std::toupper((unsigned char)rest[0]);
    rest = rest.substr(2);
  }
  bool toData = letter == platform::dataDriveLetter();
  if (letter != 'C' && !(toData && dataDriveExists())) return -1;
  std::vector<std::string> base;
  bool fromRoot = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (!fromRoot) {
    if (toData == onData)
      base = currentFolders(onData);
    else if (!toData)
      base = splitFolders(cDriveFolder(), {});
  }
  std::string target(1, letter);
  target += ":";
  for (const std::string& p : splitFolders(rest, base)) target += "\\" + p;
  if (target.size() == 2) target += "\\";
  std::string host = platform::hostPath(target.c_str());
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  std::string before = currentFolder();
  if (::chdir(host.c_str()) != 0) return -1;
  // As change_drive does: C:'s folder is kept while the data drive is
  // current.
  if (!onData && toData) cDriveFolder() = before;
  return 0;
}

[[noreturn]] void FatalFileError(const char* sourceFile, int line, int code) {
  std::fprintf(stderr, "%s, %d, %d\n", sourceFile ? sourceFile : "", line, code);
  std::exit(1);
}
