// The clip script player over scripts written with ttxasm.
#include "tt_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "headless.h"
#include "kit_test_support.h"
#include "scrimmage/base/frame/timers.h"
#include "tools/ttxasm/ttxasm_core.h"
#include "vm/vm.h"

using namespace kittest;

namespace {

// A text that does not assemble fails the test through EXPECT only, so the caller still goes on,
// with an empty vector.
std::vector<uint8_t> Script(const std::string& text) {
  std::string why;
  std::vector<uint8_t> b = ttxasm::Assemble(text, &why);
  EXPECT_FALSE(b.empty()) << why;
  return b;
}

class Scripts : public KitScreen {
 protected:
  // The assembled bytes die when this returns, so the player may keep no pointer into them; the
  // script holds its data in a vector of its own.
  std::unique_ptr<TtHelp> load(const std::string& text) {
    const std::vector<uint8_t> b = Script(text);
    return std::make_unique<TtHelp>(b.data(), b.size());
  }
  // Called before a step so that a pixel found afterwards can only come from that step; the buffer
  // has one byte a pixel.
  void clear() { std::memset(vm_buffptr, 0, 640 * 480); }
  // One tick of the virtual clock.
  static void tick() { platform::headless::advance(17); }
};

TEST(TtScript, ArgumentSizes) {
  // With its zero "AB" takes 3 bytes and is padded to 4, while "ABC" fills 4 exactly. The last
  // array has no zero before its end.
  const uint8_t ab[] = {'A', 'B', 0, 0}, abc[] = {'A', 'B', 'C', 0}, cut[] = {'A', 'B'};
  EXPECT_EQ(TtArgumentBytes(0xF02F, ab, ab + 4), 4);
  EXPECT_EQ(TtArgumentBytes(0xF02F, abc, abc + 4), 4);
  EXPECT_EQ(TtArgumentBytes(0xF02F, cut, cut + 2), -1);
  const uint8_t words[6] = {};
  // Nibble 3 means three words, 6 bytes; with only 4 left before the end the arguments do not fit.
  EXPECT_EQ(TtArgumentBytes(0x3003, words, words + 6), 6);
  EXPECT_EQ(TtArgumentBytes(0x3003, words, words + 4), -1);
  EXPECT_EQ(TtArgumentBytes(0x1208, words, words + 6), -1) << "nibble 8";
  EXPECT_EQ(TtArgumentBytes(0x000E, words, words + 6), -1) << "nibble 14";
  const uint8_t points[10] = {2, 0};
  // The count 2 takes one word and is followed by 2 * 2 words: 2 + 8 = 10 bytes. One byte less
  // makes it invalid.
  EXPECT_EQ(TtArgumentBytes(0xAF1F, points, points + 10), 10);
  EXPECT_EQ(TtArgumentBytes(0xAF2F, points, points + 9), -1);
  // Through the assembler: the opcode and four bytes each.
  EXPECT_EQ(Script("scene\n shapes \"AB\"\n").size(), 4u + 2 + 4 + 2);
  // The sum is the header, the opcode, the padded string and the end word. A scene without a
  // number adds no mark.
  EXPECT_EQ(Script("scene\n shapes \"ABC\"\n").size(), 4u + 2 + 4 + 2);
  EXPECT_EQ(TtScriptName("fldgoal.ttm"), "fldgoal.ttx");
}

TEST(TtScript, AssemblerAndDisassembler) {
  const std::string text =
      "scene 38\n"
      "  colours 35 47\n"
      "  shapes \"wind.shp\"\n"
      "  shape 10 -20 3 0\n"
      "  0xAF1F 1 2 3 4\n"
      "  0xC051 7\n"
      "  delay 6\n"
      "  next 39\n"
      "scene\n"
      "  line 0 0 10 5\n"
      "  end\n"
      "scene 39\n";
  std::string why;
  const std::vector<uint8_t> a = ttxasm::Assemble(text, &why);
  ASSERT_FALSE(a.empty()) << why;
  // The low byte of the scene count: the scene without a number counts as well.
  EXPECT_EQ(a[0], 3);
  const std::string back = ttxasm::Disassemble(a, &why);
  ASSERT_FALSE(back.empty()) << why;
  // The round trip is judged by the bytes, since the text may come back spelled differently.
  EXPECT_EQ(ttxasm::Assemble(back, &why), a) << back;
  EXPECT_NE(back.find("scene 38\n  colours 35 47\n  shapes \"wind.shp\"\n"), std::string::npos) << back;
  // Mistakes name their line.
  for (const char* bad : {"colours 1 2\n", "scene\n colours 1\n", "scene\n nonsense\n", "scene\n shapes 3\n",
                          "scene\n 0x1208 1\n", "scene\n end\n pixel 1 1\n", "", "scene\n shapes \"AB\n"}) {
    // In turn: an instruction before any scene, a missing argument, an unknown word, a number for
    // a string, nibble 8, an instruction after the end, an empty text and an open string.
    EXPECT_TRUE(ttxasm::Assemble(bad, &why).empty()) << bad;
    EXPECT_FALSE(why.empty());
  }
  // Damaged files.
  std::vector<uint8_t> cut(a.begin(), a.end() - 2);
  // The end word of the last scene is gone, so the data is shorter than the header says.
  EXPECT_TRUE(ttxasm::Disassemble(cut, &why).empty());
  std::vector<uint8_t> more = a;
  more[0] = 4;
  // The header now promises four scenes where the data holds three.
  EXPECT_TRUE(ttxasm::Disassemble(more, &why).empty());
}

TEST_F(Scripts, ASceneWaitsItsDelayRedrawingItself) {
  auto h = load("scene 1\n colours 9 0\n pixel 3 3\n delay 30\nscene 2\n colours 7 0\n pixel 4 4\n");
  TtSequence seq(*h);
  clear();
  EXPECT_EQ(seq.Step(), 1);
  EXPECT_EQ(seq.currentScene, 0);
  EXPECT_EQ(pixel(3, 3), 9);
  // Ticks 1 to 29 fall within the delay of 30; the tick after the loop is the thirtieth and brings
  // the next scene.
  for (int t = 1; t < 30; ++t) {
    tick();
    clear();
    EXPECT_EQ(seq.Step(), 0) << t;
    EXPECT_EQ(pixel(3, 3), 9) << "drawn again at " << t;
  }
  tick();
  EXPECT_EQ(seq.Step(), 1);
  EXPECT_EQ(seq.currentScene, 1);
  EXPECT_EQ(pixel(4, 4), 7);
  // The colours stay with the sequence.
  EXPECT_EQ(seq.lineColour, 7);
}

TEST_F(Scripts, ACallDrawsItsSceneAtTheOffset) {
  auto h = load("scene 1\n colours 12 0\n call 10 20 5\n pixel 0 0\nscene 5\n pixel 1 2\n");
  clear();
  h->PlayScene(0);
  // The offset 10, 20 plus the called scene's own 1, 2.
  EXPECT_EQ(pixel(11, 22), 12);
  EXPECT_EQ(pixel(1, 2), 0);
  // Pixels of the calling scene at depth 0 take no offset.
  EXPECT_EQ(pixel(0, 0), 12);
  // From a sequence, its origin is added as well.
  TtSequence seq(*h);
  seq.originX = 100;
  seq.originY = 50;
  clear();
  seq.Step();
  // The same place as without an origin: 100, 50 does not enter into the called scene's position.
  EXPECT_EQ(pixel(11, 22), 12);
  // The call's offset stands for the rest of the calling scene.
  EXPECT_EQ(pixel(10, 20), 12);
  EXPECT_EQ(pixel(100, 50), 0);
  // Without a call, the origin.
  auto plain = load("scene 1\n colours 12 0\n pixel 1 1\n");
  TtSequence moved(*plain);
  moved.originX = 100;
  moved.originY = 50;
  clear();
  moved.Step();
  EXPECT_EQ(pixel(101, 51), 12);
}

TEST_F(Scripts, AJumpToAnUnknownSceneGoesToTheFirst) {
  auto h = load("scene 1\n delay 0\nscene 2\n next 99\nscene 3\n");
  EXPECT_EQ(h->FindScene(2), 1);
  EXPECT_EQ(h->FindScene(99), 0);
  TtSequence seq(*h);
  // Start takes an index, not a scene's number: index 1 is the scene marked 2.
  seq.Start(1);
  EXPECT_EQ(seq.Step(), 1);
  EXPECT_EQ(seq.nextScene, 0);
  // No tick passes between the two steps, as neither scene sets a delay above 0.
  EXPECT_EQ(seq.Step(), 1);
  EXPECT_EQ(seq.currentScene, 0);
  // Scene 0 goes on to the one after it.
  EXPECT_EQ(seq.nextScene, 1);
}

TEST_F(Scripts, FinishingAndScrolling) {
  auto h = load("scene 1\n finish\n");
  TtSequence seq(*h);
  EXPECT_EQ(seq.Step(), 2);
  // A finished sequence stays finished however often it is stepped.
  EXPECT_EQ(seq.Step(), 2);
  // A call that finishes does not finish its caller.
  auto c = load("scene 1\n call 0 0 2\nscene 2\n finish\n");
  TtSequence called(*c);
  EXPECT_EQ(called.Step(), 1);
}

TEST_F(Scripts, WithoutAStateTheStateInstructionsAreIgnored) {
  auto bare = load("scene\n colours 9 9\n shapeslot 2\n pixel 3 3\n");
  EXPECT_FALSE(bare->HasSceneState());
  TtSequence seq(*bare);
  clear();
  seq.Step();
  // The sequence's line colour starts at 0, the same value the buffer was cleared to.
  EXPECT_EQ(pixel(3, 3), 0) << "the sequence's colour";
  auto marked = load("scene 4\n colours 9 9\n pixel 3 3\n");
  EXPECT_TRUE(marked->HasSceneState());
  TtSequence seq2(*marked);
  clear();
  seq2.Step();
  EXPECT_EQ(pixel(3, 3), 9);
}

TEST_F(Scripts, BoundsAndDamage) {
  // An invalid nibble stops the parse: later scenes are not reached.
  std::vector<uint8_t> b = Script("scene 1\n pixel 1 1\nscene 2\n pixel 2 2\nscene 3\n pixel 3 3\n");
  // The second scene's pixel opcode becomes 0xA008.
  const size_t at = 4 + 4 + 6 + 2 + 4;
  // The header takes 4 bytes, scene 1 takes 12 (mark 4, pixel 6, end 2) and the second mark 4, so
  // byte 20 is the low byte of the opcode, where the nibble sits.
  ASSERT_EQ(b[at], 0x02);
  b[at] = 0x08;
  TtHelp h(b.data(), b.size());
  // The scene with the bad instruction still counts as reached; only the third is lost.
  EXPECT_EQ(h.ParsedScenes(), 2);
  EXPECT_EQ(h.FindScene(3), 0);
  clear();
  h.PlayScene(2);  // not reached: nothing
  h.PlayScene(99);
  h.PlayScene(-1);
  EXPECT_EQ(pixel(3, 3), 0);
  // Slots outside their range and shapes of an empty slot draw nothing.
  auto s = load("scene 1\n shapeslot 9\n blockslot 40\n shape 5 5 0 3\n sizedshape 5 5 0 7 10 10\n restore 12\n");
  clear();
  s->PlayScene(0);
  // Shape slots run from 0 to 5 and background slots from 0 to 11, so 12 is the first number past
  // the end.
  EXPECT_TRUE(s->Changed().empty());
  // A file shorter than its header is fatal.
  const uint8_t tiny[2] = {1, 0};
  // The two counts of the header need 4 bytes.
  EXPECT_THROW(TtHelp(tiny, 2), AssertFailure);
  EXPECT_THROW(TtHelp("missing.ttm"), AssertFailure);
}

TEST_F(Scripts, WhatAnInstructionMarksAsChanged) {
  auto h = load("scene 1\n pixel 5 6\n line 10 20 4 2\n fill 1 2 3 4\n 0xA404 50 60 10 12\n 0xAF2F 0 0 5 5\n");
  h->PlayScene(0);
  const auto& c = h->Changed();
  // An ASSERT, because the checks below index all five areas.
  ASSERT_EQ(c.size(), 5u);
  auto same = [](const TtHelp::Area& a, int x, int y, int w, int hh) {
    return a.x == x && a.y == y && a.w == w && a.h == hh;
  };
  EXPECT_TRUE(same(c[0], 5, 6, 8, 1));
  // The line runs up and to the left, from 10, 20 to 4, 2, so the area starts at the smaller ends
  // and spans 6 by 18 before the margins.
  EXPECT_TRUE(same(c[1], 4, 2, 6 + 8, 18 + 2));
  EXPECT_TRUE(same(c[2], 1, 2, 3 + 8, 4 + 2));
  // The area starts 20 left of the given x and is 48 wider and 1 higher than the given size.
  EXPECT_TRUE(same(c[3], 30, 60, 58, 13));
  // The points 0, 0 and 5, 5 do not bound the area: the whole screen is marked.
  EXPECT_TRUE(same(c[4], 0, 0, 640, 480));
}

}  // namespace
