// A bump arena for the texts of list rows: one block, texts cut from it one
// after the other, rewound whole when a screen fills its lists again.
#pragma once

#include <cstdint>

class StringArena {
 public:
  explicit StringArena(int16_t size);
  ~StringArena();
  StringArena(const StringArena&) = delete;
  StringArena& operator=(const StringArena&) = delete;

  // The same size only rewinds; another size frees the block and makes one
  // of that size (0: none). Returns the size the arena now has, 0 when the
  // block could not be had.
  int16_t Reset(int16_t size);
  // The next n bytes, or null (nothing changes) when they do not fit.
  char* Alloc(int16_t n);

  int16_t Size() const { return size_; }
  int32_t Used() const { return block_ ? (int32_t)(next_ - block_) : 0; }

 private:
  int16_t size_ = 0;
  char* block_ = nullptr;
  char* next_ = nullptr;
};

// The size the screens give their arenas.
constexpr int16_t kScreenArenaBytes = 20160;
