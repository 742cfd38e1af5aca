/*
 * Streams WAVE files into looping DirectSound buffers. Play opens the file through the channel's
 * WAVE reader, fills the whole buffer and starts it; Refill, run by the timer, then rewrites the
 * half that the play cursor has left, until the data ends or the channel is stopped. OpenDevice
 * has to succeed before Play can. The device, the channels and the timer id are shared under
 * lock_, and a timer is killed only after the lock is released, so a kill that waits for a running
 * callback cannot deadlock with Refill.
 */
#include "streamer.h"

#include <cstring>

#include "io/mono.h"
#include "platform/paths.h"
#include "riff.h"

#include <cstdlib>

namespace {
WaveStreamer* theStreamer;
void destroyStreamer() {
  delete theStreamer;
  theStreamer = nullptr;
}
}  // namespace

WaveStreamer& TheWaveStreamer() {
  if (!theStreamer) {
    theStreamer = new WaveStreamer;
    // Exit handlers and static destructors run in reverse order, so static objects constructed
    // before this call outlive the streamer.
    std::atexit(destroyStreamer);
  }
  return *theStreamer;
}

// ---- WAVE ----

namespace {

// got tells how much arrived even when the result is false (0 if the seek failed), so a caller can
// keep that part and silence the rest.
bool readAt(FILE* f, uint32_t offset, void* buf, size_t n, size_t* got) {
  *got = 0;
  if (std::fseek(f, (long)offset, SEEK_SET) != 0) return false;
  *got = std::fread(buf, 1, n, f);
  return *got == n;
}

// The chunk with the id among those from begin to end of the file.
bool descend(FILE* f, uint32_t begin, uint32_t end, const char* id, uint32_t* data, uint32_t* size) {
  uint32_t at = begin;
  while (end >= 8 && at <= end - 8) {
    uint8_t head[8];
    size_t got;
    if (!readAt(f, at, head, 8, &got)) return false;
    uint32_t n = GetLe32(head + 4);
    uint32_t contents = at + 8;
    // Compared with what is left, not added to contents, so a huge size cannot wrap.
    if (n > end - contents) return false;
    if (std::memcmp(head, id, 4) == 0) {
      *data = contents;
      *size = n;
      return true;
    }
    uint64_t next = (uint64_t)contents + n + (n & 1);
    // contents + n is at most end, so next can pass end only by one, when an odd chunk lacks its
    // pad byte; nothing can follow it then.
    if (next > end) return false;
    at = (uint32_t)next;
  }
  return false;
}

}  // namespace

WAVE::WAVE() {}

WAVE::~WAVE() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  mono.printf("WAVE::~WAVE");
}

int WAVE::Open(const char* name) {
  // The old file is closed before the new one is tried, so a failed Open leaves the reader closed.
  if (file_) Close();
  FILE* f = name ? platform::openFile(name, "rb") : nullptr;
  if (!f) return 0;
  // Closes the local handle only; the early failures happen before any member is set.
  auto fail = [&] {
    std::fclose(f);
    return 0;
  };
  if (std::fseek(f, 0, SEEK_END) != 0) return fail();
  long size = std::ftell(f);
  // The upper limit keeps every offset within a 32-bit long, which readAt casts to for fseek.
  if (size < 12 || size > 0x7fffffffL) return fail();
  uint8_t head[12];
  size_t got;
  if (!readAt(f, 0, head, 12, &got)) return fail();
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return fail();
  uint64_t end = (uint64_t)GetLe32(head + 4) + 8;
  if (end < 12) return fail();
  if (end > (uint64_t)size) end = (uint64_t)size;
  uint32_t fmtAt, fmtSize;
  if (!descend(f, 12, (uint32_t)end, "fmt ", &fmtAt, &fmtSize) || fmtSize < 16) return fail();
  uint8_t fmt[16];
  if (!readAt(f, fmtAt, fmt, 16, &got)) return fail();
  // findData reads through file_ and the form's bounds and needs the format for the frame size, so
  // all of these are set before it is called.
  file_ = f;
  fileSize_ = (uint32_t)size;
  formBegin_ = 12;
  formEnd_ = (uint32_t)end;
  format_.wFormatTag = GetLe16(fmt);
  format_.nChannels = GetLe16(fmt + 2);
  format_.nSamplesPerSec = GetLe32(fmt + 4);
  format_.nAvgBytesPerSec = GetLe32(fmt + 8);
  format_.nBlockAlign = GetLe16(fmt + 12);
  format_.wBitsPerSample = GetLe16(fmt + 14);
  format_.cbSize = 0;
  if (!findData()) {
    // Cleared before fail closes the same handle, or Close or the destructor would close it a
    // second time.
    file_ = nullptr;
    return fail();
  }
  pos_ = 0;
  mono.printf("WAVE::Open ");
  return 1;
}

// Runs at Open and again each time ReadLooping wraps, when it looks up the chunk afresh from the
// file.
bool WAVE::findData() {
  if (!descend(file_, formBegin_, formEnd_, "data", &dataOffset_, &dataSize_)) return false;
  // Whole sample frames only: a loop of a file that ends inside a frame
  // would go on with its channels and bytes crossed.
  unsigned frame = format_.nBlockAlign ? format_.nBlockAlign : (unsigned)format_.nChannels * format_.wBitsPerSample / 8;
  if (frame > 1) dataSize_ -= dataSize_ % frame;
  return true;
}

int WAVE::Close() {
  if (!file_) return 0;
  mono.printf("WAVE::Close");
  std::fclose(file_);
  file_ = nullptr;
  return 1;
}

// Returns 0 both when no data is left and when a read fails. In either case buf is filled up with
// silence, and after a failure pos_ stays where it was.
unsigned WAVE::Read(uint8_t* buf, unsigned n) {
  if (!file_) return 0;
  uint32_t left = dataSize_ - pos_;
  size_t got;
  if (n <= left) {
    if (readAt(file_, dataOffset_ + pos_, buf, n, &got)) {
      pos_ += n;
      return n;
    }
    std::memset(buf + got, silence(), n - got);
    return 0;
  }
  bool full = left == 0 || readAt(file_, dataOffset_ + pos_, buf, left, &got);
  // When nothing is left, readAt was skipped above and has not set got.
  if (left == 0) got = 0;
  std::memset(buf + got, silence(), n - got);
  if (!full) return 0;
  pos_ = dataSize_;
  return left;
}

// Returns n or 0, never a part. With 14 bytes of data, a request for 100 makes seven passes and
// leaves pos_ at 2.
unsigned WAVE::ReadLooping(uint8_t* buf, unsigned n) {
  if (!file_) return 0;
  unsigned done = 0;
  while (done < n) {
    uint32_t left = dataSize_ - pos_;
    // The wrap waits until more bytes are wanted: a request that stops exactly at the end leaves
    // pos_ there for the next call.
    if (left == 0) {
      // Empty data must end the loop here, since going back to the start would never make
      // progress.
      if (!findData() || dataSize_ == 0) {
        std::memset(buf + done, silence(), n - done);
        return 0;
      }
      pos_ = 0;
      continue;
    }
    unsigned part = left < n - done ? left : n - done;
    size_t got;
    if (!readAt(file_, dataOffset_ + pos_, buf + done, part, &got)) {
      std::memset(buf + done + got, silence(), n - done - got);
      return 0;
    }
    pos_ += part;
    done += part;
  }
  return n;
}

// ---- WaveStreamer ----

WaveStreamer::WaveStreamer() {
  // The readers live as long as the streamer; Play and stopLocked only open and close files on
  // them.
  for (auto& c : ch_) c.reader = new WAVE;
}

WaveStreamer::~WaveStreamer() {
  // The timer goes first, so no new tick comes in while the channels are taken apart. As timer_ is
  // then 0, stopLocked has no id to hand back below.
  UINT kill;
  {
    std::lock_guard<std::mutex> lk(lock_);
    kill = timer_;
    timer_ = 0;
  }
  if (kill) timeKillEvent(kill);
  std::lock_guard<std::mutex> lk(lock_);
  for (int i = 0; i < kChannels; ++i) {
    stopLocked(i);
    delete ch_[i].reader;
    ch_[i].reader = nullptr;
  }
  timer_ = 0;
  if (ds_) ds_->Release();
  ds_ = nullptr;
}

void WaveStreamer::timerProc(UINT, UINT, uintptr_t user, uintptr_t, uintptr_t) {
  // user is the streamer that Play passed to timeSetEvent.
  reinterpret_cast<WaveStreamer*>(user)->Refill();
}

bool WaveStreamer::anyPlayingLocked() const {
  for (const auto& c : ch_)
    if (c.state) return true;
  return false;
}

UINT WaveStreamer::stopLocked(int ch) {
  Channel& c = ch_[ch];
  // A stopped channel is not paused: otherwise the next file played on it
  // would wait, silent, for a resume that nothing sends.
  c.paused = 0;
  if (c.state) {
    c.state = 0;
    if (c.buffer) {
      c.buffer->Stop();
      c.buffer->Release();
      c.buffer = nullptr;
    }
    if (c.reader) c.reader->Close();
  }
  // Whoever stops the last channel takes the timer. timer_ is zeroed under the lock, so a later
  // Play starts a new timer and does not count on one about to be killed.
  if (!anyPlayingLocked() && timer_) {
    UINT id = timer_;
    timer_ = 0;
    return id;
  }
  return 0;
}

// Returns 1 once the channel is set up, otherwise 0. What the channel played before is stopped
// first, so it stays stopped if the new file cannot be played.
int WaveStreamer::Play(const char* file, int ch, LONG volume, int flags) {
  if (ch < 0 || ch >= kChannels) return 0;
  UINT kill = 0;
  int result = 0;
  {
    std::lock_guard<std::mutex> lk(lock_);
    if (!ds_) return 0;
    Channel& c = ch_[ch];
    if (c.state) kill = stopLocked(ch);
    if (c.reader->Open(file)) {
      if (kill) {
        // Keep the timer that is already there.
        timer_ = kill;
        kill = 0;
      }
      if (!timer_) timer_ = timeSetEvent(100, 100, timerProc, (uintptr_t)this, TIME_PERIODIC);
      c.format = c.reader->Format();
      c.desc = DSBUFFERDESC{};
      c.desc.dwSize = sizeof c.desc;
      c.desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GETCURRENTPOSITION2;
      c.desc.dwBufferBytes = kBufferBytes;
      c.desc.lpwfxFormat = &c.format;
      IDirectSoundBuffer* b = nullptr;
      if (ds_->CreateSoundBuffer(&c.desc, &b, nullptr) == DS_OK) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        if (b->Lock(0, kBufferBytes, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER) == DS_OK) {
          auto fill = [&](void* p, DWORD n) {
            if (!p || !n) return;
            if (flags & 1)
              c.reader->ReadLooping(static_cast<uint8_t*>(p), n);
            else
              c.reader->Read(static_cast<uint8_t*>(p), n);
          };
          // A file shorter than the buffer leaves silence behind it: 10,000 bytes of data are
          // followed by 78,200 of silence. The end is noticed at a later refill, so the results
          // are not needed here.
          fill(p1, n1);
          fill(p2, n2);
          b->Unlock(p1, n1, p2, n2);
          b->SetVolume(volume);
          // The buffer always loops, as it is used as a ring; whether the file repeats depends on
          // flags. A channel paused while idle is set up but stays silent until Resume.
          if (!c.paused) b->Play(0, 0, DSBPLAY_LOOPING);
          c.buffer = b;
          // Both halves are fresh, so the first to be refilled is half 0, once the cursor has
          // entered half 1.
          c.half = 0;
          c.loop = flags;
          c.state = 1;
          c.volume = volume;
          result = 1;
        } else {
          b->Release();
        }
      }
      if (!result) {
        c.reader->Close();
        // Covers a timer started just now as well as one kept from the file before.
        if (!anyPlayingLocked()) {
          kill = timer_;
          timer_ = 0;
        }
      }
    }
  }
  if (kill) timeKillEvent(kill);
  return result;
}

void WaveStreamer::Stop(int ch) {
  if (ch < 0 || ch >= kChannels) return;
  UINT kill;
  {
    std::lock_guard<std::mutex> lk(lock_);
    kill = stopLocked(ch);
  }
  if (kill) timeKillEvent(kill);
}

// Works on an idle channel too, where it holds back the next Play. While paused the channel is
// passed over by the refill, so its reader and buffer stay in step.
void WaveStreamer::Pause(int ch) {
  if (ch < 0 || ch >= kChannels) return;
  std::lock_guard<std::mutex> lk(lock_);
  Channel& c = ch_[ch];
  if (c.paused) return;
  c.paused = 1;
  if (c.buffer) c.buffer->Stop();
}

void WaveStreamer::Resume(int ch) {
  if (ch < 0 || ch >= kChannels) return;
  std::lock_guard<std::mutex> lk(lock_);
  Channel& c = ch_[ch];
  if (!c.paused) return;
  c.paused = 0;
  if (c.state && c.buffer) c.buffer->Play(0, 0, DSBPLAY_LOOPING);
}

void WaveStreamer::SetVolume(int ch, LONG volume) {
  if (ch < 0 || ch >= kChannels) return;
  std::lock_guard<std::mutex> lk(lock_);
  Channel& c = ch_[ch];
  if (!c.state) return;
  c.volume = volume;
  if (c.buffer) c.buffer->SetVolume(volume);
}

int WaveStreamer::GetVolume(int ch) {
  if (ch < 0 || ch >= kChannels) return -3906;
  std::lock_guard<std::mutex> lk(lock_);
  return ch_[ch].state ? ch_[ch].volume : -3906;
}

int WaveStreamer::Status(int ch) {
  if (ch < 0 || ch >= kChannels) return 2;
  std::lock_guard<std::mutex> lk(lock_);
  // Tested before state, so an idle channel that was paused reports 1, not 2.
  if (ch_[ch].paused) return 1;
  if (!ch_[ch].state) return 2;
  return 0;
}

int WaveStreamer::OpenDevice(HWND wnd) {
  std::lock_guard<std::mutex> lk(lock_);
  if (ds_) return 0;
  if (DirectSoundCreate(nullptr, &ds_, nullptr) != DS_OK) {
    ds_ = nullptr;
    return 0;
  }
  if (ds_->SetCooperativeLevel(wnd, DSSCL_NORMAL) != DS_OK) {
    ds_->Release();
    ds_ = nullptr;
    return 0;
  }
  return 1;
}

// Releases the device alone. Stop the channels before this call, as Refill does nothing while
// there is no device.
int WaveStreamer::CloseDevice() {
  std::lock_guard<std::mutex> lk(lock_);
  if (!ds_) return 0;
  ds_->Release();
  ds_ = nullptr;
  return 1;
}

// The lock must be held. A half is written only while the cursor is in the other one: with half 0
// due, a cursor at 30,000 means wait and one at 50,000 means fill.
void WaveStreamer::refillChannel(int ch, UINT* kill) {
  Channel& c = ch_[ch];
  if (!c.state || c.paused || !c.buffer) return;
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  bool locked = false;
  // The second attempt is for a lost buffer that has been restored; the position is read again for
  // it.
  for (int attempt = 0; attempt < 2 && !locked; ++attempt) {
    DWORD play = 0, write = 0;
    if (c.buffer->GetCurrentPosition(&play, &write) != DS_OK) return;
    if (c.half == 0 && play < kHalf) return;
    if (c.half == 1 && play >= kHalf) return;
    HRESULT r = c.buffer->Lock(c.half * kHalf, kHalf, &p1, &n1, &p2, &n2, 0);
    if (r == DS_OK) {
      locked = true;
    } else if (r == DSERR_BUFFERLOST) {
      if (attempt == 1 || c.buffer->Restore() != DS_OK) {
        *kill = stopLocked(ch);
        return;
      }
    } else {
      return;  // try again on the next tick
    }
  }
  if (!locked) {
    *kill = stopLocked(ch);
    return;
  }
  bool stop = false;
  if (c.loop & 1) {
    if (c.reader->ReadLooping(static_cast<uint8_t*>(p1), n1) == 0) stop = true;
    if (p2 && n2 && c.reader->ReadLooping(static_cast<uint8_t*>(p2), n2) == 0) stop = true;
  } else if (c.state > 1) {
    stop = true;  // the data ended one refill ago
  } else {
    if (c.reader->Read(static_cast<uint8_t*>(p1), n1) == 0) ++c.state;
    if (p2 && n2 && c.reader->Read(static_cast<uint8_t*>(p2), n2) == 0) ++c.state;
  }
  // Has to come before stopLocked, which releases the buffer.
  c.buffer->Unlock(p1, n1, p2, n2);
  if (stop) {
    *kill = stopLocked(ch);
    return;
  }
  c.half ^= 1;
}

void WaveStreamer::Refill() {
  UINT kill = 0;
  {
    std::lock_guard<std::mutex> lk(lock_);
    if (!ds_) return;
    for (int i = 0; i < kChannels; ++i) {
      UINT k = 0;
      refillChannel(i, &k);
      // stopLocked clears timer_ when it returns it, so at most one channel in a pass yields an id
      // and a single kill is enough.
      if (k) kill = k;
    }
  }
  if (kill) timeKillEvent(kill);
}
