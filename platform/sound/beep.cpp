// The system's default beep: a short tone through the sound device, and
// under the headless backend a line on standard error that tests can see.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "internal.h"
#include "sound.h"

namespace {

constexpr DWORD kRate = 22050, kToneHz = 880, kToneMs = 120;

// The device and the tone are made on the first beep and kept: a beep
// plays while the program goes on.
IDirectSound* device;
IDirectSoundBuffer* tone;

bool makeTone() {
  if (tone) return true;
  if (!device && DirectSoundCreate(nullptr, &device, nullptr) != DS_OK) {
    device = nullptr;
    return false;
  }
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
  const DWORD samples = kRate * kToneMs / 1000;
  DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME, samples * 2, 0, &f};
  if (device->CreateSoundBuffer(&d, &tone, nullptr) != DS_OK) {
    tone = nullptr;
    return false;
  }
  void* a = nullptr;
  void* b = nullptr;
  DWORD na = 0, nb = 0;
  if (tone->Lock(0, samples * 2, &a, &na, &b, &nb, DSBLOCK_ENTIREBUFFER) != DS_OK) return false;
  auto* s = static_cast<int16_t*>(a);
  for (DWORD i = 0; i < na / 2; ++i) {
    // Faded in and out over the first and last tenth, so it does not click.
    const double t = (double)i / kRate, edge = std::min(i, samples - 1 - i) / (samples * 0.1);
    s[i] = (int16_t)(std::sin(2 * M_PI * kToneHz * t) * 9000 * std::min(1.0, edge));
  }
  tone->Unlock(a, na, b, nb);
  return true;
}

}  // namespace

BOOL MessageBeep(UINT) {
  if (std::strcmp(platform::backend().name(), "headless") == 0) {
    std::fputs("beep\n", stderr);
    std::fflush(stderr);
  }
  if (makeTone()) {
    tone->Stop();
    tone->SetCurrentPosition(0);
    tone->Play(0, 0, 0);
  }
  return TRUE;
}
