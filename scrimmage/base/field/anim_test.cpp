// Animation sequences: the files, the animation state and the drawing of
// one frame, on small sets made for each case.
#include "anim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "field_palette.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/palettes.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/base/frame/test_support.h"
#include "tests/golden/golden.h"
#include "tools/figures/animfile.h"
#include "vm/vm.h"

using namespace scrtest;

namespace {

std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Glyph d of a test "numbers.raw": pixel (x, y) = 10 x d + x + 1, so every
// image pixel tells which digit and column it came from.
std::string testGlyphs() {
  std::string g((size_t)kNumbersRawBytes, '\0');
  for (int d = 0; d < 10; ++d)
    for (int y = 0; y < kDigitHeight; ++y)
      for (int x = 0; x < kDigitWidth; ++x) g[(size_t)(d * 72 + y * kDigitWidth + x)] = (char)(10 * d + x + 1);
  return g;
}

// A set of 94 sequences; sequence s has frames(s) frames, and each entry
// its own cell of w x h pixels of colour 60 (a team 1 jersey shade) with
// the feet at the bottom middle.
struct SetShape {
  int directions = 8;
  std::function<int(int)> frames = [](int) { return 3; };
  int w = 10, h = 16;
};

std::vector<figures::SequenceOut> makeSet(const SetShape& shape) {
  std::vector<figures::SequenceOut> out;
  for (int s = 0; s < kSequenceCount; ++s) {
    figures::SequenceOut q;
    q.name = "SEQ" + std::to_string(s);
    q.frames = shape.frames(s);
    q.directions = shape.directions;
    for (int d = 0; d < q.directions; ++d)
      for (int f = 0; f < q.frames; ++f) {
        figures::Cell c;
        c.width = shape.w;
        c.height = shape.h;
        c.pixels.assign((size_t)(shape.w * shape.h), 60);
        q.cells.push_back(c);
      }
    for (int d = 0; d < q.directions; ++d)
      for (int f = 0; f < q.frames; ++f) {
        figures::FrameEntry e;
        e.cell = f + d * q.frames;
        e.ax = -shape.w / 2;
        e.ay = -shape.h;
        q.entries.push_back(e);
      }
    out.push_back(std::move(q));
  }
  return out;
}

class Anims : public WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    std::snprintf(szRunDir, sizeof szRunDir, "%s/", dir_.c_str());
    Settings.InitializeFile("Setup.ini");
    work("numbers.raw", testGlyphs());
  }
  void TearDown() override {
    ReleaseAnims();
    szRunDir[0] = 0;
    Settings.InitializeFile("Setup.ini");
    WorkFolder::TearDown();
  }
  void install(const std::vector<figures::SequenceOut>& seqs, int directions = 8) {
    std::string why;
    std::vector<uint8_t> dat = figures::WriteAnimDat(seqs, &why), ord = figures::WriteAnimOrd(seqs, &why);
    ASSERT_FALSE(dat.empty()) << why;
    std::string base = directions == 16 ? "Anim16" : "Anim8";
    work(base + ".dat", str(dat));
    work(base + ".ord", str(ord));
  }
  void useSixteen() { writeFile(dir_ + "/Setup.ini", "[Arcade]\nAnims=16\n"); }
};

TEST_F(Anims, SequenceTableAndGroups) {
  std::vector<int> paired, swapped, mirrored;
  for (int s = 0; s < kSequenceCount; ++s) {
    if (IsPairedSequence(s)) paired.push_back(s);
    if (IsColourSwapSequence(s)) swapped.push_back(s);
    if (IsMirroredSequence(s)) mirrored.push_back(s);
  }
  std::vector<int> p;
  for (int s : {22, 23, 24, 25, 26, 27, 28, 29}) p.push_back(s);
  for (int s = 37; s <= 52; ++s) p.push_back(s);
  for (int s : {72, 73, 74, 75, 82, 83, 86, 87, 88, 89}) p.push_back(s);
  EXPECT_EQ(paired, p);
  EXPECT_EQ(swapped, (std::vector<int>{23, 25, 27, 29, 38, 40, 42, 44, 46, 48, 50, 52, 73, 75, 83, 87, 89}));
  EXPECT_EQ(mirrored, (std::vector<int>{8, 10, 13, 28, 29, 39, 40, 43, 44, 78, 80, 86, 87}));

  // Each group as a list of its members over 0-93 (and nothing beyond).
  struct Group {
    const char* name;
    bool (*test)(int);
    std::vector<int> members;
  };
  auto range = [](std::initializer_list<std::pair<int, int>> spans) {
    std::vector<int> v;
    for (auto [a, b] : spans)
      for (int s = a; s <= b; ++s) v.push_back(s);
    return v;
  };
  std::vector<Group> groups = {
      {"A", IsAnimSetA, range({{0, 0}, {91, 93}})},
      {"B", IsAnimSetB, range({{1, 5}, {7, 10}, {14, 14}, {17, 18}, {21, 21}, {33, 34}, {36, 36}, {61, 62}, {76, 81}, {85, 85}})},
      {"C", IsAnimSetC, {30, 84}},
      {"D", IsAnimSetD, {15, 53, 54}},
      {"E", IsAnimSetE, {7, 8, 9, 10}},
      {"F", IsAnimSetF, range({{76, 81}, {85, 85}})},
      {"G", IsAnimSetG, {77, 78, 79, 80}},
      {"H", IsAnimSetH, {16, 81}},
      {"I", IsAnimSetI,
       range({{0, 5}, {7, 10}, {14, 15}, {17, 18}, {21, 21}, {30, 30}, {33, 36}, {53, 58}, {61, 62}, {70, 70},
              {76, 81}, {84, 85}, {91, 93}})},
  };
  for (const Group& g : groups) {
    std::vector<int> got;
    for (int s = -5; s < 120; ++s)
      if (g.test(s)) got.push_back(s);
    EXPECT_EQ(got, g.members) << "set " << g.name;
  }
}

TEST_F(Anims, FacingPicksTheDirection) {
  struct Case {
    int facing, directions, expected;
  };
  for (Case c : std::vector<Case>{{240, 8, 0}, {0, 8, 0}, {15, 8, 0}, {16, 8, 1}, {47, 8, 1}, {48, 8, 2},
                                  {128, 8, 4}, {239, 8, 7}, {255, 8, 0}, {0, 16, 0}, {7, 16, 0}, {8, 16, 1},
                                  {248, 16, 0}, {247, 16, 15}, {120, 16, 8}, {136, 16, 9}})
    EXPECT_EQ(FacingDirection((uint8_t)c.facing, c.directions), c.expected) << c.facing << " in " << c.directions;
}

TEST_F(Anims, NumberImageColumns) {
  std::string g = testGlyphs();
  const uint8_t* glyphs = reinterpret_cast<const uint8_t*>(g.data());
  // Where the tens and units glyphs start (-1: clipped), and a single digit.
  struct Case {
    int number, tens, units;
  };
  std::vector<Case> cases = {{7, -99, 3}, {0, -99, 3}, {11, 0, 5}, {23, 0, 7}, {88, 0, 7}, {21, 1, 6}, {99, 0, 7}};
  for (int n = 10; n <= 19; ++n)
    if (n != 11) cases.push_back({n, -1, 6});
  for (const Case& c : cases) {
    // The image between guard bytes that must stay untouched.
    std::vector<uint8_t> buffer(kNumberImagePixels + 64, 0xEE);
    uint8_t* image = buffer.data() + 32;
    ComposeNumberImage(glyphs, c.number, image);
    for (int i = 0; i < 32; ++i) {
      ASSERT_EQ(buffer[(size_t)i], 0xEE) << c.number;
      ASSERT_EQ(buffer[(size_t)(32 + kNumberImagePixels + i)], 0xEE) << c.number;
    }
    int tens = c.number / 10, units = c.number % 10;
    for (int y = 0; y < kNumberImageHeight; ++y)
      for (int x = 0; x < kNumberImageWidth; ++x) {
        int v = image[y * kNumberImageWidth + x];
        int expect = 0;
        if (c.tens == -99) {
          if (x >= c.units && x < c.units + 6) expect = 10 * units + (x - c.units) + 1;
        } else {
          // The glyph copied later (the tens) wins where they meet.
          if (x >= c.units && x < c.units + 6) expect = 10 * units + (x - c.units) + 1;
          if (x >= c.tens && x < c.tens + 6) expect = 10 * tens + (x - c.tens) + 1;
        }
        ASSERT_EQ(v, expect) << "number " << c.number << " column " << x << " row " << y;
      }
  }
  std::vector<uint8_t> image(kNumberImagePixels);
  EXPECT_THROW(ComposeNumberImage(glyphs, 100, image.data()), AssertFailure);
}

TEST_F(Anims, AdvanceHoldsLoopsAndLeavesTheCurrentSequence) {
  install(makeSet({8, [](int s) { return s == 5 ? 1 : (s == 6 ? 4 : 3); }}));
  LoadAnimIndex();
  AnimState a;
  a.Init(false);
  EXPECT_EQ(a.sequence, -1);
  EXPECT_EQ(a.flags, 0);
  a.Init(true);
  EXPECT_EQ(a.flags, AnimState::kTeamBit);

  // A one-shot of three frames: 0, 1, 2, then false and held at 2.
  a.SetSequence(0);
  EXPECT_EQ(a.frame, 0);
  EXPECT_EQ(a.frameCount, 3);
  EXPECT_TRUE(a.Advance());
  EXPECT_EQ(a.frame, 1);
  EXPECT_TRUE(a.Advance());
  EXPECT_EQ(a.frame, 2);
  EXPECT_FALSE(a.Advance());
  EXPECT_EQ(a.frame, 2);
  EXPECT_TRUE(a.flags & AnimState::kHeld);
  EXPECT_FALSE(a.Advance());
  EXPECT_EQ(a.frame, 2);
  EXPECT_TRUE(a.flags & AnimState::kTeamBit);

  // Setting the current sequence again changes nothing, not even the frame.
  a.SetSequence(0);
  EXPECT_EQ(a.frame, 2);
  EXPECT_TRUE(a.flags & AnimState::kHeld);
  a.SetSequenceHold(0);
  a.SetSequenceLoop(0);
  EXPECT_FALSE(a.flags & AnimState::kLooping);

  // A new sequence clears held, looping and the partner's colours.
  a.flags |= AnimState::kSameColours;
  a.SetSequence(1);
  EXPECT_EQ(a.flags, AnimState::kTeamBit);

  // Looping wraps.
  a.SetSequenceLoop(6);
  a.frame = 3;
  EXPECT_TRUE(a.Advance());
  EXPECT_EQ(a.frame, 0);
  EXPECT_TRUE(a.Advance());
  EXPECT_EQ(a.frame, 1);

  // Held: no step.
  a.SetSequenceHold(2);
  EXPECT_FALSE(a.Advance());
  EXPECT_EQ(a.frame, 0);

  // A one-shot of one frame is at its end at once.
  a.SetSequence(5);
  EXPECT_FALSE(a.Advance());
  EXPECT_EQ(a.frame, 0);
  EXPECT_STREQ(a.SequenceName(), "SEQ5");

  EXPECT_THROW(a.SetSequence(94), AssertFailure);
  EXPECT_THROW(a.SetSequence(-2), AssertFailure);
}

TEST_F(Anims, LoopStartsAtARandomFrameDrawnOnlyForTwoFramesOrMore) {
  install(makeSet({8, [](int s) { return s == 5 ? 1 : 4; }}));
  LoadAnimIndex();
  SimulationRandom.Seed(11);
  RandomGenerator twin;
  twin.Seed(11);
  AnimState a;
  a.Init(false);
  uint16_t before = SimulationRandom.DrawCount();
  a.SetSequenceLoop(5);
  EXPECT_EQ(SimulationRandom.DrawCount(), before);
  EXPECT_EQ(a.frame, 0);
  a.SetSequenceLoop(6);
  EXPECT_EQ(SimulationRandom.DrawCount(), (uint16_t)(before + 1));
  EXPECT_EQ(a.frame, twin.Random(4));
  a.SetSequenceLoop(6);  // current: nothing drawn
  EXPECT_EQ(SimulationRandom.DrawCount(), (uint16_t)(before + 1));
}

TEST_F(Anims, TheSettingChoosesTheSet) {
  install(makeSet({8, [](int) { return 2; }}), 8);
  install(makeSet({16, [](int) { return 2; }}), 16);
  LoadAnimIndex();
  EXPECT_EQ(AnimDirections(), 8);
  EXPECT_STREQ(AnimFileName(false), "Anim8.dat");
  useSixteen();
  LoadAnimIndex();
  EXPECT_EQ(AnimDirections(), 16);
  EXPECT_STREQ(AnimFileName(true), "Anim16.ord");
  LoadAnimData();
  EXPECT_TRUE(AnimDataLoaded());
  // A set whose sequences have another direction count than its name says.
  install(makeSet({8, [](int) { return 2; }}), 16);
  LoadAnimIndex();
  EXPECT_THROW(LoadAnimData(), AssertFailure);
}

TEST_F(Anims, ASecondLoadOfTheSameSizesReusesTheHostBlocks) {
  std::free(animData);
  std::free(ordData);
  animData = ordData = nullptr;
  lAnimDataSize = lOrdDataSize = 0;
  install(makeSet({}));
  LoadAnimIndex();
  LoadAnimData();
  unsigned char* dat = animData;
  unsigned char* ord = ordData;
  int32_t size = lAnimDataSize;
  ASSERT_NE(dat, nullptr);
  ReleaseAnims();
  LoadAnimIndex();
  LoadAnimData();
  EXPECT_EQ(animData, dat);
  EXPECT_EQ(ordData, ord);
  EXPECT_EQ(lAnimDataSize, size);
  // Another size: a new block.
  install(makeSet({8, [](int) { return 4; }}));
  LoadAnimIndex();
  LoadAnimData();
  EXPECT_NE(lAnimDataSize, size);
}

// Damaged files are refused through the fatal report and never read past.
TEST_F(Anims, DamagedFilesAreRefused) {
  std::string why;
  std::vector<figures::SequenceOut> seqs = makeSet({});
  seqs[3].entries[0].hasMap = true;
  seqs[3].entries[0].map = {0, -10, 2, 1, {1 | 8 << 8, 5 | 8 << 8}};
  std::string dat = str(figures::WriteAnimDat(seqs, &why)), ord = str(figures::WriteAnimOrd(seqs, &why));
  auto le16 = [](std::string& s, size_t at, uint16_t v) {
    s[at] = (char)v;
    s[at + 1] = (char)(v >> 8);
  };
  auto le32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + (size_t)i] = (char)(v >> (8 * i));
  };
  auto rd32 = [](const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= (uint32_t)(uint8_t)s[at + (size_t)i] << (8 * i);
    return v;
  };
  size_t seq3 = rd32(dat, 2 + 3 * 14 + 10), ord3 = rd32(ord, 2 + 3 * 14 + 10);
  struct Case {
    const char* what;
    bool index;  // fails in LoadAnimIndex (else in LoadAnimData)
    std::function<void(std::string& dat, std::string& ord)> damage;
  };
  std::vector<Case> cases = {
      {"count 93", true, [&](std::string& d, std::string&) { le16(d, 0, 93); }},
      {"index cut short", true, [](std::string& d, std::string&) { d.resize(1000); }},
      {"name not ended", true, [](std::string& d, std::string&) { d.replace(2, 9, "ABCDEFGHI"); }},
      {"no frames", true, [](std::string& d, std::string&) { d[2 + 14 * 4 + 9] = 0; }},
      {"end past the file", true, [&](std::string& d, std::string&) { le32(d, 2 + 94 * 14 + 10, (uint32_t)d.size() + 1); }},
      {"offset before the index", true, [](std::string& d, std::string&) { d[2 + 14 * 7 + 10] = 5, d[2 + 14 * 7 + 11] = 0, d[2 + 14 * 7 + 12] = 0, d[2 + 14 * 7 + 13] = 0; }},
      {"frame counts unlike", true, [](std::string&, std::string& o) { o[2 + 14 * 9 + 9] = 7; }},
      {"data cut short", true, [](std::string& d, std::string&) { d.resize(d.size() - 1); }},
      {"frames unlike the index", false, [&](std::string& d, std::string&) { d[seq3] = 2; }},
      {"cell table far away", false, [&](std::string& d, std::string&) { le32(d, seq3 + 2, 0x7FFFFFF0u); }},
      {"cell number past the table", false, [&](std::string& d, std::string&) { d[seq3 + 6 + 1] = (char)200; }},
      {"cell offset 0", false, [&](std::string& d, std::string&) {
         size_t table = seq3 + 2 + rd32(d, seq3 + 2);
         le32(d, table, 0);
       }},
      {"cell too large", false, [&](std::string& d, std::string&) {
         size_t table = seq3 + 2 + rd32(d, seq3 + 2);
         size_t cell = table + rd32(d, table);
         d[cell] = (char)255, d[cell + 1] = (char)255;
       }},
      {"maps unlike the frames", false, [&](std::string&, std::string& o) { o[ord3] = 9; }},
      {"map block too long", false, [&](std::string&, std::string& o) { le32(o, ord3 + 4, 1u << 30); }},
      {"map outside its block", false, [&](std::string&, std::string& o) { le32(o, ord3 + 8, 4000); }},
      {"map larger than its block", false, [&](std::string&, std::string& o) {
         size_t map = ord3 + rd32(o, ord3 + 8);
         le16(o, map + 4, 300);
       }},
      {"texel past the number", false, [&](std::string&, std::string& o) {
         size_t map = ord3 + rd32(o, ord3 + 8);
         o[map + 8] = (char)169;
       }},
  };
  for (const Case& c : cases) {
    std::string d = dat, o = ord;
    c.damage(d, o);
    work("Anim8.dat", d);
    work("Anim8.ord", o);
    if (c.index) {
      EXPECT_THROW(LoadAnimIndex(), AssertFailure) << c.what;
    } else {
      ASSERT_NO_THROW(LoadAnimIndex()) << c.what;
      EXPECT_THROW(LoadAnimData(), AssertFailure) << c.what;
    }
  }
  // Missing files, and a short "numbers.raw".
  work("Anim8.dat", dat);
  work("Anim8.ord", ord);
  ASSERT_NO_THROW(LoadAnimIndex());
  work("numbers.raw", std::string(719, '\0'));
  EXPECT_THROW(LoadAnimIndex(), AssertFailure);
  ::unlink((dir_ + "/numbers.raw").c_str());
  EXPECT_THROW(LoadAnimIndex(), AssertFailure);
  work("numbers.raw", testGlyphs());
  ::unlink((dir_ + "/Anim8.ord").c_str());
  EXPECT_THROW(LoadAnimIndex(), AssertFailure);
}

// ---- drawing ------------------------------------------------------------------

// A palette file of the action game's kind.
std::string paletteFile(const std::vector<uint8_t>& rgb) {
  std::string f(reinterpret_cast<const char*>(kPaletteHeader), 16);
  f += std::string(rgb.begin(), rgb.end());
  return f;
}

// A palette whose entries all differ, so the nearest-colour tables are
// well defined.
std::vector<uint8_t> distinctPalette() {
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 256; ++i) {
    p[3 * (size_t)i] = (uint8_t)(i % 64);
    p[3 * (size_t)i + 1] = (uint8_t)((i / 4) % 64);
    p[3 * (size_t)i + 2] = (uint8_t)((i / 16) * 4);
  }
  return p;
}

class AnimDrawing : public Anims {
 protected:
  void SetUp() override {
    Anims::SetUp();
    golden::OpenTestScreen();
    sModule = 3;
    work("arcade.pal", paletteFile(distinctPalette()));
    work("GFTEXT0.PAL", paletteFile(distinctPalette()));
    FieldLook& look = CurrentFieldLook();
    look = FieldLook();
    look.shown = true;
    look.team[1].numberColour = 2;  // (80, 4)
    look.team[0].numberColour = 5;  // (88, 8)
    for (int k = 0; k < 6; ++k)
      for (int c = 0; c < 3; ++c) look.team[0].uniform[k][c] = look.team[1].uniform[k][c] = (uint8_t)(10 + 8 * k + c);
    LoadFieldPalette();
    std::memset(vm_dstptr, 9, 640 * 480);
  }
  void TearDown() override {
    sModule = 1;
    CurrentFieldLook() = FieldLook();
    Anims::TearDown();
  }
  unsigned char at(int x, int y) const { return vm_dstptr[y * 640 + x]; }
  // Glyphs with ink only in column c of the digit d.
  void inkColumn(int d, int c) {
    std::string g((size_t)kNumbersRawBytes, '\0');
    for (int y = 0; y < kDigitHeight; ++y) g[(size_t)(d * 72 + y * kDigitWidth + c)] = 1;
    work("numbers.raw", g);
  }
};

// One 4 x 3 cell per entry, the feet below its bottom middle: pixels
// 56-66 (team 1's jersey and pants) and a shadow pixel last; a number map
// over the cell shows the number image's columns 3-6 of rows 0-2.
std::vector<figures::SequenceOut> numberedSet(int frames = 1) {
  std::vector<figures::SequenceOut> seqs = makeSet({8, [frames](int) { return frames; }, 4, 3});
  for (auto& q : seqs) {
    for (auto& c : q.cells) {
      for (int i = 0; i < 12; ++i) c.pixels[(size_t)i] = (uint8_t)(56 + i);
      c.pixels[11] = kShadowPixel;
    }
    for (auto& e : q.entries) {
      e.hasMap = true;
      e.map = {e.ax, e.ay, 4, 3, {}};
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) e.map.texels.push_back((uint16_t)((y * kNumberImageWidth + x + 3 + 1) | 6 << 8));
    }
  }
  return seqs;
}

}  // namespace

TEST_F(AnimDrawing, TeamColoursNumbersAndTheShadow) {
  install(numberedSet());
  inkColumn(7, 0);  // a single 7 has ink in the image's column 3: the cell's column 0
  LoadAnimIndex();
  LoadAnimData();
  const uint8_t* shade = FieldShadeTable();
  const uint8_t* exchange = RemapTable(1);

  AnimState a;
  a.Init(false);  // team 1: drawn as painted
  a.SetSequence(0);
  EXPECT_EQ(a.Draw({100, 100}, 0, 0, 1024, 7, 0), 97);
  EXPECT_EQ(at(97, 97), 9);                    // left of the cell
  EXPECT_EQ(at(98, 97), 84 - 6 / 2);           // the number: team 1's (80, 4), shading 6
  EXPECT_EQ(at(98, 98), 84 - 3);
  EXPECT_EQ(at(99, 97), 57);
  EXPECT_EQ(at(101, 98), 63);
  EXPECT_EQ(at(100, 99), 66);
  EXPECT_EQ(at(101, 99), shade[9]);            // the shadow pixel darkens what lay there
  EXPECT_EQ(at(101, 100), 9);

  // Team 0: the exchange table shows its ramps, the number in its (88, 8).
  std::memset(vm_dstptr, 9, 640 * 480);
  a.Init(true);
  a.SetSequence(0);
  a.Draw({100, 100}, 0, 0, 1024, 7, 0);
  EXPECT_EQ(at(98, 97), exchange[96 - 6]);
  EXPECT_EQ(at(99, 97), 97);
  EXPECT_EQ(at(100, 99), 106);
  EXPECT_EQ(at(101, 99), shade[9]);

  // The shadow mode: no remap, no number.
  std::memset(vm_dstptr, 9, 640 * 480);
  a.Draw({100, 100}, 1, 0, 1024, 7, 0);
  EXPECT_EQ(at(98, 97), 56);
  EXPECT_EQ(at(99, 97), 57);
  EXPECT_EQ(at(101, 99), shade[9]);

  // Numbers off.
  std::memset(vm_dstptr, 9, 640 * 480);
  SetJerseyNumbersShown(false);
  a.Draw({100, 100}, 0, 0, 1024, 7, 0);
  SetJerseyNumbersShown(true);
  EXPECT_EQ(at(98, 97), 96);

  // Half size: (512 x 4) >> 10 wide, the top at 100 + ((512 x -3) >> 10).
  std::memset(vm_dstptr, 9, 640 * 480);
  a.Init(false);
  a.SetSequence(0);
  EXPECT_EQ(a.Draw({100, 100}, 1, 0, 512, 7, 0), 98);
  EXPECT_NE(at(99, 98), 9);
  EXPECT_NE(at(100, 98), 9);
  EXPECT_EQ(at(100, 99), 9);  // (512 x 3) >> 10: one row
  EXPECT_EQ(at(101, 98), 9);
  EXPECT_EQ(at(98, 98), 9);

  // A frame beyond the sequence draws nothing.
  a.frame = 1;
  std::memset(vm_dstptr, 9, 640 * 480);
  EXPECT_EQ(a.Draw({100, 100}, 0, 0, 1024, 7, 0), -1);
  EXPECT_EQ(at(99, 98), 9);
}

TEST_F(AnimDrawing, PairedSequencesDrawThePartnerInTheOtherColours) {
  std::vector<figures::SequenceOut> seqs = numberedSet();
  // The partner (23) stands ten pixels right of the leader (22).
  for (auto& e : seqs[23].entries) {
    e.ax += 10;
    e.map.x += 10;
  }
  install(seqs);
  inkColumn(7, 0);
  LoadAnimIndex();
  LoadAnimData();
  const uint8_t* exchange = RemapTable(1);
  struct Case {
    bool teamBit, sameColours;
    int leaderShows, partnerShows;  // the base the jersey pixel 57 shows at
    int leaderNumber, partnerNumber;
  };
  // Team 1 leads: the partner is forced into team 0 (table 3), and the
  // other way round (table 2); a bump between team-mates keeps one team.
  for (Case c : std::vector<Case>{{false, false, 57, 97, 84 - 3, exchange[96 - 6]},
                                  {true, false, 97, 57, exchange[96 - 6], 84 - 3},
                                  {false, true, 57, 57, 84 - 3, 84 - 3},
                                  {true, true, 97, 97, exchange[96 - 6], exchange[96 - 6]}}) {
    std::memset(vm_dstptr, 9, 640 * 480);
    AnimState a;
    a.Init(c.teamBit);
    a.SetSequence(22);
    if (c.sameColours) a.flags |= AnimState::kSameColours;
    EXPECT_EQ(a.Draw({100, 100}, 0, 0, 1024, 7, 7), 97);
    EXPECT_EQ(at(99, 97), c.leaderShows) << c.teamBit << c.sameColours;
    EXPECT_EQ(at(109, 97), c.partnerShows) << c.teamBit << c.sameColours;
    EXPECT_EQ(at(98, 97), c.leaderNumber) << c.teamBit << c.sameColours;
    EXPECT_EQ(at(108, 97), c.partnerNumber) << c.teamBit << c.sameColours;
  }
}

TEST_F(AnimDrawing, MirroredSequencesHaveTheirMapsMirroredOnce) {
  std::vector<figures::SequenceOut> seqs = numberedSet();
  install(seqs);
  // A single 1 sits in the image's columns 3-8; its ink in glyph column 0
  // is image column 3, which the maps of 8 (mirrored) name as column 10.
  inkColumn(1, 0);
  LoadAnimIndex();
  LoadAnimData();
  AnimState a;
  a.Init(false);
  a.SetSequence(7);
  a.Draw({100, 100}, 0, 0, 1024, 1, 0);
  EXPECT_EQ(at(98, 97), 84 - 3);
  std::memset(vm_dstptr, 9, 640 * 480);
  a.SetSequence(8);
  a.Draw({100, 100}, 0, 0, 1024, 1, 0);
  EXPECT_EQ(at(98, 97), 56);
  // Loading again reads the maps afresh: still mirrored once.
  ReleaseAnims();
  LoadAnimIndex();
  LoadAnimData();
  std::memset(vm_dstptr, 9, 640 * 480);
  a.Draw({100, 100}, 0, 0, 1024, 1, 0);
  EXPECT_EQ(at(98, 97), 56);
  // Drawn with the host's mirror flag the cell turns round.
  seqs[7].entries[0].flags = kDrawMirrored;
  install(seqs);
  LoadAnimIndex();
  LoadAnimData();
  std::memset(vm_dstptr, 9, 640 * 480);
  a.SetSequence(7);
  a.Draw({100, 100}, 1, 0, 1024, 1, 0);
  EXPECT_EQ(at(98, 97), 59);
  EXPECT_EQ(at(101, 97), 56);
}

TEST_F(AnimDrawing, ACellThatDoesNotUnpackEndsTheGame) {
  std::vector<figures::SequenceOut> seqs = numberedSet();
  install(seqs);
  std::string dat = readFile(dir_ + "/Anim8.dat");
  auto rd32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= (uint32_t)(uint8_t)dat[at + (size_t)i] << (8 * i);
    return v;
  };
  size_t seq = rd32(2 + 5 * 14 + 10);
  size_t table = seq + 2 + rd32(seq + 2);
  size_t cell = table + rd32(table);
  dat[cell + 2] = (char)0xFF;  // a count of groups far beyond the cell
  work("Anim8.dat", dat);
  LoadAnimIndex();
  LoadAnimData();
  AnimState a;
  a.Init(false);
  a.SetSequence(5);
  EXPECT_THROW(a.Draw({100, 100}, 0, 0, 1024, 1, 0), AssertFailure);
  a.SetSequence(4);
  EXPECT_NO_THROW(a.Draw({100, 100}, 0, 0, 1024, 1, 0));
}
