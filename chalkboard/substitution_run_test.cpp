// Substitution and player sets in the real program: the editor, handed a
// team of a shipped league, puts the backup quarterback into a stock play
// and saves a new offence set into "<league>.set".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor_run_steps.h"
#include "player_sets.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"
#include "plays/tagfile.h"
#include "plays/team_player.h"
#include "tests/run_vosk.h"

namespace {

constexpr int kMain = 1900, kReturn = 19;
constexpr const char* kYes = "1111";

}  // namespace

namespace sets_run {

constexpr int kSubs = 6;

struct RosterRow {
  uint16_t id;
  int32_t code;
  uint16_t depth;
};

// The user's team as the editor loads it, in the order the New Set
// dialog lists the offence: code by code, roster order within a code.
std::vector<RosterRow> offenceRows(const std::string& league) {
  EditorRoster roster;
  std::vector<RosterRow> rows;
  if (!roster.Load(league.c_str(), 1)) return rows;
  for (int32_t code : {16, 17, 18, 32, 65, 66, 128, 129})
    for (int i = 0; i < EditorRoster::kCapacity; ++i)
      if (roster.places[i].positionCode == code)
        rows.push_back({roster.players[i].id, code, roster.places[i].depth});
  return rows;
}

}  // namespace sets_run

TEST(EditorRunTest, TheBackupQuarterbackComesInAndANewSetIsSaved) {
  using namespace plays_run;
  using namespace sets_run;
  EditorRun r("");
  r.folder.write("standin.in", r.leagueLine() + "team 1\nname Test City\n");
  std::filesystem::create_directory(r.folder.file("Custom"));
  // ISTICK's quarterback, and the players the script picks for the set:
  // five linemen, the first quarterback, then five backs and receivers.
  Play istick;
  {
    SetEditorDataFolder(RIDGEBACK_RUN_DIR);
    StockMap map("STOCK98.MAP");
    uint16_t length = 0;
    const int32_t offset = map.FindOffset("ISTICK", &length);
    ASSERT_GE(offset, 0);
    ASSERT_EQ(ReadStockPlay(map.dataPath.c_str(), (uint32_t)offset, length, &istick), 1);
  }
  int qb = -1;
  for (int i = 0; i < istick.playerCount; ++i)
    if (istick.slot[i].positionCode == kPosQB) qb = i;
  ASSERT_GE(qb, 0);
  ASSERT_EQ(istick.slot[qb].slotTag & 0xFF, 1) << "the starter stands there";
  std::vector<RosterRow> rows = offenceRows(r.folder.file("ROSTA97.LGE"));
  int line = 0, quarterbacks = 0;
  for (const RosterRow& row : rows) {
    line += (row.code & 0xFFF0) == 16 ? 1 : 0;
    quarterbacks += row.code == kPosQB ? 1 : 0;
  }
  ASSERT_GE(line, 5);
  ASSERT_GE(quarterbacks, 2);
  const int qbRow = line - 5, backRow = qbRow + quarterbacks - 1;
  ASSERT_LT(backRow, 8) << "the rows picked are in sight";
  std::vector<uint16_t> want;
  for (int i = 0; i < 5; ++i) want.push_back(rows[(size_t)i].id);
  want.insert(want.begin(), rows[(size_t)line].id);
  for (int i = 0; i < 5; ++i) want.push_back(rows[(size_t)(line + quarterbacks + i)].id);

  Script s;
  s.await(kMain).shot("subs_main.png", 1500);
  loadStock(s, "ISTICK", "subs_load_istick.png");
  s.press(kMain, 38 + qb, 500).press(kMain, kSubs, 300);
  s.line("+0 await 130").line("+300 shot subs_dialog.png").line("+100 pick 130 1279 0").line("+100 press 130 1");
  s.shot("subs_backup_in.png", 500);
  s.press(kMain, kSubs, 300).line("+0 await 130").line("+100 press 130 1343").line("+0 await 137");
  s.line("+100 press 137 1346").line("+0 await 138").line("+100 edit 138 1348 Short yardage");
  for (int i = 0; i < 5; ++i) s.line("+100 pick 138 1350 0");
  s.line("+100 pick 138 1350 " + std::to_string(qbRow));
  for (int i = 0; i < 5; ++i) s.line("+100 pick 138 1350 " + std::to_string(backRow));
  s.line("+300 shot subs_new_set.png").line("+100 press 138 1").line("+300 shot subs_sets.png");
  s.line("+100 press 137 2").line("+100 press 130 2").shot("subs_after_sets.png", 500);
  s.press(kMain, kSaveButton, 500).await(kSaveScreen).press(kSaveScreen, kSaveOk, 500);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.press(kMain, kReturn, 500);
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "Name Error", "headless: script"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  for (const char* f :
       {"subs_dialog.png", "subs_backup_in.png", "subs_new_set.png", "subs_sets.png", "subs_after_sets.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
  EXPECT_NE(r.result.errors.find("dialog end: 130 1"), std::string::npos) << r.result.errors;
  // The play saved holds the backup at the quarterback's place.
  Play saved;
  {
    TagReader reader;
    ASSERT_TRUE(reader.Open(r.folder.file("Custom/ISTICK.ply").c_str())) << r.result.errors;
    ASSERT_TRUE(reader.FindChunk("P95:"));
    ASSERT_EQ(saved.ReadP95(reader, reader.ChunkLength()), 2);
  }
  EXPECT_EQ(saved.slot[qb].positionCode, kPosQB);
  EXPECT_EQ(saved.slot[qb].slotTag & 0xFF, 2) << "the backup quarterback";
  // "<league>.set" holds the set in team 1's record.
  const std::string bytes = r.folder.read("ROSTA97.set");
  ASSERT_EQ(bytes.size(), 27600u);
  SubstitutionSet sets[kSetsPerTeam];
  ParseSetRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1, sets);
  EXPECT_EQ(CountUsedSets(sets), 1);
  EXPECT_EQ(sets[0].side, 1);
  EXPECT_STREQ(sets[0].name, "Short yardage");
  for (int i = 0; i < kSetPlaces; ++i) EXPECT_EQ(sets[0].ids[i], want[(size_t)i]) << i;
  for (int t : {0, 2, 29}) {
    ParseSetRecord(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), t, sets);
    EXPECT_EQ(CountUsedSets(sets), 0) << t;
  }
}
