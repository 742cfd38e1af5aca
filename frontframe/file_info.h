// One entry of the front end's file choosers (a drive, a folder or a file),
// the order the choosers sort them in, and the side of a plan or profile
// file, which the play editor writes into the file's size.
#pragma once

#include <cstdint>

class FileInfo {
 public:
  enum : int32_t { kDrive = 0, kFolder = 1, kFile = 2 };

  // The name is cut at 260 characters and the extra text at 24; no extra
  // text leaves it empty.
  FileInfo(int32_t kind, const char* name, const char* extra);

  int32_t GetKind() const { return kind_; }
  const char* GetName() const { return name_; }
  const char* GetExtra() const { return extra_; }
  // The extra text when there is one, else the name.
  const char* GetDisplayName() const { return extra_[0] ? extra_ : name_; }

 private:
  int32_t kind_;
  char name_[261];
  char extra_[25];
};

// Key 0 compares the names, key 1 the extra texts, both without regard to
// case; non-zero when a sorts after b. For ListShellSort.
int CompareFileInfo(void* a, void* b, int32_t key);

// 0 for an even size (an offensive plan or profile), 1 for an odd one.
int FileKindFromSize(long size);
