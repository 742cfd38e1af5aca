/*
 * Plays a clip by decoding one frame per call into a pixel buffer owned by the caller. Open reads
 * the header and seeks to the first frame; NextFrame then reads a frame into frame_, and
 * DecodeFrame hands each chunk to its decoder. The decoders draw through put and fill, which do
 * the clipping. Delta chunks change only some pixels, so the buffer must still hold the previous
 * frame when NextFrame is called again.
 */
#include "flic.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "vosk/io/bytes.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/files.h"
#include "scrimmage/base/frame/timers.h"
#include "win.h"

namespace {

constexpr char kModule[] = "Strflic";

// The value passed as line is a fixed label, not a position in this source. flic_test.cpp matches
// several of them, so a label must stay with its check when code moves.
[[noreturn]] void Fail(int line, const char* text) { AssertFailed(kModule, line, text); }

}  // namespace

FlicPlayer::FlicPlayer(uint8_t* buffer, int stride, int height, int x, int y, int loops, int delay)
    : buffer_(buffer), stride_(stride), bufferHeight_(height), x_(x), y_(y), loops_(loops), delay_(delay),
      askedDelay_(delay) {}

FlicPlayer::~FlicPlayer() { Close(); }

// The buffer is the caller's, so only the pointer is dropped. NextFrame returns 0 from then on.
void FlicPlayer::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  buffer_ = nullptr;
  frame_.clear();
  frame_.shrink_to_fit();
}

void FlicPlayer::seekTo(int32_t offset, int line) {
  // The lower bound also refuses zero and negative offsets, since no frame can start inside the
  // header.
  if (offset < kFlcHeaderBytes || std::fseek(file_, offset, SEEK_SET) != 0)
    Fail(line, "Cannot position anim file pointer");
}

bool FlicPlayer::Open(const char* path) {
  if (file_) std::fclose(file_);
  file_ = myfopen(path, "rb");
  if (!file_ && *DataDiscRoot()) {
    const std::string disc = std::string(DataDiscRoot()) + kDataDiscFolder + path;
    file_ = myfopen(disc.c_str(), "rb");
  }
  if (!file_) Fail(163, "Cannot open data file");
  uint8_t h[kFlcHeaderBytes];
  if (std::fread(h, 1, sizeof h, file_) != sizeof h) Fail(172, "Error reading file");
  if (GetLe16(h + 4) != kFlcType) Fail(173, "Error, unrecognized type field");
  frames_ = GetLe16(h + 6);
  width_ = GetLe16(h + 8);
  height_ = GetLe16(h + 10);
  frame1_ = (int32_t)GetLe32(h + 80);
  frame2_ = (int32_t)GetLe32(h + 84);
  if (x_ == -1) {
    x_ = (stride_ - width_) / 2;
    // Moves the clip's left edge to an even address. A 200-pixel clip in a 640-byte row starts at
    // column 220 when the buffer address is even and at 221 when it is odd.
    if (((uintptr_t)buffer_ + (uintptr_t)x_) & 1) ++x_;
  }
  // askedDelay_ keeps the caller's -1, so each Open can take the speed of its own file.
  delay_ = askedDelay_ == -1 ? (int)GetLe32(h + 16) : askedDelay_;
  // The closing ring frame when the clip comes round again.
  framesLeft_ = frames_ + (loops_ > 1 ? 1 : 0);
  frameIndex_ = 0;
  // Marks the clock as not started: the first NextFrame sets it, so time spent between Open and
  // that call does not count.
  due_ = -1;
  seekTo(frame1_, 221);
  return true;
}

int FlicPlayer::NextFrame() {
  if (!file_ || !buffer_) return 0;
  if (due_ < 0) due_ = GetTickCount();
  if (framesLeft_ <= 0) {
    framesLeft_ = 0;
    loops_ = 0;
    return 0;
  }
  uint8_t h[kFlcFrameHeaderBytes];
  if (std::fread(h, 1, sizeof h, file_) != sizeof h) Fail(264, "Error reading frame header");
  if (GetLe16(h + 4) != kFlcFrameType) Fail(269, "Frame header is of unknown type");
  const uint32_t size = GetLe32(h);
  // Checked before anything of the frame is read.
  if (size > (uint32_t)kFlcLargestFrame) Fail(270, "Flic is too large!");
  // The size includes the header, so this keeps body from going negative.
  if (size < (uint32_t)kFlcFrameHeaderBytes) Fail(279, "Error reading frame");
  const int32_t body = (int32_t)size - kFlcFrameHeaderBytes;
  frame_.resize((size_t)body);
  if (body > 0 && std::fread(frame_.data(), 1, (size_t)body, file_) != (size_t)body) Fail(279, "Error reading frame");
  // The chunk count of the header is not needed: the chunks fill the frame.
  DecodeFrame(frame_.data(), body);

  if (--framesLeft_ == 0) {
    // An endless clip stays at -1 and never counts down to 0.
    if (loops_ > 0) --loops_;
    if (loops_ != 0) {
      seekTo(frame2_, 300);
      frameIndex_ = 0;
      // The ring frame has already stood in for frame 1, so the next pass starts at frame 2. Ten
      // frames with loops 2 give 11 and then 9, 20 in all; loops 3 gives 11, 10 and 9.
      framesLeft_ = loops_ > 1 ? frames_ : frames_ - 1;
    }
    return 1;
  }
  if (pacing) {
    SleepUntil((uint32_t)due_);
    // Counted from the previous due time rather than from now, so one late frame does not delay
    // those after it.
    due_ += delay_;
  }
  ++frameIndex_;
  return 1;
}

void FlicPlayer::DecodeFrame(const uint8_t* data, int32_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + (size > 0 ? size : 0);
  while (end - p >= 6) {
    // The size counts its own six header bytes. The minimum of 6 checked below also keeps p moving
    // forward.
    const uint32_t chunkSize = GetLe32(p);
    const uint16_t type = GetLe16(p + 4);
    // A chunk must lie inside its frame.
    if (chunkSize < 6 || chunkSize > (uint32_t)(end - p)) Fail(285, "Bad chunk size");
    const uint8_t* body = p + 6;
    const uint8_t* bodyEnd = p + chunkSize;
    switch (type) {
      case kFlcDelta: deltaFlc(body, bodyEnd); break;
      case kFlcBlack: black(); break;
      case kFlcByteRun: byteRun(body, bodyEnd); break;
      case kFlcCopy: copy(body, bodyEnd); break;
      default: break;  // colours and the rest
    }
    p = bodyEnd;
  }
}

// Gives the start of the buffer's row, not the clip's left edge; put and fill add x_ themselves
// and draw nothing on null.
uint8_t* FlicPlayer::row(int y) {
  const int by = y_ + y;
  if (!buffer_ || y < 0 || y >= height_ || by < 0 || by >= bufferHeight_) return nullptr;
  return buffer_ + (ptrdiff_t)by * stride_;
}

void FlicPlayer::put(int y, int x, const uint8_t* src, int n) {
  uint8_t* r = row(y);
  if (!r) return;
  for (int i = 0; i < n; ++i) {
    const int cx = x + i, bx = x_ + cx;
    if (cx >= 0 && cx < width_ && bx >= 0 && bx < stride_) r[bx] = src[i];
  }
}

void FlicPlayer::fill(int y, int x, uint8_t value, int n) {
  uint8_t* r = row(y);
  if (!r) return;
  for (int i = 0; i < n; ++i) {
    const int cx = x + i, bx = x_ + cx;
    if (cx >= 0 && cx < width_ && bx >= 0 && bx < stride_) r[bx] = value;
  }
}

void FlicPlayer::black() {
  static const uint8_t zero = 0;
  for (int y = 0; y < height_; ++y) fill(y, 0, zero, width_);
}

// Rows are raw and unpadded. If the data runs short, the remaining pixels keep what they had.
void FlicPlayer::copy(const uint8_t* p, const uint8_t* end) {
  for (int y = 0; y < height_ && p < end; ++y) {
    const int n = (int)std::min<ptrdiff_t>(width_, end - p);
    put(y, 0, p, n);
    p += n;
  }
}

void FlicPlayer::byteRun(const uint8_t* p, const uint8_t* end) {
  for (int y = 0; y < height_ && p < end; ++y) {
    ++p;  // the packet count, not used
    int x = 0;
    while (x < width_ && p < end) {
      // A positive count repeats the next byte, a negative one copies that many bytes: 4, 2 draws
      // four pixels of 2, and -2, 3, 4 draws 3 and 4.
      const int count = (int8_t)*p++;
      if (count == 0) break;
      if (count > 0) {
        if (p >= end) return;
        const int n = std::min(count, width_ - x);
        fill(y, x, *p++, n);
        if (count > width_ - x) break;
        x += count;
      } else {
        const int want = -count;
        const int have = (int)std::min<ptrdiff_t>(want, end - p);
        const int n = std::min(have, width_ - x);
        put(y, x, p, n);
        // Steps over the pixels that were cut too, so the next line starts at its own data.
        p += have;
        if (have < want || want > width_ - x) break;
        x += want;
      }
    }
  }
}

void FlicPlayer::deltaFlc(const uint8_t* p, const uint8_t* end) {
  if (end - p < 2) return;
  // Counts only lines that carry packets; skipped lines are not included.
  int lines = GetLe16(p);
  p += 2;
  int y = 0;
  while (lines > 0 && y < height_ && end - p >= 2) {
    // Words before the packet count: line skips and a last odd pixel.
    int packets = -1;
    while (end - p >= 2) {
      const uint16_t w = GetLe16(p);
      p += 2;
      if ((w & 0xC000) == 0xC000) {
        // The skip is stored negated: 0xFFFF is -1 and moves down one line.
        y += -(int16_t)w;
      } else if ((w & 0xC000) == 0x8000) {
        const uint8_t last = (uint8_t)w;
        fill(y, width_ - 1, last, 1);
      } else {
        packets = w;
        break;
      }
    }
    if (packets < 0 || y >= height_) return;
    // A packet that runs past the width is cut there and ends the line: the
    // line's other packets are read but not drawn.
    int x = 0;
    bool ended = false;
    for (int k = 0; k < packets; ++k) {
      if (end - p < 2) return;
      // The skip is relative to the end of the previous packet, not to the line's start.
      x += *p++;
      const int count = (int8_t)*p++;
      // Counts are in pixel pairs. On a 16-pixel line, skip 2 and count 2 draw four bytes at
      // columns 2 to 5; skip 4 and count -4 then repeat one pair from column 10, reaching 18, so
      // the line is cut at 16 and ended.
      const int pixels = 2 * (count >= 0 ? count : -count);
      if (count >= 0) {
        if (end - p < pixels) return;  // past the frame's data
        if (!ended) put(y, x, p, pixels);
        // Advances even when the line has ended, or the following words would be read from the
        // middle of pixel data.
        p += pixels;
      } else {
        if (end - p < 2) return;
        const uint8_t pair[2] = {p[0], p[1]};
        p += 2;
        for (int i = 0; !ended && i < -count; ++i) put(y, x + 2 * i, pair, 2);
      }
      x += pixels;
      if (x > width_) ended = true;
    }
    ++y;
    --lines;
  }
}
