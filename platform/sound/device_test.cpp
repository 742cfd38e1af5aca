/*
 * Checks the mixer and its buffers against a clock the tests move themselves, so results can be
 * compared with exact byte positions and samples. The fixture opens a sound object, hands out
 * buffers and releases them again. Tests start a sound, let time pass with Sleep, then make a
 * buffer call, which brings the mix up to date; a recording gives back the mixed samples. The last
 * test runs in a child process, because it is about what happens during exit.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "sound.h"

namespace {

// Set during static initialisation, before a test can ask for the backend. The 0 keeps a value
// already in the environment, and the comma only gives the constant something to hold.
const bool kHeadless = (::setenv("RIDGEBACK_BACKEND", "headless", 0), true);

// The block size and byte rate are worked out from the other fields, so a test can make one field
// wrong while the rest stay consistent.
WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = (WORD)(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Opens the device for each test and closes it when the last buffer and the sound object are
// released.
class Device : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), DS_OK);
    ASSERT_EQ(ds_->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
  }
  void TearDown() override {
    for (auto* b : buffers_) b->Release();
    ds_->Release();
    // The recording switch outlives the device, so it is turned off here, or the next test would
    // begin with it on. The result is ignored, as many tests record nothing.
    platform::sound::stopRecording();
  }
  // The fixture owns the buffer and releases it in TearDown, so tests must not. The format may be
  // a temporary, since CreateSoundBuffer copies it.
  IDirectSoundBuffer* make(const WAVEFORMATEX& f, DWORD bytes, DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN) {
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    if (b) buffers_.push_back(b);
    return b;
  }
  // Starting at offset 0, the locked range cannot wrap, so the first part holds everything and p2
  // comes back null.
  void fill(IDirectSoundBuffer* b, const std::vector<int16_t>& s) {
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, (DWORD)s.size() * 2, &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memcpy(p1, s.data(), n1);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  }
  void record() { platform::sound::startRecording("/tmp/ridgeback-device-test.wav"); }
  // Takes every other sample from the interleaved stereo recording.
  std::vector<int16_t> left() {
    auto st = platform::sound::recordedSamples();
    std::vector<int16_t> l(st.size() / 2);
    for (size_t i = 0; i < l.size(); ++i) l[i] = st[2 * i];
    return l;
  }

  IDirectSound* ds_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};

}  // namespace

TEST(Gain, HundredthsOfADecibel) {
  EXPECT_EQ(platform::sound::gainForVolume(0), 65536);
  EXPECT_EQ(platform::sound::gainForVolume(-2000), 6554);  // -20 dB
  EXPECT_EQ(platform::sound::gainForVolume(-600), 32846);  // about half
  EXPECT_EQ(platform::sound::gainForVolume(-10000), 0);
  int32_t l, r;
  platform::sound::panGains(0, 0, &l, &r);
  EXPECT_EQ(l, 65536);
  EXPECT_EQ(r, 65536);
  // Pan to the left lowers only the right side: -500 - 1500 = -2000.
  platform::sound::panGains(-500, -1500, &l, &r);
  EXPECT_EQ(l, platform::sound::gainForVolume(-500));
  EXPECT_EQ(r, platform::sound::gainForVolume(-2000));
  platform::sound::panGains(0, 10000, &l, &r);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, 65536);
}

TEST_F(Device, RefusesBadRequests) {
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);  // no format
  WAVEFORMATEX f = pcm(3, 22050, 16);
  d.lpwfxFormat = &f;
  d.dwBufferBytes = 600;
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT);
  f = pcm(1, 22050, 12);
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT);
  f = pcm(1, 22050, 16);
  f.wFormatTag = 2;
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_BADFORMAT);
  f = pcm(1, 22050, 16);
  d.dwBufferBytes = 0;
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DSERR_INVALIDPARAM);
  // Each refused call also cleared the output pointer.
  EXPECT_EQ(b, nullptr);
  IDirectSoundBuffer* ok = make(pcm(1, 22050, 16), 100);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(ok->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(ok->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(ok->SetFrequency(44100), DSERR_INVALIDCALL);  // no frequency control
  void *p1, *p2;
  DWORD n1, n2;
  // Offset 100 is one past the last byte, and 101 bytes are more than the buffer holds. A refused
  // Lock leaves the buffer unlocked, or the second call would return DSERR_INVALIDCALL.
  EXPECT_EQ(ok->Lock(100, 10, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(ok->Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST_F(Device, PrimaryBufferRunsLooping) {
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DSBCAPS_PRIMARYBUFFER;
  IDirectSoundBuffer* p = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, &p, nullptr), DS_OK);
  // Handed to the fixture so that TearDown releases it before the sound object.
  buffers_.push_back(p);
  DSBCAPS caps{};
  caps.dwSize = sizeof caps;
  EXPECT_EQ(p->GetCaps(&caps), DS_OK);
  EXPECT_TRUE(caps.dwFlags & DSBCAPS_PRIMARYBUFFER);
  EXPECT_EQ(p->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  DWORD status = 0;
  p->GetStatus(&status);
  EXPECT_EQ(status, (DWORD)(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

TEST_F(Device, ALockAcrossTheEndComesInTwoParts) {
  IDirectSoundBuffer* b = make(pcm(1, 22050, 16), 1000);
  void *p1, *p2;
  DWORD n1, n2;
  ASSERT_EQ(b->Lock(800, 400, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 200u);
  EXPECT_EQ(n2, 200u);
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // Reads the stored bytes back in one piece: the second part landed at 0 to 199, the first at 800
  // to 999, and the middle is untouched silence.
  ASSERT_EQ(b->Lock(0, 1000, &p1, &n1, &p2, &n2, 0), DS_OK);
  auto* bytes = static_cast<uint8_t*>(p1);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[199], 2);
  EXPECT_EQ(bytes[200], 0);
  EXPECT_EQ(bytes[799], 0);
  EXPECT_EQ(bytes[800], 1);
  EXPECT_EQ(bytes[999], 1);
  EXPECT_EQ(p2, nullptr);
  void *q1, *q2;
  DWORD m1, m2;
  EXPECT_EQ(b->Lock(0, 10, &q1, &m1, &q2, &m2, 0), DSERR_INVALIDCALL);  // still locked
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
}

TEST_F(Device, ACursorFollowsTheClockAndAOneShotStopsAtItsEnd) {
  IDirectSoundBuffer* b = make(pcm(1, 22050, 16), 22050 * 2);  // one second
  DWORD status = 0, play = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  b->Play(0, 0, 0);
  Sleep(500);
  b->GetCurrentPosition(&play, nullptr);
  // Half a second at 44100 bytes a second is 22050; the tolerance is two frames.
  EXPECT_NEAR((double)play, 22050.0, 4.0);
  b->GetStatus(&status);
  EXPECT_EQ(status, (DWORD)DSBSTATUS_PLAYING);
  // 1.1 seconds in all, past the end of a one-second sound, which stops and goes back to position
  // 0.
  Sleep(600);
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 0u);
}

TEST_F(Device, EightBitStereoAndAnotherRate) {
  // 11,025 Hz stereo 8-bit, played at twice its length in mixer frames.
  IDirectSoundBuffer* b = make(pcm(2, 11025, 8), 2000, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY);
  void *p1, *p2;
  DWORD n1, n2;
  ASSERT_EQ(b->Lock(0, 2000, &p1, &n1, &p2, &n2, 0), DS_OK);
  auto* s = static_cast<uint8_t*>(p1);
  for (DWORD i = 0; i < 2000; i += 2) {
    s[i] = 128 + 64;  // left +16384
    s[i + 1] = 128 - 64;  // right -16384
  }
  b->Unlock(p1, n1, p2, n2);
  record();
  b->Play(0, 0, 0);
  // Long enough for the whole sound, which fills 2000 mixer frames, or about 91 ms.
  Sleep(300);
  auto st = platform::sound::recordedSamples();
  size_t on = 0;
  for (size_t i = 0; i + 1 < st.size(); i += 2)
    if (st[i] == 16384 && st[i + 1] == -16384) ++on;
  // Both channels hold a constant value, so interpolated frames match as well and each source
  // frame counts twice.
  EXPECT_NEAR((double)on, 2000.0, 3.0);  // 1000 frames at half the mixer's rate
  DWORD hz = 0;
  EXPECT_EQ(b->SetFrequency(22050), DS_OK);
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 22050u);
}

TEST_F(Device, NotificationsFireAsTheCursorPassesThem) {
  IDirectSoundBuffer* b = make(pcm(1, 22050, 16), 44100, DSBCAPS_CTRLPOSITIONNOTIFY);
  struct Seen {
    std::vector<DWORD> offsets;
  } seen;
  // Notifications run on this thread, inside the buffer call that catches up with the clock, so
  // the list needs no lock.
  auto note = [](void* user, DWORD offset) { static_cast<Seen*>(user)->offsets.push_back(offset); };
  DSBPOSITIONNOTIFY n[3] = {{0, note, &seen}, {22050, note, &seen}, {DSBPN_OFFSETSTOP, note, &seen}};
  ASSERT_EQ(b->SetNotificationPositions(3, n), DS_OK);
  b->Play(0, 0, DSBPLAY_LOOPING);
  EXPECT_EQ(b->SetNotificationPositions(3, n), DSERR_INVALIDCALL);  // not while playing
  Sleep(700);
  DWORD play;
  b->GetCurrentPosition(&play, nullptr);
  // 700 ms puts the cursor at byte 30870, past the notes at 0 and 22050.
  ASSERT_EQ(seen.offsets.size(), 2u);  // the start and the middle
  EXPECT_EQ(seen.offsets[1], 22050u);
  Sleep(400);  // past the end and round to the start
  b->GetCurrentPosition(&play, nullptr);
  // At 1100 ms the cursor has wrapped to 4410, which passes offset 0 again but not yet 22050.
  ASSERT_EQ(seen.offsets.size(), 3u);
  EXPECT_EQ(seen.offsets[2], 0u);
  b->Stop();
  ASSERT_EQ(seen.offsets.size(), 4u);
  EXPECT_EQ(seen.offsets[3], (DWORD)DSBPN_OFFSETSTOP);
}

TEST_F(Device, VoicesAddUpAndClip) {
  IDirectSoundBuffer* a = make(pcm(1, 22050, 16), 2000);
  IDirectSoundBuffer* b = make(pcm(1, 22050, 16), 2000);
  fill(a, std::vector<int16_t>(1000, 20000));
  fill(b, std::vector<int16_t>(1000, 20000));
  record();
  a->Play(0, 0, 0);
  b->Play(0, 0, 0);
  Sleep(100);
  auto l = left();
  ASSERT_GT(l.size(), 1000u);
  // 20000 + 20000 = 40000 is beyond 16 bits and is held at the top value.
  EXPECT_EQ(l[10], 32767);
  b->SetVolume(-10000);
  // Without an SDL device the mix runs by the clock, as these tests require.
  EXPECT_EQ(platform::sound::deviceKind(), "silent");
}

TEST_F(Device, TheCursorMovesAlikeWhetherOrNotTheMixIsKept) {
  DWORD positions[2];
  // The first pass only advances the voice, while the second, with a recording on, really mixes
  // it. Both should end at about the same byte.
  for (int pass = 0; pass < 2; ++pass) {
    IDirectSoundBuffer* b = make(pcm(1, 22050, 16), 3000, DSBCAPS_CTRLFREQUENCY);
    // At a mixer rate of 22050 the step is 50529 of 65536, so fractions pile up and the loop end
    // falls between frames.
    b->SetFrequency(17001);  // a step that is not a whole number of frames
    if (pass) record();
    b->Play(0, 0, DSBPLAY_LOOPING);
    for (int i = 0; i < 7; ++i) Sleep(33);
    b->Stop();
    b->GetCurrentPosition(&positions[pass], nullptr);
    if (pass) platform::sound::stopRecording();
  }
  EXPECT_GT(positions[0], 0u);
  // The two passes start at different clock times, so rounding to whole mixer frames may set them
  // slightly apart.
  EXPECT_NEAR((double)positions[0], (double)positions[1], 4.0);
}

namespace {

// What the program's own sound objects are at exit: globals whose
// destructors let their buffers go after the thread's own objects are gone.
struct HeldAtExit {
  IDirectSound* ds = nullptr;
  IDirectSoundBuffer* buffer = nullptr;
  ~HeldAtExit() {
    if (buffer) buffer->Release();
    if (ds) ds->Release();
  }
};

// A run stopped by exit while a recording runs and a sound plays: the last
// release mixes up to the clock once more, after the thread's storage went.
[[noreturn]] void playThenExit(const std::string& wav) {
  // Static, so its destructor runs inside std::exit and not when a scope ends.
  static HeldAtExit held;
  DirectSoundCreate(nullptr, &held.ds, nullptr);
  held.ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL);
  WAVEFORMATEX f = pcm(1, 22050, 16);
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwBufferBytes = 22050 * 2;
  d.lpwfxFormat = &f;
  held.ds->CreateSoundBuffer(&d, &held.buffer, nullptr);
  platform::sound::startRecording(wav.c_str());
  held.buffer->Play(0, 0, DSBPLAY_LOOPING);
  DWORD play = 0, write = 0;
  platform::headless::advance(50);
  held.buffer->GetCurrentPosition(&play, &write);  // mixed here, on this thread
  // Leaves 50 ms unmixed, so that the release during exit has something to do.
  platform::headless::advance(50);
  std::exit(7);
}

TEST(DeviceAtExit, TheLastReleaseMixesAfterTheThreadsObjectsAreGone) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  const std::string wav = ::testing::TempDir() + "device-at-exit-" + std::to_string(::getpid()) + ".wav";
  // The child must end normally with code 7; a crash in the destructors would end it by a signal
  // and fail the test.
  EXPECT_EXIT(playThenExit(wav), ::testing::ExitedWithCode(7), "");
  std::remove(wav.c_str());
}

}  // namespace
