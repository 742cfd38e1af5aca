// Menu files, the menu shell and its drawing.
#include "menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "kit_test_support.h"
#include "scrimmage/base/frame/sound.h"
#include "tests/temp_dir.h"

using namespace kittest;

namespace {

// A settings menu as a screen would have it: the panel, a title, a radio
// group of three quarter lengths, two check boxes with their labels and the
// two buttons.
const char kMenuSource[] = R"({
  "items": [
    {"x": 0, "y": 0, "width": 640, "height": 480, "kind": "clear", "value": 4},
    {"x": 120, "y": 70, "width": 400, "height": 310, "kind": "panel"},
    {"x": 140, "y": 80, "width": 360, "height": 24, "kind": "label", "value": 2, "text": "GAME SETTINGS"},
    {"x": 150, "y": 148, "width": 100, "height": 14, "kind": "radio", "members": [3, 4, 5]},
    {"x": 260, "y": 148, "width": 100, "height": 14, "kind": "radio", "members": [3, 4, 5], "value": 1},
    {"x": 370, "y": 148, "width": 100, "height": 14, "kind": "radio", "members": [3, 4, 5]},
    {"x": 150, "y": 190, "width": 200, "height": 14, "kind": "check", "value": 1},
    {"x": 150, "y": 214, "width": 200, "height": 14, "kind": "check"},
    {"x": 170, "y": 330, "width": 120, "height": 30, "kind": "button", "value": 2, "hotKey": 28, "text": "OK"},
    {"x": 350, "y": 330, "width": 120, "height": 30, "kind": "button", "value": 2, "hotKey": 1, "text": "Cancel"},
    {"x": 140, "y": 108, "width": 360, "height": 2, "kind": 0},
    {"x": 140, "y": 118, "width": 360, "height": 20, "kind": 0}
  ]
})";
constexpr int kItems = 12;

class Menus : public KitScreen {
 protected:
  // Compiles a menu source with scrimart into the working folder.
  bool compile(const std::string& source, const std::string& name) {
    work(name + ".json", source);
    int status = 0;
    ridgeback::test::runCommand(std::string("ASAN_OPTIONS=detect_leaks=0 '") + SCRIMART + "' menu " + dir_ + "/" +
                                    name + ".json " + dir_ + "/" + name + ".dat",
                                &status);
    return status == 0;
  }
  std::string bytes(const std::string& name) { return scrtest::readFile(dir_ + "/" + name); }
  // The screen of the test menu: drawn by the kit, with its texts.
  void drawMenu() {
    MenuFile* m = CurrentMenu();
    BoxInitRegions(m->layout.get(), KitDrawHandlers());
    DrawMenuLine(10);
    DrawMenuBox(11);
    DrawMenuText(11, "Quarter length", false, 8);
    const char* names[] = {"5 minutes", "10 minutes", "15 minutes"};
    for (int i = 0; i < 3; ++i) DrawMenuText(3 + i, names[i], m->layout->regions[(size_t)(3 + i)].value != 0, 18);
    DrawMenuText(6, "Fatigue", false, 20);
    DrawMenuText(7, "Injuries", false, 20);
    FlushDirtyRects(0);
  }
};

}  // namespace

TEST_F(Menus, AMenuFileFromItsSource) {
  ASSERT_TRUE(compile(kMenuSource, "settings"));
  LoadMenuFile("settings.dat", kItems);
  MenuFile* m = CurrentMenu();
  ASSERT_NE(m, nullptr);
  BoxLayout* l = m->layout.get();
  ASSERT_EQ(l->count(), kItems);
  EXPECT_EQ(l->regions[2].kind, 11);
  EXPECT_STREQ(static_cast<const char*>(l->regions[2].data), "GAME SETTINGS");
  EXPECT_EQ(l->regions[8].kind, 1);
  EXPECT_EQ(l->regions[8].mask, 60);
  EXPECT_EQ(l->regions[8].hotKey, 28);
  EXPECT_EQ(l->regions[8].value, 2);
  EXPECT_STREQ(static_cast<const char*>(l->regions[9].data), "Cancel");
  const int16_t* members = static_cast<const int16_t*>(l->regions[4].data);
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(std::vector<int16_t>(members, members + 4), (std::vector<int16_t>{3, 4, 5, -1}));
  EXPECT_EQ(l->regions[4].value, 1);
  EXPECT_EQ(l->regions[6].mask, 4);
  // Places after the first are kept relative to it.
  BoxSelectRegion(l, 8);
  EXPECT_EQ(CurrentRegion.x, 170);
  EXPECT_EQ(CurrentRegion.y, 330);
  EXPECT_EQ(l->regions[8].x, 170);  // the first item is at 0, 0
  // The first item with a mask is the current one.
  EXPECT_EQ(l->current, 3);
}

TEST_F(Menus, MenuFilesAreCheckedAndRefusedLikeMissingOnes) {
  ASSERT_TRUE(compile(kMenuSource, "settings"));
  const std::string good = bytes("settings.dat");
  const size_t rects = kItems * 8, records = rects + kItems * 8;
  MenuFile m;
  std::string why;
  ASSERT_TRUE(ParseMenuFile(reinterpret_cast<const uint8_t*>(good.data()), good.size(), kItems, &m, &why)) << why;
  auto parse = [&](const std::string& b, int n = kItems) {
    MenuFile out;
    return ParseMenuFile(reinterpret_cast<const uint8_t*>(b.data()), b.size(), n, &out, &why);
  };
  // Cut inside every block: the rectangles, the records, the string area.
  for (size_t cut : {(size_t)0, (size_t)5, rects - 1, rects + 3, records - 1, records + 1, good.size() - 1})
    EXPECT_FALSE(parse(good.substr(0, cut))) << cut;
  EXPECT_FALSE(parse(good, kMaxMenuItems + 1));
  auto record = [&](int item) { return rects + (size_t)item * 8; };
  std::string past = good;
  past[record(2) + 6] = (char)0xFF;  // the title's text offset past the area
  EXPECT_FALSE(parse(past));
  std::string kind = good;
  kind[record(2) + 3] = 7;  // an unknown data kind
  EXPECT_FALSE(parse(kind));
  std::string noData = good;
  noData[record(6) + 6] = 1;  // an offset without data
  EXPECT_FALSE(parse(noData));
  std::string member = good;
  const size_t members = records + (size_t)(uint8_t)good[record(3) + 6];
  member[members + 1] = (char)kItems;  // a member past the menu
  EXPECT_FALSE(parse(member));
  std::string unended = good.substr(0, good.size() - 1);  // "Cancel" loses its zero
  EXPECT_FALSE(parse(unended));
  std::string bigKind = good;
  bigKind[record(1)] = 40;
  EXPECT_FALSE(parse(bigKind));
  // The loader: more than 40 items, a missing file or a refused one is fatal.
  EXPECT_THROW(LoadMenuFile("settings.dat", 41), AssertFailure);
  EXPECT_THROW(LoadMenuFile("none.dat", 3), AssertFailure);
  work("past.dat", past);
  EXPECT_THROW(LoadMenuFile("past.dat", kItems), AssertFailure);
  EXPECT_EQ(CurrentMenu(), nullptr);
  // Fewer items than the file holds read the rest as strings: still whole.
  EXPECT_TRUE(parse(good, 0));
}

TEST_F(Menus, RunByTheKeysTheMouseAndTheComputer) {
  ASSERT_TRUE(compile(kMenuSource, "settings"));
  LoadMenuFile("settings.dat", kItems);
  OpenMenuScreen();
  EXPECT_EQ(GadgetSetLoaded(), kGadgetSetGame);
  EXPECT_EQ(ActiveSide, 0);
  EXPECT_EQ(Pointers[0].cell, GadgetCell(kCellPointer));
  drawMenu();
  // Enter is the OK button's hot key.
  at(200, "key RETURN");
  EXPECT_EQ(RunMenu(false), 8);
  EXPECT_EQ(CurrentMenu()->layout->current, 8);
  // Down from OK goes to Cancel, whose click ends the menu.
  at(400, "keydown DOWN");
  at(430, "keyup DOWN");
  at(800, "keydown SPACE");
  at(850, "keyup SPACE");
  EXPECT_EQ(RunMenu(false), 9);
  // A click on a radio member turns it on and the menu runs on; a click on
  // OK ends it.
  at(100, "click 265 155");
  at(300, "click 230 345");
  EXPECT_EQ(RunMenu(false), 8);
  BoxLayout* l = CurrentMenu()->layout.get();
  EXPECT_EQ(l->regions[3].value, 0);
  EXPECT_EQ(l->regions[4].value, 1);
  at(100, "click 375 155");
  at(300, "click 155 221");  // the second check box
  at(500, "click 400 345");
  EXPECT_EQ(RunMenu(false), 9);
  EXPECT_EQ(l->regions[5].value, 1);
  EXPECT_EQ(l->regions[4].value, 0);
  EXPECT_EQ(l->regions[7].value, 1);
  // The window closed: 0 at the next pass.
  at(100, "post 3024 0");
  EXPECT_EQ(RunMenu(false), 0);
  NextModule = -1;
  // The chat interrupt asked of the link.
  SetChatInterrupt([] { return true; });
  EXPECT_EQ(RunMenu(true), 1);
  SetChatInterrupt(nullptr);
  CloseMenuScreen();
  EXPECT_EQ(CurrentMenu(), nullptr);
  EXPECT_EQ(GadgetSetLoaded(), -1);
  EXPECT_EQ(Pointers[0].cell, nullptr);
}

// A tap shorter than a poll, held 20 ms or let go at once: a tap of Down
// moves one item (from OK to Cancel), a tap of the space bar presses the
// item under the pointer, once: the next run of the menu is ended by the
// click on OK, not by the same tap again. A tap lost ends the menu only at
// the window's close (0).
TEST_F(Menus, ATapShorterThanAPollMovesAndPressesOnce) {
  ASSERT_TRUE(compile(kMenuSource, "settings"));
  LoadMenuFile("settings.dat", kItems);
  OpenMenuScreen();
  drawMenu();
  for (int hold : {20, 0}) {
    SCOPED_TRACE(hold);
    CurrentMenu()->layout->current = 8;
    at(300, "keydown DOWN");
    at(300 + hold, "keyup DOWN");
    at(600, "keydown SPACE");
    at(600 + hold, "keyup SPACE");
    at(3000, "post 3024 0");
    EXPECT_EQ(RunMenu(false), 9);
    platform::headless::clearScript();
    NextModule = -1;
    at(300, "click 230 345");  // OK
    at(3000, "post 3024 0");
    EXPECT_EQ(RunMenu(false), 8);
    platform::headless::clearScript();
    NextModule = -1;
  }
  CloseMenuScreen();
}

TEST_F(Menus, TheScreenIsPutBackAsItWas) {
  ASSERT_TRUE(compile(kMenuSource, "settings"));
  LoadMenuFile("settings.dat", kItems);
  ScreenGame().copyToBackPage = true;
  GameSound.ToggleCrowd(0);
  OpenMenuScreen(kGadgetSetField);
  EXPECT_FALSE(ScreenGame().copyToBackPage);
  EXPECT_EQ(GadgetSetLoaded(), kGadgetSetField);
  for (int i = 0; i < 640 * 480; i += 997) EXPECT_EQ(vm_buffptr[i], 0);
  CloseMenuScreen();
  EXPECT_TRUE(ScreenGame().copyToBackPage);
  EXPECT_EQ(QueuedDirtyRects(), 0);
}

TEST_F(Menus, GoldenMenuScreen) {
  ASSERT_TRUE(compile(kMenuSource, "settings"));
  LoadMenuFile("settings.dat", kItems);
  OpenMenuScreen();
  MapUIColors(ShownPalette(), kGameScreenColours);
  drawMenu();
  BoxLayout* l = CurrentMenu()->layout.get();
  BoxSelectRegion(l, 8);
  DrawRegionButton(kRegionHotKey);  // the current item lit
  l->current = 8;
  BoxSelectRegion(l, 8);
  CenterPointerOnRegion();
  Pointers[0].Draw();
  EXPECT_TRUE(golden("menu_screen", 110, 60, 420, 330));
  Pointers[0].Erase();
  CloseMenuScreen();
}
