// The mixer behind the sound objects. Every buffer is a voice; the mix runs
// either in the SDL audio callback or, in headless and silent runs, on
// demand: each call on a buffer first mixes up to the clock, so the play
// cursor follows time as a device would. Locks are held only to mix or to
// copy a locked part in; notification routines run after the lock is let go.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "vosk/io/bytes.h"

namespace platform::sound {

// One sound's samples and play state. Once a voice is listed in Device::voices, its state is
// changed under Device::lock, because the audio thread may be reading it.
struct Voice {
  std::vector<uint8_t> data;
  WAVEFORMATEX format{};
  DWORD flags = 0;
  uint32_t frames = 0;      // whole frames in the data
  uint64_t pos = 0;         // play position in frames, 16.16 fixed point
  bool playing = false;
  bool looping = false;
  // Hundredths of a decibel, from DSBVOLUME_MIN up to 0, which is full volume.
  LONG volume = 0;
  LONG pan = 0;
  DWORD frequency = 0;      // 0 = the format's rate
  std::vector<DSBPOSITIONNOTIFY> notes;
};

// A copy of what a notification needs, so it can still run after the lock is released and the
// voice's own notes have been replaced or deleted.
struct Fired {
  LPDSNOTIFYPROC proc;
  void* user;
  DWORD offset;
};

// One output shared by the sound objects and buffers, each holding a reference. With sdl set, the
// audio callback drives the mix; otherwise startMicros and mixed tell how far the clock has
// carried it.
struct Device {
  std::mutex lock;
  std::vector<Voice*> voices;
  int refs = 0;  // sound objects and buffers
  bool sdl = false;
  SDL_AudioDeviceID sdlId = 0;
  // Set when this device started SDL's audio subsystem itself, so that closing does not shut down
  // audio someone else had begun.
  bool ownsSdlAudio = false;
  uint64_t startMicros = 0;  // clocked mode: the time of frame 0
  uint64_t mixed = 0;        // clocked mode: frames mixed so far
  std::vector<Fired> fired;  // notifications due, run once unlocked
};

namespace {

// It also guards gDevice and Device::refs. Where locks nest, the order is gOpenLock, then
// Device::lock, then gRecordLock; taking them the other way round could deadlock.
std::mutex gOpenLock;  // opening and closing the device
Device* gDevice = nullptr;

// Recording outlives the device, so one file can hold several sessions.
std::mutex gRecordLock;
bool gRecording = false;
std::string gRecordPath;
// Interleaved stereo samples. They stay after stopRecording, until the next startRecording clears
// them.
std::vector<int16_t> gRecorded;
bool gEnvRecordChecked = false;

// Gives one sample in the signed 16-bit range. Eight-bit data is unsigned around 128, so a byte of
// 192 becomes (192 - 128) * 256 = 16384.
int16_t sampleAt(const Voice& v, uint32_t frame, int channel) {
  const WAVEFORMATEX& f = v.format;
  size_t at = (size_t)frame * f.nBlockAlign;
  if (f.nChannels > 1 && channel) at += f.wBitsPerSample / 8;
  // A frame that runs past the data, such as a partial one at the end, reads as silence.
  if (at + (f.wBitsPerSample == 16 ? 2 : 1) > v.data.size()) return 0;
  if (f.wBitsPerSample == 8) return (int16_t)(((int)v.data[at] - 128) * 256);
  return (int16_t)(uint16_t)(v.data[at] | (v.data[at + 1] << 8));
}

// Converts the fixed-point position to a byte offset at the start of a frame. The clamp matters
// when the position was set into a trailing partial frame: 1001 bytes of 16-bit mono hold 500
// frames, and byte 1000 would be frame 500, so 998 is reported.
DWORD bytePos(const Voice& v) {
  uint32_t frame = (uint32_t)(v.pos >> 16);
  if (frame >= v.frames) frame = v.frames ? v.frames - 1 : 0;
  return frame * v.format.nBlockAlign;
}

// Queues the notes in the half-open range from..to, so a note on the boundary between two mixes is
// reported by the second one alone. After a wrap the range is the tail plus the head: going from
// 30870 round to 4410 hits offset 0 but not 22050. A note is queued at most once per call.
void noteCrossings(Device& d, const Voice& v, DWORD from, DWORD to, bool wrapped) {
  for (const auto& n : v.notes) {
    if (n.dwOffset == DSBPN_OFFSETSTOP || !n.proc) continue;
    bool hit = wrapped ? (n.dwOffset >= from || n.dwOffset < to) : (n.dwOffset >= from && n.dwOffset < to);
    if (hit) d.fired.push_back({n.proc, n.user, n.dwOffset});
  }
}

// DSBPN_OFFSETSTOP is a marker and not a place in the data, so it is matched here, when a voice
// ends or is stopped, and skipped in noteCrossings.
void noteStop(Device& d, const Voice& v) {
  for (const auto& n : v.notes)
    if (n.dwOffset == DSBPN_OFFSETSTOP && n.proc) d.fired.push_back({n.proc, n.user, n.dwOffset});
}

// Adds frames of one voice into the accumulators.
void mixVoice(Device& d, Voice& v, int32_t* acc, int frames) {
  if (!v.playing || v.frames == 0) return;
  int32_t gl, gr;
  panGains(v.volume, v.pan, &gl, &gr);
  DWORD rate = v.frequency ? v.frequency : v.format.nSamplesPerSec;
  // Source frames per output frame in 16.16: an 11025 Hz voice in a 22050 Hz mix steps by 32768,
  // half a frame. advanceVoice must use the same formula or the two would leave the cursor in
  // different places.
  uint64_t step = ((uint64_t)rate << 16) / (uint64_t)kMixRate;
  if (step == 0) step = 1;
  uint64_t end = (uint64_t)v.frames << 16;
  // Taken before the loop moves the position, as the start of the range for notifications.
  DWORD startByte = bytePos(v);
  bool wrapped = false;
  bool stereo = v.format.nChannels > 1;
  for (int i = 0; i < frames; ++i) {
    uint32_t idx = (uint32_t)(v.pos >> 16);
    uint32_t frac = (uint32_t)(v.pos & 0xffff);
    int32_t l = sampleAt(v, idx, 0);
    int32_t r = stereo ? sampleAt(v, idx, 1) : l;
    // Between two frames the sample is interpolated in a straight line: halfway (32768) from 100
    // to 300 gives 100 + 200 / 2 = 200.
    if (frac) {
      uint32_t next = idx + 1;
      bool have = true;
      // After the last frame a looping voice blends towards frame 0, so the seam is smooth, while
      // a one-shot holds its last sample.
      if (next >= v.frames) {
        if (v.looping)
          next = 0;
        else
          have = false;
      }
      if (have) {
        int32_t l1 = sampleAt(v, next, 0);
        int32_t r1 = stereo ? sampleAt(v, next, 1) : l1;
        l += (int32_t)(((int64_t)(l1 - l) * frac) >> 16);
        r += (int32_t)(((int64_t)(r1 - r) * frac) >> 16);
      }
    }
    // The product needs 64 bits before the shift. A gain of 65536 leaves the sample as it is, and
    // the sum is left unclipped until all voices are in.
    acc[2 * i] += (int32_t)(((int64_t)l * gl) >> 16);
    acc[2 * i + 1] += (int32_t)(((int64_t)r * gr) >> 16);
    v.pos += step;
    if (v.pos >= end) {
      // Subtracting the length, not resetting to 0, keeps the fraction, so a loop does not drift.
      // The inner loop covers a step longer than the whole sound.
      if (v.looping) {
        while (v.pos >= end) v.pos -= end;
        wrapped = true;
      } else {
        // The range runs to the end of the data and is queued before the position goes back to 0.
        // The stop note comes after it, and the rest of the chunk gets nothing from this voice.
        noteCrossings(d, v, startByte, v.frames * v.format.nBlockAlign, false);
        v.playing = false;
        v.pos = 0;
        noteStop(d, v);
        return;
      }
    }
  }
  noteCrossings(d, v, startByte, bytePos(v), wrapped);
}

// Moves a voice on by frames without mixing it: what a clocked device does
// when nobody listens. The positions come out as mixing would leave them.
void advanceVoice(Device& d, Voice& v, uint64_t frames) {
  if (!v.playing || v.frames == 0) return;
  DWORD rate = v.frequency ? v.frequency : v.format.nSamplesPerSec;
  uint64_t step = ((uint64_t)rate << 16) / (uint64_t)kMixRate;
  if (step == 0) step = 1;
  uint64_t end = (uint64_t)v.frames << 16;
  DWORD startByte = bytePos(v);
  // One multiplication lands where adding step for each frame would, and the modulo below stands
  // for the repeated subtraction in mixVoice.
  uint64_t to = v.pos + step * frames;
  if (to < end) {
    v.pos = to;
    noteCrossings(d, v, startByte, bytePos(v), false);
  } else if (v.looping) {
    v.pos = to % end;
    noteCrossings(d, v, startByte, bytePos(v), true);
  } else {
    noteCrossings(d, v, startByte, v.frames * v.format.nBlockAlign, false);
    v.playing = false;
    v.pos = 0;
    noteStop(d, v);
  }
}

// Appends 2 * frames samples while recording. It takes gRecordLock itself, so a caller must not
// hold that lock.
void record(const int16_t* out, int frames) {
  std::lock_guard<std::mutex> lk(gRecordLock);
  if (gRecording) gRecorded.insert(gRecorded.end(), out, out + 2 * frames);
}

// Mixes frames into out (interleaved stereo); the device lock is held. The
// accumulators live on the stack: the last buffers go from destructors at
// exit, after the thread's own storage is gone.
void mixLocked(Device& d, int16_t* out, int frames) {
  // Bounds the stack array; longer requests are mixed in pieces of at most 1024 frames.
  constexpr int kChunk = 1024;
  int32_t acc[2 * kChunk];
  for (int done = 0; done < frames;) {
    const int n = std::min(kChunk, frames - done);
    std::fill(acc, acc + 2 * n, 0);
    for (Voice* v : d.voices) mixVoice(d, *v, acc, n);
    int16_t* to = out + 2 * done;
    // Clipping comes after the sum: two voices at 20000 make 40000, which is stored as 32767.
    for (int i = 0; i < 2 * n; ++i) to[i] = (int16_t)std::clamp(acc[i], -32768, 32767);
    record(to, n);
    done += n;
  }
}

// Call this with no lock held. A routine may call back into a buffer, which would lock the same
// non-recursive mutex again.
void fireAll(std::vector<Fired>& list) {
  for (auto& f : list) f.proc(f.user, f.offset);
}

// Runs on SDL's audio thread, and so do the notifications it fires. A frame is two 16-bit samples,
// hence len / 4.
void sdlCallback(void* user, Uint8* stream, int len) {
  Device* d = static_cast<Device*>(user);
  std::vector<Fired> fired;
  {
    std::lock_guard<std::mutex> lk(d->lock);
    mixLocked(*d, reinterpret_cast<int16_t*>(stream), len / 4);
    fired.swap(d->fired);
  }
  fireAll(fired);
}

// Clocked mode: brings the mix up to now. The device lock is held.
void catchUpLocked(Device& d) {
  // With a real device the callback alone moves the mix; advancing here as well would run the
  // sound too fast.
  if (d.sdl) return;
  uint64_t now = platform::backend().nowMicros();
  // The times are unsigned, so a clock behind the start would wrap to a huge frame count.
  if (now < d.startMicros) return;
  // Counted from the start rather than from the last call, so rounding does not add up. At 22050
  // Hz, 33 ms gives frame 727 and 66 ms gives 1455, not 1454.
  uint64_t target = (now - d.startMicros) * (uint64_t)kMixRate / 1000000ull;
  if (target <= d.mixed) return;
  uint64_t todo = target - d.mixed;
  bool recording;
  {
    // The flag is copied and the lock released at once, because record() takes it again for each
    // piece mixed below.
    std::lock_guard<std::mutex> lk(gRecordLock);
    recording = gRecording;
  }
  // Without a recording the samples would go nowhere, so the voices are only moved on, at a cost
  // that does not grow with the time passed.
  if (!recording) {
    for (Voice* v : d.voices) advanceVoice(d, *v, todo);
    d.mixed = target;
    return;
  }
  int16_t out[2 * 1024];
  while (todo) {
    int n = (int)std::min<uint64_t>(todo, 1024);
    mixLocked(d, out, n);
    todo -= n;
    d.mixed += n;
  }
}

// Runs a step on the device with the mix brought up to the clock, then the
// notifications it caused.
template <class F>
auto withDevice(Device* d, F f) {
  // The catch-up comes first, so time already past is played with the old state and f takes effect
  // from now. f runs under the device lock and must not call anything that takes it. It must
  // return a value, which is why some callers return a plain 0.
  std::vector<Fired> fired;
  std::unique_lock<std::mutex> lk(d->lock);
  catchUpLocked(*d);
  auto result = f();
  fired.swap(d->fired);
  lk.unlock();
  fireAll(fired);
  return result;
}

// Returns the shared device with one more reference, creating it on the first call. Each call must
// be paired with a closeDevice.
Device* openDevice() {
  std::lock_guard<std::mutex> lk(gOpenLock);
  if (gDevice) {
    ++gDevice->refs;
    return gDevice;
  }
  Device* d = new Device;
  d->refs = 1;
  if (std::strcmp(platform::backend().name(), "sdl") == 0) {
    bool audio = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!audio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audio = true;
      d->ownsSdlAudio = true;
    }
    if (audio) {
      SDL_AudioSpec want{}, have{};
      want.freq = kMixRate;
      want.format = AUDIO_S16SYS;
      want.channels = 2;
      want.samples = 512;
      want.callback = sdlCallback;
      want.userdata = d;
      // With no changes allowed, SDL converts to the requested format itself, so the callback can
      // count on 16-bit stereo at kMixRate.
      d->sdlId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (d->sdlId) {
        d->sdl = true;
        // SDL opens a device paused; the callback starts with this call, after the fields it needs
        // are set.
        SDL_PauseAudioDevice(d->sdlId, 0);
      } else {
        // The failure is not passed on: sdl stays false and the device runs by the clock instead.
        std::fprintf(stderr, "platform: no audio device (%s); sound is silent\n", SDL_GetError());
        if (d->ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d->ownsSdlAudio = false;
      }
    }
  }
  d->startMicros = platform::backend().nowMicros();
  gDevice = d;
  // The variable starts a recording on the first open of the run only. Later opens leave gRecorded
  // alone, so the sessions follow one another.
  if (!gEnvRecordChecked) {
    gEnvRecordChecked = true;
    const char* env = std::getenv("RIDGEBACK_SOUND_RECORD");
    if (env && *env) {
      std::lock_guard<std::mutex> rk(gRecordLock);
      gRecording = true;
      gRecordPath = env;
      gRecorded.clear();
    }
  }
  return d;
}

bool writeRecording();

void closeDevice(Device* d) {
  std::unique_lock<std::mutex> lk(gOpenLock);
  if (--d->refs > 0) return;
  // Cleared while gOpenLock is held, so the next openDevice makes a new device instead of taking
  // this one.
  gDevice = nullptr;
  lk.unlock();
  {
    // Puts the time since the last call into the recording. The lock is released again before
    // SDL_CloseAudioDevice, which waits for a running callback that may itself want this lock.
    std::lock_guard<std::mutex> dl(d->lock);
    catchUpLocked(*d);
  }
  if (d->sdl) {
    SDL_CloseAudioDevice(d->sdlId);
    if (d->ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  for (Voice* v : d->voices) delete v;
  delete d;
  // A whole-run recording is written each time the device closes, so the
  // file is there however the run ends.
  const char* env = std::getenv("RIDGEBACK_SOUND_RECORD");
  if (env && *env) {
    std::lock_guard<std::mutex> rk(gRecordLock);
    // The samples are kept, so a later close rewrites the file with everything so far. A recording
    // started under another path is left to stopRecording.
    if (gRecording && gRecordPath == env) writeRecording();
  }
}

// Writes gRecorded to gRecordPath; gRecordLock is held.
bool writeRecording() {
  std::vector<uint8_t> b;
  uint32_t dataBytes = (uint32_t)(gRecorded.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 is 36, plus the
  // data.
  PutLe32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(b, 16);
  PutLe16(b, WAVE_FORMAT_PCM);
  PutLe16(b, 2);
  PutLe32(b, kMixRate);
  // Bytes per second: 4 for each stereo 16-bit frame.
  PutLe32(b, kMixRate * 4);
  PutLe16(b, 4);
  PutLe16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  PutLe32(b, dataBytes);
  for (int16_t s : gRecorded) PutLe16(b, (uint16_t)s);
  return platform::writeWholeFile(gRecordPath.c_str(), b.data(), b.size());
}

}  // namespace

// Empty when no device is open. "silent" covers both a backend without sound and an SDL device
// that failed to open.
std::string deviceKind() {
  std::lock_guard<std::mutex> lk(gOpenLock);
  if (!gDevice) return std::string();
  return gDevice->sdl ? "sdl" : "silent";
}

bool startRecording(const char* path) {
  if (!path || !*path) return false;
  {
    // Time up to now is mixed before the switch goes on, so sound from before the call does not
    // enter the new recording.
    std::lock_guard<std::mutex> lk(gOpenLock);
    if (gDevice) {
      std::lock_guard<std::mutex> dl(gDevice->lock);
      catchUpLocked(*gDevice);
    }
  }
  std::lock_guard<std::mutex> rk(gRecordLock);
  gRecording = true;
  gRecordPath = path;
  gRecorded.clear();
  return true;
}

bool stopRecording() {
  {
    // Here the catch-up must come while gRecording is still set, or the last stretch before the
    // stop would be missing from the file.
    std::lock_guard<std::mutex> lk(gOpenLock);
    if (gDevice) {
      std::lock_guard<std::mutex> dl(gDevice->lock);
      catchUpLocked(*gDevice);
    }
  }
  std::lock_guard<std::mutex> rk(gRecordLock);
  if (!gRecording) return false;
  gRecording = false;
  return writeRecording();
}

std::vector<int16_t> recordedSamples() {
  {
    std::lock_guard<std::mutex> lk(gOpenLock);
    if (gDevice) {
      std::lock_guard<std::mutex> dl(gDevice->lock);
      catchUpLocked(*gDevice);
    }
  }
  std::lock_guard<std::mutex> rk(gRecordLock);
  return gRecorded;
}

// Turns hundredths of a decibel into a 16.16 factor, where 2000 is a factor of ten: -2000 gives
// 6554. The minimum is handled apart because the formula would round -10000 to 1, not to silence.
int32_t gainForVolume(LONG volume) {
  if (volume <= DSBVOLUME_MIN) return 0;
  if (volume >= 0) return 65536;
  return (int32_t)std::lround(65536.0 * std::pow(10.0, (double)volume / 2000.0));
}

// With volume -500 and pan -1500 the left stays at -500 and the right drops to -2000. A sum below
// the minimum is fine, as gainForVolume returns 0 for it.
void panGains(LONG volume, LONG pan, int32_t* left, int32_t* right) {
  volume = std::clamp<LONG>(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
  pan = std::clamp<LONG>(pan, DSBPAN_LEFT, DSBPAN_RIGHT);
  // Pan lowers the far side only, as the device does: centre is full
  // volume on both sides.
  *left = gainForVolume(pan > 0 ? volume - pan : volume);
  *right = gainForVolume(pan < 0 ? volume + pan : volume);
}

}  // namespace platform::sound

using platform::sound::Device;
using platform::sound::Voice;
using platform::sound::withDevice;

// ---- sound object ----

HRESULT DirectSoundCreate(const void* guid, IDirectSound** out, void* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  // Only the default device is offered; a device id or an outer object is refused.
  if (guid || outer) return DSERR_NODRIVER;
  auto* ds = new IDirectSound;
  ds->device_ = platform::sound::openDevice();
  *out = ds;
  return DS_OK;
}

IDirectSound::~IDirectSound() {
  if (device_) platform::sound::closeDevice(device_);
}

ULONG IDirectSound::AddRef() { return ++refs_; }

// The count is copied first, since refs_ is gone once the object deletes itself.
ULONG IDirectSound::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The level is checked for range and has no other effect.
HRESULT IDirectSound::SetCooperativeLevel(HWND, DWORD level) {
  if (level < DSSCL_NORMAL || level > DSSCL_EXCLUSIVE) return DSERR_INVALIDPARAM;
  return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!desc || outer || desc->dwSize < sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  // A primary buffer has no voice, and the other methods tell it by a null voice_. Size and format
  // must be left empty, as they belong to the mix.
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc->dwBufferBytes || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    auto* b = new IDirectSoundBuffer;
    b->primary_ = true;
    b->flags_ = desc->dwFlags;
    b->format_ = {WAVE_FORMAT_PCM, 2, platform::sound::kMixRate, platform::sound::kMixRate * 4, 4, 16, 0};
    {
      // The buffer's own reference keeps the device open even if the sound object is released
      // first.
      std::lock_guard<std::mutex> lk(platform::sound::gOpenLock);
      ++device_->refs;
    }
    b->device_ = device_;
    *out = b;
    return DS_OK;
  }
  const WAVEFORMATEX* f = desc->lpwfxFormat;
  if (!f) return DSERR_INVALIDPARAM;
  if (f->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  // These limits are what sampleAt can read: one or two channels of 8 or 16 bits, with frames
  // packed tightly, so 16-bit stereo must have a block of 4.
  if (f->nChannels < 1 || f->nChannels > 2 || (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) ||
      f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX ||
      f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8)
    return DSERR_BADFORMAT;
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
  auto* v = new Voice;
  v->format = *f;
  v->format.cbSize = 0;
  v->flags = desc->dwFlags;
  // A partial frame at the end is never played.
  v->frames = desc->dwBufferBytes / f->nBlockAlign;
  // Starts as silence, which is 128 in unsigned 8-bit data and 0 in 16-bit.
  v->data.assign(desc->dwBufferBytes, f->wBitsPerSample == 8 ? 128 : 0);
  auto* b = new IDirectSoundBuffer;
  b->flags_ = desc->dwFlags;
  b->format_ = v->format;
  b->voice_ = v;
  {
    std::lock_guard<std::mutex> lk(platform::sound::gOpenLock);
    ++device_->refs;
  }
  b->device_ = device_;
  {
    // The voice is listed last, when complete, because the audio thread may mix it from here on.
    std::lock_guard<std::mutex> lk(device_->lock);
    device_->voices.push_back(v);
  }
  *out = b;
  return DS_OK;
}

// ---- buffers ----

IDirectSoundBuffer::~IDirectSoundBuffer() {
  // The voice leaves the list under the lock before it is deleted, since the mixer walks raw
  // pointers. closeDevice comes last because it may delete the device.
  if (voice_) {
    withDevice(device_, [&] {
      auto& vs = device_->voices;
      vs.erase(std::remove(vs.begin(), vs.end(), voice_), vs.end());
      return 0;
    });
    delete voice_;
  }
  if (device_) platform::sound::closeDevice(device_);
}

// Buffers are not counted: the first Release destroys the buffer, and a pointer still held from
// Lock goes with it.
ULONG IDirectSoundBuffer::Release() {
  delete this;
  return 0;
}

HRESULT IDirectSoundBuffer::GetCaps(DSBCAPS* caps) {
  if (!caps || caps->dwSize < sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  caps->dwFlags = flags_ | DSBCAPS_LOCSOFTWARE;
  caps->dwBufferBytes = voice_ ? (DWORD)voice_->data.size() : 4096;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

// A null format asks for the size needed. Otherwise at most size bytes are copied, so a short
// destination gets the leading fields.
HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
  if (!format) {
    if (!written) return DSERR_INVALIDPARAM;
    *written = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  DWORD n = std::min<DWORD>(size, sizeof(WAVEFORMATEX));
  std::memcpy(format, &format_, n);
  if (written) *written = n;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  if (!voice_) {
    if (play) *play = 0;
    if (write) *write = 0;
    return DS_OK;
  }
  return withDevice(device_, [&] {
    DWORD p = platform::sound::bytePos(*voice_);
    if (play) *play = p;
    if (write) {
      // Writing is safe a little ahead of the cursor while it plays.
      DWORD ahead = voice_->playing ? (DWORD)(voice_->format.nAvgBytesPerSec / 50) : 0;
      // The lead is a fiftieth of a second, cut to whole frames: 8-bit stereo at 11025 Hz gives
      // 441 bytes, so 440.
      ahead -= ahead % voice_->format.nBlockAlign;
      DWORD size = (DWORD)voice_->data.size();
      *write = size ? (p + ahead) % size : 0;
    }
    return (HRESULT)DS_OK;
  });
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD play) {
  if (!voice_) return DSERR_INVALIDCALL;
  return withDevice(device_, [&] {
    if (play >= voice_->data.size()) return (HRESULT)DSERR_INVALIDPARAM;
    // Rounds down to a whole frame and drops the fraction: byte 5 of 16-bit mono is frame 2.
    // Whether the voice plays is not changed.
    voice_->pos = (uint64_t)(play / voice_->format.nBlockAlign) << 16;
    return (HRESULT)DS_OK;
  });
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  if (!voice_) {
    *status = primaryPlaying_ ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
  }
  return withDevice(device_, [&] {
    DWORD s = 0;
    if (voice_->playing) s = DSBSTATUS_PLAYING | (voice_->looping ? DSBSTATUS_LOOPING : 0);
    *status = s;
    return (HRESULT)DS_OK;
  });
}

// Hands out a copy in staging_, with both parts back to back, and Unlock writes it back. The
// device lock is not held in between, so the mix goes on with the old data meanwhile.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                                 DWORD* bytes2, DWORD flags) {
  if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
  *part1 = nullptr;
  *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (!voice_ || locked_) return DSERR_INVALIDCALL;
  DWORD size = (DWORD)voice_->data.size();
  if (flags & DSBLOCK_FROMWRITECURSOR) {
    DWORD w = 0;
    // This takes the device lock, so it must stay outside the withDevice step below.
    GetCurrentPosition(nullptr, &w);
    offset = w;
  }
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // A range past the end wraps: 400 bytes at 800 in a buffer of 1000 become 200 at the end and 200
  // from the start.
  DWORD first = std::min(bytes, size - offset);
  DWORD second = bytes - first;
  if (second && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
  staging_.resize(bytes);
  // Copies the present contents, so bytes the caller leaves alone go back unchanged.
  withDevice(device_, [&] {
    std::memcpy(staging_.data(), voice_->data.data() + offset, first);
    if (second) std::memcpy(staging_.data() + first, voice_->data.data(), second);
    return 0;
  });
  lockOffset_ = offset;
  lockBytes_ = bytes;
  locked_ = true;
  *part1 = staging_.data();
  *bytes1 = first;
  if (second) {
    *part2 = staging_.data() + first;
    *bytes2 = second;
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) {
  if (!voice_ || !locked_) return DSERR_INVALIDCALL;
  // The lock ends here even when the arguments are refused below; in that case nothing is written.
  locked_ = false;
  if (part1 != staging_.data() || bytes1 > lockBytes_ || (part2 && part2 != staging_.data() + bytes1) ||
      bytes1 + (part2 ? bytes2 : 0) > lockBytes_)
    return DSERR_INVALIDPARAM;
  DWORD size = (DWORD)voice_->data.size();
  // Only the bytes reported as written go back, so a caller may hand in fewer than it locked.
  DWORD written = bytes1 + (part2 ? bytes2 : 0);
  withDevice(device_, [&] {
    DWORD first = std::min(written, size - lockOffset_);
    std::memcpy(voice_->data.data() + lockOffset_, staging_.data(), first);
    if (written > first) std::memcpy(voice_->data.data(), staging_.data() + first, written - first);
    return 0;
  });
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (!voice_) {
    // The primary buffer is the mix itself; it runs while the device is open.
    if (!(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
    primaryPlaying_ = true;
    return DS_OK;
  }
  // The position is left alone, so a stopped voice goes on from where it was. On a playing voice
  // only the looping choice changes.
  return withDevice(device_, [&] {
    voice_->playing = true;
    voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
    return (HRESULT)DS_OK;
  });
}

HRESULT IDirectSoundBuffer::Stop() {
  if (!voice_) {
    primaryPlaying_ = false;
    return DS_OK;
  }
  return withDevice(device_, [&] {
    // The stop note is queued only if the voice was still playing, so a second Stop, or one after
    // a natural end, adds none.
    if (voice_->playing) platform::sound::noteStop(*device_, *voice_);
    voice_->playing = false;
    return (HRESULT)DS_OK;
  });
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  // A primary buffer accepts a valid volume and ignores it.
  if (!voice_) return DS_OK;
  if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_INVALIDCALL;
  return withDevice(device_, [&] {
    voice_->volume = volume;
    return (HRESULT)DS_OK;
  });
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  *volume = voice_ ? voice_->volume : 0;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  if (!voice_) return DS_OK;
  if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_INVALIDCALL;
  return withDevice(device_, [&] {
    voice_->pan = pan;
    return (HRESULT)DS_OK;
  });
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan) {
  if (!pan) return DSERR_INVALIDPARAM;
  *pan = voice_ ? voice_->pan : 0;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD hz) {
  if (!voice_) return DSERR_INVALIDCALL;
  if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_INVALIDCALL;
  if (hz != DSBFREQUENCY_ORIGINAL && (hz < DSBFREQUENCY_MIN || hz > DSBFREQUENCY_MAX)) return DSERR_INVALIDPARAM;
  return withDevice(device_, [&] {
    // DSBFREQUENCY_ORIGINAL is 0, which the voice reads as its format's own rate.
    voice_->frequency = hz;
    return (HRESULT)DS_OK;
  });
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* hz) {
  if (!hz || !voice_) return DSERR_INVALIDPARAM;
  *hz = voice_->frequency ? voice_->frequency : voice_->format.nSamplesPerSec;
  return DS_OK;
}

// Buffers of this mixer live in memory and are never lost.
HRESULT IDirectSoundBuffer::Restore() { return DS_OK; }

HRESULT IDirectSoundBuffer::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
  if (!voice_ || !(flags_ & DSBCAPS_CTRLPOSITIONNOTIFY)) return DSERR_INVALIDCALL;
  if (count && !positions) return DSERR_INVALIDPARAM;
  return withDevice(device_, [&] {
    // Tested after the catch-up, so a one-shot whose end has just passed already counts as
    // stopped.
    if (voice_->playing) return (HRESULT)DSERR_INVALIDCALL;
    for (DWORD i = 0; i < count; ++i)
      if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= voice_->data.size())
        return (HRESULT)DSERR_INVALIDPARAM;
    // Reached only when every entry is valid, so a refused call keeps the old list. A count of 0
    // clears it.
    voice_->notes.assign(positions, positions + count);
    return (HRESULT)DS_OK;
  });
}
