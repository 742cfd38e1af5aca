// The new league wizard: pages of choices over requester 200, a summary
// where each can still be changed, the league file popup, and the league
// built from its size's template, written and made the current league.
#pragma once

#include <cstdint>

class CRequester;
class League;

constexpr int kWizardScreen = 200, kWizardType = 201, kWizardSize = 202, kWizardTeams = 211, kWizardLevels = 212,
              kWizardRules = 213, kWizardSimulation = 214, kWizardSummary = 215, kWizardReplace = 216,
              kWizardFile = 530;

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
// The league being built (null until the creation builds it).
League* WizardLeague();

// The league of the settings built in folder under the settings' name.
void CreateNewLeague(const char* folder);
// Whether the text is a plain file base name: not empty, no "/", "\", ":"
// or control character, not starting with ".".
bool PlainLeagueName(const char* text);
