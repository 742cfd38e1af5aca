#include "files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vosk/host/glue.h"
#include "paths.h"
#include "testdirs.h"
#include "win.h"

using iotest::hostExists;
using iotest::readFile;
using iotest::writeFile;

namespace {

class Files : public iotest::WorkDir {
 protected:
  void SetUp() override {
    WorkDir::SetUp();
    GlueApp.SetCD((int16_t)(platform::dataDriveLetter() - 'A'));
    setUseIOBuffFlag(1);
  }
  void TearDown() override {
    CloseAllStreams();
    WorkDir::TearDown();
  }
};

TEST(MakeFileName, Cases) {
  struct Case {
    const char* folder;
    const char* name;
    const char* ext;
    const char* want;
  } cases[] = {
      {"C:", "team.lge", ".bak", "C:team.bak"},
      {"data\\", "team.lge", ".bak", "data\\team.bak"},
      {"data\\", "team", nullptr, "data\\team"},
      {"data", "team.lge", ".bak", "data\\team.bak"},
      {"", "team.lge", ".pyr", "team.pyr"},
      {nullptr, "a.b.c", ".x", "a.x"},
      {"C:\\league", "x", ".lge", "C:\\league\\x.lge"},
      {"C:\\lea:gue", "x", ".lge", "C:\\lea:gue\\x.lge"},
      {"data", nullptr, ".lge", "data\\"},
  };
  for (const Case& c : cases) {
    char buf[64];
    EXPECT_STREQ(makeFileName(buf, c.folder, c.name, c.ext), c.want) << c.want;
  }
  char* s = makeFileName(nullptr, "a", "b", ".c");
  EXPECT_STREQ(s, "a\\b.c");
  EXPECT_EQ(makeFileName(nullptr, "x", "y", nullptr), s);  // one static buffer
  // The module's buffer holds 511 characters and the terminator; a longer
  // result is refused, and what the buffer held stays.
  const std::string folder(400, 'f');
  struct Long {
    size_t name, ext;
    bool fits;
  } longs[] = {{106, 4, true}, {107, 4, false}, {110, 0, true}, {111, 0, false}, {1000, 4, false}};
  for (const Long& l : longs) {
    std::string name(l.name, 'n');
    std::string ext = l.ext ? std::string(".") + std::string(l.ext - 1, 'e') : std::string();
    char* r = makeFileName(nullptr, folder.c_str(), (name + ".old").c_str(), l.ext ? ext.c_str() : nullptr);
    if (l.fits) {
      ASSERT_NE(r, nullptr) << l.name;
      EXPECT_EQ(std::string(r), folder + "\\" + name + ext);
    } else {
      EXPECT_EQ(r, nullptr) << l.name;
    }
  }
  EXPECT_EQ(makeFileName(nullptr, std::string(600, 'f').c_str(), nullptr, nullptr), nullptr);
}

TEST(DosValidName, ReservedNames) {
  struct Case {
    const char* name;
    int want;
  } cases[] = {{"com1", 0}, {"COM1", 0}, {"Com1", 0}, {"com5", 1}, {"clock$", 0}, {"nul", 0},
               {"prn", 0},  {"lpt4", 0}, {"lpt5", 1}, {"con.txt", 1}, {"team", 1}, {"aux", 0}};
  for (const Case& c : cases) EXPECT_EQ(DOSFILE::dosValidName(c.name), c.want) << c.name;
}

TEST_F(Files, ReadOfMoreThanRemainsIsZero) {
  writeFile("four", "abcd");
  DOSFILE f;
  ASSERT_TRUE(f.xopen("four"));
  char buf[10];
  EXPECT_EQ(f.read(buf, 10), 0);
  f.rewind();
  EXPECT_EQ(f.read(buf, 4), 4);
  EXPECT_EQ(std::memcmp(buf, "abcd", 4), 0);
  EXPECT_TRUE(f.eof());
  EXPECT_EQ(f.size(), 4);
  EXPECT_EQ(f.tell(), 4);
}

// The size counts bytes still in the stream's buffer, and a seek to where
// the stream stands still clears the end of file and keeps reads and writes
// of an update stream apart.
TEST_F(Files, SizeAndSeeksAtTheCurrentPlace) {
  DOSFILE w;
  ASSERT_TRUE(w.create("grow"));
  EXPECT_EQ(w.size(), 0);
  ASSERT_EQ(w.write("abcdef", 6), 6);
  EXPECT_EQ(w.size(), 6);
  EXPECT_EQ(w.tell(), 6);
  w.close();

  DOSFILE r;
  ASSERT_TRUE(r.xopen("grow"));
  char buf[8] = {};
  EXPECT_EQ(r.seek(0, 0), 0);
  ASSERT_EQ(r.read(buf, 6), 6);
  EXPECT_EQ(r.read(buf, 1), 0);  // at the end
  EXPECT_EQ(r.seek(6, 0), 6);
  EXPECT_EQ(r.seek(2, 0), 2);
  ASSERT_EQ(r.read(buf, 2), 2);
  EXPECT_EQ(std::memcmp(buf, "cd", 2), 0);
  EXPECT_EQ(r.seek(4, 0), 4);  // where it stands
  ASSERT_EQ(r.read(buf, 2), 2);
  EXPECT_EQ(std::memcmp(buf, "ef", 2), 0);
  EXPECT_EQ(r.size(), 6);
  r.close();

  DOSFILE u;
  ASSERT_TRUE(u.open("grow", "r+b"));
  ASSERT_EQ(u.read(buf, 3), 3);
  EXPECT_EQ(u.seek(3, 0), 3);
  ASSERT_EQ(u.write("XY", 2), 2);
  EXPECT_EQ(u.size(), 6);
  EXPECT_EQ(u.seek(5, 0), 5);
  ASSERT_EQ(u.read(buf, 1), 1);
  EXPECT_EQ(buf[0], 'f');
  EXPECT_EQ(u.seek(0, 2), 6);
  ASSERT_EQ(u.write("gh", 2), 2);
  EXPECT_EQ(u.size(), 8);
  u.close();
  EXPECT_EQ(readFile("grow"), "abcXYfgh");
}

// Seeks in a file read from start to end and back, near and far: inside
// what the stream has read ahead and outside it, each read gives the bytes
// at the place sought.
TEST_F(Files, SeeksInsideAndOutsideWhatWasReadAhead) {
  std::string bytes(20000, 0);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (char)(i * 7 + i / 251);
  writeFile("long", bytes);
  DOSFILE r;
  ASSERT_TRUE(r.xopen("long"));
  struct Step {
    int32_t at;
    uint16_t n;
  } const steps[] = {{0, 10},    {100, 8},   {4, 4},      {4090, 12},  {4095, 2}, {8, 1},
                     {19990, 10}, {19995, 5}, {12000, 300}, {11990, 20}, {0, 1},   {19999, 1}};
  for (const Step& s : steps) {
    ASSERT_EQ(r.seek(s.at, 0), s.at);
    char buf[300];
    ASSERT_EQ(r.read(buf, s.n), s.n) << s.at;
    EXPECT_EQ(std::string(buf, s.n), bytes.substr((size_t)s.at, s.n)) << s.at;
    EXPECT_EQ(r.tell(), s.at + s.n);
  }
  char c;
  EXPECT_EQ(r.read(&c, 1), 0);  // at the end
  EXPECT_EQ(r.seek(19998, 0), 19998);
  ASSERT_EQ(r.read(&c, 1), 1);
  EXPECT_EQ(c, bytes[19998]);
}

TEST_F(Files, ClosedFileFails) {
  DOSFILE f;
  char buf[4];
  EXPECT_FALSE(f.isopen());
  EXPECT_EQ(f.read(buf, 4), 0);
  EXPECT_EQ(f.write(buf, 4), 0);
  EXPECT_EQ(f.seek(0, 0), 0);
  EXPECT_EQ(f.size(), 0);
  EXPECT_EQ(f.flush(), 0xFFFF);
  EXPECT_FALSE(f.xopen("missing"));
}

TEST_F(Files, HugeTransfersInPieces) {
  std::vector<unsigned char> data(40000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = (unsigned char)(i * 7);
  {
    DOSFILE f;
    ASSERT_TRUE(f.create("big"));
    EXPECT_EQ(f.hugewrite(data.data(), (int32_t)data.size()), 40000);
  }
  DOSFILE f;
  ASSERT_TRUE(f.xopen("big"));
  std::vector<unsigned char> back(50000);
  EXPECT_EQ(f.hugeread(back.data(), 40000), 40000);
  EXPECT_EQ(std::memcmp(back.data(), data.data(), data.size()), 0);
  f.rewind();
  // The last piece is short: only the whole pieces before it count.
  EXPECT_EQ(f.hugeread(back.data(), 50000), 32768);
}

TEST_F(Files, ShortsAndStrings) {
  writeFile("s", std::string("\x34\x12", 2));
  FILE* fp = my_fopen("s", "rb");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(getShort(fp), 0x1234);
  my_fclose(fp);
  DOSFILE f;
  ASSERT_TRUE(f.xopen("s"));
  EXPECT_EQ(getShort(f), 0x1234);
  f.close();

  fp = my_fopen("t", "wb");
  EXPECT_EQ(putShort((int16_t)0xABCD, fp), 1);
  putString("hi", fp);
  putString(nullptr, fp);
  my_fputc('z', fp);
  my_fclose(fp);
  EXPECT_EQ(readFile("t"), std::string("\xCD\xAB" "hi\0z", 6));

  fp = my_fopen("t", "rb");
  EXPECT_EQ((uint16_t)getShort(fp), 0xABCD);
  char buf[16];
  getString(buf, fp);
  EXPECT_STREQ(buf, "hi");
  getString(buf, fp);  // the file ends before a zero: what was read, terminated
  EXPECT_STREQ(buf, "z");
  my_fclose(fp);
}

TEST_F(Files, PrintfWritesTextWithoutTerminator) {
  DOSFILE f;
  ASSERT_TRUE(f.create("p.txt"));
  f.printf("%s %d", "week", 7);
  f.close();
  EXPECT_EQ(readFile("p.txt"), "week 7");
}

TEST_F(Files, SixthPooledStreamEndsTheProgram) {
  writeFile("f", "x");
  std::vector<FILE*> open;
  for (int i = 0; i < 5; ++i) {
    open.push_back(my_fopen("f", "rb"));
    ASSERT_NE(open.back(), nullptr);
  }
  EXPECT_EQ(hostio::pooledBuffersInUse(), 5);
  EXPECT_EXIT(my_fopen("f", "rb"), ::testing::ExitedWithCode(1), "");
  // Without the pool any number may be open.
  setUseIOBuffFlag(0);
  FILE* extra = my_fopen("f", "rb");
  EXPECT_NE(extra, nullptr);
  my_fclose(extra);
  setUseIOBuffFlag(1);
  my_fclose(open[2]);
  EXPECT_EQ(hostio::pooledBuffersInUse(), 4);
  FILE* again = my_fopen("f", "rb");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(my_fgetc(again), 'x');
  EXPECT_EQ(hostio::pooledBuffersInUse(), 5);
  CloseAllStreams();
  EXPECT_EQ(hostio::pooledBuffersInUse(), 0);
}

TEST_F(Files, ShortWriteEndsTheProgram) {
  FILE* fp = my_fopen("r", "wb");
  ASSERT_NE(fp, nullptr);
  my_fclose(fp);
  writeFile("r", "abc");
  fp = my_fopen("r", "rb");  // a stream that cannot be written
  EXPECT_EXIT(my_fwrite("abc", 1, 3, fp), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(my_fputc('a', fp), ::testing::ExitedWithCode(1), "");
}

TEST_F(Files, DataDiscFallback) {
  writeFile(iotest::dataDir() + "/msg.dat", "messages");
  writeFile(iotest::dataDir() + "/team.lge", "league");
  // A missing standard file, in capitals, in another folder.
  FILE* fp = my_fopen("somewhere\\MSG.DAT", "rb");
  ASSERT_NE(fp, nullptr);
  char buf[9] = {};
  EXPECT_EQ(my_fread(buf, 1, 8, fp), 8u);
  EXPECT_STREQ(buf, "messages");
  my_fclose(fp);
  // A league file never falls back.
  EXPECT_EQ(my_fopen("team.lge", "rb"), nullptr);
  // A copy in the working folder comes first.
  writeFile("msg.dat", "local");
  fp = my_fopen("msg.dat", "rb");
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(my_fgetc(fp), 'l');
  my_fclose(fp);
  ::unlink("msg.dat");
  // The disc is read-only.
  EXPECT_EQ(my_fopen("MSG.DAT", "r+b"), nullptr);
  // No disc known: no fallback.
  GlueApp.SetCD(-1);
  EXPECT_EQ(my_fopen("msg.dat", "rb"), nullptr);
  // The disc's own folder is the data folder.
  EXPECT_TRUE(DOSFILE::exists("D:\\ridgeback98\\msg.dat"));
  EXPECT_TRUE(DOSFILE::exists("d:/MSG.DAT"));
}

TEST_F(Files, NamesFoundWithOtherCase) {
  ASSERT_EQ(::mkdir("Leagues", 0777), 0);
  writeFile("Leagues/MyTeam.LGE", "L");
  DOSFILE f;
  EXPECT_TRUE(f.xopen("leagues\\myteam.lge"));
  EXPECT_TRUE(f.xopen("LEAGUES/MYTEAM.lge"));
  f.close();
  EXPECT_TRUE(DOSFILE::exists("leagues\\MYTEAM.LGE"));
  EXPECT_FALSE(DOSFILE::exists("leagues\\other.lge"));
  // A file created keeps the name as given.
  ASSERT_TRUE(f.create("leagues\\New.pyr"));
  f.close();
  EXPECT_TRUE(hostExists("Leagues/New.pyr"));
  // Drives other than C: and the data drive do not exist.
  EXPECT_FALSE(f.xopen("E:\\x"));
}

TEST_F(Files, UpdateFileRenamesOverTheTarget) {
  writeFile("team.lge", "old");
  writeFile("team.xxx", "new");
  EXPECT_EQ(updateFile("team.xxx", "team.lge"), 1);
  EXPECT_EQ(readFile("team.lge"), "new");
  EXPECT_FALSE(hostExists("team.xxx"));
  // A missing new file leaves the target as it was.
  EXPECT_EQ(updateFile("team.xxx", "team.lge"), 0);
  EXPECT_EQ(readFile("team.lge"), "new");
  // A target that exists with another case is the one replaced.
  writeFile("TEAM.XXX", "newer");
  EXPECT_EQ(updateFile("team.xxx", "TEAM.LGE"), 1);
  EXPECT_EQ(readFile("team.lge"), "newer");
}

TEST_F(Files, CopyFile) {
  std::string data(70000, 'q');
  data[69999] = 'e';
  writeFile("src", data);
  EXPECT_EQ(copyFile("dst", "src"), 1);
  EXPECT_EQ(readFile("dst"), data);
  EXPECT_EQ(copyFile("dst2", "missing"), 0);
  writeFile("empty", "");
  EXPECT_EQ(copyFile("dst3", "empty"), 1);
  EXPECT_EQ(readFile("dst3"), "");

  DOSFILE a, b;
  EXPECT_EQ(copyFile(a, b), 0);
  ASSERT_TRUE(a.xopen("src"));
  ASSERT_TRUE(b.create("dst4"));
  EXPECT_EQ(copyFile(b, a), 1);
  b.close();
  EXPECT_EQ(readFile("dst4"), data);
  a.seek(10, 0);
  ASSERT_TRUE(b.create("dst5"));
  EXPECT_EQ(copyFile(b, a), 0);  // fewer bytes than the size remain

  FILE* s = my_fopen("src", "rb");
  FILE* d = my_fopen("dst6", "wb");
  EXPECT_EQ(copyFile(d, s), 1);
  my_fclose(s);
  my_fclose(d);
  EXPECT_EQ(readFile("dst6"), data);
  EXPECT_EQ(copyFile((FILE*)nullptr, (FILE*)nullptr), 0);
}

// A copy goes on from where the source stands, whatever the streams hold
// (bytes read ahead, bytes not written yet, nothing at all), and moves both
// streams on by what it copied. Of a source that holds fewer bytes than
// asked for, only whole pieces of 16384 bytes are copied, and the source is
// read to its end.
TEST_F(Files, CopyGoesOnFromWhereTheStreamsStand) {
  std::string data(70000, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = (char)(i * 13 + i / 509);
  writeFile("src", data);
  const struct Case {
    uint16_t readFirst;  // read through the stream before the copy
    int32_t seekTo;      // then a seek there (-1: none)
    uint16_t headFirst;  // written to the copy before
    int32_t n;
  } cases[] = {{0, -1, 0, 70000}, {0, -1, 0, 100},   {10, -1, 0, 5000},  {0, 4096, 0, 30000},
               {5, 4096, 0, 300}, {0, -1, 3, 20000}, {0, 69990, 0, 10}, {0, 60000, 2, 20000},
               {0, 70000, 0, 5},  {4096, -1, 0, 50}, {0, 30000, 0, 65000}, {0, 0, 0, 70001}};
  for (const Case& c : cases) {
    DOSFILE src, dst;
    ASSERT_TRUE(src.xopen("src"));
    ASSERT_TRUE(dst.create("dst"));
    std::vector<char> buf(c.readFirst + 1);
    if (c.readFirst) {
      ASSERT_EQ(src.read(buf.data(), c.readFirst), c.readFirst);
    }
    const int32_t from = c.seekTo >= 0 ? c.seekTo : c.readFirst;
    if (c.seekTo >= 0) {
      ASSERT_EQ(src.seek(c.seekTo, 0), c.seekTo);
    }
    const std::string head(c.headFirst, 'h');
    if (c.headFirst) {
      ASSERT_EQ(dst.write(head.data(), c.headFirst), c.headFirst);
    }
    const int32_t remains = (int32_t)data.size() - from;
    const int32_t expected = remains >= c.n ? c.n : remains / 16384 * 16384;
    const int32_t read = std::min(c.n, remains);
    const std::string what = std::to_string(c.readFirst) + " " + std::to_string(c.seekTo) + " " + std::to_string(c.n);
    EXPECT_EQ(dst.copy(src, c.n), expected) << what;
    EXPECT_EQ(src.tell(), from + read) << what;
    EXPECT_EQ(dst.tell(), c.headFirst + expected) << what;
    char next = 0;
    if (from + read < (int32_t)data.size()) {
      ASSERT_EQ(src.read(&next, 1), 1) << what;
      EXPECT_EQ(next, data[(size_t)(from + read)]) << what;
    } else {
      EXPECT_EQ(src.read(&next, 1), 0) << what;
    }
    ASSERT_EQ(dst.write("END", 3), 3);
    dst.close();
    EXPECT_EQ(readFile("dst"), head + data.substr((size_t)from, (size_t)expected) + "END") << what;
  }
}

// A stream just opened knows where it stands, in every mode: at the start,
// or at the end of the file for one that appends.
TEST_F(Files, FreshStreamsKnowTheirPlace) {
  const struct Case {
    const char* mode;
    long first;         // ftell before anything
    const char* write;  // then written
    long after;         // ftell after
    const char* file;   // the file at the end
  } cases[] = {{"rb", 0, "", 0, "abcdef"},          {"wb", 0, "xy", 2, "xy"},         {"r+b", 0, "XY", 2, "XYcdef"},
               {"w+b", 0, "q", 1, "q"},             {"ab", 6, "gh", 8, "abcdefgh"},   {"a+b", 6, "i", 7, "abcdefi"}};
  for (const Case& c : cases) {
    writeFile("place", "abcdef");
    FILE* fp = my_fopen("place", c.mode);
    ASSERT_NE(fp, nullptr) << c.mode;
    // An appending stream stands at the end from its first write on.
    if (c.mode[0] != 'a') {
      EXPECT_EQ(my_ftell(fp), c.first) << c.mode;
    }
    if (*c.write) my_fwrite(c.write, 1, std::strlen(c.write), fp);
    EXPECT_EQ(my_ftell(fp), c.after) << c.mode;
    my_fclose(fp);
    EXPECT_EQ(readFile("place"), c.file) << c.mode;

    DOSFILE f;
    writeFile("place", "abcdef");
    ASSERT_TRUE(f.open("place", c.mode)) << c.mode;
    if (c.mode[0] != 'a') {
      EXPECT_EQ(f.tell(), c.first) << c.mode;
    }
    if (*c.write) f.write(c.write, (uint16_t)std::strlen(c.write));
    EXPECT_EQ(f.tell(), c.after) << c.mode;
    f.close();
    EXPECT_EQ(readFile("place"), c.file) << c.mode;
  }
}

TEST_F(Files, DirectorySearch) {
  writeFile("a.lge", "12345");
  writeFile("B.LGE", "1");
  writeFile("c.pyr", "1");
  writeFile("noext", "1");
  ASSERT_EQ(::mkdir("sub", 0777), 0);
  std::vector<std::string> names;
  for (int r = DOSFILE::findfirst("*.lge", 0); r == 0; r = DOSFILE::findnext()) names.push_back(DOSFILE::getFindName());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.LGE", "a.lge"}));
  ASSERT_EQ(DOSFILE::findfirst("A.LGE", 0), 0);
  EXPECT_EQ(DOSFILE::getFindSize(), 5u);
  EXPECT_EQ(DOSFILE::getFindAttrib() & kFindAttribFolder, 0u);
  ASSERT_EQ(DOSFILE::findfirst("su?", 16), 0);
  EXPECT_NE(DOSFILE::getFindAttrib() & kFindAttribFolder, 0u);
  names.clear();
  for (int r = DOSFILE::findfirst("*.*", 0); r == 0; r = DOSFILE::findnext()) names.push_back(DOSFILE::getFindName());
  EXPECT_EQ(std::count(names.begin(), names.end(), "noext"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 1);
  EXPECT_EQ(DOSFILE::findfirst("*.zzz", 0), 1);
  EXPECT_NE(DOSFILE::findnext(), 0);
  ASSERT_EQ(DOSFILE::findfirst("SUB\\..\\noext.*", 0), 0);
  EXPECT_STREQ(DOSFILE::getFindName(), "noext");
  EXPECT_TRUE(DOSFILE::exists("*.PYR"));
  EXPECT_TRUE(DOSFILE::exists("c.pyr"));
  DOSFILE::cleanup();
  DOSFILE::cleanup();
}

// Dot files and folders are the host's hidden ones: a folder search lists
// "." and ".." but no ".git" unless hidden entries are asked for.
TEST_F(Files, DirectorySearchLeavesHiddenEntriesOut) {
  writeFile("shown", "1");
  writeFile(".hidden", "1");
  ASSERT_EQ(::mkdir(".git", 0777), 0);
  auto found = [](int16_t attributes) {
    std::vector<std::string> names;
    for (int r = DOSFILE::findfirst("*.*", attributes); r == 0; r = DOSFILE::findnext())
      names.push_back(DOSFILE::getFindName());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(found(16), (std::vector<std::string>{".", "..", "shown"}));
  EXPECT_EQ(found(16 | 2), (std::vector<std::string>{".", "..", ".git", ".hidden", "shown"}));
  ASSERT_EQ(DOSFILE::findfirst(".git", 16 | 2), 0);
  EXPECT_NE(DOSFILE::getFindAttrib() & 0x02u, 0u) << "hidden";
  EXPECT_EQ(DOSFILE::findfirst(".hidden", 0), 1);
  DOSFILE::cleanup();
}

TEST_F(Files, CloseAllStreamsClosesObjectsAndStreams) {
  writeFile("f", "x");
  DOSFILE f;
  ASSERT_TRUE(f.xopen("f"));
  FILE* fp = my_fopen("f", "rb");
  ASSERT_NE(fp, nullptr);
  CloseAllStreams();
  EXPECT_FALSE(f.isopen());
  EXPECT_EQ(hostio::pooledBuffersInUse(), 0);
  f.close();  // nothing left to close
}

TEST_F(Files, Drives) {
  EXPECT_EQ(num_drives(), 2);
  EXPECT_EQ(change_drive(4), 0);
  EXPECT_EQ(change_drive(0), 0);
  EXPECT_EQ(change_drive(3), 1);
  char buf[4096];
  ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
  char real[4096];
  ASSERT_NE(::realpath(iotest::dataDir().c_str(), real), nullptr);
  EXPECT_STREQ(buf, real);
  EXPECT_EQ(change_drive(2), 1);
  ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
  ASSERT_NE(::realpath(dir_.c_str(), real), nullptr);
  EXPECT_STREQ(buf, real);
}

}  // namespace

namespace {

// The current folder as the C library's calls give it.
std::string cwdText() {
  char buf[260];
  return _getcwd(buf, sizeof buf) ? std::string(buf) : std::string("(none)");
}

// The Windows form of a folder of this machine: "C:" and backslashes.
std::string onC(const std::string& folder) {
  char real[4096];
  std::string r = ::realpath(folder.c_str(), real) ? real : folder;
  for (char& c : r)
    if (c == '/') c = '\\';
  return "C:" + r;
}

TEST_F(Files, FolderCallsOverTheDrives) {
  ASSERT_EQ(::mkdir("Leagues", 0777), 0);
  ASSERT_EQ(::mkdir("Leagues/old", 0777), 0);
  ASSERT_EQ(::mkdir((iotest::dataDir() + "/plans").c_str(), 0777), 0);
  const std::string work = onC(dir_);
  const char data = platform::dataDriveLetter();
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_EQ(cwdText(), work);

  // Relative, with another case, and back up.
  EXPECT_EQ(_chdir("leagues"), 0);
  EXPECT_EQ(cwdText(), work + "\\Leagues");
  EXPECT_EQ(_chdir("OLD\\.."), 0);
  EXPECT_EQ(cwdText(), work + "\\Leagues");
  EXPECT_EQ(_chdir(".."), 0);
  EXPECT_EQ(cwdText(), work);
  EXPECT_EQ(_chdir("missing"), -1);
  EXPECT_EQ(cwdText(), work);

  // The data disc: its root is the drive's root, ".." stays there, and C:
  // keeps its folder meanwhile.
  EXPECT_EQ(_chdir((std::string(1, data) + ":\\plans").c_str()), 0);
  EXPECT_EQ(_getdrive(), data - 'A' + 1);
  EXPECT_EQ(cwdText(), std::string(1, data) + ":\\plans");
  EXPECT_EQ(_chdir(".."), 0);
  EXPECT_EQ(cwdText(), std::string(1, data) + ":\\");
  EXPECT_EQ(_chdir(".."), 0);
  EXPECT_EQ(cwdText(), std::string(1, data) + ":\\");
  EXPECT_EQ(change_drive(2), 1);
  EXPECT_EQ(cwdText(), work);
  EXPECT_EQ(_chdir((std::string(1, data) + ":").c_str()), 0);
  EXPECT_EQ(_chdir("C:leagues"), 0);
  EXPECT_EQ(cwdText(), work + "\\Leagues");

  // The root of C: and drives that do not exist.
  EXPECT_EQ(_chdir("\\"), 0);
  EXPECT_EQ(cwdText(), "C:\\");
  EXPECT_EQ(_chdir(".."), 0);
  EXPECT_EQ(cwdText(), "C:\\");
  EXPECT_EQ(_chdir("A:\\"), -1);
  EXPECT_EQ(_chdir("Q:\\"), -1);
  EXPECT_EQ(_chdir(""), -1);
  EXPECT_EQ(_chdir(work.c_str()), 0);
  EXPECT_EQ(cwdText(), work);

  // A buffer too small gives nothing.
  char small[4];
  EXPECT_EQ(_getcwd(small, sizeof small), nullptr);
}

TEST_F(Files, DriveKindsAndDeletingOneFile) {
  const std::string data(1, platform::dataDriveLetter());
  EXPECT_EQ(GetDriveTypeA("C:\\"), (UINT)DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("c:"), (UINT)DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA((data + ":\\").c_str()), (UINT)DRIVE_CDROM);
  for (const char* none : {"A:\\", "B:\\", "E:\\", "Z:\\", "C:\\x", "", "C"})
    EXPECT_EQ(GetDriveTypeA(none), (UINT)DRIVE_NO_ROOT_DIR) << none;

  writeFile("Team.LGE", "x");
  ASSERT_EQ(::mkdir("folder", 0777), 0);
  EXPECT_TRUE(DeleteFileA("team.lge"));
  EXPECT_FALSE(hostExists("Team.LGE"));
  EXPECT_FALSE(DeleteFileA("team.lge"));
  EXPECT_FALSE(DeleteFileA("folder"));
  EXPECT_TRUE(hostExists("folder"));
  writeFile("a.x", "x");
  EXPECT_FALSE(DeleteFileA("*.x"));
  EXPECT_TRUE(hostExists("a.x"));
}

}  // namespace
