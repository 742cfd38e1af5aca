// The play-calling screen of an attended game: the scoreboard across the
// middle of the screen and a panel for each team (team 0's at the top,
// team 1's at the bottom) with four play diagrams a page or a list of 64
// names, the special-teams list, the time-out, "STOP CLOCK", substitution
// and ready buttons and sixteen page buttons. People pick with the pointer
// or move a focus with the pad; a computer team facing a person calls at
// once and is ready when its huddle time is up, and a computer team facing
// another computer walks its focus to its play.
//
// The call itself (the call-wide state, the clocks, the readiness rules, the
// call without a screen) is the simulation's (scrimmage/sim/play_select.h);
// this is its screen, run through the frame seam's play-calling screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "box.h"
#include "overlays.h"
#include "sub_screen.h"
#include "scrimmage/base/frame/timers.h"

class ShapeTable;
class TtHelp;
class TtSequence;

namespace sim {
class GameDriver;
struct PlayRef;
class LoadedPlay;
}  // namespace sim

// "playsel.box": the scoreboard's 53 rectangles, each panel's 95, then each
// panel's 95 neighbour words (left, right, up, down).
constexpr int kScoreboardRegions = 53;
constexpr int kPanelRegions = 95;
constexpr size_t kPlaySelBoxBytes = (kScoreboardRegions + 2 * kPanelRegions) * 8 + 2 * kPanelRegions * 4;
constexpr int kPlaySelShapes = 54;

// Panel regions.
constexpr int kRegionPanel = 0;
constexpr int kRegionTimeout = 6;
constexpr int kRegionStopClock = 7;
constexpr int kRegionListToggle = 8;
constexpr int kRegionSubstitution = 9;
constexpr int kRegionReady = 10;
constexpr int kRegionFirstCell = 19;
constexpr int kRegionFirstName = 31;

// Play-call record flags the screen adds to the call's own.
constexpr uint8_t kCallSubstituting = 0x04;
constexpr uint8_t kCallInteractive = 0x10;

// The layout set read whole: false for a file of another size.
struct PlaySelLayouts {
  std::unique_ptr<BoxLayout> board;
  std::unique_ptr<BoxLayout> panel[2];
  std::vector<uint8_t> links[2];  // 95 x 4 bytes
};
bool ParsePlaySelLayouts(const uint8_t* bytes, size_t size, PlaySelLayouts* out);

// What the screen keeps of each team between its passes.
struct PlaySelPanel {
  uint8_t focus = kRegionReady;
  MessageBoxSave message;
  int16_t messageTimer = 0;
  PlayCallTimer clickTimer;
  int16_t readySound = -1;  // -1 none yet, -2 played, else the wave playing
  bool callMade = false;
  bool playClicked = false;
  // Open while the team's substitution screen lies over its panel.
  std::unique_ptr<SubstitutionWindow> substitution;
};

struct PlaySelScreen {
  sim::GameDriver* game = nullptr;
  PlaySelLayouts layouts;
  PlaySelPanel panel[2];
  ShapeTable* shapes = nullptr;
  std::unique_ptr<TtHelp> clip;
  std::unique_ptr<TtSequence> wind;
  int shownWindSpeed = -1, shownWindDirection = -1;
  int16_t pickedSlot = -1;
  bool filesLoaded = false;
  bool drawingBoard = false;  // the kind-16 handler is the scoreboard's frame
};
PlaySelScreen& PlaySel();
// The layout of the active team (g.select.activeTeam), null with none.
BoxLayout* ActiveLayout();

// ---- the screen (its call-wide steps) ----------------------------------------------

// The play call's screen branch: opens the screen, runs the loop (again
// after the settings, detail options and chat screens) and closes it.
int32_t RunPlayCallingScreen(sim::GameDriver& g, int32_t listType);
void OpenPlaySelScreen(sim::GameDriver& g, bool full);
void ClosePlaySelScreen(bool endFullScreen);
void DrawPlaySelScreen(int32_t listType);
// The loop value (1 plays chosen, 2 a field-goal call ... 13 chat) less one,
// -1 when the module is being left.
int32_t PlaySelectLoop(int32_t listType);

void InstallRegionHandlers();
const RegionHandlers& PlaySelDrawHandlers();
const RegionHandlers& PlaySelInputHandlers();
void SetupTeamPanel(int team, int32_t listType);
void SetPanelButton(int n, const char* label);
void ShowTeamPanel(int team);
// The record's list and, with a layout, the panel's toggle and view.
void SetPlayList(int32_t type);
int SetPage(int page);
bool FocusRegion(int region);
void ConfinePointer(BoxLayout* layout, int region);
int PageButtonClicked(int flags);
int PlayCellClicked(int flags);
int PanelButtonPressed(int flags);
int16_t HandlePanelAction(int region);
int16_t KillClockShortcut();

void PlayReadySound(int team);
void PlayBreakSounds(bool wait);
void ResetReadySounds();
void ShowStreakMessage();

// For the pad: the active region's place in its group of four and the
// active team's page.
int16_t FocusPosition();
uint8_t CurrentPage();
// The play-selection cursor the click words read, from the two above.
void UpdatePlayCursor();

// A file whole (the data archive as well); false when it cannot be read.
bool ReadWholeFile(const char* name, std::vector<uint8_t>* out);
// Through a temporary name that then replaces the file.
bool WriteWholeFile(const char* path, const void* data, size_t size);

// ---- the scoreboard, pages and diagrams ------------------------------------------------

void SetupScoreboardRegions();
void DrawScoreboard();
int DrawScoreboardFrame(int flags);
void DrawShapeNumber(int region, int value, int digits);
void DrawScore(int value, int region);
void DrawGameClock();
void DrawPlayClock();
void DrawTimeoutCounts();
void DrawSituationIndexes();
void StartWindDisplay();
void UpdateWindDisplay(bool force);
int DrawPageButton(int flags);
void RedrawPageButton(int page, bool pressed);
void DrawPlayPage();
void DrawPlayList();
void DrawPlayDiagram(const sim::PlayRef* ref);
void DrawPlayerSymbol(int positionCode, int x, int y, bool offence);
int RouteColour(const sim::LoadedPlay& play, int player);
void MapToDiagram(int* x, int* y);
bool ShowSuggestion();
bool IsSuggestedPage(int page);
bool IsSuggestedSlot(int slot);
// Outlines diagram cell 19 + place in an interface colour.
void OutlineCell(int place, int colour);
