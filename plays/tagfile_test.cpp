/*
 * Checks the chunk file's writer and reader on small scratch files whose offsets can be worked out
 * by hand. Chunk builds the expected bytes without the writer, so the two can be compared, and it
 * also supplies files that are then cut short or joined to a false length. Writers often stand in
 * an inner block, because their destructor closes the file before the test reads it back. The path
 * test and the commit test change process-wide state (current folder, file size limit, signal
 * handler), which has to be put back for the tests that follow.
 */
#include "plays/tagfile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>

#include "plays/test_util.h"

using plays_test::ReadBytes;
using plays_test::WriteBytes;

namespace {

class TagFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = plays_test::ScratchDir("tagfile"); }
  std::string At(const char* name) { return dir + "/" + name; }
  std::string dir;
};

// The length goes low byte first, so a payload of five bytes gives 5, 0, 0, 0 after the tag. Four
// characters of the tag are copied whatever it holds, so it must have at least that many.
std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(tag, tag + 4);
  uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(n >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

TEST_F(TagFileTest, WriterBackPatchesLengthsAndEmptyChunkIsEightBytes) {
  std::string path = At("a.bin");
  {
    TagWriter w;
    ASSERT_EQ(w.Create(path.c_str()), 1);
    w.BeginChunk("AAA:");
    EXPECT_EQ(w.Write("hello", 5), 5);
    w.EndChunk();
    // Eight header bytes and five of payload: after patching the length near the start, EndChunk
    // must have come back to the end.
    EXPECT_EQ(w.Tell(), 13u);
    w.BeginChunk("EMP:");
    w.EndChunk();
    w.BeginChunk("BBB:");
    EXPECT_EQ(w.Write("xy", 2), 2);
    EXPECT_EQ(w.Write("", 0), 0);
    w.EndChunk();
  }
  std::vector<uint8_t> want = Chunk("AAA:", {'h', 'e', 'l', 'l', 'o'});
  auto empty = Chunk("EMP:", {});
  auto b = Chunk("BBB:", {'x', 'y'});
  want.insert(want.end(), empty.begin(), empty.end());
  want.insert(want.end(), b.begin(), b.end());
  EXPECT_EQ(ReadBytes(path), want);

  TagReader r(path.c_str());
  ASSERT_TRUE(r.IsOpen());
  ASSERT_EQ(r.FindChunk("EMP:"), 1);
  EXPECT_EQ(r.ChunkLength(), 0u);
  // The header of the empty chunk fills bytes 13 to 20, so its payload position, 21, is also where
  // the next header begins.
  EXPECT_EQ(r.Tell(), 21u);
  ASSERT_EQ(r.FindChunk("BBB:"), 1);
  EXPECT_EQ(r.ChunkStart(), 29u);  // directly after the empty chunk
}

TEST_F(TagFileTest, MarkBackToMarkResumePatchesAPlaceholder) {
  std::string path = At("m.bin");
  {
    TagWriter w;
    ASSERT_EQ(w.Create(path.c_str()), 1);
    EXPECT_EQ(w.BackToMark(), -1);  // no mark: no move
    EXPECT_EQ(w.Tell(), 0u);
    w.BeginChunk("P95:");
    w.Mark();
    uint8_t zero[2] = {0, 0};
    w.Write(zero, 2);
    w.Write("abcd", 4);
    // The result is the distance moved back, from 14 to the mark at 8, which is also the value the
    // placeholder needs here.
    EXPECT_EQ(w.BackToMark(), 6);
    EXPECT_EQ(w.Tell(), 8u);
    uint8_t six[2] = {6, 0};
    w.Write(six, 2);
    // Rewriting the placeholder leaves the writer at 10; Resume takes it to the payload's end at
    // 14 before EndChunk closes the chunk.
    w.Resume();
    EXPECT_EQ(w.Tell(), 14u);
    EXPECT_EQ(w.BackToMark(), -1);  // Resume clears the mark
    w.EndChunk();
  }
  EXPECT_EQ(ReadBytes(path), Chunk("P95:", {6, 0, 'a', 'b', 'c', 'd'}));
}

TEST_F(TagFileTest, UpdateModeAppendsAndCreatesMissingFiles) {
  std::string path = At("u.bin");
  {
    TagWriter w(path.c_str());  // update mode, file missing: created
    ASSERT_TRUE(w.IsOpen());
    w.BeginChunk("ONE:");
    w.Write("1", 1);
    w.EndChunk();
  }
  {
    TagWriter w;
    ASSERT_EQ(w.OpenUpdate(path.c_str()), 1);
    // Update mode starts at the end of the existing file, 8 + 1 bytes in, so the next chunk lands
    // behind the first.
    EXPECT_EQ(w.Tell(), 9u);
    w.BeginChunk("TWO:");
    w.Write("2", 1);
    w.EndChunk();
  }
  auto want = Chunk("ONE:", {'1'});
  auto two = Chunk("TWO:", {'2'});
  want.insert(want.end(), two.begin(), two.end());
  EXPECT_EQ(ReadBytes(path), want);
}

TEST_F(TagFileTest, RepeatedTagsAndMissingTags) {
  std::string path = At("r.bin");
  // Joined below, the three chunks start at 0, 9 and 19, and the last payload at 27.
  auto bytes = Chunk("T03:", {1});
  auto other = Chunk("C03:", {9, 9});
  auto second = Chunk("T03:", {2, 2, 2});
  bytes.insert(bytes.end(), other.begin(), other.end());
  bytes.insert(bytes.end(), second.begin(), second.end());
  WriteBytes(path, bytes);

  TagReader r(path.c_str());
  // Nothing found yet: the next-search starts at 0.
  ASSERT_EQ(r.FindNextChunk("T03:"), 1);
  EXPECT_EQ(r.ChunkStart(), 8u);
  // FindChunk starts from the top again and so gives the first T03: a second time; FindNextChunk
  // then passes C03: and reaches the other one.
  ASSERT_EQ(r.FindChunk("T03:"), 1);
  EXPECT_EQ(r.ChunkLength(), 1u);
  ASSERT_EQ(r.FindNextChunk("T03:"), 1);
  EXPECT_EQ(r.ChunkLength(), 3u);
  uint32_t at = r.Tell();
  // A failed search must leave the position and the chunk length as the last successful one set
  // them.
  EXPECT_EQ(r.FindNextChunk("T03:"), 0);
  EXPECT_EQ(r.Tell(), at);
  EXPECT_EQ(r.ChunkLength(), 3u);

  // Position 3 lies inside a header, which shows that a failed FindChunk restores even an offset
  // where no chunk starts.
  r.Seek(3);
  EXPECT_EQ(r.FindChunk("ZZZ:"), 0);
  EXPECT_EQ(r.Tell(), 3u);
  uint8_t b = 0;
  EXPECT_EQ(r.Read(&b, 1), 1);
  EXPECT_EQ(b, ':');  // the last byte of the first tag
  EXPECT_EQ(r.Read(&b, 0), 0);
}

TEST_F(TagFileTest, TruncatedLastChunkIsFoundAndReadsShort) {
  std::string path = At("t.bin");
  auto bytes = Chunk("AAA:", {1, 2});
  auto cut = Chunk("P95:", std::vector<uint8_t>(100, 7));
  // Keeps the header, which still promises 100 bytes, and the first 40 bytes of the payload.
  cut.resize(8 + 40);
  bytes.insert(bytes.end(), cut.begin(), cut.end());
  WriteBytes(path, bytes);

  TagReader r(path.c_str());
  ASSERT_EQ(r.FindChunk("P95:"), 1);
  EXPECT_EQ(r.ChunkLength(), 100u);
  std::vector<uint8_t> buf(100, 0);
  // The 40 bytes that exist are delivered, but the position returns to 18 (10 for the first chunk,
  // 8 for this header), so a caller can't rely on it having moved after a short read.
  EXPECT_EQ(r.Read(buf.data(), 100), 40);
  EXPECT_EQ(buf[39], 7);
  EXPECT_EQ(r.Tell(), 18u);  // back at the payload start
  EXPECT_EQ(r.Read(buf.data(), 10), 10);
  EXPECT_EQ(r.Tell(), 28u);
}

TEST_F(TagFileTest, LengthPastTheEndEndsTheSearch) {
  std::string path = At("l.bin");
  // The next header would lie at 8 + 0xFFFFFFFF. Added in 32 bits that wraps to 7, back inside the
  // file, so the search has to treat it as past the end. BBB: really stands at 11 but can't be
  // reached by walking the headers.
  std::vector<uint8_t> bytes = {'A', 'A', 'A', ':', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
  auto b = Chunk("BBB:", {1});
  bytes.insert(bytes.end(), b.begin(), b.end());
  WriteBytes(path, bytes);
  TagReader r(path.c_str());
  EXPECT_EQ(r.FindChunk("BBB:"), 0);
  EXPECT_EQ(r.Tell(), 0u);
  EXPECT_EQ(r.FindChunk("AAA:"), 1);
}

TEST_F(TagFileTest, ReadUntilAndSkipPast) {
  std::string path = At("lines.txt");
  std::string text = "ab\nabcdefghij\nxyz\nlast";
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  TagReader r(path.c_str());
  // Room for five characters and the delimiter; a full line leaves no space for an ending zero, so
  // the checks below compare by length.
  char buf[6];
  EXPECT_EQ(r.ReadUntil(buf, 5, '\n'), 2);
  EXPECT_EQ(std::string(buf, 3), "ab\n");
  // The line has ten letters. Five are kept with the delimiter behind them, and the rest is passed
  // over, since the next call already gives xyz.
  EXPECT_EQ(r.ReadUntil(buf, 5, '\n'), 5);
  EXPECT_EQ(std::string(buf, 6), "abcde\n");
  EXPECT_EQ(r.ReadUntil(buf, 5, '\n'), 3);
  EXPECT_EQ(std::string(buf, 3), "xyz");
  uint32_t at = r.Tell();
  EXPECT_EQ(r.ReadUntil(buf, 5, '\n'), -1);  // no delimiter before the end
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(r.Tell(), at);

  r.Seek(0);
  EXPECT_EQ(r.SkipPast(2, '\n'), 1);
  EXPECT_EQ(r.Tell(), 14u);
  // One newline is left after 14, so the call fails and must not stop halfway at 18.
  EXPECT_EQ(r.SkipPast(5, '\n'), 0);
  EXPECT_EQ(r.Tell(), 14u);
}

TEST_F(TagFileTest, PathsAndBaseNames) {
  std::string path = At("GOAL.PLY");
  WriteBytes(path, {1});
  TagReader r(path.c_str());
  ASSERT_TRUE(r.IsOpen());
  char name[64];
  EXPECT_STREQ(r.BaseName(name, 0, 60), "GOAL");
  EXPECT_STREQ(r.BaseName(name, 1, 60), "GOAL.PLY");
  EXPECT_STREQ(r.BaseName(name, 0, 2), "GO");
  // With a null destination the caller owns the new[] buffer, hence the array form of unique_ptr.
  std::unique_ptr<char[]> copy(r.CopyPath(nullptr));
  EXPECT_EQ(std::string(copy.get()), path);
  std::unique_ptr<char[]> base(r.BaseName(nullptr, 0, 3));
  EXPECT_STREQ(base.get(), "GOA");

  // A dot in first place doesn't begin an extension; cutting there would leave an empty name.
  std::string dotted = At(".PLY");
  WriteBytes(dotted, {1});
  TagReader d(dotted.c_str());
  EXPECT_STREQ(d.BaseName(name, 0, 60), ".PLY");

  // A bare name is taken in the current folder, behind a backslash.
  char cwd[512];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  TagReader bare("GOAL.PLY");
  EXPECT_TRUE(bare.IsOpen());
  EXPECT_EQ(std::string(bare.Path()), dir + "\\GOAL.PLY");
  EXPECT_STREQ(bare.BaseName(name, 0, 8), "GOAL");
  // Patterns match without regard to case: the file on disk is GOAL.PLY.
  EXPECT_TRUE(FileExists("*.ply"));
  EXPECT_TRUE(FileExists("goal.ply"));
  EXPECT_FALSE(FileExists("*.frm"));
  // Back to the old folder before the last check, which therefore names the folder in its pattern.
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(FileExists((dir + "/G*.PLY").c_str()));
}

TEST_F(TagFileTest, OpenFailuresLeaveTheObjectClosed) {
  TagReader r;
  EXPECT_EQ(r.Open(nullptr), 0);
  EXPECT_EQ(r.Open(At("missing.bin").c_str()), 0);
  EXPECT_FALSE(r.IsOpen());
  EXPECT_EQ(r.Path(), nullptr);
  TagWriter w;
  EXPECT_EQ(w.Create((dir + "/no/such/folder/x.bin").c_str()), 0);
  EXPECT_EQ(w.Write("a", 1), -1);
  std::string longName(300, 'a');
  // 300 characters for the name alone exceed the 260 a stored path can have.
  EXPECT_EQ(w.Create((dir + "/" + longName).c_str()), 0);
}

// Writes that only fail when the buffer is flushed (a full disk, a size
// limit) must not put a short file in the place of a good one.
TEST_F(TagFileTest, ACommitWhoseFlushFailsKeepsTheOldFile) {
  {
    TagWriter w;
    // On Linux this device accepts an open but fails writes with a full-disk error. The three
    // bytes wait in the stream's buffer, so Good still holds and the failure comes out in Finish.
    ASSERT_EQ(w.Create("/dev/full"), 1);
    EXPECT_EQ(w.Write("abc", 3), 3);
    EXPECT_TRUE(w.Good());
    EXPECT_FALSE(w.Finish());
    EXPECT_FALSE(w.IsOpen());
  }
  std::string path = At("plan.pln"), temp = path + ".$$$";
  std::vector<uint8_t> good(200, 7);
  WriteBytes(path, good);
  std::vector<uint8_t> payload(1000, 9);

  struct rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  // By default the signal would kill the process when a write crosses the limit; ignored, it lets
  // the write fail with an error instead.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = was;
  // The temp file needs 8 + 1000 bytes and can't fit. Lowering just the soft limit allows it to be
  // raised again afterwards.
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool committed;
  {
    TagWriter w;
    ASSERT_EQ(w.Create(temp.c_str()), 1);
    w.BeginChunk("G95:");
    w.Write(payload.data(), (int32_t)payload.size());
    w.EndChunk();
    committed = CommitTagFile(w, temp.c_str(), path.c_str());
  }
  // The limit and the handler go back before the checks, so a failed check can't leave them in
  // force.
  setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(committed);
  EXPECT_EQ(ReadBytes(path), good);
  EXPECT_NE(access(temp.c_str(), F_OK), 0);

  // The same chunk without the limit shows that the commit does replace the 200 old bytes and that
  // temp is gone in this case too.
  TagWriter w;
  ASSERT_EQ(w.Create(temp.c_str()), 1);
  w.BeginChunk("G95:");
  w.Write(payload.data(), (int32_t)payload.size());
  w.EndChunk();
  EXPECT_TRUE(CommitTagFile(w, temp.c_str(), path.c_str()));
  EXPECT_EQ(ReadBytes(path).size(), 1008u);
  EXPECT_NE(access(temp.c_str(), F_OK), 0);
}

}  // namespace
