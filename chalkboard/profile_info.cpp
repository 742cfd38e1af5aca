// The coaching profile's summary panel in the field view, as the file list
// shows it for a selected profile.
#include "draw_chain.h"
#include "editor.h"
#include "plays/coaching_profile.h"
#include "plays/play.h"
#include "vm/vm.h"

namespace {

// Draws at most five lines of text over a framed panel. The drawing settings are global, so
// DrawInfo saves the four it changes and puts them back at the end, even when no text was drawn.
constexpr int kPanelColour = 248;

void shadowed(const std::string& text, int x, int y, int colour) {
  // The copy in colour 0 goes first and one pixel lower, so the coloured text covers all but its
  // bottom edge.
  vm_fgcolor = 0;
  vm_str(text.c_str(), x, y + 1);
  vm_fgcolor = colour;
  vm_str(text.c_str(), x, y);
}

}  // namespace

void CoachingProfile::DrawInfo() const {
  const int savedClip = vm_clip, savedFill = vm_fill, savedFill2 = vm_fcolor, savedText = vm_fgcolor;
  vm_clip = 0;
  vm_fill = 1;
  vm_fcolor = kPanelColour;
  FrameFieldView();
  std::string lines[5];
  const int count = InfoLines(lines);
  if (count > 0 && MediumFont && vm_fontselect(MediumFont)) {
    const int x = FieldView.x + 5, y = FieldView.y;
    shadowed(lines[0], x, y + 5, 255);
    shadowed(lines[1], x, y + 20, side ? 9 : 249);
    shadowed(lines[2], x, y + 35, 255);
    shadowed(lines[3], x, y + 50, 255);
    if (count > 4) shadowed(lines[4], x, y + 80, 255);
  }
  vm_clip = savedClip;
  vm_fill = savedFill;
  vm_fcolor = savedFill2;
  vm_fgcolor = savedText;
}
