// What teamart makes: the team-art archives of the screens that show
// match-ups, with the palette range of each side, the ramps the screens
// recolour in the generic cell and the ramps every other cell is drawn in;
// the controller pictures; the stadium pictures and the loading screens.
// The tool and its tests read this one plan.
#pragma once

#include "league/logo_cells.h"

namespace artplan {

using logocells::ColourRamp;

// The ramps the clubs' own cells are drawn in, per side: the screens' own
// ramps where they cover the whole range, else the range cut into colours
// 0, 2 and 6.
inline constexpr ColourRamp kSetupPanelClubRamps[2][3] = {{{0, 214, 221}, {2, 222, 226}, {6, 227, 229}},
                                                          {{0, 230, 237}, {2, 238, 242}, {6, 243, 245}}};

struct TeamArchive {
  const char* role;       // what shows it
  const char* base[2];    // archive base names, side 0 (home) and side 1 (road)
  const char* cellFormat;  // cell names, from the cell number
  int first[2], last[2];  // the palette range of each side
  const ColourRamp (*generic)[4];
  int genericCount;
  const ColourRamp (*club)[4];
  int clubCount;
  int width, height;   // cell size
  int x[2], y[2];      // where the cells stand on the screen, per side
  bool helmet;         // helmets rather than flat logos
  bool turning;        // twelve turning frames per logo
  // The source cell (league/logo_cells.h numbering) each archive cell
  // shows; null: the archive's cells are the sources' own.
  const int8_t* cellSource = nullptr;
};

// The action game's helmets are numbered by its own helmet cells: the
// clubs' cells 0-29, the all-star teams 31 and 32, the generic helmet 33
// (cell 30 shows the other player's team).
inline constexpr int8_t kActionHelmetSources[logocells::kCellCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 33, 30, 31, 32};

// The source cell of an archive's cell n, and the archive cell of a source.
constexpr int SourceOfCell(const TeamArchive& k, int n) { return k.cellSource ? k.cellSource[n] : n; }
constexpr int CellOfSource(const TeamArchive& k, int source) {
  if (!k.cellSource) return source;
  for (int n = 0; n < logocells::kCellCount; ++n)
    if (k.cellSource[n] == source) return n;
  return -1;
}

// Tables of up to four ramps per side, from the shared ones.
struct RampSet {
  ColourRamp r[2][4];
};
constexpr RampSet Widen(const ColourRamp (&a)[2][2]) {
  return RampSet{{{a[0][0], a[0][1], {}, {}}, {a[1][0], a[1][1], {}, {}}}};
}
constexpr RampSet Widen3(const ColourRamp (&a)[2][3]) {
  return RampSet{{{a[0][0], a[0][1], a[0][2], {}}, {a[1][0], a[1][1], a[1][2], {}}}};
}
constexpr RampSet Same(const ColourRamp (&a)[2][4]) { return RampSet{{{a[0][0], a[0][1], a[0][2], a[0][3]}, {a[1][0], a[1][1], a[1][2], a[1][3]}}}; }

inline constexpr RampSet kSetupGenericRamps = Widen(logocells::kSetupPanelRamps);
inline constexpr RampSet kSetupClubRamps = Widen3(kSetupPanelClubRamps);
inline constexpr RampSet kPregameSet = Same(logocells::kPregameRamps);
inline constexpr RampSet kMatchupSet = Same(logocells::kMatchupHelmetRamps);
inline constexpr RampSet kControllerSet = Widen(logocells::kControllerRamps);
inline constexpr RampSet kResultsSet = Widen(logocells::kResultsRamps);
inline constexpr RampSet kGameStatsSet = Widen(logocells::kGameStatsRamps);

enum Kind { kSetupPanel, kPregame, kMatchupHelmets, kTurningHelmets, kResults, kGameStats, kActionHelmets, kKinds };

inline constexpr TeamArchive kTeamArchives[kKinds] = {
    {"set-up panel logos (requester 508, gadgets 58 and 59)", {"LOGOSU0", "LOGOSU1"}, "LOGO%02d", {214, 230}, {229, 245},
     kSetupGenericRamps.r, 2, kSetupClubRamps.r, 3, 112, 112, {72, 456}, {96, 96}, false, false},
    {"pre-game logos (requester 506, gadgets 22 and 23)", {"LOGOPG0", "LOGOPG1"}, "LOGO%02d", {182, 214}, {208, 240},
     kPregameSet.r, 4, kPregameSet.r, 4, 160, 160, {70, 410}, {110, 110}, false, false},
    {"fast-simulation match-up helmets (requester 615, gadgets 250 and 249)", {"HELMFS0", "HELMFS1"}, "HELM%02d",
     {214, 182}, {240, 208}, kMatchupSet.r, 4, kMatchupSet.r, 4, 150, 116, {110, 380}, {150, 150}, true, false},
    {"controller screen helmets (requesters 627 and 628, gadgets 76 and 83)", {"HELMCS0", "HELMCS1"}, "T%02dF%02d",
     {182, 214}, {213, 245}, kControllerSet.r, 2, kControllerSet.r, 2, 120, 96, {100, 420}, {96, 96}, true, true},
    {"week's results logos (requester 624, gadget 8 home, 7 road)", {"LOGOWR0", "LOGOWR1"}, "LOGO%02d", {182, 214},
     {213, 245}, kResultsSet.r, 2, kResultsSet.r, 2, 96, 96, {360, 184}, {170, 170}, false, false},
    // Side 0 is the team the box score lists first, side 1 its opponent.
    {"box score logos (requester 635, gadgets 51 first team and 52 second)", {"LOGOGS0", "LOGOGS1"}, "LOGO%02d",
     {238, 230}, {245, 237}, kGameStatsSet.r, 2, kGameStatsSet.r, 2, 88, 88, {20, 532}, {50, 50}, false, false},
    // Side 0 is the action game's team 1 (the home team), side 1 its team
    // 0; the generic helmet's ramps are the side's colour groups 0, 1, 2, 1.
    {"action game helmets (requester 700, gadgets 16 and 15; requester 600, gadgets 43 and 44)",
     {"HELMAG0", "HELMAG1"}, "HELM%02d", {182, 214}, {208, 240}, kPregameSet.r, 4, kPregameSet.r, 4, 150, 90,
     {70, 420}, {340, 340}, true, false, kActionHelmetSources},
};

// The controller pictures (requester 614's gadget 30 names the archive; the
// pictures play in gadget 91 of popups 627 and 628).
inline constexpr const char* kControllerArchive = "CONTROLS";
inline constexpr int kControllerFirst = 126, kControllerLast = 181;
inline constexpr int kControllerWidth = 140, kControllerHeight = 120;
inline constexpr int kControllerX[2] = {90, 410}, kControllerY[2] = {250, 250};
inline constexpr int kControllerFrames = 8;  // 00, then 01-07 that the animation plays
struct ControllerCell {
  int gadget[2];       // home, road
  const char* name[2][2];  // [side][0 chosen, 1 given up]
};
// The screen's titles live in the same archive and palette (gadget 30's
// image names the archive; 45 is the title of a game over the link).
struct ControllerTitle {
  const char* cell;
  const char* text;
};
inline constexpr ControllerTitle kControllerTitles[2] = {{"CTITLE", "CONTROLLERS"}, {"CTITLE2", "HEAD TO HEAD"}};
inline constexpr int kControllerTitleX = 60, kControllerTitleY = 4, kControllerTitleWidth = 520,
                     kControllerTitleHeight = 46;
inline constexpr ControllerCell kControllerCells[4] = {
    {{6, 12}, {{"JOYB1O00", "JOYB1C00"}, {"JOYR1O00", "JOYR1C00"}}},
    {{7, 13}, {{"JOYB2O00", "JOYB2C00"}, {"JOYR2O00", "JOYR2C00"}}},
    {{9, 15}, {{"COMBO00", "COMBC00"}, {"COMRO00", "COMRC00"}}},
    {{8, 14}, {{"KEYBO00", "KEYBC00"}, {"KEYRO00", "KEYRC00"}}},
};

// Stadiums: values 0-32 of the city records, and 33 for stadium 8 dressed
// for the club with logo 5.
inline constexpr int kStadiumCount = 34;
inline constexpr int kLastCityStadium = 32;
inline constexpr int kDressedStadium = 33, kDressedBase = 8, kDressedLogo = 5;
inline constexpr const char* kStadiumArchive = "STADIUMS";  // popup 503, gadget 53
inline constexpr const char* kStadiumCellFormat = "STAD%02d";
inline constexpr int kStadiumFirst = 126, kStadiumLast = 181;
inline constexpr int kStadiumWidth = 280, kStadiumHeight = 168;
inline constexpr int kStadiumX = 180, kStadiumY = 150;
// Loading screens: one archive per stadium, each holding the background cell
// that requester 700 names, 640 x 480 with its own palette over the style
// family and the picture.
inline constexpr const char* kLoadingFormat = "LOAD%02d";
inline constexpr const char* kLoadingCell = "LOADBG";
inline constexpr int kLoadingFirst = 10, kLoadingLast = 181;
// The table of the 34 loading archives' base names, one a line, in the data
// folder.
inline constexpr const char* kLoadingTable = "stadart.dat";

}  // namespace artplan
