// The editor's print job on the printer's device context.
#include "print_job.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plays/coaching_profile.h"
#include "plays/game_plan.h"

// Holds the state of one print job: the device context, the page's measures, the line counter and
// the font. Begin takes the context from the print dialog, opens the document and its first page
// and works out the layout; End closes the page and the document and deletes the context. In
// between SetFont makes a font, SelectFont puts it into the context and RestoreFont takes it out
// again. The line counter is converted whenever the font in use changes, so it keeps its place on
// the page.
PrintJob* EditorPrintJob = nullptr;

PrintLayout ComputePrintLayout(int width, int height, int widthMm, int heightMm, int textHeight, int externalLeading) {
  PrintLayout l;
  // Dots per millimetre down the page over those across it, which keeps the 4:3 shape on printers
  // with unequal resolutions. Missing sizes count as square dots and avoid a division by zero.
  const double aspect = (widthMm > 0 && heightMm > 0 && width > 0)
                            ? ((double)height / heightMm) / ((double)width / widthMm)
                            : 1.0;
  l.fullWidth = 4 * width / 10;
  l.fullHeight = (int)(l.fullWidth * 3 * 0.25 * aspect);
  l.miniWidth = (4 * width / 10) / 2;
  l.miniHeight = (int)(l.miniWidth * 3 * 0.25 * aspect);
  l.columnUnit = (4 * width / 10) / 4;
  l.captionHeight = textHeight + 2 * externalLeading;
  l.lineStep = textHeight + externalLeading;
  const int usable = 95 * height / 100;
  // Eight small diagrams with their captions must fit into 95% of the height. On 2000 by 3000
  // square dots each is 400 by 300; with captions of 50 they need 2800 of 2850, and the margin is
  // (3000 - 2800) / 2 = 100. With captions of 60 they need 2880, so the height drops to 2850 / 8 -
  // 60 = 296.
  if (8 * (l.captionHeight + l.miniHeight) > usable) {
    l.miniTopMargin = l.captionHeight;
    l.miniHeight = usable / 8 - l.captionHeight;
  } else {
    l.miniTopMargin = std::max((height - 8 * (l.captionHeight + l.miniHeight)) / 2, l.captionHeight);
  }
  l.rowHeight = (8 * height / 10) / 16;
  // Sixteen rows share 80% of the height, and what is left is split above and below: 3000 dots
  // give rows of 150 and a margin of 300.
  l.rowTopMargin = (height - 16 * l.rowHeight) / 2;
  return l;
}

PrintJob::~PrintJob() {
  // End comes first, because it takes the font out of the context and GDI does not delete a font
  // that is selected. The font is kept between jobs and goes only here or in SetFont.
  End();
  if (font) DeleteObject(font);
}

int16_t PrintJob::textHeight() const {
  SIZE s{0, 0};
  if (!dc || !GetTextExtentPoint32A(dc, "Hi", 2, &s)) return 0;
  return (int16_t)s.cy;
}

// Takes over the dialog's context and returns 1 once a page is open. On failure the context is
// deleted and the dialog's copy set to null. The two memory handles are freed either way.
int16_t PrintJob::Begin(PRINTDLGA* dialog) {
  output = 1;
  dc = dialog ? dialog->hDC : nullptr;
  open = 0;
  if (dc) {
    colour = GetDeviceCaps(dc, NUMCOLORS) >= 3 ? 1 : 0;
    pageHeight = GetDeviceCaps(dc, VERTRES);
    pageWidth = GetDeviceCaps(dc, HORZRES);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "Ridgeback '98";
    if (StartDocA(dc, &doc) > 0 && StartPage(dc) > 0) {
      open = 1;
      line = 1;
      // Measured before any font of the job is selected, so it is the line height of the context's
      // own font.
      lineHeight = textHeight();
      // Heights are in tenths of a point, so this is a 7 point font. It is selected just long
      // enough to measure it for the layout.
      SetFont("Arial", 70, 0, 0, 0);
      HGDIOBJ was = SelectObject(dc, font);
      TEXTMETRICA tm{};
      GetTextMetricsA(dc, &tm);
      SelectObject(dc, was);
      layout = ComputePrintLayout(pageWidth, pageHeight, GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE),
                                  tm.tmHeight, tm.tmExternalLeading);
    } else {
      // Nothing is printed: the context goes with the failed document.
      DeleteDC(dc);
      dc = nullptr;
    }
  }
  if (dialog) {
    GlobalFree(dialog->hDevMode);
    GlobalFree(dialog->hDevNames);
    dialog->hDevMode = dialog->hDevNames = nullptr;
    dialog->hDC = dc;
  }
  return open;
}

void PrintJob::End() {
  // Makes a second call harmless, such as the destructor's after a finished job.
  if (!open) return;
  if (previousFont) SelectObject(dc, previousFont);
  previousFont = nullptr;
  EndPage();
  EndDoc(dc);
  DeleteDC(dc);
  dc = nullptr;
  line = 0;
  open = 0;
}

void PrintJob::NewPage() {
  EndPage();
  if (dc) StartPage(dc);
  line = 0;
}

void PrintJob::NewLine() { ++line; }

void PrintJob::EndPage() {
  // The colons reach the Windows function; without them the method would call itself.
  if (dc) ::EndPage(dc);
}

// Makes the font but does not select it. Height and width are in tenths of a point, and style is a
// set of bits: 1 bold, 2 italic, 4 underlined, 8 struck out.
void PrintJob::SetFont(const char* face, int height, int width, int style, int logical) {
  if (!dc) return;
  if (font) {
    // The font in use goes out of the context before it is deleted.
    if (GetCurrentObject(dc, OBJ_FONT) == (HGDIOBJ)font && previousFont) {
      SelectObject(dc, previousFont);
      previousFont = nullptr;
    }
    DeleteObject(font);
    font = nullptr;
  }
  // The sizes are converted with no shift or transform in force, and the saved state brings the
  // caller's settings back at the end. ModifyWorldTransform works only in the advanced mode set
  // here.
  const int saved = SaveDC(dc);
  SetGraphicsMode(dc, GM_ADVANCED);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  double perInchX, perInchY;
  if (logical) {
    perInchX = GetDeviceCaps(dc, LOGPIXELSX);
    perInchY = GetDeviceCaps(dc, LOGPIXELSY);
  } else {
    // The resolution is taken from the page's real size in place of the printer's stated logical
    // one.
    const int mmX = GetDeviceCaps(dc, HORZSIZE), mmY = GetDeviceCaps(dc, VERTSIZE);
    perInchX = mmX > 0 ? GetDeviceCaps(dc, HORZRES) * 25.4 / mmX : 0;
    perInchY = mmY > 0 ? GetDeviceCaps(dc, VERTRES) * 25.4 / mmY : 0;
  }
  POINT size{(LONG)(width * perInchX / 72), (LONG)(height * perInchY / 72)};
  DPtoLP(dc, &size, 1);
  const long deviceWidth = std::labs(size.x), deviceHeight = std::labs(size.y);
  LOGFONTA lf{};
  // 70 at 300 dots per inch gives 291, and a tenth of it rounds to 29. The minus sign asks for the
  // height of the characters without the internal leading.
  lf.lfHeight = -(LONG)(deviceHeight * 0.1 + 0.5);
  lf.lfWeight = (style & 1) ? FW_BOLD : 0;
  lf.lfItalic = (style & 2) ? 1 : 0;
  lf.lfUnderline = (style & 4) ? 1 : 0;
  lf.lfStrikeOut = (style & 8) ? 1 : 0;
  std::strncpy(lf.lfFaceName, face ? face : "", LF_FACESIZE - 1);
  font = CreateFontIndirectA(&lf);
  // A width is given relative to the height, so the font is first made in its natural proportions
  // and measured. Width 35 with height 70 on square dots then halves the average character width.
  if (width != 0 && font && deviceHeight > 0) {
    HGDIOBJ was = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, was);
    DeleteObject(font);
    lf.lfWidth = (LONG)(deviceWidth * tm.tmAveCharWidth / (double)deviceHeight + 0.5);
    font = CreateFontIndirectA(&lf);
  }
  RestoreDC(dc, saved);
}

void PrintJob::rescaleLine() {
  const int y = line * lineHeight;
  const int16_t h = textHeight();
  if (h <= 0) return;
  lineHeight = h;
  line = (int16_t)((y + h - 1) / h);
}

void PrintJob::SelectFont() {
  if (!dc || !font) return;
  HGDIOBJ was = SelectObject(dc, font);
  // When the font is already in use, the remembered one must stay, or RestoreFont would put this
  // same font back.
  if (was != (HGDIOBJ)font) previousFont = (HFONT)was;
  rescaleLine();
}

void PrintJob::RestoreFont() {
  if (!dc || !previousFont) return;
  SelectObject(dc, previousFont);
  previousFont = nullptr;
  rescaleLine();
}

// Plan and profile exclude each other: each of the two Begin methods sets its own pointer and
// clears the other, along with the page values of the last printout.
void PrintJob::BeginPlanPrintout(GamePlanData* p) {
  firstValue = secondValue = 0;
  name = p ? p->name.c_str() : nullptr;
  pageValue = 0;
  clearedValue = 0;
  plan = p;
  profile = nullptr;
}

void PrintJob::BeginProfilePrintout(CoachingProfile* p, uint16_t first, uint16_t second) {
  firstValue = first;
  secondValue = second;
  name = p ? p->fileName.c_str() : nullptr;
  pageValue = 0;
  clearedValue = 0;
  plan = nullptr;
  profile = p;
}

// The first two words are just kept, so that GiveConfigWords can return them unchanged; the order
// in both methods must stay the same.
void PrintJob::TakeConfigWords(const uint16_t words[4]) {
  reserved[0] = words[0];
  reserved[1] = words[1];
  diagramOption = words[2];
  logicOption = words[3];
}

void PrintJob::GiveConfigWords(uint16_t words[4]) const {
  words[0] = reserved[0];
  words[1] = reserved[1];
  words[2] = diagramOption;
  words[3] = logicOption;
}
