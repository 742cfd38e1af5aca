// The logic of plays edited with the mouse in the real program: a stock
// play's logic erased, paths drawn with their rubber band and prompt, undo,
// the wait dialog, the receivers checked and a defender's man-to-man
// coverage; the saved plays hold it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_run_steps.h"
#include "editor_run_util.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"

namespace {

using namespace editorrun;
using namespace plays_run;

constexpr int kMain = 1900;
constexpr const char* kYes = "1111";

// A stock play as the stock library holds it.
bool readStock(const char* name, Play* play) {
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  StockMap map("STOCK98.MAP");
  uint16_t length = 0;
  const int32_t offset = map.FindOffset(name, &length);
  return offset >= 0 && ReadStockPlay(map.dataPath.c_str(), (uint32_t)offset, length, play) == 1;
}

// The players' after-snap spots on the screen: the field view shows field
// row 549 at its top.
struct Spot {
  int x = 0, y = 0;
};
constexpr int kFieldRowAtTop = 630 - 81;
Spot spotOf(const Play& play, int player) {
  const LogicBox* b = play.First(player, kAfterSnap);
  return b ? Spot{b->x, b->y - kFieldRowAtTop} : Spot{};
}
int slotOf(const Play& play, int32_t code, int nth = 0) {
  for (int p = 0; p < play.playerCount; ++p)
    if (play.slot[p].positionCode == code && nth-- == 0) return p;
  return -1;
}

std::string at(const Spot& s) { return std::to_string(s.x) + " " + std::to_string(s.y); }
std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Every command of a player's after-snap chain.
std::vector<LogicCommand> commandsOf(const Play& play, int player) {
  std::vector<LogicCommand> out;
  for (const LogicBox* b = play.First(player, kAfterSnap); b; b = b->next)
    for (int i = 0; i < b->commands.Used(); ++i) out.push_back(b->commands.entries[i]);
  return out;
}
int countOf(const std::vector<LogicCommand>& c, uint16_t command) {
  return (int)std::count_if(c.begin(), c.end(), [&](const LogicCommand& e) { return e.command == command; });
}

TEST(EditorRunTest, TheLogicOfAStockPlayIsEditedWithTheMouse) {
  Play istick, cover;
  ASSERT_TRUE(readStock("ISTICK", &istick));
  ASSERT_TRUE(readStock("D43CVR2", &cover));
  const int te = slotOf(istick, kPosTE), qb = slotOf(istick, kPosQB);
  // The split end: the receiver on the other side from the tight end.
  int se = -1;
  for (int n = 0, p; (p = slotOf(istick, kPosWR, n)) >= 0; ++n)
    if (se < 0 || std::abs(istick.First(p, kAfterSnap)->x - istick.First(te, kAfterSnap)->x) >
                      std::abs(istick.First(se, kAfterSnap)->x - istick.First(te, kAfterSnap)->x))
      se = p;
  const int cb = slotOf(cover, kPosCB);
  ASSERT_GE(te, 0);
  ASSERT_GE(qb, 0);
  ASSERT_GE(se, 0);
  ASSERT_GE(cb, 0);
  const Spot end = spotOf(istick, se), tight = spotOf(istick, te), passer = spotOf(istick, qb);
  const Spot corner = spotOf(cover, cb);
  const int toward = end.x < 252 ? 1 : -1;  // the middle of the field

  FrontEndRun r;
  std::filesystem::create_directory(r.folder.file("Custom"));
  Script s = toTheEditor();
  s.shot("logic_main.png", 1500);  // the buttons come in at the first idle step
  loadStock(s, "ISTICK", "logic_load.png");
  // Erase: "Offense logic".
  s.line("answer dialog 114 = 1112");
  s.press(kMain, 14).shot("logic_erased.png", 500);
  // A player's menu: a right press on him opens it outside logic editing;
  // in it, a click on another player makes him current and opens his. The
  // choice is made in the open menu.
  auto popup = [&](const Spot& on, int menuId, const std::string& shotPrefix, bool rightPress) {
    if (rightPress)
      s.line("+300 down " + at(on) + " right").shot(shotPrefix + "_menu.png", 300);
    else
      s.line("+300 click " + at(on)).shot(shotPrefix + "_menu.png", 300);
    s.line("+0 menu " + std::to_string(menuId));
    if (rightPress) s.line("+100 up " + at(on) + " right");
    s.shot(shotPrefix + "_chosen.png", 300);
  };
  // The split end's menu, "Move to...", three corners and a right click.
  auto path = [&](const Spot& from, int menuId, const std::string& shotPrefix, bool rightPress) {
    popup(from, menuId, shotPrefix, rightPress);
    s.line("+300 click " + at(from.x, from.y - 40)).line("+200 click " + at(from.x + 40 * toward, from.y - 80));
    s.line("+200 click " + at(from.x + 40 * toward, from.y - 130)).line("+200 move " + at(from.x + 80 * toward, from.y - 150));
    s.shot(shotPrefix + "_band.png", 200);
    s.line("+200 click " + at(from.x + 80 * toward, from.y - 150) + " right").shot(shotPrefix + "_done.png", 300);
  };
  path(end, 123, "logic_split_end", true);
  s.press(kMain, 21).shot("logic_undone.png", 300);
  path(end, 123, "logic_split_end_again", false);
  // The tight end releases to a path of his own.
  path(tight, 129, "logic_tight_end", false);
  // The quarterback waits 1.5 seconds, then checks the two receivers.
  popup(passer, 151, "logic_wait", false);
  s.line("+0 await 129");
  s.line("+200 edit 129 1278 1.5").line("+200 press 129 1").shot("logic_waited.png", 300);
  popup(passer, 154, "logic_check", false);
  s.line("+300 click " + at(end)).line("+300 click " + at(tight)).shot("logic_receivers.png", 200);
  s.line("+300 click " + at(400, 150) + " right").shot("logic_panel.png", 300);
  s.press(kMain, kSaveButton).await(kSaveScreen).press(kSaveScreen, kSaveOk, 500);
  // A defender of D43CVR2 covers man to man.
  loadStock(s, "D43CVR2", "logic_load_cover.png");
  // Its logic erased ("Defense logic", the fourth choice with both sides).
  s.line("answer dialog 114 = 1130");
  s.press(kMain, 14).shot("logic_cover_erased.png", 500);
  popup(corner, 201, "logic_cover", false);
  s.line("+0 await 122");
  for (const char* id : {"1156", "1167", "1592", "1158", "1159", "1282"}) s.line(std::string("+100 press 122 ") + id);
  s.line("+200 press 122 1").shot("logic_man_to_man.png", 300);
  s.line("answer dialog 114 = 1112");  // save the defence
  s.press(kMain, kSaveButton).await(kSaveScreen).press(kSaveScreen, kSaveOk, 500);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("+500 close");
  r.run(s);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Load DLL", "Fatal Error", "Play Editor Error", "headless: script"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  for (const char* f : {"logic_erased.png", "logic_split_end_band.png", "logic_split_end_done.png", "logic_undone.png",
                        "logic_split_end_again_done.png", "logic_tight_end_done.png", "logic_waited.png",
                        "logic_receivers.png", "logic_panel.png", "logic_man_to_man.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;

  // The saved plays hold what was drawn.
  Play offence, defence;
  ASSERT_EQ(ReadPlayFile(r.folder.file("Custom/ISTICK.ply").c_str(), &offence), 1) << r.result.errors;
  const std::vector<LogicCommand> split = commandsOf(offence, se), tightEnd = commandsOf(offence, te),
                                  quarterback = commandsOf(offence, qb);
  EXPECT_EQ(countOf(split, kCmdMove), 4) << "three corners and the end, once: the undone path is gone";
  EXPECT_EQ(countOf(tightEnd, kCmdBlock), 1);
  EXPECT_EQ(countOf(tightEnd, kCmdMove), 4);
  ASSERT_EQ(countOf(quarterback, kCmdWait), 1);
  for (const LogicCommand& c : quarterback) {
    if (c.command == kCmdWait) { EXPECT_EQ(c.value1, 15) << "1.5 seconds"; }
    if (c.command == kCmdCheckReceivers) { EXPECT_EQ(c.value1, 2) << "two receivers"; }
  }
  EXPECT_EQ(countOf(quarterback, kCmdCheckReceivers), 1);
  EXPECT_EQ(countOf(quarterback, kCmdPlayer), 2);
  for (int p = 0; p < offence.playerCount; ++p)
    if (p != se && p != te && p != qb) { EXPECT_TRUE(commandsOf(offence, p).empty()) << "erased: player " << p; }
  ASSERT_EQ(ReadPlayFile(r.folder.file("Custom/D43CVR2.ply").c_str(), &defence), 1) << r.result.errors;
  bool man = false;
  for (const LogicCommand& c : commandsOf(defence, cb)) man = man || (c.command == kCmdPassDefense && c.value1 == 2);
  EXPECT_TRUE(man) << "man-to-man coverage";
}

}  // namespace
