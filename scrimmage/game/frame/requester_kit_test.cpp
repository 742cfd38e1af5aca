// The requester kit: its art and colours, region kinds and handlers, lists,
// navigation, name lists, boxes and the choice with its loop.
#include "requester_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scrimmage/base/frame/fatal.h"
#include "scrimmage/base/frame/fonts.h"
#include "headless.h"
#include "kit_test_support.h"
#include "scrimmage/base/frame/random.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/headless_services.h"
#include "scrimmage/base/frame/text.h"
#include "scrimmage/base/frame/timers.h"

using namespace kittest;

namespace {

class Kit : public KitScreen {
 protected:
  void SetUp() override {
    KitScreen::SetUp();
    LoadRequesterArt(kGadgetSetField);
    MapUIColors(ShownPalette(), kGameScreenColours);
  }
  std::unique_ptr<BoxLayout> buttons(const std::vector<int>& kinds) {
    std::vector<int16_t> t;
    for (size_t i = 0; i < kinds.size(); ++i) t.insert(t.end(), {(int16_t)(i ? 60 * i : 10), 10, 50, 26});
    std::unique_ptr<BoxLayout> l(MakeBox(t.data(), (int)kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i) l->regions[i].kind = (uint8_t)kinds[i];
    BoxSelectRegion(l.get(), 0);
    return l;
  }
};

std::string longText(int pixels) {
  std::string s;
  while (StringWidth(s.c_str()) < pixels) s += "Third and long ";
  return s;
}

}  // namespace

TEST_F(Kit, TheArtLoadsOnceAndMissingArtIsFatal) {
  EXPECT_EQ(GadgetSetLoaded(), kGadgetSetField);
  EXPECT_NE(SmallFontSlot(), 0);
  EXPECT_NE(MediumFontSlot(), SmallFontSlot());
  EXPECT_NE(HugeFontSlot(), MediumFontSlot());
  EXPECT_EQ(UIColors[kUIColours], kGadgetSetField);
  for (int n : {kCellRadioOff, kCellRadioOn, kCellCheckOff, kCellCheckOn, kCellButtonLeft, kCellButtonMiddle,
                kCellButtonRight, kCellPressedLeft, kCellPressedMiddle, kCellPressedRight, kCellPointer,
                kCellDisabledButton})
    ASSERT_NE(GadgetCell(n), nullptr) << n;
  EXPECT_LE(GadgetCell(kCellPointer)->width * GadgetCell(kCellPointer)->height, kPointerSaveBytes);
  const int small = SmallFontSlot();
  LoadRequesterArt(kGadgetSetField);  // loaded: nothing again
  EXPECT_EQ(SmallFontSlot(), small);
  LoadRequesterArt(kGadgetSetGame);
  EXPECT_EQ(GadgetSetLoaded(), kGadgetSetGame);
  ASSERT_NE(GadgetCell(kCellPointer), nullptr);
  // Without the archive the art is fatal, the fonts first.
  UnloadRequesterArt();
  ReleaseSharedArchive();
  ASSERT_EQ(std::remove("File.dat"), 0);
  try {
    LoadRequesterArt(kGadgetSetField);
    FAIL() << "no fatal report";
  } catch (const AssertFailure& f) {
    EXPECT_EQ(f.file, "reqreq");
    EXPECT_EQ(f.line, 62);
  }
  // Fonts there, the shapes not.
  UnloadRequesterArt();
  for (const char* n : {"qxsmall.fon", "qxmedium.fon", "qxhuge.fon"})
    std::filesystem::copy_file(std::string(RIDGEBACK_DATA_DIR) + "/" + n, dir_ + "/" + n);
  try {
    LoadRequesterArt(kGadgetSetGame);
    FAIL() << "no fatal report";
  } catch (const AssertFailure& f) {
    EXPECT_EQ(f.file, "reqreq");
    EXPECT_EQ(f.line, 72);
  }
  EXPECT_EQ(GadgetSetLoaded(), -1);
}

TEST_F(Kit, InterfaceColoursAreTheNearestEntriesTheFirstOfEqualOnes) {
  std::vector<uint8_t> pal(768, 0);
  auto set = [&](int i, int r, int g, int b) {
    pal[3 * (size_t)i] = (uint8_t)r;
    pal[3 * (size_t)i + 1] = (uint8_t)g;
    pal[3 * (size_t)i + 2] = (uint8_t)b;
  };
  for (int i = 0; i < 256; ++i) set(i, 63, 63, 63);
  set(10, 13, 22, 1);  // exactly colour 0
  set(11, 13, 22, 1);  // the same again: 10 wins
  set(20, 40, 0, 0);   // near (41, 0, 0)
  set(30, 0, 0, 30);   // near (0, 0, 31)
  set(31, 0, 2, 31);   // green weighs more than blue
  set(40, 0, 0, 0);
  MapUIColors(pal.data(), kGameScreenColours);
  EXPECT_EQ(UIColors[0], 10);
  EXPECT_EQ(UIColors[2], 20);
  EXPECT_EQ(UIColors[4], 30);
  EXPECT_EQ(UIColors[7], 40);
  EXPECT_EQ(UIColour(20), 0);
  MapUIColors(pal.data(), kPlaySelectColours);
  EXPECT_EQ(UIColors[0], 40);
  EXPECT_EQ(UIColors[15], 0);  // (63, 63, 63): entry 0 is white here and comes first
  EXPECT_EQ(UIColors[kUIColours], kGadgetSetField);  // the set loaded stays
}

TEST_F(Kit, NameLists) {
  UseFontSlot(SmallFontSlot());
  EXPECT_EQ(CountNameList("A\0B\0"), 2);
  EXPECT_EQ(NameListWidth("A\0B\0"), 42);
  EXPECT_EQ(CountNameList(""), 0);
  EXPECT_EQ(CountNameList(nullptr), 0);
  const char* names = "Accept\0Decline the penalty\0";
  EXPECT_STREQ(NameListEntry(names, 1), "Decline the penalty");
  EXPECT_EQ(NameListEntry(names, 2), nullptr);
  EXPECT_EQ(NameListWidth(names), StringWidth("Decline the penalty") + 2 * StringWidth(" "));
  EXPECT_EQ(WrappedTextHeight(1000, "one\ntwo"), 2 * (FontHeight() + 1));
  EXPECT_EQ(WrappedTextHeight(1000, ""), 0);
  EXPECT_EQ(WidestTextLine("ab\nabcd\nabc"), StringWidth("abcd"));
}

TEST_F(Kit, RegionSetUpHelpers) {
  auto l = buttons({0, 0, 0, 0, 0, 0, 0, 0});
  SetRegionButton(l.get(), 1, "OK", SmallFontSlot(), 28);
  SetRegionButton(l.get(), 2, nullptr, SmallFontSlot(), 0);
  EXPECT_EQ(l->regions[1].kind, kKindButton);
  EXPECT_EQ(l->regions[1].mask, kButtonMask);
  EXPECT_EQ(l->regions[1].hotKey, 28);
  EXPECT_EQ(l->regions[1].value, SmallFontSlot());
  EXPECT_EQ(l->regions[2].mask, 0);
  SetRegionCheck(l.get(), 3, true);
  EXPECT_EQ(l->regions[3].kind, kKindCheck);
  EXPECT_EQ(l->regions[3].mask, 4);
  EXPECT_EQ(l->regions[3].value, 1);
  SetRegionColourCell(l.get(), 4, 7, 0x20 | 2);
  EXPECT_EQ(l->regions[4].kind, kKindNumber);
  EXPECT_EQ(l->regions[4].mask, 0);
  EXPECT_EQ(l->regions[4].dataWord, 7);
  SetRegionPacked(l.get(), 5, 0x105, 2, 3, 4);
  EXPECT_EQ(l->regions[5].kind, kKindBar);
  EXPECT_EQ(l->regions[5].dataWord, 0x432);
  EXPECT_EQ(l->regions[5].value, 0x105);
  static const int16_t members[] = {5, 6, 7, -1};
  SetRadioGroup(l.get(), members, 1);
  EXPECT_EQ(l->regions[5].kind, kKindRadio);
  EXPECT_EQ(l->regions[6].value, 1);
  EXPECT_EQ(l->regions[7].value, 0);
  EXPECT_EQ(l->regions[7].data, members);
  // Clicking a member turns it on and the others off.
  BoxSelectRegion(l.get(), 7);
  EXPECT_EQ(ClickRadioGroup(kRegionPressed), 0);
  EXPECT_EQ(l->regions[5].value, 0);
  EXPECT_EQ(l->regions[6].value, 0);
  EXPECT_EQ(l->regions[7].value, 1);
  EXPECT_EQ(CurrentRegion.index, 7);
  BoxSelectRegion(l.get(), 3);
  ToggleCheckBox(kRegionPressed);
  EXPECT_EQ(l->regions[3].value, 0);
  ToggleCheckBox(kRegionPressed);
  EXPECT_EQ(l->regions[3].value, 1);
  // Answers of the button handlers: on a release or the hot key only.
  BoxSelectRegion(l.get(), 1);
  EXPECT_EQ(PressRegionButton(kRegionPressed | kRegionInside), 0);
  EXPECT_EQ(PressRegionButton(kRegionReleased | kRegionInside), 1);
  EXPECT_EQ(PressRegionButton(kRegionHotKey | kRegionOutside), 1);
  EXPECT_EQ(ButtonResult(kRegionReleased), 2);
  EXPECT_EQ(ButtonResult(kRegionLeft), 0);
  EXPECT_THROW(SetRegionAction(l.get(), 8, 1, 0, 0), AssertFailure);
}

TEST_F(Kit, ListsClampAndTheirKnobs) {
  const int16_t t[] = {0, 0, 300, 200, 10, 10, 200, 150, 220, 10, 16, 150, 220, 10, 16, 10};
  std::unique_ptr<BoxLayout> l(MakeBox(t, 4));
  ListState s;
  s.visible = 10;
  SetRegionList(l.get(), 1, &s, 40);
  EXPECT_EQ(l->regions[1].kind, kKindList);
  EXPECT_EQ(l->regions[1].mask, kListMask);
  EXPECT_EQ(l->regions[2].mask, kListPartMask);
  EXPECT_EQ(l->regions[3].mask, kListPartMask);
  EXPECT_EQ(l->regions[3].height, 10 * 150 / 40);  // 37
  struct {
    int first, clamped;
  } pos[] = {{-5, 0}, {0, 0}, {12, 12}, {30, 30}, {31, 30}, {500, 30}};
  for (auto& p : pos) {
    SetRegionListPos(l.get(), 1, p.first);
    EXPECT_EQ(s.first, p.clamped) << p.first;
    EXPECT_EQ(ListPosFromKnob(l.get(), 1), p.clamped) << p.first;  // the knob went with it
  }
  SetRegionListPos(l.get(), 1, 30);
  EXPECT_EQ(l->regions[3].y - l->regions[2].y, 150 - 37);
  EXPECT_EQ(ListKnobValue(l.get(), 1), 150 - 37);
  // The knob dragged half-way down the track.
  l->regions[3].y = (int16_t)(l->regions[2].y + (150 - 37) / 2);
  EXPECT_EQ(ListPosFromKnob(l.get(), 1), 15);
  // Many lines: the knob keeps 4 rows.
  SetListCount(l.get(), 1, 1000, 10, 0);
  EXPECT_EQ(l->regions[3].height, 4);
  EXPECT_EQ(l->regions[1].value, 1000);
  // All lines shown: one place only.
  SetListCount(l.get(), 1, 5, 10, 3);
  EXPECT_EQ(s.first, 0);
  EXPECT_EQ(ListPosFromKnob(l.get(), 1), 0);
}

TEST_F(Kit, NavigationBetweenButtonsAndByTable) {
  auto l = buttons({0, 1, 0, 1, 0, 1, 0});
  EXPECT_EQ(NthButtonRegion(0), 1);
  EXPECT_EQ(NthButtonRegion(2), 5);
  EXPECT_EQ(NthButtonRegion(3), -1);
  struct {
    int from, direction, to;
  } moves[] = {{5, kCtlDown, 1}, {5, kCtlRight, 1}, {1, kCtlDown, 3}, {1, kCtlUp, 5}, {1, kCtlLeft, 5},
               {3, kCtlLeft, 1}, {0, kCtlDown, 1}, {6, kCtlUp, 5},   {3, 0, 3}};
  for (auto& m : moves) EXPECT_EQ(NavigateButtons(m.from, m.direction), m.to) << m.from << " " << m.direction;
  // The table: four bytes a region, left, right, up, down; regions without
  // a mask are passed over.
  for (auto& r : l->regions) r.mask = 0;
  l->regions[3].mask = 60;
  l->regions[5].mask = 60;
  std::vector<uint8_t> words(7 * 4, 0);
  auto link = [&](int from, int dir, int to) { words[(size_t)from * 4 + (size_t)dir] = (uint8_t)to; };
  link(1, 1, 2);  // right of 1: 2 (no mask), then 3
  link(2, 1, 3);
  link(3, 3, 5);  // down of 3: 5
  link(5, 2, 4);  // up of 5: 4, then 6, then 4 again: round
  link(4, 2, 6);
  link(6, 2, 4);
  link(3, 0, 9);  // left of 3 leaves the layout
  EXPECT_EQ(NavigateByTable(words, 1, kCtlRight), 3);
  EXPECT_EQ(NavigateByTable(words, 3, kCtlDown), 5);
  EXPECT_EQ(NavigateByTable(words, 3, kCtlUp), 0);
  EXPECT_EQ(NavigateByTable(words, 3, kCtlLeft), 0);
  EXPECT_EQ(NavigateByTable(words, 5, kCtlUp), 0);
  EXPECT_EQ(NavigateByTable(words, 3, 0), 0);
  EXPECT_EQ(NavigateByTable(std::vector<uint8_t>(3), 3, kCtlDown), 0);  // a table too short
  EXPECT_EQ(NextRegionInDirection(words, 1, kCtlRight), 3);
  EXPECT_EQ(CurrentRegion.index, 3);
}

TEST_F(Kit, MessageBoxSizesAndPlaces) {
  backdrop();
  UseFontSlot(SmallFontSlot());
  const int blank = StringWidth(" ");
  // The width from the widest line, at most 594.
  const std::string wide = longText(700);
  DrawMessageBox(nullptr, wide.c_str(), -1, -1, false);
  Area b = changed();
  EXPECT_EQ(b.width(), 594);
  EXPECT_EQ(b.left, (640 - 594) / 2);
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  const char* text = "Touchdown";
  const int bottom = DrawMessageBox("Play", text, -1, -1, false);
  b = changed();
  const int w = StringWidth(text) + 2 * blank + 14;
  const int h = (FontHeight() + 1) * 2 + 15;
  EXPECT_EQ(b.width(), w);
  EXPECT_EQ(b.height(), h);
  EXPECT_EQ(b.left, (640 - w) / 2);
  EXPECT_EQ(b.top, (480 - h) / 2);
  EXPECT_EQ(bottom, b.top + h);
  // -2: the bottom right, 10 from the right edge and 20 from the bottom.
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  DrawMessageBox(nullptr, text, -2, -1, false);
  b = changed();
  EXPECT_EQ(b.right, 640 - 10 - 1);
  EXPECT_EQ(b.bottom, 480 - 20 - 1);
  // Compact: 8 wider, 6 taller, 4 further left, at row 10 (3 above the
  // row asked during a replay).
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  DrawMessageBox(nullptr, text, 200, 100, true);
  b = changed();
  EXPECT_EQ(b.width(), 108);
  EXPECT_EQ(b.left, (640 - 100) / 2 - 4);
  EXPECT_EQ(b.top, 10);
  std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
  ScreenGame().replayShowing = true;
  DrawMessageBox(nullptr, text, 200, 100, true);
  EXPECT_EQ(changed().top, 197);
}

TEST_F(Kit, WaitingForAKeyOrTheCallback) {
  static int calls;
  calls = 0;
  auto third = []() { return ++calls == 3 ? 42 : 0; };
  EXPECT_EQ(WaitForKeyOrCallback(third), 42);
  // A fire release (keyboard 1's Enter) ends it.
  at(100, "keydown RETURN");
  at(150, "keyup RETURN");
  const uint32_t t0 = GetTickCount();
  EXPECT_EQ(WaitForKeyOrCallback(nullptr), 0);
  EXPECT_GE(GetTickCount() - t0, 150u);
  EXPECT_LT(GetTickCount() - t0, 200u);
  // The module ending ends it.
  at(50, "post 3024 6");
  EXPECT_EQ(WaitForKeyOrCallback(nullptr), 0);
  EXPECT_EQ(NextModule, 6);
}

TEST_F(Kit, PointersShowAndHide) {
  ScreenGame().shown = true;
  UnloadRequesterArt();
  {
    PointerScope scope;
    EXPECT_EQ(GadgetSetLoaded(), kGadgetSetField);
    EXPECT_EQ(Pointers[0].cell, GadgetCell(kCellPointer));
    EXPECT_EQ(Pointers[1].cell, GadgetCell(kCellPointer));
    EXPECT_EQ(Pointers[0].hotX, 1);
    EXPECT_TRUE(Pointers[0].confined);
    EXPECT_EQ(Pointers[0].right, 639);
  }
  EXPECT_EQ(Pointers[0].cell, nullptr);
  EXPECT_EQ(Pointers[1].cell, GadgetCell(kCellPointer));
}

TEST_F(Kit, AChoiceAComputerSideAnswersWithTheDefaultAfterItsDelay) {
  SetSideController(0, kControllerComputer);
  ActiveSide = 0;
  backdrop();
  Sleep(17 - GetTickCount() % 17);
  ArmAutoAnswer(30, 0);
  const uint32_t t0 = GetTickCount();
  EXPECT_EQ(AskChoice("Penalty", "Accept the penalty?", "Accept\0Decline\0", -1, nullptr, 1, 0), 1);
  const uint32_t took = GetTickCount() - t0;
  EXPECT_GE(took, 510u);
  EXPECT_LT(took, 600u);
  // The screen under the box is the back page again.
  EXPECT_EQ(std::memcmp(vm_buffptr, vm_backptr1, 640 * 480), 0);
}

// A scripted run waits on a question as on a message box: told once, by
// its title and text, as it shows.
TEST_F(Kit, AQuestionIsToldAsABoxOnceAsItShows) {
  backdrop();
  const size_t before = platform::headless::messageBoxes().size();
  const char* text = "Offsides\nAccept: 1st and 5";
  EXPECT_EQ(AskChoice("Riveters please choose:", text, "Accept\0Decline\0", -1, nullptr, 1, 30), 1);
  const std::vector<std::string>& boxes = platform::headless::messageBoxes();
  ASSERT_EQ(boxes.size(), before + 1);
  EXPECT_EQ(boxes.back(), "Riveters please choose:: Offsides\nAccept: 1st and 5");
}

TEST_F(Kit, AChoiceTimesOutToItsDefault) {
  backdrop();
  const uint32_t t0 = GetTickCount();
  EXPECT_EQ(AskChoice(nullptr, "Kick or receive?", "Kick\0Receive\0Defend\0", -1, nullptr, 2, 60), 2);
  // Ticks are whole 17 ms steps of the tick count, so the first one can be
  // up to 16 ms short, depending on where the clock stood.
  EXPECT_GE(GetTickCount() - t0, 60u * 17 - 16);
  EXPECT_LT(GetTickCount() - t0, 60u * 17 + 60);
  // The announcer's hold: the time-out waits until he has finished.
  struct Announcer : sim::HeadlessPresentationServices {
    uint32_t quietAt = 0;
    bool AnnouncerIsSpeaking() override { return GetTickCount() < quietAt; }
  } announcer;
  sim::HeadlessFrameServices frame;
  sim::GameDriver game(frame, announcer);
  game.setup.mode = 1;
  ShowGame(&game);
  SetSideController(0, kControllerKeyboard1);  // the driver starts both sides as the computer
  SetSideController(1, kControllerComputer);
  uint32_t& quietAt = announcer.quietAt;
  quietAt = GetTickCount() + 2000;
  ScreenGame().announcerHold = true;
  EXPECT_EQ(AskChoice(nullptr, "Kick or receive?", "Kick\0Receive\0", -1, nullptr, 0, 10), 0);
  EXPECT_GE(GetTickCount(), quietAt);
  // Without the hold he is not waited for.
  ScreenGame().announcerHold = false;
  quietAt = GetTickCount() + 2000;
  const uint32_t t1 = GetTickCount();
  EXPECT_EQ(AskChoice(nullptr, "Kick or receive?", "Kick\0Receive\0", -1, nullptr, 0, 10), 0);
  EXPECT_LT(GetTickCount() - t1, 300u);
  ShowGame(nullptr);
}

TEST_F(Kit, AChoiceByKeysAndByTheMouse) {
  backdrop();
  // Right moves the selection, Enter clicks it.
  at(100, "keydown RIGHT");
  at(130, "keyup RIGHT");
  at(400, "keydown RETURN");
  at(450, "keyup RETURN");
  EXPECT_EQ(AskChoice(nullptr, "Which?", "One\0Two\0Three\0", -1, nullptr, 0, 0), 1);
  // Left from the first wraps to the last (a button press holds the
  // keyboard's directions back for 306 ms).
  at(400, "keydown LEFT");
  at(430, "keyup LEFT");
  at(800, "keydown RETURN");
  at(850, "keyup RETURN");
  EXPECT_EQ(AskChoice(nullptr, "Which?", "One\0Two\0Three\0", -1, nullptr, 0, 0), 2);
  // A mouse side clicks the button under its pointer.
  SetSideController(0, kControllerMouse);
  UseFontSlot(MediumFontSlot());
  const int bw = NameListWidth("One\0Two\0Three\0");
  const int width = 3 * (bw + 14) + 14, x = (640 - width) / 2;
  UseFontSlot(SmallFontSlot());
  const int height = (FontHeight() + 1) + 42;
  const int y = (480 - height) / 2;
  const int bx = x + 14 + bw / 2, by = y + height - 5 - 13;  // the middle of button 0
  at(100, "move " + std::to_string(bx) + " " + std::to_string(by));
  at(200, "click " + std::to_string(bx) + " " + std::to_string(by));
  EXPECT_EQ(AskChoice(nullptr, "Which?", "One\0Two\0Three\0", -1, nullptr, 2, 0), 0);
  // The module ending: the default.
  SetSideController(0, kControllerKeyboard1);
  at(100, "post 3024 0");
  EXPECT_EQ(AskChoice(nullptr, "Which?", "One\0Two\0", -1, nullptr, 1, 0), 1);
}

TEST_F(Kit, TheLowChoiceSitsAtRow350AndSometimesDefaultsToTheSecond) {
  backdrop();
  int second = 0;
  for (int i = 0; i < 40; ++i) {
    std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
    const int answer = AskChoice(nullptr, "Receive or kick?", "Receive\0Kick\0", kChoiceLowRow, nullptr, 0, 1);
    second += answer == 1;
  }
  EXPECT_GT(second, 5);
  EXPECT_LT(second, 35);
  // Where it draws, before the loop ends: the box's first row is 350.
  static int top;
  top = -1;
  auto look = []() {
    for (int y = 0; y < 480 && top < 0; ++y)
      for (int x = 0; x < 640; ++x)
        if (vm_buffptr[y * 640 + x] != vm_backptr1[y * 640 + x]) {
          top = y;
          break;
        }
    return 0;
  };
  AskChoice(nullptr, "Receive or kick?", "Receive\0Kick\0", kChoiceLowRow, look, 0, 1);
  EXPECT_EQ(top, 350);
}

// A box asked at a row stands there; one asked too low for its height is
// raised until its last row is the screen's last, so that all of it shows.
TEST_F(Kit, AChoiceAtARowStaysWhollyOnTheScreen) {
  backdrop();
  static int top, bottom;
  auto look = []() {
    top = bottom = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (vm_buffptr[y * 640 + x] != vm_backptr1[y * 640 + x]) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return 0;
  };
  const char* text = "Offsides\n5 yards and down over\nAccept: First and 15\nDecline: First and 10";
  AskChoice("Riveters please choose:", text, "Accept\0Decline\0", 285, look, 0, 1);
  EXPECT_EQ(top, 285);
  const int height = bottom - top + 1;
  ASSERT_GT(height, 60);
  for (int row : {480 - height, 480 - height + 1, 470, 479}) {
    SCOPED_TRACE(row);
    std::memcpy(vm_buffptr, vm_backptr1, 640 * 480);
    AskChoice("Riveters please choose:", text, "Accept\0Decline\0", row, look, 0, 1);
    EXPECT_EQ(top, 480 - height);
    EXPECT_EQ(bottom, 479);
  }
}

TEST_F(Kit, AChoiceListStacksItsButtons) {
  backdrop();
  at(100, "keydown DOWN");
  at(130, "keyup DOWN");
  at(400, "keydown RETURN");
  at(450, "keyup RETURN");
  EXPECT_EQ(AskChoiceList("Formation", nullptr, "I form\0Shotgun\0Pro set\0", -1, nullptr, 0, 0), 1);
}

// ---- golden frames ----------------------------------------------------------------------

TEST_F(Kit, GoldenMessageBox) {
  fieldBackdrop();
  ScreenGame().shown = true;
  const int bottom = DrawMessageBox("Injury", "Smith (#32) is shaken up and will miss the next play.\nBrown comes in.",
                                    -1, -1, false);
  EXPECT_TRUE(golden("kit_message_box", 100, 180, 440, bottom - 180 + 10));
}

TEST_F(Kit, GoldenThreeButtonChoice) {
  fieldBackdrop();
  PointerScope pointers;
  ScreenGame().shown = true;
  static bool taken;
  taken = false;
  static std::vector<uint8_t> frame;
  auto grab = []() {
    if (!taken) {
      frame.assign(vm_buffptr, vm_buffptr + 640 * 480);
      taken = true;
    }
    return 0;
  };
  EXPECT_EQ(AskChoice("Coin toss", "You won the toss. What will you do?", "Receive\0Kick\0Defer\0", -1, grab, 0, 2),
            0);
  ASSERT_TRUE(taken);
  std::memcpy(vm_buffptr, frame.data(), frame.size());
  EXPECT_TRUE(golden("kit_three_button_choice", 160, 180, 320, 120));
}
