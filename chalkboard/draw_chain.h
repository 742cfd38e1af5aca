// Drawing a player's logic on the field view and in the small diagrams,
// and the line primitives the editor draws with: GDI lines and rectangles
// in palette-relative colours, dotted lines and lines that keep the pixels
// they cover, straight into the screen buffer.
#pragma once

#include <cstdint>

#include "platform/win.h"

struct LogicBox;
struct FieldViewRect;

// Colours of the chains (palette indexes).
constexpr int kColourMotion = 4;     // motion line to the field edge
constexpr int kColourPassSpot = 7;   // dotted line to the pass spot
constexpr int kColourZone = 249;     // zone rectangle and the line to its centre
constexpr int kColourMarker = 251;   // box markers
constexpr int kColourMarkerSelected = 255;
constexpr int kColourViewBottom = 11;

// Slots of DrawSavedLine, held by the band of the logic editing: a line
// takes slot 0, a zone's rectangle all four.
constexpr int kSaveSlots = 4;
constexpr int kSaveSlotBytes = 640;

// The palette index of the editor's copy of the palette as a
// palette-relative colour.
COLORREF PaletteColour(int index);

// ---- chains ------------------------------------------------------------------------------

// A marker on every box after the first (the selected box, currentBox, in
// 255).
void DrawBoxMarkers(LogicBox* firstBox);
// Every box's lines on the field view.
void DrawChainPaths(LogicBox* firstBox, int colour);
// The reduced drawing of the previews, points through MiniScale plus the
// field view's x and y; dc null is the off-screen buffer's.
void DrawChainMini(LogicBox* firstBox, int colour, HDC dc);
// The diagram of the plan pages: points through MiniPlacement (mode) in
// the rectangle; flag moves modes 0 and 1 up (set) or down.
void DrawChainInRect(LogicBox* firstBox, const RECT* rect, int mode, int flag);

// The arrowhead that ends a line of a small diagram at (x, y), the line
// coming from (x - dx, y - dy); out gets its bounding box.
void DrawArrowHead(RECT* out, int dx, int dy, int x, int y, HDC dc);

// ---- primitives ----------------------------------------------------------------------------

// Clipping on, the clip rectangle the view's.
void SetClipFromView(const FieldViewRect& view);
// The field view's rectangle (outline in the frame colour, filled per
// vm_fill), then a line in colour 11 along its bottom row.
void FrameFieldView();
// In vm_lcolor through GDI; dc null is the off-screen buffer's. End points
// off the screen are moved along the line onto its edge.
void DrawLine(int x1, int y1, int x2, int y2, HDC dc);
// DrawLine's move of the end points onto the 640 x 480 screen (a vertical
// line's slope taken as 1000).
void ClipLineToScreen(int& x1, int& y1, int& x2, int& y2);
// Outlined in vm_lcolor, filled with vm_fcolor when vm_fill is set.
void DrawRect(int x, int y, int width, int height, HDC dc);
// y in view units (FieldScroll is taken off).
void DrawDottedLine(int x1, int y1, int x2, int y2, int colour);
// A line clipped to the view's rows whose covered pixels go to the slot
// first; RestoreSavedLine with the same points puts them back.
void DrawSavedLine(int x1, int y1, int x2, int y2, int colour, int slot);
void RestoreSavedLine(int x1, int y1, int x2, int y2, int slot);
// 0 when the segment lies wholly above or below the view's rows; else 1
// with the segment cut to them, ordered by y.
int ClipToViewRows(int& x1, int& y1, int& x2, int& y2);
