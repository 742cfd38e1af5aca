// The report output of the league front end: one report buffer for the
// whole module, filled line by line through ReportPrinter objects, and sent
// to a web page, a text file and the printer by the [Printing] settings.
#pragma once

#include <cstdint>

#include <string>

#include "platform/win.h"

class League;

// The [Printing] keys of "Setup.ini" and the value each reads as when it is
// absent: the options screen's, read alike by that screen and by Print.
struct PrintingKey {
  const char* key;
  const char* fallback;
};
extern const char kPrintingSection[];  // "Printing"
extern const PrintingKey kPrintToPrinter;  // "Printer", "On"
extern const PrintingKey kPrintToFile;     // "File", "Off"
extern const PrintingKey kPrintToHtml;     // "Html", "Off"

constexpr int kReportLines = 1000;
constexpr int kReportSlots = 64;
// Lines a report may fill; the two after them stay free.
constexpr int kReportFilledLines = 998;
// Cells a row may hold: the last slot is kept for the end marker.
constexpr int kReportCells = kReportSlots - 1;

enum ReportLineKind : int16_t {
  kReportHeading1 = 0,
  kReportHeading2 = 1,
  kReportTableStart = 3,
  kReportTableEnd = 4,
  kReportEnd = 5,
  kReportTableHeading1 = 6,
  kReportTableHeading2 = 7,
  kReportTableHeading3 = 8,
  kReportRowStart = 9,
  kReportDashRow = 10,
  kReportRule = 12,
  kReportTitle = 13,
  kReportPreStart = 14,
  kReportPreLine = 15,
  kReportPreEnd = 16,
  kReportCellsLine = 17,
};

// The two marker texts of a cells line.
extern const char kRowEndMarker[];    // "()"
extern const char kBlankCellMarker[];  // "*$"

struct ReportLine {
  int16_t kind;
  char* slots[kReportSlots];
};

struct ReportBuffer {
  ReportLine lines[kReportLines];
  int32_t lineCount;  // 0: no report open for adding
  int32_t cellIndex;
  char* name;  // the report name, a copy of the title
  League* league;       // the league reported on; none: the current one
  bool filesByLeague;    // the page and text file named as the printout
  char continuation[256];
};

// The module's one report buffer, shared by every ReportPrinter.
extern ReportBuffer Report;

// Frees every slot of the buffer without touching its counts.
void FreeReportSlots();
// The text of a slot, "" for an empty one.
const char* ReportText(const ReportLine& line, int slot);
// The cells of a cells line before its end marker or first empty slot.
int ReportRowCells(const ReportLine& line);
// Whether the row ends with its marker (an empty slot ends it short).
bool ReportRowClosed(const ReportLine& line);

// Calls rows with each cells line of the table whose start is line from,
// up to the table's end or the report's; rows returns false to stop.
template <class Rows>
void ForEachTableRow(int from, Rows rows) {
  for (int i = from + 1; i < kReportLines; ++i) {
    const ReportLine& line = Report.lines[i];
    if (line.kind == kReportTableEnd || line.kind == kReportEnd) return;
    if (line.kind == kReportCellsLine && !rows(line)) return;
  }
}

// One line of plain text added to the report being built; nothing when
// none is open or it is full.
void AddOpenReportLine(const char* text);

// The printout's name of the report in the buffer: the league's name, " - ",
// the title without the league's name and without a year at its end, a
// space and the report's year ("Ridgeline League - Standings 1997"); the
// title alone without a league, "" without a title.
std::string ReportPrintoutName();
// The name the web page and the text file take (without extension): the
// report name, or the printout's name when the report asked for it.
std::string ReportFilesName();

// The report name as a file name in its folder: "/", "\", ":", control
// characters and a leading "." become "_".
void ReportFileName(const char* name, char* out, size_t size);

class ReportPrinter {
 public:
  ReportPrinter();
  // Direct mode: the same, then the printer is opened at once for a screen
  // that draws its own pages; the title names the printout.
  explicit ReportPrinter(int openPrinter, const char* title = nullptr);
  ~ReportPrinter();
  ReportPrinter(const ReportPrinter&) = delete;
  ReportPrinter& operator=(const ReportPrinter&) = delete;

  void SetTitle(const char* text, int kind);
  // The league the report is about, naming its printout (after SetTitle).
  void SetLeague(League* league);
  // The web page and the text file take the printout's name too, for
  // reports whose titles repeat from season to season (box scores).
  void NameFilesByLeague();
  void AddHeading1(const char* text);
  void AddHeading2(const char* text);
  void AddTableHeading1(const char* text);
  void AddTableHeading2(const char* text);
  void AddTableHeading3(const char* text);
  void BeginPreformatted(const char* text);
  void AddPreformattedLine(const char* text);
  void BeginTable();
  void EndTable();
  void BeginRow();
  void AddDashRow();
  void AddRule();
  void EndPreformatted();
  void AddCell(const char* text);
  void AddNumberCell(int32_t value);
  void EndRow();
  void EndReport();

  void Print();
  void ClearCells();

  // Direct mode.
  int32_t OpenPrinter();
  void NewPage();
  // One line in the 12 regular font at the left printable edge, tabs as
  // blanks to the next multiple of eight; then the advance of its height.
  void DrawTextLine(const char* text);

  // The season reports are never printed while seasons run unattended.
  static int PrintDuringSeasonRuns() { return 0; }

  int32_t ready = 0;
  int32_t printing = 0;
  int32_t pageBottom = 0;
  int32_t pageWidth = 0;
  int32_t y = 0;
  HDC dc = nullptr;
  int16_t scale = 0;

 private:
  void AddLine(int16_t kind, const char* text, bool needsText);
  void AskStopQuestion();
  void EndDocument();
  void CreateFonts();
  void ReleaseFonts();
  void LayOut();
  void Advance(int32_t d);
  void CentredLine(const char* text, int32_t h);
  void MeasureTable(int from);
  void DrawRow(const ReportLine& cells);
  void StartNewPage();

  enum { kFont24, kFont20, kFont16, kFont12, kFontCount };
  HFONT fonts_[kFontCount] = {};
  int32_t advance_[kFontCount] = {};
  HGDIOBJ firstFont_ = nullptr;  // the device context's own, selected back at the end
  int32_t widths_[kReportSlots] = {};
  int32_t tableLeft_ = 0;
  HFONT tableFont_ = nullptr;   // the smaller type of a table too wide for the page
  int32_t tableAdvance_ = 0;    // its rows' advance
  bool continuing_ = false;  // drawing a page's continuation line
};

// The stop question: shows its help page (topic 1, page 1) and returns the
// key that answered it, 0 when the page could not be shown.
extern char (*ReportStopQuestion)();
