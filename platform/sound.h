// The sound device in the buffer model the program is written against:
// sound objects that make buffers, buffers with volume in hundredths of a
// decibel, pan, frequency, play and stop, a play cursor and a status, locked
// for writing in up to two parts, and positions that notify when the play
// cursor passes them. One mixer under it all: the sdl backend feeds an SDL2
// audio device from it, the headless backend consumes samples on the virtual
// clock (and can record what it mixed as a WAVE file for tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win.h"

typedef int32_t HRESULT;
typedef uint32_t ULONG;

#define DS_OK 0
#define DSERR_GENERIC ((HRESULT)0x80004005)
#define DSERR_INVALIDPARAM ((HRESULT)0x80070057)
#define DSERR_OUTOFMEMORY ((HRESULT)0x8007000E)
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_BADFORMAT ((HRESULT)0x88780064)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096)
#define DSERR_UNSUPPORTED ((HRESULT)0x80004001)

#define WAVE_FORMAT_PCM 1

// The wave format as a file holds it (the first 16 bytes) plus the count
// of extra bytes.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

#define DSSCL_NORMAL 1
#define DSSCL_PRIORITY 2
#define DSSCL_EXCLUSIVE 3

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000

#define DSBPLAY_LOOPING 0x00000001

#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 100000

#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  const WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
};

struct DSBCAPS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwUnlockTransferRate;
  DWORD dwPlayCpuOverhead;
};

// A notification: when the play cursor passes dwOffset, proc(user, offset)
// runs. There are no event objects on this platform, so a routine stands in
// for the event. It runs on the thread that moved the cursor: the audio
// thread under sdl (with no lock of the mixer held), the thread that asked
// for the position in headless and silent runs. DSBPN_OFFSETSTOP fires when
// the buffer stops.
typedef void (*LPDSNOTIFYPROC)(void* user, DWORD offset);
#define DSBPN_OFFSETSTOP 0xFFFFFFFF
struct DSBPOSITIONNOTIFY {
  DWORD dwOffset;
  LPDSNOTIFYPROC proc;
  void* user;
};

namespace platform::sound {
struct Voice;
struct Device;
}  // namespace platform::sound

class IDirectSoundBuffer {
 public:
  ULONG Release();
  HRESULT GetCaps(DSBCAPS* caps);
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written);
  // Byte offsets in the buffer: where the mix reads now, and from where it
  // is safe to write.
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
  HRESULT SetCurrentPosition(DWORD play);
  HRESULT GetStatus(DWORD* status);
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD flags);
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT Stop();
  HRESULT SetVolume(LONG volume);  // hundredths of a decibel, -10000..0
  HRESULT GetVolume(LONG* volume);
  HRESULT SetPan(LONG pan);  // -10000 left .. 10000 right
  HRESULT GetPan(LONG* pan);
  HRESULT SetFrequency(DWORD hz);  // 0 = the format's rate
  HRESULT GetFrequency(DWORD* hz);
  HRESULT Restore();
  // The notification interface folded into the buffer; the buffer needs
  // DSBCAPS_CTRLPOSITIONNOTIFY and must not be playing.
  HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions);

 private:
  friend class IDirectSound;
  IDirectSoundBuffer() = default;
  ~IDirectSoundBuffer();
  platform::sound::Device* device_ = nullptr;
  platform::sound::Voice* voice_ = nullptr;  // null for the primary buffer
  bool primary_ = false;
  bool primaryPlaying_ = false;
  DWORD flags_ = 0;
  WAVEFORMATEX format_{};
  // Lock hands out a copy; Unlock puts it into the buffer in one step, so
  // the mixer never waits on a writer.
  std::vector<uint8_t> staging_;
  DWORD lockOffset_ = 0;
  DWORD lockBytes_ = 0;
  bool locked_ = false;
};

class IDirectSound {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetCooperativeLevel(HWND wnd, DWORD level);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer);

 private:
  friend HRESULT DirectSoundCreate(const void* guid, IDirectSound** out, void* outer);
  IDirectSound() = default;
  ~IDirectSound();
  platform::sound::Device* device_ = nullptr;
  ULONG refs_ = 1;
};
typedef IDirectSound* LPDIRECTSOUND;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

// Opens the default device (guid null). Every sound object shares one mixer,
// opened with the first and closed with the last.
HRESULT DirectSoundCreate(const void* guid, IDirectSound** out, void* outer);

namespace platform::sound {

// The mixer's output: 16-bit stereo at this rate.
constexpr int kMixRate = 22050;

// What the device is: "sdl" (a real audio device), "silent" (no device
// opened; samples consumed on the clock), or "" while none is open.
std::string deviceKind();

// Headless and silent runs: everything mixed from now on is kept, and
// stopRecording writes it as a WAVE file (16-bit stereo, kMixRate) through a
// temporary name. RIDGEBACK_SOUND_RECORD names a file to record a whole run
// into. The mix is brought up to the clock first.
bool startRecording(const char* path);
bool stopRecording();
// The frames mixed since startRecording, interleaved left and right.
std::vector<int16_t> recordedSamples();

// Gain in 1/65536 for a volume in hundredths of a decibel; 65536 at 0.
int32_t gainForVolume(LONG volume);
// Left and right gains for a volume and a pan.
void panGains(LONG volume, LONG pan, int32_t* left, int32_t* right);

}  // namespace platform::sound
