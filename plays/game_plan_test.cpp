#include "plays/game_plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "plays/coaching_profile.h"
#include "plays/plan_editing.h"
#include "plays/tagfile.h"
#include "plays/test_util.h"
#include "tests/kill_writer.h"
#include "vosk/io/bytes.h"

namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t)b[at] | ((uint32_t)b[at + 1] << 8) | ((uint32_t)b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

// A small stock map and a custom play file in a scratch data folder.
class GamePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = plays_test::ScratchDir("plan");
    SetEditorDataFolder(dir.c_str());
    std::vector<StockRef> refs;
    auto add = [&](uint8_t kind, uint8_t type, uint8_t special, const char* name) {
      StockRef r;
      r.kind = kind;
      r.typeBits = r.displayBits = type;
      r.specialKind = special;
      r.SetName(name);
      r.offset = (uint32_t)(refs.size() * 100);
      r.length = 60;
      refs.push_back(r);
    };
    for (int k = 0; k < 10; ++k) add(2, 1, (uint8_t)(k + 1), kOffenceSpecialNames[k]);
    for (int k = 0; k < 10; ++k) add(19, 0, (uint8_t)(k + 1), kDefenceSpecialNames[k]);
    add(2, 1, 11, "RUNCLOCK");
    add(2, 1, 12, "STOPCLOK");
    add(6, 0x09, 0, "DIVE");
    add(23, 0x08, 0, "PINCH");
    ASSERT_EQ(WriteStockMapFile((dir + "/STOCK98.MAP").c_str(), refs.data(), (int)refs.size()), 1);
    ReplaceStockMap("STOCK98.MAP");
    WritePlay("Custom/MYRUN.PLY", 0x85, 0, 0x85);
    WritePlay("Custom/MYDEF.PLY", 0x84, 0, 0x84);
    PlanSideFilter = 0;
  }
  void TearDown() override {
    delete EditorStockMap;
    EditorStockMap = nullptr;
    EditorProfile = nullptr;
    SetEditorDataFolder(nullptr);
    PlanSideFilter = 0;
  }
  void WritePlay(const std::string& rel, uint8_t type, uint8_t special, uint8_t display) {
    std::system(("mkdir -p '" + dir + "/Custom'").c_str());
    std::vector<uint8_t> file = {'P', '9', '5', ':', 25, 0, 0, 0};
    std::vector<uint8_t> payload(25, 0);
    payload[22] = type;
    payload[23] = special;
    payload[24] = display;
    file.insert(file.end(), payload.begin(), payload.end());
    plays_test::WriteBytes(dir + "/" + rel, file);
  }
  PlanSlot Stock(const char* name) {
    StockRef r;
    EXPECT_EQ(CurrentStockMap().FindRef(name, &r), 1);
    PlanSlot s;
    std::memset(s.bytes, 0, sizeof s.bytes);
    s.SetStock(r);
    return s;
  }
  std::string dir;
};

TEST_F(GamePlanTest, NewOffencePlanFileLayout) {
  GamePlanData plan;
  plan.New(1);
  std::string path = dir + "/NEW.PLN";
  ASSERT_EQ(WritePlanFile(path.c_str(), plan), 1);
  std::vector<uint8_t> b = plays_test::ReadBytes(path);
  ASSERT_GE(b.size(), 8u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "G95:");
  uint32_t g = Get32(b, 4);
  EXPECT_EQ(g, 176u + 10 * 18 + 2 * 18);
  size_t j = 8 + g;
  EXPECT_EQ(std::string(b.begin() + j, b.begin() + j + 4), "J95:");
  EXPECT_EQ(Get32(b, j + 4), 7u);
  size_t s = j + 8 + 7;
  EXPECT_EQ(std::string(b.begin() + s, b.begin() + s + 4), "S98:");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[s + 8])), "STOCK98.MAP");
  EXPECT_EQ(b.size() % 2, 0u);
  EXPECT_EQ(PlanFileSide(path.c_str()), 1);
  // The first record starts right after the table; user special entries empty.
  EXPECT_EQ(GetLe16(&b[8 + 4 + 2 * 65]), 172);  // entry 65: default slot 74
  EXPECT_EQ(GetLe16(&b[8 + 4 + 2 * 64]), 0);
}

TEST_F(GamePlanTest, DefencePlansAreOddAndCarryNoClockPlays) {
  GamePlanData plan;
  plan.New(0);
  EXPECT_EQ(plan.slots[kRunClockSlot].kind(), kSlotEmpty);
  std::string path = dir + "/D.PLN";
  ASSERT_EQ(WritePlanFile(path.c_str(), plan), 1);
  std::vector<uint8_t> b = plays_test::ReadBytes(path);
  EXPECT_EQ(b.size() % 2, 1u);
  EXPECT_EQ(Get32(b, 4), 176u + 10 * 18);
  EXPECT_EQ(GetLe16(&b[8 + 4 + 2 * 84]), 0);
  EXPECT_EQ(GetLe16(&b[8 + 4 + 2 * 85]), 0);
  EXPECT_EQ(PlanFileSide(path.c_str()), 0);
}

TEST_F(GamePlanTest, RoundTripsByteForByte) {
  for (int side = 0; side < 2; ++side) {
    GamePlanData plan;
    plan.New(side);
    if (side) {
      PlanSlot s = Stock("DIVE");
      plan.SetSlot(&s, 0);
      PlanSlot c;
      c.SetCustom(0x85, 0, 0x85, "Custom/MYRUN.PLY");
      plan.SetSlot(&c, 13);
    } else {
      PlanSlot s = Stock("PINCH");
      plan.SetSlot(&s, 63);
      PlanSlot c;
      c.SetCustom(0x84, 0, 0x84, "Custom/MYDEF.PLY");
      plan.SetSlot(&c, 5);
    }
    std::string a = dir + "/A.PLN", b = dir + "/B.PLN";
    ASSERT_EQ(WritePlanFile(a.c_str(), plan), 1);
    GamePlanData back;
    ASSERT_EQ(ReadPlanFile(a.c_str(), back, side, 1), 1);
    EXPECT_EQ(back.playCount, 2);
    EXPECT_EQ(back.stockCount, 1);
    EXPECT_EQ(back.customCount, 1);
    EXPECT_EQ(back.offense, side);
    ASSERT_EQ(WritePlanFile(b.c_str(), back), 1);
    EXPECT_EQ(plays_test::ReadBytes(a), plays_test::ReadBytes(b)) << "side " << side;
    EXPECT_EQ(PlanFileSide(b.c_str()), side);
  }
}

TEST_F(GamePlanTest, SlotRules) {
  GamePlanData plan;
  plan.New(1);
  plan.changed = 0;
  EXPECT_EQ(plan.ClearSlot(3), 1);  // empty: changed, no count moves
  EXPECT_EQ(plan.changed, 1);
  EXPECT_EQ(plan.playCount, 0);
  PlanSlot s = Stock("DIVE");
  EXPECT_EQ(plan.SetSlot(&s, 64), 0);  // a stock play never fills a user special slot
  EXPECT_EQ(plan.IsSlotFilled(64), 0);
  EXPECT_EQ(plan.SetSlot(nullptr, 1), 0);
  EXPECT_EQ(plan.SetSlot(&s, 74), 0);
  EXPECT_EQ(plan.IsSlotFilled(74), 0);  // default specials are not "filled" slots
  EXPECT_EQ(plan.IsSlotFilled(-1), 0);
  EXPECT_EQ(plan.SetSlot(&s, 2), 1);
  EXPECT_EQ(plan.playCount, 1);
  PlanSlot out;
  EXPECT_EQ(plan.GetSlot(&out, 2), 1);
  EXPECT_EQ(plan.GetSlot(&out, 80), 0);
  char name[261];
  GetPlayRefName(out, name);
  EXPECT_STREQ(name, "DIVE");
  PlanSlot c;
  c.SetCustom(0x85, 0, 0x85, "Custom\\Sub\\MY.RUN.PLY");
  GetPlayRefName(c, name);
  EXPECT_STREQ(name, "MY.RUN");
}

TEST(GamePlanSlotLabel, RowColumnAndSpecialLabels) {
  const struct {
    int slot;
    const char* label;
  } cases[] = {{0, "1-1"}, {3, "1-4"}, {5, "2-2"}, {63, "16-4"}, {64, "S-2"}, {65, "S-10"}, {71, "S-0"}, {74, "S-8"}};
  for (const auto& c : cases) {
    char text[8];
    GetSlotLabel(c.slot, text);
    EXPECT_STREQ(text, c.label) << c.slot;
  }
}

TEST_F(GamePlanTest, ReadingRestoresTheDefaultSpecialsAndDropsUnfitCustomPlays) {
  GamePlanData plan;
  plan.New(1);
  PlanSlot wrongSide;
  wrongSide.SetCustom(0x84, 0, 0x84, "Custom/MYDEF.PLY");
  plan.slots[7] = wrongSide;  // bypass the checks, as a foreign file would
  PlanSlot gone;
  gone.SetCustom(0x85, 0, 0x85, "Custom/GONE.PLY");
  plan.slots[8] = gone;
  // A default special entry naming another play.
  StockRef other;
  CurrentStockMap().FindRef("DIVE", &other);
  plan.slots[kDefaultSpecialSlot + 2].SetStock(other);
  std::string path = dir + "/X.PLN";
  ASSERT_EQ(WritePlanFile(path.c_str(), plan), 1);

  CoachingProfile profile;
  profile.loaded = 1;
  profile.Situation(10)[0] = kSlotChoice + 7;
  profile.Situation(10)[1] = 4;
  profile.CountSpecificPlays();
  EditorProfile = &profile;
  GamePlanData back;
  ASSERT_EQ(ReadPlanFile(path.c_str(), back, 1, 1), 1);
  EXPECT_EQ(back.IsSlotFilled(7), 0);
  EXPECT_EQ(back.IsSlotMissing(7), 1);
  EXPECT_EQ(back.IsSlotMissing(8), 1);
  EXPECT_EQ(back.playCount, 0);
  EXPECT_EQ(back.slots[kDefaultSpecialSlot + 2].Stock().Name(), "PUNT");
  // The profile's choice of the dropped slot became the play's category.
  EXPECT_EQ(profile.Situation(10)[0], CategoryOfPlayType(0x84));
  EXPECT_EQ(profile.Situation(10)[1], 4);
  EXPECT_EQ(profile.specificPlays, 0);
}

TEST_F(GamePlanTest, ASpecialSlotKeepsOnlyACustomPlayOfItsOwnKind) {
  WritePlay("Custom/MYPUNT.PLY", 0x01, 3, 0x01);
  WritePlay("Custom/MYFG.PLY", 0x01, 1, 0x01);
  struct Case {
    int slot;
    uint8_t filedKind;
    const char* file;
    bool kept;
  } cases[] = {
      {kUserSpecialSlot + 2, 3, "Custom/MYPUNT.PLY", true},   // a punt in the punt slot
      {kUserSpecialSlot + 0, 1, "Custom/MYPUNT.PLY", false},  // filed as a field goal, the file is a punt
      {kUserSpecialSlot + 1, 2, "Custom/MYRUN.PLY", false},   // a regular play in the kickoff slot
      {kUserSpecialSlot + 3, 1, "Custom/MYFG.PLY", false},    // a field goal filed in the onside slot
      {kUserSpecialSlot + 9, 10, "Custom/GONE.PLY", false},   // no such file
  };
  GamePlanData plan;
  plan.New(1);
  for (const Case& c : cases) plan.slots[c.slot].SetCustom(0x01, c.filedKind, 0x01, c.file);  // as a foreign file would
  std::string path = dir + "/SPECIAL.PLN";
  ASSERT_EQ(WritePlanFile(path.c_str(), plan), 1);
  GamePlanData back;
  ASSERT_EQ(ReadPlanFile(path.c_str(), back, 1, 1), 1);
  for (const Case& c : cases) {
    EXPECT_EQ(back.IsSlotFilled((int16_t)c.slot), c.kept ? 1 : 0) << c.slot;
    EXPECT_EQ(back.IsSlotMissing((int16_t)c.slot), c.kept ? 0 : 1) << c.slot;
  }
  EXPECT_EQ(back.specialCount, 1);
  EXPECT_EQ(back.slots[kUserSpecialSlot + 2].bytes[2], 3);
}

TEST_F(GamePlanTest, CustomNames) {
  EXPECT_EQ(CustomPlayPath("C:\\plays\\A.PLY"), "C:\\plays\\A.PLY");
  EXPECT_EQ(CustomPlayPath("Custom\\A.PLY"), dir + "\\Custom\\A.PLY");
  EXPECT_EQ(CustomPlayPath("..\\..\\etc\\A.PLY"), "");
  EXPECT_EQ(CustomPlayPath("Custom/../../A.PLY"), "");
}

TEST_F(GamePlanTest, PlanWithoutStockMapNameUsesTheOldLibrary) {
  StockRef r;
  r.kind = 6;
  r.SetName("OLDDIVE");
  ASSERT_EQ(WriteStockMapFile((dir + "/STOCK.MAP").c_str(), &r, 1), 1);
  GamePlanData plan;
  plan.New(1);
  std::string payload = plan.EncodeSlots();
  std::vector<uint8_t> file = {'G', '9', '5', ':'};
  uint32_t n = (uint32_t)payload.size();
  for (int i = 0; i < 4; ++i) file.push_back((uint8_t)(n >> (8 * i)));
  file.insert(file.end(), payload.begin(), payload.end());
  plays_test::WriteBytes(dir + "/OLD.PLN", file);
  OldStockNotice = false;
  GamePlanData back;
  ASSERT_EQ(ReadPlanFile((dir + "/OLD.PLN").c_str(), back, 1, 0), 1);
  EXPECT_TRUE(OldStockNotice);
  EXPECT_TRUE(UsingOldStockMap());
  OldStockNotice = false;
}

TEST_F(GamePlanTest, DamagedPayloadsLoseNothingElse) {
  GamePlanData plan;
  plan.New(1);
  PlanSlot s = Stock("DIVE");
  plan.SetSlot(&s, 0);
  std::string payload = plan.EncodeSlots();
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    uint32_t declared = 0;  // the length the chunk header claims (0: its bytes')
  };
  std::string pointsOut = payload;
  pointsOut[4] = (char)0xF0;  // slot 0's record offset past the end
  pointsOut[5] = (char)0x7F;
  std::string unterminated = payload.substr(0, 176) + std::string("\0\x85\0\x85", 4) + std::string(300, 'A');
  unterminated[4] = (char)172;
  unterminated[5] = 0;
  // A record that does not lie inside the chunk is damage, never a slot
  // quietly left empty: a regular slot's, a custom name without its end, a
  // clock play's (read by the game only), a stock record cut by the end.
  std::string clockOut = payload;
  clockOut[4 + 2 * 85] = (char)0xFF;
  clockOut[5 + 2 * 85] = 0x01;
  std::string stockCut = payload;
  const uint16_t last = (uint16_t)(payload.size() - 4 - 10);
  stockCut[4 + 2 * 85] = (char)(last & 0xFF);
  stockCut[5 + 2 * 85] = (char)(last >> 8);
  std::vector<Case> cases = {{"short", payload.substr(0, 100), 0},
                             {"offset out", pointsOut, 0},
                             {"no terminator", unterminated, 0},
                             {"clock play out", clockOut, 0},
                             {"stock record past the end", stockCut, 0}};
  // A file cut inside its records: slot 0's record is whole, the last
  // clock play is not.
  cases.push_back({"cut", payload.substr(0, payload.size() - 10), 0, (uint32_t)payload.size()});
  // Last, as it replaces the stock map (an old plan without a map name).
  cases.push_back({"whole", payload, 1});
  const std::string map = CurrentStockMap().mapPath;
  for (const Case& c : cases) {
    std::vector<uint8_t> file = {'G', '9', '5', ':'};
    uint32_t n = c.declared ? c.declared : (uint32_t)c.bytes.size();
    for (int i = 0; i < 4; ++i) file.push_back((uint8_t)(n >> (8 * i)));
    file.insert(file.end(), c.bytes.begin(), c.bytes.end());
    plays_test::WriteBytes(dir + "/BAD.PLN", file);
    GamePlanData back;
    OldStockNotice = false;
    EXPECT_EQ(ReadPlanFile((dir + "/BAD.PLN").c_str(), back, 1, 0), c.result) << c.what;
    EXPECT_EQ(back.IsSlotFilled(0), c.result) << c.what;
    EXPECT_EQ(back.slots[kDefaultSpecialSlot].Stock().Name(), "FGPAT") << c.what;
    if (c.result) continue;
    // Nothing else read it: the stock map in use stays, no notice.
    EXPECT_EQ(CurrentStockMap().mapPath, map) << c.what;
    EXPECT_FALSE(OldStockNotice) << c.what;
  }
  OldStockNotice = false;
}

// A file cut after its slots, in the summary or in the stock map's name, no
// longer tells which stock map its plays come from: it reads as damaged and
// the stock map in use stays. Cut where a chunk ends, it is an older plan's
// file and reads with the old stock map.
TEST_F(GamePlanTest, ACutAfterTheSlotsIsADamagedPlan) {
  StockRef r;
  r.kind = 6;
  r.SetName("OLDDIVE");
  ASSERT_EQ(WriteStockMapFile((dir + "/STOCK.MAP").c_str(), &r, 1), 1);
  GamePlanData plan;
  plan.New(1);
  PlanSlot s = Stock("DIVE");
  plan.SetSlot(&s, 0);
  const std::string path = dir + "/WHOLE.PLN";
  ASSERT_EQ(WritePlanFile(path.c_str(), plan), 1);
  const std::vector<uint8_t> bytes = plays_test::ReadBytes(path);
  const size_t summary = 8 + Get32(bytes, 4), map = summary + 8 + 7;
  ASSERT_EQ(std::string(bytes.begin() + (long)map, bytes.begin() + (long)map + 4), "S98:");
  struct Case {
    const char* what;
    size_t keep;
    int result;
  } cases[] = {
      {"in the summary's header", summary + 5, 0},
      {"in the summary", summary + 8 + 3, 0},
      {"in the stock map's header", map + 6, 0},
      {"in the stock map's name", map + 8 + 4, 0},
      {"after the slots", summary, 1},
      {"after the summary", map, 1},
  };
  for (const Case& c : cases) {
    plays_test::WriteBytes(dir + "/CUT.PLN", std::vector<uint8_t>(bytes.begin(), bytes.begin() + (long)c.keep));
    ReplaceStockMap("STOCK98.MAP");
    OldStockNotice = false;
    GamePlanData back;
    EXPECT_EQ(ReadPlanFile((dir + "/CUT.PLN").c_str(), back, 1, 0), c.result) << c.what;
    EXPECT_EQ(OldStockNotice, c.result == 1) << c.what;
    EXPECT_EQ(UsingOldStockMap(), c.result == 1) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(back.IsSlotFilled(0), 0) << c.what;
    }
  }
  OldStockNotice = false;
}

// A save that cannot be put in place leaves the plan unsaved, so that
// leaving still asks about it.
TEST_F(GamePlanTest, AFailedSaveKeepsThePlanChanged) {
  GamePlanData plan;
  plan.New(1);
  PlanSlot s = Stock("DIVE");
  plan.SetSlot(&s, 0);
  ASSERT_EQ(plan.changed, 1);
  // A folder of that name stands where the file would go.
  const std::string blocked = dir + "/BLOCKED.pln";
  std::system(("mkdir -p '" + blocked + "/inside'").c_str());
  EXPECT_EQ(WritePlanFile(blocked.c_str(), plan), 0);
  EXPECT_EQ(plan.changed, 1);
  EXPECT_FALSE(plays_test::ReadBytes(blocked + ".$$$").size()) << "no temporary file left";
  EXPECT_EQ(WritePlanFile((dir + "/SAVED.pln").c_str(), plan), 1);
  EXPECT_EQ(plan.changed, 0);
}

// A save killed at any moment leaves the plan it found or the one it was
// writing, whole.
TEST_F(GamePlanTest, AKilledSaveLeavesAWholePlan) {
  GamePlanData plans[2];
  for (int k = 0; k < 2; ++k) {
    plans[k].New(1);
    PlanSlot s = Stock("DIVE");
    plans[k].SetSlot(&s, k);
  }
  const std::string path = dir + "/KILLED.PLN";
  EXPECT_EQ(ridgeback::test::killWhileWriting(path, 100, [&](int k) { return WritePlanFile(path.c_str(), plans[k]) == 1; }),
            "");
  GamePlanData back;
  EXPECT_EQ(ReadPlanFile(path.c_str(), back, 1, 1), 1);
}

// ---- the shipped plans, read the way the action game reads them ----

struct GameSlotCheck {
  int classes[86];
  std::string names[86];
  std::string stockFile;
};

int GamePlayCategory(uint8_t special, uint8_t category) {
  if (special) {
    static const int k[13] = {-1, 16, 27, 19, 27, 17, 18, 20, 21, 27, 27, 22, 27};
    return special <= 12 ? k[special] : -1;
  }
  if (category >= 254) return 253;
  int d = (category >> 2) & 3, p = (category >> 4) & 3;
  bool pass = category & 2;
  if (p == 3) return pass ? 5 : 0;
  if (d == 3) return pass ? 6 : 1;
  if (!pass) return d == 1 ? 2 : d == 2 ? 3 : 4;
  if (!(category & 1)) return p == 2 ? 7 : p == 1 ? 10 : 13;
  return 7 + 3 * (2 - p) + (d == 1 ? 0 : d == 2 ? 1 : 2);
}

// The steps of the game's plan loader: the whole "G95:" (under 32000
// bytes), 86 offsets from byte 4, stock references checked against the
// library named by "S98:" (upper case, "dat" after the first '.').
void ReadLikeTheGame(const std::string& path, int side, GameSlotCheck& out) {
  std::vector<uint8_t> file = plays_test::ReadBytes(path);
  ASSERT_GE(file.size(), 8u) << path;
  ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "G95:") << path;
  ASSERT_EQ(file.size() % 2 == 0 ? 1 : 0, side) << path << ": size gives the side";
  TagReader r(path.c_str());
  ASSERT_EQ(r.FindChunk("G95:"), 1);
  ASSERT_LT(r.ChunkLength(), 32000u);
  std::vector<uint8_t> g(r.ChunkLength());
  ASSERT_EQ(r.Read(g.data(), (int32_t)g.size()), (int16_t)g.size());
  ASSERT_EQ(r.FindChunk("S98:"), 1);
  char name[300] = {};
  r.Read(name, (int32_t)std::min<uint32_t>(r.ChunkLength(), 299));
  std::string stock = name;
  for (char& c : stock) c = (char)std::toupper((unsigned char)c);
  stock = stock.substr(0, stock.find('.')) + ".dat";
  out.stockFile = stock;
  std::string upper = stock.substr(0, stock.size() - 3) + "DAT";
  std::vector<uint8_t> library = plays_test::ReadBytes(std::string(RIDGEBACK_RUN_DIR) + "/" + upper);
  ASSERT_FALSE(library.empty()) << upper;
  for (int i = 0; i < 86; ++i) {
    uint16_t off = GetLe16(&g[4 + 2 * i]);
    out.classes[i] = 255;
    if (!off) continue;
    ASSERT_LE(4u + off + 18u, g.size());
    const uint8_t* ref = &g[4 + off];
    ASSERT_NE(ref[0], 0) << "shipped plans use stock plays only";
    out.names[i] = std::string((const char*)ref + 4, strnlen((const char*)ref + 4, 8));
    uint32_t at = ref[12] | (ref[13] << 8) | (ref[14] << 16) | ((uint32_t)ref[15] << 24);
    uint16_t len = GetLe16(ref + 16);
    ASSERT_LE((size_t)at + len, library.size()) << path << " slot " << i;
    EXPECT_EQ(library[at + 22], ref[1]);
    EXPECT_EQ(library[at + 23], ref[2]);
    EXPECT_EQ(library[at + 24], ref[3]);
    bool fits = (i < 64) == (ref[2] == 0) && (ref[3] & 1) == side;
    out.classes[i] = fits ? GamePlayCategory(ref[2], ref[3]) : 255;
  }
}

TEST(ShippedPlans, EveryPlanReadsAsTheGameReadsIt) {
  std::vector<std::pair<std::string, int>> plans = {{"OFF.PLN", 1}, {"DEF.PLN", 0}};
  for (char lean : {'P', 'R'})
    for (char letter : {'A', 'B', 'C'}) {
      for (int n = 1; n <= 6; ++n) plans.push_back({std::string("STOCK/OFF") + lean + letter + std::to_string(n) + ".PLN", 1});
      for (int n = 1; n <= 2; ++n) plans.push_back({std::string("STOCK/DEF") + lean + letter + std::to_string(n) + ".PLN", 0});
    }
  EXPECT_EQ(plans.size(), 50u);
  for (const auto& [rel, side] : plans) {
    GameSlotCheck check;
    ReadLikeTheGame(std::string(RIDGEBACK_RUN_DIR) + "/" + rel, side, check);
    if (HasFatalFailure()) return;
    EXPECT_EQ(check.stockFile, "STOCK98.dat");
    for (int i = 0; i < 64; ++i) EXPECT_LT(check.classes[i], 253) << rel << " regular slot " << i;
    // Sixty-four different plays: the library has enough of them.
    std::set<std::string> names;
    for (int i = 0; i < 64; ++i) names.insert(check.names[i]);
    EXPECT_EQ(names.size(), 64u) << rel << " repeats a play";
    for (int e = 1; e <= 10; ++e) EXPECT_NE(check.classes[63 + 2 * e], 255) << rel << " special " << e;
    if (side) {
      EXPECT_EQ(check.classes[84], 22) << rel;
      EXPECT_EQ(check.classes[85], 27) << rel;
    }
    // The editor's reader agrees.
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    GamePlanData plan;
    EXPECT_EQ(ReadPlanFile((std::string(RIDGEBACK_RUN_DIR) + "/" + rel).c_str(), plan, side, 1), 1);
    EXPECT_EQ(plan.playCount, 64) << rel;
    EXPECT_TRUE(UsingNewStockMap());
  }
  delete EditorStockMap;
  EditorStockMap = nullptr;
  SetEditorDataFolder(nullptr);
}

}  // namespace
