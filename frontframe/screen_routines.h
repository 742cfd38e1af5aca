// Small routines many front-end screens share: a gadget slid in by the link
// state, a name fitted into its gadget, the busy overlay, screens that run
// as numbered steps, and a picture shown in its own colours.
#pragma once

#include <cstdint>

#include "league/logo_cells.h"
#include "ui/gadgets.h"
#include "ui/requester.h"

class CFXTimer;
class Team;

// Slides in second while a two-player link is set up, else first.
void SlideInModeGadget(CGadget* first, CGadget* second);

// The screen fonts largest first; a name takes the first in which it fits.
extern const int16_t kScreenFonts[];
// Sets the gadget's font to the first of the list, from its current font
// on (from the list's start when its font is not in the list), in which
// its text fits its width; the last font of the list when none fits.
void FitGadgetTextFont(CGadget* gadget);

// The busy overlay (requester 427) over the screen while long work runs.
constexpr int kBusyOverlay = 427;
int DisableScreen();
int EnableScreen();

// A screen that runs as numbered steps: entry 0 of the table finishes,
// entries 1 and on are the steps.
using StepRoutine = void (*)();
class StepSequence {
 public:
  // Holds the table and goes to step 1.
  void Start(const StepRoutine* table);
  // Runs step n; step 0 lets the table go first and then runs its
  // finishing routine. Nothing without a table.
  void GoTo(int16_t step);
  int16_t GetStep() const { return step_; }
  bool Running() const { return table_ != nullptr; }

 private:
  const StepRoutine* table_ = nullptr;
  int16_t step_ = 0;
};

// The screen palette over the bitmap's own palette range, realised.
void ApplyBitmapPalette(CBOABitmap* bitmap);
// A club colour (three 6-bit components) ramped from full towards half
// brightness over entries first..last, into the bitmap's palette and the
// screen palette; realised when asked.
void SetColorRamp(const uint8_t colour[3], int first, int last, CBOABitmap* bitmap, int realise);
// A generic picture in a club's colours: each range ramps the team colour
// it names; the last one realises the palette.
void RampClubColours(const Team* team, const logocells::ColourRamp* ramps, int count, CBOABitmap* bitmap);

// A screen's effect timers: period 100 ms, owning their effects (flags
// 32), each effect over background buffer 1 with its flags word 1.
// The twinkle over the requester from its anchor gadget's image 0, started;
// null without an anchor image.
CFXTimer* StartTwinkleTimer(CRequester* requester, CGadget* anchor);
// A looping animation of the bitmap's numbered cells at their own place,
// not started; a timer without effect for a null bitmap.
CFXTimer* MakeAnimationTimer(CBOABitmap* bitmap);
// Stopped, deleted with its effects and cleared; nothing when there is none.
void FreeEffectTimer(CFXTimer*& timer);
