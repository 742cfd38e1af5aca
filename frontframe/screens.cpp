/*
 * Loads requesters from two files into one chain and gives screens the means to show, draw, toggle
 * and animate them. LoadRequester is the centre: a screen load empties the chain first, while the
 * popup routines add to it or bring back a requester already there. The head is shared by all of
 * this, and walks that want the latest requester start at the head's previous one and go back to
 * the head. Zooms, spins, slides and animations block until their timer is done, so their effects
 * can live on the stack.
 */
#include "screens.h"

#include <cstdio>

#include "io/files.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "league/fatal.h"
#include "league/game_setup.h"
#include "sound/waves.h"
#include "ui/fx.h"
#include "ui/uihost.h"
#include "ui/winfont.h"
#include "vm/screen.h"
#include "vm/vm.h"

CReqFile RequesterFiles[2];

namespace {

// msg.dat: a screen that is in neither the chain nor its requester file.
constexpr int kMissingScreen = 48;

// One saved pair serves every caller, so HideCursors and RestoreCursors must alternate: a second
// hide would save both cursors as off.
bool savedSWCursor, savedCursor;

CReqFile& fileFor(int number) { return RequesterFiles[number < kSecondFileFrom ? 0 : 1]; }

// One bitmap effect on a blocking 50 ms timer.
void runBlocking(CFX& fx, unsigned interval) {
  CFXTimer timer(interval, 0x01);
  timer.addEffect(&fx);
  timer.Start();
  // The effect belongs to the caller, so it is taken off before the timer is destroyed.
  timer.removeEffect(&fx);
}

// The effects still running draw from the requesters about to go, whoever
// started them: the screen that owns them deletes them later.
void deleteChain() {
  CFXTimer::StopAll();
  CRequester::init();
  DeleteAllRequesters(nullptr);
  // A null head is what makes LoadRequester install the next requester as the new head.
  SetHeadRequester(nullptr);
}

void playIfEffects(int sound) {
  if (fReqFXOn) PlayWave((uint16_t)sound, 0);
}

}  // namespace

void OpenRequesterFiles() {
  setUseIOBuffFlag(0);
  RequesterFiles[0].openShipped("req_new.req");
  RequesterFiles[1].openShipped("req_new2.req");
  setUseIOBuffFlag(1);
}

void CloseRequesterFiles() {
  RequesterFiles[0].close();
  RequesterFiles[1].close();
  if (GetHeadRequester()) deleteChain();
}

// The screen mode deletes the whole chain; other modes first look for the number in it. A
// requester found there is taken out and added again instead of being read a second time, so it
// keeps its contents except for the toggles cleared below.
CRequester* LoadRequester(int mode, int number, CRequester** out, CGadget** gadgets, const char* archive) {
  cursorWait(-1, -1);
  CRequester* found = nullptr;
  if (mode == kLoadScreen) {
    if (GetHeadRequester()) deleteChain();
  } else if (GetHeadRequester()) {
    found = GetHeadRequester()->findRequester((int16_t)number);
  }
  CRequester* r = nullptr;
  // Number 0 with the screen mode just empties the chain: the result is null, and out and gadgets
  // are left untouched.
  if (number != 0) {
    if (found) {
      GetHeadRequester()->removeRequester(found);
      r = found;
    } else {
      // The reuse modes read a requester that is not in the chain yet as
      // the popup mode does.
      r = fileFor(number).Load(number, archive);
      if (!r) {
        char where[64];
        std::snprintf(where, sizeof where, "Screens (requester %d)", number);
        FatalError(where, __LINE__, kMissingScreen);
      }
    }
    ClearToggles(r);
    if (GetHeadRequester())
      GetHeadRequester()->addRequester(r);
    else
      SetHeadRequester(r);
    if (out) *out = r;
    if (gadgets) *gadgets = r->getGadgets();
  }
  cursorPoint(-1, -1);
  fLoadedRequester = 1;
  return r;
}

CRequester* OpenPopupRequester(int number) {
  // Cleared before the load, so no gadget of the requesters beneath stays active under the popup.
  CRequester::setActiveGadget(nullptr);
  return LoadRequester(kLoadPopup, number, nullptr, nullptr, nullptr);
}

CRequester* OpenPopupWithFlag8(int number) {
  CRequester* r = OpenPopupRequester(number);
  if (r) r->setFlags(kReqModal, 1);
  return r;
}

CRequester* OpenPopupWithExit(int number, int exitNumber) {
  CRequester* r = OpenPopupRequester(number);
  if (r) {
    r->setFlags(kReqExitPopup, 1);
    r->setExitGadId(exitNumber);
  }
  return r;
}

void SetScreenHandlerOn(CRequester* r, RequesterHandler handler) {
  if (r) r->setHandleFunc(handler);
  // The pointer cursor comes back even without a requester, unlike in SetHandlerAndDraw, which
  // returns early on null.
  cursorPoint(-1, -1);
}

void SetScreenHandler(RequesterHandler handler) { SetScreenHandlerOn(GetHeadRequester(), handler); }

void SetHandlerAndDraw(CRequester* r, RequesterHandler handler) {
  if (!r) return;
  r->setHandleFunc(handler);
  draw_all_requesters(r);
  cursorPoint(-1, -1);
}

void DrawGadget(CGadget* g) {
  if (g) g->Draw(nullptr);
}

// Ghosts the label's text and disables its partner together; if either gadget is missing, neither
// changes. Disabling also turns the partner's toggle off, and enabling does not turn it on again.
void EnableGadgetPair(CGadget* first, int label, int partner, int enable, int redraw) {
  CGadget* l = find_gadget(first, (int16_t)label);
  CGadget* p = find_gadget(first, (int16_t)partner);
  if (!l || !p) return;
  if (enable) {
    l->makeTextUnGhost();
    p->setFlags(kGadDisabled, 0);
  } else {
    l->makeTextGhost();
    p->setFlags(kGadDisabled, 1);
    p->setFlags(kGadToggledOn, 0);
  }
  if (redraw) {
    DrawGadget(l);
    DrawGadget(p);
  }
}

void EnableToggleGadget(CRequester* r, int number, int enable, int redraw) {
  CGadget* g = r ? r->findGadget((int16_t)number) : nullptr;
  // The type check must come first, as the cast below relies on it.
  if (!g || !g->isBool()) return;
  if (enable) {
    g->Enable(1, 0);
  } else {
    g->Enable(0, 0);
    static_cast<CBoolGadget*>(g)->setToggleState(0, 0);
  }
  if (redraw) DrawGadget(g);
}

CGadget* FindMarkedGadget(CGadget* first) {
  CGadget* marked = nullptr;
  ForEachGadget(first, [&](CGadget* g) {
    // The walk does not stop early, so the test on marked is what keeps the first match.
    if (!marked && g->testFlags(kGadMarked)) marked = g;
  });
  return marked;
}

void ToggleGadgetForValue(CGadget* first, const uint16_t* table, uint16_t key) {
  uint16_t number = PairTableFindValue(table, key);
  if (number == 0xFFFF) return;
  // Only sets a toggle and leaves the others as they are; after LoadRequester they are all off.
  if (CGadget* g = find_gadget(first, (int16_t)number)) g->setFlags(kGadToggledOn, 1);
}

// The table holds pairs of key and gadget number, ended by gadget number 0. With the pairs 10, 3
// and 20, 4 and only gadget 4 toggled, the result is 20. A result of 0 means no toggle was found,
// so 0 is no use as a key.
uint16_t ToggledGadgetKey(CGadget* first, const uint16_t* table) {
  for (const uint16_t* p = table; p && p[1] != 0; p += 2) {
    CGadget* g = find_gadget(first, (int16_t)p[1]);
    if (g && g->testFlags(kGadToggledOn)) return p[0];
  }
  return 0;
}

void ScrollLinkedLists(CGadget* first, int number, int) {
  CGadget* g = find_gadget(first, (int16_t)number);
  if (!g) return;
  g->Draw(nullptr);
  int guard = 0;
  // The chain may end in null or lead back to g; the guard ends a loop that never returns to g.
  for (CGadget* c = g->getChain(); c && c != g && guard < 10000; c = c->getChain(), ++guard) c->Draw(nullptr);
}

int ScaleListHeight(CGadget* list, int factor) {
  if (!list || !list->isList()) return 0;
  // Scales the current height, so calls add up: 20 by 3 gives 60, and a second call gives 180. The
  // product must fit 16 bits.
  list->setHeight((int16_t)(list->getHeight() * factor));
  return list->getHeight();
}

int SizeListSlider(CGadget* first, int sliderNumber, int listNumber, int count) {
  CGadget* s = find_gadget(first, (int16_t)sliderNumber);
  CGadget* l = find_gadget(first, (int16_t)listNumber);
  if (!s || !l || !s->isSlider() || !l->isList()) return 0;
  auto* slider = static_cast<CSliderGadget*>(s);
  auto* list = static_cast<CListGadget*>(l);
  slider->setRange(count);
  int n = count > 0 ? count : 1;
  // The knob takes the share of the track that is in view: 10 units on a height of 200 with 40
  // items give 50. With 5 items it would be 400 and is held to 200. A count of 0 divides by 1.
  int knob = slider->getNumUnits() * slider->getHeight() / n;
  slider->setKnobHeight(knob < slider->getHeight() ? knob : slider->getHeight());
  // The number of whole rows the list shows, such as 10 for a height of 200 and rows of 20.
  return list->getItemHeight() > 0 ? list->getHeight() / list->getItemHeight() : 0;
}

// Goes from the requester added last back to the head and takes the first visible one. When none
// is visible the head is returned all the same, so the result may be hidden; it is null only for
// an empty chain.
CRequester* TopShownRequester() {
  CRequester* head = GetHeadRequester();
  if (!head) return nullptr;
  CRequester* r = head->getPrevious() ? head->getPrevious() : head;
  for (int guard = 0; r && guard < 1000; r = r->getPrevious(), ++guard) {
    if (r->isVisible()) return r;
    if (r == head) break;
  }
  return head;
}

// Returns the row when it equals the remembered one, and 0 when it differs and is stored. With
// position 4 and nothing remembered, the first call stores 5 and returns 0; the next marked click
// at that position returns 5.
int16_t ListScrollChanged(int16_t& remembered) {
  // The list the user clicked, on whichever shown requester holds it, the
  // one raised last first; its rows count from 1 so that 0 stays "none".
  CRequester* head = GetHeadRequester();
  CGadget* g = nullptr;
  if (head) {
    CRequester* r = head->getPrevious() ? head->getPrevious() : head;
    for (int guard = 0; r && !g && guard < 1000; r = r->getPrevious(), ++guard) {
      if (r->isVisible()) g = FindMarkedGadget(r->getGadgets());
      if (r == head) break;
    }
  }
  if (!g || !g->isList()) return 0;
  // Clearing the mark makes each click count once, even when no row is selected.
  g->setFlags(kGadMarked, 0);
  auto* list = static_cast<CListGadget*>(g);
  if (list->getCurSel() < 0) return 0;
  int16_t row = (int16_t)(list->getPosY() + 1);
  if (row == remembered) return row;
  remembered = row;
  return 0;
}

void ClearToggles(CRequester* r) {
  if (r) ForEachGadget(r->getGadgets(), [](CGadget* g) { g->setFlags(kGadToggledOn, 0); });
}

void HideCursors() {
  savedSWCursor = fSWCursorOn != 0;
  savedCursor = fCursorOn != 0;
  fSWCursorOn = 0;
  // ShowCursor keeps a counter in Windows, so it is called only on a real change; otherwise hides
  // and shows would stop matching.
  if (fCursorOn) {
    ShowCursor(FALSE);
    fCursorOn = 0;
  }
}

void RestoreCursors() {
  fSWCursorOn = savedSWCursor ? 1 : 0;
  if (savedCursor && !fCursorOn) {
    ShowCursor(TRUE);
    fCursorOn = 1;
  }
}

namespace {

// A zoom or a spin of a requester's background: both cursors off around it,
// on a blocking 50 ms timer.
template <class Effect>
void turnBackground(CRequester* r, int sound, int type, int x, int y, int buffer) {
  // Without a background bitmap nothing happens at all: no sound, and the cursors stay as they
  // are.
  CBOABitmap* b = r ? r->getBkgndBitmap() : nullptr;
  if (!b) return;
  HideCursors();
  playIfEffects(sound);
  Effect fx(b, type, x, y, b->GetX(), b->GetY(), buffer);
  runBlocking(fx, 50);
  RestoreCursors();
}

}  // namespace

void ZoomOpenRequester(CRequester* r, int x, int y, int buffer) {
  turnBackground<CFXZoom>(r, kSndZoomOpen, 0, x, y, buffer);
}

void ZoomCloseRequester(CRequester* r, int x, int y, int buffer) {
  turnBackground<CFXZoom>(r, kSndZoomClose, 1, x, y, buffer);
}

// A spin turns in place: from and to the bitmap's own corner.
void SpinOpenRequester(CRequester* r, int buffer) {
  CBOABitmap* b = r ? r->getBkgndBitmap() : nullptr;
  if (b) turnBackground<CFXSpinY>(r, kSndSpin, 0, b->GetX(), b->GetY(), buffer);
}

void SpinCloseRequester(CRequester* r, int buffer) {
  CBOABitmap* b = r ? r->getBkgndBitmap() : nullptr;
  if (b) turnBackground<CFXSpinY>(r, kSndSpin, 1, b->GetX(), b->GetY(), buffer);
}

void SlideInGadget(CGadget* g, int buffer) {
  if (!g) return;
  CBOABitmap* b = g->getBitmap(0);
  if (fReqFXOn && b && b->HasPixels()) {
    // The band from the gadget to the screen's right edge: the slide
    // uncovers all of it on its way in.
    RECT band;
    g->getWindowRect(&band);
    // This must be prepared before the slide, since SlideGadgetFromRight does not do it and draws
    // over the same buffer.
    band.right = uiWidth();
    CFX::prepareBkgnd(buffer, &band);
    playIfEffects(kSndSlide);
  }
  SlideGadgetFromRight(g, buffer, iDrawType == QX_DRAW_DIRECTDRAW ? 5 : 2);
}

void SlideGadgetFromRight(CGadget* g, int buffer, int step) {
  if (!g) return;
  CBOABitmap* b = g->getBitmap(0);
  if (fReqFXOn && b && b->HasPixels()) {
    CFXSlide slide(b, uiWidth(), g->getWindowY(), g->getWindowX(), g->getWindowY(), buffer, step);
    CFXTimer timer(0, 0x01);
    timer.addEffect(&slide);
    timer.Start();
    timer.removeEffect(&slide);
  }
  // Shown only after the slide, so the gadget is not drawn at its place beforehand. With effects
  // off or no pixels this is all that happens, and the end state is the same.
  g->Show(1);
  g->Draw(nullptr);
  RECT r;
  g->getWindowRect(&r);
  update(&r);
}

void RevealGadgets(CRequester* requester, const int16_t* numbers) {
  if (!requester || !numbers) return;
  for (const int16_t* n = numbers; *n != -1; ++n) {
    // Taken before drawing, so the drawing time counts towards the step and the gadgets appear at
    // an even pace.
    DWORD start = GetTickCount();
    CGadget* g = requester->findAnyGadget(*n);
    if (g) {
      g->Show(1);
      g->Draw(nullptr);
      RECT r;
      g->getWindowRect(&r);
      update(&r);
    }
    // A number without a gadget still gets its sound and wait. The unsigned difference stays right
    // when the tick count wraps.
    if (fReqFXOn) {
      PlayWave(kSndReveal, 0);
      while (GetTickCount() - start < kRevealStepMs) Sleep(1);
    }
  }
}

CGadget* FindTwinkleGadget(CRequester* r) { return r ? r->findAnyGadget(g_szTwinkleFmt, 1) : nullptr; }

void HideGlintGadgets(CRequester* r) {
  if (!r) return;
  for (int i = 1; i <= 98; ++i) {
    CGadget* g = r->findAnyGadget(g_szGlintFmt, i);
    // The gadgets are numbered from 1 without gaps; the first missing number ends the search.
    if (!g) break;
    g->Hide();
  }
}

void PlayAnimation(CBOABitmap* bitmap, int sound, int buffer) {
  if (!bitmap) return;
  // A negative number means no sound. Unlike the zooms and slides, this one plays whatever
  // fReqFXOn says.
  if (sound >= 0) PlayWave((uint16_t)sound, 0);
  CFXAnimate animation(bitmap, 1, buffer, -1, -1);
  // Each cell over the background buffer, its colour 0 clear.
  animation.setFlags(1);
  runBlocking(animation, 50);
}
