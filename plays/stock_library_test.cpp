/*
 * These tests cover the stock map in two ways: with small maps written to a scratch folder, and
 * with the two shipped libraries. The first group checks ordering, the 18-byte form, lookups,
 * fallback, size limits and the read-only notes. The second walks the shipped entries and compares
 * them with the play payloads they point to. The data folder, the current map, the note box and
 * the query setting are process-wide, so tests that change them put them back.
 */
#include "plays/stock_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "plays/plan_editing.h"
#include "plays/play_format.h"
#include "plays/tagfile.h"
#include "plays/test_util.h"

namespace {

StockRef Ref(uint8_t kind, const char* name, uint32_t offset = 0, uint16_t length = 0) {
  StockRef r;
  r.kind = kind;
  r.SetName(name);
  r.offset = offset;
  r.length = length;
  return r;
}

// Gives a test its own data folder, so map names without a path resolve to files the test wrote.
class StockLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = plays_test::ScratchDir("stock");
    SetEditorDataFolder(dir.c_str());
  }
  void TearDown() override {
    delete EditorStockMap;
    // Without the null, a later CurrentStockMap would hand out the deleted map.
    EditorStockMap = nullptr;
    SetEditorDataFolder(nullptr);
  }
  std::string dir;
};

TEST(StockRefs, CompareByKindThenNameIgnoringCase) {
  // The names alone would order these the other way round, so this shows that kind decides first.
  EXPECT_LT(CompareStockRefs(Ref(3, "ZEBRA"), Ref(4, "ALPHA")), 0);
  EXPECT_LT(CompareStockRefs(Ref(3, "alpha"), Ref(3, "BETA")), 0);
  EXPECT_EQ(CompareStockRefs(Ref(3, "Alpha"), Ref(3, "ALPHA")), 0);
  EXPECT_GT(CompareStockRefs(Ref(200, "A"), Ref(3, "A")), 0);  // kinds compare unsigned
}

TEST(StockRefs, EighteenBytesRoundTrip) {
  // The name fills all eight bytes, leaving no terminator, and the numbers have distinct bytes so
  // that a wrong byte order shows.
  StockRef r = Ref(17, "ABCDEFGH", 0x01020304, 0xBEEF);
  r.typeBits = 0x1B;
  r.specialKind = 0;
  r.displayBits = 0x9B;
  uint8_t bytes[kStockRefSize];
  EncodeStockRef(r, bytes);
  const uint8_t want[kStockRefSize] = {17, 0x1B, 0, 0x9B, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 4, 3, 2, 1, 0xEF, 0xBE};
  EXPECT_EQ(0, std::memcmp(bytes, want, kStockRefSize));
  StockRef back = DecodeStockRef(bytes);
  EXPECT_EQ(back.Name(), "ABCDEFGH");
  EXPECT_EQ(back.offset, 0x01020304u);
  EXPECT_EQ(back.length, 0xBEEF);
}

TEST_F(StockLibraryTest, LookupsAndKinds) {
  // Deliberately out of order: writing and loading must bring kinds 19, 1, 18, 18 to 1, 18, 18,
  // 19.
  StockRef refs[] = {Ref(19, "KICKRET", 10, 5), Ref(1, "DEF43", 0, 5), Ref(18, "QUICKOUT", 20, 7), Ref(18, "ABCDEFGH", 30, 9)};
  // The lower-case name checks that the standard map is recognised whatever its case.
  ASSERT_EQ(WriteStockMapFile((dir + "/stock98.map").c_str(), refs, 4), 1);
  StockMap map("stock98.map");
  EXPECT_TRUE(UsingNewStockMap());
  EXPECT_FALSE(UsingOldStockMap());
  EXPECT_TRUE(UsingStandardStockMap());
  ASSERT_EQ(map.count, 4);
  EXPECT_EQ(map.refs[0].Name(), "DEF43");
  EXPECT_EQ(map.refs[1].Name(), "ABCDEFGH");  // sorted by kind, then name
  uint16_t length = 0;
  EXPECT_EQ(map.FindOffset("abcdefghIJ", &length), 30);  // only 8 characters count
  EXPECT_EQ(length, 9);
  EXPECT_EQ(map.FindOffset("NOPE", &length), -1);
  // The failed lookup must reset the 9 left by the previous one.
  EXPECT_EQ(length, 0);
  StockRef got;
  EXPECT_EQ(map.FindRef("kickret", &got), 1);
  EXPECT_EQ(got.kind, 19);
  EXPECT_EQ(map.FindRef("kickret", nullptr), 0);

  std::vector<uint8_t> list(4 * kFileListEntrySize);
  EXPECT_EQ(map.ListKind(list.data(), 1), 1);
  EXPECT_EQ(list[0], 128);
  EXPECT_EQ(map.ListKind(list.data(), 18), 2);
  EXPECT_EQ(list[0], 64);
  // Reading this as a C string works only because ListKind zeroes the byte after the eight
  // characters.
  EXPECT_STREQ(reinterpret_cast<char*>(&list[1]), "ABCDEFGH");
  EXPECT_EQ(map.ListKind(list.data(), 19), 1);
  EXPECT_EQ(list[0], 128);
  EXPECT_EQ(map.ListKind(list.data(), 5), 0);
  // Only the extension changes; the lower-case base name is kept from the name given.
  EXPECT_NE(map.dataPath.find("stock98.DAT"), std::string::npos);
  EXPECT_NE(map.tempPath.find("stock98.NEW"), std::string::npos);
}

TEST_F(StockLibraryTest, MissingMapFallsBackAndThenStaysEmpty) {
  StockRef refs[] = {Ref(5, "SWEEP")};
  ASSERT_EQ(WriteStockMapFile((dir + "/STOCK98.MAP").c_str(), refs, 1), 1);
  StockMap team("TEAM.MAP");  // absent: the standard map is loaded instead
  EXPECT_TRUE(UsingNewStockMap());
  EXPECT_EQ(team.count, 1);
  // With the fallback gone as well, the next map has nothing to load and must end up empty but
  // usable.
  std::remove((dir + "/STOCK98.MAP").c_str());
  StockMap none("TEAM.MAP");
  EXPECT_EQ(none.count, 0);
  StockRef got;
  EXPECT_EQ(none.FindRef("SWEEP", &got), 0);
}

TEST_F(StockLibraryTest, OversizedAndRaggedMapsAreCut) {
  // 1030 entries and a 5-byte remainder: the map holds 1024.
  std::vector<uint8_t> payload(1030 * kStockRefSize + 5, 0);
  for (int i = 0; i < 1030; ++i) {
    StockRef r = Ref(3, std::string("P").append(std::to_string(i)).c_str());
    EncodeStockRef(r, &payload[i * kStockRefSize]);
  }
  // The file is put together by hand because WriteStockMapFile refuses more than 1024 entries.
  std::vector<uint8_t> file = {'Z', 'T', 'A', ':'};
  uint32_t n = (uint32_t)payload.size();
  // The chunk length follows the tag as four bytes, lowest first.
  for (int i = 0; i < 4; ++i) file.push_back((uint8_t)(n >> (8 * i)));
  file.insert(file.end(), payload.begin(), payload.end());
  plays_test::WriteBytes(dir + "/BIG.MAP", file);
  StockMap map("BIG.MAP");
  EXPECT_EQ(map.count, StockMap::kCapacity);
  EXPECT_FALSE(UsingStandardStockMap());
}

TEST_F(StockLibraryTest, TeamMapsMakePlansReadOnly) {
  StockRef refs[] = {Ref(5, "SWEEP")};
  ASSERT_EQ(WriteStockMapFile((dir + "/TEAM.MAP").c_str(), refs, 1), 1);
  // Static because the note box is a plain function pointer, so the lambda cannot capture a local
  // vector.
  static std::vector<std::string> notes;
  notes.clear();
  SetStockNoteBox([](const char* text, const char* title) { notes.push_back(std::string(title) + "|" + text); });
  // Loading by this call, rather than into a local map, makes TEAM.MAP the current one whose paths
  // the later note shows.
  ReplaceStockMap("TEAM.MAP");
  EXPECT_FALSE(UsingStandardStockMap());
  EXPECT_EQ(CheckStockMapEditable(2), 1);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].rfind("Note|This game plan uses plays customized", 0), 0u);
  EXPECT_NE(notes[0].find("click the NEW button"), std::string::npos);
  QueryStockMapSetting = 1;
  EXPECT_EQ(CheckStockMapEditable(4), 0);
  EXPECT_EQ(CheckStockMapEditable(5), 0);
  EXPECT_EQ(notes.size(), 2u);  // only contexts 1 and 4 tell which files
  EXPECT_NE(notes[1].find("Using "), std::string::npos);
  // The fixture does not reset the setting or the note box, so the test does it here.
  QueryStockMapSetting = 0;
  SetStockNoteBox(nullptr);
}

// ---- the shipped library ----

std::string DataFile(const char* name) { return std::string(RIDGEBACK_RUN_DIR) + "/" + name; }

TEST(ShippedStockLibrary, ListsEveryQuickPlanCategoryWithThreePlaysOrMore) {
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  StockMap map("STOCK98.MAP");
  ASSERT_GT(map.count, 0);
  // Indexing this map with a kind that has no plays creates an empty list, so a missing category
  // fails the size check below instead of stopping the test.
  std::map<int, std::vector<std::string>> byKind;
  for (int i = 0; i < map.count; ++i) byKind[map.refs[i].kind].push_back(map.refs[i].Name());
  for (const auto& [kind, names] : byKind) {
    std::string line;
    for (const std::string& n : names) line += " " + n;
    std::printf("category %2d (%zu):%s\n", kind, names.size(), line.c_str());
  }
  for (const QuickPlanCategory& c : kOffenceQuickPlan) EXPECT_GE(byKind[c.stockKind].size(), 3u) << c.label;
  for (const QuickPlanCategory& c : kDefenceQuickPlan) EXPECT_GE(byKind[c.stockKind].size(), 3u) << c.label;
  EXPECT_GE(byKind[0].size(), 5u);  // formations
  EXPECT_GE(byKind[1].size(), 5u);
  SetEditorDataFolder(nullptr);
}

TEST(ShippedStockLibrary, EveryEntryPointsAtASoundPayloadOfItsType) {
  for (auto [mapName, dataName] : {std::pair{"STOCK98.MAP", "STOCK98.DAT"}, {"STOCK.MAP", "STOCK.DAT"}}) {
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    StockMap map(mapName);
    std::vector<uint8_t> data = plays_test::ReadBytes(DataFile(dataName));
    ASSERT_FALSE(data.empty()) << dataName;
    for (int i = 0; i < map.count; ++i) {
      const StockRef& r = map.refs[i];
      // Widening the offset before adding keeps a large offset from wrapping round in 32 bits and
      // passing. The payload reads below depend on this bound.
      ASSERT_LE((size_t)r.offset + r.length, data.size()) << r.Name();
      const uint8_t* p = data.data() + r.offset;
      EXPECT_TRUE(CheckPlayPayload(p, r.length, PlayPayloadKind::kPlay)) << r.Name();
      // The three type bytes follow eleven 2-byte offsets, hence 2 * 11 = 22.
      EXPECT_EQ(p[22], r.typeBits) << r.Name();
      EXPECT_EQ(p[23], r.specialKind) << r.Name();
      EXPECT_EQ(p[24], r.displayBits) << r.Name();
      if (r.kind >= 3 && r.kind <= 29 && r.kind != 19) {
        // Within 3 to 29 the type bits alone must give back the kind. Kind 19 is left out and
        // checked below with kind 2 by the lowest bit: set for 2, clear for 19.
        EXPECT_EQ(PlanCategoryOfType(r.typeBits), r.kind) << r.Name();
      }
      if (r.kind == 2 || r.kind == 19) {
        EXPECT_EQ(r.typeBits & 1, r.kind == 2 ? 1 : 0) << r.Name();
      }
      // The key players the game looks for by role bit: one each at most,
      // and the ones the kind of play needs.
      if (!(r.typeBits & 1) || r.kind == 0) continue;
      int marks[3] = {0, 0, 0};
      for (int k = 0; k < 11; ++k) {
        // Each of the eleven leading words is an offset within the payload, low byte first. The
        // bound on the next line covers the role byte read at one past it.
        size_t at = (size_t)(p[2 * k] | (p[2 * k + 1] << 8));
        ASSERT_LT(at + 1, (size_t)r.length);
        // Adds the three low role bits separately: a role byte of 5 raises marks[0] and marks[2].
        for (int b = 0; b < 3; ++b) marks[b] += (p[at + 1] >> b) & 1;
      }
      // The expected counts of snapper, snap taker and kicker are 0, 0, 1 for these kinds, 1, 1, 1
      // for the next group and 1, 1, 0 for the rest.
      bool kick = r.specialKind == 2 || r.specialKind == 4 || r.specialKind == 9 || r.specialKind == 10;
      bool placeKick = r.specialKind == 1 || r.specialKind == 5 || r.specialKind == 6;
      EXPECT_EQ(marks[0], kick ? 0 : 1) << r.Name() << " snapper";
      EXPECT_EQ(marks[1], kick ? 0 : 1) << r.Name() << " snap taker";
      EXPECT_EQ(marks[2], kick || placeKick ? 1 : 0) << r.Name() << " kicker";
    }
  }
  SetEditorDataFolder(nullptr);
  delete EditorStockMap;
  EditorStockMap = nullptr;
}

}  // namespace
