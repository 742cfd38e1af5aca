// Plays on the screen: the players of both plays on the field view with
// their labels and chains, the mini diagrams of the previews and the plan
// pages, the previews of stock and file plays, the slot names of the main
// screen, the prompt line, the choice list and the view menu.
#pragma once

#include <cstdint>

#include "draw_chain.h"
#include "platform/win.h"

class Play;
class CRequester;

// How far a formation's thumbnail lifts an offence in its cell: enough that
// its deepest backs stay inside the cell's foot.
constexpr int kThumbnailOffenceShift = -30;

// ---- colours --------------------------------------------------------------------------------

constexpr int kColourOffense = 252;
constexpr int kColourDefense = 249;
constexpr int kColourDragged = 251;
constexpr int kColourSelected = 255;
constexpr int kColourHandoff = 6;
extern const int kReceiverColours[5];  // 255, 251, 249, 247, 2

// The side colour; after the snap the passer's hand-off target in 6 and
// his receivers in their checking order's colours (linemen keep the side
// colour).
int ChainColour(const Play& play, int player);

// ---- symbols ------------------------------------------------------------------------------

// 14 the defensive line, 13 linebackers, 16 every other code.
int SymbolKind(int32_t positionCode);
// The kind the field view draws for a player (15 the offence's snapper of
// a regular play, 4 more for every player of DefensePlay).
int FieldSymbolKind(const Play& play, int player);
// The kind a standard mini diagram draws for a player.
int MiniSymbolKind(const Play& play, int player);
// Filled in vm_fcolor, centred on (x, y) at size s; dc null is the
// off-screen buffer's. 1 when the kind has a shape.
int DrawSymbolShape(HDC dc, int kind, int x, int y, int size);

// ---- mini scalings ------------------------------------------------------------------------

// A view point into the standard, small and large minis.
void MiniScale(int& x, int& y);
void MiniScaleSmall(int& x, int& y);
void MiniScaleLarge(int& x, int& y);
// The scaling of a plan page's mode into a rectangle of width x height.
void MiniPlacement(int mode, int width, int height, int& x, int& y);

// Where the standard mini diagram draws: its origin and size, kept from
// the last call that gave a rectangle.
struct MiniArea {
  int x = 0, y = 0, width = 0, height = 0;
};
extern MiniArea Mini;
// The origin becomes the rectangle's corner (atRect) or (0, 0), the size
// the rectangle's; a null rectangle keeps both.
void SetMiniArea(const RECT* rect, int atRect);

// ---- the field view -------------------------------------------------------------------------

// One play's players, chains and labels in CurrentPhase, clipped to the
// field view.
void DrawPlayers(Play* play);
// Both plays, or one, by ViewMode; the field view's draw hook.
void RedrawPlays();
// CurrentPlayer's label at CurrentSpot in LabelMode.
void DrawPlayerLabel(Play* play);
// The label text of each slot's player into gadgets 38-48.
void ShowPlayerNames(Play* play);

// ---- mini diagrams ----------------------------------------------------------------------------

// The standard mini diagram in rect (null: the area of the last call);
// withTitle adds the type name at the top. dc null is the off-screen
// buffer's.
void DrawMiniPlay(Play* play, const RECT* rect, int withTitle, int atRect, HDC dc);
// The diagram of the plan and wizard pages, modes 0-9.
void DrawMiniPlayMem(Play* play, const RECT* rect, const char* title, int highlightPlayer, int mode, int offensive);
// The mini field at the mini origin: 0 the standard picture, else the
// small one (shape 9).
void DrawMiniBackground(int kind);
// Text in the editor's small font in a colour (no background), and its
// width; nothing without the font.
void SmallFontText(const char* s, int x, int y, int colour);
int SmallFontWidth(const char* s);
// Lets the standard picture go (it is loaded on first use).
void FreeMiniBackground();
// A stock play by name, a ".PLY" file, a game plan slot (its 4-byte kind
// then the name or path), read into a play of their own and drawn with
// DrawMiniPlay (with the title). Nothing is drawn when the play cannot be
// read.
void PreviewStockPlay(const char* name, const RECT* rect, int atRect);
void PreviewPlayFile(const char* path, const RECT* rect, int atRect);
void PreviewPlanSlot(const uint8_t* slot);

// ---- the prompt line and the choice list -------------------------------------------------

constexpr int kPromptScreen = 1901, kPromptGadget = 3;
constexpr int kChoiceScreen = 1971, kChoiceList = 1;
constexpr int kViewMenuScreen = 1970, kViewMenuList = 1;

// The one-line popup (two lines when the text is wider than its gadget).
void ShowPrompt(const char* text);
void HideTextPopup();
// Where ShowPrompt breaks a text too wide for width pixels in font (a
// character 13 at the break); the text itself when it fits.
void PromptLines(const char* text, int font, int width, char out[256]);

struct ChoiceRecord {
  const char* items[4] = {};      // a null item ends them early
  void (*handler)(int index) = nullptr;  // the picked row
  CRequester* owner = nullptr;    // hidden and freed with the list
};
// Shows the list popup with the record's items; a pick calls the handler,
// and any answer closes it (and the owner).
void ShowChoiceList(int requester, int listGadget, ChoiceRecord* choices);

// The view menu (gadget 5 of the main screen): players by, logic boxes
// for, formations for.
void OpenViewMenu();

// ---- set-up ------------------------------------------------------------------------------

// The plays library's drawing hooks, the mouse dispatch's name and prompt
// steps and the field view's draw hook; called when the main screen is
// built.
void InstallPlayDrawing();
