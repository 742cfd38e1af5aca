// The host's file classes (AFILE, DOSFILE, BFILE) and its stream functions.
// Every module opens, reads and writes its files through these. Paths are
// written the Windows way; platform::hostPath maps them to this machine.
#pragma once

#include <cstdint>
#include <cstdio>

// An abstract file. Slot order of the virtual operations is part of the
// interface the modules derive from.
class AFILE;
namespace hostio {
void forgetBlockFile(const AFILE* file);
}

class AFILE {
 public:
  virtual ~AFILE() { hostio::forgetBlockFile(this); }
  virtual unsigned char isopen() = 0;
  virtual void close() = 0;
  virtual int32_t size() = 0;
  // whence: 0 from the start, 1 from the current position, 2 from the end.
  virtual int32_t seek(int32_t offset, int16_t whence) = 0;
  virtual uint16_t read(void* buffer, uint16_t n) = 0;
  virtual uint16_t write(const void* buffer, uint16_t n) = 0;
  virtual int32_t hugeread(void* buffer, int32_t n) = 0;
  virtual int32_t hugewrite(const void* buffer, int32_t n) = 0;

  int32_t tell() { return seek(0, 1); }
  int32_t rewind() { return seek(0, 0); }
  int eof() { return tell() >= size(); }
};

// A file over a C stream. The opening members use plain opening (no pool
// buffer) and close an open stream first.
class DOSFILE : public AFILE {
 public:
  DOSFILE() : fp(nullptr) {}
  ~DOSFILE() override;
  DOSFILE(const DOSFILE&) = delete;
  DOSFILE& operator=(const DOSFILE&) = delete;

  bool create(const char* path);                 // "wb"
  bool xopen(const char* path);                  // "rb"
  bool open(const char* path, const char* mode);  // any C-library mode

  unsigned char isopen() override { return fp != nullptr; }
  void close() override;
  int32_t size() override;
  int32_t seek(int32_t offset, int16_t whence) override;
  uint16_t read(void* buffer, uint16_t n) override;
  uint16_t write(const void* buffer, uint16_t n) override;
  int32_t hugeread(void* buffer, int32_t n) override;
  int32_t hugewrite(const void* buffer, int32_t n) override;

  uint16_t flush();
  // Copies n bytes from the source's current position; returns the bytes
  // copied.
  int32_t copy(DOSFILE& source, int32_t n);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  FILE* stream() const { return fp; }

  // Directory search (one search at a time for the whole program).
  static int32_t findfirst(const char* pattern, int16_t attributes);
  static int32_t findnext();
  static const char* getFindName();
  static uint32_t getFindSize();
  static uint32_t getFindAttrib();
  static void cleanup();
  static int exists(const char* name);
  static int32_t dosValidName(const char* name);

 protected:
  bool openWith(const char* path, const char* mode);
  int32_t copyThroughBuffer(DOSFILE& source, int32_t n);

  FILE* fp;
};

// Large reads and writes through a file's 16-bit read and write, in pieces
// of 16384 bytes; they stop at the first short piece and return the bytes
// moved.
int32_t readInPieces(AFILE& file, void* buffer, int32_t n);
int32_t writeInPieces(AFILE& file, const void* buffer, int32_t n);

// The search state of a block file (its use is in blockfile.cpp).
struct BlockState {
  int32_t ends[7];
  char path[25];
  int16_t depth;
  int16_t occurrence;
  int32_t position;
  int32_t length;
};

// A block file with its own search state.
class BFILE : public DOSFILE {
 public:
  BFILE();
  // "rb"; a file of at most wholeLimit bytes is read into one buffer at its
  // first read, and its seeks stay there (a file nobody writes while it is
  // open: the reader sees it as it was then).
  int xopen(const char* path, long wholeLimit = 0);
  int open(const char* path);   // "r+b"
  int32_t bsize() const { return length; }
  int32_t bfind(const char* path, int n);
  // The search state only: each object keeps its own stream, so a saved copy
  // never closes the file it was taken from.
  void get_context(BFILE* other) const;
  void set_context(const BFILE* saved);

  int32_t ends[7];
  char path[25];
  int16_t depth;
  int16_t occurrence;
  int32_t position;
  int32_t length;

 private:
  int setupSearch(long knownSize = -1);
  int32_t error(const BlockState& saved);
};

// Attributes of a directory search match.
constexpr uint32_t kFindAttribReadOnly = 0x01;
constexpr uint32_t kFindAttribFolder = 0x10;
constexpr uint32_t kFindAttribArchive = 0x20;

// Stream functions: pooled 512-byte buffers, the data-disc fallback for the
// standard data files, and a fatal stop on failed writes. A stream from
// my_fopen is closed with my_fclose (or CloseAllStreams), never fclose.
FILE* my_fopen(const char* path, const char* mode);
int my_fclose(FILE* stream);
size_t my_fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t my_fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
int my_fputc(int c, FILE* stream);
int my_fgetc(FILE* stream);
int my_fseek(FILE* stream, long offset, int whence);
long my_ftell(FILE* stream);
void my_rewind(FILE* stream);
void setUseIOBuffFlag(int on);

int16_t getShort(FILE* stream);
int16_t getShort(AFILE& file);
int16_t putShort(int16_t value, FILE* stream);
void getString(char* buffer, FILE* stream);
void putString(const char* string, FILE* stream);

int16_t copyFile(const char* destination, const char* source);
int16_t copyFile(DOSFILE& destination, DOSFILE& source);
int16_t copyFile(FILE* destination, FILE* source);

// folder + "\" + name without its extension + extension. A null
// destination means the module's own buffer of 512 bytes: a result that
// does not fit there gives null.
char* makeFileName(char* destination, const char* folder, const char* name, const char* extension);
// Puts the complete file newFile in place of target; 1 on success.
int16_t updateFile(const char* newFile, const char* target);
// copyFile that never leaves a half-written destination: the copy goes to
// the destination's name with ".xxx" added and then replaces it. 1 when
// the destination holds the whole source; otherwise it is as it was.
int16_t copyFileThroughTemp(const char* destination, const char* source);

int16_t change_drive(int16_t n);  // 0 = A:
int16_t num_drives();
// The C library's drive and folder calls over the same drives: the
// current drive (1 = A:), the current folder as "C:\league" or "D:\" (null
// when it does not fit the buffer), and a change of folder that may name
// a drive, goes up with ".." no further than the drive's root and makes
// that drive current (0, or -1 when the folder does not exist).
int _getdrive();
char* _getcwd(char* buffer, int size);
int _chdir(const char* path);

// Ends the program at once (exit code 0).
[[noreturn]] void FatalFileError(const char* sourceFile, int line, int code);

// Closes every stream the program opened through these classes and the
// stream functions (before each module runs).
void CloseAllStreams();

// Bookkeeping between the file classes and the block-file table: streams
// known to the host, so that CloseAllStreams can reach them.
namespace hostio {
// holder is where an object keeps the stream: CloseAllStreams clears it, so
// the object sees itself closed.
void trackStream(FILE* fp, FILE** holder);
// What an object holds back for a tracked stream's file goes out through
// hook(context) before CloseAllStreams closes the stream.
void beforeClose(FILE* fp, void (*hook)(void*), void* context);
// A tracked stream that only reads, of a file of at most limit bytes, is
// given a buffer that holds the file whole, before its first read: a file
// read by seeking from block to block then costs the kernel one read
// rather than a seek and a read for each block outside the C library's
// buffer. The buffer goes when the stream is closed. Returns the file's size
// when it is a plain file (-1 otherwise), for the caller that needs it.
long bufferWhole(FILE* fp, long limit);
// The size up to which a file read by seeking from block to block is held
// whole.
constexpr long kWholeBufferLimit = 1 << 20;
// The block-file table lets go of a stream that is being closed
// (blockfile.cpp).
void forgetBlockStream(FILE* fp);
// The AFILE form of the block writer lets go of a file that is closed or
// destroyed, so that the next file's blocks never patch its lengths.
void forgetBlockFile(const AFILE* file);
// Pool buffers in use.
int pooledBuffersInUse();
// Moves a read-only stream to offset (from the start) within what it has
// read ahead, where the C library's seek would still cost a system call:
// false, with nothing changed, when the offset is not there.
bool seekInReadBuffer(FILE* fp, long offset);
// fseek to offset from the start, inside the read-ahead without a system
// call where it can; 0 when the stream stands there.
int seekSet(FILE* fp, long offset);
// A stream just opened in mode stands at the start of its file (unless it
// appends): the C library is told so, as a seek to the start would tell it.
// Without it each ftell, and each seek within the buffer, asks the kernel
// where the file stands. True when the library knows the stream's place.
bool knowStart(FILE* fp, const char* mode);
// The bytes of fd at [at, at + n), read at their place without moving the
// descriptor: the count read, fewer at the end of the file or on an error.
size_t readAt(int fd, void* dst, size_t n, uint64_t at);
}  // namespace hostio
