// The new league wizard: pages of choices over requester 200, a summary
// where each can still be changed, the league file popup, and the league
// built from its size's template, written and made the current league.
#pragma once

#include <cstdint>

class CRequester;
class League;
class Team;

constexpr int kWizardScreen = 200, kWizardType = 201, kWizardSize = 202, kWizardTeams = 211, kWizardLevels = 212,
              kWizardRules = 213, kWizardSimulation = 214, kWizardSummary = 215, kWizardReplace = 216,
              kWizardFile = 530;
// The name pages and the team pages by size (8, 10-12, 18, 28-30 teams),
// the replacement question and the other-league chooser.
constexpr int kWizardNames28 = 203, kWizardNames18 = 204, kWizardNames10 = 205, kWizardNames8 = 206,
              kWizardTeams28 = 207, kWizardTeams18 = 208, kWizardTeams10 = 209, kWizardTeams8 = 210,
              kWizardReplaceTeam = 217, kWizardOtherLeague = 219, kWizardOtherDelete = 523;

struct NewLeagueSettingsRecord {
  int32_t leagueType;     // 0 career, 1 single season
  int32_t sizeIndex;      // 0-5: 8, 10, 12, 18, 28, 30 teams
  int32_t standardNames;  // 1 the template's conference and division names
  int32_t standardTeams;  // 1 the template's teams
  int32_t rosters;        // 0 draft, 1 default rosters
  int32_t control;        // 0 computer, 1 human
  int32_t playCalling;    // 0-2
  int32_t action;         // 0-2
  int32_t quarter;        // 0 6, 1 12, 2 15 minutes
  uint8_t rules;          // bits 0-5 the ground rules, bit 6 fast simulation
  uint8_t noRetirement;
  char leagueName[24];
  char trophyName[24];
};
// Kept from one visit of the wizard to the next.
extern NewLeagueSettingsRecord NewLeagueSettings;
// The values a fresh load of the module starts with.
NewLeagueSettingsRecord InitialNewLeagueSettings();

using WizardHandler = void (*)(int16_t gadget);
void GoToWizardPage(int number, WizardHandler handler);
void CancelWizard();
// The page shown now (null outside the wizard).
CRequester* WizardPage();
// The league being built (null until a name or team page or the creation
// builds it).
League* WizardLeague();
// The number of the page shown now.
int WizardPageNumber();

// What the name and team pages share with the rest of the wizard.
struct WizardTeamsState {
  League* source;        // the league teams come from; null: the current league
  bool namesChanged;     // a name differs from the template's
  Team* divisionChoice;  // the team of the new league to be replaced
  Team* sourceChoice;    // the team that replaces it
};
extern WizardTeamsState WizardTeams;

// The league under construction, built from its size's template when
// there is none yet.
League* BuildWizardLeague();
// The league name and trophy boxes of the page shown into the settings,
// and into the league being built; 0 for a box the page does not have.
void StoreWizardLeagueNames(int leagueBox, int trophyBox);
// Where the pages lead: 202, 211 and the summary; the name and team pages
// of the settings' size.
void GoToSizePage();
void GoToControlPage();
void GoToSummaryPage();
void GoToNamePage();
void GoToTeamPage();
// The name and team pages (by requester number).
void FillWizardNames(int page);
void StoreWizardNames(int page);
void FillWizardTeamLists(int page);
void WizardNamePageHandler(int16_t gadget);
void WizardTeamPageHandler(int16_t gadget);

// The league of the settings built in folder under the settings' name.
void CreateNewLeague(const char* folder);
// Whether the text is a plain file base name: not empty, no "/", "\", ":"
// or control character, not starting with ".".
bool PlainLeagueName(const char* text);
