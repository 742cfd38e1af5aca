// The look of the windows the platform draws: colours are static entries
// of the screen's palette, drawn as the nearest entry of the frame palette
// the window is shown through.
#pragma once

#include <string>

#include "platform/internal.h"

namespace platform::look {

enum : int {
  kFace = 0,
  kCaption = 4,
  kCaptionText = 251,
  kCaptionInactive = 248,
  kCaptionInactiveText = 7,
  kFrameOuter = 9,
  kFrameInner = 4,
  kText = 7,
  kGroupLine = 248,
  kDisabledText = 248,
  kButton = 248,
  kButtonText = 255,
  kButtonHot = 247,
  kButtonPressed = 4,
  kDefaultRim = 251,
  kFocus = 251,
  kField = 246,
  kFieldText = 0,
  kFieldEdge = 248,
  kReadOnlyField = 7,
  kSelection = 4,
  kSelectionText = 255,
  kMark = 0,
  kMarkBox = 246,
  kMenuText = 7,
  kMenuChosen = 4,
  kMenuChosenText = 251,
  kMenuGreyed = 248,
};

constexpr int kCaptionHeight = 18;
constexpr int kFrame = 3;
constexpr int kScrollBar = 16;

// The colour a static entry stands for on a window of this root: the index
// of the nearest frame entry, as a colour the window DC takes as it is.
COLORREF colour(HWND wnd, int staticEntry);
// A solid brush of that colour, kept for the program's life.
HBRUSH brush(HWND wnd, int staticEntry);
// The font the platform draws its frames with ("MS Sans Serif" 8 points).
HFONT frameFont();
HFONT boldFrameFont();
// A dotted focus rectangle.
void focusRect(HDC dc, HWND wnd, const RECT& r);
// A raised or pressed box (buttons, arrows).
void box(HDC dc, HWND wnd, const RECT& r, int fill, int edge);
void frameBox(HDC dc, HWND wnd, const RECT& r, int entry);
void fill(HDC dc, HWND wnd, const RECT& r, int entry);
// Text in a static entry, transparent.
void text(HDC dc, HWND wnd, const std::string& s, RECT r, UINT format, int entry, HFONT font);
// An arrow of a scroll bar or list: 0 up, 1 down, 2 left, 3 right.
void arrow(HDC dc, HWND wnd, const RECT& r, int direction, int entry);

}  // namespace platform::look
