// The print and web-page style screen with its colour editor and picture
// chooser.
#include "print_style.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontframe/page_style.h"
#include "frontframe/report_files.h"
#include "frontframe/screen_routines.h"
#include "frontframe/screens.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "options.h"
#include "screens.h"
#include "ui/fx.h"
#include "ui/gadgets.h"
#include "vm/screen.h"

// Runs one style panel at a time, with a colour editor and a picture chooser laid over it.
// PrintStyleScreen loads the saved styles and opens the page panel; openPanel then fills a panel's
// gadgets from the style records, and StylePanelHandler sends each press to the handler that
// PanelNumber selects. Those handlers change the records in memory, while nextPanel closes the
// current panel before the next one opens. The editor shows its colour through the palette and
// touches the record on OK. LeaveStyleScreen reads the saved styles back unless told they were
// saved, so SaveHtmlConfig has to run before it.
const ColourSwatch kColourSwatchTable[kColourSwatches] = {
    {15, 233, kStylePage, kSlotBackground, "Background Color"},
    {16, 234, kStyleMainHeading, kSlotLitBorder, "Lit Border 1"},
    {17, 235, kStyleMainHeading, kSlotShadedBorder, "Shaded Border 1"},
    {18, 236, kStyleMainHeading, kSlotText, "Text Color 1"},
    {19, 237, kStyleMainHeading, kSlotBackground, "Text Back Color 1"},
    {48, 229, kStyleSecondaryHeading, kSlotText, "Text Color 2"},
    {49, 230, kStyleSecondaryHeading, kSlotBackground, "Text Back Color 2"},
    {50, 231, kStyleSecondaryHeading, kSlotLitBorder, "Lit Border 2"},
    {51, 232, kStyleSecondaryHeading, kSlotShadedBorder, "Shaded Border 2"},
    {20, 238, kStyleMainTableHeading, kSlotText, "Main Title Color"},
    {21, 239, kStyleSecondaryTableHeading, kSlotText, "Subtitle Color"},
    {22, 240, kStyleColumnHeadings, kSlotText, "Column Text Color"},
    {23, 241, kStyleRowHeadings, kSlotText, "Row Text Color"},
    {24, 242, kStyleTable, kSlotText, "Table Cell Text Color"},
    {25, 243, kStyleTable, kSlotLitBorder, "Table Lit BorderColor"},
    {26, 244, kStyleTable, kSlotShadedBorder, "Table Shade Border Color"},
    {27, 245, kStyleTable, kSlotBackground, "Table Background Color"},
};

// Passed straight to the style calls as a record number, so it must stay 2 or 3. PrintStyleScreen
// does not reset it: the headings panel comes back on the heading chosen last.
int CurrentHeading = 2;
FileChooserSpec PictureChooserSpec;

namespace {

const char* const kAlignments[] = {"center", "left", "right"};

// Gadgets of the screen and its panels.
constexpr int kTitle = 1, kTitleTwoPlayer = 2;
constexpr int kScreenCentreX = 320, kScreenCentreY = 240;
// The transition background the panels and the editor turn over.
constexpr int kPanelBuffer = 1;

// Page panel.
constexpr int kPagePreview = 2, kPageDefaults = 3, kPageLeave = 4, kPageNext = 6, kPagePicture = 7,
              kPageBackground = 8, kPageAlignButton = 79, kPageAlignText = 80, kPageAlignList = 81;
// Headings panel: the main heading's colour buttons, then the secondary's
// (lit border, shaded border, background, text colour).
constexpr int kHeadPreview = 2, kHeadDefaults = 3, kHeadLeave = 4, kHeadBack = 5, kHeadNext = 6,
              kHeadAlignButton = 12, kHeadBorderField = 14, kHeadBorderCheck = 27, kHeadBackCheck = 28,
              kHeadFullWidth = 29, kHeadAlignText = 30, kHeadAlignList = 31, kHeadMain = 132, kHeadSecondary = 133,
              kHeadBackgroundOff = 52;
constexpr int16_t kMainHeadingButtons[4] = {9, 10, 11, 13};
constexpr int16_t kSecondaryHeadingButtons[4] = {205, 206, 208, 207};
// The lists of "off" gadgets end in -1, which the loops in showHeadingGroups and showTableGroups
// stop at; a list without it would run on past its end.
const int16_t kHeadBorderOff[] = {73, 74, 48, -1};
// Table headings panel: per record 5 to 8 its list, display and list button.
struct AlignRow {
  int16_t record, list, display, button, colour;
};
constexpr AlignRow kTableHeadingRows[4] = {
    {kStyleMainTableHeading, 47, 32, 36, 42},
    {kStyleSecondaryTableHeading, 46, 33, 37, 43},
    {kStyleColumnHeadings, 45, 34, 38, 40},
    {kStyleRowHeadings, 44, 35, 39, 41},
};
constexpr int kTHeadPreview = 116, kTHeadDefaults = 117, kTHeadLeave = 118, kTHeadBack = 119, kTHeadNext = 120;
// Table panel.
constexpr int kTableAlignText = 48, kTableAlignButton = 49, kTableBorderCheck = 50, kTableLit = 51, kTableShaded = 52,
              kTableBackCheck = 53, kTableBackground = 54, kTableText = 55, kTableBorderField = 56,
              kTableAlignList = 57, kTablePreview = 131, kTableDefaults = 132, kTableLeave = 133, kTableBack = 134,
              kTableSave = 135, kTablePadding = 151, kTableBackgroundOff = 171;
const int16_t kTableBorderOff[] = {168, 169, 170, -1};
// Colour editor.
constexpr int kEditorCancel = 1, kEditorOk = 2, kEditorRed = 3, kEditorGreen = 7, kEditorBlue = 11,
              kEditorName = 28;
// Picture chooser and its delete question.
constexpr int kChooserDelete = 30, kChooserCancel = 29, kChooserDrives = 32, kChooserChoose = 33,
              kChooserFolder = 34, kChooserList = 36, kChooserParent = 41, kDeleteYes = 42, kDeleteNo = 43,
              kDeleteName = 44;

CRequester* Screen;
CRequester* Panel;
// Set with Panel in raisePanel and cleared with it in closePanel. At 0 StylePanelHandler matches
// no panel and drops the press.
int PanelNumber;
// Set on each entry to the screen and cleared by openPagePanel, so the zoom plays once per visit
// and not when Back or Defaults opens the page panel again.
bool FirstOpening;

// A non-null popup means the editor is open, and the panels then ignore their presses. The colours
// are packed with red in the low byte, then green, then blue. start is what Cancel shows again;
// working follows the sliders and reaches the record on OK.
struct EditedColour {
  CRequester* popup = nullptr;
  const ColourSwatch* swatch = nullptr;
  uint32_t start = 0;
  uint32_t working = 0;
} Editor;

// Gives null for a null requester as well as for a number it lacks, so the helpers built on it do
// nothing in either case and callers need not test first.
CGadget* find(CRequester* r, int number) { return r ? r->findAnyGadget((int16_t)number) : nullptr; }

void show(CRequester* r, int number, bool on) {
  if (CGadget* g = find(r, number)) {
    g->Show(on ? 1 : 0);
    g->setRedraw();
  }
}

// Hiding leaves the enabled state alone; showing also enables, so a gadget that was disabled can
// be used once its group is turned on.
void showEnabled(CRequester* r, int number, bool on) {
  if (CGadget* g = find(r, number)) {
    g->Show(on ? 1 : 0);
    if (on) g->Enable(1, 0);
    g->setRedraw();
  }
}

void setText(CRequester* r, int number, const char* text) {
  if (CGadget* g = find(r, number)) {
    g->setString(text);
    g->setRedraw();
  }
}

// The buffer starts empty, so a gadget that is not there reads as an empty string.
std::string textOf(CRequester* r, int number) {
  char buf[300] = "";
  if (CGadget* g = find(r, number)) g->getString(buf);
  return buf;
}

// The cast is unchecked, so isBool has to be asked first; a gadget of another kind is left as it
// is.
void setCheck(CRequester* r, int number, bool on) {
  if (CGadget* g = find(r, number); g && g->isBool()) static_cast<CBoolGadget*>(g)->setToggleState(on ? 1 : 0, 0);
}

bool checked(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isBool() && static_cast<CBoolGadget*>(g)->isOn();
}

// The default case stands for the shaded border. storeColour uses the same mapping, and the two
// must change together or the editor would read one colour and write another.
uint32_t colourOf(int record, int slot) {
  switch (slot) {
    case kSlotText:
      return GetTextColour(record);
    case kSlotBackground:
      return GetBackColour(record);
    case kSlotLitBorder:
      return GetLitBorderColour(record);
    default:
      return GetShadedBorderColour(record);
  }
}

void storeColour(int record, int slot, uint32_t c) {
  switch (slot) {
    case kSlotText:
      SetTextColour(record, c);
      break;
    case kSlotBackground:
      SetBackColour(record, c);
      break;
    case kSlotLitBorder:
      SetLitBorderColour(record, c);
      break;
    default:
      SetShadedBorderColour(record, c);
      break;
  }
}

// A background red of 255 means none.
constexpr uint32_t kRedMask = 0xFF;
// Replaces the low byte and keeps green and blue: 0x4B177F with red 255 becomes 0x4B17FF.
uint32_t withRed(uint32_t c, uint32_t red) { return (c & ~kRedMask) | red; }
bool hasBackground(int record) { return (GetBackColour(record) & kRedMask) < 255; }

// Unpacks a colour into three bytes at entry * 3. Entry 233 with 0x4B177F puts 127, 23 and 75 at
// bytes 699, 700 and 701.
void putEntry(uint8_t rgb[768], int entry, uint32_t c) {
  rgb[entry * 3] = (uint8_t)(c & 0xFF);
  rgb[entry * 3 + 1] = (uint8_t)((c >> 8) & 0xFF);
  rgb[entry * 3 + 2] = (uint8_t)((c >> 16) & 0xFF);
}

// Both ends are included, so 229 to 245 is a count of 17. The colours go to the background
// pictures of the panel and the editor as well as to the screen palette, so that both agree;
// whichever of the two is closed is skipped.
void setEntries(const uint8_t rgb[768], int first, int last) {
  for (CRequester* r : {Panel, Editor.popup})
    if (CBOABitmap* b = r ? r->getBkgndBitmap() : nullptr)
      b->SetPalette(reinterpret_cast<const VOZ_RGB*>(rgb), first, last);
  vm_setpalentries(first, last - first + 1, rgb, 1, 1);
  vm_realizepalette();
}

// One swatch in a colour (the editor's live colour).
void showSwatch(const ColourSwatch& s, uint32_t c) {
  uint8_t rgb[768] = {};
  putEntry(rgb, s.entry, c);
  setEntries(rgb, s.entry, s.entry);
}

// ---- alignment lists -----------------------------------------------------------

const char* alignText(CListGadget*, int, void* item) { return static_cast<const char*>(item); }

// Called each time a panel opens, so the list is emptied before the rows go in. The rows are
// pointers into kAlignments, whose strings last as long as the program; alignText and alignChosen
// read them back as plain text. The list stays hidden until its button is pressed.
void fillAlignList(CRequester* r, int number) {
  CGadget* g = find(r, number);
  if (!g || !g->isList()) return;
  auto* list = static_cast<CListGadget*>(g);
  list->Reset();
  list->setGetFunc(alignText);
  for (const char* a : kAlignments) list->Add(const_cast<char*>(a));
  list->Hide();
}

void toggleList(CRequester* r, int number) {
  CGadget* g = find(r, number);
  if (!g) return;
  g->Show(g->isHidden() ? 1 : 0);
  DrawAllRequesters(nullptr, 1);
}

// The chosen row's text into the display and the record; the list closes.
void alignChosen(CRequester* r, int listNumber, int display, int record) {
  CGadget* g = find(r, listNumber);
  if (!g || !g->isList()) return;
  auto* list = static_cast<CListGadget*>(g);
  int row = list->getCurSel();
  // Without a valid row the record keeps its alignment and the list stays open.
  if (row < 0 || row >= list->getCount()) return;
  const char* a = static_cast<const char*>(list->getItemData(row));
  SetAlign(record, a);
  // The text is read back from the record, so the display shows what was stored.
  setText(r, display, GetAlign(record));
  list->Hide();
  DrawAllRequesters(nullptr, 1);
}

// ---- panels --------------------------------------------------------------------

void openPanel(int number);

// Does not close the panel before it; nextPanel does that first, or the old one would stay open
// with nothing pointing to it.
void raisePanel(int number) {
  Panel = OpenPopupRequester(number);
  PanelNumber = number;
  Panel->setHandleFunc(StylePanelHandler);
  Panel->Show(1);
}

void closePanel() {
  if (!Panel) return;
  Panel->Hide();
  Panel = nullptr;
  PanelNumber = 0;
}

// number has to be a copy. reopen passes PanelNumber, which closePanel sets to 0: on panel 660 the
// copy still says 660, while a reference would hand 0 to openPanel and bring up the table panel.
void nextPanel(int number) {
  closePanel();
  DrawAllRequesters(nullptr, 1);
  openPanel(number);
}

void openPagePanel() {
  raisePanel(kStylePagePanel);
  fillAlignList(Panel, kPageAlignList);
  setText(Panel, kPageAlignText, GetAlign(kStyleTable));
  setText(Panel, kPagePicture, GetPictureName());
  if (FirstOpening) {
    // raisePanel has already shown the panel, so it is hidden again before the transition buffer
    // is prepared and the zoom brings it in.
    Panel->Hide();
    CFX::prepareBkgnd(kPanelBuffer, nullptr);
    ZoomOpenRequester(Panel, kScreenCentreX, kScreenCentreY, kPanelBuffer);
    Panel->Show(1);
    FirstOpening = false;
  }
  RefreshSwatches();
}

const int16_t* headingButtons() { return CurrentHeading == 3 ? kSecondaryHeadingButtons : kMainHeadingButtons; }

// The border and background groups of the headings panel as the check
// boxes stand.
void showHeadingGroups() {
  const int16_t* b = headingButtons();
  bool border = checked(Panel, kHeadBorderCheck), back = checked(Panel, kHeadBackCheck);
  showEnabled(Panel, kHeadBorderField, border);
  showEnabled(Panel, b[0], border);
  showEnabled(Panel, b[1], border);
  for (const int16_t* n = kHeadBorderOff; *n != -1; ++n) show(Panel, *n, !border);
  showEnabled(Panel, b[2], back);
  show(Panel, kHeadBackgroundOff, !back);
  // The text colour button belongs to neither check box, so it is enabled whatever they say.
  if (CGadget* t = find(Panel, b[3])) t->Enable(1, 0);
}

void openHeadingsPanel() {
  raisePanel(kStyleHeadingsPanel);
  const int16_t* mine = headingButtons();
  const int16_t* other = CurrentHeading == 3 ? kMainHeadingButtons : kSecondaryHeadingButtons;
  // The two headings share this panel, each with its own four colour buttons; the other heading's
  // are hidden so that the ones on view match what headingsHandler will accept.
  for (int i = 0; i < 4; ++i) {
    show(Panel, other[i], false);
    show(Panel, mine[i], true);
  }
  fillAlignList(Panel, kHeadAlignList);
  setText(Panel, kHeadAlignText, GetAlign(CurrentHeading));
  setText(Panel, kHeadBorderField, GetBorder(CurrentHeading));
  // The border is kept as text and exactly "0" means no border; "5" gives on as true.
  bool on = std::strcmp(GetBorder(CurrentHeading), "0") != 0;
  setCheck(Panel, kHeadBorderCheck, on);
  setCheck(Panel, kHeadBackCheck, on);
  showHeadingGroups();
  setCheck(Panel, kHeadFullWidth, GetFullWidth(CurrentHeading) != 0);
  setCheck(Panel, kHeadMain, CurrentHeading == 2);
  setCheck(Panel, kHeadSecondary, CurrentHeading == 3);
  RefreshSwatches();
}

void openTableHeadingsPanel() {
  raisePanel(kStyleTableHeadingsPanel);
  for (const AlignRow& row : kTableHeadingRows) {
    fillAlignList(Panel, row.list);
    setText(Panel, row.display, GetAlign(row.record));
  }
  RefreshSwatches();
}

void showTableGroups() {
  bool border = checked(Panel, kTableBorderCheck), back = checked(Panel, kTableBackCheck);
  showEnabled(Panel, kTableBorderField, border);
  showEnabled(Panel, kTableLit, border);
  showEnabled(Panel, kTableShaded, border);
  for (const int16_t* n = kTableBorderOff; *n != -1; ++n) show(Panel, *n, !border);
  showEnabled(Panel, kTableBackground, back);
  show(Panel, kTableBackgroundOff, !back);
}

void openTablePanel() {
  raisePanel(kStyleTablePanel);
  fillAlignList(Panel, kTableAlignList);
  setText(Panel, kTableAlignText, GetAlign(kStyleTable));
  setText(Panel, kTableBorderField, GetBorder(kStyleTable));
  setText(Panel, kTablePadding, GetCellPadding(kStyleTable));
  setCheck(Panel, kTableBackCheck, false);
  setCheck(Panel, kTableBorderCheck, std::strcmp(GetBorder(kStyleTable), "0") != 0);
  setCheck(Panel, kTableBackCheck, hasBackground(kStyleTable));
  // Comes after both setCheck calls, because the groups are shown by what the boxes say.
  showTableGroups();
  RefreshSwatches();
}

// Any number but the first three opens the table panel.
void openPanel(int number) {
  switch (number) {
    case kStylePagePanel:
      openPagePanel();
      break;
    case kStyleHeadingsPanel:
      openHeadingsPanel();
      break;
    case kStyleTableHeadingsPanel:
      openTableHeadingsPanel();
      break;
    default:
      openTablePanel();
      break;
  }
  DrawAllRequesters(nullptr, 1);
}

void reopen() { nextPanel(PanelNumber); }

// ---- colour editor ---------------------------------------------------------------

const ColourSwatch* swatchFor(int record, int slot) {
  for (const ColourSwatch& s : kColourSwatchTable)
    if (s.record == record && s.slot == slot) return &s;
  return nullptr;
}

void setSlider(CRequester* r, int number, int pos) {
  CGadget* g = find(r, number);
  if (!g || !g->isSlider()) return;
  auto* s = static_cast<CSliderGadget*>(g);
  // With a range of 255 a slider's position is the colour byte itself, so no scaling is needed in
  // either direction.
  s->setRange(255);
  s->setPos(pos);
  s->fixKnobPos();
}

int sliderPos(CRequester* r, int number) {
  CGadget* g = find(r, number);
  return g && g->isSlider() ? static_cast<CSliderGadget*>(g)->getPos() : 0;
}

void openColourEditor(int record, int slot) {
  const ColourSwatch* s = swatchFor(record, slot);
  // One editor at a time: a second request while it is open is dropped, so the colour being edited
  // is not replaced.
  if (!s || Editor.popup) return;
  Editor.swatch = s;
  Editor.start = Editor.working = colourOf(record, slot) & 0xFFFFFF;
  Editor.popup = OpenPopupWithFlag8(kColourEditor);
  CRequester* e = Editor.popup;
  e->Hide();
  e->setHandleFunc(ColourEditorHandler);
  // Only the editor's own swatches: the panels use some of these numbers
  // for their own controls.
  for (const ColourSwatch& w : kColourSwatchTable) show(e, w.gadget, false);
  show(e, s->gadget, true);
  setText(e, kEditorName, s->name);
  // Each slider takes one byte of the packed colour: 0x4B177F sets red to 127, green to 23 and
  // blue to 75.
  setSlider(e, kEditorRed, (int)(Editor.start & 0xFF));
  setSlider(e, kEditorGreen, (int)((Editor.start >> 8) & 0xFF));
  setSlider(e, kEditorBlue, (int)((Editor.start >> 16) & 0xFF));
  // The editor's picture brings its own swatch entries: the styles' first.
  RefreshSwatches();
  showSwatch(*s, Editor.start);
  CFX::prepareBkgnd(kPanelBuffer, nullptr);
  ZoomOpenRequester(e, kScreenCentreX, kScreenCentreY, kPanelBuffer);
  e->Show(1);
  DrawAllRequesters(nullptr, 1);
}

void closeColourEditor() {
  CRequester* e = Editor.popup;
  if (!e) return;
  ZoomCloseRequester(e, kScreenCentreX, kScreenCentreY, kPanelBuffer);
  e->Hide();
  // Cleared after the zoom, which needs the popup, and before RefreshSwatches, which would
  // otherwise still set the palette of the closed editor. The refresh reads the records, so the
  // panel shows the new colour after OK and the old one after Cancel.
  Editor.popup = nullptr;
  Editor.swatch = nullptr;
  RefreshSwatches();
  DrawAllRequesters(nullptr, 1);
}

// ---- panel handlers -----------------------------------------------------------------

void storeHeadingBorder() { SetBorder(CurrentHeading, textOf(Panel, kHeadBorderField).c_str()); }

// Carries the typed border and padding into the record. Preview, Back and Save call it first;
// without that, text still in the fields would be missing from the page or the file.
void storeTableFields() {
  SetBorder(kStyleTable, textOf(Panel, kTableBorderField).c_str());
  SetCellPadding(kStyleTable, textOf(Panel, kTablePadding).c_str());
}

// The background check box of the headings and table panels.
void backgroundCheck(int record, int checkBox, int borderField) {
  bool on = checked(Panel, checkBox);
  setText(Panel, borderField, on ? "5" : "0");
  // Off is stored as red 255 with green and blue kept, and on again gives red 254, so the old red
  // is not recovered: 0x4B177F goes to 0x4B17FF and then to 0x4B17FE. A background that is already
  // on keeps its colour.
  uint32_t c = GetBackColour(record);
  if (on && (c & kRedMask) == 255) SetBackColour(record, withRed(c, 254));
  if (!on) SetBackColour(record, withRed(c, 255));
}

void pageHandler(int16_t g) {
  switch (g) {
    case kPagePreview:
      PreviewTestPage();
      break;
    case kPageDefaults:
      ResetStyle(kStylePage);
      // The panel shows the picture's name too, so its record is reset with the page's; reopen
      // then fills the gadgets from the reset records.
      ResetStyle(kStylePicture);
      reopen();
      break;
    case kPageLeave:
      LeaveStyleScreen(0);
      break;
    case kPageNext:
      nextPanel(kStyleHeadingsPanel);
      break;
    case kPagePicture:
      ChoosePicture();
      break;
    case kPageBackground:
      openColourEditor(kStylePage, kSlotBackground);
      break;
    case kPageAlignButton:
      toggleList(Panel, kPageAlignList);
      break;
    case kPageAlignList:
      alignChosen(Panel, kPageAlignList, kPageAlignText, kStyleTable);
      break;
    default:
      break;
  }
}

void headingsHandler(int16_t g) {
  // These numbers depend on CurrentHeading, so they cannot be case labels and are compared before
  // the switch.
  const int16_t* b = headingButtons();
  if (g == b[0]) return openColourEditor(CurrentHeading, kSlotLitBorder);
  if (g == b[1]) return openColourEditor(CurrentHeading, kSlotShadedBorder);
  if (g == b[2]) return openColourEditor(CurrentHeading, kSlotBackground);
  if (g == b[3]) return openColourEditor(CurrentHeading, kSlotText);
  switch (g) {
    case kHeadPreview:
      storeHeadingBorder();
      PreviewTestPage();
      break;
    case kHeadDefaults:
      ResetStyle(CurrentHeading);
      reopen();
      break;
    case kHeadLeave:
      LeaveStyleScreen(0);
      break;
    case kHeadBack:
      storeHeadingBorder();
      nextPanel(kStylePagePanel);
      break;
    case kHeadNext:
      storeHeadingBorder();
      nextPanel(kStyleTableHeadingsPanel);
      break;
    case kHeadAlignButton:
      toggleList(Panel, kHeadAlignList);
      break;
    case kHeadBorderField:
      storeHeadingBorder();
      break;
    case kHeadBorderCheck:
      // Turning the border on keeps a width that is already there: "3" stays "3" and only "0"
      // becomes "5". Turning it off stores "0".
      if (checked(Panel, kHeadBorderCheck)) {
        if (std::strcmp(GetBorder(CurrentHeading), "0") == 0) SetBorder(CurrentHeading, "5");
      } else {
        SetBorder(CurrentHeading, "0");
      }
      // The field is stored on the way out: it shows what the border is.
      setText(Panel, kHeadBorderField, GetBorder(CurrentHeading));
      showHeadingGroups();
      DrawAllRequesters(nullptr, 1);
      break;
    case kHeadBackCheck:
      backgroundCheck(CurrentHeading, kHeadBackCheck, kHeadBorderField);
      showHeadingGroups();
      RefreshSwatches();
      DrawAllRequesters(nullptr, 1);
      break;
    case kHeadFullWidth:
      // Flips the record without asking the box, so the two agree only because openHeadingsPanel
      // sets the box from the record.
      SetFullWidth(CurrentHeading, GetFullWidth(CurrentHeading) ? 0 : 1);
      break;
    case kHeadAlignList:
      alignChosen(Panel, kHeadAlignList, kHeadAlignText, CurrentHeading);
      break;
    case kHeadMain:
    case kHeadSecondary:
      // Must change before reopen, which picks the buttons and values by it.
      CurrentHeading = g == kHeadMain ? 2 : 3;
      reopen();
      break;
    default:
      break;
  }
}

void tableHeadingsHandler(int16_t g) {
  // One loop serves the four rows: the button opens or closes the row's list, a press in the list
  // takes the alignment, and the colour button edits the row's text colour. Other numbers fall
  // through to the switch.
  for (const AlignRow& row : kTableHeadingRows) {
    if (g == row.button) return toggleList(Panel, row.list);
    if (g == row.list) return alignChosen(Panel, row.list, row.display, row.record);
    if (g == row.colour) return openColourEditor(row.record, kSlotText);
  }
  switch (g) {
    case kTHeadPreview:
      PreviewTestPage();
      break;
    case kTHeadDefaults:
      for (int r : {kStyleMainTableHeading, kStyleSecondaryTableHeading, kStyleRowHeadings, kStyleColumnHeadings})
        ResetStyle(r);
      reopen();
      break;
    case kTHeadLeave:
      LeaveStyleScreen(0);
      break;
    case kTHeadBack:
      nextPanel(kStyleHeadingsPanel);
      break;
    case kTHeadNext:
      nextPanel(kStyleTablePanel);
      break;
    default:
      break;
  }
}

void tableHandler(int16_t g) {
  switch (g) {
    case kTableAlignButton:
      toggleList(Panel, kTableAlignList);
      break;
    case kTableBorderCheck: {
      bool on = checked(Panel, kTableBorderCheck);
      setCheck(Panel, kTableBorderCheck, on);
      // Writes "5" or "0" outright, where the headings panel would keep a width that is already
      // set.
      SetBorder(kStyleTable, on ? "5" : "0");
      setText(Panel, kTableBorderField, GetBorder(kStyleTable));
      showTableGroups();
      DrawAllRequesters(nullptr, 1);
      break;
    }
    case kTableLit:
      openColourEditor(kStyleTable, kSlotLitBorder);
      break;
    case kTableShaded:
      openColourEditor(kStyleTable, kSlotShadedBorder);
      break;
    case kTableBackCheck:
      backgroundCheck(kStyleTable, kTableBackCheck, kTableBorderField);
      showTableGroups();
      RefreshSwatches();
      DrawAllRequesters(nullptr, 1);
      break;
    case kTableBackground:
      openColourEditor(kStyleTable, kSlotBackground);
      break;
    case kTableText:
      openColourEditor(kStyleTable, kSlotText);
      break;
    case kTableAlignList:
      alignChosen(Panel, kTableAlignList, kTableAlignText, kStyleTable);
      break;
    case kTablePreview:
      storeTableFields();
      PreviewTestPage();
      break;
    case kTableDefaults:
      ResetStyle(kStyleTable);
      reopen();
      break;
    case kTableLeave:
      LeaveStyleScreen(0);
      break;
    case kTableBack:
      storeTableFields();
      nextPanel(kStyleTableHeadingsPanel);
      break;
    case kTableSave:
      // The order matters: the fields go into the record, the records into the file, and the 1
      // then stops LeaveStyleScreen from loading the styles again.
      storeTableFields();
      SaveHtmlConfig();
      LeaveStyleScreen(1);
      break;
    default:
      break;
  }
}

// The screen behind the panels has nothing to answer; the panels and the editor have handlers of
// their own.
void screenHandler(int16_t) {}

}  // namespace

void PrintStyleScreen() {
  Screen = LoadRequester(kLoadScreen, kStyleScreen, nullptr, nullptr, nullptr);
  Panel = nullptr;
  PanelNumber = 0;
  Editor = EditedColour{};
  SetScreenHandler(screenHandler);
  CGadget* title = find(Screen, kTitle);
  CGadget* twoPlayer = find(Screen, kTitleTwoPlayer);
  // Both titles are hidden and the screen redrawn before the transition buffer is prepared, so
  // they are not already on the screen when SlideInModeGadget brings them in.
  if (title) title->Hide();
  if (twoPlayer) twoPlayer->Hide();
  DrawAllRequesters(nullptr, 1);
  CFX::prepareBkgnd(kPanelBuffer, nullptr);
  SlideInModeGadget(title, twoPlayer);
  // Has to come before openPanel, which fills the gadgets from the loaded records.
  LoadHtmlConfig();
  FirstOpening = true;
  openPanel(kStylePagePanel);
}

int OpenStylePanel() { return PanelNumber; }

void StylePanelHandler(int16_t g) {
  // Keeps the panel from changing or closing under an open editor or chooser, both of which come
  // back to it when they finish.
  if (Editor.popup || FileChooserOpen()) return;
  switch (PanelNumber) {
    case kStylePagePanel:
      pageHandler(g);
      break;
    case kStyleHeadingsPanel:
      headingsHandler(g);
      break;
    case kStyleTableHeadingsPanel:
      tableHeadingsHandler(g);
      break;
    case kStyleTablePanel:
      tableHandler(g);
      break;
    default:
      break;
  }
}

void ColourEditorHandler(int16_t g) {
  CRequester* e = Editor.popup;
  if (!e || !Editor.swatch) return;
  const ColourSwatch& s = *Editor.swatch;
  switch (g) {
    case kEditorRed:
    case kEditorGreen:
    case kEditorBlue:
      // Any slider rebuilds the whole colour from all three: red 135, green 35 and blue 70 give
      // 0x462387. The record is not written here.
      Editor.working = (uint32_t)sliderPos(e, kEditorRed) | (uint32_t)sliderPos(e, kEditorGreen) << 8 |
                       (uint32_t)sliderPos(e, kEditorBlue) << 16;
      showSwatch(s, Editor.working);
      break;
    case kEditorOk: {
      showSwatch(s, Editor.working);
      uint32_t c = Editor.working;
      // Pure red as a background would read as no background, so 0x0000FF is stored as 0x0000FE.
      // Text and border colours keep 255.
      if (s.slot == kSlotBackground && (c & kRedMask) == 255) c = withRed(c, 254);
      storeColour(s.record, s.slot, c);
      closeColourEditor();
      break;
    }
    case kEditorCancel:
      // The record was never changed, so only the palette has to go back.
      showSwatch(s, Editor.start);
      closeColourEditor();
      break;
    default:
      break;
  }
}

void RefreshSwatches() {
  uint8_t rgb[768] = {};
  // The table must go on covering 229 to 245 without a gap: the array starts as zeros, and an
  // entry in that range with no swatch would be set to black.
  for (const ColourSwatch& s : kColourSwatchTable) putEntry(rgb, s.entry, colourOf(s.record, s.slot));
  setEntries(rgb, kFirstSwatchEntry, kLastSwatchEntry);
}

void PreviewTestPage() {
  WriteWebPage(1);
  std::string path = std::string(szRunDir) + "test.htm";
  char program[260] = "";
  // FindExecutableA reports failure with a value of 32 or less. The page has been written by then
  // but is not opened, and the return comes before PrepareForGDIWindow, so that call always has
  // its matching ReturnFromGDIWindow.
  if (FindExecutableA(path.c_str(), nullptr, program) <= 32) return;
  PrepareForGDIWindow();
  // The desktop owns the browser's window.
  ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // The screens go on drawing as before.
  ReturnFromGDIWindow();
}

void ChoosePicture() {
  FileChooserSpec& s = PictureChooserSpec;
  // The spec is a global used again on each visit, so it is cleared before the fields are filled.
  s.Reset();
  s.mode = 3;
  POINT c{kScreenCentreX, kScreenCentreY};
  // The chooser is placed at the middle of the picture button, or at the screen's centre when the
  // panel has no such button.
  if (CGadget* g = find(Panel, kPagePicture)) c = g->getWindowCenter();
  s.x = c.x;
  s.y = c.y;
  s.requester = kPictureChooser;
  std::snprintf(s.extensions[0], sizeof s.extensions[0], "gif");
  std::snprintf(s.name, sizeof s.name, "%s", GetPictureName());
  std::snprintf(s.folder, sizeof s.folder, "%s", GetPictureFolder());
  s.showFolders = 1;
  s.folderLabel = kChooserFolder;
  s.nameBox = -1;
  s.parentFolder = kChooserParent;
  s.fileList = kChooserList;
  s.drives = kChooserDrives;
  s.choose = kChooserChoose;
  s.deleteGadget = kChooserDelete;
  s.cancel = kChooserCancel;
  s.chosen = PictureChosen;
  s.deleteRequester = kPictureDelete;
  s.deleteMode = 4;
  s.deleteName = kDeleteName;
  s.deleteYes = kDeleteYes;
  s.deleteNo = kDeleteNo;
  OpenFileChooser(s);
}

// The chooser's callback, set in ChoosePicture. The records are updated even if no panel is open,
// and the button's text is read back from them.
void PictureChosen(const char* name, const char* folder) {
  SetPictureFolder(folder);
  SetPictureName(name);
  if (CGadget* g = find(Panel, kPagePicture)) {
    g->setString(GetPictureName());
    g->Show(1);
    g->setRedraw();
  }
}

void LeaveStyleScreen(int save) {
  // An edit still in progress is dropped: its working colour never reaches the record, even when
  // leaving with save.
  if (Editor.popup) {
    Editor.popup->Hide();
    Editor = EditedColour{};
  }
  if (Panel) {
    // The zoom needs Panel, which closePanel sets to null, so it goes first.
    ZoomCloseRequester(Panel, kScreenCentreX, kScreenCentreY, kPanelBuffer);
    closePanel();
  }
  Screen = nullptr;
  if (!save) LoadHtmlConfig();
  fFromPrintStyle = 1;
  OptionsScreen();
}
