// The report page builders: league and team schedules, standings, league
// information and a draft pool's roster, each built in the report buffer
// and printed at once; and the reports of an unattended season.
#pragma once

#include <cstdint>
#include <string>

class League;
class Team;
class PlayerPool;
class ReportPrinter;

// The draft room's last position filter gadget (8 quarterbacks, 88 running
// backs, 96 receivers, 197 offensive line, 198 defensive line, 99
// linebackers, 100 defensive backs, 102 kickers, 101 punters); the pool
// screen sets it.
extern int32_t DraftPoolFilter;

// The name and then the word, unless the name already ends in that word
// (case ignored): "Ridgeline League" and "League" stay "Ridgeline League".
std::string NameAndWord(const char* name, const char* word);

// teamId 0: the league's schedule; else that team's.
void PrintScheduleReport(League* league, int teamId);
// Mode 0 the standings, mode 1 the league information.
void ReportPages(League* league, int mode);
// The pool's players of the position group DraftPoolFilter chooses.
void PrintDraftPool(PlayerPool* pool, int kind);
// A team page in direct mode: kind 1 draws the team's schedule on it.
void PrintTeamPage(Team* team, int kind);
// The rows of the team's schedule in the current league, line by line.
void DrawTeamPage(ReportPrinter& printer, Team* team);
// A page per team of the current league, then the free-agent and college
// pools' rosters.
void PrintScheduleReports();
