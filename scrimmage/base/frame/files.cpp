/*
 * Opens, reads and writes the game's files, falling back to the data disc for read-only files that
 * are not on disk. ADOSFILE works on one of two sources, a stdio stream in fp_ or an entry in
 * entry_, and its methods try the stream first. The stdio wrappers clear errno before each call
 * and judge the result by it afterwards. The rest builds paths into fixed buffers, refusing what
 * does not fit, and asks the directory search about existence and size.
 */
#include "files.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "vosk/host/glue.h"
#include "vosk/host/host.h"
#include "paths.h"

const char kDataDiscFolder[] = "RIDGEBACK98\\";

namespace {

FILE* lastFile = nullptr;
fpos_t lastPosition;
char discRoot[4] = {0, 0, 0, 0};
bool discKnown = false;

void remember(FILE* f) {
  lastFile = f;
  std::fgetpos(f, &lastPosition);
}

const char* lastComponent(const char* path) {
  // "LG\A.LGE" gives "A.LGE"; a path that ends in a separator gives an empty name.
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// A file on disk that can be opened (not a folder).
bool isDiskFile(const char* name) {
  struct stat st;
  return ::stat(platform::hostPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// ---- stdio wrappers --------------------------------------------------------------

FILE* myfopen(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  errno = 0;
  FILE* f = platform::openFile(path, mode);
  if (f && errno == 0) myfseek(f, 0, SEEK_SET);
  return f;
}

size_t myfread(void* buffer, size_t size, size_t count, FILE* file) {
  if (!file || !buffer) return 0;
  remember(file);
  errno = 0;
  size_t got = std::fread(buffer, size, count, file);
  // A short count at the end of the file is not an error and is returned as it is. On a real error
  // the result is 0 even if some bytes arrived, and the stream's error flag is cleared.
  if (errno != 0 && std::ferror(file)) {
    MyMessageBox(hwndApp, std::strerror(errno), "myfread", MB_ICONEXCLAMATION);
    std::clearerr(file);
    return 0;
  }
  return got;
}

size_t myfwrite(const void* data, size_t size, size_t count, FILE* file) {
  if (!file || !data) return 0;
  errno = 0;
  size_t put = std::fwrite(data, size, count, file);
  if (errno == 0) remember(file);
  return put;
}

int myfseek(FILE* file, long offset, int whence) {
  if (!file) return -1;
  errno = 0;
  int r = std::fseek(file, offset, whence);
  if (errno == 0) remember(file);
  return r;
}

// ---- the data disc -------------------------------------------------------------------

void InitDataDisc() {
  // Set before the drive is looked up, so that having no disc is remembered too and DataDiscRoot
  // asks only once.
  discKnown = true;
  int drive = GlueApp.GetCD();
  if (drive < 0 || drive > 25) {
    discRoot[0] = 0;  // no disc: the fallback finds nothing
    return;
  }
  // Drive 3 gives "D:\".
  discRoot[0] = (char)('A' + drive);
  discRoot[1] = ':';
  discRoot[2] = '\\';
  discRoot[3] = 0;
}

const char* DataDiscRoot() {
  if (!discKnown) InitDataDisc();
  return discRoot;
}

// ---- working files ---------------------------------------------------------------------

bool IsWorkingFileName(const char* name) {
  if (!name) return false;
  static const char* const kNames[] = {"game.in", "game.out", "game.sav", "game.in2",
                                       "game.tmp", "a.cfg",    "play.log"};
  // The league's files: league, teams, players, free agents, college pool,
  // champions, draft order, trades, team news, rating formulas.
  static const char* const kLeagueExtensions[] = {"lge", "lg2", "pyr", "pyf", "pyc",
                                                  "lgc", "dft", "trn", "tmn", "ras"};
  // Folders and letter case do not matter: "LG\X.PYR" is a working file through its extension.
  const char* base = lastComponent(name);
  for (const char* n : kNames)
    if (::strcasecmp(base, n) == 0) return true;
  // Only the last extension counts, so "x.lge.bak" is not a working file.
  const char* dot = std::strrchr(base, '.');
  if (dot)
    for (const char* e : kLeagueExtensions)
      if (::strcasecmp(dot + 1, e) == 0) return true;
  return false;
}

// ---- ADOSFILE --------------------------------------------------------------------------

ADOSFILE::~ADOSFILE() { close(); }

bool ADOSFILE::openStream(const char* path, const char* mode) {
  // Overwrites fp_ without closing it, so callers must call close() first.
  fp_ = myfopen(path, mode);
  return fp_ != nullptr;
}

bool ADOSFILE::create(const char* name) {
  close();
  return openStream(name, "wb");
}

bool ADOSFILE::open(const char* name, bool readOnly, bool quiet) {
  close();
  if (!name || !*name) return false;
  // Read-only names of at most 13 characters are looked for in entry_ before the disk. Working
  // files skip this, so their copy on disk is the one opened.
  if (readOnly && !IsWorkingFileName(name) && std::strlen(name) <= 13 && entry_.open(name)) return true;
  return openDisk(name, readOnly, quiet);
}

bool ADOSFILE::openDisk(const char* name, bool readOnly, bool quiet) {
  close();
  if (!name || !*name) return false;
  // "r+b" needs an existing file: opening for writing does not make one, only create() does.
  if (isDiskFile(name)) return openStream(name, readOnly ? "rb" : "r+b");
  // The disc is read-only and holds no working files.
  if (quiet || !readOnly || IsWorkingFileName(name) || !*DataDiscRoot()) return false;
  // With drive D, "x.dat" becomes "D:\RIDGEBACK98\x.dat".
  std::string disc = std::string(DataDiscRoot()) + kDataDiscFolder + name;
  return isDiskFile(disc.c_str()) && openStream(disc.c_str(), "rb");
}

unsigned char ADOSFILE::isopen() { return fp_ != nullptr || entry_.isopen(); }

void ADOSFILE::close() {
  if (fp_) {
    std::fclose(fp_);
    // Cleared so that a second close(), from open() or the destructor, does not close the stream
    // again.
    fp_ = nullptr;
  }
  entry_.close();
}

int32_t ADOSFILE::size() {
  // Measured by seeking to the end; the position is put back afterwards. With nothing open every
  // seek gives 0, and so does the size.
  int32_t here = seek(0, 1);
  int32_t end = seek(0, 2);
  seek(here, 0);
  return end;
}

int32_t ADOSFILE::seek(int32_t offset, int16_t whence) {
  if (fp_) {
    // 1 counts from the current position, 2 from the end, anything else from the start. The result
    // is the position reached, or 0 when nothing is open.
    myfseek(fp_, offset, whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET);
    long pos = std::ftell(fp_);
    return pos < 0 ? 0 : (int32_t)pos;
  }
  if (entry_.isopen()) return entry_.seek(offset, whence);
  return 0;
}

uint16_t ADOSFILE::read(void* buffer, uint16_t n) {
  if (fp_) return (uint16_t)myfread(buffer, 1, n, fp_);
  if (entry_.isopen()) return entry_.read(buffer, n);
  return 0;
}

uint16_t ADOSFILE::write(const void* buffer, uint16_t n) {
  // Only a stream can be written; with an entry open the result is 0.
  return fp_ ? (uint16_t)myfwrite(buffer, 1, n, fp_) : 0;
}

// read() takes a 16-bit count, at most 65535 bytes, so larger amounts go in pieces.
int32_t ADOSFILE::hugeread(void* buffer, int32_t n) { return readInPieces(*this, buffer, n); }

int32_t ADOSFILE::hugewrite(const void* buffer, int32_t n) { return writeInPieces(*this, buffer, n); }

// ---- paths --------------------------------------------------------------------------------

namespace {

bool copyInto(char* dst, size_t size, const std::string& s) {
  // All or nothing: if the text and its closing zero do not fit, dst is left as it was. "a.cfg"
  // needs 6 bytes.
  if (!dst || s.size() + 1 > size) return false;
  std::memcpy(dst, s.c_str(), s.size() + 1);
  return true;
}

std::string joined(const char* folder, const char* name) {
  std::string s(folder ? folder : "");
  // Only a backslash counts as an ending, so "C:" and "x.dat" give "C:\x.dat". An empty folder
  // adds no separator.
  if (!s.empty() && s.back() != '\\') s += '\\';
  return s + (name ? name : "");
}

}  // namespace

bool SetExtension(char* path, size_t size, const char* ext) {
  if (!path || !ext) return false;
  std::string p(path);
  if (*ext == '.') ++ext;
  // The dot is looked for after the last separator, so "LG.98\TEAMS" with "pyr" becomes
  // "LG.98\TEAMS.pyr" and the folder keeps its name.
  const char* base = lastComponent(path);
  const char* dot = std::strrchr(base, '.');
  if (dot)
    p.resize((size_t)(dot - path) + 1);
  else
    p += '.';
  p += ext;
  // Built in a string of its own first, so path can be both source and target and is unchanged on
  // failure.
  return copyInto(path, size, p);
}

bool JoinTeamPath(char* dst, size_t size, const char* folder, const char* baseName) {
  return copyInto(dst, size, joined(folder, baseName));
}

const char* JoinDirAndFile(char* dst, size_t size, const char* pair, const char* end) {
  // Reads a folder and a file name stored back to back, each ending in a zero, without looking
  // past end. A missing zero gives null.
  if (!pair || !end || pair >= end) return nullptr;
  const void* z1 = std::memchr(pair, 0, (size_t)(end - pair));
  if (!z1) return nullptr;
  const char* file = static_cast<const char*>(z1) + 1;
  if (file >= end) return nullptr;
  const void* z2 = std::memchr(file, 0, (size_t)(end - file));
  if (!z2) return nullptr;
  const char* after = static_cast<const char*>(z2) + 1;
  if (dst && !copyInto(dst, size, joined(pair, file))) return nullptr;
  // Points behind the second zero, so a caller can step through a list of pairs: "LG" and "A.LGE"
  // take 3 + 6 bytes, and the result is pair + 9. At the end of the list it equals end, and the
  // next call returns null. A null dst just skips the pair.
  return after;
}

// ---- directory search ----------------------------------------------------------------------

bool PathExists(const char* path) {
  if (!path || !*path) return false;
  if (std::strpbrk(path, "*?")) {
    bool found = DOSFILE::findfirst(path, 0) == 0;
    // The search is closed on both outcomes, so the answer is kept in a variable first.
    DOSFILE::cleanup();
    return found;
  }
  return platform::fileExists(path);
}

uint32_t FileSizeOf(const char* path) {
  if (!path || !*path) return 0;
  uint32_t size = 0;
  // Attributes and size belong to the running search and must be read before cleanup. A missing
  // file, a folder and an empty file all give 0.
  if (DOSFILE::findfirst(path, 0) == 0 && !(DOSFILE::getFindAttrib() & kFindAttribFolder))
    size = DOSFILE::getFindSize();
  DOSFILE::cleanup();
  return size;
}
