#include "files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "archive.h"
#include "chunks.h"
#include "fatal.h"
#include "headless.h"
#include "test_support.h"

using namespace scrtest;

namespace {

// Lays the value out low byte first whatever the machine's own order: 5000 is 0x1388 and becomes
// 88 13 00 00.
std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[(size_t)i] = (char)(v >> (8 * i));
  return s;
}
// The tag and the size take 8 bytes, so a block's data starts 8 past the block itself. The offsets
// expected in the chunk tests rest on this.
std::string leaf(const char* tag, const std::string& data) { return tag + le32((uint32_t)data.size()) + data; }
// The top bit of the size marks a block made of further blocks; the remaining bits still count the
// bytes of those children.
std::string node(const char* tag, const std::string& blocks) {
  return tag + le32((uint32_t)blocks.size() | 0x80000000u) + blocks;
}

// Makes a single read from the current position and cuts the string to the count returned, so it
// suits contents of up to 4096 bytes.
std::string readAll(AFILE& f) {
  std::string s(4096, '\0');
  uint16_t n = f.read(s.data(), (uint16_t)s.size());
  s.resize(n);
  return s;
}

class Files : public WorkFolder {};

}  // namespace

TEST(NameKeys, CaseFoldsAndLongNamesHaveNone) {
  const int8_t p[4] = {0, 1, 2, 3};
  EXPECT_EQ(NameKey(p, "GAMESET.DAT"), NameKey(p, "gameset.dat"));
  EXPECT_NE(NameKey(p, "GAMESET.DAT"), 0u);
  // Twelve characters is the longest name with a key. 0 is the answer for "no key", which is why
  // the usable names here are compared against it.
  EXPECT_EQ(NameKey(p, "ABCDEFGHIJKLM"), 0u);  // 13 characters
  EXPECT_NE(NameKey(p, "ABCDEFGHIJKL"), 0u);
  EXPECT_EQ(NameKey(p, nullptr), 0u);
  // "AB": masked 0x41 0x42; X = 3, S = 0x83, P = 0x189; positions 2 and 3
  // read the zero padding.
  EXPECT_EQ(NameKey(p, "ab"), (0x41u << 24) + (0x42u << 16) + 0x189u);
  // P is the low 16 bits of X x S taken as signed.
  const int8_t q[4] = {12, 12, 12, 12};
  uint8_t x = 0;
  uint32_t s = 0;
  // The ten Z cancel in the xor, leaving 0x59 ^ 0x58 = 1, and the sum is 10 x 90 + 89 + 88 = 1077,
  // so P is 1077. Position 12 lies just past the twelfth character, so the four picked characters
  // add nothing and the key is P alone.
  for (char c : std::string("ZZZZZZZZZZYX")) {
    x ^= (uint8_t)(c & 0x5F);
    s += (uint8_t)(c & 0x5F);
  }
  int16_t P = (int16_t)(uint16_t)(x * s);
  EXPECT_EQ(NameKey(q, "ZZZZZZZZZZYX"), (uint32_t)(int32_t)P);
}

TEST_F(Files, ArchiveMembersReadAndSeekWithinThemselves) {
  work("File.dat", archiveOf({{"one.txt", "0123456789"}, {"two.txt", "abc"}, {"empty", ""}}));
  VFILE v;
  ASSERT_TRUE(v.open("ONE.TXT"));
  EXPECT_EQ(v.size(), 10);
  char buf[8];
  EXPECT_EQ(v.read(buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(v.read(buf, 8), 6);  // up to the member's end
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(v.read(buf, 8), 0);
  // The rows run in order on one open member, since whence 1 counts from where the row before
  // stopped. Results are held within 0 and the size of 10: from 7, +100 would be 107 and gives 10,
  // and then -50 would be -40 and gives 0.
  struct {
    int32_t offset;
    int16_t whence;
    int32_t position;
  } seeks[] = {{-5, 0, 0}, {3, 0, 3}, {4, 1, 7}, {100, 1, 10}, {-50, 1, 0}, {0, 2, 10}, {99, 0, 10}};
  for (auto& s : seeks) EXPECT_EQ(v.seek(s.offset, s.whence), s.position) << s.offset << " " << s.whence;
  v.seek(8, 0);
  std::string big(100, '?');
  EXPECT_EQ(v.hugeread(big.data(), 100), 2);
  EXPECT_EQ(big.substr(0, 2), "89");
  // The same object is opened again without a close; the new member replaces the old one and
  // reading starts at its beginning.
  ASSERT_TRUE(v.open("two.txt"));
  EXPECT_EQ(readAll(v), "abc");
  ASSERT_TRUE(v.open("empty"));
  EXPECT_EQ(v.size(), 0);
  EXPECT_EQ(v.read(buf, 1), 0);
  // A failed open also drops the member that was open before, so the object ends up closed and
  // does not keep serving "empty".
  EXPECT_FALSE(v.open("three.txt"));
  EXPECT_FALSE(v.isopen());
  EXPECT_FALSE(v.open("ONE.TXT\x01xxxxxxxxx"));  // 13 characters: never in an archive
  EXPECT_THROW(v.write("x", 1), AssertFailure);  // archives are read-only
}

TEST_F(Files, TheFirstLookupLoadsTheIndexOnce) {
  work("File.dat", archiveOf({{"a.bin", "A"}, {"b.bin", "BB"}}));
  VFILE v;
  // Constructing a VFILE does not touch the archive; the load waits for the first open.
  EXPECT_EQ(SharedArchive().loads(), 0);
  ASSERT_TRUE(v.open("a.bin"));
  EXPECT_EQ(SharedArchive().loads(), 1);
  // Later lookups answer from the index: the archive's header is not read
  // again (its name is gone, the open file still serves).
  ASSERT_EQ(std::rename("File.dat", "gone.dat"), 0);
  ADOSFILE f;
  ASSERT_TRUE(f.open("b.bin"));
  EXPECT_TRUE(f.inArchive());
  EXPECT_EQ(readAll(f), "BB");
  EXPECT_TRUE(v.open("a.bin"));
  EXPECT_EQ(SharedArchive().loads(), 1);
  // A new module run starts without the index.
  ReleaseSharedArchive();
  // File.dat was renamed above, so once the index is released the next lookup has to go back to
  // disk and a member that opened a moment ago is no longer found.
  EXPECT_FALSE(v.open("a.bin"));
  EXPECT_EQ(SharedArchive().loads(), 1);
  EXPECT_FALSE(v.open("b.bin"));
  EXPECT_EQ(SharedArchive().loads(), 1);  // a missing archive is tried once too
}

TEST_F(Files, LookupOrderArchiveWorkingFolderDataDisc) {
  work("File.dat", archiveOf({{"shape.shp", "from the archive"}, {"longname.dat", "archive"}}));
  // Names are placed in two sources with different contents, so the text read back tells which
  // source won: shape.shp sets the archive against the working folder, local.dat the working
  // folder against the disc.
  work("shape.shp", "from the working folder");
  work("local.dat", "working folder");
  disc("local.dat", "disc");
  disc("disc.dat", "disc only");
  work("abcdefghij.dat", "thirteen long");
  struct {
    const char* name;
    bool readOnly;
    bool quiet;
    const char* want;  // null: not opened
    bool archive;
  } cases[] = {
      {"shape.shp", true, false, "from the archive", true},
      {"SHAPE.SHP", true, false, "from the archive", true},
      {"local.dat", true, false, "working folder", false},
      {"disc.dat", true, false, "disc only", false},
      {"disc.dat", true, true, nullptr, false},    // quiet: no disc
      {"nowhere.dat", true, false, nullptr, false},
      {"abcdefghij.dat", true, false, "thirteen long", false},  // 14 characters: disk only
      // An open for update never takes the archive or the read-only disc.
      {"shape.shp", false, false, "from the working folder", false},
      {"longname.dat", false, false, nullptr, false},
      {"disc.dat", false, false, nullptr, false},
  };
  for (auto& c : cases) {
    ADOSFILE f;
    bool opened = f.open(c.name, c.readOnly, c.quiet);
    EXPECT_EQ(opened, c.want != nullptr) << c.name << " " << c.readOnly;
    if (!opened) continue;
    EXPECT_EQ(f.inArchive(), c.archive) << c.name;
    EXPECT_EQ(readAll(f), c.want) << c.name;
  }
  // Only a stream writes.
  ADOSFILE f;
  // Here the archive member is in use, and the write returns 0 where a bare VFILE asserts.
  // Reopening local.dat for update then switches the same object to a stream.
  ASSERT_TRUE(f.open("shape.shp"));
  EXPECT_EQ(f.write("x", 1), 0);
  ASSERT_TRUE(f.open("local.dat", false));
  EXPECT_EQ(f.write("W", 1), 1);
  // The close flushes the stream's buffer, so it has to come before the file is read back by other
  // means. The update mode kept the old contents and replaced just the first byte.
  f.close();
  EXPECT_EQ(readFile(dir_ + "/local.dat"), "Working folder");
}

TEST_F(Files, WorkingFilesNeverComeFromTheArchiveOrTheDisc) {
  // An archive that holds members of those names (no tool makes one)
  // changes nothing: they are looked for on disk only.
  std::vector<datpack::Member> members;
  for (const char* n : {"game.out", "GAME.IN", "game.sav", "a.cfg", "demo.lge", "play.log"})
    members.push_back({n, std::vector<uint8_t>{'A'}});
  int8_t p[4];
  // The positions chosen here go into the archive with the members, as the keys in its index are
  // worked out from them; building with other positions could give two members one key.
  ASSERT_TRUE(datpack::ChoosePositions(members, p, nullptr));
  std::vector<uint8_t> bytes = datpack::BuildArchive(members, p);
  work("File.dat", std::string(bytes.begin(), bytes.end()));
  // Two of the names are on the disc as well, so the loop below shows both fallbacks being
  // skipped, for reading and for update.
  disc("game.sav", "disc");
  disc("demo.lge", "disc");
  for (const char* n : {"game.out", "game.in", "game.sav", "a.cfg", "DEMO.LGE", "play.log"}) {
    ADOSFILE f;
    EXPECT_FALSE(f.open(n, true, false)) << n;
    EXPECT_FALSE(f.open(n, false, false)) << n;
  }
  work("game.out", "results");
  ADOSFILE f;
  ASSERT_TRUE(f.open("game.out", false, false));
  EXPECT_FALSE(f.inArchive());
  // Seeking to the end returns the length of "results", 7, and leaves the position there, so the
  // write appends instead of overwriting the first byte.
  EXPECT_EQ(f.seek(0, 2), 7);
  EXPECT_EQ(f.write("!", 1), 1);  // the results are written, never lost
  f.close();
  EXPECT_EQ(readFile(dir_ + "/game.out"), "results!");

  // The rule goes by the whole file name or by the last extension: "lge" has no extension,
  // "a.cfg.bak" ends in another one, and game.ini is not on the list although it starts like
  // game.in. Both kinds of slash may end the folder part.
  struct {
    const char* name;
    bool working;
  } names[] = {{"game.in", true},      {"GAME.OUT", true},       {"game.in2", true},    {"game.tmp", true},
               {"a.cfg", true},        {"play.log", true},       {"x.lge", true},       {"X.LG2", true},
               {"league\\t.pyr", true}, {"c:/l/t.pyf", true},     {"t.pyc", true},       {"t.lgc", true},
               {"t.dft", true},        {"t.trn", true},          {"t.tmn", true},       {"t.ras", true},
               {"game.dat", false},    {"gameset.dat", false},   {"qxsmall.fon", false}, {"lge", false},
               {"game.ini", false},    {"a.cfg.bak", false}};
  for (auto& n : names) EXPECT_EQ(IsWorkingFileName(n.name), n.working) << n.name;
}

TEST_F(Files, DamagedArchivesAreReported) {
  // The cases below cut or patch this sound archive by byte position: the four key positions are
  // bytes 0 to 3, the member count is bytes 4 and 5, and the index follows from byte 6.
  std::string good = archiveOf({{"a.bin", "AAAA"}, {"b.bin", "BB"}});
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the header", good.substr(0, 5)},
      {"cut in the index", good.substr(0, 20)},
      {"count past the index", good.substr(0, 4) + "\x09\x00" + good.substr(6)},
      {"negative count", good.substr(0, 4) + std::string("\xff\xff", 2) + good.substr(6)},
      {"key position 13", std::string("\x0d", 1) + good.substr(1)},
      {"offset past the end", good.substr(0, 26) + le32(5000) + good.substr(30)},
  };
  for (auto& c : cases) {
    // Without the release, the state kept from the case before would answer and the new bytes
    // would not be looked at.
    ReleaseSharedArchive();
    work("File.dat", c.bytes);
    VFILE v;
    EXPECT_THROW(v.open("a.bin"), AssertFailure) << c.what;
    // The damage is remembered: after the open has thrown, asking for the state again still says
    // Damaged.
    EXPECT_EQ(SharedArchive().Load(), DatArchive::State::Damaged) << c.what;
  }
  ReleaseSharedArchive();
  work("File.dat", good);
  VFILE v;
  EXPECT_TRUE(v.open("a.bin"));
}

// Both archives hold a member called hello, so the text shows which index was asked. An archive
// named in the constructor is searched apart from the shared File.dat, and using one does not
// disturb the other.
TEST_F(Files, ArchivesOfTheirOwn) {
  work("bank.dat", archiveOf({{"hello", "spoken"}}));
  work("File.dat", archiveOf({{"hello", "shared"}}));
  VFILE own(false, "bank.dat");
  ASSERT_TRUE(own.open("HELLO"));
  EXPECT_EQ(readAll(own), "spoken");
  VFILE shared;
  ASSERT_TRUE(shared.open("hello"));
  EXPECT_EQ(readAll(shared), "shared");
}

TEST(ArchiveNames, TheBuilderRefusesWhatCannotBeLookedUp) {
  // CheckNames answers with an empty string when the names can go into an archive and with a
  // message when they cannot; the members' contents play no part here.
  auto check = [](std::vector<std::string> names) {
    std::vector<datpack::Member> m;
    for (auto& n : names) m.push_back({n, {}});
    return datpack::CheckNames(m);
  };
  EXPECT_EQ(check({"a.shp", "b.pal"}), "");
  EXPECT_NE(check({"thirteenchars"}), "");
  EXPECT_NE(check({"game.out"}), "");
  EXPECT_NE(check({"team.lge"}), "");
  EXPECT_NE(check({"a.shp", "A.SHP"}), "");
  EXPECT_NE(check({""}), "");
  std::vector<std::string> many;
  // The names m0 to m4094 are short and all different, so it is their number that is refused.
  for (int i = 0; i < 4095; ++i) many.push_back(std::string("m").append(std::to_string(i)));
  EXPECT_NE(check(many), "");
  // Names that are one key whatever the positions: both named.
  std::vector<datpack::Member> same = {{"ab.x", {}}, {"AB.X", {}}, {"ok", {}}};
  int8_t p[4];
  std::vector<std::string> clashing;
  EXPECT_FALSE(datpack::ChoosePositions(same, p, &clashing));
  ASSERT_EQ(clashing.size(), 2u);
  // The two clashing names may come back in either order, so the check only asks that one starts
  // with "ab" and the other with "AB".
  EXPECT_EQ(clashing[0].substr(0, 2), clashing[1].substr(0, 2) == "ab" ? "AB" : "ab");
}

TEST(ArchiveNames, EveryMemberGetsADistinctKey) {
  std::vector<datpack::Member> m;
  for (int i = 0; i < 600; ++i) m.push_back({std::string("f").append(std::to_string(i)).append(".dat"), {}});
  int8_t p[4];
  ASSERT_TRUE(datpack::ChoosePositions(m, p, nullptr));
  std::set<uint32_t> keys;
  for (auto& x : m) {
    uint32_t k = NameKey(p, x.name.c_str());
    // A key of 0 would mean the name cannot be looked up, so being distinct is not enough.
    EXPECT_NE(k, 0u);
    EXPECT_TRUE(keys.insert(k).second) << x.name;
  }
  std::vector<uint8_t> bytes = datpack::BuildArchive(m, p);
  int8_t q[4];
  std::vector<DatArchive::Entry> e;
  ASSERT_TRUE(DatArchive::ParseIndex(bytes.data(), bytes.size(), (int64_t)bytes.size(), q, &e));
  // The index holds one entry more than there are members: 600 files give 601.
  EXPECT_EQ(e.size(), 601u);
}

TEST_F(Files, StdioWrappersReportAFailedRead) {
  work("w.bin", "abc");
  // Append mode opens the stream for writing only, so the read fails with a stream error and does
  // not merely meet the end of the file.
  FILE* f = myfopen("w.bin", "ab");  // write only: a read fails
  ASSERT_NE(f, nullptr);
  char buf[4];
  // Boxes are counted from here because the list may already hold some from earlier; exactly one
  // more is expected.
  size_t before = platform::headless::messageBoxes().size();
  EXPECT_EQ(myfread(buf, 1, 3, f), 0u);
  ASSERT_EQ(platform::headless::messageBoxes().size(), before + 1);
  EXPECT_EQ(platform::headless::messageBoxes().back().rfind("myfread: ", 0), 0u);
  // The failed read does not spoil the stream for writing: the byte is still appended, which turns
  // "abc" into "abcd" once the file is closed.
  EXPECT_EQ(myfwrite("d", 1, 1, f), 1u);
  std::fclose(f);
  EXPECT_EQ(myfopen("", "rb"), nullptr);
  EXPECT_EQ(readFile(dir_ + "/w.bin"), "abcd");
}

TEST_F(Files, HugeReadsAndWritesInPieces) {
  std::string big(40000, 'x');
  // The pattern repeats only after 256 bytes, so a piece that is lost, doubled or shifted by some
  // other distance shows up in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 7);
  ADOSFILE f;
  ASSERT_TRUE(f.create("big.bin"));
  EXPECT_EQ(f.hugewrite(big.data(), (int32_t)big.size()), 40000);
  f.close();
  ASSERT_TRUE(f.open("big.bin"));
  EXPECT_EQ(f.size(), 40000);
  std::string back(50000, '\0');
  EXPECT_EQ(f.hugeread(back.data(), 50000), 40000);  // stops at the first short piece
  EXPECT_EQ(back.substr(0, 40000), big);
  work("File.dat", archiveOf({{"big.bin", big}}));
  // The earlier open already looked for File.dat and remembered that it was missing. Without this
  // release the new archive would be ignored and big.bin would come from disk again.
  ReleaseSharedArchive();
  ADOSFILE a;
  ASSERT_TRUE(a.open("big.bin"));
  ASSERT_TRUE(a.inArchive());
  EXPECT_EQ(a.size(), 40000);
  std::string fromArchive(40000, '\0');
  EXPECT_EQ(a.hugeread(fromArchive.data(), 40000), 40000);
  EXPECT_EQ(fromArchive, big);
}

TEST(Paths, SetExtension) {
  struct {
    const char* path;
    const char* ext;
    const char* want;
  } cases[] = {
      {"team", "PLN", "team.PLN"},          {"team.lge", "lg2", "team.lg2"},
      {"team.lge", ".pyr", "team.pyr"},     {"team", ".pyr", "team.pyr"},
      {"c:\\lg.v2\\team", "lge", "c:\\lg.v2\\team.lge"},  // a '.' in a folder name is not the extension
      {"lg.v2/team.x", "y", "lg.v2/team.y"}, {"team.", "z", "team.z"},
      {"a.b.c", "d", "a.b.d"},
  };
  for (auto& c : cases) {
    char buf[64];
    std::strcpy(buf, c.path);
    EXPECT_TRUE(SetExtension(buf, sizeof buf, c.ext)) << c.path;
    EXPECT_STREQ(buf, c.want) << c.path;
  }
  // "abc.long" needs 8 characters and the ending zero, 9 bytes in a buffer of 8, so the call must
  // refuse before it changes anything.
  char small[8] = "abc.d";
  EXPECT_FALSE(SetExtension(small, sizeof small, "long"));
  EXPECT_STREQ(small, "abc.d");  // untouched
}

TEST(Paths, TeamPathsAndFolderFilePairs) {
  char buf[32];
  EXPECT_TRUE(JoinTeamPath(buf, sizeof buf, "leagues", "demo"));
  EXPECT_STREQ(buf, "leagues\\demo");
  EXPECT_TRUE(JoinTeamPath(buf, sizeof buf, "leagues\\", "demo"));
  EXPECT_STREQ(buf, "leagues\\demo");
  EXPECT_TRUE(JoinTeamPath(buf, sizeof buf, "", "demo"));
  EXPECT_STREQ(buf, "demo");
  // "leagues\demo" takes 12 characters and the ending zero, 13 bytes against the 8 allowed.
  EXPECT_FALSE(JoinTeamPath(buf, 8, "leagues", "demo"));

  const char data[] = "plans\0off.pln\0\0def.pln\0tail";
  // Leaves out the literal's own ending zero, so "tail" has no terminator inside the range and
  // serves as the pair that runs past the end.
  const char* end = data + sizeof data - 1;
  const char* next = JoinDirAndFile(buf, sizeof buf, data, end);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(buf, "plans\\off.pln");
  next = JoinDirAndFile(buf, sizeof buf, next, end);  // an empty folder
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(buf, "def.pln");
  // Without a destination the pair is only measured: "plans" and its zero take 6 bytes, "off.pln"
  // and its zero 8, so the next pair starts at 14.
  EXPECT_EQ(JoinDirAndFile(nullptr, 0, data, end), data + 14);  // stepping over only
  EXPECT_EQ(JoinDirAndFile(buf, sizeof buf, next, end), nullptr);  // runs past the end
  EXPECT_EQ(JoinDirAndFile(buf, 6, data, end), nullptr);           // does not fit
}

TEST_F(Files, PathExistsAndFileSizeOf) {
  work("game.sav", "");
  work("tape1.vcr", "12345");
  // A folder counts as existing, yet its size is reported as 0, the same answer as for a missing
  // file.
  ASSERT_EQ(::mkdir((dir_ + "/tapes").c_str(), 0755), 0);
  EXPECT_TRUE(PathExists("game.sav"));
  EXPECT_TRUE(PathExists("GAME.SAV"));
  EXPECT_TRUE(PathExists("tapes"));
  EXPECT_FALSE(PathExists("nothing"));
  EXPECT_TRUE(PathExists("*.vcr"));
  EXPECT_TRUE(PathExists("tape?.VCR"));
  EXPECT_FALSE(PathExists("*.xyz"));
  EXPECT_EQ(FileSizeOf("game.sav"), 0u);  // an empty save is no save
  EXPECT_EQ(FileSizeOf("TAPE1.vcr"), 5u);
  EXPECT_EQ(FileSizeOf("*.vcr"), 5u);
  EXPECT_EQ(FileSizeOf("missing"), 0u);
  EXPECT_EQ(FileSizeOf("tapes"), 0u);
}

// ---- chunk lookup ------------------------------------------------------------------------------

namespace {

// game.in with three games: the second GDI: is at 8 + 4 + 8 = 20.
std::string threeGames() {
  // The blocks start at 0, 12, 23, 32 and 45, and the data of each lies 8 further on: 8, 20, 31,
  // 40 and 53. The GDI: inside STD: starts at 53, so its data is at 61.
  return leaf("GDI:", "game") + leaf("GDI:", "two") + leaf("LDI:", "x") + leaf("GDI:", "third") +
         node("STD:", leaf("GDI:", "nested"));
}

// The same file read three ways: a disk file, an archive member, the host's
// BFILE over the shared walk.
struct Reader {
  virtual ~Reader() = default;
  // Takes a path of tags and which match is wanted: 1 and up count from the top of the file, 0
  // asks for the next one from the current position. Returns the offset of the block's data, or
  // -1.
  virtual int32_t find(const char* p, int n) = 0;
  virtual std::string read(int n) = 0;
};

struct Bfile2Reader : Reader {
  BFILE2 f;
  int32_t find(const char* p, int n) override { return f.bfind(p, n); }
  std::string read(int n) override {
    std::string s((size_t)n, '\0');
    // BFILE2 returns the number of bytes it read, so a short read shortens the string.
    s.resize(f.read(s.data(), (uint16_t)n));
    return s;
  }
};

struct HostReader : Reader {
  BFILE f;
  int32_t find(const char* p, int n) override { return f.bfind(p, n); }
  std::string read(int n) override {
    std::string s((size_t)n, '\0');
    // The host's read is taken as all or nothing: the string keeps its full length on success and
    // becomes empty on failure.
    s.resize(f.read(s.data(), (uint16_t)n) ? (size_t)n : 0);
    return s;
  }
};

class Chunks : public WorkFolder, public ::testing::WithParamInterface<int> {
 protected:
  // Parameter 0 reads a disk file, 1 an archive member and 2 the host's BFILE. The first two use
  // the name chunks.dat because game.in is a working file, which is never taken from the archive.
  std::unique_ptr<Reader> open(const std::string& bytes) {
    if (GetParam() == 2) {
      work("game.in", bytes);
      auto r = std::make_unique<HostReader>();
      EXPECT_TRUE(r->f.xopen("game.in"));
      return r;
    }
    auto r = std::make_unique<Bfile2Reader>();
    if (GetParam() == 0) {
      work("chunks.dat", bytes);
    } else {
      work("File.dat", archiveOf({{"chunks.dat", bytes}}));
    }
    EXPECT_TRUE(r->f.open("chunks.dat"));
    EXPECT_EQ(r->f.inArchive(), GetParam() == 1);
    return r;
  }
};

}  // namespace

TEST_P(Chunks, TheSecondOfThreeGames) {
  auto r = open(threeGames());
  EXPECT_EQ(r->find("GDI:", 2), 20);
  EXPECT_EQ(r->read(3), "two");
  EXPECT_EQ(r->find("GDI:", 3), 40);
  // Asking for the first match after the third works because a positive number counts from the
  // top, wherever the last search stopped.
  EXPECT_EQ(r->find("GDI:", 1), 8);
  EXPECT_EQ(r->read(4), "game");
  EXPECT_EQ(r->find("GDI:", 4), -1);  // the nested one is not on the path
}

TEST_P(Chunks, NextTwiceWithoutReadingIsTheSameBlock) {
  auto r = open(threeGames());
  EXPECT_EQ(r->find("GDI:", 0), 8);
  // A search leaves the position at the start of the block's data, so the block still counts as
  // the next one. Reading its 4 bytes moves the position from 8 to 12, where the second block
  // begins, and the search then goes on to 20.
  EXPECT_EQ(r->find("GDI:", 0), 8);
  EXPECT_EQ(r->read(4), "game");
  EXPECT_EQ(r->find("GDI:", 0), 20);
  EXPECT_EQ(r->find("GDI:", -1), 20);
}

TEST_P(Chunks, PathsMatchedFromTheTop) {
  auto r = open(threeGames());
  EXPECT_EQ(r->find("GDI", 1), -1);  // three characters
  EXPECT_EQ(r->find("", 1), -1);
  // The nested block is reached only when its parent is named too: 45 for STD:, 8 for its header
  // and 8 for the inner header make 61.
  EXPECT_EQ(r->find("STD:GDI:", 1), 61);
  EXPECT_EQ(r->read(6), "nested");
  EXPECT_EQ(r->find("LDI:", 1), 31);
  EXPECT_EQ(r->find("GDI:", 0), 40);  // the next one after the LDI:
}

INSTANTIATE_TEST_SUITE_P(DiskArchiveAndHost, Chunks, ::testing::Values(0, 1, 2));

TEST_F(Files, Bfile2GoesSixTagsDeepAndRefusesDamage) {
  std::string six = leaf("FFF:", "z");
  // The list runs from the inside out, each step wrapping what is there in one more 8-byte header.
  // Six headers put the single data byte at 48.
  for (const char* t : {"EEE:", "DDD:", "CCC:", "BBB:", "AAA:"}) six = node(t, six);
  work("deep.dat", six);
  BFILE2 f;
  ASSERT_TRUE(f.open("deep.dat"));
  EXPECT_EQ(f.bfind("AAA:BBB:CCC:DDD:EEE:FFF:", 1), 48);
  EXPECT_EQ(f.bsize(), 1);
  std::string seven = node("GGG:", six);
  work("deeper.dat", seven);
  ASSERT_TRUE(f.open("deeper.dat"));
  EXPECT_EQ(f.bfind("GGG:", 1), 8);
  // The path does exist in the file, but seven tags are one more than a search takes. The refusal
  // leaves the position at 8, where the search before put it.
  EXPECT_EQ(f.bfind("GGG:AAA:BBB:CCC:DDD:EEE:FFF:", 1), -1);
  EXPECT_EQ(f.tell(), 8);  // the state as it was
  // BBB: starts at 9 and its children at 17, so the data of CCC: is at 25. DDD: has its header at
  // 27 to 34 and claims 40 bytes, although its parent ends at 35.
  work("bad.dat", leaf("AAA:", "x") + node("BBB:", leaf("CCC:", "12") + "DDD:" + le32(40)));
  ASSERT_TRUE(f.open("bad.dat"));
  EXPECT_EQ(f.bfind("BBB:CCC:", 1), 25);
  EXPECT_EQ(f.bfind("BBB:DDD:", 1), -1);  // runs past its parent
  EXPECT_EQ(f.bfind("BBB:CCC:", -1), 25);
  BFILE2 closed;
  EXPECT_EQ(closed.bfind("AAA:", 1), -1);
  EXPECT_EQ(closed.open("missing.dat"), 0);
}
