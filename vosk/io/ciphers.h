// The program's own ciphers and scramblers, with their constants. Every
// module, tool and shipped file that reads or writes a player file, a team
// block "T03:", a roster block "R03:" or a profile password uses these and
// only these: files made with other constants cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- player file cipher -------------------------------------------------------
// A byte substitution built from two key bytes kept at the start of the
// file. The table is filled with a marker, then the values key1, key1 + 1,
// ... are placed one by one: after each, the cursor moves on by key2 and then
// to the next entry that still holds the marker. The marker is the value
// placed last (key1 - 1), so no placed value is ever taken for a free entry.

constexpr uint8_t kPlayerCipherStart = 0x5B;  // where the cursor starts
constexpr int kPlayerCipherRounds = 3;        // table applications per byte
constexpr int kPlayerKey1Low = 17;            // key 1: 17 to 239
constexpr int kPlayerKey1Span = 223;
constexpr int kPlayerKey2Low = 5;  // key 2: 5 to 94
constexpr int kPlayerKey2Span = 90;
// The keys of the table a new cipher starts with.
constexpr uint8_t kPlayerDefaultKey1 = 0x4D;
constexpr uint8_t kPlayerDefaultKey2 = 0x29;

inline uint8_t PlayerCipherMarker(uint8_t key1) { return (uint8_t)(key1 - 1); }

inline void BuildPlayerCipherTable(uint8_t key1, uint8_t key2, uint8_t table[256]) {
  const uint8_t marker = PlayerCipherMarker(key1);
  for (int i = 0; i < 256; ++i) table[i] = marker;
  unsigned cursor = kPlayerCipherStart;
  for (int j = 0; j < 256; ++j) {
    table[cursor] = (uint8_t)(key1 + j);
    if (j == 255) break;
    cursor = (cursor + key2) & 0xff;
    while (table[cursor] != marker) cursor = (cursor + 1) & 0xff;
  }
}

inline void InvertCipherTable(const uint8_t table[256], uint8_t inverse[256]) {
  for (int i = 0; i < 256; ++i) inverse[table[i]] = (uint8_t)i;
}

inline void ApplyCipherTable(const uint8_t table[256], uint8_t* buffer, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = buffer[i];
    for (int r = 0; r < kPlayerCipherRounds; ++r) x = table[x];
    buffer[i] = x;
  }
}

// ---- team block "T03:" ------------------------------------------------------------
// Byte 0 (the team id) stays plain; the key starts at id x multiplier and
// grows by one per byte. Scrambling and unscrambling are the same routine.

constexpr uint8_t kTeamBlockMultiplier = 0x9D;
constexpr size_t kTeamBlockSize = 171;

inline void ScrambleTeamBlock(uint8_t* block, size_t size = kTeamBlockSize) {
  if (!block || size < 2) return;
  uint8_t key = (uint8_t)(block[0] * kTeamBlockMultiplier);
  for (size_t i = 1; i < size; ++i) {
    block[i] ^= key;
    key = (uint8_t)(key + 1);
  }
}

// ---- roster block "R03:" -------------------------------------------------------------
// Bytes 0-1 (the team id) stay plain; the key starts at the id's low byte x
// multiplier and grows by one per byte from byte 2 on.

constexpr uint8_t kRosterBlockMultiplier = 0x6B;
constexpr size_t kRosterBlockSize = 325;

inline void ScrambleRosterBlock(uint8_t* block, size_t size = kRosterBlockSize) {
  if (!block || size < 3) return;
  uint8_t key = (uint8_t)(block[0] * kRosterBlockMultiplier);
  for (size_t i = 2; i < size; ++i) {
    block[i] ^= key;
    key = (uint8_t)(key + 1);
  }
}

// ---- profile password ---------------------------------------------------------------
// Byte i of the 32: the nibbles change places with the high one
// complemented, then XOR (i x multiplier).

constexpr uint8_t kPasswordMultiplier = 0x3B;
constexpr size_t kPasswordScrambledSize = 32;

inline uint8_t ScramblePasswordByte(uint8_t b, size_t i) {
  uint8_t swapped = (uint8_t)(((b & 0x0f) << 4) | (~(b >> 4) & 0x0f));
  return (uint8_t)(swapped ^ (uint8_t)(i * kPasswordMultiplier));
}

inline uint8_t UnscramblePasswordByte(uint8_t s, size_t i) {
  uint8_t swapped = (uint8_t)(s ^ (uint8_t)(i * kPasswordMultiplier));
  return (uint8_t)(((~swapped & 0x0f) << 4) | (swapped >> 4));
}

inline void ScrambleProfilePassword(uint8_t* bytes, size_t n = kPasswordScrambledSize) {
  for (size_t i = 0; bytes && i < n; ++i) bytes[i] = ScramblePasswordByte(bytes[i], i);
}

inline void UnscrambleProfilePassword(uint8_t* bytes, size_t n = kPasswordScrambledSize) {
  for (size_t i = 0; bytes && i < n; ++i) bytes[i] = UnscramblePasswordByte(bytes[i], i);
}
