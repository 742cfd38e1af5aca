// The replay ring, tapes, the clip policies and the game tape archive, over
// a seeded game's players.
#include "scrimmage/game/field/tape_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "vosk/host/ini.h"
#include "paths.h"
#include "scrimmage/base/field/field_palette.h"
#include "scrimmage/game/field/replay_presentation.h"
#include "scrimmage/game/field/replay_ring.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/sim/box_check.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/game_in.h"
#include "scrimmage/sim/headless_services.h"
#include "shipped_folder.h"

namespace {

// A file that cannot be opened gives an empty string, so checks that a file exists go through
// Exists.
std::string Bytes(const std::string& path) {
  std::ifstream in(platform::hostPath(path.c_str()), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
  // The stream is a temporary and closes at the end of the statement, so the bytes can be read
  // back once Write returns.
  std::ofstream(platform::hostPath(path.c_str()), std::ios::binary | std::ios::trunc) << bytes;
}

bool Exists(const std::string& path) { return platform::fileExists(path.c_str()); }

// Each test gets a seeded unattended game between two ROSTA97 teams, bound to the process-wide
// replay ring, with the tape folders made. Tests change g, record frames from it and look at the
// files, the ring or the clip table. Because ring, table and settings outlive a test, SetUp sets
// them up again and TearDown unbinds g.
class Tapes : public shipped::ShippedFolder {
 protected:
  void SetUp() override {
    ShippedFolder::SetUp();
    ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, nullptr));
    std::string error;
    ASSERT_TRUE(sim::ReadGameIn("game.in", &in, &error)) << error;
    ASSERT_TRUE(g.BeginUnattendedGame(in.setup, 7, in.firstHalfPlans, &error)) << error;
    MakeTapeFolders();
    Settings.InitializeFile("Setup.ini");
    ReadClipSetting();
    BindReplayGame(&g);
    InitReplayRing(sim::kModeUnattended);
    StartTapeRecording();
    // ClipTable fills its table once per process, so values of an earlier test would still be
    // there.
    std::fill(ClipTable(), ClipTable() + kClipTableEntries, (int16_t)-1);
  }
  void TearDown() override {
    // g goes away with the fixture, and the ring must not keep pointing at it.
    BindReplayGame(nullptr);
    ShippedFolder::TearDown();
  }
  // n frames, the ball's x counting 1, 2, ... so each frame is known.
  void Record(int n, int from = 1) {
    for (int i = 0; i < n; ++i) {
      g.ball.x = (int16_t)(from + i);
      RecordFrame();
    }
  }
  // DecodeFrame writes the frame back into g, so the call overwrites the live ball and players;
  // the value is read from there.
  int16_t BallXOfFrame(int i) {
    SeekFrame(i);
    DecodeFrame();
    return g.ball.x;
  }
  sim::GameIn in;
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices presentation;
  // Declared after the services it is built from: members are made in this order and destroyed in
  // reverse.
  sim::GameDriver g{frame, presentation};
};

// 250 frames into a ring of 200 drop the oldest 50, so frame 0 holds x 51 and frame 199 holds 250.
TEST_F(Tapes, TheRingHoldsTheNewestTwoHundredFrames) {
  Record(250);
  EXPECT_EQ(TheReplayRing().frames, 200);
  EXPECT_EQ(BallXOfFrame(0), 51);
  EXPECT_EQ(BallXOfFrame(199), 250);
}

TEST_F(Tapes, TheSnapKeepsTheLeadIn) {
  // The lead-in is at most four frames, so oldest is ticks - frames + 1: 300 ticks leave 297 to
  // 300. With 202 ticks, two of the four were recorded after the ring had filled at 200.
  struct Case {
    int ticks, frames, oldest;
  } cases[] = {{2, 2, 1}, {4, 4, 1}, {10, 4, 7}, {300, 4, 297}, {200, 4, 197}, {202, 4, 199}};
  for (const Case& c : cases) {
    StartTapeRecording();
    Record(c.ticks);
    KeepLeadIn();
    EXPECT_EQ(TheReplayRing().frames, c.frames) << c.ticks;
    EXPECT_EQ(TheReplayRing().snapTaken, 1);
    EXPECT_EQ(BallXOfFrame(0), c.oldest) << c.ticks;
    EXPECT_EQ(BallXOfFrame(c.frames - 1), c.ticks) << c.ticks;
    // The play goes on after its lead-in.
    Record(3, c.ticks + 1);
    // Three more frames follow the kept ones: 2 ticks leave frames 0 and 1, so index 4 holds x 5.
    EXPECT_EQ(BallXOfFrame(c.frames + 2), c.ticks + 3) << c.ticks;
  }
}

TEST_F(Tapes, ASeekPastTheFramesIsABrokenInvariant) {
  Record(3);
  EXPECT_THROW(SeekFrame(3), AssertFailure);
  EXPECT_THROW(SeekFrame(-1), AssertFailure);
}

TEST_F(Tapes, ASideWithoutPlayersWritesZeros) {
  g.sides[1].onField = false;
  StartTapeRecording();
  Record(1);
  const uint8_t* frame = TheReplayRing().stream.base();
  // Side 0 starts 25 + 15 bytes into the frame and side 1 follows it directly.
  const uint8_t* side1 = frame + 25 + 15 + kReplaySideBytes;
  for (int i = 0; i < kReplaySideBytes; ++i) ASSERT_EQ(side1[i], 0) << i;
  bool side0 = false;
  // Side 0 must hold something, or a frame of nothing but zeros would pass the check above.
  for (int i = 0; i < kReplaySideBytes; ++i) side0 |= frame[25 + 15 + i] != 0;
  EXPECT_TRUE(side0);
  EXPECT_EQ(TheReplayRing().header[clip::kOnField + 1], 0);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(TheReplayRing().header[clip::kJerseys + 11 + i], 0);
}

TEST_F(Tapes, TheClipSettingIsComparedExactly) {
  // Case matters: all and SCORING fall back to the Computer policy and its table of 5, as an empty
  // value does.
  struct Case {
    const char* value;
    int32_t mode;
    int16_t size;
  } cases[] = {{"All", kClipsAll, 400}, {"Scoring", kClipsScoring, 400}, {"all", kClipsComputer, 5},
               {"Computer", kClipsComputer, 5}, {"", kClipsComputer, 5}, {"SCORING", kClipsComputer, 5}};
  for (const Case& c : cases) {
    Settings.SetString("Arcade", "VCRClips", c.value);
    ReadClipSetting();
    EXPECT_EQ(TheReplayRing().clipMode, c.mode) << c.value;
    EXPECT_EQ(TheReplayRing().clipTableSize, c.size) << c.value;
  }
}

TEST_F(Tapes, TheFramesBringThePlayersBack) {
  Record(1);
  sim::PLAYER* p = g.sides[0].players[4];
  ASSERT_NE(p, nullptr);
  const int16_t x = p->x, y = p->y;
  const uint8_t heading = p->heading;
  // The live player is overwritten so that a decode that does nothing would be noticed; p stays
  // usable because DecodeFrame fills the same player.
  p->x = 1, p->y = 2, p->heading = 3;
  SeekFrame(0);
  DecodeFrame();
  EXPECT_EQ(p->x, x);
  EXPECT_EQ(p->y, y);
  EXPECT_EQ(p->heading, heading);
}

TEST_F(Tapes, TwoHundredFramesComeBackInOrder) {
  // 230 frames make the ring wrap, so slot order and play order differ in the saved ring. Frames
  // 31 to 230 remain, and the tape must hold them in that order.
  Record(230);
  ASSERT_EQ(SaveTape(1, kTapeFolderUser, "Two hundred"), kTapeSaved);
  StartTapeRecording();
  // Other frames with x from 1000 stand in the ring, so the values checked below can come from the
  // tape alone.
  Record(5, 1000);
  ASSERT_EQ(LoadTape(1, kTapeFolderUser), 200);
  ASSERT_EQ(TheReplayRing().frames, 200);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(BallXOfFrame(i), 31 + i) << i;
  char title[kTapeTitleBytes];
  ASSERT_TRUE(ReadTapeTitle(1, kTapeFolderUser, title));
  EXPECT_STREQ(title, "Two hundred");
  // The players are the tape's, made afresh on both sides.
  EXPECT_NE(g.sides[0].players[0], nullptr);
  EXPECT_NE(g.sides[1].players[10], nullptr);
}

TEST_F(Tapes, SavingReportsItsResult) {
  StartTapeRecording();
  EXPECT_EQ(SaveTape(2, kTapeFolderUser, nullptr), kTapeBad) << "no frames";
  Record(3);
  EXPECT_EQ(SaveTape(10000, kTapeFolderUser, nullptr), kTapeBad) << "names have four digits";
  EXPECT_EQ(SaveTape(0, kTapeFolderUser, nullptr), kTapeBad);
  EXPECT_EQ(SaveTape(9999, kTapeFolderUser, nullptr), kTapeSaved);
  EXPECT_TRUE(Exists("tapes\\user\\h9999.vcr"));
  std::error_code ec;
  // With the folder gone the temporary file cannot be created, which SaveTape reports as a missing
  // directory rather than a full disk.
  std::filesystem::remove_all(platform::hostPath("tapes\\user"), ec);
  EXPECT_EQ(SaveTape(2, kTapeFolderUser, nullptr), kTapeNoDirectory);
  EXPECT_FALSE(Exists("tapes\\user\\h0002.vcr.tmp"));
  EXPECT_STREQ(TapeResultText(kTapeSaved), "Tape Saved");
  EXPECT_STREQ(TapeResultText(kTapeBad), "Error - Bad Tape");
  EXPECT_STREQ(TapeResultText(kTapeNoDirectory), "Error - No Tape Directory");
  EXPECT_STREQ(TapeResultText(kTapeDiskSpace), "Error - Disk Space");
}

TEST_F(Tapes, NamesAndNumbers) {
  EXPECT_EQ(TapeFileName(-12, kTapeFolderGame), "tapes\\game\\c0012.vcr");
  EXPECT_EQ(TapeFileName(7, kTapeFolderUser), "tapes\\user\\h0007.vcr");
  EXPECT_EQ(TapeFileName(10000, kTapeFolderUser), "");
  // Letters match in either case and a path in front is ignored. h0000.vcr is well formed but
  // gives 0, the value for no tape.
  struct Case {
    const char* name;
    int16_t number;
  } cases[] = {{"c0012.vcr", -12}, {"C0012.VCR", -12}, {"h0007.vcr", 7}, {"x0007.vcr", 0},
               {"h00a7.vcr", 0},   {"h7.vcr", 0},       {"h0000.vcr", 0}, {"tapes\\game\\c0400.vcr", -400}};
  for (const Case& c : cases) EXPECT_EQ(TapeNumberOfName(c.name), c.number) << c.name;
}

TEST_F(Tapes, TheFolderListsClipsThenSavedTapes) {
  Record(2);
  for (int16_t n : {-1, -400, -2, 3, 1}) ASSERT_EQ(SaveTape(n, kTapeFolderGame, nullptr), kTapeSaved);
  // A sound tape under a clip number past 400: it is the number, not the contents, that keeps it
  // off the list.
  Write("tapes\\game\\c0401.vcr", Bytes("tapes\\game\\c0001.vcr"));
  Write("tapes\\game\\notes.txt", "x");
  EXPECT_EQ(ListTapes(kTapeFolderGame), (std::vector<int16_t>{-400, -2, -1, 1, 3}));
  SelectTapeFolder(kTapeFolderGame);
  EXPECT_EQ(NextTape(), -400);
  // -400 was the first of five, so four more calls use up the listing and the next gives 0.
  for (int i = 0; i < 4; ++i) NextTape();
  EXPECT_EQ(NextTape(), 0);
  ASSERT_EQ(SaveTape(5, kTapeFolderUser, nullptr), kTapeSaved);
  EXPECT_EQ(ListTapes(kTapeFolderUser), (std::vector<int16_t>{5}));
  ClearGameTapeFolder();
  EXPECT_TRUE(ListTapes(kTapeFolderGame).empty());
  EXPECT_TRUE(Exists("tapes\\game\\notes.txt"));
  EXPECT_TRUE(Exists("tapes\\user\\h0005.vcr"));
}

TEST_F(Tapes, TheComputerPolicyReplacesTheLeastClip) {
  Record(3);
  // Entry 2 holds the smallest value, 0. A highlight of 0 just equals it and is refused; 20 is
  // greater, replaces it and is saved as c0003.
  const int16_t kept[5] = {10, 35, 0, 25, 60};
  std::copy(kept, kept + 5, ClipTable());
  g.play.highlight = 0;
  EXPECT_FALSE(SaveAutomaticClip());
  EXPECT_FALSE(Exists("tapes\\game\\c0003.vcr"));
  g.play.highlight = 20;
  EXPECT_TRUE(SaveAutomaticClip());
  EXPECT_TRUE(Exists("tapes\\game\\c0003.vcr"));
  EXPECT_EQ(ClipTable()[2], 20);
  ScanGameClips();
  EXPECT_EQ(ClipTable()[2], 20) << "the tape's header carries its value";
  // The 10 was put into the table by hand with no c0001 on disk, so the scan finds nothing and
  // gives -1.
  EXPECT_EQ(ClipTable()[0], -1);
  // A play that does not count is never kept.
  std::fill(ClipTable(), ClipTable() + 5, (int16_t)-1);
  // -1 is not greater than the -1 of a free entry, so the Computer policy's comparison refuses it.
  g.play.highlight = -1;
  EXPECT_FALSE(SaveAutomaticClip());
}

TEST_F(Tapes, AllAndScoringUseEveryEntry) {
  Settings.SetString("Arcade", "VCRClips", "All");
  ReadClipSetting();
  Record(3);
  g.play.highlight = 0;
  EXPECT_TRUE(SaveAutomaticClip());
  EXPECT_TRUE(Exists("tapes\\game\\c0001.vcr")) << "entry 0 is used";
  std::fill(ClipTable(), ClipTable() + kClipTableEntries, (int16_t)7);
  EXPECT_FALSE(SaveAutomaticClip()) << "every entry taken";
  ClipTable()[399] = -1;
  EXPECT_TRUE(SaveAutomaticClip());
  EXPECT_TRUE(Exists("tapes\\game\\c0400.vcr"));
  // A deleted clip's entry is 0: not free until the table is rebuilt.
  DeleteTape(-400, kTapeFolderGame);
  EXPECT_FALSE(Exists("tapes\\game\\c0400.vcr"));
  EXPECT_EQ(ClipTable()[399], 0);
  EXPECT_FALSE(SaveAutomaticClip());

  Settings.SetString("Arcade", "VCRClips", "Scoring");
  ReadClipSetting();
  std::fill(ClipTable(), ClipTable() + kClipTableEntries, (int16_t)-1);
  // The highlight is still 0 and the whole table is free, so scoreMade alone decides.
  g.play.scoreMade = false;
  EXPECT_FALSE(SaveAutomaticClip());
  g.play.scoreMade = true;
  EXPECT_TRUE(SaveAutomaticClip());
}

TEST_F(Tapes, AClipIsTitledByItsFirstSentence) {
  Record(2);
  // Byte 5 ends a sentence. After 90 letters it lies past the first 80 bytes, so the title is cut
  // at 78; after 79 letters it sits at index 79, just within them, and all 79 are kept.
  struct Case {
    std::string text, title;
  } cases[] = {
      {"The runner gains 5 yards\x05 and more text follows.", "The runner gains 5 yards"},
      {std::string(90, 'a') + "\x05", std::string(78, 'a')},
      {std::string(79, 'b') + "\x05" + "c", std::string(79, 'b')},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::memset(g.summary.text, 0, sizeof g.summary.text);
    std::memcpy(g.summary.text, c.text.data(), c.text.size());
    ASSERT_EQ(SaveTape(-1, kTapeFolderGame, nullptr), kTapeSaved);
    char title[kTapeTitleBytes];
    ASSERT_TRUE(ReadTapeTitle(-1, kTapeFolderGame, title));
    EXPECT_EQ(std::string(title), c.title);
  }
  ASSERT_EQ(SaveTape(4, kTapeFolderUser, nullptr), kTapeSaved);
  char title[kTapeTitleBytes];
  ASSERT_TRUE(ReadTapeTitle(4, kTapeFolderUser, title));
  EXPECT_STREQ(title, "") << "a user tape without a title";
}

// The state a refused tape must leave alone.
struct Kept {
  int16_t frames;
  std::string header;
  sim::PLAYER* player;
  std::string uniform;
  std::string situation;
};
Kept Keep(sim::GameDriver& g) {
  const ReplayRing& r = TheReplayRing();
  // The lengths are given because header and colours may contain zero bytes. 18 is the six colours
  // of side 1, three bytes each.
  return {r.frames, std::string((const char*)r.header, kClipHeaderBytes), g.sides[0].players[0],
          std::string((const char*)CurrentFieldLook().team[1].uniform, 18), std::string(g.summary.situation)};
}
void ExpectKept(sim::GameDriver& g, const Kept& k, const std::string& why) {
  const Kept now = Keep(g);
  EXPECT_EQ(now.frames, k.frames) << why;
  EXPECT_EQ(now.header, k.header) << why;
  EXPECT_EQ(now.player, k.player) << why;
  EXPECT_EQ(now.uniform, k.uniform) << why;
  EXPECT_EQ(now.situation, k.situation) << why;
}

TEST_F(Tapes, ADamagedTapeIsRefusedWholeAndChangesNothing) {
  Record(12);
  const std::vector<uint8_t> good = TapeBytes(3, "good");
  ASSERT_FALSE(good.empty());
  ASSERT_EQ(TapeFault(good.data(), good.size()), nullptr);
  StartTapeRecording();
  // The ring now holds 7 frames and not the tape's 12, so a load that got through would show in
  // the frame count.
  Record(7, 500);
  const Kept kept = Keep(g);
  // Cut anywhere: every length short of the whole tape.
  for (size_t n = 0; n < good.size(); ++n) {
    ASSERT_EQ(LoadTapeBytes(good.data(), n), 0) << n;
    ASSERT_NE(TapeFault(good.data(), n), nullptr) << n;
  }
  ExpectKept(g, kept, "cut");
  // The offsets follow TapeBytes: version, title, header, two texts each led by its length, frame
  // count, frames. Both text lengths are read from the tape because they depend on the play.
  const size_t header = 2 + 80;
  const size_t text1 = header + kClipHeaderBytes;
  const size_t n1 = good[text1] | good[text1 + 1] << 8;
  const size_t text2 = text1 + 2 + n1;
  const size_t n2 = good[text2] | good[text2 + 1] << 8;
  const size_t count = text2 + 2 + n2;
  const size_t frames = count + 2;
  // Each case overwrites bytes without changing the tape's size, so one field at a time is wrong.
  // 201 frames is more than the ring holds; 13 fits the ring but not the size. E9 03 is 1001, a
  // length past the text buffer.
  struct Case {
    const char* why;
    size_t at;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"version 25", 0, {25, 0}},
      {"201 frames", count, {201, 0}},
      {"13 frames of 12", count, {13, 0}},
      {"text 1 past its buffer", text1, {0xE9, 0x03}},
      {"text 1 without its end", text1 + 2 + n1 - 1, {'x'}},
      {"a holder on side 2", frames + 25 + 10, {2, 0}},
      {"a receiver at index 11", frames + 25 + 13, {0, 11}},
      {"a linked player on side 7", frames + 25 + 15 + 8, {7, 1}},
      {"an animation past the sequences", frames + 25 + 15 + 6, {200}},
      {"a camera without a lens", frames + 1, {0, 0}},
      {"a surface picture of 31", header + clip::kPicture, {31, 0}},
      {"surface 4", header + clip::kSurface, {4}},
      {"stadium 3", header + clip::kStadium, {3}},
      {"offence on side 2", header + clip::kOffence, {2}},
      {"number colour 6", header + clip::kUniformValues, {6}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + (long)c.at);
    EXPECT_EQ(LoadTapeBytes(bad.data(), bad.size()), 0) << c.why;
    ExpectKept(g, kept, c.why);
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_EQ(LoadTapeBytes(longer.data(), longer.size()), 0) << "a byte past its frames";
  ExpectKept(g, kept, "longer");
  EXPECT_EQ(LoadTape(77, kTapeFolderUser), 0) << "missing";
  // The untouched tape still loads, so the refusals above came from the damage and not from the
  // state of the ring.
  EXPECT_EQ(LoadTapeBytes(good.data(), good.size()), 12);
}

TEST_F(Tapes, AnotherGamesTapeBringsItsUniforms) {
  FieldLook& look = CurrentFieldLook();
  // The look is set before recording starts: the colours reach the tape through the ring's header,
  // which TapeBytes copies as it stands.
  look.team[1].uniform[0][0] = 40;
  look.team[1].numberColour = 2;
  StartTapeRecording();
  Record(4);
  ASSERT_EQ(SaveTape(8, kTapeFolderUser, nullptr), kTapeSaved);
  look.team[1].uniform[0][0] = 9;
  look.team[1].numberColour = 4;
  ASSERT_EQ(LoadTape(8, kTapeFolderUser), 4);
  EXPECT_EQ(look.team[1].uniform[0][0], 40);
  EXPECT_EQ(look.team[1].numberColour, 2);
}

TEST_F(Tapes, TheArchiveOfAGameWithoutClipsIsOneZero) {
  SetGameTapeArchive(GameTapeArchiveName(in));
  // The game input was written without a league block, so the number is 0.
  EXPECT_EQ(GameTapeArchive(), "tapes\\game\\ROSTA97.0");
  ASSERT_TRUE(ArchiveGameTapes());
  EXPECT_EQ(Bytes(GameTapeArchive()), std::string(2, '\0'));
  EXPECT_FALSE(Exists(GameTapeArchive() + ".tmp"));
}

TEST_F(Tapes, OnlyAPlayAfterWhichTheFolderChangedRewritesTheArchive) {
  sim::HeadlessPresentationServices inner;
  ReplayPresentation replay(inner);
  SetGameTapeArchive("tapes\\game\\ROSTA97.0");
  ASSERT_TRUE(ArchiveGameTapes());
  Record(4);
  const int16_t kept[5] = {50, 50, 50, 50, 50};
  std::copy(kept, kept + 5, ClipTable());
  // Below the 50 in the first five entries, so no clip is kept and the folder does not change.
  g.play.highlight = 10;
  replay.StorePlayClip();
  EXPECT_EQ(Bytes(GameTapeArchive()), std::string(2, '\0')) << "nothing kept, nothing written";
  g.play.highlight = 60;
  replay.StorePlayClip();
  const std::string one = Bytes(GameTapeArchive());
  EXPECT_GT(one.size(), 2u);
  EXPECT_FALSE(GameTapeFolderChanged());
  // A clip deleted between plays: the next play's end writes the archive.
  DeleteTape(-1, kTapeFolderGame);
  EXPECT_TRUE(GameTapeFolderChanged());
  // Deleting c0001 set entry 0 to 0, and a highlight of 0 does not beat it. No new clip is kept,
  // yet the archive is rewritten because the delete marked the folder as changed.
  g.play.highlight = 0;
  replay.StorePlayClip();
  EXPECT_EQ(Bytes(GameTapeArchive()), std::string(2, '\0'));
  // The user folder is not the archive's.
  ASSERT_EQ(SaveTape(3, kTapeFolderUser, nullptr), kTapeSaved);
  EXPECT_FALSE(GameTapeFolderChanged());
}

TEST_F(Tapes, TheArchiveNameIsTheLeaguesAndTheGamesNumber) {
  sim::GameIn other = in;
  other.haveLdi = true;
  other.ldi.week = 3, other.ldi.gameNumber = 4;
  EXPECT_EQ(GameTapeArchiveName(other), "tapes\\game\\ROSTA97.49");
  // A name with a path in it would lead out of the game folder, so no archive name is made.
  std::strcpy(other.setup.team[1].leagueName, "..\\up");
  EXPECT_EQ(GameTapeArchiveName(other), "");
}

TEST_F(Tapes, TheArchiveRestoresTheFolder) {
  SetGameTapeArchive("tapes\\game\\ROSTA97.0");
  Record(6);
  g.play.highlight = 30;
  ASSERT_TRUE(SaveAutomaticClip());
  g.play.highlight = 40;
  // The first clip took entry 0, so this one takes the free entry 1 and is c0002.
  ASSERT_TRUE(SaveAutomaticClip());
  ASSERT_EQ(SaveTape(2, kTapeFolderGame, "kept"), kTapeSaved);
  ASSERT_TRUE(ArchiveGameTapes());
  const std::string c1 = Bytes("tapes\\game\\c0001.vcr"), c2 = Bytes("tapes\\game\\c0002.vcr");
  // The archive lies in the same folder and stays, as its name is not that of a tape. The clip
  // table keeps 30 and 40 too; the restore resets it, so the values checked below are read from
  // the tapes.
  ClearGameTapeFolder();
  EXPECT_EQ(RestoreGameTapes(false, true), 3);
  EXPECT_EQ(Bytes("tapes\\game\\c0001.vcr"), c1);
  EXPECT_EQ(Bytes("tapes\\game\\c0002.vcr"), c2);
  EXPECT_TRUE(Exists("tapes\\game\\h0002.vcr"));
  // Clips are packed highest number first, so c0002 leads the archive.
  EXPECT_EQ(FirstRestoredTape(), -2);
  EXPECT_EQ(ClipTable()[0], 30);
  EXPECT_EQ(ClipTable()[1], 40);
  EXPECT_EQ(TheReplayRing().frames, 0);
  // The highlight viewer loads the archive's first tape.
  EXPECT_EQ(RestoreGameTapes(true, true), 3);
  EXPECT_EQ(TheReplayRing().frames, 6);
}

TEST_F(Tapes, ADamagedArchiveRestoresWhatCameBeforeTheDamage) {
  SetGameTapeArchive("tapes\\game\\ROSTA97.0");
  Record(3);
  ASSERT_EQ(SaveTape(-1, kTapeFolderGame, nullptr), kTapeSaved);
  ASSERT_EQ(SaveTape(-2, kTapeFolderGame, nullptr), kTapeSaved);
  const std::vector<uint8_t> good = GameTapeArchiveBytes();
  const size_t tape = Bytes("tapes\\game\\c0001.vcr").size();
  ASSERT_EQ(good.size(), 2 * (6 + tape) + 2);
  const std::string archive((const char*)good.data(), good.size());
  // Cut in every block: the records wholly before the cut come back.
  for (size_t n = 0; n < good.size(); n += 97) {
    ClearGameTapeFolder();
    Write(GameTapeArchive(), archive.substr(0, n));
    // A record takes 6 + tape bytes. From 2 * (6 + tape) on both are whole, even with the closing
    // 0 cut off.
    const int whole = n >= 2 * (6 + tape) ? 2 : n >= 6 + tape ? 1 : 0;
    EXPECT_EQ(RestoreGameTapes(false, true), whole) << n;
    EXPECT_EQ(ListTapes(kTapeFolderGame).size(), (size_t)whole) << n;
  }
  // The second record starts at 6 + tape, with its length 2 bytes further on. 10 27 is 10000 and
  // 6F FE is -401, each one past its limit. The first record, c0002, still comes back.
  struct Case {
    const char* why;
    size_t at;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a length past the archive", 6 + tape + 2, {0xFF, 0xFF, 0x00, 0x00}},
      {"a number past 9999", 6 + tape, {0x10, 0x27}},
      {"a clip past 400", 6 + tape, {0x6F, 0xFE}},
  };
  for (const Case& c : cases) {
    std::string bad = archive;
    std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + (long)c.at);
    ClearGameTapeFolder();
    Write(GameTapeArchive(), bad);
    EXPECT_EQ(RestoreGameTapes(false, true), 1) << c.why;
    EXPECT_EQ(ListTapes(kTapeFolderGame), (std::vector<int16_t>{-2})) << c.why;
  }
  // Nothing lands outside the game folder.
  EXPECT_FALSE(Exists("tapes\\user\\h0001.vcr"));
}

TEST_F(Tapes, TheModuleMakesTheTapeFolders) {
  std::error_code ec;
  // tapes itself is removed, so the parent has to be made along with the two folders.
  std::filesystem::remove_all(platform::hostPath("tapes"), ec);
  MakeTapeFolders();
  EXPECT_TRUE(std::filesystem::is_directory(platform::hostPath("tapes\\game")));
  EXPECT_TRUE(std::filesystem::is_directory(platform::hostPath("tapes\\user")));
}

// A whole seeded league game: its clips are kept and archived, and the
// game's result is the one the driver gives without them.
TEST(GameTapes, ASeededLeagueGameKeepsItsClips) {
  shipped::WorkFolder work;
  std::string error;
  ASSERT_TRUE(work.Enter(RIDGEBACK_RUN_DIR, RIDGEBACK_DATA_DIR, "rbtapes", &error)) << error;
  handoff::LdiBlock ldi;
  ldi.week = 2, ldi.gameNumber = 1, ldi.leagueGameType = 1;
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, &ldi));
  sim::GameIn in;
  ASSERT_TRUE(sim::ReadGameIn("game.in", &in, &error)) << error;
  // The result of seed 21 played without tapes; the second game below must match it exactly.
  std::vector<uint8_t> quiet;
  {
    sim::HeadlessFrameServices frame;
    sim::HeadlessPresentationServices presentation;
    sim::GameDriver g(frame, presentation);
    sim::CheckedGame c = sim::PlayCheckedGame(g, frame, 21);
    ASSERT_TRUE(c.played) << c.error;
    quiet = c.payload;
  }
  ASSERT_TRUE(sim::WriteOneGameIn("game.in", {"ROSTA97", 3}, {"ROSTA97", 7}, 0, &ldi));
  sim::HeadlessFrameServices frame;
  sim::HeadlessPresentationServices inner;
  ReplayPresentation replay(inner);
  // Same seed and teams, but the driver talks to replay, which wraps the plain services.
  sim::GameDriver g(frame, replay);
  Settings.SetString("Arcade", "VCRClips", "Computer");
  StartGameTapes(g, in);
  sim::CheckedGame c = sim::PlayCheckedGame(g, frame, 21);
  ASSERT_TRUE(c.played) << c.error;
  EXPECT_EQ(c.payload, quiet);
  EXPECT_GT(replay.clipsKept, 0);
  const std::vector<int16_t> clips = ListTapes(kTapeFolderGame);
  // The Computer policy uses five entries, so a whole game leaves five files however many plays
  // replaced a clip.
  EXPECT_EQ(clips.size(), 5u);
  EXPECT_TRUE(Exists("tapes\\game\\ROSTA97.31"));
  // Packing the folder again gives the archive's bytes, so no change to the folder was left out of
  // it.
  EXPECT_EQ(Bytes("tapes\\game\\ROSTA97.31"),
            std::string((const char*)GameTapeArchiveBytes().data(), GameTapeArchiveBytes().size()));
  for (int16_t n : clips) {
    char title[kTapeTitleBytes];
    EXPECT_TRUE(ReadTapeTitle(n, kTapeFolderGame, title));
  }
  BindReplayGame(nullptr);
  work.Leave();
}

}  // namespace
