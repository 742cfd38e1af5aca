// Message pages: the link-file look-up, the layout of a page's text, and
// the page over a screen with its waits.
#include "help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame.h"
#include "frame_testutil.h"
#include "vosk/startup/display.h"
#include "vm/vm.h"

using frontendtest::FrontEnd;

namespace {

std::vector<unsigned char> linkFile(const std::vector<std::vector<int>>& entries) {
  std::vector<unsigned char> b{(unsigned char)entries.size()};
  for (auto& e : entries) b.push_back((unsigned char)e.size());
  for (auto& e : entries)
    for (int w : e) {
      b.push_back((unsigned char)(w & 0xFF));
      b.push_back((unsigned char)(w >> 8));
    }
  return b;
}

struct Drawn {
  int x, y;
  std::string text;
};

// Six pixels a character, lines 10 high (12 apart).
HelpLayout recording(std::vector<Drawn>* out) {
  HelpLayout how;
  how.lineHeight = 10;
  how.width = [](const char* s) { return 6 * (int)std::strlen(s); };
  how.draw = [out](int x, int y, const char* s) { out->push_back({x, y, s}); };
  return how;
}

std::string joined(const std::vector<Drawn>& d) {
  std::string s;
  for (auto& e : d) s += e.text;
  return s;
}

}  // namespace

TEST(HelpLink, ThePageIdentifierPicksTheString) {
  auto link = linkFile({{0}, {5, 1, 2, 10}});
  HelpLink l{};
  // Page 9 of topic 1 is identifier 10, the third page of group 5.
  ASSERT_TRUE(FindHelpPage(link.data(), link.size(), 1, 10, &l));
  EXPECT_EQ(l.group, 5);
  EXPECT_EQ(l.index, 2);
  ASSERT_TRUE(FindHelpPage(link.data(), link.size(), 1, 1, &l));
  EXPECT_EQ(l.index, 0);
  // An identifier the topic does not list: the first string of group 0.
  ASSERT_TRUE(FindHelpPage(link.data(), link.size(), 1, 7, &l));
  EXPECT_EQ(l.group, 0);
  EXPECT_EQ(l.index, 0);
  // The group word itself is no identifier.
  ASSERT_TRUE(FindHelpPage(link.data(), link.size(), 1, 5, &l));
  EXPECT_EQ(l.group, 0);
}

TEST(HelpLink, ADamagedLinkFileShowsNothing) {
  auto good = linkFile({{0}, {5, 1, 2, 10}});
  HelpLink l{};
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    int t;
  } cases[] = {
      {"empty", {}, 1},
      {"an entry the file does not hold", good, 2},
      {"a negative entry", good, -1},
      {"counts past the end", {9, 1}, 1},
      {"words past the end", std::vector<unsigned char>(good.begin(), good.end() - 1), 1},
      {"an entry without words", linkFile({{0}, {}}), 1},
  };
  for (auto& c : cases) EXPECT_FALSE(FindHelpPage(c.bytes.data(), c.bytes.size(), c.t, 10, &l)) << c.what;
  // Words that start past the reach of 16-bit offsets.
  std::vector<std::vector<int>> big(85, std::vector<int>(200, 0));
  big.push_back({7, 1});
  auto far = linkFile(big);
  ASSERT_GT(far.size(), 34000u);
  EXPECT_FALSE(FindHelpPage(far.data(), far.size(), (int)big.size() - 1, 1, &l));
  EXPECT_FALSE(FindHelpPage(nullptr, 10, 0, 1, &l));
}

TEST(HelpLink, TopicsAndTheirFiles) {
  struct Case {
    int topic;
    const char* link;
    const char* text;
    int t;
  } cases[] = {{1, "HELPLK1", "HELP1", 1},   {20, "HELPLK1", "HELP1", 20}, {21, "HELPLK2", "HELP2", 1},
               {40, "HELPLK2", "HELP2", 20}, {41, "HELPLK3", "HELP3", 1},  {67, "HELPLK3", "HELP3", 27},
               {68, "HELPLK4", "HELP4", 1},  {90, "HELPLK4", "HELP4", 23}};
  for (auto& c : cases) {
    EXPECT_STREQ(HelpLinkFile((int16_t)c.topic), c.link) << c.topic;
    EXPECT_STREQ(HelpTextFile((int16_t)c.topic), c.text) << c.topic;
    EXPECT_EQ(HelpTopicIndex((int16_t)c.topic), c.t) << c.topic;
  }
}

TEST(HelpLayout, BlockWidthByLength) {
  EXPECT_EQ(HelpBlockWidth(std::string(240, 'a').c_str()), 160);
  EXPECT_EQ(HelpBlockWidth(std::string(241, 'a').c_str()), 320);
  EXPECT_EQ(HelpBlockWidth(""), 160);
}

TEST(HelpLayout, PercentSigns) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"50%% off", "50% off"}, {"a%db", "ab"}, {"end%", "end"}, {"%%%%", "%%"}, {"x%%d", "x%d"}};
  for (auto& c : cases) {
    std::vector<Drawn> d;
    LayoutHelpText(c.text, 0, 0, 160, recording(&d));
    EXPECT_EQ(joined(d), c.shown) << c.text;
  }
}

TEST(HelpLayout, LineBreaksBlanksAndPunctuation) {
  std::vector<Drawn> d;
  // A line break right after a word: the next word starts at the margin.
  int h = LayoutHelpText("one\x01two", 10, 20, 160, recording(&d));
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[1].x, 10);
  EXPECT_EQ(d[1].y, 32);
  EXPECT_EQ(h, 22);

  // A word that does not fit moves down; the blank before it is not drawn
  // at the start of its line.
  d.clear();
  LayoutHelpText("aaaaaaaaaa bbbbbbbbbb cc", 0, 0, 100, recording(&d));
  ASSERT_GE(d.size(), 3u);
  EXPECT_EQ(d[1].y, 12);
  EXPECT_EQ(d[1].x, 0);
  for (auto& e : d)
    if (e.x == 0) {
      EXPECT_NE(e.text[0], ' ') << e.text;
    }

  // yes, blank, comma, blank, no: the comma stays right after the blank on
  // the line of yes, even when no goes to the next line.
  d.clear();
  LayoutHelpText("yes , no", 0, 0, 40, recording(&d));
  ASSERT_GE(d.size(), 3u);
  int commaAt = -1;
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i].text == ",") commaAt = (int)i;
  ASSERT_GE(commaAt, 0);
  EXPECT_EQ(d[(size_t)commaAt].y, 0);
  EXPECT_EQ(d[(size_t)commaAt].x, 6 * 4) << "right after the blank of \"yes \"";
  EXPECT_EQ(d.back().text, "no");
  EXPECT_EQ(d.back().y, 12);

  // Pieces are cut every hundred characters.
  d.clear();
  LayoutHelpText(std::string(250, 'x').c_str(), 0, 0, 320, recording(&d));
  EXPECT_EQ(joined(d), std::string(250, 'x'));
  // Measuring only.
  HelpLayout measure = recording(&d);
  measure.draw = nullptr;
  EXPECT_EQ(LayoutHelpText("", 0, 0, 160, measure), 0);
  EXPECT_EQ(LayoutHelpText("a", 0, 0, 160, measure), 10);
}

class HelpPages : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)LeagueWndProc);
    SetFrameModule(FrameModule::Concourse);
    OpenRequesterFiles();
    LoadRequester(kLoadScreen, 504, nullptr, nullptr, nullptr);
    DrawAllRequesters(nullptr, 1);
    std::memcpy(before_, pucOsbBuffer, sizeof before_);
  }
  void TearDown() override {
    SetWindowLongPtrA(hwndApp, GWL_WNDPROC, (intptr_t)MainWndProc);
    FrontEnd::TearDown();
  }
  bool putBack() const { return std::memcmp(before_, pucOsbBuffer, sizeof before_) == 0; }
  unsigned char before_[640 * 480];
};

TEST_F(HelpPages, AChooserPageEndsByItselfAfterTwoSeconds) {
  DWORD start = TickClock();
  EXPECT_EQ(ShowHelp(1, 9), 0);
  DWORD took = TickClock() - start;
  EXPECT_GE(took, kHelpPageMs);
  EXPECT_LT(took, kHelpPageMs + 2000) << "and not on a key that never comes";
  EXPECT_TRUE(putBack()) << "the screen under the page comes back";
}

TEST_F(HelpPages, APageEndsOnAKeyPressedWhileItShows) {
  // A key pressed before the page opened is not its answer.
  vm_setkey('Q', 0);
  // "+N" counts from the script's last line, not from now: schedule the
  // keys at the clock's time so earlier tests' time does not matter.
  DWORD start = TickClock();
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 2500) + " key Y");
  EXPECT_EQ(ShowHelp(1, 0), 'Y') << "pages 0 and 1 wait for a key";
  EXPECT_GE(TickClock() - start, 2500u);
  EXPECT_TRUE(putBack());
  platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 300) + " key N");
  EXPECT_EQ(ShowHelp(1, 10), 'N');
}

TEST_F(HelpPages, PagesThatCannotBeShown) {
  // Topic 2 is not shipped.
  EXPECT_EQ(ShowHelp(21, 1), 0);
  // A damaged link file in the run folder shows nothing.
  ridgeback::test::writeFile(file("HELPLK1.DAT"), std::string("\x05\x09", 2));
  std::snprintf(RunFolder, sizeof RunFolder, "%s", dir_.c_str());
  DWORD start = TickClock();
  EXPECT_EQ(ShowHelp(1, 9), 0);
  EXPECT_LT(TickClock() - start, 50u);
  // A link entry that names a string the text file lacks shows nothing.
  auto link = linkFile({{0}, {7, 10}});
  ridgeback::test::writeFile(file("HELPLK1.DAT"), std::string(link.begin(), link.end()));
  EXPECT_EQ(ShowHelp(1, 9), 0);
  EXPECT_TRUE(putBack());
  RunFolder[0] = 0;
}

TEST(LogoCellNumber, EveryLogoNumbersCell) {
  const int cells[35] = {0, 16, 20, 23, 24, 25, 17, 15, 19, 21, 27, 18, 22, 26, 28, 29, 4, 9,
                         10, 0, 14, 3, 5, 6, 7, 13, 11, 1, 2, 8, 12, 30, 31, 32, 33};
  for (int logo = 0; logo < 35; ++logo) EXPECT_EQ(LogoCellNumber(logo), cells[logo]) << logo;
  EXPECT_EQ(LogoCellNumber(19), LogoCellNumber(0)) << "logos 0 and 19 share a cell";
  EXPECT_EQ(LogoCellNumber(34), 33);
  EXPECT_EQ(LogoCellNumber(35), -1);
  EXPECT_EQ(LogoCellNumber(-1), -1);
}
