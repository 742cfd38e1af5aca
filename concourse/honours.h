// The league's history and news: the season office's honours panel (844),
// the league sheet (6) and the three text reports it opens (awards 75,
// Hall of Fame 76, league news 72).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/lists.h"

class League;
class Team;

// The league's player file: its folder, "\" unless the folder ends with
// one, the league file's base name and ".pyr".
std::string LeaguePlayerFilePath(League* league);

// ---- honours panel ------------------------------------------------------------------

constexpr int kChampionsTab = 9, kHallOfFameTab = 10, kAwardsTab = 11;
// OpenHonoursPanel and FreeHonoursLines are the season office's (season_office.h).
void HonoursHandler(int16_t gadget);
void FillHonours(int16_t tab);
void BuildHallOfFameLines();
void BuildAwardLines();
void PrintHonours();
// What the panel holds and shows.
const std::vector<std::string>& HonoursLines();
int16_t HonoursTab();
// The colour of row i of the list: 251, 254 or 255.
int HonoursRowColour(const char* line, const char* previous, int row);
// The printed list's title: the league name and the tab's.
std::string HonoursPrintTitle(const char* leagueName, int tab);

// ---- league sheet --------------------------------------------------------------------

constexpr int kLeagueSheetScreen = 6;
void LeagueSheet();
void FillLeagueSheet();
// The sheet left without going anywhere: its team list freed, the sheet hidden.
void FreeLeagueSheet();
void LeagueSheetHandler(int16_t gadget);
// The teams of the open sheet, each tagged with its city gadget; null once left.
GenList<Team>* LeagueSheetTeams();
// The team a pressed city gadget stands for (null for any other gadget).
Team* LeagueSheetTeamOf(int16_t gadget);

// ---- text reports --------------------------------------------------------------------

constexpr int kLeagueNewsScreen = 72, kAwardsReportScreen = 75, kHallOfFameReportScreen = 76;
constexpr int kReportLineBytes = 80;
constexpr int kAwardsStoreLines = 500, kHallOfFameStoreLines = 4000, kNewsStoreLines = 500;
enum ReportKind { kAwardsReport, kHallOfFameReport, kNewsReport };

// How many players each position (QB to P) has on an All-Pro team.
extern const int kAllProPlaces[15];
int BuildAwardsReport();
int BuildHallOfFameReport();
int BuildLeagueNewsReport();
// Line n of a report's store (as stored: news references unexpanded).
const char* ReportStoreLine(ReportKind kind, int n);
void AwardsReportScreen();
void HallOfFameReportScreen();
void LeagueNewsReportScreen();
void ReportScreenHandler(int16_t gadget);
// The text of row r of the open report's list: line top + r, a news
// reference expanded to its news item.
const char* ListLine(int row);
// The open report's line count and first line shown.
int ReportLineCount();
int ReportTop();
// Sends the open report's list to the printer, a page per 53 lines
// (awards) or 55 with the heading (Hall of Fame).
void PrintReportList();
