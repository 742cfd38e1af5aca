/*
 * Checks play references, loaded plays and the logic cursor from the outside, through names, type
 * texts, failure messages and the commands a walk meets. The tests that need files write small
 * plays or libraries into a test folder, load them back by bare name and compare what arrives.
 * Expected failures come as exceptions, an AssertFailure for a broken invariant or a library that
 * cannot be opened and a SystemFailure for a play that cannot be read. The held stock libraries
 * are shared by the whole module, so the test that holds them must also release them.
 */
#include "play_ref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game_setup.h"
#include "players.h"
#include "plays/play_format.h"
#include "scrimmage/base/frame/fatal.h"
#include "shipped_game.h"
#include "test_plays.h"

namespace {

using namespace sim;
using sim::test::Command;
using sim::test::Payload;
using sim::test::Record;
using sim::test::WritePlay;

TEST(PlayTypes, Texts) {
  struct Case {
    PlayType type;
    const char* text;
  } cases[] = {
      {0x0031, "Goal line run"},
      {0x002E, "Razzle dazzle pass"},
      {0x0012, "Pass medium"},         // defence, pass, direction 0, depth 1
      {0x001A, "Pass medium"},         // direction bits do not count for a defensive pass
      {0x0004, "Run left"},            // a defensive run reads by its direction
      {0x0009, "Run middle"},
      {0x0023, "Pass long right"},
      {0x0007, "Pass short left"},
      {0x001B, "Pass medium middle"},
      {0x00FE, "Specific"},
      {0x00FF, "Specific"},
      {0x0301, "Punt"},
      {0x0C01, "Kill Clock"},
  };
  for (const Case& c : cases) EXPECT_STREQ(PlayTypeText(c.type), c.text) << std::hex << c.type;
  // Special kind 13 is one past kMaxSpecialKind, the first value without a text.
  EXPECT_THROW(PlayTypeText(0x0D01), AssertFailure);
}

TEST(PlayTypes, Names) {
  PlayRef stock;
  stock.kind = 1;
  // The 14 bytes are the 8 name characters, the u32 offset and the u16 length. No zero follows the
  // H, so Name must stop by count or it would run on into the offset.
  std::memcpy(stock.body, "ABCDEFGH\x10\x20\x30\x40\x50\x60", 14);
  EXPECT_STREQ(stock.Name(), "ABCDEFGH");
  PlayRef custom;
  ASSERT_TRUE(custom.SetCustomPath("PLAYS\\MY.RUN.PLY"));
  // The folder goes first, then everything from the first '.', not the last: MY.RUN.PLY gives MY
  // rather than MY.RUN.
  EXPECT_STREQ(custom.Name(), "MY");
  ASSERT_TRUE(custom.SetCustomPath("TRAP.PLY"));
  EXPECT_STREQ(custom.Name(), "TRAP");
  // 79 characters and their zero fill the 80-byte body exactly; with 80 there is no room for the
  // zero.
  EXPECT_TRUE(custom.SetCustomPath(std::string(79, 'a').c_str()));
  EXPECT_FALSE(custom.SetCustomPath(std::string(80, 'a').c_str()));

  GameSetup setup;
  setup.mode = kModeLeague;
  setup.team[1].playCalling = kLevelAdvanced;
  setup.team[1].playListDisplay = 2;
  ASSERT_TRUE(custom.SetCustomPath("PLAYS\\SWEEP.PLY"));
  // 0x05 is the offence bit plus direction 1 with the pass bit clear, so its type text is "Run
  // left", the name expected at the basic level below.
  custom.category = 0x05;
  custom.planSlot = 13;
  // Slot 13 reads as 4-2, which fits groups of four counted from one: 13 = 3 * 4 + 1.
  EXPECT_STREQ(PlayDisplayName(setup, custom, 1), "4-2");
  custom.planSlot = 70;
  // A slot number this high gets no slot label, so the name falls back to the file's, as it does
  // for slot -1.
  EXPECT_STREQ(PlayDisplayName(setup, custom, 1), "SWEEP");
  custom.planSlot = -1;
  EXPECT_STREQ(PlayDisplayName(setup, custom, 1), "SWEEP");
  custom.planSlot = 13;
  setup.team[1].playCalling = kLevelBasic;
  EXPECT_STREQ(PlayDisplayName(setup, custom, 1), "Run left");
  setup.team[1].playCalling = kLevelStandard;
  EXPECT_STREQ(PlayDisplayName(setup, custom, 1), "SWEEP");
  setup.mode = kModePractice;
  setup.team[1].playCalling = kLevelAdvanced;
  // Same slot, level and list setting as the "4-2" case; the practice mode alone turns the slot
  // label off.
  EXPECT_STREQ(PlayDisplayName(setup, custom, 1), "SWEEP");
}

TEST(PlayTypes, FileAndWireFormKeepsTheFields) {
  PlayRef ref;
  ASSERT_TRUE(ref.SetCustomPath("OPTION.PLY"));
  ref.side = 1;
  ref.specialKind = 0;
  ref.category = 0x17;
  ref.planSlot = -1;
  uint8_t bytes[kPlayRefBytes];
  EncodePlayRef(ref, bytes);
  // The plan slot follows the 4 leading bytes and the 80 of body, at 84; -1 as an i16 is FF FF.
  EXPECT_EQ(bytes[84], 0xFF);
  EXPECT_EQ(bytes[85], 0xFF);
  // The stock file's name has no place in the 90 bytes, so whoever decodes must supply it again.
  const PlayRef back = DecodePlayRef(bytes, "STOCK98.dat");
  EXPECT_STREQ(back.Path(), "OPTION.PLY");
  EXPECT_EQ(back.category, 0x17);
  EXPECT_EQ(back.planSlot, -1);
  EXPECT_EQ(back.stockFile, "STOCK98.dat");
  // A path without its end inside the body is cut, never read past.
  std::memset(bytes + 4, 'x', kPlayRefBodyBytes);
  EXPECT_EQ(std::strlen(DecodePlayRef(bytes).Path()), (size_t)kPlayPathChars);
}

class CustomPlays : public shipped::ShippedFolder {};

TEST_F(CustomPlays, TypeBytesComeFromTheFile) {
  ASSERT_TRUE(WritePlay(file("NEW.PLY"), Payload(1, 0, 0x23, {})));
  ASSERT_TRUE(WritePlay(file("OLD.PLY"), Payload(0x13, 0, 0, {}, true)));
  PlayRef& fresh = PlayRefForFile("NEW.PLY");
  EXPECT_EQ(fresh.kind, 0);
  EXPECT_EQ(fresh.planSlot, -1);
  EXPECT_EQ(fresh.stockFile, "Stock.dat");
  EXPECT_EQ(fresh.side, 1);
  EXPECT_EQ(fresh.category, 0x23);
  // The old header has no category byte: its type byte stands for it.
  PlayRef old;
  ASSERT_TRUE(old.SetCustomPath("OLD.PLY"));
  ASSERT_TRUE(old.IsAvailable());
  EXPECT_EQ(old.side, 0x13);
  EXPECT_EQ(old.category, 0x13);
  // 0x13 has the offence and pass bits, direction 0 (right) and depth 1 (medium).
  EXPECT_STREQ(PlayTypeText(old.Type()), "Pass medium right");

  PlayRef gone;
  ASSERT_TRUE(gone.SetCustomPath("GONE.PLY"));
  gone.category = 7;
  EXPECT_FALSE(gone.IsAvailable());
  // A failed check must leave the type bytes as they were, so the 7 set above survives.
  EXPECT_EQ(gone.category, 7);
  // Names climbing out of the play folder are never opened.
  ASSERT_TRUE(gone.SetCustomPath("..\\NEW.PLY"));
  EXPECT_FALSE(gone.IsAvailable());
  // Only plain files: a folder of a play's name is not one.
  std::filesystem::create_directory(file("DIR.PLY"));
  ASSERT_TRUE(gone.SetCustomPath("DIR.PLY"));
  EXPECT_FALSE(gone.IsAvailable());
}

TEST_F(CustomPlays, DamagedAndOversizedPlaysCannotBeLoaded) {
  std::vector<uint8_t> good = Payload(1, 0, 0x01, {});
  std::vector<uint8_t> cut(good.begin(), good.end() - 3);
  std::vector<uint8_t> badOffset = good;
  // Bytes 20 and 21 hold the last of the 11 record offsets, which becomes 0x7FF0, or 32752, far
  // beyond this small payload.
  badOffset[20] = 0xF0;
  badOffset[21] = 0x7F;
  std::vector<uint8_t> huge = good;
  // Above kMaxPlayPayload (32767), so the length itself is refused and the reason differs from
  // plain damage.
  huge.resize(40000, 0);
  ASSERT_TRUE(WritePlay(file("CUT.PLY"), cut));
  ASSERT_TRUE(WritePlay(file("OFFSET.PLY"), badOffset));
  ASSERT_TRUE(WritePlay(file("HUGE.PLY"), huge));
  ASSERT_TRUE(WritePlay(file("SHORT.PLY"), good, (uint32_t)good.size() + 10));
  {
    FILE* f = std::fopen(file("OLDFMT.PLY").c_str(), "wb");
    std::fputs("P94:", f);
    std::fclose(f);
  }
  struct Case {
    const char* name;
    const char* why;
  } cases[] = {{"CUT.PLY", "damaged"},       {"OFFSET.PLY", "damaged"},  {"HUGE.PLY", "too long"},
               {"SHORT.PLY", "damaged"},     {"OLDFMT.PLY", "old format"}, {"NONE.PLY", "_doserrno = "}};
  for (const Case& c : cases) {
    LoadedPlay play;
    try {
      play.LoadFile(c.name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const SystemFailure& e) {
      const std::string text = e.what();
      // Searching backwards from position 0 can only match at the very start, so this tests for a
      // prefix.
      EXPECT_EQ(text.rfind(std::string("cannot load play <") + c.name + ">", 0), 0u) << text;
      EXPECT_NE(text.find(c.why), std::string::npos) << text;
    }
    EXPECT_FALSE(play.Held()) << c.name;
  }
}

TEST_F(CustomPlays, StockPlaysComeFromTheirLibrary) {
  PlayRef ref;
  ref.kind = 1;
  std::memcpy(ref.body, "NOWHERE\0", 8);
  const uint8_t far[6] = {0, 0, 0, 0x7F, 50, 0};  // offset far past the end, 50 bytes
  std::memcpy(ref.body + 8, far, 6);
  EXPECT_THROW(ref.ReadTypeFromFile(), AssertFailure) << "only a custom play has a file of its own";
  LoadedPlay play;
  try {
    // The expected SystemFailure needs a Stock.dat that opens: a library that cannot be opened
    // ends in an AssertFailure instead, as the second half shows.
    play.Load(ref);
    FAIL();
  } catch (const SystemFailure& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cannot load play <", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("Stock.dat"), std::string::npos) << e.what();
  }
  ref.stockFile = "NOSUCH.dat";
  try {
    play.Load(ref);
    FAIL();
  } catch (const AssertFailure& e) {
    EXPECT_NE(std::string(e.what()).find("NOSUCH.dat"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(play.Held());
}

// A library of two plays behind a few bytes of something else, written
// over whatever was there.
void WriteLibrary(const std::string& path, uint8_t firstCategory, size_t* at, size_t* length) {
  const std::vector<uint8_t> first = Payload(1, 0, firstCategory, {}), second = Payload(0, 0, 0x05, {});
  // Seven filler bytes put the first play at offset 7, so that offset 0 is a place where no play
  // starts.
  std::vector<uint8_t> bytes(7, 0xEE);
  *at = bytes.size();
  *length = first.size();
  bytes.insert(bytes.end(), first.begin(), first.end());
  bytes.insert(bytes.end(), second.begin(), second.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// Within a game a stock library is read once and its plays come from the
// copy; outside one (and after the game) every load reads the file. The
// faults read the same either way.
TEST_F(CustomPlays, AGameReadsEachStockLibraryOnce) {
  // Releases the module-wide copies even when an ASSERT leaves the test early; otherwise later
  // tests would load from them.
  struct Released {
    ~Released() { ReleaseStockLibraries(); }
  } released;
  size_t at = 0, length = 0;
  WriteLibrary(file("ONCE.dat"), 0x23, &at, &length);
  // Gives the category of the loaded play, or -1 on failure. The reason is cleared first, so a
  // text left by an earlier call cannot pass for this one's.
  auto category = [&](uint32_t offset, uint16_t n, std::string* why) {
    LoadedPlay play;
    why->clear();
    return play.TryLoadStock(offset, n, "ONCE.dat", why) ? (int)play.category : -1;
  };
  std::string why;
  EXPECT_EQ(category((uint32_t)at, (uint16_t)length, &why), 0x23) << why;
  WriteLibrary(file("ONCE.dat"), 0x24, &at, &length);
  EXPECT_EQ(category((uint32_t)at, (uint16_t)length, &why), 0x24) << "read afresh outside a game: " << why;

  HoldStockLibraries();
  EXPECT_EQ(category((uint32_t)at, (uint16_t)length, &why), 0x24) << why;
  WriteLibrary(file("ONCE.dat"), 0x25, &at, &length);
  // The file now says 0x25, yet the load must still give the 0x24 read before the rewrite.
  EXPECT_EQ(category((uint32_t)at, (uint16_t)length, &why), 0x24) << "the game's copy";
  EXPECT_EQ(category((uint32_t)(at + length), (uint16_t)length, &why), 0x05) << "the second play, from the copy: " << why;
  // The held pass must come first, since the second one releases the copies and the last check
  // below relies on that.
  for (bool held : {true, false}) {
    if (!held) ReleaseStockLibraries();
    // With two plays of equal length, at + 2 * length is exactly the file's end, so the third case
    // has no byte to read. The fourth starts in the filler, whose bytes make impossible record
    // offsets.
    struct {
      uint32_t offset;
      uint16_t length;
      const char* why;
    } faults[] = {{(uint32_t)at, 0, "damaged"},
                  {0x7F000000u, 50, "damaged"},                   // past the end
                  {(uint32_t)(at + 2 * length), 30, "damaged"},   // runs past the end
                  {0, (uint16_t)length, "damaged"}};              // not a play there
    for (const auto& f : faults) {
      EXPECT_EQ(category(f.offset, f.length, &why), -1) << f.offset << (held ? " held" : "");
      EXPECT_EQ(why, f.why) << f.offset << (held ? " held" : "");
    }
    LoadedPlay play;
    EXPECT_FALSE(play.TryLoadStock(0, 10, "NOSUCH.dat", &why));
    EXPECT_EQ(why.rfind("cannot open", 0), 0u) << why;
  }
  EXPECT_EQ(category((uint32_t)at, (uint16_t)length, &why), 0x25) << "read afresh after the game: " << why;
}

TEST_F(CustomPlays, CursorWalksBoxesAndStopsAtTheEnd) {
  // Chain 1 gets three boxes: commands 3 (argument 4) and 12, then none, then 44. The empty middle
  // box is what the walk below turns on.
  const std::vector<uint8_t> bytes = Payload(
      1, 0, 1, {Record{0, 16, 5, -90, {{{3, {4}}, {12, {}}}, {}, {{44, {}}}}}});
  ASSERT_TRUE(CheckPlayPayload(bytes.data(), bytes.size(), PlayPayloadKind::kPlay));
  ASSERT_TRUE(WritePlay(file("WALK.PLY"), bytes));
  LoadedPlay play;
  play.LoadFile("WALK.PLY");
  LogicCursor c;
  c.Attach(play, 0);
  EXPECT_EQ(c.RecordPositionCode(), 16);
  c.OpenChain(0);
  EXPECT_EQ(c.BoxX(), 5);
  EXPECT_EQ(c.BoxY(), -90);
  // Chain 0's box has a point but no commands, so BoxX and BoxY answer while Current is null.
  EXPECT_EQ(c.Current(), nullptr);
  c.OpenChain(1);
  ASSERT_NE(c.Current(), nullptr);
  EXPECT_EQ(LogicCursor::Code(c.Current()), 3);
  EXPECT_EQ(LogicCursor::Arg(c.Current(), 0), 4);
  EXPECT_EQ(LogicCursor::Code(c.PeekNext()), 12);
  LogicPosition saved;
  c.Save(&saved);
  EXPECT_EQ(LogicCursor::Code(c.Next()), 12);
  // The empty box ends a walk by Current; Next moves past it.
  EXPECT_EQ(c.Next(), nullptr);
  // A null from Next may just mean an empty box; only AtEnd tells that the chain is finished.
  EXPECT_FALSE(c.AtEnd());
  ASSERT_NE(c.Next(), nullptr);
  EXPECT_EQ(LogicCursor::Code(c.Current()), 44);
  // The first call steps off 44; the other three must leave the cursor at the end instead of
  // running past the boxes.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.Next(), nullptr);
  EXPECT_TRUE(c.AtEnd());
  c.Restore(saved);
  EXPECT_EQ(LogicCursor::Code(c.Current()), 3);
  static const uint8_t kDown[] = {44};
  // The search starts at command 3 and has to cross the empty box to reach 44.
  EXPECT_NE(c.FindCommand(kDown, 1), nullptr);
  c.RunToEnd();
  EXPECT_TRUE(c.AtEnd());
  EXPECT_EQ(c.FindCommand(kDown, 1), nullptr);
  EXPECT_THROW(c.OpenChain(2), AssertFailure);
}

}  // namespace
