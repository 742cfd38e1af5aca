#include "blockfile.h"

#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testdirs.h"

using iotest::readFile;
using iotest::writeFile;

namespace {

std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = (char)(v >> (8 * i));
  return s;
}

// A block: tag, length (bit 31 for a block of blocks), data.
std::string leaf(const char* tag, const std::string& data) { return tag + le32((uint32_t)data.size()) + data; }
std::string node(const char* tag, const std::string& blocks) {
  return tag + le32((uint32_t)blocks.size() | 0x80000000u) + blocks;
}
std::string raw(const char* tag, uint32_t length, const std::string& data) { return tag + le32(length) + data; }

// The file of the examples: AAA: holding BBB: (2 bytes) and BBB: (3 bytes),
// then CCC: (1 byte). Data offsets: 16, 26, 37.
std::string sampleFile() {
  return node("AAA:", leaf("BBB:", "ab") + leaf("BBB:", "cde")) + leaf("CCC:", "f");
}

// The two forms of the search behind one face: the table slot of a C
// stream, and BFILE.
struct Searcher {
  virtual ~Searcher() = default;
  virtual bool open(const char* path) = 0;
  virtual int32_t find(const char* path, int n) = 0;
  virtual int32_t size() = 0;
  virtual long tell() = 0;
  virtual void read(int n) = 0;
  virtual std::string state() = 0;  // every field of the search state
};

template <class S>
std::string stateBytes(const S& s) {
  std::string out;
  out.append((const char*)s.ends, sizeof s.ends);
  out.append(s.path, strnlen(s.path, sizeof s.path));
  out += "|" + std::to_string(s.depth) + "|" + std::to_string(s.occurrence) + "|" + std::to_string(s.position) + "|" +
         std::to_string(s.length);
  return out;
}

struct SlotSearcher : Searcher {
  FILE* fp = nullptr;
  ~SlotSearcher() override {
    if (fp) vm_bclose(fp);
  }
  bool open(const char* path) override { return (fp = vm_bopen(path)) != nullptr; }
  int32_t find(const char* path, int n) override { return vm_bfind(fp, path, n); }
  int32_t size() override { return vm_bsize(fp); }
  long tell() override { return std::ftell(fp); }
  void read(int n) override {
    char buf[64];
    ASSERT_EQ(my_fread(buf, 1, (size_t)n, fp), (size_t)n);
  }
  std::string state() override {
    bfile b;
    EXPECT_NE(vm_bfile_get(&b, fp), nullptr);
    return stateBytes(b);
  }
};

struct ClassSearcher : Searcher {
  BFILE f;
  bool open(const char* path) override { return f.xopen(path) != 0; }
  int32_t find(const char* path, int n) override { return f.bfind(path, n); }
  int32_t size() override { return f.bsize(); }
  long tell() override { return f.tell(); }
  void read(int n) override {
    char buf[64];
    ASSERT_EQ(f.read(buf, (uint16_t)n), n);
  }
  std::string state() override { return stateBytes(f); }
};

class Blocks : public iotest::WorkDir, public ::testing::WithParamInterface<int> {
 protected:
  std::unique_ptr<Searcher> make() {
    if (GetParam() == 0) return std::make_unique<SlotSearcher>();
    return std::make_unique<ClassSearcher>();
  }
  void TearDown() override {
    CloseAllStreams();
    WorkDir::TearDown();
  }
};

TEST_P(Blocks, OccurrencesOfARepeatedTag) {
  writeFile("f", sampleFile());
  auto s = make();
  ASSERT_TRUE(s->open("f"));
  EXPECT_EQ(s->find("AAA:BBB:", 2), 26);
  EXPECT_EQ(s->size(), 3);
  EXPECT_EQ(s->tell(), 26);
  EXPECT_EQ(s->find("AAA:BBB:", 0), 26);  // still there: the same block
  s->read(3);
  std::string before = s->state();
  EXPECT_EQ(s->find("AAA:BBB:", 0), -1);  // no third
  EXPECT_EQ(s->state(), before);
  EXPECT_EQ(s->tell(), 26);  // back at the block found last
  s->read(1);
  EXPECT_EQ(s->find("AAA:BBB:", -1), 26);
  EXPECT_EQ(s->tell(), 26);
  EXPECT_EQ(s->find("AAA:BBB:", 2), 26);  // the occurrence found last
  EXPECT_EQ(s->find("AAA:BBB:", -2), -1);
  EXPECT_EQ(s->state(), before);
  // A lower occurrence starts again from the top.
  EXPECT_EQ(s->find("AAA:BBB:", 1), 16);
  EXPECT_EQ(s->size(), 2);
  EXPECT_EQ(s->find("AAA:BBB:", 2), 26);
  EXPECT_EQ(s->find("AAA:BBB:", 3), -1);
  // The next block of another path goes on from the block found last.
  EXPECT_EQ(s->find("CCC:", 0), 37);
  EXPECT_EQ(s->size(), 1);
  EXPECT_EQ(s->find("AAA:", 1), 8);
  EXPECT_EQ(s->find("AAA:BBB:", 0), 16);  // the first one below it
  EXPECT_EQ(s->find("AAA:BBB:", 0), 16);  // not read yet: the same one
  s->read(2);
  EXPECT_EQ(s->find("AAA:BBB:", 0), 26);
  EXPECT_EQ(s->find("CCC:", 1), 37);
}

TEST_P(Blocks, NextOfTheCurrentPathWithoutOccurrence) {
  writeFile("f", leaf("XXX:", "1") + leaf("XXX:", "22") + leaf("XXX:", "333"));
  auto s = make();
  ASSERT_TRUE(s->open("f"));
  // Occurrence 0 after a search of another path; n = 0 takes the next one.
  EXPECT_EQ(s->find("XXX:", 0), 8);
  EXPECT_EQ(s->find("XXX:", 0), 8);  // not moved: the same block
  s->read(1);
  EXPECT_EQ(s->find("XXX:", 0), 17);
  s->read(2);
  EXPECT_EQ(s->find("XXX:", 0), 27);
  EXPECT_EQ(s->find("XXX:", 2), 17);  // from the top
  EXPECT_EQ(s->find("XXX:", 0), 17);
  s->read(1);
  EXPECT_EQ(s->find("XXX:", 0), 27);
}

TEST_P(Blocks, PathsThatAreNeverFound) {
  std::string deep = leaf("FFF:", "z");
  for (const char* t : {"EEE:", "DDD:", "CCC:", "BBB:", "AAA:"}) deep = node(t, deep);
  writeFile("f", deep + leaf("OK!:", "y"));
  auto s = make();
  ASSERT_TRUE(s->open("f"));
  const char* never[] = {"AAA:BBB:CCC:DDD:EEE:FFF:", "", "AAA", "AAA:B", "ZZZ:", "AAA:ZZZ:"};
  for (const char* p : never) {
    std::string before = s->state();
    EXPECT_EQ(s->find(p, 1), -1) << p;
    EXPECT_EQ(s->state(), before) << p;
  }
  EXPECT_EQ(s->find("AAA:BBB:CCC:DDD:EEE:", 1), 40);
}

// Damaged files: the search fails, the state stays as it was, and the
// reader never goes past what the file holds (the sanitizers watch).
TEST_P(Blocks, DamagedFilesFailAndKeepTheState) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* path;
  } cases[] = {
      {"truncated header", leaf("AAA:", "x") + "BBB:\x01", "BBB:"},
      {"length past the end", leaf("AAA:", "x") + raw("BBB:", 50, "abc"), "CCC:"},
      {"length as long as the file", leaf("AAA:", "x") + raw("BBB:", 20, "abc"), "BBB:"},
      {"bit 31 with a huge length", leaf("AAA:", "x") + raw("BBB:", 0xFFFFFFFFu, "abcd"), "BBB:CCC:"},
      {"bit 31 over plain data", leaf("AAA:", "x") + raw("BBB:", 0x80000005u, "abcde"), "BBB:CCC:"},
      {"child past its parent", leaf("AAA:", "x") + node("BBB:", raw("CCC:", 30, "123")) + std::string(40, 'p'),
       "BBB:DDD:"},
      {"header across its parent's end", leaf("AAA:", "x") + raw("BBB:", 0x80000004u, "CCC:") + leaf("DDD:", "q"),
       "BBB:CCC:"},
      {"empty file", "", "AAA:"},
  };
  for (const Case& c : cases) {
    writeFile("f", c.bytes);
    auto s = make();
    ASSERT_TRUE(s->open("f")) << c.what;
    if (c.bytes.size() > 9) {
      EXPECT_EQ(s->find("AAA:", 1), 8) << c.what;
    }
    std::string before = s->state();
    long at = s->tell();
    EXPECT_EQ(s->find(c.path, 1), -1) << c.what;
    EXPECT_EQ(s->state(), before) << c.what;
    EXPECT_EQ(s->tell(), at) << c.what;
    EXPECT_EQ(s->find(c.path, 0), -1) << c.what;
    EXPECT_EQ(s->find("QQQ:", 3), -1) << c.what;
    EXPECT_EQ(s->state(), before) << c.what;
  }
}

TEST_P(Blocks, BlockOfBlocksIsEnteredAndLeft) {
  // Bit 31 marks the only difference between a leaf and a block of blocks.
  std::string inner = leaf("BBB:", "12");
  writeFile("f", raw("AAA:", (uint32_t)inner.size(), inner) + node("AAA:", inner));
  auto s = make();
  ASSERT_TRUE(s->open("f"));
  EXPECT_EQ(s->find("AAA:BBB:", 1), 34);  // only the second AAA: holds blocks
  EXPECT_EQ(s->find("AAA:", 1), 8);
  EXPECT_EQ(s->size(), 10);
}

INSTANTIATE_TEST_SUITE_P(BothForms, Blocks, ::testing::Values(0, 1));

// The walk itself, over any AFILE: the reader says how deep it goes (the
// host's five tags, the action game's six).
class SharedWalk : public iotest::WorkDir {
 protected:
  void TearDown() override {
    CloseAllStreams();
    WorkDir::TearDown();
  }
};

TEST_F(SharedWalk, DepthIsTheReadersAndFailuresKeepTheState) {
  std::string six = leaf("FFF:", "z");
  for (const char* t : {"EEE:", "DDD:", "CCC:", "BBB:", "AAA:"}) six = node(t, six);
  writeFile("f", six + leaf("OK!:", "y"));
  DOSFILE f;
  ASSERT_TRUE(f.xopen("f"));
  const char* path = "AAA:BBB:CCC:DDD:EEE:FFF:";
  // Six levels: found by the reader that goes six deep; for the one that
  // stops at five the file is damaged, whatever is looked for in it.
  for (const char* p : {path, "OK!:"}) {
    BlockState s;
    BlockSearchStart(s, f.size());
    EXPECT_EQ(BlockSearch(f, s, "AAA:", 1, 5), 8);
    std::string before = stateBytes(s);
    EXPECT_EQ(BlockSearch(f, s, p, 1, 5), -1) << p;
    EXPECT_EQ(stateBytes(s), before) << p;
    EXPECT_EQ(f.tell(), 8) << p;
  }
  BlockState deep;
  BlockSearchStart(deep, f.size());
  EXPECT_EQ(BlockSearch(f, deep, path, 1, 6), 48);
  EXPECT_EQ(f.tell(), 48);
  EXPECT_EQ(deep.length, 1);
  EXPECT_EQ(BlockSearch(f, deep, "OK!:", 0, 6), 57);
  BlockState s;
  BlockSearchStart(s, f.size());
  EXPECT_EQ(BlockSearch(f, s, "AAA:", 1, 0), -1);  // no reader takes less than a tag
  EXPECT_EQ(BlockSearch(f, s, "AAA:", 1, kBlockMaxTags + 1), -1);
}

class Writers : public iotest::WorkDir {
 protected:
  void TearDown() override {
    CloseAllStreams();
    WorkDir::TearDown();
  }
};

TEST_F(Writers, NestedBlocksArePatchedOnClose) {
  FILE* fp = my_fopen("w", "wb");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(open_block("AAA:", fp), 1);
  EXPECT_EQ(open_block("BBB:", fp), 1);
  EXPECT_EQ(open_block("CCC:", fp), 0);  // a third level
  my_fwrite("xy", 1, 2, fp);
  EXPECT_EQ(close_block(fp), 1);
  EXPECT_EQ(close_block(fp), 1);
  EXPECT_EQ(close_block(fp), 0);  // nothing open
  EXPECT_EQ(open_block("DDD:", fp), 1);
  EXPECT_EQ(close_block(fp), 0);  // empty: stays open
  my_fputc('z', fp);
  EXPECT_EQ(close_block(fp), 1);
  EXPECT_EQ(open_block("EEEE:", fp), 0);
  EXPECT_EQ(open_block("EE:", fp), 0);
  EXPECT_EQ(open_block("EEE:", (FILE*)nullptr), 0);
  my_fclose(fp);
  EXPECT_EQ(readFile("w"), node("AAA:", leaf("BBB:", "xy")) + leaf("DDD:", "z"));
  std::string bytes = readFile("w");
  EXPECT_EQ(bytes.substr(4, 4), le32(10 | 0x80000000u));
  EXPECT_EQ(bytes.substr(12, 4), le32(2));
}

TEST_F(Writers, AWholeBlockIsWhatOpenWriteAndCloseMake) {
  FILE* fp = my_fopen("w", "wb");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(put_block("AAA:", "abc", 3, fp), 1);
  EXPECT_EQ(open_block("BBB:", fp), 1);
  EXPECT_EQ(put_block("CCC:", "xy", 2, fp), 1);  // inside: its parent is patched
  EXPECT_EQ(close_block(fp), 1);
  EXPECT_EQ(put_block("DDDD:", "q", 1, fp), 0);
  EXPECT_EQ(put_block("DDD:", "q", 1, (FILE*)nullptr), 0);
  EXPECT_EQ(put_block("EEE:", "", 0, fp), 0);  // empty: stays open, as closing it would leave it
  my_fputc('z', fp);
  EXPECT_EQ(close_block(fp), 1);
  my_fclose(fp);
  EXPECT_EQ(readFile("w"), leaf("AAA:", "abc") + node("BBB:", leaf("CCC:", "xy")) + leaf("EEE:", "z"));
}

TEST_F(Writers, FileFormOfTheWriter) {
  DOSFILE f;
  ASSERT_TRUE(f.create("w"));
  EXPECT_EQ(open_block("AAA:", f), 1);
  EXPECT_EQ(open_block("BBB:", f), 1);
  EXPECT_EQ(open_block("CCC:", f), 0);
  EXPECT_EQ(close_block(f), 0);
  f.write("abc", 3);
  EXPECT_EQ(close_block(f), 1);
  EXPECT_EQ(open_block("CCC:", f), 1);
  f.write("d", 1);
  EXPECT_EQ(close_block(f), 1);
  EXPECT_EQ(close_block(f), 1);
  f.close();
  EXPECT_EQ(readFile("w"), node("AAA:", leaf("BBB:", "abc") + leaf("CCC:", "d")));
}

// A length goes into its header whether the header is still in the
// stream's buffer or already out in the file, in a file written new and in
// one opened for update after bytes of its own; the stream then goes on
// where it stood.
TEST_F(Writers, FileFormPatchesHeadersInAndOutOfTheBuffer) {
  const struct Case {
    const char* mode;
    size_t before, inner, after;
  } cases[] = {{"wb", 0, 1, 1},       {"wb", 0, 4000, 3},    {"wb", 0, 4080, 10}, {"wb", 0, 5000, 1},
               {"wb", 4090, 3, 2},    {"wb", 10, 20000, 7},  {"r+b", 5, 2, 2},    {"r+b", 5000, 6, 9000},
               {"r+b", 100, 4100, 1}, {"r+b", 4094, 1, 4096}};
  for (const Case& c : cases) {
    const std::string lead(c.before, 'p'), inner(c.inner, 'i'), after(c.after, 'a');
    writeFile("w", lead);
    DOSFILE f;
    ASSERT_TRUE(f.open("w", c.mode));
    if (std::string(c.mode) == "wb") f.write(lead.data(), (uint16_t)lead.size());
    ASSERT_EQ(f.seek(0, 2), (int32_t)lead.size());
    EXPECT_EQ(open_block("AAA:", f), 1);
    EXPECT_EQ(open_block("BBB:", f), 1);
    ASSERT_EQ(f.hugewrite(inner.data(), (int32_t)inner.size()), (int32_t)inner.size());
    EXPECT_EQ(close_block(f), 1);
    ASSERT_EQ(f.hugewrite(after.data(), (int32_t)after.size()), (int32_t)after.size());
    EXPECT_EQ(close_block(f), 1);
    const int32_t end = (int32_t)(lead.size() + 16 + inner.size() + after.size());
    EXPECT_EQ(f.tell(), end) << c.mode << " " << c.before << " " << c.inner;
    f.write("z", 1);
    f.close();
    EXPECT_EQ(readFile("w"), lead + node("AAA:", leaf("BBB:", inner) + after) + "z")
        << c.mode << " " << c.before << " " << c.inner << " " << c.after;
  }
}

TEST_F(Writers, WriteBFileClosesWhatIsOpen) {
  {
    WriteBFile w;
    EXPECT_EQ(w.OpenBlock("AAA:"), 0);  // closed
    EXPECT_EQ(w.Write("x", 1), 0);
    ASSERT_EQ(w.Open("w"), 1);
    EXPECT_EQ(w.Size(), 0);
    EXPECT_EQ(w.OpenBlock("AAA:"), 1);
    EXPECT_EQ(w.OpenBlock("BBB:"), 1);
    std::string big(70000, 'b');
    EXPECT_EQ(w.Write(big.data(), (int32_t)big.size()), 1);
  }
  std::string want = node("AAA:", leaf("BBB:", std::string(70000, 'b')));
  EXPECT_EQ(readFile("w"), want);
  // The writer is free for the next file even when one was left with an
  // empty block.
  {
    WriteBFile w;
    ASSERT_EQ(w.Open("w2"), 1);
    EXPECT_EQ(w.OpenBlock("AAA:"), 1);
    w.Close();
    ASSERT_EQ(w.Open("w3"), 1);
    EXPECT_EQ(w.OpenBlock("AAA:"), 1);
    EXPECT_EQ(w.OpenBlock("BBB:"), 1);
    EXPECT_EQ(w.Write("q", 1), 1);
  }
  EXPECT_EQ(readFile("w3"), node("AAA:", leaf("BBB:", "q")));
}

// A writer that cannot close a block says so: the file is not whole, and
// its caller keeps the file it was to replace.
TEST_F(Writers, CloseReportsAFileThatIsNotWhole) {
  struct Case {
    const char* what;
    std::function<void(WriteBFile&)> body;
    bool failedBeforeClose;
    int16_t whole;
  } cases[] = {
      {"closed blocks", [](WriteBFile& w) { w.OpenBlock("AAA:"), w.Write("x", 1), w.CloseBlock(); }, false, 1},
      {"open blocks with data", [](WriteBFile& w) { w.OpenBlock("AAA:"), w.OpenBlock("BBB:"), w.Write("x", 1); }, false, 1},
      {"an empty block left open", [](WriteBFile& w) { w.OpenBlock("AAA:"); }, false, 0},
      {"an empty inner block", [](WriteBFile& w) { w.OpenBlock("AAA:"), w.Write("x", 1), w.OpenBlock("BBB:"); }, false, 0},
      {"an empty block closed", [](WriteBFile& w) { w.OpenBlock("AAA:"), w.CloseBlock(), w.Write("x", 1); }, true, 0},
      {"a third level",
       [](WriteBFile& w) { w.OpenBlock("AAA:"), w.OpenBlock("BBB:"), w.OpenBlock("CCC:"), w.Write("x", 1); }, true, 0},
      {"a bad tag", [](WriteBFile& w) { w.OpenBlock("AAAA:"); }, true, 0},
  };
  for (const Case& c : cases) {
    WriteBFile w;
    ASSERT_EQ(w.Open("w"), 1);
    c.body(w);
    EXPECT_EQ(w.Failed(), c.failedBeforeClose) << c.what;
    EXPECT_EQ(w.Close(), c.whole) << c.what;
    EXPECT_EQ(w.Close(), 1) << c.what;  // nothing open any more
    // The next file is written whole whatever the last one left.
    ASSERT_EQ(w.Open("w2"), 1);
    EXPECT_EQ(w.OpenBlock("ZZZ:"), 1) << c.what;
    EXPECT_EQ(w.Write("z", 1), 1);
    EXPECT_EQ(w.Close(), 1) << c.what;
    EXPECT_EQ(readFile("w2"), leaf("ZZZ:", "z")) << c.what;
  }
}

// The blocks go to the file at Close: a file that cannot take them (a full
// device) is reported as not whole there, and the writer takes the next
// file whole.
TEST_F(Writers, CloseReportsBytesTheFileDidNotTake) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  WriteBFile w;
  ASSERT_EQ(w.Open("/dev/full"), 1);
  EXPECT_EQ(w.OpenBlock("AAA:"), 1);
  EXPECT_EQ(w.Write("x", 1), 1);
  EXPECT_EQ(w.CloseBlock(), 1);
  EXPECT_EQ(w.Close(), 0);
  ASSERT_EQ(w.Open("w"), 1);
  EXPECT_EQ(w.OpenBlock("ZZZ:"), 1);
  EXPECT_EQ(w.Write("z", 1), 1);
  EXPECT_EQ(w.Close(), 1);
  EXPECT_EQ(readFile("w"), leaf("ZZZ:", "z"));
}

// The file form of the writer belongs to one file at a time and lets go of
// it when the file closes or goes: the next file's blocks never patch the
// lengths of another file.
TEST_F(Writers, FileFormIsReleasedWhenItsFileCloses) {
  for (int how = 0; how < 3; ++how) {
    {
      auto first = std::make_unique<DOSFILE>();
      ASSERT_TRUE(first->create("w1"));
      EXPECT_EQ(open_block("AAA:", *first), 1);
      first->write("a", 1);
      EXPECT_EQ(open_block("BBB:", *first), 1);
      // Another file cannot use the writer while the first holds blocks.
      DOSFILE other;
      ASSERT_TRUE(other.create("w0"));
      EXPECT_EQ(open_block("CCC:", other), 0);
      EXPECT_EQ(close_block(other), 0);
      if (how == 0) first->close();
      if (how == 1) first.reset();
      // how 2: the first closes with its blocks and stays open
      if (how == 2) {
        first->write("b", 1);
        EXPECT_EQ(close_block(*first), 1);
        EXPECT_EQ(close_block(*first), 1);
        first->close();
      }
    }
    DOSFILE second;
    ASSERT_TRUE(second.create("w2"));
    EXPECT_EQ(open_block("DDD:", second), 1) << how;
    EXPECT_EQ(open_block("EEE:", second), 1) << how;
    second.write("xyz", 3);
    EXPECT_EQ(close_block(second), 1) << how;
    EXPECT_EQ(close_block(second), 1) << how;
    EXPECT_EQ(close_block(second), 0) << how;  // nothing of another file is left to close
    second.close();
    EXPECT_EQ(readFile("w2"), node("DDD:", leaf("EEE:", "xyz"))) << how;
  }
}

class Table : public Writers {};

TEST_F(Table, FourSlots) {
  writeFile("f", sampleFile());
  setUseIOBuffFlag(0);
  FILE* open[4];
  for (FILE*& fp : open) ASSERT_NE(fp = vm_bopen("f"), nullptr);
  EXPECT_EQ(vm_bopen("f"), nullptr);
  EXPECT_EQ(vm_bclose(open[1]), 1);
  FILE* again = vm_bopen("f");
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(find_fp(again), find_fp(again));
  EXPECT_EQ(vm_bopen("missing"), nullptr);
  // A stream that is not a block file.
  FILE* plain = my_fopen("f", "rb");
  EXPECT_EQ(vm_isbfile(plain), 0);
  EXPECT_EQ(vm_bfind(plain, "AAA:", 1), -1);
  EXPECT_EQ(vm_bsize(plain), -1);
  EXPECT_EQ(vm_bclose(plain), 0);
  bfile copy;
  EXPECT_EQ(vm_bfile_get(&copy, plain), nullptr);
  EXPECT_EQ(vm_isbfile(open[0]), 1);
  my_fclose(plain);
  // A saved state comes back with its position.
  EXPECT_EQ(vm_bfind(open[0], "AAA:BBB:", 1), 16);
  ASSERT_NE(vm_bfile_get(&copy, open[0]), nullptr);
  EXPECT_EQ(vm_bfind(open[0], "CCC:", 1), 37);
  EXPECT_EQ(vm_bfile_set(&copy), 1);
  EXPECT_EQ(std::ftell(open[0]), 16);
  EXPECT_EQ(vm_bsize(open[0]), 2);
  EXPECT_EQ(vm_bfind(open[0], "AAA:BBB:", 0), 16);
  bfile none{};
  EXPECT_EQ(vm_bfile_set(&none), 0);
  setUseIOBuffFlag(1);
}

TEST_F(Table, StrEq) {
  struct Case {
    const char* a;
    const char* b;
    int n;
    int want;
  } cases[] = {{"AAA:", "AAA:", 4, 1}, {"AAA:", "AAB:", 4, 0}, {"AAA:BBB:", "AAA:", 4, 1},
               {"AB", "AB", 8, 1},     {"AB", "ABC", 8, 0},    {"", "", 4, 1}};
  for (const Case& c : cases) EXPECT_EQ(str_eq(c.a, c.b, c.n), c.want) << c.a << " " << c.b;
}

TEST_F(Table, ReadBFileAndContexts) {
  writeFile("f", sampleFile());
  ReadBFile r;
  EXPECT_EQ(r.Find("AAA:", 1), -1);
  EXPECT_EQ(r.Size(), 0);
  char buf[8] = {};
  EXPECT_EQ(r.Read(buf, 1), 0);
  ASSERT_EQ(r.Open("f"), 1);
  EXPECT_EQ(r.Find("AAA:BBB:", 2), 26);
  EXPECT_EQ(r.Size(), 3);
  EXPECT_EQ(r.Read(buf, 3), 1);
  EXPECT_STREQ(buf, "cde");
  EXPECT_EQ(r.Read(buf, 30), 0);
  r.Close();
  r.Close();

  BFILE a, b;
  ASSERT_EQ(a.xopen("f"), 1);
  EXPECT_EQ(a.bfind("AAA:BBB:", 2), 26);
  a.get_context(&b);
  EXPECT_EQ(a.bfind("CCC:", 0), 37);
  a.set_context(&b);
  EXPECT_EQ(a.tell(), 26);
  EXPECT_EQ(a.bsize(), 3);
  EXPECT_FALSE(b.isopen());  // the copy holds no stream of its own
  BFILE closed;
  EXPECT_EQ(closed.bfind("AAA:", 1), -1);
  EXPECT_EQ(closed.xopen("missing"), 0);
  ASSERT_EQ(closed.open("f"), 1);  // read and write
  EXPECT_EQ(closed.bfind("CCC:", 1), 37);
}

TEST_F(Table, StreamsClosedBetweenModulesAreForgotten) {
  writeFile("f", sampleFile());
  ReadBFile r;
  ASSERT_EQ(r.Open("f"), 1);
  WriteBFile w;
  ASSERT_EQ(w.Open("w"), 1);
  EXPECT_EQ(w.OpenBlock("AAA:"), 1);
  CloseAllStreams();
  EXPECT_FALSE(r.IsOpen());
  EXPECT_FALSE(w.IsOpen());
  EXPECT_EQ(r.Find("AAA:", 1), -1);
  // Every slot is free again.
  setUseIOBuffFlag(0);
  for (int i = 0; i < 4; ++i) EXPECT_NE(vm_bopen("f"), nullptr);
  setUseIOBuffFlag(1);
  CloseAllStreams();
  ASSERT_EQ(w.Open("w"), 1);
  EXPECT_EQ(w.OpenBlock("AAA:"), 1);  // the writer was let go
  EXPECT_EQ(w.OpenBlock("BBB:"), 1);
  EXPECT_EQ(w.Write("1", 1), 1);
}

std::string leagueFile(int teams) {
  std::string f = leaf(L03Text, "league") + leaf(C00Text, "c1") + leaf(C00Text, "c2");
  for (int d = 0; d < 6; ++d) f += leaf(D00Text, "d");
  for (int t = 1; t <= teams; ++t) f += leaf(T02Text, std::string(1, (char)t)) + leaf(R01Text, std::string(2, (char)t));
  return f + leaf("XYZ:", "other") + leaf(S00Text, "schedule");
}

TEST_F(Table, LeagueIndex) {
  writeFile("l.lge", leagueFile(32));
  LeagueReadBFile l;
  EXPECT_EQ(l.Find(T02Text, 1), -1);
  ASSERT_EQ(l.Open("l.lge"), 1);
  char c = 0;
  for (int t = 1; t <= 32; ++t) {
    ASSERT_GT(l.Find(T02Text, t), 0) << t;
    ASSERT_EQ(l.Read(&c, 1), 1);
    EXPECT_EQ(c, (char)t);
    char two[2];
    ASSERT_GT(l.Find(R01Text, t), 0) << t;
    ASSERT_EQ(l.Read(two, 2), 1);
    EXPECT_EQ(two[1], (char)t);
  }
  int32_t sched = l.Find(S00Text, 1);
  char buf[9] = {};
  ASSERT_EQ(l.Read(buf, 8), 1);
  EXPECT_STREQ(buf, "schedule");
  EXPECT_EQ(l.Find(L03Text, 1), 8);
  EXPECT_EQ(l.Find(S00Text, 2), -1);
  EXPECT_EQ(l.Find(C00Text, 3), -1);
  // The index leaves the search state alone; n = 0 goes on from the last
  // searched block.
  EXPECT_EQ(l.Find("XYZ:", 1), sched - 13);
  EXPECT_EQ(l.Find(T02Text, 0), -1);  // no team after XYZ:
  EXPECT_EQ(l.Find(C00Text, 1), 22);  // from the index
  EXPECT_EQ(l.Find(C00Text, 0), -1);  // the search is still after XYZ:
  EXPECT_EQ(l.Find(S00Text, 0), sched);
  EXPECT_EQ(l.Find(S00Text, -1), sched);
}

TEST_F(Table, LeagueIndexOfADamagedFile) {
  std::string f = leaf(L03Text, "league") + leaf(T02Text, "1") + raw(T02Text, 9999, "cut");
  writeFile("l.lge", f);
  LeagueReadBFile l;
  ASSERT_EQ(l.Open("l.lge"), 1);
  EXPECT_EQ(l.Find(T02Text, 1), 22);
  EXPECT_EQ(l.Find(T02Text, 2), -1);
  writeFile("t.lge", "L03:");
  LeagueReadBFile t;
  ASSERT_EQ(t.Open("t.lge"), 1);
  EXPECT_EQ(t.Find(L03Text, 1), -1);
}

}  // namespace
