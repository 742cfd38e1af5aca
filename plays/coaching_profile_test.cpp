/*
 * Tests how coaching profiles are numbered, edited, written and read back, first on profiles built
 * in memory and then on the shipped ones. The numbering tests pin the arithmetic that turns bands
 * of time, down, yards, zone and score into an index, and the later tests use that index to reach
 * into the situation table. The fixture sets up a scratch folder and a one-play stock map, which
 * its tests need before a plan slot can name a play. File tests usually build a profile, save it,
 * sometimes alter the bytes, and read it into a fresh object, so a field that is lost shows up as
 * its default. The last test decodes raw payload bytes itself, apart from the reader, and then
 * checks football sense through the normal reading path.
 */
#include "plays/coaching_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "io/ciphers.h"
#include "plays/game_plan.h"
#include "plays/tagfile.h"
#include "plays/test_util.h"
#include "tests/kill_writer.h"

namespace {

// The bands give 5 * 4 * 4 * 5 * 7 = 2800 combinations but there are only 2520 numbers. The two
// larger yards bands have no zone 0 of their own, which takes away 2 * 5 * 4 * 7 = 280. The set
// proves that the remaining combinations neither collide nor leave gaps.
TEST(SituationNumbers, EncodeDecodeIsABijection) {
  std::set<int> seen;
  for (int m = 0; m < 5; ++m)
    for (int d = 0; d < 4; ++d)
      for (int y = 0; y < 4; ++y)
        for (int z = 0; z < 5; ++z)
          for (int s = 0; s < 7; ++s) {
            SituationBands b;
            b.Set(m, d, y, z, s);
            ASSERT_LT(b.number, kSituations);
            // These combinations share a number with zone 1, so they must skip the set and the
            // decode checks below: the insert would fail as a duplicate and Decode could only give
            // back zone 1.
            if (y >= 2 && z == 0) {
              SituationBands one;
              one.Set(m, d, y, 1, s);
              EXPECT_EQ(b.number, one.number);  // inside the 5 counts as zone 1
              continue;
            }
            EXPECT_TRUE(seen.insert(b.number).second) << b.number;
            SituationBands back;
            back.Decode(b.number);
            EXPECT_EQ(back.Encode(), b.number);
            EXPECT_EQ(back.minutesBand, m);
            EXPECT_EQ(back.downBand, d);
            EXPECT_EQ(back.yardsBand, y);
            EXPECT_EQ(back.fieldZone, z);
            EXPECT_EQ(back.spreadBand, s);
          }
  EXPECT_EQ(seen.size(), (size_t)kSituations);
  // The reverse direction: decoding any valid number must yield the folded form, never the zone 0
  // alias.
  for (int n = 0; n < kSituations; ++n) {
    SituationBands b;
    b.Decode(n);
    EXPECT_FALSE(b.yardsBand >= 2 && b.fieldZone == 0);
  }
}

// Spread counts fastest, then zone, yards, down and minutes. The two smaller yards bands take 5 *
// 7 = 35 numbers each and the two larger ones 4 * 7 = 28, so the yards bands start at 0, 35, 70
// and 98. A down spans 126 numbers and a minutes band 504.
TEST(SituationNumbers, KnownValues) {
  SituationBands b;
  b.Set(0, 0, 2, 0, 0);
  EXPECT_EQ(b.number, 70);
  b.Set(0, 0, 2, 1, 0);
  EXPECT_EQ(b.number, 70);
  b.Set(0, 0, 3, 0, 0);
  EXPECT_EQ(b.number, 98);
  b.Set(0, 0, 3, 1, 0);
  EXPECT_EQ(b.number, 98);
  b.Set(4, 3, 3, 4, 6);
  EXPECT_EQ(b.number, 2519);
  b.Decode(70);
  EXPECT_EQ(b.yardsBand, 2);
  EXPECT_EQ(b.fieldZone, 1);
  b.Decode(2519);
  EXPECT_EQ(b.minutesBand, 4);
  EXPECT_EQ(b.spreadBand, 6);
  b.Decode(99999);  // clamped
  EXPECT_EQ(b.number, 2519);
  // Third and 12 at the own 3, second quarter, 45 seconds left, down by 2.
  b.Set(3, 2, 3, 4, 4);
  // 3 * 504 + 2 * 126 + 98 + (4 - 1) * 7 + 4 = 1887. The zone is reduced by one because this yards
  // band has no zone 0.
  EXPECT_EQ(b.number, 1887);
  PatBands p;
  // Extra points need no folding: 3 * 15 + 14 = 59, the last of the 60.
  p.Set(3, 14);
  EXPECT_EQ(p.number, 59);
  p.Decode(59);
  EXPECT_EQ(p.minutesBand, 3);
  EXPECT_EQ(p.spreadBand, 14);
}

TEST(ProfileCategories, OfPlayType) {
  // Bit 0 of the type byte marks the offence. With it clear the pass direction is dropped, so 0x22
  // lands in the left category 7 where 0x23 gives the right one, 9.
  EXPECT_EQ(CategoryOfPlayType(0x23), 9);   // offence long pass right
  EXPECT_EQ(CategoryOfPlayType(0x22), 7);   // the same against it
  EXPECT_EQ(CategoryOfPlayType(0x02), 13);  // defence short pass
  EXPECT_EQ(CategoryOfPlayType(0x31), 0);
  EXPECT_EQ(CategoryOfPlayType(0x0F), 6);
  EXPECT_EQ(CategoryOfPlayType(0x05), 2);
  EXPECT_EQ(CategoryOfPlayType(0x1B), 11);
  EXPECT_EQ(CategoryOfPlayType(0x19), 3);
  // The table and the function must stay inverses for categories 0-15. The offence bit is forced
  // on because without it the directions would collapse and several categories could not come back
  // as themselves.
  for (int n = 0; n < 16; ++n) EXPECT_EQ(CategoryOfPlayType((uint8_t)(kCategoryPlayType[n] | 1)), n) << n;
}

// Gives each test its own data folder and a stock map holding the single play DIVE, then takes
// both away again, since they are global state that other tests would otherwise inherit.
class ProfileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = plays_test::ScratchDir("profile");
    // The folder has to be set before ReplaceStockMap, which is given only a bare file name.
    SetEditorDataFolder(dir.c_str());
    StockRef r;
    r.kind = 6;
    r.typeBits = r.displayBits = 0x09;
    r.SetName("DIVE");
    ASSERT_EQ(WriteStockMapFile((dir + "/STOCK98.MAP").c_str(), &r, 1), 1);
    ReplaceStockMap("STOCK98.MAP");
  }
  void TearDown() override {
    // The map is a global owned through this pointer, so it is cleared after the delete to keep
    // later code from reaching a freed map.
    delete EditorStockMap;
    EditorStockMap = nullptr;
    SetEditorDataFolder(nullptr);
  }
  std::string dir;
};

TEST_F(ProfileFileTest, RoundTripsByteForByteWithTheSideInTheSize) {
  struct Case {
    int side;
    bool plan;
    const char* password;
    size_t mod4;
  };
  // The expected remainder is 1 for a defence plus 2 for a plan, so the first four cases cover all
  // four values. The last password is 32 characters long, which with its terminator exactly fills
  // the 33 byte buffer.
  const Case cases[] = {{1, false, "", 0}, {0, false, "", 1}, {1, true, "", 2}, {0, true, "secret", 3},
                        {1, false, "0123456789abcdef0123456789ABCDEF", 0}};
  for (const Case& c : cases) {
    CoachingProfile p;
    p.side = (uint8_t)c.side;
    // The values set here differ from the defaults (range 35, audibles 1, percentages 70 and 85),
    // so a field that is not carried through the file cannot pass by accident.
    p.fgRange = 41;
    p.audibles = 0;
    p.subPairs[3] = {55, 90};
    p.Situation(1887)[0] = kCatRandomLong;
    p.Situation(1887)[1] = 7 | kStopClockBit;
    p.PatSituation(59)[0] = kCatGoalLinePass;
    p.SetPassword(c.password);
    GamePlanData plan;
    plan.New(c.side);
    if (c.plan) {
      StockRef r;
      CurrentStockMap().FindRef("DIVE", &r);
      PlanSlot s;
      std::memset(s.bytes, 0, sizeof s.bytes);
      s.SetStock(r);
      plan.SetSlot(&s, 0);
      // A plan slot may be named only when the plan goes into the file too, so this stays inside
      // the branch that builds one.
      p.Situation(5)[0] = kSlotChoice + 0;
    }
    p.CountSpecificPlays();
    std::string a = dir + "/A.PRF", b = dir + "/B.PRF";
    ASSERT_EQ(WriteProfileFile(a.c_str(), p, c.plan ? &plan : nullptr), 1);
    std::vector<uint8_t> bytes = plays_test::ReadBytes(a);
    EXPECT_EQ(bytes.size() % 4, c.mod4) << c.side << c.plan;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "F95:");
    bool embedded = false;
    EXPECT_EQ(ProfileFileSide(a.c_str(), &embedded), c.side);
    EXPECT_EQ(embedded, c.plan);
    // The game's fixed offsets in "F95:".
    EXPECT_EQ(bytes[8 + kF95RangeAt], 41);
    EXPECT_EQ(bytes[8 + kF95SituationsAt + 6 * 1887], kCatRandomLong);
    EXPECT_EQ(bytes[8 + kF95PatAt + 6 * 59], kCatGoalLinePass);
    // The password is never stored in the clear.
    if (*c.password) {
      EXPECT_EQ(std::search(bytes.begin(), bytes.end(), c.password, c.password + std::strlen(c.password)), bytes.end());
    }

    CoachingProfile back;
    GamePlanData backPlan;
    ASSERT_EQ(ReadProfileFile(a.c_str(), back, c.side, &backPlan), 1);
    EXPECT_STREQ(back.password, c.password);
    EXPECT_EQ(back.audibles, 0u);
    EXPECT_EQ(back.fgRange, 41);
    EXPECT_EQ(back.subPairs[3].outPercent, 55);
    // A profile read from a file with a plan carries the mark 2, not 1, so test this field against
    // zero rather than as a 0 or 1 flag.
    EXPECT_EQ(back.embeddedPlan, c.plan ? 2 : 0);
    EXPECT_EQ(backPlan.loaded, c.plan ? 1 : 0);
    EXPECT_EQ(back.fileName, "A");
    ASSERT_EQ(WriteProfileFile(b.c_str(), back, c.plan ? &backPlan : nullptr), 1);
    // Writing what was read must reproduce the file exactly, which also catches fields that the
    // checks above do not look at.
    EXPECT_EQ(plays_test::ReadBytes(b), bytes) << c.side << c.plan << c.password;
  }
}

// CountSpecificPlays is deliberately not called, so specificPlays is still 0 when the profile is
// saved: the refusal must come from the choices themselves and not from a count the caller forgot
// to refresh. A loaded plan is enough to satisfy it, even though the test puts nothing in slot 2.
TEST_F(ProfileFileTest, SlotChoicesNeedTheirPlan) {
  CoachingProfile p;
  p.Situation(7)[0] = kSlotChoice + 2;
  EXPECT_EQ(WriteProfileFile((dir + "/S.PRF").c_str(), p, nullptr), 0);
  GamePlanData plan;
  plan.New(1);
  EXPECT_EQ(WriteProfileFile((dir + "/S.PRF").c_str(), p, &plan), 1);
  bool embedded = false;
  EXPECT_EQ(ProfileFileSide((dir + "/S.PRF").c_str(), &embedded), 1);
  EXPECT_TRUE(embedded);
}

TEST_F(ProfileFileTest, ShortChunksAreNotErrors) {
  CoachingProfile p;
  std::string a = dir + "/P.PRF";
  ASSERT_EQ(WriteProfileFile(a.c_str(), p, nullptr), 1);
  std::vector<uint8_t> bytes = plays_test::ReadBytes(a);
  // "I95:" without a password is 10 bytes; the reader tries 33 more.
  size_t i95 = 8 + kF95Size;
  EXPECT_EQ(std::string(bytes.begin() + i95, bytes.begin() + i95 + 4), "I95:");
  EXPECT_EQ(bytes[i95 + 4], 10);
  CoachingProfile back;
  // A password left from an earlier profile must be cleared when the file has none, or it would
  // appear to protect the newly read one.
  back.SetPassword("stale");
  ASSERT_EQ(ReadProfileFile(a.c_str(), back, 1, nullptr), 1);
  EXPECT_EQ(back.password[0], 0);
  // A cut "F95:" keeps the fields it does not reach.
  CoachingProfile cut;
  // 100 bytes reach into the situations, which start at 32, but stop far short of the range at
  // 15152. DecodeF95 still sets the side and marks the profile loaded.
  std::vector<uint8_t> payload(100, 0);
  cut.fgRange = 44;
  cut.DecodeF95(payload.data(), payload.size(), 0);
  EXPECT_EQ(cut.fgRange, 44);
  EXPECT_EQ(cut.side, 0);
  EXPECT_EQ(cut.loaded, 1);
  // An audibles word other than 0 or 1 reads as 1.
  std::string f = p.EncodeF95();
  f[kF95AudiblesAt] = 7;
  cut.DecodeF95(reinterpret_cast<const uint8_t*>(f.data()), f.size(), 1);
  EXPECT_EQ(cut.audibles, 1u);
}

// A file cut inside "F95:", or one whose "F95:" lacks the situations, the
// range or the extra points that every reader needs, reads as an error;
// one that ends after the extra points reads (audibles stay allowed).
TEST_F(ProfileFileTest, ACutProfileReadsAsAnError) {
  CoachingProfile p;
  p.fgRange = 41;
  p.audibles = 0;
  const std::string whole = dir + "/WHOLE.PRF";
  ASSERT_EQ(WriteProfileFile(whole.c_str(), p, nullptr), 1);
  const std::vector<uint8_t> bytes = plays_test::ReadBytes(whole);
  struct Case {
    const char* what;
    size_t keep;        // bytes of the file kept
    uint32_t declared;  // the length "F95:" claims
    int result;
  };
  const Case cases[] = {
      {"whole", bytes.size(), (uint32_t)kF95Size, 1},
      {"cut in the situations", 8 + 5000, (uint32_t)kF95Size, 0},
      {"cut in the audibles word", 8 + kF95AudiblesAt + 2, (uint32_t)kF95Size, 0},
      {"ends after the extra points", 8 + kF95AudiblesAt, (uint32_t)kF95AudiblesAt, 1},
      {"ends before the extra points", 8 + kF95PatAt, (uint32_t)kF95PatAt, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file(bytes.begin(), bytes.begin() + (long)c.keep);
    // Bytes 4-7 hold the chunk length, lowest byte first. Rewriting them separates a file that is
    // shorter than its chunk claims from a chunk that is honestly short.
    for (int i = 0; i < 4; ++i) file[4 + i] = (uint8_t)(c.declared >> (8 * i));
    const std::string path = dir + "/CUT.PRF";
    plays_test::WriteBytes(path, file);
    CoachingProfile back;
    EXPECT_EQ(ReadProfileFile(path.c_str(), back, 1, nullptr), c.result) << c.what;
    if (c.result) {
      EXPECT_EQ(back.fgRange, 41) << c.what;
      // Only the whole file still holds the stored 0. The shortened one has no audibles word, so
      // the default of 1 in the fresh profile stays.
      EXPECT_EQ(back.audibles, c.keep == bytes.size() ? 0u : 1u) << c.what;
    }
  }
}

// A choice the game could not call (a weighted play byte that is neither a
// category nor one of the plan's regular slots, or a situation whose
// weights sum to nothing) makes the file damaged: the game would stop on it
// at the play that first draws it.
TEST_F(ProfileFileTest, AProfileWithChoicesNoCoachCanCallReadsAsAnError) {
  struct Case {
    const char* what;
    uint8_t entry[6];
    bool conversion;
    int result;
  };
  // Each entry is three pairs of play and weight. Only the low four bits of a weight count, so
  // 0x80 (the stop-clock flag alone) and 0x70 both weigh nothing and that row sums to 0. A play
  // with weight 0 may hold any code, as the 255 shows. Slot codes run from 128 to 128 + 63 = 191,
  // so 192 is refused.
  const Case cases[] = {
      {"the last category", {26, 1, 0, 0, 0, 0}, false, 1},
      {"the last regular slot", {3, 1, 128 + 63, 2, 0, 0}, false, 1},
      {"an unweighted code, never drawn", {3, 1, 255, 0, 0, 0}, false, 1},
      {"a code above the categories", {27, 1, 0, 0, 0, 0}, false, 0},
      {"the last code below the slots", {3, 1, 127, 3, 0, 0}, false, 0},
      {"a special slot", {3, 1, 0, 0, 128 + 64, 2}, false, 0},
      {"weights of nothing", {3, 0x80, 4, 0x70, 5, 0}, false, 0},
      {"a conversion code above the categories", {16, 1, 0, 0, 99, 4}, true, 0},
      {"conversion weights of nothing", {16, 0, 0, 0, 0, 0}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoachingProfile p;
    std::memcpy(c.conversion ? p.PatSituation(41) : p.Situation(2000), c.entry, 6);
    p.CountSpecificPlays();
    GamePlanData plan;
    plan.New(1);
    const std::string path = dir + "/CHOICE.PRF";
    // Saving succeeds even for the bad rows: the choices are judged on reading. The plan is passed
    // because rows that name a slot could not be saved without one.
    ASSERT_EQ(WriteProfileFile(path.c_str(), p, &plan), 1);
    CoachingProfile back;
    EXPECT_EQ(ReadProfileFile(path.c_str(), back, 1, nullptr), c.result);
  }
}

// A save that cannot be put in place leaves the profile and its plan
// unsaved, so that leaving still asks about them.
TEST_F(ProfileFileTest, AFailedSaveKeepsTheProfileModified) {
  CoachingProfile p;
  p.Situation(5)[0] = kSlotChoice + 0;
  p.CountSpecificPlays();
  p.modified = 1;
  GamePlanData plan;
  plan.New(1);
  plan.changed = 1;
  const std::string blocked = dir + "/BLOCKED.PRF";
  // A directory with something in it stands at the target path, so no file can be created there or
  // moved over it.
  std::system(("mkdir -p '" + blocked + "/inside'").c_str());
  EXPECT_EQ(WriteProfileFile(blocked.c_str(), p, &plan), 0);
  EXPECT_EQ(p.modified, 1);
  EXPECT_EQ(plan.changed, 1);
  EXPECT_EQ(WriteProfileFile((dir + "/SAVED.PRF").c_str(), p, &plan), 1);
  EXPECT_EQ(p.modified, 0);
  EXPECT_EQ(plan.changed, 0);
}

// A save killed at any moment leaves the profile (and its plan) it found or
// the one it was writing, whole.
TEST_F(ProfileFileTest, AKilledSaveLeavesAWholeProfile) {
  // The two profiles differ in their range, 40 against 41, so the files written in turn are not
  // identical.
  CoachingProfile profiles[2];
  GamePlanData plans[2];
  for (int k = 0; k < 2; ++k) {
    profiles[k].fgRange = (uint8_t)(40 + k);
    plans[k].New(1);
  }
  const std::string path = dir + "/KILLED.PRF";
  EXPECT_EQ(ridgeback::test::killWhileWriting(
                path, 100, [&](int k) { return WriteProfileFile(path.c_str(), profiles[k], &plans[k]) == 1; }),
            "");
  CoachingProfile back;
  GamePlanData plan;
  EXPECT_EQ(ReadProfileFile(path.c_str(), back, 1, &plan), 1);
}

TEST(Profiles, EditingOperations) {
  CoachingProfile p;
  // A new profile gives its first choice a weight of 1, so an untouched situation already has
  // weights that do not sum to 0 and can be called.
  EXPECT_EQ(p.Situation(0)[0], 0);
  EXPECT_EQ(p.Situation(0)[1], 1);
  EXPECT_EQ(p.PatSituation(0)[0], kCatFieldGoal);
  ProfileEdit e = {{{kSlotChoice + 4, 3}, {kCatPunt, 20}, {kCatRunMiddle, 2}}, 1};
  p.StoreSituation(e, 100);
  EXPECT_EQ(p.specificPlays, 1);
  // The stop-clock flag shares the byte of the first weight: 3 with 0x80 is 0x83. Weights keep
  // four bits, so 20 is stored as 4 and does not spill into the flag.
  EXPECT_EQ(p.Situation(100)[1], 3 | kStopClockBit);
  EXPECT_EQ(p.Situation(100)[3], 20 & 15);
  // Situation 3000 would begin at byte 18000, beyond the 15120 bytes of the table.
  p.StoreSituation(e, 3000);  // ignored
  EXPECT_EQ(p.specificPlays, 1);
  SituationBands b;
  b.Decode(100);
  ProfileEdit out;
  p.LoadSituation(b, &out);
  EXPECT_EQ(out.choice[0].play, kSlotChoice + 4);
  EXPECT_EQ(out.stopClock, 1);
  // Generalising toward an empty slot gives category 0 and keeps the weight.
  GamePlanData plan;
  // The choice names slot 4, yet it is converted when 65535 is passed, so that value does not
  // select a single slot. The count of specific plays falls with it.
  p.Generalize(plan, 65535);
  EXPECT_EQ(p.Situation(100)[0], 0);
  EXPECT_EQ(p.Situation(100)[1], 3 | kStopClockBit);
  EXPECT_EQ(p.specificPlays, 0);
  // Copy to every other situation of the first minutes band and first down.
  uint16_t minutes[5] = {1, 0, 0, 0, 0}, downs[4] = {1, 0, 0, 0}, yards[4] = {1, 1, 1, 1}, zones[5] = {1, 1, 1, 1, 1},
           spreads[7] = {1, 1, 1, 1, 1, 1, 1}, what[2] = {1, 0};
  SituationBands src;
  src.Set(0, 0, 0, 0, 0);
  p.StoreSituation(e, src.number);
  // The chosen bands cover the 126 situations numbered 0-125. The source is not counted, and the
  // zone 0 aliases of the larger yards bands are not counted twice, which leaves 125.
  int n = p.CopySituation(src.number, minutes, downs, yards, zones, spreads, what);
  EXPECT_EQ(n, 125);
  EXPECT_EQ(p.Situation(125)[0], kSlotChoice + 4);
  EXPECT_EQ(p.Situation(125)[1] & kStopClockBit, 0);  // the clock flag stays the target's
  // Counts the source as well as its 125 copies, each with one choice that names a slot.
  EXPECT_EQ(p.specificPlays, 126);
  p.SaveUndo();
  p.Situation(0)[0] = 9;
  p.RestoreUndo(true);
  EXPECT_EQ(p.Situation(0)[0], kSlotChoice + 4);
  p.RestoreUndo(false);
}

// ---- the shipped profiles, read the way the action game reads them ----

TEST(ShippedProfiles, EveryProfileReadsAsTheGameReadsIt) {
  // Four profiles at the top level plus 2 sides * 2 leans * 3 letters * 2 halves = 24 in STOCK
  // make 28.
  std::vector<std::pair<std::string, int>> files = {{"OFF1.PRF", 1}, {"OFF2.PRF", 1}, {"DEF1.PRF", 0}, {"DEF2.PRF", 0}};
  for (const char* side : {"OFF", "DEF"})
    for (char lean : {'P', 'R'})
      for (char letter : {'A', 'B', 'C'})
        for (int half = 1; half <= 2; ++half)
          files.push_back({std::string("STOCK/") + side + lean + letter + std::to_string(half) + ".PRF", side[0] == 'O'});
  EXPECT_EQ(files.size(), 28u);
  for (const auto& [rel, side] : files) {
    std::string path = std::string(RIDGEBACK_RUN_DIR) + "/" + rel;
    std::vector<uint8_t> bytes = plays_test::ReadBytes(path);
    ASSERT_GE(bytes.size(), 8 + kF95Size) << rel;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "F95:") << rel;
    // An even size means offence whether or not a plan is embedded, since a plan adds 2 to the
    // remainder.
    EXPECT_EQ(bytes.size() % 2 == 0 ? 1 : 0, side) << rel;
    TagReader r(path.c_str());
    ASSERT_EQ(r.FindChunk("F95:"), 1);
    std::vector<uint8_t> f(r.ChunkLength());
    ASSERT_EQ(r.Read(f.data(), (int32_t)f.size()), (int16_t)f.size());
    ASSERT_GE(f.size(), kF95Size);
    int fg = f[kF95RangeAt];
    int band = std::clamp(50 - fg, 0, 45);
    EXPECT_GE(fg, 5) << rel;
    EXPECT_LE(fg, 50) << rel;
    EXPECT_GE(band, 0);
    for (int n = 0; n < kSituations + kPatSituations; ++n) {
      // One loop walks both tables: n = 2520 is the first extra-point entry, at 15153.
      const uint8_t* e = n < kSituations ? &f[32 + 6 * n] : &f[kF95PatAt + 6 * (n - kSituations)];
      int sum = (e[1] & 15) + (e[3] & 15) + (e[5] & 15);
      ASSERT_GT(sum, 0) << rel << " situation " << n;
      for (int c = 0; c < 3; ++c) {
        // A choice without weight is never drawn, so its play byte is not held to the limits
        // below.
        if ((e[2 * c + 1] & 15) == 0) continue;
        ASSERT_LE(e[2 * c], 26) << rel << " situation " << n;
        if (!side) {
          EXPECT_NE(e[2 * c], kCatRunClock) << rel << ": a defence may never call the clock play";
          // Defensive passes have no direction, so only the left category of each length (7, 10
          // and 13) is allowed, along with the runs, the goal line and razzle passes and the
          // kicking categories 16-21.
          EXPECT_TRUE(e[2 * c] <= 7 || e[2 * c] == 10 || e[2 * c] == 13 || (e[2 * c] >= 16 && e[2 * c] <= 21)) << rel;
        }
      }
    }
    ASSERT_EQ(r.FindChunk("I95:"), 1);
    uint8_t i95[10];
    ASSERT_EQ(r.Read(i95, 10), 10);
    EXPECT_EQ(i95[0], side);
    // The top byte is widened before the shift so that a set high bit cannot move into the sign of
    // an int.
    uint32_t flag = i95[6] | (i95[7] << 8) | (i95[8] << 16) | ((uint32_t)i95[9] << 24);
    EXPECT_LE(flag, 1u);
    CoachingProfile p;
    ASSERT_EQ(ReadProfileFile(path.c_str(), p, side, nullptr), 1);
    EXPECT_EQ(p.side, side);
    // What any coach would call: the heaviest choice of a few situations.
    auto top = [&](int m, int d, int y, int z, int s) {
      SituationBands b;
      b.Set(m, d, y, z, s);
      const uint8_t* e = p.Situation(b.number);
      int best = 0;
      for (int c = 1; c < 3; ++c)
        if ((e[2 * c + 1] & 15) > (e[2 * best + 1] & 15)) best = c;
      return (int)e[2 * best];
    };
    EXPECT_EQ(top(0, 3, 3, 3, 3), kCatPunt) << rel << ": fourth and long in his own end";
    EXPECT_EQ(top(0, 3, 2, 1, 3), kCatFieldGoal) << rel << ": fourth down in range";
    if (side) {
      EXPECT_EQ(top(4, 0, 2, 2, 0), kCatRunClock) << rel << ": ahead with seconds left";
      int gl = top(0, 0, 0, 0, 3);
      EXPECT_TRUE(gl == kCatGoalLineRun || gl == kCatGoalLinePass) << rel << ": first and goal at the 2";
      int third = top(0, 2, 3, 2, 3);
      // Categories 7-12 are the long and medium passes in one run. The random ones lie apart at 24
      // and 25, and random short, 26, is left out on purpose.
      const bool deep = (third >= kCatLongLeft && third <= kCatMediumRight) || third == kCatRandomMedium ||
                        third == kCatRandomLong;
      EXPECT_TRUE(deep) << rel << ": third and long, a long or medium pass";
      SituationBands late;
      late.Set(3, 0, 2, 2, 5);
      EXPECT_TRUE(p.Situation(late.number)[1] & kStopClockBit) << rel << ": behind in the last minute";
      // The last 15 seconds of a half in field-goal range, before fourth
      // down: the kick, in the first half whatever the score, at the end of
      // the game when it ties or wins; ahead at the end, the knee; more
      // than three behind, no kick.
      bool firstHalf = rel[rel.size() - 5] == '1';
      // Zone starts at 1 for the larger yards bands because their zone 0 is the same situation.
      // That gives 3 downs * 6 yards and zone pairs * 7 spreads = 126 situations per file.
      for (int down = 0; down < 3; ++down)
        for (int yards = 0; yards < 4; ++yards)
          for (int zone = yards >= 2 ? 1 : 0; zone <= 1; ++zone)
            for (int spread = 0; spread < 7; ++spread) {
              int call = top(4, down, yards, zone, spread);
              std::string at = rel + ": down " + std::to_string(down + 1) + ", spread band " + std::to_string(spread);
              // Spread band 3 is a tied score and band 4 is behind by no more than a field goal.
              // Lower bands are ahead, higher ones further behind.
              if (firstHalf || spread == 3 || spread == 4)
                EXPECT_EQ(call, kCatFieldGoal) << at;
              else if (spread < 3)
                EXPECT_EQ(call, kCatRunClock) << at;
              else
                EXPECT_NE(call, kCatFieldGoal) << at;
            }
    } else {
      int third = top(0, 2, 3, 2, 3);
      EXPECT_TRUE(third == kCatLongLeft || third == kCatMediumLeft) << rel << ": third and long";
      int shortYards = top(0, 2, 0, 2, 3);
      // Categories 0-4 are the runs, so on short yardage the defence must expect one.
      EXPECT_TRUE(shortYards <= 4) << rel << ": third and one";
    }
  }
}

}  // namespace
