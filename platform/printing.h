// What tests and the program reach of printing beyond the calls in win.h:
// the paper, and a recording printer that also keeps each text call and
// each page end of the documents it prints.
#pragma once

#include <string>
#include <vector>

namespace platform::printing {

enum class Paper { A4, Letter };

// The paper of the user's locale (LC_PAPER): Letter for its size, else A4.
Paper LocalePaper();
Paper PaperForSize(int widthMm, int heightMm);
// Tests choose the paper; Default returns to the locale's.
enum class PaperChoice { Default, A4, Letter };
void ChoosePaper(PaperChoice choice);

// The file name (without ".pdf") of the printout of the next print dialog;
// without one a PDF is named by its document. The next dialog takes it,
// confirmed or cancelled.
void NamePrintout(const std::string& name);

struct TextCall {
  std::string text;
  int x = 0, y = 0;            // where TextOutA was asked to put it
  int height = 0, weight = 0;  // of the font selected
  bool italic = false;
  std::string face;  // the face name asked for
  int page = 0;      // from 0
};

// Every drawing call on a page but text, as "<call> ..." with its
// numbers: shapes with their pen ("pen <style> <width> <rrggbb>") and brush
// ("brush <rrggbb>" or "brush none"), blits with their raster operation
// and rectangles, changes of the transform with the transform.
struct DrawCall {
  std::string what;
  int page = 0;
};

struct Record {
  std::vector<TextCall> texts;
  std::vector<DrawCall> draws;
  int pageEnds = 0;
  std::string document;  // the name StartDocA gave
  std::string file;      // the PDF written, empty until the document ended
  bool finished = false;
  bool aborted = false;  // AbortDoc, or the abort procedure said no
};

// While on, every printer device context records what it prints.
void Recording(bool on);
// The documents recorded, oldest first.
const std::vector<Record>& Records();
void ClearRecords();

// The width a text has on the page (logical units at 300 per inch).
int TextWidth(const char* face, int height, int weight, bool italic, const std::string& text);

// The printers that `lpstat -e` lists (at most six), or none.
std::vector<std::string> Printers();

}  // namespace platform::printing
