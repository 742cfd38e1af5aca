/*
 * Checks the little-endian helpers against hand-written byte patterns, then drives WriteAll over
 * real pipes. The field tests compare each form of a put (in place, stepping, appending) with the
 * same expected bytes. The pipe tests change process-wide signal handling and the interval timer,
 * so each puts the old handler back before it ends.
 */
#include "vosk/io/bytes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

TEST(Bytes, FieldsAreLittleEndian) {
  struct Case {
    uint8_t b[4];
    uint16_t u16;
    int16_t i16;
    uint32_t u32;
    int32_t i32;
  };
  // The last three rows sit at the sign limits: bytes 00 80 read as -32768 in 16 bits, and with FF
  // FF after them still as -32768 in 32.
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0x0000, 0, 0, 0},
      {{0x34, 0x12, 0x78, 0x56}, 0x1234, 0x1234, 0x56781234u, 0x56781234},
      {{0xFF, 0x7F, 0x00, 0x80}, 0x7FFF, 32767, 0x80007FFFu, (int32_t)0x80007FFFu},
      {{0x00, 0x80, 0xFF, 0xFF}, 0x8000, -32768, 0xFFFF8000u, -32768},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, -1, 0xFFFFFFFFu, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetLe16(c.b), c.u16);
    EXPECT_EQ(GetLeI16(c.b), c.i16);
    EXPECT_EQ(GetLe32(c.b), c.u32);
    EXPECT_EQ(GetLeI32(c.b), c.i32);

    // Guard bytes on both sides: the field covers at[1] to at[4], so a write one byte too wide
    // changes at[5].
    uint8_t at[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    PutLe32(at + 1, c.u32);
    EXPECT_EQ(0, std::memcmp(at + 1, c.b, 4));
    EXPECT_EQ(at[0], 0xAA);
    EXPECT_EQ(at[5], 0xAA) << "a field is written to its width only";
    PutLe16(at + 1, c.u16);
    EXPECT_EQ(0, std::memcmp(at + 1, c.b, 2));

    std::vector<uint8_t> v{9};
    PutLe16(v, (uint32_t)c.i16);  // a negative value keeps its low bytes
    PutLe32(v, (uint32_t)c.i32);
    EXPECT_EQ(v, (std::vector<uint8_t>{9, c.b[0], c.b[1], c.b[0], c.b[1], c.b[2], c.b[3]}));
    std::string s = "x";
    PutLe16(s, c.u16);
    PutLe32(s, c.u32);
    EXPECT_EQ(s, std::string("x") + std::string((const char*)c.b, 2) + std::string((const char*)c.b, 4));
  }
}

TEST(Bytes, StepsWalkTheFieldsInOrder) {
  uint8_t b[12] = {};
  uint8_t* w = b;
  PutLe16Step(w, (uint32_t)-2);
  PutLe32Step(w, 0x01020304u);
  PutLe16Step(w, 0x8001u);
  // -70000 is 0xFFFEEE90, stored as 90 EE FE FF.
  PutLe32Step(w, (uint32_t)-70000);
  EXPECT_EQ(w, b + 12);
  const uint8_t want[12] = {0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x01, 0x80, 0x90, 0xEE, 0xFE, 0xFF};
  EXPECT_EQ(0, std::memcmp(b, want, 12));
  const uint8_t* r = b;
  EXPECT_EQ(GetLeI16Step(r), -2);
  EXPECT_EQ(GetLeI32Step(r), 0x01020304);
  EXPECT_EQ(GetLeI16Step(r), (int16_t)0x8001);
  EXPECT_EQ(GetLeI32Step(r), -70000);
  EXPECT_EQ(r, b + 12);
}

std::atomic<int> alarms{0};
void OnAlarm(int) { ++alarms; }

// A writer that signals keep breaking into, on a pipe a slow reader empties
// a little at a time: every write comes back short or interrupted.
TEST(Bytes, WriteAllGoesOnAfterSignalsAndShortWrites) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  struct sigaction act = {}, old = {};
  act.sa_handler = OnAlarm;  // no SA_RESTART: the write returns early
  sigemptyset(&act.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &act, &old), 0);
  itimerval every = {{0, 200}, {0, 200}}, none = {};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);

  std::vector<uint8_t> data(4 << 20);
  // i * 7 alone repeats every 256 bytes; the added i >> 11 makes byte 2048 a 1 where byte 0 is 0,
  // so a lost or repeated block shows.
  for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)(i * 7 + (i >> 11));
  std::vector<uint8_t> got;
  std::thread reader([&] {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGALRM);
    // Keeps the alarms for the writing thread; an interrupted read here would return -1 and end
    // the loop early.
    pthread_sigmask(SIG_BLOCK, &block, nullptr);
    uint8_t chunk[3000];
    for (;;) {
      const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
      if (n <= 0) break;
      got.insert(got.end(), chunk, chunk + n);
      if (got.size() % 7 == 0) usleep(50);
    }
  });
  alarms = 0;
  const bool ok = WriteAll(fds[1], data.data(), data.size());
  // The timer stops before the old handler returns, since SIGALRM's default action ends the
  // process.
  setitimer(ITIMER_REAL, &none, nullptr);
  ::close(fds[1]);
  // The reader ends only at end of file, which needs the write end closed first; after the join,
  // got can be read without a lock.
  reader.join();
  ::close(fds[0]);
  sigaction(SIGALRM, &old, nullptr);
  EXPECT_TRUE(ok);
  EXPECT_GT(alarms.load(), 0);
  EXPECT_TRUE(got == data) << got.size() << " of " << data.size() << " bytes arrived";
}

TEST(Bytes, WriteAllSaysWhenTheBytesCannotGo) {
  EXPECT_FALSE(WriteAll(-1, "x", 1));
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  struct sigaction ignore = {}, old = {};
  // With SIGPIPE ignored, the write fails with EPIPE instead of killing the test.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  EXPECT_FALSE(WriteAll(fds[1], "abc", 3)) << "nobody reads the pipe";
  sigaction(SIGPIPE, &old, nullptr);
  ::close(fds[1]);
  // With size 0 the loop is never entered, so the bad descriptor goes unused.
  EXPECT_TRUE(WriteAll(-1, "", 0)) << "nothing to write is done at once";
}

}  // namespace
