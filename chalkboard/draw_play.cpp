// Plays on the field view and in the mini diagrams: colours, symbols,
// labels, the mini scalings and the previews.
#include "draw_play.h"

#include "mouse_modes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor.h"
#include "editor_mouse.h"
#include "frontframe/screens.h"
#include "vosk/host/host.h"
#include "plays/editor_hooks.h"
#include "plays/play.h"
#include "plays/play_types.h"
#include "plays/stock_library.h"
#include "plays/tagfile.h"
#include "plays/team_player.h"
#include "symbol_shapes.h"
#include "ui/requester.h"
#include "ui/voz.h"
#include "vm/vm.h"

// Indexed by a receiver's place in the passer's checking list; ChainColour caps that list at 5
// entries so the index stays inside.
const int kReceiverColours[5] = {255, 251, 249, 247, 2};
// Shared by the mini diagrams: DrawMiniPlay sets it through SetMiniArea, and DrawMiniBackground
// reads its origin, so the area has to be set before the background is drawn.
MiniArea Mini;

namespace {

// Glyph of the digit 0; the other digits follow it in order, so 7 is glyph 152.
constexpr int kDigitGlyph = 145;
// vm_mode's bit for text over what lies under it.
constexpr int kTextTransparent = 0x01;
constexpr int kPreferredFrame = 1;
constexpr int kShapeMiniField = 9;
constexpr int kTitleChars = 63;
// The label area kept under a dragged player: the play model's 36 x 16.
constexpr int kLabelAreaBytes = 36 * 16;

// One buffer, so one label area can be held at a time; a second save overwrites the first.
uint8_t labelArea[kLabelAreaBytes];
// False when the last save was refused, which makes the matching restore do nothing.
bool labelAreaHeld;
// Owned here: loaded by DrawMiniBackground and released by FreeMiniBackground.
VOZ_CELL* miniField;
bool miniFieldTried;

bool validPlayer(int p) { return p >= 0 && p < kPlayers; }

int sideColour(const Play& play) { return play.IsOffense() ? kColourOffense : kColourDefense; }

// The first player of the play with the code of a passer (QB or P).
int passerOf(const Play& play) {
  // Clamped to 0..kPlayers, so a play with a bad count cannot index past its slots.
  const int n = std::min<int>(std::max<int>(play.playerCount, 0), kPlayers);
  for (int i = 0; i < n; ++i)
    if (play.slot[i].positionCode == kPosQB || play.slot[i].positionCode == kPosP) return i;
  return -1;
}

// The entry of the passer's first command `code` after the snap, or null;
// *list and *at tell where it stands.
const LogicCommand* firstCommand(const Play& play, int passer, uint16_t code, const PointList** list, int* at) {
  // Boxes are walked in chain order and entries in list order, so the earliest match wins. The
  // results point into the play's own lists and stay good only while that logic is unchanged.
  for (const LogicBox* b = play.First(passer, kAfterSnap); b; b = b->next)
    for (int i = 0, n = b->commands.Used(); i < n; ++i)
      if (b->commands.entries[i].command == code) {
        *list = &b->commands;
        *at = i;
        return &b->commands.entries[i];
      }
  return nullptr;
}

const shape* shapeOf(int n) {
  if (!PeShapes || n < 0) return nullptr;
  const shape* table = reinterpret_cast<const shape*>(PeShapes);
  if (n >= vm_shapecnt(table)) return nullptr;
  return table + n;
}

// The buffer clip and the off-screen device's clip region, together.
struct ClipHeld {
  int32_t clip, l, t, r, b;
  explicit ClipHeld(int left, int top, int right, int bottom)
      : clip(vm_clip), l(vm_lclip), t(vm_tclip), r(vm_rclip), b(vm_bclip) {
    vm_clip = 1;
    vm_lclip = left;
    vm_tclip = top;
    vm_rclip = right;
    vm_bclip = bottom;
    if (hdcOsbBuffer) {
      // GDI regions leave out their right and bottom edges while the buffer clip includes them,
      // hence the + 1: a clip of 10..19 becomes a region from 10 to 20.
      HRGN rgn = CreateRectRgn(left, top, right + 1, bottom + 1);
      SelectClipRgn(hdcOsbBuffer, rgn);
      // SelectClipRgn works on a copy of the region, so the handle can go at once.
      DeleteObject(rgn);
    }
  }
  ~ClipHeld() {
    vm_clip = clip;
    vm_lclip = l;
    vm_tclip = t;
    vm_rclip = r;
    vm_bclip = b;
    // A null region removes the device's clipping instead of bringing back an earlier region, so
    // these objects must not be nested: the end of an inner one would leave the outer one's GDI
    // drawing unclipped.
    if (hdcOsbBuffer) SelectClipRgn(hdcOsbBuffer, nullptr);
  }
};

// Text in the editor's small font in a colour.
void text(const char* s, int x, int y, int colour) {
  if (!SmallFont || !s) return;
  vm_fontselect(SmallFont);
  // Colour and mode are put back after the string, but SmallFont stays the selected font.
  const int saved = vm_fgcolor, savedMode = vm_mode;
  vm_fgcolor = colour;
  vm_mode |= kTextTransparent;
  vm_str(s, x, y);
  vm_fgcolor = saved;
  vm_mode = savedMode;
}

// Measures in the font that text() draws with, so centring and frames match the drawn string; 0
// without a font.
int textWidth(const char* s) {
  if (!SmallFont || !s) return 0;
  vm_fontselect(SmallFont);
  return vm_str_width(s);
}

// x of a text centred over [left, left + width), never left of left.
int centred(const char* s, int left, int width) { return std::max(left, left + (width - textWidth(s)) / 2); }

void strokeFill(HDC dc, COLORREF colour, void (*figure)(HDC, const symbols::Corners&, symbols::Form),
                const symbols::Corners& c, symbols::Form f) {
  if (!dc) return;
  // The palette goes in before the pen and brush are selected, so palette-relative colours resolve
  // against the editor's palette.
  HPALETTE oldPal = hpalApp ? SelectPalette(dc, hpalApp, FALSE) : nullptr;
  if (hpalApp) RealizePalette(dc);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  figure(dc, c, f);
  // The old objects go back first, because GDI does not delete a pen or brush that is still
  // selected into a device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
  if (oldPal) SelectPalette(dc, oldPal, FALSE);
}

// Corners are inclusive pixels. Ellipse and Rectangle stop short of their right and bottom edges,
// so both get 1 added.
void drawFigure(HDC dc, const symbols::Corners& c, symbols::Form f) {
  if (f == symbols::kUp || f == symbols::kDown) {
    POINT p[3] = {{c.x[0], c.y[0]}, {c.x[1], c.y[1]}, {c.x[2], c.y[2]}};
    Polygon(dc, p, 3);
  } else if (f == symbols::kCircle) {
    Ellipse(dc, c.left, c.top, c.right + 1, c.bottom + 1);
  } else {
    Rectangle(dc, c.left, c.top, c.right + 1, c.bottom + 1);
  }
}

// The plan pages' players: a 6 x 6 figure around (x, y).
void drawMemFigure(HDC dc, COLORREF colour, int form, int x, int y) {
  symbols::Corners c;
  // Inclusive edges, 6 pixels each way: x = 100 gives 97 to 102.
  c.left = x - 3;
  c.top = y - 3;
  c.right = x + 2;
  c.bottom = y + 2;
  symbols::Form f = symbols::kCircle;
  if (form == 1) f = symbols::kSquare;
  // The triangle is drawn from its three points and ignores the box edges set above.
  if (form == 2) {
    f = symbols::kUp;
    c.x[0] = x - 3, c.y[0] = y + 3;
    c.x[1] = x + 3, c.y[1] = y + 3;
    c.x[2] = x, c.y[2] = y - 3;
  }
  strokeFill(dc, colour, drawFigure, c, f);
}

// The field view keeps its own x and y while a mini diagram borrows them.
struct ViewOrigin {
  int16_t x, y;
  // x and y are saved in the initialiser list, before the body overwrites the field view's origin.
  ViewOrigin(int nx, int ny) : x(FieldView.x), y(FieldView.y) {
    FieldView.x = (int16_t)nx;
    FieldView.y = (int16_t)ny;
  }
  ~ViewOrigin() {
    FieldView.x = x;
    FieldView.y = y;
  }
};

// The label of a player with the state of the current selection kept.
struct SelectionHeld {
  // The member initialisers take the copy at the declaration, so this has to be declared before
  // the first SelectPlayer whose effect is to be undone.
  int16_t player = CurrentPlayer;
  TeamPlayer* teamPlayer = CurrentTeamPlayer;
  ViewSpot spot = CurrentSpot;
  int32_t code = CurrentPositionCode;
  ~SelectionHeld() {
    CurrentPlayer = player;
    CurrentTeamPlayer = teamPlayer;
    CurrentSpot = spot;
    CurrentPositionCode = code;
  }
};

struct PhaseHeld {
  int phase = CurrentPhase;
  // The member initialiser of phase runs before this body, so the old phase is already saved when
  // it is overwritten.
  explicit PhaseHeld(int to) { CurrentPhase = to; }
  ~PhaseHeld() { CurrentPhase = phase; }
};

}  // namespace

// ---- colours --------------------------------------------------------------------------------

int ChainColour(const Play& play, int player) {
  const int side = sideColour(play);
  if (CurrentPhase != kAfterSnap || !validPlayer(player)) return side;
  const int passer = passerOf(play);
  // Without a passer there is nobody to hand off or throw; bit 16 marks the linemen, who keep the
  // side colour.
  if (passer < 0 || (play.slot[player].positionCode & 16)) return side;
  const PointList* list;
  int at;
  // The target is the player entry directly after the hand-off. This test comes first, so a player
  // who is both the target and a receiver gets the hand-off colour.
  if (firstCommand(play, passer, kCmdHandoff, &list, &at)) {
    if (at + 1 < list->Used() && list->entries[at + 1].command == kCmdPlayer &&
        list->entries[at + 1].value1 == player)
      return kColourHandoff;
  }
  if (const LogicCommand* c = firstCommand(play, passer, kCmdCheckReceivers, &list, &at)) {
    // value1 is the number of player entries that follow. With 3 and the players 8, 5, 7, player 5
    // stands at k = 1 and gets 251.
    const int n = std::min<int>(c->value1, 5);
    // The second test stops at the end of the list when the count promises more entries than there
    // are.
    for (int k = 0; k < n && at + 1 + k < list->Used(); ++k) {
      const LogicCommand& r = list->entries[at + 1 + k];
      if (r.command == kCmdPlayer && r.value1 == player) return kReceiverColours[k];
    }
  }
  return side;
}

// ---- symbols ------------------------------------------------------------------------------

int SymbolKind(int32_t code) {
  // The low four bits are masked off, so 0x100 to 0x10F share one kind; any other bit set in the
  // mask leads to 16.
  if ((code & 0xFFF0) == 0x100) return 14;
  if ((code & 0xFFF0) == 0x200) return 13;
  return 16;
}

int FieldSymbolKind(const Play& play, int player) {
  if (!validPlayer(player)) return 16;
  int kind = SymbolKind(play.slot[player].positionCode);
  if (play.IsOffense() && play.specialKind == 0 && play.snapper == player) kind = 15;
  // Compares the address, not the side: a play read for a preview is a different object and does
  // not get the 4.
  if (&play == DefensePlay) kind += 4;
  return kind;
}

int MiniSymbolKind(const Play& play, int player) {
  if (!validPlayer(player)) return 31;
  int kind = SymbolKind(play.slot[player].positionCode);
  if (play.IsOffense() && play.specialKind == 0 && kind >= 15) kind = play.snapper == player ? 15 : 16;
  // Kinds above 30 are moved down by one: 13 gives 29, 14 gives 30, 15 gives 30 and 16 gives 31.
  // The defence then adds 3, so its 14 becomes 33 and its 16 becomes 34.
  int mini = kind + 16 > 30 ? kind + 15 : kind + 16;
  if (!play.IsOffense()) mini += 3;
  return mini;
}

// The colour comes from vm_fcolor, so callers set it first and put it back afterwards.
int DrawSymbolShape(HDC dc, int kind, int x, int y, int size) {
  const symbols::Form f = symbols::FormOfKind(kind);
  if (f == symbols::kNone) return 0;
  dc = dc ? dc : hdcOsbBuffer;
  strokeFill(dc, PaletteColour(vm_fcolor), drawFigure, symbols::CornersOf(f, x, y, size), f);
  return 1;
}

// ---- mini scalings ------------------------------------------------------------------------

void MiniScale(int& x, int& y) {
  // 56 view units across become 13 pixels, with a margin of 5. Rows are measured from the
  // scrimmage line, shrunk to a quarter and placed around row 100.
  x = RoundBias(13 * x, 28) / 56 + 5;
  y = RoundBias(3 * (y - kViewScrimmage), 3) / 12 + 100;
}

void MiniScaleSmall(int& x, int& y) {
  // Same width as MiniScale, but a third of the height, around row 75.
  x = RoundBias(13 * x, 28) / 56 + 3;
  y = RoundBias(3 * (y - kViewScrimmage), 3) / 9 + 75;
}

void MiniScaleLarge(int& x, int& y) {
  // 40 view units across become 13 pixels, and heights keep three fifths, around row 65.
  x = RoundBias(13 * x, 28) / 40 + 3;
  y = RoundBias(3 * (y - kViewScrimmage), 3) / 5 + 65;
}

void MiniPlacement(int mode, int width, int height, int& x, int& y) {
  switch (mode) {
    case 0: case 1: case 4: case 5: {
      MiniScaleSmall(x, y);
      const shape* s = shapeOf(kShapeMiniField);
      const int w9 = s ? s->width : width, h9 = s ? s->height : height;
      // The small scaling is laid out for the picture of shape 9, so half the size difference is
      // taken off to centre it: a picture 100 wide in a cell of 80 moves points 10 left. Without
      // the shape the difference is 0.
      x -= (w9 - width) / 2;
      y -= (h9 - height) / 2;
      break;
    }
    case 2: case 6: case 7: case 8: case 9:
      MiniScaleLarge(x, y);
      break;
    // Other modes, 3 among them, leave the point unscaled.
    default:
      break;
  }
}

void SetMiniArea(const RECT* rect, int atRect) {
  if (!rect) return;
  Mini.x = atRect ? rect->left : 0;
  Mini.y = atRect ? rect->top : 0;
  Mini.width = rect->right - rect->left;
  Mini.height = rect->bottom - rect->top;
}

// ---- the field view -------------------------------------------------------------------------

void DrawPlayerLabel(Play* play) {
  // Works on the current selection, so callers run SelectPlayer on this play first; CurrentSpot
  // has to belong to CurrentPlayer.
  if (!play || !validPlayer(CurrentPlayer)) return;
  const int p = CurrentPlayer;
  const int x = CurrentSpot.x, y = CurrentSpot.y, t = FieldView.FieldScroll;
  int colour = ChainColour(*play, p);
  const LogicBox* first = play->First(p, CurrentPhase);
  // The null test keeps a player without boxes from matching when no box is selected. The drag
  // colour below overrides this one.
  if (first && first == currentBox) colour = kColourSelected;
  if (play->draggedPlayer == p) colour = kColourDragged;
  // For the defence, snapper names the player to be framed.
  const bool preferred = play == DefensePlay && play->snapper == p;
  // Saved here because the frame helper and the symbol branch overwrite them; the end of the
  // function puts them back.
  const int savedLine = vm_lcolor, savedFill = vm_fill, savedFillColour = vm_fcolor;
  auto frame = [&](int left, int top, int width, int height) {
    vm_lcolor = kPreferredFrame;
    vm_fill = 0;
    DrawRect(left, top, width, height, nullptr);
  };
  if (LabelMode == 2) {
    const int kind = FieldSymbolKind(*play, p);
    const shape* s = shapeOf(kind);
    const int h = s ? s->height : 0;
    // A symbol that would cross the top or bottom of the 480-row screen is left out whole.
    if (y - t - 6 > 0 && y - t - 6 + h < 480) {
      vm_fcolor = colour;
      DrawSymbolShape(nullptr, kind, x, y - t, 8);
    }
    if (preferred) frame(x - 9, y - t - 8, 18, kind == 20 ? 16 : 15);
  } else {
    // Eight zeroed bytes with at most four glyphs written, so the string stays terminated.
    char label[8] = {};
    const TeamPlayer* tp = play->slotPlayer[p];
    if (LabelMode == 0) {
      const int number = tp ? tp->number : 0;
      // The last two digits, with a leading zero: 7 gives glyphs 145 and 152, and 123 shows as 23.
      // A slot without a player shows 00.
      label[0] = (char)(kDigitGlyph + (number / 10) % 10);
      label[1] = (char)(kDigitGlyph + number % 10);
    } else if (tp) {
      for (int i = 0; i < 4 && tp->glyphLabel[(size_t)i]; ++i) label[i] = (char)tp->glyphLabel[(size_t)i];
    }
    const int w = textWidth(label);
    text(label, x - w / 2, y - t - 8, colour);
    if (preferred) {
      if (LabelMode == 0)
        frame(x - ((w + 2) / 2 + 1), y - t - 7, w + 2, 13);
      else
        frame(x - (w + 4) / 2, y - t - 7, w + 4, 13);
    }
  }
  vm_lcolor = savedLine;
  vm_fill = savedFill;
  vm_fcolor = savedFillColour;
}

// Draws from back to front: the other players' lines, their markers, their labels, then the
// selected player's own chain and label. The dragged player is skipped and drawn by drawDragged
// through the editor hooks.
void DrawPlayers(Play* play) {
  if (!play || play->playerCount <= 0) return;
  SelectionHeld held;
  const FieldViewRect& v = FieldView;
  // The clip edges are inclusive, hence the - 1.
  ClipHeld clip(v.x, v.y, v.x + v.width - 1, v.y + v.height - 1);
  const int n = std::min<int>(play->playerCount, kPlayers);
  const int selected = play->selectedPlayer, dragged = play->draggedPlayer;
  if (ShowAllLogic) {
    for (int p = 0; p < n; ++p)
      if (p != selected) DrawChainPaths(play->First(p, CurrentPhase), ChainColour(*play, p));
    // A second pass, so that no player's path is drawn over another's marker.
    for (int p = 0; p < n; ++p)
      if (p != selected) DrawBoxMarkers(play->First(p, CurrentPhase));
  }
  for (int p = 0; p < n; ++p) {
    if (p == selected || p == dragged) continue;
    play->SelectPlayer(p);
    DrawPlayerLabel(play);
  }
  if (selected >= 0 && selected < n && selected != dragged) {
    play->SelectPlayer(selected);
    DrawChainPaths(play->First(selected, CurrentPhase), ChainColour(*play, selected));
    DrawBoxMarkers(play->First(selected, CurrentPhase));
    DrawPlayerLabel(play);
  }
}

void RedrawPlays() {
  if (ViewMode == 1) {
    DrawPlayers(OffensePlay);
  } else if (ViewMode == 2) {
    DrawPlayers(DefensePlay);
  } else if (ActivePlay) {
    // The active play goes last and so lies on top; the test below avoids drawing it twice when
    // OtherPlay returns the same play.
    Play* other = OtherPlay(ActivePlay);
    if (other != ActivePlay) DrawPlayers(other);
    DrawPlayers(ActivePlay);
  }
  FieldDrawnUnderBand();
}

void ShowPlayerNames(Play* play) {
  // Runs over every slot, not just the filled ones, so names left from a larger play are blanked.
  for (int i = 0; i < kPlayers; ++i) {
    const TeamPlayer* tp = play && i < play->playerCount ? play->slotPlayer[i] : nullptr;
    SetToggleGadgetText(MainRequester, 38 + i, tp ? tp->label.c_str() : "", -1);
  }
}

// ---- mini diagrams ----------------------------------------------------------------------------

void DrawMiniPlay(Play* play, const RECT* rect, int withTitle, int atRect, HDC dc) {
  // Done before the null test, so a call without a play still moves the area that
  // DrawMiniBackground uses.
  SetMiniArea(rect, atRect);
  if (!play) return;
  const int ox = Mini.x, oy = Mini.y, w = Mini.width, h = Mini.height;
  // Leaves one row free at the top and two at the foot: with oy = 0 and h = 100, rows 1 to 97 are
  // drawn.
  ClipHeld clip(ox, oy + 1, ox + w - 1, oy + h - 3);
  HRGN devRgn = nullptr;
  // ClipHeld covers just the buffer and its device; another device context needs the same area as
  // a region of its own.
  if (dc && dc != hdcOsbBuffer) {
    devRgn = CreateRectRgn(ox, oy + 1, ox + w, oy + h - 2);
    SelectClipRgn(dc, devRgn);
  }
  {
    PhaseHeld phase(kAfterSnap);
    const int n = std::min<int>(std::max<int>(play->playerCount, 0), kPlayers);
    {
      // DrawChainMini adds the field view's x and y, so they stand in for the diagram's origin.
      // The scope ends right after the chains, which gives the field view its own back.
      ViewOrigin origin(ox, oy);
      for (int p = 0; p < n; ++p) DrawChainMini(play->First(p, kAfterSnap), ChainColour(*play, p), dc);
    }
    const int savedFill = vm_fcolor;
    vm_fcolor = play->IsOffense() ? kColourOffense : kColourDefense;
    for (int p = 0; p < n; ++p) {
      const LogicBox* b = play->First(p, kAfterSnap);
      if (!b) continue;
      // The first box holds the spot where the player stands, so a player without logic gets no
      // symbol.
      int x = b->x, y = b->y;
      MiniScale(x, y);
      if (y < 0) continue;
      DrawSymbolShape(dc, MiniSymbolKind(*play, p), ox + x - 2, oy + y - 1, 3);
    }
    vm_fcolor = savedFill;
  }
  if (withTitle) {
    char title[kTitleChars + 1];
    std::snprintf(title, sizeof title, "%s", play->TypeName(0xFFFF));
    // Characters are dropped from the end until the title fits the width; an empty title ends the
    // loop too.
    size_t len = std::strlen(title);
    while (len > 0 && textWidth(title) > w) title[--len] = 0;
    const int x = centred(title, ox, w);
    // Shadow first, one row lower, then the title over it.
    text(title, x, oy + 2, 0);
    text(title, x, oy + 1, 251);
  }
  if (StockEditing) {
    const int bottom = oy + h;
    text(play->playName, centred(play->playName, ox, w), bottom - 10, 2);
    text(play->playName, centred(play->playName, ox, w), bottom - 11, 3);
    char code[Play::kTypeTextSize];
    // The type code has the special kind in the high byte and the type bits below: kind 2 with
    // bits 5 gives 0x0205.
    PlayTypeName((uint16_t)(play->specialKind << 8 | play->typeBits), code);
    text(code, centred(code, ox, w), oy + 12, 2);
    text(code, centred(code, ox, w), oy + 11, play->IsOffense() ? 1 : 14);
  }
  if (devRgn) {
    SelectClipRgn(dc, nullptr);
    DeleteObject(devRgn);
  }
}

void DrawMiniPlayMem(Play* play, const RECT* rect, const char* title, int highlight, int mode, int offensive) {
  if (!rect) {
    EditorMessageBox("RECT is NULL in DrawMiniPlayMem", "", MB_OK);
    return;
  }
  if (!play) return;
  // Static, so a mode that picks no colour below, such as an offence in mode 5, keeps the colour
  // last chosen, even by an earlier call.
  static COLORREF fill = RGB(0, 0, 255);
  const int top = rect->top, bottom = rect->bottom;
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  // Rows are held to the cell, but columns run over the whole screen, so figures and chains may
  // reach past the cell's sides.
  ClipHeld clip(0, top + 1, 639, bottom - 3);
  // Modes 0 and 1 show the formation before the snap, higher modes the logic after it. First and
  // the chain drawing below follow this phase.
  PhaseHeld phase(mode >= 2 ? kAfterSnap : kBeforeSnap);
  const int n = std::min<int>(std::max<int>(play->playerCount, 0), kPlayers);
  if (mode != 4 && mode != 5)
    for (int p = 0; p < n; ++p) DrawChainInRect(play->First(p, CurrentPhase), rect, mode, offensive);
  for (int p = 0; p < n; ++p) {
    const LogicBox* b = play->First(p, CurrentPhase);
    if (!b) continue;
    const int32_t code = play->slot[p].positionCode;
    // Modes 4 and 5 show just the linemen (bit 16) and the quarterback.
    if ((mode == 4 || mode == 5) && !(code & 16) && code != kPosQB) continue;
    int x = b->x, y = b->y;
    MiniPlacement(mode, w, h, x, y);
    if (mode == 4) y += 15;
    if (mode == 5) y -= 12;
    // Spreads the players sideways around column 64: 64 stays, 74 moves to 89 and 54 to 39.
    if (mode == 4 || mode == 5) x = (int)(64 + 2.5 * (x - 64));
    // Rows grow downward, so an offence is lifted by 30 and a defence lowered by 15. The chains
    // get the same mode and flag, and both have to move alike to stay joined to their players.
    if (mode == 0 || mode == 1) y += offensive ? kThumbnailOffenceShift : 15;
    const COLORREF blue = RGB(0, 0, 255), darkBlue = RGB(0, 0, 128), red = RGB(255, 0, 0), darkRed = RGB(128, 0, 0);
    if (offensive) {
      if (mode == 0 || mode == 1 || mode == 4) fill = blue;
      if (mode == 6) fill = (code & 64) || (code & 128) ? blue : darkBlue;
      if (mode == 7) fill = darkBlue;
      if (mode == 8) fill = (code & 16) ? blue : darkBlue;
    } else {
      // Mode 2 shows players with either bit in bright red and the rest dark; mode 9 turns that
      // round.
      const bool cover = (code & 512) || (code & 1024);
      if (mode == 0 || mode == 1) fill = red;
      if (mode == 2) fill = cover ? red : darkRed;
      if (mode == 9) fill = cover ? darkRed : red;
    }
    // The highlighted player is yellow whatever the mode chose; an index outside the play
    // highlights nobody.
    const COLORREF c = p == highlight ? RGB(255, 255, 0) : fill;
    int form = 0;
    if (!offensive && (code == kPosDT || code == kPosDE)) form = 1;
    if (!offensive && code == kPosLB) form = 2;
    drawMemFigure(hdcOsbBuffer, PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c)), form, rect->left + x,
                  rect->top + y);
  }
  if (mode == 0 || mode == 1) {
    // White over a black shadow, so the title reads on the green field,
    // and at the top for both sides: a defence's linemen stand at the foot.
    const char* t = title ? title : "";
    const int x = centred(t, rect->left, w);
    text(t, x + 1, top + 2, 0);
    text(t, x, top + 1, 255);
    if (StockEditing) {
      text(play->playName, centred(play->playName, rect->left, w), bottom - 10, 2);
      text(play->playName, centred(play->playName, rect->left, w), bottom - 11, 3);
      const char* type = play->TypeName(0xFFFF);
      text(type, centred(type, rect->left, w), top + 12, 2);
      text(type, centred(type, rect->left, w), top + 11, offensive ? 1 : 251);
    }
  }
}

void SmallFontText(const char* s, int x, int y, int colour) { text(s, x, y, colour); }
int SmallFontWidth(const char* s) { return textWidth(s); }

void DrawMiniBackground(int kind) {
  if (kind == 0) {
    if (!miniField && !miniFieldTried) {
      // Set before the attempt, so a missing archive or picture is tried once and not at every
      // redraw.
      miniFieldTried = true;
      CBOAFile archive;
      if (archive.open("playedit.voz")) {
        miniField = archive.LoadCell("MINIFLD", 0);
        archive.close();
      }
    }
    if (!miniField) return;
    const unsigned char* px = VozCellPixels(miniField);
    const int w = miniField->width, h = miniField->height;
    for (int row = 0; row < h; ++row) {
      const int y = Mini.y + row;
      // Rows off the screen are skipped one by one, so a picture partly above or below still shows
      // the rest.
      if (y < 0 || y > 479) continue;
      for (int col = 0; col < w; ++col) vm_setpix(Mini.x + col, y, px[(size_t)row * w + col]);
    }
    return;
  }
  if (const shape* s = shapeOf(kShapeMiniField)) vm_flipdraw(s, Mini.x, Mini.y, 0);
}

void FreeMiniBackground() {
  if (miniField) VozFreeCell(miniField);
  miniField = nullptr;
  // Lets the next DrawMiniBackground load the picture again.
  miniFieldTried = false;
}

// ---- previews ----------------------------------------------------------------------------

namespace {

// Reads a "P95:" payload into a play of its own without touching the
// editor's plays, selection or messages.
bool readPreview(TagReader& reader, uint32_t length, Play& play) {
  // Results 1 and 2 count as read; anything else makes the preview draw nothing.
  const uint16_t r = play.ReadP95(reader, length);
  return r == 1 || r == 2;
}

}  // namespace

void PreviewStockPlay(const char* name, const RECT* rect, int atRect) {
  if (!name) return;
  StockMap& map = CurrentStockMap();
  uint16_t length = 0;
  const int32_t offset = map.FindOffset(name, &length);
  // A negative offset means the name is not in the current stock map.
  if (offset < 0) return;
  TagReader reader;
  if (!reader.Open(map.dataPath.c_str())) return;
  reader.Seek((uint32_t)offset);
  // Checks that the seek arrived, so a data file too short for the map's offset is not read from
  // the wrong place.
  if (reader.Tell() != (uint32_t)offset) return;
  // A local play, gone when the preview returns, so nothing may keep a pointer into it.
  Play play;
  if (!readPreview(reader, length, play)) return;
  DrawMiniPlay(&play, rect, 1, atRect, nullptr);
}

void PreviewPlayFile(const char* path, const RECT* rect, int atRect) {
  if (!path) return;
  TagReader reader;
  if (!reader.Open(path) || !reader.FindChunk("P95:")) return;
  Play play;
  if (!readPreview(reader, reader.ChunkLength(), play)) return;
  DrawMiniPlay(&play, rect, 1, atRect, nullptr);
}

void PreviewPlanSlot(const uint8_t* slot) {
  if (!slot) return;
  // The first byte picks the kind, 0 for a file and anything else for a stock play; the text
  // starts at byte 4.
  if (slot[0] == 0) {
    char path[Play::kPathSize];
    // Copies a fixed length whatever the text's own, so a file slot must be readable for kPathSize
    // + 3 bytes.
    std::memcpy(path, slot + 4, sizeof path - 1);
    path[sizeof path - 1] = 0;
    PreviewPlayFile(path, nullptr, 0);
  } else {
    char name[Play::kNameSize];
    std::memcpy(name, slot + 4, 8);
    // The name field may fill its 8 bytes without a terminator, so one is added here.
    name[8] = 0;
    // The null rectangle draws in the area of the last SetMiniArea that was given one.
    PreviewStockPlay(name, nullptr, 0);
  }
}

// ---- the drag's drawing --------------------------------------------------------------------

namespace {

void saveLabelArea(int x, int y, int w, int h) {
  // The area must lie wholly on the 640 x 480 screen and fit the buffer at one byte a pixel: 36 x
  // 16 fills its 576 bytes exactly.
  labelAreaHeld = x >= 0 && y >= 0 && x + w <= 640 && y + h <= 480 && w * h <= kLabelAreaBytes;
  if (labelAreaHeld) vm_get(labelArea, x, y, w, h);
}

void restoreLabelArea(int x, int y, int w, int h) {
  // The bounds are tested again because the restore brings its own coordinates; they should match
  // the save's for the pixels to land where they came from.
  if (labelAreaHeld && x >= 0 && y >= 0 && x + w <= 640 && y + h <= 480 && w * h <= kLabelAreaBytes)
    vm_put(labelArea, x, y, w, h);
  // Cleared even when nothing was put back, so one save serves one restore.
  labelAreaHeld = false;
}

void drawDragged(const Play& play, int player) {
  // The hook hands over a const play, while SelectPlayer and DrawPlayerLabel take a changeable
  // one; SelectionHeld puts the editor's selection back afterwards.
  Play* p = const_cast<Play*>(&play);
  SelectionHeld held;
  const FieldViewRect& v = FieldView;
  ClipHeld clip(v.x, v.y, v.x + v.width - 1, v.y + v.height - 1);
  p->SelectPlayer(player);
  DrawPlayerLabel(p);
}

void redrawField() {
  // Plays are not drawn here directly: they follow through RedrawPlays, set as the field
  // requester's after-draw step in InstallPlayDrawing.
  if (CRequester* head = GetHeadRequester()) DrawAllRequesters(head, 0);
}

}  // namespace

void InstallPlayDrawing() {
  // Starts from the hooks already set and replaces four, so the others survive.
  EditorHooks hooks = GetEditorHooks();
  hooks.redrawField = redrawField;
  hooks.saveLabelArea = saveLabelArea;
  hooks.restoreLabelArea = restoreLabelArea;
  hooks.drawPlayerSymbol = drawDragged;
  SetEditorHooks(hooks);
  MouseSteps.showPlayerNames = [] { ShowPlayerNames(ActivePlay); };
  MouseSteps.hideTextPopup = HideTextPopup;
  // The field requester has to exist by now; without it the plays get no draw step until this is
  // called again.
  if (FieldRequester) FieldRequester->setAfterDraw(RedrawPlays);
}
