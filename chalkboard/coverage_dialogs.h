// A defender's pass coverage: "Select Zone" (template 136) over the zone
// library "defense.zon", and "Man to Man" (template 122), which writes the
// man-to-man commands into his box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"
#include "plays/route_library.h"

class Play;
struct LogicBox;

constexpr int kZoneDialog = 136, kManToManDialog = 122;
constexpr int kZoneNames = 12;
constexpr int kZonePictureRows = 240;
constexpr int kZonePictureUnits = 506;  // the field picture's width in view units

// The name of zone n (0-11).
const char* ZoneName(int zone);

// Where the dialog shows the zones: the rectangles by the mapping and the
// names' rectangles, which are what a click hits.
struct ZoneLayout {
  int width = 0;      // the picture's width on the dialog
  int lineRow = 0;    // the line of scrimmage's row
  int pictureHeight = 0;
  std::vector<RECT> zones;
  std::vector<RECT> names;
};
// textSize gives a name's width and height.
ZoneLayout LayoutZones(const std::vector<ZoneRect>& zones, int width, int pictureHeight,
                       SIZE (*textSize)(const char* text, void* context), void* context);
// The zones the dialog offers: the first twelve of the file.
std::vector<ZoneRect> ZonesOffered(const std::vector<ZoneRect>& file);

INT_PTR SelectZoneDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// True with the zone's corners after OK; false after Cancel.
bool RunSelectZoneDialog(HWND owner, ZoneRect* chosen);
// The same with another procedure in front of the dialog's (tests).
bool RunZoneDialogWith(HWND owner, ZoneRect* chosen, DLGPROC proc);
// The open zone dialog's layout; null while none is open.
const ZoneLayout* CurrentZoneLayout();

// ---- man to man ----

struct ManToManState {
  int cover = 0;   // 0 backfield, 1 non-backfield, 2 either
  int rating = 0;  // 0 speed, 1 strength, 2 hands, 3 agility, 4 acceleration
  int rank = 0;    // 0-4
  bool bump = false;
  bool shade = false;
  int depth = 2;  // 2 deep, 1 underneath
  bool wizard = false;
};
extern ManToManState ManToMan;

// Reads the box's man-to-man commands into the state.
void LoadManToManState(const LogicBox& box);
// Replaces the box's pass defense, shade and bump commands by those of the
// state, where the pass defense stood (at the end when there was none);
// true when they went to the end.
bool StoreManToManCommands(LogicBox& box);
uint16_t ManToManAssignment(const ManToManState& s);
// The texts of the two list views (1154 the defender, 1170 the play's
// assignments).
std::string ManToManListText(int list, int row, int column);
INT_PTR ManToManDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// player -1: the editor's current box; else that player's first
// after-snap box of play (the wizard's). 1 after OK.
int RunManToManDialog(int player, Play* play = nullptr);
// The same with another procedure in front of the dialog's (tests).
int RunManToManWith(int player, Play* play, DLGPROC proc);
