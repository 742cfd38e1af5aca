// Deciphers player records read straight from a player file: the decoding
// table undoes the player-file cipher built from the file's two key bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class RecordDecoder {
 public:
  RecordDecoder() = default;
  ~RecordDecoder() { delete[] table; }
  RecordDecoder(const RecordDecoder&) = delete;
  RecordDecoder& operator=(const RecordDecoder&) = delete;

  void Build(uint8_t seed1, uint8_t seed2);
  void Decode(uint8_t* buffer, size_t n) const;
  bool Ready() const { return table != nullptr; }

 private:
  uint8_t* table = nullptr;  // 256 entries
};

// The text of a print error code (1001-1024), else "Invalid Error Code".
const char* PrintErrorText(int code);
