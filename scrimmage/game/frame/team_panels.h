// The team panels of the pre-game screen and of the unattended display:
// each team's helmet picture, its name, nickname and record, and the
// stadium's text, put into requester gadgets. A helmet gadget's picture
// names its archive (one per side, each in its side's palette range); the
// generic helmet is painted in the team's colours.
#pragma once

#include <cstdint>

#include "league/logo_cells.h"

class CGadget;
class CBOABitmap;

// Helmet cells: the clubs' own cells, the all-star teams and the generic
// helmet.
constexpr int kHelmetAllStarHome = 31;
constexpr int kHelmetAllStarRoad = 32;
constexpr int kHelmetGeneric = 33;
constexpr int kHelmetCells = 34;

// A side's uniform colours: its three colour groups, 6-bit components.
struct SideColours {
  uint8_t group[3][3] = {};
};
namespace sim {
struct TeamLook;
}
// The groups of a team's uniform: the helmet, the trim and the jersey.
SideColours HelmetColours(const sim::TeamLook& look);

// The generic helmet's four ramps per side (side 0: team 1, the home team;
// side 1: team 0), filled from the side's colour groups 0, 1, 2 and 1 over
// the front end's pre-game ranges.
inline constexpr logocells::ColourRamp kHelmetRamps[2][4] = {
    {{0, 182, 192}, {1, 193, 195}, {2, 196, 202}, {1, 203, 208}},
    {{0, 214, 224}, {1, 225, 227}, {2, 228, 234}, {1, 235, 240}}};

// Entries first..last from full brightness down towards half (components
// times 4), into the bitmap's palette and the host's; the palette is
// realised when asked.
void RecolorHelmet(const uint8_t rgb[3], int first, int last, CBOABitmap* bitmap, bool realize);

// The helmet cell into the gadget's picture, from the archive its picture
// names; the generic cell painted in the side's colours. False when the
// gadget has no picture, the archive or the cell cannot be read (the
// gadget keeps what it had).
bool ShowTeamHelmet(CGadget* gadget, int cell, int side, const SideColours& colours);
// The same by slot: slot 0 is team 1, slot 1 team 0; a cell of 0 (none)
// shows the generic helmet.
bool LoadHelmetCell(CGadget* gadget, int cell, int slot, const SideColours& colours);

// Texts in capitals (at most 19 characters): the name in font 2, the
// nickname in font 5 unless a font is given.
void ShowTeamName(CGadget* gadget, const char* text, int16_t font = 2);
void ShowTeamNickname(CGadget* gadget, const char* text, int16_t font = 5);
// "%d-%d-%d" with ties, "%d-%d" without, "0-0" when wins is -1; font 2.
void ShowTeamRecord(CGadget* gadget, int wins, int losses, int ties);
// The stadium's text in font 14.
void ShowStadiumText(CGadget* gadget, const char* text);

// The archives the helmet gadgets opened, closed.
void CloseHelmetArchives();
