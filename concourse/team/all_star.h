// The all-star game screen: the two all-star squads built from the current
// league, looked through by side, injured list and position group, printed,
// rebuilt from another league, and played.
#pragma once

#include <cstdint>

class League;
class Team;

constexpr int kAllStarScreen849 = 849, kAllStarHeader = 850, kAllStarColumns = 851, kAllStarBuilding = 853,
              kAllStarSide = 854, kAllStarGroup = 855, kAllStarFailed = 856, kAllStarChooser = 671,
              kAllStarChooserDelete = 672;
// Gadgets of 849.
constexpr int kAllStarTitle = 1, kAllStarLinkTitle = 2, kAllStarBack = 4, kAllStarPlay = 5, kAllStarOtherLeague = 11;
// Gadgets of 850.
constexpr int kAllStarTeamName = 3, kAllStarShowSide = 6, kAllStarShowGroup = 7, kAllStarLeagueName = 47,
              kAllStarTeamList = 56, kAllStarLogo = 64;
// Gadgets of 851: the thirteen columns, the labels, the print.
extern const int16_t kAllStarColumnGadgets[13];
constexpr int kAllStarSideLabel = 1, kAllStarGroupLabel = 2, kAllStarPrint = 17;
// Lists of 854 and 855, the exit id both are opened with; 856's gadget.
constexpr int kAllStarSideList = 120, kAllStarGroupList = 122, kAllStarPopupExit = 1000, kAllStarFailedOk = 1;

// Opens the screen; folder and name name the rating-formula file the
// squads are picked with, both null for the default formulas.
void AllStarGameScreen(const char* folder, const char* name);

void AllStarGameHandler(int16_t gadget);
void AllStarHeaderHandler(int16_t gadget);
void AllStarColumnsHandler(int16_t gadget);
void AllStarSideHandler(int16_t gadget);
void AllStarGroupHandler(int16_t gadget);
void AllStarFailedHandler(int16_t gadget);
// The league chooser's answer: gadget 11 with the chosen league.
void AllStarLeagueChosen(int gadget, const char* folder, const char* name, int user);

// Mode -1 nothing built (or no screen state), 0 building, 1 squads shown,
// 2 the build failed.
int AllStarMode();
League* AllStarLeague();
Team* AllStarShownTeam();
// The list view (10-15, 20-24, 50), kept while the module is loaded.
int AllStarView();
void SetAllStarView(int view);
// True while squads built on the screen wait for the game: the controller
// set-up's back then returns to them.
bool AllStarSquadsWaiting();
// The screen state and the all-star league's object go (its files stay).
void FreeAllStarScreen();
