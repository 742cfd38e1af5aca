// What the play-calling screen draws: the scoreboard, the wind sock, the
// page buttons, the pages of diagrams and the list of names, and the marks
// of the computer coach's suggestion.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "scrimmage/base/frame/controls.h"
#include "scrimmage/base/frame/dirty.h"
#include "scrimmage/base/frame/fonts.h"
#include "playsel_screen.h"
#include "requester_kit.h"
#include "scrimmage/base/frame/shapes.h"
#include "scrimmage/base/frame/text.h"
#include "tt_script.h"
#include "scrimmage/sim/checks.h"
#include "scrimmage/sim/game_driver.h"
#include "scrimmage/sim/players.h"
#include "vm/vm.h"

namespace {

constexpr char kModule[] = "Playsel";
const char* const kWindNames[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
// Parallel to kWindNames: both tables are indexed by the wind direction's low three bits, so an
// entry added or moved in one must be matched in the other. Direction 2, for example, gives "E"
// and scene 6.
constexpr int kWindScenes[8] = {2, 4, 6, 8, 10, 12, 14, 17};
constexpr int kWindChangeScene = 19, kCalmScene = 20;

// The pointer is dereferenced unchecked, so PlaySel().game must be set before anything here runs.
sim::GameDriver& game() { return *PlaySel().game; }
int team() { return game().select.activeTeam & 1; }
BoxLayout* board() { return PlaySel().layouts.board.get(); }

// Returns null while no shapes are loaded. drawShape tests for that, so a missing cell leaves its
// place undrawn.
const ShapeCell* cellOf(int n) { return PlaySel().shapes ? PlaySel().shapes->cell(n) : nullptr; }
void drawShape(int n, int x, int y) {
  if (const ShapeCell* c = cellOf(n)) DrawShape(c, x, y, 0, c->width, c->height);
}

void fillRect(int x, int y, int w, int h, int colour) { KitFillRect(x, y, w, h, colour); }
void frameRect(int x, int y, int w, int h, int colour) { KitFrameRect(x, y, w, h, colour); }
void hLine(int x1, int x2, int y, int colour) { KitHLine(x1, x2, y, colour); }
void line(int x1, int y1, int x2, int y2, int colour) {
  vm_lcolor = colour;
  vm_line(x1, y1, x2, y2);
}

struct Rect {
  int x, y, w, h;
};
// Makes region n the current one and returns a copy of its rectangle. The copy stays usable after
// another select, but CurrentRegion does not: code that draws through the current region has to
// run before the next select, or select its own region again.
Rect select(BoxLayout* layout, int n) {
  BoxSelectRegion(layout, n);
  return {CurrentRegion.x, CurrentRegion.y, CurrentRegion.width, CurrentRegion.height};
}

bool hasBall(int t) { return game().situation.offence == (t & 1); }
bool computerTeam(int t) { return GetSideController(t & 1) == kControllerComputer; }
bool remoteTeam(int t) { return GetSideController(t & 1) == kControllerRemote; }
// The opponent counts as a person whenever no computer controls it, so a remote opponent qualifies
// too.
bool computerFacingPerson(int t) { return computerTeam(t) && !computerTeam(t ^ 1); }
const sim::TeamSetup& setupOf(int t) { return game().setup.team[t & 1]; }
bool listView() { return (game().calls[team()].flags & sim::PlayCallRecord::kListView) != 0; }

// x / d rounded to the nearest, halves away from 0.
int roundedDiv(int x, int d) { return (x + (x < 0 ? -d / 2 : d / 2)) / d; }

}  // namespace

// ---- the scoreboard -------------------------------------------------------------------

void SetupScoreboardRegions() {
  BoxLayout* b = board();
  sim::GameDriver& g = game();
  const int medium = MediumFontSlot();
  // Every region is reset first because the lines below fill just some of them. Run after them,
  // this loop would wipe out their actions.
  for (int n = 0; n < kScoreboardRegions; ++n) SetRegionAction(b, n, 0, 0, 0);
  b->regions[0].value = 4;
  SetRegionAction(b, 1, kKindClear, 0, 4);
  for (int t = 0; t < 2; ++t) SetRegionActionData(b, 2 + t, kKindLabel, 0, g.setup.team[t].name, medium);
  SetRegionPacked(b, 4, 5 | 0x100, 2, 11, 0);
  const sim::GameSituation& s = g.situation;
  // Points per quarter go to regions 6 to 9 for team 0 and 23 to 26 for team 1; regions 12 to 15
  // carry the headings 1 to 4.
  for (int q = 0; q < 4; ++q) {
    SetRegionColourCell(b, 6 + q, s.Team(0).points[q], medium | 0xE0);
    SetRegionColourCell(b, 23 + q, s.Team(1).points[q], medium | 0xE0);
    SetRegionColourCell(b, 12 + q, q + 1, medium);
  }
  static const char* const labels[][2] = {{"QTR:", nullptr}, {"TOTAL", nullptr}};
  SetRegionActionData(b, 11, kKindLabel, 0, labels[0][0], medium);
  SetRegionActionData(b, 16, kKindLabel, 0, labels[1][0], medium);
  SetRegionActionData(b, 28, kKindLabel, 0, "WIND", medium);
  // The wind's name and speed start out as null and 0. UpdateWindDisplay puts the real values into
  // regions 29 and 30.
  SetRegionActionData(b, 29, kKindLabel, 0, nullptr, medium);
  SetRegionColourCell(b, 30, 0, medium | 0xE0);
  SetRegionPacked(b, 31, 2, 2, 10, 0);
  SetRegionActionData(b, 32, kKindLabel, 0, "TIME OUTS", medium);
  SetRegionActionData(b, 34, kKindLabel, 0, "TIME OUTS", medium);
  for (int n : {33, 35, 38, 40, 42}) b->regions[(size_t)n].value = 9;
  SetRegionActionData(b, 37, kKindLabel, 0, "DOWN", medium);
  SetRegionActionData(b, 39, kKindLabel, 0, "TO GO", medium);
  SetRegionActionData(b, 41, kKindLabel, 0, "BALL ON", medium);
  SetRegionActionData(b, 44, kKindLabel, 0, "PLAY CLOCK", medium);
  SetRegionPacked(b, 45, 4, 2, 11, 0);
  b->regions[46].value = 2;
}

int DrawScoreboardFrame(int flags) {
  // The frame is drawn just for region 1 of the board while DrawScoreboard has drawingBoard set.
  // In any other case this does no more than ClearRegion.
  if (!PlaySel().drawingBoard || CurrentRegion.layout != board() || CurrentRegion.index != 1) return ClearRegion(flags);
  BoxLayout* b = board();
  const Rect band = select(b, 0);
  {
    DrawingScope d(DrawingScope::kScreen);
    fillRect(band.x, band.y + 1, band.w, band.h - 2, UIColour(8));
    hLine(band.x, band.x + band.w - 1, band.y, UIColour(8));
    hLine(band.x, band.x + band.w - 1, band.y + band.h - 1, UIColour(1));
  }
  ShowRegion();
  // Selecting the band made region 0 current, so region 1 has to be selected again before
  // ClearRegion.
  const Rect r = select(b, 1);
  ClearRegion(flags);
  {
    DrawingScope d(DrawingScope::kScreen);
    frameRect(r.x - 2, r.y - 2, r.w + 4, r.h + 4, UIColour(8));
    frameRect(r.x - 1, r.y - 1, r.w + 2, r.h + 2, UIColour(8));
    hLine(r.x, r.x + r.w - 1, r.y + r.h, UIColour(4));
    hLine(r.x - 1, r.x + r.w, r.y + r.h + 1, UIColour(4));
  }
  // The frame lies up to two pixels outside the region, so the dirty rectangle is grown by two on
  // each side to take it in.
  AddDirtyRect(r.x - 2, r.y - 2, r.w + 4, r.h + 4, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
  return 0;
}

// Draws a number from digit cells 18 to 27. A negative value draws cell 28 instead, which
// DrawScoreboard uses for goal to go. Too large a value is held at 99 or at 9 so that the cell
// number stays within the digits; digits other than 2 means one digit.
void DrawShapeNumber(int region, int value, int digits) {
  const Rect r = select(board(), region);
  {
    DrawingScope d;
    fillRect(r.x, r.y, r.w, r.h, UIColour(1));
    if (value < 0) {
      drawShape(28, r.x, r.y);
    } else if (digits == 2) {
      value = std::min(value, 99);
      // 37 draws cell 21 and then cell 25, 11 pixels to the right.
      drawShape(18 + value / 10, r.x, r.y);
      drawShape(18 + value % 10, r.x + 11, r.y);
    } else {
      drawShape(18 + std::min(value, 9), r.x, r.y);
    }
  }
  ShowRegion();
}

// Digits come from cells 40 to 49. The hundreds digit stands 12 pixels left of the region: 107
// draws cell 41 there, then cells 40 and 47 inside. A negative score shows as 00.
void DrawScore(int value, int region) {
  const Rect r = select(board(), region);
  DrawingScope d(DrawingScope::kScreen);
  if (value > 99) {
    drawShape(40 + (value / 100) % 10, r.x - 12, r.y);
    value %= 100;
  }
  value = std::max(value, 0);
  drawShape(40 + value / 10, r.x, r.y);
  drawShape(40 + value % 10, r.x + 12, r.y);
  // Widened by 12 on the left so that a hundreds digit, which lies outside the region, also
  // reaches the screen.
  AddDirtyRect(r.x - 12, r.y, r.w + 12, r.h, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
}

void DrawGameClock() {
  const Rect r = select(board(), 36);
  int16_t minutes = 0, seconds = 0;
  const int16_t total = game().situation.gameClock.GetMinSec(&minutes, &seconds);
  // A total outside 1 to 900 shows as 00:00, whatever minutes and seconds were returned.
  if (total < 1 || total > 900) minutes = seconds = 0;
  {
    DrawingScope d;
    // Two fills leave the strip from 40 to 52 untouched. DrawScoreboard draws cell 39 there once,
    // and a single fill of the whole region would erase it each time the clock is redrawn.
    fillRect(r.x, r.y, 40, r.h, UIColour(4));
    fillRect(r.x + 52, r.y, r.w - 52, r.h, UIColour(4));
    drawShape(29 + (minutes / 10) % 10, r.x, r.y);
    drawShape(29 + minutes % 10, r.x + 20, r.y);
    drawShape(29 + seconds / 10, r.x + 52, r.y);
    drawShape(29 + seconds % 10, r.x + 72, r.y);
  }
  ShowRegion();
}

void DrawPlayClock() {
  CountdownClock& clock = game().situation.playClock;
  // The clock must be updated before Seconds is read. It is the game's own clock, so drawing it
  // also changes the game's state.
  clock.Update();
  DrawShapeNumber(46, clock.Seconds(), 2);
}

void DrawTimeoutCounts() {
  DrawShapeNumber(33, game().situation.Team(0).timeouts, 1);
  DrawShapeNumber(35, game().situation.Team(1).timeouts, 1);
}

void DrawSituationIndexes() {
  for (int t = 0; t < 2; ++t) {
    const Rect r = select(board(), 2 + t);
    char text[16];
    std::snprintf(text, sizeof text, "(%d)", game().select.situationIndex[t] + 1);
    // Team 0's index goes 14 pixels below the top of its region and team 1's 10 pixels above. The
    // second lies outside the region, which is why the dirty rectangle is built from y and the
    // text's width instead of the region.
    const int y = t == 0 ? r.y + 14 : r.y - 10;
    DrawingScope d(DrawingScope::kScreen);
    UseFontSlot(SmallFontSlot());
    vm_fgcolor = UIColour(hasBall(t) ? 7 : 14);
    DrawString(text, r.x + 4, y);
    AddDirtyRect(r.x, y, std::max<int>(r.w, StringWidth(text) + 4), FontHeight(), kDirtyCopy, vm_buffptr, vm_scrnptr,
                 0);
  }
}

namespace {

int windScene() {
  const sim::GameWeather& w = game().setup.weather;
  // Speeds up to 3 count as calm whatever the direction. Speed 4 with direction 2 gives scene 6.
  return w.windSpeed <= 3 ? kCalmScene : kWindScenes[w.windDirection & 7];
}

}  // namespace

void StartWindDisplay() {
  PlaySelScreen& s = PlaySel();
  // Without both the clip and the wind player nothing is started, and regions 29 and 30 keep what
  // they held.
  if (!s.clip || !s.wind) return;
  s.wind->Start(s.clip->FindScene(windScene()));
  s.wind->Step();
  UpdateWindDisplay(true);
}

void UpdateWindDisplay(bool force) {
  PlaySelScreen& s = PlaySel();
  if (!s.wind) return;
  // The animation is stepped before the test for a change, so it keeps moving on calls that redraw
  // no text.
  s.wind->Step();
  const sim::GameWeather& w = game().setup.weather;
  // The speed and direction last shown are kept in the screen's state, so the text and the scene
  // change are redrawn just when one of them differs or the caller forces it.
  if (!force && w.windSpeed == s.shownWindSpeed && w.windDirection == s.shownWindDirection) return;
  BoxLayout* b = board();
  Rect r = select(b, 30);
  {
    DrawingScope d;
    fillRect(r.x, r.y, r.w, r.h, UIColour(9));
  }
  // The value has to be in the region before DrawRegionNumber, which works on the current region
  // and takes no number itself.
  b->regions[30].dataWord = w.windSpeed;
  DrawRegionNumber(0);
  r = select(b, 29);
  {
    DrawingScope d;
    fillRect(r.x, r.y, r.w, r.h, UIColour(9));
  }
  b->regions[29].data = kWindNames[w.windDirection & 7];
  DrawRegionLabel(0);
  ShowRegion();
  // The change scene is played first and the scene for the new wind started after it.
  s.clip->PlayScene(s.clip->FindScene(kWindChangeScene));
  s.wind->Start(s.clip->FindScene(windScene()));
  s.wind->Step();
  s.shownWindSpeed = w.windSpeed;
  s.shownWindDirection = w.windDirection;
}

void DrawScoreboard() {
  PlaySelScreen& s = PlaySel();
  sim::GameDriver& g = game();
  const sim::GameSituation& sit = g.situation;
  BoxLayout* b = board();
  // DrawScoreboardFrame tests this flag, so it must be set around BoxInitRegions and cleared
  // again. Left set, later clears of region 1 would redraw the whole frame.
  s.drawingBoard = true;
  StartWindDisplay();
  BoxInitRegions(b, PlaySelDrawHandlers());
  s.drawingBoard = false;
  // The banners.
  for (int t = 0; t < 2; ++t) {
    // Each team owns four cells in a row: the banner, the tile that extends it, and the marks for
    // having and not having the ball. Team 1 starts at cell 4. Its regions likewise follow three
    // after team 0's, 50 to 52 against 47 to 49.
    const int base = 4 * t;
    Rect r = select(b, 47 + 3 * t);
    {
      DrawingScope d;
      drawShape(base, r.x, r.y);
      if (const ShapeCell* tile = cellOf(base + 1))
        for (int x = r.x + 128; x < r.x + r.w; x += 8) DrawShape(tile, x, r.y, 0, tile->width, tile->height);
    }
    ShowRegion();
    r = select(b, 48 + 3 * t);
    {
      DrawingScope d(DrawingScope::kScreen);
      drawShape(base + (hasBall(t) ? 2 : 3), r.x, r.y);
    }
    ShowRegion();
    r = select(b, 49 + 3 * t);
    // The extra zeroed byte ends the text even when the team's name fills all kTeamNameBytes
    // without a terminator.
    char name[sim::kTeamNameBytes + 1] = {};
    const char* from = g.setup.team[t].name;
    for (int i = 0; i < sim::kTeamNameBytes && from[i]; ++i) {
      const unsigned char c = (unsigned char)std::toupper((unsigned char)from[i]);
      // Letters are passed to the huge font two codes lower, so C is sent as the code of A and A
      // as code 63. Parentheses keep their codes, and anything else, digits included, becomes a
      // space.
      name[i] = c >= 'A' && c <= 'Z' ? (char)(c - 2) : c == '(' || c == ')' ? (char)c : ' ';
    }
    {
      DrawingScope d;
      UseFontSlot(HugeFontSlot());
      vm_fgcolor = UIColour(15);
      DrawString(name, r.x, r.y);
    }
    ShowRegion();
  }
  // Possession, the quarter, the totals and the clocks.
  {
    const Rect r = select(b, hasBall(0) ? 5 : 22);
    DrawingScope d(DrawingScope::kScreen);
    drawShape(17, r.x, r.y);
    ShowRegion();
  }
  {
    // Quarters past 4 share region 21 with the fourth, so overtime never selects a region beyond
    // it.
    const Rect r = select(b, 17 + std::min<int>(sit.quarter, 4));
    DrawingScope d(DrawingScope::kScreen);
    frameRect(r.x, r.y, r.w, r.h, UIColour(11));
    ShowRegion();
  }
  DrawScore(sit.Team(0).total, 10);
  DrawScore(sit.Team(1).total, 27);
  DrawTimeoutCounts();
  DrawGameClock();
  DrawSituationIndexes();
  {
    const Rect r = select(b, 36);
    DrawingScope d(DrawingScope::kScreen);
    drawShape(39, r.x + 42, r.y);
  }
  DrawPlayClock();
  // The ball's yard line, the distance and the down.
  const int yards = sim::UnitsToYards(std::abs((int)sit.ballSpot));
  // The spot is measured from midfield, so 12 yards away gives the 38. The lower bound keeps a
  // ball close to the goal line from showing as 0.
  DrawShapeNumber(42, std::max(1, 50 - yards), 2);
  const int32_t list = g.call.listType;
  if (list == sim::kListDown || list == sim::kListConversion) {
    // -1 makes DrawShapeNumber draw cell 28 in place of a distance. The down is stored from 0,
    // hence the 1 added below, and is not shown for a conversion.
    DrawShapeNumber(40, sit.GoalToGo() ? -1 : sit.YardsToGo(), 2);
    if (list == sim::kListDown) DrawShapeNumber(38, sit.down + 1, 1);
  }
  if (sit.ballSpot != 0) {
    const Rect r = select(b, 43);
    const bool negative = sit.ballSpot < 0;
    // Which sign of ballSpot is team 0's half depends on that team's direction: negative when
    // direction is set, positive when it is not. A spot of exactly 0 is in neither half and gets
    // no mark.
    const bool teamZeroHalf = sit.Team(0).direction ? negative : !negative;
    DrawingScope d(DrawingScope::kScreen);
    drawShape(teamZeroHalf ? 16 : 15, r.x, r.y);
    ShowRegion();
  }
}

// ---- page buttons ---------------------------------------------------------------------

int DrawPageButton(int flags) {
  const BoxRegion* reg = CurrentRegion.region;
  if (!reg) return 0;
  const int t = team();
  const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  const bool list = listView();
  // A press shows just while the pointer is still inside the button.
  const bool down = (flags & kRegionInside) && (flags & (kRegionPressed | kRegionHeld));
  int fill = 9, text = 3;
  if (list) {
    // The fill becomes the text's own colour 3, so the page number does not stand out in list
    // view.
    fill = 3;
  } else if (down && !computerFacingPerson(t) && !remoteTeam(t)) {
    fill = 16;
    text = 2;
  }
  {
    DrawingScope d;
    fillRect(x, y, w, h, UIColour(fill));
    frameRect(x, y, w, h, UIColour(2));
    const int n = CurrentRegion.index;
    // The buttons occupy two runs of regions: 11 to 18 are pages 0 to 7, and 23 to 30 are pages 8
    // to 15. RedrawPageButton holds the inverse of this mapping, and the two must change together.
    const int page = n <= 18 ? n - 11 : n - 15;
    if (!list && ShowSuggestion() && IsSuggestedPage(page)) frameRect(x + 1, y + 1, w - 2, h - 2, UIColour(15));
    char label[8];
    std::snprintf(label, sizeof label, "%d", reg->value + 1);
    UseFontSlot(MediumFontSlot());
    vm_fgcolor = UIColour(text);
    DrawStringCentered(label, x, y + (h - FontHeight()) / 2, w);
  }
  ShowRegion();
  return 0;
}

void RedrawPageButton(int page, bool pressed) {
  BoxLayout* l = ActiveLayout();
  if (!l || page < 0 || page > 15) return;
  // DrawPageButton reads its button from CurrentRegion, so the region is selected first; page 8
  // selects region 23. The selection stays changed after the call.
  BoxSelectRegion(l, page < 8 ? page + 11 : page + 15);
  DrawPageButton(pressed ? kRegionInside | kRegionPressed : 0);
}

// ---- pages, lists and diagrams --------------------------------------------------------

bool ShowSuggestion() {
  const int t = team();
  const int kind = GetSideController(t);
  if (kind == kControllerComputer || kind == kControllerRemote) return false;
  const sim::TeamSetup& s = setupOf(t);
  // Below or beside the advanced level a person is always shown the suggestion; at the advanced
  // level the team's highlight option has to be on.
  return s.playCalling != sim::kLevelAdvanced || (s.options & sim::kTeamHighlightSuggested);
}

namespace {

// Tells whether the coach's call belongs to the list now shown, regular or special, and if so
// reduces it to a slot within that list. On false, code is left unset, so callers must test the
// result before reading it.
bool suggestionOnShownList(int* code) {
  const sim::PlayCallRecord& r = game().calls[team()];
  const int c = r.computerCall;
  const bool special = (r.flags & sim::PlayCallRecord::kSpecialShown) != 0;
  if ((c >= sim::kCallSpecial) != special) return false;
  *code = c % sim::kCallSpecial;
  return true;
}

}  // namespace

bool IsSuggestedSlot(int slot) {
  int c;
  return suggestionOnShownList(&c) && c == slot;
}

bool IsSuggestedPage(int page) {
  int c;
  // Four slots make a page: slot 13 is on page 3, at place 1.
  return suggestionOnShownList(&c) && c / 4 == page;
}

void OutlineCell(int place, int colour) {
  BoxLayout* l = ActiveLayout();
  if (!l || listView()) return;
  // Masking lets a caller pass either a place or a whole slot number; slot 13 outlines place 1.
  const Rect r = select(l, kRegionFirstCell + (place & 3));
  {
    DrawingScope d;
    frameRect(r.x, r.y, r.w, r.h, UIColour(colour));
  }
  ShowRegion();
}

// Turns field units into pixels within a diagram cell, in place. x from -2400 to 2399 becomes 3 to
// 146, with 0 at 75. y is turned upside down at 30 units a pixel, so 300 lands on row 65 and -45,
// rounded away from 0, on row 77.
void MapToDiagram(int* x, int* y) {
  *x = 3 + roundedDiv(143 * (*x + 2400), 4799);
  *y = 75 + roundedDiv(-*y, 30);
}

void DrawPlayerSymbol(int code, int x, int y, bool offence) {
  int n = 12;
  switch (code & 0xFFF0) {
    case 16: n = code == 18 ? 14 : 12; break;
    case 256: n = 14; break;
    case 512: n = 13; break;
    default: n = 12; break;
  }
  // The offence's symbols sit three cells before the defence's, 9 to 11 against 12 to 14. Code 18
  // on offence therefore draws cell 11.
  if (offence) n -= 3;
  MapToDiagram(&x, &y);
  drawShape(n, CurrentRegion.x + x - 2, CurrentRegion.y + y - 1);
}

// Picks a route's colour from what the passer's own commands say about this player. The first pass
// list or handoff that names the player decides; with no passer or no mention the result is 6.
int RouteColour(const sim::LoadedPlay& play, int player) {
  sim::LogicCursor me;
  me.Attach(play, player);
  me.OpenChain(1);
  if ((me.RecordPositionCode() & 0xFF0) == 16) return 6;
  int passer = -1;
  // The role is the outer loop, so all eleven players are tried as snap taker before any is tried
  // as kicker.
  for (uint8_t role : {sim::kRoleSnapTaker, sim::kRoleKicker}) {
    for (int i = 0; i < 11 && passer < 0; ++i) {
      sim::LogicCursor c;
      c.Attach(play, i);
      if (c.RecordRoles() & role) passer = i;
    }
    if (passer >= 0) break;
  }
  if (passer < 0) return 6;
  sim::LogicCursor c;
  c.Attach(play, passer);
  c.OpenChain(1);
  static const int kReceiverColours[5] = {15, 3, 14, 10, 2};
  for (const uint8_t* cmd = c.Current(); cmd; cmd = c.Next()) {
    const uint8_t code = sim::LogicCursor::Code(cmd);
    if (code == sim::kLogicPass) {
      // The pass command's first argument counts the commands that follow it, each naming a
      // receiver. Reading them moves the same cursor, so the outer loop carries on after the list.
      // The second receiver gets colour 3; a sixth or later gets 6.
      const int n = sim::LogicCursor::Arg(cmd, 0);
      for (int k = 0; k < n; ++k) {
        const uint8_t* ref = c.Next();
        if (!ref) return 6;
        if (sim::LogicCursor::Arg(ref, 0) == player) return k < 5 ? kReceiverColours[k] : 6;
      }
    } else if (code == sim::kLogicHandoff) {
      const uint8_t* next = c.PeekNext();
      if (next && sim::LogicCursor::Code(next) == 1 && sim::LogicCursor::Arg(next, 0) == player) return 7;
    }
  }
  return 6;
}

void DrawPlayDiagram(const sim::PlayRef* ref) {
  sim::GameDriver& g = game();
  const int t = team();
  const int x = CurrentRegion.x, y = CurrentRegion.y, w = CurrentRegion.width, h = CurrentRegion.height;
  const char* name = ref ? sim::PlayDisplayName(g.setup, *ref, t) : "Play not found!";
  const sim::TeamSetup& s = setupOf(t);
  // A missing play has to take this branch, since ref is dereferenced below it. The basic level
  // shows names alone, the advanced level does so when playListDisplay is 0, and other levels draw
  // the diagram.
  const bool namesOnly =
      !ref || s.playCalling == sim::kLevelBasic || (s.playCalling == sim::kLevelAdvanced && s.playListDisplay == 0);
  if (namesOnly) {
    fillRect(x + 63, y + 46, 24, 14, UIColour(17));
    UseFontSlot(MediumFontSlot());
    // The name is drawn twice, one row apart, so the first copy forms a shadow under the second.
    vm_fgcolor = UIColour(2);
    DrawStringCentered(name, x, y + 45, w);
    vm_fgcolor = UIColour(hasBall(t) ? 7 : 14);
    DrawStringCentered(name, x, y + 44, w);
    return;
  }
  sim::LoadedPlay play;
  play.Load(*ref);
  const bool offence = (play.type & 1) != 0;
  auto point = [&](int px, int py, int* ox, int* oy) {
    MapToDiagram(&px, &py);
    *ox = x + px;
    *oy = y + py;
  };
  // Routes are drawn in a first pass and symbols in a second, so no line crosses over a player's
  // symbol.
  for (int i = 0; i < 11; ++i) {
    sim::LogicCursor c;
    c.Attach(play, i);
    c.OpenChain(1);
    int cx, cy;
    point(c.BoxX(), c.BoxY(), &cx, &cy);
    const int colour = offence ? UIColour(RouteColour(play, i)) : UIColour(14);
    for (const uint8_t* cmd = c.Current(); cmd; cmd = c.Next()) {
      const uint8_t code = sim::LogicCursor::Code(cmd);
      if (code == 2) {
        int nx, ny;
        point(sim::LogicCursor::Arg(cmd, 0), sim::LogicCursor::Arg(cmd, 1), &nx, &ny);
        line(cx, cy, nx, ny, colour);
        cx = nx;
        cy = ny;
      } else if (code == sim::kLogicPassDefence && sim::LogicCursor::Arg(cmd, 0) == 1) {
        // The next two commands give opposite corners of a zone, and a line runs to its middle. cx
        // and cy are not moved, so a later segment starts from the same point as before. A missing
        // corner ends this player's route.
        const uint8_t* a = c.Next();
        const uint8_t* b = a ? c.Next() : nullptr;
        if (!b) break;
        // a + (b - a + 1) / 2, halved toward minus infinity.
        auto mid = [](int p, int q) {
          // Corners 10 and 13 give 12; corners 10 and 4 make v -5, halved to -3, which gives 7.
          const int v = q - p + 1;
          return p + (v >= 0 ? v / 2 : -((-v + 1) / 2));
        };
        int zx, zy;
        point(mid(sim::LogicCursor::Arg(a, 0), sim::LogicCursor::Arg(b, 0)),
              mid(sim::LogicCursor::Arg(a, 1), sim::LogicCursor::Arg(b, 1)), &zx, &zy);
        line(cx, cy, zx, zy, UIColour(14));
      }
    }
  }
  for (int i = 0; i < 11; ++i) {
    sim::LogicCursor c;
    c.Attach(play, i);
    c.OpenChain(1);
    DrawPlayerSymbol(c.RecordPositionCode(), c.BoxX(), c.BoxY(), offence);
  }
  play.Free();
  // The caller's clip ends at row h - 13 of the cell and the name starts at h - 11, so clipping
  // must be off before it is drawn.
  vm_clip = 0;
  UseFontSlot(SmallFontSlot());
  vm_fgcolor = UIColour(15);
  DrawStringCentered(name, x, y + h - 11, w);
}

namespace {

const char* noticeFor(int t) {
  sim::GameDriver& g = game();
  const int c = g.calls[t].computerCall;
  // The ranges differ by list: 128 is a field goal formation on an ordinary list but a 2-point
  // play on the conversion list, where 129 to 131 are the kicks.
  if (g.call.listType == sim::kListConversion) return c >= 129 && c <= 131 ? "is in a kicking formation" : "has called a 2-point play";
  if (c >= 128 && c <= 130) return "is in a FG formation";
  if (c >= 132 && c <= 134) return "is in a punt formation";
  return "has called a regular play";
}

}  // namespace

void DrawPlayPage() {
  if (listView()) {
    DrawPlayList();
    return;
  }
  sim::GameDriver& g = game();
  const int t = team();
  BoxLayout* l = ActiveLayout();
  if (!l) return;
  sim::PlayCallRecord& record = g.calls[t];
  for (int k = 0; k < 4; ++k) {
    const int slot = 4 * record.page + k;
    const Rect r = select(l, kRegionFirstCell + k);
    ShowRegion();
    DrawingScope d(DrawingScope::kScreen);
    drawShape(8, r.x, r.y);
    // The computer's plays are kept from the person: the cells get their background, and a notice
    // appears just when the computer has the ball.
    if (computerFacingPerson(t)) {
      const int32_t list = g.call.listType;
      if (hasBall(t) && (list == sim::kListRegular || list == sim::kListConversion || list == sim::kListDown)) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %s", g.setup.team[t].name, noticeFor(t));
        UseFontSlot(MediumFontSlot());
        const int bw = StringWidth(text) + 10, bh = 18;
        // Centred on the 640-pixel screen, not on the cell, so the notice can reach past the cell
        // and needs its own dirty rectangle.
        const int bx = (640 - bw) / 2, by = r.y + (r.h - bh) / 2;
        fillRect(bx, by, bw, bh, UIColour(17));
        frameRect(bx, by, bw, bh, UIColour(0));
        hLine(bx, bx + bw - 1, by, UIColour(0));
        SetWrappedTextColours(16, 16);
        vm_fgcolor = 16;
        DrawWrappedText(text, bx, by + (bh - FontHeight()) / 2, bw, bh, 1, kWrapCentred);
        AddDirtyRect(bx, by, bw, bh, kDirtyCopy, vm_buffptr, vm_scrnptr, 0);
      }
      continue;
    }
    if (remoteTeam(t)) continue;
    const sim::PlayRef* ref = sim::PlayForCode(g, t, slot);
    // An empty slot normally stays blank. With kSlotMissing set, DrawPlayDiagram is called with
    // null and writes its message instead.
    if (ref || (record.flags & sim::PlayCallRecord::kSlotMissing)) {
      vm_clip = 1;
      vm_lclip = r.x;
      vm_tclip = r.y + 1;
      vm_rclip = r.x + r.w - 1;
      vm_bclip = r.y + r.h - 13;
      // DrawPlayDiagram and DrawPlayerSymbol take their origin from CurrentRegion, so this cell
      // must be the current one.
      BoxSelectRegion(l, kRegionFirstCell + k);
      DrawPlayDiagram(ref);
      // The branch that shows names alone returns with clipping still on, so it is switched off
      // here before the frame, whose bottom edge lies below the clip.
      vm_clip = 0;
      if (ShowSuggestion() && IsSuggestedSlot(slot)) frameRect(r.x, r.y, r.w, r.h, UIColour(15));
    }
    // Writes the cell's two top corner pixels straight into the buffer, at 640 bytes a row.
    vm_buffptr[(size_t)r.y * 640 + r.x] = 2;
    vm_buffptr[(size_t)r.y * 640 + r.x + r.w - 1] = 2;
  }
}

void DrawPlayList() {
  sim::GameDriver& g = game();
  const int t = team();
  BoxLayout* l = ActiveLayout();
  if (!l) return;
  DrawingScope d(DrawingScope::kScreen);
  vm_clip = 0;
  for (int k = 0; k < 4; ++k) {
    const Rect r = select(l, kRegionFirstCell + k);
    ShowRegion();
    fillRect(r.x, r.y, r.w, r.h, UIColour(9));
    frameRect(r.x, r.y, r.w, r.h, UIColour(1));
    hLine(r.x, r.x + r.w - 1, r.y, UIColour(2));
  }
  const bool person = !computerTeam(t) && !remoteTeam(t);
  UseFontSlot(SmallFontSlot());
  // The boxes run in slot order, 64 in all, matching 16 pages of four. A slot without a play keeps
  // its empty box.
  for (int s = 0; s < 64; ++s) {
    const Rect r = select(l, kRegionFirstName + s);
    fillRect(r.x, r.y, r.w, r.h, UIColour(10));
    frameRect(r.x, r.y, r.w, r.h, UIColour(2));
    hLine(r.x, r.x + r.w - 1, r.y, UIColour(11));
    if (const sim::PlayRef* ref = sim::PlayForCode(g, t, s)) {
      const char* name = sim::PlayDisplayName(g.setup, *ref, t);
      const bool suggested = person && ShowSuggestion() && IsSuggestedSlot(s);
      const int ty = r.y + (r.h + 3 - FontHeight()) / 2;
      vm_fgcolor = UIColour(suggested ? 0 : 11);
      DrawStringCentered(name, r.x, ty, r.w);
      vm_fgcolor = UIColour(suggested ? 15 : 2);
      DrawStringCentered(name, r.x, ty - 1, r.w);
    }
    ShowRegion();
  }
  (void)kModule;
}
