// The frames the TCP transport sends: a kind byte, a 32-bit little-endian
// body length and the body. Every length and count is checked against its
// limit before anything of the body is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tether {

enum FrameKind : uint8_t {
  kHello = 1,       // mark, version, player name, game description
  kQuery = 2,       // "which game is offered?"
  kAnswer = 3,      // player name and game description of the offered game
  kMessage = 4,     // type, sync number, the bytes sent
  kFileStart = 5,   // size
  kFileData = 6,    // bytes of the file
  kFileEnd = 7,     // none
  kFileAck = 8,     // size received
  kKeepAlive = 9,   // 1 when the sender's program waits on the link, else 0
};

constexpr char kMark[4] = {'R', 'B', 'L', 'K'};
// 2: keep-alive frames. A version 1 peer is still answered in its own
// version and sent none.
constexpr uint16_t kVersion = 2;
constexpr uint16_t kOldestVersion = 1;
constexpr size_t kHeader = 5;
constexpr size_t kNameField = 20;
constexpr size_t kInfoField = 50;
constexpr size_t kHelloBody = 4 + 2 + kNameField + kInfoField;
constexpr size_t kMessageMax = 512;
constexpr size_t kDataMax = 64 * 1024;
constexpr uint64_t kFileMax = 64ull * 1024 * 1024;

struct Frame {
  FrameKind kind{};
  std::vector<unsigned char> body;
};

// What one frame means once read.
struct Hello {
  uint16_t version = 0;
  char name[kNameField];  // ended inside the field
  unsigned char info[kInfoField];
};
struct Message {
  uint8_t type = 0;
  uint16_t sync = 0;
  std::vector<unsigned char> bytes;
};

enum class Parse { kFrame, kNeedMore, kBad };

// Takes one frame from the front of buf (used bytes in *used). kBad: a kind
// that does not exist or a length past the kind's limit.
Parse ReadFrame(const unsigned char* buf, size_t size, Frame* out, size_t* used);

// The body of each kind as the peer sent it; false when it does not parse.
bool ReadHello(const Frame& f, Hello* out);
bool ReadMessage(const Frame& f, Message* out);
bool ReadFileStart(const Frame& f, uint64_t* size);
bool ReadFileAck(const Frame& f, uint64_t* size);

// Frames to send, appended to out.
void PutFrame(std::vector<unsigned char>& out, FrameKind kind, const void* body, size_t size);
void PutHello(std::vector<unsigned char>& out, FrameKind kind, const char* name, const void* info,
              uint16_t version = kVersion);
void PutMessage(std::vector<unsigned char>& out, uint8_t type, uint16_t sync, const void* bytes, size_t size);
void PutSize(std::vector<unsigned char>& out, FrameKind kind, uint64_t size);

}  // namespace tether
