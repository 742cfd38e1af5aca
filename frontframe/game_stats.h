// The box score of one played game: the two team panels of requester 635
// and the team, offence and defence pages of popup 636, each page built
// from the statistics database once and printed on request. The league
// front end fills the state from the league's database; the statistics
// module fills it from the database of its one game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/lists.h"

class League;
class ReportPrinter;
class Roster;
class Schedule;
class Statfile;
class Statistic;
class StringArena;
class Team;
class CGadget;
class CRequester;

constexpr int kGameStatsScreen = 635, kGameStatsPages = 636;

// Gadgets of 635.
enum : int16_t {
  kGsTitle = 1,
  kGsClose = 4,
  kGsWeekTitle = 5,
  kGsFirstNickname = 7,
  kGsSecondNickname = 8,
  kGsFirstCity = 9,
  kGsFirstScore = 15,
  kGsSecondCity = 16,
  kGsSecondScore = 22,
  kGsFirstLogo = 51,
  kGsSecondLogo = 52,
  kGsReplay = 105,
};
// Gadgets of 636.
enum : int16_t {
  kGsOffencePage = 76,
  kGsDefencePage = 77,
  kGsTeamPage = 78,
  kGsPrint = 80,
};

enum GameStatsPage : int16_t { kPageTeam = 0, kPageOffence = 1, kPageDefence = 2, kPageCount = 3 };

// The words of the player pages, in their table order.
enum GameStatsWord : int {
  kWordAtt,
  kWordAtt2,
  kWordComp,
  kWordFgAtt,
  kWordFgMade,
  kWordFor,
  kWordInt,
  kWordNone,
  kWordRec,
  kWordTd,
  kWordTraded,
  kWordYds,
  kWordCount
};

struct GameStatsState {
  Schedule* schedule;
  Statfile* statfile;
  Team* firstTeam;   // more points; the home side on a tie
  Team* secondTeam;  // from the first team's game record
  Roster* firstRoster;
  Roster* secondRoster;
  // The roster of the side the intake keyed 99: its players' records are
  // under their ids with bit 15 set. The host that keys a side 99 sets it.
  Roster* flaggedRoster;
  int16_t firstTeamId;
  const char* labels[kWordCount];
  uint8_t firstScore, secondScore;
  int8_t week;  // negative: a game outside the league schedule
};

// The game record: the first team's misc team statistic of the game.
constexpr int16_t kGameRecordType = 112;
// Team statistics of the first team, and of its opponent, by kind.
constexpr int16_t kOwnTeamTypes = 96, kOpponentTypes = 164;

constexpr int kPrintLines = 100, kPrintLineBytes = 256;
constexpr int16_t kGameStatsArenaBytes = 1024;
// The fatal error of a state or an arena that cannot be had.
constexpr int kGameStatsFatalCode = 31;
constexpr const char* kGameStatsSource = "Tstat";

// What the box score keeps for the module's whole stay.
struct GameStatsModule {
  int16_t game;
  int16_t returnScreen;
  int16_t page;
  uint8_t built[kPageCount];
  int16_t span;  // always 0: the statistics of the one game
  char printLines[kPrintLines][kPrintLineBytes];
  int16_t printCount;
  GenList<Statistic>* work;
  StringArena* names;
  StringArena* texts;
  ReportPrinter* printer;
  // Set by the host: the league of the two teams (for the logo rule) and
  // the week's title as its screens show it.
  League* league;
  char weekTitle[40];
  // The popup that holds the pages: 636, or the statistics module's
  // half-time panel with the same gadgets (0 means 636).
  int16_t pagesNumber;
  // Set by a host whose header shows the second team on the left (the
  // statistics module, when the road side leads): the team page's
  // columns then follow the header.
  bool secondTeamLeft;
};

extern GameStatsState* GameStats;
extern GameStatsModule GameStatsData;

// The module's objects: made at load, freed at unload.
void MakeGameStatsObjects();
void FreeGameStatsObjects();

// The state made zeroed on first use (fatal error when it cannot be).
GameStatsState* MakeGameStatsState();
void FreeGameStatsState();
// Both arenas set to 1024 bytes (fatal error otherwise).
void ResetGameStatsArenas();

// Reads the game record of the state's first team: the second team from
// the league, the two scores. False when there is none.
bool ReadGameRecord(League* league);

// A team panel of 635: panel 0 the first team, 1 the second.
void ShowTeamPanel(CRequester* screen, int panel);
// The cell a panel's logo takes: 30 and 31 in an all-star league of two
// teams, 32 (recoloured) for teams that are not the stock ones, else the
// cell of the team's logo.
int PanelLogoCell(League* league, Team* team, int panel);
void DrawPanelLogo(CGadget* logo, League* league, Team* team, int panel);

// Popup 636: opened on the team page.
CRequester* OpenStatsPages();
void StatsPagesHandler(int16_t gadget);
// Hides the page on show, shows the page, builds it when it has not been.
void SwitchStatsPage(int16_t page);
// Shows or hides the gadgets of one page.
void ShowStatsPageGadgets(int16_t page, int show);
void BuildStatsPage(int16_t page);
// The page's report in the report buffer, and that report printed.
void BuildStatsReport(int16_t page);
void PrintStatsPage();
// The effect timer of the popup; stopped and freed on close.
void StopStatsEffect();
void FreeStatsEffect();
// Clears what the pages built (the close).
void ClearStatsPages();

// ---- the pages' texts (also for the tests) ----

// The 26 figures of a team's page as text, for panel 0 (the first team) or
// 1 (its opponent).
constexpr int kTeamFigures = 26;
struct TeamFigures {
  char text[kTeamFigures][16];
};
TeamFigures ReadTeamFigures(Statfile* statfile, int16_t firstTeamId, int panel);
extern const char* const kTeamFigureLabels[kTeamFigures];

enum EntryFormat { kFormatRushing, kFormatPassing, kFormatReceiving, kFormatDefence };
// One player's entry: long for the first entry of a line list.
void FormatEntry(char* out, size_t size, EntryFormat format, bool longForm, const char* name, const Statistic& s);
// The player's name for a record: the roster's player (without bit 15), else
// "TRADED"; copied into the name arena, or the player's own text when the
// arena is full.
const char* EntryName(Roster* roster, uint16_t id);
// The work list filled with the roster's players' records of the type,
// sorted by the key.
void CollectStatList(Roster* roster, const int32_t* positions, int16_t type, int16_t sortKey);
