// Steps of the editor's run tests: the editor handed a team by the front
// end's stand-in, and the Load Play screen's way to a stock play.
#pragma once

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plays/game_plan.h"
#include "plays/stock_library.h"
#include "tests/run_vosk.h"

namespace plays_run {

using ridgeback::test::Script;

constexpr int kMainScreenId = 1900;

// The editor run by the front end's stand-in, which hands over the team
// that standin.in names.
struct EditorRun {
  ridgeback::test::RunFolder folder;
  ridgeback::test::VoskResult result;
  explicit EditorRun(const std::string& standin) {
    folder.copyShippedLeagues();
    for (const char* n : {"STOCK98.MAP", "STOCK98.DAT"})
      std::filesystem::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + n, folder.file(n),
                                 std::filesystem::copy_options::overwrite_existing);
    folder.copyModules(EDITOR_STANDIN_DIR, {"Concourse.so"});
    folder.copyModules(RIDGEBACK_RUN_DIR, {"Chalkboard.so"});
    folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    folder.write("standin.in", standin);
  }
  void run(const Script& script) {
    ridgeback::test::VoskOptions o = ridgeback::test::scriptedRun(folder, script, 180);
    result = ridgeback::test::runVosk(folder, o);
  }
  std::string leagueLine() const { return "league " + folder.path() + " ROSTA97\n"; }
};

constexpr int kFileMenu = 1920, kLoadScreen = 1910, kSaveScreen = 1940, kLoadList = 121, kLoadOk = 74,
              kSaveOk = 180, kFileButton = 2, kFlipButton = 13, kSaveButton = 18;

// The row of a stock play among its kind's entries, as the Load Play
// screen lists them (by name, ignoring case).
inline int stockRow(const char* name, int* kind) {
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  StockMap map("STOCK98.MAP");
  StockRef ref;
  if (!map.FindRef(name, &ref)) return -1;
  *kind = ref.kind;
  std::vector<std::string> names;
  for (int i = 0; i < map.count; ++i)
    if (map.refs[i].kind == ref.kind) names.push_back(map.refs[i].Name());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  for (size_t i = 0; i < names.size(); ++i)
    if (strcasecmp(names[i].c_str(), name) == 0) return (int)i;
  return -1;
}

// A new offence plan with the named stock plays in slots 0 onwards, looked
// up in the build's stock map.
inline void stockPlan(GamePlanData& plan, const std::vector<const char*>& names) {
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  StockMap map("STOCK98.MAP");
  plan.New(1);
  for (size_t slot = 0; slot < names.size(); ++slot) {
    StockRef ref;
    ASSERT_EQ(map.FindRef(names[slot], &ref), 1) << names[slot];
    PlanSlot record{};
    record.SetStock(ref);
    ASSERT_EQ(plan.SetSlot(&record, (int16_t)slot), 1);
  }
  SetEditorDataFolder(nullptr);
}

// The Load Play screen's presses that list a stock category: stock, the
// side, then the play type and direction (or coverage) and distance.
inline std::vector<int> choicesFor(int kind) {
  std::vector<int> out = {42};
  const bool offence = kind < 19;
  out.push_back(offence ? 44 : 45);
  const int base = offence ? 2 : 19;
  const int k = kind - base;
  if (k == 0) return out.push_back(48), out;
  if (k <= 5) {
    out.push_back(47);
    out.push_back(49 + (k - 1));
    return out;
  }
  out.push_back(46);
  if (!offence) {
    static const int kCoverage[5] = {49, 50, 893, 895, 973};
    out.push_back(kCoverage[k - 6]);
    return out;
  }
  if (k <= 7) return out.push_back(49 + (k - 6)), out;
  static const int kDistance[3] = {54, 56, 55};
  out.push_back(51 + (k - 8) % 3);
  out.push_back(kDistance[(k - 8) / 3]);
  return out;
}

inline void loadStock(Script& s, const char* name, const std::string& shotName) {
  int kind = 0;
  const int row = stockRow(name, &kind);
  ASSERT_GE(row, 0) << name;
  s.press(kMainScreenId, kFileButton).await(kFileMenu).pick(kFileMenu, 1, 0).await(kLoadScreen);
  for (int g : choicesFor(kind)) s.press(kLoadScreen, g);
  s.pick(kLoadScreen, kLoadList, row).shot(shotName, 300).press(kLoadScreen, kLoadOk, 500);
}

}  // namespace plays_run
