// The editor's software cursor over the built "pe.bmx": following the
// mouse around the fixed screen point, its bounds, drawing and restoring,
// and the busy runner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chalkboard/editor_cells.h"
#include "editor.h"
#include "frontframe/frame_testutil.h"
#include "headless.h"
#include "vosk/host/host.h"
#include "software_cursor.h"
#include "vm/screen.h"
#include "vm/vm.h"

namespace {

// Mouse and PeShapes are globals that outlive a test, so the fixture loads the real cells and
// resets the cursor by hand for each one.
class CursorTest : public frontendtest::FrontEnd {
 protected:
  void SetUp() override {
    frontendtest::FrontEnd::SetUp();
    long size = 0;
    PeShapes = LoadEditorFile("pe.bmx", &size);
    ASSERT_NE(PeShapes, nullptr);
    ASSERT_TRUE(vm_shapecheck(PeShapes, size));
    // A confinement left by an earlier SetBounds would stop SetCursorPos from reaching the points
    // the tests use.
    ClipCursor(nullptr);
    Mouse.Release();
    // Release does not touch busy, so it is cleared here; otherwise a BusyStep would carry on an
    // earlier animation.
    Mouse.busy = false;
    Mouse.left = 0;
    Mouse.top = 0;
    Mouse.right = 639;
    Mouse.bottom = 479;
    Mouse.SetPosition(100, 100);
  }
  void TearDown() override {
    // The cursor's shape points into PeShapes, so it is dropped before the cells are freed.
    Mouse.Release();
    Mouse.busy = false;
    ClipCursor(nullptr);
    std::free(PeShapes);
    PeShapes = nullptr;
    frontendtest::FrontEnd::TearDown();
  }
  static POINT pointer() {
    POINT p{};
    GetCursorPos(&p);
    return p;
  }
  static std::vector<unsigned char> screen() { return std::vector<unsigned char>(vm_dstptr, vm_dstptr + 640 * 480); }
  // Values run from 40 to 89 and change from pixel to pixel and from row to row, so a block put
  // back at the wrong place shows up in a comparison.
  static void fillScreen() {
    for (int i = 0; i < 640 * 480; ++i) vm_dstptr[i] = (unsigned char)(40 + (i * 7 + i / 640) % 50);
  }
};

TEST_F(CursorTest, SetPositionPutsThePointerAtTheCentre) {
  POINT p = pointer();
  EXPECT_EQ(p.x, 320);
  EXPECT_EQ(p.y, 175);
  EXPECT_EQ(Mouse.x, 100);
  EXPECT_EQ(Mouse.y, 100);
  // Both values lie outside the default bounds 0 to 639 and 0 to 479 and end on the nearest edge.
  Mouse.SetPosition(-30, 900);
  EXPECT_EQ(Mouse.x, 0);
  EXPECT_EQ(Mouse.y, 479);
}

// Each case starts again from 100,100 with the pointer centred, so the expected position is 100
// plus the displacement from 320,175. For 270,175 that is 100 - 50 = 50. Whether the pointer is
// left alone depends on both the row or column and the size of the move.
TEST_F(CursorTest, UpdateRecentresUnlessThePointerRestsOnTheCentreWithASmallMove) {
  struct Case {
    int px, py;  // where the pointer went
    int x, y;    // the cursor after the update
    bool kept;   // the pointer left where it is
  } cases[] = {
      {330, 175, 110, 100, true},   // on the centre row, small
      {320, 190, 100, 115, true},   // on the centre column, small
      {270, 175, 50, 100, true},    // 50 is still small
      {269, 175, 49, 100, false},   // 51 is not
      {320, 226, 100, 151, false},  // on the column, but far
      {330, 180, 110, 105, false},  // off both
      {320, 175, 100, 100, true},   // not moved
      {400, 100, 180, 25, false},
  };
  for (const Case& c : cases) {
    Mouse.SetPosition(100, 100);
    SetCursorPos(c.px, c.py);
    Mouse.Update();
    EXPECT_EQ(Mouse.x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(Mouse.y, c.y) << c.px << "," << c.py;
    const POINT p = pointer();
    if (c.kept) {
      EXPECT_EQ(p.x, c.px) << c.px << "," << c.py;
      EXPECT_EQ(p.y, c.py) << c.px << "," << c.py;
    } else {
      EXPECT_EQ(p.x, 320) << c.px << "," << c.py;
      EXPECT_EQ(p.y, 175) << c.px << "," << c.py;
    }
  }
}

// The pointer stays at 330, so the second update sees the same displacement of 10 and must add
// nothing. Going to 335 then adds 5. At 340,180 the pointer has left the centre row: x gains 20 -
// 15 = 5, y gains 5, and recentring clears what was taken.
TEST_F(CursorTest, AKeptDisplacementCountsOnce) {
  SetCursorPos(330, 175);
  Mouse.Update();
  EXPECT_EQ(Mouse.x, 110);
  Mouse.Update();  // nothing moved since
  EXPECT_EQ(Mouse.x, 110);
  SetCursorPos(335, 175);
  Mouse.Update();
  EXPECT_EQ(Mouse.x, 115);
  // Leaving the row recentres, and the move is the change since last time.
  SetCursorPos(340, 180);
  Mouse.Update();
  EXPECT_EQ(Mouse.x, 120);
  EXPECT_EQ(Mouse.y, 105);
  EXPECT_EQ(pointer().x, 320);
  Mouse.Update();
  EXPECT_EQ(Mouse.x, 120);
  EXPECT_EQ(Mouse.y, 105);
}

TEST_F(CursorTest, UpdateKeepsTheCursorInItsBoundsAndCountsTheOverflow) {
  Mouse.left = 50;
  Mouse.top = 60;
  Mouse.right = 200;
  Mouse.bottom = 300;
  Mouse.SetPosition(100, 100);
  // The move of -80 takes x and y from 100 to 20. x stops at 50 and y at 60, which leaves an
  // overflow of 20 - 60 = -40.
  SetCursorPos(320 - 80, 175 - 80);
  Mouse.Update();
  EXPECT_EQ(Mouse.x, 50);
  EXPECT_EQ(Mouse.y, 60);
  EXPECT_EQ(Mouse.yOverflow, -40);
  // Starts from the clamped 50,60 and not from the unclamped position: y reaches 60 + 260 = 320,
  // which is 20 past the bottom.
  SetCursorPos(320 + 300, 175 + 260);
  Mouse.Update();
  EXPECT_EQ(Mouse.x, 200);
  EXPECT_EQ(Mouse.y, 300);
  EXPECT_EQ(Mouse.yOverflow, 20);
  // The overflow belongs to the last update alone, so a move that stays inside sets it back to 0.
  SetCursorPos(320, 170);
  Mouse.Update();
  EXPECT_EQ(Mouse.y, 295);
  EXPECT_EQ(Mouse.yOverflow, 0);
}

TEST_F(CursorTest, SetBoundsKeepsEachBoundGivenAs65535) {
  Mouse.SetBounds(10, 20, 100, 50);
  EXPECT_EQ(Mouse.left, 10);
  EXPECT_EQ(Mouse.top, 20);
  EXPECT_EQ(Mouse.right, 109);
  EXPECT_EQ(Mouse.bottom, 69);
  EXPECT_EQ(Mouse.cursorShape, EditorCell(editorcells::kPeCrossHair));
  EXPECT_EQ(Mouse.hotX, 7);
  EXPECT_EQ(Mouse.hotY, 7);
  EXPECT_EQ(Mouse.width, 15);
  EXPECT_EQ(Mouse.height, 15);
  // The cases build on each other, each starting from the bounds the one before left. In the
  // first, left stays 10 and width 200 gives right 209; in the second, left moves to 30 and right
  // remains 209; in the third, top 40 and height 10 give bottom 49.
  struct Case {
    int l, t, w, h;
    int16_t left, top, right, bottom;
  } cases[] = {
      {65535, 65535, 200, 65535, 10, 20, 209, 69},
      {30, 65535, 65535, 65535, 30, 20, 209, 69},
      {65535, 40, 65535, 10, 30, 40, 209, 49},
      {65535, 65535, 65535, 65535, 30, 40, 209, 49},
      {0, 0, 640, 480, 0, 0, 639, 479},
  };
  Mouse.SetBounds(10, 20, 100, 50);
  for (const Case& c : cases) {
    Mouse.SetBounds(c.l, c.t, c.w, c.h);
    EXPECT_EQ(Mouse.left, c.left);
    EXPECT_EQ(Mouse.top, c.top);
    EXPECT_EQ(Mouse.right, c.right);
    EXPECT_EQ(Mouse.bottom, c.bottom);
  }
  // The system cursor is confined to the same rectangle on the screen.
  Mouse.SetBounds(10, 20, 100, 50);
  // The far corner is the inclusive right and bottom, 10 + 100 - 1 and 20 + 50 - 1.
  POINT corner{10, 20}, end{109, 69};
  ClientToScreen(hwndApp, &corner);
  ClientToScreen(hwndApp, &end);
  RECT clip{};
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.left, corner.x);
  EXPECT_EQ(clip.top, corner.y);
  EXPECT_EQ(clip.right, end.x);
  EXPECT_EQ(clip.bottom, end.y);
}

TEST_F(CursorTest, DrawThenRestoreLeavesTheBufferAsItWas) {
  Mouse.SetShape(EditorCell(editorcells::kPeCrossHair), 7, 7);
  // The cross-hair is 15 by 15 with its hot spot at 7. In the open, 300 - 7 = 293; at 3 the corner
  // would be -4 and is held at 0; at 639 it would be 632 and is held at 640 - 15 = 625.
  struct Case {
    int x, y;
    int savedX, savedY;
  } cases[] = {{300, 200, 293, 193}, {3, 2, 0, 0}, {639, 479, 625, 465}, {0, 300, 0, 293}};
  for (const Case& c : cases) {
    fillScreen();
    const std::vector<unsigned char> before = screen();
    Mouse.x = (int16_t)c.x;
    Mouse.y = (int16_t)c.y;
    Mouse.Draw(0);
    EXPECT_TRUE(Mouse.saved);
    EXPECT_EQ(Mouse.savedX, c.savedX) << c.x;
    EXPECT_EQ(Mouse.savedY, c.savedY) << c.y;
    EXPECT_NE(screen(), before) << c.x << "," << c.y << " drew nothing";
    // The cross-hair's arm passes 3 pixels beside the position (its
    // centre is open).
    const int armX = c.x >= 3 ? c.x - 3 : c.x + 3;
    EXPECT_NE(vm_dstptr[c.y * 640 + armX], before[(size_t)(c.y * 640 + armX)]) << c.x << "," << c.y;
    Mouse.Restore();
    EXPECT_FALSE(Mouse.saved);
    EXPECT_EQ(screen(), before) << c.x << "," << c.y;
    // A second Restore must leave the buffer alone, since the first one cleared saved.
    Mouse.Restore();
    EXPECT_EQ(screen(), before);
  }
}

TEST_F(CursorTest, FacingTwoDrawsTheShapeMirrored) {
  const shape* runner = EditorCell(editorcells::kPeRunner + 3);
  ASSERT_NE(runner, nullptr);
  Mouse.SetShape(runner, 0, 0);
  ASSERT_GT(Mouse.width, 1);
  // Draws the runner on a cleared buffer and returns the block it covers. The hot spot is 0,0, so
  // the block starts exactly at the position 200,150.
  auto drawn = [&](int facing) {
    std::memset(vm_dstptr, 0, 640 * 480);
    Mouse.x = 200;
    Mouse.y = 150;
    Mouse.Draw(facing);
    std::vector<unsigned char> block;
    for (int r = 0; r < Mouse.height; ++r)
      for (int c = 0; c < Mouse.width; ++c) block.push_back(vm_dstptr[(150 + r) * 640 + 200 + c]);
    Mouse.Restore();
    return block;
  };
  const std::vector<unsigned char> right = drawn(0), left = drawn(2);
  // If both drawings were equal, the mirror check below would pass without proving that anything
  // was flipped.
  ASSERT_NE(right, left) << "a symmetric frame shows nothing";
  for (int r = 0; r < Mouse.height; ++r)
    for (int c = 0; c < Mouse.width; ++c)
      EXPECT_EQ(left[(size_t)(r * Mouse.width + c)], right[(size_t)(r * Mouse.width + Mouse.width - 1 - c)]);
}

// frame is the one due next, so after a step that draws it is one ahead of the cell shown, and it
// wraps from 7 to 0.
TEST_F(CursorTest, BusyStepRunsOnlyWhileTheMouseMovesAndFacesItsWay) {
  Mouse.SetShape(EditorCell(editorcells::kPeCrossHair), 7, 7);
  fillScreen();
  const std::vector<unsigned char> before = screen();
  Mouse.BusyStep();  // not moved: the runner waits at frame 0
  EXPECT_TRUE(Mouse.busy);
  EXPECT_EQ(Mouse.frame, 0);
  EXPECT_EQ(Mouse.asideShape, EditorCell(editorcells::kPeCrossHair));
  // Points off both centre lines are recentred, so 330,180 is a fresh move of 10 to the right
  // every time. 320,175 is no move: the frame stays at 2 and nothing is drawn, hence -1. 320,190
  // goes straight down, so the runner advances and still faces left.
  struct Step {
    int px, py;
    int frame, facing;
    int shown;  // the frame drawn at this step
  } steps[] = {
      {330, 180, 1, 0, 0}, {310, 180, 2, 2, 1}, {320, 175, 2, 2, -1}, {320, 190, 3, 2, 2},
      {330, 180, 4, 0, 3}, {330, 180, 5, 0, 4}, {330, 180, 6, 0, 5},  {330, 180, 7, 0, 6},
      {330, 180, 0, 0, 7}, {310, 180, 1, 2, 0},
  };
  for (const Step& s : steps) {
    SetCursorPos(s.px, s.py);
    Mouse.BusyStep();
    EXPECT_EQ(Mouse.frame, s.frame) << s.px << "," << s.py;
    EXPECT_EQ(Mouse.facing, s.facing) << s.px << "," << s.py;
    if (s.shown >= 0) {
      EXPECT_EQ(Mouse.cursorShape, EditorCell(editorcells::kPeRunner + s.shown));
      EXPECT_EQ(Mouse.hotX, 0);
      EXPECT_EQ(Mouse.hotY, 0);
    }
    EXPECT_EQ(screen(), before) << "each frame is drawn and taken away";
  }
  Mouse.EndBusy();
  EXPECT_FALSE(Mouse.busy);
  EXPECT_EQ(Mouse.cursorShape, EditorCell(editorcells::kPeCrossHair));
  EXPECT_EQ(Mouse.hotX, 7);
  EXPECT_EQ(Mouse.hotY, 7);
  EXPECT_EQ(Mouse.asideShape, nullptr);
  // Ending twice must not install the null asideShape left by the first call.
  Mouse.EndBusy();
  EXPECT_EQ(Mouse.cursorShape, EditorCell(editorcells::kPeCrossHair));
}

// On the window only the runner of the last step shows: the one before is
// taken away as the next is shown.
TEST_F(CursorTest, TheWindowShowsOnlyTheLatestRunner) {
  ASSERT_NE(hwndApp, nullptr);
  Mouse.SetShape(EditorCell(editorcells::kPeCrossHair), 7, 7);
  fillScreen();
  const std::vector<unsigned char> before = screen();
  // Puts the bare pattern on the window first, so that any pixel differing from it later belongs
  // to a runner.
  grBlitRect(nullptr, 0, 0, 640, 480);
  // Starts the animation without a move, so no runner is on the window before the loop.
  Mouse.BusyStep();
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    // The point is off both centre lines, so each step recentres the pointer and the same point
    // moves the cursor again: x goes 140, 180, 220.
    SetCursorPos(360, 180);  // 40 to the right each time
    Mouse.BusyStep();
    ASSERT_TRUE(Mouse.runnerShown);
    platform::headless::Frame f;
    ASSERT_TRUE(platform::headless::lastFrame(&f));
    ASSERT_EQ(f.pixels.size(), before.size());
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // Pixels equal to the background are skipped; the rest are counted by whether they lie in
        // the latest runner's block. A leftover of an earlier runner outside that block would make
        // outside greater than 0.
        if (f.pixels[(size_t)(y * 640 + x)] == before[(size_t)(y * 640 + x)]) continue;
        const bool in = x >= Mouse.runnerX && x < Mouse.runnerX + Mouse.runnerW && y >= Mouse.runnerY &&
                        y < Mouse.runnerY + Mouse.runnerH;
        ++(in ? inside : outside);
      }
    EXPECT_GT(inside, 0) << "the runner shows";
    EXPECT_EQ(outside, 0) << "and no runner of an earlier step";
  }
  Mouse.EndBusy();
}

// Draw must return before saving anything, so saved stays false and no buffer is allocated.
TEST_F(CursorTest, NoShapeDrawsNothing) {
  Mouse.SetShape(nullptr, 0, 0);
  fillScreen();
  const std::vector<unsigned char> before = screen();
  Mouse.Draw(0);
  EXPECT_FALSE(Mouse.saved);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(Mouse.background, nullptr);
}

TEST_F(CursorTest, TheCellsOutsideTheTableAreNone) {
  EXPECT_NE(EditorCell(editorcells::kPeCrossHair), nullptr);
  // kPeCells is the first index past the last cell, so this checks the upper limit, and -1 the
  // lower one.
  EXPECT_EQ(EditorCell(editorcells::kPeCells), nullptr);
  EXPECT_EQ(EditorCell(-1), nullptr);
  std::free(PeShapes);
  // Set to null after the free, so EditorCell reports no cells and TearDown's own free has nothing
  // to release.
  PeShapes = nullptr;
  EXPECT_EQ(EditorCell(editorcells::kPeCrossHair), nullptr);
}

}  // namespace
