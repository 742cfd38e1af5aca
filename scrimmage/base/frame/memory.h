// The action game's heap blocks, its memory stream and the one 16,400-byte
// work area that shape unpacking, screen loading, text wrapping and the
// flood fill take in turn (each only while its own call runs).
#pragma once

#include <cstddef>
#include <cstdint>

class AFILE;

void* MemAlloc(size_t size);  // null when out of memory
void* MemFree(void* block);   // null is ignored; returns the pointer given
void MemFill(void* block, uint8_t value, size_t size);

constexpr int kScratchSize = 16400;
uint8_t* ScratchArea();
// 16 bytes that lie just before the work area, for a record that must
// precede what the area holds (the host's shape record points forward to
// its pixels).
uint8_t* ScratchHeader();

// A block with a cursor. Every move is checked against the block: one that
// does not fit moves nothing and reports it.
class MemStream {
 public:
  MemStream() = default;
  ~MemStream() { Free(); }
  MemStream(const MemStream&) = delete;
  MemStream& operator=(const MemStream&) = delete;

  bool Alloc(uint16_t size);  // the cursor at the start; false when out of memory
  void Free();

  bool ReadShort(int16_t* value);
  bool WriteShort(int16_t value);
  bool Read(void* destination, uint16_t n);
  bool Write(const void* source, uint16_t n);
  bool WriteZeros(uint16_t n);
  // n bytes between the cursor and a file: n, or 0 (the cursor stays) when
  // the file moves fewer or they do not fit the block.
  uint16_t ReadFromFile(AFILE& file, uint16_t n);
  uint16_t WriteToFile(AFILE& file, uint16_t n);

  uint16_t capacity() const { return capacity_; }
  uint8_t* base() const { return base_; }
  uint8_t* cursor() const { return cursor_; }
  uint16_t offset() const { return (uint16_t)(cursor_ - base_); }
  void Rewind() { cursor_ = base_; }
  // The cursor at an offset within the block; false (it stays) past the end.
  bool Seek(uint16_t offset) {
    if (!base_ || offset > capacity_) return false;
    cursor_ = base_ + offset;
    return true;
  }

 private:
  bool fits(uint16_t n) const { return base_ && (size_t)(cursor_ - base_) + n <= capacity_; }

  uint16_t capacity_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* cursor_ = nullptr;
};
