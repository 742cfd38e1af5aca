// Little-endian fields of the program's files and messages, read and written
// one by one (never by copying structures), and a write that finishes.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

inline uint16_t GetLe16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
inline uint32_t GetLe32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline int16_t GetLeI16(const uint8_t* p) { return (int16_t)GetLe16(p); }
inline int32_t GetLeI32(const uint8_t* p) { return (int32_t)GetLe32(p); }

// Into a field in place.
inline void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}

// Fields one after another: the field at p, and p moved past it.
inline void PutLe16Step(uint8_t*& p, uint32_t v) {
  PutLe16(p, v);
  p += 2;
}
inline void PutLe32Step(uint8_t*& p, uint32_t v) {
  PutLe32(p, v);
  p += 4;
}
inline int16_t GetLeI16Step(const uint8_t*& p) {
  const int16_t v = GetLeI16(p);
  p += 2;
  return v;
}
inline int32_t GetLeI32Step(const uint8_t*& p) {
  const int32_t v = GetLeI32(p);
  p += 4;
  return v;
}

// At the end of a growing record.
inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}
inline void PutLe16(std::string& out, uint32_t v) {
  out += (char)(uint8_t)v;
  out += (char)(uint8_t)(v >> 8);
}
inline void PutLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += (char)(uint8_t)(v >> (8 * i));
}

// Writes all size bytes to fd: a signal in the middle, or a write that takes
// only part, goes on where it stopped. False on an error or a write of none.
inline bool WriteAll(int fd, const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= (size_t)n;
  }
  return true;
}
