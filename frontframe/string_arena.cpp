/*
 * Cuts pieces from one malloc block by moving next_ forward; Reset with an unchanged size keeps
 * the block, so earlier pieces are then handed out again.
 */
#include "string_arena.h"

#include <cstdlib>

StringArena::StringArena(int16_t size) { Reset(size); }

StringArena::~StringArena() { std::free(block_); }

int16_t StringArena::Reset(int16_t size) {
  if (block_ && size == size_) {
    next_ = block_;
    return size_;
  }
  std::free(block_);
  block_ = next_ = nullptr;
  size_ = 0;
  if (size <= 0) return 0;
  block_ = static_cast<char*>(std::malloc((size_t)size));
  if (!block_) return 0;
  next_ = block_;
  size_ = size;
  return size_;
}

char* StringArena::Alloc(int16_t n) {
  // A piece that exactly fills the rest still fits.
  if (!block_ || n < 0 || (next_ - block_) + n > size_) return nullptr;
  char* p = next_;
  next_ += n;
  return p;
}
