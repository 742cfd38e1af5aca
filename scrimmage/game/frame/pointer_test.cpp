// The software pointers: confinement, save areas, drawing over the frame,
// the mouse and the system cursor.
#include "pointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scrimmage/base/frame/fatal.h"
#include "kit_test_support.h"
#include "tools/scrimart/scrimart_core.h"

using namespace kittest;

namespace {

// A shape set of one cell of w x h, every pixel colour c (0 at the corner).
ShapeTable* cellOf(int w, int h, uint8_t c) {
  scrimart::Cell cell;
  cell.width = w;
  cell.height = h;
  cell.pixels.assign((size_t)w * h, c);
  cell.pixels[0] = 0;
  cell.pack = false;
  std::string why;
  std::vector<uint8_t> file = scrimart::MakeShapes({cell}, &why);  // "SHP:", the size, the block
  return ShapeTable::Parse(std::vector<uint8_t>(file.begin() + 8, file.end()));
}

class Pointing : public KitScreen {};

}  // namespace

TEST_F(Pointing, AConfinedPointerStaysInItsArea) {
  ScreenPointer& p = Pointers[0];
  p.SetArea(100, 100, 50, 50);
  struct {
    int x, y, ex, ey;
  } moves[] = {{0, 0, 100, 100}, {500, 500, 149, 149}, {120, 130, 120, 130}, {100, 149, 100, 149}, {99, 150, 100, 149}};
  for (auto& m : moves) {
    p.MoveTo(m.x, m.y);
    EXPECT_EQ(p.x, m.ex) << m.x << ", " << m.y;
    EXPECT_EQ(p.y, m.ey) << m.x << ", " << m.y;
    int tx, ty;
    p.Track(&tx, &ty);  // a keyboard side: where it was put
    EXPECT_EQ(tx, m.ex);
    EXPECT_EQ(ty, m.ey);
  }
  // -1 keeps a value.
  p.SetArea(-1, 200, -1, 10);
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.top, 200);
  EXPECT_EQ(p.right, 149);
  EXPECT_EQ(p.bottom, 209);
  // Unconfined, anything goes.
  Pointers[1].MoveTo(-5, 700);
  EXPECT_EQ(Pointers[1].x, -5);
  EXPECT_EQ(Pointers[1].y, 700);
}

TEST_F(Pointing, SaveAreasAreFiveHundredAndTwelveBytesOfTwo) {
  std::unique_ptr<ShapeTable> big(cellOf(24, 24, 9)), tall(cellOf(16, 32, 9));
  EXPECT_THROW(Pointers[0].SetShape(big->cell(0), 0, 0), AssertFailure);  // 576 bytes
  Pointers[0].SetShape(tall->cell(0), 1, 0);                                // 512
  EXPECT_EQ(Pointers[0].cell, tall->cell(0));
  Pointers[1].SetShape(tall->cell(0), 1, 0);
  ScreenPointer third;
  EXPECT_THROW(third.SetShape(tall->cell(0), 1, 0), AssertFailure);
  // Each pointer keeps its area: a new shape or none takes no more.
  Pointers[0].SetShape(nullptr, 0, 0);
  Pointers[0].SetShape(tall->cell(0), 0, 0);
  ResetPointers();
  third.Reset();
  third.SetShape(tall->cell(0), 0, 0);  // the pool is whole again
  EXPECT_NE(third.save, nullptr);
}

TEST_F(Pointing, DrawKeepsWhatItCoversAndEraseGivesItBack) {
  backdrop();
  const std::string before(reinterpret_cast<const char*>(vm_buffptr), 640 * 480);
  std::unique_ptr<ShapeTable> arrow(cellOf(8, 10, 33));
  ScreenPointer& p = Pointers[0];
  p.SetShape(arrow->cell(0), 2, 1);
  p.MoveTo(300, 200);
  p.Draw();
  EXPECT_TRUE(p.drawn);
  EXPECT_EQ(p.drawnX, 298);
  EXPECT_EQ(p.drawnY, 199);
  EXPECT_EQ(pixel(299, 199), 33);
  EXPECT_EQ(pixel(298, 199), before[199 * 640 + 298]);  // colour 0 is not drawn
  EXPECT_GT(QueuedDirtyRects(), 0);
  p.Erase();
  EXPECT_FALSE(p.drawn);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vm_buffptr), 640 * 480), before);
  p.Erase();  // nothing drawn: nothing happens
  // At the edge the picture is kept on the screen.
  p.MoveTo(639, 479);
  p.Draw();
  EXPECT_EQ(p.drawnX, 632);
  EXPECT_EQ(p.drawnY, 470);
  p.Erase();
  // No shape, or the system cursor shown: nothing drawn.
  p.SetShape(nullptr, 0, 0);
  p.Draw();
  EXPECT_FALSE(p.drawn);
  p.SetShape(arrow->cell(0), 0, 0);
  ShowSystemCursor = true;
  p.Draw();
  EXPECT_FALSE(p.drawn);
  ShowSystemCursor = false;
}

TEST_F(Pointing, TheMouseMovesThePointerAndThePointerTheCursor) {
  SetSideController(0, kControllerMouse);
  SetSideController(1, kControllerKeyboard1);
  ReadSideInputs();
  ASSERT_TRUE(SideHasMouse(0));
  EXPECT_FALSE(SideHasMouse(1));
  ScreenPointer& p = Pointers[0];
  p.SetArea(0, 0, 640, 480);
  mouse_x = 200;
  mouse_y = 150;
  p.MoveTo(200, 150);
  POINT c;
  // The mouse moves by (30, -20): so does the pointer.
  mouse_x = 230;
  mouse_y = 130;
  int x, y;
  p.Track(&x, &y);
  EXPECT_EQ(x, 230);
  EXPECT_EQ(y, 130);
  EXPECT_EQ(LastPointerDirection(), kCtlRight | kCtlUp);
  mouse_x = 210;
  mouse_y = 140;
  p.Track(&x, &y);
  EXPECT_EQ(LastPointerDirection(), kCtlLeft | kCtlDown);
  p.Track(&x, &y);
  EXPECT_EQ(LastPointerDirection(), 0);
  // Putting a mouse side's pointer elsewhere moves the system cursor there.
  iDrawType = 2;
  p.MoveTo(400, 300);
  ASSERT_TRUE(GetCursorPos(&c));
  EXPECT_EQ(c.x, 400);
  EXPECT_EQ(c.y, 300);
  // The next look sees no movement.
  mouse_x = 400;
  mouse_y = 300;
  p.Track(&x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(LastPointerDirection(), 0);
  // A keyboard side's pointer leaves the cursor where it is.
  Pointers[1].MoveTo(10, 10);
  ASSERT_TRUE(GetCursorPos(&c));
  EXPECT_EQ(c.x, 400);
  iDrawType = 0;
}

TEST_F(Pointing, WarpingTheCursorByDrawType) {
  RECT client;
  GetClientRect(hwndApp, &client);
  POINT origin{0, 0};
  ClientToScreen(hwndApp, &origin);
  const unsigned long oldX = ulXOffset, oldY = ulYOffset;
  struct {
    int type;
    int x, y;
    long ex, ey;
  } cases[] = {
      {2, 100, 50, 100, 50},
      {0, 100, 50, origin.x + 100 + 7, origin.y + 50 + 3},
      {1, 320, 240, origin.x + (client.right - client.left) / 2, origin.y + (client.bottom - client.top) / 2},
  };
  ulXOffset = 7;
  ulYOffset = 3;
  for (auto& c : cases) {
    iDrawType = c.type;
    WarpCursor(c.x, c.y);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, c.ex) << c.type;
    EXPECT_EQ(p.y, c.ey) << c.type;
  }
  iDrawType = 0;
  ulXOffset = oldX;
  ulYOffset = oldY;
  // MoveActivePointer acts only while the system cursor is shown.
  MoveActivePointer(33, 44);
  EXPECT_NE(Pointers[0].x, 33);
  ShowSystemCursor = true;
  MoveActivePointer(33, 44);
  EXPECT_EQ(Pointers[0].x, 33);
  EXPECT_EQ(Pointers[0].y, 44);
  ShowSystemCursor = false;
}
