/*
 * Checks the help-book compiler in two stages. The first tests hand small sources held in memory
 * to ParseBook and pass the result on to RenderBook or CheckBooks, comparing fragments of the page
 * or the number of faults. The later ones read the finished pages from RIDGEBACK_RUN_DIR, so the
 * books have to be built before they run, and the last one also needs a browser to draw them.
 */
#include "tools/helpbook/helpbook_core.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/outside_reader.h"

namespace {

// EXPECT rather than ASSERT, because ASSERT macros only work in functions returning void. After a
// failed parse the message is reported and the caller goes on with whatever the book holds.
helpbook::Book Parse(const std::string& name, const std::string& text) {
  helpbook::Book b;
  std::string error;
  EXPECT_TRUE(helpbook::ParseBook(name, text, &b, &error)) << error;
  return b;
}

// One source for many rules: a title that needs escaping, a link without text and one into another
// book, a list item carried over two lines, and a blank line that ends the list before the table.
const char* kSmall =
    "@title Small <book>\n"
    "@page contents Contents\n"
    "The start. See [[keys]] and [[Other#81|the formation page]].\n"
    "@page keys The keys\n"
    "- *Enter* snaps\n"
    "  the ball\n"
    "- Esc & quit\n"
    "\n"
    "| key | does |\n"
    "| F2 | statistics |\n";

TEST(HelpBook, ParsesTopicsListsTablesAndRendersEscapedLinks) {
  helpbook::Book b = Parse("Small", kSmall);
  // ASSERT here, since the lines below index into the vector and would read past its end if a
  // topic were missing.
  ASSERT_EQ(b.topics.size(), 2u);
  EXPECT_EQ(b.topics[1].anchor, "keys");
  ASSERT_EQ(b.topics[1].blocks.size(), 2u);
  // The continued line is joined with a single blank. The stars are still in the parsed text; they
  // turn into <b> only in RenderBook, as the list item check further down shows.
  EXPECT_EQ(b.topics[1].blocks[0].lines[0], "*Enter* snaps the ball");
  // The head row counts as a row: "key | does" and "F2 | statistics" make 2.
  EXPECT_EQ(b.topics[1].blocks[1].rows.size(), 2u);
  std::string page = helpbook::RenderBook(b);
  EXPECT_NE(page.find("<title>Small &lt;book&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("<section id=\"keys\">"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#keys\">The keys</a>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"Other.htm#81\">the formation page</a>"), std::string::npos);
  EXPECT_NE(page.find("<li><b>Enter</b> snaps the ball</li>"), std::string::npos);
  EXPECT_NE(page.find("Esc &amp; quit"), std::string::npos);
  EXPECT_NE(page.find("<th>key</th>"), std::string::npos);
  // The contents page lists the other topics.
  EXPECT_NE(page.find("<li><a href=\"#keys\">The keys</a></li>"), std::string::npos);
}

// The fault counts are exact, so each book is built to break a known number of rules. "Small"
// alone gives 1: [[keys]] resolves within the book, while Other#81 has no book to land in.
TEST(HelpBook, ChecksLinksRequiredPagesAndDuplicates) {
  helpbook::Book small = Parse("Small", kSmall);
  helpbook::Book other = Parse("Other", "@title Other\n@page contents Contents\nx\n@page 81 Formation\ny\n");
  EXPECT_TRUE(helpbook::CheckBooks({small, other}, {"Other#81", "Small#keys"}).empty());
  // The other book missing: its link is a fault.
  EXPECT_EQ(helpbook::CheckBooks({small}, {}).size(), 1u);
  // A required page that is not there.
  auto faults = helpbook::CheckBooks({small, other}, {"Other#258"});
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("Other#258"), std::string::npos);
  helpbook::Book twice = Parse("Twice", "@title T\n@page contents C\n[[nowhere]]\n@page a A\n@page a A again\n");
  // Two faults: the link to "nowhere" and the second topic with the anchor "a".
  EXPECT_EQ(helpbook::CheckBooks({twice}, {}).size(), 2u);
  helpbook::Book noContents = Parse("N", "@title T\n@page a A\n");
  EXPECT_EQ(helpbook::CheckBooks({noContents}, {}).size(), 1u);
}

// Each source breaks one rule, and the message must contain the given fragment, so a refusal for
// some other reason does not pass.
TEST(HelpBook, RefusesBadSources) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"@page contents C\n", "no @title"},
      {"@title T\ntext first\n", "before the first @page"},
      {"@title T\n@page bad/anchor Title\n", "anchor"},
      {"@title T\n@page a\n", "no title"},
      {"@title T\n@pages a B\n", "unknown command"},
  };
  for (const Case& c : cases) {
    helpbook::Book b;
    std::string error;
    EXPECT_FALSE(helpbook::ParseBook("B", c.text, &b, &error)) << c.text;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

}  // namespace

// The books the build wrote beside the program: every topic a caller opens
// is there, and a browser shows the contents and a wizard topic.
namespace {

// Gives an empty string when the file cannot be opened, which callers must test for. The buffer
// has no terminating zero, so append takes the count that fread returned.
std::string ReadBuilt(const std::string& name) {
  std::string text;
  FILE* f = std::fopen((std::string(RIDGEBACK_RUN_DIR) + "/" + name).c_str(), "rb");
  if (!f) return text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

TEST(HelpBook, TheBuiltBooksHoldEveryTopicTheirCallersOpen) {
  const std::string program = ReadBuilt("Ridgeback98.htm"), wizard = ReadBuilt("Football.htm");
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(wizard.empty());
  EXPECT_NE(program.find("<section id=\"contents\">"), std::string::npos);
  // The quotes on both sides of the number make the match exact: id="55" is not found inside a
  // longer anchor such as "155".
  for (const char* topic : {"contents", "81", "258", "249", "146", "226", "55", "246", "240"})
    EXPECT_NE(wizard.find(std::string("<section id=\"") + topic + "\">"), std::string::npos) << topic;
  // The keys of the action game are in the manual.
  for (const char* key : {"F2", "F9", "Esc", "Enter"}) EXPECT_NE(program.find(key), std::string::npos) << key;
}

TEST(HelpBook, ABrowserShowsTheContentsAndAWizardTopic) {
  NEED_TOOL(chromium, "chromium");
  const std::string dir = std::string(RIDGEBACK_TEST_BIN_DIR) + "/help_shots";
  std::filesystem::create_directories(dir);
  struct Shot {
    std::string page, png;
  } shots[] = {{std::string(RIDGEBACK_RUN_DIR) + "/Ridgeback98.htm#contents", dir + "/ridgeback98_contents.png"},
               {std::string(RIDGEBACK_RUN_DIR) + "/Football.htm#246", dir + "/football_246.png"}};
  std::vector<ridgeback::test::Rgb> pictures;
  for (const Shot& s : shots) {
    // A picture left by an earlier run would hide a failed screenshot; with it gone, ReadPng has
    // only this run's file to find.
    std::filesystem::remove(s.png);
    ridgeback::test::BrowserScreenshot(chromium, s.page, s.png, dir + "/profile");
    ridgeback::test::Rgb picture;
    ASSERT_TRUE(ridgeback::test::ReadPng(s.png, &picture)) << s.png;
    // Text on the page: far more than one colour.
    std::set<uint32_t> colours;
    // Looks at every third pixel in both directions, about a ninth of the picture, which is plenty
    // for counting colours.
    for (int y = 0; y < picture.height; y += 3)
      for (int x = 0; x < picture.width; x += 3) colours.insert(picture.At(x, y));
    EXPECT_GT(colours.size(), 20u) << s.png;
    pictures.push_back(picture);
  }
  EXPECT_NE(pictures[0].pixels, pictures[1].pixels) << "the topic is scrolled to";
}

}  // namespace
