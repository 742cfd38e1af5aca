// The coaching profile's editors: the situation editor and the PAT editor
// share one editing state and one set of routines; the "Profile Editor"
// (template 124) and "PAT Editor" (144) windows show them. Copy Situation
// (123) and the substitution percentages (125) work on the same profile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plays/coaching_profile.h"
#include "platform/win.h"

constexpr int kProfileDialogId = 124, kPatDialogId = 144, kCopyDialogId = 123, kSubsDialogId = 125;

// Dialog 124's controls.
constexpr int kSituationEdit = 1208, kSituationSpin = 1209;
constexpr int kFirstMinutesRadio = 1210, kFirstDownRadio = 1215, kFirstYardsRadio = 1219, kFirstZoneRadio = 1226,
              kFirstSpreadRadio = 1231;
constexpr int kFirstPlayField = 1223;   // 1223-1225
constexpr int kFirstWeightEdit = 1196;  // 1196-1198, spins 1199-1201
constexpr int kFirstWeightSpin = 1199;
constexpr int kFirstPercentEdit = 1202;  // 1202-1204
constexpr int kRangeEdit = 1206, kRangeSpin = 1207;
constexpr int kStopClockYes = 1238, kStopClockNo = 1239;
constexpr int kDescriptionList = 1498;
constexpr int kCopyButton = 1191, kUndoButton = 1193;

// Dialog 144's controls.
constexpr int kPatNumberEdit = 1500, kPatNumberSpin = 1501;
constexpr int kFirstPatMinutesRadio = 1502, kFirstPatSpreadRadio = 1507;
constexpr int kFirstPatPlayField = 1522, kFirstPatWeightEdit = 1525, kFirstPatWeightSpin = 1528,
              kFirstPatPercentEdit = 1533;
constexpr int kPatDescriptionList = 1531, kPatUndoButton = 1532;

// The band groups of a regular situation, in BandChoice's order.
enum BandGroup { kMinutesGroup = 0, kDownGroup, kYardsGroup, kZoneGroup, kSpreadGroup };
constexpr int kBandCounts[5] = {5, 4, 4, 5, 7};

// ---- the editing state ---------------------------------------------------------------------

extern SituationBands EditBands;
extern int16_t BandChoice[5];
extern ProfileEdit EditRecord;
extern uint16_t WeightTotal;
extern int16_t SelectedPlayField;  // 0-2
extern uint8_t EditDirty;
extern uint16_t PendingSituation;
extern int16_t FgRangeShown;
extern HWND ProfileDialog;
extern bool ProfileScreenOpen;
// The PAT editor is the one that takes plays and weights.
extern bool PatEditorActive;

extern PatBands PatBandsShown;
extern ProfileEdit PatRecord;
extern HWND PatDialog;

// The field-zone texts the descriptions, the labels and the printout share,
// rebuilt with the range shown: zone 1 and 2 descriptions, zone 1 and 2
// labels.
extern char ZoneOneText[32], ZoneTwoText[32], ZoneOneLabel[16], ZoneTwoLabel[16];
void BuildZoneTexts(int range);

extern const char* const kMinutesTexts[5];
extern const char* const kDownTexts[4];
extern const char* const kYardsTexts[4];
extern const char* const kSpreadTexts[7];
extern const char* const kPatMinutesTexts[4];
extern const char* const kPatSpreadTexts[15];
// The zone description of band z with the current range.
const char* ZoneText(int zone);

// The screen palettes' categories by palette index.
extern const uint8_t kOffencePalette[27];
extern const uint8_t kDefencePalette[16];

// ---- the shared routines ---------------------------------------------------------------------

uint16_t EditWeightTotal(const ProfileEdit& edit);
// The three percentages of the weights: (total div 2 + weight x 100) div
// total, the shortfall to 100 on the first smallest non-zero value; all 0
// when the weights add up to 0.
void WeightPercentages(const uint16_t weights[3], int out[3]);

// The text of a play field: a plan slot as its label, " - " and its play's
// name; a category by its type name. A slot the plan lacks turns the play
// into category 0 (play is then changed).
std::string PlayFieldText(uint16_t* play);
// The name of category c for the profile's side.
std::string CategoryName(int category);
// The category whose play type code is code (bit 0 aside).
int ProfileCategoryOfTypeCode(uint16_t code);

// Which bands may be chosen with yards band yards and zone band zone.
struct BandEnabling {
  bool longYards = true;  // "6-10" and ">10"
  bool insideFive = true;  // "<DEF 5"
};
BandEnabling SituationEnabling(int yards, int zone);

// The situation editor's description: the dialog's six lines and the
// screen's one line.
std::vector<std::string> SituationDescriptionLines();
std::string SituationDescriptionLine();
std::vector<std::string> PatDescriptionLines();
std::string PatDescriptionLine();

// Shows situation EditBands.number: stores a pending edit into the one
// shown until now, loads the new one, takes the undo copy, applies the
// enabling rules and refreshes the open editor.
void ShowSituation();
// From a band radio (or gadget) of group with band.
void SelectBand(int group, int band);
// From the number (0-2519): the spin, the entry, next and previous.
void SelectSituationNumber(int number);
// A weight change of field to value (0-10): false when refused (out of
// range, or the total would be 0; the field then keeps or gets 1).
bool ChangeWeight(int field, int value);
bool ChangePatWeight(int field, int value);
void SelectPlayField(int field);
// Sets the stop-clock flag of the shown situation and stores it at once.
void SetStopClock(bool on);
// 5-50; other values are refused (false).
bool SetFgRange(int range);
void UndoSituationEdits();
void UndoPatEdits();

// Where the index handed to PlacePlayInProfileSlot comes from.
enum class PlaySource {
  PlanSlot,       // a regular plan slot 0-63
  Category,       // a profile category as it is (the special plays)
  ScreenPalette,  // an index of the screen's palette of the profile's side
  PlayTypeCode,   // a play type code shown in the play types window
};
// Puts a play into the selected field of the active editor (the PAT editor
// when it is the active one): 1 when taken.
int PlacePlayInProfileSlot(int index, PlaySource from);
int PlacePlayInPatSlot(int index, PlaySource from);

void ShowPatSituation();
void SelectPatBand(int group /* 0 minutes, 1 spread */, int band);
void SelectPatNumber(int number);

// ---- the windows ---------------------------------------------------------------------------

void OpenProfileDialog();
void OpenPatDialog();
INT_PTR ProfileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR PatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void DestroyProfileDialog();
void DestroyPatDialog();
// Connects the plan windows' clicks, their hiding and a profile load to the
// editors (the editor's start).
void InstallProfileEditors();
// The dialogs' release after the editor's loop and after a profile load.
void DestroyProfileWindows();
// Shows the profile and PAT windows that exist (the Window menu).
void ShowProfileWindows();
// Reloads the shown situations after the profile changed under them.
void RefreshProfileEditors();
// The menu's Generalize (the screen's runs under the read-only rule).
void GeneralizeProfileCommand(bool readOnlyRule);

// ---- Copy Situation -----------------------------------------------------------------------

struct CopySelection {
  bool pat = false;
  uint16_t minutes[5] = {}, downs[4] = {}, yards[4] = {}, zones[5] = {}, spreads[7] = {}, what[2] = {};
  uint32_t patMinutes[4] = {}, patSpreads[15] = {};
};
// The selection of a copy from the shown situation: its own bands and both
// "what" boxes ticked.
CopySelection CopySelectionOf(const SituationBands& source);
CopySelection PatCopySelectionOf(const PatBands& source);
// The situations the selection covers, the source included.
uint16_t CopyTargetCount(const CopySelection& s);
// The refusal OK shows for the selection, or null when it may copy.
const char* CopyRefusal(const CopySelection& s, int source);
// OK of a copy from source: the message to show (the refusal or "No copies
// were made") and whether the selection closes; copied is the count made.
struct CopyOutcome {
  const char* message = nullptr;
  bool closes = false;
  int copied = 0;
};
CopyOutcome RunCopy(const CopySelection& s, int source);
INT_PTR CopyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 123 from the profile editor; a pending edit is stored first.
void RunCopyDialog(HWND owner);

// ---- substitution percentages ---------------------------------------------------------------

extern SubPair SubPairsWork[kSubGroups];
// The pair row r (0-4) of the dialog edits, -1 for a hidden row.
int SubPairOfRow(int row, bool offence);
// A spin step of pair: the in or the out value by delta; false when the
// value would leave 0-100. Keeps out <= in in every pair.
bool StepSubPercentage(int pair, bool inValue, int delta);
INT_PTR SubsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 125: 1 after OK wrote the pairs back.
int RunSubsDialog();

// ---- the printout -----------------------------------------------------------------------

struct ProfileFilter;
class PrintJob;
// What a row of the printout shows, column by column.
std::vector<std::string> ProfileRowTexts(const CoachingProfile& profile, int situation, bool pat);
extern const char* const kProfileHeadings[19];
extern const char* const kPatHeadings[15];
extern const int kProfileColumns[19];
extern const int kPatColumns[15];
void PrintProfile(CoachingProfile* profile, uint16_t titlePage, int pat, int pages, int situations,
                  const ProfileFilter& filter);
// The lines the printout puts on its table pages, page by page (kind 0 the
// regular heading, 1 the PAT heading, 2 a regular row, 3 a PAT row).
struct PrintedLine {
  int page;
  int kind;
  int situation;
};
std::vector<PrintedLine> ProfilePrintLayout(int pat, bool titlePage, const ProfileFilter& filter);
