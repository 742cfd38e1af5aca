/*
 * Turns the records of the installed wave table into sound buffers and starts them by table index.
 * InitSound reads the settings, opens the device and has loadWave fill each record; the play
 * functions then check the least intervals and hand over to start(). They return 0 when lpDS is
 * null and 1 otherwise, even if nothing was started. SuspendSound drops the device and buffers but
 * keeps the samples for the next InitSound, while FinalSound frees them too. pWaveInfo and
 * iMaxWaves must be set before InitSound and stay valid until FinalSound.
 */
#include "waves.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/mono.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "platform/paths.h"
#include "riff.h"

IDirectSound* lpDS;

namespace {

IDirectSoundBuffer* primaryBuffer;
LONG commonVolume;
// Start classes: least interval and last start of each.
const uint32_t kClassInterval[3] = {0, 1000, 2000};
// Tick counts shared by all waves of a class, so one wave holds back the others of its class.
uint32_t classLastStart[3];
// Suspended sound keeps the samples of the table; set until FinalSound.
bool dataKept;

// Sound effect files are small; anything far larger is not one.
constexpr long kMaxWaveFile = 64L * 1024 * 1024;

int loadWave(uint16_t n, const char* folder, bool readable);

WAVEINFO* wave(uint16_t n) {
  if (n == kNoWave || !pWaveInfo || n >= iMaxWaves) return nullptr;
  return &pWaveInfo[n];
}

// A record returned from here has a buffer: loadWave sets dwLoaded last, and freeWave clears it
// first.
WAVEINFO* loadedWave(uint16_t n) {
  WAVEINFO* w = wave(n);
  return w && w->dwLoaded ? w : nullptr;
}

bool openDevice() {
  if (DirectSoundCreate(nullptr, &lpDS, nullptr) != DS_OK) {
    lpDS = nullptr;
    return false;
  }
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  DSBCAPS caps{};
  caps.dwSize = sizeof caps;
  // The chain stops at the first failure, so primaryBuffer may still be null in the cleanup. A
  // failure leaves lpDS null, which the other functions take as sound off.
  if (lpDS->SetCooperativeLevel(hwndApp, DSSCL_NORMAL) != DS_OK ||
      lpDS->CreateSoundBuffer(&desc, &primaryBuffer, nullptr) != DS_OK || primaryBuffer->GetCaps(&caps) != DS_OK ||
      primaryBuffer->Play(0, 0, DSBPLAY_LOOPING) != DS_OK) {
    if (primaryBuffer) primaryBuffer->Release();
    primaryBuffer = nullptr;
    lpDS->Release();
    lpDS = nullptr;
    return false;
  }
  return true;
}

// Also fits a record that was never loaded, since free accepts null. With keepData the samples,
// format and dwSize stay, and loadWave takes a non-null pData as already read.
void freeWave(WAVEINFO& w, bool keepData) {
  w.dwLoaded = 0;
  if (w.pBuffer) {
    w.pBuffer->Stop();
    w.pBuffer->Release();
    w.pBuffer = nullptr;
  }
  std::free(w.pFileImage);
  w.pFileImage = nullptr;
  if (!keepData) {
    std::free(w.pData);
    std::free(w.pFormat);
    w.pData = nullptr;
    w.pFormat = nullptr;
    w.dwSize = 0;
  }
}

void release(bool keepData) {
  for (int i = 0; pWaveInfo && i < iMaxWaves; ++i) freeWave(pWaveInfo[i], keepData);
  if (primaryBuffer) {
    primaryBuffer->Stop();
    primaryBuffer->Release();
    primaryBuffer = nullptr;
  }
  lpDS->Release();
  lpDS = nullptr;
}

bool readFile(const char* path, std::vector<uint8_t>* out) {
  FILE* f = platform::openFile(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxWaveFile && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize((size_t)size);
    ok = std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  return ok;
}

void start(WAVEINFO& w, int loop) {
  // Only 1 loops; any other value plays once. Without dwRewind a stopped wave goes on from where
  // it stopped.
  if (loop == 1) {
    w.pBuffer->Play(0, 0, DSBPLAY_LOOPING);
  } else {
    if (w.dwRewind) w.pBuffer->SetCurrentPosition(0);
    w.pBuffer->Play(0, 0, 0);
  }
}

}  // namespace

// Each level is a step of 500: level 4 gives (3 * 0.25 - 1) * 2000 = -500.
LONG VolumeForLevel(int level) { return (LONG)(((level - 1) * 0.25 - 1) * 2000); }

LONG GetCommonSoundVolume() { return commonVolume; }

void InitSound(const char* folder) {
  char value[16];
  Settings.GetString("Shell", "Sound", "On", value, sizeof value);
  int level = 4;
  Settings.GetInt("Shell", "SoundVol", 4, &level);
  commonVolume = VolumeForLevel(level);
  // The volume is set before this test, so it is valid with sound off, and a second call with the
  // device open only refreshes it. The comparison is case-sensitive.
  if (std::strcmp(value, "On") != 0 || lpDS) return;
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  if (openDevice()) LoadAllWaves(folder);
  SetCursor(previous);
}

void FinalSound() {
  if (lpDS) {
    release(false);
  } else if (dataKept) {
    // Sound was suspended and never came back: the kept samples still have
    // to go before the table does.
    for (int i = 0; pWaveInfo && i < iMaxWaves; ++i) freeWave(pWaveInfo[i], false);
  }
  dataKept = false;
}

void SuspendSound() {
  if (!lpDS) return;
  release(true);
  dataKept = true;
}

int PlayWave(uint16_t n, int loop) {
  if (!lpDS) return 0;
  WAVEINFO* w = loadedWave(n);
  if (!w) return 1;
  uint32_t now = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x100 is 0x200,
  // or 512 ms. A refused start leaves dwLastStart alone, so repeated calls do not push the next
  // start further away.
  if (w->dwRepeat && now - w->dwLastStart < w->dwRepeat) return 1;
  w->dwLastStart = now;
  w->pBuffer->SetVolume(commonVolume);
  start(*w, loop);
  return 1;
}

int PlayWaveEx(uint16_t n, int loop, LONG pan, LONG volume, unsigned long) {
  if (!lpDS) return 0;
  WAVEINFO* w = loadedWave(n);
  if (!w) return 1;
  uint32_t now = GetTickCount();
  if (w->dwRepeat && now - w->dwLastStart < w->dwRepeat) return 1;
  w->dwLastStart = now;
  w->pBuffer->SetVolume(volume);
  w->pBuffer->SetPan(pan);
  start(*w, loop);
  return 1;
}

// Each unit of distance counts 45. For 10 left and 5 above, the pan is -450 and the volume -45 *
// 15 = -675. The volume is -300 up to 6 units away and reaches -2000 at 45. The common volume
// plays no part.
int PlayWavePos(uint16_t n, int x1, int y1, int x2, int y2) {
  if (!lpDS) return 0;
  long pan = 45L * (x1 - x2);
  if (pan < -10000) pan = -10000;
  if (pan > 10000) pan = 10000;
  long volume = -45L * (std::labs((long)x1 - x2) + std::labs((long)y1 - y2));
  if (volume < -2000) volume = -2000;
  if (volume > -300) volume = -300;
  PlayWaveEx(n, 0, (LONG)pan, (LONG)volume, 0);
  return 1;
}

int PlayWaveClass(uint16_t n, int loop, int cls) {
  if (!lpDS) return 0;
  WAVEINFO* w = loadedWave(n);
  if (!w || cls < 0 || cls > 2) return 1;
  uint32_t now = GetTickCount();
  if (kClassInterval[cls] && now - classLastStart[cls] < kClassInterval[cls]) return 1;
  // The class counts as started even if PlayWaveEx then refuses the wave for its own dwRepeat.
  // Starts that do not go through PlayWaveEx skip that test and use the volume and pan the buffer
  // already has.
  classLastStart[cls] = now;
  if (cls == 1 && loop != 1) return PlayWaveEx(n, 0, 0, -600, 0);
  w->dwLastStart = now;
  start(*w, loop);
  return 1;
}

void StopWave(uint16_t n) {
  if (!lpDS) return;
  if (WAVEINFO* w = loadedWave(n)) w->pBuffer->Stop();
}

int PauseWave(uint16_t n) {
  if (!lpDS) return 0;
  StopWave(n);
  return 1;
}

int IsWavePlaying(uint16_t n) {
  if (!lpDS) return 0;
  WAVEINFO* w = loadedWave(n);
  if (!w) return 0;
  DWORD status = 0;
  if (w->pBuffer->GetStatus(&status) != DS_OK) return 0;
  // A looping buffer has DSBSTATUS_LOOPING set as well, so the exact comparison reports it as not
  // playing.
  return status == DSBSTATUS_PLAYING ? 1 : 0;
}

int SetWavePan(uint16_t n, LONG pan) {
  if (!lpDS) return 0;
  if (WAVEINFO* w = loadedWave(n)) w->pBuffer->SetPan(pan);
  return 1;
}

int SetWaveVolume(uint16_t n, LONG volume) {
  if (!lpDS) return 0;
  if (WAVEINFO* w = loadedWave(n)) w->pBuffer->SetVolume(volume);
  return 1;
}

// Level 0 means silence here, not the -2500 of the formula. Waves already sounding keep their
// volume until the next PlayWave.
void SetSoundVolume(int level) { commonVolume = level == 0 ? DSBVOLUME_MIN : VolumeForLevel(level); }

void LoadAllWaves(const char* folder) {
  uint32_t began = GetTickCount();
  // Each module start loads every wave: without the folder, each wave's
  // look failed in five system calls; one look at the folder settles them
  // all (a wave whose samples were kept still comes back).
  const bool readable = !folder || platform::fileExists(folder);
  for (int i = 0; i < iMaxWaves; ++i) loadWave((uint16_t)i, folder, readable);
  mono.printf("Sound load time %lu", (unsigned long)(GetTickCount() - began));
  uint32_t now = GetTickCount();
  // Loading counts as a start of each class, so class 1 stays quiet for the first second and class
  // 2 for two.
  for (uint32_t& t : classLastStart) t = now;
}

int LoadWave(uint16_t n, const char* folder) { return loadWave(n, folder, true); }

namespace {

// readable false: the folder is known to be missing, and a wave not yet
// read fails as its read would.
int loadWave(uint16_t n, const char* folder, bool readable) {
  if (n == kNoWave) return 1;
  WAVEINFO* w = wave(n);
  if (!w || !lpDS) return 0;
  char name[9];
  size_t len = strnlen(w->szName, 8);
  std::memcpy(name, w->szName, len);
  name[len] = 0;
  std::string path = std::string(folder ? folder : "") + "\\" + name + ".wav";
  // Samples kept by SuspendSound are used again here, without a look at the file or at readable.
  if (!w->pData) {
    std::vector<uint8_t> bytes;
    riff::WaveImage image;
    if (!readable || !readFile(path.c_str(), &bytes) || !riff::readWaveImage(bytes.data(), bytes.size(), &image)) {
      mono.printf("LoadWave - %s", path.c_str());
      return 0;
    }
    // A zero-filled block, one byte at least, so that an empty data chunk
    // still counts as read.
    auto* data = static_cast<uint8_t*>(std::calloc(image.data.size() + 1, 1));
    auto* format = static_cast<uint8_t*>(std::malloc(image.format.size()));
    if (!data || !format) {
      std::free(data);
      std::free(format);
      mono.printf("LoadWave - %s", path.c_str());
      return 0;
    }
    if (!image.data.empty()) std::memcpy(data, image.data.data(), image.data.size());
    std::memcpy(format, image.format.data(), image.format.size());
    w->pData = data;
    w->pFormat = format;
    w->dwSize = (uint32_t)image.data.size();
  }
  WAVEFORMATEX fmt{};
  const uint8_t* f = w->pFormat;
  fmt.wFormatTag = GetLe16(f);
  fmt.nChannels = GetLe16(f + 2);
  fmt.nSamplesPerSec = GetLe32(f + 4);
  fmt.nAvgBytesPerSec = GetLe32(f + 8);
  fmt.nBlockAlign = GetLe16(f + 12);
  fmt.wBitsPerSample = GetLe16(f + 14);
  fmt.cbSize = GetLe16(f + 16);
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
  desc.dwBufferBytes = w->dwSize;
  desc.lpwfxFormat = &fmt;
  IDirectSoundBuffer* buffer = nullptr;
  // Without a buffer dwLoaded stays 0 and the wave plays nothing, yet the samples are kept and the
  // load counts as done.
  if (lpDS->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK) return 1;
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD b1 = 0, b2 = 0;
  if (buffer->Lock(0, w->dwSize, &p1, &b1, &p2, &b2, 0) == DS_OK) {
    std::memcpy(p1, w->pData, b1);
    // Lock may return the range in two pieces; the second continues at byte b1.
    if (p2) std::memcpy(p2, w->pData + b1, b2);
    buffer->Unlock(p1, b1, p2, b2);
  }
  w->pBuffer = buffer;
  w->dwLastStart = GetTickCount();
  w->dwLoaded = 1;
  return 1;
}

}  // namespace
