// The print and web-page style screen: requester 657 with four panels in a
// chain (page 658, headings 659, table headings 660, table 661), the colour
// editor 662 and the picture chooser 663 with its delete question 664. The
// styles change in memory at once; only Save on the table panel writes
// "html.cfg", every other way out reads it back.
#pragma once

#include <cstdint>

#include "file_chooser.h"

constexpr int kStyleScreen = 657, kStylePagePanel = 658, kStyleHeadingsPanel = 659, kStyleTableHeadingsPanel = 660,
              kStyleTablePanel = 661, kColourEditor = 662, kPictureChooser = 663, kPictureDelete = 664;

// The seventeen colour swatches: the editor's gadget, the palette entry it
// is drawn in, the style record and colour slot it shows, its name.
enum ColourSlot : int { kSlotText = 0, kSlotBackground = 1, kSlotLitBorder = 2, kSlotShadedBorder = 3 };
struct ColourSwatch {
  int16_t gadget;
  int16_t entry;
  int16_t record;
  int16_t slot;
  const char* name;
};
constexpr int kColourSwatches = 17;
extern const ColourSwatch kColourSwatchTable[kColourSwatches];
constexpr int kFirstSwatchEntry = 229, kLastSwatchEntry = 245;

// The heading the headings panel shows: 2 main, 3 secondary (2 at load).
extern int CurrentHeading;
// The chooser record of the picture chooser.
extern FileChooserSpec PictureChooserSpec;

// Palette entries 229-245 to the styles' colours, in the open panel's
// picture and on the screen, realised.
void RefreshSwatches();
// The test page written and opened with the desktop's program for it.
void PreviewTestPage();
void ChoosePicture();
void PictureChosen(const char* name, const char* folder);
// save: leaving by Save keeps the styles in memory; any other way out
// reads "html.cfg" again.
void LeaveStyleScreen(int save);

void StylePanelHandler(int16_t gadget);
void ColourEditorHandler(int16_t gadget);
// The panel open now (one of 658-661), or 0.
int OpenStylePanel();
