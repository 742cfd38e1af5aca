// Music too long for a sound buffer is streamed: a buffer of 88,200 bytes
// is filled from the file in two halves, and a multimedia timer refills the
// half just played every 100 ms. WAVE reads the file chunk by chunk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>

#include "platform/sound.h"

class WAVE {
 public:
  WAVE();
  ~WAVE();
  int Open(const char* name);
  int Close();
  // Up to n bytes of the data into buf; the rest of buf is silence.
  unsigned Read(uint8_t* buf, unsigned n);
  // n bytes, going back to the start of the data as often as needed.
  unsigned ReadLooping(uint8_t* buf, unsigned n);
  bool IsOpen() const { return file_ != nullptr; }
  const WAVEFORMATEX& Format() const { return format_; }
  uint32_t DataSize() const { return dataSize_; }

 private:
  bool findData();
  uint8_t silence() const { return format_.wBitsPerSample == 8 ? 128 : 0; }

  FILE* file_ = nullptr;
  uint32_t fileSize_ = 0;
  uint32_t formBegin_ = 0, formEnd_ = 0;  // the "RIFF" form's contents
  uint32_t dataOffset_ = 0;               // the "data" chunk's contents
  WAVEFORMATEX format_{};                 // the 16-byte PCM format (cbSize 0)
  uint32_t dataSize_ = 0;
  uint32_t pos_ = 0;  // read position within the data
};

class WaveStreamer {
 public:
  static constexpr int kChannels = 4;
  static constexpr DWORD kBufferBytes = 88200;
  static constexpr DWORD kHalf = kBufferBytes / 2;

  WaveStreamer();
  ~WaveStreamer();
  // flags bit 0: loop the file.
  int Play(const char* file, int ch, LONG volume, int flags);
  void Stop(int ch);
  void Pause(int ch);
  void Resume(int ch);
  void SetVolume(int ch, LONG volume);
  int GetVolume(int ch);
  // 0 playing, 1 paused, 2 stopped (and for numbers above 3).
  int Status(int ch);
  int OpenDevice(HWND wnd);
  int CloseDevice();

  // One pass of the refill; the timer runs it every 100 ms.
  void Refill();

 private:
  struct Channel {
    IDirectSoundBuffer* buffer = nullptr;
    DSBUFFERDESC desc{};
    WAVEFORMATEX format{};
    WAVE* reader = nullptr;
    LONG volume = 0;
    int half = 0;    // the half to fill next
    int state = 0;   // 0 stopped, 1 playing, 2 and up: the data has ended
    int loop = 0;    // bit 0: loop the file
    int paused = 0;
  };
  static void timerProc(UINT id, UINT msg, uintptr_t user, uintptr_t, uintptr_t);
  // Stops a channel; the lock is held. Returns the timer to kill (0 when
  // none), which the caller kills once the lock is let go.
  UINT stopLocked(int ch);
  bool anyPlayingLocked() const;
  void refillChannel(int ch, UINT* kill);

  std::mutex lock_;  // the timer's thread and the main thread share the channels
  IDirectSound* ds_ = nullptr;
  UINT timer_ = 0;
  Channel ch_[kChannels];
};

// The one streamer of the run, made on first use and destroyed at exit
// (before the debug output it writes to).
WaveStreamer& TheWaveStreamer();
