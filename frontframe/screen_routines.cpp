/*
 * Front-end screens use these helpers for gadgets that depend on the link, text fitting, a busy
 * overlay, numbered steps, palettes and effect timers. Loading, sliding and drawing are left to
 * the requester routines of screens.h, while a palette change goes both to the entries the
 * requesters keep and to the screen. StepSequence holds its table and step between calls and runs
 * one routine per GoTo. The timers made here belong to the caller, who hands them back to
 * FreeEffectTimer.
 */
#include "screen_routines.h"

#include "io/mono.h"
#include "league/team.h"
#include "ui/fx.h"
#include "league/logo_cells.h"
#include "screens.h"
#include "twoplayer/multiplayer.h"
#include "ui/winfont.h"
#include "vm/screen.h"

const int16_t kScreenFonts[] = {4, 5, 7, 8, 9, 3, 6, 2, 14, 0, 13, 1, 16, 15, -1};

void SlideInModeGadget(CGadget* first, CGadget* second) {
  SlideInGadget(AMultiPlayer.IsInitialized() ? second : first, 1);
}

void FitGadgetTextFont(CGadget* g) {
  if (!g) return;
  char text[512] = {0};
  g->getString(text);
  int start = 0;
  for (int i = 0; kScreenFonts[i] != -1; ++i)
    if (kScreenFonts[i] == g->getFont()) {
      start = i;
      break;
    }
  for (int i = start; kScreenFonts[i] != -1; ++i) {
    // The font is set before it is measured, so the last one tried stays when none fits. A gadget
    // on font 0 tries only 0, 13, 1, 16 and 15, and a repeat call starts from the font left here,
    // so shorter text does not bring an earlier font back.
    g->setFont(kScreenFonts[i]);
    if (CWinFont::getStrWidth(kScreenFonts[i], text) <= g->getWidth()) break;
  }
}

int DisableScreen() {
  CRequester* r = OpenPopupWithFlag8(kBusyOverlay);
  if (!r) {
    mono.printf(2, 0, "DisableScreen - Oops");
    return 0;
  }
  r->Show(1);
  DrawAllRequesters(r, 1);
  mono.printf(2, 0, "DisableScreen - OK  ");
  return 1;
}

int EnableScreen() {
  CRequester* head = GetHeadRequester();
  // Hidden, not removed: the next DisableScreen finds the overlay in the chain and shows it again,
  // unless a screen load has emptied the chain meanwhile.
  if (CRequester* r = head ? head->findRequester(kBusyOverlay) : nullptr) r->Hide();
  mono.printf(2, 0, "EnableScreen         ");
  return 1;
}

void StepSequence::Start(const StepRoutine* table) {
  table_ = table;
  GoTo(1);
}

void StepSequence::GoTo(int16_t step) {
  if (!table_) return;
  step_ = step;
  // Step 0 clears table_ before its routine runs from this copy, so a finishing routine can Start
  // another sequence without losing it. The step must lie within the table; a null entry runs
  // nothing.
  const StepRoutine* table = table_;
  if (step == 0) table_ = nullptr;
  if (table[step]) table[step]();
}

void ApplyBitmapPalette(CBOABitmap* b) {
  if (!b) return;
  int from = b->GetPalFrom(), to = b->GetPalTo();
  VOZ_RGB* rgb = b->GetPaletteEntries();
  if (!rgb || to < from) return;
  // The requesters' palette too: their next drawing presents it.
  CRequester::setPaletteEntries(from, to - from + 1, rgb);
  vm_setpalentries(from, to - from + 1, reinterpret_cast<const unsigned char*>(rgb), 1, 0);
  vm_realizepalette();
}

void SetColorRamp(const uint8_t colour[3], int first, int last, CBOABitmap* bitmap, int realise) {
  if (!colour || first < 0 || last > 255 || last < first) return;
  uint8_t rgb[768] = {};
  logocells::FillRamp(colour, first, last, rgb);
  if (bitmap) bitmap->SetPalette(reinterpret_cast<const VOZ_RGB*>(rgb), first, last);
  CRequester::setPaletteEntries(first, last - first + 1, reinterpret_cast<const VOZ_RGB*>(rgb));
  // The ramp holds 8-bit values in every module.
  vm_setpalentries(first, last - first + 1, rgb, 1, 1);
  if (realise) vm_realizepalette();
}

void RampClubColours(const Team* team, const logocells::ColourRamp* ramps, int count, CBOABitmap* bitmap) {
  if (!team || !ramps) return;
  for (int i = 0; i < count; ++i) {
    uint8_t colour[3];
    team->GetColor(ramps[i].colour, colour);
    // Only the last ramp realises, so the palette is realised once for the whole set.
    SetColorRamp(colour, ramps[i].first, ramps[i].last, bitmap, i == count - 1);
  }
}

CFXTimer* StartTwinkleTimer(CRequester* requester, CGadget* anchor) {
  if (!requester || !anchor || !anchor->getBitmap(0)) return nullptr;
  auto* timer = new CFXTimer(100, 0x20);
  auto* twinkle = new CFXTwinkle(requester, anchor->getBitmap(0), 1);
  twinkle->setFlags(1);
  timer->addEffect(twinkle);
  timer->Start();
  return timer;
}

CFXTimer* MakeAnimationTimer(CBOABitmap* bitmap) {
  auto* timer = new CFXTimer(100, 0x20);
  if (bitmap) {
    auto* animation = new CFXAnimate(bitmap, 0, 1, -1, -1);
    animation->setFlags(1);
    timer->addEffect(animation);
  }
  return timer;
}

void FreeEffectTimer(CFXTimer*& timer) {
  if (!timer) return;
  timer->Stop();
  delete timer;
  timer = nullptr;
}
