// What the controls keep, shared by their files.
#pragma once

#include <string>
#include <vector>

#include "dialogs.h"

namespace platform {

// A scroll bar's state: a control's, or one of a window's own.
struct ScrollState {
  int min = 0, max = 100;
  unsigned page = 0;
  int pos = 0;
  int track = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_ bits
  bool vertical = true;
};

struct ControlData : WindowExtra {
  HFONT font = nullptr;
  bool tracking = false;  // the mouse is captured by a press on it
  // buttons
  int check = 0;
  bool pushed = false;
  // statics
  int iconId = 0;
  // edits
  int anchor = 0, caret = 0, scroll = 0, limit = 30000;
  // lists
  struct Item {
    std::string text;
    uintptr_t data = 0;
  };
  std::vector<Item> items;
  int cur = -1, top = 0, itemHeight = 0;
  HWND combo = nullptr;    // a drop-down list's combo box
  // combo boxes
  HWND dropList = nullptr;
  // scroll bar controls
  ScrollState bar;
  int part = 0;  // the part being pressed
};

ControlData* controlData(HWND wnd);
ControlData& ensureData(HWND wnd);

// The colours for painting a control: the parent's answer to WM_CTLCOLOR*
// or the look's.
struct PaintColours {
  HBRUSH brush = nullptr;
  COLORREF textColour = 0;
  bool given = false;
};
PaintColours beginColours(HWND wnd, HDC dc, UINT msg, int faceEntry, int textEntry);

// What every control does alike: its paint (through paint), no erasing,
// a repaint when enabled or disabled, WM_SETFONT and WM_GETFONT. True when
// the message was one of those.
bool controlDefaults(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, void (*paint)(HWND, HDC), LRESULT* out);

int textHeight(HWND wnd);
// The top row a list's own bar asks for by WM_VSCROLL's code (`wp`), from
// the list's top row, its rows a page and its row count; `top` for a code
// that moves nothing.
int scrolledTopRow(WPARAM wp, int top, int page, int count);
// A top row kept between the first row and the last full page.
int clampedTopRow(int top, int page, int count);
// A list's rows on its own bar (when it has one): the range, the page and
// the top row.
void showRowsOnBar(HWND w, int top, int page, int count);
int textWidthOf(HWND wnd, const std::string& s);

void registerListControls();

}  // namespace platform
