// A play on paper: its title, its diagram full size or mini, and each
// player's logic as text, through the editor's print job; the cells of the
// printed grids and the copy of a diagram onto the page.
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

class Play;
struct LogicBox;
class PrintJob;

// The diagrams are drawn on a black field with white lines; on paper the
// field is white and the lines black, every other colour as on the screen.
constexpr int kPrintFieldColour = 0, kPrintLineColour = 255;
// The lightest a printed colour is (its luminance, 0-255) on white paper.
constexpr int kPrintedLightest = 120;

// The colour table of a diagram's copy: exclusive or onto the white page
// turns it into the printed colours.
void PrintedColourTable(const RGBQUAD screen[256], RGBQUAD out[256]);

// A grid of cells on the page, in device units.
struct PrintGrid {
  int cellWidth = 0, cellHeight = 0;
  int rowGap = 0, titleGap = 0;
  int x = 0, y = 0;  // the top-left cell's corner
};
// The picture grid (mini diagrams with captions, four to a row) and the
// list grid (a plan's plays as titles, sixteen rows of four).
PrintGrid PictureGrid(const PrintJob& job);
PrintGrid ListGrid(const PrintJob& job);

// Prints the play at page position n (from 0) under the label of plan
// slot `slot`, by the job's diagram, logic text and what-to-print options.
void PrintPlay(Play* play, int n, int slot);
// The title line of a play as step 6 prints it (the type name on its own
// line where the options put it there): the texts in order.
std::vector<std::string> PrintedTitleLines(Play* play, int slot, int diagram, int logic, int what);

// Copies the rectangle `from` of the device (null: the drawing buffer)
// onto the page at `to`, stretched, by exclusive or. 1.
int StretchToPage(const RECT* to, const RECT* from, HDC device);

// One list-grid cell with its top-left corner at (x, y).
void PrintPlanCell(int x, int y, const char* title, const char* typeName);

// A box's commands as the panel shows them, from the current line; the
// heading "Before Snap" or "After Snap" (by CurrentPhase) with the first
// box of a chain. The line after the last command.
int PrintLogicBox(const LogicBox* box, int x, int line, const Play& play);
