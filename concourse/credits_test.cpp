// The credit cards' reader and the credits screen's cycle on virtual time.
#include "credits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "concourse_testutil.h"

namespace {

using frontendtest::Concourse;

// One reading's outcome. The result and the text written to stderr are kept together because a
// reading can succeed and still write messages, as it does for an unknown key or an overlong line.
struct ReadResult {
  bool ok = false;
  std::string messages;
};

// Runs the reader on a text held in a temporary file, since it takes a FILE*. The rewind is needed
// because writing leaves the position at the end, where the reader would find nothing. The cards
// stay in the global CreditCards afterwards, for cards() to collect.
ReadResult readText(const std::string& text) {
  FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  testing::internal::CaptureStderr();
  ReadResult r;
  r.ok = ReadCreditCards(f);
  r.messages = testing::internal::GetCapturedStderr();
  std::fclose(f);
  return r;
}

// Collects the cards in list order by moving the list's own position, which counts from 1. The
// pointers are borrowed: the next reading empties CreditCards, so a test must call this again
// after every readText.
std::vector<CardData*> cards() {
  std::vector<CardData*> out;
  for (int i = 1; i <= CreditCards.size(); ++i) {
    CreditCards.setpos((int16_t)i);
    out.push_back(CreditCards.get());
  }
  return out;
}

// Counts up to the first null pointer. An empty line is a non-null "" and counts like the others;
// the bound ends the loop when all hundred places are taken and no null follows.
int lineCount(const CardData* c) {
  int n = 0;
  while (n < kCardTextLines && c->lines[n]) ++n;
  return n;
}

// Each text breaks one rule of the START/END blocks and must give exactly one message. The empty
// lines of the third case show that they don't hide the second START. A block of empty lines alone
// is reported as empty at its END, while one cut off right after START is reported as an early end
// of the file.
TEST(CreditCards, EachErrorInTheFileEndsTheReadingWithItsMessage) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"->END\n", "END encountered without a START!\n\r"},
      {"->START LEAGUE\n->START SDL\nT\n->END\n", "Two consecutive LINE_STARTs found!  Bailing!\n\r"},
      {"->START LEAGUE\n\nTitle\n\n->START SDL\n", "Two consecutive LINE_STARTs found!  Bailing!\n\r"},
      {"->START LEAGUE\nTitle\nline\n->START SDL\n", "Two consecutive LINE_STARTs found!  Bailing!\n\r"},
      {"->START LEAGUE\n\n\n->END\n", "Empty LINE_START/LINE_END block found!  Bailing!\n\r"},
      {"->START LEAGUE\nTitle\nline\n", "EOF where it shouldn't be!  Bailing!\n\r"},
      {"->START LEAGUE\n", "EOF where it shouldn't be!  Bailing!\n\r"},
  };
  for (const Case& c : cases) {
    ReadResult r = readText(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.messages, c.message) << c.text;
  }
}

TEST(CreditCards, ACardHoldsItsTitleAndLinesWithTheirEmptyOnes) {
  // Three kinds of lines must vanish: those outside a block, the empty ones before the title, and
  // the empty one between the title and the first line. The empty line between "first" and "third"
  // is text and stays, which makes three lines in all.
  ReadResult r = readText(
      "outside lines are ignored\n\n->START league\n\n\nThe League\n\nfirst\n\nthird\n->END\n"
      "between\n->START SDL\nTitle only\n->END\n");
  ASSERT_TRUE(r.ok) << r.messages;
  EXPECT_EQ(r.messages, "");
  auto c = cards();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0]->picture, 0) << "keys match ignoring case";
  EXPECT_STREQ(c[0]->title, "The League");
  ASSERT_EQ(lineCount(c[0]), 3);
  EXPECT_STREQ(c[0]->lines[0], "first");
  EXPECT_STREQ(c[0]->lines[1], "");
  EXPECT_STREQ(c[0]->lines[2], "third");
  EXPECT_EQ(c[1]->picture, CardKeyIndex("SDL"));
  EXPECT_EQ(lineCount(c[1]), 0);
}

// An unknown key costs the card its picture, not its text, and the reading still succeeds. A START
// without any key is handled the same way, with "" in the message.
TEST(CreditCards, AnUnknownKeyIsReadWithoutAPicture) {
  ReadResult r = readText("->START NOBODY\nWho\ntext\n->END\n->START\nShort\n->END\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.messages,
            "ERROR: \"NOBODY\" IN CREDITS FILE NOT FOUND IN CARDS GADGETS\n\r"
            "ERROR: \"\" IN CREDITS FILE NOT FOUND IN CARDS GADGETS\n\r");
  auto c = cards();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0]->picture, -1);
  EXPECT_STREQ(c[0]->lines[0], "text");
  EXPECT_EQ(c[1]->picture, -1);
}

// The limit for a silent line lies between 99 and 100 characters. The longer one brings the
// message but is still stored whole, so the message is a warning and not a cut.
TEST(CreditCards, LongLinesAreKeptAndLinesPastTheHundredthDropped) {
  const std::string ninetyNine(99, 'a'), hundred(100, 'b');
  ReadResult r = readText("->START LINK\nT\n" + ninetyNine + "\n" + hundred + "\n->END\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.messages, "LINE IN BIO TOO LONG!\n\r") << "only the line of 100";
  EXPECT_EQ(cards()[0]->lines[1], hundred);

  // One line more than a card can hold. The 101st must be dropped without disturbing the parse:
  // the END after it still closes the card, and the next block becomes the second one.
  std::string many = "->START LINK\nT\n";
  for (int i = 1; i <= 101; ++i) many += "line " + std::to_string(i) + "\n";
  r = readText(many + "->END\n->START SOX\nNext\n->END\n");
  ASSERT_TRUE(r.ok);
  auto c = cards();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(lineCount(c[0]), 100);
  EXPECT_STREQ(c[0]->lines[99], "line 100");
}

// The two tables are matched by index, so a change of order in one must be made in the other.
// Looking up each key and getting its own index back also proves that no two keys are equal when
// case is ignored.
TEST(CreditCards, TheTableHasTwentyTwoKeysEachWithItsOwnGadget) {
  std::vector<int> gadgets(kCardPictureGadgets, kCardPictureGadgets + kCardKeyCount);
  EXPECT_EQ(gadgets, (std::vector<int>{4, 8, 9, 10, 11, 12, 13, 14, 25, 26, 27, 28, 29, 72, 31, 32, 70, 71, 73, 74,
                                        75, 99}));
  for (int i = 0; i < kCardKeyCount; ++i) EXPECT_EQ(CardKeyIndex(kCardKeys[i]), i);
  EXPECT_EQ(CardKeyIndex("nobody"), -1);
}

class CreditsScreenTest : public Concourse {
 protected:
  // Hook, timers, state and cards are globals and would reach into the next test. Hook and timers
  // go first, because resetting Credits loses the handles needed to remove them.
  void TearDown() override {
    if (Credits.hook) UnhookWindowsHookEx(Credits.hook);
    for (uintptr_t id : {Credits.cardTimer, Credits.titleTimer, Credits.lineTimer})
      if (id) KillTimer(nullptr, id);
    Credits = CreditsState{};
    CreditCards.cleanup();
    Concourse::TearDown();
  }
  // The file has to exist before CreditsScreen runs, as the screen reads it while opening. With an
  // empty text no file is written.
  void start(const std::string& text) {
    if (!text.empty()) writeFile(file(kCreditsFile), text);
    startModule();
    CreditsScreen();
  }
  std::string title() const { return textOf(kCreditsScreen, kCardTitleGadget); }
  CListGadget* list() const { return dynamic_cast<CListGadget*>(gadgetOf(kCreditsScreen, kCardTextList)); }
  static void writeFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // The key is scripted for one millisecond after the present virtual time, so it arrives during
  // the next pump or advance and not within this call.
  void key(const char* name) {
    platform::headless::addScriptLine(std::to_string(platform::headless::nowMillis() + 1) + " key " + name);
  }
};

// Three blocks of which two are shown: the first has a key outside the table and therefore no
// picture. The title of the second has ten characters, counting its space, which the step counts
// below rely on.
constexpr char kTwoCards[] =
    "->START NOBODY\nHidden\nnever shown\n->END\n"
    "->START SEASON\nTen Letter\n\nline one\n\nline three\n->END\n"
    "->START DRAFT\nSecond\nmore\n->END\n";

// Follows one card through its whole life: title, lines, the wait, the clearing, the gap and the
// next card. Each phase is recognised by the timer that is running, so the order of the loops
// matters.
TEST_F(CreditsScreenTest, ATenCharacterTitleTakesElevenStepsThenTheLines) {
  start(kTwoCards);
  ASSERT_EQ(head(), kCreditsScreen);
  ASSERT_NE(Credits.hook, nullptr);
  ASSERT_NE(Credits.shown, nullptr) << "the unknown key's card is passed over";
  EXPECT_STREQ(Credits.shown->title, "Ten Letter");
  // The card passed over counts as taken too, so the first visible card makes it two.
  EXPECT_EQ(Credits.taken, 2);
  EXPECT_TRUE(gadgetOf(kCreditsScreen, 8)->isVisible()) << "the season card's picture";
  EXPECT_FALSE(gadgetOf(kCreditsScreen, 9)->isVisible());
  std::vector<std::string> seen;
  int steps = -1;
  // Pumping a single millisecond at a time lets no title state slip by between two looks. The loop
  // ends when the line timer starts, which happens in the step after the last letter: ten steps
  // for the letters and an eleventh that finds the end.
  for (int t = 0; t < 2000 && !Credits.lineTimer; ++t) {
    frontendtest::pump(1);
    if (!title().empty() && (seen.empty() || seen.back() != title())) seen.push_back(title());
    steps = Credits.titleChars;
  }
  EXPECT_EQ(steps, 11);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "Ten Letter");
  EXPECT_EQ(seen.size(), 10u) << "every prefix from one letter";
  EXPECT_EQ(gadgetOf(kCreditsScreen, kCardTitleGadget)->getFont(), kCardTitleFont);
  // The empty line goes in with the line after it.
  std::vector<int> counts;
  for (int t = 0; t < 2000 && !Credits.cardTimer; ++t) {
    frontendtest::pump(1);
    if (counts.empty() || counts.back() != list()->getCount()) counts.push_back(list()->getCount());
  }
  // The list starts empty, gets "line one" alone and then grows by two at once, the empty line and
  // "line three". A count of 2 would mean that the empty line had taken a step of its own.
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 3}));
  EXPECT_STREQ(list()->getGetFunc()(list(), 2, list()->getItemData(2)), "line three");
  EXPECT_NE(Credits.cardTimer, 0u) << "9 s of the whole card";
  // The waits lie on both sides of the 9000 ms: after 8900 the card must still stand, after 9100
  // it must be gone. The 520 ms that follow cover the gap of 500.
  frontendtest::pump(8900);
  EXPECT_STREQ(Credits.shown->title, "Ten Letter");
  frontendtest::pump(200);
  EXPECT_EQ(Credits.shown, nullptr) << "cleared";
  EXPECT_EQ(title(), "");
  EXPECT_EQ(list()->getCount(), 0);
  EXPECT_FALSE(gadgetOf(kCreditsScreen, 8)->isVisible());
  frontendtest::pump(520);
  ASSERT_NE(Credits.shown, nullptr);
  EXPECT_STREQ(Credits.shown->title, "Second");
}

// A skip must cut the typing short but keep the usual gap. At 470 ms after the clearing nothing
// may be shown, at 530 the second card must be up.
TEST_F(CreditsScreenTest, SpaceWhileTypingClearsTheCardAndTheNextFollows) {
  start(kTwoCards);
  for (int t = 0; t < 2000 && Credits.titleChars < 3; ++t) frontendtest::pump(1);
  ASSERT_NE(Credits.titleTimer, 0u);
  ASSERT_EQ(Credits.titleChars, 3);
  key("SPACE");
  DWORD pressed = GetTickCount();
  for (int t = 0; t < 100 && Credits.shown; ++t) frontendtest::pump(1);
  EXPECT_EQ(Credits.shown, nullptr);
  EXPECT_EQ(Credits.titleTimer, 0u);
  EXPECT_EQ(title(), "");
  DWORD cleared = GetTickCount();
  EXPECT_LT(cleared - pressed, 20u);
  frontendtest::pump(470);
  EXPECT_EQ(Credits.shown, nullptr);
  frontendtest::pump(60);
  ASSERT_NE(Credits.shown, nullptr) << "half a second later";
  EXPECT_STREQ(Credits.shown->title, "Second");
  EXPECT_FALSE(endAsked());
}

TEST_F(CreditsScreenTest, FFivePassesAndAnyOtherKeyEnds) {
  start(kTwoCards);
  key("F5");
  frontendtest::pump(5);
  EXPECT_NE(Credits.hook, nullptr);
  EXPECT_NE(Credits.shown, nullptr);
  key("A");
  MSG m;
  bool ended = false;
  // The messages are taken by hand here so that the exit message can be recognised and held back
  // from dispatch. The inner loop still drains the queue after it.
  for (int t = 0; t < 20 && !ended; ++t) {
    platform::headless::advance(1);
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QX_MODULE_EXIT) {
        ended = true;
        continue;
      }
      DispatchMessageA(&m);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(Credits.hook, nullptr);
  // The or of the three ids is zero only when each of them is zero.
  EXPECT_EQ(Credits.cardTimer | Credits.titleTimer | Credits.lineTimer, 0u);
  EXPECT_EQ(ModuleExitCode, 0);
}

// The end doesn't come with the clearing of the last card but after the gap, when the next step
// finds no card left. The 700 ms loop leaves room for those 500.
TEST_F(CreditsScreenTest, TheLastCardEndsTheProgram) {
  start("->START LINK\nLast\nline\n->END\n");
  for (int t = 0; t < 2000 && !Credits.cardTimer; ++t) frontendtest::pump(1);
  EXPECT_NE(Credits.cardTimer, 0u);
  frontendtest::pump(9020);
  EXPECT_EQ(Credits.shown, nullptr);
  bool ended = false;
  for (int t = 0; t < 700 && !ended; ++t) {
    platform::headless::advance(1);
    ended = endAsked();
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(Credits.hook, nullptr);
}

// Three ways to have nothing to show: a file without blocks, which is no error and writes nothing,
// a missing file, and a file with an error. Credits is reset between the runs so that each starts
// from a fresh state.
TEST_F(CreditsScreenTest, NoCardsOrNoFileEndsAtOnce) {
  start("nothing but words\n");
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(Credits.hook, nullptr);
  Credits = CreditsState{};
  std::remove(file(kCreditsFile).c_str());
  testing::internal::CaptureStderr();
  CreditsScreen();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "readBios failed\n\r");
  EXPECT_TRUE(endAsked());
  Credits = CreditsState{};
  writeFile(file(kCreditsFile), "->END\n");
  testing::internal::CaptureStderr();
  CreditsScreen();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "END encountered without a START!\n\r");
  EXPECT_TRUE(endAsked());
  EXPECT_EQ(Credits.hook, nullptr);
}

// Goes the way of a user, from the main menu through the quit popup, to prove that the popup's
// handler really reaches the screen with its first card up.
TEST_F(CreditsScreenTest, TheQuitPopupsThirdChoiceOpensIt) {
  writeFile(file(kCreditsFile), kTwoCards);
  startModule();
  MainMenuScreen();
  click(kMainMenu, 34);
  click(kQuitPopup, 3);
  EXPECT_EQ(head(), kCreditsScreen);
  EXPECT_NE(Credits.shown, nullptr);
}

}  // namespace
