// The player card's statistics: the tab bar (574) over the player editor's
// biography view and the six pages of one player's numbers for the last
// game, the season and the career (280-284), with the page shown appended
// to the biography report.
#pragma once

#include <cstdint>

class CRequester;
class RosPlayer;
class ReportPrinter;
class Statfile;

constexpr int kStatsTabBar = 574;
constexpr int kKickingPage = 280, kPuntingPage = 281, kPassingPage = 282, kDefensePage = 283, kTwoTablePage = 284;
// Gadgets of 574.
constexpr int kTabPrint = 3, kTabNone = 4, kTabPassing = 5, kTabRushReceive = 6, kTabReturns = 7, kTabDefense = 8,
              kTabDefenceReturns = 9;
// Page 284's table titles.
constexpr int kFirstTableTitle = 1, kSecondTableTitle = 5;
constexpr int kStatsFont = 16;

// Shared by the card and its pages for the module's whole run.
struct PlayerCardState {
  RosPlayer* player = nullptr;  // not owned
  uint16_t playerId = 0;
  Statfile* statfile = nullptr;  // the league's
  CRequester* page = nullptr;    // the page shown last
};
PlayerCardState& CardState();

// With a player: he is recorded and the page of his position group opens;
// without: the page shown is hidden but stays recorded.
void ShowPlayerStats(RosPlayer* player);
void ClosePlayerStats();
void PlayerStatsTabHandler(int16_t gadget);
void ShowOffenceTabs(int show);
void ShowDefenceTabs(int show);

void ShowKickingStats();
void ShowPuntingStats();
void ShowPassingStats();
void ShowDefenseStats();
void ShowRushReceiveStats();
void ShowReturnStats();

// The page recorded, as a table of the report being built.
void AppendPlayerStatsToReport();
ReportPrinter& StatsPageReport();

// The row gadgets of a page in column order: row 0 "Last Game", 1
// "Season", 2 "Career"; the count of columns (0 for another requester).
int StatsPageColumns(int page);
int StatsPageCell(int page, int table, int row, int column);
