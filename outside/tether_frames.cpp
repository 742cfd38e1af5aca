/*
 * Turns a received byte stream into typed frames and builds outgoing ones. Incoming bytes pass
 * through ReadFrame, which cuts off one frame and checks its length against its kind; a body
 * reader then checks the exact size and unpacks the fields. The writers lay out a body and append
 * it through PutFrame. Nothing is kept between calls, so the caller holds the buffer and drops
 * *used bytes after each kFrame.
 */
#include "tether_frames.h"
#include "vosk/io/bytes.h"

#include <cstring>

namespace tether {

namespace {

// Returns the largest body a kind may have. SIZE_MAX marks an unknown kind, because 0 is a real
// limit for kinds without a body.
size_t LimitOf(uint8_t kind) {
  switch (kind) {
    case kHello: case kAnswer: return kHelloBody;
    case kQuery: case kFileEnd: return 0;
    case kKeepAlive: return 1;
    case kMessage: return 5 + kMessageMax;
    case kFileStart: case kFileAck: return 8;
    case kFileData: return kDataMax;
    default: return SIZE_MAX;
  }
}

}  // namespace

Parse ReadFrame(const unsigned char* buf, size_t size, Frame* out, size_t* used) {
  *used = 0;
  if (size < 1) return Parse::kNeedMore;
  // The kind is judged from the first byte alone, so an unknown one is refused before the header
  // is complete.
  size_t limit = LimitOf(buf[0]);
  if (limit == SIZE_MAX) return Parse::kBad;
  if (size < kHeader) return Parse::kNeedMore;
  uint32_t length = GetLe32(buf + 1);
  if (length > limit) return Parse::kBad;
  // size is at least kHeader here, so the subtraction cannot wrap. With 8 bytes buffered and
  // length 4, only 3 body bytes are present and the caller must read more.
  if (size - kHeader < length) return Parse::kNeedMore;
  out->kind = (FrameKind)buf[0];
  out->body.assign(buf + kHeader, buf + kHeader + length);
  *used = kHeader + length;
  return Parse::kFrame;
}

bool ReadHello(const Frame& f, Hello* out) {
  if ((f.kind != kHello && f.kind != kAnswer) || f.body.size() != kHelloBody) return false;
  const unsigned char* p = f.body.data();
  const uint16_t version = (uint16_t)(p[4] | (p[5] << 8));
  if (std::memcmp(p, kMark, 4) != 0 || version < kOldestVersion || version > kVersion) return false;
  out->version = version;
  std::memcpy(out->name, p + 6, kNameField);
  // A peer may fill all 20 bytes, so the last one is overwritten to end the text.
  out->name[kNameField - 1] = 0;
  std::memcpy(out->info, p + 6 + kNameField, kInfoField);
  out->info[31] = 0;  // the game name inside its field
  return true;
}

bool ReadMessage(const Frame& f, Message* out) {
  if (f.kind != kMessage || f.body.size() < 5) return false;
  const unsigned char* p = f.body.data();
  size_t n = (size_t)(p[3] | (p[4] << 8));
  if (n > kMessageMax || f.body.size() != 5 + n) return false;
  out->type = p[0];
  out->sync = (uint16_t)(p[1] | (p[2] << 8));
  out->bytes.assign(p + 5, p + 5 + n);
  return true;
}

static bool ReadSize(const Frame& f, FrameKind kind, uint64_t* size) {
  if (f.kind != kind || f.body.size() != 8) return false;
  uint64_t v = 0;
  // Starts at the top byte: a body of 0, 1 and six zeros gives 256.
  for (int i = 7; i >= 0; --i) v = (v << 8) | f.body[i];
  if (v > kFileMax) return false;
  *size = v;
  return true;
}

bool ReadFileStart(const Frame& f, uint64_t* size) { return ReadSize(f, kFileStart, size); }
bool ReadFileAck(const Frame& f, uint64_t* size) { return ReadSize(f, kFileAck, size); }

void PutFrame(std::vector<unsigned char>& out, FrameKind kind, const void* body, size_t size) {
  out.push_back(kind);
  PutLe32(out, (uint32_t)size);
  const auto* b = (const unsigned char*)body;
  if (size) out.insert(out.end(), b, b + size);
}

void PutHello(std::vector<unsigned char>& out, FrameKind kind, const char* name, const void* info,
              uint16_t version) {
  unsigned char body[kHelloBody] = {};
  std::memcpy(body, kMark, 4);
  body[4] = (unsigned char)version;
  body[5] = (unsigned char)(version >> 8);
  // Copies at most 19 characters; the zeroed body supplies the ending zero.
  if (name) std::memcpy(body + 6, name, strnlen(name, kNameField - 1));
  if (info) std::memcpy(body + 6 + kNameField, info, kInfoField);
  PutFrame(out, kind, body, sizeof body);
}

void PutMessage(std::vector<unsigned char>& out, uint8_t type, uint16_t sync, const void* bytes, size_t size) {
  // Longer messages are cut, not refused: 600 bytes go out as 512.
  if (size > kMessageMax) size = kMessageMax;
  std::vector<unsigned char> body(5 + size);
  body[0] = type;
  body[1] = (unsigned char)sync;
  body[2] = (unsigned char)(sync >> 8);
  body[3] = (unsigned char)size;
  body[4] = (unsigned char)(size >> 8);
  if (size) std::memcpy(body.data() + 5, bytes, size);
  PutFrame(out, kMessage, body.data(), body.size());
}

void PutSize(std::vector<unsigned char>& out, FrameKind kind, uint64_t size) {
  unsigned char body[8];
  for (int i = 0; i < 8; ++i) body[i] = (unsigned char)(size >> (8 * i));
  PutFrame(out, kind, body, sizeof body);
}

}  // namespace tether
