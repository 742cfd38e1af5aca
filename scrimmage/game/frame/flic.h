// The clip player: FLC animations (the coin toss, the referee's signals)
// decoded frame by frame straight into an 8-bit buffer, paced by the tick
// clock, looping a given number of times. The palette chunks are skipped:
// the clips are drawn in the palette already shown.
//
// Every file or format error ends the game through the fatal report
// ("Strflic" and the line of the check); there is no soft failure. The
// decoder never writes outside the animation's rectangle or the buffer and
// never reads past the frame: a BYTE_RUN count of 0 and packets that run
// past the width or the frame's data end their line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// FLC constants.
constexpr uint16_t kFlcType = 0xAF12;
constexpr uint16_t kFlcFrameType = 0xF1FA;
constexpr uint16_t kFlcColour256 = 4;
constexpr uint16_t kFlcDelta = 7;
constexpr uint16_t kFlcBlack = 13;
constexpr uint16_t kFlcByteRun = 15;
constexpr uint16_t kFlcCopy = 16;
constexpr int kFlcHeaderBytes = 128;
constexpr int kFlcFrameHeaderBytes = 16;
constexpr int32_t kFlcLargestFrame = 99999;

class FlicPlayer {
 public:
  // x -1 centres the clip across the row when it is opened; delay -1 takes
  // the file's speed; loops -1 plays for ever.
  FlicPlayer(uint8_t* buffer, int stride, int height, int x, int y, int loops, int delay);
  ~FlicPlayer();
  FlicPlayer(const FlicPlayer&) = delete;
  FlicPlayer& operator=(const FlicPlayer&) = delete;

  // Opens the clip (or the data disc's copy). True; failures are fatal.
  bool Open(const char* path);
  // 1 when a frame was shown, 0 when the animation is over.
  int NextFrame();
  // Closes the file and forgets the buffer.
  void Close();

  // Set by the caller after Open: frames wait for their time.
  bool pacing = false;

  int FrameCount() const { return frames_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Delay() const { return delay_; }
  int FrameIndex() const { return frameIndex_; }
  int LoopsLeft() const { return loops_; }

  // One frame's chunks (without its 16-byte header) decoded into the
  // buffer at the clip's place; for the tools and tests.
  void DecodeFrame(const uint8_t* data, int32_t size);

 private:
  void seekTo(int32_t offset, int line);
  void deltaFlc(const uint8_t* p, const uint8_t* end);
  void byteRun(const uint8_t* p, const uint8_t* end);
  void copy(const uint8_t* p, const uint8_t* end);
  void black();
  // A run of pixels of line y from column x, clipped to the clip and the
  // buffer.
  uint8_t* row(int y);
  void put(int y, int x, const uint8_t* src, int n);
  void fill(int y, int x, uint8_t value, int n);

  uint8_t* buffer_;
  int stride_;
  int bufferHeight_;
  int x_, y_;
  int loops_;
  int delay_;
  int askedDelay_;

  FILE* file_ = nullptr;
  int frames_ = 0, width_ = 0, height_ = 0;
  int32_t frame1_ = 0, frame2_ = 0;
  int framesLeft_ = 0;
  int frameIndex_ = -1;
  int64_t due_ = -1;
  std::vector<uint8_t> frame_;
};
