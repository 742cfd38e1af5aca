// The play printout on the editor's print job.
#include "print_play.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "draw_play.h"
#include "editor.h"
#include "vosk/host/host.h"
#include "logic_panel.h"
#include "plays/game_plan.h"
#include "plays/logic.h"
#include "plays/play.h"
#include "plays/team_player.h"
#include "print_job.h"
#include "ui/voz.h"
#include "vm/vm.h"

namespace {

// The mini field picture's size when its cell cannot be read.
constexpr int kMiniFieldSize = 124;
// Space between the full-size diagram and the logic text below it.
constexpr int kBelowDiagram = 10;

// Begins with the same header as a BITMAPINFO and has room for all 256 colours, so its address can
// be cast to BITMAPINFO* for CreateDIBSection and its table filled by GetDIBColorTable.
struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

// An 8-bit picture of w x h, rows top down, its colours to be set.
DibInfo eightBit(int w, int h) {
  DibInfo info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = w;
  // The negative height makes row 0 the top row in memory; printMini depends on this when it
  // addresses row y at y * stride.
  info.header.biHeight = -h;
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biClrUsed = 256;
  return info;
}

bool isSpecialTeams(const Play& play) { return (play.categoryBits & 2) != 0; }

// Gives 0 without a device context or when the metrics cannot be read; centredLine then starts its
// text at the middle of the page.
int averageCharWidth(HDC dc) {
  TEXTMETRICA tm{};
  return dc && GetTextMetricsA(dc, &tm) ? tm.tmAveCharWidth : 0;
}

int textWidth(HDC dc, const char* text) {
  SIZE s{0, 0};
  if (dc && text) GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &s);
  return s.cx;
}

void textAt(HDC dc, int x, int y, const std::string& text) {
  if (dc) TextOutA(dc, x, y, text.c_str(), (int)text.size());
}

// Centred across the page by the font's average character width.
void centredLine(PrintJob& job, const std::string& text) {
  // An estimate from the average width, not a measurement: 20 characters averaging 10 units on a
  // page 1000 wide start at (1000 - 200) / 2 = 400. A text estimated wider than the page gets a
  // negative x.
  const int x = (job.pageWidth - (int)text.size() * averageCharWidth(job.GetDC())) / 2;
  textAt(job.GetDC(), x, job.GetLine() * job.LineHeight(), text);
}

std::string titleOf(const Play& play, int slot) {
  char label[8];
  GetSlotLabel(slot, label);
  return std::string(label) + " - " + play.playName;
}

// A text line that would run off the page goes on the next one.
void keepOnPage(PrintJob& job) {
  const int h = job.LineHeight();
  if (h > 0 && job.GetLine() > 0 && (job.GetLine() + 1) * h > job.pageHeight) job.NewPage();
}

// The mini field picture's size.
void miniFieldSize(int* w, int* h) {
  *w = *h = kMiniFieldSize;
  CBOAFile archive;
  // On failure the default size already stored in both results stands, so the caller gets usable
  // measures either way.
  if (!archive.open("playedit.voz")) return;
  if (VOZ_CELL* cell = archive.LoadCell("MINIFLD", 0)) {
    *w = cell->width;
    *h = cell->height;
    VozFreeCell(cell);
  }
  archive.close();
}

// The field view of the drawing buffer as the full-size diagram's ground.
void drawFullSizeGround() {
  const int x = FieldView.x, y = FieldView.y, w = FieldView.width, h = FieldView.height;
  // The vm drawing state is global, so the four values changed here are saved first and put back
  // after the last line is drawn.
  const int fill = vm_fill, fcolor = vm_fcolor, lcolor = vm_lcolor, clip = vm_clip;
  vm_clip = 0;
  vm_fill = 1;
  vm_fcolor = kPrintFieldColour;
  vm_lcolor = kPrintLineColour;
  vm_rect(x, y, w, h);
  // Three lines cut the view into quarters: with h 200 they lie 50, 100 and 150 below y.
  for (int q = 1; q <= 3; ++q) vm_line(x, y + q * h / 4, x + w - 1, y + q * h / 4);
  vm_fill = fill;
  vm_fcolor = fcolor;
  vm_lcolor = lcolor;
  vm_clip = clip;
}

void printFullSize(PrintJob& job, Play* play) {
  drawFullSizeGround();
  DrawPlayers(play);
  const PrintLayout& l = job.layout;
  const int x = (job.pageWidth - l.fullWidth) / 2, y = job.GetLine() * job.LineHeight();
  const RECT to{x, y, x + l.fullWidth, y + l.fullHeight};
  const RECT from{FieldView.x, FieldView.y, FieldView.x + FieldView.width, FieldView.y + FieldView.height};
  StretchToPage(&to, &from, nullptr);
}

// A mini diagram drawn off the screen and copied to the page at `to`.
void printMini(Play* play, const RECT& to) {
  int w = 0, h = 0;
  miniFieldSize(&w, &h);
  DibInfo info = eightBit(w, h);
  for (int i = 0; i < 256; ++i)
    info.colours[i] = {EditorPaletteCopy[i].peBlue, EditorPaletteCopy[i].peGreen, EditorPaletteCopy[i].peRed, 0};
  HDC mem = CreateCompatibleDC(hdcOsbBuffer);
  if (!mem) return;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(mem, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(mem);
    return;
  }
  // Black, framed white, by index: the printed colours key on them.
  const int stride = (w + 3) & ~3;
  auto* px = static_cast<unsigned char*>(bits);
  std::memset(px, kPrintFieldColour, (size_t)stride * h);
  for (int x = 0; x < w; ++x) px[x] = px[(size_t)(h - 1) * stride + x] = kPrintLineColour;
  for (int y = 0; y < h; ++y) px[(size_t)y * stride] = px[(size_t)y * stride + w - 1] = kPrintLineColour;
  // The previous bitmap is kept because GDI does not delete a bitmap that is still selected; it is
  // selected back before DeleteObject and DeleteDC.
  HGDIOBJ was = SelectObject(mem, bitmap);
  const RECT area{0, 0, w, h};
  DrawMiniPlay(play, &area, 0, 1, mem);
  StretchToPage(&to, &area, mem);
  SelectObject(mem, was);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

}  // namespace

void PrintedColourTable(const RGBQUAD screen[256], RGBQUAD out[256]) {
  for (int i = 0; i < 256; ++i) {
    // A colour too light to read on white paper (yellow chains, white
    // labels) is darkened to kPrintedLightest, its hue kept.
    const RGBQUAD& c = screen[i];
    const int light = (299 * c.rgbRed + 587 * c.rgbGreen + 114 * c.rgbBlue) / 1000;
    const int keep = light > kPrintedLightest ? kPrintedLightest : light;
    // Yellow (255, 255, 0) has light 225 and keep 120, so 255 becomes 255 * 120 / 225 = 136 and is
    // stored as 119; exclusive or with white 255 gives 136 again. The test for light > 0 avoids
    // dividing by zero for black and near-black colours.
    auto part = [&](BYTE v) { return (BYTE)(255 - (light > 0 ? v * keep / light : v)); };
    out[i] = {part(c.rgbBlue), part(c.rgbGreen), part(c.rgbRed), 0};
  }
  // On white paper black stays white and white turns black.
  out[kPrintFieldColour] = {0, 0, 0, 0};
  // Set after the loop, so these two indexes get fixed colours whatever the screen's table holds
  // there: 0 leaves the white paper at 255, and 255 turns it to 0.
  out[kPrintLineColour] = {255, 255, 255, 0};
}

PrintGrid PictureGrid(const PrintJob& job) {
  const PrintLayout& l = job.layout;
  PrintGrid g;
  g.cellWidth = l.miniWidth;
  g.cellHeight = l.miniHeight;
  // The caption of a cell stands in the gap above it, so one caption height serves both as the
  // distance between rows and as the step up from a cell to its title.
  g.rowGap = g.titleGap = l.captionHeight;
  // Four cells are centred as a block: a page 2000 wide with cells of 400 leaves 400 over, so the
  // first column starts at 200.
  g.x = (job.pageWidth - 4 * g.cellWidth) / 2;
  g.y = l.miniTopMargin;
  return g;
}

PrintGrid ListGrid(const PrintJob& job) {
  const PrintLayout& l = job.layout;
  PrintGrid g;
  g.cellWidth = l.miniWidth;
  g.cellHeight = l.rowHeight;
  g.x = (job.pageWidth - 4 * g.cellWidth) / 2;
  g.y = l.rowTopMargin;
  return g;
}

int StretchToPage(const RECT* to, const RECT* from, HDC device) {
  PrintJob* job = EditorPrintJob;
  HDC source = device ? device : hdcOsbBuffer;
  // Every path returns 1, so a caller cannot tell a finished copy from one that was skipped.
  if (!job || !job->GetDC() || !source || !to || !from) return 1;
  const int w = from->right - from->left, h = from->bottom - from->top;
  if (w <= 0 || h <= 0) return 1;
  DibInfo info = eightBit(w, h);
  GetDIBColorTable(source, 0, 256, info.colours);
  HDC mem = CreateCompatibleDC(source);
  if (!mem) return 1;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(mem, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!copy) {
    DeleteDC(mem);
    return 1;
  }
  HGDIOBJ was = SelectObject(mem, copy);
  // The same table on both sides: the indexes are copied as they are.
  BitBlt(mem, 0, 0, w, h, source, from->left, from->top, SRCCOPY);
  RGBQUAD printed[256];
  PrintedColourTable(info.colours, printed);
  // The table is exchanged after the copy because this changes the colours of the pixels and not
  // their indexes. Set before the BitBlt, the two tables would differ and GDI would match colours
  // instead of keeping indexes.
  SetDIBColorTable(mem, 0, 256, printed);
  // Exclusive or combines with what is already on the page, so the printed colours come out right
  // where the target rectangle is still white.
  StretchBlt(job->GetDC(), to->left, to->top, to->right - to->left, to->bottom - to->top, mem, 0, 0, w, h, SRCINVERT);
  SelectObject(mem, was);
  DeleteObject(copy);
  DeleteDC(mem);
  return 1;
}

void PrintPlanCell(int x, int y, const char* title, const char* typeName) {
  PrintJob* job = EditorPrintJob;
  if (!job || !job->GetDC()) return;
  HDC dc = job->GetDC();
  const PrintGrid g = ListGrid(*job);
  // The title's foot rests on this line and the type name is centred in the half below. In a cell
  // 150 high the line is at y + 75, and a type name 38 high starts (75 - 38) / 2 = 18 below it.
  const int middle = y + g.cellHeight / 2;
  SIZE s{0, 0};
  job->SetFont("Arial", 120, 0, 0, 0);
  job->SelectFont();
  const char* t = title ? title : "";
  GetTextExtentPoint32A(dc, t, (int)std::strlen(t), &s);
  TextOutA(dc, x + (g.cellWidth - s.cx) / 2, middle - s.cy, t, (int)std::strlen(t));
  job->RestoreFont();
  job->SetFont("Arial", 90, 0, 0, 0);
  job->SelectFont();
  const char* k = typeName ? typeName : "";
  GetTextExtentPoint32A(dc, k, (int)std::strlen(k), &s);
  TextOutA(dc, x + (g.cellWidth - s.cx) / 2, middle + (g.cellHeight / 2 - s.cy) / 2, k, (int)std::strlen(k));
  job->RestoreFont();
}

int PrintLogicBox(const LogicBox* box, int x, int line, const Play& play) {
  PrintJob* job = EditorPrintJob;
  if (!job || !box) return line;
  // A box without commands returns the line it was given and writes nothing, not even the phase
  // heading.
  const std::vector<int> items = PanelItems(*box);
  if (items.empty()) return line;
  HDC dc = job->GetDC();
  job->SetLine((int16_t)line);
  const int w1 = textWidth(dc, "WR2  "), w2 = textWidth(dc, "Before Snap  ");
  // Checked before the heading, so that heading and first command move to a new page together; the
  // first check in the loop then finds the line already in place.
  keepOnPage(*job);
  if (box->index == 0)
    textAt(dc, x + w1, job->GetLine() * job->LineHeight(), CurrentPhase == kAfterSnap ? "After Snap" : "Before Snap");
  for (size_t i = 0; i < items.size(); ++i) {
    keepOnPage(*job);
    textAt(dc, x + w1 + w2, job->GetLine() * job->LineHeight(), PanelItemText(*box, items[i], play, (int)i + 1));
    job->NewLine();
  }
  // After a page break this can be less than the line passed in, so callers have to carry on from
  // the returned value and not add up lines themselves.
  return job->GetLine();
}

std::vector<std::string> PrintedTitleLines(Play* play, int slot, int diagram, int logic, int what) {
  std::vector<std::string> out;
  if (!play) return out;
  const std::string title = titleOf(*play, slot);
  const bool withLogic = logic != kLogicNone;
  if (diagram == kDiagramFull || withLogic) {
    out.push_back(play->playerCount > 0 ? title + " - " + play->TypeName(0xFFFF) : title);
  } else if (diagram == kDiagramMini) {
    out.push_back(title);
  } else if (what != kPrintPlan) {
    out.push_back(title);
    out.push_back(play->playerCount <= 0 && !isSpecialTeams(*play) ? "--------" : play->TypeName(0xFFFF));
  }
  // Empty for a plan printed with neither diagram nor logic, whose texts PrintPlay hands to
  // PrintPlanCell instead.
  return out;
}

void PrintPlay(Play* play, int n, int slot) {
  PrintJob* jobPtr = EditorPrintJob;
  if (!play || !jobPtr || !jobPtr->GetDC()) return;
  PrintJob& job = *jobPtr;
  HDC dc = job.GetDC();
  // The logic loop sets CurrentPhase for PrintLogicBox's heading, so the editor's own phase and
  // player are noted here and put back at the end.
  const int savedPhase = CurrentPhase;
  const int16_t savedPlayer = CurrentPlayer;
  const int diagram = job.diagramOption, logic = job.logicOption, what = job.whatToPrint;
  const bool withLogic = logic != kLogicNone;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));

  play->AttachTeamPlayers();
  const std::string title = titleOf(*play, slot);
  if (diagram == kDiagramNone && !withLogic && what == kPrintPlan) {
    const PrintGrid g = ListGrid(job);
    PrintPlanCell(g.cellWidth * (n % 4) + g.x, g.cellHeight * (n / 4) + g.y, title.c_str(), play->TypeName(0xFFFF));
    return;
  }
  // Tenths of a point: 7-point captions over minis without logic, 15-point titles otherwise.
  job.SetFont("Arial", diagram == kDiagramMini && !withLogic ? 70 : 150, 0, 0, 0);
  job.SelectFont();
  if (n == 0)
    job.SetLine(0);
  else if (diagram == kDiagramMini && withLogic && job.LineHeight() > 0)
    job.SetLine((int16_t)(job.pageHeight / 2 / job.LineHeight()));

  const PrintGrid picture = PictureGrid(job);
  if (diagram == kDiagramMini && !withLogic && what == kPrintPlan) {
    // Position 5 falls in column 5 % 4 = 1 and row 5 / 4 = 1; the caption is centred over that
    // cell by its estimated width.
    const int x = picture.cellWidth * (n % 4) +
                  (picture.cellWidth - (int)title.size() * averageCharWidth(dc)) / 2 + picture.x;
    const int y = (picture.cellHeight + picture.rowGap) * (n / 4) + picture.y - picture.titleGap;
    textAt(dc, x, y, title);
  } else {
    for (const std::string& t : PrintedTitleLines(play, slot, diagram, logic, what)) {
      centredLine(job, t);
      job.NewLine();
    }
  }
  job.RestoreFont();

  const PrintLayout& l = job.layout;
  int margin = job.pageWidth / 10;
  if (diagram == kDiagramFull) {
    printFullSize(job, play);
    // Turns the diagram's foot back into a line number. One title line of 60, a diagram of 600 and
    // the gap of 10 give 670 / 60 = 11, which truncates to a line still beside the diagram's foot;
    // the logic loop steps on once before its first label. The maximum avoids dividing by zero.
    job.SetLine((int16_t)((job.GetLine() * job.LineHeight() + l.fullHeight + kBelowDiagram) /
                          std::max<int>(1, job.LineHeight())));
    margin = (job.pageWidth - l.fullWidth) / 2;
  } else if (diagram == kDiagramMini) {
    RECT to;
    if (!withLogic) {
      const int x = picture.cellWidth * (n % 4) + picture.x;
      const int y = (picture.cellHeight + picture.rowGap) * (n / 4) + picture.y;
      to = {x, y, x + picture.cellWidth, y + picture.cellHeight};
    } else {
      const int y = job.GetLine() * job.LineHeight();
      to = {0, y, picture.cellWidth, y + picture.cellHeight};
    }
    printMini(play, to);
    margin = job.pageWidth / 3;
  }

  if (withLogic && !isSpecialTeams(*play)) {
    job.SetFont("Times New Roman", 80, 0, 0, 0);
    job.SelectFont();
    // Read after the font is selected, because a font change rescales the current line.
    int lastMark = job.GetLine();
    const int count = std::min<int>(std::max<int>(play->playerCount, 0), kPlayers);
    for (int p = 0; p < count; ++p) {
      // The line still equals the mark when the previous player's boxes printed nothing, and this
      // step keeps the next label from being written over his. It also applies to the first
      // player.
      if (job.GetLine() == lastMark) job.NewLine();
      keepOnPage(job);
      const TeamPlayer* tp = play->slotPlayer[p];
      const int y = job.GetLine() * job.LineHeight();
      textAt(dc, margin, y, tp ? tp->label : "");
      lastMark = job.GetLine();
      // Beside the label, where a box heading would stand; the boxes
      // begin on the next line.
      if (play == DefensePlay && play->snapper == p) {
        textAt(dc, margin + textWidth(dc, "WR2  "), y, "Preferred Player");
        job.NewLine();
      }
      // The line runs through both phases and all boxes of the player: each PrintLogicBox call
      // takes the line the last one returned.
      int line = job.GetLine();
      for (int phase : {kBeforeSnap, kAfterSnap}) {
        if ((phase == kBeforeSnap && logic == kLogicAfterSnap) || (phase == kAfterSnap && logic == kLogicBeforeSnap))
          continue;
        CurrentPhase = phase;
        for (const LogicBox* b = play->First(p, phase); b; b = b->next) line = PrintLogicBox(b, margin, line, *play);
      }
      job.SetLine((int16_t)line);
    }
    job.RestoreFont();
  }

  CurrentPhase = savedPhase;
  // The saved index may belong to a play with more players than this one, so it is checked before
  // SelectPlayer and otherwise just stored back.
  if (savedPlayer >= 0 && savedPlayer < play->playerCount)
    play->SelectPlayer(savedPlayer);
  else
    CurrentPlayer = savedPlayer;
}
