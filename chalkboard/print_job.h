// The play editor's one print job: a document on the printer the print
// dialog returned, fonts in printer units, the current line and its
// height, page breaks, and the layout measures the printouts of plays,
// plans and profiles place their diagrams and texts by.
#pragma once

#include <cstdint>

#include "platform/win.h"

class GamePlanData;
class CoachingProfile;

// The print dialog's option buttons, as the job keeps its options.
constexpr uint16_t kDiagramFull = 1274, kDiagramMini = 1275, kDiagramNone = 1276;
constexpr uint16_t kLogicAll = 1277, kLogicBeforeSnap = 1278, kLogicAfterSnap = 1279, kLogicNone = 1280;
constexpr uint16_t kPrintPlay = 1281, kPrintPlan = 1282, kPrintProfile = 1283;
constexpr uint16_t kTitlePageYes = 1284, kTitlePageNo = 1285;

// Measures of a page, in device units.
struct PrintLayout {
  int fullWidth = 0, fullHeight = 0;  // the full-size diagram
  int miniWidth = 0, miniHeight = 0;  // a mini diagram
  int columnUnit = 0;
  int captionHeight = 0, lineStep = 0;  // of the 7-point caption font
  int miniTopMargin = 0;                // above eight rows of minis with captions
  int rowHeight = 0, rowTopMargin = 0;  // sixteen rows
};

// width, height: the printable area; widthMm, heightMm: its size in
// millimetres; textHeight, externalLeading: the caption font's.
PrintLayout ComputePrintLayout(int width, int height, int widthMm, int heightMm, int textHeight, int externalLeading);

class PrintJob {
 public:
  PrintJob() = default;
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Starts a document on the dialog's device context (freeing the
  // dialog's two blocks); the open flag. A document that cannot start
  // leaves the job closed with the context deleted.
  int16_t Begin(PRINTDLGA* dialog);
  void End();
  void NewPage();
  void NewLine();
  void EndPage();

  HDC GetDC() const { return dc; }
  int16_t LineHeight() const { return lineHeight; }
  int16_t GetLine() const { return line; }
  void SetLine(int16_t value) { line = value; }

  // Height and width in tenths of a point (width 0: the face's own); style
  // bits 1 bold, 2 italic, 4 underline, 8 strikeout; logical 1 the
  // printer's logical pixels per inch, 0 its physical resolution.
  void SetFont(const char* face, int height, int width, int style, int logical);
  void SelectFont();
  void RestoreFont();

  void BeginPlanPrintout(GamePlanData* plan);
  void BeginProfilePrintout(CoachingProfile* profile, uint16_t first, uint16_t second);
  void SetPageValue(uint16_t value) { pageValue = value; }

  // The checks the printouts and file routines make between steps: go on.
  int Ready() const { return 1; }

  // The four words of "pe.cfg": the two reserved ones, then the diagram
  // and logic text options.
  void TakeConfigWords(const uint16_t words[4]);
  void GiveConfigWords(uint16_t words[4]) const;

  // The printout fields.
  uint16_t firstValue = 0, secondValue = 0;
  const char* name = nullptr;
  uint16_t pageValue = 0;
  uint32_t clearedValue = 0;
  GamePlanData* plan = nullptr;
  CoachingProfile* profile = nullptr;

  int16_t open = 0;
  int output = 1;  // the printer
  int16_t line = 0;
  int16_t lineHeight = 0;
  int pageHeight = 0;
  int pageWidth = 0;
  HDC dc = nullptr;
  HFONT font = nullptr, previousFont = nullptr;
  int colour = 0;
  PrintLayout layout;

  uint16_t reserved[2] = {0, 0};
  uint16_t diagramOption = kDiagramFull;
  uint16_t logicOption = kLogicAll;
  uint16_t whatToPrint = 0;
  uint16_t titlePage = kTitlePageNo;

 private:
  // The height of "Hi" in the font now selected.
  int16_t textHeight() const;
  void rescaleLine();
};

// Made at the editor's start-up, freed at its shutdown.
extern PrintJob* EditorPrintJob;
