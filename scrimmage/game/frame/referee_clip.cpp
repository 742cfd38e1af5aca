/*
 * Plays one signal clip at a time over the field and lends the screen its colours meanwhile. A
 * caller turns a call's code into a name, opens the clip with it, polls for frames and closes it;
 * opening first closes a clip still running, and closing puts the field's palette back. The player
 * sits in a file-wide pointer, and that pointer being set is what counts as open.
 */
#include "referee_clip.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "scrimmage/base/frame/fatal.h"
#include "flic.h"
#include "scrimmage/base/frame/palettes.h"
#include "scrimmage/base/field/field_palette.h"
#include "vm/vm.h"

namespace {

std::unique_ptr<FlicPlayer> clip;
char clipPath[64];

}  // namespace

const char* RefereeClipName(int code) {
  switch (code) {
    case 257: case 266: return "Xholding.flc";
    case 258: return "Xdelay.flc";
    case 259: return "Xencroch.flc";
    case 260: return "Xfalsest.flc";
    case 261: return "Xprobe.flc";
    case 262: return "Xilmotin.flc";
    case 263: return "Xoffside.flc";
    case 264: case 267: case 270: return "Xintrfer.flc";
    case 265: return "Xinellig.flc";
    case 268: case 269: case 273: return "Xillpass.flc";
    case 271: return "Xground.flc";
    case 272: return "Xpfoul.flc";
    case 274: return "Xilhands.flc";
    case 513: case 514: return "Xfldgoal.flc";
    case 515: return "Xnogood.flc";
    case 516: return "Xsafety.flc";
    case 517: return "Xfrstlft.flc";  // or Xfirstr.flc, by the camera
    case 519: case 520: case 521: case 522: case 523: case 524: return "Xtimeout.flc";
    default: return nullptr;
  }
}

const char* RefereePaletteName(int surface) {
  static const char* const kNames[4] = {"refgrass.pal", "refmud.pal", "refsnow.pal", "refaturf.pal"};
  // Only the low two bits count, so 5 picks the mud palette just as 1 does.
  return kNames[surface & 3];
}

void OpenRefereeClip(const char* name, int surface, int loops) {
  CloseRefereeClip();
  // The first letter is replaced below, so an empty name has nothing to replace; the length limit
  // keeps the path well inside clipPath.
  if (!name || !*name || std::strlen(name) > 20) AssertFailed(__FILE__, __LINE__, "Ref");
  uint8_t pal[kPaletteFileBytes];
  if (!LoadPalette(pal, RefereePaletteName(surface))) AssertFailed(__FILE__, __LINE__, RefereePaletteName(surface));
  // Only the clip's own entries change: the field keeps the rest.
  RestoreFieldRanges(pal);
  UsePalette(pal);
  static const char kLetters[4] = {'g', 'm', 's', 't'};
  // name + 1 drops the X: on surface 2, "Xsafety.flc" becomes ".\flc\ssafety.flc".
  std::snprintf(clipPath, sizeof clipPath, ".\\flc\\%c%s", kLetters[surface & 3], name + 1);
  clip = std::make_unique<FlicPlayer>(vm_buffptr, vm_width, vm_height, -1, 41, loops, 100);
  clip->Open(clipPath);
  // A frame every 100 ms, however fast the box over it polls.
  clip->pacing = true;
}

int RefereeClipFrame() {
  if (clip) clip->NextFrame();
  return 0;
}

bool RefereeClipOpen() { return clip != nullptr; }

int RefereeClipBottom() { return clip ? clip->Y() + clip->Height() : 0; }

const char* RefereeClipPath() { return clipPath; }

void CloseRefereeClip() {
  if (!clip) return;
  clip->Close();
  clip.reset();
  UsePalette(FieldPalette());
}
