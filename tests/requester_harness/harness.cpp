/*
 * Drives requesters on a test screen by building mouse and keyboard events and calling Handle on
 * each one. load puts a requester in the chain with record as its handler, and the numbers record
 * gets gather in one vector until take empties it. That vector, the chain and the mouse position
 * are globals, so harnesses alive at the same time would share them. press, pickRow and moveSlider
 * look up their gadget, work out a point on the screen and then go through the plain mouse calls.
 */
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "golden/golden.h"
#include "vosk/host/host.h"
#include "vm/screen.h"
#include "vm/vm.h"
#include "ui/winfont.h"

namespace harness {

namespace {
// File-wide because record is static and gets only a gadget number, with no harness to store it
// in.
std::vector<int> g_received;

const char* rowText(CListGadget*, int, void* item) {
  return item ? static_cast<std::string*>(item)->c_str() : nullptr;
}
}  // namespace

std::string reqFile(int which) { return std::string(RIDGEBACK_RUN_DIR) + (which ? "/req_new2.req" : "/req_new.req"); }

void RequesterHarness::record(int16_t number) { g_received.push_back(number); }

RequesterHarness::RequesterHarness() : received_(g_received) {
  golden::OpenTestScreen();
  // The archives, fonts and pointer pictures of the build's data folder.
  std::snprintf(szRunDir, sizeof szRunDir, "%s/", RIDGEBACK_DATA_DIR);
  fSWCursorOn = 0;
  fReqFXOn = 1;
  CRequester::init();
  g_received.clear();
  files_[0].xopen(reqFile(0).c_str());
  files_[1].xopen(reqFile(1).c_str());
}

// Requesters go before the rows, since their list gadgets were given pointers to those strings.
RequesterHarness::~RequesterHarness() {
  CRequester::init();
  DeleteAllRequesters(nullptr);
  for (auto* r : rows_) delete r;
  files_[0].close();
  files_[1].close();
}

CRequester* RequesterHarness::load(int number, int mode) {
  CRequester* r = nullptr;
  // The old screen goes before the new one is read, so a failed load returns null with the old
  // screen already gone.
  if (mode == 2 && GetHeadRequester()) {
    CRequester::init();
    DeleteAllRequesters(nullptr);
  }
  if (mode != 2 && GetHeadRequester()) {
    r = GetHeadRequester()->findRequester((int16_t)number);
    if (r) GetHeadRequester()->removeRequester(r);
  }
  // Numbers from 700 up come from the second file: 2990 is read from files_[1].
  if (!r && (mode == 2 || mode == 3 || number < 200)) r = files_[number < 700 ? 0 : 1].Load(number, nullptr);
  if (!r) return nullptr;
  if (CGadget* first = r->getGadgets()) {
    // The gadgets form a ring, so the walk ends on meeting the first again.
    CGadget* g = first;
    do {
      g->clearFlags(kGadToggledOn, 0);
      g = g->getNext();
    } while (g != first);
  }
  if (GetHeadRequester())
    GetHeadRequester()->addRequester(r);
  else
    SetHeadRequester(r);
  r->setHandleFunc(record);
  fLoadedRequester = 1;
  draw_all_requesters(nullptr);
  return r;
}

// Searches backwards from the last requester to the head, so when a popup and the screen share a
// number, the popup's gadget is returned.
CGadget* RequesterHarness::gadget(int number) const {
  CRequester* h = GetHeadRequester();
  if (!h) return nullptr;
  CRequester* r = h->getPrevious();
  for (;;) {
    if (CGadget* g = r->findAnyGadget((int16_t)number)) return g;
    if (r == h) break;
    r = r->getPrevious();
  }
  return nullptr;
}

void RequesterHarness::mouseDown(int x, int y, int button) {
  mouse_x = (int16_t)x;
  mouse_y = (int16_t)y;
  CMouseEvent e(kEvMouseDown, hwndApp, button, x, y, button == 1 ? MK_LBUTTON : MK_RBUTTON);
  e.Handle();
}

// mouse_x and mouse_y stay where the last press or move left them, so a drag must move to its end
// point before the release.
void RequesterHarness::mouseUp(int x, int y, int button) {
  CMouseEvent e(kEvMouseUp, hwndApp, button, x, y, 0);
  e.Handle();
}

void RequesterHarness::mouseMove(int x, int y, bool leftHeld) {
  mouse_x = (int16_t)x;
  mouse_y = (int16_t)y;
  CMouseEvent e(kEvMouseMove, hwndApp, 0, x, y, leftHeld ? MK_LBUTTON : 0);
  e.Handle();
}

void RequesterHarness::doubleClick(int x, int y) {
  CMouseEvent e(kEvDblClick, hwndApp, 1, x, y, MK_LBUTTON);
  e.Handle();
}

void RequesterHarness::press(int number) {
  CGadget* g = gadget(number);
  if (!g) return;
  POINT c = g->getWindowCenter();
  mouseMove(c.x, c.y);
  click(c.x, c.y);
}

void RequesterHarness::keyDown(unsigned vk) {
  CKeyboardEvent e(kEvKeyDown, vk, 1, 0);
  e.Handle();
}

void RequesterHarness::keyChar(char c) {
  CKeyboardEvent e(kEvChar, c, 1);
  e.Handle();
}

void RequesterHarness::type(const std::string& text) {
  for (char c : text) keyChar(c);
}

void RequesterHarness::moveSlider(int slider, int position) {
  auto* s = as<CSliderGadget>(slider);
  if (!s || !s->getKnob()) return;
  CSliderKnob* k = s->getKnob();
  POINT c = k->getWindowCenter();
  int span = s->getKnobMax() - s->getKnobMin();
  // Rounded up so that a division back that drops the remainder gives the same position. With span
  // 95, range 10 and position 7 the offset is (665 + 9) / 10 = 67, and 67 * 10 / 95 is 7, where 66
  // would give 6.
  int target = s->getRange() <= 0 ? s->getKnobMin()
                                  : s->getKnobMin() + (int)(((int64_t)span * position + s->getRange() - 1) / s->getRange());
  int base = s->isHorizontal() ? k->getX() : k->getY();
  int dx = s->isHorizontal() ? target - base : 0, dy = s->isHorizontal() ? 0 : target - base;
  mouseMove(c.x, c.y);
  mouseDown(c.x, c.y);
  mouseMove(c.x + dx / 2, c.y + dy / 2, true);
  mouseMove(c.x + dx, c.y + dy, true);
  mouseUp(c.x + dx, c.y + dy);
}

void RequesterHarness::pickRow(int list, int visibleRow) {
  auto* l = as<CListGadget>(list);
  if (!l) return;
  int x = l->getWindowX() + l->getWidth() / 2;
  // Aims at the middle of the row: with items 16 high, row 2 is clicked 40 below the list's top.
  int y = l->getWindowY() + visibleRow * l->getItemHeight() + l->getItemHeight() / 2;
  mouseMove(x, y);
  click(x, y);
}

std::vector<int> RequesterHarness::take() {
  std::vector<int> out;
  out.swap(g_received);
  return out;
}

void RequesterHarness::drawAll() { DrawAllRequesters(nullptr, 1); }

const unsigned char* RequesterHarness::pixels() const { return pucOsbBuffer; }
const RGBQUAD* RequesterHarness::palette() const { return BufferHeader.bmiColors; }
int RequesterHarness::pixel(int x, int y) const { return pucOsbBuffer[(size_t)y * 640 + x]; }

void RequesterHarness::fillList(int list, const std::vector<std::string>& rows) {
  auto* l = as<CListGadget>(list);
  if (!l) return;
  // The list gets the address of each string, so this copy must not change size while the list is
  // in use.
  auto* keep = new std::vector<std::string>(rows);
  rows_.push_back(keep);
  l->Reset();
  l->setGetFunc(rowText);
  for (auto& s : *keep) l->Add(&s);
  l->setRedraw();
}

}  // namespace harness
