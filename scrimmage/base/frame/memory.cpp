/*
 * Provides heap blocks, a static work area with room for a record in front, and a bounded stream
 * over one block. Each stream call tests the fit first and moves the cursor last, so a refused
 * call leaves the position as it was.
 */
#include "memory.h"

#include <cstdlib>
#include <cstring>

#include "io/files.h"

// Asking for 0 bytes still yields a block, so null can only mean failure.
void* MemAlloc(size_t size) { return std::malloc(size ? size : 1); }

void* MemFree(void* block) {
  // The pointer returned afterwards is good for comparison, not for access.
  if (block) std::free(block);
  return block;
}

void MemFill(void* block, uint8_t value, size_t size) {
  if (block && size) std::memset(block, value, size);
}

namespace {
alignas(16) uint8_t scratch[16 + kScratchSize];
}

uint8_t* ScratchArea() { return scratch + 16; }

uint8_t* ScratchHeader() { return scratch; }

bool MemStream::Alloc(uint16_t size) {
  // Drops an earlier block first; if the new one fails, the stream is left empty.
  Free();
  base_ = static_cast<uint8_t*>(MemAlloc(size));
  if (!base_) return false;
  capacity_ = size;
  cursor_ = base_;
  return true;
}

void MemStream::Free() {
  std::free(base_);
  base_ = cursor_ = nullptr;
  capacity_ = 0;
}

bool MemStream::ReadShort(int16_t* value) {
  if (!fits(2)) return false;
  // A null value skips the two bytes.
  if (value) *value = (int16_t)(uint16_t)(cursor_[0] | cursor_[1] << 8);
  cursor_ += 2;
  return true;
}

bool MemStream::WriteShort(int16_t value) {
  if (!fits(2)) return false;
  cursor_[0] = (uint8_t)value;
  cursor_[1] = (uint8_t)((uint16_t)value >> 8);
  cursor_ += 2;
  return true;
}

bool MemStream::Read(void* destination, uint16_t n) {
  if (!fits(n) || (n && !destination)) return false;
  if (n) std::memcpy(destination, cursor_, n);
  cursor_ += n;
  return true;
}

bool MemStream::Write(const void* source, uint16_t n) {
  if (!fits(n) || (n && !source)) return false;
  if (n) std::memcpy(cursor_, source, n);
  cursor_ += n;
  return true;
}

bool MemStream::WriteZeros(uint16_t n) {
  if (!fits(n)) return false;
  std::memset(cursor_, 0, n);
  cursor_ += n;
  return true;
}

uint16_t MemStream::ReadFromFile(AFILE& file, uint16_t n) {
  // A request for 0 bytes returns 0, the same as a failure.
  if (!fits(n) || n == 0) return 0;
  if (file.read(cursor_, n) != n) return 0;
  cursor_ += n;
  return n;
}

uint16_t MemStream::WriteToFile(AFILE& file, uint16_t n) {
  if (!fits(n) || n == 0) return 0;
  if (file.write(cursor_, n) != n) return 0;
  cursor_ += n;
  return n;
}
