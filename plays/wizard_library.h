// The play wizard's formation (".frm") and pre-snap (".psl") library files:
// one chunk each, "FRM:" holding the formation's name text and the
// formation, "PSL:" the pre-snap logic's name, the name of the formation it
// was made for and the formation with its before-snap chains.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Play;
class TagReader;

constexpr int kLibraryTextSize = 261;  // 260 characters read, and the zero

// The whole file's bytes.
std::vector<uint8_t> EncodeFormationFile(const Play& play, const char* name);
std::vector<uint8_t> EncodePreSnapFile(const Play& play, const char* name, const char* source);
// Written through a temporary name; false when the file cannot be made.
bool WriteFormationFile(const char* path, const Play& play, const char* name);
bool WritePreSnapFile(const char* path, const Play& play, const char* name, const char* source);

// After FindChunk: reads the chunk's zero-ended texts (count 1 or 2, at
// most 260 characters each) into texts (kLibraryTextSize bytes each) and
// gives the payload length left, or -1 when the texts do not hold.
int64_t ReadLibraryTexts(TagReader& reader, int count, char* first, char* second);

// Open, find the chunk, read the texts and, when play is given, load the
// formation (with the before-snap chains for a pre-snap file) into it.
// Gives the play reader's value (2 offence, 1 defence) or 0 when the file
// does not open, holds no such chunk or does not hold together.
uint16_t ReadFormationFile(const char* path, char* name, Play* play);
uint16_t ReadPreSnapFile(const char* path, char* name, char* source, Play* play);
