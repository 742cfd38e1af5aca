// The league leaders' categories: the 27 tables of players and teams, the
// cells of their rows, how a cell prints and compares, and which records
// qualify. The leaders screen builds its tables from these.
#pragma once

#include <cstddef>
#include <cstdint>

class Schedule;
class Statfile;

constexpr int kLeaderCategoryCount = 27, kLeaderRowCells = 10, kLeaderPrintColumns = 11;

#include "league/player.h"

// Position-group codes of the filters: the groups and the single
// positions QB, LB, K and P.

struct LeaderCategory {
  const char* title;
  int16_t requester;      // 400 + index
  int16_t firstSortCell;  // 2 players, 1 teams
  int16_t columns;        // print columns, rank first
  int16_t factor;         // qualifier factor
  int16_t chooserGadget;
  int16_t firstHeader, firstList;
  int16_t otherPage, counterpart;  // their own index when there is none
  const char* headings[kLeaderPrintColumns];
  int16_t groups[10];  // usual position groups, ended by -1
};
extern const LeaderCategory kLeaderCategories[kLeaderCategoryCount];
bool IsIndividualCategory(int index);

// A cell: kind -1 empty; 0 text; 1, 8, 9 a signed 16-bit number; 2 a
// signed 32-bit number; 3, 10-15, 17, 18 a packed one-decimal number; 4
// and 6 a pair of bytes (high first, "/" and "-"); 5 and 16 a pair of
// signed 16-bit halves (high first, "/").
struct StatCell {
  int32_t kind = -1;
  int32_t value = 0;
  const char* text = nullptr;
};
struct StatListRow {
  StatCell cells[kLeaderRowCells];
};

// The cell as the tables print it; "" for an empty cell.
const char* LeaderCellValueText(const StatCell& cell, char* out, size_t size);
// True when a's cell is below b's: the list sort then puts the highest
// first; the reverse puts the lowest first.
bool CompareLeaderCells(const StatListRow* a, const StatListRow* b, int cell);
bool CompareLeaderCellsReverse(const StatListRow* a, const StatListRow* b, int cell);

// The weeks the qualifier counts: the schedule's current week, or the
// regular weeks less one when it is negative or past them.
int LeaderWeekCount(const Schedule& schedule);
// Reads the record of (type, id) into record (20 bytes); true when it
// exists and factor x weeks (0 unless qualifiedOnly) is not above four
// times its value 1, read unsigned.
bool QualifiesForLeaders(Statfile* statfile, int16_t type, int16_t id, uint8_t* record, int factor, int weeks,
                         int qualifiedOnly);

// ---- the cells of one row ----------------------------------------------------------------

// The statistic cells a record gives in a category's layout, from *cells
// on; how many were written. A null record counts as all zero.
enum LeaderLayout {
  kCountLayout, kPassingPage1, kPassingPage2, kPuntingPage1, kPuntingPage2, kPuntReturnLayout, kFieldGoalLayout,
  kValue1Layout, kScoringLayout, kTeamYardsLayout, kTurnoversLayout
};
LeaderLayout LeaderLayoutOf(int category);
// The statistic kind a one-record category reads (player kinds; teams add
// 96); -1 for the scoring, yards and turnovers rows.
int LeaderStatKind(int category);
int LeaderRecordCells(LeaderLayout layout, const uint8_t* record, StatCell* cells);

// The records of a scoring row (null: none, or not qualifying).
struct ScoringRecords {
  const uint8_t *rush = nullptr, *reception = nullptr, *puntReturn = nullptr, *kickReturn = nullptr,
                *fumbleRecovery = nullptr, *interception = nullptr, *extraPoint = nullptr, *twoPoint = nullptr,
                *fieldGoal = nullptr, *safety = nullptr;
};
// TD, TDR, TDP, TDM, PAT made/attempts, FG made/attempts, SAF, TP; 0
// cells when the total is 0 (no row). Interceptions count for teams only.
int ScoringCells(const ScoringRecords& r, bool team, StatCell* cells);
// Pass, rush and total yards gained, then allowed.
int TeamYardsCells(const uint8_t* pass, const uint8_t* rush, const uint8_t* opponentPass,
                   const uint8_t* opponentRush, StatCell* cells);
// Takeaways (interceptions, fumbles, total), giveaways (the same), the
// difference.
int TurnoverCells(const uint8_t* interception, const uint8_t* opponentMisc, const uint8_t* pass,
                  const uint8_t* misc, StatCell* cells);

// ---- the table of a category ---------------------------------------------------------------

class League;
template <class T>
class GenList;

// The live filter of the leaders screen.
struct LeaderFilter {
  int32_t span = 1;
  int32_t qualifiedOnly = 0;
  int32_t positionMode = 0;  // 0 all groups, 1 the category's usual groups, 2 chosen
  int16_t groups[10] = {-1};
};

constexpr int kLeaderRowPool = 2048, kLeaderNameBytes = 16;

// The rows of the table shown: taken from one pool of 2048 rows, names
// kept 15 characters each, in display order.
class LeaderTable {
 public:
  LeaderTable();
  ~LeaderTable();
  LeaderTable(const LeaderTable&) = delete;
  LeaderTable& operator=(const LeaderTable&) = delete;

  // The category's rows from the league's season statistics, sorted on
  // its first statistic column; how many.
  int Build(League* league, int category, const LeaderFilter& filter);
  // Sorted on the header's column (0 the first statistic column), highest
  // first or lowest first.
  void Sort(int headerOffset, bool lowestFirst);
  int Count() const { return count_; }
  int Category() const { return category_; }
  const StatListRow* Row(int position) const;
  // Column 0 the rank (the position plus one), column c the row's cell
  // c - 1; "" past the last row.
  const char* CellText(int position, int column, char* out, size_t size) const;
  // A row taken from the pool and appended, null once the pool is used.
  StatListRow* Take();
  char* NameSlot(int row) { return names_[row]; }

 private:
  void buildPlayers(League* league, const LeaderFilter& filter);
  void buildTeams(League* league, const LeaderFilter& filter);
  bool fillStatistics(Statfile* st, int16_t id, bool team, StatCell* cells);

  StatListRow* pool_;
  char (*names_)[kLeaderNameBytes];
  StatListRow** order_;
  int count_ = 0, category_ = 0, weeks_ = 0, qualifiedOnly_ = 0;
  bool rostersLoaded_ = false;
};
