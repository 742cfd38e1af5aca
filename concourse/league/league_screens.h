// The league screens of the common tab bar: league information (607) with
// its layouts and league file chooser, and the team tab popups they share.
// The screens' entries are in the front end's screens header.
#pragma once

#include <cstdint>
#include <string>

#include "io/lists.h"

class CRequester;
class League;
class Schedule;
class Team;

// What the league screens hold, let go as the module ends.
void FreeLeagueScreens();

// ---- team tab popups ----------------------------------------------------------------------

// A team tab popup: gadgets first..first+6 lead to the team screens (the
// first to the team data screen, the others wait for their screens), exit
// 600 hides it. go is handed the team screen chosen: it leaves the screen
// and runs it.
constexpr int kTeamTabExit = 600;
using TeamScreenGo = void (*)(void (*screen)());
CRequester* OpenTeamTabPopup(int number, int firstGadget, TeamScreenGo go);
void TeamTabPopupHandler(int16_t gadget);
CRequester* TeamTabPopup();

// ---- league information ---------------------------------------------------------------------

constexpr int kLeagueInfoScreenId = 607, kLeagueInfoChooser = 612, kLeagueInfoDelete = 522,
              kLeagueInfoTeamPopup = 653;

// The layout popup of a league size and its gadgets.
struct LeagueLayout {
  int16_t popup, nameGadget, weekGadget, layout;
};
// The layout of the size index; null for a size without one (the two-team
// league).
const LeagueLayout* LeagueLayoutOf(int sizeIndex);
// Six list gadgets (city, won, lost, tied, points for, points against)
// and the heading of a division of a layout; all 0 where it has none.
struct DivisionGadgets {
  int16_t lists[6];
  int16_t heading;
};
extern const DivisionGadgets kDivisionGadgets[4][2][3];

// The title of the week the season stands in: the schedule's last week
// once the season is over, the last named round past the rounds the
// play-off code names; empty for a week without a title.
const char* LeagueWeekTitle(const Schedule& schedule);

void LeagueInfoHandler(int16_t gadget);
void LayoutHandler(int16_t gadget);
void ShowLeagueLayout();
void FillLayoutTeams(int layout);
void ShowWeekTitle(int16_t gadget);
void ChooseOtherLeague();
void OtherLeagueChosen(int answer, const char* folder, const char* file, int user);
void FreeLeagueInfoTimers();
// The open layout popup (null when none) and the teams it lists.
CRequester* LeagueLayoutPopup();
GenList<Team>* LeagueLayoutTeams();

// A league read whole from the folder, or null after a message box that
// gives the reason; caption names the screen asking.
League* ReadChosenLeague(const char* folder, const char* file, const char* caption);
// The league becomes the current one: the schedule screens' state is
// freed and no team is current.
void ReplaceCurrentLeague(League* league);

// ---- league reports ----------------------------------------------------------------------

constexpr int kLeagueReportsScreenId = 668, kReportViewPopup = 669;
// The line buffer of the views: 500 lines of 80 bytes; lines past the
// 500th are not added, each is cut at its 79 characters.
constexpr int kReportViewLines = 500, kReportViewLineBytes = 80;
// The kinds of line and the colours they are drawn in.
enum ReportViewLineKind { kHeadlineLine = 0, kDivisionLine = 1, kTeamLine = 2, kTextLine = 3 };
int ReportLineColour(int kind);

// 0 league news, 1 accepted, 2 rejected, 3 proposed trades; kept while
// the module lives.
extern int32_t ReportView;
void LeagueReportsHandler(int16_t gadget);
void ReportViewHandler(int16_t gadget);
void FillReportView();
void BuildLeagueNews();
void BuildTradeLines(int state);
// What the last build wrote.
int ReportViewLineCount();
const char* ReportViewLine(int n);
int ReportViewLineKind(int n);
void FreeLeagueReportsEffects();

// ---- begin season ------------------------------------------------------------------------

constexpr int kBeginSeasonScreenId = 260, kSettingsPage = 261, kSettingsSaveQuestion = 262, kTeamControlPage = 831,
              kTeamControlQuestion = 832, kBeginSeasonTeamPopup = 654;
// The league's names keep 23 characters.
constexpr int kLeagueNameChars = 23;

// The settings page's working copies: ground-rule bits 0 fatigue, 1
// fumbles, 2 injuries, 3 interceptions, 4 penalties, 5 40-second clock, 6
// fast simulation; the quarter length code; the no-retirement flag.
struct LeagueSettingsCopy {
  uint8_t rules;
  int8_t quarterLength;
  int32_t noRetirement;
};
extern LeagueSettingsCopy WorkingSettings;
// 0 settings page, 1 team page, 2 none shown yet.
extern int32_t BeginSeasonPage;
int BeginSeasonChanged();

void BeginSeasonHandler(int16_t gadget);
void SettingsPageHandler(int16_t gadget);
void TeamPageHandler(int16_t gadget);
void ShowSettingsPage();
void ShowTeamPage();
// The page closed, after the save question when it changed; then the
// target runs.
void LeavePage(int withEffect);
void SetBeginSeasonTarget(void (*target)());
void SaveLeagueSettings();
void ApplyTeamControl();
void PrintLeagueSettings();
void FreeBeginSeasonEffects();

// ---- league leaders ----------------------------------------------------------------------

constexpr int kLeagueLeadersScreenId = 693, kLeadersActions = 694, kLeadersChooser = 695, kLeadersOptions = 696,
              kLeadersPicker = 697;
struct LeaderFilter;
class LeaderTable;
class CListGadget;

// index kLeaderCategoryCount shows the category shown again, sorted anew.
void ShowLeaderCategory(int index);
// The cell of the shown table for a row of one of its column lists.
const char* LeaderCellText(CListGadget* list, int row, void* item);
void LeagueLeadersHandler(int16_t gadget);
void LeaderChooserHandler(int16_t gadget);
void LeaderActionHandler(int16_t gadget);
void LeaderTableHandler(int16_t gadget);
void LeaderOptionsHandler(int16_t gadget);
void LeaderPickerHandler(int16_t gadget);
void OpenLeaderOptions();
// The options' choices made live; a switch of league reads the archive or
// the league in play again.
void ApplyLeaderOptions();
// The base name of the folder's "*.xge" whose name reads as the largest
// number above 0; "" when there is none.
std::string NewestLeagueArchive(const char* folder);
void PrintLeaderTable();
// The screen's data let go and the league in play current again.
void LeaveLeagueLeaders();
// What the screen shows.
int LeadersCategoryShown();
bool LeadersIndividual();
int LeadersHeaderOffset();
int LeadersLeagueLoaded();
const LeaderFilter& LeadersFilter();
const LeaderTable* LeadersTable();
const char* LeadersArchive();

// ---- team chooser ------------------------------------------------------------------------

// Opens the requester as a popup (exit 999) listing the league's teams by
// city, the current team chosen and about in the middle of the rows shown;
// without a current team the first city becomes it. A pick makes the
// picked team current and calls onChosen, or, when onList is given, calls
// onList instead. Either may be null. Returns the current team.
Team* TeamChooserPopup(int requester, void (*onChosen)(), void (*onList)());
void TeamChooserHandler(int16_t gadget);
CRequester* TeamChooser();
