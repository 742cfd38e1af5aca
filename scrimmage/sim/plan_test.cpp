#include "plan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "game_driver.h"
#include "play_calling.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/stock_library.h"
#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/random.h"
#include "shipped_game.h"
#include "test_plays.h"

namespace {

using namespace sim;

// The plays library's slot of a plan file's entry (its special slots keep
// the first choices together, then the second).
int LibrarySlot(int entry) {
  if (entry < 64 || entry >= 84) return entry;
  const int j = entry - 64;
  return j % 2 == 0 ? 64 + j / 2 : 74 + j / 2;
}

::PlanSlot StockRecord(uint8_t side, uint8_t special, uint8_t category, const char* name) {
  StockRef ref;
  ref.kind = 1;
  ref.typeBits = side;
  ref.specialKind = special;
  ref.displayBits = category;
  ref.SetName(name);
  ref.offset = 100;
  ref.length = 200;
  ::PlanSlot s;
  std::memset(s.bytes, 0, sizeof s.bytes);
  s.SetStock(ref);
  return s;
}

::PlanSlot CustomRecord(uint8_t side, uint8_t special, uint8_t category, const std::string& name) {
  ::PlanSlot s;
  s.SetCustom(side, special, category, name.c_str());
  return s;
}

void WriteChunks(const std::string& path, const std::vector<std::pair<std::string, std::string>>& chunks,
                 bool pad = false) {
  std::string out;
  for (const auto& [tag, payload] : chunks) {
    out += tag;
    const uint32_t n = (uint32_t)payload.size();
    for (int i = 0; i < 4; ++i) out += (char)(n >> (8 * i));
    out += payload;
  }
  if (pad) out += '\0';
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(std::fwrite(out.data(), 1, out.size(), f), out.size());
  std::fclose(f);
}

std::string ReadAll(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) out.append(b, n);
    std::fclose(f);
  }
  return out;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// A profile whose every regular entry is the given one.
std::string ProfilePayload(const uint8_t entry[6], uint8_t fieldGoalLine, const uint8_t* patEntry = nullptr) {
  CoachingProfile p;
  for (int n = 0; n < kSituations; ++n) std::memcpy(p.Situation(n), entry, 6);
  for (int n = 0; n < 60; ++n) std::memcpy(p.PatSituation(n), patEntry ? patEntry : entry, 6);
  p.fgRange = fieldGoalLine;
  return p.EncodeF95();
}

std::string I95(uint32_t flag) {
  std::string s(6, '\0');
  for (int i = 0; i < 4; ++i) s += (char)(flag >> (8 * i));
  return s;
}

class Plans : public ShippedGame {
 protected:
  void SetUp() override {
    ShippedGame::SetUp();
    StartGame();
    ClearPlanSlots(g);
    DrawStockChoices(g);
    LoadCoachingData(g);
  }
  std::string PlanBytes(int side, const std::vector<std::pair<int, ::PlanSlot>>& entries) {
    GamePlanData plan;
    plan.Clear();
    plan.offense = side ? 1 : 0;
    for (const auto& [entry, record] : entries) plan.slots[LibrarySlot(entry)] = record;
    return plan.EncodeSlots();
  }
  // A plan for team 0's side, read into its slot.
  sim::PlanSlot& Load(int side, const std::vector<std::pair<int, ::PlanSlot>>& entries, const char* map = nullptr) {
    std::vector<std::pair<std::string, std::string>> chunks = {{"G95:", PlanBytes(side, entries)}};
    if (map) chunks.push_back({"S98:", std::string(map) + '\0'});
    WriteChunks(file("TEST.PLN"), chunks);
    LoadGamePlan(g, 0, side, "TEST.PLN");
    return g.plans[side];
  }
  void UseProfile(int team, int side, const uint8_t entry[6], uint8_t line = 35, const uint8_t* pat = nullptr) {
    WriteChunks(file("TEST.PRF"), {{"F95:", ProfilePayload(entry, line, pat)}});
    g.plans[side + 2 * team].profilePath = "TEST.PRF";
    LoadCoachingData(g);
  }
  void Down(int offence, int down, int toGo, int yardLine) {
    g.situation.SetPossession(offence);
    g.situation.PlaceBall(yardLine);
    g.situation.down = (uint8_t)down;
    g.situation.seriesStart =
        (int16_t)(g.situation.ballSpot - g.situation.AttackSign() * (10 - toGo) * kUnitsPerYard);
  }
};

TEST_F(Plans, SlotClassesFitTheirSideAndKind) {
  test::WritePlay(file("MINE.PLY"), test::Payload(0, 0, 0x08, {}));
  const std::string name79 = std::string(75, 'q') + ".PLY";
  const std::string name80 = std::string(76, 'q') + ".PLY";
  test::WritePlay(file(name79), test::Payload(0, 0, 0x12, {}));
  test::WritePlay(file(name80), test::Payload(0, 0, 0x12, {}));
  sim::PlanSlot& s = Load(0, {
                            {0, StockRecord(1, 0, 0x05, "OFFRUN")},   // an offensive play in a defensive plan
                            {1, StockRecord(0, 0, 0x08, "DEFRUN")},   // run middle
                            {2, StockRecord(0, 3, 0x00, "PUNTRET")},  // kind 3 in a regular slot
                            {3, CustomRecord(0, 0, 0, "MINE.PLY")},
                            {4, CustomRecord(0, 0, 0x08, "GONE.PLY")},
                            {5, CustomRecord(0, 0, 0, name79)},
                            {6, CustomRecord(0, 0, 0, name80)},
                            {7, StockRecord(0, 0, 0xFE, "ODD")},
                            {68, StockRecord(0, 3, 0x00, "PUNTRET")},  // kind 3, first choice
                            {70, StockRecord(0, 0, 0x08, "DEFRUN")},   // a regular play in slot 70
                        },
                        "stock98.map");
  EXPECT_EQ(s.classes[0], kClassUnfit);
  EXPECT_EQ(s.Offset(0), 0);
  EXPECT_EQ(GetPlanSlotPlay(g, 0, 0, 0), nullptr);
  EXPECT_EQ(s.classes[1], 3);
  EXPECT_EQ(s.classes[2], kClassUnfit);
  EXPECT_EQ(s.classes[3], 3);  // the type bytes come from the file
  EXPECT_EQ(s.refs[3].category, 0x08);
  EXPECT_EQ(s.classes[4], kClassMissing);
  EXPECT_TRUE(IsSlotMissing(g, 0, 0, 4));
  EXPECT_EQ(s.classes[5], 10);
  EXPECT_STREQ(s.refs[5].Path(), name79.c_str());
  EXPECT_EQ(s.classes[6], kClassMissing);
  EXPECT_EQ(s.classes[7], kClassSpecific);
  EXPECT_EQ(s.classes[8], kClassUnfit);  // empty
  EXPECT_EQ(s.classes[68], 19);
  EXPECT_EQ(s.classes[70], kClassUnfit);
  EXPECT_EQ(s.stockFile, "STOCK98.dat");
  const PlayRef* ref = GetPlanSlotPlay(g, 0, 0, 1);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->planSlot, 1);
  EXPECT_EQ(ref->stockFile, "STOCK98.dat");
  EXPECT_STREQ(ref->Name(), "DEFRUN");
  EXPECT_THROW(GetPlanSlotPlay(g, 0, 0, 86), AssertFailure);

  // Without "S98:" the stock library is the default.
  EXPECT_EQ(Load(0, {{1, StockRecord(0, 0, 0x08, "DEFRUN")}}).stockFile, "Stock.dat");
}

TEST_F(Plans, APlanOfThePlaysLibraryReadsBackSlotForSlot) {
  GamePlanData plan;
  plan.New(1);
  test::WritePlay(file("TRAP.PLY"), test::Payload(1, 0, 0x09, {}));
  plan.slots[0] = StockRecord(1, 0, 0x0B, "IDIG");
  plan.slots[9] = CustomRecord(1, 0, 0x09, "TRAP.PLY");
  plan.slots[63] = StockRecord(1, 0, 0x31, "GLRUN");
  ASSERT_EQ(WritePlanFile(file("LIB.PLN").c_str(), plan), 1);
  LoadPlanIntoSlot(g, 0, 1, "LIB.PLN");
  sim::PlanSlot& s = g.plans[1];
  for (int entry = 0; entry < kPlanSlotCount; ++entry) {
    const ::PlanSlot& lib = plan.slots[LibrarySlot(entry)];
    SCOPED_TRACE(entry);
    if (lib.kind() == kSlotEmpty) {
      EXPECT_EQ(s.Offset(entry), 0);
      continue;
    }
    const PlayRef* ref = GetPlanSlotPlay(g, 0, 1, entry);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->kind, lib.kind());
    EXPECT_EQ(ref->specialKind, lib.specialKind());
    EXPECT_EQ(ref->category, lib.displayBits());
    if (lib.IsStock()) {
      EXPECT_EQ(ref->StockOffset(), lib.Stock().offset);
      EXPECT_EQ(ref->StockLength(), lib.Stock().length);
    } else {
      EXPECT_STREQ(ref->Path(), lib.FileName());
    }
  }
  EXPECT_EQ(s.classes[0], 14);
  EXPECT_EQ(s.classes[9], 3);
  EXPECT_EQ(s.classes[63], 0);
  EXPECT_EQ(s.current.planSlot, 0);
}

TEST_F(Plans, PlansThatCannotBePlayed) {
  WriteChunks(file("NOG95.PLN"), {{"S98:", "x.map"}});
  WriteChunks(file("EMPTY.PLN"), {{"G95:", PlanBytes(1, {{70, StockRecord(1, 4, 0, "ONSIDE")}})}});
  // Cut in the stock map's name, or in the summary before it: the file no
  // longer tells which library its stock plays come from.
  const std::string slots = PlanBytes(1, {{0, StockRecord(1, 0, 0x0B, "IDIG")}});
  WriteChunks(file("WHOLE.PLN"), {{"G95:", slots}, {"J95:", std::string(7, '\0')}, {"S98:", "STOCK98.MAP" + std::string(1, '\0')}});
  const std::string whole = ReadAll(file("WHOLE.PLN"));
  const size_t summary = 8 + slots.size(), map = summary + 8 + 7;
  WriteAll(file("CUTMAP.PLN"), whole.substr(0, map + 8 + 4));
  WriteAll(file("CUTSUM.PLN"), whole.substr(0, summary + 8 + 3));
  struct Case {
    const char* path;
    const char* message;
  } cases[] = {{"NONE.PLN", "Cannot open plan (NONE.PLN)"},
               {"NOG95.PLN", "bad game plan (NOG95.PLN)"},
               {"CUTMAP.PLN", "bad game plan (CUTMAP.PLN)"},
               {"CUTSUM.PLN", "bad game plan (CUTSUM.PLN)"},
               {"EMPTY.PLN", "no valid plays in game plan (EMPTY.PLN)"}};
  for (const Case& c : cases) {
    try {
      LoadPlanIntoSlot(g, 0, 1, c.path);
      ADD_FAILURE() << c.path;
    } catch (const SystemFailure& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  LoadPlanIntoSlot(g, 0, 1, "WHOLE.PLN");
  EXPECT_EQ(g.plans[1].stockFile, std::string("STOCK98.dat"));
  // A record running past the payload leaves its slot unavailable.
  std::string bytes = PlanBytes(1, {{0, StockRecord(1, 0, 0x0B, "IDIG")}, {1, StockRecord(1, 0, 0x0B, "IDIG")}});
  bytes.resize(bytes.size() - 4);
  WriteChunks(file("CUT.PLN"), {{"G95:", bytes}});
  LoadGamePlan(g, 0, 1, "CUT.PLN");
  EXPECT_EQ(g.plans[1].classes[0], 14);
  EXPECT_EQ(g.plans[1].classes[1], kClassMissing);
}

TEST_F(Plans, FieldGoalBandsAndTheProfileFlag) {
  const uint8_t entry[6] = {3, 5, 0, 0, 0, 0};
  struct Case {
    uint8_t line, band;
  } cases[] = {{35, 15}, {4, 45}, {0, 45}, {50, 0}, {60, 0}};
  for (const Case& c : cases) {
    UseProfile(0, 1, entry, c.line);
    EXPECT_EQ(g.plans[1].fieldGoalBand, c.band) << (int)c.line;
  }
  struct Flag {
    uint32_t value;
    uint8_t flag;
  } flags[] = {{0, 1}, {1, 0}, {7, 0}};
  for (const Flag& f : flags) {
    WriteChunks(file("FLAG.PRF"), {{"F95:", ProfilePayload(entry, 35)}, {"I95:", I95(f.value)}});
    g.plans[1].profilePath = "FLAG.PRF";
    LoadCoachProfiles(g);
    EXPECT_EQ(g.plans[1].profileFlag, f.flag) << f.value;
    g.situation.SetPossession(0);
    EXPECT_EQ(ProfileFlagClear(g, 0), f.flag == 0);
  }
  WriteChunks(file("BAD.PRF"), {{"I95:", I95(0)}});
  g.plans[1].profilePath = "BAD.PRF";
  EXPECT_THROW(LoadCoachProfiles(g), SystemFailure);
  g.plans[1].profilePath = "NOPE.PRF";
  try {
    LoadCoachProfiles(g);
    FAIL();
  } catch (const SystemFailure& e) {
    EXPECT_STREQ(e.what(), "Cannot open profile (NOPE.PRF)");
  }
}

// A profile holding a choice the coach cannot call, anywhere in its
// regular or conversion entries, is refused when the game loads it, not at
// the play that first draws the choice.
TEST_F(Plans, AProfileWithChoicesThatCannotBeCalledIsBad) {
  const uint8_t sound[6] = {3, 5, 0, 0, 0, 0};
  struct Case {
    const char* what;
    uint8_t entry[6];
    bool conversion;
    bool bad;
  } cases[] = {
      {"the last category", {26, 1, 0, 0, 0, 0}, false, false},
      {"the last plan slot", {3, 1, 0, 0, 128 + 85, 1}, false, false},
      {"weights in the stop-clock byte", {3, 0x81, 0, 0, 0, 0}, false, false},
      {"a code above the categories", {27, 1, 0, 0, 0, 0}, false, true},
      {"the last code below the slots", {3, 1, 127, 3, 0, 0}, false, true},
      {"a slot past the plan", {3, 1, 0, 0, 128 + 86, 2}, false, true},
      {"an unweighted code, never drawn", {3, 1, 200, 0, 0, 0}, false, false},
      {"the highest code", {255, 1, 0, 0, 0, 0}, false, true},
      {"weights of nothing", {3, 0x80, 4, 0x70, 5, 0}, false, true},
      {"a conversion code above the categories", {16, 1, 0, 0, 40, 4}, true, true},
      {"conversion weights of nothing", {16, 0, 0, 0, 0, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoachingProfile p;
    for (int n = 0; n < kSituations; ++n) std::memcpy(p.Situation(n), sound, 6);
    // One entry only, in the middle of its table.
    std::memcpy(c.conversion ? p.PatSituation(37) : p.Situation(1500), c.entry, 6);
    WriteChunks(file("ONE.PRF"), {{"F95:", p.EncodeF95()}});
    g.plans[1].profilePath = "ONE.PRF";
    if (!c.bad) {
      EXPECT_NO_THROW(LoadCoachProfiles(g));
      continue;
    }
    try {
      LoadCoachProfiles(g);
      ADD_FAILURE();
    } catch (const SystemFailure& e) {
      EXPECT_STREQ(e.what(), "bad coaching profile (ONE.PRF)");
    }
  }
}

TEST_F(Plans, StockPlanNames) {
  g.setup.team[0].offenceStockWeights[2] = 5;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(StockPlanName(g, 0, 1), "STOCK\\OFFPC");
  g.setup.team[0].offenceStockWeights[2] = 0;
  g.plans[1].stockLeaning = 0;
  g.plans[1].stockLetter = 1;
  g.plans[1].stockNumber = 4;
  EXPECT_EQ(StockPlanName(g, 0, 1), "STOCK\\OFFRB");
  EXPECT_EQ(StockPlanFile(g, 0, 1), "STOCK\\OFFRB5.PLN");
  g.situation.quarter = 2;
  EXPECT_EQ(StockProfileFile(g, 0, 1), "STOCK\\OFFRB2.PRF");
  // A defence leans as the other offence does, and takes its letter when a
  // person runs that team.
  g.plans[3].stockLeaning = 1;
  g.plans[3].stockLetter = 2;
  g.plans[0].stockLetter = 0;
  EXPECT_EQ(StockPlanName(g, 0, 0), "STOCK\\DEFPA");
  SetSideController(1, kControllerKeyboard1);
  EXPECT_EQ(StockPlanName(g, 0, 0), "STOCK\\DEFPC");
  SetSideController(1, kControllerComputer);

  // 28-3 at half time: the leader runs, the trailing team passes, both 'B'.
  g.situation.Team(0).total = 28;
  g.situation.Team(1).total = 3;
  RedrawStockChoicesForHalf(g);
  EXPECT_EQ(StockPlanName(g, 0, 1), "STOCK\\OFFRB");
  EXPECT_EQ(StockPlanName(g, 1, 1), "STOCK\\OFFPB");
  EXPECT_LT(g.plans[1].stockNumber, 6);
  EXPECT_LT(g.plans[0].stockNumber, 2);
}

TEST_F(Plans, StockChoicesInTheSavedGame) {
  const std::string path = file("choices.bin");
  {
    ADOSFILE f;
    ASSERT_TRUE(f.create(path.c_str()));
    ASSERT_TRUE(SaveStockChoices(f, g));
  }
  uint8_t before[12];
  for (int i = 0; i < 4; ++i) {
    before[3 * i] = g.plans[i].stockLeaning;
    before[3 * i + 1] = g.plans[i].stockLetter;
    before[3 * i + 2] = g.plans[i].stockNumber;
  }
  for (sim::PlanSlot& s : g.plans) s.stockLetter = s.stockNumber = s.stockLeaning = 0;
  {
    ADOSFILE f;
    ASSERT_TRUE(f.openDisk(path.c_str()));
    ASSERT_TRUE(LoadStockChoices(f, g));
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.plans[i].stockLeaning, before[3 * i]);
    EXPECT_EQ(g.plans[i].stockLetter, before[3 * i + 1]);
    EXPECT_EQ(g.plans[i].stockNumber, before[3 * i + 2]);
  }
  // A defensive number past its range is refused, changing nothing.
  FILE* raw = std::fopen(path.c_str(), "wb");
  const uint8_t bad[12] = {1, 1, 3, 0, 0, 3, 0, 0, 0, 0, 0, 0};
  std::fwrite(bad, 1, 12, raw);
  std::fclose(raw);
  ADOSFILE f;
  ASSERT_TRUE(f.openDisk(path.c_str()));
  EXPECT_FALSE(LoadStockChoices(f, g));
  EXPECT_EQ(g.plans[0].stockLetter, before[1]);
}

TEST_F(Plans, TheSecondHalfNamesComeFromGameIn2) {
  const uint8_t entry[6] = {3, 5, 0, 0, 0, 0};
  WriteChunks(file("MYOFF.PLN"), {{"G95:", PlanBytes(1, {{4, StockRecord(1, 0, 0x09, "DIVE")}})}});
  // A profile with a plan of its own: the side's plan name is not read.
  WriteChunks(file("EMB.PRF"),
              {{"F95:", ProfilePayload(entry, 30)}, {"G95:", PlanBytes(0, {{6, StockRecord(0, 0, 0x08, "RUNM")}})}});
  // Team 1's four pairs (offensive profile and plan, defensive profile and
  // plan), then team 0's, all empty.
  std::string in2;
  for (const char* s : {"", "", "", "MYOFF", "", "EMB", "", "IGNORED"}) in2 += std::string(s) + '\0';
  in2 += std::string(8, '\0');
  FILE* f = std::fopen(file("game.in2").c_str(), "wb");
  std::fwrite(in2.data(), 1, in2.size(), f);
  std::fclose(f);
  ReadTeamPlanNames(g);
  EXPECT_EQ(g.plans[3].planPath, "MYOFF.pln");
  EXPECT_EQ(g.plans[3].current.planSlot, 4);
  EXPECT_EQ(g.plans[3].profilePath, "");
  EXPECT_EQ(g.plans[2].profilePath, "EMB.prf");
  EXPECT_EQ(g.plans[2].planPath, "EMB.prf");
  EXPECT_EQ(g.plans[2].current.planSlot, 6);
  for (int i : {0, 1}) {
    EXPECT_EQ(g.plans[i].plan, nullptr) << "team 0 plays the stock plans";
    EXPECT_EQ(g.plans[i].profilePath, "");
  }
  // The coaching data then fill in the stock plans and profiles.
  LoadCoachingData(g);
  EXPECT_EQ(g.plans[2].fieldGoalBand, 20);
  EXPECT_EQ(g.plans[3].profilePath.rfind("STOCK\\OFF", 0), 0u);
  EXPECT_EQ(g.plans[0].planPath.rfind("STOCK\\DEF", 0), 0u);
  // An empty game.in2 names nothing.
  f = std::fopen(file("game.in2").c_str(), "wb");
  std::fclose(f);
  ReadTeamPlanNames(g);
  for (const sim::PlanSlot& s : g.plans) EXPECT_EQ(s.plan, nullptr);
}

// ---- computer calls ---------------------------------------------------------------------------------

TEST_F(Plans, SituationIndexes) {
  const uint8_t entry[6] = {3, 5, 0, 0, 0, 0};
  UseProfile(1, 1, entry, 35);
  g.situation.quarter = 1;
  Down(1, 2, 12, 3);
  g.situation.gameClock.Set(45);
  g.situation.Team(1).total = 10;
  g.situation.Team(0).total = 12;
  EXPECT_EQ(g.situation.YardsToGo(), 12);
  EXPECT_EQ(SituationIndex(g, 1, false), 1887);

  // First and goal from the 3: h = 47 lies beyond 45, field band 0.
  Down(1, 0, 3, 97);
  g.situation.seriesStart = g.situation.ballSpot;
  g.situation.quarter = 0;
  SituationBands bands;
  bands.Set(0, 0, 1, 0, 4);
  EXPECT_EQ(SituationIndex(g, 1, false), bands.number);
  // The conversion, 2 behind with 50 seconds left in the fourth.
  g.situation.quarter = 3;
  g.situation.gameClock.Set(50);
  PatBands pat;
  pat.Set(3, 9);
  EXPECT_EQ(SituationIndex(g, 1, true), pat.number);
}

TEST_F(Plans, ComputerCalls) {
  // Only the punt weighs: always the punt position of a regular down.
  const uint8_t punt[6] = {24, 0, 3, 0, 19, 4};
  UseProfile(1, 1, punt);
  Down(1, 3, 8, 30);
  for (int seed = 0; seed < 20; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    EXPECT_EQ(ComputerCallPlay(g, 1, false), 134);
  }
  // Stop the clock: a spike on first to third down, never on fourth.
  const uint8_t spike[6] = {19, 0x84, 0, 0, 0, 0};
  UseProfile(1, 1, spike);
  g.situation.Team(1).timeouts = 0;
  g.situation.gameClock.Set(90);
  g.situation.gameClock.Run();
  Down(1, 2, 8, 30);
  EXPECT_EQ(ComputerCallPlay(g, 1, false), kCallKillClock);
  Down(1, 3, 8, 30);
  EXPECT_EQ(ComputerCallPlay(g, 1, false), 134);
  g.situation.Team(1).timeouts = 1;
  EXPECT_TRUE(ComputerWantsTimeout(g, 1));
  g.situation.gameClock.Stop();
  EXPECT_FALSE(ComputerWantsTimeout(g, 1));
  // Weights of nothing: a profile holding them is refused when it is
  // loaded (below); one changed under the game stops it at the call.
  const uint8_t none[6] = {3, 0, 4, 0, 5, 0};
  UseProfile(1, 1, punt);
  WriteChunks(file("TEST.PRF"), {{"F95:", ProfilePayload(none, 35)}});
  EXPECT_THROW(ComputerCallPlay(g, 1, false), AssertFailure);
  // Conversions: the field goal is the conversion list's position 3.
  const uint8_t kick[6] = {16, 1, 0, 0, 0, 0};
  UseProfile(1, 1, kick, 35, kick);
  EXPECT_EQ(ComputerCallPlay(g, 1, true), 131);
  EXPECT_EQ(ComputerCallPlay(g, 1, false), 130);
  // Run clock for a defence is a damaged profile.
  Down(0, 0, 10, 30);
  try {
    PickByCategory(g, 1, false, 22);
    FAIL();
  } catch (const SystemFailure& e) {
    EXPECT_EQ(std::string(e.what()).rfind("bad play type (22) Profile '", 0), 0u) << e.what();
  }
  EXPECT_THROW(PickByCategory(g, 1, false, 27), AssertFailure);
}

TEST_F(Plans, CategoryPicksFallBack) {
  Down(1, 0, 10, 30);
  // A defence without short pass defence falls back to any pass defence,
  // then to any classified play.
  sim::PlanSlot& s = Load(0, {{5, StockRecord(0, 0, 0x12, "CVR2M")}, {9, StockRecord(0, 0, 0x08, "RUNM")}});
  (void)s;
  for (int seed = 0; seed < 10; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    EXPECT_EQ(PickByCategory(g, 0, false, 13), 5);
    EXPECT_EQ(PickByCategory(g, 0, false, 4), 9);
    EXPECT_EQ(PickByCategory(g, 0, false, 3), 9);
  }
  Load(0, {{9, StockRecord(0, 0, 0x08, "RUNM")}});
  EXPECT_EQ(PickByCategory(g, 0, false, 13), 9);
  Load(0, {{9, StockRecord(0, 0, 0xFE, "ODD")}});
  EXPECT_EQ(PickByCategory(g, 0, false, 13), 9);
  Load(0, {{9, CustomRecord(0, 0, 0x08, "GONE.PLY")}});
  EXPECT_THROW(PickByCategory(g, 0, false, 13), AssertFailure);
  Load(0, {{70, StockRecord(0, 4, 0, "ONSIDE")}});
  EXPECT_THROW(PickByCategory(g, 0, false, 13), AssertFailure);
  // A counter to a play without a category keeps the call; to the clock
  // plays short pass defence.
  Load(0, {{5, StockRecord(0, 0, 0x12, "CVR2M")}, {9, StockRecord(0, 0, 0x08, "RUNM")}});
  EXPECT_EQ(CounterCall(g, 0, false, 0x00FE), kKeepCall);
  EXPECT_EQ(CounterCall(g, 0, false, 0x0B01), 5);
  EXPECT_EQ(CounterCall(g, 0, false, 0x0009), 9);
}

TEST_F(Plans, KickoffTables) {
  // Kicking in the fourth with 100 seconds left, trailing by 15: always
  // the onside kick.
  g.situation.SetPossession(1);
  g.situation.quarter = 3;
  g.situation.gameClock.Set(100);
  g.situation.Team(0).total = 15;
  g.situation.Team(1).total = 0;
  for (int seed = 0; seed < 50; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    EXPECT_EQ(KickoffChoice(g, 1), 2);
  }
  // The first quarter: always the kickoff, and the receiving team's
  // kickoff formation.
  g.situation.quarter = 0;
  g.situation.Team(0).total = 0;
  g.situation.gameClock.Set(900);
  for (int seed = 0; seed < 50; ++seed) {
    SimulationRandom.Seed((uint16_t)seed);
    EXPECT_EQ(KickoffChoice(g, 1), 3);
  }
  g.call.listType = kListKickoff;
  const int call = ComputerChoice(g, 0);
  EXPECT_TRUE(call == 129 || call == 130 || call == 131) << call;
  g.call.listType = kListFreeKick;
  EXPECT_EQ(ComputerChoice(g, 0), kCallFreeKick);
  g.call.listType = kListRegular;
  EXPECT_THROW(ComputerChoice(g, 0), AssertFailure);
}

TEST_F(Plans, TheEntryCacheIsEmptiedWhenCoachingDataLoad) {
  const uint8_t first[6] = {19, 3, 0, 0, 0, 0};
  const uint8_t second[6] = {16, 3, 0, 0, 0, 0};
  UseProfile(1, 1, first);
  Down(1, 3, 8, 30);
  EXPECT_EQ(ReadSituationEntry(g, 1, false)[0], 19);
  // The same index and side, a new profile at half time.
  WriteChunks(file("TEST.PRF"), {{"F95:", ProfilePayload(second, 35)}});
  EXPECT_EQ(ReadSituationEntry(g, 1, false)[0], 19) << "the cache answers within a half";
  LoadCoachingData(g);
  EXPECT_EQ(ReadSituationEntry(g, 1, false)[0], 16);
}

// A half's profile is read once: other situations and the conversion
// entries come from the same copy though the file changes or goes, until
// the coaching data load again.
TEST_F(Plans, AHalfReadsItsProfileOnce) {
  const uint8_t first[6] = {19, 3, 0, 0, 0, 0}, firstPat[6] = {21, 3, 0, 0, 0, 0};
  const uint8_t second[6] = {16, 3, 0, 0, 0, 0}, secondPat[6] = {17, 3, 0, 0, 0, 0};
  UseProfile(1, 1, first, 35, firstPat);
  Down(1, 3, 8, 30);
  EXPECT_EQ(ReadSituationEntry(g, 1, false)[0], 19);
  WriteChunks(file("TEST.PRF"), {{"F95:", ProfilePayload(second, 35, secondPat)}});
  Down(1, 1, 10, 60);
  EXPECT_EQ(ReadSituationEntry(g, 1, false)[0], 19) << "another situation, the same copy";
  EXPECT_EQ(ReadSituationEntry(g, 1, true)[0], 21) << "the conversion entries too";
  std::filesystem::remove(file("TEST.PRF"));
  Down(1, 2, 5, 45);
  EXPECT_EQ(ReadSituationEntry(g, 1, false)[0], 19) << "the file gone";
  WriteChunks(file("TEST.PRF"), {{"F95:", ProfilePayload(second, 35, secondPat)}});
  LoadCoachingData(g);
  EXPECT_EQ(ReadSituationEntry(g, 1, false)[0], 16);
  EXPECT_EQ(ReadSituationEntry(g, 1, true)[0], 17);
  // A profile whose entries block ends short stops the game at the entry
  // past its end, as a short read of the file did.
  std::string cut = ProfilePayload(second, 35, secondPat);
  cut.resize(cut.size() / 2);
  WriteChunks(file("CUT.PRF"), {{"F95:", cut}});
  g.plans[3].profilePath = "CUT.PRF";
  for (SituationCache& c : g.situationCache) c = SituationCache();
  EXPECT_THROW(ReadSituationEntry(g, 1, true), AssertFailure);
}

TEST_F(Plans, ADefenceInItsKickFormationReadsTheOffence) {
  Down(1, 3, 8, 40);
  g.call.listType = kListDown;
  auto call = [&](int team, int code) {
    SetPlayList(g, team, code >= kCallSpecial ? kListDown : kListRegular);
    g.calls[team].computerCall = (int16_t)code;
    ASSERT_TRUE(ApplyCall(g, team, code, true));
    AssignCalledPersonnel(g, team);
  };
  // A punt against the punt return stands.
  call(1, 134);
  call(0, 134);
  DefenceReadsOffence(g);
  EXPECT_EQ(g.calls[0].computerCall, 134);
  // A regular play against it: the defence answers the play's type.
  call(1, 0);
  call(0, 134);
  SimulationRandom.Seed(4);
  DefenceReadsOffence(g);
  EXPECT_LT(g.calls[0].computerCall, kCallSpecial);
  EXPECT_EQ(g.personnel[0].calledPlay, &CurrentPlaySlot(g, 0));
  EXPECT_EQ(g.personnel[0].calledPlay->specialKind, 0);
  // A defence that called a regular play keeps it.
  const int16_t kept = g.calls[0].computerCall;
  DefenceReadsOffence(g);
  EXPECT_EQ(g.calls[0].computerCall, kept);
  // Audible entries are the first bytes of the current plan.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(AudibleEntry(g, 1, i), CurrentSlot(g, 1).plan[i]);
  EXPECT_THROW(AudibleEntry(g, 1, 4), AssertFailure);
}

TEST_F(Plans, ListsAndCodes) {
  Down(1, 0, 10, 30);
  g.call.listType = kListDown;
  SetPlayList(g, 1, kListDown);
  const PlayRef* punt = PlayForCode(g, 1, 6);
  ASSERT_NE(punt, nullptr);
  EXPECT_EQ(punt->specialKind, kSpecialPunt);
  EXPECT_EQ(PlayForCode(g, 1, 8), nullptr);
  const PlayRef* kill = PlayForCode(g, 1, 11);
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(kill->planSlot, kKillClockPlanSlot);
  // The defence has no clock plays.
  SetPlayList(g, 0, kListDown);
  EXPECT_EQ(PlayForCode(g, 0, 11), nullptr);
  ASSERT_TRUE(ApplyCall(g, 1, kCallKillClock, true));
  EXPECT_TRUE(g.call.killClock);
  ASSERT_TRUE(ApplyCall(g, 1, 0, true));
  EXPECT_FALSE(g.call.killClock);
  EXPECT_EQ(g.personnel[1].calledPlay, &CurrentPlaySlot(g, 1));
}

// The pages run to 16 on every list, a special list's positions to 12: the
// positions of its later pages (a person pages on with the page buttons or
// the second button) name no play, and a call of one is refused.
TEST_F(Plans, PositionsPastASpecialListNameNoPlay) {
  Down(1, 3, 10, 30);
  for (int32_t list : {kListKickoff, kListConversion, kListDown, kListFreeKick}) {
    SCOPED_TRACE(list);
    g.call.listType = list;
    for (int team = 0; team < 2; ++team) {
      SetPlayList(g, team, list);
      for (int p : {kListPositions, kListPositions + 1, 4 * 15, 4 * 15 + 3, 127}) {
        EXPECT_EQ(PlayForCode(g, team, p), nullptr) << p;
        EXPECT_FALSE(ApplyCall(g, team, kCallSpecial + p, false)) << p;
      }
      EXPECT_EQ(PlayForCode(g, team, -1), nullptr);
    }
  }
  // The regular list still gives its plan slots there.
  g.call.listType = kListDown;
  SetPlayList(g, 1, kListRegular);
  EXPECT_NE(PlayForCode(g, 1, 4 * 15), nullptr);
}

}  // namespace

namespace {

// The special kind a list position of a profile choice stands for.
int KindOfChoice(int code, bool conversion) {
  static const int kDown[] = {kSpecialFgPat,       kSpecialFakeFgRun,    kSpecialFakeFgPass, kSpecialPunt,
                              kSpecialFakePuntRun, kSpecialFakePuntPass, kSpecialRunClock};
  if (conversion) return code == 16 ? kSpecialFgPat : code == 17 ? kSpecialFakeFgRun : kSpecialFakeFgPass;
  return kDown[code - 16];
}

class ShippedPlans : public Plans {
 protected:
  struct File {
    std::string path;  // as the game names it
    bool offence;
  };
  std::vector<File> Files(const char* extension) {
    std::vector<File> out;
    namespace fs = std::filesystem;
    for (const std::string& folder : {std::string(""), std::string("STOCK\\")}) {
      const std::string disk = folder.empty() ? dir_ : dir_ + "/STOCK";
      for (auto& e : fs::directory_iterator(disk)) {
        const std::string n = e.path().filename().string();
        if (n.size() < 4 || n.substr(n.size() - 4) != extension) continue;
        out.push_back({folder + n, n.rfind("OFF", 0) == 0});
      }
    }
    return out;
  }
  // The plans a profile is played with: its base name less the half.
  std::vector<File> PlansOf(const File& profile) {
    std::string base = profile.path.substr(0, profile.path.size() - 5);
    std::vector<File> plans;
    for (const File& p : Files(".PLN"))
      if (p.path.rfind(base, 0) == 0 && p.path.find('\\', base.size()) == std::string::npos) plans.push_back(p);
    return plans;
  }
};

TEST_F(ShippedPlans, EveryPlanOffersItsSlots) {
  const std::vector<File> plans = Files(".PLN");
  ASSERT_GE(plans.size(), 40u);
  for (const File& f : plans) {
    SCOPED_TRACE(f.path);
    const int side = f.offence ? 1 : 0;
    ASSERT_NO_THROW(LoadPlanIntoSlot(g, 0, side, f.path.c_str()));
    sim::PlanSlot& s = g.plans[side];
    for (int i = 0; i < kRegularPlanSlots; ++i)
      if (s.refs[i].planSlot == i) { EXPECT_LT(s.classes[i], kClassSpecific) << "slot " << i; }
    std::vector<int> kinds = {kSpecialFgPat, kSpecialKickoff, kSpecialPunt, kSpecialOnside, kSpecialFreeKick,
                              kSpecialSquib};
    if (f.offence)
      for (int k : {5, 6, 7, 8}) kinds.push_back(k);
    for (int k : kinds)
      EXPECT_TRUE(GetPlanSlotPlay(g, 0, side, FirstSpecialSlot(k)) || GetPlanSlotPlay(g, 0, side, SecondSpecialSlot(k)))
          << "kind " << k;
    if (f.offence) {
      EXPECT_NE(GetPlanSlotPlay(g, 0, side, kRunClockPlanSlot), nullptr);
      EXPECT_NE(GetPlanSlotPlay(g, 0, side, kKillClockPlanSlot), nullptr);
    }
    // Every play the plan offers loads and fits the side.
    for (int i = 0; i < kPlanSlotCount; ++i) {
      const PlayRef* ref = GetPlanSlotPlay(g, 0, side, i);
      if (!ref) continue;
      LoadedPlay play;
      ASSERT_NO_THROW(play.Load(*ref)) << ref->Name();
      EXPECT_EQ(play.Payload()[22] & 1, side) << ref->Name();
      EXPECT_EQ(play.type >> 8, ref->specialKind) << ref->Name();
    }
  }
}

TEST_F(ShippedPlans, EveryProfileEntryCanBeCalled) {
  const std::vector<File> profiles = Files(".PRF");
  ASSERT_GE(profiles.size(), 20u);
  for (const File& f : profiles) {
    SCOPED_TRACE(f.path);
    BFILE2 file;
    ASSERT_TRUE(file.open(f.path.c_str()));
    ASSERT_GE(file.bfind("F95:", 1), 0);
    const int32_t size = file.bsize();
    ASSERT_GE(size, (int32_t)kF95AudiblesAt);
    std::vector<uint8_t> p((size_t)size);
    ASSERT_EQ(file.hugeread(p.data(), size), size);
    file.close();
    const std::vector<File> plans = PlansOf(f);
    ASSERT_FALSE(plans.empty());
    const int side = f.offence ? 1 : 0;
    std::vector<std::vector<uint8_t>> classes;
    for (const File& plan : plans) {
      LoadPlanIntoSlot(g, 0, side, plan.path.c_str());
      classes.emplace_back(g.plans[side].classes, g.plans[side].classes + kPlanSlotCount);
    }
    int bad = 0;
    for (int n = 0; n < kSituations + 60 && bad < 5; ++n) {
      const bool conversion = n >= kSituations;
      const uint8_t* e = p.data() + (conversion ? kF95PatAt + 6 * (n - kSituations) : kF95SituationsAt + 6 * n);
      int sum = 0;
      for (int c = 0; c < 3; ++c) {
        const int code = e[2 * c], weight = e[2 * c + 1] & 0x0F;
        sum += weight;
        if (weight == 0) continue;
        bool ok = code < kProfileCategories || (code >= 128 && code < 128 + kPlanSlotCount);
        if (code == kCatRunClock && !f.offence) ok = false;
        for (size_t k = 0; ok && k < classes.size(); ++k) {
          if (code >= 128) ok = classes[k][code - 128] < kClassMissing;
          if (code >= kCatFieldGoal && code <= kCatRunClock) {
            const int kind = KindOfChoice(code, conversion);
            ok = classes[k][FirstSpecialSlot(kind)] < kClassMissing || classes[k][SecondSpecialSlot(kind)] < kClassMissing;
          }
        }
        if (!ok) {
          ADD_FAILURE() << "entry " << n << " choice " << c << " code " << code;
          ++bad;
        }
      }
      if (sum == 0) {
        ADD_FAILURE() << "entry " << n << " weighs nothing";
        ++bad;
      }
    }
  }
}

}  // namespace
