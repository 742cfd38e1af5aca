// The play wizard in the real program, the editor run in a window: its
// menu opens the wizard, the pages build an offence and a defence, each is
// saved with Save Play, and the practice from the menu plays them in the
// action game and comes back to the editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "golden/golden.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/route_library.h"
#include "plays/wizard_library.h"
#include "shipped_copy.h"
#include "editor_run_util.h"
#include "tests/run_vosk.h"
#include "wizard.h"

namespace {

namespace fs = std::filesystem;
using ridgeback::test::RunFolder;
using ridgeback::test::runVosk;
using ridgeback::test::Script;
using ridgeback::test::VoskOptions;
using ridgeback::test::VoskResult;
using editorrun::keepFrames;

constexpr int kMain = 1900, kReturn = 19;
constexpr const char* kYes = "1111";
// Where the sheet's pages lie on the 640 x 480 window, and the receivers
// page's choice panel on its page.
constexpr POINT kPageOrigin{57, 65};
constexpr POINT kReceiverPanel{326, 26};

struct WizardRun {
  RunFolder folder;
  VoskResult result;
  WizardRun() {
    folder.copyShippedLeagues();
    for (auto& e : fs::directory_iterator(RIDGEBACK_RUN_DIR)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && shipped::IsShippedFile(n) && !folder.exists(n))
        fs::copy_file(e.path(), folder.file(n));
    }
    for (const char* d : {"STOCK", "OffFrm", "DefFrm", "Psl"})
      fs::copy(std::string(RIDGEBACK_RUN_DIR) + "/" + d, folder.file(d), fs::copy_options::recursive);
    for (const char* f : {"wr.rte", "te.rte", "rb.rte", "defense.zon"})
      if (!folder.exists(f)) fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/" + f, folder.file(f));
    fs::create_directories(folder.file("Custom"));
    // The wizard's help book, beside the editor's data.
    fs::copy_file(std::string(RIDGEBACK_RUN_DIR) + "/Football.htm", folder.file("Football.htm"));
    folder.copyModules(EDITOR_STANDIN_DIR, {"Concourse.so"});
    folder.copyModules(RIDGEBACK_RUN_DIR, {"Chalkboard.so", "Scrimmage.so"});
    folder.write("Setup.ini", "[Overall]\r\nScreen=Window\r\n");
    folder.write("standin.in", "league " + folder.path() + " ROSTA97\nteam 1\nname Test City\n");
  }
  void run(const Script& script) {
    VoskOptions o = ridgeback::test::scriptedRun(folder, script, 300);
    o.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    result = runVosk(folder, o);
  }
};

std::string click(POINT onPage) {
  return "+100 click " + std::to_string(kPageOrigin.x + onPage.x) + " " + std::to_string(kPageOrigin.y + onPage.y);
}

// The middle of a library cell of the formation and pre-snap pages.
std::string clickCell(int cell) {
  const RECT r = WizardCellRect(cell);
  return click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The target of route `choice` of a library as the receivers page takes
// its clicks, in page pixels.
RECT routeTarget(const std::vector<PointList>& routes, int choice) {
  const POINT origin{kReceiverPanel.x + 65, kReceiverPanel.y + 130};
  int x = origin.x, y = origin.y, px = x, py = y;
  const PointList& route = routes[(size_t)choice];
  for (int i = 0; i < route.Used(); ++i) {
    const LogicCommand& c = route.entries[i];
    if (c.command != kCmdMove) continue;
    px = x;
    py = y;
    x = origin.x + (int)((int16_t)c.value1 / 6);
    y = origin.y + (int)((int16_t)c.value2 * 0.4);
  }
  return RouteEndBox(px, py, x, y);
}

// The end of route `choice` of a library as the receivers page draws it.
POINT routeChoice(const std::vector<PointList>& routes, int choice) {
  const RECT r = routeTarget(routes, choice);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A frame of the routes panel with nothing chosen, looked at pixel by
// pixel inside the panel's frame: where a click goes to a route the pixel
// is drawn as a target (never the panel's ground), where no click is
// taken it is the ground or a route's line, and where two routes' targets
// meet they are not one stretch of the same colour.
void expectTargetsAsClicksTakeThem(const RunFolder& folder, const std::string& png,
                                   const std::vector<PointList>& routes) {
  int w = 0, h = 0;
  std::vector<RGBQUAD> palette;
  std::vector<uint8_t> pixels;
  ASSERT_EQ(golden::ReadCapturedFrame(folder.file(png), &w, &h, &pixels, &palette), "") << png;
  std::vector<RECT> hits;
  for (int c = 0; c < (int)routes.size(); ++c) {
    RECT r = routeTarget(routes, c);
    OffsetRect(&r, kPageOrigin.x, kPageOrigin.y);
    hits.push_back(r);
  }
  const POINT corner{kPageOrigin.x + kReceiverPanel.x, kPageOrigin.y + kReceiverPanel.y};
  const RECT inside{corner.x + 1, corner.y + 1, corner.x + 129, corner.y + 129};
  const auto rgb = [&](int x, int y) {
    const RGBQUAD& q = palette[pixels[(size_t)y * (size_t)w + (size_t)x]];
    return (unsigned)q.rgbRed << 16 | (unsigned)q.rgbGreen << 8 | q.rgbBlue;
  };
  const POINT free{inside.left + 2, inside.top + 2};
  ASSERT_LT(NearestChoiceAt(hits, free), 0) << "the panel's corner is free ground";
  const unsigned ground = rgb(free.x, free.y), line = 0x000000;
  // A target's inside: the commonest colour, lines and ground aside, of
  // the pixels a click takes.
  std::map<unsigned, int> taken;
  for (int y = inside.top; y < inside.bottom; ++y)
    for (int x = inside.left; x < inside.right; ++x)
      if (NearestChoiceAt(hits, POINT{x, y}) >= 0 && rgb(x, y) != ground && rgb(x, y) != line) ++taken[rgb(x, y)];
  ASSERT_FALSE(taken.empty()) << png << ": no target drawn";
  unsigned fill = taken.begin()->first;
  for (const auto& [colour, n] : taken)
    if (n > taken[fill]) fill = colour;
  int hidden = 0, stray = 0, merged = 0;
  std::string firstHidden, firstStray, firstMerged;
  const auto note = [&](int* count, std::string* first, int x, int y) {
    if ((*count)++ == 0) *first = "first at " + std::to_string(x) + "," + std::to_string(y);
  };
  for (int y = inside.top; y < inside.bottom; ++y)
    for (int x = inside.left; x < inside.right; ++x) {
      const int owner = NearestChoiceAt(hits, POINT{x, y});
      const unsigned c = rgb(x, y);
      if (owner >= 0 && c == ground) note(&hidden, &firstHidden, x, y);
      if (owner < 0 && c != ground && c != line) note(&stray, &firstStray, x, y);
      for (const POINT n : {POINT{x + 1, y}, POINT{x, y + 1}}) {
        if (n.x >= inside.right || n.y >= inside.bottom) continue;
        const int other = NearestChoiceAt(hits, n);
        if (owner < 0 || other < 0 || other == owner) continue;
        const unsigned d = rgb(n.x, n.y);
        if (c == fill && d == fill) note(&merged, &firstMerged, x, y);
      }
    }
  EXPECT_EQ(hidden, 0) << png << ": pixels a click takes drawn as ground, " << firstHidden;
  EXPECT_EQ(stray, 0) << png << ": target pixels where no click goes, " << firstStray;
  EXPECT_EQ(merged, 0) << png << ": two targets meeting in one colour, " << firstMerged;
}

// The menu bar shown, then the command.
void menu(Script& s, int command) {
  s.line("+0 move 30 1").line("+300 menu " + std::to_string(command)).line("+500 move 560 440");
}

void savePlay(Script& s, const std::string& name, const std::string& shotName) {
  menu(s, 1029);
  s.line("+0 await 112").line("+100 edit 112 1141 " + name).line("+300 shot " + shotName).line("+100 press 112 1");
}

std::vector<int> playersOf(const Play& play, bool (*role)(const Play&, int)) {
  std::vector<int> out;
  for (int p = 0; p < kPlayers; ++p)
    if (role(play, p)) out.push_back(p);
  return out;
}

const LogicCommand* findCommand(const Play& play, int player, int command) {
  for (const LogicBox* b = play.First(player, kAfterSnap); b; b = b->next)
    for (int i = 0; i < b->commands.Used(); ++i)
      if (b->commands.entries[i].command == command) return &b->commands.entries[i];
  return nullptr;
}

TEST(WizardRunTest, BothWizardsBuildPlaysThatAreSavedAndPractised) {
  WizardRun r;
  // The libraries the pages list first: the first offensive and defensive
  // formations by name and the first motion made for the offence's.
  Play offence, defence;
  char name[kLibraryTextSize] = {};
  ASSERT_NE(ReadFormationFile(r.folder.file("OffFrm/ACE.frm").c_str(), name, &offence), 0);
  ASSERT_NE(ReadFormationFile(r.folder.file("DefFrm/D34.frm").c_str(), name, &defence), 0);
  std::vector<PointList> routes[3];
  const char* files[3] = {"wr.rte", "te.rte", "rb.rte"};
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(ReadRouteLibrary(r.folder.file(files[k]).c_str(), &routes[k])) << files[k];
  const std::vector<int> receivers = playersOf(offence, IsEligibleReceiver);
  const std::vector<int> covers = playersOf(defence, IsCoverDefender);
  const std::vector<int> rushers = playersOf(defence, IsLineDefender);
  ASSERT_GE(receivers.size(), 3u);
  ASSERT_GE(covers.size(), 4u);
  ASSERT_GE(rushers.size(), 2u);

  Script s;
  // The front end handed the offence to joystick 1 (the stand-in's
  // options): it is plugged in, centred.
  s.line("0 joy 0 32768 32768 0");
  s.await(kMain).line("+1000 move 560 440").shot("wizard_editor_before.png", 500);
  // "Offense...": the five pages.
  menu(s, 40054);
  s.line("+0 await 101").line("+0 press sheet help").line(clickCell(0)).line("+300 shot wizard_run_formation.png").line("+100 press sheet next");
  s.line("+0 await 102").line("+0 press sheet help").line(clickCell(1)).line("+300 shot wizard_run_presnap.png").line("+100 press sheet next");
  s.line("+0 await 103").line("+0 press sheet help");
  // Each receiver in player order a route (the page moves on by itself),
  // each back a pass block.
  int route = 0;
  for (int p : receivers) {
    const int32_t code = offence.slot[p].positionCode;
    if (code & 0x40) {
      s.line("+100 press 103 1073").line(click(POINT{410, 118}));
    } else {
      const int kind = code == 129 ? 1 : 0;
      s.line("+100 press 103 1071").line(click(routeChoice(routes[kind], route++ % 3)));
    }
  }
  s.line("+300 shot wizard_run_receivers.png").line("+100 press sheet next");
  // A five-step check pass to two receivers.
  s.line("+0 await 104").line("+0 press sheet help").line("+100 press 104 1076").line("+100 press 104 1382");
  for (int i = 0; i < 3; ++i) s.line("+100 scroll 104 1397 linedown");
  s.line("+100 scroll 104 1392 linedown").line("+100 scroll 104 1393 linedown").line("+100 scroll 104 1393 linedown");
  s.line("+300 shot wizard_run_quarterback.png").line("+100 press sheet next");
  s.line("+0 await 105").line("+0 press sheet help").line("+100 press 105 1081").line("+300 shot wizard_run_line.png").line("+100 press sheet finish");
  s.line("+0 move 560 440").shot("wizard_run_offence.png", 800);
  savePlay(s, "WIZOFF", "wizard_run_save_offence.png");
  // "Defense...": a zone, a man-to-man assignment, a blitz and reads; a
  // pass rush and a run rush.
  menu(s, 40053);
  s.line("+0 await 132").line("+0 press sheet help").line(clickCell(0)).line("+300 shot wizard_run_front.png").line("+100 press sheet next");
  s.line("+0 await 133").line("+0 press sheet help").line("+100 press 133 1298").line("+100 press 133 133");
  s.line("+500 click 265 301").line("+300 shot wizard_run_zone.png").line("+100 press 136 1");
  s.line("+100 press 133 1298").line("+100 press 133 132").line("+0 await 122").line("+100 press 122 1156");
  // Back on the wizard (its caption active again) with the time kept.
  s.line("+300 shot wizard_run_man.png").line("+100 press 122 1").line("+100 shot wizard_run_after_man.png");
  s.line("+0 press 133 1300").line("+100 press 133 137");
  for (size_t i = 3; i < covers.size(); ++i) s.line("+100 press 133 1301");
  s.line("+300 shot wizard_run_cover.png").line("+100 press sheet next");
  s.line("+0 await 134").line("+0 press sheet help");
  for (size_t i = 1; i < rushers.size(); ++i) s.line("+100 press 134 1307");
  s.line("+100 press 134 1308").line("+100 press 134 1314");
  s.line("+300 shot wizard_run_rush.png").line("+100 press sheet finish");
  s.line("+0 move 560 440").shot("wizard_run_defence.png", 800);
  // "Select play to save": "Defense".
  s.line("answer dialog 114 = 1112");
  savePlay(s, "WIZDEF", "wizard_run_save_defence.png");
  // The practice from the menu: both plays in the action game; the
  // joystick's button snaps the ball.
  menu(s, 1034);
  s.shot("wizard_practice_lineup.png", 2500);
  s.line("+700 joy 0 32768 32768 1").line("+80 joy 0 32768 32768 0");
  s.shot("wizard_practice_snap.png", 800).shot("wizard_practice_play.png", 800);
  // The play over, the instant replay's question: its default, "Continue".
  // How long the play runs is the football's, so the script waits for the
  // question rather than a fixed time after the snap.
  s.line("+0 await box 30000 Instant Replay");
  s.shot("wizard_practice_replay.png", 300).key("RETURN", 300);
  s.key("ESCAPE", 1500).shot("wizard_practice_quit.png", 600).key("Y", 300);
  s.line("+0 await requester 1900 30000");
  s.line("+1000 move 560 440").shot("wizard_practice_back.png", 500);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.press(kMain, kReturn, 300);
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "message box", "headless: script"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  EXPECT_EQ(r.folder.read("standin.log"), "exit=5 editor.in=1 pe.cfg=1\n") << r.result.errors;
  // Help on each page, in order, opened the wizard's help book at its topic.
  {
    const std::string book = fs::canonical(r.folder.path()).string() + "/Football.htm#";
    size_t at = 0;
    for (const char* topic : {"81", "249", "146", "226", "55", "258", "246", "240"}) {
      const size_t found = r.result.errors.find("help: open " + book + topic + "\n", at);
      ASSERT_NE(found, std::string::npos) << topic << "\n" << r.result.errors;
      at = found + 1;
    }
  }
  for (const char* f : {"wizard_run_formation.png", "wizard_run_presnap.png", "wizard_run_receivers.png",
                        "wizard_run_quarterback.png", "wizard_run_line.png", "wizard_run_offence.png",
                        "wizard_run_front.png", "wizard_run_zone.png", "wizard_run_man.png", "wizard_run_cover.png",
                        "wizard_run_rush.png", "wizard_run_defence.png", "wizard_practice_lineup.png",
                        "wizard_practice_snap.png", "wizard_practice_play.png", "wizard_practice_replay.png",
                        "wizard_practice_quit.png", "wizard_practice_back.png"})
    EXPECT_TRUE(r.folder.exists(f)) << f;
  // The plays came onto the field, and the snapped play moves.
  EXPECT_TRUE(r.folder.read("wizard_editor_before.png") != r.folder.read("wizard_run_offence.png")) << "wizard_editor_before.png";
  EXPECT_TRUE(r.folder.read("wizard_run_offence.png") != r.folder.read("wizard_run_defence.png")) << "wizard_run_offence.png";
  EXPECT_TRUE(r.folder.read("wizard_practice_lineup.png") != r.folder.read("wizard_practice_snap.png")) << "wizard_practice_lineup.png";
  EXPECT_TRUE(r.folder.read("wizard_practice_snap.png") != r.folder.read("wizard_practice_play.png")) << "wizard_practice_snap.png";
  for (const char* gone : {"PRACT.IN", "GAME.IN", "game.sav"}) EXPECT_FALSE(r.folder.exists(gone)) << gone;
  {
    // Man to Man closed, the wizard's caption is drawn active again, as it
    // is on the page before (a grey caption is another colour there).
    int w = 0, h = 0;
    std::vector<RGBQUAD> palette;
    std::vector<uint8_t> before, after;
    ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("wizard_run_front.png"), &w, &h, &before, &palette), "");
    ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("wizard_run_after_man.png"), &w, &h, &after, &palette), "");
    const size_t caption = (size_t)55 * (size_t)w + 450;
    ASSERT_LT(caption, after.size());
    EXPECT_EQ(after[caption], before[caption]) << "the caption's colour";
  }

  // The saved offence: a route (with Look for pass) for each receiver, a
  // pass block for the back, the five-step check to two of them, the
  // line's blocks.
  Play made;
  ASSERT_EQ(ReadPlayFile(r.folder.file("Custom/WIZOFF.ply").c_str(), &made), 1) << r.result.errors;
  EXPECT_STREQ(made.playName, "WIZOFF");
  int qb = -1;
  std::vector<int> targets;
  for (int p = 0; p < kPlayers; ++p) {
    if (IsQuarterback(made, p)) qb = p;
    if (!IsEligibleReceiver(made, p)) continue;
    if (made.slot[p].positionCode & 0x40) {
      const LogicCommand* block = findCommand(made, p, kCmdBlock);
      ASSERT_NE(block, nullptr) << p;
      EXPECT_EQ(block->value1, kBlockPass) << p;
    } else {
      EXPECT_NE(findCommand(made, p, kCmdLookForPass), nullptr) << p;
      EXPECT_NE(findCommand(made, p, kCmdMove), nullptr) << p;
      targets.push_back(p);
    }
  }
  ASSERT_GE(qb, 0);
  const LogicBox* q = made.First(qb, kAfterSnap);
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(q->commands.Used(), 1);
  EXPECT_EQ(q->commands.entries[0].value2, q->y + 41) << "five steps";
  ASSERT_NE(q->next, nullptr);
  ASSERT_EQ(q->next->commands.Used(), 3);
  EXPECT_EQ(q->next->commands.entries[0].command, kCmdCheckReceivers);
  EXPECT_EQ(q->next->commands.entries[0].value1, 2);
  ASSERT_GE(targets.size(), 2u);
  EXPECT_EQ(q->next->commands.entries[1].value1, targets[0]);
  EXPECT_EQ(q->next->commands.entries[2].value1, targets[1]);
  for (int p : playersOf(made, IsOffensiveLineman)) EXPECT_NE(findCommand(made, p, kCmdBlock), nullptr) << p;

  // The saved defence: a zone, a man-to-man assignment, a blitz, reads; a
  // pass rush and a run rush.
  Play d;
  ASSERT_EQ(ReadPlayFile(r.folder.file("Custom/WIZDEF.ply").c_str(), &d), 1) << r.result.errors;
  EXPECT_STREQ(d.playName, "WIZDEF");
  const LogicCommand* zone = findCommand(d, covers[0], kCmdPassDefense);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->value1, 1) << "zone";
  EXPECT_NE(findCommand(d, covers[0], kCmdZoneCorner), nullptr);
  const LogicCommand* man = findCommand(d, covers[1], kCmdPassDefense);
  ASSERT_NE(man, nullptr);
  EXPECT_EQ(man->value1, 2) << "man to man";
  EXPECT_NE(findCommand(d, covers[2], kCmdBlitz), nullptr);
  for (size_t i = 3; i < covers.size(); ++i) EXPECT_NE(findCommand(d, covers[i], kCmdReadLine), nullptr) << covers[i];
  for (size_t i = 0; i + 1 < rushers.size(); ++i) EXPECT_NE(findCommand(d, rushers[i], kCmdPassRush), nullptr);
  EXPECT_NE(findCommand(d, rushers.back(), kCmdRunRush), nullptr);
}

}  // namespace

namespace {

// The offensive wizard to its quarterback page: backs given a route each,
// clicked a few pixels off its end, and the quarterback's pass lists as
// they first show and after their arrows.
TEST(WizardRunTest, TheReceiversAndQuarterbackPagesAsAPersonUsesThem) {
  WizardRun r;
  Play offence;
  char name[kLibraryTextSize] = {};
  ASSERT_NE(ReadFormationFile(r.folder.file("OffFrm/ACE.frm").c_str(), name, &offence), 0);
  std::vector<PointList> routes[3];
  const char* files[3] = {"wr.rte", "te.rte", "rb.rte"};
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(ReadRouteLibrary(r.folder.file(files[k]).c_str(), &routes[k])) << files[k];
  const std::vector<int> receivers = playersOf(offence, IsEligibleReceiver);

  Script s;
  s.line("0 joy 0 32768 32768 0");
  s.await(kMain).line("+1000 move 560 440").shot("qb_editor_before.png", 500);
  menu(s, 40054);
  s.line("+0 await 101").line(clickCell(0)).line("+300 press sheet next");
  s.line("+0 await 102").line(clickCell(1)).line("+300 press sheet next");
  s.line("+0 await 103");
  // The backs' routes 4 and 5 end 8 pixels apart: each is clicked 4 pixels
  // off its end, toward the other, where no target took a click before.
  int route = 0, back = 0, wideKind = -1;
  for (int p : receivers) {
    const int32_t code = offence.slot[p].positionCode;
    if (code & 0x40) {
      const int choice = 4 + back++ % 2;
      POINT at = routeChoice(routes[2], choice);
      at.x += choice == 4 ? 4 : -4;
      s.line("+100 press 103 1071").line("+300 shot qb_back_routes_" + std::to_string(back) + ".png");
      s.line("+100 move " + std::to_string(kPageOrigin.x + at.x) + " " + std::to_string(kPageOrigin.y + at.y));
      s.line(click(at));
    } else {
      const int kind = code == 129 ? 1 : 0;
      s.line("+100 press 103 1071");
      if (route == 0) {
        wideKind = kind;
        s.line("+300 shot qb_first_routes.png");
      }
      s.line(click(routeChoice(routes[kind], route++ % 3)));
    }
  }
  s.line("+300 shot qb_receivers.png").line("+100 press sheet next");
  s.line("+0 await 104").line("+100 press 104 1076").line("+100 press 104 1382");
  s.line("+300 shot qb_check.png");
  s.line("+100 scroll 104 1397 linedown").line("+100 scroll 104 1392 linedown").line("+100 scroll 104 1393 linedown");
  s.line("+300 shot qb_stepped.png");
  s.line("+100 press sheet cancel");
  s.line("+500 move 560 440").shot("qb_after.png", 500);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.press(kMain, kReturn, 300);
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  for (const char* box : {"Fatal Error", "Play Editor Error", "headless: script"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
  // Just after "Check" the drop and the first receiver's lists read a word
  // (their lines hold letters: two colours at least), not a blank bar.
  int w = 0, h = 0;
  std::vector<RGBQUAD> palette;
  std::vector<uint8_t> check;
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("qb_check.png"), &w, &h, &check, &palette), "");
  const RECT lists[2] = {{379, 278, 460, 288}, {347, 301, 422, 311}};
  for (const RECT& l : lists) {
    std::set<uint8_t> colours;
    for (int y = l.top; y < l.bottom; ++y)
      for (int x = l.left; x < l.right; ++x) colours.insert(check[(size_t)y * (size_t)w + (size_t)x]);
    EXPECT_GE(colours.size(), 2u) << "the list at " << l.left << "," << l.top;
  }
  // The routes panels as they first show, the backs' crowded near the
  // line of scrimmage: each target drawn as far as it takes clicks.
  ASSERT_GE(back, 1);
  for (int b = 1; b <= back; ++b)
    expectTargetsAsClicksTakeThem(r.folder, "qb_back_routes_" + std::to_string(b) + ".png", routes[2]);
  ASSERT_GE(wideKind, 0);
  expectTargetsAsClicksTakeThem(r.folder, "qb_first_routes.png", routes[wideKind]);
}

}  // namespace
