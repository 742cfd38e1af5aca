// The action game's file access. ADOSFILE opens a data file by looking in
// "File.dat" first, then on disk by the name itself (relative names in the
// working folder), then in the product's folder on the data disc. Working
// files (the hand-off files, the settings, the play log, the league's
// files) are the game's own and open on disk only, and so does every open
// for update: a write never lands in the archive or on the read-only disc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "archive.h"
#include "io/files.h"

class ADOSFILE : public AFILE {
 public:
  ADOSFILE() = default;
  ~ADOSFILE() override;
  ADOSFILE(const ADOSFILE&) = delete;
  ADOSFILE& operator=(const ADOSFILE&) = delete;

  bool create(const char* name);  // "wb"
  // readOnly: "rb", else "r+b". quiet: no data-disc fallback.
  bool open(const char* name, bool readOnly = true, bool quiet = false);
  bool openDisk(const char* name, bool readOnly = true, bool quiet = false);

  unsigned char isopen() override;
  void close() override;
  int32_t size() override;
  int32_t seek(int32_t offset, int16_t whence) override;
  uint16_t read(void* buffer, uint16_t n) override;
  uint16_t write(const void* buffer, uint16_t n) override;  // streams only
  int32_t hugeread(void* buffer, int32_t n) override;
  int32_t hugewrite(const void* buffer, int32_t n) override;

  // Which of the two is in use.
  bool inArchive() { return !fp_ && entry_.isopen(); }
  FILE* stream() const { return fp_; }

 private:
  bool openStream(const char* path, const char* mode);

  FILE* fp_ = nullptr;
  VFILE entry_;
};

// True for the game's working files, which never come from the archive or
// the data disc: "game.in", "game.out", "game.sav", "game.in2", "game.tmp",
// "a.cfg", "play.log" and the league's files (by their extensions), in any
// folder and any case.
bool IsWorkingFileName(const char* name);

// The stdio wrappers of the action game: they remember the last file and
// position, and a failed read shows the C library's error in a box.
FILE* myfopen(const char* path, const char* mode);
size_t myfread(void* buffer, size_t size, size_t count, FILE* file);
size_t myfwrite(const void* data, size_t size, size_t count, FILE* file);
int myfseek(FILE* file, long offset, int whence);

// The data-disc root: the drive letter of GlueApp.GetCD(), ":\". Set once
// when the module starts (and on first use).
void InitDataDisc();
const char* DataDiscRoot();
// The product's folder on the disc.
extern const char kDataDiscFolder[];  // "RIDGEBACK98\"

// Path routines; each fails (false, null) and leaves dst as it was when
// the result would not fit its size.
// Replaces the extension of the path's file name by ext, or appends "." and
// ext; only a '.' in the last component counts.
bool SetExtension(char* path, size_t size, const char* ext);
// folder + "\" (unless empty or ending in "\") + the league's base name.
bool JoinTeamPath(char* dst, size_t size, const char* folder, const char* baseName);
// pair is a folder and a file name, two zero-ended strings one after the
// other within [pair, end); dst (when given) becomes folder + "\" + name.
// Returns the position after the second string, or null when the pair runs
// past end or does not fit dst.
const char* JoinDirAndFile(char* dst, size_t size, const char* pair, const char* end);

// Directory search: names with "*" or "?" by a search, others by whether
// the path is there at all.
bool PathExists(const char* path);
// The size (low 32 bits) of the first file a search finds; 0 when none.
uint32_t FileSizeOf(const char* path);
