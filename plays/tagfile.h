// The play side's chunk file: a flat run of chunks, each a 4-byte tag, a u32
// payload length and the payload. Writers back-patch the length when the
// chunk ends; readers find a chunk by walking the headers from the start.
#pragma once

#include <cstdint>
#include <cstdio>

class TagFile {
 public:
  enum Mode : uint32_t { kRead = 0, kCreate = 1, kUpdate = 2 };
  static constexpr int kPathSize = 261;  // 260 characters and the zero

  explicit TagFile(uint32_t mode) : mode(mode) {}
  virtual ~TagFile() { Close(); }
  TagFile(const TagFile&) = delete;
  TagFile& operator=(const TagFile&) = delete;

  // 1 when the file is open in this object's mode; 0 leaves it closed.
  int Open(const char* path);
  void Close();
  bool IsOpen() const { return stream != nullptr; }

  uint32_t Tell() const { return position; }
  void Seek(uint32_t offset);
  void Skip(int32_t delta);

  // The full path into destination (261 bytes), or into a new[] buffer of
  // the exact size when destination is null. Null when closed.
  char* CopyPath(char* destination) const;
  // The file name after the last separator, its extension cut unless
  // keepExtension, at most maxLength characters. New[] buffer when
  // destination is null.
  char* BaseName(char* destination, int keepExtension, int maxLength) const;

  const char* Path() const { return path; }
  const char* Tag() const { return tag; }
  uint32_t ChunkStart() const { return chunkStart; }
  uint32_t ChunkLength() const { return chunkLength; }
  uint32_t FileSize() const { return fileSize; }

  // The full path Open stores for a path: as given when it names a folder,
  // else the current folder and the name. False when it would not fit.
  static bool FullPath(const char* path, char* out /* kPathSize */);

 protected:
  bool SeekRaw(uint64_t offset);
  // Byte-wise read used by the chunk search: true when all n came.
  bool ReadRaw(uint8_t* out, size_t n);

  char* path = nullptr;
  uint32_t mode;
  FILE* stream = nullptr;
  char tag[5] = {0, 0, 0, 0, 0};
  uint32_t chunkStart = 0;
  uint32_t position = 0;
  uint32_t chunkLength = 0;
  uint32_t fileSize = 0;
  int32_t mark = -1;
};

class TagReader : public TagFile {
 public:
  explicit TagReader(const char* path = nullptr);

  int FindChunk(const char* wanted);
  int FindNextChunk(const char* wanted);
  // Bytes read (at most 32767 per call); a short read keeps what came,
  // and puts the file back where the read began.
  int16_t Read(void* buffer, int32_t n);
  // One line up to the delimiter; buffer must hold max + 1 bytes.
  int ReadUntil(char* buffer, int max, char delimiter);
  int SkipPast(int count, char delimiter);
  // True when every chunk from the start of the file lies inside it, with
  // at most pad bytes after the last; false for a file cut inside a chunk.
  // The position stays where it was.
  bool ChunksWhole(uint32_t pad);

 private:
  int Search(uint64_t from, const char* wanted);
};

class TagWriter : public TagFile {
 public:
  explicit TagWriter(const char* path = nullptr);

  int Create(const char* path);
  int OpenUpdate(const char* path);

  // n, 0 for n 0, -1 on failure (the position is then where it began).
  int32_t Write(const void* buffer, int32_t n);
  void BeginChunk(const char* chunkTag);
  void EndChunk();

  // Back-patching inside a payload: Mark, write a placeholder, write the
  // records, BackToMark, rewrite the placeholder, Resume.
  void Mark();
  int32_t BackToMark();
  void Resume();
  // True when every write since opening succeeded.
  bool Good() const { return !failed; }
  // Flushes and closes: true only when every write and the flush took. A
  // short disk often shows only here, after every write looked good.
  bool Finish();

 private:
  bool failed = false;
};

// Puts temp, which writer has written, in path's place once writer finishes
// whole; otherwise temp is removed and path keeps what it held.
bool CommitTagFile(TagWriter& writer, const char* temp, const char* path);

// The name after the last separator of path, as TagFile::BaseName cuts it;
// destination holds maxLength + 1 bytes.
void PathBaseName(const char* path, char* destination, int keepExtension, int maxLength);

// True when at least one file matches the path, which may hold * and ?
// in its last component.
bool FileExists(const char* path);
