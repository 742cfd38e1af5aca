// The report buffer, its adders, the choice of outputs and the printer
// layout.
#include "report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "help.h"
#include "vosk/startup/display.h"
#include "vosk/host/host.h"
#include "vosk/host/ini.h"
#include "league/league.h"
#include "paths.h"
#include "platform/printing.h"
#include "report_files.h"
#include "report_pages.h"
#include "vm/vm.h"

// Gathers a report as lines of text slots in one global buffer and sends it to a web page, a text
// file and the printer, as the settings ask. SetTitle opens a report; until then the line count is
// zero and the other adders do nothing. EndReport marks the end and sets the count back to zero,
// leaving the lines in place for Print. On the printer the order is OpenPrinter, CreateFonts,
// LayOut, ReleaseFonts and EndDocument. All ReportPrinter objects share the buffer, so making or
// destroying one drops the texts held there.
const char kRowEndMarker[] = "()";
// Stands for a cell with nothing in it. AddCell ignores empty text, so a column that should stay
// blank needs this marker to keep the later cells in their places.
const char kBlankCellMarker[] = "*$";

ReportBuffer Report;

const char kPrintingSection[] = "Printing";
// The second value is used when the setting is missing, so with no settings at all a report goes
// to the printer only.
const PrintingKey kPrintToPrinter = {"Printer", "On"};
const PrintingKey kPrintToFile = {"File", "Off"};
const PrintingKey kPrintToHtml = {"Html", "Off"};

namespace {
// Help page 1 of topic 1 asks it: the report is too long or a key was
// pressed, printing stops.
char AskStopPage() { return ShowHelp(1, 1); }
}  // namespace

// A nonzero answer stops the printing. It may be replaced, and null means the question is not
// asked and printing goes on.
char (*ReportStopQuestion)() = AskStopPage;

namespace {

// The copy belongs to the caller and is released with std::free. It is null when memory runs out,
// which readers see as an empty slot. The text itself must not be null.
char* CopyText(const char* text) {
  size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

// Whether any slot may hold a text: the slots are let go before and after
// every report and screen list, and most of those times there are none.
bool slotsHeld = false;

void StoreSlot(ReportLine& line, int slot, const char* text) {
  slotsHeld = true;
  // The old text is freed before the new one is copied, so text must not point into the slot being
  // replaced.
  std::free(line.slots[slot]);
  line.slots[slot] = CopyText(text);
}

bool IsOn(const char* value) { return std::strcmp(value, "On") == 0; }

// The print dialog opens centred on the screen.
uintptr_t CentreDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  // Only the opening message is acted on; returning 0 leaves every message to the dialog's normal
  // handling.
  if (message == WM_INITDIALOG) CenterWindow(dialog);
  return 0;
}

}  // namespace

// Frees the texts and clears the pointers, but leaves the line kinds, the counts and the report's
// name alone.
void FreeReportSlots() {
  if (!slotsHeld) return;
  slotsHeld = false;
  for (ReportLine& line : Report.lines)
    for (char*& slot : line.slots) {
      std::free(slot);
      slot = nullptr;
    }
}

// Gives "" and never null, for an empty slot as well as for a slot number out of range.
const char* ReportText(const ReportLine& line, int slot) {
  return slot >= 0 && slot < kReportSlots && line.slots[slot] ? line.slots[slot] : "";
}

// Counts the slots before the first empty one or the end marker: "Smith", "12", "()" has two
// cells.
int ReportRowCells(const ReportLine& line) {
  int n = 0;
  while (n < kReportSlots && line.slots[n] && std::strcmp(line.slots[n], kRowEndMarker) != 0) ++n;
  return n;
}

bool ReportRowClosed(const ReportLine& line) {
  int n = ReportRowCells(line);
  // The count stops at an empty slot or at the marker, so a text in the slot where it stopped can
  // only be the marker.
  return n < kReportSlots && line.slots[n] != nullptr;
}

namespace {

bool EndsWithYear(const std::string& t) {
  if (t.size() < 4) return false;
  for (size_t i = t.size() - 4; i < t.size(); ++i)
    if (!std::isdigit((unsigned char)t[i])) return false;
  // A fifth digit in front means a longer number and not a year: "Standings 1998" and "1998" pass,
  // "Game 11998" does not.
  return t.size() == 4 || !std::isdigit((unsigned char)t[t.size() - 5]);
}

void TrimEnd(std::string& t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == ',' || t.back() == '-')) t.pop_back();
}

}  // namespace

// Builds "league - title year". If the league's name comes out as "Metro League", created in 1995
// with 3 seasons played, the title "Metro League - Standings 1997" loses its lead and its year and
// becomes "Metro League - Standings 1998". Without a title or a league the title is returned as it
// is.
std::string ReportPrintoutName() {
  std::string title = Report.name ? Report.name : "";
  League* league = Report.league ? Report.league : CurrentLeague;
  if (title.empty() || !league) return title;
  const std::string name = NameAndWord(league->GetLeagueName(), "League");
  // The league's name leads the title of most reports: it is said once.
  for (const std::string& lead : {name, std::string(league->GetLeagueName())}) {
    const size_t n = lead.size();
    // The name must be followed by the end or a separator, so "Metro" is not cut from
    // "Metropolitan Standings".
    if (n && title.compare(0, n, lead) == 0 && (title.size() == n || std::strchr(" ,-", title[n]))) {
      title.erase(0, title.find_first_not_of(" ,-", n) == std::string::npos ? title.size()
                                                                             : title.find_first_not_of(" ,-", n));
      // Only one lead is removed. The form with the word "League" is tried first, so that word
      // does not stay behind.
      break;
    }
  }
  TrimEnd(title);
  // A year already in the title would stand beside the league's own year, which is added below.
  if (EndsWithYear(title)) {
    title.erase(title.size() - 4);
    TrimEnd(title);
  }
  const int year = league->GetYearCreated() + league->GetSeasonsPlayed();
  return name + " - " + (title.empty() ? "" : title + " ") + std::to_string(year);
}

std::string ReportFilesName() { return Report.filesByLeague ? ReportPrintoutName() : (Report.name ? Report.name : ""); }

// Replaces control characters, slashes, backslashes, colons and a leading dot with "_", and cuts
// the name to size - 1 characters so that the ending zero fits. "Week 3/4: A" becomes "Week 3_4_
// A". A null name gives an empty string.
void ReportFileName(const char* name, char* out, size_t size) {
  if (!out || size == 0) return;
  size_t n = 0;
  for (const char* p = name ? name : ""; *p && n + 1 < size; ++p, ++n) {
    unsigned char c = (unsigned char)*p;
    bool bad = c < 32 || c == 127 || c == '/' || c == '\\' || c == ':' || (n == 0 && c == '.');
    out[n] = bad ? '_' : (char)c;
  }
  out[n] = 0;
}

// ---- the buffer ----------------------------------------------------------------

ReportPrinter::ReportPrinter() {
  FreeReportSlots();
  Report.lineCount = 0;
  Report.cellIndex = 0;
}

ReportPrinter::ReportPrinter(int openPrinter, const char* title) : ReportPrinter() {
  // A page drawn directly has no title line; its name still names the
  // printout, never the report printed before it.
  std::free(Report.name);
  Report.name = title && *title ? CopyText(title) : nullptr;
  Report.league = nullptr;
  Report.filesByLeague = false;
  // This comes last because OpenPrinter names the printout from the name and league set just
  // above.
  if (openPrinter) OpenPrinter();
}

ReportPrinter::~ReportPrinter() {
  // The document must be closed before the fonts go: EndDocument puts the first font back into the
  // device context, and GDI does not delete a font that is still selected.
  EndDocument();
  ReleaseFonts();
  FreeReportSlots();
  // The buffer's name goes with its texts: a printer that lives as long as
  // the module would otherwise leave it behind when the module unloads.
  std::free(Report.name);
  Report.name = nullptr;
}

void ReportPrinter::SetTitle(const char* text, int /*kind*/) {
  FreeReportSlots();
  if (!text || !*text) return;
  Report.lines[0].kind = kReportTitle;
  StoreSlot(Report.lines[0], 0, text);
  Report.lineCount = 1;
  Report.cellIndex = 0;
  std::free(Report.name);
  // The name is a copy of its own, so it outlives the slots and can still name files and printouts
  // after the texts are let go.
  Report.name = CopyText(text);
  // A new title forgets the league and the file naming, so SetLeague and NameFilesByLeague must be
  // called after SetTitle.
  Report.league = nullptr;
  Report.filesByLeague = false;
}

void ReportPrinter::SetLeague(League* league) { Report.league = league; }
void ReportPrinter::NameFilesByLeague() { Report.filesByLeague = true; }

// Ends only the printer's document; the lines already gathered stay in the buffer. With no
// document open, EndDocument does nothing.
void ReportPrinter::AskStopQuestion() {
  if (!ReportStopQuestion || !ReportStopQuestion()) return;
  printing = 0;
  EndDocument();
}

void ReportPrinter::AddLine(int16_t kind, const char* text, bool needsText) {
  if (Report.lineCount == 0) return;
  if (needsText && (!text || !*text)) return;
  // A full buffer asks the stop question and drops the line. Each further line asks again,
  // whatever the earlier answer was.
  if (Report.lineCount >= kReportFilledLines) {
    AskStopQuestion();
    return;
  }
  ReportLine& line = Report.lines[Report.lineCount];
  line.kind = kind;
  if (needsText) StoreSlot(line, 0, text);
  ++Report.lineCount;
}

// Adds a preformatted line without needing a ReportPrinter object. When the buffer is full the
// line is dropped silently, with no question.
void AddOpenReportLine(const char* text) {
  if (Report.lineCount == 0 || !text || !*text || Report.lineCount >= kReportFilledLines) return;
  ReportLine& line = Report.lines[Report.lineCount];
  line.kind = kReportPreLine;
  StoreSlot(line, 0, text);
  ++Report.lineCount;
}

void ReportPrinter::AddHeading1(const char* text) { AddLine(kReportHeading1, text, true); }
void ReportPrinter::AddHeading2(const char* text) { AddLine(kReportHeading2, text, true); }
void ReportPrinter::AddTableHeading1(const char* text) { AddLine(kReportTableHeading1, text, true); }
void ReportPrinter::AddTableHeading2(const char* text) { AddLine(kReportTableHeading2, text, true); }
void ReportPrinter::AddTableHeading3(const char* text) { AddLine(kReportTableHeading3, text, true); }
void ReportPrinter::BeginPreformatted(const char* text) { AddLine(kReportPreStart, text, true); }
void ReportPrinter::AddPreformattedLine(const char* text) { AddLine(kReportPreLine, text, true); }
// Lines that are pure structure pass needsText as false; otherwise their null text would make
// AddLine ignore them.
void ReportPrinter::BeginTable() { AddLine(kReportTableStart, nullptr, false); }
void ReportPrinter::EndTable() { AddLine(kReportTableEnd, nullptr, false); }
void ReportPrinter::BeginRow() { AddLine(kReportRowStart, nullptr, false); }
void ReportPrinter::AddDashRow() { AddLine(kReportDashRow, nullptr, false); }
void ReportPrinter::AddRule() { AddLine(kReportRule, nullptr, false); }
void ReportPrinter::EndPreformatted() { AddLine(kReportPreEnd, nullptr, false); }

// Cells gather on the line after the last finished one, and the line count moves only in EndRow.
// Another line added before EndRow would take that same place.
void ReportPrinter::AddCell(const char* text) {
  if (Report.lineCount == 0 || !text || !*text) return;
  if (Report.lineCount >= kReportFilledLines) {
    AskStopQuestion();
    return;
  }
  // The last slot of a row is its end marker's.
  if (Report.cellIndex >= kReportCells) return;
  ReportLine& line = Report.lines[Report.lineCount];
  line.kind = kReportCellsLine;
  StoreSlot(line, Report.cellIndex, text);
  ++Report.cellIndex;
}

void ReportPrinter::AddNumberCell(int32_t value) {
  // The longest value, -2147483648, takes 11 characters and the ending zero, so 16 are enough.
  char text[16];
  std::snprintf(text, sizeof text, "%d", (int)value);
  AddCell(text);
}

void ReportPrinter::EndRow() {
  if (Report.lineCount == 0) return;
  if (Report.lineCount >= kReportFilledLines) {
    AskStopQuestion();
    return;
  }
  ReportLine& line = Report.lines[Report.lineCount];
  line.kind = kReportCellsLine;
  // The marker goes straight after the last cell, at most in the slot AddCell keeps free for it. A
  // row with no cells gets it in slot 0.
  StoreSlot(line, std::min<int32_t>(Report.cellIndex, kReportCells), kRowEndMarker);
  Report.cellIndex = 0;
  ++Report.lineCount;
}

// The end line always has its place: the two lines after the filled ones
// stay free for it.
void ReportPrinter::EndReport() {
  if (Report.lineCount == 0) return;
  Report.lines[Report.lineCount].kind = kReportEnd;
  // A zero count closes the report: later additions are ignored until the next SetTitle, while
  // LayOut still finds the lines because it stops at the end line and not at the count.
  Report.lineCount = 0;
}

void ReportPrinter::ClearCells() { FreeReportSlots(); }

// ---- outputs ---------------------------------------------------------------------

void ReportPrinter::Print() {
  char html[64], file[64], printer[64];
  Settings.GetString(kPrintingSection, kPrintToHtml.key, kPrintToHtml.fallback, html, sizeof html);
  Settings.GetString(kPrintingSection, kPrintToFile.key, kPrintToFile.fallback, file, sizeof file);
  Settings.GetString(kPrintingSection, kPrintToPrinter.key, kPrintToPrinter.fallback, printer, sizeof printer);
  // An empty value is taken as "Off": the outputs after it still run.
  const bool htmlOn = IsOn(html), fileOn = IsOn(file), printerOn = IsOn(printer);
  // Only an empty value or "Off" counts as switched off for the message below. With the printer on
  // and both files off there is no message, as the print dialog follows.
  const bool printerOff = !*printer || std::strcmp(printer, "Off") == 0;

  // The files as this machine names them, where the user finds them.
  const std::string run = szRunDir;
  const std::string htm = platform::hostPath((run + "webpages\\" + ReportPageFileName()).c_str());
  const std::string txt = platform::hostPath((run + "printout\\" + ReportTextFileName()).c_str());
  std::string text;
  const char* title = "Printing";
  if (htmlOn && fileOn)
    text = "Printing to\n\n" + htm + "\n\nand\n\n" + txt;
  else if (htmlOn)
    text = "Printing to\n" + htm;
  else if (fileOn)
    text = "Printing to \n" + txt;
  else if (printerOff) {
    text = "Please select one or more \"Print to:\" choices in OPTIONS on the Main Menu";
    title = "*** NOT Printing ***";
  }
  if (!text.empty()) MyMessageBox(hwndApp, text.c_str(), title, MB_OK);

  // The files are written before the print dialog opens, so cancelling the dialog does not cost
  // the user the page or the text file.
  if (htmlOn) WriteWebPage(0);
  if (fileOn) WriteTextFile();
  if (!printerOn || !OpenPrinter()) return;

  CreateFonts();
  if (akey)
    AskStopQuestion();
  else
    LayOut();
  // The fonts are released while the device context is still open, so the original font can be
  // selected back first.
  ReleaseFonts();
  // The context is gone if the stop question ended the document, hence the test.
  if (dc) SetBkMode(dc, OPAQUE);
  EndDocument();
}

// Returns 1 with the document and its first page open, or 0 when the dialog is cancelled or the
// document does not start. The game's display is prepared before the dialog and restored straight
// after it, whichever way it closes.
int32_t ReportPrinter::OpenPrinter() {
  printing = 1;
  PrepareForGDIWindow();
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = hwndApp;
  pd.Flags = PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_NOPAGENUMS | PD_NOSELECTION;
  pd.lpfnPrintHook = CentreDialog;
  platform::setPrintJobName("Ridgeback '98");
  platform::printing::NamePrintout(ReportPrintoutName());
  BOOL confirmed = PrintDlgA(&pd);
  ReturnFromGDIWindow();
  if (!confirmed || !pd.hDC) {
    ready = 0;
    return ready;
  }
  dc = pd.hDC;
  const int32_t width = GetDeviceCaps(dc, PHYSICALWIDTH), height = GetDeviceCaps(dc, PHYSICALHEIGHT);
  const int32_t left = GetDeviceCaps(dc, PHYSICALOFFSETX), top = GetDeviceCaps(dc, PHYSICALOFFSETY);
  // The layout uses nine tenths of the height below the top offset. With a height of 3300 and an
  // offset of 50 that is 3250 * 9 / 10 = 2925. A width of 2550 with 75 on each side leaves 2400.
  pageBottom = (height - top) * 9 / 10;
  pageWidth = width - 2 * left;
  // Font heights are hundredths of this scale: a pageBottom of 2925 gives 369, so the size 24 font
  // is 369 * 24 / 100 = 88 units high.
  scale = pageBottom < 792 ? 1 : (int16_t)((float)pageBottom * 0.12626262f);
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "Ridgeback '98";
  // PrintDlgA leaves these two memory blocks for the caller to free; the printing itself needs
  // only the device context.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  // A document that could not be started has been reported by the printer.
  if (StartDocA(dc, &doc) <= 0) {
    DeleteDC(dc);
    dc = nullptr;
    ready = 0;
    return ready;
  }
  StartPage(dc);
  y = 20;
  // A new printing continues its pages with its own first heading.
  Report.continuation[0] = 0;
  ready = 1;
  return ready;
}

// May be called at any time and more than once, because a null dc returns at once. A page is open
// whenever ready is set, so it is ended before the document.
void ReportPrinter::EndDocument() {
  if (!dc) return;
  if (ready) {
    EndPage(dc);
    EndDoc(dc);
  }
  if (firstFont_) SelectObject(dc, firstFont_);
  firstFont_ = nullptr;
  DeleteDC(dc);
  dc = nullptr;
  ready = 0;
}

void ReportPrinter::NewPage() {
  if (!ready || !dc) return;
  EndPage(dc);
  StartPage(dc);
  y = 20;
}

// ---- printer layout ----------------------------------------------------------------

void ReportPrinter::CreateFonts() {
  // The size 12 font is tested to see whether the set exists, so DrawTextLine can call this for
  // each line at little cost.
  if (!dc || fonts_[kFont12]) return;
  static const struct {
    int size, weight;
  } kinds[kFontCount] = {{24, 700}, {20, 700}, {16, 700}, {12, 400}};
  for (int i = 0; i < kFontCount; ++i) {
    fonts_[i] = CreateFontA(scale * kinds[i].size / 100, 0, 0, 0, kinds[i].weight, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, fonts_[i]);
    // Only the first selection returns the context's own font; the later ones return fonts made
    // here. That first one is kept to be put back before these are deleted.
    if (!firstFont_) firstFont_ = old;
    SIZE size{};
    GetTextExtentPoint32A(dc, "HELLO", 5, &size);
    advance_[i] = size.cy;
  }
  SetBkMode(dc, TRANSPARENT);
  // Between lines the 16 bold font is selected until the first table.
  SelectObject(dc, fonts_[kFont16]);
}

// The context's own font is selected again before anything is deleted. The pointers are cleared,
// so a second call does nothing and CreateFonts can build a new set.
void ReportPrinter::ReleaseFonts() {
  if (dc && firstFont_) SelectObject(dc, firstFont_);
  if (dc) firstFont_ = nullptr;
  if (tableFont_) DeleteObject(tableFont_);
  tableFont_ = nullptr;
  tableAdvance_ = 0;
  for (HFONT& f : fonts_) {
    if (f) DeleteObject(f);
    f = nullptr;
  }
}

void ReportPrinter::StartNewPage() {
  EndPage(dc);
  StartPage(dc);
  y = 20;
}

void ReportPrinter::Advance(int32_t d) {
  // With pageBottom 2925, y 2900 and d 44 the line would end at 2944, so a new page starts. There
  // y is 20 and d is not added, since the space belonged to the old page.
  if (y + d < pageBottom) {
    y += d;
    return;
  }
  StartNewPage();
  // A page too short for its own continuation line gets no second one.
  if (continuing_) return;
  // CentredLine calls Advance itself. The flag keeps that inner call from starting another
  // continuation line without end.
  continuing_ = true;
  std::string line = std::string("(") + Report.continuation + " continued)";
  CentredLine(line.c_str(), d);
  continuing_ = false;
}

void ReportPrinter::CentredLine(const char* text, int32_t h) {
  // A quarter of the height goes above the text and one and a quarter from its top down: for h 88
  // that is 22, then 110. The first step may turn the page, so y is read only after it.
  Advance(h / 4);
  SIZE size{};
  int n = (int)std::strlen(text);
  GetTextExtentPoint32A(dc, text, n, &size);
  TextOutA(dc, (pageWidth - size.cx) / 2, y, text, n);
  Advance(h + h / 4);
}

// Works out the column widths, the left edge and, if needed, a smaller font for the table whose
// start line is from. The font selected in dc does the measuring, so LayOut selects the size 12
// font first.
void ReportPrinter::MeasureTable(int from) {
  if (tableFont_) DeleteObject(tableFont_);
  tableFont_ = nullptr;
  tableAdvance_ = advance_[kFont12];
  int32_t total = 0;
  auto measure = [&] {
    std::fill(std::begin(widths_), std::end(widths_), 0);
    int columns = 0;
    ForEachTableRow(from, [&](const ReportLine& line) {
      columns = ReportRowCells(line);
      for (int c = 0; c < columns; ++c) {
        SIZE size{};
        GetTextExtentPoint32A(dc, line.slots[c], (int)std::strlen(line.slots[c]), &size);
        widths_[c] = std::max<int32_t>(widths_[c], size.cx);
      }
      return true;
    });
    total = 0;
    // Half of the widest cell is added as the gap to the next column, so 100 becomes 150.
    for (int c = 0; c < kReportSlots; ++c) widths_[c] += widths_[c] / 2;
    for (int c = 0; c < columns; ++c) total += widths_[c];
  };
  measure();
  // A table wider than the page is set in smaller type until it fits,
  // never cut at the page's edge.
  int height = scale * 12 / 100;
  for (int tries = 0; total > pageWidth && pageWidth > 0 && height > 1 && tries < 8; ++tries) {
    // The height shrinks in proportion: 44 high and 3000 wide on a 2400 page gives 44 * 2400 /
    // 3000 = 35. The product is taken in 64 bits so that it cannot overflow.
    height = std::max<int>(1, (int)((int64_t)height * pageWidth / total));
    if (tableFont_) DeleteObject(tableFont_);
    tableFont_ = CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, tableFont_);
    SIZE size{};
    GetTextExtentPoint32A(dc, "HELLO", 5, &size);
    tableAdvance_ = size.cy;
    measure();
    // The trial font is deselected again so that the next try, or ReleaseFonts, can delete it.
    SelectObject(dc, old);
    // Text does not shrink exactly with its height, so a table still too wide loses one more unit,
    // which keeps the tries moving.
    if (total > pageWidth) --height;
  }
  // A table still wider than the page after the last try starts at the left edge and not at a
  // negative position.
  tableLeft_ = std::max<int32_t>(0, (pageWidth - total) / 2);
}

void ReportPrinter::DrawRow(const ReportLine& cells) {
  int32_t x = tableLeft_;
  int n = ReportRowCells(cells);
  for (int c = 0; c < n; ++c) {
    const char* text = cells.slots[c];
    // A blank marker draws nothing, but its column width is still added below. All cells share one
    // y; the caller moves to the next row.
    if (std::strcmp(text, kBlankCellMarker) != 0) TextOutA(dc, x, y, text, (int)std::strlen(text));
    x += widths_[c];
  }
}

void ReportPrinter::LayOut() {
  y = 20;
  tableAdvance_ = 0;
  Report.continuation[0] = 0;
  for (int i = 0; i < kReportLines && dc; ++i) {
    const ReportLine& line = Report.lines[i];
    const char* text = ReportText(line, 0);
    switch (line.kind) {
      case kReportEnd:
        return;
      case kReportHeading1:
      case kReportTableHeading1: {
        // The first heading names the report on its continuation pages; later headings do not
        // replace it.
        if (!Report.continuation[0])
          std::snprintf(Report.continuation, sizeof Report.continuation, "%s", text);
        HGDIOBJ old = SelectObject(dc, fonts_[kFont24]);
        CentredLine(text, advance_[kFont24]);
        SelectObject(dc, old);
        break;
      }
      case kReportHeading2:
      case kReportTableHeading2: {
        HGDIOBJ old = SelectObject(dc, fonts_[kFont16]);
        // The text is set in size 16 but spaced for size 20, which gives the lines more room.
        // Preformatted lines do the same with 12 and 16.
        CentredLine(text, advance_[kFont20]);
        SelectObject(dc, old);
        break;
      }
      case kReportPreStart:
      case kReportPreLine: {
        HGDIOBJ old = SelectObject(dc, fonts_[kFont12]);
        CentredLine(text, advance_[kFont16]);
        SelectObject(dc, old);
        break;
      }
      case kReportTableStart:
        SelectObject(dc, fonts_[kFont12]);
        MeasureTable(i);
        break;
      case kReportRowStart: {
        HGDIOBJ old = SelectObject(dc, tableFont_ ? tableFont_ : fonts_[kFont12]);
        // The cells line is used up here together with its row start, so the loop does not meet it
        // again. A row start without cells still takes up an empty row.
        if (i + 1 < kReportLines && Report.lines[i + 1].kind == kReportCellsLine) DrawRow(Report.lines[++i]);
        Advance(tableAdvance_ ? tableAdvance_ : advance_[kFont12]);
        SelectObject(dc, old);
        break;
      }
      case kReportDashRow:
        // On paper a dash row is only a gap.
        Advance(advance_[kFont20]);
        break;
      case kReportRule: {
        // Grown one "_" at a time to the page width (a font that measures
        // nothing stops at a page's worth of characters).
        std::string rule;
        SIZE size{};
        while (size.cx < pageWidth && (int32_t)rule.size() < pageWidth) {
          rule += '_';
          GetTextExtentPoint32A(dc, rule.c_str(), (int)rule.size(), &size);
        }
        Advance(advance_[kFont20]);
        CentredLine(rule.c_str(), advance_[kFont20]);
        break;
      }
      // The title, the ends of tables and preformatted blocks, and cells without a row start draw
      // nothing on the printer.
      default:
        break;
    }
  }
}

// Draws one line at the left edge of a page opened directly, making the fonts on first use. It
// does nothing when no document is open.
void ReportPrinter::DrawTextLine(const char* text) {
  if (!ready || !dc) return;
  CreateFonts();
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\t') {
      // A tab adds at least one space and fills up to the next multiple of 8: "ab" gets six, and a
      // line already 8 long gets eight more.
      do line += ' ';
      while (line.size() % 8 != 0);
    } else {
      line += *p;
    }
  }
  HGDIOBJ old = SelectObject(dc, fonts_[kFont12]);
  TextOutA(dc, 0, y, line.c_str(), (int)line.size());
  Advance(advance_[kFont12]);
  SelectObject(dc, old);
}
