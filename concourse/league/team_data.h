// The team data screen (requester 802): one team of the open league edited
// over five pages, each a header popup (logo, league name, team name, the
// record lines) beside a body popup with the page's fields; a team list to
// switch teams, a password guard, and the question whether to save changes
// before a page is left. The team header routines at the end serve the
// other league and team screens too.
#pragma once

#include <cstdint>

#include "league/draft_order.h"
#include "screens.h"

class CGadget;
class CListGadget;
class CRequester;
class League;
class Schedule;
class Team;

// ---- requesters and gadgets ---------------------------------------------------------------

constexpr int kTeamDataScreenId = 802;
constexpr int kTeamListPopup = 813, kTeamListGadget = 1, kTeamListSlider = 2, kPopupExit = 999;
constexpr int kSavePrompt = 825, kSavePromptSave = 1, kSavePromptDrop = 2;
constexpr int kPasswordPopup = 810, kPasswordField = 6, kPasswordOk = 4, kPasswordClear = 5;
constexpr int kPasswordAskLabel = 1, kPasswordNewLabel = 2, kPasswordConfirmLabel = 3;
constexpr int kLeagueTabsPopup = 553;
constexpr int kPasswordChars = 8;
// Sounds of the guard and the saves.
constexpr int kSndAccepted = 27, kSndRefused = 28, kSndSaved = 32;

// Gadgets of 802: the title art, this screen's tab, the team screens'
// tabs, the league tab popup, the main menu, the page buttons.
constexpr int kTeamDataTitle = 1, kTeamDataLinkTitle = 2, kTeamDataTab = 5, kRosterTab = 6, kTeamStatsTab = 7,
              kTeamNewsTab = 8, kTeamHubTab = 9, kFrontOfficeTab = 10, kTrainingCampTab = 11, kLeagueTab = 12,
              kMainMenuTab = 15;
constexpr int kPageButtons[6] = {-1, 16, 18, 19, 20, 21};
constexpr int kTeamDataPageCount = 5;

// Pages 1-5: the body and header popups and the header's gadgets.
struct TeamDataPage {
  int16_t button, body, header, hidden;
  int16_t logo, leagueName, teamName, recordLines;
};
extern const TeamDataPage kTeamDataPages[kTeamDataPageCount + 1];

// ---- the screen ----------------------------------------------------------------------------

// TeamDataScreen, EnterTeamDataScreen and ReturnToTeamDataPlans are in
// the front end's screens header.
void TeamDataHandler(int16_t gadget);
void OpenTeamDataPage(int button);
void CloseTeamDataPage(int animated);
// The open page (0 none) and its popups, for the screens and the tests.
int OpenTeamDataPageNumber();
CRequester* TeamDataBody();
CRequester* TeamDataHeader();

// The team header of the open page: the team list popup hidden, the logo
// archive open, the fonts, the current team, the texts, the team list.
void SetUpTeamHeader();
void EnsureSelectedTeam();
void RefreshTeamHeader();
// Fills list 1 of popup 813 with the league's teams by city, the current
// team selected and about in the middle of the rows shown.
void FillTeamList();
// The same for any list: its slider, when chained, follows.
void FillTeamListGadget(CListGadget* list);
// The top row that shows row `selected` of `count` about in the middle of
// `visible` rows.
int CentredTopRow(int selected, int count, int visible);
void TeamListHandler(int16_t gadget);
void ChooseListedTeam();
// Shows the team list when it is hidden, hides it when it shows.
void ToggleTeamList();
bool TeamListShown();
// The team list's row text: the team's city.
const char* TeamCityLineText(void* team);

// The league's original-teams flag as the screen remembers it.
extern int8_t RememberedBuiltInTeams;
// The password text the team information page saves.
extern char TeamDataPassword[kPasswordChars + 1];
bool TeamDataValidated();

// ---- the unsaved-change guard -------------------------------------------------------------

using GadgetHandler = void (*)(int16_t gadget);
// 1 when it stopped the action to ask about the open page's changes.
int CheckUnsavedTeamData(GadgetHandler handler, int16_t gadget);
// Whether the open page's values differ from the team's.
bool TeamDataPageChanged();
void AskSaveTeamData(GadgetHandler handler, int16_t gadget);
void SaveTeamDataHandler(int16_t gadget);
void CloseSavePrompt();
// Each save ends with it: the interrupted action re-run (true), or none
// was remembered (false).
bool RunInterruptedAction();
// The league written for a page's save. A league that could not be written
// is told (sound 28, message page 13) and the interrupted action is dropped,
// so the page with its changes stays.
bool SaveTeamDataLeague();
constexpr int kUnwritableFileHelp = 13;
bool TeamDataChecked();

// ---- the league tab popup -----------------------------------------------------------------

void LeagueTabsPopup();
void LeagueTabsHandler(int16_t gadget);
void CloseLeagueTabs();

// ---- the password guard ---------------------------------------------------------------------

// While the team is not validated its fields stay disabled and its save
// asks for the password first; then routine runs.
void AskTeamPassword(void (*routine)());
// The screen's password text set anew (typed twice).
void AskNewTeamPassword();
void TeamPasswordHandler(int16_t gadget);
// OK on popup 810 with the text typed.
void CheckTeamPasswordEntry();
bool TeamPasswordAsked();

// ---- pages (their own files) -----------------------------------------------------------------

void SetUpTeamInfoPage();
void SetUpPlansPage();
void SetUpDraftSettingsPage();
void SetUpColoursPage();
void SetUpDraftProfilePage();
void CloseTeamInfoPage();
void ClosePlansPage();
void CloseColoursPage();
void CloseDraftProfilePage();
// Each page's differences from the team, and its save.
bool TeamInfoChanged();
bool PlansChanged();
bool DraftSettingsChanged();
bool ColoursChanged();
bool DraftProfileChanged();
void SaveTeamInfo();
void SavePlans();
void SaveDraftSettingsPage();
void SaveColoursPage();
void SaveDraftProfilePage();

// Team information (808 with 807).
constexpr int kInfoCity = 22, kInfoNickname = 23, kInfoCoach = 24, kInfoAbbreviation = 186, kInfoCityList = 207,
              kInfoRevert = 8, kInfoSave = 9, kInfoPassword = 10;
constexpr int kInfoCityChoice = 1, kInfoControl = 2, kInfoRosterBy = 3, kInfoJersey = 4, kInfoPlayCalling = 5,
              kInfoAction = 6;
struct TeamInfoValues {
  uint8_t control, rosterBy, jersey, playCalling, action;
  int city;  // the city list's row, -1 none
};
TeamInfoValues& TeamInfoWorking();
void FillCityList();
void RefreshTeamInfo();
void UpdateTeamInfoEnabling(bool enable);
void ShowTeamInfoChoice(int choice);
void ClearOriginalTeamsFlag(short gadget);
void TeamInfoHandler(int16_t gadget);
void TeamInfoHeaderHandler(int16_t gadget);
// The text a choice shows for a value; a value past the texts wraps to the
// first, so the value kept is always one that was shown.
const char* TeamInfoChoiceText(int choice, int value);
int TeamInfoChoiceCount(int choice);

// Plans and profiles (814 with 811).
constexpr int kPlanSlots = 8;
constexpr int kPlansRevert = 9, kPlansSave = 10, kPlansEditor = 11;
extern const int kPlanTeamSlot[kPlanSlots];
extern const int kPlanGadget[kPlanSlots];
// The page slot's name and folder as the page holds them.
const char* PlanSlotName(int slot);
const char* PlanSlotFolder(int slot);
void RefreshPlans();
void ShowPlanSlots();
// True when <folder>/<name>.PRF exists and its size has bit 1 set.
bool ProfileHasOwnPlan(int slot);
void StorePlanChoice(const char* folder, const char* name, int slot);
void PlansHandler(int16_t gadget);
void PlansHeaderHandler(int16_t gadget);

// Draft settings (818 with 817).
constexpr int kDraftDefault = 1, kDraftCustom = 2, kDraftRevert = 1, kDraftSave = 2;
constexpr int kDraftSettingCount = 12;
extern const int16_t kDraftValueGadgets[kDraftSettingCount];
extern const int16_t kDraftPercentGadgets[kDraftSettingCount];
extern const int16_t kDraftStepGadgets[2 * kDraftSettingCount];
int8_t* DraftSettingsWorking();
bool DraftSettingsCustom();
void SetDraftSettingsCustom(bool custom);
// The six percentages of a group (values 0-10): rounded, then the non-zero
// ones raised or lowered in order until they add up to 100.
void DraftGroupPercentages(const int8_t values[6], int out[6]);
void RefreshDraftSettings();
void ShowDraftSettings();
void StepDraftSetting(int16_t gadget);
bool SaveDraftSettings();
void DraftSettingsHandler(int16_t gadget);
void DraftSettingsHeaderHandler(int16_t gadget);

// Uniform colours (804 with 803).
constexpr int kColourSet0 = 1, kColourSet1 = 2, kColourRed = 12, kColourGreen = 18, kColourBlue = 19,
              kColourRedField = 400, kColourGreenField = 401, kColourBlueField = 402, kColourPreview = 303,
              kColourStop = 285, kColourStart = 286, kColourPrevCell = 24, kColourNextCell = 27, kColourRevert = 10,
              kColourSave = 11;
extern const int16_t kColourSlotGadgets[6];
extern const int16_t kNumberColourGadgets[5];
extern const int kNumberColourSlots[5];
extern const int kSlotColour[2][6];
struct UniformColours {
  uint8_t slot[2][6][3];
  int32_t numberSlot[2];
  int set, current;
};
UniformColours& UniformWorking();
void LoadTeamColours();
void SyncColourControls();
void ShowColourNumbers(int16_t gadget);
void ColourNumberEntered(short gadget);
// Palette ranges 0-6 and 16-19: the entries each shades.
struct ShadeRange {
  int first, count;
  int kind;  // 0 rising, 1 falling, 2 single
};
const ShadeRange* FindShadeRange(int range);
// Entries first.. of `rgb` (768 bytes) for the range shaded from the colour.
void ShadeRangeEntries(int range, const uint8_t colour[3], uint8_t* rgb);
void ShadePaletteRange(int range, const uint8_t colour[3], int realise);
void ApplyUniformPalette(int realise);
void StopUniformAnimation();
void ResetUniformAnimation();
bool UniformAnimationRunning();
void RefreshColours();
void ColoursHandler(int16_t gadget);
void ColoursHeaderHandler(int16_t gadget);

// Draft profile (820 with 819, choosers 821-823).
constexpr int kProfileRound = 8, kProfilePrev = 3, kProfileNext = 4, kProfilePosition = 9, kProfileCriterion1 = 85,
              kProfileCriterion2 = 86, kProfileChoosePosition = 5, kProfileChooseCriterion1 = 6,
              kProfileChooseCriterion2 = 7;
constexpr int kProfileLoad = 6, kProfileRevert = 7, kProfileSaveAs = 8, kProfilePrint = 9, kProfileName = 54;
constexpr int kCriterion1Chooser = 821, kCriterion2Chooser = 822, kPositionChooser = 823;
constexpr int kProfileChooser = 815, kProfileDeleteAsk = 816, kProfileSaveChooser = 824, kProfileOverwriteAsk = 809;
// The help page of a name that cannot be saved over.
constexpr int kReservedProfileHelp = 14;
extern DraftProfile WorkingDraftProfile;
const char* CriterionName(int criterion);
const char* PositionText(int position);
int CurrentDraftRound();
void RefreshDraftProfile();
void FillDraftRoundTable();
void ShowDraftRound();
void ShowOpenPositions();
void SetDraftRoundField(int field);
void ShowDraftProfileName(const char* name);
const char* ShownDraftProfileName();
void LoadDraftProfileFile();
void DraftProfileFileChosen(const char* name, const char* folder);
void SaveDraftProfileAs();
int AcceptDraftProfileName(const char* name, const char* folder);
void DraftProfileNameChosen(const char* name, const char* folder);
// The name a chosen one is stored under: a three-character extension cut,
// at most 8 characters.
void DraftProfileStoredName(const char* chosen, char out[9]);
// The save chooser's first name: the nickname to its first blank, 8 at most.
void DraftProfileDefaultName(const char* nickname, char out[9]);
void PrintDraftProfile();
void DraftProfileHeaderHandler(int16_t gadget);
void DraftProfileHandler(int16_t gadget);

// ---- team header routines (other screens call these) ---------------------------------------

// The league name in the gadget in the largest font that fits.
void ShowLeagueNameFitted(CRequester* requester, int16_t gadget);
// "city nickname" of the current team, font 2.
void ShowTeamFullName(CRequester* requester, int16_t gadget);
// The current team's record and its games of last, this and next week,
// three lines into the list gadget (and into a report being built).
constexpr int kRecordLineChars = 60;
void ShowTeamRecordLines(CRequester* requester, int16_t gadget);
// The three lines for a team, as ShowTeamRecordLines fills them.
void FormatTeamRecordLines(League* league, Team* team, char lines[3][kRecordLineChars]);
// Each returns the new end offset of the text in buffer (size kRecordLineChars).
int FormatWeekLine(Schedule* schedule, Team* team, int week, int game, char* buffer, int offset, const char* word);
int FormatGameLine(Schedule* schedule, Team* team, int week, int game, char* buffer, int offset);
// Gadgets (numbers ended by -1) enabled when the current team is human-run.
void EnableForHumanTeam(CRequester* requester, const int16_t* gadgets);
bool IsComputerTeam();
void RedrawGadget(CGadget* gadget);
// A computer-run roster gets a draft profile and a complete, legal roster.
void EnsureDraftProfileAndRoster(League* league, Team* team);
void RememberLeagueLocation();
// A second copy of the league remembered last, at the load level; null
// when the league pool has none. The caller owns it.
League* OpenLeagueCopy(int level);
