#include "pools.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "fatal.h"

PoolAlloc::PoolAlloc(uint16_t elementSize, uint16_t count) : elementSize_(elementSize), count_(count) {
  if (elementSize_ < 4) FatalError("Poolaloc", 101, 0);
  AllocBlock();
  Reset();
}

int32_t PoolAlloc::AllocBlock() {
  std::free(block_);
  block_ = nullptr;
  size_t bytes = (size_t)count_ * elementSize_;
  if (bytes) block_ = static_cast<unsigned char*>(std::malloc(bytes));
  return block_ != nullptr;
}

PoolAlloc::~PoolAlloc() { std::free(block_); }

void PoolAlloc::Reset() {
  inUse_ = 0;
  freeHead_ = nullptr;
  free_.assign(block_ ? count_ : 0, 1);
  if (!block_) return;
  std::memset(block_, 0, (size_t)count_ * elementSize_);
  // Free elements are chained through their first four bytes, in address
  // order; the last one ends the chain. Element i links to i + 1, whose
  // 1-based number is i + 2.
  for (int i = 0; i < count_; ++i) {
    const uint32_t n = i + 1 < count_ ? (uint32_t)(i + 2) : 0;
    std::memcpy(block_ + (size_t)i * elementSize_, &n, 4);
  }
  freeHead_ = count_ ? block_ : nullptr;
}

// A link is the 1-based element number of the next free element (0 ends
// the chain), so that it fits the four bytes of the smallest element.
void* PoolAlloc::Link(void* element) const {
  uint32_t n;
  std::memcpy(&n, element, 4);
  return n ? block_ + (size_t)(n - 1) * elementSize_ : nullptr;
}

void PoolAlloc::SetLink(void* element, void* next) {
  uint32_t n = next ? (uint32_t)((static_cast<unsigned char*>(next) - block_) / elementSize_ + 1) : 0;
  std::memcpy(element, &n, 4);
}

long PoolAlloc::IndexOf(const void* element) const {
  const unsigned char* e = static_cast<const unsigned char*>(element);
  if (!block_ || e < block_ || e >= block_ + (size_t)count_ * elementSize_) return -1;
  const size_t offset = (size_t)(e - block_);
  return offset % elementSize_ == 0 ? (long)(offset / elementSize_) : -1;
}

void* PoolAlloc::Alloc() {
  if (!block_) Resize(count_);
  if (!freeHead_) return nullptr;
  void* e = freeHead_;
  freeHead_ = Link(e);
  free_[(size_t)IndexOf(e)] = 0;
  ++inUse_;
  return e;
}

void PoolAlloc::Free(void* element) {
  if (!element) return;
  // An element freed twice stops the module.
  const long index = IndexOf(element);
  if (index >= 0) {
    if (free_[(size_t)index]) FatalError("Poolaloc", 198, 0);
    free_[(size_t)index] = 1;
  }
  SetLink(element, freeHead_);
  freeHead_ = element;
  --inUse_;
}

int32_t PoolAlloc::Resize(uint16_t count) {
  if (count != count_ || !block_) {
    count_ = count;
    AllocBlock();
  }
  Reset();
  return block_ != nullptr;
}

BlockAlloc::BlockAlloc(uint16_t size) : size_(size) {
  block_ = static_cast<unsigned char*>(std::malloc(size_ ? size_ : 1));
  if (!block_) FatalError("Blocaloc", 73, 0);
  Reset();
}

BlockAlloc::~BlockAlloc() { std::free(block_); }

int32_t BlockAlloc::Reset() {
  next_ = block_;
  used_ = 0;
  std::memset(block_, 0, size_);
  return 0;
}

void* BlockAlloc::Alloc(uint16_t n) {
  if ((uint32_t)used_ + n > size_) return nullptr;
  void* p = next_;
  next_ += n;
  used_ = (uint16_t)(used_ + n);
  return p;
}

void* operator new(size_t size, PoolTag, int) { return ::operator new(size); }
void operator delete(void* p, PoolTag, int) { ::operator delete(p); }
