// Fixed-size object pools and bump arenas of the league model. Every league
// entity lives in a pool made once per module run, so the pool sizes are
// hard limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PoolAlloc {
 public:
  PoolAlloc(uint16_t elementSize, uint16_t count);
  virtual int32_t AllocBlock();
  virtual ~PoolAlloc();
  virtual void* Alloc();
  virtual void Free(void* element);
  virtual int32_t Resize(uint16_t count);
  virtual int16_t InUse() const { return inUse_; }

  uint16_t ElementSize() const { return elementSize_; }
  uint16_t Count() const { return count_; }
  bool HasBlock() const { return block_ != nullptr; }

  PoolAlloc(const PoolAlloc&) = delete;
  PoolAlloc& operator=(const PoolAlloc&) = delete;

 private:
  void Reset();
  void* Link(void* element) const;
  void SetLink(void* element, void* next);
  // The element's number in the block, -1 for an address outside it.
  long IndexOf(const void* element) const;

  unsigned char* block_ = nullptr;
  // One flag per element, set while it is free: a second free is caught
  // without walking the free chain.
  std::vector<uint8_t> free_;
  void* freeHead_ = nullptr;
  uint16_t elementSize_;
  uint16_t count_;
  int16_t inUse_ = 0;
};

class BlockAlloc {
 public:
  explicit BlockAlloc(uint16_t size);
  virtual ~BlockAlloc();
  virtual int32_t Reset();
  virtual void* Alloc(uint16_t n);

  uint16_t Size() const { return size_; }
  uint16_t Used() const { return used_; }

  BlockAlloc(const BlockAlloc&) = delete;
  BlockAlloc& operator=(const BlockAlloc&) = delete;

 private:
  unsigned char* block_ = nullptr;
  unsigned char* next_ = nullptr;
  uint16_t size_;
  uint16_t used_ = 0;
};

// Allocation with an extra argument: the global allocator, the argument
// ignored.
struct PoolTag {};
void* operator new(size_t size, PoolTag, int extra);
void operator delete(void* p, PoolTag, int extra);
