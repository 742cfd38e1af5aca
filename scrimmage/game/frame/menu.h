// The menu shell of the action game's full-screen menus (game settings,
// substitution options, detail options): a menu file gives the items'
// rectangles and their table, the shell opens the screen with the interface
// art and a pointer, runs the menu by keyboard, joystick and mouse, and
// puts the game screen back afterwards. The items behave as the requester
// kit's regions.
//
// Menu file: n rectangles of 8 bytes {x, y, width, height} (signed 16-bit;
// after the first relative to it), then n item records of 8 bytes {kind,
// event mask, hot key (a scan code), data kind, value (signed 16-bit), data
// offset (16-bit)}, then the string area to the end of the file. Data kind
// 0: no data (offset 0); 1: a text, zero-ended, at the offset into the
// string area; 2: a radio group, region numbers (bytes, each below n) at the
// offset, ended by 255. n is the caller's (at most 40).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "box.h"

constexpr int kMaxMenuItems = 40;
constexpr int kMenuItemBytes = 8;
constexpr int kMenuDataNone = 0;
constexpr int kMenuDataText = 1;
constexpr int kMenuDataMembers = 2;
constexpr uint8_t kMenuMembersEnd = 255;

// A menu in memory: the layout whose regions point into the strings and
// member lists held here.
struct MenuFile {
  std::unique_ptr<BoxLayout> layout;
  std::string strings;
  std::vector<std::vector<int16_t>> members;
};

// The menu of a file's bytes with n items; false, with the reason, for a
// file too short for n items, a kind past the kit's, an unknown data kind,
// an offset past the string area, a text or member list that runs off it,
// or a member past the menu.
bool ParseMenuFile(const uint8_t* bytes, size_t size, int n, MenuFile* out, std::string* why = nullptr);

// More than 40 items, a missing file or one refused is a broken invariant.
// The menu becomes the current one.
void LoadMenuFile(const char* name, int n);
// A screen's own layout (a ".box" whose regions the screen sets up) run
// by the shell as its menu; the shell keeps it until FreeMenu.
void UseMenuLayout(BoxLayout* layout);
MenuFile* CurrentMenu();
void FreeMenu();

// set: the gadget set of the screen (1 "gameset.shp" unless a screen asks
// for the field's).
void OpenMenuScreen(int set = 1);
// The chosen item (non-zero), or 0 when the module is ending. chatInterrupt:
// end with 1 when the other player opens the chat (a two-player game).
int RunMenu(bool chatInterrupt);
// The same with a screen's own event routines by kind (its general routine
// answering kind-7 items).
int RunMenuWith(bool chatInterrupt, const RegionHandlers& events);
void CloseMenuScreen();

// The menu's drawing routines; texts are in the medium font, at the item's
// x + dx + 1, centred down.
void DrawMenuLine(int item);
void DrawMenuBox(int item);
void DrawMenuText(int item, const char* text, bool highlighted, int dx);

// Asked by RunMenu with chatInterrupt: the two-player link wants the menu
// ended for its chat (null: never).
using ChatInterrupt = bool (*)();
void SetChatInterrupt(ChatInterrupt asks);
