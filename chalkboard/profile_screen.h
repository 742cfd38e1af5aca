// The full-screen form of the coaching profile's editors: the profile
// screen (requester 1960) with its plan views, the play-type palettes
// (1961, 1963), Copy Situation (1962), the PAT editor (1964) and its copy
// (1965), over the editing state and routines of profile_editor.h.
#pragma once

#include <cstdint>

class CRequester;

constexpr int kProfileScreen = 1960, kOffencePaletteScreen = 1961, kCopyScreen = 1962, kDefencePaletteScreen = 1963,
              kPatScreen = 1964, kPatCopyScreen = 1965;

// Requester 1960's gadgets.
constexpr int kFirstMinutesGadget = 598, kFirstDownGadget = 603, kFirstYardsGadget = 607, kFirstZoneGadget = 611,
              kFirstSpreadGadget = 616;
constexpr int kNumberEntry = 679, kPreviousSituation = 592, kNextSituation = 593;
constexpr int kFirstPlayGadget = 571;      // 571, 574, 577
constexpr int kFirstWeightText = 1169;     // 1169-1171
constexpr int kFirstPercentText = 573;     // 573, 576, 579
constexpr int kFirstWeightDown = 623, kFirstWeightUp = 626;
constexpr int kRangeEntry = 680, kRangeDown = 594, kRangeUp = 595, kZoneOneText = 1285, kZoneTwoText = 1286;
constexpr int kStopClockCheck = 596, kAudiblesCheck = 597, kDescriptionLine = 580;
constexpr int kPlanNameText = 557, kProfileNameText = 558, kSideText = 559;
constexpr int kLoadCommand = 581, kGeneralizeCommand = 583, kSaveCommand = 584, kPatCommand = 585,
              kSubsCommand = 586, kDisplayCommand = 587, kCopyCommand = 588, kUndoCommand = 589,
              kPrintCommand = 590, kCloseCommand = 591;
constexpr int kFirstGridSlots = 1055, kLastGridSlots = 1056, kFirstGridCell = 923, kGridFrame = 500;
constexpr int kFirstFourPlayCell = 1301;  // 1301-1304, drawn by the view
// The 4-play view's cells: 120 x 153 from (28, 58), 128 apart.
constexpr int kFourPlayLeft = 28, kFourPlayTop = 58, kFourPlayWidth = 120, kFourPlayHeight = 153, kFourPlayPitch = 128;

// Requester 1964's gadgets.
constexpr int kPatPrevious = 75, kPatNext = 76, kFirstPatSpreadGadget = 78, kFirstPatMinutesGadget = 93,
              kFirstPatPlayGadget = 119, kFirstPatWeightText = 122, kFirstPatPercentText = 125, kPatCopyCommand = 128,
              kPatUndoCommand = 129, kFirstPatWeightDown = 130, kFirstPatWeightUp = 133, kPatNumberEntry = 136;

// The view of the plan: 1 "4 Plays", 2 "32 Plays", 3 "Special Plays", 4
// "Play Types".
extern int16_t ProfileDisplayMode;
extern int16_t FourPlayPage;  // 0-15
extern int16_t GridFirstSlot;  // 0 or 32

// Opens the screen (a profile is asked for first when none is loaded): 1
// when it opened.
int OpenProfileScreen();
bool IsProfileEditorOpen();
// A click in the 4-play view: true when one of its cells took it.
bool ClickFourPlayView(int x, int y);
// The editor's hit test for the profile screen (the 4-play view).
int ProfileEditorHitTest(int x, int y, int doubleClick);
// Draws the four cells of the view's page (the screen's drawing calls it).
void DrawFourPlayView();
// The six requesters' handlers.
void ProfileScreenHandler(int16_t id);
void PaletteHandler(int16_t id);
void CopyScreenHandler(int16_t id);
void PatScreenHandler(int16_t id);
void PatCopyScreenHandler(int16_t id);
// Close: the PAT editor when it is up, else the screen.
void CloseProfileScreen();
// A new main screen deletes the screens over it: the profile screen is
// closed with them.
void ForgetProfileScreen();
// A profile loaded elsewhere (the menu) while the screen is open: the
// screen shows it as after its own load, on a fresh undo copy.
void ProfileScreenAfterOtherLoad();
// The screen's requester of that number while the screen is open.
CRequester* ProfileScreenPart(int number);
// Sets the display mode (a plan is needed for 1-3): false when refused.
bool SetProfileDisplayMode(int mode);
// The screen's form of the refreshes of profile_views.h.
void RefreshSituationScreen();
void RefreshPatScreen();
