/*
 * Checks the page styles in memory and in "html.cfg": the defaults, the exact bytes written, the
 * refusal of files of another size or version, and the limits of the accessors. The tests run in
 * the fixture's folder and share the global PageStyles, which is zeroed before each test. Several
 * tests save, wipe the memory and load again, so that a value can only have come from the file.
 * The last one kills a child process while it writes and looks at what is left on disk.
 */
#include "page_style.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "report.h"
#include "report_files.h"
#include "report_fixture.h"
#include "tests/golden/golden.h"

namespace {

class PageStyleTest : public reporttest::RunFolder {
 protected:
  void SetUp() override {
    RunFolder::SetUp();
    // ResetStyle keeps colours that its table does not name, so without this a colour set by one
    // test would show up in the next.
    std::memset(PageStyles, 0, sizeof PageStyles);
  }
  // Holds after a reset as well as after loading a refused file. Of the colours it looks at two,
  // so a test may change others first.
  void ExpectDefaults() {
    for (int i = 0; i < kPageStyles; ++i) {
      EXPECT_STREQ(GetBorder(i), "5") << i;
      EXPECT_STREQ(GetCellPadding(i), "4") << i;
      EXPECT_STREQ(GetAlign(i), "center") << i;
      EXPECT_EQ(PageStyles[i].reserved, 1u) << i;
      EXPECT_EQ(GetFullWidth(i), 0u) << i;
    }
    EXPECT_STREQ(GetPictureName(), "tgsport1.gif");
    EXPECT_EQ(GetPictureFolder(), std::string(szRunDir) + "webpages\\gif");
    EXPECT_STREQ(PageStyles[4].file, "0");
    EXPECT_EQ(GetBackColour(kStylePage), 0x4B177Fu);  // 127, 23, 75
    EXPECT_EQ(GetTextColour(kStyleTable), 0x00FFFFu);
  }
  // The run folder differs from run to run, so its first occurrence is masked before the
  // comparison with the stored file. As many '@' go in as characters come out, which keeps the
  // offsets after it.
  std::string Marked(std::string bytes) const {
    std::string run = szRunDir;
    size_t at = bytes.find(run);
    if (at != std::string::npos) bytes.replace(at, run.size(), std::string(run.size(), '@'));
    return bytes;
  }
};

TEST_F(PageStyleTest, TheDefaultColoursByRecord) {
  ResetAllStyles();
  struct Case {
    int record;
    // Written as packed values, blue first: record 2's background 0, 123, 163 is 0xA37B00. A 0
    // marks a colour the defaults do not name, which still has the zero from SetUp.
    uint32_t text, back, shaded, lit;
  } cases[] = {
      {2, 0xFFFFFF, 0xA37B00, 0x772B00, 0xFFCF00}, {3, 0x8BB387, 0x001B00, 0x3B4B37, 0x00FFFF},
      {5, 0x97CBFF, 0, 0, 0},                      {6, 0xFF9B00, 0, 0, 0},
      {7, 0x009FFF, 0, 0, 0},                      {8, 0xFFFFFF, 0, 0, 0},
      {9, 0x00FFFF, 0x8F5300, 0x772B00, 0xFFCF00}, {10, 0, 0x4B177F, 0, 0},
      {0, 0, 0, 0, 0},                             {4, 0, 0, 0, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(GetTextColour(c.record), c.text) << c.record;
    EXPECT_EQ(GetBackColour(c.record), c.back) << c.record;
    EXPECT_EQ(GetShadedBorderColour(c.record), c.shaded) << c.record;
    EXPECT_EQ(GetLitBorderColour(c.record), c.lit) << c.record;
  }
  // A colour the table does not name keeps what it had.
  SetBackColour(5, 0x123456);
  ResetStyle(5);
  EXPECT_EQ(GetBackColour(5), 0x123456u);
  ExpectDefaults();
}

TEST_F(PageStyleTest, TheFileWithTheDefaultsAndReadBack) {
  ResetAllStyles();
  SaveHtmlConfig();
  std::string bytes = Read("html.cfg");
  ASSERT_EQ(bytes.size(), 8028u);
  EXPECT_EQ(bytes.substr(0, 5), std::string("ver7\0", 5));
  EXPECT_FALSE(Exists("html.xxx"));
  EXPECT_TRUE(golden::MatchesGoldenFile("html_cfg_defaults.cfg", Marked(bytes)));
  // Record 9 field by field.
  const std::string r9 = bytes.substr(64 + 9 * 724, 724);
  EXPECT_EQ(r9.substr(0, 2), std::string("5\0", 2));
  EXPECT_EQ(r9.substr(128, 7), std::string("center\0", 7));
  EXPECT_EQ(r9.substr(192, 2), std::string("0\0", 2));
  // Background 0, 83, 143, then shaded border 0, 43, 119, lit border 0, 207, 255 and text 255,
  // 255, 0.
  EXPECT_EQ(r9.substr(704, 12), std::string("\x00\x53\x8F\x00\x2B\x77\x00\xCF\xFF\xFF\xFF\x00", 12));
  // reserved is 1 and fullWidth 0, both with the low byte first.
  EXPECT_EQ(r9.substr(716, 8), std::string("\x01\0\0\0\0\0\0\0", 8));

  SetBorder(2, "9");
  SetFullWidth(7, 1);
  SetTextColour(3, 0x010203);
  SetPictureName("field.gif");
  SaveHtmlConfig();
  // Without the wipe the checks below would pass even if the load did nothing.
  std::memset(PageStyles, 0, sizeof PageStyles);
  LoadHtmlConfig();
  EXPECT_STREQ(GetBorder(2), "9");
  EXPECT_EQ(GetFullWidth(7), 1u);
  EXPECT_EQ(GetTextColour(3), 0x010203u);
  EXPECT_STREQ(GetPictureName(), "field.gif");
  EXPECT_STREQ(GetAlign(10), "center");
  EXPECT_EQ(GetBackColour(kStylePage), 0x4B177Fu);
}

TEST_F(PageStyleTest, FilesThatAreNotWholeGiveTheDefaults) {
  ResetAllStyles();
  // Differs from the default "5", so the border shows whether the file or the defaults were taken.
  SetBorder(2, "7");
  std::string good = PackHtmlConfig(PageStyles);
  std::string ver6 = good;
  ver6[3] = '6';
  std::string longer = good;
  // Overwrites the NUL behind the version; the first four bytes still match.
  longer[4] = 'x';  // "ver7x" is another version
  struct Case {
    const char* name;
    std::string bytes;
    const char* border;
  } cases[] = {
      {"missing", "", "5"},
      {"ver6", ver6, "5"},
      {"ver7x", longer, "5"},
      {"short by one", good.substr(0, 8027), "5"},
      {"header only", good.substr(0, 64), "5"},
      {"whole", good, "7"},
      {"with more after it", good + "tail", "7"},
  };
  for (auto& c : cases) {
    ::unlink("html.cfg");
    if (std::string(c.name) != "missing") leaguetest::writeFile("html.cfg", c.bytes);
    // Clears the result of the case before, which could otherwise pass for this one's.
    std::memset(PageStyles, 0, sizeof PageStyles);
    LoadHtmlConfig();
    EXPECT_STREQ(GetBorder(2), c.border) << c.name;
    EXPECT_STREQ(GetAlign(0), "center") << c.name;
  }
}

TEST_F(PageStyleTest, ATextWithoutItsEndIsCutAtItsWidth) {
  ResetAllStyles();
  std::string bytes = PackHtmlConfig(PageStyles);
  // Fills the field to its last byte, so its NUL is gone and the alignment follows directly.
  std::memset(&bytes[64 + 2 * 724 + 64], 'r', 64);  // record 2's cell padding
  std::memset(&bytes[64 + 0 * 724 + 192], 'p', 512);  // record 0's file
  PageStyle read[kPageStyles];
  ASSERT_TRUE(ReadHtmlConfig(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read));
  EXPECT_EQ(std::string(read[2].cellPadding), std::string(63, 'r'));
  EXPECT_EQ(std::string(read[0].file), std::string(511, 'p'));
  // The neighbouring field is untouched by the cut.
  EXPECT_STREQ(read[2].align, "center");
}

TEST_F(PageStyleTest, AFileThatCannotBeMadeIsLeftAlone) {
  ResetAllStyles();
  SaveHtmlConfig();
  std::string before = Read("html.cfg");
  // The temporary name cannot be made (a folder holds it).
  ::mkdir("html.xxx", 0755);
  // Makes the styles in memory differ from the file, so that a write to it would be noticed.
  SetBorder(2, "1");
  SaveHtmlConfig();
  EXPECT_EQ(Read("html.cfg"), before);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PageStyleTest, TheAccessorsKeepTheirLengths) {
  ResetAllStyles();
  // 64 characters need 65 bytes with the NUL and are refused; 63 just fit.
  SetAlign(2, std::string(64, 'a').c_str());
  EXPECT_STREQ(GetAlign(2), "center");
  SetAlign(2, std::string(63, 'a').c_str());
  EXPECT_EQ(std::string(GetAlign(2)), std::string(63, 'a'));
  // The border is cut to 63 characters where the alignment was refused.
  SetBorder(2, std::string(80, '9').c_str());
  EXPECT_EQ(std::string(GetBorder(2)), std::string(63, '9'));
  struct Case {
    std::string text;
    // A null name or folder means that the text itself is expected back.
    const char* name;
    const char* folder;
  } cases[] = {
      {"", "Bad file name", "Bad path"},
      {"a", "a", "a"},
      {std::string(256, 'n'), nullptr, nullptr},
      {std::string(257, 'n'), "Bad file name", "Bad path"},
  };
  for (auto& c : cases) {
    SetPictureName(c.text.c_str());
    SetPictureFolder(c.text.c_str());
    EXPECT_EQ(std::string(GetPictureName()), c.name ? c.name : c.text) << c.text.size();
    EXPECT_EQ(std::string(GetPictureFolder()), c.folder ? c.folder : c.text) << c.text.size();
  }
  SetPictureName(nullptr);
  EXPECT_STREQ(GetPictureName(), "Bad file name");
  // Out of range: nothing changes, nothing is read.
  SetBorder(11, "1");
  SetTextColour(-1, 5);
  EXPECT_STREQ(GetBorder(11), "");
  EXPECT_EQ(GetTextColour(-1), 0u);
}

}  // namespace

namespace {

// Killed at any moment while it saves, the styles' file and a report's
// text file are the old whole file or the new whole one.
TEST_F(PageStyleTest, AKilledWriterLeavesAWholeFile) {
  static const char kLine[] =
      "a line of the report long enough that writing the whole file takes a while, again and again and again";
  ResetAllStyles();
  SaveHtmlConfig();
  // The border is "5" in the first form and "8" in the second, the same two that the child writes
  // in turn.
  const std::string first = Read("html.cfg");
  SetBorder(2, "8");
  const std::string second = PackHtmlConfig(PageStyles);
  std::vector<std::string> texts;
  // The short and the long text match the line counts used by the child, so a mixture of the two
  // would equal neither.
  for (int n : {10, 990}) {
    ReportPrinter r;
    r.SetTitle("Killed", 0);
    for (int i = 0; i < n; ++i) r.AddHeading2(kLine);
    r.EndReport();
    texts.push_back(ReportTextBytes());
  }
  // A fixed start gives the same series of delays in each run of the test.
  uint32_t seed = 7;
  for (int round = 0; round < 12; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Has no end of its own: the child must not go on into the rest of the test, and stops when
      // it is killed.
      for (int k = 0;; ++k) {
        SetBorder(2, k % 2 ? "8" : "5");
        SaveHtmlConfig();
        ReportPrinter r;
        r.SetTitle("Killed", 0);
        for (int i = 0; i < (k % 2 ? 990 : 10); ++i) r.AddHeading2(kLine);
        r.EndReport();
        WriteTextFile();
      }
    }
    // The wait is 2000 to 21999 microseconds. From seed 7 the first step gives 3429651764, whose
    // upper half is 52332, so the first wait is 2000 + 12332 = 14332.
    seed = seed * 1103515245u + 12345u;
    ::usleep(2000 + (seed >> 16) % 20000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so nothing is writing any more. A temporary file it left is
    // overwritten in the next round.
    const std::string cfg = Read("html.cfg");
    EXPECT_TRUE(cfg == first || cfg == second) << "round " << round << ": " << cfg.size() << " bytes";
    // The first kill may come before any report was put in place.
    if (Exists("printout/Killed.txt")) {
      const std::string txt = Read("printout/Killed.txt");
      EXPECT_TRUE(txt == texts[0] || txt == texts[1]) << "round " << round << ": " << txt.size() << " bytes";
    }
  }
}

}  // namespace
