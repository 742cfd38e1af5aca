// The play payloads as bytes: "P95:" (a whole play), "FRM:" (spots only)
// and "PSL:" (spots and the before-snap logic). The same payload stands in
// a ".PLY" file, in the stock library and in the practice hand-off; the
// action game walks it in place, the editor turns it into a Play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Play;

enum class PlayPayloadKind { kPlay, kFormation, kPreSnap };

namespace play_format {

constexpr size_t kOffsetTable = 22;   // 11 u16 record offsets
constexpr size_t kTypeBits = 22;
constexpr size_t kSpecialKind = 23;
constexpr size_t kDisplayBits = 24;
constexpr size_t kHeader = 25;
constexpr size_t kOldHeader = 24;     // payloads without the display byte
// Marks in the high byte of a record's slot word (its low byte is the depth
// number). The editor keeps the second and third marks without using them;
// the action game reads them as the player who takes the snap and the
// kicker.
constexpr uint16_t kMarkSnapper = 0x0100;
constexpr uint16_t kMarkPlayer2 = 0x0200;
constexpr uint16_t kMarkPlayer3 = 0x0400;
constexpr int kMaxPayload = 32767;    // readers take the length as i16

// The value kind written after a command word.
int ValueKind(uint16_t command, uint16_t value1);

}  // namespace play_format

// True when every record, chain, box and command of the payload lies inside
// it, no box holds more than 40 commands and every value kind is 0-2.
bool CheckPlayPayload(const uint8_t* data, size_t size, PlayPayloadKind kind);

// The type bytes of a play payload: byte 22, 23 and the display byte 24,
// which payloads with the old 24-byte header lack (their display byte is the
// type byte). False when the payload is too short to hold them.
bool PlayPayloadTypeBytes(const uint8_t* data, size_t size, uint8_t* typeBits, uint8_t* specialKind,
                          uint8_t* displayBits);

// Payload bytes of a play (field units on disk).
std::vector<uint8_t> EncodePlayPayload(const Play& play, PlayPayloadKind kind);
// Fills the play from a payload already checked with CheckPlayPayload:
// see Play::ReadP95 and the formation and pre-snap readers.
void DecodePlayPayload(const uint8_t* data, size_t size, PlayPayloadKind kind, Play& play);

// Reads a stock entry from the stock library file at libraryPath.
int ReadStockPlay(const char* libraryPath, uint32_t offset, uint16_t length, Play* play);
// Reads the ".PLY" file into the play.
int ReadPlayFile(const char* path, Play* play);
// Writes the play (TargetPlay when null) as a ".PLY" file, through a
// temporary name.
int WritePlayFile(const char* path, Play* play = nullptr);

constexpr size_t kPlayStateSize = 277;
// The editor fields of a play (Play::WriteState's bytes): changed flag,
// kind word, three flag bytes, path (261) and name (9).
void EncodePlayState(const Play& play, uint8_t out[kPlayStateSize]);
