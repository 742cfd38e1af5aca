// The play editor as a coach works in it, reached from the title screen:
// counts typed into Quick Plan, a path that shows itself while it is drawn,
// file names that stay in their folder, and the desktop keys in its boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor_run_steps.h"
#include "editor_run_util.h"
#include "golden/golden.h"
#include "plan_windows.h"
#include "plays/coaching_profile.h"
#include "plays/game_plan.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "plays/play_format.h"
#include "plays/stock_library.h"

namespace {

namespace fs = std::filesystem;
using namespace editorrun;
using namespace plays_run;

constexpr int kMain = 1900, kReturn = 19;
constexpr const char* kYes = "1111";

void menu(Script& s, int command) {
  s.line("+0 move 30 1").line("+300 menu " + std::to_string(command)).line("+500 move 560 440");
}

// No box of a fault and no script step the run could not take.
void expectNoErrorBox(const FrontEndRun& r) {
  for (const char* box : {"Fatal Error", "Play Editor Error", "headless: script"})
    EXPECT_EQ(r.result.errors.find(box), std::string::npos) << box << "\n" << r.result.errors;
}

// A fresh offensive profile in the run's folder, for the chooser to find.
void writeFreshProfile(FrontEndRun& r) {
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  CoachingProfile fresh;
  fresh.loaded = 1;
  fresh.side = 1;
  ASSERT_EQ(WriteProfileFile(r.folder.file("MYPROF.prf").c_str(), fresh, nullptr), 1);
  SetEditorDataFolder(nullptr);
}

// The profile button: the side (Offense), then the chooser's first file.
void openTheFirstOffenceProfile(Script& s) {
  constexpr int kProfileButton = 4;
  s.line("answer dialog 114 = 1111");
  s.press(kMain, kProfileButton, 500).line("+0 await 126").line("+100 pick 126 1090 0").line("+100 press 126 1");
}

// Every file below a folder, as paths relative to it.
std::set<std::string> filesBelow(const fs::path& root) {
  std::set<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() != ".png")
      out.insert(fs::relative(e.path(), root).string());
  return out;
}

std::set<std::string> entriesOf(const fs::path& folder) {
  std::set<std::string> out;
  for (auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

TEST(EditingRunTest, QuickPlanBuildsThePlanTheTypedCountsSay) {
  FrontEndRun r;
  Script s = toTheEditor();
  s.shot("typed_main.png", 1500);
  menu(s, 40056);
  s.line("+0 await 145");
  // Typed into the first five counts, stepped on from a typed number in the
  // sixth, typed and then mended in the seventh: 3+4+4+2+4+(1+3)+3 = 24
  // (every category has four stock plays at least).
  const char* typed[] = {"3", "4", "4", "2", "4"};
  for (int i = 0; i < 5; ++i) s.line("+100 edit 145 " + std::to_string(kQuickFirstEdit + i) + " " + typed[i]);
  s.line("+100 edit 145 " + std::to_string(kQuickFirstEdit + 5) + " 1");
  s.line("+100 spin 145 " + std::to_string(kQuickFirstUpDown + 5) + " +3");
  s.line("+100 edit 145 " + std::to_string(kQuickFirstEdit + 6) + " 12");
  s.line("+100 keydown VK_BACK").line("+50 keyup VK_BACK").line("+50 keydown VK_BACK").line("+50 keyup VK_BACK");
  s.line("+100 char 3");
  s.line("+300 shot typed_quick_dialog.png").line("+100 press 145 1");
  s.line("+0 await 139").line("+800 shot typed_plan_window.png");
  s.line("+0 move 300 300").line("+300 shot typed_plan_window_moved.png");
  menu(s, 40024);
  s.line("+0 await 126").line("+100 edit 126 1267 TYPED").line("+100 press 126 1");
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("+500 close");
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  expectNoErrorBox(r);
  std::string saved;
  for (auto& e : fs::recursive_directory_iterator(r.folder.path()))
    if (e.path().filename() == "TYPED.pln") saved = e.path().string();
  ASSERT_FALSE(saved.empty()) << r.result.errors;
  GamePlanData plan;
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  EXPECT_EQ(ReadPlanFile(saved.c_str(), plan, 1, 1), 1);
  SetEditorDataFolder(nullptr);
  EXPECT_EQ(plan.playCount, 24);
}

// ---- a path drawn corner by corner ----------------------------------------------------------

bool readStock(const char* name, Play* play) {
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  StockMap map("STOCK98.MAP");
  uint16_t length = 0;
  const int32_t offset = map.FindOffset(name, &length);
  const bool ok = offset >= 0 && ReadStockPlay(map.dataPath.c_str(), (uint32_t)offset, length, play) == 1;
  SetEditorDataFolder(nullptr);
  return ok;
}

// The play's tight end, or -1.
int tightEnd(const Play& play) {
  for (int p = play.playerCount - 1; p >= 0; --p)
    if (play.slot[p].positionCode == kPosTE) return p;
  return -1;
}

// The receiver lined up farthest from the tight end (the split end), or -1.
int splitEnd(const Play& play) {
  const int te = tightEnd(play);
  if (te < 0) return -1;
  int se = -1;
  for (int p = 0; p < play.playerCount; ++p)
    if (play.slot[p].positionCode == kPosWR &&
        (se < 0 || std::abs(play.First(p, kAfterSnap)->x - play.First(te, kAfterSnap)->x) >
                       std::abs(play.First(se, kAfterSnap)->x - play.First(te, kAfterSnap)->x)))
      se = p;
  return se;
}

struct Spot {
  int x = 0, y = 0;
};
constexpr int kFieldRowAtTop = 630 - 81;  // the field row at the view's top

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// True when some pixel within `reach` of (x, y) differs between two frames.
bool differsNear(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const size_t i = (size_t)(y + dy) * (size_t)width + (size_t)(x + dx);
      if (i < a.size() && i < b.size() && a[i] != b[i]) return true;
    }
  return false;
}

TEST(EditingRunTest, APathShowsItsCornersAndSegmentsWhileItIsDrawn) {
  Play istick;
  ASSERT_TRUE(readStock("ISTICK", &istick));
  ASSERT_GE(tightEnd(istick), 0);
  const int se = splitEnd(istick);
  ASSERT_GE(se, 0);
  const LogicBox* b = istick.First(se, kAfterSnap);
  const Spot from{b->x, b->y - kFieldRowAtTop};
  const int toward = from.x < 252 ? 1 : -1;
  const Spot corners[4] = {{from.x, from.y - 40},
                           {from.x + 40 * toward, from.y - 80},
                           {from.x + 40 * toward, from.y - 130},
                           {from.x + 80 * toward, from.y - 150}};
  // Away from the path, where the band to the pointer crosses none of it.
  const Spot aside{from.x - 60 * toward, from.y - 10};

  FrontEndRun r;
  std::filesystem::create_directory(r.folder.file("Custom"));
  Script s = toTheEditor();
  s.shot("path_main.png", 1500);
  loadStock(s, "ISTICK", "path_load.png");
  s.line("answer dialog 114 = 1112");  // erase the offence's logic
  s.press(kMain, 14).line("+300 move " + at(aside.x, aside.y)).shot("path_erased.png", 500);
  // The split end's menu by a right press on him, "Move to...".
  s.line("+300 down " + at(from.x, from.y) + " right").line("+300 menu 123").line("+100 up " + at(from.x, from.y) + " right");
  for (int k = 0; k < 3; ++k) {
    // Moved to the corner with the pointer, a short tap, and the pointer off
    // the path again before the frame.
    s.line("+200 move " + at(corners[k].x, corners[k].y)).line("+60 click " + at(corners[k].x, corners[k].y));
    s.shot("path_corner_" + std::to_string(k + 1) + ".png", 300);
    s.line("+200 move " + at(aside.x, aside.y)).shot("path_corner_" + std::to_string(k + 1) + "_aside.png", 300);
  }
  s.line("+200 move " + at(corners[3].x, corners[3].y)).shot("path_band.png", 300);
  s.line("+100 click " + at(corners[3].x, corners[3].y) + " right").shot("path_done.png", 300);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("answer dialog 114 = 1112");  // leave without saving
  s.line("+500 close");
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  expectNoErrorBox(r);

  int w = 0, h = 0;
  std::vector<uint8_t> erased;
  std::vector<RGBQUAD> palette;
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("path_erased.png"), &w, &h, &erased, &palette), "");
  ASSERT_EQ(w, 640);
  Spot last = from;
  std::vector<std::vector<uint8_t>> frames;
  for (int k = 0; k < 3; ++k) {
    std::vector<uint8_t> f;
    ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("path_corner_" + std::to_string(k + 1) + ".png"), &w, &h, &f,
                                        &palette),
              "");
    frames.push_back(f);
  }
  for (int k = 0; k < 3; ++k) {
    // The segment to corner k is there from the frame after its click on.
    const Spot mid{(last.x + corners[k].x) / 2, (last.y + corners[k].y) / 2};
    for (int later = k; later < 3; ++later)
      EXPECT_TRUE(differsNear(erased, frames[later], w, mid.x, mid.y, 2))
          << "segment " << k + 1 << " in the frame after click " << later + 1;
    EXPECT_TRUE(differsNear(erased, frames[k], w, corners[k].x, corners[k].y, 3)) << "corner " << k + 1;
    last = corners[k];
  }
  // With the pointer moved aside, the band runs from the last corner to it;
  // once the path is ended no band is left on the field.
  std::vector<uint8_t> done;
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("path_done.png"), &w, &h, &done, &palette), "");
  for (int k = 0; k < 3; ++k) {
    std::vector<uint8_t> f;
    ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("path_corner_" + std::to_string(k + 1) + "_aside.png"), &w, &h,
                                        &f, &palette),
              "");
    const Spot band{(corners[k].x + aside.x) / 2, (corners[k].y + aside.y) / 2};
    EXPECT_TRUE(differsNear(erased, f, w, band.x, band.y, 1)) << "band from corner " << k + 1;
    EXPECT_FALSE(differsNear(erased, done, w, band.x, band.y, 1)) << "band from corner " << k + 1 << " left behind";
    // The band of the frame before went with the pointer.
    if (k > 0) {
      const Spot before{(corners[k - 1].x + aside.x) / 2, (corners[k - 1].y + aside.y) / 2};
      EXPECT_FALSE(differsNear(erased, f, w, before.x, before.y, 1)) << "band from corner " << k << " left behind";
    }
  }
}

// The share of the points of a line from (x1, y1) to (x2, y2) at which two
// frames differ, the points within `skip` of (sx, sy) left out (where the
// pointer is drawn).
double shareChanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, Spot p1, Spot p2,
                    Spot pointer, int skip) {
  const int steps = std::max(std::abs(p2.x - p1.x), std::abs(p2.y - p1.y));
  int seen = 0, changed = 0;
  for (int i = 0; i <= steps; ++i) {
    const int x = p1.x + (steps ? (p2.x - p1.x) * i / steps : 0), y = p1.y + (steps ? (p2.y - p1.y) * i / steps : 0);
    if (std::abs(x - pointer.x) <= skip && std::abs(y - pointer.y) <= skip * 2) continue;
    ++seen;
    const size_t at = (size_t)y * (size_t)width + (size_t)x;
    if (at < a.size() && at < b.size() && a[at] != b[at]) ++changed;
  }
  return seen ? (double)changed / seen : 0;
}

// The share of a rectangle's outline that differs between two frames.
double outlineChanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, Spot c1, Spot c2,
                      Spot pointer) {
  const Spot tl{std::min(c1.x, c2.x), std::min(c1.y, c2.y)}, br{std::max(c1.x, c2.x), std::max(c1.y, c2.y)};
  const Spot tr{br.x, tl.y}, bl{tl.x, br.y};
  return (shareChanged(a, b, width, tl, tr, pointer, 16) + shareChanged(a, b, width, tr, br, pointer, 16) +
          shareChanged(a, b, width, br, bl, pointer, 16) + shareChanged(a, b, width, bl, tl, pointer, 16)) /
         4;
}

// A zone's rectangle follows the pointer while it is dragged, and the
// motion line to the field's edge shows while its stop spot is chosen.
TEST(EditingRunTest, AZoneAndAMotionLineShowWhileTheyAreDrawn) {
  Play istick, cover;
  ASSERT_TRUE(readStock("ISTICK", &istick));
  ASSERT_TRUE(readStock("D43CVR2", &cover));
  ASSERT_GE(tightEnd(istick), 0);
  const int se = splitEnd(istick);
  int cb = -1;
  for (int p = 0; p < cover.playerCount && cb < 0; ++p)
    if (cover.slot[p].positionCode == kPosCB) cb = p;
  ASSERT_GE(se, 0);
  ASSERT_GE(cb, 0);
  const LogicBox* end = istick.First(se, kBeforeSnap);
  ASSERT_NE(end, nullptr);
  const Spot receiver{end->x, end->y - kFieldRowAtTop};
  // Motion goes toward the far edge: the line runs across the field from him.
  const int toward = receiver.x < 240 ? 1 : -1;
  const Spot stop{receiver.x + 40 * toward, receiver.y};
  const Spot up{receiver.x + 100 * toward, receiver.y - 60};  // the pointer, off the line
  const LogicBox* back = cover.First(cb, kAfterSnap);
  ASSERT_NE(back, nullptr);
  const Spot corner{back->x, back->y - kFieldRowAtTop};
  const int middle = corner.x < 252 ? 1 : -1;
  const Spot anchor{corner.x + 20 * middle, corner.y - 30};
  const Spot drag[2] = {{anchor.x + 90 * middle, anchor.y - 60}, {anchor.x + 50 * middle, anchor.y - 100}};

  FrontEndRun r;
  std::filesystem::create_directory(r.folder.file("Custom"));
  Script s = toTheEditor();
  s.shot("band_main.png", 1500);
  loadStock(s, "ISTICK", "band_load.png");
  s.line("answer dialog 114 = 1112");  // erase the offence's logic
  s.press(kMain, 14);
  menu(s, 40002);  // the logic before the snap
  s.line("+300 move " + at(up.x, up.y)).shot("motion_before.png", 500);
  // The split end's menu, "Stop and get set at...".
  s.line("+300 down " + at(receiver.x, receiver.y) + " right").line("+300 menu 216");
  s.line("+100 up " + at(receiver.x, receiver.y) + " right");
  s.line("+300 move " + at(up.x, stop.y - 30)).line("+100 move " + at(up.x, up.y)).shot("motion_line.png", 300);
  s.line("+200 move " + at(stop.x, stop.y)).line("+60 click " + at(stop.x, stop.y));
  s.line("+200 move " + at(up.x, up.y)).shot("motion_set.png", 300);
  // The corner's zone, dragged in two moves.
  loadStock(s, "D43CVR2", "band_load_cover.png");
  s.line("answer dialog 114 = 1130");  // erase the defence's logic
  s.press(kMain, 14);
  menu(s, 40020);  // the logic after the snap
  s.line("+300 move " + at(anchor.x - 40 * middle, anchor.y + 20)).shot("zone_before.png", 500);
  // In logic editing a click on the corner opens his menu: "Zone...".
  s.line("+300 click " + at(corner.x, corner.y)).line("+300 menu 200");
  s.line("+300 move " + at(anchor.x, anchor.y)).line("+100 down " + at(anchor.x, anchor.y));
  for (int k = 0; k < 2; ++k) {
    s.line("+100 move " + at((anchor.x + drag[k].x) / 2, (anchor.y + drag[k].y) / 2));
    s.line("+100 move " + at(drag[k].x, drag[k].y)).shot("zone_drag_" + std::to_string(k + 1) + ".png", 300);
  }
  s.line("+100 up " + at(drag[1].x, drag[1].y)).shot("zone_set.png", 300);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("answer dialog 114 = 1112");  // leave without saving
  s.line("answer dialog 114 = 1112");
  s.line("+500 close");
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  expectNoErrorBox(r);

  int w = 0, h = 0;
  std::vector<RGBQUAD> palette;
  auto frame = [&](const char* name) {
    std::vector<uint8_t> f;
    EXPECT_EQ(golden::ReadCapturedFrame(r.folder.file(name), &w, &h, &f, &palette), "") << name;
    return f;
  };
  const std::vector<uint8_t> motionBefore = frame("motion_before.png"), motionLine = frame("motion_line.png"),
                             motionSet = frame("motion_set.png"), zoneBefore = frame("zone_before.png"),
                             zone1 = frame("zone_drag_1.png"), zone2 = frame("zone_drag_2.png");
  ASSERT_EQ(w, 640);
  // The line from past the stop spot to the edge: there while the spot is
  // chosen, gone once the motion stops at it.
  const Spot past{stop.x + 10 * toward, stop.y}, atEdge{toward > 0 ? 490 : 26, stop.y};
  EXPECT_GT(shareChanged(motionBefore, motionLine, w, past, atEdge, up, 0), 0.6) << "the motion line to the edge";
  EXPECT_LT(shareChanged(motionBefore, motionSet, w, past, atEdge, up, 0), 0.2) << "the line left behind";
  // Each frame of the drag shows the rectangle from the anchor to the
  // pointer, and not the one before it.
  EXPECT_GT(outlineChanged(zoneBefore, zone1, w, anchor, drag[0], drag[0]), 0.6) << "the first rectangle";
  EXPECT_GT(outlineChanged(zoneBefore, zone2, w, anchor, drag[1], drag[1]), 0.6) << "the second rectangle";
  const Spot gone1{drag[0].x, (anchor.y + drag[0].y) / 2}, gone2{drag[0].x - 20 * middle, drag[0].y};
  EXPECT_FALSE(differsNear(zoneBefore, zone2, w, gone1.x, gone1.y, 1)) << "the first rectangle's side left behind";
  EXPECT_FALSE(differsNear(zoneBefore, zone2, w, gone2.x, gone2.y, 1)) << "the first rectangle's top left behind";
}

// ---- names that stay in their folder ----------------------------------------------------------

TEST(EditingRunTest, SavePlayRefusesPathsAndCutsLongNames) {
  FrontEndRun r;
  std::filesystem::create_directory(r.folder.file("Custom"));
  const fs::path parent = fs::path(r.folder.path()).parent_path();
  const std::set<std::string> parentBefore = entriesOf(parent);
  Script s = toTheEditor();
  s.shot("names_main.png", 1500);
  loadStock(s, "ISTICK", "names_load.png");
  const std::set<std::string> runBefore = filesBelow(r.folder.path());
  // The menu's Save Play dialog: a path, a folder in the name, then a name
  // longer than a play file holds.
  menu(s, 1029);
  s.line("+0 await 112").line("+300 shot names_save_dialog.png");
  // Each refusal is a box over the dialog, which stays up for another name.
  const char* refused[] = {"../x", "../../evil", "a/b"};
  for (int i = 0; i < 3; ++i) {
    s.line("answer dialog 114 = 1111");
    s.line(std::string("+100 edit 112 1089 ") + refused[i]).line("+100 press 112 1");
    s.line("+300 shot names_refused_" + std::to_string(i + 1) + ".png");
  }
  s.line("+100 edit 112 1089 ABCDEFGHIJKL").line("+300 shot names_cut.png").line("+100 press 112 1");
  s.line("+500 shot names_saved.png");
  // The Save Play screen takes no longer name either.
  s.press(kMain, kSaveButton).await(kSaveScreen).shot("names_save_screen.png", 300);
  // The field is full: a ninth letter is refused. Emptied, it takes the
  // letters it may hold ('/' is none of them), and ".." is refused on OK.
  s.type(kSaveScreen, 202, "Z", 300).shot("names_screen_full.png", 300);
  for (int i = 0; i < 8; ++i) s.line("+50 keydown VK_BACK").line("+50 keyup VK_BACK");
  s.line("+100 type ../y").shot("names_screen_typed.png", 300);
  s.line("answer dialog 114 = 1111");
  s.press(kSaveScreen, kSaveOk, 300).shot("names_screen_refused.png", 300);
  s.line("+300 press 1940 181");
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("+500 close");
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  expectNoErrorBox(r);
  EXPECT_TRUE(r.folder.exists("Custom/ABCDEFGH.ply")) << r.result.errors;
  EXPECT_FALSE(r.folder.exists("Custom/ABCDEFGHIJKL.ply"));
  // Nothing written outside the plays folder: the run folder holds what it
  // held but the saved play (and the editor's settings), and its parent
  // gained nothing.
  std::set<std::string> gained;
  for (const std::string& f : filesBelow(r.folder.path()))
    if (!runBefore.count(f)) gained.insert(f);
  gained.erase("Custom/ABCDEFGH.ply");
  for (const std::string& f : std::set<std::string>(gained))
    if (f.find(".ply") == std::string::npos && f.rfind("Custom/", 0) != 0) gained.erase(f);
  EXPECT_TRUE(gained.empty()) << *gained.begin();
  for (const std::string& e : entriesOf(parent))
    if (!parentBefore.count(e)) {
      EXPECT_EQ(e.find(".ply"), std::string::npos) << e;
    }
  for (const char* stray : {"x.ply", "y.ply", "evil.ply", "b.ply", "..ply"}) {
    EXPECT_FALSE(fs::exists(parent / stray)) << stray;
    EXPECT_FALSE(r.folder.exists(stray)) << stray;
  }
  // Four refusals, each a box, and the dialog ended once: by the save.
  const std::string& e = r.result.errors;
  size_t boxes = 0;
  for (size_t at = e.find("dialog: 114"); at != std::string::npos; at = e.find("dialog: 114", at + 1)) ++boxes;
  EXPECT_GE(boxes, 4u) << e;
  EXPECT_NE(e.find("dialog end: 112 1"), std::string::npos) << e;
}

// ---- the profile screen over the plan window -------------------------------------------------

// True when the frames differ anywhere in the rectangle.
bool differsIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int x0, int y0, int x1,
               int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (size_t)y * (size_t)width + (size_t)x;
      if (i < a.size() && i < b.size() && a[i] != b[i]) return true;
    }
  return false;
}

TEST(EditingRunTest, TheProfileScreenComesAboveThePlanWindow) {
  constexpr int kProfileScreen = 1960, kBack = 591;
  FrontEndRun r;
  ASSERT_NO_FATAL_FAILURE(writeFreshProfile(r));
  Script s = toTheEditor();
  s.shot("aside_main.png", 1500);
  menu(s, 40056);
  s.line("+0 await 145");
  for (int i = 0; i < 4; ++i) s.line("+50 spin 145 " + std::to_string(kQuickFirstUpDown + i) + " +2");
  s.line("+100 press 145 1").line("+0 await 139").line("+800 shot aside_plan_window.png");
  openTheFirstOffenceProfile(s);
  s.await(kProfileScreen).shot("aside_profile_screen.png", 800);
  s.press(kProfileScreen, kBack).shot("aside_back.png", 800);
  s.line("answer dialog 114 = " + std::string(kYes)).line("answer dialog 114 = 1112");
  s.line("+500 close");
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  expectNoErrorBox(r);
  int w = 0, h = 0;
  std::vector<RGBQUAD> palette;
  std::vector<uint8_t> main, planShown, profile, back;
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("aside_main.png"), &w, &h, &main, &palette), "");
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("aside_plan_window.png"), &w, &h, &planShown, &palette), "");
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("aside_profile_screen.png"), &w, &h, &profile, &palette), "");
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("aside_back.png"), &w, &h, &back, &palette), "");
  // The plan window's caption strip: there over the main screen, gone while
  // the profile screen is up, there again after it.
  ASSERT_TRUE(differsIn(main, planShown, w, 60, 8, 300, 20)) << "the plan window is up";
  EXPECT_TRUE(differsIn(planShown, profile, w, 60, 8, 300, 20)) << "the profile screen covers its place";
  EXPECT_FALSE(differsIn(planShown, back, w, 60, 8, 300, 20)) << "the plan window is back";
}

TEST(EditingRunTest, TheHeaderNamesTheProfileAfterTheProfileScreen) {
  constexpr int kProfileScreen = 1960, kBack = 591;
  FrontEndRun r;
  ASSERT_NO_FATAL_FAILURE(writeFreshProfile(r));
  Script s = toTheEditor();
  s.shot("header_main.png", 1500);
  openTheFirstOffenceProfile(s);
  s.await(kProfileScreen).press(kProfileScreen, kBack, 500).shot("header_back.png", 800);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("+500 close");
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  int w = 0, h = 0;
  std::vector<RGBQUAD> palette;
  std::vector<uint8_t> before, after;
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("header_main.png"), &w, &h, &before, &palette), "");
  ASSERT_EQ(golden::ReadCapturedFrame(r.folder.file("header_back.png"), &w, &h, &after, &palette), "");
  // "Profile" reads the file's name, not "Not Loaded"; "Team" is as it was.
  EXPECT_TRUE(differsIn(before, after, w, 310, 56, 420, 70)) << "the profile's line";
  EXPECT_FALSE(differsIn(before, after, w, 310, 8, 420, 22)) << "the team's line";
}

// ---- desktop keys ---------------------------------------------------------------------------------

TEST(EditingRunTest, EscapeAnswersTheExitQuestionWithNo) {
  FrontEndRun r;
  Script s = toTheEditor();
  s.shot("escape_main.png", 1500);
  s.press(kMain, kReturn, 300).line("+0 await 114").shot("escape_question.png", 300);
  s.key("VK_ESCAPE", 100).shot("escape_after.png", 500);
  // Still in the editor: the question again, answered Yes this time.
  s.press(kMain, kReturn, 300).line("+0 await 114").line("+300 press 114 " + std::string(kYes));
  s.line("+0 await requester 506 20000");
  s.press(kPregame, 6).line("+0 await requester 504 20000");
  s.press(kMenu, 34).await(kQuitPopup).press(kQuitPopup, 1);
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  const std::string& e = r.result.errors;
  const size_t first = e.find("dialog end: 114");
  ASSERT_NE(first, std::string::npos) << e;
  EXPECT_EQ(e.compare(first, 17, "dialog end: 114 2"), 0) << e;
}

}  // namespace

namespace {

// ---- names in the code page ---------------------------------------------------------------------

// A play saved under a Latin-1 name is written in UTF-8 and listed by the
// same letters; Latin-1 and UTF-8 names on disk are listed as letters (one
// past Latin-1 with the stand-in) and each listed name loads.
TEST(EditingRunTest, FileNamesReadAsTheCodePageGivesThem) {
  FrontEndRun r;
  std::filesystem::create_directory(r.folder.file("Custom"));
  Script s = toTheEditor();
  s.shot("codepage_main.png", 1500);
  loadStock(s, "ISTICK", "codepage_load.png");
  menu(s, 1029);
  s.line("+0 await 112").line("+100 edit 112 1089 CAF\xC9").line("+300 shot codepage_save_dialog.png");
  s.line("+100 press 112 1").shot("codepage_saved.png", 500);
  // The other names beside it, and the dialog's custom list.
  s.line("+0 move 30 1").line("+300 menu 1028").line("+500 move 560 440").line("+0 await 112").line("+300 press 112 1053");
  s.line("+300 shot codepage_list.png");
  s.line("+100 pick 112 1090 1").line("+100 press 112 1").shot("codepage_loaded_latin1.png", 500);
  s.line("+0 move 30 1").line("+300 menu 1028").line("+500 move 560 440").line("+0 await 112").line("+300 press 112 1053");
  s.line("+100 pick 112 1090 2").line("+100 press 112 1").shot("codepage_loaded_standin.png", 500);
  s.line("answer dialog 114 = " + std::string(kYes));
  s.line("+500 close");
  // Written beside the play the run saves: one name in Latin-1 bytes, one
  // in UTF-8 with a letter past Latin-1.
  Play istick;
  ASSERT_TRUE(readStock("ISTICK", &istick));
  SetEditorDataFolder(RIDGEBACK_RUN_DIR);
  // Written under plain names and renamed on the host, to hold the bytes
  // given whatever the program's own writing makes of them.
  for (const char* host : {"FRAN\xC7OIS.ply", "Z\xE2\x82\xAC.ply"}) {
    ASSERT_EQ(WritePlayFile(r.folder.file("Custom/PLAIN.ply").c_str(), &istick), 1) << host;
    fs::rename(r.folder.file("Custom/PLAIN.ply"), r.folder.file(std::string("Custom/") + host));
  }
  SetEditorDataFolder(nullptr);
  r.run(s);
  keepFrames(r.folder);
  ASSERT_EQ(r.result.status, 0) << r.result.errors;
  expectNoErrorBox(r);
  EXPECT_TRUE(r.folder.exists("Custom/CAF\xC3\x89.ply")) << "saved in UTF-8\n" << r.result.errors;
  EXPECT_FALSE(r.folder.exists("Custom/CAF\xC9.ply")) << "no second copy in Latin-1 bytes";
  // Saved once, and each of the other two names loaded through the dialog.
  const std::string& e = r.result.errors;
  size_t loads = 0;
  for (size_t at = e.find("dialog end: 112 1"); at != std::string::npos; at = e.find("dialog end: 112 1", at + 1)) ++loads;
  EXPECT_EQ(loads, 3u) << e;
}

}  // namespace
