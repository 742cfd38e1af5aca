/*
 * Builds and reads single-chunk library files: a four-byte tag, a four-byte length, one or two
 * zero-ended texts, then a play payload. Writing assembles the whole file in memory before it goes
 * to disk. Reading finds the chunk, takes the texts, and hands the bytes left to the play's own
 * reader, so the texts must be consumed first.
 */
#include "plays/wizard_library.h"

#include <cstring>

#include "paths.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/tagfile.h"

namespace {

void PutText(std::vector<uint8_t>& out, const char* text) {
  const char* t = text ? text : "";
  size_t n = std::strlen(t);
  // A 300-character name is stored as 260 characters and the zero, 261 bytes, which just fills a
  // reader's buffer.
  if (n > (size_t)kLibraryTextSize - 1) n = kLibraryTextSize - 1;
  out.insert(out.end(), t, t + n);
  out.push_back(0);
}

std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& texts, const std::vector<uint8_t>& payload) {
  const uint32_t length = (uint32_t)(texts.size() + payload.size());
  std::vector<uint8_t> out(tag, tag + 4);
  // Low byte first, not counting the eight header bytes: 4 text bytes and 100 of payload give 104,
  // stored as 68 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(length >> (8 * i)));
  out.insert(out.end(), texts.begin(), texts.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

bool Write(const char* path, const std::vector<uint8_t>& bytes) {
  return path && *path && platform::writeWholeFile(path, bytes.data(), bytes.size());
}

// Both texts are emptied first, so an early failure leaves empty strings; a payload that fails
// later still leaves the texts filled in. Buffers given must hold kLibraryTextSize bytes, as that
// many are copied however short the text.
uint16_t ReadFile(const char* path, bool preSnap, char* name, char* source, Play* play) {
  if (name) name[0] = 0;
  if (source) source[0] = 0;
  TagReader reader;
  if (!path || !reader.Open(path) || !reader.FindChunk(preSnap ? "PSL:" : "FRM:")) return 0;
  char first[kLibraryTextSize], second[kLibraryTextSize];
  const int64_t left = ReadLibraryTexts(reader, preSnap ? 2 : 1, first, second);
  if (left < 0) return 0;
  if (name) std::memcpy(name, first, kLibraryTextSize);
  if (source && preSnap) std::memcpy(source, second, kLibraryTextSize);
  // Without a play, 1 only means that the chunk and its texts were read, not a side.
  if (!play) return 1;
  const uint16_t got = preSnap ? play->ReadPreSnap(reader, (uint32_t)left) : play->ReadFormation(reader, (uint32_t)left);
  return got == 0xFFFF ? 0 : got;
}

}  // namespace

std::vector<uint8_t> EncodeFormationFile(const Play& play, const char* name) {
  std::vector<uint8_t> texts;
  PutText(texts, name);
  return Chunk("FRM:", texts, EncodePlayPayload(play, PlayPayloadKind::kFormation));
}

std::vector<uint8_t> EncodePreSnapFile(const Play& play, const char* name, const char* source) {
  std::vector<uint8_t> texts;
  PutText(texts, name);
  PutText(texts, source);
  return Chunk("PSL:", texts, EncodePlayPayload(play, PlayPayloadKind::kPreSnap));
}

bool WriteFormationFile(const char* path, const Play& play, const char* name) {
  return Write(path, EncodeFormationFile(play, name));
}

bool WritePreSnapFile(const char* path, const Play& play, const char* name, const char* source) {
  return Write(path, EncodePreSnapFile(play, name, source));
}

int64_t ReadLibraryTexts(TagReader& reader, int count, char* first, char* second) {
  const uint32_t end = reader.ChunkStart() + reader.ChunkLength();
  char* texts[2] = {first, second};
  for (int k = 0; k < count && k < 2; ++k) {
    char* t = texts[k];
    // A text longer than the buffer is cut, its rest skipped up to the zero.
    if (reader.ReadUntil(t, kLibraryTextSize - 1, 0) < 0 || reader.Tell() > end) return -1;
    t[kLibraryTextSize - 1] = 0;
  }
  // Signed and 64 bits wide, so that -1 can't be mistaken for a length; 0 means nothing follows
  // the texts.
  return (int64_t)end - (int64_t)reader.Tell();
}

uint16_t ReadFormationFile(const char* path, char* name, Play* play) { return ReadFile(path, false, name, nullptr, play); }

uint16_t ReadPreSnapFile(const char* path, char* name, char* source, Play* play) {
  return ReadFile(path, true, name, source, play);
}
