// Setting a game up before it is played: the module's current set-up (two
// sides, each a league and a team) and how it was made, the exhibition
// set-up screen with its team panel, the quick start, the demonstration
// game, the all-star game, the controller screen, and the hand-off that
// writes game.in and names the next module.
#pragma once

#include <cstdint>

#include "io/lists.h"

class CGadget;
class CRequester;
class League;
class QuickStart;
class Statfile;
class Team;

// ---- the set-up and its routes ---------------------------------------------------------

// How the current set-up was made.
enum : int32_t {
  kSetupExhibition = 0,
  kSetupAllStar = 1,
  kSetupLinkLeagueGame = 2,
  kSetupQuickStart = 3,
  kSetupDemonstration = 4,
};
extern int32_t SetupKind;
// A copy of the persisted quick-start set-up, made by each route; null when
// none is being set up.
extern QuickStart* CurrentSetup;

constexpr int kSetupScreen = 505, kSetupPanel = 508, kAllStarScreen = 3;
// Gadgets of the set-up screen (505) and of the all-star screen (3).
constexpr int kSetupTitle = 1, kSetupLinkTitle = 23, kSetupBack = 7, kSetupContinue = 8;

void GameSetupScreen();
void GameSetupHandler(int16_t gadget);
// False when the set-up was refused (the main menu is showing then).
bool PrepareSetupPopup();
// 1, or -4 when a slot's league offers no playable team.
int QuickStartGame();
// The number of playable teams of the current league; 0 when no game
// started.
int StartDemoGame();
// Takes the all-star league and deletes it.
void SetupAllStarGame(League* allStar);
void CommitGameSetup(int32_t kind);
void FinishGameSetup();
void LaunchGame();
// side 0 or 1.
void ExitToPlayEditor(int side);
// Returns what the continuation returns.
int SetJerseysFromHomeTeam(int (*continuation)(int));
// The list must not be empty.
int PickRandomTeam(GenList<Team>* list);
void FreeSetupEffects();
void DeleteGameSetup();

// ---- two machines ---------------------------------------------------------------------

// The local and the other player's side (0 home, 1 road); -1 without a
// connection.
int LinkLocalSide();
int LinkRemoteSide();
// Without a connection true; with one the question whether to end the game,
// and on yes the game ended (true); false keeps the screen.
bool ConfirmLinkGameCancel();
extern const char kCancelLinkGameText[];
extern const char kCancelLinkGameTitle[];
extern const char kLeaguesDifferText[];
extern const char kLeaguesRefusedText[];
// The texts of the local side's name gadgets and its nickname, to the
// other machine.
void SendLocalTeamInfo();
// Every 120th call, or when forced: the other player's team into the other
// side.
void PollRemoteTeamInfo(int force);
// The other player's team as this machine holds it: in the league of his
// side here when it is the league he named, the team of his city and
// nickname; none before his team arrives or when this machine lacks it.
Team* HeldRemoteTeam();
// The held team the other side's logo was last drawn for (none for the
// other player's logo).
Team* RemoteLogoTeam();
// Continue on a linked set-up screen: both teams known to both machines, the
// leagues compared; 1 when both go on.
int ContinueLinkHandshake();
// Plans, settings and (for a new game) the leagues of both sides; the
// link's result, 0 on failure.
int ExchangeMultiplayerSetup(int sendLeagues);
// The home machine's stadium and weather to the road machine.
int ExchangeHomeSite();

// The message of a set-up whose league cannot give both sides a team.
extern const char kTooFewTeamsText[];
extern const char kSameTeamText[];
// Whether the set-up's two sides are the same team of the same league.
bool SetupSidesAreOneTeam();
extern const char kNoPlayableTeamsText[];
extern const char kSetupCaption[];

// ---- the team panel (popup 508, or the all-star screen 3) --------------------------------

// The requester that holds the panel's gadgets.
extern CRequester* PanelRequester;

// Gadgets of the panel (side 0 home / side 1 road).
constexpr int kToDetailsView = 10, kToTeamView = 11;
constexpr int kSliderChain[2] = {12, 13}, kTeamSlider[2] = {14, 15};
constexpr int kRankToggle = 18, kValueToggle = 19;
constexpr int kLeagueName[2] = {20, 21}, kTeamName[2] = {22, 23};
constexpr int kSideMarker[2] = {26, 27};
constexpr int kLogo[2] = {58, 59}, kLogoFrame[2] = {86, 88};
constexpr int kFirstDivisionList = 94, kFirstDivisionLabel = 134, kFirstConferenceLabel = 181;
constexpr int kListArea = 227;
constexpr int kOriginalBackground = 228, kOneConferenceBackground = 229, kTwoConferenceBackground = 230;
constexpr int kFirstStatLine[2] = {288, 294};
constexpr int kStatLines = 6;
constexpr int kValueHeading = 349, kRankHeading = 351;
// Views.
constexpr int kDetailsView = 0, kTeamView = 1;

// The panel's requester and its state as a new showing starts: the team
// view, side 0 shown, the statistics as values.
void ResetSetupPanel(CRequester* panel);
// Starts (1) or stops (0) the logo frame's animation of the set-up screen.
void RunSetupAnimation(int run);
void SetupPopupHandler(int16_t gadget);
void SetSetupView(int view);
void ShowSideDetails(int side, int keepView);
void OpenLogoArchives();
void DrawTeamLogo(int side, int withFrame);
void RedrawTeamLogo(int side, int withFrame);
void RefreshSide(int side, int withFrame);
void FillNameFields(int leagueGadget, int teamGadget, int side);
void TeamSliderMoved(int side);
void ChooseSideTeam(int side, int teamId);
void TeamListChosen(int side, int listGadget);
void SetListFonts();
void FillTeamLists(int side);
void LayoutDivisionList(int conference, int division, int conferences, int divisions);
void LayoutConferenceLabel(int conference, int conferences);
// gadget 20 or 21.
void OpenLeagueChooser(int gadget);
void LeagueChosen(int result, const char* folder, const char* file, int side);
// team: an id, -1 the slider's team, -2 the side's remembered team; view 18
// or 19, or -1 to keep the current one.
void ShowTeamStats(int side, int team, int view);
void ShowStatValue(int team, Statfile* statistics, int gadget, int code, const char* unit);
void ShowStatRank(CRequester* requester, int team, Statfile* statistics, int gadget, int code, int higherIsBetter,
                  GenList<Team>* teams, int font);
// -99 when the team has no record of the code.
float TeamStatValue(int team, Statfile* statistics, int code);
// "1st", "2nd", "3rd", "4th", "11th" ...
char* OrdinalText(char* buffer, int number);
int TeamAtSlider(int side);
void SyncTeamSlider(int side);
int TeamListIndex(int side);
// The panel's state, for the screens and the tests.
int SetupView();
int ShownSide();
int StatsView();
int DetailsBackground();
void FreePanelArchives();

constexpr float kNoStat = -99.0f;
extern const char kNoStatText[];
// The other player's names until his team arrives.
extern const char kNotSetText[];

// ---- the controller screen ---------------------------------------------------------------

constexpr int kControllerScreen = 614, kHomeControllers = 627, kRoadControllers = 628;
constexpr int kControllerTitle = 30, kControllerLinkTitle = 45, kControllerBack = 31, kControllerContinue = 32;
constexpr int kHomeTeamName = 1, kRoadTeamName = 4, kHomeLogo = 76, kRoadLogo = 83, kControllerPicture = 91;
// Device and gadget pairs of each side, ended by 0xFFFF.
extern const uint16_t kHomeDeviceGadgets[];
extern const uint16_t kRoadDeviceGadgets[];

void ControllerSetupScreen();
void ControllerSetupHandler(int16_t gadget);
void HomeControllerHandler(int16_t gadget);
void RoadControllerHandler(int16_t gadget);
void ShowControllerChoices(int redraw);
void FreeControllerSetup();
// The side's locked flag and the gadget of its current controller (-1
// before the screen was shown), for the tests.
int ControllerLocked(int side);
int ControllerGadget(int side);
